#pragma once
#include <QIcon>
#include <QMargins>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>


class QAbstractButton;
class QAction;
class QDialog;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The look and the building blocks shared by the framework's screens: the window frame, named
// components, layouts and menus, button bars, the status strip, titles.
namespace tavu::estilo {

// The frame a framework screen starts from.
struct Moldura
{
    const char *nome;  // objectName, as designed
    QString titulo;
    QSize minimo;
    QSize inicial;
    // Border buttons as given; none given keeps the dialog's own, adds minimise and maximise and
    // drops the help button.
    std::optional<Qt::WindowFlags> bordas = std::nullopt;
};

// Names the screen and gives it caption, border buttons, the product's emblem and its sizes; returns
// the margin-less column that takes its menu bar, bars and content.
QVBoxLayout *MontarMoldura(QDialog *tela, const Moldura &moldura);

// A component created under `dono` with its designed name.
template <class T, class Dono>
T *Novo(Dono *dono, const char *nome)
{
    auto *c = new T(dono);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// Box layouts of a panel; a negative spacing keeps the style's own.
QVBoxLayout *Coluna(QWidget *dono, const QMargins &margens, int espaco = -1);
QHBoxLayout *Linha(QWidget *dono, const QMargins &margens, int espaco = -1);

// A menu of a menu bar and an item of a menu, with their designed names.
QMenu *AdicionarMenu(QMenuBar *barra, const char *nome, const QString &texto);
QAction *AdicionarItem(QMenu *menu, const char *nome, const QString &texto, const QIcon &icone = QIcon());

// Enter on a focused push or tool button clicks it (Space alone would otherwise): true when
// the window's focused control was such a button, enabled and visible, and it was clicked.
bool ClicarBotaoComFoco(QWidget *tela);
// The same for a key press reaching a dialog: true when it was Enter (main or keypad, no other
// modifier) and a focused button took it.
bool EnterNoBotaoComFoco(QWidget *tela, const QKeyEvent *evento);

// Light steel blue of the status strips.
QColor CorEstado();

// A flat bar across the top of a screen, for speed buttons.
QFrame *CriarBarraBotoes(QWidget *pai, const char *nome);

// A speed button of a button bar: icon and caption side by side; "&" in the caption gives the
// Alt accelerator.
QToolButton *CriarBotao(QWidget *pai, const char *nome, const QString &texto, const QString &dica,
                        const QIcon &icone, Qt::ToolButtonStyle estilo = Qt::ToolButtonTextBesideIcon);

// The "&Sair" speed button of a screen.
QToolButton *CriarBotaoSair(QWidget *pai, const char *nome);

// The layout of a bar made by CriarBarraBotoes.
QHBoxLayout *LayoutBarra(QFrame *barra);

// The status strip: bold white text on light steel blue.
QLabel *CriarFaixaEstado(QWidget *pai, const char *nome);

// A title panel: bold, larger text on a quiet gradient.
QLabel *CriarTitulo(QWidget *pai, const char *nome);

// When a menu-bar title and a button share an Alt accelerator, the button wins (as it did on the
// platform this program came from): the ambiguous shortcut clicks the button when it is enabled and
// visible, and opens the menu otherwise.
void PriorizarBotoes(QMenuBar *menu, const QList<QAbstractButton *> &botoes);

// Icons not in the product's toolbar artwork, drawn by the style.
QIcon IconeSalvar();
QIcon IconeAtualizar();
QIcon IconeLimpar();
QIcon IconeConfirmar();
QIcon IconeCancelar();

}  // namespace tavu::estilo
