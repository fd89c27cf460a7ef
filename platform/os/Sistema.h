#pragma once
#include <QFileDevice>
#include <QString>
#include <QVersionNumber>

// What the program needs to know about the machine it runs on.
namespace tavu::os {

// The build's version (major.minor.release); empty when the build carries none.
QVersionNumber VersaoPrograma();

// The program folder (database, Config.ini, Logs), with no trailing separator: the executable's
// folder, unless the start-up chose another one (an installed program keeps them in the user's folder).
QString PastaPrograma();
// `compartilhada`: the folder is shared by the users of one group (see PermissoesReservadas).
void DefinirPastaPrograma(const QString &pasta, bool compartilhada = false);

// Permissions of a file that names people (log, archived databases): the program's user only, or
// the users of the group as well when the program folder is shared by them.
QFileDevice::Permissions PermissoesReservadas();
// Same, for a folder of such files.
QFileDevice::Permissions PermissoesPastaReservada();

// File name of the executable without its folder (e.g. "tavu").
QString NomeExecutavel();

// Name of the account that runs the program; empty when it cannot be found.
QString NomeContaSistema();

}  // namespace tavu::os
