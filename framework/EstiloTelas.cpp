/*
 * Builds the framework screens' look from Qt widgets. MontarMoldura gives a dialog its name,
 * caption, border flags, emblem and sizes, and returns its margin-less top column. The other
 * builders create named layouts, menus, button bars, speed buttons, status strips and titles, and
 * style sheets are scoped to each component's own object name. PriorizarBotoes puts one event
 * filter on a menu bar and its buttons to settle ambiguous Alt accelerators in the buttons'
 * favour. ClicarBotaoComFoco and EnterNoBotaoComFoco let Enter click a focused button, and style
 * icons are cached for the style in use.
 */
#include "framework/EstiloTelas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/ArteTavu.h"


namespace tavu::estilo {

QVBoxLayout *MontarMoldura(QDialog *tela, const Moldura &moldura)
{
    tela->setObjectName(QString::fromLatin1(moldura.nome));
    tela->setWindowTitle(moldura.titulo);
    if (moldura.bordas) {
        tela->setWindowFlags(*moldura.bordas);
    } else {
        tela->setWindowFlags(tela->windowFlags() | Qt::WindowMinMaxButtonsHint);
        tela->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    }
    // Drawn once a run: every screen opened carries the same emblem.
    static const QIcon emblema(arte::Emblema(64));
    tela->setWindowIcon(emblema);
    tela->setMinimumSize(moldura.minimo);
    tela->resize(moldura.inicial);
    // Created on tela, the column becomes the dialog's layout and is owned by it; zero margins and
    // spacing let bars run edge to edge.
    auto *layout = new QVBoxLayout(tela);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

namespace {

// Shared by Coluna and Linha: the box is created on dono, so it becomes dono's layout, and takes
// the given margins.
template <class Caixa>
Caixa *NovaCaixa(QWidget *dono, const QMargins &margens, int espaco)
{
    auto *caixa = new Caixa(dono);
    caixa->setContentsMargins(margens);
    // The default negative espaco leaves the style's spacing; 0 is applied and packs items tight.
    if (espaco >= 0)
        caixa->setSpacing(espaco);
    return caixa;
}

}  // namespace

QVBoxLayout *Coluna(QWidget *dono, const QMargins &margens, int espaco)
{
    return NovaCaixa<QVBoxLayout>(dono, margens, espaco);
}

QHBoxLayout *Linha(QWidget *dono, const QMargins &margens, int espaco)
{
    return NovaCaixa<QHBoxLayout>(dono, margens, espaco);
}

QMenu *AdicionarMenu(QMenuBar *barra, const char *nome, const QString &texto)
{
    QMenu *menu = barra->addMenu(texto);
    menu->setObjectName(QString::fromLatin1(nome));
    return menu;
}

QAction *AdicionarItem(QMenu *menu, const char *nome, const QString &texto, const QIcon &icone)
{
    // A null icon adds a text-only item rather than one carrying an empty icon.
    QAction *item = icone.isNull() ? menu->addAction(texto) : menu->addAction(icone, texto);
    item->setObjectName(QString::fromLatin1(nome));
    return item;
}

// Built anew on each call; CriarFaixaEstado spells its components into a style sheet.
QColor CorEstado() { return QColor(127, 156, 200); }

QFrame *CriarBarraBotoes(QWidget *pai, const char *nome)
{
    auto *barra = new QFrame(pai);
    barra->setObjectName(QString::fromLatin1(nome));
    barra->setFrameShape(QFrame::NoFrame);
    barra->setAutoFillBackground(true);
    // The selector names this frame only, so the gradient and bottom border do not spread to
    // frames placed inside the bar.
    barra->setStyleSheet(QStringLiteral("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                        "stop:0 #fbfcfe, stop:1 #e6ecf4); border-bottom: 1px solid #c8d2de; }")
                             .arg(QString::fromLatin1(nome)));
    // Saving moves the focus here so that the editor being typed in hands its value over.
    barra->setFocusPolicy(Qt::ClickFocus);
    // LayoutBarra later recovers this layout by casting the frame's layout.
    auto *layout = new QHBoxLayout(barra);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    return barra;
}

QToolButton *CriarBotao(QWidget *pai, const char *nome, const QString &texto, const QString &dica,
                        const QIcon &icone, Qt::ToolButtonStyle estilo)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setStatusTip(dica);
    b->setIcon(icone);
    // Text-under-icon buttons get 28-pixel icons and a width of at least 64; text-beside ones get
    // 20-pixel icons and at least 78, leaving room for the caption beside.
    b->setIconSize(estilo == Qt::ToolButtonTextUnderIcon ? QSize(28, 28) : QSize(20, 20));
    b->setToolButtonStyle(estilo);
    b->setAutoRaise(true);
    // Speed buttons stay out of the Tab order (their Alt accelerators reach them), so Tab walks
    // the screen's own fields.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(estilo == Qt::ToolButtonTextUnderIcon ? 64 : 78);
    return b;
}

QToolButton *CriarBotaoSair(QWidget *pai, const char *nome)
{
    return CriarBotao(pai, nome, QStringLiteral("&Sair"), QStringLiteral("Sair"), arte::IconeBarra(arte::ibSair));
}

// Valid only for frames from CriarBarraBotoes: the static_cast assumes the QHBoxLayout created
// there.
QHBoxLayout *LayoutBarra(QFrame *barra) { return static_cast<QHBoxLayout *>(barra->layout()); }

QLabel *CriarFaixaEstado(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setMinimumHeight(24);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text, so a status message containing "<" or "&" is shown as typed, not read as markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    const QColor c = CorEstado();
    // The colour is written from CorEstado's components, giving rgb(127, 156, 200), under a
    // selector that matches this label's name only.
    l->setStyleSheet(QStringLiteral("QLabel#%1 { background: rgb(%2, %3, %4); color: white; padding: 2px 6px; }")
                         .arg(QString::fromLatin1(nome))
                         .arg(c.red())
                         .arg(c.green())
                         .arg(c.blue()));
    return l;
}

QLabel *CriarTitulo(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setTextFormat(Qt::PlainText);
    l->setMinimumHeight(30);
    QFont f = l->font();
    f.setBold(true);
    // A quarter larger than the inherited size: 8 points become 10.
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel#%1 { color: #1d3557; padding: 2px 6px; background: "
                                    "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #dfe7f2, stop:1 #f7f9fc); }")
                         .arg(QString::fromLatin1(nome)));
    return l;
}

namespace {

// Resolves Alt+letter clashes between a menu-bar title and buttons of the same window.
class PrioridadeBotoes : public QObject
{
public:
    // Parented to the menu bar, so the filter dies with it; buttons are held through QPointer, so
    // one deleted earlier is skipped, not touched.
    PrioridadeBotoes(QMenuBar *menu, const QList<QAbstractButton *> &botoes) : QObject(menu), m_menu(menu)
    {
        for (QAbstractButton *b : botoes)
            m_botoes << b;
    }

    // The watched object is ignored: the same filter sits on the menu bar and every button, and
    // only the event's key matters.
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() != QEvent::Shortcut)
            return false;
        auto *atalho = static_cast<QShortcutEvent *>(evento);
        // Only a shortcut Qt found ambiguous is handled; an unambiguous one takes its normal path.
        if (!atalho->isAmbiguous())
            return false;
        for (const QPointer<QAbstractButton> &b : std::as_const(m_botoes)) {
            // Buttons are tried in the order given; the first visible, enabled one whose "&"
            // letter matches wins, so "&Sair" answers Alt+S.
            if (b && b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == atalho->key()) {
                b->animateClick();
                return true;
            }
        }
        // No button claims it: open the menu whose title carries the accelerator.
        if (m_menu) {
            for (QAction *a : m_menu->actions()) {
                // Only enabled entries that carry a submenu can be opened this way.
                if (a->menu() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == atalho->key()) {
                    // Making the title the active action opens its menu, as Alt+letter would
                    // without the clash.
                    m_menu->setActiveAction(a);
                    return true;
                }
            }
        }
        // False hands an event nobody claimed back to Qt's own handling.
        return false;
    }

private:
    QPointer<QMenuBar> m_menu;
    QList<QPointer<QAbstractButton>> m_botoes;
};

}  // namespace

void PriorizarBotoes(QMenuBar *menu, const QList<QAbstractButton *> &botoes)
{
    // Installed on the menu bar and on each button, since the ambiguous event may be delivered to
    // any of them.
    auto *filtro = new PrioridadeBotoes(menu, botoes);
    menu->installEventFilter(filtro);
    for (QAbstractButton *b : botoes)
        b->installEventFilter(filtro);
}

bool ClicarBotaoComFoco(QWidget *tela)
{
    // Focus is looked up on the top-level window, so tela may be any widget inside it.
    QWidget *foco = tela ? tela->window()->focusWidget() : nullptr;
    // Only push and tool buttons count; check boxes and radio buttons, also QAbstractButton, keep
    // their own key handling.
    if (!foco || !(qobject_cast<QPushButton *>(foco) || qobject_cast<QToolButton *>(foco)))
        return false;
    // Both accepted classes derive from QAbstractButton, which is what gives access to click().
    auto *botao = static_cast<QAbstractButton *>(foco);
    if (!botao->isEnabled() || !botao->isVisible())
        return false;
    botao->click();
    return true;
}

bool EnterNoBotaoComFoco(QWidget *tela, const QKeyEvent *evento)
{
    // Enter on the keypad arrives with KeypadModifier set, so that alone is also accepted;
    // Shift+Enter or Ctrl+Enter are not.
    const bool semModificador = evento->modifiers() == Qt::NoModifier || evento->modifiers() == Qt::KeypadModifier;
    return semModificador && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
           ClicarBotaoComFoco(tela);
}

namespace {

// The style reads its icons' pictures from files each time one is asked for: kept once a run, for
// the application's style of the moment.
QIcon IconeDoEstilo(QStyle::StandardPixmap qual)
{
    // The cache is tied to a style object: QPointer turns null if that style is deleted, which
    // also forces a refill on the next request.
    static QPointer<QStyle> estilo;
    static QHash<int, QIcon> guardados;
    if (estilo != qApp->style()) {
        guardados.clear();
        estilo = qApp->style();
    }
    auto it = guardados.constFind(int(qual));
    // The first request for an icon asks the style; later ones return the stored copy.
    if (it == guardados.constEnd())
        it = guardados.insert(int(qual), qApp->style()->standardIcon(qual));
    return *it;
}

}  // namespace

// Each of these icons goes through the same per-style cache.
QIcon IconeSalvar() { return IconeDoEstilo(QStyle::SP_DialogSaveButton); }
QIcon IconeAtualizar() { return IconeDoEstilo(QStyle::SP_BrowserReload); }
QIcon IconeLimpar() { return IconeDoEstilo(QStyle::SP_DialogResetButton); }
QIcon IconeConfirmar() { return IconeDoEstilo(QStyle::SP_DialogApplyButton); }
QIcon IconeCancelar() { return IconeDoEstilo(QStyle::SP_DialogCancelButton); }

}  // namespace tavu::estilo
