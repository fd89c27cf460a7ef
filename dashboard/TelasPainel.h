#pragma once

namespace tavu {

// Registers the panel by class name, so that its menu entry opens it. Called once at start-up.
void RegistrarTelasPainel();

}  // namespace tavu
