#include "session/TelasSessao.h"

#include "platform/ui/RegistroTelas.h"
#include "session/uPrincipal.h"
#include "session/uSobre.h"

namespace tavu {

void RegistrarTelasSessao()
{
    // The main window is not a screen the menu can open: a second main window would be nonsense,
    // so a screen row naming it meets "Modulo não disponivel".
    ui::RegistrarClasse<TdfmSobre>(QStringLiteral("TdfmSobre"));
}

std::unique_ptr<TdfmPrincipal> CriarJanelaPrincipal()
{
    auto janela = std::make_unique<TdfmPrincipal>();
    janela->FormCreate();
    if (janela->ProgramaEncerrado())
        return nullptr;
    return janela;
}

}  // namespace tavu
