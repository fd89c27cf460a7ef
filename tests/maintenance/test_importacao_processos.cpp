#include "maintenance/uImportacao.h"
#include "tests/support/GeradorBancoAnterior.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace tavu;

// The installation import across processes: a copy of the program killed at random moments and
// started again, two copies started together, a file that cannot leave its place. Each case runs
// the import in child processes (tavu_importador_instalacao) on a program folder of its own.
class TestImportacaoProcessos : public QObject
{
    Q_OBJECT

    static constexpr int kEmpresas = 150;
    std::vector<std::unique_ptr<QTemporaryDir>> m_pastas;

    // A program folder: the delivered database, an engine configuration that lets two processes
    // share it, and TAVU_INST.fdb with `empresas` declarations. In `pasta` when given.
    QString NovaPasta(int empresas, QString pasta = QString())
    {
        if (pasta.isEmpty()) {
            m_pastas.push_back(std::make_unique<QTemporaryDir>());
            pasta = m_pastas.back()->path();
        }
        teste::CopiarBancoEntregue(pasta);
        QFile conf(QDir(pasta).filePath(QStringLiteral("firebird.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            qFatal("firebird.conf");
        conf.write("ServerMode = SuperClassic\n");
        conf.close();
        QDir(pasta).mkpath(QStringLiteral("intl"));
        for (const char *f : {"intl/libfbintl.so", "intl/fbintl.conf"})
            QFile::copy(QDir(teste::PastaProgramaConstruido()).filePath(QLatin1String(f)), QDir(pasta).filePath(QLatin1String(f)));
        teste::BancoAnterior b;
        b.empresas = empresas;
        teste::CriarBancoAnterior(QDir(pasta).filePath(kArquivoInstalacao), b);
        return pasta;
    }

    static void Iniciar(QProcess &p, const QString &pasta)
    {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(TAVU_IMPORTADOR), {pasta});
        QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
    }

    // One uninterrupted run; returns what it printed.
    static QString Rodar(const QString &pasta)
    {
        QProcess p;
        Iniciar(p, pasta);
        [&] { QVERIFY(p.waitForFinished(120000)); }();
        const QString saida = QString::fromUtf8(p.readAll());
        [&] { QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(saida)); }();
        return saida;
    }

    // Rows of the declaration tables and of the record of imported files in the folder's TAVU.FDB.
    static QList<int> Contagens(const QString &pasta)
    {
        QList<int> r;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("contagem"));
            db.setDatabaseName(QDir(pasta).filePath(QStringLiteral("TAVU.FDB")));
            db.setUserName(QStringLiteral("SYSDBA"));
            if (!db.open())
                qFatal("%s", qPrintable(db.lastError().text()));
            for (const char *t : {"TB_EMPRESA", "TB_PROPRIETARIO", "TB_EMPRESA_CNAE", "TB_EMPRESA_ATUACAO", "TB_IMPORTACAO"}) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
                r << (q.next() ? q.value(0).toInt() : -1);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("contagem"));
        return r;
    }

    static QString Arquivado(const QString &pasta)
    {
        return QDir(pasta).filePath(QStringLiteral("Logs/") + NomeArquivoArquivado(QStringLiteral("TAVU_INST"), QDate::currentDate()));
    }

    // Declarations once, the file archived.
    static void VerificarUmaVez(const QString &pasta, int empresas)
    {
        QCOMPARE(Contagens(pasta), (QList<int>{empresas, 2 * empresas, 3 * empresas, 2 * empresas, 1}));
        QVERIFY(!QFileInfo::exists(QDir(pasta).filePath(kArquivoInstalacao)));
        QVERIFY(QFileInfo(Arquivado(pasta)).isFile());
    }

private slots:
    // Killed anywhere (opening, upgrading, generating, inside the transaction, between the commit
    // and the archive), then started again: the declarations are there once and the file archived.
    void mortoEmMomentosAoAcaso()
    {
        const QString primeira = NovaPasta(kEmpresas);
        QElapsedTimer relogio;
        relogio.start();
        Rodar(primeira);
        const int duracao = int(relogio.elapsed());
        VerificarUmaVez(primeira, kEmpresas);

        const quint32 semente = QRandomGenerator::global()->generate();
        qInfo("seed %u, an uninterrupted run takes %d ms", semente, duracao);
        QRandomGenerator sorteio(semente);
        for (int tentativa = 0; tentativa < 5; ++tentativa) {
            const QString pasta = NovaPasta(kEmpresas);
            QProcess p;
            Iniciar(p, pasta);
            // The start-up takes most of a run; the later two thirds hold the import itself.
            const int espera = duracao / 3 + int(sorteio.bounded(duracao - duracao / 3 + 1));
            if (!p.waitForFinished(espera)) {
                p.kill();
                p.waitForFinished(30000);
                qInfo("killed at %d ms: %d companies in, the file %s", espera, int(Contagens(pasta).value(0)),
                      QFileInfo::exists(QDir(pasta).filePath(kArquivoInstalacao)) ? "in place" : "archived");
            }
            Rodar(pasta);
            VerificarUmaVez(pasta, kEmpresas);
            if (QTest::currentTestFailed())
                qInfo("failed after a kill at %d ms", espera);
        }
    }

    // Two copies started together: one imports, the other leaves the file to it.
    void doisProcessosJuntos()
    {
        const QString pasta = NovaPasta(kEmpresas);
        QProcess a, b;
        Iniciar(a, pasta);
        Iniciar(b, pasta);
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        const QString saida = QString::fromUtf8(a.readAll() + b.readAll());
        QCOMPARE(a.exitCode() + b.exitCode(), 0);
        QVERIFY2(!saida.contains(QLatin1String("MENSAGEM")), qPrintable(saida));
        VerificarUmaVez(pasta, kEmpresas);
    }

    // The rows committed but the file unable to leave its place (as after a crash between the commit
    // and the archive, or a full disk): told once; the next start archives it without importing again.
    void arquivoQueNaoSaiDoLugar()
    {
        const QString pasta = NovaPasta(20);
        // A folder where the archive should go: neither a rename nor a copy can land there.
        QVERIFY(QDir().mkpath(Arquivado(pasta) + QStringLiteral("/ocupado")));

        const QString saida = Rodar(pasta);
        QCOMPARE(saida.count(QLatin1String("MENSAGEM: ")), 1);
        QVERIFY2(saida.contains(QStringLiteral(" foi mantido; corrija ou remova-o e reinicie o programa.")), qPrintable(saida));
        QVERIFY(QFileInfo::exists(QDir(pasta).filePath(kArquivoInstalacao)));
        QCOMPARE(Contagens(pasta).value(0), 20);

        QVERIFY(QDir(Arquivado(pasta)).removeRecursively());
        QVERIFY(!Rodar(pasta).contains(QLatin1String("MENSAGEM")));
        VerificarUmaVez(pasta, 20);
    }

    // The installation import on a disk that fills while the rows go in, at two starts in a row:
    // each is told, nothing is written, the database stays sound and Logs takes only a few
    // kilobytes. Once space is freed the next start imports everything once.
    void discoCheio()
    {
        teste::DiscoPequeno disco(QStringLiteral("32m"));
        if (!disco.Montado())
            QSKIP(qPrintable(disco.Motivo()));
        const QString pasta = disco.Pasta();
        const int empresas = 600;
        NovaPasta(empresas, pasta);
        QVERIFY(QDir(pasta).mkpath(QStringLiteral("Logs")));

        // All but a little room for the log: far less than the rows need.
        const QString enchimento = QDir(pasta).filePath(QStringLiteral("enchimento"));
        {
            QFile f(enchimento);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const qint64 deixar = 192 * 1024;
            const QByteArray bloco(64 * 1024, '\0');
            while (QStorageInfo(pasta).bytesAvailable() > deixar + bloco.size())
                QVERIFY(f.write(bloco) == bloco.size() && f.flush());
        }
        const qint64 bancoAntes = QFileInfo(QDir(pasta).filePath(QStringLiteral("TAVU.FDB"))).size();

        for (int inicio = 1; inicio <= 2; ++inicio) {
            const QString saida = Rodar(pasta);
            QCOMPARE(saida.count(QLatin1String("MENSAGEM: ")), 1);
            QVERIFY2(saida.contains(QStringLiteral("Não foi possível importar os dados da instalação anterior.")),
                     qPrintable(saida));
            QVERIFY2(saida.contains(QStringLiteral("Não há espaço livre no disco")), qPrintable(saida));
            if (inicio == 1)
                qInfo("%s", qPrintable(saida.mid(saida.indexOf(QLatin1String("MENSAGEM: "))).trimmed()));
            QVERIFY(QFileInfo::exists(QDir(pasta).filePath(kArquivoInstalacao)));
            QCOMPARE(Contagens(pasta), (QList<int>{0, 0, 0, 0, 0}));
            qint64 logs = 0;
            for (const QFileInfo &f : QDir(QDir(pasta).filePath(QStringLiteral("Logs"))).entryInfoList(QDir::Files))
                logs += f.size();
            QVERIFY2(logs < 64 * 1024, qPrintable(QString::number(logs)));
        }
        qInfo("TAVU.FDB: %lld bytes before, %lld after two failed imports", bancoAntes,
              QFileInfo(QDir(pasta).filePath(QStringLiteral("TAVU.FDB"))).size());

        QVERIFY(QFile::remove(enchimento));
        QVERIFY(!Rodar(pasta).contains(QLatin1String("MENSAGEM")));
        VerificarUmaVez(pasta, empresas);
    }
};

QTEST_GUILESS_MAIN(TestImportacaoProcessos)
#include "test_importacao_processos.moc"
