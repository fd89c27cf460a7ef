/*
 * Runs a private Firebird server process for tests and controls its life. Iniciar builds the
 * server's folder (a copied security database, the character-set files, firebird.conf and
 * databases.conf) and sets SYSDBA's password by running isql-fb on that security database. It then
 * stores the folder and environment and calls Subir, which launches the server and polls the
 * loopback port until it accepts connections. Reiniciar depends on that stored state, so it only
 * works after a successful Iniciar. Parar stops the server gently, Matar kills it at once, and the
 * destructor calls Parar.
 */
#include "tests/support/ServidorFirebird.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavu::teste {

namespace {

const char *const kServidor = "/usr/sbin/firebird";
const char *const kSegurancaSistema = "/var/lib/firebird/3.0/system/security3.fdb";

// A loopback port nobody listens on right now.
int PortaLivre()
{
    // Binding to port 0 lets the kernel choose an unused port, which getsockname reads back. The
    // socket is then closed so the server can bind that port itself. Returns 0 when socket, bind
    // or getsockname fails.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int porta = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

// A successful connect on loopback means something is listening on porta; Subir uses this as its
// readiness probe.
bool Escutando(int porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(porta);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool Gravar(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    // Fails when the file cannot be opened or the write reports an error; the text is written as
    // UTF-8.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto.toUtf8()) >= 0;
}

}  // namespace

ServidorFirebird::~ServidorFirebird() { Parar(); }

bool ServidorFirebird::Disponivel()
{
    return QFileInfo(QString::fromLatin1(kServidor)).isExecutable() &&
           QFileInfo::exists(QString::fromLatin1(kSegurancaSistema));
}

bool ServidorFirebird::Iniciar(const QString &pasta, const QString &banco, const QString &senha)
{
    // Stops any earlier server first, because Subir replaces m_processo and a second Iniciar would
    // otherwise lose track of a running process.
    Parar();
    const QDir raiz(pasta);
    for (const char *sub : {"intl", "lock", "tmp"})
        raiz.mkpath(QLatin1String(sub));
    const QString seguranca = raiz.filePath(QStringLiteral("security3.fdb"));
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first.
    QFile::remove(seguranca);
    if (!QFile::copy(QString::fromLatin1(kSegurancaSistema), seguranca)) {
        m_erro = QStringLiteral("sem cópia do banco de segurança");
        return false;
    }
    QFile(seguranca).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The character-set module, as the program folder has it: the engine looks for it under its root.
    const QDir intl(QStringLiteral(TAVU_PROGRAM_DIR "/intl"));
    for (const QString &f : intl.entryList(QDir::Files))
        QFile::copy(intl.filePath(f), raiz.filePath(QStringLiteral("intl/") + f));

    // The port is chosen before the configuration is written because firebird.conf embeds it.
    // Subir polls the same m_porta, and Reiniciar reuses it.
    m_porta = PortaLivre();
    // Like a real server, it sees only its own database folder, never a workstation's files.
    Gravar(raiz.filePath(QStringLiteral("firebird.conf")),
           QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                          "ServerMode = Super\nTempDirectories = %3\nDatabaseAccess = Restrict %4\n")
               .arg(m_porta)
               .arg(seguranca, raiz.filePath(QStringLiteral("tmp")), QFileInfo(banco).absolutePath()));
    // Both spellings point to the same absolute path, so a client that asks for either alias opens
    // the one test database.
    Gravar(raiz.filePath(QStringLiteral("databases.conf")),
           QStringLiteral("TAVU.FDB = %1\nTAVU.fdb = %1\n").arg(QFileInfo(banco).absoluteFilePath()));

    // FIREBIRD makes the engine use this folder as its root, so it reads the configuration files
    // written above. The lock and temporary folders stay private too. Both isql-fb and the server
    // get this environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), raiz.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), raiz.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), raiz.filePath(QStringLiteral("tmp")));

    // SYSDBA's password lives in the private security database, set through the embedded engine.
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // The security database is opened as a local path with no host, so isql-fb works through the
    // embedded engine and no server needs to be running yet.
    isql.start(QStringLiteral(ISQL_FB), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), seguranca});
    isql.waitForStarted();
    QString s = senha;
    // Doubling single quotes keeps the password inside the SQL string literal; for example, a'b is
    // sent as 'a''b'.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    isql.write(QStringLiteral("CREATE OR ALTER USER SYSDBA PASSWORD '%1' USING PLUGIN Srp;\nCOMMIT;\n").arg(s).toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    const QString saida = QString::fromUtf8(isql.readAll());
    // Treats it as a failure when isql-fb exits with a non-zero code or when its merged output
    // contains "failed".
    if (isql.exitCode() != 0 || saida.contains(QLatin1String("failed"))) {
        m_erro = QStringLiteral("senha do SYSDBA não definida: ") + saida;
        return false;
    }

    // These are stored only after the password step succeeds; Reiniciar treats an empty m_pasta as
    // a server that was never started.
    m_pasta = raiz.path();
    m_env = env;
    return Subir();
}

bool ServidorFirebird::Subir()
{
    // Each start gets a new QProcess. Its output is appended to servidor.log, so the log keeps the
    // output of earlier starts after a restart.
    m_processo = std::make_unique<QProcess>();
    m_processo->setProcessEnvironment(m_env);
    m_processo->setProcessChannelMode(QProcess::MergedChannels);
    m_processo->setStandardOutputFile(QDir(m_pasta).filePath(QStringLiteral("servidor.log")), QIODevice::Append);
    m_processo->start(QString::fromLatin1(kServidor), {});
    if (!m_processo->waitForStarted()) {
        m_erro = QStringLiteral("o servidor não iniciou");
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Polls every 50 ms for up to 20 seconds. It gives up early when the process has already
    // exited, and then cleans up through Parar.
    while (!Escutando(m_porta)) {
        if (t.elapsed() > 20000 || m_processo->state() == QProcess::NotRunning) {
            m_erro = QStringLiteral("o servidor não atende na porta %1").arg(m_porta);
            Parar();
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void ServidorFirebird::Matar()
{
    if (!m_processo)
        return;
    // On Unix, kill sends SIGKILL. The object waits up to 5 seconds and then drops the process, so
    // Pid() returns 0.
    m_processo->kill();
    m_processo->waitForFinished(5000);
    m_processo.reset();
}

bool ServidorFirebird::Reiniciar()
{
    Parar();
    if (m_pasta.isEmpty()) {
        m_erro = QStringLiteral("o servidor nunca foi iniciado");
        return false;
    }
    // A killed server leaves its port in TIME_WAIT for a moment at most; the listener reuses it.
    return Subir();
}

void ServidorFirebird::Parar()
{
    if (!m_processo)
        return;
    // Sends terminate (SIGTERM) and allows 10 seconds for a clean shutdown. If the server is still
    // running after that, it is killed and given another 5 seconds.
    if (m_processo->state() != QProcess::NotRunning) {
        m_processo->terminate();
        if (!m_processo->waitForFinished(10000)) {
            m_processo->kill();
            m_processo->waitForFinished(5000);
        }
    }
    m_processo.reset();
}

}  // namespace tavu::teste
