/*
 * Holds a field's metadata and converts between the raw QVariant kept by its data set and the
 * forms that screens and code ask for. Reading goes through Value(), which asks the owning data
 * set by the field's index; AsString, AsInteger, AsFloat, AsDateTime and DisplayText then coerce
 * that value, raising ErroConversao on unreadable text. For writing, SetValue hands the value to
 * the data set, and Converter turns user input into the field's type while checking text length,
 * control characters, integer ranges and BCD digits. The text parsers accept both comma and dot
 * decimals and several date and time forms.
 */
#include "platform/db/TField.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/db/TDataSet.h"
#include "platform/os/Erro.h"

namespace tavu::db {

namespace {

// For these types, whitespace-only text is kept rather than read as null (see Converter).
bool EhTextoTipo(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftMemo;
}

// Accepts "12,5", "12.5", "1.234,56" and "1,234.56".
bool LerNumero(QString s, double &saida)
{
    // Spaces vanish anywhere in the text, so "1 234,5" reads as 1234.5.
    s = s.trimmed();
    s.remove(QLatin1Char(' '));
    const int virgula = int(s.lastIndexOf(QLatin1Char(','))), ponto = int(s.lastIndexOf(QLatin1Char('.')));
    // When both marks appear, the last one is the decimal mark. "1.234,56" drops the dots and
    // turns the comma into a dot, giving 1234.56, while "1,234.56" just drops the commas.
    if (virgula >= 0 && ponto >= 0) {
        if (virgula > ponto) {  // 1.234,56
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {                // 1,234.56
            s.remove(QLatin1Char(','));
        }
    } else if (virgula >= 0) {
        // A lone comma is the decimal mark; two or more commas with no dot, as in "1,234,567", are
        // refused.
        if (s.count(QLatin1Char(',')) > 1)
            return false;
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    // The C locale reads the dot form the steps above produced, whatever the system locale is.
    saida = QLocale::c().toDouble(s, &ok);
    return ok;
}

QDate LerData(const QString &t)
{
    const QString s = t.trimmed();
    // Forms are tried in order and the first valid one wins, so "01/02/2024" is day 1 of month 2,
    // and "01022024" reaches the last form.
    for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd.MM.yyyy", "ddMMyyyy"}) {
        QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19yy, so years below 1950 move up a century: "05/03/25"
            // gives 1925 and then 2025, while "05/03/70" stays 1970.
            if (QLatin1String(f) == QLatin1String("dd/MM/yy") && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return QDate();
}

QTime LerHora(const QString &t)
{
    const QString s = t.trimmed();
    // "0930" matches no form with a colon and is read by hhmm as 09:30.
    for (const char *f : {"hh:mm:ss", "hh:mm", "h:mm", "hh:mm:ss.zzz", "hhmm"}) {
        const QTime h = QTime::fromString(s, QLatin1String(f));
        if (h.isValid())
            return h;
    }
    return QTime();
}

QDateTime LerDataHora(const QString &t)
{
    const QString s = t.trimmed();
    for (const char *f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss",
                          "yyyy-MM-ddThh:mm:ss.zzz"}) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // Text holding only a date falls back to midnight, so "05/03/2025" yields that day at 00:00.
    const QDate d = LerData(s);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// The date, time or date-time a value holds, a text read in the usual forms; invalid when none.
QDate DataDe(const QVariant &v)
{
    // Any other type, numbers included, gives an invalid date, which Converter turns into an
    // error.
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::QString: return LerData(v.toString());
    default: return QDate();
    }
}

QTime HoraDe(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QTime: return v.toTime();
    case QMetaType::QDateTime: return v.toDateTime().time();
    case QMetaType::QString: return LerHora(v.toString());
    default: return QTime();
    }
}

QDateTime DataHoraDe(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: return LerDataHora(v.toString());
    default: return QDateTime();
    }
}

// A date "dd/MM/yyyy", a time "hh:mm:ss", a date-time "dd/MM/yyyy hh:mm:ss" (its date alone at
// midnight): the fixed text of these values wherever no display format applies.
QString TextoDataHora(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default: {
        const QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0))
            return d.date().toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    }
}

// "S", "T", "1", "TRUE" and "SIM", any case, are true.
bool TextoVerdadeiro(const QString &texto)
{
    // Anything else, an empty text included, is false.
    const QString s = texto.trimmed().toUpper();
    return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("1") ||
           s == QLatin1String("TRUE") || s == QLatin1String("SIM");
}

ErroConversao NaoEhInteiro(const QVariant &v, const QString &campo)
{
    return ErroConversao(QStringLiteral("O campo %2 não contém um número inteiro válido (\"%1\").")
                             .arg(v.toString(), campo));
}

}  // namespace

TField::TField(TDataSet *dataSet, const QString &nome, TFieldType tipo, int tamanho)
    : m_dataSet(dataSet), m_nome(nome), m_tipo(tipo), m_tamanho(tamanho)
{
}

bool TField::IsNumeric() const
{
    switch (m_tipo) {
    case ftSmallint: case ftInteger: case ftLargeint: case ftFloat: case ftBCD:
        return true;
    default:
        return false;
    }
}

bool TField::IsDateTimeKind() const
{
    return m_tipo == ftDate || m_tipo == ftTime || m_tipo == ftDateTime;
}

void TField::SetDisplayFormat(const QString &v)
{
    m_formato = v;
    // DefFormato records that a format was set, even an empty one.
    m_definidos |= DefFormato;
    // RecordsReset is emitted only while the data set is open with controls enabled.
    if (m_dataSet && m_dataSet->Active() && !m_dataSet->ControlsDisabled())
        emit m_dataSet->RecordsReset();
}

void TField::SetDisplayLabel(const QString &v)
{
    m_rotulo = v;
    if (m_dataSet && m_dataSet->Active() && !m_dataSet->ControlsDisabled())
        emit m_dataSet->RecordsReset();
}

void TField::SetVisible(bool v)
{
    m_visivel = v;
    if (m_dataSet && m_dataSet->Active() && !m_dataSet->ControlsDisabled())
        emit m_dataSet->RecordsReset();
}

QVariant TField::Value() const
{
    // A field with no data set or a negative index reads as null.
    return m_dataSet && m_indice >= 0 ? m_dataSet->LerValor(m_indice) : QVariant();
}

QVariant TField::OldValue() const
{
    return m_dataSet && m_indice >= 0 ? m_dataSet->ValorAntigo(m_indice) : QVariant();
}

bool TField::IsNull() const
{
    return Value().isNull();
}

QString TField::AsString() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
        return TextoDataHora(v);
    case QMetaType::Double: case QMetaType::Float:
        // AsString ignores DisplayFormat; DisplayText is the formatted form.
        return NumeroPlano(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    // Null reads as 0 rather than raising.
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        // Text must be a plain integer: "12" works, but "12,0" throws.
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw NaoEhInteiro(v, DisplayLabel());
        return n;
    }
    const double d = v.toDouble();
    // Values outside the int range throw instead of wrapping. Values inside it round to nearest,
    // with halves going away from zero, so 2.5 gives 3.
    if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min())
        throw NaoEhInteiro(v, DisplayLabel());
    return int(std::llround(d));
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw NaoEhInteiro(v, DisplayLabel());
        return n;
    }
    // Doubles round to nearest; every other type goes through toLongLong.
    if (v.metaType().id() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        double d = 0;
        // Text accepts both decimal marks through LerNumero.
        if (!LerNumero(v.toString(), d))
            throw ErroConversao(QStringLiteral("O campo %2 não contém um número válido (\"%1\").")
                                    .arg(v.toString(), DisplayLabel()));
        return d;
    }
    return v.toDouble();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QDateTime();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QDateTime:
        return v.toDateTime();
    default: {
        // Any other type, text included, is parsed by its string form, and unreadable text throws
        // rather than returning an invalid date-time.
        const QDateTime d = LerDataHora(v.toString());
        if (!d.isValid())
            throw ErroConversao(QStringLiteral("O campo %2 não contém uma data válida (\"%1\").")
                                    .arg(v.toString(), DisplayLabel()));
        return d;
    }
    }
}

QDate TField::AsDate() const
{
    // Inherits AsDateTime's rules: null gives an invalid date and unreadable text throws.
    return AsDateTime().date();
}

QString TField::Formatar(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    // A DisplayFormat, when set, overrides every type-specific rule below.
    if (!m_formato.isEmpty())
        return FormatarValor(v, m_formato);
    switch (v.metaType().id()) {
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
        return TextoDataHora(v);
    case QMetaType::Double: case QMetaType::Float: {
        // BCD with a scale prints fixed decimals: 3.5 with scale 2 gives "3.50", and then "3,50"
        // after the comma swap.
        QString s = m_tipo == ftBCD && m_escala > 0 ? QString::number(v.toDouble(), 'f', m_escala)
                                                    : NumeroPlano(v.toDouble());
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        // Blob content is never shown as text; other byte arrays are read as UTF-8.
        return m_tipo == ftBlob ? QStringLiteral("(BLOB)") : QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString TField::DisplayText() const
{
    return Formatar(Value());
}

QVariant TField::Converter(const QVariant &v, const QString &rotulo) const
{
    // Invalid and null inputs become null for every type.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    const bool texto = id == QMetaType::QString;
    const QString s = texto ? v.toString() : QString();
    // Blank text clears a non-text field: "  " on an integer field becomes null instead of raising
    // an error.
    if (texto && s.trimmed().isEmpty() && !EhTextoTipo(m_tipo))
        return QVariant();
    // The user reads the first line; the toolkit's own wording follows as detail.
    auto falha = [&](const char *tipo) -> ErroConversao {
        Q_UNUSED(tipo);
        return ErroConversao(QStringLiteral("O valor \"%1\" não é válido para o campo %2.").arg(v.toString(), rotulo));
    };
    auto valido = [&](const auto &valor, const char *tipo) -> QVariant {
        if (!valor.isValid())
            throw falha(tipo);
        return QVariant(valor);
    };
    switch (m_tipo) {
    case ftString:
    case ftFixedChar:
    case ftMemo: {
        QString r;
        if (texto)
            r = s;
        else if (id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime)
            r = TextoDataHora(v);
        else if (id == QMetaType::Double || id == QMetaType::Float)
            r = NumeroPlano(v.toDouble());
        else if (id == QMetaType::QByteArray)
            r = QString::fromUtf8(v.toByteArray());
        else
            r = v.toString();
        // An empty text is no value, as the toolkit always treated it.
        if (r.isEmpty())
            return QVariant();
        // "é" typed as e + combining accent is one WIN1252 character once composed.
        r = r.normalized(QString::NormalizationForm_C);
        VerificarTexto(r, rotulo);
        return r;
    }
    case ftSmallint:
    case ftInteger:
    case ftLargeint: {
        qint64 n = 0;
        if (texto) {
            bool ok = false;
            n = s.trimmed().toLongLong(&ok);
            if (!ok) {
                double d = 0;
                // Text that is not a plain integer may still hold a whole number in decimal form:
                // "1.000,00" reads as 1000 and passes, while "2,5" fails.
                if (!LerNumero(s, d) || d != std::floor(d))
                    throw falha("integer value");
                n = qint64(d);
            }
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = v.toDouble();
            // 9.2e18 stays under the qint64 maximum (about 9.22e18), so llround gets a value it
            // can represent.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                throw falha("integer value");
            n = std::llround(d);
        } else if (id == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
        } else {
            bool ok = false;
            n = v.toLongLong(&ok);
            if (!ok)
                throw falha("integer value");
        }
        if (m_tipo == ftLargeint)
            return QVariant(qlonglong(n));
        // Smallint accepts -32768 to 32767 and integer accepts the full int range, so 40000 into
        // an ftSmallint field raises the range error.
        const qint64 lim = m_tipo == ftSmallint ? 32767 : std::numeric_limits<int>::max();
        if (n > lim || n < -lim - 1)
            throw ErroConversao(QStringLiteral("O valor %1 está fora da faixa aceita pelo campo %2 (%3 a %4).")
                                    .arg(n).arg(rotulo).arg(-lim - 1).arg(lim));
        return QVariant(int(n));
    }
    case ftFloat:
    case ftBCD: {
        double d = 0;
        if (texto) {
            if (!LerNumero(s, d))
                throw falha("floating point value");
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok)
                throw falha("floating point value");
        }
        if (!std::isfinite(d))
            throw falha("floating point value");
        if (m_tipo == ftBCD) {
            // NUMERIC(18, scale) travels as a 64-bit integer of hundredths (for scale 2): past 15
            // significant digits a double no longer holds every cent, and past 18 the engine wraps.
            const double limite = std::pow(10.0, 15 - m_escala);
            if (std::fabs(d) >= limite)
                throw ErroConversao(QStringLiteral("O valor do campo %1 é grande demais: ele aceita no máximo %2 "
                                                   "algarismos antes da vírgula.")
                                        .arg(rotulo)
                                        .arg(15 - m_escala));
            if (m_escala > 0) {
                const double f = std::pow(10.0, m_escala);
                // Rounds to the scale before storing: 12.3456 with scale 2 becomes
                // round(1234.56)/100 = 12.35.
                d = std::round(d * f) / f;
            }
        }
        return QVariant(d);
    }
    case ftDate:
        return valido(DataDe(v), "date");
    case ftTime:
        return valido(HoraDe(v), "time");
    case ftDateTime:
        return valido(DataHoraDe(v), "date and time");
    case ftBlob:
        // Text becomes its UTF-8 bytes; anything else is taken as a byte array.
        return QVariant(texto ? s.toUtf8() : v.toByteArray());
    case ftBoolean:
        // Text goes through TextoVerdadeiro, so "sim" is true and "N" is false.
        return QVariant(texto ? TextoVerdadeiro(s) : v.toBool());
    case ftUnknown:
        break;
    }
    // ftUnknown passes the value through unchanged.
    return v;
}

void TField::VerificarTexto(const QString &texto, const QString &rotulo) const
{
    // Length counts code points, not UTF-16 units, so a character outside the BMP counts once.
    // Memo fields skip the length check.
    if (m_tamanho > 0 && m_tipo != ftMemo) {
        const qsizetype caracteres = texto.toUcs4().size();
        if (caracteres > m_tamanho)
            throw ErroConversao(QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(rotulo).arg(m_tamanho));
    }
    // Single-line fields refuse every control character; multi-line ones allow only newline,
    // carriage return and tab.
    const bool multiLinha = MultiLinha();
    for (const QChar c : texto) {
        if (c.category() != QChar::Other_Control)
            continue;
        if (multiLinha && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')))
            continue;
        throw ErroConversao(multiLinha
            ? QStringLiteral("O campo %1 contém caracteres de controle invisíveis, que não podem ser gravados. "
                             "Remova-os e tente novamente.").arg(rotulo)
            : QStringLiteral("O campo %1 aceita uma só linha de texto, sem quebras de linha, tabulações "
                             "ou outros caracteres de controle.").arg(rotulo));
    }
}

void TField::SetValue(const QVariant &v)
{
    // Reading a detached field gives null, but writing to one throws.
    if (!m_dataSet || m_indice < 0)
        throw ErroBanco(QStringLiteral("Field '%1' has no dataset").arg(m_nome));
    m_dataSet->GravarValor(this, v);
}

void TField::SetAsString(const QString &v)
{
    SetValue(QVariant(v));
}

}  // namespace tavu::db
