/*
 * Prints a QTableView as a report. Fotografar copies the visible columns and every row as display
 * text and sizes each column; GruposDeColunas splits the columns into groups that fit the page
 * width. Montar then builds a Relatorio with a title header, a caption band and one part per
 * printed page. Its drawing lambdas share the snapshot and page list through shared_ptr, so
 * drawing works after Montar returns and later changes to the grid do not reach it.
 * ImpressoraGrade keeps the links it is given and previews the last one added.
 */
#include "platform/report/ImpressaoGrade.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <algorithm>

namespace tavu::report {

namespace {

struct Coluna
{
    QString titulo;
    qreal larguraMm = 0;
    int alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
};

struct Instantaneo
{
    std::vector<Coluna> colunas;
    std::vector<QStringList> linhas;
};

// One screen pixel in millimetres at 96 pixels per inch.
constexpr qreal kMmPorPixelTela = 25.4 / 96.0;
constexpr qreal kFolgaCelula = 1.2;   // mm of padding at each side of a cell
constexpr qreal kLarguraMinima = 10;  // mm
constexpr qreal kLarguraMaxima = 90;  // mm: a longer text is cut with "…"
// Rows past this one are still copied but no longer widen their column; a longer text there is cut
// when drawn.
constexpr int kLinhasMedidas = 500;   // rows measured for a column's width

// Width a text needs in the printed font, in millimetres (the font measured at screen resolution).
qreal LarguraTextoMm(const QFontMetricsF &fm, const QString &texto) { return fm.horizontalAdvance(texto) * kMmPorPixelTela; }

// The grid's visible columns in their view order, each as wide as its caption and its texts need
// (within limits), and the rows as shown.
Instantaneo Fotografar(QTableView *grade, const QFont &fonte, qreal larguraUtil)
{
    Instantaneo f;
    // A null grid or model gives an empty snapshot.
    if (!grade || !grade->model())
        return f;
    QAbstractItemModel *m = grade->model();
    QHeaderView *cab = grade->horizontalHeader();
    QFont negrito = fonte;
    negrito.setBold(true);
    const QFontMetricsF fmNormal(fonte), fmNegrito(negrito);
    std::vector<int> logicas;
    // Walks visual positions and maps each to its logical column, so the printed order matches
    // columns the user moved.
    for (int v = 0; v < cab->count(); ++v) {
        const int l = cab->logicalIndex(v);
        if (cab->isSectionHidden(l) || grade->isColumnHidden(l))
            continue;
        Coluna c;
        c.titulo = m->headerData(l, Qt::Horizontal, Qt::DisplayRole).toString();
        // The caption is measured in bold, as it is printed.
        c.larguraMm = LarguraTextoMm(fmNegrito, c.titulo);
        logicas.push_back(l);
        f.colunas.push_back(c);
    }
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList linha;
        for (size_t k = 0; k < logicas.size(); ++k) {
            const QModelIndex idx = m->index(r, logicas[k]);
            linha << idx.data(Qt::DisplayRole).toString();
            if (r < kLinhasMedidas)
                f.colunas[k].larguraMm = std::max(f.colunas[k].larguraMm, LarguraTextoMm(fmNormal, linha.last()));
            // Only the first row's alignment is read, and it applies to the whole column, always
            // vertically centred; with no rows the left default stays.
            if (r == 0) {
                const QVariant al = idx.data(Qt::TextAlignmentRole);
                if (al.isValid())
                    f.colunas[k].alinhamento = (al.toInt() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            }
        }
        f.linhas.push_back(linha);
    }
    // Adds padding on both sides plus 0.5 mm, then clamps between 10 mm and the smaller of 90 mm
    // and the page width (never below 10). A 30 mm text gives 32.9 mm; a 200 mm text gives 90 mm.
    for (Coluna &c : f.colunas)
        c.larguraMm = std::clamp(c.larguraMm + 2 * kFolgaCelula + 0.5, kLarguraMinima,
                                 std::min(kLarguraMaxima, std::max(kLarguraMinima, larguraUtil)));
    return f;
}

// Consecutive columns that fit side by side on the page width: the first group is printed for
// every row, then the next one on the following pages, and so on.
std::vector<std::vector<size_t>> GruposDeColunas(const std::vector<Coluna> &colunas, qreal larguraUtil)
{
    std::vector<std::vector<size_t>> grupos;
    qreal ocupada = 0;
    for (size_t k = 0; k < colunas.size(); ++k) {
        // A column that would pass the page width (with 0.01 mm of tolerance) starts a new group.
        // Widths 100, 100, 100 on 277 mm give groups {0, 1} and {2}.
        if (grupos.empty() || ocupada + colunas[k].larguraMm > larguraUtil + 0.01) {
            grupos.emplace_back();
            ocupada = 0;
        }
        grupos.back().push_back(k);
        ocupada += colunas[k].larguraMm;
    }
    // With no columns one empty group is returned, so Montar still makes a page.
    if (grupos.empty())
        grupos.emplace_back();
    return grupos;
}

void DesenharCelulas(QPainter &p, const QRectF &area, const Escala &e, const std::vector<Coluna> &cols,
                     const QStringList &textos, const QFont &fonte, bool cabecalho, bool zebra)
{
    qreal largura = 0;
    for (const Coluna &c : cols)
        largura += e.Dispositivo(c.larguraMm);
    // The background strip spans the columns' width, capped at the area's width.
    const QRectF faixa(area.left(), area.top(), std::min(largura, area.width()), area.height());
    if (cabecalho)
        p.fillRect(faixa, QColor(220, 226, 236));
    else if (zebra)
        p.fillRect(faixa, QColor(244, 246, 250));
    p.setFont(fonte);
    QFontMetricsF fm(fonte, p.device());
    qreal x = area.left();
    const qreal folga = e.Dispositivo(kFolgaCelula);
    for (size_t k = 0; k < cols.size(); ++k) {
        const qreal w = e.Dispositivo(cols[k].larguraMm);
        const QRectF celula(x, area.top(), w, area.height());
        const QRectF texto = celula.adjusted(folga, 0, -folga, 0);
        const QString t = k < size_t(textos.size()) ? textos[int(k)] : QString();
        p.setPen(Qt::black);
        // Captions are always left-aligned; body cells use their column's alignment. Each text is
        // cut with an ellipsis to fit inside the padding.
        p.drawText(texto, cabecalho ? int(Qt::AlignLeft | Qt::AlignVCenter) : cols[k].alinhamento,
                   fm.elidedText(t, Qt::ElideRight, texto.width()));
        x += w;
    }
    // A pen of width 0 is cosmetic in Qt: one device pixel wide at any scale.
    p.setPen(QPen(QColor(150, 150, 150), 0));
    p.drawLine(QPointF(area.left(), area.bottom()), QPointF(x, area.bottom()));
    if (cabecalho)
        p.drawLine(QPointF(area.left(), area.top()), QPointF(x, area.top()));
}

}  // namespace

// Defaults are A4 landscape, 10 mm margins and Verdana 8; callers may change these public fields
// before Montar.
LinkGrade::LinkGrade(QTableView *grade)
    : pagina(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter),
      fonte(QStringLiteral("Verdana"), 8),
      m_grade(grade)
{
}

std::unique_ptr<Relatorio> LinkGrade::Montar()
{
    auto r = std::make_unique<Relatorio>();
    r->pagina = pagina;
    r->titulo = titulo;
    const qreal larguraUtil = r->LarguraUtilMm();
    // The grid is read once here, at build time.
    auto dados = std::make_shared<const Instantaneo>(Fotografar(m_grade, fonte, larguraUtil));

    QFont negrito = fonte;
    negrito.setBold(true);
    // Row height is the font's height in millimetres times 1.6, plus 1 mm.
    const qreal alturaLinha = QFontMetricsF(fonte).height() * kMmPorPixelTela * 1.6 + 1.0;

    // Each page carries one group of columns and as many rows as fit; every page is a part of its
    // own, so the page header knows which columns the page shows.
    const qreal alturaUtil = pagina.paintRect(QPageLayout::Millimeter).height();
    // The usable height minus the page header, the caption row and 0.5 mm, divided by the row
    // height, with at least one row: 190 mm, a 15 mm header and 5 mm rows give (190-15-5-0.5)/5 =
    // 33.9, so 33.
    const int linhasPorPagina =
        std::max(1, int((alturaUtil - alturaCabecalhoMm - alturaLinha - 0.5) / alturaLinha));
    struct Pagina
    {
        std::vector<size_t> indices;  // into the snapshot's columns
        std::vector<Coluna> colunas;
        int primeira = 0;              // first row
        int quantas = 0;
    };
    auto paginas = std::make_shared<std::vector<Pagina>>();
    const int totalLinhas = int(dados->linhas.size());
    for (const std::vector<size_t> &grupo : GruposDeColunas(dados->colunas, larguraUtil)) {
        std::vector<Coluna> colunas;
        for (size_t k : grupo)
            colunas.push_back(dados->colunas[k]);
        int inicio = 0;
        // The do-while gives every group at least one page, with no rows when the grid is empty.
        // Pages run group by group: all rows of the first group, then all rows of the next.
        do {
            // The last page of a group gets the remainder: 70 rows at 33 per page give 33, 33 and
            // 4.
            paginas->push_back({grupo, colunas, inicio, std::min(linhasPorPagina, totalLinhas - inicio)});
            inicio += linhasPorPagina;
        } while (inicio < totalLinhas);
    }

    Banda &cab = r->NovoCabecalho(alturaCabecalhoMm);
    cab.Livre([this](QPainter &p, const QRectF &area, const Escala &e, const Contexto &c) {
        // Captures this, so the LinkGrade must outlive drawing. A custom handler gets the page
        // from 0 and the device's units per inch (pontosPorMm × 25.4, rounded) over 96, and
        // replaces the default title and page count entirely.
        m_paginas = c.totalPaginas;
        const int numerador = qRound(e.pontosPorMm * 25.4);
        if (AoDesenharCabecalho) {
            AoDesenharCabecalho(*this, p, c.pagina - 1, area, numerador, 96);
            return;
        }
        QFont f = fonte;
        f.setPointSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, titulo);
        p.drawText(area, Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Página %1 de %2").arg(c.pagina).arg(c.totalPaginas));
    });
    Banda &colunas = r->NovoCabecalho(alturaLinha);
    colunas.Livre([paginas, negrito](QPainter &p, const QRectF &area, const Escala &e, const Contexto &c) {
        // Page number n maps to paginas[n-1]; pages outside the list draw no captions.
        if (c.pagina < 1 || c.pagina > int(paginas->size()))
            return;
        const Pagina &pg = (*paginas)[size_t(c.pagina - 1)];
        QStringList t;
        for (const Coluna &col : pg.colunas)
            t << col.titulo;
        DesenharCelulas(p, area, e, pg.colunas, t, negrito, true, false);
    });

    for (size_t i = 0; i < paginas->size(); ++i) {
        // Parts are named "linhas1", "linhas2" and so on.
        SubRelatorio &corpo = r->NovaParte(QStringLiteral("linhas%1").arg(i + 1));
        // Every part after the first begins on a new page, which keeps the pages and the page list
        // in step.
        corpo.novaPagina = i > 0;
        const Pagina &pg = (*paginas)[i];
        corpo.Linhas = [n = pg.quantas] { return n; };
        Banda &det = corpo.Detalhe(alturaLinha);
        // The index and a copy of the font are captured by value, so a later change to fonte does
        // not change the rows already built.
        det.Livre([dados, paginas, i, f = fonte](QPainter &p, const QRectF &area, const Escala &e, const Contexto &c) {
            const Pagina &pg = (*paginas)[i];
            if (c.linha < 0 || c.linha >= pg.quantas)
                return;
            const int linha = pg.primeira + c.linha;
            const QStringList &todas = dados->linhas[size_t(linha)];
            QStringList textos;
            for (size_t k : pg.indices)
                textos << todas.value(int(k));
            // Shading follows the row's position in the grid, not on the page, so rows 1, 3, 5...
            // are shaded across page breaks.
            DesenharCelulas(p, area, e, pg.colunas, textos, f, false, linha % 2 == 1);
        });
    }
    return r;
}

void LinkGrade::Visualizar(QWidget *pai)
{
    // Each call builds a fresh report and so takes a new snapshot of the grid.
    auto r = Montar();
    Relatorio::OpcoesVisualizacao o;
    o.tituloJanela = titulo;
    r->Visualizar(pai, o);
}

int LinkGrade::GerarPdf(const QString &arquivo)
{
    auto r = Montar();
    return r->GerarPdf(arquivo);
}

ImpressoraGrade::ImpressoraGrade(QObject *parent) : QObject(parent) {}

LinkGrade *ImpressoraGrade::AdicionarLink(std::shared_ptr<LinkGrade> link)
{
    m_links.push_back(std::move(link));
    // The link just added becomes the one Visualizar shows.
    m_atual = m_links.back().get();
    return m_atual;
}

bool ImpressoraGrade::Visualizar(QWidget *pai)
{
    // False when no link was ever added.
    if (!m_atual)
        return false;
    m_atual->Visualizar(pai);
    return true;
}

}  // namespace tavu::report
