// Printing a declaration to PDF: a declaration with 10 owners, 20 activities, an accountant and
// 600 characters of remarks, rendered by TRelTAVU::GerarPdf (queries, two-pass layout, painting)
// 50 times, against a bare QPdfWriter + QPainter that draws the same texts, lines and boxes at the
// same places (the display list of one rendering, replayed without the report layer), 50 times in
// the same run. Usage: bench_print [runs]. Last line: "ratio R" (ours / bare).
// "bench_print --amostra file.pdf" only writes a sample declaration (three owners, five activities,
// an accountant, 600 characters of remarks) to look at; "bench_print --visualizar" shows it in the
// print preview.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "declaration/uRelTAVU.h"
#include "platform/db/DB.h"
#include "platform/report/Relatorio.h"
#include "bench/support/GeradorEmpresas.h"
#include "tests/declaration/DeclaracaoImpressa.h"
#include "tests/support/TestSupport.h"

using namespace tavu;

namespace {

// The baseline: plain QPainter calls over the recorded elements.
void DesenharDireto(const QString &arquivo, const QPageLayout &pagina, const report::Tracos &tracos)
{
    // Each run writes the same file again, so only the last baseline PDF is left in the temporary
    // folder.
    QPdfWriter pdf(arquivo);
    pdf.setPageLayout(pagina);
    // 600 dots per inch, the same resolution as the recording pass in main, so the recorded areas
    // land at the same places on the page.
    pdf.setResolution(600);
    pdf.setTitle(QStringLiteral("TAVU"));
    pdf.setCreator(QStringLiteral("TAVU"));
    QPainter p(&pdf);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The display list holds one list of elements per page; a new page is started before every
    // page but the first, because the writer already has one open.
    for (size_t n = 0; n < tracos.size(); ++n) {
        if (n > 0)
            pdf.newPage();
        for (const report::Traco &t : tracos[n]) {
            // The painter state is saved and restored around every element, so one element's pen,
            // brush or font never carries over to the next.
            p.save();
            switch (t.tipo) {
            case report::Elemento::Tipo::Texto:
            case report::Elemento::Tipo::Memo:
                if (t.fundo.style() != Qt::NoBrush)
                    p.fillRect(t.area, t.fundo);
                p.setFont(t.fonte);
                p.setPen(t.caneta.color());
                // AlignJustify is masked off the recorded alignment; only Memo elements get word
                // wrap, so plain texts stay on one line inside their area.
                p.drawText(t.area, (t.alinhamento & ~Qt::AlignJustify) | (t.tipo == report::Elemento::Tipo::Memo ? Qt::TextWordWrap : 0),
                           t.texto);
                break;
            case report::Elemento::Tipo::Linha:
                p.setPen(t.caneta);
                // The line runs along the diagonal of its area, so a horizontal rule needs an area
                // of zero height.
                p.drawLine(t.area.topLeft(), t.area.bottomRight());
                break;
            case report::Elemento::Tipo::Retangulo:
                p.setPen(t.caneta);
                p.setBrush(t.fundo);
                p.drawRect(t.area);
                break;
            case report::Elemento::Tipo::Imagem:
                p.drawImage(t.area, t.imagem);
                break;
            case report::Elemento::Tipo::Desenho:
                // A custom drawing is replayed through its recorded callback with its band area,
                // scale and context; an element without a callback draws nothing.
                if (t.desenho)
                    t.desenho(p, t.areaBanda, t.escala, t.contexto);
                break;
            }
            p.restore();
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so offscreen must be set before
    // that; a platform the user set, or the preview, keeps the real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !(argc > 1 && QByteArray(argv[1]) == "--visualizar"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool visualizar = argc > 1 && QByteArray(argv[1]) == "--visualizar";
    const bool amostra = visualizar || (argc > 2 && QByteArray(argv[1]) == "--amostra");
    // The run count comes from atoi, clamped to at least 1: "bench_print 0" gives 1 run, no
    // argument gives 50, and the sample modes ignore it.
    const int vezes = argc > 1 && !amostra ? std::max(1, std::atoi(argv[1])) : 50;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString banco = teste::CopiarBancoEntregue(dir.path());

    db::TSQLConnection conexao;
    conexao.Params() << QStringLiteral("DataBase=") + banco << QStringLiteral("User_Name=SYSDBA");

    // 20 activities of the catalogue, the first the main one.
    teste::TDeclaracaoTeste d;
    d.proprietarios = 10;
    d.observacao = QStringLiteral("EMPRESA EM FASE DE REGULARIZAÇÃO DO ALVARÁ SANITÁRIO. ").repeated(12).left(600);
    // The default activities are replaced by catalogue entries; the first one appended is marked
    // main, since the list is still empty at that moment.
    d.atividades.clear();
    {
        db::TSQLQuery q;
        q.SetSQLConnection(&conexao);
        // The 20 highest codes of the catalogue, or fewer if the catalogue holds fewer.
        q.SetSQL(QStringLiteral("SELECT FIRST 20 ID_CNAE FROM TB_CNAE ORDER BY ID_CNAE DESC"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            d.atividades.append({q.FieldByName(QStringLiteral("ID_CNAE"))->Value().toInt(), d.atividades.isEmpty()});
        q.Close();
    }
    // The sample overwrites owners, activities and remarks with fixed values, so the activities
    // just read are discarded in this mode.
    if (amostra) {
        d.proprietarios = 3;
        d.atividades = {{4744099, true}, {4711302, false}, {5611201, false}, {4681801, false}, {9602501, false}};
        d.atuacoes = {1, 2, 5};
        d.observacao = QStringLiteral(
            "Contribuinte solicita a alteração do endereço de correspondência e a inclusão de duas atividades "
            "secundárias. A área construída foi conferida com a planta aprovada pela Secretaria de Obras em "
            "fevereiro. O alvará sanitário está em renovação junto à Vigilância Sanitária, protocolo nº 2231/2026, "
            "e deverá ser apresentado no prazo de 30 dias. O sócio Sócio Número 03 passa a responder pela empresa "
            "perante o Sistema NFS-e. Documentos conferidos no balcão de atendimento: contrato social consolidado, "
            "cartão do CNPJ, inscrição estadual e comprovante de endereço. Pendente apenas o laudo ambiental. Visto.");
    }
    // The declaration is written by ExecutarIsql through isql while this connection is closed; the
    // queries below open it again.
    conexao.Close();
    teste::ExecutarIsql(banco, teste::ScriptDeclaracao(d));

    db::TSQLQuery empresa;
    empresa.SetSQLConnection(&conexao);
    // This data set, the declaration's row from the list statement, is what both the preview and
    // GerarPdf print.
    empresa.SetSQL(teste::SqlLista(d.id));
    empresa.Open();
    TRelTAVU rel(&conexao);

    if (visualizar)
        return rel.Imprimir(&empresa, nullptr) ? 0 : 1;
    if (amostra) {
        // The sample remarks are not cut to 600 characters, so only a warning with their real
        // length is printed.
        if (d.observacao.size() != 600)
            std::fprintf(stderr, "remarks of %d characters\n", int(d.observacao.size()));
        const bool ok = rel.GerarPdf(&empresa, QString::fromLocal8Bit(argv[2]));
        // The page count is printed even when GerarPdf failed; the exit code carries the failure.
        std::printf("%s: %d pages\n", argv[2], rel.rpTAVU().Paginas());
        return ok ? 0 : 1;
    }
    const QString nosso = dir.filePath(QStringLiteral("nosso.pdf"));
    const QString direto = dir.filePath(QStringLiteral("direto.pdf"));
    // Warm-up (fonts, engine caches) and the display list of the baseline.
    if (!rel.GerarPdf(&empresa, nosso))
        return 1;
    report::Tracos tracos;
    {
        QPdfWriter pdf(direto);
        pdf.setPageLayout(rel.rpTAVU().pagina);
        pdf.setResolution(600);
        rel.rpTAVU().Renderizar(pdf, &tracos);
    }
    size_t elementos = 0;
    for (const auto &pagina : tracos)
        elementos += pagina.size();
    // One untimed baseline draw, so its first-use costs stay out of the measured runs.
    DesenharDireto(direto, rel.rpTAVU().pagina, tracos);

    // Alternating runs so that both sides see the same machine load.
    std::vector<double> tNosso, tRelatorio, tDireto;
    // Each iteration times the three paths back to back in milliseconds: the full report with
    // queries, the report layer alone on the layout it already holds, and the bare replay.
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        rel.GerarPdf(&empresa, nosso);
        tNosso.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        rel.rpTAVU().GerarPdf(nosso);
        tRelatorio.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        DesenharDireto(direto, rel.rpTAVU().pagina, tracos);
        tDireto.push_back(t.nsecsElapsed() / 1e6);
    }
    // Medians over the runs; the final ratio compares the full path with the bare replay, not the
    // report layer alone.
    const double mNosso = bench::Mediana(tNosso), mRelatorio = bench::Mediana(tRelatorio), mDireto = bench::Mediana(tDireto);
    std::printf("declaration: %d owners, %d activities, %d pages, %zu drawn elements; %d runs each\n",
                d.proprietarios, int(d.atividades.size()), int(tracos.size()), elementos, vezes);
    std::printf("TRelTAVU::GerarPdf (queries + layout + paint): median %.1f ms\n", mNosso);
    std::printf("report layer only (layout + paint):           median %.1f ms\n", mRelatorio);
    std::printf("bare QPdfWriter + QPainter (same drawing):     median %.1f ms\n", mDireto);
    std::printf("ratio %.2f\n", mNosso / mDireto);
    return 0;
}
