// Main window: toolbar routing, the two entries into the declaration list, Timer1, progress, about box.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "foundation/uDMGeral.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "session/TelasSessao.h"
#include "session/uPrincipal.h"
#include "session/uSobre.h"
#include "tests/session/AmbienteSessao.h"

using namespace tavu;

namespace {

// Holds one recorded showing: the class the dialog was instantiated for, its object name, and the
// AbreNovo and AbreFiltro properties as they stood when it was shown.
struct Abertura
{
    QString classe, nome;
    bool abreNovo = false, abreFiltro = false;
};
// init empties this list, so each test sees only the screens that its own clicks opened.
QList<Abertura> g_aberturas;

// Stands in for a screen: notes how it was opened and closes itself.
template <const char *Classe>
class TTelaFicticia : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    // The properties are read at show time, after the dispatch has set them. The queued reject
    // lets the modal call return.
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        g_aberturas.append({QString::fromLatin1(Classe), objectName(), property("AbreNovo").toBool(),
                            property("AbreFiltro").toBool()});
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// Each array's address is a template argument, so TTelaFicticia<kLista> and TTelaFicticia<kOutra>
// are two distinct classes registered under these names.
const char kLista[] = "TdfmCnsTAVU";
const char kOutra[] = "TdfmOutra";

}  // namespace

class TestePrincipal : public QObject
{
    Q_OBJECT

    teste::AmbienteSessao m_amb;

    void Sql(const QString &sql) { m_amb.DM()->scGeral->ExecuteDirect(sql); }

    // Replaces the screen row for one code. Link rows go first because they reference the screen.
    // The new row uses the code as both CD_TELA and CD_MENU, for example 17 becomes (17, 17, 1,
    // 'dfmCnsTAVU'). A null name leaves no row, while an empty name would still insert one.
    void Tela(int menu, const QString &nome)
    {
        Sql(QStringLiteral("DELETE FROM tb_funcionalidade_tela WHERE CD_MENU = %1").arg(menu));
        Sql(QStringLiteral("DELETE FROM TB_TELA WHERE CD_MENU = %1").arg(menu));
        if (!nome.isNull())
            Sql(QStringLiteral("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (%1, %1, 1, '%2')")
                    .arg(menu)
                    .arg(nome));
    }

    // Returns null when the window refuses to open, as semMenuNaoHaJanela checks.
    std::unique_ptr<TdfmPrincipal> Janela()
    {
        return CriarJanelaPrincipal();
    }

private slots:
    void initTestCase()
    {
        m_amb.Preparar();
        m_amb.DM()->Sessao.ExecutavelModulo = QStringLiteral("TAVU");
        m_amb.DM()->Sessao.CD_MODULO = 1;
        m_amb.DM()->Sessao.CD_USUARIO = 1;
        m_amb.DM()->Sessao.NM_USUARIO = QStringLiteral("Administrador");
        // Registers the session's own screen classes, which the about box test opens.
        RegistrarTelasSessao();
        // kOutra is registered once here. kLista is registered in init because falhasDoDespacho
        // cancels it.
        ui::RegistrarClasse<TTelaFicticia<kOutra>>(QString::fromLatin1(kOutra));
    }

    void init()
    {
        // Registering again replaces the earlier entry, so a registration cancelled in one test is
        // restored for the next.
        ui::RegistrarClasse<TTelaFicticia<kLista>>(QString::fromLatin1(kLista));
        g_aberturas.clear();
        // The delivered screen rows of the toolbar codes, in one transaction (one commit).
        m_amb.DM()->scGeral->StartTransaction();
        // These are the Tag codes of the toolbar buttons. Each gets a row naming dfmCnsTAVU, whose
        // T-prefixed class is kLista.
        for (int menu : {11, 14, 17, 19, 20, 22})
            Tela(menu, QStringLiteral("dfmCnsTAVU"));
        // Code 15 is the exit button's tag, and its row names "<FECHAR>" instead of a form.
        Tela(15, QStringLiteral("<FECHAR>"));
        m_amb.DM()->scGeral->Commit();
    }

    void cleanupTestCase()
    {
        m_amb.Encerrar();
    }

    void criacao()
    {
        auto f = Janela();
        QVERIFY(f);
        // TextoVersao() begins with " Versão ", as the about box test checks. Appended after "TAVU
        // Eletrônico - ", that yields the double space tested next.
        QCOMPARE(f->windowTitle(), QStringLiteral("TAVU Eletrônico - ") + TextoVersao());
        QVERIFY(f->windowTitle().contains(QStringLiteral(" -  Versão ")));
        QVERIFY(f->windowState() & Qt::WindowMaximized);
        // The global returns the live window and goes back to nullptr once it is destroyed.
        QCOMPARE(dfmPrincipal(), f.get());
        QVERIFY(f->gbProgress->isHidden());
        QVERIFY(!f->Timer1->isActive());
        // The interval is already 1000 ms, but the timer only starts when the window is activated.
        QCOMPARE(f->Timer1->interval(), 1000);
        QVERIFY(f->trvMenu->topLevelItemCount() > 0);
        f.reset();
        QCOMPARE(dfmPrincipal(), nullptr);
    }

    void semMenuNaoHaJanela()
    {
        // No two-character path, and a user whose profiles reach no screen.
        Sql("UPDATE tb_menu SET NV_MENU = '00.' || NV_MENU");
        m_amb.DM()->Sessao.CD_USUARIO = 999;
        int encerramentos = 0;
        DefinirEncerramentoPrograma([&] { ++encerramentos; });
        ui::RoteiroMensagens roteiro;
        auto f = Janela();
        // The hook and the database are both restored before any assertion. A failed QVERIFY
        // returns at once, and restoring first keeps the later tests from inheriting the change.
        DefinirEncerramentoPrograma(nullptr);
        // FROM 4 drops exactly the three characters "00." added above.
        Sql("UPDATE tb_menu SET NV_MENU = SUBSTRING(NV_MENU FROM 4)");
        m_amb.DM()->Sessao.CD_USUARIO = 1;
        QVERIFY(!f);
        QCOMPARE(encerramentos, 1);
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Não existem programas autorizados para este Usuário !")});
    }

    void barraDeFerramentas_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("dica");
        QTest::addColumn<int>("imagem");
        // The tag is the screen code a button dispatches, and the image column indexes ilBarra.
        // Backup and restore carry tag 0 because they emit signals instead of opening screens.
        QTest::newRow("tbNovo") << "tbNovo" << 11 << "Novo Registro" << 0;
        QTest::newRow("tbAbrir") << "tbAbrir" << 17 << "Abrir Registro" << 6;
        QTest::newRow("tbPesquisar") << "tbPesquisar" << 20 << "Pesquisar Registro" << 2;
        QTest::newRow("ToolButton4") << "ToolButton4" << 22 << "Excluir Registro" << 1;
        QTest::newRow("tbExportar") << "tbExportar" << 19 << "Exportar Registro" << 5;
        QTest::newRow("tbImprimir") << "tbImprimir" << 14 << "Imprimir Registro" << 3;
        QTest::newRow("tbBackup") << "tbBackup" << 0 << "Fazer Backup dos Dados" << 8;
        QTest::newRow("tbImportar") << "tbImportar" << 0 << "Restaurar Dados" << 9;
        QTest::newRow("tbSair") << "tbSair" << 15 << "Sair do Sistema" << 7;
    }
    void barraDeFerramentas()
    {
        QFETCH(QString, botao);
        QFETCH(int, tag);
        QFETCH(QString, dica);
        QFETCH(int, imagem);
        auto f = Janela();
        // Buttons in order, each followed by a separator.
        const QList<QAction *> acoes = f->tbGeral->actions();
        // Nine buttons each followed by a separator make 18 actions. For example, tbAbrir at
        // position 1 is at index 2, and its separator is at index 3.
        QCOMPARE(acoes.size(), 18);
        static const QStringList ordem{"tbNovo",     "tbAbrir",  "tbPesquisar", "ToolButton4", "tbExportar",
                                       "tbImprimir", "tbBackup", "tbImportar",  "tbSair"};
        const int posicao = int(ordem.indexOf(botao));
        auto *b = qobject_cast<QToolButton *>(f->tbGeral->widgetForAction(acoes[2 * posicao]));
        QVERIFY(b);
        QCOMPARE(b->objectName(), botao);
        QVERIFY(acoes[2 * posicao + 1]->isSeparator());
        QCOMPARE(b->property("Tag").toInt(), tag);
        QCOMPARE(b->toolTip(), dica);
        QCOMPARE(b->property("ImageIndex").toInt(), imagem);
        // Equal cache keys show that the button carries the very icon held in the image list at
        // that index.
        QCOMPARE(b->icon().cacheKey(), f->ilBarra.at(imagem).cacheKey());
        QVERIFY(!b->icon().pixmap(32).isNull());
        QCOMPARE(b->size(), QSize(75, 38));
        QVERIFY(b->autoRaise());
        QVERIFY(b->text().isEmpty());
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    void botoesAbremPeloDespacho_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("nmTela");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<bool>("abreNovo");
        QTest::addColumn<bool>("abreFiltro");
        // nmTela is the row name written for the button's code before the click, and classe is the
        // class that is expected to be shown.
        QTest::newRow("novo") << "tbNovo" << "dfmCnsTAVU" << kLista << true << false;
        QTest::newRow("pesquisar") << "tbPesquisar" << "dfmCnsTAVU" << kLista << false << true;
        // 11 and 20 open the declaration list whatever registered class their row names.
        QTest::newRow("novo com outra classe") << "tbNovo" << "dfmOutra" << kLista << true << false;
        // The lowercase "dfmoutra" still resolves, because the registry ignores case when it looks
        // up a name.
        QTest::newRow("pesquisar com outra classe") << "tbPesquisar" << "dfmoutra" << kLista << false << true;
        QTest::newRow("abrir") << "tbAbrir" << "dfmCnsTAVU" << kLista << false << false;
        // Code 22 has no special route, so the row's own class TdfmOutra is opened.
        QTest::newRow("excluir") << "ToolButton4" << "dfmOutra" << kOutra << false << false;
        QTest::newRow("exportar") << "tbExportar" << "dfmCnsTAVU" << kLista << false << false;
        QTest::newRow("imprimir") << "tbImprimir" << "dfmCnsTAVU" << kLista << false << false;
    }
    void botoesAbremPeloDespacho()
    {
        QFETCH(QString, botao);
        QFETCH(QString, nmTela);
        QFETCH(QString, classe);
        QFETCH(bool, abreNovo);
        QFETCH(bool, abreFiltro);
        auto f = Janela();
        auto *b = f->findChild<QToolButton *>(botao);
        // The tag is read from the button itself, so the row replaced is the one that the click
        // dispatches.
        const int tag = b->property("Tag").toInt();
        Tela(tag, nmTela);
        ui::RoteiroMensagens roteiro;
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(roteiro.Mostradas().isEmpty());
        QCOMPARE(g_aberturas.size(), 1);
        QCOMPARE(g_aberturas[0].classe, classe);
        // The dialog's object name is the row name in upper case, for example "dfmCnsTAVU" becomes
        // "DFMCNSTAVU".
        QCOMPARE(g_aberturas[0].nome, nmTela.toUpper());
        QCOMPARE(g_aberturas[0].abreNovo, abreNovo);
        QCOMPARE(g_aberturas[0].abreFiltro, abreFiltro);
        // The session's screen becomes the dispatched code.
        QCOMPARE(m_amb.DM()->Sessao.CD_TELA, tag);
    }

    // A menu entry carrying code 11 or 20 takes the same road as the toolbar.
    void entradaDoMenuComCodigo11()
    {
        auto f = Janela();
        // The action's object name is built from the menu path, and its data holds the screen
        // code.
        auto *item = f->findChild<QAction *>(QStringLiteral("mnu01.01"));
        QVERIFY(item);
        QCOMPARE(item->data().toInt(), 11);
        item->trigger();
        QCOMPARE(g_aberturas.size(), 1);
        QVERIFY(g_aberturas[0].abreNovo);
    }

    void falhasDoDespacho_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("nmTela");  // null: no screen row
        QTest::addColumn<bool>("listaRegistrada");
        QTest::addColumn<QString>("mensagem");
        // Code 22 has no screen row at all, which gives a different message from a missing class.
        QTest::newRow("sem linha para 22") << "ToolButton4" << QString() << true << "Programa Não Disponivel";
        // The row's class must still be registered for code 11, even though the dialog opened on
        // success is the list.
        QTest::newRow("classe da linha 11 ausente") << "tbNovo" << "dfmNaoExiste" << true << "Modulo não disponivel";
        QTest::newRow("lista ausente") << "tbPesquisar" << "dfmOutra" << false << "Modulo não disponivel";
    }
    void falhasDoDespacho()
    {
        QFETCH(QString, botao);
        QFETCH(QString, nmTela);
        QFETCH(bool, listaRegistrada);
        QFETCH(QString, mensagem);
        // init registers the list again before the next row of data runs.
        if (!listaRegistrada)
            ui::CancelarRegistro(QString::fromLatin1(kLista));
        auto f = Janela();
        auto *b = f->findChild<QToolButton *>(botao);
        Tela(b->property("Tag").toInt(), nmTela);
        ui::RoteiroMensagens roteiro;
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(g_aberturas.size(), 0);
        QCOMPARE(roteiro.Textos(), QStringList{mensagem});
        // Both kinds of failure share this title and the information icon.
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Arquivo não Encontrado"));
        QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Informacao);
    }

    void sairFechaAJanela()
    {
        auto f = Janela();
        f->show();
        // Waiting for exposure makes the later isVisible check mean the window was really shown
        // and then hidden.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        // Code 15's row names "<FECHAR>", set in init, and the click hides the window.
        QTest::mouseClick(f->tbSair, Qt::LeftButton);
        QVERIFY(!f->isVisible());
    }

    // Backup and restore belong to the maintenance layer: the window only announces the clicks.
    void backupERestauracaoAnunciados()
    {
        auto f = Janela();
        QSignalSpy backup(f.get(), &TdfmPrincipal::BackupSolicitado);
        QSignalSpy restauracao(f.get(), &TdfmPrincipal::RestauracaoSolicitada);
        ui::RoteiroMensagens roteiro;
        QTest::mouseClick(f->tbBackup, Qt::LeftButton);
        QCOMPARE(backup.count(), 1);
        QCOMPARE(restauracao.count(), 0);
        QTest::mouseClick(f->tbImportar, Qt::LeftButton);
        QCOMPARE(restauracao.count(), 1);
        QVERIFY(roteiro.Mostradas().isEmpty());
        QCOMPARE(g_aberturas.size(), 0);

        // An error of the connected work reaches the standard error box.
        connect(f.get(), &TdfmPrincipal::BackupSolicitado, [] { throw Erro(QStringLiteral("disco cheio")); });
        QTest::mouseClick(f->tbBackup, Qt::LeftButton);
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("disco cheio")});
        QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Erro);
    }

    void timer1LigadoACadaAtivacao()
    {
        auto f = Janela();
        QSignalSpy tiques(f.get(), &TdfmPrincipal::Timer1Disparou);
        f->show();
        f->activateWindow();
        // Activation is what starts Timer1, so the test waits until the window is really active.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));

        QVERIFY(f->Timer1->isActive());

        // The tick switches the timer off before the work runs.
        bool ativoNoTique = true;
        // The check sits on the same signal that Timer1Timer emits, so it sees the timer's state
        // at the moment the hooked work runs.
        connect(f.get(), &TdfmPrincipal::Timer1Disparou, [&] { ativoNoTique = f->Timer1->isActive(); });
        f->Timer1Timer();
        QCOMPARE(tiques.count(), 1);
        QVERIFY(!ativoNoTique);
        QVERIFY(!f->Timer1->isActive());

        // Coming back from a modal screen activates the window again.
        QTest::mouseClick(f->tbAbrir, Qt::LeftButton);
        QCOMPARE(g_aberturas.size(), 1);
        QTRY_VERIFY(f->Timer1->isActive());

        // The timer really ticks into the hook.
        f->Timer1->setInterval(0);
        QTRY_COMPARE(tiques.count(), 2);
        QVERIFY(!f->Timer1->isActive());
    }

    void progresso()
    {
        auto f = Janela();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QVERIFY(!f->gbProgress->isVisible());
        // This shows the progress group with a maximum of 3 and a value of 0.
        f->IniciarProgresso(3);
        QVERIFY(f->gbProgress->isVisible());
        QCOMPARE(f->pb->maximum(), 3);
        QCOMPARE(f->pb->value(), 0);
        // The fourth advance goes past the maximum, and the value is expected to stay at 3.
        for (int i = 0; i < 4; ++i)
            f->AvancarProgresso();
        QCOMPARE(f->pb->value(), 3);
        f->EncerrarProgresso();
        QVERIFY(!f->gbProgress->isVisible());
    }

    // On a 1024-pixel screen during an import: every button on the toolbar (none folded into its
    // overflow menu), both status panels shown, also while a button's hint is up.
    void larguraDe1024_data()
    {
        QTest::addColumn<bool>("importando");
        QTest::newRow("parada") << false;
        QTest::newRow("importando") << true;
    }
    void larguraDe1024()
    {
        QFETCH(bool, importando);
        auto f = Janela();
        // The window is created maximized. Clearing that state lets the 1024 by 768 resize take
        // effect.
        f->setWindowState(Qt::WindowNoState);
        f->resize(1024, 768);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        if (importando)
            f->IniciarProgresso(10);
        // Processing the events first lets the layouts settle before any geometry is read.
        QApplication::processEvents();
        QCOMPARE(f->width(), 1024);
        const QList<QToolButton *> botoes{f->tbNovo, f->tbAbrir, f->tbPesquisar, f->ToolButton4, f->tbExportar,
                                          f->tbImprimir, f->tbBackup, f->tbImportar, f->tbSair};
        for (QToolButton *b : botoes) {
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
            // Each button's rectangle, mapped into window coordinates, must lie fully inside the
            // window.
            const QRect area(b->mapTo(f.get(), QPoint(0, 0)), b->size());
            QVERIFY2(f->rect().contains(area), qPrintable(b->objectName()));
        }
        if (importando) {
            QVERIFY(f->gbProgress->isVisible());
            QVERIFY(f->pb->width() >= 120);
            const QRect grupo(f->gbProgress->mapTo(f.get(), QPoint(0, 0)), f->gbProgress->size());
            QVERIFY(f->rect().contains(grupo));
        }

        // Sends the hover hint that the button would produce. It is expected in the third panel
        // and not as the status bar's temporary message, so the first two panels stay shown.
        QStatusTipEvent dica(f->tbBackup->statusTip());
        QApplication::sendEvent(f->tbBackup, &dica);
        auto *modulo = f->findChild<QLabel *>(QStringLiteral("sbPrincipalPainel1"));
        auto *usuario = f->findChild<QLabel *>(QStringLiteral("sbPrincipalPainel2"));
        auto *livre = f->findChild<QLabel *>(QStringLiteral("sbPrincipalPainel3"));
        QVERIFY(modulo && usuario && livre);
        QVERIFY(modulo->isVisible());
        QVERIFY(usuario->isVisible());
        QVERIFY(modulo->text().startsWith(QStringLiteral("Módulo: ")));
        QCOMPARE(livre->text(), QStringLiteral("Fazer Backup dos Dados"));
        QVERIFY(f->statusBar()->currentMessage().isEmpty());
        // An empty hint clears the third panel again.
        QStatusTipEvent semDica{QString()};
        QApplication::sendEvent(f->tbBackup, &semDica);
        QVERIFY(livre->text().isEmpty());
        QVERIFY(usuario->isVisible());
    }

    // The tree opens the selected branch and folds the others.
    void arvoreExpandeASelecao()
    {
        auto f = Janela();
        QTreeWidget *t = f->trvMenu;
        QVERIFY(t->topLevelItemCount() >= 2);
        QTreeWidgetItem *cadastro = t->topLevelItem(0), *sistema = t->topLevelItem(1);
        // Selecting a child is expected to expand its parent branch.
        t->setCurrentItem(cadastro->child(0));
        QVERIFY(cadastro->isExpanded());
        // Selecting another top-level branch expands it and folds the first one.
        t->setCurrentItem(sistema);
        QVERIFY(sistema->isExpanded());
        QVERIFY(!cadastro->isExpanded());
    }

    void sobre()
    {
        auto f = Janela();
        // Gives code 31 a row naming dfmSobre, which the menu entry opened below is expected to
        // reach.
        Tela(31, QStringLiteral("dfmSobre"));
        QString titulo, versao, nome, produto;
        bool tamanhoFixo = false;
        // The zero-delay call runs inside the about box's modal loop. It copies the fields and
        // then clicks OK. If no TdfmSobre is the active modal, the fields stay empty and the
        // comparisons fail.
        QTimer::singleShot(0, [&] {
            auto *s = qobject_cast<TdfmSobre *>(QApplication::activeModalWidget());
            if (!s)
                return;
            titulo = s->windowTitle();
            versao = s->lbVersao->text();
            nome = s->objectName();
            produto = s->lbNome->text();
            tamanhoFixo = s->layout()->sizeConstraint() == QLayout::SetFixedSize;
            QTest::mouseClick(s->btnOK, Qt::LeftButton);
        });
        ui::RoteiroMensagens roteiro;
        f->AbrirTela(f->findChild<QAction *>(QStringLiteral("mnu02.01")));
        QVERIFY(roteiro.Mostradas().isEmpty());
        QCOMPARE(titulo, QStringLiteral("Sobre o TAVU"));
        QCOMPARE(versao, TextoVersao());
        QVERIFY(versao.startsWith(QStringLiteral(" Versão ")));
        // As with the other screens, the row name in upper case becomes the dialog's object name.
        QCOMPARE(nome, QStringLiteral("DFMSOBRE"));
        QCOMPARE(produto, QStringLiteral("TAVU Eletrônico"));
        QVERIFY(tamanhoFixo);
        // No TdfmSobre child is left, so the box was destroyed after it closed.
        QVERIFY(!f->findChild<TdfmSobre *>());
    }
};

QTEST_MAIN(TestePrincipal)
#include "test_principal.moc"
