// The rules of what an editor lets into a field: the characters a WIN1252 column keeps, how a
// refused one is named, and numbers as typed in Brazil.
#include <QTest>

#include "platform/ui/EntradaTexto.h"

using namespace tavu::ui;

// Pure function tests: no widget is created, only the free functions of EntradaTexto are called.
class TestUiEntrada : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a Unicode code point. Accepted ones carry an empty name, because the name is
    // checked only on refusal.
    void caracteres_data()
    {
        QTest::addColumn<uint>("codigo");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("nome");
        QTest::newRow("letra") << uint('A') << true << QString();
        QTest::newRow("cedilha") << uint(0xC7) << true << QString();
        QTest::newRow("euro (0x80)") << uint(0x20AC) << true << QString();
        QTest::newRow("travessão (0x97)") << uint(0x2014) << true << QString();
        QTest::newRow("espaço rígido") << uint(0xA0) << true << QString();
        QTest::newRow("L com traço") << uint(0x141) << false << QStringLiteral("o caractere “Ł” (U+0141)");
        QTest::newRow("emoji") << uint(0x1F600) << false << QStringLiteral("o caractere “\U0001F600” (U+1F600)");
        QTest::newRow("dígito largo") << uint(0xFF11) << false << QStringLiteral("o caractere “１” (U+FF11)");
        QTest::newRow("RLM") << uint(0x200F) << false << QStringLiteral("a marca invisível U+200F");
        QTest::newRow("BOM") << uint(0xFEFF) << false << QStringLiteral("a marca invisível U+FEFF");
        QTest::newRow("hífen invisível") << uint(0xAD) << false << QStringLiteral("a marca invisível U+00AD");
        QTest::newRow("acento isolado") << uint(0x301) << false << QStringLiteral("o acento isolado U+0301");
        QTest::newRow("espaço ideográfico") << uint(0x3000) << false << QStringLiteral("o espaço especial U+3000");
        QTest::newRow("quebra de linha") << uint('\n') << false << QStringLiteral("a quebra de linha");
        QTest::newRow("campainha") << uint(7) << false << QStringLiteral("o caractere de controle U+0007");
    }
    void caracteres()
    {
        QFETCH(uint, codigo);
        QFETCH(bool, aceito);
        QFETCH(QString, nome);
        QCOMPARE(CaractereAceito(char32_t(codigo)), aceito);
        if (!aceito)
            QCOMPARE(DescreverCaractere(char32_t(codigo)), nome);
        // Line breaks and tabs belong to multi-line fields only.
        QCOMPARE(CaractereAceito(U'\n', true), true);
        // The code point is appended to "AB" as one or two UTF-16 units. PrimeiroRecusado must
        // read past the two accepted letters and join a surrogate pair into one code point, as for
        // U+1F600.
        QString texto = QStringLiteral("AB");
        if (QChar::requiresSurrogates(codigo))
            texto += QChar(QChar::highSurrogate(codigo)), texto += QChar(QChar::lowSurrogate(codigo));
        else
            texto += QChar(char16_t(codigo));
        // 0 means every character in the text was accepted.
        QCOMPARE(PrimeiroRecusado(texto),
                 aceito ? char32_t(0) : char32_t(codigo));
    }

    void numeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<double>("valor");
        // The enum is compared as int because the column holds an int.
        const int ok = int(LeituraNumero::Ok), nao = int(LeituraNumero::NaoNumero);
        QTest::newRow("inteiro") << "12" << ok << 12.0;
        QTest::newRow("milhar") << "1.234" << ok << 1234.0;
        QTest::newRow("milhar e decimais") << "1.234.567,89" << ok << 1234567.89;
        QTest::newRow("vírgula") << "0,5" << ok << 0.5;
        QTest::newRow("brancos em volta") << " 7,25 " << ok << 7.25;
        // Thirteen integer digits with two decimals is the most the arguments 2 and 13 below
        // allow. The fourteen-digit row is GrandeDemais, and three decimals is DecimaisDemais.
        QTest::newRow("13 algarismos") << "9999999999999,99" << ok << 9999999999999.99;
        QTest::newRow("zeros à esquerda") << "00012,5" << ok << 12.5;
        QTest::newRow("três decimais") << "1,005" << int(LeituraNumero::DecimaisDemais) << 0.0;
        QTest::newRow("14 algarismos") << "10000000000000" << int(LeituraNumero::GrandeDemais) << 0.0;
        QTest::newRow("negativo") << "-5" << int(LeituraNumero::Negativo) << 0.0;
        // The rows show a point read only as a thousands separator, so "12.5" and "1.23,4" are not
        // numbers.
        QTest::newRow("ponto decimal") << "12.5" << nao << 0.0;
        QTest::newRow("milhar torto") << "1.23,4" << nao << 0.0;
        QTest::newRow("expoente") << "1E308" << nao << 0.0;
        QTest::newRow("NaN") << "NaN" << nao << 0.0;
        QTest::newRow("infinito") << "inf" << nao << 0.0;
        QTest::newRow("sinal +") << "+3" << nao << 0.0;
        QTest::newRow("vírgula só") << "," << nao << 0.0;
        QTest::newRow("dígito largo") << "１２" << nao << 0.0;
    }
    void numeros()
    {
        QFETCH(QString, texto);
        QFETCH(int, resultado);
        QFETCH(double, valor);
        double lido = 0;
        // lido is compared only when the result is Ok; the other rows leave it unchecked.
        QCOMPARE(int(LerNumeroBrasileiro(texto, 2, 13, lido)), resultado);
        if (resultado == int(LeituraNumero::Ok))
            QCOMPARE(lido, valor);
    }
};

QTEST_MAIN(TestUiEntrada)
#include "test_ui_entrada.moc"
