/*
 * Turns the counted charts into two outputs. ExportarPainel writes a workbook through
 * sheet::PastaTrabalho, one sheet per chart. RelatorioPainel builds a report::Relatorio with one
 * part per chart: a title band whose free-drawn area holds the chart, drawn by the chart library,
 * and the table DesenharTabela lays out under it. The chart library is reached through
 * FuncoesGraficos only when a band's drawing callback runs, not when the report is built.
 */
#include "dashboard/SaidaPainel.h"

#include <QPainter>

#include "dashboard/ModuloGraficos.h"
#include "platform/report/Relatorio.h"
#include "platform/sheet/PastaTrabalho.h"

namespace tavu {

namespace {

// Day/month/year with four-digit year, used for the "Emitido em" line of both outputs.
QString TextoData(const QDate &data) { return data.toString(QStringLiteral("dd/MM/yyyy")); }

// The numbers under the chart: up to three columns of "label  description  count".
void DesenharTabela(QPainter &p, const TGrafico &g, const QRectF &area, const report::Escala &e)
{
    // Rows to lay out, counting the total row. For example, 30 bars give n = 31, so two columns of
    // up to 16 rows each.
    const int n = int(g.barras.size()) + 1;  // and the total
    const int colunas = n <= 26 ? 1 : (n <= 52 ? 2 : 3);
    // Ceiling division, so the last column may be shorter; the total row always takes the last
    // slot.
    const int porColuna = (n + colunas - 1) / colunas;
    // The row height is the smaller of 4.6 in the scale's device units and the height that fits
    // porColuna rows plus the header row. A long table therefore shrinks its rows instead of
    // overflowing the area.
    const qreal alturaLinha = std::min(e.Dispositivo(4.6), area.height() / (porColuna + 1));
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(int(alturaLinha * 0.62));
    QFont negrito = fonte;
    negrito.setBold(true);
    const qreal largura = area.width() / colunas;
    const auto linha = [&](int i, const QString &rotulo, const QString &descricao, const QString &quantidade,
                           const QFont &f) {
        // Rows fill a column top to bottom before moving right; the +1 keeps row 0 below the
        // header. With porColuna = 16, row 30 (the total when n = 31) lands in column 1, slot 14.
        const int c = i / porColuna;
        const qreal x = area.left() + c * largura;
        const qreal y = area.top() + (i % porColuna + 1) * alturaLinha;
        p.setFont(f);
        // The count takes 15% of a single column or 30% of a narrower one. Without a description,
        // the label takes the rest minus a 2-unit margin. With one, the label gets 22% or 30% and
        // the description gets what remains.
        const qreal larguraQtd = largura * (colunas == 1 ? 0.15 : 0.3);
        const qreal larguraRot = g.colunaDescricao.isEmpty() ? largura - larguraQtd - e.Dispositivo(2)
                                                              : largura * (colunas == 1 ? 0.22 : 0.3);
        const int meio = Qt::AlignVCenter;
        // Label and description are elided to their width. The count is drawn whole.
        p.drawText(QRectF(x, y, larguraRot, alturaLinha), Qt::AlignLeft | meio,
                   p.fontMetrics().elidedText(rotulo, Qt::ElideRight, int(larguraRot)));
        if (!g.colunaDescricao.isEmpty()) {
            const qreal larguraDesc = largura - larguraRot - larguraQtd - e.Dispositivo(2);
            p.drawText(QRectF(x + larguraRot, y, larguraDesc, alturaLinha), Qt::AlignLeft | meio,
                       p.fontMetrics().elidedText(descricao, Qt::ElideRight, int(larguraDesc)));
        }
        p.drawText(QRectF(x + largura - larguraQtd - e.Dispositivo(2), y, larguraQtd, alturaLinha),
                   Qt::AlignRight | meio, quantidade);
    };
    // Headers over every column.
    for (int c = 0; c < colunas; ++c) {
        p.setFont(negrito);
        const qreal x = area.left() + c * largura;
        p.drawText(QRectF(x, area.top(), largura - e.Dispositivo(2), alturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                   g.colunaRotulo + (g.colunaDescricao.isEmpty() ? QString() : QStringLiteral(" / ") + g.colunaDescricao));
        p.drawText(QRectF(x, area.top(), largura - e.Dispositivo(2), alturaLinha), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Declarações"));
    }
    for (int i = 0; i < g.barras.size(); ++i) {
        const TBarra &b = g.barras.at(i);
        linha(i, b.rotulo, b.descricao, TextoQuantidade(b.quantidade), fonte);
    }
    // The total goes in bold in slot n - 1 with an empty description.
    linha(n - 1, QStringLiteral("Total"), QString(), TextoQuantidade(g.Total()), negrito);
}

}  // namespace

void ExportarPainel(const QList<TGrafico> &graficos, const QString &arquivo, const QString &municipio,
                    const QDate &data)
{
    sheet::PastaTrabalho pasta(arquivo, false);
    for (int i = 0; i < graficos.size(); ++i) {
        const TGrafico &g = graficos.at(i);
        // Each sheet takes the same name as the panel's tab for that chart.
        pasta.AdicionarPlanilha(NomeAba(i));
        const bool comDescricao = !g.colunaDescricao.isEmpty();
        // The count sits in column 2 when a description column exists, otherwise in column 1.
        const int colunaQtd = comDescricao ? 2 : 1;
        // The four header rows (title, municipality, date, column names) are formatted together
        // across the used columns.
        pasta.FormatarIntervalo({0, 0, 3, colunaQtd}, true, 11);
        pasta.DefinirLarguraColuna(0, comDescricao ? 12 : 28);
        if (comDescricao)
            pasta.DefinirLarguraColuna(1, 60);
        pasta.DefinirLarguraColuna(colunaQtd, 14);
        pasta.EscreverTexto(0, 0, g.titulo);
        pasta.EscreverTexto(1, 0, municipio);
        pasta.EscreverTexto(2, 0, QStringLiteral("Emitido em ") + TextoData(data));
        pasta.EscreverTexto(3, 0, g.colunaRotulo);
        if (comDescricao)
            pasta.EscreverTexto(3, 1, g.colunaDescricao);
        pasta.EscreverTexto(3, colunaQtd, QStringLiteral("Declarações"));
        // Bars start under the headers at row 4, and the total follows the last bar. For example,
        // 5 bars fill rows 4–8 and the total goes in row 9.
        int linha = 4;
        for (const TBarra &b : g.barras) {
            pasta.EscreverTexto(linha, 0, b.rotulo);
            if (comDescricao)
                pasta.EscreverTexto(linha, 1, b.descricao);
            // Written as a number with a thousands format, not as the on-screen text, so the
            // spreadsheet can compute with it.
            pasta.EscreverNumero(linha, colunaQtd, double(b.quantidade), QStringLiteral("#,##0"));
            ++linha;
        }
        pasta.EscreverTexto(linha, 0, QStringLiteral("Total"));
        pasta.EscreverNumero(linha, colunaQtd, double(g.Total()), QStringLiteral("#,##0"));
    }
    // Saved once, after every sheet is filled. Write failures surface here as exceptions.
    pasta.Salvar();
}

std::unique_ptr<report::Relatorio> RelatorioPainel(const QList<TGrafico> &graficos, const QString &municipio,
                                                   const QDate &data)
{
    auto r = std::make_unique<report::Relatorio>();
    r->titulo = QStringLiteral("Painel");
    const qreal largura = r->LarguraUtilMm();
    QFont fonteMunicipio(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
    QFont fonteTitulo(QStringLiteral("DejaVu Sans"), 11, QFont::Bold);
    QFont fonteData(QStringLiteral("DejaVu Sans"), 9);
    for (int i = 0; i < graficos.size(); ++i) {
        // Copied by value, and the drawing lambda keeps its own copy, so the report does not
        // depend on the caller's list after this returns.
        const TGrafico g = graficos.at(i);
        report::SubRelatorio &parte = r->NovaParte(g.nome);
        // Only the first chart shares the opening page; each later chart starts a new page.
        parte.novaPagina = i > 0;
        report::Banda &banda = parte.Titulo(270);
        banda.Texto(QRectF(0, 0, largura, 7), municipio, fonteMunicipio, Qt::AlignHCenter | Qt::AlignVCenter);
        banda.Texto(QRectF(0, 8, largura, 6), QStringLiteral("Painel - ") + g.titulo, fonteTitulo,
                    Qt::AlignHCenter | Qt::AlignVCenter);
        banda.Texto(QRectF(0, 14, largura, 5), QStringLiteral("Emitido em ") + TextoData(data), fonteData,
                    Qt::AlignHCenter | Qt::AlignVCenter);
        // A rule under the three centred lines. The drawing area below starts past it, at 22.
        banda.Linha(QPointF(0, 20), QPointF(largura, 20));
        banda.Livre([g](QPainter &p, const QRectF &area, const report::Escala &e, const report::Contexto &) {
            // The chart takes a fixed 125-unit block under the title lines. The table gets
            // whatever height remains below a 4-unit gap.
            const QRectF grafico(area.left(), area.top() + e.Dispositivo(22), area.width(), e.Dispositivo(125));
            // The chart library is opened here on first use, so a missing library throws while the
            // report is being drawn.
            FuncoesGraficos().desenhar(p, g, grafico);
            const QRectF tabela(area.left(), grafico.bottom() + e.Dispositivo(4), area.width(),
                                area.bottom() - grafico.bottom() - e.Dispositivo(4));
            DesenharTabela(p, g, tabela, e);
        });
    }
    return r;
}

}  // namespace tavu
