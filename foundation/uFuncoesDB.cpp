#include "foundation/uFuncoesDB.h"

#include <QRegularExpression>

#include "foundation/uDMGeral.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

using namespace tavu::db;

double ProximoCodigo(TSQLQuery *qrSequencia, const QString &tabela)
{
    if (!qrSequencia)
        throw ErroBanco(QStringLiteral("A consulta de sequência não está disponível."));
    // The name goes into the statement text: only a plain identifier is accepted.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!identificador.match(tabela).hasMatch())
        throw ErroBanco(QStringLiteral("Nome de tabela inválido para o gerador de códigos: '%1'").arg(tabela));

    qrSequencia->Close();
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
    if (texto.isEmpty())
        return 0;
    bool ok = false;
    const int numero = texto.toInt(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return numero;
}

double ProximoCodigo(const QString &tabela)
{
    TDMGeral *dm = DMGeral();
    if (!dm)
        throw ErroBanco(QStringLiteral("O módulo de dados geral não foi criado."));
    return ProximoCodigo(dm->qrSequencia, tabela);
}

bool GravarRegistro(TField *chave, bool usarTransacao, const QString &nomeTela, const QString &parametro)
{
    Q_UNUSED(nomeTela);
    Q_UNUSED(parametro);
    TSQLConnection *conexao = nullptr;
    bool iniciouTransacao = false;
    try {
        TDataSet *dataSet = chave ? chave->DataSet() : nullptr;
        if (!dataSet)
            throw ErroBanco(QStringLiteral("Campo chave sem conjunto de dados."));
        auto *cache = qobject_cast<TClientDataSet *>(dataSet);
        const QString tabela = chave->Origin().section(QLatin1Char('.'), 0, 0);
        if (dataSet->State() == dsInsert)
            chave->SetValue(ProximoCodigo(tabela));
        if (usarTransacao && cache && cache->Provider()) {
            conexao = cache->Provider()->Conexao();
            if (conexao && !conexao->InTransaction()) {
                conexao->StartTransaction();
                iniciouTransacao = true;
            }
        }
        dataSet->Post();
        if (cache)
            cache->ApplyUpdates(-1);
        if (usarTransacao && conexao)
            conexao->Commit();
        return true;
    } catch (const std::exception &) {
        // A transaction this helper started must not stay open holding half of the work.
        if (iniciouTransacao && conexao && conexao->InTransaction()) {
            try {
                conexao->Rollback();
            } catch (const std::exception &) {
            }
        }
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
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    try {
        dataSet->Delete();
        if (auto *cache = qobject_cast<TClientDataSet *>(dataSet))
            cache->ApplyUpdates(-1);
        return true;
    } catch (const std::exception &) {
        ui::MostrarMensagem(QStringLiteral("Operação não foi concluída"), QStringLiteral("Atenção Erro"),
                            ui::Icone::Erro);
        return false;
    }
}

bool AbrirConsulta(TSQLQuery *consulta, const QString &sql)
{
    consulta->Close();
    consulta->SQL().clear();
    consulta->SetSQL(sql);
    consulta->Prepare();
    consulta->Open();
    return !consulta->Eof();
}

bool AbrirConsulta(TSQLQuery &dataSet, const QString &sql)
{
    dataSet.Close();
    dataSet.SQL().clear();
    dataSet.SetSQL(sql);
    dataSet.Open();
    return !dataSet.Eof();
}

}  // namespace tavu
