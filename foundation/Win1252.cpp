#include "foundation/Win1252.h"

#include <QList>

#include <algorithm>

namespace tavu {

namespace {

// 0x80..0x9F: where Windows-1252 places printable characters instead of Latin-1's control codes.
// The five bytes the code page leaves unassigned map to the control code of the same value,
// as Windows itself converts them.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ByteDe(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QByteArray ParaWin1252(const QString &texto)
{
    // Latin-1 letters are the same bytes in Windows-1252 (0x80-0x9F aside): most text converts in
    // one pass.
    const bool latin1 = std::none_of(texto.cbegin(), texto.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u > 0xFF || (u >= 0x80 && u < 0xA0);
    });
    if (latin1)
        return texto.toLatin1();
    QByteArray saida;
    saida.reserve(texto.size());
    for (const uint u : texto.toUcs4())
        saida.append(ByteDe(u));
    return saida;
}

QString DeWin1252(const QByteArray &bytes)
{
    QString saida;
    saida.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        saida.append(b >= 0x80 && b < 0xA0 ? QChar(kFaixa80[b - 0x80]) : QChar(b));
    }
    return saida;
}

}  // namespace tavu
