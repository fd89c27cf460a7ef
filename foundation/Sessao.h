#pragma once
#include <QString>
#include <QStringList>

namespace tavu {

// Defaults of the Config.ini settings (what a missing file, section or key gives).
namespace padrao {
inline const QString Porta = QStringLiteral("3306");
inline const QString DriverName = QStringLiteral("UIB FireBird15");
inline const QString GetDriverFunc = QStringLiteral("getSQLDriverINTERBASE");
inline const QString LibraryName = QStringLiteral("dbexpUIBfire15.dll");
inline const QString VendorLib = QStringLiteral("fbclient.dll");
inline const QString UsaLogin = QStringLiteral("Nao");
inline const QString UsaServidor = QStringLiteral("Nao");
inline const QString HostName = QStringLiteral("localhost");
inline constexpr int EsperaBloqueio = 10;
inline const QString Database = QStringLiteral("TAVU.fdb");
inline const QString Usuario = QStringLiteral("ADMIN");
inline const QString Senha = QStringLiteral("pqrwz");
inline const QString SenhaBanco = QStringLiteral("qzfbnplwy");
}  // namespace padrao

// Session state of the run, held by the general data module; it starts with the defaults.
struct TSessao
{
    QString HostName = padrao::HostName;            // Config1/Hostname; then the sign-in dialog's host box
    QString Porta = padrao::Porta;                  // Config/Porta
    QString DriverName = padrao::DriverName;        // Config/DriverName
    QString GetDriverFunc = padrao::GetDriverFunc;  // Config/GetDriverFunc (also the main connection's name)
    QString LibraryName = padrao::LibraryName;      // Config/LibraryName
    QString VendorLib = padrao::VendorLib;          // Config/VendorLib
    QString Database = padrao::Database;            // Config1/Database (read by nothing)
    QString NM_USUARIO = padrao::Usuario;           // Config/Usuario; after a sign-in attempt, the user's NM_USUARIO
    QString Senha = padrao::Senha;                  // Config/Senha: password of the automatic sign-in
    bool SolicitaLogin = false;                     // Config/UsaLogin is exactly "Sim", or domain sign-in
    int EsperaBloqueio = padrao::EsperaBloqueio;    // Config/EsperaBloqueio: seconds a save waits for another workstation's lock
    bool UsaServidor = false;                       // Config/UsaServidor is exactly "Sim": every connection on the server
    QString ExecutavelModulo;                       // executable name up to its first ".", upper case
    int CD_MODULO = 0;
    int CD_USUARIO = 0;
    int CD_TELA = 0;                                // screen last opened from the menu or the toolbar
    QStringList Hosts;                              // host list offered by the sign-in dialog
};

}  // namespace tavu
