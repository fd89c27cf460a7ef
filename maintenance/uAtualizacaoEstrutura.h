#pragma once
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

namespace tavu::db {
class TSQLConnection;
class TSQLQuery;
}  // namespace tavu::db

// Brings the structure of a database file written by an earlier release forward before its
// declarations are imported.
namespace tavu {

// Reads the module row of a database.
inline const QString kSQLVersao = QStringLiteral("SELECT * FROM TB_MODULO M WHERE M.NM_MODULO = 'TAVU' ");

// One structure change of an earlier file: its statement and, for a change the engine would refuse
// only when it is committed, a query whose first row says beforehand that it cannot apply (the step
// is then skipped, as a refused step would be).
struct TPassoEstrutura
{
    QString sql;
    QString impedimento;
};

// The steps chosen by `versaoOrigem`, compared exactly with "1.0.0", "1.1.0" and "1.1.3"; empty for
// any other text (the current version included).
QList<TPassoEstrutura> PassosEstrutura(const QString &versaoOrigem);

// The statements of those steps alone, in order.
QStringList PassosAtualizacao(const QString &versaoOrigem);

// NR_VERSAO of the module row, read through `consulta` (its connection decides the database).
// Raises tavu::ErroBanco when the database has no module row.
QString LerVersaoBanco(db::TSQLQuery &consulta);

// The upgrade stage of the import: reads the version of the database open on `conexao` (through
// `consulta`, which runs on that connection), logs the step and runs its statements one by one,
// each committed on its own; a statement that fails is ignored. `versaoAtual` is only logged.
// Returns the source version read.
QString AtualizarEstrutura(db::TSQLConnection &conexao, db::TSQLQuery &consulta, const QString &versaoAtual);

// The record of imported files (TB_IMPORTACAO), as the delivered schema creates it.
extern const QString kSQLTabelaImportacao;

// Gives the database open on `conexao` the record of imported files when it lacks it (a database
// delivered before that table existed), and the columns of ColunasNovasImportacao() it lacks; `consulta` runs on that connection. Logs the step. Returns
// whether the table is there afterwards; a refusal of the engine is raised as tavu::ErroBanco.
bool GarantirTabelaImportacao(db::TSQLConnection &conexao, db::TSQLQuery &consulta);

// The history of declarations (TB_HISTORICO, TB_HISTORICO_VALOR, their index and generator), as the
// delivered schema creates it, one statement each.
const QStringList &SQLTabelasHistorico();

// Gives the database open on `conexao` the history tables when it lacks them (a database delivered
// before they existed); `consulta` runs on that connection. Logs the step. Returns whether they are
// there afterwards; a refusal of the engine is raised as tavu::ErroBanco, unless another copy of the
// program made the same change meanwhile.
bool GarantirTabelasHistorico(db::TSQLConnection &conexao, db::TSQLQuery &consulta);

// The columns of TB_IMPORTACAO added after the table (who, where, which import, the counts), each
// with its type, as the delivered schema has them.
const QList<QPair<QString, QString>> &ColunasNovasImportacao();

// A screen a database in use may lack: its TB_TELA name, the menu entry's name and description, the
// screen whose menu group it joins (last in it) and whose functionalities cover it too, the menu
// code it takes when free, and the routine named in the log.
struct TTelaNova
{
    QString nmTela;
    QString nome;
    QString descricao;
    QString referencia;
    int codigo = 0;
    QString rotina;
};

// Gives the database open on `conexao` the menu entry and screen row of `tela` for module
// `cdModulo` when it lacks them. One transaction; logged. Returns whether rows were added. A refusal
// of the engine is raised as tavu::ErroBanco with nothing written.
bool GarantirTela(db::TSQLConnection &conexao, int cdModulo, const TTelaNova &tela);

// "Declarações Excluídas" (with the declaration list) and "Histórico de Importações" (with the
// maintenance entries), as the delivered contents have them.
const QList<TTelaNova> &TelasHistorico();
// GarantirTela for each of TelasHistorico(). Returns whether rows were added.
bool GarantirTelasHistorico(db::TSQLConnection &conexao, int cdModulo);

// Gives the database open on `conexao` the panel's menu entry and screen row for module
// `cdModulo` when it lacks them (a database delivered before the panel existed): the entry goes
// last under the group of the declaration list's entry, and every functionality covering the
// declaration list covers the panel too. One transaction; logged. Returns whether rows were added.
// A refusal of the engine is raised as tavu::ErroBanco with nothing written.
bool GarantirTelaPainel(db::TSQLConnection &conexao, int cdModulo);

// An index the declaration screens count on: its name and the statement that creates it.
struct TIndiceEstrutura
{
    QString nome;
    QString sql;
};

// The indexes of the delivered schema that an earlier database may lack: child rows by company,
// and the filter's names, CNPJ/CPF and registrations.
const QList<TIndiceEstrutura> &IndicesDeclaracoes();

// Creates on the database open on `conexao` those of IndicesDeclaracoes() it lacks (`consulta` runs
// on that connection), logging the step once with the names created. An index the engine refuses
// (the table held by another program) is logged and left for the next start. Returns the names
// still missing afterwards.
QStringList GarantirIndices(db::TSQLConnection &conexao, db::TSQLQuery &consulta);

// The tables of the Receita Federal's register (TB_RECEITA_*), each with the statements that create
// it and its indexes, as the delivered schema has them.
struct TTabelaNova
{
    QString tabela;
    QStringList sql;
};
const QList<TTabelaNova> &TabelasReceita();

// Gives the database open on `conexao` the tables of the Receita Federal's register and the
// maintenance menu entry that loads it, when it lacks them (a database delivered before they
// existed); `consulta` runs on that connection. Logs the step once. A refusal of the engine is
// raised as tavu::ErroBanco, unless another copy of the program made the same change meanwhile.
void GarantirEstruturaReceita(db::TSQLConnection &conexao, db::TSQLQuery &consulta);

// The copies a deletion keeps (TB_EXCLUSAO and a TB_EXCLUSAO_<table> for each table of a
// declaration), with their generator and indexes, as the delivered schema has them.
const QList<TTabelaNova> &TabelasExclusao();

// Gives the database open on `conexao` the tables of TabelasExclusao() it lacks (a database
// delivered before they existed); `consulta` runs on that connection. Logs the step once. A refusal
// of the engine is raised as tavu::ErroBanco, unless another copy of the program made the same
// change meanwhile.
void GarantirEstruturaExclusao(db::TSQLConnection &conexao, db::TSQLQuery &consulta);

// What a start finds already in place, asked of the catalogue and the menu in one statement: each
// field true when the matching Garantir* routine would find nothing to do on module `cdModulo`.
struct TEstadoEstrutura
{
    bool receita = false;         // GarantirEstruturaReceita
    bool historico = false;       // GarantirTabelasHistorico
    bool painel = false;          // GarantirTelaPainel
    bool exclusao = false;        // GarantirEstruturaExclusao
    bool importacao = false;      // GarantirTabelaImportacao
    bool telasHistorico = false;  // GarantirTelasHistorico
    bool contagensPainel = false; // GarantirContagensPainel
};
// Raises tavu::ErroBanco when the statement fails.
TEstadoEstrutura LerEstadoEstrutura(db::TSQLConnection &conexao, int cdModulo);

// The panel's counts kept by the engine: TB_PAINEL_CONTAGEM, its generator, the triggers on
// TB_EMPRESA and TB_EMPRESA_CNAE that write it and the procedures that collapse and recount it, as
// the delivered schema creates them, one statement each.
const QStringList &SQLContagensPainel();

// Gives the database open on `conexao` the panel's counts when it lacks them (a database delivered
// before they existed), and counts its declarations into them once, in a transaction of its own;
// `consulta` runs on that connection. Logs each step. Returns whether anything was done; a refusal
// of the engine is raised as tavu::ErroBanco, unless another copy of the program made the same change
// meanwhile.
bool GarantirContagensPainel(db::TSQLConnection &conexao, db::TSQLQuery &consulta);

// Collapses the totals' rows into one per key (SP_CONSOLIDAR_PAINEL) in a transaction of its own, so
// they stay few however many changes were saved. Returns false, having changed nothing, when the
// connection is inside a transaction or another workstation was collapsing them at the same moment.
bool ConsolidarContagens(db::TSQLConnection *conexao);

}  // namespace tavu
