/*
 * Builds a Qt chart from a TGrafico's bars: one bar set, category labels taken from the bars, and
 * a value axis of whole numbers starting at zero, with horizontal charts fed their bars in
 * reverse. BarraDoIndice undoes that reversal, so an index from the bar set maps back to the row
 * of the table. TextoQuantidade writes counts with the Brazilian grouping the tables and paper
 * use.
 */
#include "dashboard/GraficoPainel.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QBarSeries>
#include <QLocale>
#include <QValueAxis>

namespace tavu {

QString TextoQuantidade(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

int BarraDoIndice(const TGrafico &grafico, int indice)
{
    // Matches the reversed feeding in CriarGrafico: with 5 horizontal bars, index 0 of the bar set
    // is row 4. Vertical charts keep their order.
    return grafico.horizontal ? int(grafico.barras.size()) - 1 - indice : indice;
}

QChart *CriarGrafico(const TGrafico &grafico, bool impressao)
{
    // The chart is created without a parent. The series and axes added below become the chart's
    // own.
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

    auto *conjunto = new QBarSet(QStringLiteral("Declarações"));
    conjunto->setColor(QColor(0x46, 0x82, 0xb4));  // steel blue, the screens' own
    QStringList categorias;
    qint64 maior = 0;
    // Horizontal bars are drawn from the bottom up: fed in reverse, the first row of the table is
    // the top bar.
    const int n = int(grafico.barras.size());
    for (int i = 0; i < n; ++i) {
        const TBarra &b = grafico.barras.at(grafico.horizontal ? n - 1 - i : i);
        *conjunto << qreal(b.quantidade);
        // When set, rotuloEixo is the shorter label the axis shows, for example a month as MM/yy
        // instead of MM/yyyy.
        categorias << (b.rotuloEixo.isEmpty() ? b.rotulo : b.rotuloEixo);
        maior = std::max(maior, b.quantidade);
    }
    QAbstractBarSeries *serie = grafico.horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                                   : static_cast<QAbstractBarSeries *>(new QBarSeries);
    serie->append(conjunto);
    serie->setBarWidth(0.7);
    serie->setLabelsFormat(QStringLiteral("@value"));
    serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(serie);

    auto *eixoCategorias = new QBarCategoryAxis;
    eixoCategorias->append(categorias);
    // More than 12 vertical labels, such as the 24 months, are turned upright so they do not
    // overlap.
    if (!grafico.horizontal && categorias.size() > 12)
        eixoCategorias->setLabelsAngle(-90);
    auto *eixoValores = new QValueAxis;
    // Whole numbers only, with room above the longest bar for its label.
    const qint64 topo = std::max<qint64>(4, maior + maior / 8 + 1);
    // For example, a longest bar of 80 gives 80 + 10 + 1 = 91. An empty or all-zero chart still
    // gets a range of 0 to 4 rather than a collapsed axis.
    eixoValores->setRange(0, qreal(topo));
    eixoValores->setLabelFormat(QStringLiteral("%d"));
    eixoValores->setTickCount(5);
    eixoValores->applyNiceNumbers();
    eixoValores->setLabelFormat(QStringLiteral("%d"));
    if (grafico.horizontal) {
        chart->addAxis(eixoCategorias, Qt::AlignLeft);
        chart->addAxis(eixoValores, Qt::AlignBottom);
    } else {
        chart->addAxis(eixoCategorias, Qt::AlignBottom);
        chart->addAxis(eixoValores, Qt::AlignLeft);
    }
    // The series is attached only after both axes have been added to the chart, so the bars are
    // laid out against them.
    serie->attachAxis(eixoCategorias);
    serie->attachAxis(eixoValores);
    serie->setLabelsVisible(true);
    return chart;
}

}  // namespace tavu
