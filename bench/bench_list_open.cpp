// Opening the declaration list on a large table: TdfmCnsTAVU created and shown (its list statement
// through the module's provider into its cached data set) until the grid has painted its first
// screenful, then the event loop run until the list holds every row, against a raw forward-only
// scan of the same statement through the driver (every value read, in a child process like the
// list's), and isql-fb fetching it to /dev/null, in the same run on the same file. The list runs in a
// child process of its own, so its peak resident memory is the list's; memory per row is that peak
// less the process's size before the list was created, over the rows.
// Usage: bench_list_open [rows [database]]   (default 1000000 rows in a generated file kept between
// runs, see BancoEmCache; a database given is used as it is). Last line: "ratio R" (every row in the
// list / raw scan).
// With TAVU_BENCH_SERVIDOR=1 the list is also opened through a private Firebird server on a loopback
// port serving the same file (shared-database installations), and both times are printed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>
#include <memory>

#include "bench/support/GeradorEmpresas.h"
#include "foundation/Configuracao.h"
#include "declaration/uCnsTAVU.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "platform/db/DB.h"
#include "platform/ui/TDBGrid.h"
#include "tests/support/ServidorFirebird.h"

using namespace tavu;

namespace {

// The child: opens the list on TAVU.FDB of the current directory and prints
// "<seconds to the first screenful> <seconds to every row> <rows> <peak MiB> <MiB before the list>
// <characters of the first screenful>".
int AbrirLista()
{
    auto geral = std::make_unique<TDMGeral>();
    geral->Sessao.CD_USUARIO = 1;
    geral->Sessao.CD_MODULO = 1;
    geral->Sessao.CD_TELA = 11;
    const QByteArray porta = qgetenv("TAVU_BENCH_PORTA_SERVIDOR");
    if (!porta.isEmpty()) {
        geral->Sessao.HostName = QStringLiteral("127.0.0.1");
        geral->Sessao.Porta = QString::fromLatin1(porta);
        geral->Sessao.UsaServidor = true;
        DefinirSenhaBanco(QString::fromUtf8(qgetenv("TAVU_BENCH_SENHA_SERVIDOR")));
    }
    geral->ConectarBanco();
    const double antes = bench::PicoMemoriaMiB();

    QElapsedTimer t;
    t.start();
    auto modulo = std::make_unique<TDMModulo>();
    const double tModulo = t.nsecsElapsed() / 1e9;
    auto lista = std::make_unique<TdfmCnsTAVU>();
    const double tLista = t.nsecsElapsed() / 1e9;
    lista->setWindowState(Qt::WindowNoState);
    lista->resize(1280, 900);
    lista->show();  // reads the first part of the declarations
    const double tShow = t.nsecsElapsed() / 1e9;
    QApplication::processEvents();
    const double tEventos = t.nsecsElapsed() / 1e9;
    const QPixmap tela = lista->grab();  // the first paint: a screenful of rows
    const double s = t.nsecsElapsed() / 1e9;
    if (qEnvironmentVariableIsSet("TAVU_BENCH_ETAPAS"))
        std::fprintf(stderr, "module %.3f  list %.3f  show %.3f  events %.3f  grab %.3f\n", tModulo, tLista, tShow,
                     tEventos, s);

    ui::TDBGrid *grade = lista->cxGrid1;
    const int primeira = grade->Vista()->rowAt(0);
    const int ultima = grade->Vista()->rowAt(grade->Vista()->viewport()->height() - 1);
    qsizetype caracteres = 0;
    for (int r = primeira; r >= 0 && r <= ultima; ++r)
        for (int c = 0; c < grade->ColumnCount(); ++c)
            caracteres += grade->TextoCelula(r, c).size();
    // The rest come from the event loop while the screen is up.
    while (lista->cdDados->LeituraPendente())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double todas = t.nsecsElapsed() / 1e9;
    std::printf("%.6f %.6f %d %.1f %.1f %lld\n", s, todas, grade->RowCount(), bench::PicoMemoriaMiB(), antes,
                qlonglong(caracteres));
    std::fflush(stdout);
    return tela.isNull() ? 1 : 0;
}

// The child of the anchor: the list statement scanned forward-only on TAVU.FDB of the current
// directory, every value read; prints "<seconds> <rows>".
int VarrerCru()
{
    QElapsedTimer t;
    t.start();
    int linhas = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("cru"));
        db.setDatabaseName(QDir::current().absoluteFilePath(QStringLiteral("TAVU.FDB")));
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            return 1;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(TdfmCnsTAVU::SQLLista()))
            return 1;
        const int colunas = q.record().count();
        while (q.next()) {
            ++linhas;
            for (int c = 0; c < colunas; ++c)
                (void)q.value(c);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cru"));
    std::printf("%.6f %d\n", t.nsecsElapsed() / 1e9, linhas);
    std::fflush(stdout);
    return 0;
}

double TempoCru(const QString &arquivo)
{
    QProcess p;
    p.setWorkingDirectory(QFileInfo(arquivo).absolutePath());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cru")});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the raw scan failed (exit %d)\n", p.exitCode());
        std::exit(1);
    }
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().section(QLatin1Char(' '), 0, 0).toDouble();
}

struct Medida
{
    double segundos = 0, todas = 0, picoMiB = 0, antesMiB = 0;
    int linhas = 0;
    qlonglong caracteres = 0;
};

Medida TempoNosso(const QString &arquivo, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QFileInfo(arquivo).absolutePath());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lista")});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the list process failed (exit %d)\n", p.exitCode());
        std::exit(1);
    }
    const QStringList partes = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    Medida m;
    if (partes.size() == 6) {
        m.segundos = partes[0].toDouble();
        m.todas = partes[1].toDouble();
        m.linhas = partes[2].toInt();
        m.picoMiB = partes[3].toDouble();
        m.antesMiB = partes[4].toDouble();
        m.caracteres = partes[5].toLongLong();
    }
    return m;
}

}  // namespace

int main(int argc, char **argv)
{
    bench::SemTelaPorPadrao();
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lista") == 0)
        return AbrirLista();
    if (argc > 1 && qstrcmp(argv[1], "--cru") == 0)
        return VarrerCru();

    const int total = bench::NumeroDaLinhaDeComando(argc, argv, 1000000);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QString arquivo = argc > 2 ? bench::BancoDaLinhaDeComando(argc, argv, dir.path(), total) : bench::BancoEmCache(total);
    // The list opens TAVU.FDB of its folder.
    if (QFileInfo(arquivo).fileName() != QLatin1String("TAVU.FDB")) {
        const QString copia = dir.filePath(QStringLiteral("TAVU.FDB"));
        if (!QFile::copy(arquivo, copia))
            return 1;
        arquivo = copia;
    }

    const QString script = dir.filePath(QStringLiteral("select.sql"));
    bench::EscreverScript(script, TdfmCnsTAVU::SQLLista());

    // Two alternating rounds each; the best of each side counts (the first run also warms the cache).
    double isql = std::numeric_limits<double>::max(), cru = isql;
    Medida nosso;
    nosso.segundos = nosso.todas = isql;
    for (int rodada = 0; rodada < 2; ++rodada) {
        isql = std::min(isql, bench::TempoIsql(arquivo, script));
        cru = std::min(cru, TempoCru(arquivo));
        const Medida m = TempoNosso(arquivo);
        if (m.todas < nosso.todas)
            nosso = m;
    }
    if (nosso.linhas != total || nosso.caracteres == 0) {
        std::fprintf(stderr, "the list shows %d rows (%lld characters on screen), expected %d rows\n", nosso.linhas,
                     nosso.caracteres, total);
        return 1;
    }
    std::printf("isql-fb to /dev/null:               %.3f s  %.0f rows/s\n", isql, total / isql);
    std::printf("raw forward-only scan (driver):     %.3f s  %.0f rows/s\n", cru, total / cru);
    std::printf("list open to first screenful:       %.3f s\n", nosso.segundos);
    std::printf("list open to every row:             %.3f s  %.0f rows/s\n", nosso.todas, total / nosso.todas);
    std::printf("peak memory of the list process:    %.1f MiB (%.1f MiB before the list)\n", nosso.picoMiB,
                nosso.antesMiB);
    if (qEnvironmentVariable("TAVU_BENCH_SERVIDOR") == QLatin1String("1")) {
        const QString senha = QStringLiteral("bench");
        teste::ServidorFirebird servidor;
        if (!servidor.Iniciar(dir.filePath(QStringLiteral("servidor")), arquivo, senha)) {
            std::fprintf(stderr, "private server: %s\n", qPrintable(servidor.Erro()));
            return 1;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVU_BENCH_PORTA_SERVIDOR"), QString::number(servidor.Porta()));
        env.insert(QStringLiteral("TAVU_BENCH_SENHA_SERVIDOR"), senha);
        Medida remoto;
        remoto.todas = std::numeric_limits<double>::max();
        for (int rodada = 0; rodada < 2; ++rodada) {
            const Medida m = TempoNosso(arquivo, env);
            if (m.todas < remoto.todas)
                remoto = m;
        }
        if (remoto.linhas != total) {
            std::fprintf(stderr, "over the server the list shows %d rows, expected %d\n", remoto.linhas, total);
            return 1;
        }
        std::printf("list over a loopback server:        first screenful %.3f s, every row %.3f s (embedded %.3f s, %.2fx)\n",
                    remoto.segundos, remoto.todas, nosso.todas, remoto.todas / nosso.todas);
    }
    std::printf("peak memory per row:                %.2f KiB (the list's own: %.2f KiB)\n",
                nosso.picoMiB * 1024 / total, (nosso.picoMiB - nosso.antesMiB) * 1024 / total);
    std::printf("first screenful / raw scan:         %.3f\n", nosso.segundos / cru);
    std::printf("ratio %.2f\n", nosso.todas / cru);
    return 0;
}
