// Menu bar, tree and screen dispatch of the main-window base, on a copy of the delivered database.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "foundation/uDMGeral.h"
#include "platform/db/TSQLConnection.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "session/uSuperClassePrincipal.h"
#include "tests/session/AmbienteSessao.h"

using namespace tavu;

// One tb_menu row: CD_MENU code and the NV_MENU path, two characters per level, so "01.02" sits
// under "01".
struct Entrada
{
    int codigo;
    QString nivel;
};
// Lets QList<Entrada> be a QTest data column in estrutura_data.
Q_DECLARE_METATYPE(QList<Entrada>)

namespace {

// Count of show events of test screens since init.
int g_abertas = 0;
// Live TdfmTelaTeste instances; 0 after AbrirTela means the opened screen was destroyed.
int g_vivas = 0;
// objectName at show time, which shows the component name the dispatcher assigned.
QString g_nomeAberta;

// A screen that notes it was shown and closes itself.
class TdfmTelaTeste : public QDialog
{
public:
    explicit TdfmTelaTeste(QWidget *parent) : QDialog(parent) { ++g_vivas; }
    ~TdfmTelaTeste() override { --g_vivas; }

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        ++g_abertas;
        g_nomeAberta = objectName();
        // Rejecting from the event loop lets the screen close without user input, however
        // AbrirTela shows it.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// "Name(img,code)[children]" for each node: shape, images and codes in one comparable text.
QString Arvore(QTreeWidgetItem *no)
{
    // Example: a leaf at path 01.01 with menu code 2 gives "M01.01(1,2)"; a top-level group gives
    // "M01(0,-1)".
    QString t = QStringLiteral("%1(%2,%3)")
                    .arg(no->text(0))
                    .arg(TdfmSuperClassePrincipal::ImagemNo(no))
                    .arg(TdfmSuperClassePrincipal::CodigoMenu(no));
    // Brackets are added only when children exist, so a leaf and a childless group differ only by
    // image and code.
    if (no->childCount()) {
        QStringList filhos;
        for (int i = 0; i < no->childCount(); ++i)
            filhos << Arvore(no->child(i));
        t += QLatin1Char('[') + filhos.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    return t;
}

QString Arvore(QTreeWidget *arvore)
{
    QStringList nos;
    for (int i = 0; i < arvore->topLevelItemCount(); ++i)
        nos << Arvore(arvore->topLevelItem(i));
    return nos.join(QLatin1Char(' '));
}

// Each action gives "text(data)", e.g. "&M01(1)". Empty submenus add no brackets, so only entries
// with actions below them show nesting.
QString BarraMenu(const QList<QAction *> &acoes)
{
    QStringList itens;
    for (QAction *a : acoes) {
        QString t = QStringLiteral("%1(%2)").arg(a->text()).arg(a->data().toInt());
        if (a->menu() && !a->menu()->actions().isEmpty())
            t += QLatin1Char('[') + BarraMenu(a->menu()->actions()) + QLatin1Char(']');
        itens << t;
    }
    return itens.join(QLatin1Char(' '));
}

// A real double click: the first press selects, then the double-click event follows.
void DuploClique(QTreeWidget *t, QTreeWidgetItem *no)
{
    // The item must be visible for its rect to be usable, hence the expandAll calls before double
    // clicks.
    const QPoint p = t->visualItemRect(no).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
}

QTreeWidgetItem *No(QTreeWidget *arvore, const QString &texto)
{
    // First exact match anywhere in the tree, or nullptr when no node has that text.
    const auto achados = arvore->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
    return achados.isEmpty() ? nullptr : achados.first();
}

}  // namespace

class TesteMenu : public QObject
{
    Q_OBJECT

    teste::AmbienteSessao m_amb;

    // Runs directly on the session's connection; the result is not checked.
    void Sql(const QString &sql) { m_amb.DM()->scGeral->ExecuteDirect(sql); }

    // Replaces the module's menu by `entradas` (caption "M" + path) and its screen rows by `telas`
    // (menu code -> NM_TELA).
    void Menu(const QList<Entrada> &entradas, const QList<QPair<int, QString>> &telas = {})
    {
        // Deletes every row, not only module 1. Functionality rows go first, then screens, then
        // menus, so no remaining row refers to a deleted one.
        Sql(QStringLiteral("DELETE FROM tb_funcionalidade_tela"));
        Sql(QStringLiteral("DELETE FROM TB_TELA"));
        Sql(QStringLiteral("DELETE FROM tb_menu"));
        // NM_MENU becomes 'M' + path, so a node's text is its path prefixed by M.
        for (const Entrada &e : entradas)
            Sql(QStringLiteral("INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) "
                               "VALUES (%1, 1, 'M%2', 'descrição', '%2')")
                    .arg(e.codigo)
                    .arg(e.nivel));
        // Screen codes start at 500 and follow the order of `telas`; despacho expects CD_TELA 500,
        // and the functionality row in semEntradaDeTopoMostraOQueOUsuarioAlcanca points at 500.
        int cdTela = 500;
        for (const auto &[menu, nome] : telas)
            Sql(QStringLiteral("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (%1, %2, 1, '%3')")
                    .arg(cdTela++)
                    .arg(menu)
                    .arg(nome));
    }

    // FormCreate reads the menu rows, so each call must come after Menu() for the window to see
    // the new rows.
    std::unique_ptr<TdfmSuperClassePrincipal> Janela()
    {
        auto f = std::make_unique<TdfmSuperClassePrincipal>();
        f->FormCreate();
        return f;
    }

private slots:
    void initTestCase()
    {
        m_amb.Preparar();
        // Rows name the screen "dfmTelaTeste" (or other cases of it), and despacho shows those
        // names reach this registered class.
        ui::RegistrarClasse<TdfmTelaTeste>(QStringLiteral("TdfmTelaTeste"));
    }

    void cleanupTestCase()
    {
        m_amb.Encerrar();
    }

    void init()
    {
        // Restores the session fields that tests change, such as CD_USUARIO 999 and CD_TELA 77.
        m_amb.DM()->Sessao.ExecutavelModulo = QStringLiteral("TAVU");
        m_amb.DM()->Sessao.CD_MODULO = 1;
        m_amb.DM()->Sessao.CD_USUARIO = 1;
        m_amb.DM()->Sessao.NM_USUARIO = QStringLiteral("Administrador");
        m_amb.DM()->Sessao.CD_TELA = 0;
        g_abertas = 0;
        g_vivas = 0;
        g_nomeAberta.clear();
    }

    void estrutura_data()
    {
        QTest::addColumn<QList<Entrada>>("entradas");
        QTest::addColumn<QString>("arvore");
        QTest::addColumn<QString>("barra");
        // Groups get image 0 and code -1 in the tree, leaves image 1 and their own code. In the
        // bar, the top entries keep their codes (1 and 4) and get '&'.
        QTest::newRow("dois grupos")
            << QList<Entrada>{{1, "01"}, {2, "01.01"}, {3, "01.02"}, {4, "02"}, {5, "02.01"}}
            << "M01(0,-1)[M01.01(1,2) M01.02(1,3)] M02(0,-1)[M02.01(1,5)]"
            << "&M01(1)[M01.01(2) M01.02(3)] &M02(4)[M02.01(5)]";
        // The nested group M01.01 has image 0 but keeps its code 2; only top-level groups show -1.
        QTest::newRow("grupo dentro de grupo")
            << QList<Entrada>{{1, "01"}, {2, "01.01"}, {3, "01.01.01"}, {4, "01.02"}}
            << "M01(0,-1)[M01.01(0,2)[M01.01.01(1,3)] M01.02(1,4)]"
            << "&M01(1)[M01.01(2)[M01.01.01(3)] M01.02(4)]";
        // Rows come in path order whatever order they were written in.
        QTest::newRow("fora de ordem")
            << QList<Entrada>{{7, "02.01"}, {6, "02"}, {5, "01.02"}, {4, "01"}, {3, "01.01"}}
            << "M01(0,-1)[M01.01(1,3) M01.02(1,5)] M02(0,-1)[M02.01(1,7)]"
            << "&M01(4)[M01.01(3) M01.02(5)] &M02(6)[M02.01(7)]";
        // A lone top entry is "M01(0,-1)" in the tree but keeps code 1 in the bar.
        QTest::newRow("entrada sem filhos") << QList<Entrada>{{1, "01"}} << "M01(0,-1)" << "&M01(1)";
    }
    void estrutura()
    {
        QFETCH(QList<Entrada>, entradas);
        QFETCH(QString, arvore);
        QFETCH(QString, barra);
        Menu(entradas);
        ui::RoteiroMensagens roteiro;
        auto f = Janela();
        QVERIFY(roteiro.Mostradas().isEmpty());
        QVERIFY(!f->ProgramaEncerrado());
        QCOMPARE(Arvore(f->trvMenu), arvore);
        QCOMPARE(BarraMenu(f->Menu->actions()), barra);
    }

    void barraDeStatusELegenda()
    {
        Menu({{1, "01"}, {2, "01.01"}});
        auto f = Janela();
        QCOMPARE(f->PainelStatus(0)->text(), QStringLiteral("Módulo: TAVU"));
        QCOMPARE(f->PainelStatus(1)->text(), QStringLiteral("Usuário: Administrador"));
        // The third panel starts empty.
        QCOMPARE(f->PainelStatus(2)->text(), QString());
        QCOMPARE(f->PainelStatus(0)->minimumWidth(), 150);
        QCOMPARE(f->PainelStatus(1)->minimumWidth(), 150);
        QCOMPARE(f->windowTitle(), QStringLiteral("TAVU - ") + TextoVersao());
    }

    // The menu shows every entry of the module, whatever the user's profiles reach.
    void usuarioSemPerfilVeTudo()
    {
        Menu({{1, "01"}, {2, "01.01"}, {3, "02"}}, {{2, "dfmTelaTeste"}});
        const QString todos = Arvore(Janela()->trvMenu);
        // User 999 has no profiles, yet the tree text must be identical.
        m_amb.DM()->Sessao.CD_USUARIO = 999;
        QCOMPARE(Arvore(Janela()->trvMenu), todos);
        // M02 has no children and no screen but still appears.
        QCOMPARE(todos, QStringLiteral("M01(0,-1)[M01.01(1,2)] M02(0,-1)"));
    }

    // No entry of any module has a two-character path: nothing is offered and the program ends.
    void semEntradaDeTopoEncerra()
    {
        Menu({{1, "01.01"}, {2, "01.02"}});
        int encerramentos = 0;
        // The hook replaces the real program end so the test process survives; it is reset to
        // nullptr after the window is built.
        DefinirEncerramentoPrograma([&] { ++encerramentos; });
        ui::RoteiroMensagens roteiro;
        auto f = Janela();
        DefinirEncerramentoPrograma(nullptr);
        QCOMPARE(encerramentos, 1);
        QVERIFY(f->ProgramaEncerrado());
        QCOMPARE(roteiro.Mostradas().size(), 1);
        const ui::Mensagem &m = roteiro.Mostradas().first();
        QCOMPARE(m.texto, QStringLiteral("Não existem programas autorizados para este Usuário !"));
        QCOMPARE(m.titulo, QStringLiteral("Atenção !"));
        QCOMPARE(m.icone, ui::Icone::Pergunta);
        QCOMPARE(f->trvMenu->topLevelItemCount(), 0);
    }

    // Without any two-character path the statement's second branch still yields the entries the
    // user reaches through profile, functionality and screen; the first of them heads the menu.
    void semEntradaDeTopoMostraOQueOUsuarioAlcanca()
    {
        // Links functionality 1 to screen 500 of menu 1; the default user 1 reaches it, so M01.01
        // heads the tree as a top node with image 0 and code -1.
        Menu({{1, "01.01"}, {2, "01.02"}}, {{1, "dfmTelaTeste"}});
        Sql(QStringLiteral("INSERT INTO tb_funcionalidade_tela (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) "
                           "VALUES (1, 500, 1, 1)"));
        ui::RoteiroMensagens roteiro;
        auto f = Janela();
        QVERIFY(!f->ProgramaEncerrado());
        QVERIFY(roteiro.Mostradas().isEmpty());
        QCOMPARE(Arvore(f->trvMenu), QStringLiteral("M01.01(0,-1)"));
        // User 999 reaches nothing, so the program ends; the no-op hook keeps the process alive.
        m_amb.DM()->Sessao.CD_USUARIO = 999;
        DefinirEncerramentoPrograma([] {});
        QVERIFY(Janela()->ProgramaEncerrado());
        DefinirEncerramentoPrograma(nullptr);
    }

    void despacho_data()
    {
        QTest::addColumn<QString>("nmTela");
        QTest::addColumn<int>("abertas");
        QTest::addColumn<QString>("nomeTela");
        QTest::addColumn<QString>("mensagem");
        // Both cases of the registered name open the screen, named DFMTELATESTE; an unknown name
        // or an inner blank gives "Modulo não disponivel".
        QTest::newRow("registrada") << "dfmTelaTeste" << 1 << "DFMTELATESTE" << "";
        QTest::newRow("caixa baixa") << "dfmtelateste" << 1 << "DFMTELATESTE" << "";
        QTest::newRow("nao registrada") << "dfmNaoExiste" << 0 << "" << "Modulo não disponivel";
        QTest::newRow("branco no meio") << "dfmTela Teste" << 0 << "" << "Modulo não disponivel";
    }
    // A leaf opens the screen its screen row names, given the upper-cased name as component name.
    void despacho()
    {
        QFETCH(QString, nmTela);
        QFETCH(int, abertas);
        QFETCH(QString, nomeTela);
        QFETCH(QString, mensagem);
        Menu({{1, "01"}, {2, "01.01"}}, {{2, nmTela}});
        auto f = Janela();
        ui::RoteiroMensagens roteiro;
        f->AbrirTela(No(f->trvMenu, QStringLiteral("M01.01")));
        QCOMPARE(g_abertas, abertas);
        QCOMPARE(g_nomeAberta, nomeTela);
        // Holds in every row: whether shown or not, no screen instance is left alive.
        QCOMPARE(g_vivas, 0);
        QCOMPARE(m_amb.DM()->Sessao.CD_TELA, 500);  // set before the class is looked up, and kept afterwards
        if (mensagem.isEmpty()) {
            QVERIFY(roteiro.Mostradas().isEmpty());
        } else {
            QCOMPARE(roteiro.Textos(), QStringList{mensagem});
            QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Arquivo não Encontrado"));
            QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Informacao);
        }
    }

    // With no TB_TELA row the leaf shows "Programa Não Disponivel", and CD_TELA keeps its earlier
    // value 77.
    void entradaSemTela()
    {
        Menu({{1, "01"}, {2, "01.01"}});
        auto f = Janela();
        m_amb.DM()->Sessao.CD_TELA = 77;
        ui::RoteiroMensagens roteiro;
        f->AbrirTela(No(f->trvMenu, QStringLiteral("M01.01")));
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Programa Não Disponivel")});
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Arquivo não Encontrado"));
        QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Informacao);
        QCOMPARE(m_amb.DM()->Sessao.CD_TELA, 77);
    }

    // Blanks around the name pass the lookup but not the naming: standard error box, screen freed.
    void nomeDeComponenteInvalido()
    {
        Menu({{1, "01"}, {2, "01.01"}}, {{2, " dfmTelaTeste "}});
        auto f = Janela();
        ui::RoteiroMensagens roteiro;
        f->AbrirTela(No(f->trvMenu, QStringLiteral("M01.01")));
        QCOMPARE(g_abertas, 0);
        QCOMPARE(g_vivas, 0);
        // The message quotes the upper-cased name with its blanks; nothing was shown, and the
        // instance was freed.
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("'' DFMTELATESTE '' is not a valid component name")});
        QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Erro);
    }

    void fecharEmQualquerCaixa_data()
    {
        QTest::addColumn<QString>("nmTela");
        // Either case of "<FECHAR>" hides the main window instead of opening a screen, and shows
        // no message.
        QTest::newRow("maiusculas") << "<FECHAR>";
        QTest::newRow("minusculas") << "<fechar>";
    }
    void fecharEmQualquerCaixa()
    {
        QFETCH(QString, nmTela);
        Menu({{1, "01"}, {2, "01.01"}}, {{2, nmTela}});
        auto f = Janela();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        ui::RoteiroMensagens roteiro;
        // The menu action is found by the objectName "mnu" + path; AbrirTela takes actions as well
        // as tree nodes.
        f->AbrirTela(f->findChild<QAction *>(QStringLiteral("mnu01.01")));
        QVERIFY(!f->isVisible());
        QVERIFY(roteiro.Mostradas().isEmpty());
        QCOMPARE(g_abertas, 0);
    }

    // Double click and Enter act on the node selected last, and only on a node without children.
    void ativacaoDaArvore()
    {
        Menu({{1, "01"}, {2, "01.01"}, {3, "02"}}, {{2, "dfmTelaTeste"}});
        auto f = Janela();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        ui::RoteiroMensagens roteiro;
        QTreeWidget *t = f->trvMenu;
        t->expandAll();

        // Nothing selected yet: Enter does nothing.
        t->setCurrentItem(nullptr);
        QTest::keyClick(t, Qt::Key_Return);
        QCOMPARE(g_abertas, 0);
        QVERIFY(roteiro.Mostradas().isEmpty());

        // A node with children opens nothing.
        QTreeWidgetItem *grupo = No(t, QStringLiteral("M01"));
        DuploClique(t, grupo);
        // The first press selected the group; the double click opened nothing.
        QCOMPARE(t->currentItem(), grupo);
        QTest::keyClick(t, Qt::Key_Return);
        QCOMPARE(g_abertas, 0);
        QVERIFY(roteiro.Mostradas().isEmpty());
        t->expandAll();  // the double click folded the group

        // A leaf opens its screen, by double click and by Enter.
        QTreeWidgetItem *folha = No(t, QStringLiteral("M01.01"));
        DuploClique(t, folha);
        QCOMPARE(g_abertas, 1);
        // The keypad Enter acts like Return.
        QTest::keyClick(t, Qt::Key_Enter);
        QCOMPARE(g_abertas, 2);

        // A top-level node without children looks up menu code -1, which has no screen row.
        QTreeWidgetItem *topo = No(t, QStringLiteral("M02"));
        DuploClique(t, topo);
        QCOMPARE(g_abertas, 2);
        // The lookup for code -1 finds no screen row, so the "not available" box appears and
        // nothing opens.
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Programa Não Disponivel")});
    }

    void itemDoMenuAbreTela()
    {
        // A third-level path gets the action "mnu01.01.01"; the all-caps screen name still opens
        // the test class.
        Menu({{1, "01"}, {2, "01.01"}, {3, "01.01.01"}}, {{3, "DFMTELATESTE"}});
        auto f = Janela();
        ui::RoteiroMensagens roteiro;
        QAction *item = f->findChild<QAction *>(QStringLiteral("mnu01.01.01"));
        QVERIFY(item);
        // Triggering the action dispatches like a click on the menu item.
        item->trigger();
        QCOMPARE(g_abertas, 1);
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void textoVersao_data()
    {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<QString>("texto");
        QTest::newRow("quatro numeros") << "2.0.0.15" << " Versão 2.0.0";
        QTest::newRow("quarto zero") << "1.1.4.0" << " Versão 1.1.4";
        QTest::newRow("tres numeros") << "1.2.0" << " Versão 1.2.0";
        QTest::newRow("sem versao") << "" << "";
    }
    void textoVersao()
    {
        QFETCH(QString, versao);
        QFETCH(QString, texto);
        // An empty string parses to a null QVersionNumber, which yields empty text.
        QCOMPARE(TextoVersao(QVersionNumber::fromString(versao)), texto);
    }
};

QTEST_MAIN(TesteMenu)
#include "test_menu.moc"
