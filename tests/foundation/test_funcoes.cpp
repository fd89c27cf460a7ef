/*
 * Tests helper functions in uFuncoes: CPF and CNPJ validation including alphanumeric CNPJ,
 * document edit masks, a digits-only check, moving focus to and clearing form fields, date display
 * formats on a data set, and export of a grid's visible rows to an .xlsx file. The export tests
 * build a ListaEmpresas fixture, in which a client data set feeds a TDBGrid through a TDataSource,
 * then read the workbook back with LeitorXlsx and compare cell texts, bold, size and number
 * formats. RoteiroVisualizador and RoteiroMensagens report which files were handed to a viewer and
 * which messages were shown, and the tests assert on those lists.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "foundation/uFuncoes.h"
#include "platform/ui/MascaraEdicao.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/os/Erro.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "tests/platform/LeitorPlanilha.h"

using namespace tavu;
using tavu::teste::LeitorXlsx;

class TestFuncoes : public QObject
{
    Q_OBJECT
private slots:
    void validarCNPJCPF_data();
    void validarCNPJCPF();
    void mascarasDocumento_data();
    void mascarasDocumento();
    void somenteNumeros_data();
    void somenteNumeros();
    void focarPrimeiroCampo();
    void limparCampos();
    void formatarDatas();
    void exportarExcel();
    void exportarExcelErros();
    void exportarListaLonga();
};

void TestFuncoes::validarCNPJCPF_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("valido");
    // Eleven digits form a CPF, and 12345678909 passes both check digits, so changing either one
    // alone makes it fail.
    QTest::newRow("cpf pontuado") << "123.456.789-09" << true;
    QTest::newRow("cpf digitos") << "12345678909" << true;
    QTest::newRow("cpf penultimo trocado") << "123.456.789-19" << false;
    QTest::newRow("cpf ultimo trocado") << "123.456.789-08" << false;
    QTest::newRow("cnpj pontuado") << "11.222.333/0001-81" << true;
    QTest::newRow("cnpj digitos") << "11222333000181" << true;
    QTest::newRow("cnpj penultimo trocado") << "11.222.333/0001-71" << false;
    QTest::newRow("cnpj ultimo trocado") << "11.222.333/0001-82" << false;
    // Repeated digits are not rejected as such: for eleven 1s the weights 10 down to 2 sum to 54,
    // remainder 10, giving check digit 1, so 111.111.111-11 is valid.
    QTest::newRow("cpf uns") << "111.111.111-11" << true;
    QTest::newRow("cpf zeros") << "000.000.000-00" << true;
    QTest::newRow("cnpj zeros") << "00000000000000" << true;
    // For fourteen 1s the CNPJ weights 5,4,3,2,9..2 sum to 58, remainder 3, giving first check
    // digit 8, not 1, so this one fails while the all-zero CNPJ, with sum 0, passes.
    QTest::newRow("cnpj uns") << "11111111111111" << false;
    // Only 11 or 14 characters remain valid lengths once punctuation and spaces are set aside, so
    // 12 and 13 digits fail.
    QTest::newRow("12 digitos") << "123456789012" << false;
    QTest::newRow("13 digitos") << "1234567890123" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("letras") << "abcdefghijk" << false;
    // Fourteen characters with letters in the first twelve are an alphanumeric CNPJ, not a CPF
    // hidden among letters.
    QTest::newRow("letras no meio") << "123a456b789c09" << false;
    QTest::newRow("alfanumerico digitos da cpf") << "859606HU105L31" << false;
    // The expected results agree with valuing each character as its code minus 48 (A = 17): for
    // 12ABC34501DE the weighted sum is 459, remainder 8, so the first check digit is 3, and the
    // second works out to 5.
    QTest::newRow("alfanumerico exemplo") << "12.ABC.345/01DE-35" << true;
    QTest::newRow("alfanumerico sem pontuacao") << "12ABC34501DE35" << true;
    // Lowercase letters and spaces are accepted and give the same result as the uppercase,
    // unspaced form.
    QTest::newRow("alfanumerico minusculas") << "12.abc.345/01de-35" << true;
    QTest::newRow("alfanumerico brancos") << " 12 ABC 345 01DE 35 " << true;
    QTest::newRow("alfanumerico so letras") << "ABCDEFGHIJKL80" << true;
    QTest::newRow("alfanumerico letra no fim") << "00000000000A04" << true;
    QTest::newRow("alfanumerico misturado") << "1A.2B3.C4D/5E6F-34" << true;
    QTest::newRow("alfanumerico primeiro dv errado") << "12ABC34501DE45" << false;
    QTest::newRow("alfanumerico segundo dv errado") << "12ABC34501DE36" << false;
    // Letters are allowed only in the first twelve positions, so a letter in a check-digit place
    // fails.
    QTest::newRow("alfanumerico letra no dv") << "12ABC34501DE3A" << false;
    // An accented capital is not among the accepted letters, so the whole document is invalid.
    QTest::newRow("alfanumerico acento") << "12ÁBC34501DE35" << false;
}

void TestFuncoes::validarCNPJCPF()
{
    QFETCH(QString, documento);
    QFETCH(bool, valido);
    const QString original = documento;
    QCOMPARE(ValidarCNPJCPF(documento), valido);
    // The check confirms that the call leaves its argument unchanged, whatever normalising it does
    // while validating.
    QCOMPARE(documento, original);
}

void TestFuncoes::mascarasDocumento_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("cpf") << MascaraCPF() << "12345678909" << "123.456.789-09";
    QTest::newRow("cnpj") << MascaraCNPJ() << "11222333000181" << "11.222.333/0001-81";
    QTest::newRow("cnpj alfanumerico") << MascaraCNPJ() << "12ABC34501DE35" << "12.ABC.345/01DE-35";
    // The typing mask shows the raw characters unpunctuated, so the stored and shown values are
    // equal.
    QTest::newRow("digitando alfanumerico") << MascaraDocumentoDigitando() << "12ABC34501DE35" << "12ABC34501DE35";
}

// The editors show the punctuation while the column keeps the bare characters.
void TestFuncoes::mascarasDocumento()
{
    QFETCH(QString, mascara);
    QFETCH(QString, gravado);
    QFETCH(QString, mostrado);
    const ui::MascaraEdicao m(mascara);
    QCOMPARE(m.Formatar(gravado), mostrado);
    // Valor reverses Formatar, so the round trip gives back the stored bare characters.
    QCOMPARE(m.Valor(mostrado), gravado);
}

void TestFuncoes::somenteNumeros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("resultado");
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("brancos") << "   " << false;
    // A space at either end makes the text fail, so the function does not trim.
    QTest::newRow("branco antes") << " 123" << false;
    QTest::newRow("branco depois") << "123 " << false;
    // Leading zeros are accepted because the check looks at characters, not at a numeric value.
    QTest::newRow("zero a esquerda") << "0123" << true;
    QTest::newRow("ponto") << "12.3" << false;
    QTest::newRow("sinal") << "-12" << false;
    // Only ASCII 0 to 9 count, so Arabic-Indic digits, which Unicode also classes as digits, give
    // false.
    QTest::newRow("digito arabe") << QString::fromUtf8("١٢٣") << false;
}

void TestFuncoes::somenteNumeros()
{
    QFETCH(QString, texto);
    QFETCH(bool, resultado);
    QCOMPARE(SomenteNumeros(texto), resultado);
}

void TestFuncoes::focarPrimeiroCampo()
{
    QWidget tela;
    auto *l = new QVBoxLayout(&tela);
    auto *botao = new QPushButton(QStringLiteral("OK"));
    auto *desabilitado = new QLineEdit;
    desabilitado->setEnabled(false);
    auto *oculto = new QLineEdit;
    auto *marca = new QCheckBox(QStringLiteral("x"));
    auto *painel = new QGroupBox;
    auto *lp = new QVBoxLayout(painel);
    auto *combo = new QComboBox;
    auto *texto = new QLineEdit;
    lp->addWidget(combo);
    l->addWidget(botao);
    l->addWidget(desabilitado);
    l->addWidget(oculto);
    l->addWidget(marca);
    l->addWidget(painel);
    l->addWidget(texto);

    FocarPrimeiroCampo(&tela);  // not visible yet: nothing happens
    QVERIFY(!combo->hasFocus());

    tela.show();
    // oculto is hidden after the window is shown, so it must be skipped even though the layout
    // still holds it.
    oculto->hide();
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    botao->setFocus();
    FocarPrimeiroCampo(&tela);
    // The combo inside the group box wins, so the button, the disabled and hidden edits and the
    // check box ahead of it in the window are all passed over.
    QCOMPARE(QApplication::focusWidget(), combo);

    // Tab order, not creation order, decides.
    QWidget::setTabOrder(texto, combo);
    // These two calls chain botao, then texto, then combo, so texto now comes before combo in the
    // focus chain.
    QWidget::setTabOrder(botao, texto);
    botao->setFocus();
    FocarPrimeiroCampo(&tela);
    QCOMPARE(QApplication::focusWidget(), texto);
}

void TestFuncoes::limparCampos()
{
    QWidget tela;
    auto *l = new QVBoxLayout(&tela);
    auto *edit = new QLineEdit(QStringLiteral("a"));
    auto *marca = new QCheckBox;
    marca->setChecked(true);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    combo->setCurrentIndex(1);
    auto *grupo = new QGroupBox;
    auto *lg = new QVBoxLayout(grupo);
    auto *memo = new QPlainTextEdit(QStringLiteral("linhas"));
    auto *rico = new QTextEdit(QStringLiteral("rico"));
    lg->addWidget(memo);
    lg->addWidget(rico);
    auto *rolagem = new QScrollArea;
    auto *dentro = new QFrame;
    auto *ld = new QVBoxLayout(dentro);
    auto *editRolagem = new QLineEdit(QStringLiteral("b"));
    ld->addWidget(editRolagem);
    rolagem->setWidget(dentro);
    auto *nosso = new tavu::ui::TDBEdit;
    nosso->setText(QStringLiteral("FICA"));
    auto *nossaMarca = new tavu::ui::TDBCheckBox(QStringLiteral("fica"));
    nossaMarca->setChecked(true);
    auto *numero = new QSpinBox;
    numero->setValue(5);
    for (QWidget *w : std::initializer_list<QWidget *>{edit, marca, combo, grupo, rolagem, nosso, nossaMarca, numero})
        l->addWidget(w);

    // Plain Qt editors, including those nested in a group box and inside a scroll area's widget,
    // are cleared, while the tavu::ui data editors and the QSpinBox keep their values.
    LimparCampos(&tela);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!marca->isChecked());
    // A cleared combo has no current item, index -1, rather than going back to the first entry.
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(memo->toPlainText().isEmpty());
    QVERIFY(rico->toPlainText().isEmpty());
    QVERIFY(editRolagem->text().isEmpty());
    QCOMPARE(nosso->text(), QStringLiteral("FICA"));
    QVERIFY(nossaMarca->isChecked());
    QCOMPARE(numero->value(), 5);
}

void TestFuncoes::formatarDatas()
{
    db::TClientDataSet q;
    q.FieldDefs() << db::TFieldDef{QStringLiteral("D"), db::ftDate} << db::TFieldDef{QStringLiteral("DT"), db::ftDateTime}
                  << db::TFieldDef{QStringLiteral("T"), db::ftTime} << db::TFieldDef{QStringLiteral("S"), db::ftString, 10};
    q.CreateDataSet();
    q.AppendRecord({QDate(2009, 1, 31), QDateTime(QDate(2009, 1, 31), QTime(13, 45)), QTime(8, 30), QStringLiteral("x")});
    // Only the date-time field gets a display format, so it shows 31/01/2009 with 13:45 dropped,
    // while the date, time and string fields keep an empty one.
    FormatarDatas(&q);
    QVERIFY(q.FieldByName("D")->DisplayFormat().isEmpty());
    QCOMPARE(q.FieldByName("DT")->DisplayFormat(), QStringLiteral("DD/MM/YYYY"));
    QCOMPARE(q.FieldByName("DT")->DisplayText(), QStringLiteral("31/01/2009"));
    QVERIFY(q.FieldByName("T")->DisplayFormat().isEmpty());
    QVERIFY(q.FieldByName("S")->DisplayFormat().isEmpty());
}

namespace {

// The list of a list screen: a cached data set, its grid with a hidden key column.
// A date as the spreadsheet stores it: days since 30/12/1899.
QString DiaPlanilha(const QDate &d) { return QString::number(QDate(1899, 12, 30).daysTo(d)); }

struct ListaEmpresas
{
    ListaEmpresas()
    {
        dados.FieldDefs() << db::TFieldDef{QStringLiteral("ID_EMPRESA"), db::ftInteger}
                          << db::TFieldDef{QStringLiteral("NM_RAZAO_SOCIAL"), db::ftString, 100}
                          << db::TFieldDef{QStringLiteral("DT_ABERTURA"), db::ftDate}
                          << db::TFieldDef{QStringLiteral("NR_CEP"), db::ftString, 10};
        dados.CreateDataSet();
        // The rows cover accents and characters such as &, < and an apostrophe in text, a null
        // date for id 8 and a null postal code for id 9.
        dados.AppendRecord({7, QStringLiteral("PADARIA SÃO JOÃO"), QDate(2009, 1, 31), QStringLiteral("70.040-010")});
        dados.AppendRecord({8, QStringLiteral("D'AVILA & FILHOS <LTDA>"), QVariant(), QStringLiteral("01.310-100")});
        dados.AppendRecord({9, QStringLiteral("ACOUGUE BOI"), QDate(2010, 5, 1), QVariant()});
        dados.AppendRecord({10, QStringLiteral("MERCADO"), QDate(2011, 2, 3), QStringLiteral("72.000-000")});
        // The fixture ends on the last record, so the export test can see it moved back to the
        // first.
        dados.Last();
        fonte.SetDataSet(&dados);
        grade.SetDataSource(&fonte);
        grade.AdicionarColuna(QStringLiteral("NM_RAZAO_SOCIAL"), QStringLiteral("Razão Social"));
        grade.AdicionarColuna(QStringLiteral("DT_ABERTURA"), QStringLiteral("Data Abertura"));
        grade.AdicionarColuna(QStringLiteral("NR_CEP"), QStringLiteral("CEP"));
        // The key is added fourth, at index 3, with an empty title and false, which the tests
        // treat as a hidden column.
        grade.AdicionarColuna(QStringLiteral("ID_EMPRESA"), QString(), false);
    }
    db::TClientDataSet dados;
    db::TDataSource fonte;
    ui::TDBGrid grade;
};

}  // namespace

void TestFuncoes::exportarExcel()
{
    sheet::RoteiroVisualizador visualizador;
    ListaEmpresas l;
    l.grade.MoverColuna(3, 1);  // the hidden key second in the view
    // Sorting on view column 0 orders by name, so ACOUGUE BOI comes first and PADARIA SÃO JOÃO
    // last.
    l.grade.Ordenar(0);
    l.grade.SetFiltroColuna(0, QStringLiteral("a"));  // every row has an "a"

    // An empty subtitle leaves A2 blank or absent, while the filtered call below passes "S" and
    // finds it in A2.
    const QString arquivo = ExportarExcel(QStringLiteral("TAVUs"), QStringLiteral("Lista de TAVUs"), QString(),
                                          &l.grade, &l.dados);
    QCOMPARE(visualizador.Abertos(), QStringList{arquivo});
    QVERIFY(arquivo.contains(QStringLiteral("TAVUs")));
    QVERIFY(arquivo.endsWith(QStringLiteral(".xlsx")));
    QCOMPARE(l.dados.RecNo(), 1);  // the data set was moved to its first record

    const LeitorXlsx x(arquivo);
    QCOMPARE(x.Planilhas(), QStringList{QStringLiteral("TAVUs")});
    const auto c = x.Celulas();
    QCOMPARE(c.value("A1").texto, QStringLiteral("Lista de TAVUs"));
    QVERIFY(!c.value("A2").existe || c.value("A2").texto.isEmpty());
    for (const char *ref : {"A1", "B1", "A2", "B2"}) {
        QVERIFY2(c.value(ref).negrito, ref);
        // The title and subtitle rows are bold at size 11 in both of the first two columns, even
        // where the cells are empty.
        QCOMPARE(c.value(ref).tamanho, 11.0);
    }
    // The hidden key stays out; dates are dates (serial days) shown as "dd/mm/yyyy", texts stay texts.
    QCOMPARE(x.Linhas(3, 4).first(), (QStringList{"Razão Social", "Data Abertura", "CEP", ""}));
    QVERIFY(!c.value("A3").negrito);
    const QList<QStringList> linhas = x.Linhas(4, 4);
    // Data rows start at row 4 in sorted order, and each date is a serial day count, so 31/01/2009
    // is 39844 days after 30/12/1899.
    QCOMPARE(linhas, (QList<QStringList>{
                         {"ACOUGUE BOI", DiaPlanilha(QDate(2010, 5, 1)), "", ""},
                         {"D'AVILA & FILHOS <LTDA>", "", "01.310-100", ""},
                         {"MERCADO", DiaPlanilha(QDate(2011, 2, 3)), "72.000-000", ""},
                         {"PADARIA SÃO JOÃO", DiaPlanilha(QDate(2009, 1, 31)), "70.040-010", ""},
                     }));
    QVERIFY(c.value("B4").numero);
    QCOMPARE(c.value("B4").formato, QStringLiteral("dd/mm/yyyy"));
    QVERIFY(!c.value("A4").numero);
    // C6 holds 72.000-000 on MERCADO's row, which must stay text rather than become a number.
    QVERIFY(!c.value("C6").numero);  // a postal code keeps its text
    QVERIFY(!c.contains("C4"));  // no value, no cell

    // With a filter only the rows shown go out.
    l.grade.SetFiltroColuna(0, QStringLiteral("ad"));
    const QString filtrado = ExportarExcel(QStringLiteral("TAVUs"), QStringLiteral("T"), QStringLiteral("S"),
                                           &l.grade, &l.dados);
    // Each export gets its own file name, so the second export does not overwrite the first.
    QVERIFY(filtrado != arquivo);
    const LeitorXlsx y(filtrado);
    QCOMPARE(y.Celulas().value("A2").texto, QStringLiteral("S"));
    // Reading one column from row 4 gives just the two names that match.
    QCOMPARE(y.Linhas(4, 1), (QList<QStringList>{{"MERCADO"}, {"PADARIA SÃO JOÃO"}}));
    QFile::remove(arquivo);
    QFile::remove(filtrado);
}

void TestFuncoes::exportarExcelErros()
{
    ListaEmpresas l;
    {
        sheet::RoteiroVisualizador visualizador;
        // A sheet name containing a slash raises Erro, and the check below confirms that no file
        // was handed to a viewer.
        QVERIFY_THROWS_EXCEPTION(Erro, ExportarExcel(QStringLiteral("A/B"), QString(), QString(), &l.grade, &l.dados));
        QVERIFY(visualizador.Abertos().isEmpty());
    }
    {
        // No spreadsheet program: the file is there, and an information box (not an error) says where.
        sheet::RoteiroVisualizador semAplicativo(false);
        ui::RoteiroMensagens roteiro;
        const QString arquivo = ExportarExcel(QStringLiteral("TAVUs"), QString(), QString(), &l.grade, &l.dados);
        QCOMPARE(semAplicativo.Abertos(), QStringList{arquivo});
        QVERIFY(QFile::exists(arquivo));
        // Exactly one message is shown, with the information icon and the file path in native
        // separators.
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QCOMPARE(roteiro.Mostradas()[0].icone, ui::Icone::Informacao);
        QVERIFY(roteiro.Mostradas()[0].texto.contains(QStringLiteral("não há aplicativo")));
        QVERIFY(roteiro.Mostradas()[0].texto.contains(QDir::toNativeSeparators(arquivo)));
        QFile::remove(arquivo);
    }
}

void TestFuncoes::exportarListaLonga()
{
    // Past the size where the progress window appears and events are handled between batches.
    sheet::RoteiroVisualizador visualizador;
    ListaEmpresas l;
    // Appending is wrapped in DisableControls and EnableControls, and the grid afterwards counts
    // the 3000 new rows plus the fixture's four.
    l.dados.DisableControls();
    for (int i = 0; i < 3000; ++i)
        l.dados.AppendRecord({100 + i, QStringLiteral("EMPRESA %1").arg(i, 4, 10, QLatin1Char('0')), QVariant(), QVariant()});
    l.dados.EnableControls();
    // Descending on column 3, the hidden ID, puts id 3099 (EMPRESA 2999) first and the fixture's
    // id 7 (PADARIA SÃO JOÃO) last.
    l.grade.Ordenar(3, Qt::DescendingOrder);
    QCOMPARE(l.grade.RowCount(), 3004);
    const QString arquivo = ExportarExcel(QStringLiteral("Longa"), QStringLiteral("T"), QString(), &l.grade, &l.dados);
    // Reading three columns from row 4 gives name, date and postal code, and the appended rows
    // leave the last two empty.
    const QList<QStringList> linhas = LeitorXlsx(arquivo).Linhas(4, 3);
    QCOMPARE(linhas.size(), 3004);
    QCOMPARE(linhas.first(), (QStringList{"EMPRESA 2999", "", ""}));
    QCOMPARE(linhas.last(), (QStringList{"PADARIA SÃO JOÃO", DiaPlanilha(QDate(2009, 1, 31)), "70.040-010"}));
    QFile::remove(arquivo);
}

// QTEST_MAIN builds a full QApplication, which the widget and focus tests need.
QTEST_MAIN(TestFuncoes)
#include "test_funcoes.moc"
