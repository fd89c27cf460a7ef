/*
 * Moves rows from a TSQLQuery into a client data set and turns each cached change back into one
 * parameterized INSERT, UPDATE or DELETE. Fornecer reads the whole result at once, while
 * FornecerEmPartes returns a reading for gradual fetching; both first bind the given parameters
 * onto the query's own by name. AplicarAlteracao picks the target table with TabelaDestino and
 * keeps only the fields of that table. It then builds the statement together with its positional
 * values in matching order and runs it on the query's connection. The helpers in the anonymous
 * namespace resolve a field's table and column from BaseTable/BaseColumn or from the
 * "table.column" text of its Origin.
 */
#include "platform/db/TDataSetProvider.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"

namespace tavu::db {


namespace {

// Takes the text before the first dot of an origin, so "CLIENTES.NOME" gives "CLIENTES". An origin
// with no dot gives an empty table, which callers treat as belonging to no table.
QString TabelaDaOrigem(const QString &origem)
{
    const int p = int(origem.indexOf(QLatin1Char('.')));
    return p < 0 ? QString() : origem.left(p).trimmed();
}

// BaseColumn wins. Otherwise the part after the first dot of Origin is used ("CLIENTES.NOME" gives
// "NOME"), and with no dot the field's own name.
QString ColunaDaOrigem(const TField *f)
{
    if (!f->BaseColumn().isEmpty())
        return f->BaseColumn();
    const int p = int(f->Origin().indexOf(QLatin1Char('.')));
    return p < 0 ? f->FieldName() : f->Origin().mid(p + 1).trimmed();
}

// The table a field belongs to for writing: the engine's word first, then its origin.
QString TabelaDoCampo(const TField *f)
{
    return f->BaseTable().isEmpty() ? TabelaDaOrigem(f->Origin()) : f->BaseTable();
}

// Memo and blob fields are skipped by the WHERE builder, even when flagged pfInKey.
bool PodeComparar(const TField *f)
{
    return f->DataType() != ftMemo && f->DataType() != ftBlob;
}

}  // namespace

TDataSetProvider::TDataSetProvider(QObject *parent) : QObject(parent) {}

TSQLConnection *TDataSetProvider::Conexao() const
{
    return m_query ? m_query->SQLConnection() : nullptr;
}

void TDataSetProvider::Fornecer(const TParams *params, QList<TFieldDef> &defs, QVector<TRegistro> &linhas)
{
    if (!m_query)
        throw ErroBanco(objectName() + QStringLiteral(": Missing DataSet property"));
    bool aberta = m_query->Active();
    // Each given parameter is matched by name, and names the query lacks are ignored.
    if (params && params->Count() > 0) {
        for (int i = 0; i < params->Count(); ++i)
            if (TParam *p = m_query->Params().FindParam((*params)[i].Name()))
                p->SetValue((*params)[i].Value());
        if (aberta) {  // new parameter values need a new reading
            m_query->Close();
            aberta = false;
        }
    }
    // A query that was open and got no new parameters is read in place and left open. In every
    // other case the query is opened here and closed again at the end.
    if (!aberta)
        m_query->Open();
    defs = m_query->FieldDefsAtuais();
    linhas = m_query->LinhasLidas();  // shared, no copy
    if (!aberta)
        m_query->Close();
}

std::unique_ptr<TSQLQuery::TLeitura> TDataSetProvider::FornecerEmPartes(const TParams *params, QList<TFieldDef> &defs,
                                                                       QVector<TRegistro> &linhas)
{
    if (!m_query)
        throw ErroBanco(objectName() + QStringLiteral(": Missing DataSet property"));
    if (params && params->Count() > 0) {
        for (int i = 0; i < params->Count(); ++i)
            if (TParam *p = m_query->Params().FindParam((*params)[i].Name()))
                p->SetValue((*params)[i].Value());
        // Any parameters given force a close, so the reading below runs the statement with the new
        // values.
        m_query->Close();
    }
    // Still active means no parameters came in: the held rows are handed over and nullptr is
    // returned, so callers must check for it.
    if (m_query->Active()) {
        defs = m_query->FieldDefsAtuais();
        linhas = m_query->LinhasLidas();
        return nullptr;
    }
    return m_query->AbrirLeitura(defs);
}

QString TDataSetProvider::TabelaDestino(const QList<TField *> &campos) const
{
    // An explicit UpdateTableName wins, trimmed and upper-cased. Otherwise the first pfInUpdate
    // field with a known table decides, also upper-cased.
    if (!m_tabela.isEmpty())
        return m_tabela.trimmed().toUpper();
    for (const TField *f : campos)
        if ((f->ProviderFlags() & pfInUpdate) && !TabelaDoCampo(f).isEmpty())
            return TabelaDoCampo(f).toUpper();
    return QString();
}

void TDataSetProvider::AplicarAlteracao(TUpdateKind tipo, const QList<TField *> &campos, const TLinha &antigos,
                                        const TLinha &novos)
{
    const QString tabela = TabelaDestino(campos);
    if (tabela.isEmpty())
        throw ErroBanco(QStringLiteral("Unable to find table name to update"));
    TSQLConnection *conexao = Conexao();
    if (!conexao)
        throw ErroBanco(objectName() + QStringLiteral(": Missing SQLConnection"));

    // Fields with flags that belong to the table written (or to no table at all).
    QList<const TField *> usados;
    // A field with no flags never enters the statement. A field whose table is unknown is kept, so
    // only fields of another table are filtered out.
    for (const TField *f : campos) {
        if (!f->ProviderFlags())
            continue;
        const QString t = TabelaDoCampo(f);
        if (!t.isEmpty() && t.compare(tabela, Qt::CaseInsensitive) != 0)
            continue;
        usados << f;
    }

    QString sql;
    QVariantList valores;
    // Builds the WHERE from the values as read (antigos) and appends their bind values to valores.
    // It must run after the SET list so the ? marks and values line up. somenteAlterados is true
    // only for UPDATE, so under upWhereChanged a DELETE compares key fields alone.
    auto onde = [&](bool somenteAlterados) {
        QStringList condicoes;
        for (const TField *f : usados) {
            const TProviderFlags fl = f->ProviderFlags();
            bool entra = false;
            if (fl & pfInKey)
                entra = true;
            else if ((fl & pfInWhere) && m_modo == upWhereAll)
                entra = true;
            else if ((fl & pfInWhere) && m_modo == upWhereChanged && somenteAlterados)
                entra = !ValoresIguais(antigos.value(f->Index()), novos.value(f->Index()));
            if (!entra || !PodeComparar(f))
                continue;
            const QVariant v = antigos.value(f->Index());
            if (v.isNull()) {
                condicoes << ColunaDaOrigem(f) + QStringLiteral(" IS NULL");
            } else {
                condicoes << ColunaDaOrigem(f) + QStringLiteral(" = ?");
                valores << v;
            }
        }
        if (condicoes.isEmpty())
            throw ErroBanco(QStringLiteral("Unable to find record. No key specified"));
        return condicoes.join(QStringLiteral(" AND "));
    };

    switch (tipo) {
    case ukInsert: {
        QStringList colunas, marcas;
        for (const TField *f : usados) {
            if (!(f->ProviderFlags() & pfInUpdate))
                continue;
            const QVariant v = novos.value(f->Index());
            if (v.isNull())
                continue;  // leaves the column to its default
            colunas << ColunaDaOrigem(f);
            marcas << QStringLiteral("?");
            valores << v;
        }
        // For example, with only NOME non-null this gives "INSERT INTO CLIENTES (NOME) VALUES (?)"
        // with one value. If every value is null, it uses the DEFAULT VALUES form.
        sql = colunas.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabela)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        break;
    }
    case ukModify: {
        QStringList sets;
        for (const TField *f : usados) {
            if (!(f->ProviderFlags() & pfInUpdate))
                continue;
            const QVariant n = novos.value(f->Index());
            // Columns whose new value equals the old one are left out of SET.
            if (ValoresIguais(antigos.value(f->Index()), n))
                continue;
            sets << ColunaDaOrigem(f) + QStringLiteral(" = ?");
            valores << n;
        }
        if (sets.isEmpty())
            return;  // nothing of this table changed
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(tabela, sets.join(QStringLiteral(", ")));
        sql += onde(true);
        break;
    }
    case ukDelete:
        sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(tabela);
        sql += onde(false);
        break;
    }

    QSqlQuery q(conexao->Banco());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        TSQLConnection::LancarErro(conexao, q.lastError());
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        TSQLConnection::LancarErro(conexao, q.lastError());
    // Zero affected rows means no row still holds the values as read; inserts are not checked.
    if (tipo != ukInsert && q.numRowsAffected() == 0)
        throw ErroBanco(QStringLiteral("Record not found or changed by another user"));
}

}  // namespace tavu::db
