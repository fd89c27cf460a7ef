/*
 * Turns a QVariant into display text following a Delphi-style format string. Dates and times go
 * through FormatarDataHora, numeric types go through FormatarNumero, any other type goes through
 * QVariant::toString, and a null value gives an empty string. Both formatters walk the format from
 * left to right and copy quoted text without its quotes. NumeroPlano separately gives a plain
 * decimal form of a double, with no trailing zeros.
 */
#include "platform/db/FormatoValor.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace tavu::db {

namespace {

// Delphi FormatDateTime subset: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, "m" after
// an hour meaning minutes, quoted literals; letters matched with case ignored.
QString FormatarDataHora(const QDateTime &dt, bool temData, const QString &fmt)
{
    // Indexed by dayOfWeek() % 7. Qt numbers Monday 1 through Sunday 7, so Sunday maps to 0 and
    // gets the first name.
    static const QStringList dias = {QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"),
                                     QStringLiteral("qua"), QStringLiteral("qui"), QStringLiteral("sex"),
                                     QStringLiteral("sáb")};
    static const QStringList diasLongos = {QStringLiteral("domingo"), QStringLiteral("segunda-feira"),
                                           QStringLiteral("terça-feira"), QStringLiteral("quarta-feira"),
                                           QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                                           QStringLiteral("sábado")};
    static const QStringList meses = {QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"),
                                      QStringLiteral("abr"), QStringLiteral("mai"), QStringLiteral("jun"),
                                      QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("set"),
                                      QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
    static const QStringList mesesLongos = {
        QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"), QStringLiteral("abril"),
        QStringLiteral("maio"), QStringLiteral("junho"), QStringLiteral("julho"), QStringLiteral("agosto"),
        QStringLiteral("setembro"), QStringLiteral("outubro"), QStringLiteral("novembro"), QStringLiteral("dezembro")};
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString r;
    // An h run sets this and a d, m or y run clears it, so a following m or mm prints minutes. At
    // 14:05 the format "hh:mm" gives "14:05", while "dd/mm" gives the month.
    bool aposHora = false;
    int i = 0;
    const int n = int(fmt.size());
    // Counts how many characters, starting at i, equal c with case ignored. It does not move i;
    // the main loop advances i by the returned count.
    auto conta = [&](QChar c) {
        int k = i;
        while (k < n && fmt[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = fmt[i];
        const QChar l = c.toLower();
        // A quote with no matching quote copies the rest of the format, and i then lands past the
        // end, which ends the loop.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int k = i + 1;
            while (k < n && fmt[k] != c)
                r += fmt[k++];
            i = k + 1;
            continue;
        }
        int q = 0;
        if (l == QLatin1Char('d')) {
            q = conta(l);
            aposHora = false;
            // The number of letters selects the output: one or two give the day number, three the
            // short weekday name, four the long weekday name, five the pattern dd/MM/yyyy, and six
            // or more QDate's long pattern.
            if (q == 1) r += QString::number(d.day());
            else if (q == 2) r += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (q == 3) r += dias.value(d.dayOfWeek() % 7);
            else if (q == 4) r += diasLongos.value(d.dayOfWeek() % 7);
            else if (q == 5) r += d.toString(QStringLiteral("dd/MM/yyyy"));
            else r += d.toString(QStringLiteral("d 'de' MMMM 'de' yyyy"));
        } else if (l == QLatin1Char('m')) {
            q = conta(l);
            // Only one or two letters can mean minutes, so "mmm" after an hour still prints the
            // short month name.
            if (aposHora && q <= 2) {
                r += q == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            } else if (q == 1) r += QString::number(d.month());
            else if (q == 2) r += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (q == 3) r += meses.value(d.month() - 1);
            else r += mesesLongos.value(d.month() - 1);
            aposHora = false;
        } else if (l == QLatin1Char('y')) {
            q = conta(l);
            aposHora = false;
            // One or two letters give the year modulo 100, zero-padded: 2024 gives "24" and 2005
            // gives "05". Three or more letters give the full year.
            r += q <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0')) : QString::number(d.year());
        } else if (l == QLatin1Char('h')) {
            q = conta(l);
            aposHora = true;
            r += q == 1 ? QString::number(t.hour()) : QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('n')) {
            q = conta(l);
            r += q == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('s')) {
            q = conta(l);
            r += q == 1 ? QString::number(t.second()) : QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('z')) {
            q = conta(l);
            // A single z prints milliseconds unpadded, and two or more pad them to three digits.
            r += q == 1 ? QString::number(t.msec()) : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        } else {
            // Any other character is copied once as a literal.
            q = 1;
            r += c;
        }
        i += q;
    }
    Q_UNUSED(temData);
    return r;
}

// Delphi FormatFloat subset: "0", "#", "," (grouping), "." (decimal point), quoted literals,
// sections "positive;negative;zero". Brazilian separators in the output.
QString FormatarNumero(double v, const QString &formatoTodo)
{
    // Splits the format on ';' outside quotes. The quotes stay in each section so that later
    // passes still recognise the literals.
    QStringList secoes;
    {
        QString atual;
        QChar aspas;
        for (QChar c : formatoTodo) {
            if (!aspas.isNull()) {
                if (c == aspas)
                    aspas = QChar();
                atual += c;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                aspas = c;
                atual += c;
            } else if (c == QLatin1Char(';')) {
                secoes << atual;
                atual.clear();
            } else {
                atual += c;
            }
        }
        secoes << atual;
    }
    QString fmt = secoes[0];
    bool usarSinal = true;
    // A non-empty second section formats negative values and must supply its own sign marks.
    // Example: "#,##0.00;(#,##0.00)" with -1234.5 gives "(1.234,50)". A non-empty third section is
    // used only for an exact zero.
    if (v < 0 && secoes.size() > 1 && !secoes[1].isEmpty()) {
        fmt = secoes[1];
        usarSinal = false;
    } else if (v == 0 && secoes.size() > 2 && !secoes[2].isEmpty()) {
        fmt = secoes[2];
    }
    // Split into literal prefix, number pattern and literal suffix.
    int ini = -1, fim = -1;
    {
        QChar aspas;
        for (int i = 0; i < fmt.size(); ++i) {
            const QChar c = fmt[i];
            if (!aspas.isNull()) {
                if (c == aspas)
                    aspas = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                aspas = c;
                continue;
            }
            if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
                if (ini < 0)
                    ini = i;
                fim = i;
            }
        }
    }
    auto literal = [](const QString &s) {
        QString r;
        QChar aspas;
        for (QChar c : s) {
            if (!aspas.isNull()) {
                if (c == aspas)
                    aspas = QChar();
                else
                    r += c;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                aspas = c;
            } else {
                r += c;
            }
        }
        return r;
    };
    // A section with no pattern character prints only its literal text, and the value itself does
    // not appear.
    if (ini < 0)
        return literal(fmt);
    const QString prefixo = literal(fmt.left(ini));
    const QString sufixo = literal(fmt.mid(fim + 1));
    const QString padrao = fmt.mid(ini, fim - ini + 1);
    const int ponto = int(padrao.indexOf(QLatin1Char('.')));
    const QString parteInteira = ponto >= 0 ? padrao.left(ponto) : padrao;
    const QString parteDecimal = ponto >= 0 ? padrao.mid(ponto + 1) : QString();
    // Grouping is on whenever a ',' appears in the integer part, wherever it is placed; groups are
    // always three digits.
    const bool agrupar = parteInteira.contains(QLatin1Char(','));
    const int minInteiros = int(parteInteira.count(QLatin1Char('0')));
    const int maxDecimais = int(parteDecimal.count(QLatin1Char('0')) + parteDecimal.count(QLatin1Char('#')));
    const int minDecimais = int(parteDecimal.count(QLatin1Char('0')));

    const bool negativo = v < 0;
    // Rounds to the number of 0 and # places after the point. QString::number always writes '.',
    // and that is the separator split on here.
    QString num = QString::number(std::fabs(v), 'f', maxDecimais);
    QString inteiro = num, decimal;
    const int p = int(num.indexOf(QLatin1Char('.')));
    if (p >= 0) {
        inteiro = num.left(p);
        decimal = num.mid(p + 1);
    }
    // Trailing zeros are trimmed down to the count of 0 places. Example: "0.0#" with 2.5 gives
    // "2.50", which becomes "2,5".
    while (decimal.size() > minDecimais && decimal.endsWith(QLatin1Char('0')))
        decimal.chop(1);
    // With no 0 in the integer part, a zero integer is dropped. Example: "#.##" with 0.5 gives
    // ",5".
    if (inteiro == QLatin1String("0") && minInteiros == 0)
        inteiro.clear();
    while (inteiro.size() < minInteiros)
        inteiro.prepend(QLatin1Char('0'));
    if (agrupar) {
        // Inserts a '.' every three digits from the right. Example: "1234567" becomes "1.234.567".
        for (int k = int(inteiro.size()) - 3; k > 0; k -= 3)
            inteiro.insert(k, QLatin1Char('.'));
    }
    QString r = inteiro;
    if (!decimal.isEmpty())
        r += QLatin1Char(',') + decimal;
    // The minus sign is added only when the rounded digits are not all zero. Example: -0.004 with
    // "0.00" gives "0,00", not "-0,00".
    const bool tudoZero = !r.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negativo && usarSinal && !tudoZero)
        r.prepend(QLatin1Char('-'));
    return prefixo + r + sufixo;
}

}  // namespace

QString NumeroPlano(double v)
{
    // Ten decimals, then trailing zeros and a bare point are removed. Examples: 2.5 gives "2.5"
    // and 3.0 gives "3". Magnitudes below 5e-11 round to zero.
    QString s = QString::number(v, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A small negative such as -1e-12 trims down to "-0", which is written as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString FormatarValor(const QVariant &valor, const QString &formato)
{
    if (valor.isNull())
        return QString();
    switch (valor.metaType().id()) {
    case QMetaType::QDate:
        // A date alone is formatted at midnight, so hour, minute and second codes print zeros.
        return FormatarDataHora(QDateTime(valor.toDate(), QTime(0, 0)), true, formato);
    case QMetaType::QTime:
        // A time alone is joined to a fixed date, so any day, month or year codes in the format
        // print that date.
        return FormatarDataHora(QDateTime(QDate(1899, 12, 30), valor.toTime()), false, formato);
    case QMetaType::QDateTime:
        return FormatarDataHora(valor.toDateTime(), true, formato);
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UInt: case QMetaType::ULongLong:
        // Every listed integer type is converted to double before formatting.
        return FormatarNumero(valor.toDouble(), formato);
    default:
        // Any other type, such as a string, ignores the format entirely.
        return valor.toString();
    }
}

}  // namespace tavu::db
