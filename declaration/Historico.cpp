/*
 * Records who changed a declaration, and what changed. It maps actions to one-letter stored codes
 * and to display names, and picks the author of an entry from the session. RegistrarHistorico
 * draws a key from SEQ_TB_HISTORICO and writes the TB_HISTORICO header with the engine's
 * timestamp. It then writes one TB_HISTORICO_VALOR row per altered value, numbered in list order.
 * Every failed prepare, execute or fetch is thrown through LancarErro, leaving the rollback to the
 * caller. A process-wide atomic flag lets saves skip history.
 */
#include "declaration/Historico.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "foundation/Autoria.h"
#include "foundation/uDMGeral.h"
#include "platform/db/TSQLConnection.h"
#include "platform/os/Sistema.h"

namespace tavu {

// Alterada and any value the switch does not match fall through to the shared "A" return.
QString CodigoAcao(AcaoHistorico acao)
{
    switch (acao) {
    case AcaoHistorico::Incluida:
        return QStringLiteral("I");
    case AcaoHistorico::Excluida:
        return QStringLiteral("E");
    case AcaoHistorico::Restaurada:
        return QStringLiteral("R");
    case AcaoHistorico::Alterada:
        break;
    }
    return QStringLiteral("A");
}

// Trims before comparing, so a padded code such as "I " still maps to Incluida; any other code,
// empty included, becomes Alterada.
AcaoHistorico AcaoDoCodigo(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c == QLatin1String("I"))
        return AcaoHistorico::Incluida;
    if (c == QLatin1String("E"))
        return AcaoHistorico::Excluida;
    if (c == QLatin1String("R"))
        return AcaoHistorico::Restaurada;
    return AcaoHistorico::Alterada;
}

QString NomeAcao(AcaoHistorico acao)
{
    switch (acao) {
    case AcaoHistorico::Incluida:
        return QStringLiteral("Incluída");
    case AcaoHistorico::Excluida:
        return QStringLiteral("Excluída");
    case AcaoHistorico::Restaurada:
        return QStringLiteral("Restaurada");
    case AcaoHistorico::Alterada:
        break;
    }
    return QStringLiteral("Alterada");
}

namespace {
std::atomic<bool> g_historicoNaGravacao{true};
}

void DefinirHistoricoNaGravacao(bool ativo) { g_historicoNaGravacao = ativo; }
bool HistoricoNaGravacao() { return g_historicoNaGravacao; }

AutorHistorico AutorDaSessao()
{
    // The user name falls back in order: the directory name, then the session's NM_USUARIO when
    // DMGeral exists, then the operating-system account.
    AutorHistorico autor{UsuarioDiretorio(), NomeEstacao()};
    if (autor.usuario.isEmpty())
        if (const TDMGeral *geral = DMGeral())
            autor.usuario = geral->Sessao.NM_USUARIO;
    // A run without a sign-in (a scheduled load) is the account's that started it.
    if (autor.usuario.trimmed().isEmpty())
        autor.usuario = os::NomeContaSistema();
    return autor;
}

namespace {

// Clips text to the column width with "…" as the last character, e.g. a 105-character user name at
// width 100 keeps its first 99 characters plus "…", exactly 100.
QVariant Texto(const QString &valor, int tamanho)
{
    if (valor.size() <= tamanho)
        return valor;
    return QVariant(valor.left(tamanho - 1) + QChar(0x2026));
}

void Executar(db::TSQLConnection *conexao, QSqlQuery &q)
{
    if (!q.exec())
        db::TSQLConnection::LancarErro(conexao, q.lastError());
}

}  // namespace

qlonglong RegistrarHistorico(db::TSQLConnection *conexao, qlonglong idEmpresa, AcaoHistorico acao,
                             const QList<ValorAlterado> &valores, const QString &origem)
{
    // The session-author form: the same write, with AutorDaSessao as the author.
    return RegistrarHistorico(conexao, AutorDaSessao(), idEmpresa, acao, valores, origem);
}

qlonglong RegistrarHistorico(db::TSQLConnection *conexao, const AutorHistorico &autor, qlonglong idEmpresa,
                             AcaoHistorico acao, const QList<ValorAlterado> &valores, const QString &origem)
{
    QSqlQuery q(conexao->Banco());
    q.setForwardOnly(true);
    // The key comes from the generator, outside any transaction: two workstations writing at the
    // same moment never draw the same one nor wait for each other.
    if (!q.prepare(QStringLiteral("SELECT GEN_ID(SEQ_TB_HISTORICO, 1) FROM RDB$DATABASE")))
        db::TSQLConnection::LancarErro(conexao, q.lastError());
    Executar(conexao, q);
    if (!q.next())
        db::TSQLConnection::LancarErro(conexao, q.lastError());
    const qlonglong id = q.value(0).toLongLong();
    // Releases the generator's result so the same query object can be prepared again for the
    // insert.
    q.finish();

    if (!q.prepare(QStringLiteral("INSERT INTO TB_HISTORICO (ID_HISTORICO, ID_EMPRESA, DT_HISTORICO, TP_ACAO, "
                                  "NM_USUARIO, NM_ESTACAO, DS_ORIGEM) VALUES (?, ?, CURRENT_TIMESTAMP, ?, ?, ?, ?)")))
        db::TSQLConnection::LancarErro(conexao, q.lastError());
    q.addBindValue(id);
    q.addBindValue(idEmpresa);
    q.addBindValue(CodigoAcao(acao));
    q.addBindValue(Texto(autor.usuario, 100));
    q.addBindValue(Texto(autor.estacao, 255));
    // An empty origin is stored as NULL, not as an empty string.
    q.addBindValue(origem.isEmpty() ? QVariant() : Texto(origem, 255));
    Executar(conexao, q);
    // A change with no listed values leaves the header row alone.
    if (valores.isEmpty())
        return id;

    // One statement prepared once for every value of the entry.
    if (!q.prepare(QStringLiteral("INSERT INTO TB_HISTORICO_VALOR (ID_HISTORICO, NR_ORDEM, NM_TABELA, DS_LINHA, "
                                  "DS_CAMPO, DS_ANTIGO, DS_NOVO) VALUES (?, ?, ?, ?, ?, ?, ?)")))
        db::TSQLConnection::LancarErro(conexao, q.lastError());
    for (int i = 0; i < valores.size(); ++i) {
        const ValorAlterado &v = valores.at(i);
        q.bindValue(0, id);
        // NR_ORDEM is 1-based and follows the list, e.g. the third value gets 3, so the values
        // read back in the order given.
        q.bindValue(1, i + 1);
        q.bindValue(2, v.tabela);
        q.bindValue(3, Texto(v.linha, 300));
        q.bindValue(4, Texto(v.campo, 100));
        // Empty before or after values are stored as NULL, and longer ones are clipped to
        // kTamanhoValorHistorico.
        q.bindValue(5, v.antigo.isEmpty() ? QVariant() : Texto(v.antigo, kTamanhoValorHistorico));
        q.bindValue(6, v.novo.isEmpty() ? QVariant() : Texto(v.novo, kTamanhoValorHistorico));
        Executar(conexao, q);
    }
    return id;
}

}  // namespace tavu
