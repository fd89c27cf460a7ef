#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tavu::db {
class TSQLQuery;
}

// When two declarations are the same one: the same company row and the same owners, activities and
// forms of operation, whatever keys they carry. A restored copy of the database in use (or an
// earlier file already imported under another name) holds declarations equal to stored ones;
// importing them again would double them.
namespace tavu {

// Every declaration readable through `q` (its connection decides the database): company key, as
// text, -> a digest of its content. `tabelas` are the company table first, then the tables whose
// rows belong to a company through ID_EMPRESA; the `colunasChave` (keys, which differ between
// copies) are left out. Columns are taken by name, so their order in each file does not matter;
// values are compared as the import writes them (ValorSQL), so two rows alike here would be stored
// alike; text without trailing blanks (CHAR columns pad), an empty text equal to NULL.
QHash<QString, QByteArray> AssinaturasDeclaracoes(db::TSQLQuery &q, const QStringList &tabelas,
                                                  const QStringList &colunasChave);

}  // namespace tavu
