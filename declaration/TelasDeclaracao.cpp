#include "declaration/TelasDeclaracao.h"

#include "declaration/uCnsTAVU.h"
#include "declaration/uPsqTAVU.h"
#include "platform/ui/RegistroTelas.h"

namespace tavu {

void RegistrarTelasDeclaracao()
{
    // Editor (TdfmCadTAVU).
    // List (TdfmCnsTAVU) and filter (TDFMPsqTAVU).
    ui::RegistrarClasse<TdfmCnsTAVU>(QStringLiteral("TdfmCnsTAVU"));
    ui::RegistrarClasse<TDFMPsqTAVU>(QStringLiteral("TDFMPsqTAVU"));
}

}  // namespace tavu
