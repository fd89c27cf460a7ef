#pragma once
#include <QObject>
#include <QString>

#include <memory>

#include "platform/db/TDataSet.h"
#include "platform/db/TParam.h"
#include "platform/db/TSQLQuery.h"

namespace tavu::db {

class TSQLQuery;
class TSQLConnection;

// Feeds a client data set from a query and writes its cached changes back.
//
// Writing: INSERT sets the pfInUpdate fields; UPDATE sets the pfInUpdate fields whose value changed
// (a row without such changes writes nothing); the WHERE of UPDATE and DELETE compares the values as
// read: pfInKey fields under upWhereKeyOnly, pfInKey and pfInWhere fields under upWhereAll,
// pfInKey plus the changed pfInWhere fields under upWhereChanged; a null value as read gives
// "col IS NULL". Every value is a bound parameter. Only fields with flags that belong to the table
// written take part: a field's table is its BaseTable (what the engine reported), else the table of
// its Origin; computed fields belong to no table. Column names come from BaseColumn, else Origin.
// The table written is UpdateTableName when set, otherwise the table of the first field that has
// pfInUpdate. An UPDATE or DELETE that affects no row is refused with
// "Record not found or changed by another user".
class TDataSetProvider : public QObject
{
    Q_OBJECT
public:
    explicit TDataSetProvider(QObject *parent = nullptr);

    TSQLQuery *DataSet() const { return m_query; }
    void SetDataSet(TSQLQuery *q) { m_query = q; }
    void SetUpdateMode(TUpdateMode m) { m_modo = m; }
    void SetUpdateTableName(const QString &t) { m_tabela = t; }

    // Reads the query's fields and rows (with `params` bound over the query's own when given).
    // An open query hands over the rows it holds; a closed one is opened and closed again.
    void Fornecer(const TParams *params, QList<TFieldDef> &defs, QVector<TRegistro> &linhas);
    // The same rows a part at a time: the query's fields in `defs` and a reading of its statement,
    // the query left closed. An open query hands over every row it holds in `linhas` instead (and
    // no reading).
    std::unique_ptr<TSQLQuery::TLeitura> FornecerEmPartes(const TParams *params, QList<TFieldDef> &defs,
                                                           QVector<TRegistro> &linhas);

    // Table a client data set's changes go to (UpdateTableName or the fields' origin); empty when none.
    QString TabelaDestino(const QList<TField *> &campos) const;
    // Writes one change; raises tavu::ErroBanco when the database refuses it or no row matched.
    void AplicarAlteracao(TUpdateKind tipo, const QList<TField *> &campos, const TLinha &antigos,
                          const TLinha &novos);
    TSQLConnection *Conexao() const;

private:
    TSQLQuery *m_query = nullptr;
    TUpdateMode m_modo = upWhereAll;
    QString m_tabela;
};

}  // namespace tavu::db
