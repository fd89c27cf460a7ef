#pragma once
#include <QString>

namespace tavu::db {
class TSQLConnection;
}

namespace tavu {

// Removes a declaration whole: its change events and change records, owners, activities, forms of
// operation and the company row, inside the transaction running on `conexao`. What the database
// refuses is thrown. Returns false when there was no company row to remove.
bool RemoverDeclaracao(db::TSQLConnection *conexao, qlonglong id);

// What the clerk reads when the database refused a deletion, with the engine's reason.
QString MensagemExclusaoRecusada(const QString &motivo);

}  // namespace tavu
