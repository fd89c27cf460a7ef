#include "declaration/TelasDeclaracao.h"

#include "platform/ui/RegistroTelas.h"

namespace tavu {

void RegistrarTelasDeclaracao()
{
    // Editor (TdfmCadTAVU).
    // List (TdfmCnsTAVU) and filter (TDFMPsqTAVU).
}

}  // namespace tavu
