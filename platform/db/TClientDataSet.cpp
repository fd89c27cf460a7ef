#include "platform/db/TClientDataSet.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

#include "platform/db/TDataSetProvider.h"
#include "platform/db/TSQLConnection.h"

namespace tavu::db {

namespace {

// A modified or deleted row back to its values as read, out of the change log.
void VoltarAoLido(TRegistro &r)
{
    r.DefinirValores(r.antigos);
    r.antigos.clear();
    r.status = usUnmodified;
}

TDataSetProvider *ProviderExigido(const TClientDataSet *ds)
{
    TDataSetProvider *p = ds->Provider();
    if (!p)
        throw ErroBanco(QStringLiteral("%1: Missing data provider or data packet")
                            .arg(ds->objectName().isEmpty() ? QStringLiteral("ClientDataSet") : ds->objectName()));
    return p;
}

// The steps of ApplyUpdates. They work on the rows and the change log the data set hands them,
// which keeps them out of the class (and its header) without giving them more than they need.

// One change of the log, in the order the changes were made, and what the apply made of it.
struct Alteracao
{
    enum Destino { Manter, Aceitar, Desfazer };
    quint32 seq;
    bool excluido;  // indice counts in the deleted rows rather than in the rows
    int indice;
    Destino destino = Manter;
};

QVector<Alteracao> OrdenarAlteracoes(const QVector<TRegistro> &linhas, const QVector<TRegistro> &excluidos)
{
    QVector<Alteracao> alteracoes;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].status != usUnmodified)
            alteracoes.append({linhas[i].seq, false, i});
    for (int i = 0; i < excluidos.size(); ++i)
        alteracoes.append({excluidos[i].seq, true, i});
    std::sort(alteracoes.begin(), alteracoes.end(),
              [](const Alteracao &a, const Alteracao &b) { return a.seq < b.seq; });
    return alteracoes;
}

// Writes the changes in one transaction (its own unless the caller has one) and returns the
// errors; `desfazerTudo` tells that they exceeded maxErrors and nothing was written.
int Aplicar(TClientDataSet *ds, TDataSetProvider *provider, const QVector<TRegistro> &linhas,
            const QVector<TRegistro> &excluidos, QVector<Alteracao> &alteracoes, int maxErrors, bool &desfazerTudo)
{
    TSQLConnection *conexao = provider->Conexao();
    const QList<TField *> campos = ds->Fields();
    const QStringList nomes = ds->FieldNames();

    const bool transacaoPropria = !conexao->InTransaction();
    if (transacaoPropria)
        conexao->StartTransaction();

    int erros = 0;
    desfazerTudo = false;
    // Not a scope guard: the rollback may throw itself, which must not happen while unwinding.
    try {
        for (Alteracao &a : alteracoes) {
            const TRegistro &r = a.excluido ? excluidos[a.indice] : linhas[a.indice];
            const TUpdateKind tipo = a.excluido ? ukDelete : (r.status == usInserted ? ukInsert : ukModify);
            const TLinha antigos = tipo == ukModify || tipo == ukDelete ? r.antigos : TLinha();
            const TLinha novos = tipo == ukDelete ? TLinha() : r.Valores();
            try {
                provider->AplicarAlteracao(tipo, campos, antigos, novos);
                a.destino = Alteracao::Aceitar;
            } catch (const tavu::Erro &e) {
                ++erros;
                TReconcileAction acao = raSkip;
                if (ds->OnReconcileError) {
                    const EReconcileError erro(e.Mensagem(), nomes, antigos);
                    ds->OnReconcileError(ds, erro, tipo, acao);
                }
                if (acao == raCancel)
                    a.destino = Alteracao::Desfazer;
                else if (acao == raMerge)
                    a.destino = Alteracao::Aceitar;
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
    return erros;
}

// What settling the log leaves for the data set to do to its rows: inserts to drop (highest first)
// and deleted rows to bring back.
struct Assentamento
{
    QVector<int> linhasRemover;
    QVector<TRegistro> restaurar;
};

// The change log after a written apply: applied rows become plain rows, cancelled ones go back
// to as read; settled deletions leave the deleted rows.
Assentamento Assentar(QVector<TRegistro> &linhas, QVector<TRegistro> &excluidos, const QVector<Alteracao> &alteracoes)
{
    Assentamento a;
    QVector<int> excluidosRemover;
    for (const Alteracao &alt : alteracoes) {
        if (alt.destino == Alteracao::Manter)
            continue;
        if (alt.excluido) {
            excluidosRemover << alt.indice;
            if (alt.destino == Alteracao::Desfazer) {
                TRegistro r = excluidos[alt.indice];
                VoltarAoLido(r);
                a.restaurar << r;
            }
            continue;
        }
        TRegistro &r = linhas[alt.indice];
        if (alt.destino == Alteracao::Desfazer && r.status == usInserted) {
            a.linhasRemover << alt.indice;
            continue;
        }
        if (alt.destino == Alteracao::Desfazer) {
            VoltarAoLido(r);
        } else {
            r.antigos.clear();
            r.status = usUnmodified;
        }
        r.seq = 0;
    }
    std::sort(a.linhasRemover.begin(), a.linhasRemover.end(), std::greater<int>());
    std::sort(excluidosRemover.begin(), excluidosRemover.end(), std::greater<int>());
    for (int i : excluidosRemover)
        excluidos.removeAt(i);
    return a;
}

}  // namespace

QVariant EReconcileError::OldValue(const QString &campo) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(campo, Qt::CaseInsensitive) == 0)
            return m_antigos.value(i);
    return QVariant();
}

TClientDataSet::TClientDataSet(QObject *parent) : TDataSet(parent)
{
    SetRegistrarMudancas(true);
}

void TClientDataSet::CreateDataSet()
{
    Close();
    m_criarEmMemoria = true;
    const auto fim = qScopeGuard([this] { m_criarEmMemoria = false; });
    Open();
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
    TDataSetProvider *provider = ProviderExigido(this);
    const TParams *params = m_params.Count() > 0 ? &m_params : nullptr;
    // Inside a transaction of the connection the cursor would share it and die with its commit:
    // every row is read at once there.
    TSQLConnection *conexao = provider->Conexao();
    if (m_pacote <= 0 || !conexao || conexao->InTransaction()) {
        provider->Fornecer(params, defs, linhas);
        return;
    }
    m_leitura = provider->FornecerEmPartes(params, defs, linhas);
    if (!m_leitura)
        return;
    m_leitura->Ler(m_pacote, linhas);
    if (m_leitura->Fim()) {
        m_leitura.reset();
        return;
    }
    SetLeituraPendente(true);
    if (m_aoFundo)
        m_temporizador->start();
}

int TClientDataSet::LerMaisLinhas(int quantas, QVector<TRegistro> &destino)
{
    return m_leitura ? m_leitura->Ler(quantas, destino) : 0;
}

void TClientDataSet::EncerrarLeitura()
{
    m_leitura.reset();
    if (m_temporizador)
        m_temporizador->stop();
}

void TClientDataSet::SetLeituraAoFundo(bool ligada)
{
    m_aoFundo = ligada;
    if (ligada && !m_temporizador) {
        m_temporizador = new QTimer(this);
        m_temporizador->setInterval(0);
        connect(m_temporizador, &QTimer::timeout, this, &TClientDataSet::LerParteAoFundo);
    }
    if (m_temporizador && !ligada)
        m_temporizador->stop();
    else if (m_temporizador && LeituraPendente())
        m_temporizador->start();
}

void TClientDataSet::LerParteAoFundo()
{
    // About 150 ms of reading per turn: the screen still answers the keyboard while the rows come
    // in, and the grid is not repainted after every few rows (painting a screenful of text costs
    // as much as reading hundreds of rows).
    constexpr qint64 kTurnoNs = 150'000'000;
    if (!LeituraPendente()) {
        m_temporizador->stop();
        return;
    }
    QElapsedTimer t;
    t.start();
    try {
        BuscarLinhas(m_linhasPorTurno > 0 ? m_linhasPorTurno : m_parteAoFundo);
    } catch (const std::exception &e) {
        // The reading stopped with the error: the rows held stay.
        m_temporizador->stop();
        emit LeituraInterrompida(QString::fromUtf8(e.what()));
        return;
    }
    const qint64 ns = std::max<qint64>(t.nsecsElapsed(), 1);
    m_parteAoFundo = int(std::clamp<qint64>(qint64(m_parteAoFundo) * kTurnoNs / ns, 100, 20000));
    if (!LeituraPendente())
        m_temporizador->stop();
}

TClientDataSet::~TClientDataSet()
{
    if (m_temporizador)
        m_temporizador->stop();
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
            VoltarAoLido(r);
        }
    }
    for (TRegistro r : Excluidos()) {
        VoltarAoLido(r);
        linhas.append(r);
    }
    Excluidos().clear();
    TrocarLinhas(linhas);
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
    TDataSetProvider *provider = ProviderExigido(this);
    if (!provider->Conexao())
        throw ErroBanco(provider->objectName() + QStringLiteral(": Missing SQLConnection"));

    QVector<Alteracao> alteracoes = OrdenarAlteracoes(Linhas(), Excluidos());
    bool desfazerTudo = false;
    const int erros = Aplicar(this, provider, Linhas(), Excluidos(), alteracoes, maxErrors, desfazerTudo);
    if (desfazerTudo)
        return erros;  // nothing written: every change stays in the log

    const Assentamento a = Assentar(Linhas(), Excluidos(), alteracoes);
    for (int i : a.linhasRemover)
        RemoverLinhaFisica(i);
    Linhas() += a.restaurar;
    if (!a.linhasRemover.isEmpty() || !a.restaurar.isEmpty())
        RecarregarVisao();
    AvisarReset();
    return erros;
}

}  // namespace tavu::db
