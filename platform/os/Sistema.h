#pragma once
#include <QString>
#include <QVersionNumber>

// What the program needs to know about the machine it runs on.
namespace tavu::os {

// The build's version (major.minor.release); empty when the build carries none.
QVersionNumber VersaoPrograma();

// Folder of the executable, with no trailing separator.
QString PastaPrograma();

// File name of the executable without its folder (e.g. "tavu").
QString NomeExecutavel();

// Name of the account that runs the program; empty when it cannot be found.
QString NomeContaSistema();

}  // namespace tavu::os
