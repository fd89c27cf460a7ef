/*
 * Turns a row's values into one compact byte string and back. EmpacotarLinha writes each value
 * through Escrever into a per-thread buffer. DesempacotarLinha reads the values back in order
 * through Ler. ValorEmpacotado fetches one field without unpacking the rest: Pular steps over each
 * earlier field by its tag, then Ler decodes the field. Pular and Ler must agree with Escrever on
 * each tag's width.
 */
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>
#include <cstring>

#include "platform/db/TDataSet.h"

namespace tavu::db {

// A packed row is, per field in order, a tag byte and the value's bytes: texts as their UTF-8
// length (LEB128) and bytes, numbers and dates in fixed width, anything else as a QDataStream of
// the QVariant. Reading a field walks the tags before it; rows are a few dozen fields.

namespace {

// Each value is written with one of these tags as a single byte. Pular and Ler switch on the same
// numbers, so the order of the tags is part of the stored format.
enum Tag : quint8 {
    tNulo, tTexto, tInt, tLongo, tReal, tData, tHora, tDataHora, tBytes, tLogico, tOutro
};

// Writes the size seven bits at a time, low bits first, with the high bit set while more bytes
// follow. For example, 300 becomes 0xAC 0x02.
void EscreverTamanho(std::string &b, quint64 n)
{
    while (n >= 0x80) {
        b.push_back(char(quint8(n) | 0x80));
        n >>= 7;
    }
    b.push_back(char(n));
}

// Reverses EscreverTamanho. It advances `p` past the last byte, the first one without the high bit
// set.
quint64 LerTamanho(const char *&p)
{
    quint64 n = 0;
    int desloc = 0;
    for (;;) {
        const quint8 c = quint8(*p++);
        n |= quint64(c & 0x7F) << desloc;
        if (!(c & 0x80))
            return n;
        desloc += 7;
    }
}

// Fixed-width values are copied in the host's byte order. Going through memcpy means the row's
// bytes need no alignment.
template <class T>
void EscreverFixo(std::string &b, T v)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    b.append(bytes, sizeof(T));
}

template <class T>
T LerFixo(const char *&p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    p += sizeof(T);
    return v;
}

// UTF-16 to UTF-8 straight into the row (a lone surrogate becomes U+FFFD).
// Most texts are ASCII: those are copied byte for byte with their length in front; the others are
// encoded into `rascunho`, sized for the worst case (three bytes a UTF-16 unit) and cut after.
void EscreverTexto(std::string &b, std::string &rascunho, QStringView s)
{
    const char16_t *u = s.utf16();
    const qsizetype n = s.size();
    qsizetype ascii = 0;
    while (ascii < n && u[ascii] < 0x80)
        ++ascii;
    if (ascii == n) {
        EscreverTamanho(b, quint64(n));
        const size_t inicio = b.size();
        b.resize(inicio + size_t(n));
        char *d = b.data() + inicio;
        for (qsizetype i = 0; i < n; ++i)
            d[i] = char(u[i]);
        return;
    }
    // Sizing the scratch buffer once for the worst case lets the loop write through a raw pointer
    // without checking space.
    rascunho.resize(size_t(n) * 3);
    char *d = rascunho.data();
    for (qsizetype i = 0; i < ascii; ++i)
        *d++ = char(u[i]);
    for (qsizetype i = ascii; i < n; ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            *d++ = char(c);
            continue;
        }
        // A high surrogate followed by a low one becomes one code point. For example, D83D DE00
        // gives 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // For example, U+00E9 takes two bytes: 0xC0|(0xE9>>6)=0xC3 and 0x80|(0xE9&0x3F)=0xA9.
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            // A surrogate pair: two UTF-16 units for four bytes, within the worst case.
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *d++ = char(0x80 | (c & 0x3F));
    }
    // The length written is the encoded byte count, not the UTF-16 count, because a non-ASCII text
    // grows when encoded.
    const size_t tamanho = size_t(d - rascunho.data());
    EscreverTamanho(b, tamanho);
    b.append(rascunho.data(), tamanho);
}

void Escrever(std::string &b, std::string &rascunho, const QVariant &v)
{
    // An invalid variant and a null one both pack as the single tag byte, with no value bytes
    // after it.
    if (!v.isValid() || v.isNull()) {
        b.push_back(char(tNulo));
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::QString:
        b.push_back(char(tTexto));
        EscreverTexto(b, rascunho, *static_cast<const QString *>(v.constData()));
        return;
    case QMetaType::Int:
        b.push_back(char(tInt));
        EscreverFixo<qint32>(b, *static_cast<const int *>(v.constData()));
        return;
    case QMetaType::LongLong:
        b.push_back(char(tLongo));
        EscreverFixo<qint64>(b, *static_cast<const qlonglong *>(v.constData()));
        return;
    case QMetaType::Double:
        b.push_back(char(tReal));
        EscreverFixo<double>(b, *static_cast<const double *>(v.constData()));
        return;
    case QMetaType::QDate:
        b.push_back(char(tData));
        EscreverFixo<qint64>(b, static_cast<const QDate *>(v.constData())->toJulianDay());
        return;
    case QMetaType::QTime: {
        const QTime t = *static_cast<const QTime *>(v.constData());
        // An invalid time falls through to the generic QDataStream form below. The fixed form
        // could not tell it apart from a real time.
        if (!t.isValid())
            break;
        b.push_back(char(tHora));
        EscreverFixo<qint32>(b, t.msecsSinceStartOfDay());
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime &dt = *static_cast<const QDateTime *>(v.constData());
        // Only plain local date-times (what the driver gives) are packed; others keep every detail.
        if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime)
            break;
        b.push_back(char(tDataHora));
        EscreverFixo<qint64>(b, dt.date().toJulianDay());
        EscreverFixo<qint32>(b, dt.time().msecsSinceStartOfDay());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray &a = *static_cast<const QByteArray *>(v.constData());
        b.push_back(char(tBytes));
        EscreverTamanho(b, quint64(a.size()));
        b.append(a.constData(), size_t(a.size()));
        return;
    }
    case QMetaType::Bool:
        b.push_back(char(tLogico));
        b.push_back(char(v.toBool() ? 1 : 0));
        return;
    default:
        break;
    }
    // Types without a tag of their own, and the cases that break out above, are stored whole
    // through QDataStream, preceded by their byte count.
    QByteArray serial;
    {
        QDataStream s(&serial, QIODevice::WriteOnly);
        s << v;
    }
    b.push_back(char(tOutro));
    EscreverTamanho(b, quint64(serial.size()));
    b.append(serial.constData(), size_t(serial.size()));
}

void Pular(const char *&p)
{
    switch (quint8(*p++)) {
    case tNulo: return;
    // Sized payloads skip their length and then that many bytes. tDataHora is 12 bytes: an 8-byte
    // Julian day plus 4 bytes of milliseconds.
    case tTexto: case tBytes: case tOutro: { const quint64 n = LerTamanho(p); p += n; return; }
    case tInt: case tHora: p += 4; return;
    case tLongo: case tReal: case tData: p += 8; return;
    case tDataHora: p += 12; return;
    case tLogico: p += 1; return;
    default: return;
    }
}

QVariant Ler(const char *&p)
{
    switch (quint8(*p++)) {
    case tNulo:
        return QVariant();
    case tTexto: {
        const qsizetype n = qsizetype(LerTamanho(p));
        const char *d = p;
        p += n;
        // A zero length gives a non-null empty string, so an empty text stays distinct from a
        // field tagged tNulo.
        return n == 0 ? QVariant(QStringLiteral("")) : QVariant(QString::fromUtf8(d, n));
    }
    case tInt: return QVariant(int(LerFixo<qint32>(p)));
    case tLongo: return QVariant(qlonglong(LerFixo<qint64>(p)));
    case tReal: return QVariant(LerFixo<double>(p));
    case tData: return QVariant(QDate::fromJulianDay(LerFixo<qint64>(p)));
    case tHora: return QVariant(QTime::fromMSecsSinceStartOfDay(LerFixo<qint32>(p)));
    case tDataHora: {
        const QDate d = QDate::fromJulianDay(LerFixo<qint64>(p));
        // The date-time is rebuilt in local time, the only time spec Escrever packs in this fixed
        // form.
        return QVariant(QDateTime(d, QTime::fromMSecsSinceStartOfDay(LerFixo<qint32>(p))));
    }
    case tBytes: {
        const qsizetype n = qsizetype(LerTamanho(p));
        const char *d = p;
        p += n;
        return QVariant(QByteArray(d, n));
    }
    case tLogico: return QVariant(*p++ != 0);
    case tOutro: {
        const qsizetype n = qsizetype(LerTamanho(p));
        // fromRawData wraps the row's bytes without copying them. The stream reads straight from
        // `linha`, which outlives this call.
        QByteArray serial = QByteArray::fromRawData(p, n);
        p += n;
        QDataStream s(serial);
        QVariant v;
        s >> v;
        return v;
    }
    default:
        return QVariant();
    }
}

}  // namespace

QByteArray EmpacotarLinha(const TLinha &valores)
{
    // The buffers are kept per thread, so each row reuses the capacity of earlier rows. Threads
    // packing at the same time do not share them.
    thread_local std::string linha, rascunho;
    linha.clear();
    for (const QVariant &v : valores)
        Escrever(linha, rascunho, v);
    return QByteArray(linha.data(), qsizetype(linha.size()));
}

QVariant ValorEmpacotado(const QByteArray &linha, int campo)
{
    if (campo < 0)
        return QVariant();
    const char *p = linha.constData();
    const char *fim = p + linha.size();
    // The loop stops at the end of the data. A field index past the last field therefore yields a
    // null variant, not a read beyond the row.
    for (int i = 0; i < campo && p < fim; ++i)
        Pular(p);
    return p < fim ? Ler(p) : QVariant();
}

TLinha DesempacotarLinha(const QByteArray &linha)
{
    TLinha r;
    const char *p = linha.constData();
    const char *fim = p + linha.size();
    // Reads until the bytes run out, so the number of values returned is the number of tags found.
    while (p < fim)
        r.append(Ler(p));
    return r;
}

}  // namespace tavu::db
