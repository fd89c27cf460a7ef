// Faults of the machine reach the user by name: a full disk under the database and a server that
// went away, each with what to do, the engine's text after it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "tests/support/ServidorFirebird.h"
#include "tests/support/TestSupport.h"

using namespace tavu::db;

class TestDbFalhas : public QObject
{
    Q_OBJECT

private slots:
    void discoCheioNomeiaAPasta()
    {
        if (::geteuid() != 0)
            QSKIP("Mounting a small tmpfs needs root; not tested here.");
        QTemporaryDir dir;
        const QString pasta = dir.filePath(QStringLiteral("disco"));
        QVERIFY(QDir().mkpath(pasta));
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=2m"), QStringLiteral("tmpfs"), pasta}) != 0)
            QSKIP("This machine does not allow mounting a tmpfs; not tested here.");
        struct Desmontar {
            QString pasta;
            ~Desmontar() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), pasta}); }
        } desmontar{pasta};
        tavu::teste::CriarBanco(pasta + QStringLiteral("/CHEIO.FDB"),
                                QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, TX VARCHAR(8000));\n"));

        TSQLConnection c;
        c.Params() << QStringLiteral("DataBase=") + pasta + QStringLiteral("/CHEIO.FDB") << QStringLiteral("User_Name=SYSDBA")
                   << QStringLiteral("Password=x") << QStringLiteral("HostName=localhost");
        const QString linha = QString(7900, QLatin1Char('x'));
        QString mensagem;
        for (int i = 0; i < 2000 && mensagem.isEmpty(); ++i) {
            try {
                c.StartTransaction();
                for (int j = 0; j < 20; ++j)
                    c.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (%1, '%2')").arg(i * 20 + j).arg(linha));
                c.Commit();
            } catch (const tavu::ErroBanco &e) {
                mensagem = e.Mensagem();
                try {
                    c.Rollback();
                } catch (const std::exception &) {
                }
            }
        }
        QVERIFY2(QStorageInfo(pasta).bytesAvailable() < 64 * 1024, "the disk never filled");
        QVERIFY2(mensagem.startsWith(QStringLiteral("Não há espaço livre no disco da pasta ") + pasta +
                                     QStringLiteral("; a operação não foi feita. Libere espaço")),
                 qPrintable(mensagem));
        QVERIFY2(!mensagem.contains(QStringLiteral("recusou")), qPrintable(mensagem));
        QVERIFY2(TSQLConnection::FalhaDoAmbiente(mensagem), qPrintable(mensagem));
        c.Close();
    }

    void servidorPerdidoNomeiaOServidor()
    {
        using tavu::teste::ServidorFirebird;
        if (!ServidorFirebird::Disponivel())
            QSKIP("firebird3.0-server is not installed");
        QTemporaryDir dir;
        const QString banco = tavu::teste::CopiarBancoEntregue(dir.path());
        ServidorFirebird servidor;
        QVERIFY2(servidor.Iniciar(dir.path(), banco, QStringLiteral("senha9")), qPrintable(servidor.Erro()));

        TSQLConnection c;
        c.Params() << QStringLiteral("DataBase=TAVU.FDB") << QStringLiteral("User_Name=SYSDBA")
                   << QStringLiteral("Password=senha9") << QStringLiteral("HostName=127.0.0.1")
                   << QStringLiteral("Port=%1").arg(servidor.Porta());
        c.ExecuteDirect(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        servidor.Parar();
        try {
            c.StartTransaction();
            c.ExecuteDirect(QStringLiteral("UPDATE TB_EMPRESA SET ID_EMPRESA = ID_EMPRESA WHERE 1 = 0"));
            c.Commit();
            QFAIL("no error after the server stopped");
        } catch (const tavu::ErroBanco &e) {
            QVERIFY2(e.Mensagem().startsWith(QStringLiteral("A conexão com o servidor 127.0.0.1 foi perdida")),
                     qPrintable(e.Mensagem()));
            QVERIFY2(e.Mensagem().contains(QStringLiteral("feche o programa e abra-o novamente")), qPrintable(e.Mensagem()));
            QVERIFY2(TSQLConnection::FalhaDoAmbiente(e.Mensagem()), qPrintable(e.Mensagem()));
        }
        try {
            c.Rollback();
        } catch (const std::exception &) {
        }
    }
};

QTEST_GUILESS_MAIN(TestDbFalhas)
#include "test_db_falhas.moc"
