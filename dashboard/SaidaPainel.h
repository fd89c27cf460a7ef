#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "dashboard/ContagensPainel.h"

namespace tavu::report {
class Relatorio;
}

namespace tavu {

// The panel's tables as a workbook: one sheet per chart (its title, the municipality and the date,
// the column headers, then a row per bar with the count as a number, and the total).
// Throws tavu::Erro / ErroES when the file cannot be written.
void ExportarPainel(const QList<TGrafico> &graficos, const QString &arquivo, const QString &municipio,
                    const QDate &data);

// The panel on paper: one chart per page under the municipality's name, the panel's title and the
// date, with the chart's numbers below it.
std::unique_ptr<report::Relatorio> RelatorioPainel(const QList<TGrafico> &graficos, const QString &municipio,
                                                   const QDate &data);

}  // namespace tavu
