// Start-up of the program, from the process being started to its main window's first frame on
// screen, against a bare Qt program that attaches the same TAVU.FDB through the same embedded
// engine and shows an empty maximised main window. Both run from one copy of the program folder
// (automatic sign-in, the delivered database), N pairs interleaved, the order inside a pair
// alternating; one unmeasured pair first. Last line: "ratio R" = median of ours / median of the
// bare program's.
//
//   bench_start [pairs]
//   bench_start --nu <folder>      (the bare program itself; run by the benchmark)
#include "bench/support/GeradorEmpresas.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const QByteArray kAviso = "janela mostrada";

// The first frame on screen: written once, then the run ends.
class TAviso : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (!m_avisado && evento->type() == QEvent::Expose && static_cast<QWindow *>(objeto)->isExposed()) {
            m_avisado = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("%s\n", kAviso.constData());
                std::fflush(stdout);
                QApplication::closeAllWindows();
            });
        }
        return false;
    }

private:
    bool m_avisado = false;
};

int ProgramaNu(int argc, char **argv, const QString &pasta)
{
    QDir::setCurrent(pasta);
    qputenv("FIREBIRD", QFile::encodeName(pasta));
    QApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("nu"));
    db.setDatabaseName(QDir(pasta).filePath(QStringLiteral("TAVU.FDB")));
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("masterkey"));
    if (!db.open()) {
        std::fprintf(stderr, "cannot attach: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    int r = 0;
    {
        QMainWindow janela;
        janela.setWindowTitle(QStringLiteral("nu"));
        janela.showMaximized();
        janela.windowHandle()->installEventFilter(new TAviso(janela.windowHandle()));
        r = app.exec();
    }
    db.close();
    return r;
}

void Copiar(const QString &de, const QString &para)
{
    QDirIterator it(de, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString origem = it.next();
        const QString destino = QDir(para).filePath(QDir(de).relativeFilePath(origem));
        if (it.fileInfo().isDir())
            QDir().mkpath(destino);
        else if (!QFile::copy(origem, destino))
            qFatal("cannot copy %s", qPrintable(origem));
    }
}

// Milliseconds from start to the window's first frame; -1 when the program did not show it.
qint64 Medir(const QString &programa, const QStringList &args, const QString &pasta)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVU_SAIR_AO_MOSTRAR"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    QElapsedTimer relogio;
    relogio.start();
    p.start(programa, args);
    QByteArray saida;
    qint64 ms = -1;
    while (p.waitForReadyRead(30000)) {
        saida += p.readAllStandardOutput();
        if (saida.contains(kAviso)) {
            ms = relogio.elapsed();
            break;
        }
    }
    if (!p.waitForFinished(30000))
        p.kill();
    if (ms < 0)
        std::fprintf(stderr, "%s showed no window: %s %s\n", qPrintable(programa), saida.constData(),
                     p.readAllStandardError().constData());
    return ms;
}

qint64 Mediana(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    tavu::bench::SemTelaPorPadrao();
    if (argc > 2 && std::strcmp(argv[1], "--nu") == 0)
        return ProgramaNu(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int pares = tavu::bench::NumeroDaLinhaDeComando(argc, argv, 15);
    QTemporaryDir dir;
    const QString pasta = dir.path();
    Copiar(QStringLiteral(TAVU_PROGRAM_DIR), pasta);
    const QString nosso = QDir(pasta).filePath(QStringLiteral("tavu"));
    if (!QFileInfo(nosso).isExecutable())
        qFatal("no program at %s", qPrintable(nosso));
    const QString nu = QCoreApplication::applicationFilePath();
    const QStringList argsNu{QStringLiteral("--nu"), pasta};

    QList<qint64> nossos, nus;
    for (int i = -1; i < pares; ++i) {
        qint64 a, b;
        if (i % 2 == 0) {
            a = Medir(nosso, {}, pasta);
            b = Medir(nu, argsNu, pasta);
        } else {
            b = Medir(nu, argsNu, pasta);
            a = Medir(nosso, {}, pasta);
        }
        if (a < 0 || b < 0)
            return 1;
        if (i < 0)
            continue;
        nossos << a;
        nus << b;
        std::printf("pair %2d: ours %lld ms, bare %lld ms\n", i + 1, a, b);
    }
    const qint64 mNosso = Mediana(nossos), mNu = Mediana(nus);
    std::printf("median of %d: ours %lld ms, bare Qt attaching TAVU.FDB %lld ms\n", pares, mNosso, mNu);
    std::printf("ratio %.2f\n", mNu > 0 ? double(mNosso) / double(mNu) : 0.0);
    return 0;
}
