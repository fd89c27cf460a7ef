#pragma once
#include <QStringList>
#include <memory>
#include <vector>

class QSqlQuery;

#include "platform/db/TDataSet.h"
#include "platform/db/TParam.h"

namespace tavu::db {

class TSQLConnection;

// A statement on a connection. Open() runs it and reads all its rows (forward-only fetch) into
// memory, so the cursor can move both ways; the rows are read-only.
//
// Parameters are written :NAME in the text and always bound, never concatenated.
//
// Field metadata: type (Date, Time, DateTime; BCD with its scale), size in characters, Required
// (the origin column is NOT NULL, for columns of the statement's first table), and Origin
// "TABLE.COLUMN". The driver reports the table a column comes from but not the column's own name
// under an alias; the origin is kept only when the field's name is a column of that table in the
// catalogue (RDB$RELATION_FIELDS), which covers SELECT *, t.* and plain column lists. Columns that
// are part of the table's primary key get pfInKey; every column with an origin gets
// pfInUpdate | pfInWhere; computed columns get no flags (they are never written).
// A name that appears twice in a result gets "_1", "_2"... on its later occurrences.
class TSQLQuery : public TDataSet
{
    Q_OBJECT
public:
    explicit TSQLQuery(QObject *parent = nullptr);
    ~TSQLQuery() override;

    TSQLConnection *SQLConnection() const { return m_conexao; }
    void SetSQLConnection(TSQLConnection *c);

    // Statement text as lines; changing it closes the query's prepared state (not the rows) and
    // re-reads the parameter names (values of names still present are kept).
    QStringList &SQL();
    const QStringList &SQL() const { return m_sql; }
    QString SQLText() const { return m_sql.join(QLatin1Char('\n')); }
    void SetSQL(const QString &texto);
    void SetSQL(const QStringList &linhas);

    TParams &Params();
    TParam &ParamByName(const QString &nome);

    // Checks the statement with the engine (raises ErroBanco on a syntax or name error).
    void Prepare();

    // The engine's plan of the statement with its current parameters ("PLAN (E INDEX (...))"),
    // read after preparing it, without running it.
    QString Plano();

    // Runs a statement without result set (INSERT/UPDATE/DELETE/DDL...); returns rows affected.
    int ExecSQL();

    // The rows read by the last Open() (shared with whoever copies them, e.g. a provider).
    const QVector<TRegistro> &LinhasLidas() const { return Linhas(); }

    // Delphi's unidirectional queries: moving back is allowed here, editing is not.
    bool ReadOnly() const { return true; }

    // The statement's rows read a part at a time, for a cached data set that shows the first rows
    // while the rest are still coming. The cursor keeps its own transaction (a snapshot of its
    // start) until the last row is read or the reading is dropped.
    class TLeitura
    {
    public:
        ~TLeitura();
        // Appends up to `quantas` rows to `destino`; returns how many came.
        int Ler(int quantas, QVector<TRegistro> &destino);
        bool Fim() const { return m_fim; }

    private:
        friend class TSQLQuery;
        TLeitura() = default;
        std::unique_ptr<QSqlQuery> m_comando;
        std::vector<quint8> m_conversoes;
        TSQLConnection *m_conexao = nullptr;
        bool m_fim = false;
    };
    // Runs the statement (with its current parameters) and hands its fields; the query itself stays
    // closed. A server lost since the last statement is met as Open meets it.
    std::unique_ptr<TLeitura> AbrirLeitura(QList<TFieldDef> &defs);

protected:
    void LerDados(QList<TFieldDef> &defs, QVector<TRegistro> &linhas) override;
    void VerificarModificavel() const override;

private:
    void SincronizarParametros();
    void LerDadosUmaVez(QList<TFieldDef> &defs, QVector<TRegistro> &linhas);
    std::unique_ptr<TLeitura> AbrirLeituraUmaVez(QList<TFieldDef> &defs);
    // A forward-only statement on the connection, the parameters first brought in line with the
    // text; `dono` starts the message when there is no connection.
    QSqlQuery NovoComando(const QString &dono);
    TSQLConnection *m_conexao = nullptr;
    QStringList m_sql;
    QString m_textoParametros;  // SQL text the parameter list was built from
    TParams m_params;
};

}  // namespace tavu::db
