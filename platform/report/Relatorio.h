#pragma once
#include <QFont>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QMarginsF>
#include <QPageLayout>
#include <QPen>
#include <QBrush>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// A small banded-report engine: bands of elements laid out in millimetres, stacked into pages,
// painted on any paged device (PDF writer, printer, print preview).
//
// Layout runs twice: the first pass only paginates (so the page count is known), the second paints,
// which is what "Página X de Y" needs. Bands are never split across pages.
namespace tavu::report {

// What a band sees while it is laid out or painted.
struct Contexto
{
    int pagina = 0;        // 1-based page being painted (0 while paginating)
    int totalPaginas = 0;  // known when painting; 0 while paginating
    int linha = -1;        // detail row of the sub-report, -1 for title, summary and page bands
};

using TextoDinamico = std::function<QString(const Contexto &)>;

// Scale between layout millimetres and the device being painted.
struct Escala
{
    qreal pontosPorMm = 1.0;  // device pixels per millimetre
    qreal Dispositivo(qreal mm) const { return mm * pontosPorMm; }
    QRectF Dispositivo(const QRectF &mm) const
    {
        return QRectF(mm.x() * pontosPorMm, mm.y() * pontosPorMm, mm.width() * pontosPorMm, mm.height() * pontosPorMm);
    }
};

// Free drawing inside a band: `area` is the band's rectangle in device coordinates.
using Desenho = std::function<void(QPainter &p, const QRectF &area, const Escala &escala, const Contexto &c)>;

struct Elemento
{
    enum class Tipo { Texto, Memo, Linha, Retangulo, Imagem, Desenho };
    Tipo tipo = Tipo::Texto;
    QRectF mm;  // relative to the band's top-left corner
    TextoDinamico texto;
    QFont fonte;
    int alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    QPen caneta = QPen(Qt::black, 0);
    QBrush fundo = Qt::NoBrush;
    QImage imagem;
    tavu::report::Desenho desenho;
    std::function<bool(const Contexto &)> visivel;
};

// One element as the painting pass placed it, in device coordinates (a display list entry). A
// program that wants to draw the same page without the engine (a benchmark's baseline, a test of
// positions) replays these with plain QPainter calls.
struct Traco
{
    Elemento::Tipo tipo = Elemento::Tipo::Texto;
    QRectF area;  // device coordinates; a line's two ends are its top-left and bottom-right
    QString texto;
    QFont fonte;
    int alinhamento = 0;
    QPen caneta;  // width already in device units
    QBrush fundo = Qt::NoBrush;
    QImage imagem;
    tavu::report::Desenho desenho;  // free drawing: called with areaBanda, escala and contexto
    QRectF areaBanda;
    Escala escala;
    Contexto contexto;
};
using Tracos = std::vector<std::vector<Traco>>;  // one list per page

class Banda
{
public:
    explicit Banda(qreal alturaMm = 0) : m_altura(alturaMm) {}

    // Elements; positions in millimetres from the band's top-left corner.
    Banda &Texto(const QRectF &mm, const QString &texto, const QFont &fonte,
                 int alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
    Banda &Texto(const QRectF &mm, TextoDinamico texto, const QFont &fonte,
                 int alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
    // A word-wrapped text that grows downward with its contents; elements below it move down with it.
    // Qt::AlignJustify in `alinhamento` justifies it fully.
    Banda &Memo(const QRectF &mm, TextoDinamico texto, const QFont &fonte,
                int alinhamento = Qt::AlignLeft | Qt::AlignTop);
    Banda &Linha(const QPointF &deMm, const QPointF &ateMm, const QPen &caneta = QPen(Qt::black, 0));
    Banda &Retangulo(const QRectF &mm, const QPen &caneta, const QBrush &fundo = Qt::NoBrush);
    Banda &Imagem(const QRectF &mm, const QImage &imagem);
    Banda &Livre(tavu::report::Desenho desenho);

    // The last element added (to give it a visibility rule, a pen...).
    Elemento &Ultimo() { return m_elementos.back(); }

    // Overrides the fixed height given at construction (e.g. a row that needs two lines).
    std::function<qreal(const Contexto &)> AlturaDinamica;

    // Asked before the band is laid out (a "before print" event); false leaves it out.
    std::function<bool(const Contexto &)> Visivel;

    // Forgets the memo measures kept between the layout and the painting of one rendering.
    void EsquecerMedidas() const { m_medidas.clear(); }

    // Height this band takes for the context, memos grown (device-independent, millimetres).
    qreal AlturaFinal(QPagedPaintDevice &disp, const Escala &e, const Contexto &c) const;
    // Paints the band; with `registro` also appends what was drawn.
    void Pintar(QPainter &p, const QRectF &areaMm, const Escala &e, const Contexto &c,
                std::vector<Traco> *registro = nullptr) const;

private:
    qreal CrescimentoMemo(const Elemento &el, QPagedPaintDevice &disp, const Escala &e, const Contexto &c) const;
    qreal m_altura;
    std::vector<Elemento> m_elementos;
    mutable QHash<QString, qreal> m_medidas;  // memo growth by element, scale and text
};

// A sub-report: title band, one detail band per row of its data, summary band.
// Sub-reports of a report are stacked one below the other without gaps.
class SubRelatorio
{
public:
    QString nome;
    std::shared_ptr<Banda> titulo;
    std::shared_ptr<Banda> detalhe;
    std::shared_ptr<Banda> resumo;

    // Number of detail rows (default: one) and the positioning of the data before each row is
    // measured or painted (the data pipeline).
    std::function<int()> Linhas;
    std::function<void(int linha)> IrPara;

    // Asked once per layout; false hides the whole sub-report (and leaves no gap).
    std::function<bool()> Visivel;

    bool manterJunto = false;  // the whole sub-report on one page when it fits on one
    bool novaPagina = false;   // starts on a new page

    Banda &Titulo(qreal alturaMm = 0);
    Banda &Detalhe(qreal alturaMm = 0);
    Banda &Resumo(qreal alturaMm = 0);
};

class Relatorio
{
public:
    Relatorio();

    // A4 portrait with 10 mm margins unless changed.
    QPageLayout pagina;
    QString titulo;  // document title for file output
    QString autor;   // document author for file output

    std::vector<std::shared_ptr<Banda>> cabecalhoPagina;  // on every page, from the top
    std::vector<std::shared_ptr<Banda>> rodapePagina;     // on every page, at the bottom
    std::vector<std::shared_ptr<SubRelatorio>> partes;    // the body, in order

    Banda &NovoCabecalho(qreal alturaMm = 0);
    SubRelatorio &NovaParte(const QString &nome = QString());

    // Width of the printable area of the current page layout, in millimetres.
    qreal LarguraUtilMm() const;

    // Paginates and paints on the device (a QPdfWriter or QPrinter; their page layout rules).
    // Returns the number of pages.
    // With `registro`, also returns every page's display list.
    int Renderizar(QPagedPaintDevice &disp, Tracos *registro = nullptr);

    // Writes the report as a PDF file; throws tavu::ErroES when the file cannot be written.
    int GerarPdf(const QString &arquivo);
    int Imprimir(QPrinter &impressora);

    // Modal print preview (through the preview seam below).
    struct OpcoesVisualizacao
    {
        bool maximizado = true;
        qreal zoom = 0;  // 0: fit the page width; 1.0: 100 %
        QString tituloJanela;
        // Further commands of the preview's tool bar after "Imprimir" (e.g. saving a PDF); each
        // gets the preview window as parent for its own dialogs.
        struct Acao
        {
            QString texto;
            QString nomeObjeto;
            std::function<void(QWidget *janela)> executar;
            QKeySequence atalho = QKeySequence();  // shown in the button's tip as well
        };
        std::vector<Acao> acoes;
    };
    void Visualizar(QWidget *pai, const OpcoesVisualizacao &opcoes);
    void Visualizar(QWidget *pai = nullptr) { Visualizar(pai, OpcoesVisualizacao()); }

    // Pages of the last layout (for tests and for the page count).
    int Paginas() const { return m_paginas; }

private:
    struct Colocacao;
    std::vector<std::vector<Colocacao>> Paginar(QPagedPaintDevice &disp, const Escala &e);
    int m_paginas = 0;
};

// Adds the document's author to a PDF file written by QPdfWriter (which has no setting for it).
bool DefinirAutorPdf(const QString &arquivo, const QString &autor);

// Preview seam: production opens a QPrintPreviewDialog; tests install a function that, say, writes
// the report to a PDF and records that a preview was asked for. nullptr restores production.
using Visualizador = std::function<void(Relatorio &r, QWidget *pai, const Relatorio::OpcoesVisualizacao &o)>;
void DefinirVisualizador(Visualizador v);

// Test helper: while alive, previews are rendered to `arquivoPdf` instead of being shown.
class CapturaVisualizacao
{
public:
    explicit CapturaVisualizacao(QString arquivoPdf);
    ~CapturaVisualizacao();
    int Vezes() const { return m_vezes; }
    int PaginasUltima() const { return m_paginas; }
    const QString &Arquivo() const { return m_arquivo; }

private:
    QString m_arquivo;
    int m_vezes = 0;
    int m_paginas = 0;
};

}  // namespace tavu::report
