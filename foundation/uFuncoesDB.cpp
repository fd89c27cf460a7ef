/*
 * Helpers that draw record keys from database generators and save, delete or query the records of
 * the screens' data sets. Every key request checks the table name with IdentificadorSimples and
 * builds a GEN_ID statement on RDB$DATABASE. That statement runs on the general data module's
 * qrSequencia, which all callers share, so each path closes that query before it returns or
 * rethrows. GravarRegistro asks ProximoCodigo for the key of a record being inserted. It then
 * posts the record and applies the cached data set, optionally inside a transaction that it starts
 * and rolls back itself. ExcluirRegistro deletes and applies the same way, and AbrirConsulta
 * replaces a query's statement and runs it.
 */
#include "foundation/uFuncoesDB.h"

#include <QRegularExpression>
#include <limits>

#include "foundation/uDMGeral.h"
#include "foundation/uLog.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

using namespace tavu::db;

// Guards any name pasted into statement text; the "+" rejects the empty string, so "CLIENTE"
// passes while "CLIENTE;X" or "A B" do not.
bool IdentificadorSimples(const QString &nome)
{
    // Anchored on the whole text: "$" alone would also match before a final line break.
    static const QRegularExpression identificador(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]+")));
    return identificador.match(nome).hasMatch();
}

bool InteiroDaColuna(const QString &texto, const QString &tipo)
{
    static const QRegularExpression inteiro(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    // Only an optional minus and digits get through, so text such as "1e3", "0x10" or "+5" is
    // refused before any conversion.
    if (!inteiro.match(texto).hasMatch())
        return false;
    bool ok = false;
    const qlonglong n = texto.toLongLong(&ok);
    // A digit string too long for 64 bits, such as twenty nines, fails the conversion and counts
    // as not fitting.
    if (!ok)
        return false;
    if (tipo == QLatin1String("ftLargeint"))
        return true;
    // Example: "40000" is refused for ftSmallint (limit 32767) but accepted by the 32-bit default
    // below.
    if (tipo == QLatin1String("ftSmallint"))
        return n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max();
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

double ProximoCodigo(TSQLQuery *qrSequencia, const QString &tabela)
{
    if (!qrSequencia)
        throw ErroBanco(QStringLiteral("A consulta de sequência não está disponível."));
    // The name goes into the statement text: only a plain identifier is accepted.
    if (!IdentificadorSimples(tabela))
        throw ErroBanco(QStringLiteral("Nome de tabela inválido para o gerador de códigos: '%1'").arg(tabela));

    // The shared query may still be open from another call; it is closed before its statement is
    // replaced.
    qrSequencia->Close();
    // GEN_ID with step 1 advances the generator and returns its new value: SEQ_CLIENTE at 41
    // yields 42.
    qrSequencia->SetSQL(QStringLiteral("SELECT GEN_ID( SEQ_") + tabela +
                        QStringLiteral(", 1 )  AS SEQUENCIA FROM RDB$DATABASE"));
    QString texto;
    try {
        qrSequencia->Open();
        texto = qrSequencia->FieldByName(QStringLiteral("SEQUENCIA"))->AsString();
    } catch (...) {
        qrSequencia->Close();
        throw;
    }
    qrSequencia->Close();
    // An empty SEQUENCIA yields 0 rather than an error.
    if (texto.isEmpty())
        return 0;
    bool ok = false;
    // Parsed as a 32-bit int: a generator past 2147483647 raises ErroConversao, so the double
    // result only ever holds a 32-bit value.
    const int numero = texto.toInt(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("O próximo código de %1 não cabe na coluna.\n'%2' is not a valid integer value")
                                .arg(tabela, texto));
    return numero;
}

double ProximoCodigo(const QString &tabela)
{
    // Hands off to the query overload, which also rejects a missing qrSequencia.
    TDMGeral *dm = DMGeral();
    if (!dm)
        throw ErroBanco(QStringLiteral("O módulo de dados geral não foi criado."));
    return ProximoCodigo(dm->qrSequencia, tabela);
}

qint64 ProximosCodigos(const QString &tabela, int quantidade)
{
    TDMGeral *dm = DMGeral();
    if (!dm || !dm->qrSequencia)
        throw ErroBanco(QStringLiteral("A consulta de sequência não está disponível."));
    if (!IdentificadorSimples(tabela))
        throw ErroBanco(QStringLiteral("Nome de tabela inválido para o gerador de códigos: '%1'").arg(tabela));
    // Zero or negative counts are refused before the generator is touched.
    if (quantidade <= 0)
        throw ErroBanco(QStringLiteral("Quantidade de códigos inválida: %1").arg(quantidade));

    TSQLQuery *q = dm->qrSequencia;
    q->Close();
    // A single GEN_ID with step quantidade reserves the whole block in one statement and returns
    // its last value.
    q->SetSQL(QStringLiteral("SELECT GEN_ID( SEQ_") + tabela + QStringLiteral(", ") + QString::number(quantidade) +
              QStringLiteral(" )  AS SEQUENCIA FROM RDB$DATABASE"));
    QString texto;
    try {
        q->Open();
        texto = q->FieldByName(QStringLiteral("SEQUENCIA"))->AsString();
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    bool ok = false;
    const int ultimo = texto.toInt(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("O próximo código de %1 não cabe na coluna.\n'%2' is not a valid integer value")
                                .arg(tabela, texto));
    // Steps back from the last value to the first: generator at 100, quantidade 5, GEN_ID returns
    // 105, result 105 - 5 + 1 = 101 (block 101 to 105); done in qint64 so the subtraction cannot
    // overflow int.
    return qint64(ultimo) - quantidade + 1;
}

bool GravarRegistro(TField *chave, bool usarTransacao, const QString &nomeTela, const QString &parametro)
{
    Q_UNUSED(nomeTela);
    Q_UNUSED(parametro);
    TSQLConnection *conexao = nullptr;
    bool iniciouTransacao = false;
    try {
        // A null key field is handled like a field whose data set is missing.
        TDataSet *dataSet = chave ? chave->DataSet() : nullptr;
        if (!dataSet)
            throw ErroBanco(QStringLiteral("Campo chave sem conjunto de dados."));
        // Null when the data set is not a TClientDataSet; then there is no apply step and no
        // transaction is started.
        auto *cache = qobject_cast<TClientDataSet *>(dataSet);
        // The table is the part of the field's origin before the first dot: "CLIENTE.CODIGO" gives
        // "CLIENTE", which names generator SEQ_CLIENTE.
        const QString tabela = chave->Origin().section(QLatin1Char('.'), 0, 0);
        // Only a record being inserted gets a new key; an edited record keeps its own.
        if (dataSet->State() == dsInsert)
            chave->SetValue(ProximoCodigo(tabela));
        if (usarTransacao && cache && cache->Provider()) {
            conexao = cache->Provider()->Conexao();
            // An open transaction is joined, not restarted; iniciouTransacao records whether this
            // call owns the one in use, and only then may the catch roll it back.
            if (conexao && !conexao->InTransaction()) {
                conexao->StartTransaction();
                iniciouTransacao = true;
            }
        }
        dataSet->Post();
        // A refused row stays in the change log; without a handler of its own nobody else tells.
        if (cache && cache->ApplyUpdates(-1) > 0 && !cache->OnReconcileError)
            throw ErroBanco(QStringLiteral("O banco de dados recusou o registro."));
        if (usarTransacao && conexao)
            conexao->Commit();
        return true;
    } catch (const std::exception &) {
        // A transaction this helper started must not stay open holding half of the work.
        if (iniciouTransacao && conexao && conexao->InTransaction()) {
            try {
                conexao->Rollback();
            } catch (const std::exception &e) {
                EscreverLogSemFalhar(QStringLiteral("Erro ao desfazer a gravação (GravarRegistro) --- Erro: ") +
                                     QString::fromUtf8(e.what()));
            }
        }
        // The exception's own text is not shown or returned; callers only see false.
        ui::MostrarMensagem(QStringLiteral("Operação não foi concluída"), QStringLiteral("Atenção"), ui::Icone::Aviso);
        return false;
    }
}

bool ExcluirRegistro(TField *chave, const QString &nomeTela, bool transacao, bool gravaLog)
{
    Q_UNUSED(nomeTela);
    Q_UNUSED(transacao);
    Q_UNUSED(gravaLog);
    TDataSet *dataSet = chave ? chave->DataSet() : nullptr;
    // No data set, a closed one or one without rows returns false without showing anything.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    try {
        dataSet->Delete();
        // As for a save: a refused deletion without a handler of its own is a failure, not a success.
        auto *cache = qobject_cast<TClientDataSet *>(dataSet);
        if (cache && cache->ApplyUpdates(-1) > 0 && !cache->OnReconcileError)
            throw ErroBanco(QStringLiteral("O banco de dados recusou a exclusão do registro."));
        return true;
    } catch (const std::exception &) {
        ui::MostrarMensagem(QStringLiteral("Operação não foi concluída"), QStringLiteral("Atenção Erro"),
                            ui::Icone::Erro);
        return false;
    }
}

bool AbrirConsulta(TSQLQuery *consulta, const QString &sql)
{
    // Closing first lets the statement be replaced even on an open query; consulta must not be
    // null.
    consulta->Close();
    consulta->SQL().clear();
    consulta->SetSQL(sql);
    // Open prepares the statement and raises the same error a separate Prepare would.
    consulta->Open();
    // True when the statement produced at least one row; an empty result gives false, not an
    // error.
    return !consulta->Eof();
}

bool AbrirConsulta(TSQLQuery &dataSet, const QString &sql)
{
    // Same steps as the pointer overload, on a query passed by reference.
    dataSet.Close();
    dataSet.SQL().clear();
    dataSet.SetSQL(sql);
    dataSet.Open();
    return !dataSet.Eof();
}

}  // namespace tavu
