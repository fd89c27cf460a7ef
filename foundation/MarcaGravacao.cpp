/*
 * Keeps each save's mark in TB_GRAVACAO through one connection at a time, with two mutex-guarded
 * lists shared by every thread. GarantirTabelaGravacao must succeed on a database before
 * RegistrarMarca can write there, and it caches success per database name. ConferirMarca reads the
 * mark after a lost commit and hands a found one to ApagarMarca. ApagarMarca also deletes every
 * mark whose earlier removal failed.
 */
#include "foundation/MarcaGravacao.h"

#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QUuid>

#include "foundation/uLog.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"

namespace tavu {

const QString kSQLTabelaGravacao = QStringLiteral(
    "CREATE TABLE TB_GRAVACAO (\n"
    "    DS_MARCA                     CHAR(36) CHARACTER SET ASCII NOT NULL,\n"
    "    DT_GRAVACAO                  TIMESTAMP NOT NULL,\n"
    "    CONSTRAINT PK_TB_GRAVACAO PRIMARY KEY (DS_MARCA)\n"
    ")");

namespace {

QMutex g_verificados;
// Holds names of databases already known to hold the table, guarded by g_verificados. A name is
// added only on success, so a failed creation is tried again on the next call.
QSet<QString> g_bancosComTabela;
// Marks whose removal failed (the connection went right after the commit), removed with the next.
QMutex g_pendentes;
QStringList g_marcasAApagar;

bool TabelaExiste(db::TSQLConnection *conexao)
{
    db::TSQLQuery q;
    q.SetSQLConnection(conexao);
    q.SetSQL(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TB_GRAVACAO'"));
    q.Open();
    return !q.IsEmpty();
}

}  // namespace

bool GarantirTabelaGravacao(db::TSQLConnection *conexao)
{
    const QString banco = conexao->NomeBancoAtual();
    {
        // The lock is released before any database work so that other threads are not held up. Two
        // threads may then both try to create the table; the catch below accepts the loser's
        // error.
        QMutexLocker trava(&g_verificados);
        if (g_bancosComTabela.contains(banco))
            return true;
    }
    if (!TabelaExiste(conexao)) {
        EscreverLogSemFalhar(QStringLiteral("Criando a tabela TB_GRAVACAO no banco de dados em uso (dfmCadTAVU/Gravar)"));
        try {
            conexao->ExecuteDirect(kSQLTabelaGravacao);
        } catch (const std::exception &e) {
            // Another workstation may have created it a moment ago.
            if (!TabelaExiste(conexao)) {
                EscreverLogSemFalhar(QStringLiteral("Erro ao criar a tabela TB_GRAVACAO (dfmCadTAVU/Gravar) --- Erro: ") +
                                     QString::fromUtf8(e.what()));
                return false;
            }
        }
    }
    QMutexLocker trava(&g_verificados);
    // Reached only once the table is known to exist.
    g_bancosComTabela.insert(banco);
    return true;
}

QString NovaMarcaGravacao() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

void RegistrarMarca(db::TSQLConnection *conexao, const QString &marca)
{
    db::TSQLQuery q;
    q.SetSQLConnection(conexao);
    q.SetSQL(QStringLiteral("INSERT INTO TB_GRAVACAO (DS_MARCA, DT_GRAVACAO) VALUES (:DS_MARCA, CURRENT_TIMESTAMP)"));
    q.ParamByName(QStringLiteral("DS_MARCA")).SetAsString(marca);
    q.ExecSQL();
}

DesfechoGravacao ConferirMarca(db::TSQLConnection *conexao, const QString &marca)
{
    try {
        db::TSQLQuery q;
        q.SetSQLConnection(conexao);
        q.SetSQL(QStringLiteral("SELECT 1 FROM TB_GRAVACAO WHERE DS_MARCA = :DS_MARCA"));
        q.ParamByName(QStringLiteral("DS_MARCA")).SetAsString(marca);
        q.Open();
        const bool achou = !q.IsEmpty();
        q.Close();
        // A mark is removed only when found, since a missing one needs no removal.
        if (achou)
            ApagarMarca(conexao, marca);
        return achou ? DesfechoGravacao::Gravada : DesfechoGravacao::NaoGravada;
    } catch (const std::exception &e) {
        EscreverLogSemFalhar(QStringLiteral("Erro ao conferir a gravação %1 --- Erro: ").arg(marca) +
                             QString::fromUtf8(e.what()));
        // The mark is left in place, so the lookup can be repeated once the server answers.
        return DesfechoGravacao::Desconhecido;
    }
}

void ApagarMarca(db::TSQLConnection *conexao, const QString &marca)
{
    QStringList marcas;
    {
        QMutexLocker trava(&g_pendentes);
        // The pending list is taken and emptied under the lock, so that two concurrent calls never
        // retry the same marks. Whatever is still unremoved goes back at the catch.
        marcas = g_marcasAApagar;
        g_marcasAApagar.clear();
    }
    // The current mark goes first and appears once, even when an earlier failure had already
    // queued it.
    if (!marcas.contains(marca))
        marcas.prepend(marca);
    try {
        db::TSQLQuery q;
        q.SetSQLConnection(conexao);
        // The OR also purges marks older than the cutoff, so a leftover from a crashed run needs
        // no mark of its own.
        q.SetSQL(QStringLiteral("DELETE FROM TB_GRAVACAO WHERE DS_MARCA = :DS_MARCA OR DT_GRAVACAO < :LIMITE"));
        while (!marcas.isEmpty()) {
            q.ParamByName(QStringLiteral("DS_MARCA")).SetAsString(marcas.first());
            q.ParamByName(QStringLiteral("LIMITE")).SetValue(QDateTime::currentDateTime().addDays(-7));
            q.ExecSQL();
            // An entry is dropped only after its DELETE ran. At a failure `marcas` then holds
            // exactly the unremoved ones: with pending [A, B] and marca C, a failure on A requeues
            // [A, B].
            marcas.removeFirst();
        }
    } catch (const std::exception &e) {
        EscreverLogSemFalhar(QStringLiteral("Erro ao apagar a marca da gravação %1 --- Erro: ").arg(marca) +
                             QString::fromUtf8(e.what()));
        QMutexLocker trava(&g_pendentes);
        g_marcasAApagar += marcas;
    }
}

}  // namespace tavu
