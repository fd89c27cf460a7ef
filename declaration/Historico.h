#pragma once
#include <QList>
#include <QString>

namespace tavu::db {
class TSQLConnection;
}

// The office's own record of who changed a declaration, when, and what (TB_HISTORICO and
// TB_HISTORICO_VALOR). An entry is written in the transaction of the change it describes, so the
// database never holds the one without the other; no screen changes or deletes an entry.
namespace tavu {

// One value a change altered: the table, the row it belongs to ("" for the company row; an owner by
// name and CPF/CNPJ, an activity by code, a form of operation by name), the field's label as the
// screen shows it, and the value before and after as stored ("" when there was none).
struct ValorAlterado
{
    QString tabela, linha, campo, antigo, novo;
    bool operator==(const ValorAlterado &) const = default;
};

enum class AcaoHistorico { Incluida, Alterada, Excluida, Restaurada };

// The stored code of an action (one letter) and back; Alterada for an unknown code.
QString CodigoAcao(AcaoHistorico acao);
AcaoHistorico AcaoDoCodigo(const QString &codigo);
// "Incluída", "Alterada", "Excluída", "Restaurada".
QString NomeAcao(AcaoHistorico acao);

// Who writes an entry: the signed-in user (the name bound in the directory for a domain sign-in)
// and the workstation's host name (or the name the session gives it).
struct AutorHistorico
{
    QString usuario, estacao;
};
AutorHistorico AutorDaSessao();

// Writes an entry for declaration `idEmpresa` with `valores` in the transaction running on
// `conexao`: the engine's date and time, the author, `acao` and `origem` (where the change came
// from, e.g. a file; may be empty). Returns the entry's key. Raises tavu::ErroBanco (the caller
// rolls its transaction back). The first form writes the session's author.
qlonglong RegistrarHistorico(db::TSQLConnection *conexao, qlonglong idEmpresa, AcaoHistorico acao,
                             const QList<ValorAlterado> &valores, const QString &origem = {});
qlonglong RegistrarHistorico(db::TSQLConnection *conexao, const AutorHistorico &autor, qlonglong idEmpresa,
                             AcaoHistorico acao, const QList<ValorAlterado> &valores, const QString &origem = {});

// Benchmark seam: while false, the editor's saves write no history entry (the anchor a measure of the
// history's cost compares with). True unless changed.
void DefinirHistoricoNaGravacao(bool ativo);
bool HistoricoNaGravacao();

// The largest value a history column holds; a longer value is kept with its start and "…".
inline constexpr int kTamanhoValorHistorico = 2000;

}  // namespace tavu
