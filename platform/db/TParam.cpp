/*
 * Keeps a statement's parameters as an ordered list looked up by name with case ignored, and scans
 * SQL text for :NAME markers, optionally giving the text with "?" in their place and the name
 * behind each "?". Redefinir rebuilds the list from the scanned names.
 */
#include "platform/db/TParam.h"

#include "platform/os/Erro.h"

namespace tavu::db {

TParam *TParams::FindParam(const QString &nome)
{
    for (TParam &p : m_lista)
        if (p.Name().compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TParam *TParams::FindParam(const QString &nome) const
{
    for (const TParam &p : m_lista)
        if (p.Name().compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParam &TParams::ParamByName(const QString &nome)
{
    if (TParam *p = FindParam(nome))
        return *p;
    throw ErroBanco(QStringLiteral("Parameter '%1' not found").arg(nome));
}

// A name differing only in case returns the existing parameter, so no duplicate is added.
TParam &TParams::CreateParam(const QString &nome)
{
    if (TParam *p = FindParam(nome))
        return *p;
    m_lista.append(TParam(nome));
    return m_lista.last();
}

// FindParam still searches the old list during the loop, so a value set on :Id survives a rebuild
// that spells it :ID; parameters absent from `nomes` are dropped.
void TParams::Redefinir(const QStringList &nomes)
{
    QList<TParam> nova;
    for (const QString &n : nomes) {
        TParam p(n);
        if (const TParam *antigo = FindParam(n))
            p.SetValue(antigo->Value());
        nova.append(p);
    }
    m_lista = nova;
}

QStringList ExtrairParametros(const QString &sql, QString *sqlPosicional, QStringList *ordem)
{
    QStringList nomes;
    QString saida;
    if (sqlPosicional)
        saida.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    auto copiar = [&](int ate) {
        if (sqlPosicional)
            saida += QStringView(sql).mid(i, ate - i);
        i = ate;
    };
    // E.g. "SELECT * FROM T WHERE A = :id AND B = ':x' OR C = :ID" returns ["id"], fills ordem
    // with ["id", "ID"] and gives "SELECT * FROM T WHERE A = ? AND B = ':x' OR C = ?".
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote stays inside, as in 'it''s'; an unclosed quote runs to the end of the
        // text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int k = i + 1;
            while (k < n) {
                if (sql[k] == c) {
                    if (k + 1 < n && sql[k + 1] == c) {  // doubled quote inside
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            copiar(std::min(k + 1, n));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int k = int(sql.indexOf(QLatin1Char('\n'), i));
            copiar(k < 0 ? n : k);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int k = int(sql.indexOf(QLatin1String("*/"), i + 2));
            copiar(k < 0 ? n : k + 2);
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            // A name starts with a letter or '_' and goes on with letters, digits, '_' and '$'; a
            // ':' not followed by one is copied as text.
            int k = i + 1;
            while (k < n && (sql[k].isLetterOrNumber() || sql[k] == QLatin1Char('_') || sql[k] == QLatin1Char('$')))
                ++k;
            const QString nome = sql.mid(i + 1, k - i - 1);
            bool existe = false;
            for (const QString &x : nomes)
                if (x.compare(nome, Qt::CaseInsensitive) == 0)
                    existe = true;
            if (!existe)
                nomes << nome;
            if (ordem)
                *ordem << nome;
            if (sqlPosicional)
                saida += QLatin1Char('?');
            i = k;
        } else {
            // Copies text up to the next possible quote, comment or parameter start, always
            // advancing at least one character, so a lone '-', '/' or ':' is copied alone.
            int k = i + 1;
            while (k < n) {
                const QChar d = sql[k];
                if (d == QLatin1Char('\'') || d == QLatin1Char('"') || d == QLatin1Char('-') ||
                    d == QLatin1Char('/') || d == QLatin1Char(':'))
                    break;
                ++k;
            }
            copiar(k);
        }
    }
    if (sqlPosicional)
        *sqlPosicional = saida;
    return nomes;
}

}  // namespace tavu::db
