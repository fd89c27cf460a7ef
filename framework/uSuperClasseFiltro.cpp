/*
 * Builds the search dialog: a button bar with Sair and Limpar, a status strip, and a criteria
 * panel whose grid layout sits above the Pesquisar button. Pesquisar runs PrepararFiltro and then
 * AplicarFiltro, which reopens ClientFiltro and accepts the dialog. Limpar clears the dialog's
 * fields and Sair rejects it. QueryFiltro and ClientFiltro must be assigned before the dialog
 * runs. Enter in a criterion runs the search, and each showing places Pesquisar after the last
 * criterion in the Tab order.
 */
#include "framework/uSuperClasseFiltro.h"

#include <QKeyEvent>

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/uFuncoes.h"
#include "framework/EstiloTelas.h"
#include "platform/db/DB.h"
#include "platform/ui/Mensagens.h"
#include "foundation/ArteTavu.h"

namespace tavu {

TdfmSuperClasseFiltro::TdfmSuperClasseFiltro(QWidget *parent) : QDialog(parent)
{
    // Only the system menu: no minimise, maximise or help buttons.
    QVBoxLayout *layout = estilo::MontarMoldura(
        this, {.nome = "dfmSuperClasseFiltro", .titulo = QStringLiteral("Pesquisa"), .minimo = {440, 260},
               .inicial = {520, 320},
               .bordas = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint});

    pnlBotoes = estilo::CriarBarraBotoes(this, "pnlBotoes");
    QHBoxLayout *barra = estilo::LayoutBarra(pnlBotoes);
    btnSair = estilo::CriarBotaoSair(pnlBotoes, "btnSair");
    SpeedButton2 = estilo::CriarBotao(pnlBotoes, "SpeedButton2", QStringLiteral("&Limpar"),
                                      QStringLiteral("Limpar os critérios"), estilo::IconeLimpar());
    barra->addWidget(btnSair);
    barra->addWidget(SpeedButton2);
    barra->addStretch(1);
    layout->addWidget(pnlBotoes);

    pnlEstado = estilo::CriarFaixaEstado(this, "pnlEstado");
    pnlEstado->setText(QStringLiteral(" Informe os critérios da pesquisa"));
    layout->addWidget(pnlEstado);

    pnlPedido = estilo::Novo<QWidget>(this, "pnlPedido");
    QVBoxLayout *pedido = estilo::Coluna(pnlPedido, {14, 12, 14, 12}, 8);
    // Created without a parent; adding it to the pedido layout makes that layout its owner, so it
    // is never deleted here.
    m_criterios = new QGridLayout;
    m_criterios->setHorizontalSpacing(10);
    m_criterios->setVerticalSpacing(4);
    pedido->addLayout(m_criterios);
    pedido->addStretch(1);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    SpeedButton1 = estilo::CriarBotao(pnlPedido, "SpeedButton1", QStringLiteral("&Pesquisar"),
                                      QStringLiteral("Pesquisar"), arte::IconeBarra(arte::ibPesquisar));
    SpeedButton1->setAutoRaise(false);
    SpeedButton1->setFocusPolicy(Qt::StrongFocus);  // reached with Tab after the criteria
    SpeedButton1->setMinimumWidth(110);
    rodape->addWidget(SpeedButton1);
    pedido->addLayout(rodape);
    layout->addWidget(pnlPedido, 1);

    // Each click runs its handler inside ui::Proteger, so a handler that throws is dealt with
    // there and not inside the Qt signal.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ui::Proteger([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ui::Proteger([this] { SpeedButton2Click(); }); });
    connect(btnSair, &QToolButton::clicked, this, [this] { ui::Proteger([this] { btnSairClick(); }); });
}

TdfmSuperClasseFiltro::~TdfmSuperClasseFiltro() = default;

void TdfmSuperClasseFiltro::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    QWidget *ultimo = nullptr;
    // Walks the focus chain once around from the dialog and keeps the last widget of this window
    // that takes Tab focus, apart from SpeedButton1 itself.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (w != SpeedButton1 && w->window() == this && (w->focusPolicy() & Qt::TabFocus))
            ultimo = w;
    // Only a widget inside pnlPedido is moved ahead of Pesquisar, so a bar button that ends the
    // chain leaves the order unchanged.
    if (ultimo && pnlPedido->isAncestorOf(ultimo))
        setTabOrder(ultimo, SpeedButton1);
}

bool TdfmSuperClasseFiltro::PrepararFiltro()
{
    // The query is closed before its statement is emptied, so the statement never changes while
    // the query is open.
    QueryFiltro->Close();
    QueryFiltro->SQL().clear();
    return true;
}

bool TdfmSuperClasseFiltro::AplicarFiltro()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The guard restores the cursor even when Open throws; accept lies outside the block, so
        // an exception skips it and the dialog stays open.
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        ClientFiltro->Close();
        ClientFiltro->Open();
        FormatarDatas(QueryFiltro);
        // The list shows the cached data set: its date-time columns get the same format.
        FormatarDatas(ClientFiltro);
    }
    accept();
    return true;
}

void TdfmSuperClasseFiltro::SpeedButton1Click()
{
    // An override of PrepararFiltro that returns false stops the search before any data is
    // reopened.
    if (PrepararFiltro())
        AplicarFiltro();
}

void TdfmSuperClasseFiltro::SpeedButton2Click() { LimparCampos(this); }

void TdfmSuperClasseFiltro::btnSairClick() { reject(); }

void TdfmSuperClasseFiltro::keyPressEvent(QKeyEvent *evento)
{
    // A focused button takes Enter first, so Enter on Limpar clears the fields instead of
    // searching.
    if (estilo::EnterNoBotaoComFoco(this, evento))
        return;
    // Enter in a criterion searches, as a clerk who has just typed what to look for expects.
    const bool enter = (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
                       (evento->modifiers() == Qt::NoModifier || evento->modifiers() == Qt::KeypadModifier);
    QWidget *foco = QApplication::focusWidget();
    // Enter with Ctrl or Shift, or with focus outside pnlPedido, or with Pesquisar disabled, falls
    // through to QDialog's own handling.
    if (enter && foco && pnlPedido->isAncestorOf(foco) && SpeedButton1->isEnabled()) {
        SpeedButton1->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

}  // namespace tavu
