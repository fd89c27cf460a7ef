#pragma once
#include <QString>

#include "dashboard/ContagensPainel.h"

class QChart;

namespace tavu {

// A chart's bars as a Qt chart: one bar set named after the chart, category labels from the bars,
// a value axis of whole numbers starting at zero. For paper no animation and a plain theme.
QChart *CriarGrafico(const TGrafico &grafico, bool impressao = false);

// The bar (row of the table) behind index `indice` of the chart's bar set.
int BarraDoIndice(const TGrafico &grafico, int indice);

// "1.234" for a count, as the tables and the paper show it.
QString TextoQuantidade(qint64 n);

}  // namespace tavu
