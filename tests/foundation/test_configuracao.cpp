/*
 * Checks how LerConfiguracao fills a TSessao from Config.ini. Each case gets a new temporary tree
 * with a program folder, which is also the current directory, and a shared folder beside it. The
 * case writes an ini with Gravar, reads it through Ler and compares fields. The cases cover the
 * defaults when there is no file, which of the two files is chosen, how single keys are parsed,
 * the line format, and the global secrets that reading sets. cleanup restores the current
 * directory and clears the global key and database password, so no case sees another's state.
 */
#include "foundation/Configuracao.h"
#include "platform/db/TSQLConnection.h"
#include "foundation/uCrypt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;

// A program folder "Programa" (also the current directory) beside a shared folder "Geral".
class TestConfiguracao : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    // Saved in init and put back in cleanup, because every case moves the current directory into
    // the temporary program folder.
    QString m_cwdAnterior;

    // Built from m_dir, so these paths are valid only between init and cleanup.
    QString Programa() const { return m_dir->path() + QStringLiteral("/Programa"); }
    QString Geral() const { return m_dir->path() + QStringLiteral("/Geral"); }
    static void Gravar(const QString &arquivo, const QByteArray &texto)
    {
        // The file closes when f leaves scope, so the text is on disk before the caller reads it.
        QFile f(arquivo);
        // A failed QVERIFY here returns only from this helper; the test function itself goes on to
        // read whatever is present.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    TSessao Ler()
    {
        // A new TSessao on each call, so no value from an earlier read in the same case can carry
        // over.
        TSessao s;
        LerConfiguracao(s, Programa());
        return s;
    }

private slots:
    void init()
    {
        // A new temporary directory per case means both folders start with no Config.ini.
        m_dir = new QTemporaryDir;
        QDir(m_dir->path()).mkpath(QStringLiteral("Programa"));
        QDir(m_dir->path()).mkpath(QStringLiteral("Geral"));
        m_cwdAnterior = QDir::currentPath();
        QDir::setCurrent(Programa());
    }
    void cleanup()
    {
        // The old directory is restored before m_dir is deleted, so the process is never left
        // standing in a removed folder.
        QDir::setCurrent(m_cwdAnterior);
        delete m_dir;
        // Passing empty strings resets the globals that segredosDaInstalacao changes, so later
        // cases start from the defaults.
        DefinirChaveCriptografia(QString());
        DefinirSenhaBanco(QString());
    }

    void semArquivoTudoPadrao()
    {
        const TSessao s = Ler();
        // With no file in either folder, ArquivoConfiguracao gives an empty string and every
        // compared field falls back to its built-in default.
        QCOMPARE(ArquivoConfiguracao(Programa()), QString());
        QCOMPARE(s.Porta, QStringLiteral("3306"));
        QCOMPARE(s.DriverName, QStringLiteral("UIB FireBird15"));
        QCOMPARE(s.GetDriverFunc, QStringLiteral("getSQLDriverINTERBASE"));
        QCOMPARE(s.LibraryName, QStringLiteral("dbexpUIBfire15.dll"));
        QCOMPARE(s.VendorLib, QStringLiteral("fbclient.dll"));
        QCOMPARE(s.SolicitaLogin, false);
        QCOMPARE(s.HostName, QStringLiteral("localhost"));
        QCOMPARE(s.Database, QStringLiteral("TAVU.fdb"));
        QCOMPARE(s.NM_USUARIO, QStringLiteral("ADMIN"));
        QCOMPARE(s.Senha, QStringLiteral("pqrwz"));
        // With no [ConfigN] sections, the host list is empty.
        QCOMPARE(s.Hosts, QStringList());
        QCOMPARE(SenhaBanco(), QStringLiteral("qzfbnplwy"));
        QCOMPARE(ChaveCriptografia(), ChaveCriptografiaPadrao());
    }

    void arquivoDaPastaDoProgramaPrevalece()
    {
        // Both files exist. The program folder's file is taken whole, and keys found only in the
        // shared file, such as UsaLogin and Usuario, are not merged in.
        Gravar(Programa() + QStringLiteral("/Config.ini"), "[Config]\r\nPorta=3050\r\n");
        Gravar(Geral() + QStringLiteral("/Config.ini"), "[Config]\r\nPorta=9999\r\nUsaLogin=Sim\r\nUsuario=OUTRO\r\n");
        const TSessao s = Ler();
        QCOMPARE(s.Porta, QStringLiteral("3050"));
        QCOMPARE(s.SolicitaLogin, false);  // only the program folder's file counts
        QCOMPARE(s.NM_USUARIO, QStringLiteral("ADMIN"));
    }

    void semArquivoLocalUsaGeral()
    {
        // LF line ends here and CRLF above: the reader accepts both.
        Gravar(Geral() + QStringLiteral("/Config.ini"), "[Config]\nPorta=9999\nUsaLogin=Sim\n");
        const TSessao s = Ler();
        // Compared by canonical path, so only which file was reached matters, not how its path was
        // spelled.
        QCOMPARE(QFileInfo(ArquivoConfiguracao(Programa())).canonicalFilePath(),
                 QFileInfo(Geral() + QStringLiteral("/Config.ini")).canonicalFilePath());
        QCOMPARE(s.Porta, QStringLiteral("9999"));
        QCOMPARE(s.SolicitaLogin, true);
    }

    // UsaLogin is true only for the exact value Sim, case-sensitive. Blanks around the key and
    // value are trimmed, section and key names match in any case, and the key counts only in
    // [Config].
    void usaLogin_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("solicita");
        QTest::newRow("Sim") << QByteArray("[Config]\nUsaLogin=Sim\n") << true;
        QTest::newRow("sim") << QByteArray("[Config]\nUsaLogin=sim\n") << false;
        QTest::newRow("SIM") << QByteArray("[Config]\nUsaLogin=SIM\n") << false;
        QTest::newRow("Nao") << QByteArray("[Config]\nUsaLogin=Nao\n") << false;
        QTest::newRow("blanks around") << QByteArray("[Config]\n  UsaLogin =  Sim  \n") << true;
        QTest::newRow("names in other case") << QByteArray("[CONFIG]\nusalogin=Sim\n") << true;
        QTest::newRow("other section") << QByteArray("[Config1]\nUsaLogin=Sim\n") << false;
    }
    void usaLogin()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, solicita);
        Gravar(Programa() + QStringLiteral("/Config.ini"), ini);
        QCOMPARE(Ler().SolicitaLogin, solicita);
    }

    // EsperaBloqueio takes a positive integer. A missing key, 0, a negative number or text all
    // give 10.
    void esperaBloqueio_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("segundos");
        QTest::newRow("missing") << QByteArray("[Config]\nUsaLogin=Sim\n") << 10;
        QTest::newRow("set") << QByteArray("[Config]\nEsperaBloqueio=3\n") << 3;
        QTest::newRow("blanks around") << QByteArray("[Config]\n EsperaBloqueio = 25 \n") << 25;
        QTest::newRow("zero") << QByteArray("[Config]\nEsperaBloqueio=0\n") << 10;
        QTest::newRow("negative") << QByteArray("[Config]\nEsperaBloqueio=-5\n") << 10;
        QTest::newRow("not a number") << QByteArray("[Config]\nEsperaBloqueio=dez\n") << 10;
    }
    void esperaBloqueio()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, segundos);
        Gravar(Programa() + QStringLiteral("/Config.ini"), ini);
        QCOMPARE(Ler().EsperaBloqueio, segundos);
        // Reading the file also pushes the value into TSQLConnection's global setting, so the read
        // has a side effect on the database layer.
        QCOMPARE(db::TSQLConnection::EsperaBloqueio(), segundos);  // what the saves use
    }

    // The host list is read from [Config1], [Config2] and onward. It stops at the first section
    // without Hostname, or at the exact value Localhost, which is case-sensitive. HostName takes
    // the first section's value even when that value is Localhost and the list stays empty.
    void hosts_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("hosts");
        QTest::newRow("Localhost ends the list at once")
            << QByteArray("[Config1]\nHostname=Localhost\n") << QStringLiteral("Localhost") << QStringList();
        QTest::newRow("two sections")
            << QByteArray("[Config1]\nHostname=srv1\n[Config2]\nHostname=srv2\n")
            << QStringLiteral("srv1") << QStringList{QStringLiteral("srv1"), QStringLiteral("srv2")};
        QTest::newRow("stops at first Localhost")
            << QByteArray("[Config1]\nHostname=a\n[Config2]\nHostname=Localhost\n[Config3]\nHostname=c\n")
            << QStringLiteral("a") << QStringList{QStringLiteral("a")};
        QTest::newRow("lower-case localhost is a host")
            << QByteArray("[Config1]\nHostname=localhost\n") << QStringLiteral("localhost")
            << QStringList{QStringLiteral("localhost")};
        QTest::newRow("section without key ends the list")
            << QByteArray("[Config1]\nHostname=a\n[Config2]\nDatabase=x\n[Config3]\nHostname=c\n")
            << QStringLiteral("a") << QStringList{QStringLiteral("a")};
    }
    void hosts()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, host);
        QFETCH(QStringList, hosts);
        Gravar(Programa() + QStringLiteral("/Config.ini"), ini);
        const TSessao s = Ler();
        QCOMPARE(s.HostName, host);
        QCOMPARE(s.Hosts, hosts);
    }

    void formatoDoArquivo()
    {
        // Comment lines, an inline ';' kept in the value, quotes removed, the first duplicate wins,
        // a Windows-1252 file, a key before any section ignored.
        Gravar(Programa() + QStringLiteral("/Config.ini"),
               "Porta=1\r\n"
               "; comentario\r\n"
               "[Config]\r\n"
               ";Porta=2\r\n"
               "Senha=a;b\r\n"
               "Usuario=\"JO\xc3O\"\r\n"
               "DriverName=primeiro\r\n"
               "DriverName=segundo\r\n"
               "VendorLib=\r\n");
        const TSessao s = Ler();
        // Porta=1 comes before any section and ;Porta=2 is a comment line, so the default holds.
        QCOMPARE(s.Porta, QStringLiteral("3306"));
        QCOMPARE(s.Senha, QStringLiteral("a;b"));
        // The lone byte 0xC3 would not be valid UTF-8; read as Windows-1252 it gives the accented
        // letter expected here.
        QCOMPARE(s.NM_USUARIO, QStringLiteral("JOÃO"));
        // The first DriverName wins, so later duplicates never override a value already read.
        QCOMPARE(s.DriverName, QStringLiteral("primeiro"));
        QCOMPARE(s.VendorLib, QString());  // an empty value is a value, not the default
    }

    void segredosDaInstalacao()
    {
        // SenhaBanco and ChaveCriptografia in [Config] replace the process-wide database password
        // and cipher key.
        Gravar(Programa() + QStringLiteral("/Config.ini"),
               "[Config]\nSenhaBanco=outra\nChaveCriptografia=chave-da-instalacao\n");
        // Only the side effect matters here, so the returned session is discarded.
        Ler();
        QCOMPARE(SenhaBanco(), QStringLiteral("outra"));
        QCOMPARE(ChaveCriptografia(), QStringLiteral("chave-da-instalacao"));
    }
};

// Runs with a QCoreApplication, because no case needs widgets.
QTEST_GUILESS_MAIN(TestConfiguracao)
#include "test_configuracao.moc"
