/*
 * Tests MascaraEdicao, which reads an edit mask written as pattern;literal flag;blank character,
 * and TMaskEdit, the line edit that uses it. MascaraEdicao is checked on its own for parsing,
 * formatting a stored value for display, extracting the value from displayed text, completeness,
 * and translation to a Qt input mask. TMaskEdit is then driven by simulated keys and by SetValor.
 * This checks that with ;0 only the entries are stored, that the value survives mask changes, and
 * that ValorEditado comes from typing but not from SetValor.
 */
#include <QApplication>
#include <QTest>

#include "platform/ui/MascaraEdicao.h"
#include "platform/ui/TMaskEdit.h"

using tavu::ui::MascaraEdicao;
using tavu::ui::TMaskEdit;

namespace {
// In these masks 0 is a required digit and 9 an optional one, and a backslash makes the next
// character literal. A leading ! makes a short value fill from the right.
const QString kFone = QStringLiteral("!\\(00\\)0000-0000;0;_");
const QString kFax = QStringLiteral("!\\(99\\)9999-9999;0;_");
const QString kCEP = QStringLiteral("00\\.000\\-000;0;_");
const QString kCEPOpc = QStringLiteral("99\\.999\\-999;0;_");
// With no ; parts, GravaLiterais reports true and the blank still shows as _. The mask has no
// literals to keep.
const QString kInsc = QStringLiteral("999999999999");
const QString kCPF = QStringLiteral("999\\.999\\.999\\-99;0;_");
const QString kCNPJ = QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_");
}  // namespace

class TestMascara : public QObject
{
    Q_OBJECT
private slots:
    void analise();
    void formatar_data();
    void formatar();
    void valor_data();
    void valor();
    void completo_data();
    void completo();
    void mascaraQt_data();
    void mascaraQt();

    void digitacaoGravaSoDigitos_data();
    void digitacaoGravaSoDigitos();
    void valorIdaEVolta_data();
    void valorIdaEVolta();
    void trocarMascaraMantemValor();
    void semMascara();
    void sinalEdicaoSoDoUsuario();
};

void TestMascara::analise()
{
    const MascaraEdicao fone(kFone);
    QVERIFY(fone.BrancosAEsquerda());
    QVERIFY(!fone.GravaLiterais());
    QCOMPARE(fone.CaractereBranco(), QLatin1Char('_'));
    // 10 of the 13 positions are digit entries, and the other 3 are the literals (, ) and -. The !
    // takes no position.
    QCOMPARE(fone.Entradas(), 10);
    QCOMPARE(fone.Posicoes().size(), 13);

    const MascaraEdicao insc(kInsc);
    QVERIFY(!insc.BrancosAEsquerda());
    QVERIFY(insc.GravaLiterais());  // no ";0" part: literals would be kept (there are none)
    QCOMPARE(insc.Entradas(), 12);

    // > upper-cases the letters that follow, ;1 keeps literals, and * is the blank.
    const MascaraEdicao outra(QStringLiteral(">LL-00;1;*"));
    QVERIFY(outra.GravaLiterais());
    QCOMPARE(outra.CaractereBranco(), QLatin1Char('*'));
    QCOMPARE(outra.Posicoes().at(0).caixa, MascaraEdicao::Caixa::Maiuscula);
    QVERIFY(MascaraEdicao().Vazia());
}

void TestMascara::formatar_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("fone completo") << kFone << "6132345678" << "(61)3234-5678";
    QTest::newRow("fone vazio") << kFone << "" << "(__)____-____";
    // Under !, the 8 digits fill the last 8 entries from the right, leaving the area code blank.
    QTest::newRow("fax curto alinha a direita") << kFax << "32345678" << "(__)3234-5678";
    QTest::newRow("cep") << kCEP << "70040010" << "70.040-010";
    // Literals already in the value are skipped, so a punctuated value formats the same as bare
    // digits.
    QTest::newRow("cep ja pontuado") << kCEP << "70.040-010" << "70.040-010";
    // Without !, a short value fills from the left.
    QTest::newRow("cep curto alinha a esquerda") << kCEPOpc << "7004" << "70.04_-___";
    QTest::newRow("inscricao") << kInsc << "123" << "123_________";
    QTest::newRow("cpf") << kCPF << "12345678909" << "123.456.789-09";
    QTest::newRow("cnpj") << kCNPJ << "11222333000181" << "11.222.333/0001-81";
    // Digits beyond the 8 entries are dropped: 1234567890 keeps 12345678.
    QTest::newRow("longo demais") << kCEP << "1234567890" << "12.345-678";
    // The letter leaves its digit entry blank, and the next character fills the next entry:
    // 7004A010 gives 70.04_-010.
    QTest::newRow("letra em digito") << kCEP << "7004A010" << "70.04_-010";
    // > upper-cases and < lower-cases the positions after it.
    QTest::newRow("caixa") << QStringLiteral(">LL<ll") << "abCD" << "ABcd";
    QTest::newRow("sem mascara") << QString() << "qualquer" << "qualquer";
}

void TestMascara::formatar()
{
    QFETCH(QString, mascara);
    QFETCH(QString, valor);
    QFETCH(QString, texto);
    QCOMPARE(MascaraEdicao(mascara).Formatar(valor), texto);
}

void TestMascara::valor_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor");
    QTest::newRow("fone") << kFone << "(61)3234-5678" << "6132345678";
    QTest::newRow("fone vazio") << kFone << "(__)____-____" << "";
    // A space also counts as blank, so (  ) yields no digits.
    QTest::newRow("fax sem ddd") << kFax << "(  )3234-5678" << "32345678";
    QTest::newRow("cep parcial") << kCEPOpc << "70.04_-___" << "7004";
    // A blank in the middle is dropped and the digits after it close up: 70._40-010 gives 7040010.
    QTest::newRow("cep com buraco") << kCEP << "70._40-010" << "7040010";
    QTest::newRow("inscricao parcial") << kInsc << "123_________" << "123";
    QTest::newRow("com literais") << QStringLiteral("00\\.000\\-000;1;_") << "70.040-010" << "70.040-010";
    // With literals kept, inner blanks become spaces and trailing blanks are cut: 70.0__-___ gives
    // 70.0 followed by two spaces and -.
    QTest::newRow("com literais parcial") << QStringLiteral("00\\.000\\-000;1;_") << "70.0__-___" << "70.0  -";
    // Text with only blanks gives an empty value, even though literals are kept.
    QTest::newRow("com literais vazio") << QStringLiteral("00\\.000\\-000;1;_") << "__.___-___" << "";
    QTest::newRow("sem mascara") << QString() << " texto " << " texto ";
}

void TestMascara::valor()
{
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    QCOMPARE(MascaraEdicao(mascara).Valor(texto), valor);
}

void TestMascara::completo_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("completo");
    QTest::addColumn<bool>("semConteudo");
    QTest::newRow("fone inteiro") << kFone << "(61)3234-5678" << true << false;
    QTest::newRow("fone sem ddd") << kFone << "(__)3234-5678" << false << false;
    QTest::newRow("fone vazio") << kFone << "(__)____-____" << false << true;
    // Only a blank required 0 entry makes the text incomplete. The fax mask has only optional
    // entries, so even the empty text counts as complete.
    QTest::newRow("fax sem ddd") << kFax << "(__)3234-5678" << true << false;
    QTest::newRow("fax vazio") << kFax << "(__)____-____" << true << true;
    QTest::newRow("cep curto") << kCEP << "70.040-01_" << false << false;
    QTest::newRow("cep opcional curto") << kCEPOpc << "70.040-01_" << true << false;
}

void TestMascara::completo()
{
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QFETCH(bool, completo);
    QFETCH(bool, semConteudo);
    const MascaraEdicao m(mascara);
    QCOMPARE(m.Completo(texto), completo);
    QCOMPARE(m.SemConteudo(texto), semConteudo);
}

void TestMascara::mascaraQt_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("qt");
    // The 0 and 9 swap: this mask's required 0 becomes Qt's 9 and its optional 9 becomes Qt's 0.
    // The ! and ;0 are dropped, and the blank follows ;.
    QTest::newRow("fone") << kFone << "(99)9999-9999;_";
    QTest::newRow("fax") << kFax << "(00)0000-0000;_";
    QTest::newRow("cep") << kCEP << "99.999-999;_";
    QTest::newRow("cnpj") << kCNPJ << "00.000.000/0000-00;_";
    // A and [ are mask characters in Qt, so these literals keep their backslash.
    QTest::newRow("literal especial") << QStringLiteral("0\\A\\[0") << "9\\A\\[9;_";
    // L becomes Qt's A, > is kept, <> becomes Qt's ! and c becomes x. The ;1 part is dropped,
    // leaving * as the blank.
    QTest::newRow("caixa") << QStringLiteral(">LL<>c;1;*") << ">AA!x;*";
    QTest::newRow("vazia") << QString() << QString();
}

void TestMascara::mascaraQt()
{
    QFETCH(QString, mascara);
    QFETCH(QString, qt);
    QCOMPARE(MascaraEdicao(mascara).MascaraQt(), qt);
}

void TestMascara::digitacaoGravaSoDigitos_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("exibido");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("completo");
    QTest::newRow("fone") << kFone << "6132345678" << "(61)3234-5678" << "6132345678" << true;
    QTest::newRow("fone curto") << kFone << "613234" << "(61)3234-____" << "613234" << false;
    QTest::newRow("cep") << kCEP << "70040010" << "70.040-010" << "70040010" << true;
    // The edit drops the letters, so only 7, 0 and 0 land.
    QTest::newRow("letras ignoradas") << kCEP << "7a0b0" << "70.0__-___" << "700" << false;
    QTest::newRow("cnpj") << kCNPJ << "11222333000181" << "11.222.333/0001-81" << "11222333000181" << true;
    // The inscricao mask has only optional entries, so two digits already count as complete.
    QTest::newRow("inscricao") << kInsc << "42" << "42__________" << "42" << true;
}

void TestMascara::digitacaoGravaSoDigitos()
{
    QFETCH(QString, mascara);
    QFETCH(QString, teclas);
    QFETCH(QString, exibido);
    QFETCH(QString, valor);
    QFETCH(bool, completo);

    TMaskEdit ed;
    ed.SetEditMask(mascara);
    ed.show();
    // Key events only reach the edit once its window is active, so the wait must succeed before
    // typing.
    QApplication::setActiveWindow(&ed);
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    ed.setFocus();
    QTest::keyClicks(&ed, teclas);
    QCOMPARE(ed.displayText(), exibido);
    QCOMPARE(ed.Valor(), valor);
    QCOMPARE(ed.Completo(), completo);

    // Backspace removes the last digit and the stored value follows.
    QTest::keyClick(&ed, Qt::Key_Backspace);
    // left(size - 1) is the value without its last digit. For the fone row, 6132345678 becomes
    // 613234567.
    QCOMPARE(ed.Valor(), valor.left(valor.size() - 1));
}

void TestMascara::valorIdaEVolta_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("exibido");
    QTest::newRow("fone") << kFone << "6132345678" << "(61)3234-5678";
    // Under !, the 8 digits land on the right and the area code shows blank.
    QTest::newRow("fax sem ddd") << kFax << "32345678" << "(__)3234-5678";
    QTest::newRow("cep") << kCEP << "70040010" << "70.040-010";
    QTest::newRow("vazio") << kCEP << "" << "__.___-___";
    QTest::newRow("cpf") << kCPF << "12345678909" << "123.456.789-09";
}

void TestMascara::valorIdaEVolta()
{
    QFETCH(QString, mascara);
    QFETCH(QString, valor);
    QFETCH(QString, exibido);
    TMaskEdit ed;
    ed.SetEditMask(mascara);
    ed.SetValor(valor);
    QCOMPARE(ed.displayText(), exibido);
    QCOMPARE(ed.Valor(), valor);
}

void TestMascara::trocarMascaraMantemValor()
{
    // The CNPJ/CPF editor switches to plain digits while focused and back to a punctuated mask.
    TMaskEdit ed;
    ed.SetEditMask(kCPF);
    ed.SetValor(QStringLiteral("12345678909"));
    // Switching to a 14-digit mask keeps the 11 stored digits.
    ed.SetEditMask(QStringLiteral("99999999999999"));
    QCOMPARE(ed.Valor(), QStringLiteral("12345678909"));
    // With no mask, the text is just those digits.
    ed.SetEditMask(QString());
    QCOMPARE(ed.text(), QStringLiteral("12345678909"));
    ed.SetEditMask(kCNPJ);
    // kCNPJ has no !, so the 11 digits fill from the left and the last three entries show blank.
    QCOMPARE(ed.displayText(), QStringLiteral("12.345.678/909_-__"));
    QCOMPARE(ed.Valor(), QStringLiteral("12345678909"));
}

void TestMascara::semMascara()
{
    TMaskEdit ed;
    ed.show();
    ed.setFocus();
    QTest::keyClicks(&ed, QStringLiteral("abc 1"));
    // With no mask, every character, letters and space included, is stored as typed, and the edit
    // counts as complete.
    QCOMPARE(ed.Valor(), QStringLiteral("abc 1"));
    QVERIFY(ed.Completo());
}

void TestMascara::sinalEdicaoSoDoUsuario()
{
    TMaskEdit ed;
    ed.SetEditMask(kCEP);
    QStringList vistos;
    // vistos collects the payload of each ValorEditado emission.
    connect(&ed, &TMaskEdit::ValorEditado, this, [&](const QString &v) { vistos << v; });
    ed.SetValor(QStringLiteral("70040010"));
    // SetValor must not emit ValorEditado.
    QVERIFY(vistos.isEmpty());
    ed.show();
    ed.setFocus();
    ed.selectAll();
    QTest::keyClick(&ed, Qt::Key_Delete);
    QTest::keyClicks(&ed, QStringLiteral("1"));
    // After select-all and Delete clear the edit, typing 1 must emit the value as the user left
    // it.
    QCOMPARE(vistos.last(), QStringLiteral("1"));
}

QTEST_MAIN(TestMascara)
#include "test_mascara.moc"
