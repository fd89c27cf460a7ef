#pragma once
#include <QString>

namespace tavu::db {
class TField;
class TSQLQuery;
}  // namespace tavu::db

// Database helpers shared by the screens: next keys, saving and deleting the current record of a
// cached data set, running a statement on a query.
namespace tavu {

// Next value of the generator SEQ_<tabela>, drawn on the general data module's qrSequencia (main
// connection). The generator advances at every call; numbers are never given back.
// `tabela` must be a plain identifier (letters, digits, "_"): it becomes part of the statement.
// Raises tavu::ErroBanco (statement refused, generator missing, bad name) and tavu::ErroConversao
// (value does not fit 32 bits).
double ProximoCodigo(const QString &tabela);
// The same on a given query (the seam the one above uses).
double ProximoCodigo(db::TSQLQuery *qrSequencia, const QString &tabela);

// Draws `quantidade` (> 0) consecutive values of SEQ_<tabela> in one statement on the main
// connection and returns the first; the generator ends where as many ProximoCodigo calls would have
// left it. Other sessions drawing meanwhile cannot interleave with the block. Raises as ProximoCodigo
// does, also when the last value of the block does not fit 32 bits.
qint64 ProximosCodigos(const QString &tabela, int quantidade);

// True when `nome` is a plain identifier (letters, digits, "_") and nothing else, so that it can
// become part of a statement's text.
bool IdentificadorSimples(const QString &nome);

// True when `texto` is a whole integer ("-" and digits only, nothing before or after) that a column
// of the field type `tipo` holds: "ftSmallint" 16 bits, "ftLargeint" 64 bits, anything else 32 bits
// (INTEGER, the type of every numeric key here). For numbers written into a statement's text.
bool InteiroDaColuna(const QString &texto, const QString &tipo = QString());

// Posts and applies the current record of the key field's cached data set (no error limit; refused
// rows go to the data set's reconcile handling; a refused row is a failure). A record being inserted first receives
// ProximoCodigo(table of the key field's origin). With `usarTransacao` the work runs in a
// transaction of the data set's connection (started when none is active) that is committed on
// success and rolled back on failure. Failures show "Operação não foi concluída" ("Atenção",
// warning icon) and return false. `nomeTela` and `parametro` are accepted and not used.
bool GravarRegistro(db::TField *chave, bool usarTransacao, const QString &nomeTela = QString(),
                    const QString &parametro = QString());

// Deletes the current record of the key field's cached data set and applies the deletion.
// False without a message when the data set has no record; failures show
// "Operação não foi concluída" ("Atenção Erro", error icon) and return false.
// `nomeTela`, `transacao` and `gravaLog` are accepted and not used (no transaction is started).
bool ExcluirRegistro(db::TField *chave, const QString &nomeTela = QString(), bool transacao = false,
                     bool gravaLog = true);

// Closes the query, replaces its statement and opens it; true when it returned a row. Errors of
// the statement reach the caller.
bool AbrirConsulta(db::TSQLQuery *consulta, const QString &sql);
// The same for a data set passed by reference.
bool AbrirConsulta(db::TSQLQuery &dataSet, const QString &sql);

}  // namespace tavu
