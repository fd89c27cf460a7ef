#pragma once
#include <QIcon>
#include <QString>
#include <functional>

class QAbstractButton;
class QFrame;
class QLabel;
class QMenuBar;
class QToolButton;
class QWidget;

// The look shared by the framework's screens: button bars, the status strip, titles, and the
// handling of errors that reach an event handler.
namespace tavu::estilo {

// Light steel blue of the status strips.
QColor CorEstado();

// A flat bar across the top of a screen, for speed buttons.
QFrame *CriarBarraBotoes(QWidget *pai, const char *nome);

// A speed button of a button bar: icon and caption side by side; "&" in the caption gives the
// Alt accelerator.
QToolButton *CriarBotao(QWidget *pai, const char *nome, const QString &texto, const QString &dica,
                        const QIcon &icone, Qt::ToolButtonStyle estilo = Qt::ToolButtonTextBesideIcon);

// The status strip: bold white text on light steel blue.
QLabel *CriarFaixaEstado(QWidget *pai, const char *nome);

// A title panel: bold, larger text on a quiet gradient.
QLabel *CriarTitulo(QWidget *pai, const char *nome);

// When a menu-bar title and a button share an Alt accelerator, the button wins (as it did on the
// platform this program came from): the ambiguous shortcut clicks the button when it is enabled and
// visible, and opens the menu otherwise.
void PriorizarBotoes(QMenuBar *menu, const QList<QAbstractButton *> &botoes);

// Runs an event handler; an error that escapes it is shown in the standard error box.
void Proteger(const std::function<void()> &f);

// Icons not in the product's toolbar artwork, drawn by the style.
QIcon IconeSalvar();
QIcon IconeAtualizar();
QIcon IconeLimpar();
QIcon IconeConfirmar();
QIcon IconeCancelar();

}  // namespace tavu::estilo
