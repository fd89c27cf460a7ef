#pragma once
#include <QString>
#include <QStringList>

namespace tavu {

// Whether the signed-in user holds the right `direito` on the screen last opened from the menu or
// the toolbar: "I" insert, "A" edit, "E" delete. Read from the access-control tables on every call
// (on the general data module's qrAux, left open); the first row found decides, and only the flag
// "S" grants. Another letter fails with "Field '<letter>' not found" when a row exists.
// Database errors are raised to the caller.
bool TemPermissao(const QString &direito);

// Whether the signed-in user holds the right `direito` ("I", "A" or "E") on any menu entry of the
// screen `nmTela` (a TB_TELA name, e.g. "dfmCnsTAVU"), whichever screen was opened last. Database
// errors are raised to the caller.
bool TemPermissaoNaTela(const QString &direito, const QString &nmTela);

// The rights statement for a user, module and screen, line by line.
QStringList SQLPermissao(int cdUsuario, int cdModulo, int cdTela);

}  // namespace tavu
