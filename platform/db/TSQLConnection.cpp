/*
 * Wraps one Firebird attachment made through Qt's QIBASE driver, registered under a Qt connection
 * name unique in the process and built from "Name=value" parameter lines. Open connects at once,
 * AbrirEmSegundoPlano starts the attach on another thread, and the entry points first call
 * AguardarAbertura to join that attach. Banco() is the way in for statements: it opens a closed
 * connection and replaces one marked lost, comparing a process-wide loss counter so that one
 * connection's loss makes the remote ones reconnect. Engine errors become a Portuguese sentence, a
 * newline and the engine text; catalog columns and fixed row sets are cached per connection.
 */
#include "platform/db/TSQLConnection.h"

#include <QAtomicInt>
#include <QSqlDriver>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlField>

#include "platform/os/Erro.h"

namespace tavu::db {

namespace {

// Suffix of the next Qt connection name; each NovoNomeQt call takes a new number, so names do not
// repeat within the process.
QAtomicInt g_proximoNumero;
// Lock wait limit in seconds shared by every connection; ComLimiteDeEspera reads it, and zero or
// less turns the limit off.
std::atomic<int> g_esperaBloqueio{10};
// Losses of a server seen by any connection of the process.
std::atomic<int> g_perdas{0};
// Guards g_perderRespostaCommit, which PerderRespostaDoProximoCommit sets and the next successful
// Commit of any connection takes and empties.
std::mutex g_seamMutex;
std::function<void()> g_perderRespostaCommit;

QString NovoNomeQt()
{
    return QStringLiteral("tavu_db_%1").arg(g_proximoNumero.fetchAndAddRelaxed(1));
}

// The client library's cancel entry (loaded with the driver): asks the engine to stop the request
// running on an attachment, from any thread.
using CancelarOperacao = intptr_t (*)(intptr_t *status, unsigned int *banco, unsigned short opcao);
constexpr unsigned short kCancelarComErro = 3;  // fb_cancel_raise

// Looks the cancel entry up once, first among the symbols already loaded and then in the client
// library only if that is already loaded (RTLD_NOLOAD); a null result makes ComLimiteDeEspera run
// without a limit.
CancelarOperacao FuncaoCancelar()
{
    static const CancelarOperacao f = [] {
        void *p = ::dlsym(RTLD_DEFAULT, "fb_cancel_operation");
        if (!p) {
            if (void *lib = ::dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD))
                p = ::dlsym(lib, "fb_cancel_operation");
        }
        return reinterpret_cast<CancelarOperacao>(p);
    }();
    return f;
}

// Returns the text after "nome=" in the first line starting with it, name compared with case
// ignored; e.g. "user_name=u1" gives "u1" for "User_Name". Empty when no line matches.
QString ValorDe(const QStringList &params, const QString &nome)
{
    const QString prefixo = nome + QLatin1Char('=');
    for (const QString &linha : params)
        if (linha.startsWith(prefixo, Qt::CaseInsensitive))
            return linha.mid(prefixo.size());
    return QString();
}

// Tries the aliases in order and returns the first non-empty value, so an alias present with an
// empty value is passed over.
QString ValorDe(const QStringList &params, std::initializer_list<const char *> nomes)
{
    for (const char *n : nomes) {
        const QString v = ValorDe(params, QLatin1String(n));
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

}  // namespace

TSQLConnection::TSQLConnection(QObject *parent)
    : QObject(parent), m_nomeQt(NovoNomeQt())
{
}

TSQLConnection::~TSQLConnection()
{
    // A destructor must not throw: a failure to close is only reported.
    try {
        Close();
    } catch (const std::exception &e) {
        qWarning("TSQLConnection %s: closing the connection on destruction failed: %s",
                 qUtf8Printable(objectName()), e.what());
    } catch (...) {
        qWarning("TSQLConnection %s: closing the connection on destruction failed with an unknown error",
                 qUtf8Printable(objectName()));
    }
    // Waits for any attach still running before the Qt connection it uses is removed.
    if (m_abertura.valid())
        m_abertura.wait();
    if (QSqlDatabase::contains(m_nomeQt))
        QSqlDatabase::removeDatabase(m_nomeQt);
}

QString TSQLConnection::ParamValue(const QString &nome) const
{
    return ValorDe(m_params, nome);
}

// Rewrites the first line for that name (case ignored) with the spelling given here, or appends a
// new line; later duplicates are left untouched.
void TSQLConnection::SetParamValue(const QString &nome, const QString &valor)
{
    const QString prefixo = nome + QLatin1Char('=');
    for (QString &linha : m_params) {
        if (linha.startsWith(prefixo, Qt::CaseInsensitive)) {
            linha = nome + QLatin1Char('=') + valor;
            return;
        }
    }
    m_params << nome + QLatin1Char('=') + valor;
}

// Builds the name QIBASE gets: without a host, or with localhost, a local path made absolute
// against the current folder; otherwise the server form. E.g. HostName=srv, Port=3051,
// DataBase=/d/x.fdb gives "srv/3051:/d/x.fdb"; without Port, "srv:/d/x.fdb". Empty when the local
// form has no file.
QString TSQLConnection::NomeBanco(const QStringList &params)
{
    const QString arquivo = ValorDe(params, {"DataBase", "Database_Name"});
    const QString host = ValorDe(params, {"HostName", "Host_Name", "Server"}).trimmed();
    const QString porta = ValorDe(params, {"Port"}).trimmed();
    if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        if (arquivo.isEmpty())
            return QString();
        return QDir::cleanPath(QDir::current().absoluteFilePath(arquivo));
    }
    return porta.isEmpty() ? host + QLatin1Char(':') + arquivo : host + QLatin1Char('/') + porta + QLatin1Char(':') + arquivo;
}

namespace {

const QString kSemEspaco = QStringLiteral("Não há espaço livre no disco");
const QString kConexaoPerdida = QStringLiteral("A conexão com o servidor");

// "host/port:file" or "host:file" gives the host; an embedded database's name gives none.
QString ServidorDe(const QString &banco)
{
    // E.g. "srv/3051:/d/x.fdb" gives "srv", while "C:/d/x.fdb" gives no host, since a colon at
    // index 1 is taken for a drive letter.
    const qsizetype doisPontos = banco.indexOf(QLatin1Char(':'));
    if (doisPontos <= 1)  // none, or a drive letter
        return QString();
    return banco.left(doisPontos).section(QLatin1Char('/'), 0, 0);
}

// Names the folder that ran out of space: the one of the file the engine quotes, else the local
// database's folder; for a remote database with no quoted file only the server is named. The
// opening kSemEspaco is what FalhaDoAmbiente tests for.
QString MensagemSemEspaco(const QString &texto, const QString &banco)
{
    // The engine names the file it could not grow: the database or one of its temporary files.
    static const QRegularExpression arquivo(QStringLiteral("file \"([^\"]+)\""));
    const QRegularExpressionMatch m = arquivo.match(texto);
    const QString servidor = ServidorDe(banco);
    QString pasta;
    if (m.hasMatch())
        pasta = QFileInfo(m.captured(1)).absolutePath();
    else if (servidor.isEmpty() && !banco.isEmpty())
        pasta = QFileInfo(banco).absolutePath();
    QString onde = pasta.isEmpty() ? QStringLiteral("do banco de dados")
                                   : QStringLiteral("da pasta %1").arg(QDir::toNativeSeparators(pasta));
    if (!servidor.isEmpty())
        onde += QStringLiteral(" no servidor %1").arg(servidor);
    return kSemEspaco + QLatin1Char(' ') + onde +
           QStringLiteral("; a operação não foi feita. Libere espaço nesse disco (apague ou mova arquivos "
                          "que não sejam do programa) e tente novamente.");
}

// Both this and MensagemServidorAusente open with kConexaoPerdida, which FalhaDoAmbiente relies
// on; this one says the operation may not have reached the server, the other that nothing was
// written.
QString MensagemConexaoPerdida(const QString &banco)
{
    const QString servidor = ServidorDe(banco);
    return kConexaoPerdida + (servidor.isEmpty() ? QStringLiteral(" do banco de dados") : QLatin1Char(' ') + servidor) +
           QStringLiteral(" foi perdida e a operação pode não ter chegado a ele. Verifique se o servidor está "
                          "ligado e se a rede desta estação funciona; o programa volta a se conectar sozinho na "
                          "próxima operação.");
}

QString MensagemServidorAusente(const QString &banco)
{
    const QString servidor = ServidorDe(banco);
    return kConexaoPerdida + (servidor.isEmpty() ? QStringLiteral(" do banco de dados") : QLatin1Char(' ') + servidor) +
           QStringLiteral(" foi perdida e ainda não pôde ser refeita: o servidor não responde. Nada foi gravado "
                          "agora. Verifique se o servidor está ligado e se a rede desta estação funciona, e tente "
                          "de novo; o programa volta a se conectar assim que o servidor responder.");
}

// Fragments of engine or socket error texts, found with case ignored anywhere in the text, that
// mark the attachment as lost.
const char *const kTextosConexaoPerdida[] = {
    "Error reading data from the connection", "Error writing data to the connection", "connection shutdown",
    "connection lost", "Unable to complete network request", "Connection reset", "Broken pipe",
    "Failed to establish a connection", "Connection refused"};

bool TextoDeConexaoPerdida(const QString &texto)
{
    for (const char *trecho : kTextosConexaoPerdida)
        if (texto.contains(QLatin1String(trecho), Qt::CaseInsensitive))
            return true;
    return false;
}

// The engine's text when present, otherwise the driver's.
QString TextoDoErro(const QSqlError &erro)
{
    const QString texto = erro.databaseText().trimmed();
    return texto.isEmpty() ? erro.driverText().trimmed() : texto;
}

}  // namespace

// Recognises messages from the disk-space and lost-connection builders, including those
// MensagemErro returns, by their fixed openings.
bool TSQLConnection::FalhaDoAmbiente(const QString &mensagem)
{
    return mensagem.startsWith(kSemEspaco) || mensagem.startsWith(kConexaoPerdida);
}

// Checks run in the order disk space, lost connection, then the table below, the first match
// winning. E.g. "violation of PRIMARY or UNIQUE KEY constraint ..." gives the duplicate-record
// sentence, a newline and that text; text matching nothing gets the generic refusal line.
QString TSQLConnection::MensagemErro(const QSqlError &erro, const QString &banco)
{
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    if (texto.isEmpty())
        return QStringLiteral("Erro desconhecido do banco de dados.");
    // The user reads a sentence in Portuguese first; the engine's own text follows for support.
    struct Caso { const char *trecho; const char *frase; };
    static const Caso casos[] = {
        {"transliterate", "O texto informado contém caracteres que o banco de dados não aceita "
                          "(símbolos fora do alfabeto latino, como emojis ou letras de outros alfabetos). "
                          "Remova esses caracteres e tente novamente."},
        {"string right truncation", "Um texto informado é maior do que o campo do banco de dados aceita."},
        {"PRIMARY or UNIQUE KEY", "Já existe um registro com esta identificação no banco de dados."},
        {"FOREIGN KEY", "O registro está ligado a outros registros do banco de dados."},
        {"*** null ***", "Um campo obrigatório não foi preenchido."},
        {"lock conflict", "O registro está sendo alterado em outra estação; tente novamente em instantes."},
        {"deadlock", "O registro está sendo alterado em outra estação; tente novamente em instantes."},
        {"not a valid database", "O arquivo não é um banco de dados válido."},
    };
    static const char *const semEspaco[] = {"No space left on device", "Disk full", "not enough space"};
    for (const char *trecho : semEspaco)
        if (texto.contains(QLatin1String(trecho), Qt::CaseInsensitive))
            return MensagemSemEspaco(texto, banco) + QLatin1Char('\n') + texto;
    if (TextoDeConexaoPerdida(texto))
        return MensagemConexaoPerdida(banco) + QLatin1Char('\n') + texto;
    for (const Caso &c : casos)
        if (texto.contains(QLatin1String(c.trecho), Qt::CaseInsensitive))
            return QString::fromUtf8(c.frase) + QLatin1Char('\n') + texto;
    return QStringLiteral("O banco de dados recusou a operação.\n") + texto;
}

// Reuses the Qt connection already registered under m_nomeQt or adds a QIBASE one; host and port
// are cleared because NomeBanco already folds them into the database name. Raises ErroBanco when
// the driver is missing or no database is named.
QSqlDatabase TSQLConnection::PrepararBanco()
{
    QSqlDatabase db = QSqlDatabase::contains(m_nomeQt) ? QSqlDatabase::database(m_nomeQt, false)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nomeQt);
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("O driver do Firebird (QIBASE) não está disponível."));
    const QString nome = NomeBanco(m_params);
    if (nome.isEmpty())
        throw ErroBanco(QStringLiteral("Nenhum banco de dados foi informado na conexão."));
    db.setDatabaseName(nome);
    db.setHostName(QString());
    db.setPort(-1);
    db.setUserName(ValorDe(m_params, {"User_Name", "UserName", "User"}));
    db.setPassword(ValorDe(m_params, {"Password"}));
    // Text is always exchanged as UTF8; a RoleName, when given, is added as a further option.
    QString opcoes = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
    const QString papel = ValorDe(m_params, {"RoleName"}).trimmed();
    if (!papel.isEmpty())
        opcoes += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + papel;
    db.setConnectOptions(opcoes);
    return db;
}

// Shared by Open and the background attach: a fresh attachment has no transaction, is not lost,
// and takes the current loss count as already seen.
void TSQLConnection::AposAbrir()
{
    m_emTransacao = false;
    m_perdida = false;
    m_perdasVistas = g_perdas.load();
    EsquecerCatalogo();
    emit AfterConnect();
}

// Joins a background attach first, so a connection it already opened is not opened twice.
void TSQLConnection::Open()
{
    AguardarAbertura();
    if (Connected())
        return;
    QSqlDatabase db = PrepararBanco();
    if (!db.open()) {
        // Keeps only the lines after the first of MensagemErro, placed under a sentence naming the
        // file.
        const QString detalhe = MensagemErro(db.lastError(), NomeBanco(m_params)).section(QLatin1Char('\n'), 1);
        throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados %1.\n%2")
                            .arg(QDir::toNativeSeparators(db.databaseName()), detalhe));
    }
    AposAbrir();
}

// Starts the attach on a worker thread and returns at once; the next call running AguardarAbertura
// collects the result. Does nothing when already connected.
void TSQLConnection::AbrirEmSegundoPlano()
{
    AguardarAbertura();
    if (Connected())
        return;
    QSqlDatabase db;
    try {
        db = PrepararBanco();
    } catch (const ErroBanco &) {
        return;  // Open raises it
    }
    // The driver object stays with this thread; the worker only attaches through it, and nothing
    // else touches the connection until AguardarAbertura has joined it. The engine's handles may be
    // used from any thread once the attachment is made.
    m_abertura = std::async(std::launch::async, [db]() mutable { return db.open(); });
}

// Collects the background attach once (get leaves the future empty) and runs AposAbrir if it
// succeeded; a failed attach leaves the connection closed, so the next Open tries again and
// reports the error.
void TSQLConnection::AguardarAbertura() const
{
    if (!m_abertura.valid())
        return;
    const bool abriu = m_abertura.get();
    if (abriu)
        const_cast<TSQLConnection *>(this)->AposAbrir();
}

bool TSQLConnection::ErroDeConexaoPerdida(const QSqlError &erro)
{
    return erro.isValid() && TextoDeConexaoPerdida(TextoDoErro(erro));
}

// Always throws: ErroConexaoPerdida, after marking the connection lost, when the error text shows
// a dropped attachment, otherwise ErroBanco. With a null `conexao` no database is named and
// nothing is marked.
void TSQLConnection::LancarErro(TSQLConnection *conexao, const QSqlError &erro)
{
    const QString banco = conexao ? conexao->NomeBancoAtual() : QString();
    if (ErroDeConexaoPerdida(erro)) {
        if (conexao)
            conexao->MarcarPerdida();
        throw ErroConexaoPerdida(MensagemErro(erro, banco));
    }
    throw ErroBanco(MensagemErro(erro, banco));
}

// True when the database name carries a host, so the connection goes through a server.
bool TSQLConnection::Remota() const
{
    return !ServidorDe(NomeBanco(m_params)).isEmpty();
}

// Counts a connection's loss once until AposAbrir clears the flag; other connections notice the
// raised g_perdas in Banco.
void TSQLConnection::MarcarPerdida()
{
    if (m_perdida)
        return;
    m_perdida = true;
    g_perdas.fetch_add(1);
}

void TSQLConnection::Reconectar()
{
    // The dead attachment is never asked to roll back or run anything: a new Qt connection (and
    // driver) takes its place, so nothing of the old one's state is carried over.
    if (QSqlDatabase::contains(m_nomeQt)) {
        {
            // The copy lives in this inner scope so it is gone before removeDatabase, which
            // expects no QSqlDatabase still using the connection.
            QSqlDatabase db = QSqlDatabase::database(m_nomeQt, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_nomeQt);
    }
    // A new name gives a new Qt connection and driver on the next PrepararBanco.
    m_nomeQt = NovoNomeQt();
    m_emTransacao = false;
    m_catalogo.clear();
    const bool estavaPerdida = m_perdida;
    // Stays marked lost until Open succeeds, where AposAbrir clears it; if Open fails, the next
    // Banco() tries to reconnect again.
    m_perdida = true;
    try {
        Open();
    } catch (const ErroBanco &e) {
        // A local database that was not lost gets Open's own error; otherwise the failure is told
        // as a server not answering, followed by the detail lines of Open's message.
        if (!estavaPerdida && !Remota())
            throw;
        throw ErroConexaoPerdida(MensagemServidorAusente(NomeBanco(m_params)) + QLatin1Char('\n') +
                                 e.Mensagem().section(QLatin1Char('\n'), 1));
    }
}

// The installed action runs after the next successful Commit of any connection, which then reports
// the commit's reply as lost; it is used once.
void TSQLConnection::PerderRespostaDoProximoCommit(std::function<void()> acao)
{
    std::lock_guard<std::mutex> trava(g_seamMutex);
    g_perderRespostaCommit = std::move(acao);
}

void TSQLConnection::Close()
{
    AguardarAbertura();
    if (!QSqlDatabase::contains(m_nomeQt))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_nomeQt, false);
    const bool estava = db.isOpen();
    // Rolls back only an open attachment with a transaction; the catalog is forgotten even when
    // nothing was open.
    if (estava && m_emTransacao)
        db.rollback();
    m_emTransacao = false;
    EsquecerCatalogo();
    db.close();
}

// Joins a background attach first so its outcome counts.
bool TSQLConnection::Connected() const
{
    AguardarAbertura();
    return QSqlDatabase::contains(m_nomeQt) && QSqlDatabase::database(m_nomeQt, false).isOpen();
}

QSqlDatabase TSQLConnection::Banco()
{
    AguardarAbertura();
    // With a transaction under way ErroConexaoPerdida is raised and m_emTransacao stays set until
    // Commit or Rollback clears it; otherwise the lost connection is replaced.
    if (m_perdida) {
        // A transaction under way went with the server: running the rest of it on a new attachment
        // would write half of it.
        if (m_emTransacao)
            throw ErroConexaoPerdida(MensagemConexaoPerdida(NomeBanco(m_params)));
        Reconectar();
    } else if (m_perdasVistas != g_perdas.load() && Connected() && !m_emTransacao) {
        // Another connection lost its server: this one's attachment is most likely dead too.
        if (Remota())
            Reconectar();
        else
            m_perdasVistas = g_perdas.load();  // the embedded engine has no server to lose
    } else if (!Connected()) {
        // Neither lost nor flagged by another connection: a closed connection is simply opened.
        Open();
    }
    return QSqlDatabase::database(m_nomeQt, false);
}

// Seconds a statement may wait on another connection's lock; one setting for all connections.
int TSQLConnection::EsperaBloqueio() { return g_esperaBloqueio.load(); }
void TSQLConnection::DefinirEsperaBloqueio(int segundos) { g_esperaBloqueio.store(segundos); }

// Runs `acao` while a watcher thread waits up to EsperaBloqueio seconds; if the action still runs
// then, the watcher asks the engine to cancel the attachment's request with an error, and the
// resulting exception becomes ErroEsperaBloqueio. E.g. with 10 seconds, a statement blocked on a
// lock for 12 seconds fails after about 10.
void TSQLConnection::ComLimiteDeEspera(const std::function<void()> &acao)
{
    const int segundos = EsperaBloqueio();
    QSqlDatabase db = Banco();
    const QVariant h = db.driver()->handle();
    const CancelarOperacao cancelar = FuncaoCancelar();
    // The driver hands out the attachment's handle (isc_db_handle, an unsigned int).
    if (segundos <= 0 || !cancelar || !h.isValid() || h.metaType().sizeOf() != int(sizeof(unsigned int))) {
        // No limit can be set: the action runs plainly on this thread.
        acao();
        return;
    }
    unsigned int banco = *static_cast<const unsigned int *>(h.constData());
    std::mutex m;
    std::condition_variable fim;
    bool terminou = false;
    bool cancelou = false;
    // The watcher cancels only while the statements still run, under the same lock that ends them.
    std::thread vigia([&] {
        std::unique_lock<std::mutex> trava(m);
        // Returns without cancelling when terminou was set before the time ran out; a spurious
        // wake-up only rechecks the flag.
        if (fim.wait_for(trava, std::chrono::seconds(segundos), [&] { return terminou; }))
            return;
        intptr_t status[20] = {};
        // Set under the lock, so once encerrar has joined the watcher the catch below reads a
        // settled value.
        cancelou = true;
        cancelar(status, &banco, kCancelarComErro);
    });
    // Sets terminou under the watcher's lock before joining, so no cancel can start once the
    // action has ended; it runs on every path, since a joinable std::thread must not be destroyed.
    const auto encerrar = [&] {
        {
            std::lock_guard<std::mutex> trava(m);
            terminou = true;
        }
        fim.notify_all();
        vigia.join();
    };
    try {
        acao();
    } catch (...) {
        encerrar();
        // Only an exception after a cancel becomes ErroEsperaBloqueio; any other error passes
        // through unchanged.
        if (cancelou)
            throw ErroEsperaBloqueio(QStringLiteral("A espera pelo bloqueio de outra conexão passou de %1 segundos.")
                                         .arg(segundos));
        throw;
    }
    encerrar();
}

// Raises ErroBanco when a transaction is already active. A lost attachment met on begin is retried
// once on a new one through Banco().
void TSQLConnection::StartTransaction()
{
    QSqlDatabase db = Banco();
    if (m_emTransacao)
        throw ErroBanco(QStringLiteral("A transação já está ativa nesta conexão."));
    if (!db.transaction()) {
        const QSqlError erro = db.lastError();
        if (!ErroDeConexaoPerdida(erro))
            LancarErro(this, erro);
        // Nothing has been written in it yet: a server lost since the last statement is met here and
        // the transaction begins on a new attachment (or the loss is told, once, if the server is away).
        MarcarPerdida();
        // With m_perdida set and no transaction yet, Banco() reconnects, or raises
        // ErroConexaoPerdida if the server stays away.
        db = Banco();
        if (!db.transaction())
            LancarErro(this, db.lastError());
    }
    m_emTransacao = true;
}

// A no-op without a transaction. The flag is cleared before anything can throw, so after any
// outcome the connection holds no transaction.
void TSQLConnection::Commit()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    // Statements of this transaction may not have reached the lost server, so nothing is
    // committed.
    if (m_perdida)
        throw ErroConexaoPerdida(MensagemConexaoPerdida(NomeBanco(m_params)));
    // Never Banco(): a commit must not open a new attachment.
    QSqlDatabase db = QSqlDatabase::database(m_nomeQt, false);
    if (!db.commit()) {
        const QSqlError erro = db.lastError();
        // A lost reply: LancarErro marks the loss and throws, and no rollback is tried on the dead
        // attachment.
        if (ErroDeConexaoPerdida(erro))
            LancarErro(this, erro);
        // Built before the rollback, which would replace lastError.
        const QString msg = MensagemErro(erro, NomeBanco(m_params));
        db.rollback();
        throw ErroBanco(msg);
    }
    // Takes the installed action and empties it in one step under the lock, so it runs for a
    // single commit.
    std::function<void()> perderResposta;
    {
        std::lock_guard<std::mutex> trava(g_seamMutex);
        perderResposta.swap(g_perderRespostaCommit);
    }
    // The commit already succeeded; the loss is raised anyway, with the engine text a dropped
    // reply gives.
    if (perderResposta) {
        perderResposta();
        MarcarPerdida();
        throw ErroConexaoPerdida(MensagemConexaoPerdida(NomeBanco(m_params)) +
                                 QStringLiteral("\nError reading data from the connection."));
    }
}

// A no-op without a transaction; a loss found while rolling back is marked and not raised, other
// failures raise ErroBanco.
void TSQLConnection::Rollback()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    // The server drops the transaction of a lost attachment by itself.
    if (m_perdida)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_nomeQt, false);
    if (!db.rollback()) {
        const QSqlError erro = db.lastError();
        if (ErroDeConexaoPerdida(erro)) {
            MarcarPerdida();
            return;
        }
        throw ErroBanco(MensagemErro(erro, NomeBanco(m_params)));
    }
}

// Runs one statement without parameters and returns the rows it affected, 0 for a SELECT.
int TSQLConnection::ExecuteDirect(const QString &sql)
{
    QSqlDatabase db = Banco();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        LancarErro(this, q.lastError());
    // First word in upper case, e.g. "  drop table T" gives "DROP"; DDL calls EsquecerCatalogo,
    // any other statement drops the cached fixed row sets that name one of their tables.
    const QString inicio = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (inicio == QLatin1String("CREATE") || inicio == QLatin1String("ALTER") || inicio == QLatin1String("DROP") ||
        inicio == QLatin1String("RECREATE"))
        EsquecerCatalogo();
    else
        AvisarExecucao(sql);
    return q.isSelect() ? 0 : q.numRowsAffected();
}

// Erases each cached fixed row set whose table list has a name appearing as a whole word in `sql`;
// a match inside a string literal or comment counts as well.
void TSQLConnection::AvisarExecucao(const QString &sql)
{
    for (auto it = m_fixas.begin(); it != m_fixas.end();) {
        bool citada = false;
        for (const QString &tabela : std::as_const(it->tabelas)) {
            // A whole word: TB_ATUACAO is not named by a statement on TB_EMPRESA_ATUACAO.
            for (qsizetype i = sql.indexOf(tabela, 0, Qt::CaseInsensitive); i >= 0 && !citada;
                 i = sql.indexOf(tabela, i + 1, Qt::CaseInsensitive)) {
                const auto palavra = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
                const qsizetype fim = i + tabela.size();
                // E.g. "DELETE FROM TB_ATUACAO WHERE ...": a space before and after the match
                // makes it a whole word; a miss resumes the search one character on.
                citada = (i == 0 || !palavra(sql.at(i - 1))) && (fim >= sql.size() || !palavra(sql.at(fim)));
            }
            if (citada)
                break;
        }
        it = citada ? m_fixas.erase(it) : std::next(it);
    }
}

// Runs `sql` once per connection and keeps the rows under that exact text until a statement naming
// one of `tabelas` runs; callers share the rows through a pointer to const that stays valid after
// the cache entry is dropped.
std::shared_ptr<const TLinhasFixas> TSQLConnection::LinhasFixas(const QString &sql, const QStringList &tabelas)
{
    const auto it = m_fixas.constFind(sql);
    if (it != m_fixas.constEnd())
        return it->linhas;
    QSqlQuery q(Banco());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw ErroBanco(MensagemErro(q.lastError(), NomeBanco(m_params)));
    auto linhas = std::make_shared<TLinhasFixas>();
    const QSqlRecord registro = q.record();
    std::vector<bool> fixo;
    for (int i = 0; i < registro.count(); ++i) {
        linhas->campos << registro.fieldName(i).trimmed();
        // The low bit of the type code is masked so nullable and non-null CHAR columns both match.
        fixo.push_back((registro.field(i).typeID() & ~1) == 452);  // SQL_TEXT: CHAR(n)
    }
    while (q.next()) {
        QVariantList valores;
        valores.reserve(registro.count());
        for (int i = 0; i < registro.count(); ++i) {
            QVariant v = q.value(i);
            // CHAR values come back blank-padded to the column width; trailing blanks are removed,
            // nulls left null.
            if (fixo[size_t(i)] && !v.isNull()) {
                QString texto = v.toString();
                while (texto.endsWith(QLatin1Char(' ')))
                    texto.chop(1);
                v = texto;
            }
            valores << v;
        }
        linhas->linhas << valores;
    }
    // A fetch error ends the loop like the end of rows; checking here keeps partial rows out of
    // the cache.
    if (q.lastError().isValid())
        throw ErroBanco(MensagemErro(q.lastError(), NomeBanco(m_params)));
    m_fixas.insert(sql, {tabelas, linhas});
    return linhas;
}

// Reads one table's columns from the system tables once and caches them under the trimmed
// upper-case table name; columns are keyed by upper-case name, and an unknown table caches an
// empty set.
const QHash<QString, TColunaCatalogo> &TSQLConnection::ColunasDaTabela(const QString &tabela)
{
    const QString chave = tabela.trimmed().toUpper();
    auto it = m_catalogo.find(chave);
    if (it != m_catalogo.end())
        return it.value();
    QHash<QString, TColunaCatalogo> colunas;
    QSqlQuery q(Banco());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE, "
        "F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH, COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "(SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S "
        "   ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        " WHERE RC.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "   AND S.RDB$FIELD_NAME = RF.RDB$FIELD_NAME) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ?"));
    q.addBindValue(chave);
    if (!q.exec())
        LancarErro(this, q.lastError());
    while (q.next()) {
        TColunaCatalogo c;
        c.nome = q.value(0).toString().trimmed();
        c.tipo = short(q.value(1).toInt());
        c.subTipo = short(q.value(2).toInt());
        c.escala = short(q.value(3).toInt());
        // Character length for text columns, falling back to the byte length when the engine gives
        // none.
        c.tamanho = q.value(4).isNull() ? q.value(5).toInt() : q.value(4).toInt();
        c.notNull = q.value(6).toInt() != 0;
        // True when the column is a segment of the table's primary key index.
        c.chave = q.value(7).toInt() > 0;
        colunas.insert(c.nome.toUpper(), c);
    }
    return m_catalogo.insert(chave, colunas).value();
}

}  // namespace tavu::db
