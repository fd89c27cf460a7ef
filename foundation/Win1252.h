#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252, the single-byte code page of the program's text files (activity log, Config.ini).
namespace tavu {

// A character outside the code page becomes '?'.
QByteArray ParaWin1252(const QString &texto);
QString DeWin1252(const QByteArray &bytes);

}  // namespace tavu
