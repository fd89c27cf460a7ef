#pragma once
#include <QString>
#include <QVariant>

// How field values become text for reading: the display formats the screens set on fields and the
// plain text of a number.
namespace tavu::db {

// Formats a value the way Delphi's FormatDateTime/FormatFloat do for the formats this system uses
// ("DD/MM/YYYY", "hh:nn", "#,##0.00", "0.00", ...), with Brazilian separators.
QString FormatarValor(const QVariant &valor, const QString &formato);

// A number with '.' as decimal point and no trailing zeros ("12.5", "3", never "-0").
QString NumeroPlano(double v);

}  // namespace tavu::db
