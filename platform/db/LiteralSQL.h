#pragma once
#include <QString>
#include <QVariant>

// Values written into statement text. Where a statement can take a bound parameter it should;
// these are for the statements whose text is fixed as text (update replays, generated scripts,
// catalogue look-ups), so there is one place that knows how this engine reads a literal.
namespace tavu::db {

// A text as a string literal: single quotes, inner quotes doubled. A NUL or another control
// character (anything below a blank but tab, line feed and carriage return) is written as
// ASCII_CHAR(n) joined with ||, so it neither cuts the statement nor changes the value.
QString LiteralSQL(const QString &texto);

// Any value as the statements of this system write it: null as Null; integers as their digits;
// floating-point numbers in plain decimal with "." and no grouping; dates as 'MM/DD/YYYY'; times
// as 'hh:mm:ss'; date-times as 'MM/DD/YYYY hh:mm:ss'; booleans as TRUE/FALSE; anything else as
// a text literal (above).
QString LiteralSQL(const QVariant &valor);

// A number as plain decimal text: "." as separator, no grouping, no exponent for the sizes a
// column can hold; the shortest text that reads back as the same double.
QString NumeroSQL(double valor);

}  // namespace tavu::db
