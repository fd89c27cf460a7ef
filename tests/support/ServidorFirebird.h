#pragma once
#include <QProcess>
#include <QString>
#include <memory>

// A private Firebird server for tests: its own configuration, security database, lock and sort
// folders in a folder of the test, listening on a free loopback port, serving one database under
// the names the program uses (TAVU.FDB and TAVU.fdb). Stopped when the object goes.
namespace tavu::teste {

class ServidorFirebird
{
public:
    ServidorFirebird() = default;
    ~ServidorFirebird();
    ServidorFirebird(const ServidorFirebird &) = delete;
    ServidorFirebird &operator=(const ServidorFirebird &) = delete;

    // True when the machine has a server to start (package firebird3.0-server).
    static bool Disponivel();

    // Starts the server in `pasta` for the database file `banco`, with `senha` as SYSDBA's password.
    // Returns false (and the reason in Erro()) when it did not come up.
    bool Iniciar(const QString &pasta, const QString &banco, const QString &senha);
    void Parar();
    // Kills the server at once (SIGKILL), as a crash or a power cut would.
    void Matar();
    // Starts the stopped or killed server again, on the same port with the same database.
    bool Reiniciar();

    int Porta() const { return m_porta; }
    // The server's process id (0 when it is not running): another thread may kill it with it.
    qint64 Pid() const { return m_processo ? m_processo->processId() : 0; }
    QString Erro() const { return m_erro; }

private:
    bool Subir();
    std::unique_ptr<QProcess> m_processo;
    QString m_pasta;
    QProcessEnvironment m_env;
    int m_porta = 0;
    QString m_erro;
};

}  // namespace tavu::teste
