/*
 * A banded report engine. A Relatorio holds page headers, page footers and a sequence of parts,
 * each with optional title, detail and summary bands. Each band holds elements placed in
 * millimetres. Renderizar first runs Paginar, which measures each band's final height (memos can
 * grow) and assigns every band instance a page and a vertical position. It then paints page by
 * page through QPainter, turning millimetres into device dots with Escala, and can record each
 * drawn element as a Traco. GerarPdf writes through QPdfWriter and then patches the author into
 * the file. Visualizar goes through a replaceable viewer hook, which CapturaVisualizacao uses to
 * turn previews into PDF files.
 */
#include "platform/report/Relatorio.h"

#include <QFile>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "platform/os/Erro.h"
#include "platform/report/JanelaVisualizacao.h"

namespace tavu::report {

namespace {

// Used wherever band positions and heights are compared, so rounding differences of a hundredth of
// a millimetre neither break a page nor shift an element.
constexpr qreal kFolga = 0.01;  // millimetres of rounding tolerated when fitting a band

Escala EscalaDe(const QPaintDevice &disp) { return Escala{disp.logicalDpiX() / 25.4}; }

QRectF AreaUtilMm(const QPagedPaintDevice &disp)
{
    // The page minus its margins. Band coordinates are measured from the top of this area.
    return disp.pageLayout().paintRect(QPageLayout::Millimeter);
}

// An element without a visibility predicate is always drawn.
bool ElementoVisivel(const Elemento &el, const Contexto &c) { return !el.visivel || el.visivel(c); }

// A pen's width is in millimetres (0 keeps the device's thinnest line).
QPen CanetaNoDispositivo(QPen caneta, const Escala &e)
{
    // Only a positive width is scaled. A width of zero stays zero.
    if (caneta.widthF() > 0)
        caneta.setWidthF(e.Dispositivo(caneta.widthF()));
    return caneta;
}

// A text or memo element: a text in a font and an alignment, inside a rectangle of the band.
Elemento ElementoTexto(Elemento::Tipo tipo, const QRectF &mm, TextoDinamico texto, const QFont &fonte, int alinhamento)
{
    Elemento el;
    el.tipo = tipo;
    el.mm = mm;
    el.texto = std::move(texto);
    el.fonte = fonte;
    el.alinhamento = alinhamento;
    return el;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Banda

Banda &Banda::Texto(const QRectF &mm, const QString &texto, const QFont &fonte, int alinhamento)
{
    // The fixed string is copied into a lambda that ignores the context, so both overloads store
    // the same kind of element.
    return Texto(mm, [texto](const Contexto &) { return texto; }, fonte, alinhamento);
}

Banda &Banda::Texto(const QRectF &mm, TextoDinamico texto, const QFont &fonte, int alinhamento)
{
    m_elementos.push_back(ElementoTexto(Elemento::Tipo::Texto, mm, std::move(texto), fonte, alinhamento));
    return *this;
}

Banda &Banda::Memo(const QRectF &mm, TextoDinamico texto, const QFont &fonte, int alinhamento)
{
    // Memos always carry TextWordWrap in their alignment. The flag therefore reaches the drawText
    // fallback and the recorded trace.
    m_elementos.push_back(ElementoTexto(Elemento::Tipo::Memo, mm, std::move(texto), fonte, alinhamento | Qt::TextWordWrap));
    return *this;
}

Banda &Banda::Linha(const QPointF &deMm, const QPointF &ateMm, const QPen &caneta)
{
    Elemento el;
    el.tipo = Elemento::Tipo::Linha;
    el.mm = QRectF(deMm, ateMm);  // not normalised: the two ends of the line
    el.caneta = caneta;
    m_elementos.push_back(std::move(el));
    return *this;
}

Banda &Banda::Retangulo(const QRectF &mm, const QPen &caneta, const QBrush &fundo)
{
    Elemento el;
    el.tipo = Elemento::Tipo::Retangulo;
    el.mm = mm;
    el.caneta = caneta;
    el.fundo = fundo;
    m_elementos.push_back(std::move(el));
    return *this;
}

Banda &Banda::Imagem(const QRectF &mm, const QImage &imagem)
{
    Elemento el;
    el.tipo = Elemento::Tipo::Imagem;
    el.mm = mm;
    el.imagem = imagem;
    m_elementos.push_back(std::move(el));
    return *this;
}

// A free drawing has no rectangle of its own. Pintar hands it the whole band area, and Calcular
// never shifts it.
Banda &Banda::Livre(tavu::report::Desenho desenho)
{
    Elemento el;
    el.tipo = Elemento::Tipo::Desenho;
    el.desenho = std::move(desenho);
    m_elementos.push_back(std::move(el));
    return *this;
}

namespace {

// Fully justified text needs a text layout; QPainter::drawText does not justify.
std::unique_ptr<QTextDocument> DocumentoJustificado(const QString &texto, const QFont &fonte, qreal largura,
                                                   QPaintDevice *disp)
{
    auto doc = std::make_unique<QTextDocument>();
    // The document measures fonts on the target device, so heights agree with what is painted.
    // With zero margin, its height is exactly the text's height.
    doc->documentLayout()->setPaintDevice(disp);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(fonte);
    QTextOption opcao(Qt::AlignJustify);
    // A word longer than the line is broken where it must: nothing runs out of the page.
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(opcao);
    doc->setPlainText(texto);
    // The width is in device dots, so the document's size is in device dots too.
    doc->setTextWidth(largura);
    return doc;
}

// A memo's lines: wrapped at word boundaries, and inside a word only when the word alone is wider
// than the line (QPainter's word wrap would let it run out of its cell).
struct TextoQuebrado
{
    QTextLayout layout;
    qreal altura = 0;

    TextoQuebrado(QString texto, const QFont &fonte, qreal largura, int alinhamento, QPaintDevice *disp)
        : layout(texto.replace(QLatin1Char('\n'), QChar::LineSeparator), fonte, disp)
    {
        // Only the horizontal alignment goes into the layout. Pintar places the block vertically
        // itself.
        QTextOption opcao(Qt::Alignment(alinhamento & Qt::AlignHorizontal_Mask));
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        // Lines are stacked one below the other, and altura ends as their total height in device
        // dots.
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            linha.setLineWidth(largura);
            linha.setPosition(QPointF(0, altura));
            altura += linha.height();
        }
        layout.endLayout();
    }
};

}  // namespace

// Returns how many millimetres the memo needs beyond its designed height, never less than 0. For
// example, text 80 dots tall at 10 dots/mm needs 8 mm, so a 5 mm memo grows by 3.
qreal Banda::CrescimentoMemo(const Elemento &el, QPagedPaintDevice &disp, const Escala &e, const Contexto &c) const
{
    const QString texto = el.texto ? el.texto(c) : QString();
    if (texto.isEmpty())
        return 0;
    // Each memo is measured while paginating and again while painting: the second time comes from
    // here (text layout, justified text above all, is the costly part of a page).
    const QString chave = QString::number(&el - m_elementos.data()) + QLatin1Char('|') +
                          QString::number(e.pontosPorMm) + QLatin1Char('|') + texto;
    const auto guardado = m_medidas.constFind(chave);
    if (guardado != m_medidas.constEnd())
        return *guardado;
    qreal crescimento = 0;
    if (el.alinhamento & Qt::AlignJustify) {
        auto doc = DocumentoJustificado(texto, el.fonte, e.Dispositivo(el.mm.width()), &disp);
        // The document's height in dots is divided by dots per millimetre to get millimetres, from
        // which the designed height is subtracted.
        crescimento = std::max<qreal>(0, doc->size().height() / e.pontosPorMm - el.mm.height());
    } else {
        const TextoQuebrado quebrado(texto, el.fonte, e.Dispositivo(el.mm.width()), el.alinhamento, &disp);
        crescimento = std::max<qreal>(0, quebrado.altura / e.pontosPorMm - el.mm.height());
    }
    m_medidas.insert(chave, crescimento);
    return crescimento;
}

namespace {

// Each element's downward shift caused by growing memos above it; also the band's extra height.
struct Deslocamentos
{
    // Shift in millimetres for each element, indexed like the band's elements. crescimento is
    // filled only for visible memos.
    std::vector<qreal> porElemento;
    std::vector<qreal> crescimento;
    qreal extra = 0;
};

}  // namespace

// Memos are sorted by their top. Each memo's shift can then use the final shifts of the memos
// above it. An element moves down by the largest "shift plus growth" among the memos that end at
// or above its top. Example: memo A at 0–5 mm grows 3, and memo B starts at 6, so B shifts 3. If B
// grows 2, a text at 12 mm shifts max(0+3, 3+2) = 5, and the band grows by 5.
static Deslocamentos Calcular(const std::vector<Elemento> &els, const std::function<qreal(const Elemento &)> &cresce,
                              const Contexto &c)
{
    Deslocamentos d;
    d.porElemento.assign(els.size(), 0);
    d.crescimento.assign(els.size(), 0);
    std::vector<size_t> memos;
    for (size_t i = 0; i < els.size(); ++i)
        if (els[i].tipo == Elemento::Tipo::Memo && ElementoVisivel(els[i], c)) {
            memos.push_back(i);
            d.crescimento[i] = cresce(els[i]);
        }
    std::sort(memos.begin(), memos.end(), [&](size_t a, size_t b) { return els[a].mm.top() < els[b].mm.top(); });
    auto desloc = [&](qreal topo, size_t proprio) {
        qreal s = 0;
        for (size_t m : memos)
            if (m != proprio && els[m].mm.bottom() <= topo + kFolga)
                s = std::max(s, d.porElemento[m] + d.crescimento[m]);
        return s;
    };
    for (size_t m : memos)
        d.porElemento[m] = desloc(els[m].mm.top(), m);
    for (size_t i = 0; i < els.size(); ++i) {
        // Memos already have their shift. Free drawings keep 0, because they are painted over the
        // whole band.
        if (els[i].tipo == Elemento::Tipo::Memo || els[i].tipo == Elemento::Tipo::Desenho)
            continue;
        // A line's rectangle is not normalised, so its upper end is the smaller of top and bottom.
        d.porElemento[i] = desloc(std::min(els[i].mm.top(), els[i].mm.bottom()), i);
    }
    for (size_t m : memos)
        d.extra = std::max(d.extra, d.porElemento[m] + d.crescimento[m]);
    return d;
}

qreal Banda::AlturaFinal(QPagedPaintDevice &disp, const Escala &e, const Contexto &c) const
{
    // A dynamic height, when given, replaces the fixed one. Memo growth is added on top of either.
    const qreal base = AlturaDinamica ? AlturaDinamica(c) : m_altura;
    const Deslocamentos d =
        Calcular(m_elementos, [&](const Elemento &el) { return CrescimentoMemo(el, disp, e, c); }, c);
    return base + d.extra;
}

void Banda::Pintar(QPainter &p, const QRectF &areaMm, const Escala &e, const Contexto &c,
                   std::vector<Traco> *registro) const
{
    // The painter must be open on a QPagedPaintDevice. The cast is not checked. Renderizar always
    // paints on one.
    auto *disp = static_cast<QPagedPaintDevice *>(p.device());
    const Deslocamentos d =
        Calcular(m_elementos, [&](const Elemento &el) { return CrescimentoMemo(el, *disp, e, c); }, c);
    // The band area in device dots. Free drawings receive it, and each trace keeps it.
    const QRectF area = e.Dispositivo(areaMm);
    // Does nothing without a record. The text recorded is the one actually drawn, after elision,
    // and the pen is the one actually used.
    auto registrar = [&](const Elemento &el, const QRectF &rd, const QString &texto, const QPen &caneta) {
        if (!registro)
            return;
        Traco t;
        t.tipo = el.tipo;
        t.area = rd;
        t.texto = texto;
        t.fonte = el.fonte;
        t.alinhamento = el.alinhamento;
        t.caneta = caneta;
        t.fundo = el.fundo;
        t.imagem = el.imagem;
        t.desenho = el.desenho;
        t.areaBanda = area;
        t.escala = e;
        t.contexto = c;
        registro->push_back(std::move(t));
    };
    for (size_t i = 0; i < m_elementos.size(); ++i) {
        const Elemento &el = m_elementos[i];
        if (!ElementoVisivel(el, c))
            continue;
        // The element's millimetre rectangle is moved to the band's place on the page and then
        // down by the growth of the memos above it.
        QRectF r = el.mm.translated(areaMm.left(), areaMm.top() + d.porElemento[i]);
        // Each element's pen, brush, font and translation are undone at p.restore(), so none of
        // them carry over to the next element.
        p.save();
        switch (el.tipo) {
        case Elemento::Tipo::Texto:
        case Elemento::Tipo::Memo: {
            if (el.tipo == Elemento::Tipo::Memo)
                r.setHeight(r.height() + d.crescimento[i]);
            const QRectF rd = e.Dispositivo(r);
            if (el.fundo.style() != Qt::NoBrush)
                p.fillRect(rd, el.fundo);
            p.setFont(el.fonte);
            p.setPen(el.caneta.color());
            QString texto = el.texto ? el.texto(c) : QString();
            // A justified memo is drawn from its top-left corner, with no vertical alignment. The
            // document paints at its own origin, hence the translate.
            if (el.tipo == Elemento::Tipo::Memo && (el.alinhamento & Qt::AlignJustify) && !texto.isEmpty()) {
                auto doc = DocumentoJustificado(texto, el.fonte, rd.width(), disp);
                p.translate(rd.topLeft());
                QAbstractTextDocumentLayout::PaintContext ctx;
                ctx.palette.setColor(QPalette::Text, el.caneta.color());
                doc->documentLayout()->draw(&p, ctx);
            } else if (el.tipo == Elemento::Tipo::Texto && !(el.alinhamento & Qt::TextWordWrap)) {
                // One line: elide rather than spill over the neighbour.
                QFontMetricsF fm(el.fonte, disp);
                // The extra dot keeps text that fits to within rounding from being cut short.
                if (fm.horizontalAdvance(texto) > rd.width() + 1)
                    texto = fm.elidedText(texto, Qt::ElideRight, rd.width() + 1);
                p.drawText(rd, el.alinhamento, texto);
            } else if (el.tipo == Elemento::Tipo::Memo && !texto.isEmpty()) {
                TextoQuebrado quebrado(texto, el.fonte, rd.width(), el.alinhamento, disp);
                qreal topo = rd.top();
                // The text is centred or bottom-aligned only when it is shorter than the
                // rectangle. If it is taller, it starts at the top.
                if (el.alinhamento & Qt::AlignVCenter)
                    topo += std::max<qreal>(0, (rd.height() - quebrado.altura) / 2);
                else if (el.alinhamento & Qt::AlignBottom)
                    topo += std::max<qreal>(0, rd.height() - quebrado.altura);
                quebrado.layout.draw(&p, QPointF(rd.left(), topo));
            } else {
                // Reached by a Texto that has TextWordWrap and by an empty memo.
                p.drawText(rd, el.alinhamento, texto);
            }
            registrar(el, rd, texto, el.caneta);
            break;
        }
        case Elemento::Tipo::Linha: {
            const QPen caneta = CanetaNoDispositivo(el.caneta, e);
            p.setPen(caneta);
            // Each end is converted on its own, so the line keeps the direction it was given.
            const QPointF de(e.Dispositivo(r.left()), e.Dispositivo(r.top()));
            const QPointF ate(e.Dispositivo(r.right()), e.Dispositivo(r.bottom()));
            p.drawLine(de, ate);
            registrar(el, QRectF(de, ate), QString(), caneta);
            break;
        }
        case Elemento::Tipo::Retangulo: {
            const QPen caneta = CanetaNoDispositivo(el.caneta, e);
            p.setPen(caneta);
            p.setBrush(el.fundo);
            p.drawRect(e.Dispositivo(r));
            registrar(el, e.Dispositivo(r), QString(), caneta);
            break;
        }
        case Elemento::Tipo::Imagem:
            if (!el.imagem.isNull())
                p.drawImage(e.Dispositivo(r), el.imagem);
            // An image element is recorded even when its image is null and nothing is drawn.
            registrar(el, e.Dispositivo(r), QString(), el.caneta);
            break;
        case Elemento::Tipo::Desenho:
            if (el.desenho)
                el.desenho(p, area, e, c);
            registrar(el, area, QString(), el.caneta);
            break;
        }
        p.restore();
    }
}

// ---------------------------------------------------------------------------------------------
// SubRelatorio

Banda &SubRelatorio::Titulo(qreal alturaMm)
{
    // Each call replaces the earlier title band. The reference stays valid while the part holds
    // the band.
    titulo = std::make_shared<Banda>(alturaMm);
    return *titulo;
}

Banda &SubRelatorio::Detalhe(qreal alturaMm)
{
    detalhe = std::make_shared<Banda>(alturaMm);
    return *detalhe;
}

Banda &SubRelatorio::Resumo(qreal alturaMm)
{
    resumo = std::make_shared<Banda>(alturaMm);
    return *resumo;
}

// ---------------------------------------------------------------------------------------------
// Relatorio

struct Relatorio::Colocacao
{
    // One band placed on a page. parte is null for page headers and footers. linha is -1 except
    // for detail rows. y and altura are millimetres from the top of the printable area.
    const Banda *banda = nullptr;
    SubRelatorio *parte = nullptr;
    int linha = -1;
    qreal y = 0;
    qreal altura = 0;
};

// By default the report is A4 portrait with 10 mm margins on every side.
Relatorio::Relatorio()
    : pagina(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
{
}

Banda &Relatorio::NovoCabecalho(qreal alturaMm)
{
    cabecalhoPagina.push_back(std::make_shared<Banda>(alturaMm));
    return *cabecalhoPagina.back();
}

SubRelatorio &Relatorio::NovaParte(const QString &nome)
{
    partes.push_back(std::make_shared<SubRelatorio>());
    partes.back()->nome = nome;
    return *partes.back();
}

// Uses the report's own layout. Rendering uses the device's layout, which may differ when it was
// changed in a print dialog.
qreal Relatorio::LarguraUtilMm() const { return pagina.paintRect(QPageLayout::Millimeter).width(); }

std::vector<std::vector<Relatorio::Colocacao>> Relatorio::Paginar(QPagedPaintDevice &disp, const Escala &e)
{
    // The page height comes from the device, not from the report's pagina.
    const qreal alturaUtil = AreaUtilMm(disp).height();
    std::vector<std::vector<Colocacao>> paginas;
    // y is the cursor. inicioCorpo is where the body starts below the headers. limite is where the
    // footers begin.
    qreal y = 0, inicioCorpo = 0, limite = alturaUtil;

    auto alturaDe = [&](const Banda &b, const Contexto &c) { return b.AlturaFinal(disp, e, c); };

    // Opens a page, places its visible headers and reserves room for that page's footers.
    // Visibility and heights are judged with the new page's 1-based number. The total page count
    // is not filled in while paginating.
    auto abrirPagina = [&] {
        paginas.emplace_back();
        Contexto c;
        c.pagina = int(paginas.size());
        y = 0;
        for (const auto &b : cabecalhoPagina) {
            if (b->Visivel && !b->Visivel(c))
                continue;
            const qreal h = alturaDe(*b, c);
            paginas.back().push_back({b.get(), nullptr, -1, y, h});
            y += h;
        }
        inicioCorpo = y;
        qreal rodape = 0;
        for (const auto &b : rodapePagina)
            if (!b->Visivel || b->Visivel(c))
                rodape += alturaDe(*b, c);
        limite = alturaUtil - rodape;
    };

    // The first page is opened up front, so even a report with no visible parts renders one page.
    abrirPagina();
    for (const auto &parte : partes) {
        if (parte->Visivel && !parte->Visivel())
            continue;
        struct Instancia { const Banda *banda; int linha; qreal altura; bool titulo; };
        std::vector<Instancia> inst;
        auto acrescentar = [&](const std::shared_ptr<Banda> &b, int linha, bool ehTitulo) {
            if (!b)
                return;
            Contexto c;
            // The page number seen here is the page open when the part starts, not always the page
            // where this band lands.
            c.pagina = int(paginas.size());
            c.linha = linha;
            if (b->Visivel && !b->Visivel(c))
                return;
            inst.push_back({b.get(), linha, alturaDe(*b, c), ehTitulo});
        };
        acrescentar(parte->titulo, -1, true);
        // A part without Linhas gets exactly one detail instance.
        const int linhas = parte->Linhas ? parte->Linhas() : 1;
        for (int i = 0; i < linhas; ++i) {
            // Moves the data to row i before measuring, since band texts and dynamic heights read
            // the current row. Renderizar moves to the row again before painting.
            if (parte->IrPara)
                parte->IrPara(i);
            acrescentar(parte->detalhe, i, false);
        }
        acrescentar(parte->resumo, -1, false);
        // A part with nothing visible takes no space and does not force a new page.
        if (inst.empty())
            continue;

        // Starts a page only if the current one already has body content, so no blank page is
        // left.
        if (parte->novaPagina && y > inicioCorpo + kFolga)
            abrirPagina();
        if (parte->manterJunto) {
            qreal total = 0;
            for (const auto &i : inst)
                total += i.altura;
            // A new page is opened only if the part does not fit, the page already has body
            // content, and the whole part would fit on an empty body. Otherwise it is split.
            // Example: limite 250, inicioCorpo 20, y 200, total 80 → 280 > 250 and 80 ≤ 230, so it
            // moves.
            if (y + total > limite + kFolga && y > inicioCorpo + kFolga && total <= limite - inicioCorpo + kFolga)
                abrirPagina();
        }
        for (size_t k = 0; k < inst.size(); ++k) {
            qreal necessario = inst[k].altura;
            // A title is never left alone at the foot of a page.
            if (inst[k].titulo && k + 1 < inst.size())
                necessario += inst[k + 1].altura;
            // On an empty body a band is placed even if it is taller than the page, so pagination
            // always moves forward.
            if (y + necessario > limite + kFolga && y > inicioCorpo + kFolga)
                abrirPagina();
            paginas.back().push_back({inst[k].banda, parte.get(), inst[k].linha, y, inst[k].altura});
            y += inst[k].altura;
        }
    }

    // Page footers, measured per page, at the foot of the printable area.
    for (size_t n = 0; n < paginas.size(); ++n) {
        Contexto c;
        c.pagina = int(n + 1);
        std::vector<Colocacao> rodapes;
        qreal total = 0;
        for (const auto &b : rodapePagina) {
            if (b->Visivel && !b->Visivel(c))
                continue;
            const qreal h = alturaDe(*b, c);
            rodapes.push_back({b.get(), nullptr, -1, 0, h});
            total += h;
        }
        // Footers sit bottom-aligned in the printable area. Example: height 277 with footers of 5
        // and 8 mm gives y = 264 and 269.
        qreal yr = alturaUtil - total;
        for (auto &r : rodapes) {
            r.y = yr;
            yr += r.altura;
            paginas[n].push_back(r);
        }
    }
    return paginas;
}

int Relatorio::Renderizar(QPagedPaintDevice &disp, Tracos *registro)
{
    const Escala e = EscalaDe(disp);
    // Measures serve one rendering: the next one may show other data behind the same texts.
    for (const auto &b : cabecalhoPagina)
        b->EsquecerMedidas();
    for (const auto &b : rodapePagina)
        b->EsquecerMedidas();
    for (const auto &parte : partes)
        for (const auto *b : {parte->titulo.get(), parte->detalhe.get(), parte->resumo.get()})
            if (b)
                b->EsquecerMedidas();
    // First pass: pagination only, so that every band knows the page count.
    const auto paginas = Paginar(disp, e);
    // Kept so that each painted band receives the total page count in its context.
    m_paginas = int(paginas.size());
    const qreal largura = AreaUtilMm(disp).width();

    QPainter p;
    if (!p.begin(&disp))
        throw tavu::ErroES(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // One list of traces per page. Any earlier content of the record is replaced.
    if (registro)
        registro->assign(paginas.size(), {});
    for (size_t n = 0; n < paginas.size(); ++n) {
        // newPage is called only between pages. The first page comes from begin().
        if (n > 0 && !disp.newPage())
            throw tavu::ErroES(QStringLiteral("Não foi possível criar uma nova página do relatório."));
        for (const Colocacao &col : paginas[n]) {
            // Detail rows move the data back to their row, because pagination moved past every
            // row.
            if (col.parte && col.linha >= 0 && col.parte->IrPara)
                col.parte->IrPara(col.linha);
            Contexto c;
            c.pagina = int(n + 1);
            c.totalPaginas = m_paginas;
            c.linha = col.linha;
            // The band's rectangle is given in millimetres from the painter's origin, across the
            // printable width.
            col.banda->Pintar(p, QRectF(0, col.y, largura, col.altura), e, c, registro ? &(*registro)[n] : nullptr);
        }
    }
    p.end();
    return m_paginas;
}

int Relatorio::GerarPdf(const QString &arquivo)
{
    int n = 0;
    {
        // The writer lives in this block, so the PDF is finished and closed before DefinirAutorPdf
        // reads it back.
        QPdfWriter pdf(arquivo);
        pdf.setPageLayout(pagina);
        pdf.setResolution(600);
        pdf.setTitle(titulo);
        pdf.setCreator(autor.isEmpty() ? titulo : autor);
        try {
            n = Renderizar(pdf);
        } catch (const tavu::ErroES &) {
            // Output errors are rethrown with the file name. Other exceptions pass through
            // unchanged.
            throw tavu::ErroES(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
        }
    }
    if (!autor.isEmpty() && !DefinirAutorPdf(arquivo, autor))
        throw tavu::ErroES(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
    return n;
}

namespace {

// A PDF text string: plain ASCII in parentheses, anything else as UTF-16 with its byte-order mark.
QByteArray TextoPdf(const QString &texto)
{
    // Printable ASCII without parentheses or backslash can go in a literal string, since those
    // three would need escaping. For example, "Ana" becomes (Ana) and "é" becomes <FEFF00E9>.
    bool ascii = true;
    for (QChar c : texto)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'(' && c != u')' && c != u'\\';
    if (ascii)
        return '(' + texto.toLatin1() + ')';
    QByteArray hex("<FEFF");
    for (QChar c : texto)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

}  // namespace

bool DefinirAutorPdf(const QString &arquivo, const QString &autor)
{
    // QPdfWriter of this Qt writes no /Author: add it to the document information dictionary and
    // move the cross-reference offsets of whatever follows it.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = f.readAll();
    f.close();
    // The last trailer, its /Info reference, the xref table before it and startxref after it are
    // located, and the file is left untouched if any is missing.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    const qsizetype refInfo = pdf.indexOf("/Info ", trailer);
    // The +1 steps past the leading newline. When nothing is found the result is 0, hence the
    // check xref <= 0.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n", trailer) + 1;
    const qsizetype startxref = pdf.indexOf("startxref\n", trailer);
    if (trailer < 0 || refInfo < 0 || xref <= 0 || startxref < 0)
        return false;
    // The object number is the text between "/Info " and the next space.
    const QByteArray objeto = pdf.mid(refInfo + 6, pdf.indexOf(' ', refInfo + 6) - refInfo - 6);
    const qsizetype inicio = pdf.indexOf("\n" + objeto + " 0 obj\n<<");
    // The information object must come before the cross-reference table, or the offsets below
    // would not cover it.
    if (inicio < 0 || inicio > xref)
        return false;
    // The author entry goes right after the dictionary's opening "<<".
    const qsizetype insercao = pdf.indexOf("<<", inicio) + 2;
    const QByteArray entrada = "\n/Author " + TextoPdf(autor);
    const qsizetype delta = entrada.size();

    // Cross-reference entries are fixed-width lines "oooooooooo ggggg n \n".
    qsizetype linha = pdf.indexOf('\n', pdf.indexOf('\n', xref) + 1) + 1;  // after "xref" and "0 N"
    // Each entry is 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space and the
    // type at byte 17. In-use entries past the insertion point move by delta. For example, offset
    // 1200 with insertion at 900 and delta 20 becomes 0000001220.
    while (linha + 20 <= trailer) {
        if (pdf.at(linha + 17) == 'n') {
            const qsizetype offset = pdf.mid(linha, 10).toLongLong();
            if (offset > insercao)
                pdf.replace(linha, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
        }
        linha += 20;
    }
    // The number after "startxref\n" becomes the table's new position. These edits come after the
    // insertion point, so insertion positions stay valid, and the offsets keep their width.
    const qsizetype numero = startxref + 10;
    const qsizetype fimNumero = pdf.indexOf('\n', numero);
    pdf.replace(numero, fimNumero - numero, QByteArray::number(xref + delta));
    pdf.insert(insercao, entrada);

    // QSaveFile writes to a temporary file and replaces the original only on commit.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        return false;
    saida.write(pdf);
    return saida.commit();
}

int Relatorio::Imprimir(QPrinter &impressora)
{
    // The report's layout, title and creator overwrite whatever the printer held.
    impressora.setPageLayout(pagina);
    impressora.setDocName(titulo);
    impressora.setCreator(autor.isEmpty() ? titulo : autor);
    return Renderizar(impressora);
}

// ---------------------------------------------------------------------------------------------
// Preview seam

namespace {

void VisualizarNaTela(Relatorio &r, QWidget *pai, const Relatorio::OpcoesVisualizacao &o)
{
    JanelaVisualizacao janela(r, o, pai);
    // Modal. Returns only when the preview closes.
    janela.exec();
}

// When empty, previews go to the screen dialog.
Visualizador g_visualizador;

}  // namespace

void DefinirVisualizador(Visualizador v) { g_visualizador = std::move(v); }

void Relatorio::Visualizar(QWidget *pai, const OpcoesVisualizacao &opcoes)
{
    // The hook, when set, replaces the on-screen preview entirely.
    if (g_visualizador)
        g_visualizador(*this, pai, opcoes);
    else
        VisualizarNaTela(*this, pai, opcoes);
}

CapturaVisualizacao::CapturaVisualizacao(QString arquivoPdf) : m_arquivo(std::move(arquivoPdf))
{
    // While this object lives, every preview writes the PDF file instead. It counts the calls and
    // keeps the last page count. The hook is global, so a second capture replaces the first, and
    // destroying either one clears it.
    DefinirVisualizador([this](Relatorio &r, QWidget *, const Relatorio::OpcoesVisualizacao &) {
        ++m_vezes;
        m_paginas = r.GerarPdf(m_arquivo);
    });
}

CapturaVisualizacao::~CapturaVisualizacao() { DefinirVisualizador(nullptr); }

}  // namespace tavu::report
