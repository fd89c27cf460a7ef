#pragma once
#include <QString>

// The embedded Firebird engine's configuration in the program folder.
namespace tavu {

// Rewrites `arquivo` (firebird.conf, resolved against the current directory) with every "$DIR",
// in any letter case, replaced by `pastaPrograma` plus a trailing separator. Only a file that still
// holds a placeholder is written: a new file beside it, complete and on the disk, then renamed over
// it; on any failure the old file stays untouched.
// Raises tavu::ErroES, naming the file, when it is missing, unreadable, empty or cannot be written,
// and naming its folder and the space needed when that disk has too little free space for the write.
void AjustarConfiguracaoMotor(const QString &arquivo = QStringLiteral("firebird.conf"),
                              const QString &pastaPrograma = QString());

// Makes the embedded engine take `pasta` as its root, so that it reads that folder's firebird.conf
// (environment variable FIREBIRD). Must run before the first attachment of the process. Done only
// when the folder carries the engine's character-set module (intl/libfbintl.so), without which text in the
// database's WIN1252 columns cannot be read; returns whether the engine was pointed there.
bool ApontarMotorParaPasta(const QString &pasta);

}  // namespace tavu
