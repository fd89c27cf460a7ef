#pragma once
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throw-away OpenLDAP server for sign-in tests: its own folder, TLS certificate, slapd.conf and
// mdb database, listening on free loopback ports. The server is a child of the test process that
// dies with it (also when the test crashes) and is stopped by the destructor.
namespace tavu::teste {

class Slapd
{
public:
    struct Usuario
    {
        QString uid;
        QString senha;
    };

    static constexpr const char *kSufixo = "dc=tavu,dc=test";

    Slapd();
    ~Slapd();
    Slapd(const Slapd &) = delete;
    Slapd &operator=(const Slapd &) = delete;

    // True when slapd, slapadd and openssl are installed.
    static bool Disponivel();

    // Generates the certificate, the configuration and the entries, starts slapd and waits until
    // it accepts connections. Users become uid=<uid>,ou=people,dc=tavu,dc=test.
    // On failure returns false and Erro() tells why.
    bool Iniciar(const QList<Usuario> &usuarios);
    void Parar();
    bool Rodando() const;

    QString UrlLdaps() const;  // "ldaps://127.0.0.1:<port>/"
    QString UrlLdap() const;   // "ldap://127.0.0.1:<port>/" (StartTLS available)
    QString ArquivoCA() const; // PEM of the server's self-signed certificate
    static QString ModeloDN() { return QStringLiteral("uid={usuario},ou=people,dc=tavu,dc=test"); }
    QString Erro() const { return m_erro; }

    // A self-signed certificate (and key) for 127.0.0.1/localhost written as <base>.pem/<base>.key.
    static bool GerarCertificado(const QString &pasta, const QString &base, QString *erro);

private:
    QTemporaryDir m_pasta;
    std::unique_ptr<QProcess> m_processo;
    int m_portaLdaps = 0;
    int m_portaLdap = 0;
    QString m_erro;
};

// A loopback TCP port that nothing listens on at the moment of the call.
int PortaLivre();

// A loopback port that accepts TCP connections but never answers: a directory that hangs.
// The port stays open while the object lives.
class PortaMuda
{
public:
    PortaMuda();
    ~PortaMuda();
    PortaMuda(const PortaMuda &) = delete;
    PortaMuda &operator=(const PortaMuda &) = delete;
    int Porta() const { return m_porta; }

private:
    int m_socket = -1;
    int m_porta = 0;
};

}  // namespace tavu::teste
