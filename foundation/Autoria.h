#pragma once
#include <QString>

// Who is at the keyboard, as the declarations' history names them.
namespace tavu {

// The name the directory knows the signed-in user by, after a domain sign-in; empty otherwise.
void DefinirUsuarioDiretorio(const QString &nome);
QString UsuarioDiretorio();

// This workstation's name: its host name, unless one was set (empty goes back to the host name).
void DefinirNomeEstacao(const QString &nome);
QString NomeEstacao();

}  // namespace tavu
