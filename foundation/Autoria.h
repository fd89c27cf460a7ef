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

// Who is signed in (the directory name after a domain sign-in, else the user's name as the sign-in
// read it; the system account when nobody signed in) and this workstation's name, as the records of
// deletions and imports keep them.
QString UsuarioSessao();
QString EstacaoTrabalho();

}  // namespace tavu
