#include "platform/directory/Diretorio.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/os/BibliotecaTardia.h"

#include <ldap.h>
#include <csignal>
#include <sys/socket.h>
#include <sys/time.h>

namespace tavu::directory {

namespace {

// MontarNomeBind requires this placeholder in the form and replaces every occurrence of it with
// the user name.
const QString kMarcador = QStringLiteral("{usuario}");

// libldap and what it pulls in (GnuTLS, SASL) are loaded at the first sign-in against the
// directory, never at start; the build passes the library name it linked against.
struct Ldap
{
    // One pointer per libldap/liblber entry point used here; each stays null when the library did
    // not open or lacks that symbol.
    decltype(&::ldap_initialize) ldap_initialize = nullptr;
    decltype(&::ldap_set_option) ldap_set_option = nullptr;
    decltype(&::ldap_get_option) ldap_get_option = nullptr;
    decltype(&::ldap_connect) ldap_connect = nullptr;
    decltype(&::ldap_tls_inplace) ldap_tls_inplace = nullptr;
    decltype(&::ldap_start_tls_s) ldap_start_tls_s = nullptr;
    decltype(&::ldap_sasl_bind_s) ldap_sasl_bind_s = nullptr;
    decltype(&::ldap_unbind_ext_s) ldap_unbind_ext_s = nullptr;
    decltype(&::ldap_err2string) ldap_err2string = nullptr;
    decltype(&::ldap_memfree) ldap_memfree = nullptr;
    decltype(&::ber_sockbuf_ctrl) ber_sockbuf_ctrl = nullptr;
    // Empty when every symbol resolved; otherwise the loader's message, which Bind returns as its
    // failure text without calling any pointer.
    QString erro;
};

// Loaded once per process in a function-local static, which C++ initialises once even under
// concurrent calls; later calls get the same result, a stored failure included, with no retry.
const Ldap &BibliotecaLdap()
{
    static const Ldap ldap = [] {
        Ldap l;
        os::BibliotecaTardia b(TAVU_SONAME_LDAP);
        // When opening fails no symbol is resolved, and Completa below reports false, so erro gets
        // the open error.
        if (b.Abrir()) {
        b.Resolver(l.ldap_initialize, "ldap_initialize");
        b.Resolver(l.ldap_set_option, "ldap_set_option");
        b.Resolver(l.ldap_get_option, "ldap_get_option");
        b.Resolver(l.ldap_connect, "ldap_connect");
        b.Resolver(l.ldap_tls_inplace, "ldap_tls_inplace");
        b.Resolver(l.ldap_start_tls_s, "ldap_start_tls_s");
        b.Resolver(l.ldap_sasl_bind_s, "ldap_sasl_bind_s");
        b.Resolver(l.ldap_unbind_ext_s, "ldap_unbind_ext_s");
        b.Resolver(l.ldap_err2string, "ldap_err2string");
        b.Resolver(l.ldap_memfree, "ldap_memfree");
        b.Resolver(l.ber_sockbuf_ctrl, "ber_sockbuf_ctrl");
        }
        // Completa is false both when the library did not open and when any symbol was missing;
        // Erro words the matching message.
        if (!b.Completa())
            l.erro = b.Erro();
        return l;
    }();
    return ldap;
}

// Owns the handle so every path out of Bind unbinds, and bounds the whole exchange in time.
// libldap's own limits do not cover everything: with GnuTLS a server that accepts the TCP
// connection but never answers the TLS handshake keeps ldap_connect spinning indefinitely.
// So once the socket exists a watchdog shuts it down at the deadline, which makes whatever
// call is waiting on it fail.
class Conexao
{
public:
    // lc_arg points back at this object so the static callbacks can reach its socket field; that
    // is why copying is deleted.
    explicit Conexao(int limiteMs) : m_limite(std::chrono::milliseconds(limiteMs))
    {
        m_callback.lc_add = &Conexao::AoConectar;
        m_callback.lc_del = &Conexao::AoDesconectar;
        m_callback.lc_arg = this;
    }
    ~Conexao()
    {
        // The watchdog is stopped before unbinding, so it can no longer shut down a descriptor
        // that unbinding closes and the system may hand out again.
        Encerrar();
        if (ld)
            BibliotecaLdap().ldap_unbind_ext_s(ld, nullptr, nullptr);
    }
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    // Given to LDAP_OPT_CONNECT_CB so that libldap calls AoConectar as soon as it has a socket.
    ldap_conncb *Callback() { return &m_callback; }

    // Must start after the options (the callback included) are set and before ldap_connect, or the
    // deadline would not cover the connection.
    void Vigiar()
    {
        m_vigia = std::thread([this] {
            std::unique_lock trava(m_mutex);
            // wait_for with a predicate returns false only when the limit passes without Encerrar;
            // the socket is shut down only if one is open then, and m_esgotado records it so the
            // messages can add the timeout text.
            if (!m_cv.wait_for(trava, m_limite, [this] { return m_encerrado; }) && m_socket >= 0) {
                m_esgotado = true;
                ::shutdown(m_socket, SHUT_RDWR);
            }
        });
    }

    // Stops the watchdog; after this the socket is never touched by it again.
    void Encerrar()
    {
        {
            std::lock_guard trava(m_mutex);
            // Set under the mutex so the waiting predicate cannot miss it; the notify follows once
            // the lock is released.
            m_encerrado = true;
        }
        m_cv.notify_all();
        // The joinable check makes a second call harmless (Bind calls Encerrar and the destructor
        // calls it again) and covers a Conexao whose watchdog never started.
        if (m_vigia.joinable())
            m_vigia.join();
    }

    // Locked because the watchdog thread may still be writing the flag when this is read.
    bool Esgotado()
    {
        std::lock_guard trava(m_mutex);
        return m_esgotado;
    }

    // Filled by ldap_initialize in Bind; null means there is nothing to unbind.
    LDAP *ld = nullptr;

private:
    // Called by libldap inside ldap_connect once the socket exists; it reads the descriptor from
    // the Sockbuf and publishes it to the watchdog. Returning 0 lets the connection go on.
    static int AoConectar(LDAP *, Sockbuf *sb, LDAPURLDesc *, sockaddr *, ldap_conncb *cb)
    {
        auto *self = static_cast<Conexao *>(cb->lc_arg);
        // Stays -1 if the descriptor query fails, and the watchdog then has nothing to shut down.
        ber_socket_t fd = -1;
        BibliotecaLdap().ber_sockbuf_ctrl(sb, LBER_SB_OPT_GET_FD, &fd);
        std::lock_guard trava(self->m_mutex);
        self->m_socket = fd;
        return 0;
    }
    // Clears the descriptor when libldap closes the connection, so the watchdog never shuts down a
    // closed descriptor.
    static void AoDesconectar(LDAP *, Sockbuf *, ldap_conncb *cb)
    {
        auto *self = static_cast<Conexao *>(cb->lc_arg);
        std::lock_guard trava(self->m_mutex);
        self->m_socket = -1;
    }

    std::chrono::milliseconds m_limite;
    ldap_conncb m_callback{};
    std::thread m_vigia;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // -1 means no socket is open.
    int m_socket = -1;
    bool m_encerrado = false;
    bool m_esgotado = false;
};

// Returns the library's text for rc, followed by the server's diagnostic in parentheses when the
// handle has a non-empty one. libldap allocates the diagnostic and it is freed here with
// ldap_memfree, empty or not. With a null handle only the code's text is used.
QString TextoErro(LDAP *ld, int rc)
{
    QString texto = QString::fromUtf8(BibliotecaLdap().ldap_err2string(rc));
    char *diagnostico = nullptr;
    if (ld && BibliotecaLdap().ldap_get_option(ld, LDAP_OPT_DIAGNOSTIC_MESSAGE, &diagnostico) == LDAP_OPT_SUCCESS && diagnostico) {
        if (*diagnostico)
            texto += QStringLiteral(" (") + QString::fromUtf8(diagnostico) + QLatin1Char(')');
        BibliotecaLdap().ldap_memfree(diagnostico);
    }
    return texto;
}

bool EsquemaAceito(const QString &url)
{
    const QStringList partes = url.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return false;
    for (const QString &p : partes) {
        if (!p.startsWith(QLatin1String("ldaps://"), Qt::CaseInsensitive)
            && !p.startsWith(QLatin1String("ldap://"), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// Control characters (below 0x20, and 0x7F) and the listed punctuation are refused in a user name
// placed into a form that is not a DN, such as "{usuario}@dominio".
bool CaractereProibidoForaDeDN(QChar c)
{
    static const QString proibidos = QStringLiteral("@\\/\"[]:;|=,+*?<>");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || proibidos.contains(c);
}

}  // namespace

QString UrlDiretorio(const QString &endereco)
{
    const QString e = endereco.trimmed();
    if (e.isEmpty() || e.contains(QLatin1String("://")))
        return e;
    return QStringLiteral("ldaps://") + e + QLatin1Char('/');
}

// Works on UTF-8 bytes, so non-ASCII characters pass through as their bytes. A control byte
// becomes a backslash and two upper-case hex digits (a tab gives "\09"); the special characters
// get a backslash in front ("a,b" gives "a\,b"); '#' is escaped only at the start and a space only
// at the start or the end.
QString EscaparValorDN(const QString &valor)
{
    const QByteArray utf8 = valor.toUtf8();
    QByteArray saida;
    saida.reserve(utf8.size() * 2);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // Position flags for the two rules that depend on where the byte is; a one-byte value is
        // both first and last.
        const bool primeiro = i == 0;
        const bool ultimo = i == utf8.size() - 1;
        if (c < 0x20 || c == 0x7F) {
            saida += '\\';
            saida += QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        } else if (c == '"' || c == '+' || c == ',' || c == ';' || c == '<' || c == '>' || c == '\\'
                   || c == '=' || (c == '#' && primeiro) || (c == ' ' && (primeiro || ultimo))) {
            saida += '\\';
            saida += static_cast<char>(c);
        } else {
            saida += static_cast<char>(c);
        }
    }
    return QString::fromUtf8(saida);
}

// Gives nothing for an empty user name or a form without the placeholder. The form alone decides
// the path: if it holds '=' outside the placeholder the name is DN-escaped, otherwise the name is
// refused when it has any forbidden character. "uid={usuario},dc=x" with "a+b" gives
// "uid=a\+b,dc=x"; "{usuario}@d" with "a+b" gives nothing.
std::optional<QString> MontarNomeBind(const QString &modelo, const QString &usuario)
{
    if (usuario.isEmpty() || !modelo.contains(kMarcador))
        return std::nullopt;

    QString valor;
    if (QString(modelo).remove(kMarcador).contains(QLatin1Char('='))) {
        valor = EscaparValorDN(usuario);
    } else {
        for (QChar c : usuario) {
            if (CaractereProibidoForaDeDN(c))
                return std::nullopt;
        }
        valor = usuario;
    }
    return QString(modelo).replace(kMarcador, valor);
}

// Every early return leaves ok false with a message; from initialisation on, the Conexao
// destructor stops the watchdog and unbinds on every path. credenciaisRecusadas can be true only
// after the bind request itself returned.
ResultadoBind Bind(const QString &url, const QString &nomeBind, const QString &senha, const QString &arquivoCA,
                   int tempoLimiteMs)
{
    ResultadoBind r;
    // Checked before the library is loaded, so a bad address fails without touching libldap.
    if (!EsquemaAceito(url)) {
        r.mensagem = QStringLiteral("Endereço do diretório inválido (use ldaps:// ou ldap:// com StartTLS): ") + url;
        return r;
    }
    if (nomeBind.isEmpty() || senha.isEmpty()) {
        r.mensagem = QStringLiteral("Nome ou senha vazios não são enviados ao diretório.");
        return r;
    }

    // A server that drops the connection (or our watchdog closing the socket) makes the TLS layer
    // write to a dead socket; that must fail the bind, not kill the program with SIGPIPE.
    static const bool semSigpipe = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)semSigpipe;

    // A non-empty erro means some pointer may be null, so none of the calls below may run.
    const Ldap &lib = BibliotecaLdap();
    if (!lib.erro.isEmpty()) {
        r.mensagem = lib.erro;
        return r;
    }

    // A zero or negative limit falls back to 5000 ms; 2500 ms gives tv_sec 2 and tv_usec 500000.
    const int limite = tempoLimiteMs > 0 ? tempoLimiteMs : 5000;
    Conexao c(limite);
    // ldap_initialize only parses the URL list; nothing reaches the network until ldap_connect.
    int rc = lib.ldap_initialize(&c.ld, url.toUtf8().constData());
    if (rc != LDAP_SUCCESS || !c.ld) {
        r.mensagem = QStringLiteral("Endereço do diretório inválido: ") + TextoErro(nullptr, rc);
        return r;
    }

    // These values are passed by address, so they are kept as named locals that outlive the option
    // calls.
    const int versao = LDAP_VERSION3;
    const int exigir = LDAP_OPT_X_TLS_DEMAND;
    const int tlsMinimo = LDAP_OPT_X_TLS_PROTOCOL_TLS1_2;
    timeval tv{};
    tv.tv_sec = limite / 1000;
    tv.tv_usec = (limite % 1000) * 1000;
    const QByteArray ca = arquivoCA.toLocal8Bit();
    // LDAP_OPT_X_TLS_NEWCTX with 0 builds the handle's TLS context from the TLS options set before
    // it, so it has to be the last of them.
    int novoContexto = 0;

    // Options on the handle only: the library-wide defaults stay as the system configured them.
    // REQUIRE_CERT is set explicitly so an LDAPTLS_REQCERT in the environment cannot weaken it.
    bool opcoesOk = lib.ldap_set_option(c.ld, LDAP_OPT_PROTOCOL_VERSION, &versao) == LDAP_OPT_SUCCESS
        && lib.ldap_set_option(c.ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF) == LDAP_OPT_SUCCESS
        && lib.ldap_set_option(c.ld, LDAP_OPT_NETWORK_TIMEOUT, &tv) == LDAP_OPT_SUCCESS
        && lib.ldap_set_option(c.ld, LDAP_OPT_TIMEOUT, &tv) == LDAP_OPT_SUCCESS
        && lib.ldap_set_option(c.ld, LDAP_OPT_CONNECT_CB, c.Callback()) == LDAP_OPT_SUCCESS
        && lib.ldap_set_option(c.ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &exigir) == LDAP_OPT_SUCCESS
        && lib.ldap_set_option(c.ld, LDAP_OPT_X_TLS_PROTOCOL_MIN, &tlsMinimo) == LDAP_OPT_SUCCESS;
    // The CA file is set only when one is given; an empty path leaves libldap's configured
    // authorities.
    if (opcoesOk && !ca.isEmpty())
        opcoesOk = lib.ldap_set_option(c.ld, LDAP_OPT_X_TLS_CACERTFILE, ca.constData()) == LDAP_OPT_SUCCESS;
    if (opcoesOk)
        opcoesOk = lib.ldap_set_option(c.ld, LDAP_OPT_X_TLS_NEWCTX, &novoContexto) == LDAP_OPT_SUCCESS;
    // Any refused option stops the attempt before a connection is made.
    if (!opcoesOk) {
        r.mensagem = QStringLiteral("Não foi possível preparar a conexão TLS com o diretório (certificado: %1).")
                         .arg(arquivoCA);
        return r;
    }

    // Built once so every timeout message states the same limit.
    const QString esgotado = QStringLiteral(" (tempo limite de %1 ms esgotado)").arg(limite);
    // Started just before the first network step, so one deadline covers connection, StartTLS and
    // bind together.
    c.Vigiar();
    rc = lib.ldap_connect(c.ld);
    if (rc != LDAP_SUCCESS) {
        r.mensagem = QStringLiteral("Falha ao conectar ao diretório: ") + TextoErro(c.ld, rc)
            + (c.Esgotado() || rc == LDAP_TIMEOUT ? esgotado : QString());
        return r;
    }
    // An ldap:// address must be upgraded before any credential crosses the wire.
    if (!lib.ldap_tls_inplace(c.ld)) {
        rc = lib.ldap_start_tls_s(c.ld, nullptr, nullptr);
        if (rc != LDAP_SUCCESS) {
            r.mensagem = QStringLiteral("Falha ao iniciar TLS com o diretório: ") + TextoErro(c.ld, rc)
                + (c.Esgotado() || rc == LDAP_TIMEOUT ? esgotado : QString());
            return r;
        }
    }

    // Local byte arrays keep the pointers handed to libldap valid for the whole call.
    QByteArray nome = nomeBind.toUtf8();
    QByteArray segredo = senha.toUtf8();
    berval credencial{};
    credencial.bv_val = segredo.data();
    // bv_len is the byte length of the UTF-8 password, not its character count.
    credencial.bv_len = static_cast<ber_len_t>(segredo.size());
    rc = lib.ldap_sasl_bind_s(c.ld, nome.constData(), LDAP_SASL_SIMPLE, &credencial, nullptr, nullptr, nullptr);
    // The password bytes are overwritten right after the bind, whatever its result.
    segredo.fill('\0');
    // Stopping the watchdog first makes Esgotado final; the handle stays open for TextoErro.
    c.Encerrar();

    if (rc == LDAP_SUCCESS) {
        r.ok = true;
        return r;
    }
    // Codes meaning the server answered and refused the name or password, which lets the caller
    // tell a wrong password from a network or TLS failure. The flag is set before the timeout
    // check, so it holds on that path too.
    r.credenciaisRecusadas = rc == LDAP_INVALID_CREDENTIALS || rc == LDAP_INAPPROPRIATE_AUTH
        || rc == LDAP_INVALID_DN_SYNTAX || rc == LDAP_UNWILLING_TO_PERFORM;
    // A timeout takes precedence over the server's message.
    if (c.Esgotado() || rc == LDAP_TIMEOUT) {
        r.mensagem = QStringLiteral("O diretório não respondeu à autenticação de %1").arg(nomeBind) + esgotado;
        return r;
    }
    r.mensagem = QStringLiteral("O diretório recusou a autenticação de %1: ").arg(nomeBind) + TextoErro(c.ld, rc);
    return r;
}

}  // namespace tavu::directory
