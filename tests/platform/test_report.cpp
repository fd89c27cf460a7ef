/*
 * Checks report generation end to end: a Relatorio's pages are built and written to PDF, and the
 * text is read back with the external pdftotext and pdfinfo tools. Each test builds a report from
 * a page header and parts (SubRelatorio). Each part has bands whose elements take fixed strings or
 * callbacks on a Contexto. The tests then compare the page count, the per-page text, the text
 * order, the PDF metadata and the recorded display list (Tracos). Grid printing via LinkGrade and
 * ImpressoraGrade is covered, and so is the interactive preview window: its scroll position while
 * resized, and what it does when data fails mid-paint.
 */
#include <QApplication>
#include <QGraphicsView>
#include <QScrollBar>
#include <QPrintPreviewWidget>
#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "platform/os/Erro.h"
#include "platform/report/ImpressaoGrade.h"
#include "platform/report/JanelaVisualizacao.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Mensagens.h"

using namespace tavu::report;

namespace {

// Runs pdftotext in layout mode with "-" as output, so the text comes back on standard output. A
// timeout after 60 s or a nonzero exit stops the whole test run through qFatal rather than failing
// one check.
QString TextoPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("pdftotext failed on %s", qPrintable(arquivo));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext separates pages with a form feed, so element i of the list holds the text of page i +
// 1.
QStringList PaginasPdf(const QString &arquivo) { return TextoPdf(arquivo).split(QLatin1Char('\f')); }

// Every test names the same font family and passes an explicit point size, so row heights and line
// wrapping do not depend on the machine's default font.
QFont Fonte(int pt, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"), pt);
    f.setBold(negrito);
    return f;
}

}  // namespace

class TesteRelatorio : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test; m_dir is created once for the whole object, so every file the tests
    // write lands in the same temporary folder.
    void init() { QVERIFY(m_dir.isValid()); }

    // Page header on every page with the page count from the first pass.
    void paginaXdeY()
    {
        Relatorio r;
        r.NovoCabecalho(15).Texto(QRectF(0, 0, 190, 10),
                                  [](const Contexto &c) {
                                      return QStringLiteral("Página %1 de %2").arg(c.pagina).arg(c.totalPaginas);
                                  },
                                  Fonte(10), Qt::AlignRight | Qt::AlignVCenter);
        SubRelatorio &s = r.NovaParte();
        s.Linhas = [] { return 120; };
        s.Detalhe(8).Texto(QRectF(0, 0, 100, 8), [](const Contexto &c) { return QStringLiteral("Linha %1").arg(c.linha + 1); },
                           Fonte(9));
        const QString pdf = m_dir.filePath(QStringLiteral("a.pdf"));
        // GerarPdf returns the number of pages written; the checks below rely on it to index the
        // page texts.
        const int n = r.GerarPdf(pdf);
        // 277 mm usable, 15 mm header: 32 rows a page -> 4 pages.
        QCOMPARE(n, 4);
        const QStringList paginas = PaginasPdf(pdf);
        // Every page must carry the header with its own number and the total. This total is known
        // only after the first pass has counted the pages.
        for (int i = 1; i <= n; ++i)
            QVERIFY2(paginas[i - 1].contains(QStringLiteral("Página %1 de 4").arg(i)), qPrintable(paginas[i - 1]));
        // 262 mm left under the header divided by 8 mm rows is 32.75, so page 1 ends at "Linha 32"
        // and page 2 begins at 33. 120 = 3 × 32 + 24 leaves 24 rows for the fourth page, ending at
        // "Linha 120".
        QVERIFY(paginas[0].contains(QLatin1String("Linha 32")));
        QVERIFY(!paginas[0].contains(QLatin1String("Linha 33")));
        QVERIFY(paginas[1].contains(QLatin1String("Linha 33")));
        QVERIFY(paginas[3].contains(QLatin1String("Linha 120")));
    }

    // Hidden sub-reports leave no gap; a kept-together part moves whole to the next page;
    // a memo grows and pushes what is below it.
    void partesEmpilhadas()
    {
        Relatorio r;
        SubRelatorio &a = r.NovaParte(QStringLiteral("a"));
        a.Detalhe(200).Texto(QRectF(0, 0, 100, 8), QStringLiteral("PARTE A"), Fonte(10));
        SubRelatorio &oculta = r.NovaParte(QStringLiteral("oculta"));
        // A part whose Visivel returns false must take no space. If its 50 mm counted, B would end
        // at 200 + 50 + 40 = 290 mm, past the 277 mm page, and "PARTE B" would not be on page 1.
        oculta.Visivel = [] { return false; };
        oculta.Detalhe(50).Texto(QRectF(0, 0, 100, 8), QStringLiteral("OCULTA"), Fonte(10));
        SubRelatorio &b = r.NovaParte(QStringLiteral("b"));
        b.Detalhe(40).Texto(QRectF(0, 0, 100, 8), QStringLiteral("PARTE B"), Fonte(10));
        SubRelatorio &c = r.NovaParte(QStringLiteral("c"));
        // With manterJunto set, title, three detail rows and summary must start on the same page.
        // Even before the memo grows, 10 + 3 × 10 + 10 = 50 mm cannot fit in the 37 mm left after
        // 240 mm.
        c.manterJunto = true;
        c.Titulo(10).Texto(QRectF(0, 0, 100, 8), QStringLiteral("TITULO C"), Fonte(10, true));
        c.Linhas = [] { return 3; };
        c.Detalhe(10).Texto(QRectF(0, 0, 100, 8), [](const Contexto &k) { return QStringLiteral("C%1").arg(k.linha); },
                            Fonte(10));
        const QString longo = QStringLiteral("palavra ").repeated(200);
        Banda &m = c.Resumo(10);
        // The memo is laid out in a 5 mm tall box, but 200 repeated words need many lines at 190
        // mm wide. The box grows, and the text placed at y = 6 has to move down with it.
        m.Memo(QRectF(0, 0, 190, 5), [longo](const Contexto &) { return longo; }, Fonte(10));
        m.Texto(QRectF(0, 6, 100, 4), QStringLiteral("DEPOIS DO MEMO"), Fonte(10));

        const QString pdf = m_dir.filePath(QStringLiteral("b.pdf"));
        QCOMPARE(r.GerarPdf(pdf), 2);
        const QStringList pag = PaginasPdf(pdf);
        QVERIFY(pag[0].contains(QLatin1String("PARTE A")));
        QVERIFY(pag[0].contains(QLatin1String("PARTE B")));
        QVERIFY(!pag[0].contains(QLatin1String("OCULTA")));
        // 200 + 40 = 240 mm used; C needs 10 + 30 + a grown memo: it goes whole to page 2.
        QVERIFY(!pag[0].contains(QLatin1String("TITULO C")));
        QVERIFY(pag[1].contains(QLatin1String("TITULO C")));
        QVERIFY(pag[1].contains(QLatin1String("C2")));
        // The text below the memo comes after all of the memo's lines.
        const QString p2 = pag[1];
        QVERIFY(p2.lastIndexOf(QLatin1String("palavra")) < p2.indexOf(QLatin1String("DEPOIS DO MEMO")));
    }

    // A justified memo grows like any other and keeps every word.
    void memoJustificado()
    {
        Relatorio r;
        // The sentence is repeated 12 times; counting "verdadeiras" afterwards proves that
        // justification dropped no word across line breaks.
        const QString texto = QStringLiteral("Declaro serem verdadeiras as informações prestadas. ").repeated(12);
        Banda &b = r.NovaParte().Detalhe(5);
        b.Memo(QRectF(0, 0, 120, 5), [texto](const Contexto &) { return texto; }, Fonte(10), Qt::AlignJustify);
        b.Texto(QRectF(0, 6, 100, 5), QStringLiteral("FIM DO TEXTO"), Fonte(10));
        const QString pdf = m_dir.filePath(QStringLiteral("j.pdf"));
        QCOMPARE(r.GerarPdf(pdf), 1);
        // simplified collapses the spacing that justification and layout mode put between words,
        // so whole words can be counted.
        const QString t = TextoPdf(pdf).simplified();
        QCOMPARE(t.count(QStringLiteral("verdadeiras")), 12);
        QVERIFY(t.lastIndexOf(QStringLiteral("prestadas")) < t.indexOf(QLatin1String("FIM DO TEXTO")));
    }

    // Title and author reach the PDF's information dictionary; the file stays well-formed.
    void metadadosPdf_data()
    {
        QTest::addColumn<QString>("autor");
        QTest::newRow("ascii") << QStringLiteral("TAVU");
        // The accented author with parentheses checks that both characters survive into the
        // metadata strings.
        QTest::newRow("acentos") << QStringLiteral("Prefeitura (Núcleo)");
    }
    void metadadosPdf()
    {
        QFETCH(QString, autor);
        Relatorio r;
        r.titulo = QStringLiteral("TAVU");
        r.autor = autor;
        r.NovaParte().Detalhe(10).Texto(QRectF(0, 0, 100, 8), QStringLiteral("CONTEÚDO"), Fonte(10));
        // A 300 mm detail band is taller than the page, which forces a second page and so gives a
        // file of two pages to validate.
        r.NovaParte().Detalhe(300).Texto(QRectF(0, 0, 100, 8), QStringLiteral("SEGUNDA"), Fonte(10));
        const QString pdf = m_dir.filePath(QStringLiteral("m.pdf"));
        QCOMPARE(r.GerarPdf(pdf), 2);
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(p.waitForFinished(60000));
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());  // no repaired cross-reference
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("(^|\\n)Title: +TAVU\\n"))), qPrintable(info));
        // The author is escaped because the parentheses of the "acentos" row would otherwise act
        // as a regular-expression group.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("\\nAuthor: +") + QRegularExpression::escape(autor) +
                                                  QStringLiteral("\\n"))),
                 qPrintable(info));
        const QStringList pag = PaginasPdf(pdf);
        QVERIFY(pag[0].contains(QStringLiteral("CONTEÚDO")));
        QVERIFY(pag[1].contains(QStringLiteral("SEGUNDA")));
    }

    // The display list holds what was painted, where it was painted.
    void registro()
    {
        Relatorio r;
        r.NovoCabecalho(20).Retangulo(QRectF(10, 5, 30, 10), QPen(Qt::black, 0.3, Qt::DashLine));
        Banda &b = r.NovaParte().Detalhe(5);
        b.Memo(QRectF(0, 0, 50, 5), [](const Contexto &) { return QStringLiteral("palavra ").repeated(30); }, Fonte(10));
        b.Texto(QRectF(0, 6, 50, 5), QStringLiteral("ABAIXO"), Fonte(10));
        QPdfWriter pdf(m_dir.filePath(QStringLiteral("r.pdf")));
        pdf.setPageLayout(r.pagina);
        // At 600 dpi one millimetre is 600 / 25.4 ≈ 23.6 device units, so the mm factor below
        // turns report millimetres into the coordinates recorded in Tracos.
        pdf.setResolution(600);
        Tracos tracos;
        // Renderizar paints onto the given device and fills tracos with one list of elements per
        // page. Here there is one page with three elements: the rectangle, the memo and the text
        // below it.
        QCOMPARE(r.Renderizar(pdf, &tracos), 1);
        QCOMPARE(tracos.size(), size_t(1));
        QCOMPARE(tracos[0].size(), size_t(3));
        const qreal mm = 600 / 25.4;
        QCOMPARE(tracos[0][0].tipo, Elemento::Tipo::Retangulo);
        QCOMPARE(tracos[0][0].caneta.style(), Qt::DashLine);
        // The header rectangle at x = 10 mm, 30 mm wide, must be recorded at about 236 and 709
        // device units, within one unit.
        QVERIFY(qAbs(tracos[0][0].area.left() - 10 * mm) < 1 && qAbs(tracos[0][0].area.width() - 30 * mm) < 1);
        // The text below the grown memo moved down by the memo's growth.
        const Traco &memo = tracos[0][1], &abaixo = tracos[0][2];
        QVERIFY(memo.area.height() > 10 * mm);
        // The text is declared 1 mm below the memo's 5 mm box (y = 6), so after growth its top
        // must sit 1 mm below the memo's real bottom, within 2 device units.
        QVERIFY(qAbs(abaixo.area.top() - (memo.area.bottom() + 1 * mm)) < 2);
        QCOMPARE(abaixo.texto, QStringLiteral("ABAIXO"));
    }

    void arquivoInvalido()
    {
        Relatorio r;
        r.NovaParte().Detalhe(5);
        // The folder does not exist, so writing fails. GerarPdf reports this by throwing ErroES,
        // not by returning a page count.
        QVERIFY_THROWS_EXCEPTION(tavu::ErroES, r.GerarPdf(QStringLiteral("/nao/existe/x.pdf")));
    }

    // A grid prints as shown: visible columns in visual order, sorted rows, custom page header.
    void gradeImpressa()
    {
        QStandardItemModel modelo(0, 3);
        modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Oculta"), QStringLiteral("Nome")});
        const QStringList nomes = {QStringLiteral("CARLOS"), QStringLiteral("ANA"), QStringLiteral("BEATRIZ")};
        for (int i = 0; i < nomes.size(); ++i)
            modelo.appendRow({new QStandardItem(QString::number(i + 1)), new QStandardItem(QStringLiteral("SEGREDO")),
                              new QStandardItem(nomes[i])});
        QTableView grade;
        grade.setModel(&modelo);
        // The hidden column 1 holds "SEGREDO", and sorting by column 2 reorders the names. The
        // printout must follow the view on both counts, not the model's raw order.
        grade.setColumnHidden(1, true);
        grade.setSortingEnabled(true);
        grade.sortByColumn(2, Qt::AscendingOrder);

        LinkGrade link(&grade);
        link.titulo = QStringLiteral("Clientes");
        int chamadas = 0;
        // The custom header replaces the default page header. It is called once per page, so with
        // one page chamadas must end at 1; num and den are only checked against each other.
        link.AoDesenharCabecalho = [&](LinkGrade &l, QPainter &p, int indice, const QRectF &ret, int num, int den) {
            ++chamadas;
            QVERIFY(num > den);
            p.setFont(Fonte(16, true));
            p.drawText(ret, Qt::AlignRight | Qt::AlignBottom,
                       QString::asprintf("Pagina %d de %d", indice + 1, l.PageCount()));
            p.drawText(ret, Qt::AlignCenter, QStringLiteral("Clientes"));
        };
        // The grid shows a sorted view only through a proxy; the plain model sorts itself in place.
        const QString pdf = m_dir.filePath(QStringLiteral("g.pdf"));
        QCOMPARE(link.GerarPdf(pdf), 1);
        QCOMPARE(chamadas, 1);
        // The order of the three names in the extracted text shows the rows were printed sorted
        // ascending by the name column.
        const QString t = TextoPdf(pdf);
        QVERIFY(t.contains(QLatin1String("Pagina 1 de 1")));
        QVERIFY(t.contains(QLatin1String("Clientes")));
        QVERIFY2(t.contains(QStringLiteral("Código")), qPrintable(t));
        QVERIFY(!t.contains(QLatin1String("SEGREDO")));
        QVERIFY(t.indexOf(QLatin1String("ANA")) < t.indexOf(QLatin1String("BEATRIZ")));
        QVERIFY(t.indexOf(QLatin1String("BEATRIZ")) < t.indexOf(QLatin1String("CARLOS")));
    }

    void previewSeam()
    {
        QTableView grade;
        QStandardItemModel modelo(1, 1);
        modelo.setItem(0, 0, new QStandardItem(QStringLiteral("X")));
        grade.setModel(&modelo);
        ImpressoraGrade cp;
        {
            // The capture object lives only inside this block and counts previews, recording the
            // page count of the last one into p.pdf. A printer with no link must show nothing and
            // return false.
            CapturaVisualizacao cap(m_dir.filePath(QStringLiteral("p.pdf")));
            QVERIFY(!cp.Visualizar(nullptr));  // no link, nothing shown
            QCOMPARE(cap.Vezes(), 0);
            cp.AdicionarLink(std::make_shared<LinkGrade>(&grade));
            QVERIFY(cp.Visualizar(nullptr));
            QCOMPARE(cap.Vezes(), 1);
            QCOMPARE(cap.PaginasUltima(), 1);
        }
    }

    // The preview opens on the top of the first page, and stays there when the window manager sizes
    // the window after it is shown (a page fitted to the width is scaled about the view's centre).
    void previaAbreNoTopo_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<bool>("paisagem");
        // The first row passes zoom 0 on a landscape page, which the row name calls page width.
        // The second passes 1.0, a fixed 100 % scale.
        QTest::newRow("lista: largura da página, paisagem") << 0.0 << true;
        QTest::newRow("declaração: 100 %") << 1.0 << false;
    }
    void previaAbreNoTopo()
    {
        QFETCH(qreal, zoom);
        QFETCH(bool, paisagem);
        Relatorio r;
        if (paisagem)
            r.pagina.setOrientation(QPageLayout::Landscape);
        SubRelatorio &s = r.NovaParte();
        s.Linhas = [] { return 120; };
        s.Detalhe(8).Texto(QRectF(0, 0, 100, 8), [](const Contexto &c) { return QStringLiteral("Linha %1").arg(c.linha + 1); },
                           Fonte(9));
        Relatorio::OpcoesVisualizacao o;
        o.maximizado = false;
        o.zoom = zoom;
        JanelaVisualizacao janela(r, o);
        janela.resize(420, 320);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        auto *vista = janela.Visualizador()->findChild<QGraphicsView *>();
        QVERIFY(vista);
        QScrollBar *vertical = vista->verticalScrollBar();
        // The scroll range appears only once the pages are laid out after the window is exposed,
        // so the check polls until the view can scroll at all.
        QTRY_VERIFY(vertical->maximum() > 0);
        QCOMPARE(vertical->value(), vertical->minimum());
        for (const QSize &tamanho : {QSize(1024, 768), QSize(1280, 1000)}) {
            janela.resize(tamanho);
            // The short wait lets the resize events reach the view before polling, so the check
            // sees the position after the resize, not before it.
            QTest::qWait(50);
            QTRY_COMPARE(vertical->value(), vertical->minimum());
            QCOMPARE(janela.Visualizador()->currentPage(), 1);
        }
        // Once the clerk moves, the view stays where the clerk put it.
        QTest::keyClick(vista, Qt::Key_PageDown);
        QVERIFY(vertical->value() > vertical->minimum());
        janela.resize(1100, 900);
        QTest::qWait(50);
        QVERIFY(vertical->value() > vertical->minimum());
    }

    // A report whose data fails while the preview paints it: the clerk is told, the program goes on.
    void previaComFalhaNaoEncerra()
    {
        // RoteiroMensagens collects the texts of the messages shown while it lives, so the failure
        // can be checked without a dialog blocking the test.
        tavu::ui::RoteiroMensagens roteiro;
        Relatorio r;
        SubRelatorio &s = r.NovaParte();
        s.Linhas = [] { return 3; };
        // IrPara is called when the report moves to a data row; throwing on row 1 makes the
        // failure happen in the middle of painting, after row 0 has been laid out.
        s.IrPara = [](int linha) {
            if (linha == 1)
                throw tavu::ErroBanco(QStringLiteral("conexão perdida"));
        };
        s.Detalhe(8).Texto(QRectF(0, 0, 100, 8), QStringLiteral("LINHA"), Fonte(9));
        JanelaVisualizacao janela(r, {});
        janela.show();
        // Painting starts after show, so the check polls until exactly one message has been
        // collected. The message joins the fixed text and the error's own message with a blank
        // line (CR LF twice).
        QTRY_COMPARE(roteiro.Textos().size(), 1);
        QCOMPARE(roteiro.Textos().first(), QStringLiteral("Não foi possível montar a impressão.\r\n\r\nconexão perdida"));
        QVERIFY(janela.isVisible());
    }

private:
    // Shared by all tests of the object; each test writes a file of its own name into it, and the
    // data-driven tests overwrite theirs per row.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TesteRelatorio)
#include "test_report.moc"
