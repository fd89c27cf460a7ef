#pragma once

namespace tavu {

// Registers the declaration screens by class name (the editor, the list and its filter dialog, the
// deleted declarations), so that the menu, the toolbar and the list open them. Called once at
// start-up.
void RegistrarTelasDeclaracao();

}  // namespace tavu
