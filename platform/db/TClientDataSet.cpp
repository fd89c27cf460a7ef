#include "platform/db/TClientDataSet.h"

#include <algorithm>

#include "platform/db/TDataSetProvider.h"
#include "platform/db/TSQLConnection.h"

namespace tavu::db {

QVariant EReconcileError::OldValue(const QString &campo) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(campo, Qt::CaseInsensitive) == 0)
            return m_antigos.value(i);
    return QVariant();
}

QVariant EReconcileError::NewValue(const QString &campo) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(campo, Qt::CaseInsensitive) == 0)
            return m_novos.value(i);
    return QVariant();
}

TClientDataSet::TClientDataSet(QObject *parent) : TDataSet(parent)
{
    SetRegistrarMudancas(true);
}

void TClientDataSet::SetProviderName(const QString &nome)
{
    m_nomeProvider = nome;
    m_provider = nullptr;
}

TDataSetProvider *TClientDataSet::Provider() const
{
    if (m_provider || m_nomeProvider.isEmpty())
        return m_provider;
    for (QObject *dono = parent(); dono; dono = dono->parent())
        if (auto *p = dono->findChild<TDataSetProvider *>(m_nomeProvider))
            return p;
    return nullptr;
}

void TClientDataSet::SetProvider(TDataSetProvider *p)
{
    m_provider = p;
    m_nomeProvider = p ? p->objectName() : QString();
}

void TClientDataSet::CreateDataSet()
{
    Close();
    m_criarEmMemoria = true;
    try {
        Open();
    } catch (...) {
        m_criarEmMemoria = false;
        throw;
    }
    m_criarEmMemoria = false;
}

void TClientDataSet::LerDados(QList<TFieldDef> &defs, QVector<TRegistro> &linhas)
{
    if (m_criarEmMemoria) {
        defs = m_defs;
        for (TFieldDef &d : defs)
            if ((d.tipo == ftString || d.tipo == ftFixedChar) && d.tamanho <= 0)
                d.tamanho = 20;
        return;
    }
    TDataSetProvider *p = Provider();
    if (!p)
        throw ErroBanco(QStringLiteral("%1: Missing data provider or data packet")
                            .arg(objectName().isEmpty() ? QStringLiteral("ClientDataSet") : objectName()));
    p->Fornecer(m_params.Count() > 0 ? &m_params : nullptr, defs, linhas);
}

int TClientDataSet::ChangeCount() const
{
    int n = int(Excluidos().size());
    for (const TRegistro &r : Linhas())
        if (r.status != usUnmodified)
            ++n;
    return n;
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
    const int f = LinhaFisicaAtual();
    return f < 0 ? usUnmodified : Linhas()[f].status;
}

void TClientDataSet::MergeChangeLog()
{
    CheckBrowseMode();
    for (TRegistro &r : Linhas()) {
        r.status = usUnmodified;
        r.antigos.clear();
    }
    Excluidos().clear();
}

void TClientDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    QVector<TRegistro> &linhas = Linhas();
    for (int i = int(linhas.size()) - 1; i >= 0; --i) {
        TRegistro &r = linhas[i];
        if (r.status == usInserted) {
            linhas.removeAt(i);
        } else if (r.status == usModified) {
            r.DefinirValores(r.antigos);
            r.antigos.clear();
            r.status = usUnmodified;
        }
    }
    for (TRegistro r : Excluidos()) {
        r.DefinirValores(r.antigos);
        r.antigos.clear();
        r.status = usUnmodified;
        linhas.append(r);
    }
    Excluidos().clear();
    TrocarLinhas(linhas);
}

void TClientDataSet::EmptyDataSet()
{
    if (!Active())
        return;
    Cancel();
    Excluidos().clear();
    TrocarLinhas({});
}

TClientDataSet::TCopiaCache TClientDataSet::CopiarCache() const
{
    return {Linhas(), Excluidos(), RecNo()};
}

void TClientDataSet::RestaurarCache(const TCopiaCache &copia)
{
    if (!Active())
        return;
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    TrocarLinhas(copia.linhas);
    Excluidos() = copia.excluidos;
    if (copia.recNo > 0 && copia.recNo <= RecordCount())
        SetRecNo(copia.recNo);
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    if (!Active())
        return 0;
    CheckBrowseMode();
    if (ChangeCount() == 0)
        return 0;
    TDataSetProvider *provider = Provider();
    if (!provider)
        throw ErroBanco(QStringLiteral("%1: Missing data provider or data packet")
                            .arg(objectName().isEmpty() ? QStringLiteral("ClientDataSet") : objectName()));
    TSQLConnection *conexao = provider->Conexao();
    if (!conexao)
        throw ErroBanco(provider->objectName() + QStringLiteral(": Missing SQLConnection"));

    // The change log in the order the changes were made: (seq, deleted?, index).
    struct Item { quint32 seq; bool excluido; int indice; };
    QVector<Item> itens;
    for (int i = 0; i < Linhas().size(); ++i)
        if (Linhas()[i].status != usUnmodified)
            itens.append({Linhas()[i].seq, false, i});
    for (int i = 0; i < Excluidos().size(); ++i)
        itens.append({Excluidos()[i].seq, true, i});
    std::sort(itens.begin(), itens.end(), [](const Item &a, const Item &b) { return a.seq < b.seq; });

    const QList<TField *> campos = Fields();
    QStringList nomes;
    for (const TField *f : campos)
        nomes << f->FieldName();

    const bool transacaoPropria = !conexao->InTransaction();
    if (transacaoPropria)
        conexao->StartTransaction();

    enum Destino { Manter, Aceitar, Desfazer };
    QVector<Destino> destino(itens.size(), Manter);
    int erros = 0;
    bool desfazerTudo = false;
    try {
        for (int k = 0; k < itens.size(); ++k) {
            const Item &it = itens[k];
            const TRegistro &r = it.excluido ? Excluidos()[it.indice] : Linhas()[it.indice];
            const TUpdateKind tipo = it.excluido ? ukDelete : (r.status == usInserted ? ukInsert : ukModify);
            const TLinha antigos = tipo == ukModify || tipo == ukDelete ? r.antigos : TLinha();
            const TLinha novos = tipo == ukDelete ? TLinha() : r.Valores();
            try {
                provider->AplicarAlteracao(tipo, campos, antigos, novos);
                destino[k] = Aceitar;
            } catch (const tavu::Erro &e) {
                ++erros;
                TReconcileAction acao = raSkip;
                if (OnReconcileError) {
                    const EReconcileError erro(e.Mensagem(), tipo, nomes, antigos, novos);
                    OnReconcileError(this, erro, tipo, acao);
                }
                if (acao == raCancel)
                    destino[k] = Desfazer;
                else if (acao == raMerge)
                    destino[k] = Aceitar;
                if (maxErrors >= 0 && erros > maxErrors) {
                    desfazerTudo = true;
                    break;
                }
                if (acao == raAbort)
                    break;
            }
        }
        if (transacaoPropria) {
            if (desfazerTudo)
                conexao->Rollback();
            else
                conexao->Commit();
        }
    } catch (...) {
        if (transacaoPropria && conexao->InTransaction())
            conexao->Rollback();
        throw;
    }
    if (desfazerTudo)
        return erros;  // nothing written: every change stays in the log

    // Update the change log: applied rows become plain rows, cancelled ones go back to as read.
    QVector<int> linhasRemover, excluidosRemover;
    QVector<TRegistro> restaurar;
    for (int k = 0; k < itens.size(); ++k) {
        if (destino[k] == Manter)
            continue;
        const Item &it = itens[k];
        if (it.excluido) {
            excluidosRemover << it.indice;
            if (destino[k] == Desfazer) {
                TRegistro r = Excluidos()[it.indice];
                r.DefinirValores(r.antigos);
                r.antigos.clear();
                r.status = usUnmodified;
                restaurar << r;
            }
            continue;
        }
        TRegistro &r = Linhas()[it.indice];
        if (destino[k] == Desfazer && r.status == usInserted) {
            linhasRemover << it.indice;
            continue;
        }
        if (destino[k] == Desfazer)
            r.DefinirValores(r.antigos);
        r.antigos.clear();
        r.status = usUnmodified;
        r.seq = 0;
    }
    std::sort(linhasRemover.begin(), linhasRemover.end(), std::greater<int>());
    std::sort(excluidosRemover.begin(), excluidosRemover.end(), std::greater<int>());
    for (int i : excluidosRemover)
        Excluidos().removeAt(i);
    for (int i : linhasRemover)
        RemoverLinhaFisica(i);
    Linhas() += restaurar;
    if (!linhasRemover.isEmpty() || !restaurar.isEmpty())
        RecarregarVisao();
    AvisarReset();
    return erros;
}

}  // namespace tavu::db
