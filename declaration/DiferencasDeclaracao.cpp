/*
 * Takes text pictures of a stored declaration and compares two of them to find what a save
 * changed. LerRetratoDeclaracao reads the company row, owners, activities and forms of operation
 * through LerLinhas, with per-table lambdas that give each row its key and display name.
 * TextoHistorico formats each value, so a picture built elsewhere from the same values compares
 * equal. Diferencas pairs the rows by table and key, then lists every labelled column whose text
 * differs. Forms of operation are reduced to a present or absent value.
 */
#include "declaration/DiferencasDeclaracao.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include "platform/db/TSQLConnection.h"

namespace tavu {

// A NULL gives "" whatever its type, so NULL and an empty string read alike.
QString TextoHistorico(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A timestamp at midnight shows as a date only, so a date-only value stored as a timestamp
        // formats like a plain date.
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::Double:
        // Doubles always show two decimals: 3.5 becomes "3.50".
        return QString::number(v.toDouble(), 'f', 2);
    default:
        break;
    }
    QString t = v.toString();
    // Only trailing blanks are removed, such as the padding of CHAR columns. Leading blanks stay.
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

namespace {

QString Texto(const QVariant &v) { return TextoHistorico(v); }

// Forward-only, with one positional parameter for the sql's single "?". Prepare and exec failures
// are handed to LancarErro together with the connection.
QSqlQuery Ler(db::TSQLConnection *conexao, const QString &sql, qlonglong id)
{
    QSqlQuery q(conexao->Banco());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        db::TSQLConnection::LancarErro(conexao, q.lastError());
    q.addBindValue(id);
    if (!q.exec())
        db::TSQLConnection::LancarErro(conexao, q.lastError());
    return q;
}

// Rows of `sql` as LinhaDeclaracao; `chave`/`nome` pick them out of the row's columns.
void LerLinhas(db::TSQLConnection *conexao, const QString &tabela, const QString &sql, qlonglong id,
               const std::function<QString(const QSqlRecord &)> &chave,
               const std::function<QString(const QSqlRecord &)> &nome, RetratoDeclaracao &retrato)
{
    // Column names are uppercased so that "TABELA.COLUNA" lookups in the labels match, and every
    // column is kept in the record's order.
    QSqlQuery q = Ler(conexao, sql, id);
    while (q.next()) {
        const QSqlRecord r = q.record();
        LinhaDeclaracao l{tabela, chave(r), nome(r), {}};
        for (int i = 0; i < r.count(); ++i)
            l.colunas.append({r.fieldName(i).toUpper(), Texto(r.value(i))});
        retrato << l;
    }
}

QString Coluna(const QSqlRecord &r, const char *nome) { return Texto(r.value(QString::fromLatin1(nome))); }

}  // namespace

// The company row gets an empty key and name, so it pairs with the other picture's company row by
// table alone.
RetratoDeclaracao LerRetratoDeclaracao(db::TSQLConnection *conexao, qlonglong idEmpresa)
{
    RetratoDeclaracao r;
    const auto vazio = [](const QSqlRecord &) { return QString(); };
    LerLinhas(conexao, QStringLiteral("TB_EMPRESA"), QStringLiteral("SELECT * FROM TB_EMPRESA WHERE ID_EMPRESA = ?"),
              idEmpresa, vazio, vazio, r);
    LerLinhas(
        conexao, QStringLiteral("TB_PROPRIETARIO"),
        QStringLiteral("SELECT * FROM TB_PROPRIETARIO WHERE ID_EMPRESA = ? ORDER BY ID_PROPRIETARIO"), idEmpresa,
        [](const QSqlRecord &l) { return Coluna(l, "ID_PROPRIETARIO"); },
        [](const QSqlRecord &l) {
            // An owner is named as "name – document".
            return Coluna(l, "NM_PROPRIETARIO") + QStringLiteral(" – ") + Coluna(l, "NR_CNPJCPF_PROP");
        },
        r);
    // An activity is both keyed and named by its code.
    LerLinhas(
        conexao, QStringLiteral("TB_EMPRESA_CNAE"),
        QStringLiteral("SELECT * FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = ? ORDER BY ID_CNAE"), idEmpresa,
        [](const QSqlRecord &l) { return Coluna(l, "ID_CNAE"); },
        [](const QSqlRecord &l) { return Coluna(l, "ID_CNAE"); }, r);
    LerLinhas(
        conexao, QStringLiteral("TB_EMPRESA_ATUACAO"),
        QStringLiteral("SELECT E.ID_ATUACAO, A.DS_ATUACAO FROM TB_EMPRESA_ATUACAO E LEFT JOIN TB_ATUACAO A ON "
                       "A.ID_ATUACAO = E.ID_ATUACAO WHERE E.ID_EMPRESA = ? ORDER BY E.ID_ATUACAO"),
        idEmpresa, [](const QSqlRecord &l) { return Coluna(l, "ID_ATUACAO"); },
        [](const QSqlRecord &l) {
            // A code with no entry in TB_ATUACAO is named by its code.
            const QString nome = Coluna(l, "DS_ATUACAO");
            return nome.isEmpty() ? Coluna(l, "ID_ATUACAO") : nome;
        },
        r);
    return r;
}

namespace {

// This is a linear search, and the first row with the key wins when a key repeats.
const LinhaDeclaracao *Procurar(const RetratoDeclaracao &retrato, const QString &tabela, const QString &chave)
{
    for (const LinhaDeclaracao &l : retrato)
        if (l.tabela == tabela && l.chave == chave)
            return &l;
    return nullptr;
}

// A missing row or column gives "", so an added row compares against "" and a removed row against
// "".
QString Valor(const LinhaDeclaracao *l, const QString &coluna)
{
    if (!l)
        return QString();
    for (const auto &[nome, valor] : l->colunas)
        if (nome == coluna)
            return valor;
    return QString();
}

}  // namespace

QList<ValorAlterado> Diferencas(const RetratoDeclaracao &antes, const RetratoDeclaracao &depois,
                                const RotulosColunas &rotulos)
{
    // The rows in order: those of the new picture, then those the save removed, each kind together.
    QList<std::pair<const LinhaDeclaracao *, const LinhaDeclaracao *>> pares;
    // This list fixes both the output order and which tables are compared. Rows of any other table
    // are ignored.
    const QStringList tabelas = {QStringLiteral("TB_EMPRESA"), QStringLiteral("TB_PROPRIETARIO"),
                                 QStringLiteral("TB_EMPRESA_CNAE"), QStringLiteral("TB_EMPRESA_ATUACAO")};
    for (const QString &tabela : tabelas) {
        // New rows come paired with their old counterpart, which is null when the row was added.
        // The old rows with no new counterpart follow, paired with null.
        for (const LinhaDeclaracao &l : depois)
            if (l.tabela == tabela)
                pares.append(std::make_pair(Procurar(antes, tabela, l.chave), &l));
        for (const LinhaDeclaracao &l : antes)
            if (l.tabela == tabela && !Procurar(depois, tabela, l.chave))
                pares.append(std::make_pair(&l, static_cast<const LinhaDeclaracao *>(nullptr)));
    }
    QList<ValorAlterado> valores;
    for (const auto &[a, d] : pares) {
        // The columns come from the new row when it exists, and from the old row only when the row
        // was removed.
        const LinhaDeclaracao &l = d ? *d : *a;
        // A form of operation is there or not: one value, its name marked or cleared.
        if (l.tabela == QLatin1String("TB_EMPRESA_ATUACAO")) {
            // A form present in both pictures gives nothing. An added form gives "Não" to "Sim",
            // and a removed one the reverse, labelled by ".ID_ATUACAO".
            if (!a || !d)
                valores << ValorAlterado{l.tabela, l.nome, rotulos.value(l.tabela + QStringLiteral(".ID_ATUACAO")),
                                         a ? QStringLiteral("Sim") : QStringLiteral("Não"),
                                         d ? QStringLiteral("Sim") : QStringLiteral("Não")};
            continue;
        }
        for (const auto &coluna : l.colunas) {
            const QString rotulo = rotulos.value(l.tabela + QLatin1Char('.') + coluna.first);
            // Columns without a label, such as keys, never reach the history.
            if (rotulo.isEmpty())
                continue;
            const QString velho = Valor(a, coluna.first), novo = Valor(d, coluna.first);
            // A CEP changed from "88010400" to "88010401" gives one value with both texts.
            if (velho != novo)
                valores << ValorAlterado{l.tabela, l.nome, rotulo, velho, novo};
        }
    }
    return valores;
}

}  // namespace tavu
