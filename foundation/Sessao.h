#pragma once
#include <QString>
#include <QStringList>

namespace tavu {

// Session state of the run, held by the general data module.
struct TSessao
{
    QString HostName;          // Config1/Hostname; then the sign-in dialog's host box
    QString Porta;             // Config/Porta
    QString DriverName;        // Config/DriverName
    QString GetDriverFunc;     // Config/GetDriverFunc (also the main connection's name)
    QString LibraryName;       // Config/LibraryName
    QString VendorLib;         // Config/VendorLib
    QString Database;          // Config1/Database (read by nothing)
    QString NM_USUARIO;        // Config/Usuario; after a sign-in attempt the user row's NM_USUARIO
    QString Senha;             // Config/Senha: password of the automatic sign-in
    bool SolicitaLogin = false;  // Config/UsaLogin is exactly "Sim", or domain sign-in
    QString ExecutavelModulo;  // executable name up to its first ".", upper case
    int CD_MODULO = 0;
    int CD_USUARIO = 0;
    int CD_TELA = 0;           // screen last opened from the menu or the toolbar
    QStringList Hosts;         // host list offered by the sign-in dialog
};

}  // namespace tavu
