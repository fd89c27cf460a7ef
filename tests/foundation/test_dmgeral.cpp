/*
 * Tests the general data module TDMGeral and the module data module TDMModulo against a copy of
 * the delivered database. The cases cover how the ten connection parameters are built from
 * Config.ini, opening ahead on a thread of its own, logging a failed connection, the login routine
 * run during TDMGeral::Criar, and the module connection's eager or lazy open. Each case runs in a
 * new temporary folder that is both the current directory and the log base, with a fixed clock, so
 * the log file's name and timestamps are predictable. cleanup clears the login routine, the
 * database password and the log settings before deleting the folder.
 */
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "foundation/uLog.h"
#include "platform/db/TSQLConnection.h"
#include "platform/os/Erro.h"
#include "platform/db/TSQLQuery.h"
#include "platform/db/TDataSetProvider.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Mensagens.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;

// Each case runs in a fresh program folder (also the current directory) holding a copy of the
// delivered database; the activity log goes to that folder's Logs.
class TestDMGeral : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    QString m_cwdAnterior;
    // The fixed instant returned by the log clock; Log() reads the day file named for its date.
    const QDateTime m_agora{QDate(2010, 3, 5), QTime(14, 5, 0)};

    QString Pasta() const { return m_dir->path(); }
    void GravarConfig(const QByteArray &texto)
    {
        QFile f(Pasta() + QStringLiteral("/Config.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    QByteArray Log() const
    {
        // An absent day file reads as empty, which the cases take to mean nothing was logged.
        QFile f(log::ArquivoDoDia(m_agora.date()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        m_cwdAnterior = QDir::currentPath();
        QDir::setCurrent(Pasta());
        // The log base and clock are set before any data module is built, so a failure in any case
        // writes inside that case's own folder.
        log::DefinirPastaBase(Pasta());
        log::DefinirRelogio([this] { return m_agora; });
    }
    void cleanup()
    {
        // The globals are cleared before the folder is deleted, since the log base points inside
        // it.
        DefinirRotinaLogin(nullptr);
        DefinirSenhaBanco(QString());
        log::DefinirPastaBase(QString());
        log::DefinirRelogio(nullptr);
        QDir::setCurrent(m_cwdAnterior);
        delete m_dir;
    }

    // Each case twice: ConectarBanco opening by itself, and taking the opening the start began on
    // a thread of its own (ConectarBancoEmSegundoPlano), which must come to the same.
    void conectarBancoDaDezEntradasEmOrdem_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<bool>("antecipada");
        // The ten entries in their required order. DataBase and User_Name stay fixed whatever
        // Database or Usuario the file gives.
        const QStringList padrao = {
            QStringLiteral("DriverName=UIB FireBird15"), QStringLiteral("GetDriverFunc=getSQLDriverINTERBASE"),
            QStringLiteral("LibraryName=dbexpUIBfire15.dll"), QStringLiteral("VendorLib=fbclient.dll"),
            QStringLiteral("ConnectionName=getSQLDriverINTERBASE"), QStringLiteral("DataBase=TAVU.FDB"),
            QStringLiteral("User_Name=SYSDBA"), QStringLiteral("Password=qzfbnplwy"),
            QStringLiteral("Port=3306"), QStringLiteral("HostName=localhost")};
        for (const bool antecipada : {false, true}) {
            const char *modo = antecipada ? " (opened ahead)" : "";
            QTest::addRow("no Config.ini%s", modo) << QByteArray() << padrao << antecipada;
            // Shows that UsaLogin and a Database in [Config1] leave every parameter at its
            // default.
            QTest::addRow("no Porta, other Database%s", modo)
                << QByteArray("[Config]\nUsaLogin=Sim\n[Config1]\nDatabase=OUTRO.FDB\n") << padrao << antecipada;
        }
        // Indices follow padrao. GetDriverFunc feeds both entries 1 and 4, SenhaBanco feeds
        // Password, Porta feeds Port, and [Config1] Hostname feeds HostName.
        QStringList proprio = padrao;
        proprio[0] = QStringLiteral("DriverName=D");
        proprio[1] = QStringLiteral("GetDriverFunc=F");
        proprio[4] = QStringLiteral("ConnectionName=F");
        proprio[7] = QStringLiteral("Password=outra");
        proprio[8] = QStringLiteral("Port=3050");
        proprio[9] = QStringLiteral("HostName=Localhost");
        for (const bool antecipada : {false, true})
            QTest::addRow("own values%s", antecipada ? " (opened ahead)" : "")
                << QByteArray("[Config]\nDriverName=D\nGetDriverFunc=F\nPorta=3050\nSenhaBanco=outra\n"
                              "[Config1]\nHostname=Localhost\n")
                << proprio << antecipada;
    }
    void conectarBancoDaDezEntradasEmOrdem()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, esperado);
        QFETCH(bool, antecipada);
        // An empty row means no Config.ini at all, not an empty file.
        if (!ini.isEmpty())
            GravarConfig(ini);
        teste::CopiarBancoEntregue(Pasta());

        TDMGeral dm;
        // The configuration is read into the module's session first, so ConectarBanco builds its
        // parameters from this case's values.
        LerConfiguracao(dm.Sessao, Pasta());
        // Counts AfterConnect, proving only one attachment is made even when an opening was
        // started ahead.
        QSignalSpy aberturas(dm.scGeral, &db::TSQLConnection::AfterConnect);
        if (antecipada)
            dm.ConectarBancoEmSegundoPlano();
        else
            dm.scGeral->Params() << QStringLiteral("Antiga=1");
        dm.ConectarBanco();
        // One attachment: the opening begun ahead is the one taken.
        QCOMPARE(aberturas.size(), 1);

        QCOMPARE(dm.scGeral->Params(), esperado);
        // The text after '=' in the GetDriverFunc entry, so "GetDriverFunc=F" gives "F", which is
        // expected as both connection name and driver function.
        const QString funcao = esperado[1].section(u'=', 1);
        QCOMPARE(dm.scGeral->ConnectionName(), funcao);
        QCOMPARE(dm.scGeral->GetDriverFunc(), funcao);
        QCOMPARE(dm.scGeral->DriverName(), esperado[0].section(u'=', 1));
        QCOMPARE(dm.scGeral->LibraryName(), QStringLiteral("dbexpUIBfire15.dll"));
        QCOMPARE(dm.scGeral->VendorLib(), QStringLiteral("fbclient.dll"));
        // Embedded engine on the current directory's TAVU.FDB, whatever Database says.
        QVERIFY(dm.scGeral->Connected());
        // A real query proves the connection reached the copied database, whose module table is
        // not empty.
        dm.qrAux01->SetSQL(QStringLiteral("select count(*) from tb_modulo"));
        dm.qrAux01->Open();
        QVERIFY(dm.qrAux01->Fields().value(0)->AsInteger() > 0);
        dm.qrAux01->Close();
        // A successful connection writes nothing to the log.
        QVERIFY(Log().isEmpty());
    }

    void falhaDeConexaoVaiParaOLog_data()
    {
        QTest::addColumn<bool>("antecipada");
        QTest::newRow("opened by ConectarBanco") << false;
        QTest::newRow("opened ahead") << true;
    }
    void falhaDeConexaoVaiParaOLog()
    {
        QFETCH(bool, antecipada);
        // No TAVU.FDB in the current directory.
        TDMGeral dm;
        if (antecipada)
            dm.ConectarBancoEmSegundoPlano();
        dm.ConectarBanco();
        QVERIFY(!dm.scGeral->Connected());
        const QByteArray log = Log();
        // One line per failure: fixed text, the error, then the clock's time and CRLF. The count
        // check shows that a failed opening started ahead is logged once, not twice, and the
        // password never appears.
        QVERIFY2(log.startsWith("Erro ao tentar conectar com o Banco de Dados DMGERAL/ConectarBanco ---> "), log.constData());
        QVERIFY(log.endsWith(" --- 14:05:00\r\n"));
        QCOMPARE(log.count("DMGERAL/ConectarBanco"), 1);
        QVERIFY(!log.contains("qzfbnplwy"));
        // The list stays in force: a later query tries it again and reports the engine's error.
        dm.qrAux->SetSQL(QStringLiteral("select 1 from rdb$database"));
        // The parameter list stays in force after the failure. A query retries the connection and
        // throws while no database exists, then opens once the database is copied in.
        QVERIFY_THROWS_EXCEPTION(Erro, dm.qrAux->Open());
        teste::CopiarBancoEntregue(Pasta());
        dm.qrAux->Open();
        QVERIFY(dm.scGeral->Connected());
    }

    void criacaoRodaOLogin_data()
    {
        QTest::addColumn<bool>("entrou");
        QTest::newRow("signed in") << true;
        QTest::newRow("abandoned") << false;
    }
    void criacaoRodaOLogin()
    {
        QFETCH(bool, entrou);
        teste::CopiarBancoEntregue(Pasta());
        TDMGeral *durante = nullptr;
        // The routine runs inside Criar. DMGeral() already returns the new module there, and the
        // routine may connect it; its result decides whether Criar keeps the module.
        DefinirRotinaLogin([&] {
            durante = DMGeral();
            durante->ConectarBanco();
            return entrou;
        });
        std::unique_ptr<TDMGeral> dm = TDMGeral::Criar();
        QVERIFY(durante);
        // When the routine returns false, Criar returns null and the global is null as well.
        QCOMPARE(dm.get() != nullptr, entrou);
        QCOMPARE(DMGeral(), dm.get());
        if (dm) {
            QCOMPARE(dm.get(), durante);
            QVERIFY(dm->scGeral->Connected());
        }
        // Destroying the module clears the global.
        dm.reset();
        QCOMPARE(DMGeral(), nullptr);
    }

    void semRotinaDeLoginCriacaoSegue()
    {
        // With no routine set, Criar goes on without asking anything and builds its children, and
        // the session holds defaults because there is no Config.ini.
        std::unique_ptr<TDMGeral> dm = TDMGeral::Criar();
        QVERIFY(dm);
        QCOMPARE(dm->objectName(), QStringLiteral("DMGeral"));
        QVERIFY(dm->findChild<db::TSQLQuery *>(QStringLiteral("qrSequencia")));
        QCOMPARE(dm->Sessao.NM_USUARIO, QStringLiteral("ADMIN"));
        QCOMPARE(dm->Sessao.HostName, QStringLiteral("localhost"));
    }

    void moduloAbreAConexaoDoModulo()
    {
        // A Config.ini naming a server does not reach the module connection.
        GravarConfig("[Config1]\nHostname=servidor.invalido\n");
        teste::CopiarBancoEntregue(Pasta());
        // Captures messages instead of showing them, so the count below shows that a successful
        // open shows none.
        ui::RoteiroMensagens roteiro;
        // The default constructor connects scModulo at once with the fixed ParametrosModulo,
        // ignoring the server named in Config.ini; scBackup stays closed.
        TDMModulo dm;
        QCOMPARE(roteiro.Mostradas().size(), 0);
        QCOMPARE(DMModulo(), &dm);
        QVERIFY(dm.scModulo->Connected());
        QVERIFY(!dm.scBackup->Connected());
        QCOMPARE(dm.scModulo->Params(), TDMModulo::ParametrosModulo());
        QVERIFY(dm.scModulo->Params().contains(QStringLiteral("Password=qzfbnplwy")));
        QVERIFY(dm.scBackup->Params().contains(QStringLiteral("Database=TAVU.fdb")));
        QCOMPARE(dm.scModulo->GetDriverFunc(), QStringLiteral("getSQLDriverINTERBASE"));

        dm.qrAux01->SetSQL(QStringLiteral("select count(*) from tb_empresa"));
        dm.qrAux01->Open();
        // The delivered database has an empty company table.
        QCOMPARE(dm.qrAux01->Fields().value(0)->AsInteger(), 0);

        // These queries hold lists of table and ID names in their SQL text, not statements.
        QCOMPARE(dm.qrTabelas->SQL(), (QStringList{QStringLiteral("TB_EMPRESA"), QStringLiteral("TB_EMPRESA_ATUACAO"),
                                                  QStringLiteral("TB_EMPRESA_CNAE"), QStringLiteral("TB_PROPRIETARIO")}));
        QCOMPARE(dm.qrIdTabelas->SQL(), (QStringList{QStringLiteral("ID_EMPRESA"), QStringLiteral("ID_PROPRIETARIO")}));
        QCOMPARE(dm.qrTabelasGen->SQL(), (QStringList{QStringLiteral("TB_EMPRESA"), QStringLiteral("TB_PROPRIETARIO")}));
        QCOMPARE(dm.dspEmpresa->DataSet(), dm.qrEmpresa);
        QCOMPARE(dm.dsEmpresa->DataSet(), dm.qrEmpresa);
        QCOMPARE(dm.qrEmpresa->SQLConnection(), dm.scModulo);
        QCOMPARE(dm.qrAuxBKP01->SQLConnection(), dm.scBackup);
    }

    // Created for the program's start, the module connection stays closed until a statement
    // needs it; without a database nothing is shown then, and the statement fails with the
    // engine's error.
    void moduloConectaNoPrimeiroUso()
    {
        teste::CopiarBancoEntregue(Pasta());
        ui::RoteiroMensagens roteiro;
        // With conectar set to false, nothing opens until the first query does.
        TDMModulo dm(nullptr, /*conectar=*/false);
        QVERIFY(!dm.scModulo->Connected());
        dm.qrAux01->SetSQL(QStringLiteral("select count(*) from tb_empresa"));
        dm.qrAux01->Open();
        QCOMPARE(dm.qrAux01->Fields().value(0)->AsInteger(), 0);
        QVERIFY(dm.scModulo->Connected());
        QCOMPARE(roteiro.Mostradas().size(), 0);
    }
    void moduloSemBancoFalhaNoPrimeiroUso()
    {
        ui::RoteiroMensagens roteiro;
        TDMModulo dm(nullptr, /*conectar=*/false);
        QCOMPARE(roteiro.Mostradas().size(), 0);
        dm.qrAux01->SetSQL(QStringLiteral("select count(*) from tb_empresa"));
        // With no database, the lazy open throws ErroBanco, shows nothing and leaves the
        // connection closed.
        QVERIFY_THROWS_EXCEPTION(tavu::ErroBanco, dm.qrAux01->Open());
        QVERIFY(!dm.scModulo->Connected());
    }

    void moduloSemBancoMostraOErro()
    {
        ui::RoteiroMensagens roteiro;
        {
            // A default-constructed module with no database shows exactly one error message and
            // stays disconnected instead of throwing.
            TDMModulo dm;
            QCOMPARE(roteiro.Mostradas().size(), 1);
            QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Erro);
            QVERIFY(!dm.scModulo->Connected());
        }
        // Once the module leaves scope, DMModulo() is null again.
        QCOMPARE(DMModulo(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDMGeral)
#include "test_dmgeral.moc"
