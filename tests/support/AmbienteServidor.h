#pragma once
// Shared set-up of the tests of workstations on a shared Firebird server. Header only: it needs the
// foundation library, which only the tests that include it link.
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/Configuracao.h"
#include "foundation/Sessao.h"
#include "tests/support/ServidorFirebird.h"
#include "tests/support/TestSupport.h"

namespace tavu::teste {

// A private server in a temporary folder: "servidor" holds the database it serves, and each
// workstation folder a copy of the delivered database of its own (the file an embedded module
// connection would open instead, so such a mistake shows).
class AmbienteServidor
{
public:
    // From initTestCase, once ServidorFirebird::Disponivel(): makes the folders, starts the server
    // with `senha` as SYSDBA's password and makes the first workstation's folder current. Fails the
    // test when the server does not come up.
    void Iniciar(const QStringList &estacoes, const QString &senha)
    {
        QVERIFY(m_dir.isValid());
        m_anterior = QDir::currentPath();
        m_senha = senha;
        for (const QString &estacao : estacoes) {
            QDir(m_dir.path()).mkpath(estacao);
            CopiarBancoEntregue(Pasta(estacao));
        }
        QDir(m_dir.path()).mkpath(QStringLiteral("servidor"));
        const QString banco = CopiarBancoEntregue(Pasta(QStringLiteral("servidor")));
        QVERIFY2(m_servidor.Iniciar(Pasta(QStringLiteral("servidor")), banco, senha), qPrintable(m_servidor.Erro()));
        QDir::setCurrent(Pasta(estacoes.first()));
    }

    // From cleanupTestCase, after the data modules are gone: the database password back to its
    // default, the former current folder, the server stopped.
    void Encerrar()
    {
        DefinirSenhaBanco(QString());
        if (!m_anterior.isEmpty())
            QDir::setCurrent(m_anterior);
        m_servidor.Parar();
    }

    // The server killed at once (SIGKILL), as a crash or a power cut would, or stopped normally; then
    // started again on the same port with the same database.
    void MatarServidor() { m_servidor.Matar(); }
    void PararServidor() { m_servidor.Parar(); }
    bool ReiniciarServidor() { return m_servidor.Reiniciar(); }
    QString ErroServidor() const { return m_servidor.Erro(); }
    qint64 PidServidor() const { return m_servidor.Pid(); }

    QString Pasta(const QString &nome) const { return m_dir.filePath(nome); }
    int Porta() const { return m_servidor.Porta(); }

    // The session of a workstation whose Config.ini has UsaServidor=`usaServidor`, the server's
    // port and password, and `host` as its Hostname.
    TSessao Sessao(const QString &usaServidor = QStringLiteral("Sim"),
                   const QString &host = QStringLiteral("127.0.0.1")) const
    {
        TArquivoIni ini;
        ini.CarregarTexto(QStringLiteral("[Config]\nUsaServidor=%1\nPorta=%2\nSenhaBanco=%3\n[Config1]\nHostname=%4\n")
                              .arg(usaServidor)
                              .arg(m_servidor.Porta())
                              .arg(m_senha, host));
        TSessao s;
        AplicarConfiguracao(ini, s);
        return s;
    }

private:
    QTemporaryDir m_dir;
    QString m_anterior;
    QString m_senha;
    ServidorFirebird m_servidor;
};

}  // namespace tavu::teste
