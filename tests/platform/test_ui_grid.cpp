/*
 * Exercises TDBGrid over an in-memory TClientDataSet linked through a TDataSource, driving it both
 * through its methods and through real mouse, key and help events. Lista builds five records with
 * ID, NOME, DT and AREA fields and four columns, ID hidden; Atividades builds three records with a
 * column whose values show as words, one column fitted to its text and one that stretches. Each
 * test function builds its own fixture, so none depends on another's state, and the Lista tests
 * that send input call Mostrar first so the view is shown, active and focused. The checks cover
 * columns, sorting, filtering, the link between the selected row and the data set's current
 * record, incremental search, signals, edits, widths and tooltips.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/TDBGrid.h"

using namespace tavu::ui;
using namespace tavu::db;

// A cached data set built in memory, a data source and a grid with four columns, one hidden.
struct Lista
{
    Lista()
    {
        // Fields are defined before CreateDataSet, and AppendRecord's values then go to them in
        // this order: ID, NOME, DT, AREA.
        dados.FieldDefs() << TFieldDef{QStringLiteral("ID"), ftInteger}
                          << TFieldDef{QStringLiteral("NOME"), ftString, 40}
                          << TFieldDef{QStringLiteral("DT"), ftDate}
                          << TFieldDef{QStringLiteral("AREA"), ftBCD, 0, 2};
        dados.CreateDataSet();
        // The records are picked so the rules can be told apart: "ábaco" has an accent and is
        // lower case, "Ana" mixes case, record 2 has no AREA, record 3 has no DT, and AREA 12.5
        // against 100 sorts one way as numbers and the other way as text.
        const QList<QVariantList> linhas = {
            {1, QStringLiteral("CARLOS"), QDate(2010, 5, 1), 12.5},
            {2, QStringLiteral("ábaco"), QDate(2009, 1, 31), QVariant()},
            {3, QStringLiteral("BEATRIZ"), QVariant(), 100.0},
            {4, QStringLiteral("Ana"), QDate(2011, 2, 3), 7.25},
            {5, QStringLiteral("CAMILA"), QDate(2008, 8, 8), 50.0},
        };
        for (const QVariantList &l : linhas)
            dados.AppendRecord(l);
        // Leaves record 1, CARLOS, current; the tests on the current record start from it.
        dados.First();
        fonte.SetDataSet(&dados);
        grade.resize(700, 300);
        grade.SetDataSource(&fonte);
        // AdicionarColuna returns the new column's index, so cNome, cData, cArea and cId become 0,
        // 1, 2 and 3 in the order added.
        cNome = grade.AdicionarColuna(QStringLiteral("NOME"), QStringLiteral("Nome"));
        cData = grade.AdicionarColuna(QStringLiteral("DT"), QStringLiteral("Data"));
        cArea = grade.AdicionarColuna(QStringLiteral("AREA"), QStringLiteral("Área"));
        // The false argument only hides the column in the view: it still has an index, cell texts
        // and a filter, which the tests read and set.
        cId = grade.AdicionarColuna(QStringLiteral("ID"), QStringLiteral("Código"), false);
    }

    // Shows the grid, makes it active, waits for that, then focuses the table view so QTest keys
    // sent to Vista() reach it.
    void Mostrar()
    {
        grade.show();
        QApplication::setActiveWindow(&grade);
        QVERIFY(QTest::qWaitForWindowActive(&grade));
        grade.Vista()->setFocus();
    }

    // Reads the shown text of column c row by row in view order, so the list reflects the current
    // sorting and filtering, not the data set's order.
    QStringList Coluna(int c) const
    {
        QStringList l;
        for (int i = 0; i < grade.RowCount(); ++i)
            l << grade.TextoCelula(i, c);
        return l;
    }

    // Clicks the middle of header section c; sectionViewportPosition takes the logical index, so
    // the click finds the section even after columns are moved or hidden.
    void ClicarCabecalho(int c, Qt::KeyboardModifiers mods = {})
    {
        QHeaderView *cab = grade.Vista()->horizontalHeader();
        const QPoint p(cab->sectionViewportPosition(c) + cab->sectionSize(c) / 2, cab->height() / 2);
        QTest::mouseClick(cab->viewport(), Qt::LeftButton, mods, p);
    }

    TClientDataSet dados;
    TDataSource fonte;
    TDBGrid grade;
    // -1 until the constructor fills them from AdicionarColuna.
    int cNome = -1, cData = -1, cArea = -1, cId = -1;
};

class TestUiGrid : public QObject
{
    Q_OBJECT
private slots:
    void colunasTitulosOcultasEOrdemDaVisao();
    void colunasAdicionadasJuntas();
    void ordenaPorCliqueNoCabecalho();
    void ordenaNumerosEDatasComVaziosPrimeiro();
    void filtroPorColuna();
    void barraDeFiltro();
    void registroAtualAcompanhaSelecaoNosDoisSentidos();
    void registroFiltradoPassaParaPrimeiraLinha();
    void buscaIncremental();
    void enterEDuploClique();
    void acompanhaInclusaoAlteracaoExclusao();
    void semColunasMostraCamposVisiveis();
    void fechadoNaoMostraLinhas();
    void textosDosValores();
    void colunasQueAcompanhamAVistaEOTexto();
};

void TestUiGrid::colunasTitulosOcultasEOrdemDaVisao()
{
    Lista l;
    QCOMPARE(l.grade.ColumnCount(), 4);
    QCOMPARE(l.grade.Titulo(l.cArea), QStringLiteral("Área"));
    QVERIFY(l.grade.Vista()->isColumnHidden(l.cId));
    QCOMPARE(l.grade.RowCount(), 5);
    // Dates show as day/month/year, so 2010-05-01 reads "01/05/2010"; record 2's empty AREA reads
    // as an empty string.
    QCOMPARE(l.grade.TextoCelula(0, l.cData), QStringLiteral("01/05/2010"));
    QCOMPARE(l.grade.TextoCelula(1, l.cArea), QString());
    QCOMPARE(l.grade.TextoCelula(3, l.cId), QStringLiteral("4"));

    // Moving the hidden column keeps it in the view order the export reads.
    l.grade.MoverColuna(l.cId, 0);
    l.grade.MoverColuna(l.cArea, 1);
    // Starting from NOME, DT, AREA, ID: moving ID to 0 gives ID, NOME, DT, AREA, then moving AREA
    // to 1 gives ID, AREA, NOME, DT. The logical indexes stay the same.
    QCOMPARE(l.grade.ColunasNaOrdemDaVisao(), (QList<int>{l.cId, l.cArea, l.cNome, l.cData}));
    QVERIFY(l.grade.Vista()->isColumnHidden(l.cId));
    l.grade.SetColunaVisivel(l.cId, true);
    QVERIFY(!l.grade.Vista()->isColumnHidden(l.cId));
}

// Columns added together after one added alone end as the same columns added one by one: indexes,
// titles, the hidden one, widths, texts and an editor per column in the filter bar.
void TestUiGrid::colunasAdicionadasJuntas()
{
    Lista umaAUma;
    Lista juntas;
    // Drops the fixture's four columns so they can be rebuilt: one with AdicionarColuna, then
    // three in one AdicionarColunas call, which returns the index of the first column it adds.
    juntas.grade.LimparColunas();
    QCOMPARE(juntas.grade.AdicionarColuna(QStringLiteral("NOME"), QStringLiteral("Nome")), 0);
    TColunaGrid data, area, id;
    data.FieldName = QStringLiteral("DT");
    data.Caption = QStringLiteral("Data");
    area.FieldName = QStringLiteral("AREA");
    area.Caption = QStringLiteral("Área");
    id.FieldName = QStringLiteral("ID");
    id.Caption = QStringLiteral("Código");
    // Visible false on a TColunaGrid stands for the false argument of AdicionarColuna.
    id.Visible = false;
    QCOMPARE(juntas.grade.AdicionarColunas({data, area, id}), 1);

    QCOMPARE(juntas.grade.ColumnCount(), umaAUma.grade.ColumnCount());
    for (int c = 0; c < umaAUma.grade.ColumnCount(); ++c) {
        QCOMPARE(juntas.grade.Titulo(c), umaAUma.grade.Titulo(c));
        QCOMPARE(juntas.grade.Vista()->isColumnHidden(c), umaAUma.grade.Vista()->isColumnHidden(c));
        QCOMPARE(juntas.grade.Vista()->columnWidth(c), umaAUma.grade.Vista()->columnWidth(c));
        QCOMPARE(juntas.Coluna(c), umaAUma.Coluna(c));
    }
    juntas.grade.SetBarraFiltroVisivel(true);
    // The filter bar gets one QLineEdit per column, the hidden one included: four editors for four
    // columns.
    QCOMPARE(juntas.grade.findChildren<QLineEdit *>().size(), juntas.grade.ColumnCount());
}

void TestUiGrid::ordenaPorCliqueNoCabecalho()
{
    Lista l;
    l.Mostrar();
    // The first click sorts ascending, ignoring case and accents.
    l.ClicarCabecalho(l.cNome);
    QCOMPARE(l.grade.ColunaOrdenada(), l.cNome);
    // Case and accents ignored: "ábaco" sorts with the a's.
    QCOMPARE(l.Coluna(l.cNome),
             (QStringList{"ábaco", "Ana", "BEATRIZ", "CAMILA", "CARLOS"}));
    // A second click on the same header reverses the order.
    l.ClicarCabecalho(l.cNome);
    QCOMPARE(l.Coluna(l.cNome),
             (QStringList{"CARLOS", "CAMILA", "BEATRIZ", "Ana", "ábaco"}));
    QVERIFY(l.grade.Vista()->horizontalHeader()->isSortIndicatorShown());
    // Ctrl-click clears the sort: ColunaOrdenada is -1 and the rows go back to data set order, IDs
    // 1 to 5.
    l.ClicarCabecalho(l.cNome, Qt::ControlModifier);
    QCOMPARE(l.grade.ColunaOrdenada(), -1);
    QCOMPARE(l.Coluna(l.cNome), (QStringList{"CARLOS", "ábaco", "BEATRIZ", "Ana", "CAMILA"}));

    // The data set keeps its own order whatever the grid shows.
    l.grade.Ordenar(l.cNome, Qt::DescendingOrder);
    l.dados.First();
    QCOMPARE(l.dados.FieldByName("ID")->AsInteger(), 1);
    l.dados.Next();
    QCOMPARE(l.dados.FieldByName("ID")->AsInteger(), 2);
}

void TestUiGrid::ordenaNumerosEDatasComVaziosPrimeiro()
{
    Lista l;
    // By AREA ascending: empty (ID 2), 7.25 (4), 12.5 (1), 50 (5), 100 (3). As text, "100" would
    // come before "12.5".
    l.grade.Ordenar(l.cArea);
    QCOMPARE(l.Coluna(l.cId), (QStringList{"2", "4", "1", "5", "3"}));
    // By DT descending: 2011 (ID 4), 2010 (1), 2009 (2), 2008 (5), and the empty date (3) last,
    // the reverse of its first place ascending.
    l.grade.Ordenar(l.cData, Qt::DescendingOrder);
    QCOMPARE(l.Coluna(l.cId), (QStringList{"4", "1", "2", "5", "3"}));
}

void TestUiGrid::filtroPorColuna()
{
    Lista l;
    // "C" matches anywhere and ignores case: CARLOS, ábaco and CAMILA have a c, BEATRIZ and Ana do
    // not; the rows keep data set order.
    l.grade.SetFiltroColuna(l.cNome, QStringLiteral("C"));
    QVERIFY(l.grade.FiltroAtivo());
    QCOMPARE(l.Coluna(l.cNome), (QStringList{"CARLOS", "ábaco", "CAMILA"}));
    // Filters on two columns combine: "/2010" is matched against the shown date text, and only
    // "01/05/2010" holds it.
    l.grade.SetFiltroColuna(l.cData, QStringLiteral("/2010"));
    QCOMPARE(l.Coluna(l.cNome), (QStringList{"CARLOS"}));
    // Filtering and sorting together; a hidden column can be filtered too.
    l.grade.SetFiltroColuna(l.cData, QString());
    l.grade.Ordenar(l.cNome);
    QCOMPARE(l.Coluna(l.cNome), (QStringList{"ábaco", "CAMILA", "CARLOS"}));
    // "5" on the hidden ID column together with "C" on NOME leaves CAMILA, record 5.
    l.grade.SetFiltroColuna(l.cId, QStringLiteral("5"));
    QCOMPARE(l.Coluna(l.cNome), (QStringList{"CAMILA"}));
    l.grade.LimparFiltros();
    QCOMPARE(l.grade.RowCount(), 5);
    QVERIFY(!l.grade.FiltroAtivo());
}

void TestUiGrid::barraDeFiltro()
{
    Lista l;
    l.Mostrar();
    l.grade.SetBarraFiltroVisivel(true);
    // Keeps the visible editor whose left edge is within 5 pixels of the bar's start: the one over
    // NOME, first in view order.
    const auto editores = l.grade.findChildren<QLineEdit *>();
    QLineEdit *filtroNome = nullptr;
    for (QLineEdit *e : editores)
        if (e->isVisible() && e->geometry().left() <= 5)
            filtroNome = e;
    QVERIFY(filtroNome);
    filtroNome->setFocus();
    QTest::keyClicks(filtroNome, QStringLiteral("bea"));
    // QTRY_COMPARE retries until the condition holds, so the filter may apply after the keys
    // rather than on each one.
    QTRY_COMPARE(l.grade.RowCount(), 1);
    QCOMPARE(l.grade.FiltroColuna(l.cNome), QStringLiteral("bea"));
    // CARLOS, the current record, is filtered out, so the data set moves to the only row left.
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("BEATRIZ"));
}

void TestUiGrid::registroAtualAcompanhaSelecaoNosDoisSentidos()
{
    Lista l;
    l.Mostrar();
    l.grade.Ordenar(l.cNome);
    // Sorted ascending, the rows are ábaco, Ana, BEATRIZ, CAMILA, CARLOS, so the current CARLOS
    // sits at row 4.
    QCOMPARE(l.grade.LinhaAtual(), 4);  // CARLOS, the data set's current record
    QSignalSpy linhas(&l.grade, &TDBGrid::LinhaAtualMudou);

    // Clicking a row moves the data set.
    QTableView *v = l.grade.Vista();
    // Clicking row 2 makes BEATRIZ current and emits LinhaAtualMudou exactly once.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(l.grade.Modelo()->index(2, l.cNome)).center());
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("BEATRIZ"));
    QCOMPARE(linhas.size(), 1);
    // Down moves to row 3, CAMILA; RegistroDaLinha maps that view row to record number 5, the data
    // set's RecNo.
    QTest::keyClick(v, Qt::Key_Down);
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("CAMILA"));
    QCOMPARE(l.grade.RegistroDaLinha(l.grade.LinhaAtual()), l.dados.RecNo());

    // Moving the data set moves the selection.
    QVERIFY(l.dados.Locate(QStringLiteral("ID"), 2));
    QCOMPARE(l.grade.LinhaAtual(), 0);
    l.dados.Last();
    QCOMPARE(l.grade.TextoCelula(l.grade.LinhaAtual(), l.cNome), QStringLiteral("CAMILA"));
}

void TestUiGrid::registroFiltradoPassaParaPrimeiraLinha()
{
    Lista l;
    l.Mostrar();
    QCOMPARE(l.dados.FieldByName("ID")->AsInteger(), 1);
    l.grade.SetFiltroColuna(l.cNome, QStringLiteral("a"));
    // Both "a" and "b" filters match ábaco and BEATRIZ; only "a" matches CARLOS, so after "b" the
    // current record goes to row 0, ábaco, ID 2.
    l.grade.SetFiltroColuna(l.cNome, QStringLiteral("b"));  // CARLOS is out: ábaco, BEATRIZ remain
    QCOMPARE(l.grade.LinhaAtual(), 0);
    QCOMPARE(l.dados.FieldByName("ID")->AsInteger(), 2);
}

void TestUiGrid::buscaIncremental()
{
    Lista l;
    l.Mostrar();
    l.grade.Ordenar(l.cNome);
    l.grade.SetLinhaAtual(0);
    QTableView *v = l.grade.Vista();
    // "ca" is matched against the start of the names, ignoring case; in sorted order CAMILA (row
    // 3) comes before CARLOS (row 4).
    QTest::keyClicks(v, QStringLiteral("ca"));
    QCOMPARE(l.grade.TextoBusca(), QStringLiteral("ca"));
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("CAMILA"));
    // "car" no longer matches CAMILA, so the search moves on to CARLOS.
    QTest::keyClicks(v, QStringLiteral("r"));
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("CARLOS"));
    QTest::keyClicks(v, QStringLiteral("x"));  // nothing starts with "carx": stays put
    QCOMPARE(l.grade.TextoBusca(), QStringLiteral("car"));
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("CARLOS"));
    // Backspace drops the last character; Escape then clears the whole search text.
    QTest::keyClick(v, Qt::Key_Backspace);
    QCOMPARE(l.grade.TextoBusca(), QStringLiteral("ca"));
    QTest::keyClick(v, Qt::Key_Escape);
    QVERIFY(l.grade.TextoBusca().isEmpty());
    // Searching follows the current column.
    v->setCurrentIndex(l.grade.Modelo()->index(l.grade.LinhaAtual(), l.cData));
    QTest::keyClicks(v, QStringLiteral("31"));
    QCOMPARE(l.dados.FieldByName("ID")->AsInteger(), 2);
}

void TestUiGrid::enterEDuploClique()
{
    Lista l;
    l.Mostrar();
    QSignalSpy enter(&l.grade, &TDBGrid::EnterPressionado);
    QSignalSpy duplo(&l.grade, &TDBGrid::DuploClique);
    QTest::keyClick(l.grade.Vista(), Qt::Key_Return);
    QCOMPARE(enter.size(), 1);
    QTableView *v = l.grade.Vista();
    // Unsorted, row 3 is record 4, Ana; the click and the double click both hit its center, the
    // double click emits DuploClique once, and Ana becomes current.
    const QPoint p = v->visualRect(l.grade.Modelo()->index(3, l.cNome)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(duplo.size(), 1);
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("Ana"));
}

void TestUiGrid::acompanhaInclusaoAlteracaoExclusao()
{
    Lista l;
    l.Mostrar();
    // The appended record shows before Post: 6 rows, DORA at row 5.
    l.dados.Append();
    l.dados.FieldByName("ID")->SetAsInteger(6);
    l.dados.FieldByName("NOME")->SetAsString(QStringLiteral("DORA"));
    QCOMPARE(l.grade.RowCount(), 6);
    QCOMPARE(l.grade.TextoCelula(5, l.cNome), QStringLiteral("DORA"));  // shown while being typed
    l.dados.Post();
    QCOMPARE(l.grade.LinhaAtual(), 5);

    // Sorted: ábaco, Ana, BEATRIZ, CAMILA, CARLOS, DORA, so DORA stays at row 5.
    l.grade.Ordenar(l.cNome);
    QCOMPARE(l.grade.LinhaAtual(), 5);  // DORA after CARLOS
    l.dados.Edit();
    l.dados.FieldByName("NOME")->SetAsString(QStringLiteral("AAA"));
    // With accents ignored, "aaa" comes before "abaco", so AAA moves to row 0 and the selection
    // goes with it.
    l.dados.Post();  // the posted change re-sorts
    QCOMPARE(l.grade.TextoCelula(0, l.cNome), QStringLiteral("AAA"));
    QCOMPARE(l.grade.LinhaAtual(), 0);

    // Delete removes the current record, AAA, leaving 5 rows, and the selected row still maps to
    // RecNo.
    l.dados.Delete();
    QCOMPARE(l.grade.RowCount(), 5);
    QVERIFY(!l.Coluna(l.cNome).contains(QStringLiteral("AAA")));
    QCOMPARE(l.grade.RegistroDaLinha(l.grade.LinhaAtual()), l.dados.RecNo());
}

void TestUiGrid::semColunasMostraCamposVisiveis()
{
    Lista l;
    // Hides AREA in the data set before a grid with no columns of its own is attached.
    l.dados.FieldByName("AREA")->SetVisible(false);
    TDBGrid g;
    g.SetDataSource(&l.fonte);
    // With no columns added, the grid makes one per visible field in field order, ID, NOME and DT,
    // each titled with its field name.
    QCOMPARE(g.ColumnCount(), 3);
    QCOMPARE(g.Titulo(0), QStringLiteral("ID"));
    QCOMPARE(g.TextoCelula(1, 1), QStringLiteral("ábaco"));
}

void TestUiGrid::fechadoNaoMostraLinhas()
{
    Lista l;
    // Closing the data set empties both the grid and the view's model.
    l.dados.Close();
    QCOMPARE(l.grade.RowCount(), 0);
    QCOMPARE(l.grade.Vista()->model()->rowCount(), 0);
}

namespace {

// Names, a flag and descriptions; a grid 500 pixels wide over them.
struct Atividades
{
    // FLAG holds S, N and X; CARLOS has no DESCR.
    Atividades()
    {
        dados.FieldDefs() << TFieldDef{QStringLiteral("NOME"), ftString, 120} << TFieldDef{QStringLiteral("FLAG"), ftString, 1}
                          << TFieldDef{QStringLiteral("DESCR"), ftString, 200};
        dados.CreateDataSet();
        dados.AppendRecord({QStringLiteral("ANA"), QStringLiteral("S"), QStringLiteral("Padaria")});
        dados.AppendRecord({QStringLiteral("BEATRIZ DE SOUZA"), QStringLiteral("N"), QStringLiteral("Açougue")});
        dados.AppendRecord({QStringLiteral("CARLOS"), QStringLiteral("X"), QString()});
        dados.First();
        fonte.SetDataSet(&dados);
        grade.resize(500, 200);
        grade.SetDataSource(&fonte);
        TColunaGrid flag;
        flag.FieldName = QStringLiteral("FLAG");
        flag.Caption = QStringLiteral("Principal");
        flag.Width = 70;
        flag.Textos = {{QStringLiteral("S"), QStringLiteral("Sim")}, {QStringLiteral("N"), QStringLiteral("Não")}};
        // Adding order gives cFlag 0, cNome 1 and cDescr 2.
        cFlag = grade.AdicionarColuna(flag);
        TColunaGrid nome;
        nome.FieldName = QStringLiteral("NOME");
        nome.Caption = QStringLiteral("Nome");
        nome.Width = 60;
        // 60 is only the start; the column is expected to widen to its longest text.
        nome.AjustarAoTexto = true;
        cNome = grade.AdicionarColuna(nome);
        TColunaGrid descr;
        descr.FieldName = QStringLiteral("DESCR");
        descr.Caption = QStringLiteral("Descrição");
        descr.Width = 100;
        // 100 is the least width; the column takes whatever the view has left beyond it.
        descr.Elastica = true;
        cDescr = grade.AdicionarColuna(descr);
    }

    // Widths in pixels: a header section, the viewport, and a text in the view's font.
    int Largura(int c) const { return grade.Vista()->horizontalHeader()->sectionSize(c); }
    int Vista() const { return grade.Vista()->viewport()->width(); }
    int Texto(const QString &t) const { return grade.Vista()->fontMetrics().horizontalAdvance(t); }

    TClientDataSet dados;
    TDataSource fonte;
    TDBGrid grade;
    int cFlag = -1, cNome = -1, cDescr = -1;
};

}  // namespace

// A column's stored values read as words; the filter and the sorting go by what is shown.
void TestUiGrid::textosDosValores()
{
    Atividades a;
    QCOMPARE(a.grade.TextoCelula(0, a.cFlag), QStringLiteral("Sim"));
    QCOMPARE(a.grade.TextoCelula(1, a.cFlag), QStringLiteral("Não"));
    QCOMPARE(a.grade.TextoCelula(2, a.cFlag), QStringLiteral("X"));  // not listed: as stored
    // The model's display data holds the word, so whatever reads the model sees "Sim", not "S".
    QCOMPARE(a.grade.Vista()->model()->index(0, a.cFlag).data().toString(), QStringLiteral("Sim"));
    // "nã" matches only the shown "Não", which is BEATRIZ DE SOUZA's flag.
    a.grade.SetFiltroColuna(a.cFlag, QStringLiteral("nã"));
    QCOMPARE(a.grade.RowCount(), 1);
    QCOMPARE(a.grade.TextoCelula(0, a.cNome), QStringLiteral("BEATRIZ DE SOUZA"));
    a.grade.LimparFiltros();
    a.grade.Ordenar(a.cFlag);
    QCOMPARE(a.grade.TextoCelula(0, a.cFlag), QStringLiteral("Não"));
}

// The stretching column takes what the view has left, whatever its width; the column fitted to its
// text grows with a longer text, up to the view's width, beyond which the text is elided and its
// tip shows it whole.
void TestUiGrid::colunasQueAcompanhamAVistaEOTexto()
{
    Atividades a;
    a.grade.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a.grade));
    // The three widths summing to the viewport width means no gap and no overflow; QTRY waits for
    // the layout after show and each resize.
    const auto fim = [&a] { return a.Largura(a.cFlag) + a.Largura(a.cNome) + a.Largura(a.cDescr); };
    QTRY_COMPARE(fim(), a.Vista());
    QVERIFY(a.Largura(a.cNome) >= a.Texto(QStringLiteral("BEATRIZ DE SOUZA")));
    QVERIFY(a.Largura(a.cDescr) > 100);
    // 900 and 420 widen and narrow the view, and 500 brings it back to its first size.
    for (int largura : {900, 420, 500}) {
        a.grade.resize(largura, 200);
        QTRY_COMPARE(fim(), a.Vista());
    }

    // A longer name typed in: the column follows it, the description gives way.
    a.dados.Append();
    const QString longo = QStringLiteral("MARIA APARECIDA DA CONCEICAO DE SOUZA CAVALCANTI");
    a.dados.FieldByName("NOME")->SetAsString(longo);
    a.dados.Post();
    QTRY_VERIFY(a.Largura(a.cNome) >= a.Texto(longo));
    // Never narrower than given: the view scrolls instead.
    QTRY_COMPARE(a.Largura(a.cDescr), std::max(100, a.Vista() - a.Largura(a.cFlag) - a.Largura(a.cNome)));

    // Wider than the whole view: cut at the view's width, whole in the tip.
    const QString enorme = longo + QStringLiteral(" ") + longo;
    a.dados.Edit();
    a.dados.FieldByName("NOME")->SetAsString(enorme);
    a.dados.Post();
    // The fitted column is capped at the viewport width instead of growing past it.
    QTRY_COMPARE(a.Largura(a.cNome), a.Vista());
    QTableView *vista = a.grade.Vista();
    const QRect celula = vista->visualRect(a.grade.Modelo()->index(3, a.cNome));
    // The appended record is row 3; a tooltip help event at its cell's center, with the global
    // position mapped from the viewport, is sent to the viewport.
    QHelpEvent dica(QEvent::ToolTip, celula.center(), vista->viewport()->mapToGlobal(celula.center()));
    QApplication::sendEvent(vista->viewport(), &dica);
    QTRY_COMPARE(QToolTip::text(), enorme);
    // A text that fits has no tip.
    const QRect curta = vista->visualRect(a.grade.Modelo()->index(0, a.cFlag));
    QHelpEvent semDica(QEvent::ToolTip, curta.center(), vista->viewport()->mapToGlobal(curta.center()));
    QApplication::sendEvent(vista->viewport(), &semDica);
    // "Sim" fits in the 70-pixel FLAG column, so its cell gives no tooltip.
    QTRY_VERIFY(!QToolTip::isVisible());
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestUiGrid)
#include "test_ui_grid.moc"
