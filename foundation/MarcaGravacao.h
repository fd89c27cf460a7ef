#pragma once
#include <QString>

namespace tavu::db {
class TSQLConnection;
}

// A save's mark: a unique value written in the save's own transaction, so that a save whose commit
// reply was lost with the connection can be looked up once the connection is back: the mark is in
// TB_GRAVACAO exactly when the save committed. Marks are removed once the outcome is known.
namespace tavu {

// TB_GRAVACAO as the delivered schema creates it (schema/ddl.sql holds the same statement).
extern const QString kSQLTabelaGravacao;

// Gives the database open on `conexao` the table of marks when it lacks it (a database delivered
// before the table existed), logging the step; checked once per database in a run. Returns whether
// the table is there; a refusal of the engine is logged, not raised (saves then go without a mark).
bool GarantirTabelaGravacao(db::TSQLConnection *conexao);

// A new mark (a UUID without braces, 36 characters).
QString NovaMarcaGravacao();

// Writes `marca` in the transaction running on `conexao`.
void RegistrarMarca(db::TSQLConnection *conexao, const QString &marca);

enum class DesfechoGravacao { Gravada, NaoGravada, Desconhecido };

// Whether the save that wrote `marca` committed: reads it on `conexao` (opened again when it was lost).
// Desconhecido when the server still cannot be reached. A mark found is removed.
DesfechoGravacao ConferirMarca(db::TSQLConnection *conexao, const QString &marca);

// Removes `marca`, and any mark left for more than a week by a program that stopped before it could
// remove its own, in a transaction of its own. A failure is only logged (the save is not affected) and
// the mark is removed with the next one.
void ApagarMarca(db::TSQLConnection *conexao, const QString &marca);

}  // namespace tavu
