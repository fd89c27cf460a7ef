#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "declaration/Historico.h"

namespace tavu::db {
class TSQLConnection;
}

// What a save changed in a declaration, found by comparing the stored rows before and after it.
namespace tavu {

// One stored row of a declaration: its table, what identifies it among its kind (an owner's key,
// an activity's code, a form of operation's code; empty for the company row), how a clerk names it,
// and its columns as text, in the table's order.
struct LinhaDeclaracao
{
    QString tabela, chave, nome;
    QList<std::pair<QString, QString>> colunas;
};
using RetratoDeclaracao = QList<LinhaDeclaracao>;

// The declaration `idEmpresa` as stored, read on `conexao` (in its running transaction when there is
// one): the company row, owners, activities and forms of operation. Values as stored: dates as
// dd/MM/yyyy, times as hh:mm, text trimmed of trailing blanks; NULL is "".
RetratoDeclaracao LerRetratoDeclaracao(db::TSQLConnection *conexao, qlonglong idEmpresa);

// A value as LerRetratoDeclaracao gives it: what a picture taken from the editor's own rows holds,
// so that it compares with one read from the database.
QString TextoHistorico(const QVariant &valor);

// The label of a column of a table, as the clerk reads it; an empty label leaves the column out of
// the history (keys and the program's own bookkeeping).
using RotulosColunas = QHash<QString, QString>;  // "TABELA.COLUNA" -> label

// Every value that differs between `antes` and `depois`: the company's columns in the table's order,
// then the owners, activities and forms of operation; a row added or removed gives its non-empty
// values against "".
QList<ValorAlterado> Diferencas(const RetratoDeclaracao &antes, const RetratoDeclaracao &depois,
                                const RotulosColunas &rotulos);

}  // namespace tavu
