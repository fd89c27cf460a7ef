// Spreadsheet export of a large list: ExportarExcel over the grid of a cached data set holding every
// TB_EMPRESA row (SELECT * FROM TB_EMPRESA, dates formatted, one column hidden), against a plain
// libxlsxwriter program writing the same cells (same texts, same bold range, constant-memory mode),
// in the same run. The viewer is not started.
// Usage: bench_export [rows [database]]   (default 100000 rows in a fresh copy of TAVU.FDB; a
// database given is used as it is). Last line: "ratio R" (ours / plain libxlsxwriter).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "bench/support/GeradorEmpresas.h"
#include "foundation/uFuncoes.h"
#include "platform/db/DB.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/TDBGrid.h"

using namespace tavu;

namespace {

// Every cell the export writes, as UTF-8 texts laid end to end (each ended by '\0').
struct Celulas
{
    std::string texto;
    std::vector<uint32_t> inicio;  // per cell, row-major; UINT32_MAX = empty cell
    int linhas = 0, colunas = 0;
    std::string titulo, subtitulo;
    std::vector<std::string> cabecalhos;
};

Celulas ColetarCelulas(ui::TDBGrid &grade, const QString &titulo)
{
    Celulas c;
    const QList<int> ordem = grade.ColunasNaOrdemDaVisao();
    c.linhas = grade.RowCount();
    c.colunas = int(ordem.size());
    c.titulo = titulo.toStdString();
    for (int col : ordem)
        c.cabecalhos.push_back(grade.Titulo(col).toStdString());
    c.inicio.reserve(size_t(c.linhas) * size_t(c.colunas));
    for (int r = 0; r < c.linhas; ++r)
        for (int col : ordem) {
            const QByteArray t = grade.TextoCelula(r, col).toUtf8();
            if (t.isEmpty()) {
                c.inicio.push_back(std::numeric_limits<uint32_t>::max());
                continue;
            }
            c.inicio.push_back(uint32_t(c.texto.size()));
            c.texto.append(t.constData(), size_t(t.size()));
            c.texto.push_back('\0');
        }
    return c;
}

// The baseline: the shortest libxlsxwriter program that writes the same workbook.
double TempoLibxlsxwriter(const Celulas &c, const QString &arquivo)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(arquivo).constData(), &opcoes);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "TAVUs");
    lxw_format *negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    format_set_font_size(negrito, 11);
    worksheet_write_string(ws, 0, 0, c.titulo.c_str(), negrito);
    worksheet_write_blank(ws, 0, 1, negrito);
    worksheet_write_blank(ws, 1, 0, negrito);
    worksheet_write_blank(ws, 1, 1, negrito);
    for (int i = 0; i < c.colunas; ++i)
        worksheet_write_string(ws, 2, lxw_col_t(i), c.cabecalhos[size_t(i)].c_str(), nullptr);
    size_t k = 0;
    for (int r = 0; r < c.linhas; ++r)
        for (int i = 0; i < c.colunas; ++i, ++k)
            if (c.inicio[k] != std::numeric_limits<uint32_t>::max())
                worksheet_write_string(ws, lxw_row_t(3 + r), lxw_col_t(i), c.texto.data() + c.inicio[k], nullptr);
    if (workbook_close(wb) != LXW_NO_ERROR) {
        std::fprintf(stderr, "libxlsxwriter could not write %s\n", qPrintable(arquivo));
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e9;
}

double TempoNosso(ui::TDBGrid &grade, db::TDataSet &dados, QString &arquivo)
{
    sheet::RoteiroVisualizador semVisualizador;
    QElapsedTimer t;
    t.start();
    arquivo = ExportarExcel(QStringLiteral("TAVUs"), QStringLiteral("Lista de TAVUs"), QString(), &grade, &dados);
    const double s = t.nsecsElapsed() / 1e9;
    if (semVisualizador.Abertos() != QStringList{arquivo}) {
        std::fprintf(stderr, "the export did not hand its file to the viewer\n");
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char **argv)
{
    bench::SemTelaPorPadrao();
    QApplication app(argc, argv);
    const int total = bench::NumeroDaLinhaDeComando(argc, argv, 100000);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const QString banco = bench::BancoDaLinhaDeComando(argc, argv, dir.path(), total);

    db::TSQLConnection conexao;
    conexao.Params() << QStringLiteral("DataBase=") + banco << QStringLiteral("User_Name=SYSDBA");
    db::TSQLQuery qrEmpresa;
    qrEmpresa.SetSQLConnection(&conexao);
    qrEmpresa.SetSQL(QStringLiteral("SELECT * FROM TB_EMPRESA"));
    db::TDataSetProvider dspEmpresa;
    dspEmpresa.SetDataSet(&qrEmpresa);
    db::TClientDataSet cdDados;
    cdDados.SetProvider(&dspEmpresa);
    cdDados.AfterOpen = [](db::TDataSet *ds) { FormatarDatas(ds); };
    db::TDataSource dsEmpresa;
    dsEmpresa.SetDataSet(&cdDados);
    ui::TDBGrid grade;
    grade.resize(1200, 700);
    grade.SetDataSource(&dsEmpresa);
    cdDados.Open();
    conexao.Close();
    if (cdDados.RecordCount() != total) {
        std::fprintf(stderr, "read %d rows, expected %d\n", cdDados.RecordCount(), total);
        return 1;
    }
    // As a list screen would show it: every field a column, the key hidden, sorted by name.
    const QStringList campos = cdDados.FieldNames();
    for (const QString &campo : campos)
        grade.AdicionarColuna(campo, QString(), campo != QLatin1String("ID_EMPRESA"));
    grade.Ordenar(grade.ColunaPorCampo(QStringLiteral("NM_RAZAO_SOCIAL")));

    const Celulas celulas = ColetarCelulas(grade, QStringLiteral("Lista de TAVUs"));
    const QString base = dir.filePath(QStringLiteral("base.xlsx"));

    // Two alternating rounds each; the best of each side counts.
    double nosso = std::numeric_limits<double>::max(), lxw = nosso;
    QString arquivo;
    for (int rodada = 0; rodada < 2; ++rodada) {
        lxw = std::min(lxw, TempoLibxlsxwriter(celulas, base));
        nosso = std::min(nosso, TempoNosso(grade, cdDados, arquivo));
        if (rodada == 0)
            QFile::remove(arquivo);
    }
    const qint64 tamNosso = QFileInfo(arquivo).size(), tamBase = QFileInfo(base).size();
    QFile::remove(arquivo);
    const double cells = double(celulas.linhas) * celulas.colunas;
    std::printf("cells: %d rows x %d columns\n", celulas.linhas, celulas.colunas);
    std::printf("plain libxlsxwriter (constant memory): %.3f s  %.0f cells/s  %lld bytes\n", lxw, cells / lxw,
                static_cast<long long>(tamBase));
    std::printf("ExportarExcel from the grid:           %.3f s  %.0f cells/s  %lld bytes\n", nosso, cells / nosso,
                static_cast<long long>(tamNosso));
    std::printf("peak memory (ru_maxrss):               %.1f MiB\n", bench::PicoMemoriaMiB());
    std::printf("ratio %.2f\n", nosso / lxw);
    return 0;
}
