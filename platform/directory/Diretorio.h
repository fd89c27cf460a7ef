#pragma once
#include <QString>
#include <optional>

// Password check against an LDAP directory (OpenLDAP's libldap): a simple bind protected by TLS.
// Knows nothing of the program's tables; the caller decides what a successful bind means.
namespace tavu::directory {

struct ResultadoBind
{
    bool ok = false;
    // Why the bind failed (empty on success). Never holds the password.
    QString mensagem;
    // True when the server itself refused the name or password (not a network/TLS failure).
    bool credenciaisRecusadas = false;
};

// Binds to `url` as `nomeBind` with `senha` and unbinds at once.
// - `url`: one or more "ldaps://host[:port]" (TLS from the first byte) or "ldap://host[:port]"
//   (StartTLS is demanded before the bind) separated by blanks; any other scheme is refused.
// - `arquivoCA`: PEM file of the authorities that may sign the server's certificate; empty uses
//   libldap's configured defaults. The server certificate is always verified (name included).
// - `tempoLimiteMs`: limit for the whole exchange (connection, TLS handshake, bind), so a
//   directory that is down or silent fails fast.
// An empty name or password is refused without contacting the server: an LDAP simple bind with an
// empty password is an unauthenticated bind that some servers report as a success.
ResultadoBind Bind(const QString &url, const QString &nomeBind, const QString &senha,
                   const QString &arquivoCA, int tempoLimiteMs = 5000);

// A directory address as kept in the settings: a bare host ("dc1.prefeitura.local" or
// "dc1.prefeitura.local:636") becomes "ldaps://host/"; an address with a scheme is kept.
QString UrlDiretorio(const QString &endereco);

// RFC 4514 escaping of one attribute value placed inside a DN.
QString EscaparValorDN(const QString &valor);

// Builds the bind name from a form holding the placeholder "{usuario}":
// - a DN form ("uid={usuario},ou=people,dc=example,dc=com", recognised by its '=') gets the user
//   name escaped as a DN attribute value;
// - any other form ("{usuario}@dominio.local", "DOMINIO\{usuario}") accepts only user names
//   without the characters that would change its meaning (@ \ / " [ ] : ; | = , + * ? < > and
//   control characters).
// Returns nothing for an empty user name, a user name that cannot be placed, or a form without
// the placeholder.
std::optional<QString> MontarNomeBind(const QString &modelo, const QString &usuario);

}  // namespace tavu::directory
