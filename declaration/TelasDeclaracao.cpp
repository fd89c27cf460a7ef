/*
 * Registers each declaration screen class under its own class name so the UI registry can create
 * it by that name; the deleted-declarations screen registers through its own function.
 */
#include "declaration/TelasDeclaracao.h"

#include "declaration/uCadTAVU.h"
#include "declaration/uCnsReceita.h"
#include "declaration/uCnsExcluidas.h"
#include "declaration/uCnsTAVU.h"
#include "declaration/uPsqReceita.h"
#include "declaration/uPsqTAVU.h"
#include "platform/ui/RegistroTelas.h"

namespace tavu {

void RegistrarTelasDeclaracao()
{
    ui::RegistrarClasse<TdfmCadTAVU>(QStringLiteral("TdfmCadTAVU"));
    ui::RegistrarClasse<TdfmCnsTAVU>(QStringLiteral("TdfmCnsTAVU"));
    ui::RegistrarClasse<TDFMPsqTAVU>(QStringLiteral("TDFMPsqTAVU"));
    ui::RegistrarClasse<TdfmCnsReceita>(QStringLiteral("TdfmCnsReceita"));
    ui::RegistrarClasse<TdfmPsqReceita>(QStringLiteral("TdfmPsqReceita"));
    RegistrarTelaExcluidas();
}

}  // namespace tavu
