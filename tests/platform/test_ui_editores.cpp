/*
 * Drives the data-aware editors through simulated keys, mouse clicks and focus moves, and checks
 * both what each editor shows and what reaches the bound field of an in-memory table. Most tests
 * build a Tela: its constructor fills a two-row TMemTable, binds one editor per field through a
 * single TDataSource, and records each DataChange in mudancas. Text editors write their field when
 * they lose focus, so a test calls Mostrar before moving focus, and the unbound outro editor is
 * the usual place to send it. The combo, radio group and check box write at once. Tests that
 * expect refusals create a RoteiroMensagens and compare its Textos or Mostradas.
 * mascaraPorTamanho, data and hora take their cases from the matching _data tables.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/TDataSource.h"
#include "platform/db/TMemTable.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"

using namespace tavu::ui;
using namespace tavu::db;

// QTest::keyClicks takes ASCII only; accented letters go as key events with their text.
static void Digitar(QWidget *w, const QString &texto)
{
    // Each UTF-16 unit is sent on its own. For "josé" the first three are ASCII key clicks, and
    // "é" is above 127, so it goes as one key event that carries its text.
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A window with one editor of each kind over an in-memory table of two rows.
class Tela : public QWidget
{
public:
    Tela()
    {
        // Fields must be defined before Open. The sizes are what the limit tests rely on: NOME
        // keeps 10 characters and OBS keeps 20.
        tabela.AddField(QStringLiteral("NOME"), ftString, 10);
        tabela.AddField(QStringLiteral("CEP"), ftString, 8);
        tabela.AddField(QStringLiteral("DT"), ftDate);
        tabela.AddField(QStringLiteral("HR"), ftString, 5);
        tabela.AddField(QStringLiteral("UF"), ftString, 2);
        tabela.AddField(QStringLiteral("TP"), ftString, 1);
        tabela.AddField(QStringLiteral("IN"), ftString, 1);
        tabela.AddField(QStringLiteral("OBS"), ftString, 20);
        tabela.Open();
        // Row one holds a valid value for every editor.
        tabela.AppendRecord({QStringLiteral("ANA"), QStringLiteral("70040010"), QDate(2009, 1, 31),
                             QStringLiteral("08:00"), QStringLiteral("DF"), QStringLiteral("C"), QStringLiteral("S"),
                             QStringLiteral("primeira")});
        // Row two leaves CEP, DT, HR and OBS null. Its UF "XX" and TP "Z" are not among the
        // combo's or the group's items, so tests can see how empty and out-of-list values are
        // shown.
        tabela.AppendRecord({QStringLiteral("BIA"), QVariant(), QVariant(), QVariant(), QStringLiteral("XX"),
                             QStringLiteral("Z"), QStringLiteral("N"), QVariant()});
        // This returns to ANA before the editors are bound, so every editor starts on row one.
        tabela.First();
        fonte.SetDataSet(&tabela);

        auto *l = new QVBoxLayout(this);
        // outro is never bound. It only takes the focus so that another editor loses it and writes
        // its field.
        for (QWidget *w : std::initializer_list<QWidget *>{&nome, &cep, &data, &hora, &uf, &tipo, &marca, &obs, &outro})
            l->addWidget(w);
        nome.SetCharCase(ecUpperCase);
        // With this mask the CEP is shown as 70.040-010, with underscores as blanks, while the
        // field keeps only the eight digits (see mascaraGravaSoDigitos).
        cep.SetEditMask(QStringLiteral("00\\.000\\-000;0;_"));
        // The leading empty string is an item of its own. DF is therefore index 1, and Key_Down
        // from DF chooses GO.
        uf.SetItems({QString(), QStringLiteral("DF"), QStringLiteral("GO"), QStringLiteral("SP")});
        tipo.setTitle(QStringLiteral("Tipo de Alteração"));
        tipo.SetColumns(2);
        // Captions and stored values pair by position. Choosing "Alteração" stores "A", and a
        // stored "B" selects "Baixa", index 2.
        tipo.SetItems({QStringLiteral("Cadastramento"), QStringLiteral("Alteração"), QStringLiteral("Baixa")},
                      {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")});
        Ligar(nome, "NOME");
        Ligar(cep, "CEP");
        Ligar(data, "DT");
        Ligar(hora, "HR");
        Ligar(uf, "UF");
        Ligar(tipo, "TP");
        Ligar(marca, "IN");
        Ligar(obs, "OBS");
        // mudancas gets the field name of each DataChange, or "*" when the signal carries no
        // field.
        connect(&fonte, &TDataSource::DataChange, this, [this](TField *f) { mudancas << (f ? f->FieldName() : "*"); });
    }

    // This works for any editor type with SetDataSource and SetDataField. The data source must be
    // set before the field name is given.
    template <class E> void Ligar(E &e, const char *campo)
    {
        e.SetDataSource(&fonte);
        e.SetDataField(QString::fromLatin1(campo));
    }

    // Focus and key events need an active window. A QVERIFY failure here only returns from this
    // helper: the test is marked failed, but the caller goes on.
    void Mostrar()
    {
        show();
        QApplication::setActiveWindow(this);
        QVERIFY(QTest::qWaitForWindowActive(this));
    }

    // Reads the table's current field rather than the editor, so it tells what was actually
    // written.
    QString Campo(const char *nome) const { return tabela.FieldByName(QString::fromLatin1(nome))->AsString(); }

    TMemTable tabela;
    TDataSource fonte;
    TDBEdit nome;
    TDBMaskEdit cep;
    TDBDateEdit data;
    TDBTimeEdit hora;
    TDBComboBox uf;
    TDBRadioGroup tipo;
    // The check box is built with its caption. It starts checked because row one's IN is "S".
    TDBCheckBox marca{QStringLiteral("Principal")};
    TDBMemo obs;
    QLineEdit outro;
    // Holds one entry per DataChange, in order of arrival.
    QStringList mudancas;
};

class TestUiEditores : public QObject
{
    Q_OBJECT
private slots:
    void mostraORegistroAtualEOAcompanha();
    void digitarEntraEmEdicaoEForcaMaiusculas();
    void tamanhoMaximoVemDoCampo();
    void postGravaTextoPendente();
    void mascaraGravaSoDigitos();
    void mascaraIncompletaNaoPerdeDigitos();
    void mascaraPorTamanho_data();
    void mascaraPorTamanho();
    void data_data();
    void data();
    void hora_data();
    void hora();
    void comboGravaNaHoraEMostraValorForaDaLista();
    void radioGravaNaHoraEColunas();
    void checkBoxGravaSN();
    void memoGravaAoSairELimitaTamanho();
    void somenteLeituraSemAutoEditOuFechado();
    void semFonteEhEditorLivre();
    void entrouSaiuNaOrdemCerta();
    void valorRecusadoFicaNoEditor();
    void radioDestruidoComFoco();
    void radioPeloTeclado();
};

void TestUiEditores::mostraORegistroAtualEOAcompanha()
{
    // The window is never shown here. The display follows the dataset without focus or visibility.
    Tela t;
    QCOMPARE(t.nome.text(), QStringLiteral("ANA"));
    QCOMPARE(t.cep.displayText(), QStringLiteral("70.040-010"));
    QCOMPARE(t.data.displayText(), QStringLiteral("31/01/2009"));
    QCOMPARE(t.hora.displayText(), QStringLiteral("08:00"));
    QCOMPARE(t.uf.Texto(), QStringLiteral("DF"));
    QCOMPARE(t.tipo.Valor(), QStringLiteral("C"));
    QVERIFY(t.marca.isChecked());
    QCOMPARE(t.obs.toPlainText(), QStringLiteral("primeira"));

    t.tabela.Next();
    QCOMPARE(t.nome.text(), QStringLiteral("BIA"));
    // A null CEP shows the mask's blank positions only.
    QCOMPARE(t.cep.displayText(), QStringLiteral("__.___-___"));
    QCOMPARE(t.data.displayText(), QStringLiteral("__/__/____"));
    QCOMPARE(t.tipo.ItemIndex(), -1);  // "Z" is none of the items
    QVERIFY(!t.marca.isChecked());
    QVERIFY(t.obs.toPlainText().isEmpty());

    // A value set by the program reaches the editor bound to that field.
    t.tabela.Edit();
    t.tabela.FieldByName("NOME")->SetAsString(QStringLiteral("CAIO"));
    t.tabela.FieldByName("TP")->SetAsString(QStringLiteral("B"));
    QCOMPARE(t.nome.text(), QStringLiteral("CAIO"));
    QCOMPARE(t.tipo.Valor(), QStringLiteral("B"));
    t.tabela.Cancel();
    QCOMPARE(t.nome.text(), QStringLiteral("BIA"));

    // Closing the table empties the editors and blocks them: the line edit becomes read-only and
    // the combo is disabled.
    t.tabela.Close();
    QVERIFY(t.nome.text().isEmpty());
    QVERIFY(t.nome.isReadOnly());
    QVERIFY(!t.uf.isEnabled());
}

void TestUiEditores::digitarEntraEmEdicaoEForcaMaiusculas()
{
    Tela t;
    t.Mostrar();
    t.nome.setFocus();
    t.nome.selectAll();
    // Cleared so that the later check sees only the change caused by this test's typing.
    t.mudancas.clear();
    QCOMPARE(t.tabela.State(), dsBrowse);
    // The first key moves the table from browse to edit, since Tela leaves auto-edit on. NOME
    // still reads ANA until the focus leaves.
    Digitar(&t.nome, QStringLiteral("josé"));
    QCOMPARE(t.tabela.State(), dsEdit);
    QCOMPARE(t.nome.text(), QStringLiteral("JOSÉ"));
    QCOMPARE(t.Campo("NOME"), QStringLiteral("ANA"));  // written when the editor is left
    QVERIFY(t.nome.Modificado());
    // Typing in the middle keeps the caret where the typing happens.
    t.nome.setCursorPosition(2);
    // Position 2 falls after "JO". The x goes in as X, which gives JOXSÉ, and the caret moves from
    // 2 to 3.
    QTest::keyClicks(&t.nome, QStringLiteral("x"));
    QCOMPARE(t.nome.text(), QStringLiteral("JOXSÉ"));
    QCOMPARE(t.nome.cursorPosition(), 3);

    // Losing focus writes the text to NOME, emits DataChange for NOME and clears the modified
    // flag.
    t.outro.setFocus();
    QCOMPARE(t.Campo("NOME"), QStringLiteral("JOXSÉ"));
    QVERIFY(t.mudancas.contains(QStringLiteral("NOME")));
    QVERIFY(!t.nome.Modificado());

    // A second editor with no data source shows that lower-case conversion works without a field.
    TDBEdit minusculo;
    minusculo.SetCharCase(ecLowerCase);
    minusculo.show();
    minusculo.setFocus();
    QTest::keyClicks(&minusculo, QStringLiteral("Fulano@Ex.COM"));
    QCOMPARE(minusculo.text(), QStringLiteral("fulano@ex.com"));
}

void TestUiEditores::tamanhoMaximoVemDoCampo()
{
    Tela t;
    t.Mostrar();
    t.nome.setFocus();
    t.nome.selectAll();
    // NOME is sized 10, so of the fifteen letters only ABCDEFGHIJ are kept, upper-cased.
    QTest::keyClicks(&t.nome, QStringLiteral("abcdefghijklmno"));
    QCOMPARE(t.nome.text(), QStringLiteral("ABCDEFGHIJ"));
}

void TestUiEditores::postGravaTextoPendente()
{
    Tela t;
    t.Mostrar();
    t.nome.setFocus();
    t.nome.selectAll();
    QTest::keyClicks(&t.nome, QStringLiteral("novo"));
    t.tabela.Post();  // the value still being typed goes in with the record
    QCOMPARE(t.tabela.State(), dsBrowse);
    QCOMPARE(t.Campo("NOME"), QStringLiteral("NOVO"));

    // Moving to another record posts as well.
    t.nome.selectAll();
    QTest::keyClicks(&t.nome, QStringLiteral("outro"));
    // Next posts the pending edit together with the text still in the editor. First returns to row
    // one so that Campo reads it.
    t.tabela.Next();
    t.tabela.First();
    QCOMPARE(t.Campo("NOME"), QStringLiteral("OUTRO"));
}

void TestUiEditores::mascaraGravaSoDigitos()
{
    Tela t;
    t.Mostrar();
    // Row two's CEP is null, so typing starts on an empty mask.
    t.tabela.Next();
    t.cep.setFocus();
    QTest::keyClicks(&t.cep, QStringLiteral("01310100"));
    QCOMPARE(t.cep.displayText(), QStringLiteral("01.310-100"));
    t.outro.setFocus();
    QCOMPARE(t.Campo("CEP"), QStringLiteral("01310100"));
    // Leaving the editor writes the field but does not post, so the table stays in edit.
    QCOMPARE(t.tabela.State(), dsEdit);
    // A complete value leaves the "incompleto" property false.
    QVERIFY(t.cep.property("incompleto").toBool() == false);
}

void TestUiEditores::mascaraIncompletaNaoPerdeDigitos()
{
    // Created before the Tela so it already collects the message raised when the CEP is left.
    RoteiroMensagens roteiro;
    Tela t;
    t.Mostrar();
    t.tabela.Next();
    t.cep.setFocus();
    QTest::keyClicks(&t.cep, QStringLiteral("0131"));
    t.outro.setFocus();
    // A CEP is complete or empty: the short one is refused, naming the field, and stays on screen.
    QCOMPARE(roteiro.Textos(),
             QStringList{QStringLiteral("O campo CEP está incompleto: informe os 8 dígitos ou deixe-o vazio.")});
    QVERIFY(t.tabela.FieldByName("CEP")->IsNull());
    QCOMPARE(t.cep.displayText(), QStringLiteral("01.31_-___"));
    QVERIFY(t.cep.property("incompleto").toBool());
    // While the editor holds an incomplete value, Post throws RegistroRecusado.
    QVERIFY_THROWS_EXCEPTION(RegistroRecusado, t.tabela.Post());
    // Emptying the field stores no value.
    t.cep.setFocus();
    t.cep.selectAll();
    QTest::keyClick(&t.cep, Qt::Key_Delete);
    t.outro.setFocus();
    QVERIFY(t.tabela.FieldByName("CEP")->IsNull());
    // Once the editor is empty the refusal is lifted, and Post brings the table back to browse.
    t.tabela.Post();
    QCOMPARE(t.tabela.State(), dsBrowse);
}

// A telephone of 10 or 11 digits: the editor grows into the longer mask when a digit is typed past
// the shorter one and goes back when the value fits the shorter again. Keys: digits as typed,
// 'b' Backspace, 'a' Ctrl+A, 'd' Delete, 'h' Home, 'v' Ctrl+V of `colado`.
void TestUiEditores::mascaraPorTamanho_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("gravado");  // empty: NULL
    const QString incompleto = QStringLiteral("O campo FONE está incompleto: informe 10 ou 11 dígitos ou deixe-o vazio.");
    // Ten digits fit the shorter mask and eleven switch to the longer. In the next row a twelfth
    // digit finds no room and is dropped.
    QTest::newRow("10") << "4833334444" << QString() << "(48)3333-4444" << QStringList() << "4833334444";
    QTest::newRow("11") << "48999998888" << QString() << "(48)99999-8888" << QStringList() << "48999998888";
    QTest::newRow("12: o último não cabe") << "489999988887" << QString() << "(48)99999-8888" << QStringList()
                                            << "48999998888";
    // A Backspace on eleven digits leaves ten, which fit the shorter mask again. A second
    // Backspace leaves nine, short of both masks, so the message is shown and NULL is stored.
    QTest::newRow("11, Backspace") << "48999998888b" << QString() << "(48)9999-9888" << QStringList() << "4899999888";
    QTest::newRow("11, Backspace duas vezes") << "48999998888bb" << QString() << "(48)9999-988_"
                                              << QStringList{incompleto} << QString();
    QTest::newRow("11, apaga tudo") << "48999998888ad" << QString() << "(__)____-____" << QStringList() << QString();
    QTest::newRow("9") << "489999988" << QString() << "(48)9999-988_" << QStringList{incompleto} << QString();
    // Home followed by 5 replaces the first digit instead of inserting one, so ten digits remain:
    // 5833334444.
    QTest::newRow("10 cheio, digitado no início") << "4833334444h5" << QString() << "(58)3333-4444" << QStringList()
                                                  << "5833334444";
    // Spaces and punctuation in the pasted text are dropped; only the eleven digits are kept.
    QTest::newRow("colar 11 pontuado") << "v" << "(48) 99999-8888" << "(48)99999-8888" << QStringList()
                                       << "48999998888";
    QTest::newRow("colar 10 sobre 11") << "48999998888av" << "4833334444" << "(48)3333-4444" << QStringList()
                                       << "4833334444";
    // Twelve pasted digits are refused whole, with their own message, and the editor stays empty.
    QTest::newRow("colar 12") << "v" << "489999988881" << "(__)____-____"
                              << QStringList{"O texto colado tem 12 algarismos; o campo FONE aceita no máximo 11."}
                              << QString();
    // Pasting one digit after ten moves the value into the longer mask: 4833334444 plus 5 is shown
    // as (48)33334-4445.
    QTest::newRow("colar 1 depois de 10") << "4833334444v" << "5" << "(48)33334-4445" << QStringList()
                                          << "48333344445";
}

void TestUiEditores::mascaraPorTamanho()
{
    QFETCH(QString, teclas);
    QFETCH(QString, colado);
    QFETCH(QString, mostrado);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, gravado);
    // Collects the messages of this row so they can be compared with mensagens.
    RoteiroMensagens roteiro;
    TMemTable tabela;
    tabela.AddField(QStringLiteral("FONE"), ftString, 15);
    tabela.Open();
    tabela.AppendRecord({QVariant()});
    TDataSource fonte;
    fonte.SetDataSet(&tabela);
    QWidget janela;
    auto *l = new QVBoxLayout(&janela);
    auto *fone = new TDBMaskEdit;
    auto *outro = new QLineEdit;
    l->addWidget(fone);
    l->addWidget(outro);
    // The masks are listed from shorter to longer. The cases above show the editor choosing by how
    // many digits it holds.
    fone->SetEditMasks({QStringLiteral("!\\(00\\)0000-0000;0;_"), QStringLiteral("!\\(00\\)00000-0000;0;_")});
    fone->SetDataSource(&fonte);
    fone->SetDataField(QStringLiteral("FONE"));
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    fone->setFocus();
    // The clipboard is set on every row, so a "v" pastes this row's colado and not something left
    // from an earlier row.
    QGuiApplication::clipboard()->setText(colado);
    // Each letter of teclas becomes its key as the data table describes. Any other character is
    // typed as itself.
    for (const QChar c : teclas) {
        switch (c.unicode()) {
        case 'b': QTest::keyClick(fone, Qt::Key_Backspace); break;
        case 'a': QTest::keyClick(fone, Qt::Key_A, Qt::ControlModifier); break;
        case 'd': QTest::keyClick(fone, Qt::Key_Delete); break;
        case 'h': QTest::keyClick(fone, Qt::Key_Home); break;
        case 'v': QTest::keyClick(fone, Qt::Key_V, Qt::ControlModifier); break;
        default: QTest::keyClick(fone, char(c.unicode()));
        }
    }
    // The display is checked before leaving. Messages and the stored value are checked only after
    // the focus moves, because leaving is what writes.
    QCOMPARE(fone->displayText(), mostrado);
    outro->setFocus();
    QCOMPARE(roteiro.Textos(), mensagens);
    QCOMPARE(tabela.FieldByName(QStringLiteral("FONE"))->AsString(), gravado);
    // The value shown again from the field takes the mask of its length.
    if (!gravado.isEmpty()) {
        // Cancel drops what leaving wrote, and Edit reopens the row. Setting the field from the
        // program then makes the editor redraw from the stored digits alone.
        tabela.Cancel();
        tabela.Edit();
        tabela.FieldByName(QStringLiteral("FONE"))->SetAsString(gravado);
        QCOMPARE(fone->displayText(), mostrado);
    }
}

void TestUiEditores::data_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<bool>("mensagem");
    // A date that does not exist or is incomplete shows one message and leaves row one's
    // 31/01/2009 in the field. An empty editor stores null.
    QTest::newRow("valida") << "01022010" << QVariant(QDate(2010, 2, 1)) << false;
    QTest::newRow("inexistente") << "31022010" << QVariant(QDate(2009, 1, 31)) << true;
    QTest::newRow("incompleta") << "0102" << QVariant(QDate(2009, 1, 31)) << true;
    QTest::newRow("vazia") << "" << QVariant() << false;
}

void TestUiEditores::data()
{
    QFETCH(QString, teclas);
    QFETCH(QVariant, valor);
    QFETCH(bool, mensagem);
    RoteiroMensagens roteiro;
    Tela t;
    t.Mostrar();
    t.data.setFocus();
    // Select all and Delete clear the current date, so the typed digits start at the first
    // position of the mask.
    t.data.selectAll();
    QTest::keyClick(&t.data, Qt::Key_Delete);
    QTest::keyClicks(&t.data, teclas);
    t.outro.setFocus();
    QCOMPARE(t.tabela.FieldByName("DT")->Value(), valor);
    QCOMPARE(roteiro.Mostradas().size(), mensagem ? 1 : 0);
    if (mensagem)
        QVERIFY(roteiro.Textos().first().contains(QStringLiteral("não é uma data válida")));
    // A refused date stays in the editor to be corrected; the field keeps its value.
    QCOMPARE(t.data.Data(), mensagem ? QDate() : valor.toDate());
}

void TestUiEditores::hora_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("mensagem");
    // Four digits fill HH:MM. Hour 25 and minute 60 are out of range. Each refusal leaves row
    // one's 08:00 in the field.
    QTest::newRow("valida") << "1345" << "13:45" << false;
    QTest::newRow("so horas") << "09" << "08:00" << true;  // incomplete: never guessed
    QTest::newRow("hora invalida") << "2500" << "08:00" << true;
    QTest::newRow("minuto invalido") << "1260" << "08:00" << true;
    QTest::newRow("vazia") << "" << "" << false;
}

void TestUiEditores::hora()
{
    QFETCH(QString, teclas);
    QFETCH(QString, valor);
    QFETCH(bool, mensagem);
    RoteiroMensagens roteiro;
    Tela t;
    t.Mostrar();
    t.hora.setFocus();
    t.hora.selectAll();
    QTest::keyClick(&t.hora, Qt::Key_Delete);
    QTest::keyClicks(&t.hora, teclas);
    t.outro.setFocus();
    // Campo reads the field as text, so a null HR compares equal to the empty string of the
    // "vazia" row.
    QCOMPARE(t.Campo("HR"), valor);
    QCOMPARE(roteiro.Mostradas().size(), mensagem ? 1 : 0);
}

void TestUiEditores::comboGravaNaHoraEMostraValorForaDaLista()
{
    Tela t;
    t.Mostrar();
    int alterados = 0;
    connect(&t.uf, &TDBComboBox::Alterado, &t, [&] { ++alterados; });
    t.uf.setFocus();
    // Key_Down from DF (index 1) chooses GO, which writes the field at once and emits Alterado
    // once.
    QTest::keyClick(&t.uf, Qt::Key_Down);
    QCOMPARE(t.Campo("UF"), QStringLiteral("GO"));  // no need to leave the field
    QCOMPARE(t.tabela.State(), dsEdit);
    QCOMPARE(alterados, 1);
    t.tabela.Post();
    // Row two holds XX, which is not an item. The combo has no current index but still shows the
    // text.
    t.tabela.Next();
    QCOMPARE(t.uf.currentIndex(), -1);
    QCOMPARE(t.uf.Texto(), QStringLiteral("XX"));
    // Back on row one, the combo shows the GO posted above.
    t.tabela.Prior();
    QCOMPARE(t.uf.Texto(), QStringLiteral("GO"));
}

void TestUiEditores::radioGravaNaHoraEColunas()
{
    Tela t;
    t.Mostrar();
    int alterados = 0;
    connect(&t.tipo, &TDBRadioGroup::Alterado, &t, [&] { ++alterados; });
    // Clicking Botao(1) writes "A" without leaving the group, and the table enters edit.
    QTest::mouseClick(t.tipo.Botao(1), Qt::LeftButton);
    QCOMPARE(t.Campo("TP"), QStringLiteral("A"));
    QCOMPARE(t.tabela.State(), dsEdit);
    QCOMPARE(alterados, 1);
    // Clicking the chosen item again changes nothing.
    QTest::mouseClick(t.tipo.Botao(1), Qt::LeftButton);
    QCOMPARE(alterados, 1);
    // A value set elsewhere moves the choice and raises no user change.
    t.tabela.FieldByName("TP")->SetAsString(QStringLiteral("B"));
    QCOMPARE(t.tipo.ItemIndex(), 2);
    QCOMPARE(alterados, 1);
    // Two columns of three items: a column is filled before the next starts.
    QVERIFY(t.tipo.Botao(0)->x() == t.tipo.Botao(1)->x());
    QVERIFY(t.tipo.Botao(2)->x() > t.tipo.Botao(0)->x());
}

void TestUiEditores::checkBoxGravaSN()
{
    Tela t;
    t.Mostrar();
    // A click near the left edge at mid-height toggles the box, turning row one's S into N at
    // once.
    QTest::mouseClick(&t.marca, Qt::LeftButton, {}, QPoint(8, t.marca.height() / 2));
    QCOMPARE(t.Campo("IN"), QStringLiteral("N"));
    t.marca.setFocus();
    // Space on the focused box toggles it back, and S is written again.
    QTest::keyClick(&t.marca, Qt::Key_Space);
    QCOMPARE(t.Campo("IN"), QStringLiteral("S"));
    // With T as the checked value, the stored S no longer counts as checked.
    t.marca.SetValueChecked(QStringLiteral("T"));
    QVERIFY(!t.marca.isChecked());
}

void TestUiEditores::memoGravaAoSairELimitaTamanho()
{
    Tela t;
    t.Mostrar();
    t.obs.setFocus();
    t.obs.selectAll();
    // Unlike the combo, the memo writes nothing while typing. Only the table's state changes.
    QTest::keyClicks(&t.obs, QStringLiteral("linha um"));
    QCOMPARE(t.tabela.State(), dsEdit);
    QCOMPARE(t.Campo("OBS"), QStringLiteral("primeira"));
    QTest::keyClick(&t.obs, Qt::Key_Tab);  // Tab leaves the memo
    QVERIFY(!t.obs.hasFocus());
    QCOMPARE(t.Campo("OBS"), QStringLiteral("linha um"));
    t.obs.setFocus();
    // Adding these 20 characters to the 8 already there would pass OBS's size, so the memo keeps
    // 20.
    QTest::keyClicks(&t.obs, QStringLiteral(" e mais texto demais"));
    QCOMPARE(t.obs.toPlainText().size(), 20);
}

void TestUiEditores::somenteLeituraSemAutoEditOuFechado()
{
    Tela t;
    t.Mostrar();
    QVERIFY(t.tipo.isEnabled());
    // Turning auto-edit off disables the radio group at once.
    t.fonte.SetAutoEdit(false);
    QVERIFY(!t.tipo.isEnabled());
    // The focus moves to outro and back before nome is checked.
    t.outro.setFocus();
    t.nome.setFocus();
    QVERIFY(t.nome.isReadOnly());
    QTest::keyClicks(&t.nome, QStringLiteral("x"));
    QCOMPARE(t.nome.text(), QStringLiteral("ANA"));
    // A click on a button of the disabled group changes neither the choice, the field nor the
    // table's state.
    QTest::mouseClick(t.tipo.Botao(2), Qt::LeftButton);
    QCOMPARE(t.tipo.Valor(), QStringLiteral("C"));
    QCOMPARE(t.Campo("TP"), QStringLiteral("C"));
    QCOMPARE(t.tabela.State(), dsBrowse);
    // An explicit Edit makes the editors writable again, even with auto-edit off.
    t.tabela.Edit();
    QVERIFY(!t.nome.isReadOnly());
    QVERIFY(t.tipo.isEnabled());
    // The field made read-only affects the editor after Cancel and a new Edit.
    t.tabela.FieldByName("NOME")->SetReadOnly(true);
    t.tabela.Cancel();
    t.tabela.Edit();
    QVERIFY(t.nome.isReadOnly());
}

void TestUiEditores::semFonteEhEditorLivre()
{
    TDBEdit livre;
    livre.SetCharCase(ecUpperCase);
    livre.show();
    livre.setFocus();
    Digitar(&livre, QStringLiteral("razão"));
    QCOMPARE(livre.text(), QStringLiteral("RAZÃO"));
    QVERIFY(!livre.isReadOnly());
    // The editor is recognised as one of the platform's controls even without a data source.
    QVERIFY(EhControleTavu(&livre));
}

void TestUiEditores::entrouSaiuNaOrdemCerta()
{
    Tela t;
    t.Mostrar();
    QStringList eventos;
    connect(&t.cep, &TDBMaskEdit::Entrou, &t, [&] { eventos << "entrou"; });
    connect(&t.cep, &TDBMaskEdit::Saiu, &t, [&] { eventos << "saiu:" + t.Campo("CEP"); });
    connect(&t.tipo, &TDBRadioGroup::Saiu, &t, [&] { eventos << "saiu do grupo"; });
    t.cep.setFocus();
    t.cep.selectAll();
    QTest::keyClick(&t.cep, Qt::Key_Delete);
    QTest::keyClicks(&t.cep, QStringLiteral("12345678"));
    // The focus passes through the group and then leaves it. The group's Saiu therefore comes
    // after the CEP's, and the CEP's Saiu already sees 12345678 in the field.
    t.tipo.Botao(0)->setFocus();
    t.outro.setFocus();
    QCOMPARE(eventos, (QStringList{"entrou", "saiu:12345678", "saiu do grupo"}));
}

// A value the field refuses is told once, stays in the editor to be corrected and keeps the
// record from being posted without it; an accent typed apart is stored composed.
void TestUiEditores::valorRecusadoFicaNoEditor()
{
    Tela t;
    RoteiroMensagens roteiro;
    t.Mostrar();
    t.nome.setFocus();
    t.nome.selectAll();
    // "jose" is followed by the combining acute U+0301, typed as its own key event. Tab writes it,
    // and the field gets the composed, upper-cased JOSÉ.
    Digitar(&t.nome, QStringLiteral("jose") + QChar(0x0301));
    QTest::keyClick(&t.nome, Qt::Key_Tab);
    QCOMPARE(t.Campo("NOME"), QStringLiteral("JOSÉ"));

    t.obs.setFocus();
    t.obs.selectAll();
    // insertPlainText puts the text in without key events. The memo accepts the line break and
    // stores it as typed.
    t.obs.insertPlainText(QStringLiteral("duas\nlinhas"));
    QTest::keyClick(&t.obs, Qt::Key_Tab);
    QCOMPARE(t.Campo("OBS"), QStringLiteral("duas\nlinhas"));
    QVERIFY(roteiro.Mostradas().isEmpty());

    // QChar(7) is a control character, which OBS refuses.
    const QString recusado = QStringLiteral("sino") + QChar(7);
    t.obs.setFocus();
    t.obs.selectAll();
    t.obs.insertPlainText(recusado);
    QTest::keyClick(&t.obs, Qt::Key_Tab);
    QCOMPARE(roteiro.Mostradas().size(), 1);
    QVERIFY2(roteiro.Textos().first().startsWith(QStringLiteral("O campo OBS contém caracteres de controle")),
             qPrintable(roteiro.Textos().first()));
    QCOMPARE(t.obs.toPlainText(), recusado);
    QCOMPARE(t.Campo("OBS"), QStringLiteral("duas\nlinhas"));
    // Post throws while the editor holds refused text. The table stays in edit and the text stays
    // on screen.
    QVERIFY_THROWS_EXCEPTION(RegistroRecusado, t.tabela.Post());
    QCOMPARE(t.tabela.State(), dsEdit);
    QCOMPARE(t.obs.toPlainText(), recusado);

    // Cancel drops the refused text and shows the stored "primeira" again. After that, Edit
    // followed by Post goes through.
    t.tabela.Cancel();
    QCOMPARE(t.obs.toPlainText(), QStringLiteral("primeira"));
    t.tabela.Edit();
    t.tabela.Post();
    QCOMPARE(t.tabela.State(), dsBrowse);
}

// Destroying a group whose button holds the focus moves the focus while the group is half gone:
// its focus handler must not be called then (the sanitizer build reports such a call).
void TestUiEditores::radioDestruidoComFoco()
{
    QWidget janela;
    auto *l = new QVBoxLayout(&janela);
    auto *grupo = new TDBRadioGroup(&janela);
    grupo->SetItems({QStringLiteral("Um"), QStringLiteral("Dois")});
    QLineEdit depois(&janela);
    l->addWidget(grupo);
    l->addWidget(&depois);
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    grupo->Botao(0)->setFocus();
    // QTRY_VERIFY waits until the focus has actually reached the button.
    QTRY_VERIFY(grupo->Botao(0)->hasFocus());
    int saidas = 0;
    connect(grupo, &TDBRadioGroup::Saiu, &janela, [&] { ++saidas; });
    // Deleting the group while its button has the focus must emit no Saiu, and the window must
    // stay up.
    delete grupo;
    QCOMPARE(saidas, 0);
    QVERIFY(janela.isVisible());
}

// With no item chosen, Tab enters on the first item and an arrow chooses the next one; Tab leaves the
// group, Shift+Tab comes back on the choice.
void TestUiEditores::radioPeloTeclado()
{
    Tela t;
    t.Mostrar();
    t.tabela.Next();  // "Z": none of the items
    QCOMPARE(t.tipo.ItemIndex(), -1);
    int alterados = 0;
    connect(&t.tipo, &TDBRadioGroup::Alterado, &t, [&] { ++alterados; });
    t.outro.setFocus();
    QTest::keyClick(&t.outro, Qt::Key_Tab);  // the group's buttons close the window's chain
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t.tipo.Botao(0)));
    QCOMPARE(t.Campo("TP"), QStringLiteral("Z"));
    // Tab put the focus on item 0 without choosing it, so TP is still Z. Down moves to item 1 and
    // chooses it, which writes "A".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(t.Campo("TP"), QStringLiteral("A"));
    QCOMPARE(t.tipo.ItemIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t.tipo.Botao(1)));
    QCOMPARE(alterados, 1);
    // Two columns (Cadastramento, Alteração | Baixa): Right goes across, and stops at the last column.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(t.Campo("TP"), QStringLiteral("A"));
    // Up from Alteração stays in the first column and chooses Cadastramento.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(t.Campo("TP"), QStringLiteral("C"));
    // Right from Cadastramento crosses into the second column and chooses Baixa. Alterado has now
    // counted A, C and B; the Right that stopped counted nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(t.Campo("TP"), QStringLiteral("B"));
    QCOMPARE(alterados, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!t.tipo.isAncestorOf(QApplication::focusWidget()));
    // Backtab comes back on the chosen button, Baixa at index 2, not on the first item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t.tipo.Botao(2)));
}

// QTEST_MAIN creates the application that the widget tests need and runs the slots in declaration
// order.
QTEST_MAIN(TestUiEditores)
#include "test_ui_editores.moc"
