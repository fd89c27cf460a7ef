/*
 * Registers the framework's three base screen classes with ui::RegistrarClasse, each under a
 * string equal to its class name, so they can be created from that name.
 */
#include "framework/TelasFramework.h"

#include "framework/uSuperClasseCadastro.h"
#include "framework/uSuperClasseConsulta.h"
#include "framework/uSuperClassePesquisar.h"
#include "platform/ui/RegistroTelas.h"

namespace tavu {

void RegistrarTelasFramework()
{
    ui::RegistrarClasse<TdfmSuperClasseCadastro>(QStringLiteral("TdfmSuperClasseCadastro"));
    ui::RegistrarClasse<TdfmSuperClassePesquisar>(QStringLiteral("TdfmSuperClassePesquisar"));
    ui::RegistrarClasse<TdfmSuperClasseConsulta>(QStringLiteral("TdfmSuperClasseConsulta"));
}

}  // namespace tavu
