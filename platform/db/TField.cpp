#include "platform/db/TField.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "platform/db/TDataSet.h"
#include "platform/os/Erro.h"

namespace tavu::db {

namespace {

bool EhTextoTipo(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftMemo;
}

// Accepts "12,5", "12.5", "1.234,56" and "1,234.56".
bool LerNumero(QString s, double &saida)
{
    s = s.trimmed();
    s.remove(QLatin1Char(' '));
    const int virgula = int(s.lastIndexOf(QLatin1Char(','))), ponto = int(s.lastIndexOf(QLatin1Char('.')));
    if (virgula >= 0 && ponto >= 0) {
        if (virgula > ponto) {  // 1.234,56
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {                // 1,234.56
            s.remove(QLatin1Char(','));
        }
    } else if (virgula >= 0) {
        if (s.count(QLatin1Char(',')) > 1)
            return false;
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    saida = QLocale::c().toDouble(s, &ok);
    return ok;
}

QDate LerData(const QString &t)
{
    const QString s = t.trimmed();
    for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd.MM.yyyy", "ddMMyyyy"}) {
        QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid()) {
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
    const QDate d = LerData(s);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QString NumeroPlano(double v)
{
    QString s = QString::number(v, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Delphi FormatDateTime subset: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, "m" after
// an hour meaning minutes, quoted literals; letters matched with case ignored.
QString FormatarDataHora(const QDateTime &dt, bool temData, const QString &fmt)
{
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
    bool aposHora = false;
    int i = 0;
    const int n = int(fmt.size());
    auto conta = [&](QChar c) {
        int k = i;
        while (k < n && fmt[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = fmt[i];
        const QChar l = c.toLower();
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
            if (q == 1) r += QString::number(d.day());
            else if (q == 2) r += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (q == 3) r += dias.value(d.dayOfWeek() % 7);
            else if (q == 4) r += diasLongos.value(d.dayOfWeek() % 7);
            else if (q == 5) r += d.toString(QStringLiteral("dd/MM/yyyy"));
            else r += d.toString(QStringLiteral("d 'de' MMMM 'de' yyyy"));
        } else if (l == QLatin1Char('m')) {
            q = conta(l);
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
            r += q == 1 ? QString::number(t.msec()) : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        } else {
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
    if (ini < 0)
        return literal(fmt);
    const QString prefixo = literal(fmt.left(ini));
    const QString sufixo = literal(fmt.mid(fim + 1));
    const QString padrao = fmt.mid(ini, fim - ini + 1);
    const int ponto = int(padrao.indexOf(QLatin1Char('.')));
    const QString parteInteira = ponto >= 0 ? padrao.left(ponto) : padrao;
    const QString parteDecimal = ponto >= 0 ? padrao.mid(ponto + 1) : QString();
    const bool agrupar = parteInteira.contains(QLatin1Char(','));
    const int minInteiros = int(parteInteira.count(QLatin1Char('0')));
    const int maxDecimais = int(parteDecimal.count(QLatin1Char('0')) + parteDecimal.count(QLatin1Char('#')));
    const int minDecimais = int(parteDecimal.count(QLatin1Char('0')));

    const bool negativo = v < 0;
    QString num = QString::number(std::fabs(v), 'f', maxDecimais);
    QString inteiro = num, decimal;
    const int p = int(num.indexOf(QLatin1Char('.')));
    if (p >= 0) {
        inteiro = num.left(p);
        decimal = num.mid(p + 1);
    }
    while (decimal.size() > minDecimais && decimal.endsWith(QLatin1Char('0')))
        decimal.chop(1);
    if (inteiro == QLatin1String("0") && minInteiros == 0)
        inteiro.clear();
    while (inteiro.size() < minInteiros)
        inteiro.prepend(QLatin1Char('0'));
    if (agrupar) {
        for (int k = int(inteiro.size()) - 3; k > 0; k -= 3)
            inteiro.insert(k, QLatin1Char('.'));
    }
    QString r = inteiro;
    if (!decimal.isEmpty())
        r += QLatin1Char(',') + decimal;
    const bool tudoZero = !r.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negativo && usarSinal && !tudoZero)
        r.prepend(QLatin1Char('-'));
    return prefixo + r + sufixo;
}

}  // namespace

QString FormatarValor(const QVariant &valor, const QString &formato)
{
    if (valor.isNull())
        return QString();
    switch (valor.metaType().id()) {
    case QMetaType::QDate:
        return FormatarDataHora(QDateTime(valor.toDate(), QTime(0, 0)), true, formato);
    case QMetaType::QTime:
        return FormatarDataHora(QDateTime(QDate(1899, 12, 30), valor.toTime()), false, formato);
    case QMetaType::QDateTime:
        return FormatarDataHora(valor.toDateTime(), true, formato);
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UInt: case QMetaType::ULongLong:
        return FormatarNumero(valor.toDouble(), formato);
    default:
        return valor.toString();
    }
}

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
    m_definidos |= DefFormato;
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
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0))
            return d.date().toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Double: case QMetaType::Float:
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
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw ErroConversao(QStringLiteral("O campo %2 não contém um número inteiro válido.\n'%1' is not a valid integer value")
                                    .arg(v.toString(), DisplayLabel()));
        return n;
    }
    const double d = v.toDouble();
    if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min())
        throw ErroConversao(QStringLiteral("O campo %2 não contém um número inteiro válido.\n'%1' is not a valid integer value")
                                    .arg(v.toString(), DisplayLabel()));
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
            throw ErroConversao(QStringLiteral("O campo %2 não contém um número inteiro válido.\n'%1' is not a valid integer value")
                                    .arg(v.toString(), DisplayLabel()));
        return n;
    }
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
        if (!LerNumero(v.toString(), d))
            throw ErroConversao(QStringLiteral("O campo %2 não contém um número válido.\n'%1' is not a valid floating point value")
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
        const QDateTime d = LerDataHora(v.toString());
        if (!d.isValid())
            throw ErroConversao(QStringLiteral("O campo %2 não contém uma data válida.\n'%1' is not a valid date and time")
                                    .arg(v.toString(), DisplayLabel()));
        return d;
    }
    }
}

QDate TField::AsDate() const
{
    return AsDateTime().date();
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("1") ||
               s == QLatin1String("TRUE") || s == QLatin1String("SIM");
    }
    return v.toBool();
}

QString TField::Formatar(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    if (!m_formato.isEmpty())
        return FormatarValor(v, m_formato);
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0))
            return d.date().toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Double: case QMetaType::Float: {
        QString s = m_tipo == ftBCD && m_escala > 0 ? QString::number(v.toDouble(), 'f', m_escala)
                                                    : NumeroPlano(v.toDouble());
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return m_tipo == ftBlob ? QStringLiteral("(BLOB)") : QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString TField::DisplayText() const
{
    return Formatar(Value());
}

QVariant TField::Converter(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    const bool texto = id == QMetaType::QString;
    const QString s = texto ? v.toString() : QString();
    if (texto && s.trimmed().isEmpty() && !EhTextoTipo(m_tipo))
        return QVariant();
    // The user reads the first line; the toolkit's own wording follows as detail.
    auto falha = [&](const char *tipo) -> ErroConversao {
        return ErroConversao(QStringLiteral("O valor \"%1\" não é válido para o campo %2.\n'%1' is not a valid %3")
                                 .arg(v.toString(), DisplayLabel(), QLatin1String(tipo)));
    };
    switch (m_tipo) {
    case ftString:
    case ftFixedChar:
    case ftMemo: {
        QString r;
        if (texto)
            r = s;
        else if (id == QMetaType::QDate)
            r = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (id == QMetaType::QDateTime)
            r = v.toDateTime().time() == QTime(0, 0) ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                                                     : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        else if (id == QMetaType::QTime)
            r = v.toTime().toString(QStringLiteral("hh:mm:ss"));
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
        VerificarTexto(r);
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
                if (!LerNumero(s, d) || d != std::floor(d))
                    throw falha("integer value");
                n = qint64(d);
            }
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = v.toDouble();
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
        const qint64 lim = m_tipo == ftSmallint ? 32767 : std::numeric_limits<int>::max();
        if (n > lim || n < -lim - 1)
            throw ErroConversao(QStringLiteral("O valor %1 está fora da faixa aceita pelo campo %2 (%3 a %4).\n"
                                               "%1 is not a valid value for field '%2'")
                                    .arg(n).arg(DisplayName()).arg(-lim - 1).arg(lim));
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
        if (m_tipo == ftBCD && m_escala > 0) {
            const double f = std::pow(10.0, m_escala);
            d = std::round(d * f) / f;
        }
        return QVariant(d);
    }
    case ftDate: {
        QDate d;
        if (id == QMetaType::QDate) d = v.toDate();
        else if (id == QMetaType::QDateTime) d = v.toDateTime().date();
        else if (texto) d = LerData(s);
        if (!d.isValid())
            throw falha("date");
        return QVariant(d);
    }
    case ftTime: {
        QTime t;
        if (id == QMetaType::QTime) t = v.toTime();
        else if (id == QMetaType::QDateTime) t = v.toDateTime().time();
        else if (texto) t = LerHora(s);
        if (!t.isValid())
            throw falha("time");
        return QVariant(t);
    }
    case ftDateTime: {
        QDateTime d;
        if (id == QMetaType::QDateTime) d = v.toDateTime();
        else if (id == QMetaType::QDate) d = QDateTime(v.toDate(), QTime(0, 0));
        else if (texto) d = LerDataHora(s);
        if (!d.isValid())
            throw falha("date and time");
        return QVariant(d);
    }
    case ftBlob:
        return QVariant(texto ? s.toUtf8() : v.toByteArray());
    case ftBoolean: {
        if (texto) {
            const QString u = s.trimmed().toUpper();
            return QVariant(u == QLatin1String("S") || u == QLatin1String("T") || u == QLatin1String("1") ||
                            u == QLatin1String("TRUE") || u == QLatin1String("SIM"));
        }
        return QVariant(v.toBool());
    }
    case ftUnknown:
        break;
    }
    return v;
}

void TField::VerificarTexto(const QString &texto) const
{
    if (m_tamanho > 0 && m_tipo != ftMemo) {
        const qsizetype caracteres = texto.toUcs4().size();
        if (caracteres > m_tamanho)
            throw ErroConversao(QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(DisplayLabel()).arg(m_tamanho));
    }
    const bool multiLinha = MultiLinha();
    for (const QChar c : texto) {
        if (c.category() != QChar::Other_Control)
            continue;
        if (multiLinha && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')))
            continue;
        throw ErroConversao(multiLinha
            ? QStringLiteral("O campo %1 contém caracteres de controle invisíveis, que não podem ser gravados. "
                             "Remova-os e tente novamente.").arg(DisplayLabel())
            : QStringLiteral("O campo %1 aceita uma só linha de texto, sem quebras de linha, tabulações "
                             "ou outros caracteres de controle.").arg(DisplayLabel()));
    }
}

void TField::SetValue(const QVariant &v)
{
    if (!m_dataSet || m_indice < 0)
        throw ErroBanco(QStringLiteral("Field '%1' has no dataset").arg(m_nome));
    m_dataSet->GravarValor(this, v);
}

void TField::SetAsString(const QString &v)
{
    SetValue(QVariant(v));
}

}  // namespace tavu::db
