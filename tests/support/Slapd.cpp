/*
 * Starts a throw-away OpenLDAP server as a child process and offers loopback-port helpers for
 * directory tests. Iniciar creates a self-signed certificate with openssl, writes slapd.conf and
 * an LDIF with the base entries and the users, and loads them offline with slapadd. It then
 * launches slapd on two fresh loopback ports (ldaps and ldap), retrying with new ports up to five
 * times until both accept connections. All files live in the object's temporary folder. PortaLivre
 * returns a port that is free at the moment of the call, and PortaMuda keeps a socket listening
 * that never accepts a connection.
 */
#include "tests/support/Slapd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavu::teste {

namespace {

// Looks in PATH first, then in /usr/sbin and /usr/bin, because slapd and slapadd are installed in
// sbin, which a normal user's PATH may leave out. Returns an empty string when the program is not
// found.
QString Programa(const QString &nome)
{
    QString p = QStandardPaths::findExecutable(nome);
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(nome, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return p;
}

// Succeeds only when the program starts within 10 seconds, finishes within 60 seconds, exits
// normally and returns code 0. Otherwise erro receives the command line, the merged output and
// Qt's error text; erro must not be null.
bool Executar(const QString &programa, const QStringList &args, QString *erro)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        *erro = programa + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

bool Gravar(const QString &arquivo, const QByteArray &conteudo, QString *erro)
{
    QFile f(arquivo);
    // A short write counts as a failure, just like an open that fails.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size()) {
        *erro = QStringLiteral("cannot write ") + arquivo;
        return false;
    }
    return true;
}

// A completed loopback connect means slapd is already listening on porta; Iniciar checks both
// ports this way.
bool AceitaConexao(int porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// Hex-escapes every character that is not a letter or digit: valid RFC 4514 whatever the value.
QString ValorDN(const QString &valor)
{
    QString saida;
    // Works byte by byte on the UTF-8 form. ASCII letters and digits are kept, and every other
    // byte becomes \hh. The < 0x80 test also escapes Latin-1 letters that isLetterOrNumber would
    // accept. For example, "a.b" becomes "a\2eb" and "é" becomes "\c3\a9".
    for (const char c : valor.toUtf8()) {
        if (QChar::fromLatin1(c).isLetterOrNumber() && static_cast<unsigned char>(c) < 0x80)
            saida += QLatin1Char(c);
        else
            saida += QStringLiteral("\\%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
    return saida;
}

// Binds an unlisted loopback socket to a port chosen by the kernel and stores that port in *porta.
// Returns the descriptor, or -1 with the socket closed on any failure. It does not call listen, so
// callers decide whether anything accepts connections.
int AbrirSocketEscuta(int *porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
        ::close(s);
        return -1;
    }
    *porta = ntohs(a.sin_port);
    return s;
}

}  // namespace

// Closes the socket straight away, so the port is free only at the time of the call; returns 0 on
// failure.
int PortaLivre()
{
    int porta = 0;
    const int s = AbrirSocketEscuta(&porta);
    if (s < 0)
        return 0;
    ::close(s);
    return porta;
}

PortaMuda::PortaMuda()
{
    // The socket is bound but never accepted on. Clients finish the TCP handshake and then wait
    // with no reply.
    m_socket = AbrirSocketEscuta(&m_porta);
    // Connections complete in the kernel's backlog and are never accepted nor answered.
    if (m_socket >= 0 && ::listen(m_socket, 16) != 0) {
        ::close(m_socket);
        // Both are reset so Porta() returns 0 when the socket could not be set up.
        m_socket = -1;
        m_porta = 0;
    }
}

PortaMuda::~PortaMuda()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

Slapd::Slapd() = default;

Slapd::~Slapd() { Parar(); }

bool Slapd::Disponivel()
{
    return !Programa(QStringLiteral("slapd")).isEmpty() && !Programa(QStringLiteral("slapadd")).isEmpty()
        && !Programa(QStringLiteral("openssl")).isEmpty();
}

bool Slapd::GerarCertificado(const QString &pasta, const QString &base, QString *erro)
{
    const QDir d(pasta);
    return Executar(Programa(QStringLiteral("openssl")),
                    {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                     QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                     QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                     QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
                     d.filePath(base + QStringLiteral(".key")), QStringLiteral("-out"),
                     d.filePath(base + QStringLiteral(".pem"))},
                    erro);
}

bool Slapd::Iniciar(const QList<Usuario> &usuarios)
{
    Parar();
    m_erro.clear();
    // The temporary folder may have failed to be created when the object was constructed; without
    // it there is nowhere to put the configuration and data.
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("no temporary folder");
        return false;
    }
    const QDir d(m_pasta.path());
    if (!GerarCertificado(d.path(), QStringLiteral("servidor"), &m_erro))
        return false;
    d.mkpath(QStringLiteral("db"));

    const QString sufixo = QString::fromLatin1(kSufixo);
    // The core, cosine and inetorgperson schemas provide the inetOrgPerson class used by the user
    // entries. The mdb database stores its data in the db subfolder, and maxsize sets its map size
    // in bytes.
    const QByteArray conf = QStringLiteral(
                                "include /etc/ldap/schema/core.schema\n"
                                "include /etc/ldap/schema/cosine.schema\n"
                                "include /etc/ldap/schema/inetorgperson.schema\n"
                                "modulepath /usr/lib/ldap\n"
                                "moduleload back_mdb\n"
                                "TLSCertificateFile %1\n"
                                "TLSCertificateKeyFile %2\n"
                                "database mdb\n"
                                "maxsize 10485760\n"
                                "suffix \"%3\"\n"
                                "rootdn \"cn=admin,%3\"\n"
                                "directory %4\n")
                                .arg(d.filePath(QStringLiteral("servidor.pem")),
                                     d.filePath(QStringLiteral("servidor.key")), sufixo, d.filePath(QStringLiteral("db")))
                                .toUtf8();
    const QString arquivoConf = d.filePath(QStringLiteral("slapd.conf"));
    if (!Gravar(arquivoConf, conf, &m_erro))
        return false;

    // The suffix entry and ou=people come first in the LDIF, so each parent is loaded before the
    // user entries under it.
    QByteArray ldif = QStringLiteral("dn: %1\nobjectClass: dcObject\nobjectClass: organization\no: tavu\ndc: tavu\n\n"
                                     "dn: ou=people,%1\nobjectClass: organizationalUnit\nou: people\n\n")
                          .arg(sufixo)
                          .toUtf8();
    for (const Usuario &u : usuarios) {
        // Values go base64-encoded so any character survives the LDIF.
        ldif += "dn:: " + QStringLiteral("uid=%1,ou=people,%2").arg(ValorDN(u.uid), sufixo).toUtf8().toBase64() + "\n";
        ldif += "objectClass: inetOrgPerson\n";
        ldif += "uid:: " + u.uid.toUtf8().toBase64() + "\n";
        ldif += "cn:: " + u.uid.toUtf8().toBase64() + "\n";
        ldif += "sn: Teste\n";
        // The password is stored exactly as given, base64-encoded only for the LDIF, so a simple
        // bind with that text matches it.
        ldif += "userPassword:: " + u.senha.toUtf8().toBase64() + "\n\n";
    }
    const QString arquivoLdif = d.filePath(QStringLiteral("dados.ldif"));
    if (!Gravar(arquivoLdif, ldif, &m_erro))
        return false;
    // slapadd loads the entries straight into the db folder, using the same configuration, before
    // slapd is started.
    if (!Executar(Programa(QStringLiteral("slapadd")),
                  {QStringLiteral("-f"), arquivoConf, QStringLiteral("-l"), arquivoLdif}, &m_erro))
        return false;

    // Each attempt draws two ports and skips to the next attempt when either one is 0 or both are
    // the same. A slapd that does not come to listen is stopped before the next try.
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
        m_portaLdaps = PortaLivre();
        m_portaLdap = PortaLivre();
        if (m_portaLdaps == 0 || m_portaLdap == 0 || m_portaLdaps == m_portaLdap)
            continue;

        m_processo = std::make_unique<QProcess>();
        m_processo->setProcessChannelMode(QProcess::MergedChannels);
        // Die with the test process, whatever way it ends.
        m_processo->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // -d keeps slapd in the foreground as our child; no -u: it runs as whoever runs the test.
        m_processo->start(Programa(QStringLiteral("slapd")),
                          {QStringLiteral("-d"), QStringLiteral("0"), QStringLiteral("-f"), arquivoConf,
                           QStringLiteral("-h"),
                           QStringLiteral("ldaps://127.0.0.1:%1/ ldap://127.0.0.1:%2/").arg(m_portaLdaps).arg(m_portaLdap)});
        // Failing to start means the program itself did not run, so no further attempt is made.
        if (!m_processo->waitForStarted(10000)) {
            m_erro = QStringLiteral("slapd did not start: ") + m_processo->errorString();
            m_processo.reset();
            return false;
        }
        // Waits up to 20 seconds. waitForFinished(50) works as a 50 ms pause that returns early if
        // slapd exits, and an exit ends the loop.
        const QDeadlineTimer prazo(20000);
        while (!prazo.hasExpired() && m_processo->state() == QProcess::Running) {
            if (AceitaConexao(m_portaLdaps) && AceitaConexao(m_portaLdap))
                return true;
            m_processo->waitForFinished(50);
        }
        // Only the output of the last attempt is kept; after five failed attempts Iniciar returns
        // false with this message.
        m_erro = QStringLiteral("slapd did not listen: ") + QString::fromLocal8Bit(m_processo->readAll());
        Parar();
    }
    return false;
}

void Slapd::Parar()
{
    if (!m_processo)
        return;
    if (m_processo->state() != QProcess::NotRunning) {
        // slapd is killed with no graceful shutdown, then given up to 10 seconds to be reaped.
        m_processo->kill();
        m_processo->waitForFinished(10000);
    }
    m_processo.reset();
}

bool Slapd::Rodando() const { return m_processo && m_processo->state() == QProcess::Running; }

QString Slapd::UrlLdaps() const { return QStringLiteral("ldaps://127.0.0.1:%1/").arg(m_portaLdaps); }

QString Slapd::UrlLdap() const { return QStringLiteral("ldap://127.0.0.1:%1/").arg(m_portaLdap); }

// The server's self-signed certificate is its own authority, so clients can use this file as the
// CA that verifies it.
QString Slapd::ArquivoCA() const { return QDir(m_pasta.path()).filePath(QStringLiteral("servidor.pem")); }

}  // namespace tavu::teste
