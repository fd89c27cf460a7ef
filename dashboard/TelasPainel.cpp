/*
 * Registers TdfmPainel under its class name so the menu can open it.
 */
#include "dashboard/TelasPainel.h"

#include "dashboard/uPainel.h"
#include "platform/ui/RegistroTelas.h"

namespace tavu {

void RegistrarTelasPainel() { ui::RegistrarClasse<TdfmPainel>(QStringLiteral("TdfmPainel")); }

}  // namespace tavu
