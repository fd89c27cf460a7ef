#pragma once
#include <QRectF>
#include <QString>

#include <functional>

#include "dashboard/ContagensPainel.h"

class QPainter;
class QWidget;

// The panel's charts are drawn with Qt Charts, which lives in a library of its own
// (libtavu_graficos.so, beside the program) opened when the panel first needs a chart: the
// program's start loads neither it nor Qt Charts.
namespace tavu {

struct TFuncoesGraficos
{
    // A chart view (a QChartView) in `pai`, still empty.
    QWidget *(*criarVista)(QWidget *pai);
    // Shows `grafico` in `vista`, replacing what it showed; a click on bar index i calls aoClicar(i).
    void (*mostrar)(QWidget *vista, const TGrafico &grafico, const std::function<void(int)> &aoClicar);
    // Draws `grafico` for paper into `alvo`, at a fixed logical size so the lettering keeps its
    // proportion on any device.
    void (*desenhar)(QPainter &p, const TGrafico &grafico, const QRectF &alvo);
};

// The functions of the chart library, opened at the first call. Throws tavu::Erro (Portuguese)
// when the library is missing or incomplete.
const TFuncoesGraficos &FuncoesGraficos();

// The bar (row of the table) behind index `indice` of the chart's bar set: horizontal charts are
// fed bottom up.
int BarraDoIndice(const TGrafico &grafico, int indice);

// "1.234" for a count, as the tables and the paper show it.
QString TextoQuantidade(qint64 n);

}  // namespace tavu

// The one symbol the chart library exports.
extern "C" const tavu::TFuncoesGraficos *tavu_funcoes_graficos();
