#pragma once
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>

#include "platform/os/Erro.h"

class QSqlError;

namespace tavu::db {

struct TFieldDef;

// Column facts read from the catalogue (RDB$RELATION_FIELDS / RDB$FIELDS), cached per connection.
struct TColunaCatalogo
{
    QString nome;
    short tipo = 0;        // RDB$FIELD_TYPE
    short subTipo = 0;     // RDB$FIELD_SUB_TYPE (1 = text blob)
    short escala = 0;      // RDB$FIELD_SCALE (negative for NUMERIC/DECIMAL)
    int tamanho = 0;       // characters for text columns, bytes otherwise
    bool notNull = false;
    bool chave = false;    // part of the table's primary key
};

// The rows of a statement read once (TSQLConnection::LinhasFixas): column names as the engine gave
// them and every value as read (fixed-width text without its trailing blanks).
struct TLinhasFixas
{
    QStringList campos;
    QList<QVariantList> linhas;
    // Index of the column `nome` (case ignored), -1 when absent. (QStringList::indexOf of this Qt
    // takes no letter-case flag: a flag given to it is read as the starting position.)
    int Coluna(const QString &nome) const
    {
        for (int i = 0; i < campos.size(); ++i)
            if (campos[i].compare(nome, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// A statement waited for a lock held by another connection longer than EsperaBloqueio() allows,
// and the engine was asked to stop it.
class ErroEsperaBloqueio : public ErroBanco { using ErroBanco::ErroBanco; };

// The server went away under the connection (stopped, restarted, the network failed). Whatever the
// statement was, its transaction went with it; the connection opens again by itself at its next
// statement outside a transaction.
class ErroConexaoPerdida : public ErroBanco { using ErroBanco::ErroBanco; };

// A database connection configured by a name=value parameter list, as the data modules give it.
//
// Params: DataBase (or Database), HostName, Port, User_Name, Password, RoleName, SQLDialect, ...
// Names are matched with case ignored. Driver-layer entries (DriverName, GetDriverFunc, LibraryName,
// VendorLib, ConnectionName, BlobSize, ...) are kept but do not change how we connect.
// No host, or the host "localhost" in any letter case, opens the file through the embedded engine
// (a relative file name is resolved against the current directory when opening); any other host
// gives "host/port:file". The connection character set is always UTF8.
//
// Every query run while the connection is closed opens it again with the Params it holds.
// Errors raise tavu::ErroBanco with the engine's message.
//
// Losing the server: a statement that fails with one of the engine's network errors raises
// ErroConexaoPerdida and marks the connection lost; a query's read outside a transaction and the
// start of a transaction are tried once more on a new attachment first (nothing was written). The next statement outside a transaction drops
// the dead attachment and opens a new one; while the server is still away it raises
// ErroConexaoPerdida again, with a message saying so. A loss seen on one connection to a server
// makes every other connection to a server open again at its next statement outside a transaction
// (after a server restart their attachments are dead too, and nothing would tell them apart).
class TSQLConnection : public QObject
{
    Q_OBJECT
public:
    explicit TSQLConnection(QObject *parent = nullptr);
    ~TSQLConnection() override;

    // The name=value list; edit it freely while the connection is closed.
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }
    void SetParams(const QStringList &params) { m_params = params; }
    // Value of the entry `nome` (case ignored), empty when absent.
    QString ParamValue(const QString &nome) const;
    // Replaces (or adds) the entry `nome`.
    void SetParamValue(const QString &nome, const QString &valor);

    // Driver-layer settings: stored only.
    QString ConnectionName() const { return m_connectionName; }
    void SetConnectionName(const QString &v) { m_connectionName = v; }
    QString DriverName() const { return m_driverName; }
    void SetDriverName(const QString &v) { m_driverName = v; }
    QString GetDriverFunc() const { return m_getDriverFunc; }
    void SetGetDriverFunc(const QString &v) { m_getDriverFunc = v; }
    QString LibraryName() const { return m_libraryName; }
    void SetLibraryName(const QString &v) { m_libraryName = v; }
    QString VendorLib() const { return m_vendorLib; }
    void SetVendorLib(const QString &v) { m_vendorLib = v; }

    void Open();    // no-op when already open; raises ErroBanco
    // Starts opening with the Params it holds on a thread of its own and returns at once, so that
    // the engine's loading overlaps other work of the start. Every later use of the connection
    // (Open, Close, Connected, Banco, ...) waits for it first; a failure there is not reported:
    // the next Open tries again and raises as usual.
    void AbrirEmSegundoPlano();
    void Close();   // rolls back a transaction still in progress
    bool Connected() const;

    // One explicit transaction at a time; statements outside it commit by themselves.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_emTransacao; }

    // Runs a statement without result (opening the connection if needed); returns rows affected.
    int ExecuteDirect(const QString &sql);

    // The Qt connection, opened on demand (used by the queries of this layer); a lost connection is
    // opened anew here, outside a transaction.
    QSqlDatabase Banco();

    // The server was lost under this connection and it has not been opened again yet.
    bool Perdida() const { return m_perdida; }
    // Whether `erro` is one of the engine's errors for a lost server or network.
    static bool ErroDeConexaoPerdida(const QSqlError &erro);
    // Raises the error a statement on `conexao` (may be null) met: ErroConexaoPerdida, with the
    // connection marked lost, or ErroBanco.
    [[noreturn]] static void LancarErro(TSQLConnection *conexao, const QSqlError &erro);

    // Test seam: the next commit on any connection succeeds in the engine, then runs `acao` (a test
    // stops the server there) and reports the lost connection a reply lost on the way would.
    static void PerderRespostaDoProximoCommit(std::function<void()> acao);

    // Catalogue facts of `tabela`'s columns (upper-case names), read once per open connection.
    const QHash<QString, TColunaCatalogo> &ColunasDaTabela(const QString &tabela);
    void EsquecerCatalogo()
    {
        m_catalogo.clear();
        m_fixas.clear();
        m_estruturas.clear();
    }

    // The fields of a statement that reads no row of a table ("SELECT FIRST 0 * FROM T", how an
    // editor learns its table's fields before any record): kept once per open connection, as the
    // catalogue is, and forgotten with it. Null when not kept yet.
    std::shared_ptr<const QList<TFieldDef>> EstruturaGuardada(const QString &sql) const
    {
        return m_estruturas.value(sql);
    }
    void GuardarEstrutura(const QString &sql, std::shared_ptr<const QList<TFieldDef>> defs)
    {
        m_estruturas.insert(sql, std::move(defs));
    }

    // The rows of `sql` (no parameters), for answers that do not change while the program runs
    // (catalogues, field descriptions, the engine's own catalogue): read once per open connection.
    // A statement later run through ExecuteDirect or a query's ExecSQL on this connection that names
    // one of `tabelas` forgets them; DDL, EsquecerCatalogo and closing forget everything.
    std::shared_ptr<const TLinhasFixas> LinhasFixas(const QString &sql, const QStringList &tabelas = {});
    // What LinhasFixas must forget after `sql` was run on this connection.
    void AvisarExecucao(const QString &sql);

    // Database name handed to the engine for these params: "file" (embedded, made absolute
    // against the current directory) or "host/port:file" / "host:file".
    static QString NomeBanco(const QStringList &params);

    // Turns a Qt SQL error into the message shown to users: a sentence in Portuguese (the known
    // cases by name), a line break, the engine's own text. `banco` (see NomeBanco) names the server
    // or the folder when the engine's text does not.
    static QString MensagemErro(const QSqlError &erro, const QString &banco = QString());
    // Whether `mensagem` (from MensagemErro) tells of a fault of the machine or the network (a full
    // disk, a lost connection) rather than of what the user typed.
    static bool FalhaDoAmbiente(const QString &mensagem);
    QString NomeBancoAtual() const { return NomeBanco(m_params); }

    // Seconds a statement run by ComLimiteDeEspera may wait for another connection's lock (Config.ini
    // Config/EsperaBloqueio, 10 by default); 0 or less waits without limit.
    static int EsperaBloqueio();
    static void DefinirEsperaBloqueio(int segundos);
    // Runs `acao` (statements on this connection that may wait for a row lock). Still running after
    // EsperaBloqueio() seconds, it is cancelled by the engine and ErroEsperaBloqueio is raised; the
    // transaction stays open for the caller to roll back.
    void ComLimiteDeEspera(const std::function<void()> &acao);

signals:
    void AfterConnect();

private:
    // Waits for AbrirEmSegundoPlano's attachment (when one was started) and, when it opened, does
    // what Open does after opening.
    void AguardarAbertura() const;
    void AposAbrir();
    QSqlDatabase PrepararBanco();

    QStringList m_params;
    mutable std::future<bool> m_abertura;
    QString m_connectionName, m_driverName, m_getDriverFunc, m_libraryName, m_vendorLib;
    bool Remota() const;
    void MarcarPerdida();
    // Opens a new attachment in place of a lost one (never talking to the dead one again).
    void Reconectar();

    bool m_emTransacao = false;
    bool m_perdida = false;
    int m_perdasVistas = 0;  // losses of any connection known when this one was opened
    QString m_nomeQt;  // unique QSqlDatabase connection name of this instance's current attachment
    QHash<QString, QHash<QString, TColunaCatalogo>> m_catalogo;
    struct TFixas
    {
        QStringList tabelas;
        std::shared_ptr<const TLinhasFixas> linhas;
    };
    QHash<QString, TFixas> m_fixas;
    QHash<QString, std::shared_ptr<const QList<TFieldDef>>> m_estruturas;
};

}  // namespace tavu::db
