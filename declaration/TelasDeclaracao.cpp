#include "declaration/TelasDeclaracao.h"

#include "declaration/uCadTAVUProvisorio.h"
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
    // Until the real editor is registered above, the list opens a stand-in.
    if (!ui::ClasseRegistrada(QStringLiteral("TdfmCadTAVU")))
        ui::RegistrarClasse<TdfmCadTAVUProvisorio>(QStringLiteral("TdfmCadTAVU"));
}

}  // namespace tavu
