/*
 * Enciphers and deciphers short texts as strings of hexadecimal pairs, under a replaceable key
 * kept in a function-local static. Criptografar converts the key to Windows-1252 bytes and hands
 * it to Cifrar or Decifrar. Both walk the key with PosicaoChave and chain each output value into
 * the next step, so the two must keep matching arithmetic and key order. ParaCp1252 reduces text
 * to Windows-1252 codes and DeCp1252 rebuilds it, both through the one table for 0x80..0x9F.
 */
#include "foundation/uCrypt.h"

#include "platform/os/Erro.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace tavu {

namespace {

// Built-in key; an installation may replace it (see DefinirChaveCriptografia).
constexpr char kChavePadrao[] =
    "HF6JQSF3VP5S90RBZGN02OV2NTGHDEX0OONTO4646SJUPNH JPX8JJ0XQONSRPGYDV5O691V5BMZCDDNX275GA4QDLDS7Z";
static_assert(sizeof(kChavePadrao) - 1 == 94, "the built-in key has 94 characters");

QString &ChaveAtual()
{
    // Initialized on the first call; DefinirChaveCriptografia assigns through this reference, so
    // later calls use the installation's key.
    static QString chave = QString::fromLatin1(kChavePadrao);
    return chave;
}

// Windows-1252 assigns printable characters to 0x80..0x9F where Latin-1 has control codes.
constexpr char16_t kCp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray ParaCp1252(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0..0xFF keep their code in both sets; each other UTF-16 unit, surrogate
        // halves included, is searched in the table and becomes '?' when absent.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252Alto[i] == u) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        bytes.append(byte);
    }
    return bytes;
}

QChar DeCp1252(int byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kCp1252Alto[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

int DigitoHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// The two hexadecimal digits at `indice` (0-based); a missing or foreign digit is a conversion error.
int ParHex(const QString &origem, qsizetype indice)
{
    const QString par = origem.mid(indice, 2);
    const int alto = par.size() == 2 ? DigitoHex(par.at(0)) : -1;
    const int baixo = par.size() == 2 ? DigitoHex(par.at(1)) : -1;
    if (alto < 0 || baixo < 0)
        throw ErroConversao(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(par));
    return alto * 16 + baixo;
}

// Walks the key cyclically from its first character.
class PosicaoChave
{
public:
    explicit PosicaoChave(const QByteArray &chave) : m_chave(chave) {}
    int Proximo()
    {
        // m_pos is 1-based after each call: the first call yields key byte 0, and after the last
        // byte it wraps to 1, so a 94-byte key repeats every 94 characters.
        m_pos = (m_pos == m_chave.size()) ? 1 : m_pos + 1;
        return static_cast<unsigned char>(m_chave.at(m_pos - 1));
    }

private:
    // A reference: the key array must outlive this walker, as the local in Criptografar does.
    const QByteArray &m_chave;
    qsizetype m_pos = 0;
};

QString Cifrar(const QString &origem, const QByteArray &chave)
{
    // The random start value is written as the first hex pair, so the same text enciphers
    // differently on each call.
    int r = static_cast<int>(QRandomGenerator::global()->bounded(256));
    QString resultado = QStringLiteral("%1").arg(r, 2, 16, QLatin1Char('0')).toUpper();
    PosicaoChave p(chave);
    for (const char c : ParaCp1252(origem)) {
        const int b = static_cast<unsigned char>(c);
        // Example: b=200 and r=100 give 300%255=45 before the key XOR; each output value then
        // becomes the next r.
        int v = (b + r) % 255;
        v ^= p.Proximo();
        resultado += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        r = v;
    }
    return resultado;
}

QString Decifrar(const QString &origem, const QByteArray &chave)
{
    int r = ParHex(origem, 0);
    qsizetype pos = 3;  // counted from 1
    PosicaoChave p(chave);
    QString resultado;
    do {
        const int v = ParHex(origem, pos - 1);
        const int t = v ^ p.Proximo();
        // Inverts the modulo-255 addition: with r=100 and t=45, t is not above r, so
        // b=45+255-100=200.
        const int b = t > r ? t - r : t + 255 - r;
        resultado += DeCp1252(b);
        r = v;
        pos += 2;
    } while (pos < origem.size());
    return resultado;
}

}  // namespace

QString Criptografar(const QString &modo, const QString &origem)
{
    if (origem.isEmpty())
        return QString();
    const QByteArray chave = ParaCp1252(ChaveAtual());
    if (modo == QLatin1String("C"))
        return Cifrar(origem, chave);
    if (modo == QLatin1String("D"))
        return Decifrar(origem, chave);
    return QString();
}

void DefinirChaveCriptografia(const QString &chave)
{
    ChaveAtual() = chave.isEmpty() ? ChaveCriptografiaPadrao() : chave;
}

QString ChaveCriptografia() { return ChaveAtual(); }

QString ChaveCriptografiaPadrao() { return QString::fromLatin1(kChavePadrao); }

}  // namespace tavu
