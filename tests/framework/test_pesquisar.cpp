// List base and filter base: editor hand-over, empty-list messages, reloads, printing, the
// criteria panel and the filter dialog's buttons, on a fixture table of a real database.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include "framework/TelasFramework.h"
#include "framework/uSuperClasseConsulta.h"
#include "platform/report/ImpressaoGrade.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/Mensagens.h"
#include "tests/framework/AmbienteFramework.h"
#include "tests/framework/TelasTeste.h"
#include "tests/framework/PassosTela.h"

// Registers Botao as a metatype so excluirPelaLista_data can use it as a column type and
// excluirPelaLista can read it back with QFETCH.
Q_DECLARE_METATYPE(tavu::ui::Botao)

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

// A consult screen as a derived one writes it.
class TdfmConsultaTeste : public TdfmSuperClasseConsulta
{
public:
    // The statement is kept here and handed to the query only in MontarConsulta. The constructor
    // binds the query to the module connection and sets the description, which the consulta test
    // reads back from pnlEstado with its leading blank.
    explicit TdfmConsultaTeste(QString sql) : m_sql(std::move(sql))
    {
        qrconsulta->SetSQLConnection(DMModulo()->scModulo);
        DescricaoConsulta = QStringLiteral(" Consulta de testes");
    }
    // Only sets the statement and reports success. Opening the query and reporting a failure are
    // left to the base: consulta expects exactly one error message when the statement names a
    // table that does not exist.
    bool MontarConsulta() override
    {
        qrconsulta->SetSQL(m_sql);
        return true;
    }

private:
    QString m_sql;
};

// Runs pdftotext with -layout and "-" so the text goes to standard output, waits at most 60000 ms,
// and decodes the output as UTF-8. If the tool fails or is absent the result is empty, so the
// contains checks in imprimir fail and QVERIFY2 prints the text.
QString TextoPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks only at direct children named Desc<n>. It returns "<nenhum>" when there is no such label,
// so a test can assert where the numbering stops: with eight labels, Rotulo(..., 9) gives
// "<nenhum>".
QString Rotulo(QWidget *painel, int n)
{
    auto *l = painel->findChild<QLabel *>(QStringLiteral("Desc%1").arg(n), Qt::FindDirectChildrenOnly);
    return l ? l->text() : QStringLiteral("<nenhum>");
}

}  // namespace

// Every slot shares one database prepared once in initTestCase. Any row a test changes must be put
// back, or a later test sees it.
class TestePesquisar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Three rows go in, and only ID 1 gets DT_TESTE. filtroPesquisar and consulta read that
        // value back as 05/03/2024, so the display drops the time. IDs 2 and 3 leave the date
        // null.
        m_amb.Preparar(QStringLiteral(
            "INSERT INTO TB_TESTE (ID_TESTE, NM_TESTE, DS_A, DS_B, DS_C, DT_TESTE) VALUES "
            "(1, 'ALFA', 'a', 'b', 'c', '2024-03-05 10:20:00');\n"
            "INSERT INTO TB_TESTE (ID_TESTE, NM_TESTE, DS_A, DS_B, DS_C) VALUES (2, 'BETA', 'a', 'b', 'c');\n"
            "INSERT INTO TB_TESTE (ID_TESTE, NM_TESTE, DS_A, DS_B, DS_C) VALUES (3, 'GAMA', 'a', 'b', 'c');\n"));
        // Registration happens after the database is ready; the registro test looks screens up by
        // the names registered here.
        RegistrarTelasFramework();
        RegistrarTelasTeste();
    }
    void cleanupTestCase() { m_amb.Encerrar(); }
    void init()
    {
        // Full rights are restored before each test because direitos turns some of them off. The
        // static hooks are reset so a lambda that captured a finished test's locals by reference
        // is never called again. criados is zeroed because duploClique and excluirPelaLista
        // compare absolute counts.
        m_amb.Direitos(true, true, true);
        TdfmCadTeste::AoExibir = nullptr;
        TdfmPsqTeste::AoExibir = nullptr;
        TdfmCadTeste::criados = 0;
    }

    void registro()
    {
        // Each name is checked in a different letter case, so lookup by class name must ignore
        // case. TdfmSuperClasseFiltro must not be registered, and creating
        // TdfmSuperClassePesquisar by name must give an object of that type.
        for (const char *nome : {"TdfmSuperClasseCadastro", "tdfmsuperclassepesquisar", "TDFMSUPERCLASSECONSULTA"})
            QVERIFY2(ui::ClasseRegistrada(QString::fromLatin1(nome)), nome);
        QVERIFY(!ui::ClasseRegistrada(QStringLiteral("TdfmSuperClasseFiltro")));
        ui::RoteiroMensagens roteiro;
        auto tela = ui::CriarTela(QStringLiteral("TdfmSuperClassePesquisar"));
        QVERIFY(qobject_cast<TdfmSuperClassePesquisar *>(tela.get()));
    }

    // Double click: nothing on an empty grid; the editor in viewing status with the row's key.
    void duploClique_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("editores");
        // The "vazia" row expects no editor to be created; the "com linhas" row expects exactly
        // one.
        QTest::newRow("vazia") << "SELECT * FROM TB_TESTE WHERE 1 = 2" << 0;
        QTest::newRow("com linhas") << "SELECT * FROM TB_TESTE ORDER BY ID_TESTE" << 1;
    }

    void duploClique()
    {
        QFETCH(QString, sql);
        QFETCH(int, editores);
        ui::RoteiroMensagens roteiro;
        TdfmCnsTeste lista(sql);
        lista.show();
        QStringList chaves;
        QChar status;
        // The hook copies the key values and status, then clicks sbSair so the editor's show
        // returns control to the test. Status 'C' is what the list passes for viewing.
        TdfmCadTeste::AoExibir = [&](TdfmCadTeste *ed) {
            chaves = ed->ValoresChave;
            status = ed->Status();
            ed->sbSair->click();
        };
        // On the ordered list, record 2 is ID 2, which is why the key checked below is "2".
        if (editores)
            lista.cdDados->SetRecNo(2);
        QTableView *vista = lista.cxGrid1->Vista();
        // std::max(0, editores) aims at row 1, the current record, when rows exist, and at index 0
        // on the empty grid, where there is no cell to hit.
        const QRect celula = vista->visualRect(vista->model()->index(std::max(0, editores), 0));
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, celula.center());
        QCOMPARE(TdfmCadTeste::criados, editores);
        if (editores) {
            QCOMPARE(chaves, QStringList{QStringLiteral("2")});
            QCOMPARE(status, QChar('C'));
        }
        // Neither path may show any message, including the empty-grid one.
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void novoEmListaVazia()
    {
        ui::RoteiroMensagens roteiro;
        roteiro.Responder(Botao::Nao);  // discard the new record
        TdfmCnsTeste lista(QStringLiteral("SELECT * FROM TB_TESTE WHERE 1 = 2"));
        lista.show();
        // aberturas counts list openings. It is recorded after show so that only reopenings caused
        // by the editor are measured.
        const int aberturas = lista.aberturas;
        QStringList chaves;
        TdfmCadTeste::AoExibir = [&](TdfmCadTeste *ed) {
            chaves = ed->ValoresChave;
            QCOMPARE(ed->Status(), QChar('I'));
            QCOMPARE(ed->objectName(), QStringLiteral("dfmCadTeste"));
            ed->sbSair->click();
        };
        QVERIFY(lista.tbNovo->isEnabled());
        lista.tbNovo->click();
        // A new record on an empty list reaches the editor with key "0". Leaving without saving
        // must not reload the list.
        QCOMPARE(chaves, QStringList{QStringLiteral("0")});
        QCOMPARE(lista.aberturas, aberturas);  // nothing changed: no reload
    }

    void excluirListaVazia()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTeste lista(QStringLiteral("SELECT * FROM TB_TESTE WHERE 1 = 2"));
        lista.show();
        // Excluir on an empty list shows only the message and never creates an editor.
        lista.tbExcluir->click();
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Não existem dados para serem excluídos !")});
        QCOMPARE(TdfmCadTeste::criados, 0);
        // The recorded texts are cleared so the export check below sees only its own message.
        roteiro.Limpar();
        {
            sheet::RoteiroVisualizador visualizador;
            // ToolButton4 is the export button: on an empty list it warns and the sheet viewer
            // opens nothing.
            lista.ToolButton4->click();
            QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Não existem dados para exportação !")});
            QVERIFY(visualizador.Abertos().isEmpty());
        }
    }

    // An editor closed without a change leaves the list where it was; a save reloads it.
    void recargaSoAposAlteracao()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTeste lista;
        lista.show();
        // Row 3 is selected so the test can tell whether the list kept its position.
        lista.cdDados->SetRecNo(3);
        const int aberturas = lista.aberturas;
        TdfmCadTeste::AoExibir = [](TdfmCadTeste *ed) { ed->sbSair->click(); };
        // Closing the editor without changes keeps both the opening count and RecNo 3.
        lista.mpAbrir->trigger();
        QCOMPARE(lista.aberturas, aberturas);
        QCOMPARE(lista.cdDados->RecNo(), 3);

        // This time the editor enters edit mode, changes NM_TESTE and saves. The list must reopen
        // exactly once and still find ID 3 with the new name.
        TdfmCadTeste::AoExibir = [](TdfmCadTeste *ed) {
            ed->sbAlterar->click();
            ed->cdDados->FieldByName(QStringLiteral("NM_TESTE"))->SetAsString(QStringLiteral("GAMA2"));
            ed->sbSalvar->click();
        };
        lista.mpAbrir->trigger();
        QCOMPARE(lista.aberturas, aberturas + 1);
        QVERIFY(lista.cdDados->Locate(QStringLiteral("ID_TESTE"), 3));
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("NM_TESTE"))->AsString(), QStringLiteral("GAMA2"));
        QVERIFY(roteiro.Mostradas().isEmpty());
        // Puts the fixture name back, because later tests read the same table.
        m_amb.Executar(QStringLiteral("UPDATE TB_TESTE SET NM_TESTE = 'GAMA' WHERE ID_TESTE = 3"));
    }

    void direitos()
    {
        // With this mix of rights, the constructor leaves both Novo and Excluir disabled.
        m_amb.Direitos(false, true, false);
        TdfmCnsTeste lista;
        QVERIFY(!lista.tbNovo->isEnabled());
        QVERIFY(!lista.tbExcluir->isEnabled());
        // With ValidaUsuario off, AplicarPermissoes re-enables Novo in all three places: toolbar,
        // menu and popup. Excluir stays off in all three, and the remaining toolbar buttons stay
        // on.
        lista.ValidaUsuario = false;
        lista.AplicarPermissoes();
        QVERIFY(lista.tbNovo->isEnabled());
        QVERIFY(lista.novo1->isEnabled());
        QVERIFY(lista.mpNovo->isEnabled());
        QVERIFY(!lista.tbExcluir->isEnabled());
        QVERIFY(!lista.mpExcluir->isEnabled());
        QVERIFY(!lista.Excluit1->isEnabled());
        QVERIFY(lista.tbPesquisar->isEnabled() && lista.tbImprimir->isEnabled() && lista.tbAtualizar->isEnabled() &&
                lista.ToolButton4->isEnabled());
    }

    void excluirPelaLista_data()
    {
        QTest::addColumn<Botao>("resposta");
        QTest::newRow("confirmada") << Botao::Sim;
        QTest::newRow("recusada") << Botao::Nao;
    }

    void excluirPelaLista()
    {
        QFETCH(Botao, resposta);
        // UPDATE OR INSERT makes sure row 9 exists on every data row, even after the "confirmada"
        // row has deleted it.
        m_amb.Executar(QStringLiteral("UPDATE OR INSERT INTO TB_TESTE (ID_TESTE, NM_TESTE) VALUES (9, 'NOVE')"));
        ui::RoteiroMensagens roteiro;
        roteiro.Responder(resposta);
        TdfmCnsTeste lista;
        lista.show();
        QVERIFY(lista.cdDados->Locate(QStringLiteral("ID_TESTE"), 9));
        const int aberturas = lista.aberturas;
        lista.tbExcluir->click();
        // Both answers must see this exact confirmation text. Sim deletes the row, sets
        // OcorreuExclusao and reloads once; Nao leaves the row and the opening count unchanged.
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Confirma a exclusão do(a) Teste ?")});
        const bool excluida = resposta == Botao::Sim;
        QCOMPARE(lista.OcorreuExclusao, excluida);
        QCOMPARE(lista.aberturas, aberturas + (excluida ? 1 : 0));
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_TESTE WHERE ID_TESTE = 9")),
                 excluida ? QStringLiteral("0") : QStringLiteral("1"));
        // Deleting goes through one editor instance whichever answer is given.
        QCOMPARE(TdfmCadTeste::criados, 1);
    }

    void imprimir()
    {
        ui::RoteiroMensagens roteiro;
        const QString pdf = m_amb.Pasta() + QStringLiteral("/grade.pdf");
        // The capture sends the print preview to the PDF file and counts previews.
        report::CapturaVisualizacao captura(pdf);
        {
            TdfmCnsTeste vazia(QStringLiteral("SELECT * FROM TB_TESTE WHERE 1 = 2"));
            vazia.CriarLinkGrade();
            vazia.show();
            vazia.tbImprimir->click();
            // An empty grid gives an error-icon message titled "Atenção" with this exact text, and
            // nothing is previewed.
            QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Nenhum(a)Testes selecionado(a)!!")});
            QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Atenção"));
            QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Erro);
            QCOMPARE(captura.Vezes(), 0);
        }
        roteiro.Limpar();
        TdfmCnsTeste lista;
        lista.show();
        // Without a grid link, Imprimir still returns true.
        QVERIFY(lista.Imprimir());  // no link: nothing to preview
        QCOMPARE(captura.Vezes(), 0);
        lista.CriarLinkGrade();
        lista.tbImprimir->click();
        // Once linked, the print button previews exactly once. The PDF must show a single page
        // footer, the "Testes" title and row data such as BETA.
        QCOMPARE(captura.Vezes(), 1);
        QVERIFY(roteiro.Mostradas().isEmpty());
        const QString texto = TextoPdf(pdf);
        QVERIFY2(texto.contains(QLatin1String("Pagina 1 de 1")), qPrintable(texto));
        QVERIFY(texto.contains(QLatin1String("Testes")));
        QVERIFY(texto.contains(QLatin1String("BETA")));
    }

    // The criteria panel: tab order 2 before 11, cuts at 10 and 30 characters, "----o----",
    // rows of three and the PsqQtddItens limit.
    void criterios_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("rotulos");
        QTest::addColumn<int>("altura");
        // Each criterion yields a caption label and a value label, so eight labels means four
        // criteria. Rows hold three criteria: four criteria take two rows, height 59; three or two
        // take one row, height 35. The 24-pixel step is one row.
        QTest::newRow("todos") << 20 << 8 << 59;
        QTest::newRow("limitado") << 3 << 6 << 35;
        QTest::newRow("dois") << 2 << 4 << 35;
    }

    void criterios()
    {
        QFETCH(int, limite);
        QFETCH(int, rotulos);
        QFETCH(int, altura);
        ui::RoteiroMensagens roteiro;
        TdfmCnsTeste lista;
        // Pesquisa is switched on so the search fills the criteria panel; PsqQtddItens caps how
        // many criteria appear.
        lista.Pesquisa = true;
        lista.PsqQtddItens = limite;
        lista.show();
        TdfmPsqTeste::AoExibir = [](TdfmPsqTeste *f) {
            f->cbOnze->setChecked(true);
            f->edLongo->setText(QStringLiteral("um texto de observação bem mais longo que trinta"));
            f->btnSair->click();
        };
        lista.tbPesquisar->click();
        // Captions are cut to 10 characters ("Segundo it"). An unchecked box reads " Não Marcado",
        // and an empty name box shows "----o----".
        QCOMPARE(Rotulo(lista.PnlPesquisa, 1), QStringLiteral("Segundo it"));
        QCOMPARE(Rotulo(lista.PnlPesquisa, 2), QStringLiteral(" Não Marcado"));
        QCOMPARE(Rotulo(lista.PnlPesquisa, 3), QStringLiteral("Nome do cl"));
        QCOMPARE(Rotulo(lista.PnlPesquisa, 4), QStringLiteral("----o----"));
        if (rotulos >= 6) {
            QCOMPARE(Rotulo(lista.PnlPesquisa, 5), QStringLiteral("Obs"));
            // Values are cut to 30 characters: the long text keeps exactly "um texto de observação
            // bem mai".
            QCOMPARE(Rotulo(lista.PnlPesquisa, 6), QStringLiteral("um texto de observação bem mai"));
        }
        if (rotulos >= 8) {
            QCOMPARE(Rotulo(lista.PnlPesquisa, 7), QStringLiteral("Onze"));
            QCOMPARE(Rotulo(lista.PnlPesquisa, 8), QStringLiteral(" Marcado    "));
            auto *setimo = lista.PnlPesquisa->findChild<QLabel *>(QStringLiteral("Desc7"));
            // The seventh label begins the second row, at x 8 and y 32.
            QCOMPARE(setimo->pos(), QPoint(8, 32));
        }
        QCOMPARE(Rotulo(lista.PnlPesquisa, rotulos + 1), QStringLiteral("<nenhum>"));
        QCOMPARE(lista.PnlPesquisa->height(), altura);
        // The criteria of a new search replace the old ones.
        lista.tbPesquisar->click();
        // The hook runs again with the same input. The label count must equal rotulos, not twice
        // that, so old labels are removed.
        QCOMPARE(lista.PnlPesquisa->findChildren<QLabel *>().size(), rotulos);
        // F8 hides and shows the panel when the screen previews keys.
        lista.SetKeyPreview(true);
        // Visibility is read first so the check holds whichever state the panel starts in.
        const bool visivel = lista.PnlPesquisa->isVisible();
        QTest::keyClick(lista.cxGrid1->Vista(), Qt::Key_F8);
        QCOMPARE(lista.PnlPesquisa->isVisible(), !visivel);
    }

    // Sair leaves the list as it was; Limpar changes nothing until Pesquisar.
    void filtroSairELimpar()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTeste lista;
        lista.show();
        // SQL text, row count and opening count are recorded to prove that neither Limpar nor Sair
        // touches the list.
        const QString sql = lista.qrLista->SQLText();
        const int linhas = lista.cdDados->RecordCount();
        const int aberturas = lista.aberturas;
        TdfmPsqTeste::AoExibir = [](TdfmPsqTeste *f) {
            f->edNome->setText(QStringLiteral("ALF"));
            f->cbSegundo->setChecked(true);
            // SpeedButton2 is Limpar: it empties the name and unchecks the box, and the dialog
            // stays open.
            f->SpeedButton2->click();
            QVERIFY(f->edNome->text().isEmpty());
            QVERIFY(!f->cbSegundo->isChecked());
            QVERIFY(f->isVisible());
            f->btnSair->click();
        };
        lista.tbPesquisar->click();
        QCOMPARE(lista.qrLista->SQLText(), sql);
        QCOMPARE(lista.cdDados->RecordCount(), linhas);
        QCOMPARE(lista.aberturas, aberturas);
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void filtroPesquisar()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTeste lista;
        lista.show();
        bool fechou = false;
        TdfmPsqTeste::AoExibir = [&](TdfmPsqTeste *f) {
            f->edNome->setText(QStringLiteral("ALF"));
            // SpeedButton1 is Pesquisar: it runs the filter and closes the dialog. The filter on
            // "ALF" leaves one row, ALFA, whose date displays as 05/03/2024.
            f->SpeedButton1->click();
            fechou = !f->isVisible();
        };
        lista.tbPesquisar->click();
        QVERIFY(fechou);
        QCOMPARE(lista.cdDados->RecordCount(), 1);
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("NM_TESTE"))->AsString(), QStringLiteral("ALFA"));
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("DT_TESTE"))->DisplayText(), QStringLiteral("05/03/2024"));
        // cursorNaAbertura records the override cursor seen while the list opened. It must be the
        // wait cursor then, and no override may remain afterwards.
        QCOMPARE(lista.cursorNaAbertura, int(Qt::WaitCursor));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void exportar()
    {
        ui::RoteiroMensagens roteiro;
        sheet::RoteiroVisualizador visualizador;
        TdfmCnsTeste lista;
        lista.show();
        // The export checks are shared with other list tests through this helper.
        VerificarExportacao(lista, roteiro, visualizador);
    }

    void consulta()
    {
        ui::RoteiroMensagens roteiro;
        TdfmConsultaTeste tela(QStringLiteral("SELECT ID_TESTE, DT_TESTE FROM TB_TESTE ORDER BY ID_TESTE"));
        tela.show();
        // Showing the screen must open the query; the grid then holds at least the three fixture
        // rows.
        QVERIFY(tela.qrconsulta->Active());
        QCOMPARE(tela.qrconsulta->FieldByName(QStringLiteral("DT_TESTE"))->DisplayText(), QStringLiteral("05/03/2024"));
        QCOMPARE(tela.pnlEstado->text(), QStringLiteral(" Consulta de testes"));
        QVERIFY(tela.cxGrid1->RowCount() >= 3);
        tela.btnSair->click();
        QVERIFY(!tela.isVisible());
        QVERIFY(roteiro.Mostradas().isEmpty());

        // Messages accumulate in roteiro, so a size of 1 here also proves the first screen showed
        // none.
        TdfmConsultaTeste errada(QStringLiteral("SELECT * FROM TB_NAO_EXISTE"));
        errada.show();
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Erro);
    }

    // A statement the database refuses: the error reaches the user, the dialog stays open and the
    // cursor is back to normal.
    void filtroComErro()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTeste lista;
        lista.show();
        // sqlBase is static and is restored right after the click, before any assertion can end
        // the test early, so later filter tests query TB_TESTE again.
        TdfmPsqTeste::sqlBase = QStringLiteral("SELECT * FROM TB_NAO_EXISTE");
        bool aberto = false;
        TdfmPsqTeste::AoExibir = [&](TdfmPsqTeste *f) {
            // After the failed search the dialog must still be visible, and the cursor override
            // must already be gone.
            f->SpeedButton1->click();
            aberto = f->isVisible();
            QVERIFY(!QApplication::overrideCursor());
            f->btnSair->click();
        };
        lista.tbPesquisar->click();
        TdfmPsqTeste::sqlBase = QStringLiteral("SELECT * FROM TB_TESTE");
        QVERIFY(aberto);
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Erro);
        // The database error text, naming the table, must reach the user as a single error
        // message.
        QVERIFY(roteiro.Textos().first().contains(QLatin1String("TB_NAO_EXISTE")));
    }

private:
    // One environment for the whole class: prepared in initTestCase, closed in cleanupTestCase.
    AmbienteFramework m_amb;
};

// QTEST_MAIN creates the QApplication that the widgets, focus and modal checks need.
QTEST_MAIN(TestePesquisar)
#include "test_pesquisar.moc"
