// Loading a large list: SELECT * FROM TB_EMPRESA through TDataSetProvider into TClientDataSet shown
// by the grid's model (a screenful of cells formatted, as the first paint does), against isql-fb
// fetching the same statement to /dev/null, in the same run on the same file.
// Usage: bench_list_load [rows [database]]   (default 100000 rows in a fresh copy of TAVU.FDB; a
// database given is used as it is). Last line: "ratio R" (ours / isql).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

#include "bench/support/GeradorEmpresas.h"
#include "platform/db/DB.h"
#include "platform/ui/TDBGrid.h"

using namespace tavu::db;

namespace {

const QString kSql = QStringLiteral("SELECT * FROM TB_EMPRESA");

double TempoNosso(const QString &arquivo, int &linhas)
{
    QElapsedTimer t;
    t.start();
    TSQLConnection conexao;
    conexao.Params() << QStringLiteral("DataBase=") + arquivo << QStringLiteral("User_Name=SYSDBA");
    TSQLQuery qrEmpresa;
    qrEmpresa.SetSQLConnection(&conexao);
    qrEmpresa.SetSQL(kSql);
    TDataSetProvider dspEmpresa;
    dspEmpresa.SetDataSet(&qrEmpresa);
    TClientDataSet cdDados;
    cdDados.SetProvider(&dspEmpresa);
    TDataSource dsEmpresa;
    dsEmpresa.SetDataSet(&cdDados);
    tavu::ui::ModeloGrid modelo;
    modelo.SetDataSource(&dsEmpresa);
    cdDados.Open();
    // The first paint of the grid: a screenful of rows, every column formatted.
    qsizetype caracteres = 0;
    for (int r = 0; r < std::min(40, modelo.rowCount()); ++r)
        for (int c = 0; c < modelo.columnCount(); ++c)
            caracteres += modelo.data(modelo.index(r, c), Qt::DisplayRole).toString().size();
    const double s = t.nsecsElapsed() / 1e9;
    if (modelo.rowCount() != cdDados.RecordCount() || caracteres == 0) {
        std::fprintf(stderr, "the grid's model does not show the rows\n");
        std::exit(1);
    }
    linhas = cdDados.RecordCount();
    cdDados.Close();
    conexao.Close();
    return s;
}

}  // namespace

int main(int argc, char **argv)
{
    tavu::bench::SemTelaPorPadrao();
    QApplication app(argc, argv);
    const int total = tavu::bench::NumeroDaLinhaDeComando(argc, argv, 100000);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const QString arquivo = tavu::bench::BancoDaLinhaDeComando(argc, argv, dir.path(), total);

    const QString script = dir.filePath(QStringLiteral("select.sql"));
    tavu::bench::EscreverScript(script, kSql);

    // Two alternating rounds each; the best of each side counts (the first run also warms the cache).
    double isql = std::numeric_limits<double>::max(), nosso = isql;
    int linhas = 0;
    for (int rodada = 0; rodada < 2; ++rodada) {
        isql = std::min(isql, tavu::bench::TempoIsql(arquivo, script));
        nosso = std::min(nosso, TempoNosso(arquivo, linhas));
    }
    if (linhas != total) {
        std::fprintf(stderr, "read %d rows, expected %d\n", linhas, total);
        return 1;
    }
    std::printf("isql-fb to /dev/null:            %.3f s  %.0f rows/s\n", isql, total / isql);
    std::printf("provider -> cached set -> grid:  %.3f s  %.0f rows/s\n", nosso, total / nosso);
    std::printf("peak memory (ru_maxrss):         %.1f MiB\n", tavu::bench::PicoMemoriaMiB());
    std::printf("ratio %.2f\n", nosso / isql);
    return 0;
}
