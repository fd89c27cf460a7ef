#pragma once
#include <QString>

// The embedded Firebird engine's configuration in the program folder.
namespace tavu {

// Rewrites `arquivo` (firebird.conf, resolved against the current directory) with every "$DIR",
// in any letter case, replaced by `pastaPrograma` plus a trailing separator. The file is rewritten
// at every call (a new file written beside it, then renamed over it); without a placeholder its
// bytes stay the same.
// Raises tavu::ErroES, naming the file, when it is missing, unreadable, empty or cannot be written.
void AjustarConfiguracaoMotor(const QString &arquivo = QStringLiteral("firebird.conf"),
                              const QString &pastaPrograma = QString());

// Makes the embedded engine take `pasta` as its root, so that it reads that folder's firebird.conf
// (environment variable FIREBIRD). Must run before the first attachment of the process. Done only
// when the folder carries the engine's character-set module (intl/libfbintl.so), without which text in the
// database's WIN1252 columns cannot be read; returns whether the engine was pointed there.
bool ApontarMotorParaPasta(const QString &pasta);

}  // namespace tavu
