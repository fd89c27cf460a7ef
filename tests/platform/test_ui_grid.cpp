#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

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
        dados.FieldDefs() << TFieldDef{QStringLiteral("ID"), ftInteger}
                          << TFieldDef{QStringLiteral("NOME"), ftString, 40}
                          << TFieldDef{QStringLiteral("DT"), ftDate}
                          << TFieldDef{QStringLiteral("AREA"), ftBCD, 0, 2};
        dados.CreateDataSet();
        const QList<QVariantList> linhas = {
            {1, QStringLiteral("CARLOS"), QDate(2010, 5, 1), 12.5},
            {2, QStringLiteral("ábaco"), QDate(2009, 1, 31), QVariant()},
            {3, QStringLiteral("BEATRIZ"), QVariant(), 100.0},
            {4, QStringLiteral("Ana"), QDate(2011, 2, 3), 7.25},
            {5, QStringLiteral("CAMILA"), QDate(2008, 8, 8), 50.0},
        };
        for (const QVariantList &l : linhas)
            dados.AppendRecord(l);
        dados.First();
        fonte.SetDataSet(&dados);
        grade.resize(700, 300);
        grade.SetDataSource(&fonte);
        cNome = grade.AdicionarColuna(QStringLiteral("NOME"), QStringLiteral("Nome"));
        cData = grade.AdicionarColuna(QStringLiteral("DT"), QStringLiteral("Data"));
        cArea = grade.AdicionarColuna(QStringLiteral("AREA"), QStringLiteral("Área"));
        cId = grade.AdicionarColuna(QStringLiteral("ID"), QStringLiteral("Código"), false);
    }

    void Mostrar()
    {
        grade.show();
        QApplication::setActiveWindow(&grade);
        QVERIFY(QTest::qWaitForWindowActive(&grade));
        grade.Vista()->setFocus();
    }

    QStringList Coluna(int c) const
    {
        QStringList l;
        for (int i = 0; i < grade.RowCount(); ++i)
            l << grade.TextoCelula(i, c);
        return l;
    }

    void ClicarCabecalho(int c, Qt::KeyboardModifiers mods = {})
    {
        QHeaderView *cab = grade.Vista()->horizontalHeader();
        const QPoint p(cab->sectionViewportPosition(c) + cab->sectionSize(c) / 2, cab->height() / 2);
        QTest::mouseClick(cab->viewport(), Qt::LeftButton, mods, p);
    }

    TClientDataSet dados;
    TDataSource fonte;
    TDBGrid grade;
    int cNome = -1, cData = -1, cArea = -1, cId = -1;
};

class TestUiGrid : public QObject
{
    Q_OBJECT
private slots:
    void colunasTitulosOcultasEOrdemDaVisao();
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
};

void TestUiGrid::colunasTitulosOcultasEOrdemDaVisao()
{
    Lista l;
    QCOMPARE(l.grade.ColumnCount(), 4);
    QCOMPARE(l.grade.Titulo(l.cArea), QStringLiteral("Área"));
    QVERIFY(l.grade.Vista()->isColumnHidden(l.cId));
    QCOMPARE(l.grade.RowCount(), 5);
    QCOMPARE(l.grade.TextoCelula(0, l.cData), QStringLiteral("01/05/2010"));
    QCOMPARE(l.grade.TextoCelula(1, l.cArea), QString());
    QCOMPARE(l.grade.TextoCelula(3, l.cId), QStringLiteral("4"));

    // Moving the hidden column keeps it in the view order the export reads.
    l.grade.MoverColuna(l.cId, 0);
    l.grade.MoverColuna(l.cArea, 1);
    QCOMPARE(l.grade.ColunasNaOrdemDaVisao(), (QList<int>{l.cId, l.cArea, l.cNome, l.cData}));
    QVERIFY(l.grade.Vista()->isColumnHidden(l.cId));
    l.grade.SetColunaVisivel(l.cId, true);
    QVERIFY(!l.grade.Vista()->isColumnHidden(l.cId));
}

void TestUiGrid::ordenaPorCliqueNoCabecalho()
{
    Lista l;
    l.Mostrar();
    l.ClicarCabecalho(l.cNome);
    QCOMPARE(l.grade.ColunaOrdenada(), l.cNome);
    // Case and accents ignored: "ábaco" sorts with the a's.
    QCOMPARE(l.Coluna(l.cNome),
             (QStringList{"ábaco", "Ana", "BEATRIZ", "CAMILA", "CARLOS"}));
    l.ClicarCabecalho(l.cNome);
    QCOMPARE(l.Coluna(l.cNome),
             (QStringList{"CARLOS", "CAMILA", "BEATRIZ", "Ana", "ábaco"}));
    QVERIFY(l.grade.Vista()->horizontalHeader()->isSortIndicatorShown());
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
    l.grade.Ordenar(l.cArea);
    QCOMPARE(l.Coluna(l.cId), (QStringList{"2", "4", "1", "5", "3"}));
    l.grade.Ordenar(l.cData, Qt::DescendingOrder);
    QCOMPARE(l.Coluna(l.cId), (QStringList{"4", "1", "2", "5", "3"}));
}

void TestUiGrid::filtroPorColuna()
{
    Lista l;
    l.grade.SetFiltroColuna(l.cNome, QStringLiteral("C"));
    QVERIFY(l.grade.FiltroAtivo());
    QCOMPARE(l.Coluna(l.cNome), (QStringList{"CARLOS", "ábaco", "CAMILA"}));
    l.grade.SetFiltroColuna(l.cData, QStringLiteral("/2010"));
    QCOMPARE(l.Coluna(l.cNome), (QStringList{"CARLOS"}));
    // Filtering and sorting together; a hidden column can be filtered too.
    l.grade.SetFiltroColuna(l.cData, QString());
    l.grade.Ordenar(l.cNome);
    QCOMPARE(l.Coluna(l.cNome), (QStringList{"ábaco", "CAMILA", "CARLOS"}));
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
    const auto editores = l.grade.findChildren<QLineEdit *>();
    QLineEdit *filtroNome = nullptr;
    for (QLineEdit *e : editores)
        if (e->isVisible() && e->geometry().left() <= 5)
            filtroNome = e;
    QVERIFY(filtroNome);
    filtroNome->setFocus();
    QTest::keyClicks(filtroNome, QStringLiteral("bea"));
    QTRY_COMPARE(l.grade.RowCount(), 1);
    QCOMPARE(l.grade.FiltroColuna(l.cNome), QStringLiteral("bea"));
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("BEATRIZ"));
}

void TestUiGrid::registroAtualAcompanhaSelecaoNosDoisSentidos()
{
    Lista l;
    l.Mostrar();
    l.grade.Ordenar(l.cNome);
    QCOMPARE(l.grade.LinhaAtual(), 4);  // CARLOS, the data set's current record
    QSignalSpy linhas(&l.grade, &TDBGrid::LinhaAtualMudou);

    // Clicking a row moves the data set.
    QTableView *v = l.grade.Vista();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(l.grade.Modelo()->index(2, l.cNome)).center());
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("BEATRIZ"));
    QCOMPARE(linhas.size(), 1);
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
    QTest::keyClicks(v, QStringLiteral("ca"));
    QCOMPARE(l.grade.TextoBusca(), QStringLiteral("ca"));
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("CAMILA"));
    QTest::keyClicks(v, QStringLiteral("r"));
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("CARLOS"));
    QTest::keyClicks(v, QStringLiteral("x"));  // nothing starts with "carx": stays put
    QCOMPARE(l.grade.TextoBusca(), QStringLiteral("car"));
    QCOMPARE(l.dados.FieldByName("NOME")->AsString(), QStringLiteral("CARLOS"));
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
    l.dados.Append();
    l.dados.FieldByName("ID")->SetAsInteger(6);
    l.dados.FieldByName("NOME")->SetAsString(QStringLiteral("DORA"));
    QCOMPARE(l.grade.RowCount(), 6);
    QCOMPARE(l.grade.TextoCelula(5, l.cNome), QStringLiteral("DORA"));  // shown while being typed
    l.dados.Post();
    QCOMPARE(l.grade.LinhaAtual(), 5);

    l.grade.Ordenar(l.cNome);
    QCOMPARE(l.grade.LinhaAtual(), 5);  // DORA after CARLOS
    l.dados.Edit();
    l.dados.FieldByName("NOME")->SetAsString(QStringLiteral("AAA"));
    l.dados.Post();  // the posted change re-sorts
    QCOMPARE(l.grade.TextoCelula(0, l.cNome), QStringLiteral("AAA"));
    QCOMPARE(l.grade.LinhaAtual(), 0);

    l.dados.Delete();
    QCOMPARE(l.grade.RowCount(), 5);
    QVERIFY(!l.Coluna(l.cNome).contains(QStringLiteral("AAA")));
    QCOMPARE(l.grade.RegistroDaLinha(l.grade.LinhaAtual()), l.dados.RecNo());
}

void TestUiGrid::semColunasMostraCamposVisiveis()
{
    Lista l;
    l.dados.FieldByName("AREA")->SetVisible(false);
    TDBGrid g;
    g.SetDataSource(&l.fonte);
    QCOMPARE(g.ColumnCount(), 3);
    QCOMPARE(g.Titulo(0), QStringLiteral("ID"));
    QCOMPARE(g.TextoCelula(1, 1), QStringLiteral("ábaco"));
}

void TestUiGrid::fechadoNaoMostraLinhas()
{
    Lista l;
    l.dados.Close();
    QCOMPARE(l.grade.RowCount(), 0);
    QCOMPARE(l.grade.Vista()->model()->rowCount(), 0);
}

QTEST_MAIN(TestUiGrid)
#include "test_ui_grid.moc"
