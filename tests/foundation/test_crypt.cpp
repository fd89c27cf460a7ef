// The password cipher: round trips, the start value, the edges of its byte arithmetic and its errors.
#include "foundation/uCrypt.h"
#include "platform/os/Erro.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

using tavu::Criptografar;

namespace {

// Turns arbitrary bytes into the text that each byte stands for in Windows-1252, so the random
// rows cover that code page rather than only ASCII.
QString Cp1252(const QByteArray &bytes)
{
    QStringDecoder dec("windows-1252");
    return dec.decode(bytes);
}

// Hand-made enciphered text of one byte under start value r, following the cipher's own arithmetic,
// so that the r = 255 corner can be reached without waiting for the random start value.
QString CifraDeUmByte(int r, int b)
{
    // Only the key's first character is used, because a one-byte text is enciphered at key index
    // 0.
    const int chave0 = tavu::ChaveCriptografia().at(0).unicode();
    // Example: b = 0, r = 16 gives (0 + 16) % 255 = 16, XOR the key's first character. With r = 0,
    // bytes 0 and 255 both reduce to 0, so both give the same text.
    const int v = ((b + r) % 255) ^ chave0;
    // Each value is padded to two hex digits and uppercased, so r = 10 gives "0A", the layout the
    // decipherer reads: start value first, then one pair per byte.
    return QStringLiteral("%1%2").arg(r, 2, 16, QLatin1Char('0')).arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

class TestCrypt : public QObject
{
    Q_OBJECT

private slots:
    // Restores the default key before each case, so the key set in outraChave cannot reach the
    // cases that follow.
    void init() { tavu::DefinirChaveCriptografia(QString()); }

    void chavePadrao()
    {
        const QString chave = tavu::ChaveCriptografia();
        // The default key is 94 characters of capitals and digits with exactly one blank.
        QCOMPARE(chave.size(), 94);
        QCOMPARE(chave.count(QLatin1Char(' ')), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Z0-9 ]{94}$")).match(chave).hasMatch());
        QCOMPARE(chave, tavu::ChaveCriptografiaPadrao());
    }

    void idaEVolta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("senha") << QStringLiteral("pqrwz");
        QTest::newRow("uma letra") << QStringLiteral("x");
        QTest::newRow("acentos") << QStringLiteral("ÇÃO ação é à ü");
        QTest::newRow("cp1252 0x80-0x9F") << QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
        QTest::newRow("blanks") << QStringLiteral("  a b  ");
        // longer than the key, so the key wraps around
        QTest::newRow("200 chars") << QString(200, QLatin1Char('Z'));
        // Forty random rows. bounded's upper bound is exclusive, so each row has 1 to 299 bytes.
        auto *rnd = QRandomGenerator::global();
        for (int i = 0; i < 40; ++i) {
            QByteArray bytes(int(rnd->bounded(1, 300)), '\0');
            for (char &c : bytes)
                c = static_cast<char>(rnd->bounded(1, 255));  // 1..254
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << Cp1252(bytes);
        }
    }
    void idaEVolta()
    {
        QFETCH(QString, texto);
        const QString cifrado = Criptografar(QStringLiteral("C"), texto);
        // The output is two hex digits for the start value plus two per character, so "x" gives 4
        // characters and 200 characters give 402.
        QCOMPARE(cifrado.size(), 2 + 2 * texto.size());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(cifrado).hasMatch());
        QCOMPARE(Criptografar(QStringLiteral("D"), cifrado), texto);
        // hexadecimal digits are read in either case
        QCOMPARE(Criptografar(QStringLiteral("D"), cifrado.toLower()), texto);
    }

    void todosOsValoresIniciais()
    {
        // Every start value deciphers; and the random start really varies.
        QSet<QString> iniciais;
        // Stops once all 256 start values have been seen or after 3000 tries. Each ciphertext is
        // also deciphered on the way.
        for (int i = 0; i < 3000 && iniciais.size() < 256; ++i) {
            const QString c = Criptografar(QStringLiteral("C"), QStringLiteral("abc"));
            iniciais.insert(c.left(2));
            QCOMPARE(Criptografar(QStringLiteral("D"), c), QStringLiteral("abc"));
        }
        // Requiring more than 200 distinct starts fails a fixed or narrow random start, yet a
        // uniform draw over 3000 tries passes.
        QVERIFY2(iniciais.size() > 200, qPrintable(QString::number(iniciais.size())));
    }

    void abcDuasVezes()
    {
        const QString a = Criptografar(QStringLiteral("C"), QStringLiteral("abc"));
        QString b = Criptografar(QStringLiteral("C"), QStringLiteral("abc"));
        for (int i = 0; i < 10 && b == a; ++i)  // 1 chance in 256 of drawing the same start value
            b = Criptografar(QStringLiteral("C"), QStringLiteral("abc"));
        QVERIFY(a != b);
        // 8 = 2 start digits + 2 × 3 characters.
        QCOMPARE(a.size(), 8);
        QCOMPARE(b.size(), 8);
        QCOMPARE(Criptografar(QStringLiteral("D"), a), QStringLiteral("abc"));
        QCOMPARE(Criptografar(QStringLiteral("D"), b), QStringLiteral("abc"));
    }

    void bytesZeroE255_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("byte");
        // volta is the value the deciphered character is expected to have.
        QTest::addColumn<int>("volta");
        QTest::newRow("0 under r=0") << 0 << 0 << 255;
        QTest::newRow("0 under r=16") << 16 << 0 << 255;
        QTest::newRow("0 under r=254") << 254 << 0 << 255;
        QTest::newRow("0 under r=255") << 255 << 0 << 0;
        QTest::newRow("255 under r=0") << 0 << 255 << 255;
        QTest::newRow("255 under r=255") << 255 << 255 << 0;
        QTest::newRow("1 under r=255") << 255 << 1 << 1;
        QTest::newRow("254 under r=255") << 255 << 254 << 254;
    }
    void bytesZeroE255()
    {
        QFETCH(int, r);
        QFETCH(int, byte);
        QFETCH(int, volta);
        // Deciphers hand-made text, so any start value, including 255, is tested without relying
        // on the random draw.
        const QString d = Criptografar(QStringLiteral("D"), CifraDeUmByte(r, byte));
        QCOMPARE(d.size(), 1);
        QCOMPARE(int(d.at(0).unicode()), volta);
    }

    void bytesZeroE255PeloCifrador()
    {
        // Through the real encipherer: whatever the start value, the rule above holds.
        for (int i = 0; i < 300; ++i) {
            const QString c = Criptografar(QStringLiteral("C"), QString(QChar(0)) + QChar(0xFF));
            // The start value is read back from the first two hex digits.
            const int r = c.left(2).toInt(nullptr, 16);
            const QString d = Criptografar(QStringLiteral("D"), c);
            // Byte 0 comes back as 0 only under start 255; under any other start it comes back as
            // 255, like byte 255.
            QCOMPARE(int(d.at(0).unicode()), r == 255 ? 0 : 255);
            // the value in force before the second byte is the first enciphered pair
            const int r2 = c.mid(2, 2).toInt(nullptr, 16);
            QCOMPARE(int(d.at(1).unicode()), r2 == 255 ? 0 : 255);
        }
    }

    // Each row expects an empty result. The mode must be exactly "C" or "D", uppercase and one
    // character long, and an empty source gives empty text in either mode.
    void modosEOrigemVazia_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("origem");
        QTest::newRow("c lower") << QStringLiteral("c") << QStringLiteral("abc");
        QTest::newRow("d lower") << QStringLiteral("d") << QStringLiteral("0A1B2C");
        QTest::newRow("other") << QStringLiteral("X") << QStringLiteral("abc");
        QTest::newRow("empty mode") << QString() << QStringLiteral("abc");
        QTest::newRow("CC") << QStringLiteral("CC") << QStringLiteral("abc");
        QTest::newRow("C empty") << QStringLiteral("C") << QString();
        QTest::newRow("D empty") << QStringLiteral("D") << QString();
        QTest::newRow("c empty") << QStringLiteral("c") << QString();
    }
    void modosEOrigemVazia()
    {
        QFETCH(QString, modo);
        QFETCH(QString, origem);
        QCOMPARE(Criptografar(modo, origem), QString());
    }

    // Deciphering throws ErroConversao when any pair it reads is not hex, or when the text holds
    // no complete data pair after the start value, as with "A1" and "A1B".
    void origemInvalida_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::newRow("two digits") << QStringLiteral("A1");
        QTest::newRow("three digits") << QStringLiteral("A1B");
        QTest::newRow("one digit") << QStringLiteral("7");
        QTest::newRow("start not hex") << QStringLiteral("ZZ0011");
        QTest::newRow("pair not hex") << QStringLiteral("00GG11");
        QTest::newRow("later pair not hex") << QStringLiteral("0011223X");
        QTest::newRow("blank inside") << QStringLiteral("00 1");
        QTest::newRow("plain text") << QStringLiteral("pqrwz");
    }
    void origemInvalida()
    {
        QFETCH(QString, origem);
        QVERIFY_THROWS_EXCEPTION(tavu::ErroConversao, Criptografar(QStringLiteral("D"), origem));
    }

    // A trailing odd digit is dropped before parsing, even a non-hex one like 'Z'. A non-hex digit
    // inside a full pair throws instead.
    void comprimentoImparIgnoraUltimoDigito()
    {
        const QString c = Criptografar(QStringLiteral("C"), QStringLiteral("abc"));
        QCOMPARE(Criptografar(QStringLiteral("D"), c + QLatin1Char('7')), QStringLiteral("abc"));
        QCOMPARE(Criptografar(QStringLiteral("D"), c + QLatin1Char('Z')), QStringLiteral("abc"));
    }

    // The cipher key is global state. Text made under one key does not decipher under another, and
    // resetting with an empty string restores the default, so the first text deciphers again.
    void outraChave()
    {
        const QString padrao = Criptografar(QStringLiteral("C"), QStringLiteral("pqrwz"));
        tavu::DefinirChaveCriptografia(QStringLiteral("OUTRA CHAVE 123"));
        QCOMPARE(tavu::ChaveCriptografia(), QStringLiteral("OUTRA CHAVE 123"));
        const QString outra = Criptografar(QStringLiteral("C"), QStringLiteral("pqrwz"));
        QCOMPARE(Criptografar(QStringLiteral("D"), outra), QStringLiteral("pqrwz"));
        // Checks that the text made under the default key does not come back under the new key.
        QVERIFY(Criptografar(QStringLiteral("D"), padrao) != QStringLiteral("pqrwz"));
        tavu::DefinirChaveCriptografia(QString());
        QCOMPARE(tavu::ChaveCriptografia(), tavu::ChaveCriptografiaPadrao());
        QCOMPARE(Criptografar(QStringLiteral("D"), padrao), QStringLiteral("pqrwz"));
    }
};

QTEST_GUILESS_MAIN(TestCrypt)
#include "test_crypt.moc"
