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
#include "tests/support/ConsultasTeste.h"
#include "tests/support/ServidorFirebird.h"
#include "tests/support/TestSupport.h"

using namespace tavu::db;

// Checks that machine faults reach the user as named messages, and that FalhaDoAmbiente classes
// them as faults of the environment. Each test skips when its small disk or its Firebird server
// cannot be provided.
class TestDbFalhas : public QObject
{
    Q_OBJECT

private slots:
    void discoCheioNomeiaAPasta()
    {
        tavu::teste::DiscoPequeno disco(QStringLiteral("2m"));
        // When no small disk can be set up, Motivo says why and the test is skipped.
        if (!disco.Montado())
            QSKIP(qPrintable(disco.Motivo()));
        const QString pasta = disco.Pasta();
        tavu::teste::CriarBanco(pasta + QStringLiteral("/CHEIO.FDB"),
                                QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, TX VARCHAR(8000));\n"));

        TSQLConnection c;
        c.Params() << QStringLiteral("DataBase=") + pasta + QStringLiteral("/CHEIO.FDB") << QStringLiteral("User_Name=SYSDBA")
                   << QStringLiteral("Password=x") << QStringLiteral("HostName=localhost");
        // Rows of 7900 characters nearly fill the VARCHAR(8000), so each commit of 20 rows writes
        // about 158000 characters.
        const QString linha = QString(7900, QLatin1Char('x'));
        QString mensagem;
        // The loop stops at the first error, or after 2000 commits if no error comes.
        for (int i = 0; i < 2000 && mensagem.isEmpty(); ++i) {
            try {
                c.StartTransaction();
                for (int j = 0; j < 20; ++j)
                    c.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (%1, '%2')").arg(i * 20 + j).arg(linha));
                c.Commit();
            } catch (const tavu::ErroBanco &e) {
                mensagem = e.Mensagem();
                try {
                    // Rollback can fail too once the disk is full. Its error is ignored so that
                    // the first message is the one checked.
                    c.Rollback();
                } catch (const std::exception &) {
                }
            }
        }
        // Shows that the disk really filled, so the message came from that fault.
        QVERIFY2(QStorageInfo(pasta).bytesAvailable() < 64 * 1024, "the disk never filled");
        QVERIFY2(mensagem.startsWith(QStringLiteral("Não há espaço livre no disco da pasta ") + pasta +
                                     QStringLiteral("; a operação não foi feita. Libere espaço")),
                 qPrintable(mensagem));
        QVERIFY2(!mensagem.contains(QStringLiteral("recusou")), qPrintable(mensagem));
        // FalhaDoAmbiente must recognise the message by its text alone.
        QVERIFY2(TSQLConnection::FalhaDoAmbiente(mensagem), qPrintable(mensagem));
        c.Close();
    }

    void servidorPerdidoNomeiaOServidor()
    {
        using tavu::teste::ServidorFirebird;
        if (!ServidorFirebird::Disponivel())
            QSKIP("firebird3.0-server is not installed");
        QTemporaryDir dir;
        // Copies the database into the temporary folder; the returned path is handed to the
        // server.
        const QString banco = tavu::teste::CopiarBancoEntregue(dir.path());
        ServidorFirebird servidor;
        QVERIFY2(servidor.Iniciar(dir.path(), banco, QStringLiteral("senha9")), qPrintable(servidor.Erro()));

        TSQLConnection c;
        c.Params() << QStringLiteral("DataBase=TAVU.FDB") << QStringLiteral("User_Name=SYSDBA")
                   << QStringLiteral("Password=senha9") << QStringLiteral("HostName=127.0.0.1")
                   << QStringLiteral("Port=%1").arg(servidor.Porta());
        // Attaches while the server is up, so the later failure is a lost connection and not a
        // failed open.
        c.ExecuteDirect(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        servidor.Parar();
        try {
            c.StartTransaction();
            // WHERE 1 = 0 changes no row, so only reaching the server matters.
            c.ExecuteDirect(QStringLiteral("UPDATE TB_EMPRESA SET ID_EMPRESA = ID_EMPRESA WHERE 1 = 0"));
            c.Commit();
            QFAIL("no error after the server stopped");
        } catch (const tavu::ErroBanco &e) {
            QVERIFY2(e.Mensagem().startsWith(QStringLiteral("A conexão com o servidor 127.0.0.1 foi perdida")),
                     qPrintable(e.Mensagem()));
            QVERIFY2(e.Mensagem().contains(QStringLiteral("o programa volta a se conectar")), qPrintable(e.Mensagem()));
            // The lost connection has its own type, ErroConexaoPerdida, which the catch for
            // ErroBanco also receives.
            QVERIFY(dynamic_cast<const ErroConexaoPerdida *>(&e));
            QVERIFY2(TSQLConnection::FalhaDoAmbiente(e.Mensagem()), qPrintable(e.Mensagem()));
        }
        try {
            // Rollback on the lost attachment may raise; that error plays no part in the test.
            c.Rollback();
        } catch (const std::exception &) {
        }
    }

    void reconectaQuandoOServidorVolta_data()
    {
        QTest::addColumn<bool>("matar");
        QTest::newRow("servidor parado") << false;
        // Matar ends the server with SIGKILL, where Parar stops it.
        QTest::newRow("servidor morto (SIGKILL)") << true;
    }

    // The server goes away and comes back on the same port: the connection that met the loss and
    // one that never did both work again, without being closed by anyone.
    void reconectaQuandoOServidorVolta()
    {
        using tavu::teste::ServidorFirebird;
        QFETCH(bool, matar);
        if (!ServidorFirebird::Disponivel())
            QSKIP("firebird3.0-server is not installed");
        QTemporaryDir dir;
        const QString banco = tavu::teste::CopiarBancoEntregue(dir.path());
        ServidorFirebird servidor;
        QVERIFY2(servidor.Iniciar(dir.path(), banco, QStringLiteral("senha9")), qPrintable(servidor.Erro()));
        const QStringList params = {QStringLiteral("DataBase=TAVU.FDB"), QStringLiteral("User_Name=SYSDBA"),
                                    QStringLiteral("Password=senha9"), QStringLiteral("HostName=127.0.0.1"),
                                    QStringLiteral("Port=%1").arg(servidor.Porta())};
        TSQLConnection a, b;
        a.SetParams(params);
        b.SetParams(params);
        const QString criar = QStringLiteral("CREATE TABLE T_RECONEXAO (ID INTEGER NOT NULL PRIMARY KEY)");
        // a creates the table the inserts use, and b runs a read, so both hold a live attachment
        // when the server goes.
        a.ExecuteDirect(criar);
        b.ExecuteDirect(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));

        matar ? servidor.Matar() : servidor.Parar();
        QString perdida;
        try {
            a.StartTransaction();
            a.ExecuteDirect(QStringLiteral("INSERT INTO T_RECONEXAO VALUES (1)"));
            a.Commit();
        } catch (const ErroConexaoPerdida &e) {
            perdida = e.Mensagem();
        }
        a.Rollback();  // the transaction went with the server: nothing to undo, nothing raised
        QVERIFY2(perdida.startsWith(QStringLiteral("A conexão com o servidor 127.0.0.1 foi perdida e ")),
                 qPrintable(perdida));
        // Perdida stays true until a statement succeeds again.
        QVERIFY(a.Perdida());

        // While the server is away every statement says so, in one sentence.
        for (TSQLConnection *c : {&a, &b}) {
            try {
                c->ExecuteDirect(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
                QFAIL("a statement ran with the server away");
            } catch (const ErroConexaoPerdida &e) {
                QVERIFY2(e.Mensagem().startsWith(QStringLiteral("A conexão com o servidor 127.0.0.1 foi perdida e "
                                                                "ainda não pôde ser refeita")),
                         qPrintable(e.Mensagem()));
                QVERIFY(TSQLConnection::FalhaDoAmbiente(e.Mensagem()));
            }
        }

        // The server comes back on the same port, so the same parameters reach it.
        QVERIFY2(servidor.Reiniciar(), qPrintable(servidor.Erro()));
        a.StartTransaction();
        a.ExecuteDirect(QStringLiteral("INSERT INTO T_RECONEXAO VALUES (2)"));
        a.Commit();
        // The first statement after the restart attaches again and clears Perdida.
        QVERIFY(!a.Perdida());
        // b attaches again too. Insert 1 was lost with the server, so only 2 is present.
        QCOMPARE(tavu::teste::ValorDe(&b, QStringLiteral("SELECT LIST(ID) FROM T_RECONEXAO")), QStringLiteral("2"));

        // Restarted while nobody used the connections: a read and the start of a transaction meet the
        // dead attachment and go on, on a new one, without an error.
        matar ? servidor.Matar() : servidor.Parar();
        QVERIFY2(servidor.Reiniciar(), qPrintable(servidor.Erro()));
        // b has not run a statement since the restart, yet this read goes through on a new
        // attachment.
        QCOMPARE(tavu::teste::ValorDe(&b, QStringLiteral("SELECT LIST(ID) FROM T_RECONEXAO")), QStringLiteral("2"));
        matar ? servidor.Matar() : servidor.Parar();
        QVERIFY2(servidor.Reiniciar(), qPrintable(servidor.Erro()));
        a.StartTransaction();
        a.ExecuteDirect(QStringLiteral("INSERT INTO T_RECONEXAO VALUES (3)"));
        a.Commit();
        // Insert 3 went through after a second restart that a did not see, so b reads 2,3.
        QCOMPARE(tavu::teste::ValorDe(&b, QStringLiteral("SELECT LIST(ID) FROM T_RECONEXAO")), QStringLiteral("2,3"));
        a.Close();
        b.Close();
    }

    // The seam that loses a commit's reply: the engine keeps the commit, the caller hears of a lost
    // connection, and the connection works again at its next statement.
    void respostaDoCommitPerdida()
    {
        using tavu::teste::ServidorFirebird;
        if (!ServidorFirebird::Disponivel())
            QSKIP("firebird3.0-server is not installed");
        QTemporaryDir dir;
        const QString banco = tavu::teste::CopiarBancoEntregue(dir.path());
        ServidorFirebird servidor;
        QVERIFY2(servidor.Iniciar(dir.path(), banco, QStringLiteral("senha9")), qPrintable(servidor.Erro()));
        TSQLConnection a;
        a.SetParams({QStringLiteral("DataBase=TAVU.FDB"), QStringLiteral("User_Name=SYSDBA"),
                     QStringLiteral("Password=senha9"), QStringLiteral("HostName=127.0.0.1"),
                     QStringLiteral("Port=%1").arg(servidor.Porta())});
        a.ExecuteDirect(QStringLiteral("CREATE TABLE T_RESPOSTA (ID INTEGER NOT NULL PRIMARY KEY)"));
        bool chamada = false;
        // Arms a hook, set through a static method, for the next commit; the callback sets chamada
        // to show that it fired.
        TSQLConnection::PerderRespostaDoProximoCommit([&] { chamada = true; });
        a.StartTransaction();
        a.ExecuteDirect(QStringLiteral("INSERT INTO T_RESPOSTA VALUES (7)"));
        // The commit reaches the engine but its reply is dropped, so the caller gets
        // ErroConexaoPerdida.
        QVERIFY_THROWS_EXCEPTION(ErroConexaoPerdida, a.Commit());
        QVERIFY(chamada);
        // Row 7 is there: the commit held despite the error, and this read attaches again without
        // raising.
        QCOMPARE(tavu::teste::ValorDe(&a, QStringLiteral("SELECT LIST(ID) FROM T_RESPOSTA")), QStringLiteral("7"));
        a.Close();
    }
};

QTEST_GUILESS_MAIN(TestDbFalhas)
#include "test_db_falhas.moc"
