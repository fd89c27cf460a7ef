/*
 * Builds the list screen: a menu bar, a logo strip, an optional title strip and a splitter that
 * holds a side tree and a main area with toolbar, criteria summary and grid. The list's data comes
 * from the master query and client data set given through SetQueryMaster and SetClientMaster,
 * which also attach AfterOpen callbacks and apply user rights. Showing the screen either opens the
 * filter dialog named by FormFiltro or reopens the client data set. New, open and delete create
 * the editor registered under FormCadastro, pass it the key values of the current row, and reopen
 * the list when it reports a change. A search can also leave a summary of the filter's criteria as
 * labels in PnlPesquisa, and the grid can be printed or exported.
 */
#include "framework/uSuperClassePesquisar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/uFuncoes.h"
#include "framework/EstiloTelas.h"
#include "framework/Quadro.h"
#include "framework/uSuperClasseCadastro.h"
#include "framework/uSuperClasseFiltro.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/report/ImpressaoGrade.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/TDBGrid.h"
#include "foundation/ArteTavu.h"
#include "session/uPermissao.h"

namespace tavu {

namespace {

// Text of a caption without its accelerator marks ("&Nome" -> "Nome", "&&" -> "&").
QString SemAcelerador(const QString &texto)
{
    // Example: "&&Sal&do" gives "&Saldo": the pair becomes one "&", the lone "&" before "d" is
    // dropped, and a trailing lone "&" is dropped too.
    QString r;
    r.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('&')) {
            if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('&'))
                r += QLatin1Char('&'), ++i;
            continue;
        }
        r += texto[i];
    }
    return r;
}

// Sort key of a criterion: text compared with case ignored, "_" before the digits.
QString ChaveOrdenacao(const QString &s)
{
    // '_' becomes QChar(1), which sorts below every digit, so ChaveTab's "_5" comes before "12"; a
    // plain string comparison would put "12" first.
    QString k = s.toUpper();
    for (QChar &c : k)
        if (c == QLatin1Char('_'))
            c = QChar(1);
    return k;
}

// Examples: t=3 with no prefix gives "_3" and t=12 gives "12"; prefix "4" with t=2 gives "_4_2_",
// and prefix "15" with t=2 gives "15_2_". Inside a frame only the frame number decides the leading
// "_".
QString ChaveTab(int t, const QString &prefixo)
{
    if (prefixo.isEmpty())
        return (t <= 9 ? QStringLiteral("_") : QString()) + QString::number(t);
    const bool curto = prefixo.toInt() <= 9;
    return (curto ? QStringLiteral("_") : QString()) + prefixo + QLatin1Char('_') + QString::number(t) +
           QLatin1Char('_');
}

bool EditorDeTexto(QWidget *w)
{
    // Only these editors supply a criterion value; a label whose buddy is any other widget is left
    // out of the summary.
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
}

QString TextoDe(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return s->text();
    // Any other widget gives an empty string, which MontarCriterios shows as "----o----".
    return QString();
}

// The screen registered under `classe`, which must be a T (`tipo` names that kind in the error).
template <class T>
std::unique_ptr<T> CriarTelaRegistrada(const QString &classe, QWidget *dono, const char *tipo)
{
    // An unknown class name comes back as null and is reported as an Erro.
    std::unique_ptr<QDialog> tela = ui::CriarTela(classe, dono);
    if (!tela)
        throw Erro(QStringLiteral("Classe %1 não encontrada.").arg(classe));
    auto *t = qobject_cast<T *>(tela.get());
    // On a wrong type the exception leaves the scope, and tela deletes the dialog it still owns.
    if (!t)
        throw Erro(QStringLiteral("A classe %1 não é uma tela de %2.").arg(classe, QLatin1String(tipo)));
    // Ownership moves from the QDialog pointer to the T pointer, so the dialog is deleted exactly
    // once.
    tela.release();
    return std::unique_ptr<T>(t);
}

// Walks the controls of a filter dialog; a frame's controls are keyed under the frame's tab order.
void ColetarCriterios(QWidget *dono, const QString &prefixo, QStringList &itens)
{
    // Each direct child widget is visited. A frame is not itself an entry; its controls are keyed
    // under the frame's own tab order. A check box gives "key$caption# Marcado    " or
    // "key$caption# Não Marcado". A label with a text-editor buddy gives "key$caption#text" and is
    // keyed by the buddy's tab order, so it sorts with its editor.
    for (QObject *o : dono->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        if (EhQuadro(w)) {
            ColetarCriterios(w, QString::number(OrdemTabulacao(w)), itens);
            continue;
        }
        if (auto *c = qobject_cast<QCheckBox *>(w)) {
            itens << ChaveTab(OrdemTabulacao(c), prefixo) + QLatin1Char('$') + SemAcelerador(c->text()) +
                         (c->isChecked() ? QStringLiteral("# Marcado    ") : QStringLiteral("# Não Marcado"));
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            QWidget *foco = l->buddy();
            if (foco && EditorDeTexto(foco))
                itens << ChaveTab(OrdemTabulacao(foco), prefixo) + QLatin1Char('$') + SemAcelerador(l->text()) +
                             QLatin1Char('#') + TextoDe(foco);
        }
        // Containers that are not frames are searched with the outer prefix unchanged.
        ColetarCriterios(w, prefixo, itens);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

TdfmSuperClassePesquisar::TdfmSuperClassePesquisar(QWidget *parent) : QDialog(parent)
{
    // The order of these calls matters: MontarMenuGrade and LigarComandos use the grid, actions
    // and buttons built by the calls before them, and FormCreate hides widgets they created.
    QVBoxLayout *layout = estilo::MontarMoldura(
        this, {.nome = "dfmSuperClassePesquisar", .titulo = QStringLiteral("Pesquisa"), .minimo = {720, 480},
               .inicial = {1100, 720}});
    setWindowState(windowState() | Qt::WindowMaximized);

    MontarMenuPrincipal(layout);
    MontarFaixaLogotipo(layout);
    MontarTituloSemLateral(layout);
    MontarAreas(layout);
    MontarMenuGrade();
    MontarDados();
    LigarComandos();

    FormCreate();
}

void TdfmSuperClassePesquisar::MontarMenuPrincipal(QVBoxLayout *layout)
{
    mmSuperClasse = estilo::Novo<QMenuBar>(this, "mmSuperClasse");
    QMenu *arquivo = estilo::AdicionarMenu(mmSuperClasse, "Arquivo1", QStringLiteral("Arquivo"));
    novo1 = estilo::AdicionarItem(arquivo, "novo1", QStringLiteral("&Novo"));
    arquivo->addSeparator();
    Imprimir1 = estilo::AdicionarItem(arquivo, "Imprimir1", QStringLiteral("&Imprimir"));
    arquivo->addSeparator();
    Sair1 = estilo::AdicionarItem(arquivo, "Sair1", QStringLiteral("&Sair"));
    QMenu *editar = estilo::AdicionarMenu(mmSuperClasse, "Editar1", QStringLiteral("Editar"));
    Excluit1 = estilo::AdicionarItem(editar, "Excluit1", QStringLiteral("&Excluir"));
    Pesquisar1 = estilo::AdicionarItem(editar, "Pesquisar1", QStringLiteral("&Pesquisar"));
    Abrir1 = estilo::AdicionarItem(editar, "Abrir1", QStringLiteral("&Abrir"));
    layout->setMenuBar(mmSuperClasse);
}

void TdfmSuperClassePesquisar::MontarFaixaLogotipo(QVBoxLayout *layout)
{
    // Decorative strip across the top; Image2 stays hidden and only lends its picture to printing.
    Panel2 = estilo::Novo<QFrame>(this, "Panel2");
    Panel2->setFixedHeight(46);
    Panel2->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 #ffffff, stop:0.5 #eef3f9, stop:1 #c9d7ea); "
                                         "border-bottom: 1px solid #c8d2de; }"));
    QHBoxLayout *faixa = estilo::Linha(Panel2, {10, 3, 10, 3});
    Image1 = estilo::Novo<QLabel>(Panel2, "Image1");
    // Image1 is drawn at the screen's pixel ratio; Image2 keeps the default ratio because it is
    // painted on printed pages.
    Image1->setPixmap(arte::Logotipo(QSize(220, 40), devicePixelRatioF()));
    faixa->addWidget(Image1);
    faixa->addStretch(1);
    Image2 = estilo::Novo<QLabel>(Panel2, "Image2");
    Image2->setPixmap(arte::Logotipo(QSize(180, 56)));
    Image2->hide();
    faixa->addWidget(Image2);
    layout->addWidget(Panel2);
}

void TdfmSuperClassePesquisar::MontarTituloSemLateral(QVBoxLayout *layout)
{
    // Title strip used instead of the side panel (Lateral).
    pnlDescricao2 = estilo::Novo<QFrame>(this, "pnlDescricao2");
    QHBoxLayout *l2 = estilo::Linha(pnlDescricao2, {4, 2, 4, 2}, 4);
    SpeedButton1 = estilo::CriarBotaoSair(pnlDescricao2, "SpeedButton1");
    pnlDescricao3 = estilo::CriarTitulo(pnlDescricao2, "pnlDescricao3");
    l2->addWidget(SpeedButton1);
    l2->addWidget(pnlDescricao3, 1);
    // The strip stays hidden until FormCreate shows it for Lateral.
    pnlDescricao2->hide();
    layout->addWidget(pnlDescricao2);
}

void TdfmSuperClassePesquisar::MontarAreas(QVBoxLayout *layout)
{
    auto *divisor = new QSplitter(Qt::Horizontal, this);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    divisor->setChildrenCollapsible(false);
    layout->addWidget(divisor, 1);

    MontarPainelLateral(divisor);
    MontarAreaPrincipal(divisor);

    // Both panels already have divisor as parent; addWidget fixes their order as 0 and 1, and
    // stretch factor 1 gives extra width to Panel3.
    divisor->addWidget(Panel1);
    divisor->addWidget(Panel3);
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({210, 900});
}

void TdfmSuperClassePesquisar::MontarPainelLateral(QSplitter *divisor)
{
    Panel1 = estilo::Novo<QFrame>(divisor, "Panel1");
    Panel1->setMinimumWidth(170);
    QVBoxLayout *lateral = estilo::Coluna(Panel1, {0, 0, 0, 0}, 0);
    Panel6 = estilo::Novo<QFrame>(Panel1, "Panel6");
    QHBoxLayout *l6 = estilo::Linha(Panel6, {4, 4, 4, 4});
    sbSair = estilo::CriarBotaoSair(Panel6, "sbSair");
    l6->addWidget(sbSair);
    l6->addStretch(1);
    lateral->addWidget(Panel6);
    tvrDados = estilo::Novo<QTreeWidget>(Panel1, "tvrDados");
    tvrDados->setHeaderHidden(true);
    tvrDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvrDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvrDados->setAllColumnsShowFocus(true);
    tvrDados->setExpandsOnDoubleClick(true);
    // Selecting a tree item, by mouse or by keyboard, expands it.
    connect(tvrDados, &QTreeWidget::currentItemChanged, tvrDados, [](QTreeWidgetItem *atual) {
        if (atual)
            atual->setExpanded(true);  // auto-expand
    });
    lateral->addWidget(tvrDados, 1);
    pnlOpcoes = estilo::Novo<QFrame>(Panel1, "pnlOpcoes");
    QVBoxLayout *lo = estilo::Coluna(pnlOpcoes, {4, 4, 4, 4});
    // Auto-exclusive keeps only one checkable option button of pnlOpcoes checked;
    // SetDescricaoCadastro puts the description on this button while pnlOpcoes has fewer than
    // three direct child widgets.
    sbCadastro = estilo::Novo<QToolButton>(pnlOpcoes, "sbCadastro");
    sbCadastro->setCheckable(true);
    sbCadastro->setChecked(true);
    sbCadastro->setAutoExclusive(true);
    sbCadastro->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbCadastro->setIcon(arte::IconeBarra(arte::ibAbrir));
    sbCadastro->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lo->addWidget(sbCadastro);
    lateral->addWidget(pnlOpcoes);
}

void TdfmSuperClassePesquisar::MontarAreaPrincipal(QSplitter *divisor)
{
    Panel3 = estilo::Novo<QFrame>(divisor, "Panel3");
    QVBoxLayout *principal = estilo::Coluna(Panel3, {0, 0, 0, 0}, 0);
    pnlDescricao = estilo::CriarTitulo(Panel3, "pnlDescricao");
    principal->addWidget(pnlDescricao);
    MontarBarraFerramentas(principal);

    PnlPesquisa = estilo::Novo<QWidget>(Panel3, "PnlPesquisa");
    PnlPesquisa->setToolTip(QStringLiteral("[F8] oculta a consulta detalhada"));
    // Height 0 hides the criteria summary until MontarCriterios sizes it; F8 toggles its
    // visibility when KeyPreview is on.
    PnlPesquisa->setFixedHeight(0);
    PnlPesquisa->setAutoFillBackground(true);
    principal->addWidget(PnlPesquisa);

    MontarGrade(principal);
}

void TdfmSuperClassePesquisar::MontarBarraFerramentas(QVBoxLayout *principal)
{
    tbGeral = estilo::Novo<QToolBar>(Panel3, "tbGeral");
    tbGeral->setMovable(false);
    tbGeral->setFloatable(false);
    tbGeral->setIconSize(QSize(28, 28));
    tbGeral->setStyleSheet(QStringLiteral("QToolBar#tbGeral { border-bottom: 1px solid #c8d2de; spacing: 2px; }"));
    // Every toolbar button shows its text under its icon and is added to tbGeral in the order it
    // is created.
    auto botao = [this](const char *nome, const QString &texto, const QString &dica, const QIcon &icone) {
        QToolButton *b = estilo::CriarBotao(tbGeral, nome, texto, dica, icone, Qt::ToolButtonTextUnderIcon);
        tbGeral->addWidget(b);
        return b;
    };
    tbNovo = botao("tbNovo", QStringLiteral("&Novo"), QStringLiteral("Novo registro"), arte::IconeBarra(arte::ibNovo));
    // Alt+A already belongs to "Atualizar": the bar's "Abrir" answers Alt+B (Enter on a row opens too).
    tbAbrir = botao("tbAbrir", QStringLiteral("A&brir"), QStringLiteral("Abrir o registro selecionado (Enter)"),
                    arte::IconeBarra(arte::ibAbrir));
    tbExcluir = botao("tbExcluir", QStringLiteral("&Excluir"), QStringLiteral("Excluir o registro selecionado"),
                      arte::IconeBarra(arte::ibExcluir));
    tbGeral->addSeparator();
    tbPesquisar = botao("tbPesquisar", QStringLiteral("&Pesquisar"), QStringLiteral("Pesquisar registros"),
                        arte::IconeBarra(arte::ibPesquisar));
    tbImprimir = botao("tbImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"),
                       arte::IconeBarra(arte::ibImprimir));
    tbGeral->addSeparator();
    tbAtualizar = botao("tbAtualizar", QStringLiteral("&Atualizar"), QStringLiteral("Atualizar a lista"),
                        estilo::IconeAtualizar());
    ToolButton4 = botao("ToolButton4", QStringLiteral("E&xportar"), QStringLiteral("Exportar para planilha"),
                        arte::IconeBarra(arte::ibExportar));
    principal->addWidget(tbGeral);
}

void TdfmSuperClassePesquisar::MontarGrade(QVBoxLayout *principal)
{
    cxGrid1 = estilo::Novo<ui::TDBGrid>(Panel3, "cxGrid1");
    // tvDados and cxGrid1 point at the same grid.
    tvDados = cxGrid1;
    cxGrid1->SetBuscaIncremental(true);
    // The custom policy makes the view emit customContextMenuRequested, which MontarMenuGrade uses
    // to pop up mpGrid.
    cxGrid1->Vista()->setContextMenuPolicy(Qt::CustomContextMenu);
    principal->addWidget(cxGrid1, 1);
    stStatus = estilo::CriarFaixaEstado(Panel3, "stStatus");
    stStatus->hide();
    principal->addWidget(stStatus);
}

void TdfmSuperClassePesquisar::MontarMenuGrade()
{
    // Pop-up menu of the grid.
    mpGrid = estilo::Novo<QMenu>(this, "mpGrid");
    mpNovo = estilo::AdicionarItem(mpGrid, "mpNovo", QStringLiteral("Novo"), arte::IconeBarra(arte::ibNovo));
    mpExcluir = estilo::AdicionarItem(mpGrid, "mpExcluir", QStringLiteral("Excluir"), arte::IconeBarra(arte::ibExcluir));
    mpAbrir = estilo::AdicionarItem(mpGrid, "mpAbrir", QStringLiteral("Abrir"), arte::IconeBarra(arte::ibAbrir));
    // The position arrives in viewport coordinates, so it is mapped from the viewport, not from
    // the view, to place the menu under the mouse.
    connect(cxGrid1->Vista(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { mpGrid->popup(cxGrid1->Vista()->viewport()->mapToGlobal(p)); });
}

void TdfmSuperClassePesquisar::MontarDados()
{
    cpRelatorios = estilo::Novo<report::ImpressoraGrade>(this, "cpRelatorios");
    cdDados = estilo::Novo<db::TClientDataSet>(this, "cdDados");
    // cdDadosBeforeOpen: every opening goes through the list's provider.
    cdDados->BeforeOpen = [this](db::TDataSet *) { cdDados->SetProvider(Provider); };
}

void TdfmSuperClassePesquisar::LigarComandos()
{
    // Each signal runs its handler through ui::Proteger; the lambda takes no arguments, so values
    // such as clicked(bool) are dropped.
    auto ligar = [this](auto *emissor, auto sinal, void (TdfmSuperClassePesquisar::*metodo)()) {
        connect(emissor, sinal, this, [this, metodo] { ui::Proteger([this, metodo] { (this->*metodo)(); }); });
    };
    for (QAction *a : {novo1, mpNovo})
        ligar(a, &QAction::triggered, &TdfmSuperClassePesquisar::sbNovoClick);
    ligar(tbNovo, &QToolButton::clicked, &TdfmSuperClassePesquisar::sbNovoClick);
    ligar(mpAbrir, &QAction::triggered, &TdfmSuperClassePesquisar::mpAbrirClick);
    // A double click or Enter on a grid row opens the record, the same as mpAbrir, tbAbrir and
    // Abrir1.
    ligar(cxGrid1, &ui::TDBGrid::DuploClique, &TdfmSuperClassePesquisar::mpAbrirClick);
    ligar(cxGrid1, &ui::TDBGrid::EnterPressionado, &TdfmSuperClassePesquisar::mpAbrirClick);
    ligar(tbAbrir, &QToolButton::clicked, &TdfmSuperClassePesquisar::mpAbrirClick);
    ligar(Abrir1, &QAction::triggered, &TdfmSuperClassePesquisar::mpAbrirClick);
    for (QAction *a : {Excluit1, mpExcluir})
        ligar(a, &QAction::triggered, &TdfmSuperClassePesquisar::sbExcluirClick);
    ligar(tbExcluir, &QToolButton::clicked, &TdfmSuperClassePesquisar::sbExcluirClick);
    ligar(tbPesquisar, &QToolButton::clicked, &TdfmSuperClassePesquisar::sbPesquisarClick);
    ligar(Pesquisar1, &QAction::triggered, &TdfmSuperClassePesquisar::sbPesquisarClick);
    ligar(tbImprimir, &QToolButton::clicked, &TdfmSuperClassePesquisar::sbImprimirClick);
    ligar(Imprimir1, &QAction::triggered, &TdfmSuperClassePesquisar::sbImprimirClick);
    ligar(tbAtualizar, &QToolButton::clicked, &TdfmSuperClassePesquisar::tbAtualizarClick);
    ligar(ToolButton4, &QToolButton::clicked, &TdfmSuperClassePesquisar::ToolButton4Click);
    ligar(sbSair, &QToolButton::clicked, &TdfmSuperClassePesquisar::sbSairClick);
    // SpeedButton1 is the exit button of the title strip that replaces the side panel.
    ligar(SpeedButton1, &QToolButton::clicked, &TdfmSuperClassePesquisar::sbSairClick);
    ligar(Sair1, &QAction::triggered, &TdfmSuperClassePesquisar::sbSairClick);
}

TdfmSuperClassePesquisar::~TdfmSuperClassePesquisar()
{
    // The application-wide filter from SetKeyPreview is removed, and the AfterOpen callbacks,
    // which capture this, are detached from datasets not owned by this screen.
    if (m_keyPreview)
        qApp->removeEventFilter(this);
    if (m_clientMaster && m_clientMaster != cdDados)
        m_clientMaster->AfterOpen = nullptr;
    if (m_queryMaster)
        m_queryMaster->AfterOpen = nullptr;
}

void TdfmSuperClassePesquisar::FormCreate()
{
    Pesquisa = false;
    // PsqQtddItens caps how many criteria MontarCriterios shows.
    PsqQtddItens = 20;
    // With Lateral, the side panel and the main title give way to the top title strip.
    if (Lateral) {
        pnlDescricao->hide();
        Panel1->hide();
        pnlDescricao2->show();
    }
}

// --- properties --------------------------------------------------------------------------------------

void TdfmSuperClassePesquisar::SetQueryMaster(db::TSQLQuery *consulta)
{
    // Giving a query master turns rights checking on before AplicarPermissoes runs.
    ValidaUsuario = true;
    // The previous master's callback is cleared, so only the current query calls back into this
    // screen.
    if (m_queryMaster)
        m_queryMaster->AfterOpen = nullptr;
    m_queryMaster = consulta;
    if (consulta)
        consulta->Close();
    AplicarPermissoes();
    if (consulta)
        consulta->AfterOpen = [this](db::TDataSet *ds) { QueryMasterAfterOpen(ds); };
}

void TdfmSuperClassePesquisar::SetClientMaster(db::TClientDataSet *cliente)
{
    if (m_clientMaster)
        m_clientMaster->AfterOpen = nullptr;
    m_clientMaster = cliente;
    if (cliente) {
        cliente->Close();
        cliente->AfterOpen = [this](db::TDataSet *ds) { cdDadosAfterOpen(ds); };
    }
    AplicarPermissoes();
}

void TdfmSuperClassePesquisar::SetDescricaoCadastro(const QString &descricao)
{
    m_descricao = descricao;
    QString titulo = QStringLiteral("   ") + descricao;
    // The title uses the current tree item's text when the tree has one, otherwise the
    // description; both carry a three-space indent.
    if (tvrDados->topLevelItemCount() > 0 && tvrDados->currentItem())
        titulo = QStringLiteral("   ") + tvrDados->currentItem()->text(0);
    pnlDescricao->setText(titulo);
    pnlDescricao3->setText(titulo);
    if (pnlOpcoes->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size() < 3)
        sbCadastro->setText(descricao);
}

void TdfmSuperClassePesquisar::SetKeyPreview(bool v)
{
    // Setting the same value again does nothing, so the filter is never installed twice or removed
    // when absent.
    if (v == m_keyPreview)
        return;
    m_keyPreview = v;
    if (v)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TdfmSuperClassePesquisar::QueryMasterAfterOpen(db::TDataSet *) {}
void TdfmSuperClassePesquisar::cdDadosAfterOpen(db::TDataSet *) {}

// --- rights ----------------------------------------------------------------------------------------------

void TdfmSuperClassePesquisar::AplicarPermissoes()
{
    // Novo needs the "I" right only while ValidaUsuario is set, but Excluir always needs "E"; the
    // menu items follow their toolbar buttons.
    tbNovo->setEnabled(ValidaUsuario ? TemPermissao(QStringLiteral("I")) : true);
    novo1->setEnabled(tbNovo->isEnabled());
    mpNovo->setEnabled(tbNovo->isEnabled());
    tbExcluir->setEnabled(TemPermissao(QStringLiteral("E")));
    mpExcluir->setEnabled(tbExcluir->isEnabled());
    Excluit1->setEnabled(tbExcluir->isEnabled());
}

// --- showing and closing -------------------------------------------------------------------------------

void TdfmSuperClassePesquisar::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Only showings started by the program run FormShow; a window-system show, such as a restore
    // after minimising, leaves the data untouched.
    if (!evento->spontaneous())
        ui::Proteger([this] { FormShow(); });
}

void TdfmSuperClassePesquisar::FormShow()
{
    // With AbreFiltro the filter dialog runs first and, if accepted, reopens the list itself;
    // otherwise the client master is reopened directly.
    if (AbreFiltro) {
        Pesquisar();
    } else if (m_clientMaster) {
        m_clientMaster->Close();
        m_clientMaster->Open();
    }
    cxGrid1->setFocus();
}

void TdfmSuperClassePesquisar::FormClose()
{
    if (m_clientMaster)
        m_clientMaster->AfterOpen = nullptr;
}

void TdfmSuperClassePesquisar::closeEvent(QCloseEvent *evento)
{
    ui::Proteger([this] { FormClose(); });
    QDialog::closeEvent(evento);
}

void TdfmSuperClassePesquisar::sbSairClick() { close(); }

bool TdfmSuperClassePesquisar::FormKeyPress(int tecla)
{
    // Returning true tells keyPressEvent the key is handled, so QDialog's own Escape and Enter
    // handling is skipped.
    if (tecla == Qt::Key_Escape) {
        close();
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (!estilo::ClicarBotaoComFoco(this))
            focusNextChild();
        return true;
    }
    return false;
}

bool TdfmSuperClassePesquisar::FormKeyDown(int tecla)
{
    if (tecla == Qt::Key_F8) {
        PnlPesquisa->setVisible(!PnlPesquisa->isVisible());
        return true;
    }
    return false;
}

void TdfmSuperClassePesquisar::keyPressEvent(QKeyEvent *evento)
{
    bool usada = false;
    // Keys with Ctrl, Alt or Shift skip FormKeyPress and go straight to QDialog.
    if (evento->modifiers() == Qt::NoModifier || evento->modifiers() == Qt::KeypadModifier)
        ui::Proteger([&] { usada = FormKeyPress(evento->key()); });
    if (!usada)
        QDialog::keyPressEvent(evento);
}

bool TdfmSuperClassePesquisar::eventFilter(QObject *objeto, QEvent *evento)
{
    // The filter sees key presses across the application but acts only for widgets inside this
    // window; a key FormKeyDown handles never reaches the focused widget.
    if (m_keyPreview && evento->type() == QEvent::KeyPress && objeto->isWidgetType() &&
        static_cast<QWidget *>(objeto)->window() == this) {
        bool usada = false;
        ui::Proteger([&] { usada = FormKeyDown(static_cast<QKeyEvent *>(evento)->key()); });
        if (usada)
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// --- editor --------------------------------------------------------------------------------------------

bool TdfmSuperClassePesquisar::ListaComDados() const
{
    return m_clientMaster && m_clientMaster->Active() && !m_clientMaster->IsEmpty();
}

std::unique_ptr<TdfmSuperClasseCadastro> TdfmSuperClassePesquisar::CriarEditor()
{
    std::unique_ptr<TdfmSuperClasseCadastro> editor =
        CriarTelaRegistrada<TdfmSuperClasseCadastro>(FormCadastro, this, "cadastro");
    ui::DefinirNomeComponente(editor.get(), FormCadastro.mid(1));
    return editor;
}

void TdfmSuperClassePesquisar::PassarChaves(TdfmSuperClasseCadastro *editor) const
{
    // ValoresChave is grown to the length of CamposChave; entries beyond that are left as they
    // are.
    while (editor->ValoresChave.size() < CamposChave.size())
        editor->ValoresChave.append(QString());
    const bool comDados = ListaComDados();
    // With no data every key is "0"; otherwise each key is read from the client master's current
    // row.
    for (int i = 0; i < CamposChave.size(); ++i)
        editor->ValoresChave[i] =
            comDados ? m_clientMaster->FieldByName(CamposChave.at(i))->AsString() : QStringLiteral("0");
}

bool TdfmSuperClassePesquisar::AntesAbrirCadastro(TdfmSuperClasseCadastro *) { return true; }
void TdfmSuperClassePesquisar::DepoisAbrirCadastro(TdfmSuperClasseCadastro *) {}

bool TdfmSuperClassePesquisar::AbrirCadastro(QChar status)
{
    // Without FormCadastro there is no editor, and the caller gets false.
    if (FormCadastro.isEmpty())
        return false;
    std::unique_ptr<TdfmSuperClasseCadastro> editor = CriarEditor();
    editor->SetValidaUsuario(ValidaUsuario);
    PassarChaves(editor.get());
    editor->SetStatus(status);
    // DepoisAbrirCadastro runs even when AntesAbrirCadastro kept the editor from showing.
    if (AntesAbrirCadastro(editor.get()))
        editor->exec();
    DepoisAbrirCadastro(editor.get());
    // The list is reopened only when the editor reports a change; the editor is deleted when this
    // method returns.
    if (m_clientMaster && m_clientMaster->Active() && editor->OcorreuManutencao()) {
        m_clientMaster->Close();
        m_clientMaster->Open();
    }
    return true;
}

bool TdfmSuperClassePesquisar::Novo() { return AbrirCadastro(QLatin1Char('I')); }

bool TdfmSuperClassePesquisar::Alterar()
{
    // Status 'A' is chosen when rights are not checked or the "A" right is held; otherwise the
    // record opens with 'C'.
    if (m_queryMaster && m_queryMaster->Active() && !m_queryMaster->IsEmpty())
        AbrirCadastro(!ValidaUsuario || TemPermissao(QStringLiteral("A")) ? QLatin1Char('A') : QLatin1Char('C'));
    return false;
}

bool TdfmSuperClassePesquisar::Excluir()
{
    if (!ListaComDados())
        return false;
    // The editor is never shown; it deletes the record whose keys come from the current row.
    std::unique_ptr<TdfmSuperClasseCadastro> editor = CriarEditor();
    editor->SetOwnerPesquisa(this);
    PassarChaves(editor.get());
    const bool resultado = editor->ExcluirPorChave();
    if (resultado) {
        OcorreuExclusao = true;
        cxGrid1->Vista()->viewport()->update();
        m_clientMaster->Close();
        m_clientMaster->Open();
    }
    return resultado;
}

void TdfmSuperClassePesquisar::sbNovoClick() { Novo(); }

void TdfmSuperClassePesquisar::mpAbrirClick()
{
    // With an empty grid or no FormCadastro nothing opens.
    if (cxGrid1->RowCount() > 0 && !FormCadastro.isEmpty())
        AbrirCadastro(QLatin1Char('C'));
}

void TdfmSuperClassePesquisar::sbExcluirClick()
{
    if (!ListaComDados()) {
        ui::MostrarMensagem(QStringLiteral("Não existem dados para serem excluídos !"));
        return;
    }
    // The flag is reset before each attempt, so afterwards it reflects only this deletion.
    OcorreuExclusao = false;
    Excluir();
}

// --- search and criteria ----------------------------------------------------------------------------------

bool TdfmSuperClassePesquisar::Pesquisar()
{
    // Throws when FormFiltro is not registered or is not a filter dialog. The filter shares this
    // screen's master query and client data set.
    std::unique_ptr<TdfmSuperClasseFiltro> filtro =
        CriarTelaRegistrada<TdfmSuperClasseFiltro>(FormFiltro, this, "filtro");
    ui::DefinirNomeComponente(filtro.get(), FormFiltro);
    filtro->SetOwnerPesquisa(this);
    filtro->QueryFiltro = m_queryMaster;
    filtro->ClientFiltro = m_clientMaster;
    filtro->exec();
    // The summary is rebuilt after the dialog closes, whether it was accepted or cancelled.
    if (Pesquisa)
        MontarCriterios(filtro.get());
    return true;
}

void TdfmSuperClassePesquisar::MontarCriterios(QWidget *filtro)
{
    // Deletes the labels Desc1 to DescN left by the previous summary, and then resets the count
    // and the height.
    for (int i = 1; i <= m_rotulosCriterios; ++i)
        delete PnlPesquisa->findChild<QLabel *>(QStringLiteral("Desc%1").arg(i), Qt::FindDirectChildrenOnly);
    m_rotulosCriterios = 0;
    PnlPesquisa->setFixedHeight(0);

    QStringList itens;
    ColetarCriterios(filtro, QString(), itens);
    // A stable sort keeps entries with equal keys in the order they were collected.
    std::stable_sort(itens.begin(), itens.end(), [](const QString &a, const QString &b) {
        return ChaveOrdenacao(a) < ChaveOrdenacao(b);
    });

    // A negative PsqQtddItens counts as 0, and zero items leave the panel at height 0.
    const int quantidade = std::min<qsizetype>(itens.size(), std::max(0, PsqQtddItens));
    if (quantidade == 0)
        return;
    // Each criterion has a bold caption 75 wide at x and its value 216 wide at x+77, and the next
    // one starts 297 further on, so columns start at 8, 305 and 602. Seven criteria make rows of
    // 3, 3 and 1, giving a height of 35 + 2×24 = 83.
    int altura = 35, x = 8, y = 8, naLinha = 0;
    QFont negrito(QStringLiteral("Verdana"), 8);
    negrito.setBold(true);
    const QFont normal(QStringLiteral("Verdana"), 8);
    auto novoRotulo = [&](const QString &texto, const QFont &fonte, int largura, bool moldura) {
        auto *l = new QLabel(PnlPesquisa);
        l->setObjectName(QStringLiteral("Desc%1").arg(++m_rotulosCriterios));
        l->setText(texto);
        l->setFont(fonte);
        l->setTextFormat(Qt::PlainText);
        if (moldura) {
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Raised);
        }
        l->setGeometry(x, y, largura, 20);
        l->show();
    };
    for (int i = 0; i < quantidade; ++i) {
        // The text after the first '$' is split at its first '#': the caption is cut to 10
        // characters and the value to 30.
        const QString resto = itens.at(i).section(QLatin1Char('$'), 1);
        const int cerquilha = resto.indexOf(QLatin1Char('#'));
        const QString legenda = cerquilha < 0 ? resto : resto.left(cerquilha);
        QString valor = cerquilha < 0 ? QString() : resto.mid(cerquilha + 1);
        if (valor.isEmpty())
            valor = QStringLiteral("----o----");
        novoRotulo(legenda.left(10), negrito, 75, true);
        x += 77;
        novoRotulo(valor.left(30), normal, 216, false);
        x += 220;
        // A new row starts only if more criteria follow, so a full last row adds no height.
        if (++naLinha == 3 && i + 1 < quantidade) {
            naLinha = 0;
            x = 8;
            y += 24;
            altura += 24;
        }
    }
    PnlPesquisa->setFixedHeight(altura);
}

void TdfmSuperClassePesquisar::sbPesquisarClick() { Pesquisar(); }

// --- print, refresh, export --------------------------------------------------------------------------------

bool TdfmSuperClassePesquisar::Imprimir()
{
    // All rows are read before counting, so the printout covers the whole list and not only the
    // loaded part.
    db::TDataSet *dados = cxGrid1->DataSource() ? cxGrid1->DataSource()->DataSet() : nullptr;
    // The printout holds every row of the list.
    cxGrid1->LerTodasAsLinhas();
    if (dados && dados->Active() && dados->RecordCount() > 0) {
        cpRelatorios->Visualizar(this);
        return true;
    }
    ui::MostrarMensagem(QStringLiteral("Nenhum(a)") + m_descricao + QStringLiteral(" selecionado(a)!!"),
                        QStringLiteral("Atenção"), ui::Icone::Erro);
    return false;
}

void TdfmSuperClassePesquisar::sbImprimirClick() { Imprimir(); }

report::LinkGrade *TdfmSuperClassePesquisar::CriarLinkGrade()
{
    // The link prints the grid's view with the screen description as title, and its page header is
    // drawn by cpRelatoriosCustomDrawPageHeader.
    auto link = std::make_shared<report::LinkGrade>(cxGrid1->Vista());
    link->titulo = m_descricao;
    link->AoDesenharCabecalho = [this](report::LinkGrade &l, QPainter &p, int indice, const QRectF &r, int num,
                                       int den) { cpRelatoriosCustomDrawPageHeader(l, p, indice, r, num, den); };
    return cpRelatorios->AdicionarLink(link);
}

void TdfmSuperClassePesquisar::cpRelatoriosCustomDrawPageHeader(report::LinkGrade &link, QPainter &canvas,
                                                                 int indicePagina, const QRectF &retangulo,
                                                                 int numerador, int denominador)
{
    const QPixmap figura = Image2->pixmap();
    if (!figura.isNull() && denominador != 0) {
        // The logo is scaled by numerador/denominador; for example 180×56 at 1/2 gives 90×28. A
        // zero denominator skips the logo.
        const QSizeF tamanho(figura.width() * numerador / double(denominador),
                             figura.height() * numerador / double(denominador));
        canvas.drawPixmap(QRectF(retangulo.topLeft(), tamanho), figura, QRectF(figura.rect()));
    }
    QFont fonte = canvas.font();
    fonte.setPointSize(16);
    fonte.setBold(true);
    canvas.setFont(fonte);
    canvas.setPen(Qt::black);
    // The page index starts at 0 and is shown from 1. The page count is drawn at the bottom right
    // and the description in the centre.
    const QString pagina = QString::asprintf("Pagina %d de %d", indicePagina + 1, link.PageCount());
    canvas.drawText(retangulo, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, pagina);
    canvas.drawText(retangulo, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_descricao);
}

void TdfmSuperClassePesquisar::tbAtualizarClick()
{
    // Without a client master the refresh does nothing.
    if (!m_clientMaster)
        return;
    m_clientMaster->Close();
    m_clientMaster->Open();
}

void TdfmSuperClassePesquisar::ToolButton4Click()
{
    if (!ListaComDados()) {
        ui::MostrarMensagem(QStringLiteral("Não existem dados para exportação !"));
        return;
    }
    // All rows are read first, so the export covers the whole list.
    cxGrid1->LerTodasAsLinhas();
    ExportarExcel(m_descricao, Titulo, SubTitulo, tvDados, m_clientMaster);
}

}  // namespace tavu
