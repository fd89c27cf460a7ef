#include "declaration/TelasDeclaracao.h"

#include "declaration/uCadTAVU.h"
#include "platform/ui/RegistroTelas.h"

namespace tavu {

void RegistrarTelasDeclaracao()
{
    ui::RegistrarClasse<TdfmCadTAVU>(QStringLiteral("TdfmCadTAVU"));
    // List (TdfmCnsTAVU) and filter (TDFMPsqTAVU).
}

}  // namespace tavu
