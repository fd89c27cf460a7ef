#pragma once
#include <QString>

namespace tavu {

// Folds the accented letters the declaration's addresses and names are typed with into plain
// ones ("SÃO" -> "SAO"); "ê", "î", "û", "ë", "ï" and their capitals stay. With `remover` the
// symbols a street or a name never carries are dropped as well; letters, digits, blanks, ".", "-",
// "/", the backslash and the apostrophe remain.
QString RemoverAcentos(const QString &texto, bool remover);

}  // namespace tavu
