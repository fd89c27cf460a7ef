#pragma once
#include <QString>

namespace tavu::db {
class TSQLConnection;
}

namespace tavu {

// Removes a declaration whole: its change events and change records, owners, activities, forms of
// operation and the company row, inside the transaction running on `conexao`. Before removing, it
// keeps a copy of every row it removes (TB_EXCLUSAO and the TB_EXCLUSAO_<table> copies) with the
// signed-in user, the workstation and the engine's time, so that RestaurarDeclaracao can put it back.
// What the database refuses is thrown. Returns false when there was no company row to remove (then
// nothing is copied: a list removing what its editor left has nothing left to keep).
bool RemoverDeclaracao(db::TSQLConnection *conexao, qlonglong id);

// The key of the copy the last RemoverDeclaracao on this thread kept (0 when it kept none).
qlonglong UltimaExclusao();

// What the clerk reads when the database refused a deletion, with the engine's reason.
QString MensagemExclusaoRecusada(const QString &motivo);

// Puts a deleted declaration back, inside the transaction running on `conexao`: every row of the
// copy `idExclusao` goes back to its table with its own keys, and the copy is removed. Refused with
// tavu::Erro, nothing written, when the copy is gone (restored meanwhile) or when the declaration's
// key, a key of its rows or its CNPJ/CPF is now held by another declaration; the message names
// which. Returns the key of the restored declaration.
qlonglong RestaurarDeclaracao(db::TSQLConnection *conexao, qlonglong idExclusao);

}  // namespace tavu
