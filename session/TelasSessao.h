#pragma once
#include <memory>

namespace tavu {

class TdfmPrincipal;

// Registers the screens of the session layer that the menu can open by class name (TdfmSobre).
// Called once at start-up.
void RegistrarTelasSessao();

// Creates the main window and runs its creation event (menu, caption). Returns nullptr when the
// menu had nothing to offer: the user was told and the program is ending. The window is not shown
// yet: connect the maintenance hooks first, then call showMaximized().
std::unique_ptr<TdfmPrincipal> CriarJanelaPrincipal();

}  // namespace tavu
