// The program itself, started from a copy of its folder: a start-up that cannot go on ends with
// its message, and SIGTERM ends the run at once while a box or the sign-in dialog waits.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "tests/support/TestSupport.h"

namespace {

// The built program folder, copied (the executable, engine files, the delivered database).
bool CopiarPasta(const QString &origem, const QString &destino)
{
    QDir d(origem);
    for (const QFileInfo &i : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString alvo = QDir(destino).filePath(i.fileName());
        if (i.isDir()) {
            if (i.fileName() == QLatin1String("Logs"))
                continue;
            if (!QDir().mkpath(alvo) || !CopiarPasta(i.filePath(), alvo))
                return false;
        } else if (!QFile::copy(i.filePath(), alvo)) {
            return false;
        }
    }
    return true;
}

QString LogDoDia(const QString &pasta)
{
    QFile f(QDir(pasta).filePath(QStringLiteral("Logs/TAVU_") +
                                 QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

}  // namespace

class TestEncerramento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(tavu::teste::PastaProgramaConstruido() + QStringLiteral("/tavu")))
            QSKIP("the program is not built");
    }

    // What is up when SIGTERM arrives: the box of a missing database, or the sign-in dialog.
    void sigtermComJanelaModal_data()
    {
        QTest::addColumn<bool>("semBanco");
        QTest::newRow("caixa de TAVU.FDB ausente") << true;
        QTest::newRow("diálogo de login") << false;
    }
    void sigtermComJanelaModal()
    {
        QFETCH(bool, semBanco);
        QTemporaryDir dir;
        QVERIFY(CopiarPasta(tavu::teste::PastaProgramaConstruido(), dir.path()));
        if (semBanco)
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("TAVU.FDB"))));
        {
            QFile ini(dir.filePath(QStringLiteral("Config.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Config]\r\nUsaLogin=Sim\r\n");
        }
        QProcess tavu;
        tavu.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tavu.setProcessEnvironment(env);
        tavu.start(dir.filePath(QStringLiteral("tavu")), {});
        QVERIFY(tavu.waitForStarted());
        if (semBanco) {
            // The failed attachment is logged just before the box naming the file comes up.
            QTRY_VERIFY_WITH_TIMEOUT(LogDoDia(dir.path()).contains(QStringLiteral("DMGERAL/ConectarBanco")), 30000);
            QVERIFY(LogDoDia(dir.path()).contains(dir.filePath(QStringLiteral("TAVU.FDB"))));
        }
        // Long enough for the box or dialog to be waiting for an answer.
        QVERIFY(!tavu.waitForFinished(3000));
        ::kill(pid_t(tavu.processId()), SIGTERM);
        QVERIFY2(tavu.waitForFinished(10000), "the program did not end");
        QCOMPARE(tavu.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tavu.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEncerramento)
#include "test_encerramento.moc"
