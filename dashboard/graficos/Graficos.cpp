// The panel's chart library: everything that needs Qt Charts, behind the table of functions the
// program opens at the first chart.
#include "dashboard/ModuloGraficos.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QBarSeries>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

namespace tavu {

namespace {

// The count at the end of each bar, written as the table writes it ("12.345"). Qt's own bar labels
// did not show on these charts (and would write a million as "1e+06"). Under upright bars many to a
// chart, the counts stand turned like the months under them. Placed again whenever the plot area
// moves (a resize, the page of a print).
void RotularBarras(QChart *chart, QAbstractBarSeries *serie, const QList<qint64> &valores, bool horizontal,
                   bool impressao)
{
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    QFont fonte = chart->font();
    fonte.setPointSizeF(impressao ? 9 : 8);
    const bool deitados = !horizontal && valores.size() > 12;
    QList<QGraphicsSimpleTextItem *> rotulos;
    for (int i = 0; i < valores.size(); ++i) {
        auto *r = new QGraphicsSimpleTextItem(local.toString(valores.at(i)), chart);
        r->setFont(fonte);
        r->setBrush(QColor(0x30, 0x30, 0x30));
        r->setZValue(10);  // over the grid and the bars
        if (deitados)
            r->setRotation(-90);
        rotulos << r;
    }
    const auto posicionar = [chart, serie, rotulos, valores, horizontal, deitados] {
        for (int i = 0; i < rotulos.size(); ++i) {
            QGraphicsSimpleTextItem *r = rotulos.at(i);
            const QRectF caixa = r->boundingRect();
            const qreal v = qreal(valores.at(i));
            if (horizontal) {
                const QPointF fim = chart->mapToPosition(QPointF(v, i), serie);
                r->setPos(fim.x() + 3, fim.y() - caixa.height() / 2);
            } else if (deitados) {
                // Turned a quarter left about its origin, the text rises from it.
                const QPointF topo = chart->mapToPosition(QPointF(i, v), serie);
                r->setPos(topo.x() - caixa.height() / 2, topo.y() - 3);
            } else {
                const QPointF topo = chart->mapToPosition(QPointF(i, v), serie);
                r->setPos(topo.x() - caixa.width() / 2, topo.y() - caixa.height() - 1);
            }
        }
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, posicionar);
    posicionar();
}

// A chart's bars as a Qt chart: one bar set named after the chart, category labels from the bars,
// a value axis of whole numbers starting at zero. For paper a larger title.
QChart *CriarGrafico(const TGrafico &grafico, bool impressao)
{
    auto *chart = new QChart;
    chart->setObjectName(QStringLiteral("gr") + grafico.nome);
    chart->setTitle(grafico.titulo);
    QFont fonteTitulo = chart->titleFont();
    fonteTitulo.setBold(true);
    fonteTitulo.setPointSizeF(impressao ? 12 : 10);
    chart->setTitleFont(fonteTitulo);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTheme(QChart::ChartThemeLight);
    // The value axis writes its numbers as the table does: "10.000".
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    chart->setLocalizeNumbers(true);

    auto *conjunto = new QBarSet(QStringLiteral("Declarações"));
    conjunto->setColor(QColor(0x46, 0x82, 0xb4));  // steel blue, the screens' own
    QStringList categorias;
    QList<qint64> valores;
    qint64 maior = 0;
    // Horizontal bars are drawn from the bottom up: fed in reverse, the first row of the table is
    // the top bar.
    const int n = int(grafico.barras.size());
    for (int i = 0; i < n; ++i) {
        const TBarra &b = grafico.barras.at(grafico.horizontal ? n - 1 - i : i);
        *conjunto << qreal(b.quantidade);
        valores << b.quantidade;
        categorias << (b.rotuloEixo.isEmpty() ? b.rotulo : b.rotuloEixo);
        maior = std::max(maior, b.quantidade);
    }
    QAbstractBarSeries *serie = grafico.horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                                   : static_cast<QAbstractBarSeries *>(new QBarSeries);
    serie->append(conjunto);
    serie->setBarWidth(0.7);
    chart->addSeries(serie);

    auto *eixoCategorias = new QBarCategoryAxis;
    eixoCategorias->append(categorias);
    if (!grafico.horizontal && categorias.size() > 12)
        eixoCategorias->setLabelsAngle(-90);
    // Qt cuts a label that seems not to fit to "…" (a standing "⋮" once turned); under a bar the
    // short labels fit, and a month read whole matters more.
    eixoCategorias->setTruncateLabels(false);
    auto *eixoValores = new QValueAxis;
    // Whole numbers only, with room above the longest bar for its label.
    const qint64 topo = std::max<qint64>(4, maior + maior / 6 + 1);
    eixoValores->setRange(0, qreal(topo));
    // Localized, Qt Charts reads a format only with a precision: "%d" alone wrote nothing.
    eixoValores->setLabelFormat(QStringLiteral("%.0d"));
    eixoValores->setTickCount(5);
    eixoValores->applyNiceNumbers();
    eixoValores->setLabelFormat(QStringLiteral("%.0d"));
    if (grafico.horizontal) {
        chart->addAxis(eixoCategorias, Qt::AlignLeft);
        chart->addAxis(eixoValores, Qt::AlignBottom);
    } else {
        chart->addAxis(eixoCategorias, Qt::AlignBottom);
        chart->addAxis(eixoValores, Qt::AlignLeft);
    }
    serie->attachAxis(eixoCategorias);
    serie->attachAxis(eixoValores);
    RotularBarras(chart, serie, valores, grafico.horizontal, impressao);
    return chart;
}

QWidget *CriarVista(QWidget *pai)
{
    auto *vista = new QChartView(pai);
    vista->setRenderHint(QPainter::Antialiasing);
    return vista;
}

void Mostrar(QWidget *vista, const TGrafico &grafico, const std::function<void(int)> &aoClicar)
{
    auto *v = static_cast<QChartView *>(vista);
    QChart *novo = CriarGrafico(grafico, false);
    QChart *anterior = v->chart();
    v->setChart(novo);
    delete anterior;
    for (QAbstractSeries *s : novo->series())
        if (auto *barras = qobject_cast<QAbstractBarSeries *>(s))
            for (QBarSet *conjunto : barras->barSets())
                QObject::connect(conjunto, &QBarSet::clicked, v, [aoClicar](int indice) { aoClicar(indice); });
}

void Desenhar(QPainter &p, const TGrafico &grafico, const QRectF &alvo)
{
    QGraphicsScene cena;
    QChart *chart = CriarGrafico(grafico, true);
    cena.addItem(chart);  // the scene owns it
    const qreal largura = 900;
    const QRectF origem(0, 0, largura, largura * alvo.height() / alvo.width());
    chart->setGeometry(origem);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    cena.render(&p, alvo, origem, Qt::KeepAspectRatio);
    p.restore();
}

const TFuncoesGraficos kFuncoes{&CriarVista, &Mostrar, &Desenhar};

}  // namespace

}  // namespace tavu

extern "C" __attribute__((visibility("default"))) const tavu::TFuncoesGraficos *tavu_funcoes_graficos()
{
    return &tavu::kFuncoes;
}
