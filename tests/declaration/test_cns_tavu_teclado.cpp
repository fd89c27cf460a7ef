// The declaration list with the keyboard alone: a row opened by Enter, the bar's "Abrir", the grid's
// pop-up by Shift+F10 and the Menu key; a focused button pressed by Enter; the status strip naming
// the declaration just saved; the grid printed legibly over as many pages as its columns need; the
// export as a spreadsheet of dates and numbers.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "declaration/uCnsTAVU.h"
#include "declaration/uPsqTAVU.h"
#include "foundation/uDMModulo.h"
#include "platform/db/DB.h"
#include "platform/report/ImpressaoGrade.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/TDBGrid.h"
#include "tests/declaration/AmbienteLista.h"
#include "tests/platform/LeitorPlanilha.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

// Shows the window, makes it the application's active window and waits until the platform reports
// it active, so that key clicks sent afterwards reach a focused widget inside it.
void Ativar(QWidget &tela)
{
    tela.show();
    tela.activateWindow();
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

// Pages of a PDF as pdftotext -layout gives them.
QStringList PaginasPdf(const QString &pdf)
{
    // Runs pdftotext with -layout, writing the text to standard output ("-"). It waits up to 60
    // seconds and reads whatever output there is, so a missing program gives an empty list.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    // pdftotext ends each page with a form feed, so splitting on '\f' gives one piece per page
    // plus a trailing empty piece.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Drops the trailing blank pieces, so the list size equals the page count the report returns.
    while (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// Gives the spreadsheet serial day number as text, counted from 1899-12-30. For example,
// 2020-03-05 gives "43895".
QString DiaPlanilha(const QDate &d) { return QString::number(QDate(1899, 12, 30).daysTo(d)); }

// `quantas` more declarations after the fixture's (keys from 1001), the last one with the
// municipal registration "0000", first in that column's order.
QString DeclaracoesGeradas(int quantas)
{
    // One Firebird EXECUTE BLOCK inserts every row in a single statement, with keys from 1001 up
    // to 1000 + quantas. For quantas = 3000, keys 1001 to 4000 are added; CNPJ 1001 is padded to
    // "00000000001001", and only key 4000 gets the municipal registration "0000".
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE i INTEGER = 1001; BEGIN WHILE (i < 1001 + %1) DO BEGIN "
               "INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_FANTASIA, DS_EMAIL, DT_ABERTURA, "
               "DT_REGISTRO_JUNTA, NR_INSCRICAO_MUNICIPAL, NR_INSCRICAO_ESTADUAL, TP_CONTRIBUITE, TP_ALTERACAO, "
               "DS_ATIVIDADE_ECONOMICA, PS_OPERACAO_LOCAL, DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, NR_CEP, NM_CIDADE, "
               "UF_CIDADE, NR_TELEFONE, DS_AREA, NR_INSCRICAO, NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, "
               "NR_LOGRADOURO_CORRESP, NM_BAIRRO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP, UF_CIDADE_CORRESP) VALUES "
               "(:i, LPAD(:i, 14, '0'), 'GERADA ' || :i, 'GERADA', 'gerada@empresa.com.br', '2020-03-05', '2020-03-10', "
               "IIF(:i = 1000 + %1, '0000', :i), '1', 'ME', 'C', 'COMERCIO', 'S', 'RUA B', '1', 'CENTRO', '01310100', "
               "'SAO PAULO', 'SP', '1133334444', 10, '1', '2', '3', 'RUA B', '1', 'CENTRO', '01310100', 'SAO PAULO', "
               "'SP'); i = i + 1; END END")
        .arg(quantas);
}

}  // namespace

// The list window's editor is TdfmCadTAVUSubstituto, whose static AoExibir hook and
// statusRecebidos record are shared by every test and reset in cleanup.
class TesteCnsTAVUTeclado : public QObject
{
    Q_OBJECT
    AmbienteLista m_amb;

private slots:
    void initTestCase()
    {
        // The environment is prepared before the form classes are registered by name.
        // cleanupTestCase undoes the registrations, under the same names, before closing the
        // environment.
        m_amb.Preparar();
        ui::RegistrarClasse<TdfmCnsTAVU>(QStringLiteral("TdfmCnsTAVU"));
        ui::RegistrarClasse<TDFMPsqTAVU>(QStringLiteral("TDFMPsqTAVU"));
    }

    void cleanupTestCase()
    {
        ui::CancelarRegistro(QStringLiteral("TdfmCnsTAVU"));
        ui::CancelarRegistro(QStringLiteral("TDFMPsqTAVU"));
        m_amb.Encerrar();
    }

    void cleanup()
    {
        // Resets the static hook after each test, because each hook captures that test's locals by
        // reference and would outlive them. It also empties the statuses, which the QTRY_COMPARE
        // checks expect to start empty.
        TdfmCadTAVUSubstituto::AoExibir = nullptr;
        TdfmCadTAVUSubstituto::statusRecebidos.clear();
    }

    // Each keyboard path opens the focused row in the editor, for viewing, as a double click does.
    void abrir_data()
    {
        // Each row names one keyboard route, and abrir branches on the string.
        QTest::addColumn<QString>("caminho");
        QTest::newRow("Enter na linha") << "enter";
        QTest::newRow("Alt+B (Abrir da barra)") << "alt+b";
        QTest::newRow("Shift+F10, Abrir") << "shift+f10";
        QTest::newRow("tecla Menu, Abrir") << "menu";
    }
    void abrir()
    {
        QFETCH(QString, caminho);
        // Records any message box the list would show; the last check requires that none was
        // shown.
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        Ativar(lista);
        QWidget *vista = lista.cxGrid1->Vista();
        // The grid view must hold focus before key clicks are sent to it.
        QTRY_COMPARE(QApplication::focusWidget(), vista);
        // Moves off the first row, so the key compared later is read from the row the cursor now
        // stands on.
        QTest::keyClick(vista, Qt::Key_Down);
        const QString esperada = lista.cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
        QStringList chaveRecebida;
        TdfmCadTAVUSubstituto::AoExibir = [&](TdfmCadTAVUSubstituto *e) {
            chaveRecebida = e->ValoresChave;
            e->close();
        };

        if (caminho == QLatin1String("enter")) {
            QTest::keyClick(vista, Qt::Key_Return);
        } else if (caminho == QLatin1String("alt+b")) {
            QTest::keyClick(vista, Qt::Key_B, Qt::AltModifier);
        } else {
            if (caminho == QLatin1String("menu"))
                QTest::keyClick(vista, Qt::Key_Menu);
            else
                QTest::keyClick(vista, Qt::Key_F10, Qt::ShiftModifier);
            // Either key must bring up the grid's pop-up menu before its position and items are
            // checked.
            QTRY_VERIFY(lista.mpGrid->isVisible());
            // The pop-up comes up at the focused row, not wherever the mouse pointer is.
            auto *tabela = lista.cxGrid1->Vista();
            // The focused cell's centre, mapped to screen coordinates, is compared with the menu's
            // top. A difference of up to one row height passes.
            const QRect celula = tabela->visualRect(tabela->currentIndex());
            const QPoint ponto = tabela->viewport()->mapToGlobal(celula.center());
            QVERIFY2(qAbs(lista.mpGrid->pos().y() - ponto.y()) <= celula.height(),
                     qPrintable(QStringLiteral("%1 x %2").arg(lista.mpGrid->pos().y()).arg(ponto.y())));
            // Presses Down at most four times until "Abrir" is the active item; the QCOMPARE below
            // fails if it was never reached.
            for (int i = 0; i < 4 && lista.mpGrid->activeAction() != lista.mpAbrir; ++i)
                QTest::keyClick(lista.mpGrid, Qt::Key_Down);
            QCOMPARE(lista.mpGrid->activeAction(), lista.mpAbrir);
            QTest::keyClick(lista.mpGrid, Qt::Key_Return);
        }
        // Exactly one editor was opened, with status 'C'.
        QTRY_COMPARE(TdfmCadTAVUSubstituto::statusRecebidos, QList<QChar>{QLatin1Char('C')});
        QCOMPARE(chaveRecebida, QStringList{esperada});
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    // A long list shows its first rows and answers while the rest come in: the clerk moves and opens
    // a row, the footer counts the rows as they arrive and says when all are in. Sorting waits for
    // every row, with a progress window meanwhile.
    void listaEmPartes()
    {
        // Adds 3000 declarations so that reading the list takes many event loop turns.
        m_amb.Executar(DeclaracoesGeradas(3000));
        // The guard removes every generated row, keys above 1000, however the test function
        // returns, including on a failed check.
        const auto apagar = qScopeGuard([this] { m_amb.Executar(QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA > 1000")); });
        const int total = m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA")).toInt();
        // Formats the total with the Brazilian group separator. For example, 3003 becomes "3.003",
        // which is how the footer writes it.
        const QString totalTexto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total);
        ui::RoteiroMensagens roteiro;
        {
            TdfmCnsTAVU lista;
            // One row a turn of the event loop, and no waiting for the window: the rows are still
            // coming while the test types.
            lista.cdDados->SetLinhasPorTurno(1);
            lista.show();
            QApplication::setActiveWindow(&lista);
            auto *rodape = lista.cxGrid1->findChild<QLabel *>(QStringLiteral("lbRodape"));
            QVERIFY(rodape);
            QWidget *vista = lista.cxGrid1->Vista();
            vista->setFocus();
            // Right after show, without any waiting, the reading must still be under way.
            QVERIFY(lista.cdDados->LeituraPendente());
            const int antes = lista.cxGrid1->RowCount();
            // Some rows but not all have arrived: the grid is usable before the load ends.
            QVERIFY2(antes > 0 && antes < total, qPrintable(QString::number(antes)));
            QVERIFY2(rodape->text().endsWith(QStringLiteral(" registros lidos, lendo os demais…")), qPrintable(rodape->text()));

            for (int i = 0; i < 3; ++i)
                QTest::keyClick(vista, Qt::Key_Down);
            // Three Downs from the first record lead to record 4.
            QCOMPARE(lista.cdDados->RecNo(), 4);
            const QString esperada = lista.cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
            // One more turn of the event loop brings in more rows, and the footer must recount
            // them.
            QCoreApplication::processEvents();
            QVERIFY(lista.cxGrid1->RowCount() > antes);
            QCOMPARE(rodape->text(), QStringLiteral("%1 registros lidos, lendo os demais…")
                                         .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(lista.cxGrid1->RowCount())));

            QStringList chaveRecebida;
            TdfmCadTAVUSubstituto::AoExibir = [&](TdfmCadTAVUSubstituto *e) {
                chaveRecebida = e->ValoresChave;
                e->close();
            };
            QTest::keyClick(vista, Qt::Key_Return);
            QTRY_COMPARE(TdfmCadTAVUSubstituto::statusRecebidos, QList<QChar>{QLatin1Char('C')});
            QCOMPARE(chaveRecebida, QStringList{esperada});
            // Opening a row does not move the cursor while rows are still arriving.
            QCOMPARE(lista.cdDados->RecNo(), 4);

            // Waits up to 60 seconds for the load to finish. The cursor must still be on record 4
            // once every row is in.
            QTRY_VERIFY_WITH_TIMEOUT(!lista.cdDados->LeituraPendente(), 60000);
            QCOMPARE(lista.cxGrid1->RowCount(), total);
            QCOMPARE(rodape->text(), QStringLiteral("%1 registros (todos lidos)").arg(totalTexto));
            QCOMPARE(lista.cdDados->RecNo(), 4);
        }
        {
            TdfmCnsTAVU lista;
            lista.cdDados->SetLinhasPorTurno(1);
            lista.show();
            QVERIFY(lista.cdDados->LeituraPendente());
            bool progressoVisivel = false;
            // Each appended batch checks whether the progress dialog is visible, and the flag
            // stays true once it was seen.
            connect(lista.cdDados, &db::TDataSet::RecordsAppended, this, [&] {
                auto *p = lista.findChild<QProgressDialog *>(QStringLiteral("pdLeitura"));
                progressoVisivel = progressoVisivel || (p && p->isVisible());
            });
            QHeaderView *cab = lista.cxGrid1->Vista()->horizontalHeader();
            // At x = 10 the header shows the "Insc. Municipal" column, the one the click will
            // sort.
            QCOMPARE(lista.cxGrid1->Titulo(cab->logicalIndexAt(10)), QStringLiteral("Insc. Municipal"));
            // Sorting finishes reading first. The checks that follow use no QTRY, so all rows are
            // in when the click returns.
            QTest::mouseClick(cab->viewport(), Qt::LeftButton, {}, QPoint(10, cab->height() / 2));
            QVERIFY(!lista.cdDados->LeituraPendente());
            QVERIFY(progressoVisivel);
            QCOMPARE(lista.cxGrid1->RowCount(), total);
            // Generated key 4000 carries "0000", so it sorts to the top of that column.
            QCOMPARE(lista.cxGrid1->TextoCelula(0, 0), QStringLiteral("0000"));
            // The progress dialog no longer exists once the sort is done.
            QVERIFY(!lista.findChild<QProgressDialog *>(QStringLiteral("pdLeitura")));
        }
        // Neither block may have shown a message box; the joined texts appear in the failure
        // report.
        QVERIFY2(roteiro.Mostradas().isEmpty(), qPrintable(roteiro.Textos().join(QLatin1Char('|'))));
    }

    // "Abrir" stands in the bar and in the "Editar" menu; no two commands of the list share a letter.
    void aceleradores()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        lista.show();
        // The '&' before 'b' makes Alt+B press the bar's "Abrir". The menu item takes 'A' instead.
        QCOMPARE(lista.tbAbrir->text(), QStringLiteral("A&brir"));
        QCOMPARE(lista.Abrir1->text(), QStringLiteral("&Abrir"));
        QMenu *editar = lista.mmSuperClasse->findChild<QMenu *>(QStringLiteral("Editar1"));
        QVERIFY(editar && editar->actions().contains(lista.Abrir1));
        QMap<int, QString> letras;
        for (QToolButton *b : lista.findChildren<QToolButton *>()) {
            // Only visible buttons that have a mnemonic take part in the uniqueness check.
            if (!b->isVisibleTo(&lista) || !b->text().contains(QLatin1Char('&')))
                continue;
            // The key code of the button's Alt+letter shortcut is the map key, so two buttons with
            // the same letter collide.
            const int letra = QKeySequence::mnemonic(b->text())[0].toCombined();
            QVERIFY2(!letras.contains(letra), qPrintable(b->text() + QStringLiteral(" x ") + letras.value(letra)));
            letras.insert(letra, b->text());
        }
        // At least seven distinct letters are required, so the check cannot pass because buttons
        // went missing.
        QVERIFY(letras.size() >= 7);
    }

    // Enter on the filter dialog's focused "Pesquisar" runs the search (a tool button answers only
    // Space on its own).
    void enterNoBotaoDoFiltro()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        Ativar(lista);
        bool pesquisou = false;
        bool aberto = false;
        // The lambda runs when the filter dialog opens and drives it before the test continues.
        QuandoAbrir<TDFMPsqTAVU>([&](TDFMPsqTAVU *filtro) {
            aberto = true;
            QApplication::setActiveWindow(filtro);
            filtro->edRazao->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("acme"));
            // Tabs through at most 12 widgets to reach "Pesquisar"; the QCOMPARE fails if focus
            // never gets there.
            for (int i = 0; i < 12 && QApplication::focusWidget() != filtro->SpeedButton1; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), filtro->SpeedButton1);
            QTest::keyClick(filtro->SpeedButton1, Qt::Key_Return);
            // The search counts as run only if Enter closed the dialog. Otherwise the dialog is
            // rejected, so the list does not wait on it.
            pesquisou = !filtro->isVisible();
            if (filtro->isVisible())
                filtro->reject();
        });
        // Alt+P opens the filter dialog from the list.
        QTest::keyClick(lista.cxGrid1->Vista(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(aberto);  // an accelerator clicks its button a moment later
        QTRY_VERIFY(pesquisou);
        QCOMPARE(lista.cdDados->RecordCount(), 1);  // ACME INDUSTRIA SA
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    // Enter in any criterion box runs the search at once, the accented name folded as stored.
    void enterNoCriterio_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linhas");
        QTest::newRow("nome") << "edRazao" << "acme" << 1;
        QTest::newRow("nome acentuado") << "edRazao" << QStringLiteral("Acmé") << 1;
        QTest::newRow("nenhum") << "edRazao" << "zzz" << 0;
    }
    void enterNoCriterio()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(int, linhas);
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        Ativar(lista);
        bool pesquisou = false;
        bool aberto = false;
        QuandoAbrir<TDFMPsqTAVU>([&](TDFMPsqTAVU *filtro) {
            aberto = true;
            QApplication::setActiveWindow(filtro);
            // The criterion box is looked up by the object name given in the data row.
            auto *box = filtro->findChild<QWidget *>(caixa);
            QVERIFY(box);
            box->setFocus(Qt::TabFocusReason);
            teste::Digitar(box, texto);
            QTest::keyClick(box, Qt::Key_Return);
            pesquisou = !filtro->isVisible();
            if (filtro->isVisible())
                filtro->reject();
        });
        QTest::keyClick(lista.cxGrid1->Vista(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(aberto);
        QTRY_VERIFY(pesquisou);
        // "acme" and "Acmé" each find one row and "zzz" finds none.
        QCOMPARE(lista.cdDados->RecordCount(), linhas);
    }

    // After a save the list stands on the declaration saved and its status strip names it.
    void statusAposGravar()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        Ativar(lista);
        // The status strip stays hidden until something has been saved.
        QVERIFY(!lista.stStatus->isVisible());
        QWidget *vista = lista.cxGrid1->Vista();
        QTest::keyClick(vista, Qt::Key_Down);
        const int id = lista.cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsInteger();
        // The editor switches to editing, changes the company name and saves, without closing
        // itself.
        TdfmCadTAVUSubstituto::AoExibir = [](TdfmCadTAVUSubstituto *e) {
            e->sbAlterar->click();
            e->cdDados->FieldByName(QStringLiteral("NM_RAZAO_SOCIAL"))->SetAsString(QStringLiteral("RAZAO GRAVADA LTDA"));
            e->sbSalvar->click();
        };
        QTest::keyClick(vista, Qt::Key_Return);
        QTRY_VERIFY(lista.stStatus->isVisible());
        QCOMPARE(lista.stStatus->text(), QStringLiteral("Declaração gravada: RAZAO GRAVADA LTDA"));
        // The list is back on the same declaration key after the save.
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsInteger(), id);
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT NM_RAZAO_SOCIAL FROM TB_EMPRESA WHERE ID_EMPRESA = %1").arg(id)),
                 QStringLiteral("RAZAO GRAVADA LTDA"));

        // Viewing without saving says nothing new.
        lista.stStatus->clear();
        // Clears the recorded statuses so the second open can be checked on its own.
        TdfmCadTAVUSubstituto::statusRecebidos.clear();
        TdfmCadTAVUSubstituto::AoExibir = [](TdfmCadTAVUSubstituto *e) { e->close(); };
        QTest::keyClick(vista, Qt::Key_Return);
        QTRY_COMPARE(TdfmCadTAVUSubstituto::statusRecebidos, QList<QChar>{QLatin1Char('C')});
        QVERIFY(lista.stStatus->text().isEmpty());
        // Writes "ACME INDUSTRIA SA" back into that row in the database, so later searches for
        // that name, as in enterNoCriterio, still find one row.
        m_amb.Executar(QStringLiteral("UPDATE TB_EMPRESA SET NM_RAZAO_SOCIAL = 'ACME INDUSTRIA SA' WHERE ID_EMPRESA = %1").arg(id));
    }

    // The grid's 35 visible columns at a readable size: whole captions and values, continued on
    // further pages with the header on every page.
    void impressaoGrade()
    {
        TdfmCnsTAVU lista;
        lista.show();
        const QString pdf = m_amb.Pasta() + QStringLiteral("/lista.pdf");
        // The current report link prints the grid as it is shown.
        report::LinkGrade *link = lista.cpRelatorios->LinkAtual();
        QVERIFY(link);
        // The returned page count must match the pages pdftotext finds.
        const int n = link->GerarPdf(pdf);
        const QStringList paginas = PaginasPdf(pdf);
        QCOMPARE(paginas.size(), n);
        QVERIFY2(n >= 3, qPrintable(QString::number(n)));
        const QString tudo = paginas.join(QLatin1Char('\n'));
        for (int i = 0; i < n; ++i) {
            // Every page carries the "Pagina i de n" footer and the title.
            QVERIFY2(paginas[i].contains(QStringLiteral("Pagina %1 de %2").arg(i + 1).arg(n)), qPrintable(paginas[i]));
            QVERIFY(paginas[i].contains(QStringLiteral("TAVUs")));
        }
        ui::TDBGrid *grade = lista.cxGrid1;
        // Every visible column's caption must appear somewhere in the PDF text.
        for (int c = 0; c < grade->ColumnCount(); ++c) {
            if (grade->Coluna(c).Visible)
                QVERIFY2(tudo.contains(grade->Titulo(c)), qPrintable(grade->Titulo(c)));
        }
        for (const char *valor : {"O'BRIEN COMERCIO LTDA", "ACME INDUSTRIA SA", "contato@empresa.com.br",
                                  "12345678000190", "05/03/2020", "01310-100"})
            QVERIFY2(tudo.contains(QString::fromUtf8(valor)), valor);
        // Each group of columns starts with its rows from the first one.
        QVERIFY(paginas[0].contains(QStringLiteral("Insc. Municipal")));
        // "Obs. Cont." is printed on a later page, so the columns were split across pages.
        QVERIFY(!paginas[0].contains(QStringLiteral("Obs. Cont.")));
        // Deletes the PDF so the test folder keeps no output between runs.
        QFile::remove(pdf);
    }

    // The export leaves the hidden columns out and writes dates and numbers as such.
    void exportar()
    {
        ui::RoteiroMensagens roteiro;
        // Records the files the export would open instead of showing them.
        sheet::RoteiroVisualizador visualizador;
        TdfmCnsTAVU lista;
        Ativar(lista);
        // Alt+X starts the export, and one opened file is expected.
        QTest::keyClick(lista.cxGrid1->Vista(), Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(visualizador.Abertos().size(), 1);
        QVERIFY2(roteiro.Mostradas().isEmpty(), qPrintable(roteiro.Textos().join(QLatin1Char('|'))));
        const LeitorXlsx x(visualizador.Abertos().first());
        const auto c = x.Celulas();
        // Row 3 holds the captions, read up to column 40.
        const QStringList titulos = x.Linhas(3, 40).first();
        QCOMPARE(titulos.value(0), QStringLiteral("Insc. Municipal"));
        QCOMPARE(titulos.value(34), QStringLiteral("Obs. Cont."));
        // 35 captions, at indexes 0 to 34, so the hidden columns are absent.
        QVERIFY(titulos.value(35).isEmpty());  // no TPPESSOA, no ID_EMPRESA
        // Three data rows start at row 4.
        QCOMPARE(x.Linhas(4, 40).size(), 3);
        const int data = titulos.indexOf(QStringLiteral("Data Abertura"));
        const int area = titulos.indexOf(QStringLiteral("Área"));
        const int cnpj = titulos.indexOf(QStringLiteral("CNPJ/CPF"));
        const CelulaLida dataAbertura = c.value(LeitorXlsx::Referencia(4, data));
        QVERIFY(dataAbertura.numero);
        // The date is a number cell holding the serial day, 43895 for 2020-03-05, with a
        // day/month/year format.
        QCOMPARE(dataAbertura.texto, DiaPlanilha(QDate(2020, 3, 5)));
        QCOMPARE(dataAbertura.formato, QStringLiteral("dd/mm/yyyy"));
        const CelulaLida areaM2 = c.value(LeitorXlsx::Referencia(4, area));
        QVERIFY(areaM2.numero);
        QCOMPARE(areaM2.texto.toDouble(), 120.5);
        QCOMPARE(areaM2.formato, QStringLiteral("#,##0.00"));
        // The CNPJ/CPF is written as text, keeping its leading zeros.
        QVERIFY(!c.value(LeitorXlsx::Referencia(4, cnpj)).numero);  // digits with leading zeros stay text
        QFile::remove(visualizador.Abertos().first());
    }
};

// Creates the application and runs every private slot in order, along with its data rows.
QTEST_MAIN(TesteCnsTAVUTeclado)
#include "test_cns_tavu_teclado.moc"
