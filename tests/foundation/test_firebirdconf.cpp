/*
 * Tests AjustarConfiguracaoMotor, which rewrites a firebird.conf by replacing each $DIR
 * placeholder, in any letter case, with a folder path ending in a slash, and
 * ApontarMotorParaPasta, which points the engine at a folder through the FIREBIRD environment
 * variable. Each test builds its own file in a QTemporaryDir or on a small mounted disk, calls the
 * function, and reads the bytes back with Ler to compare them. Failures arrive as ErroES
 * exceptions, and the tests check that Mensagem names the file or folder and contains a fixed
 * Portuguese phrase.
 */
#include "foundation/ConfiguracaoMotor.h"
#include "platform/os/Erro.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QStorageInfo>
#include <QTest>

#include <unistd.h>

using namespace tavu;

// Qt Test runs each private slot as a test case, and a slot named X_data supplies the rows that X
// reads with QFETCH.
class TestFirebirdConf : public QObject
{
    Q_OBJECT

    static QByteArray Ler(const QString &arquivo)
    {
        QFile f(arquivo);
        // A file that cannot be opened reads as an empty array, the same as an empty file, so the
        // comparison that follows reports the difference.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Gravar(const QString &arquivo, const QByteArray &texto)
    {
        QFile f(arquivo);
        // WriteOnly truncates any existing file, and the QFile flushes and closes when it leaves
        // scope, before the caller reads it back.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

private slots:
    void marcadorTrocadoPelaPasta_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("depois");
        // A placeholder followed directly by text gets only the trailing slash, so $DIRtmp becomes
        // /opt/tavu/tmp, and the CRLF line endings pass through unchanged.
        QTest::newRow("$DIR and $dir")
            << QByteArray("TempDirectories = $DIRtmp\r\n# $dir\r\n")
            << QByteArray("TempDirectories = /opt/tavu/tmp\r\n# /opt/tavu/\r\n");
        // Two placeholders with no gap give the path twice, each with its own slash, so the result
        // holds a double slash.
        QTest::newRow("mixed case, side by side")
            << QByteArray("A=$Dir$dIR\n") << QByteArray("A=/opt/tavu//opt/tavu/\n");
        // Near misses such as "$DI R" and "$ DIR" are not placeholders, and the bytes outside
        // ASCII must come back byte for byte, so the test would catch any decode and re-encode of
        // the content.
        QTest::newRow("no placeholder, bytes kept")
            << QByteArray("# Configura\xe7\xe3o\r\nServerMode = SuperClassic\n\n$DI R $ DIR\x80\xff")
            << QByteArray("# Configura\xe7\xe3o\r\nServerMode = SuperClassic\n\n$DI R $ DIR\x80\xff");
    }
    void marcadorTrocadoPelaPasta()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, depois);
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("firebird.conf"));
        Gravar(conf, antes);
        // The folder is passed without a trailing slash, and the expected text shows the slash
        // appended.
        AjustarConfiguracaoMotor(conf, QStringLiteral("/opt/tavu"));
        QCOMPARE(Ler(conf), depois);
        // A second start finds nothing left to replace.
        AjustarConfiguracaoMotor(conf, QStringLiteral("/outra/pasta/"));
        QCOMPARE(Ler(conf), depois);
    }

    void nomeRelativoNaPastaAtual()
    {
        QTemporaryDir dir;
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(dir.path());
        Gravar(QStringLiteral("firebird.conf"), "X=$DIR\n");
        AjustarConfiguracaoMotor();  // default: ./firebird.conf and the executable's folder
        // The directory is restored before the comparison, so a failing QCOMPARE cannot leave
        // later tests inside the folder that QTemporaryDir deletes.
        QDir::setCurrent(anterior);
        QCOMPARE(Ler(dir.filePath(QStringLiteral("firebird.conf"))),
                 QByteArray("X=") + QFile::encodeName(QCoreApplication::applicationDirPath()) + "/\n");
    }

    void falhaNomeiaOArquivo_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("texto");
        // "missing" creates nothing, so the path simply does not exist.
        QTest::newRow("missing") << QStringLiteral("ausente") << QStringLiteral("não foi encontrado");
        QTest::newRow("unreadable (a folder)") << QStringLiteral("pasta") << QStringLiteral("Não foi possível ler");
        QTest::newRow("empty") << QStringLiteral("vazio") << QStringLiteral("está vazio");
        // Content made only of line breaks and spaces counts as empty and gets the same message as
        // a zero-byte file.
        QTest::newRow("blank lines only") << QStringLiteral("embranco") << QStringLiteral("está vazio");
    }
    void falhaNomeiaOArquivo()
    {
        QFETCH(QString, caso);
        QFETCH(QString, texto);
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("firebird.conf"));
        // A directory named firebird.conf exists at the path but cannot be read as a file.
        if (caso == QLatin1String("pasta"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("firebird.conf")));
        else if (caso == QLatin1String("vazio"))
            Gravar(conf, QByteArray());
        else if (caso == QLatin1String("embranco"))
            Gravar(conf, "\r\n\n  \n");
        try {
            AjustarConfiguracaoMotor(conf, QStringLiteral("/opt/tavu"));
            // Reaching QFAIL means the call returned normally, which is itself a failure here.
            QFAIL("no error raised");
        } catch (const ErroES &e) {
            // Both checks print the actual message when they fail, so a wrong wording shows in the
            // test log.
            QVERIFY2(e.Mensagem().contains(conf), qPrintable(e.Mensagem()));
            QVERIFY2(e.Mensagem().contains(texto), qPrintable(e.Mensagem()));
        }
    }

    // The new text goes to a file of its own that replaces the old one in one step: the old file
    // is never truncated in place, no temporary file stays behind, the permissions stay.
    void regravacaoAtomica()
    {
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("firebird.conf"));
        Gravar(conf, "RootDirectory = $DIR\n");
        // Owner read/write plus group read, with no read for others, is a mode the replacement
        // file must carry over.
        QVERIFY(QFile::setPermissions(conf, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QFile antigo(conf);
        QVERIFY(antigo.open(QIODevice::ReadOnly));  // a reader holding the old file still sees it whole
        AjustarConfiguracaoMotor(conf, QStringLiteral("/opt/tavu"));
        // The open handle still reads the original bytes, which holds only if the path now points
        // to a new file rather than the old one being overwritten.
        QCOMPARE(antigo.readAll(), QByteArray("RootDirectory = $DIR\n"));
        QCOMPARE(Ler(conf), QByteArray("RootDirectory = /opt/tavu/\n"));
        // Hidden is included so that a leftover dot-prefixed temporary file would also show up in
        // the list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("firebird.conf")});
        // Only these four bits are compared, so ReadOther staying clear and the three set bits
        // surviving is what counts.
        QCOMPARE(QFile::permissions(conf) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

    // A file with nothing left to replace is not written at all: /proc/version reads fine and
    // refuses every write, also to root.
    void semMarcadorNaoGrava()
    {
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("firebird.conf"));
        // The configuration path is a symbolic link, so any write through it would fail and raise
        // an error.
        QVERIFY(QFile::link(QStringLiteral("/proc/version"), conf));
        AjustarConfiguracaoMotor(conf, QStringLiteral("/opt/tavu"));
        // The content equals a fresh read of /proc/version, and reaching this line shows that no
        // exception escaped.
        QCOMPARE(Ler(conf), Ler(QStringLiteral("/proc/version")));
    }

    // Starts on a real file system with no free space, then on one that refuses every write: the
    // start that must rewrite the file refuses, naming the folder, and leaves the old file whole;
    // a file already right goes on untouched; once there is room, the next start is healthy.
    void discoCheioPreservaOArquivo()
    {
        // When the small disk cannot be mounted, the test is skipped with the reason the support
        // class gives.
        teste::DiscoPequeno disco(QStringLiteral("256k"));
        if (!disco.Montado())
            QSKIP(qPrintable(disco.Motivo()));
        const QString pasta = disco.Pasta();

        const QString conf = pasta + QStringLiteral("/firebird.conf");
        const QString pronto = pasta + QStringLiteral("/pronto.conf");
        const QByteArray original("# Configura\xe7\xe3o\nServerMode = SuperClassic\nTempDirectories = $DIRtmp;/tmp\n");
        // ajustado is what a successful run produces, so pronto.conf has no placeholder left.
        const QByteArray ajustado = QByteArray(original).replace("$DIR", "/opt/tavu/");
        Gravar(conf, original);
        Gravar(pronto, ajustado);
        {
            QFile enche(pasta + QStringLiteral("/enche"));
            // Unbuffered writes report failure at once: 4096-byte blocks fill most of the space
            // and single bytes take the last partial block.
            QVERIFY(enche.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray bloco(4096, 'x');
            while (enche.write(bloco) == bloco.size()) {
            }
            while (enche.write("x", 1) == 1) {
            }
        }
        // This confirms the disk is really full before the call under test runs.
        QCOMPARE(QStorageInfo(pasta).bytesAvailable(), 0);

        try {
            AjustarConfiguracaoMotor(conf, QStringLiteral("/opt/tavu"));
            QFAIL("no error raised on a full disk");
        } catch (const ErroES &e) {
            // On a full disk the message starts with the folder, not the file, and reports the
            // free space in KB.
            QVERIFY2(e.Mensagem().startsWith(QStringLiteral("Não há espaço livre no disco da pasta ") + pasta),
                     qPrintable(e.Mensagem()));
            QVERIFY2(e.Mensagem().contains(QStringLiteral(" KB livres")), qPrintable(e.Mensagem()));
        }
        QCOMPARE(Ler(conf), original);
        const QStringList arquivos{QStringLiteral("enche"), QStringLiteral("firebird.conf"), QStringLiteral("pronto.conf")};
        // Sorted by name, the list shows that the failed attempt left no temporary file behind.
        QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name), arquivos);

        // Already right: nothing to write, the start goes on.
        AjustarConfiguracaoMotor(pronto, QStringLiteral("/opt/tavu"));
        QCOMPARE(Ler(pronto), ajustado);

        // Room, but the file system refuses every write.
        QVERIFY(QFile::remove(pasta + QStringLiteral("/enche")));
        // Removing enche first frees space, so the failure that follows comes from the read-only
        // mount and not from a full disk.
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), pasta}), 0);
        try {
            AjustarConfiguracaoMotor(conf, QStringLiteral("/opt/tavu"));
            QFAIL("no error raised on a read-only disk");
        } catch (const ErroES &e) {
            // A refused write names the file and uses a different phrase from the full-disk
            // message.
            QVERIFY2(e.Mensagem().contains(QStringLiteral("Não foi possível gravar")) && e.Mensagem().contains(conf),
                     qPrintable(e.Mensagem()));
        }
        QCOMPARE(Ler(conf), original);
        // The disk goes back to read-write so that the final run can succeed.
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,rw"), pasta}), 0);

        // The next start, with room, is healthy.
        AjustarConfiguracaoMotor(conf, QStringLiteral("/opt/tavu"));
        QCOMPARE(Ler(conf), ajustado);
        // enche was removed, so only the two configuration files remain.
        QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("firebird.conf"), QStringLiteral("pronto.conf")}));
    }

    void semModuloDeCaracteresNaoApontaOMotor()
    {
        QTemporaryDir dir;
        const QByteArray antes = qgetenv("FIREBIRD");
        // The folder is empty, so the call returns false and must leave FIREBIRD exactly as it
        // was, including unset.
        QVERIFY(!ApontarMotorParaPasta(dir.path()));
        QCOMPARE(qgetenv("FIREBIRD"), antes);
    }

    // The program's process and an isql-fb run with the same configuration share TAVU.FDB:
    // only the folder's firebird.conf (ServerMode = SuperClassic) allows it. Must be the process's
    // first attachment, since the engine reads its configuration once.
    void motorLeAConfiguracaoDaPasta()
    {
        QTemporaryDir dir;
        const QString pasta = dir.path();
        teste::CopiarBancoEntregue(pasta);
        // The shipped configuration must carry a TempDirectories line with $DIRtmp;/tmp, as the
        // check after the adjustment expects.
        QFile::copy(teste::PastaFontes() + QStringLiteral("/schema/firebird.conf"), pasta + QStringLiteral("/firebird.conf"));
        QDir(pasta).mkdir(QStringLiteral("intl"));
        for (const char *nome : {"intl/libfbintl.so", "intl/fbintl.conf"})
            QVERIFY(QFile::copy(teste::PastaProgramaConstruido() + u'/' + QLatin1String(nome), pasta + u'/' + QLatin1String(nome)));
        AjustarConfiguracaoMotor(pasta + QStringLiteral("/firebird.conf"), pasta);
        QVERIFY(Ler(pasta + QStringLiteral("/firebird.conf")).contains("TempDirectories = " + QFile::encodeName(pasta) + "/tmp;/tmp"));
        // This sets FIREBIRD to the folder, making it the engine root whose adjusted firebird.conf
        // the first attachment reads.
        QVERIFY(ApontarMotorParaPasta(pasta));

        {
            // The connection is named so that removeDatabase can drop it after the block ends and
            // every QSqlDatabase copy is gone.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("motor"));
            db.setDatabaseName(pasta + QStringLiteral("/TAVU.FDB"));
            db.setUserName(QStringLiteral("SYSDBA"));
            // A UTF8 connection character set lets the WIN1252 literal round-trip into a QString
            // intact.
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            // WIN1252 needs the character-set module found under the engine's root.
            QVERIFY2(q.exec(QStringLiteral("select cast('ação €' as varchar(10) character set win1252) from rdb$database")),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ação €"));

            QProcess isql;
            isql.setProcessChannelMode(QProcess::MergedChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The child process gets the same FIREBIRD value, so both processes use the same
            // configuration and database.
            env.insert(QStringLiteral("FIREBIRD"), pasta);
            isql.setProcessEnvironment(env);
            isql.start(QStringLiteral(ISQL_FB), {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                                 pasta + QStringLiteral("/TAVU.FDB")});
            QVERIFY(isql.waitForStarted());
            isql.write("select 'outro-processo' from rdb$database;\n");
            isql.closeWriteChannel();
            // isql exits once its input is closed, and it gets up to sixty seconds to do so.
            QVERIFY(isql.waitForFinished(60000));
            const QByteArray saida = isql.readAll();
            // The output must contain the selected literal and no mention of a lock, and it is
            // printed on failure.
            QVERIFY2(saida.contains("outro-processo") && !saida.contains("lock"), saida.constData());
            QVERIFY(db.isOpen());
            db.close();
        }
        // The connection is removed after the inner block, since its QSqlDatabase and QSqlQuery
        // have been destroyed by then.
        QSqlDatabase::removeDatabase(QStringLiteral("motor"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestFirebirdConf)
#include "test_firebirdconf.moc"
