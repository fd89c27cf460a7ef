#include "foundation/Autoria.h"

#include <QSysInfo>

#include "foundation/uDMGeral.h"
#include "platform/os/Sistema.h"

namespace tavu {

QString UsuarioSessao()
{
    const TDMGeral *dm = DMGeral();
    const QString nome = dm ? dm->Sessao.NM_USUARIO.trimmed() : QString();
    return nome.isEmpty() ? os::NomeContaSistema() : nome;
}

QString EstacaoTrabalho() { return QSysInfo::machineHostName(); }

}  // namespace tavu
