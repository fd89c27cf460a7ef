#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Registry of the screens the menu can open by class name.
//
// Every screen is a QDialog shown modally. Each screen unit registers its class through an
// explicit registration function called at start-up (static libraries drop objects that
// nothing references, so no static-initialiser registration). Names are looked up with
// letter case ignored, as the screen rows of the database write them in any case.
namespace tavu::ui {

// Creates a fresh, not yet shown screen owned by the caller.
using FabricaTela = std::function<QDialog *(QWidget *parent)>;

// Registers (or replaces) the class `nomeClasse`.
void RegistrarClasse(const QString &nomeClasse, FabricaTela fabrica);

// Registers a class whose constructor takes the parent widget: RegistrarClasse<TdfmSobre>("TdfmSobre").
template <class T>
void RegistrarClasse(const QString &nomeClasse)
{
    RegistrarClasse(nomeClasse, [](QWidget *parent) -> QDialog * { return new T(parent); });
}

// Forgets a class (tests register stand-ins and take them away again).
void CancelarRegistro(const QString &nomeClasse);

bool ClasseRegistrada(const QString &nomeClasse);

// The name as it was registered ("TdfmCnsTAVU" for "TDFMCNSTAVU"); empty when unknown.
QString NomeRegistrado(const QString &nomeClasse);

QStringList ClassesRegistradas();

// A new instance of the class, or nullptr when it is not registered. Errors of the
// screen's own construction pass through.
std::unique_ptr<QDialog> CriarTela(const QString &nomeClasse, QWidget *parent = nullptr);

// The component-name rule of the screens: a letter or "_" followed by letters, digits or
// "_" (ASCII). An empty name is allowed: it leaves the screen unnamed.
bool NomeComponenteValido(const QString &nome);

// Gives `objeto` its component name; throws tavu::Erro("''NAME'' is not a valid component
// name") for a name that breaks the rule above.
void DefinirNomeComponente(QObject *objeto, const QString &nome);

// Creates the class, names it `nomeComponente`, lets `preparar` set it up, shows it modally and
// destroys it when it closes, also when naming, preparing or showing throws.
// Returns the dialog's result (QDialog::Accepted / Rejected).
// Throws tavu::Erro when the class is not registered, and passes on errors from the steps above.
int MostrarTelaModal(const QString &nomeClasse, QWidget *parent, const QString &nomeComponente = QString(),
                     const std::function<void(QDialog &)> &preparar = {});

}  // namespace tavu::ui
