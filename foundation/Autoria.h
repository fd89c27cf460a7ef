#pragma once
#include <QString>

namespace tavu {

// Who is signed in (the user's name as the sign-in read it, the directory name for a domain sign-in;
// the system account when nobody signed in) and the host name of this workstation, as the records of
// deletions and imports keep them.
QString UsuarioSessao();
QString EstacaoTrabalho();

}  // namespace tavu
