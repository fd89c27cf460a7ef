/*
 * Builds the text form of values for statements that embed them as literals. LiteralSQL on a
 * QVariant picks a form by the value's type. Anything it does not recognise goes through the text
 * overload, which quotes the text and splits out control characters. NumeroSQL and DataSQL supply
 * the number and date forms.
 */
#include "platform/db/LiteralSQL.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace tavu::db {

namespace {

bool CaractereDeControle(QChar c)
{
    return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

QString DataSQL(const QDate &d)
{
    // The year is padded separately. For example, year 999 gives "0999".
    return d.toString(QStringLiteral("MM/dd/")) + QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
}

}  // namespace

QString LiteralSQL(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 2);
    r += QLatin1Char('\'');
    for (const QChar c : texto) {
        if (CaractereDeControle(c)) {
            // For example, a text "a", NUL, "b" becomes 'a' || ASCII_CHAR(0) || 'b'.
            r += QStringLiteral("' || ASCII_CHAR(%1) || '").arg(c.unicode());
            continue;
        }
        r += c;
        if (c == QLatin1Char('\''))
            r += c;
    }
    r += QLatin1Char('\'');
    return r;
}

QString NumeroSQL(double valor)
{
    // NaN and infinity have no SQL literal, so they become Null.
    if (!std::isfinite(valor))
        return QStringLiteral("Null");
    QString t = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    // Negative zero formats as "-0" and is written as "0".
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

QString LiteralSQL(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return QStringLiteral("Null");
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return valor.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return NumeroSQL(valor.toDouble());
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        return QLatin1Char('\'') + DataSQL(valor.toDate()) + QLatin1Char('\'');
    case QMetaType::QTime:
        // Milliseconds are dropped; only hours, minutes and seconds are written.
        return QLatin1Char('\'') + valor.toTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        return QLatin1Char('\'') + DataSQL(dt.date()) + QLatin1Char(' ') +
               dt.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    }
    default:
        return LiteralSQL(valor.toString());
    }
}

}  // namespace tavu::db
