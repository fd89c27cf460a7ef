// Several workstations on one Firebird server: the module connection follows the main connection to
// the server only when the installation asks for it, and then two workstations share one database.
#include "foundation/Configuracao.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "platform/db/DB.h"
#include "tests/support/AmbienteServidor.h"
#include "tests/support/ConsultasTeste.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;
using teste::ValorDe;

namespace {

const QString kSenha = QStringLiteral("s3nh@'servidor");

// How the connection reached its database: "TCPv4" over the network, empty when embedded.
QString Protocolo(db::TSQLConnection *c)
{
    return ValorDe(c, QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                     "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .trimmed();
}

}  // namespace

class TestServidor : public QObject
{
    Q_OBJECT

    teste::AmbienteServidor m_amb;

    // The session of a workstation whose Config.ini names the server (or not).
    TSessao Sessao(const QString &usaServidor, const QString &host) const { return m_amb.Sessao(usaServidor, host); }

private slots:
    void initTestCase()
    {
        if (!teste::ServidorFirebird::Disponivel())
            QSKIP("firebird3.0-server is not installed");
        // The workstation's own folder holds a TAVU.FDB too: an embedded module connection opens it.
        m_amb.Iniciar({QStringLiteral("estacao")}, kSenha);
    }

    void cleanupTestCase() { m_amb.Encerrar(); }

    void parametros_data()
    {
        QTest::addColumn<QString>("usaServidor");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("noServidor");
        QTest::newRow("desligado") << "Nao" << "127.0.0.1" << false;
        QTest::newRow("valor diferente de Sim") << "sim" << "127.0.0.1" << false;
        QTest::newRow("ligado com servidor") << "Sim" << "127.0.0.1" << true;
        QTest::newRow("ligado com localhost") << "Sim" << "LocalHost" << false;
        QTest::newRow("ligado sem host") << "Sim" << "" << false;
    }

    // With the setting off, or no server named, the lists stay exactly as an embedded install has them.
    void parametros()
    {
        QFETCH(QString, usaServidor);
        QFETCH(QString, host);
        QFETCH(bool, noServidor);
        const TSessao s = Sessao(usaServidor, host);
        QCOMPARE(ModuloNoServidor(s), noServidor);
        const QStringList extra{QStringLiteral("HostName=") + host, QStringLiteral("Port=%1").arg(m_amb.Porta())};
        QCOMPARE(TDMModulo::ParametrosModulo(s), noServidor ? TDMModulo::ParametrosModulo() + extra : TDMModulo::ParametrosModulo());
        QCOMPARE(TDMModulo::ParametrosBackup(s), noServidor ? TDMModulo::ParametrosBackup() + extra : TDMModulo::ParametrosBackup());
    }

    void conexoes_data()
    {
        QTest::addColumn<QString>("usaServidor");
        QTest::addColumn<bool>("moduloNoServidor");
        QTest::newRow("compartilhado") << "Sim" << true;
        QTest::newRow("como antes") << "Nao" << false;
    }

    // The main connection always goes to the named server; the module connection only when asked.
    void conexoes()
    {
        QFETCH(QString, usaServidor);
        QFETCH(bool, moduloNoServidor);
        TDMGeral geral;
        geral.Sessao = Sessao(usaServidor, QStringLiteral("127.0.0.1"));
        DefinirSenhaBanco(kSenha);
        geral.ConectarBanco();
        QVERIFY(geral.scGeral->Connected());
        QCOMPARE(Protocolo(geral.scGeral), QStringLiteral("TCPv4"));
        TDMModulo modulo;
        QVERIFY(modulo.scModulo->Connected());
        QCOMPARE(Protocolo(modulo.scModulo), moduloNoServidor ? QStringLiteral("TCPv4") : QString());
    }

    // Two workstations on the shared database: what one writes the other reads, and keys drawn by
    // both never collide.
    void duasEstacoes()
    {
        const TSessao s = Sessao(QStringLiteral("Sim"), QStringLiteral("127.0.0.1"));
        DefinirSenhaBanco(kSenha);
        db::TSQLConnection a, b;
        a.SetParams(TDMModulo::ParametrosModulo(s));
        b.SetParams(TDMModulo::ParametrosModulo(s));
        a.Open();
        b.Open();
        a.ExecuteDirect(QStringLiteral("INSERT INTO TB_ATUACAO (ID_ATUACAO, DS_ATUACAO) VALUES (901, 'ESTACAO A')"));
        QCOMPARE(ValorDe(&b, QStringLiteral("SELECT DS_ATUACAO FROM TB_ATUACAO WHERE ID_ATUACAO = 901")),
                 QStringLiteral("ESTACAO A"));

        QSet<QString> chaves;
        for (int i = 0; i < 20; ++i)
            for (db::TSQLConnection *c : {&a, &b})
                chaves.insert(ValorDe(c, QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 1) FROM RDB$DATABASE")));
        QCOMPARE(chaves.size(), 40);
    }
};

QTEST_MAIN(TestServidor)
#include "test_servidor.moc"
