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

constexpr qreal kMmPorPixelTela = 25.4 / 96.0;
constexpr qreal kFolgaCelula = 1.2;  // mm of padding at each side of a cell

Instantaneo Fotografar(QTableView *grade, qreal larguraUtil)
{
    Instantaneo f;
    if (!grade || !grade->model())
        return f;
    QAbstractItemModel *m = grade->model();
    QHeaderView *cab = grade->horizontalHeader();
    std::vector<int> logicas;
    qreal soma = 0;
    for (int v = 0; v < cab->count(); ++v) {
        const int l = cab->logicalIndex(v);
        if (cab->isSectionHidden(l) || grade->isColumnHidden(l))
            continue;
        Coluna c;
        c.titulo = m->headerData(l, Qt::Horizontal, Qt::DisplayRole).toString();
        c.larguraMm = std::max(8.0, cab->sectionSize(l) * kMmPorPixelTela);
        soma += c.larguraMm;
        logicas.push_back(l);
        f.colunas.push_back(c);
    }
    // Wider than the page: shrink every column in proportion.
    if (soma > larguraUtil && soma > 0)
        for (Coluna &c : f.colunas)
            c.larguraMm *= larguraUtil / soma;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList linha;
        for (size_t k = 0; k < logicas.size(); ++k) {
            const QModelIndex idx = m->index(r, logicas[k]);
            linha << idx.data(Qt::DisplayRole).toString();
            if (r == 0) {
                const QVariant al = idx.data(Qt::TextAlignmentRole);
                if (al.isValid())
                    f.colunas[k].alinhamento = (al.toInt() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            }
        }
        f.linhas.push_back(linha);
    }
    return f;
}

void DesenharCelulas(QPainter &p, const QRectF &area, const Escala &e, const std::vector<Coluna> &cols,
                     const QStringList &textos, const QFont &fonte, bool cabecalho, bool zebra)
{
    qreal largura = 0;
    for (const Coluna &c : cols)
        largura += e.Dispositivo(c.larguraMm);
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
        p.drawText(texto, cabecalho ? int(Qt::AlignLeft | Qt::AlignVCenter) : cols[k].alinhamento,
                   fm.elidedText(t, Qt::ElideRight, texto.width()));
        x += w;
    }
    p.setPen(QPen(QColor(150, 150, 150), 0));
    p.drawLine(QPointF(area.left(), area.bottom()), QPointF(x, area.bottom()));
    if (cabecalho)
        p.drawLine(QPointF(area.left(), area.top()), QPointF(x, area.top()));
}

}  // namespace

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
    auto dados = std::make_shared<Instantaneo>(Fotografar(m_grade, r->LarguraUtilMm()));

    QFont negrito = fonte;
    negrito.setBold(true);
    const qreal alturaLinha = QFontMetricsF(fonte).height() * kMmPorPixelTela * 1.6 + 1.0;

    Banda &cab = r->NovoCabecalho(alturaCabecalhoMm);
    cab.Livre([this](QPainter &p, const QRectF &area, const Escala &e, const Contexto &c) {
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
    colunas.Livre([dados, negrito](QPainter &p, const QRectF &area, const Escala &e, const Contexto &) {
        QStringList t;
        for (const Coluna &c : dados->colunas)
            t << c.titulo;
        DesenharCelulas(p, area, e, dados->colunas, t, negrito, true, false);
    });

    SubRelatorio &corpo = r->NovaParte(QStringLiteral("linhas"));
    corpo.Linhas = [dados] { return int(dados->linhas.size()); };
    Banda &det = corpo.Detalhe(alturaLinha);
    det.Livre([dados, f = fonte](QPainter &p, const QRectF &area, const Escala &e, const Contexto &c) {
        if (c.linha < 0 || c.linha >= int(dados->linhas.size()))
            return;
        DesenharCelulas(p, area, e, dados->colunas, dados->linhas[size_t(c.linha)], f, false, c.linha % 2 == 1);
    });
    return r;
}

void LinkGrade::Visualizar(QWidget *pai)
{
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
    m_atual = m_links.back().get();
    return m_atual;
}

bool ImpressoraGrade::Visualizar(QWidget *pai)
{
    if (!m_atual)
        return false;
    m_atual->Visualizar(pai);
    return true;
}

}  // namespace tavu::report
