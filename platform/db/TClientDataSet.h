#pragma once
#include <functional>
#include <memory>

class QTimer;

#include "platform/db/TDataSet.h"
#include "platform/db/TParam.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"

namespace tavu::db {

class TDataSetProvider;
class TClientDataSet;

// A change the database refused while applying; handed to OnReconcileError.
class EReconcileError : public tavu::ErroBanco
{
public:
    EReconcileError(const QString &mensagem, QStringList campos, TLinha antigos)
        : ErroBanco(mensagem), m_campos(std::move(campos)), m_antigos(std::move(antigos)) {}
    // Value of the refused row by field name, as read (null for an insert).
    QVariant OldValue(const QString &campo) const;

private:
    QStringList m_campos;
    TLinha m_antigos;
};

using TReconcileErrorEvent =
    std::function<void(TClientDataSet *dataSet, const EReconcileError &e, TUpdateKind updateKind, TReconcileAction &action)>;

// Cached data set: Open() reads every row through its provider; edits are kept in memory with a
// change log until ApplyUpdates writes them.
//
// ApplyUpdates(maxErrors) writes every change in the order made (the provider builds the
// statements). Each refused row goes to OnReconcileError (default action raSkip: it stays in the
// change log) and the rest are still written. maxErrors -1 means no limit; with maxErrors >= 0 the
// apply stops and is rolled back as soon as the errors exceed it. The apply runs in a transaction
// of its own, committed at the end, unless the connection already has a transaction in progress,
// which is then left to its owner. Returns the number of errors.
class TClientDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TClientDataSet(QObject *parent = nullptr);
    ~TClientDataSet() override;

    // Rows read when opening (Delphi's PacketRecords): -1 reads every row; n > 0 opens with the
    // first n and leaves the rest to BuscarLinhas (see TDataSet), the statement's cursor kept open.
    int PacoteLinhas() const { return m_pacote; }
    void SetPacoteLinhas(int linhas) { m_pacote = linhas; }
    // With rows read in parts: the rest are read from the event loop, a few milliseconds at a time,
    // until every row is in.
    bool LeituraAoFundo() const { return m_aoFundo; }
    void SetLeituraAoFundo(bool ligada);
    // Rows read per turn of the event loop; 0 (the default) fits them to about 20 ms.
    void SetLinhasPorTurno(int linhas) { m_linhasPorTurno = linhas; }

    // The provider the data set reads from and applies through.
    TDataSetProvider *Provider() const { return m_provider; }
    void SetProvider(TDataSetProvider *p) { m_provider = p; }

    // Parameters handed to the provider's query when opening (they override the query's own).
    TParams &Params() { return m_params; }
    TParam &ParamByName(const QString &nome) { return m_params.CreateParam(nome); }

    int ApplyUpdates(int maxErrors);
    void CancelUpdates();            // back to the rows as read
    int ChangeCount() const;         // rows inserted, modified or deleted and not yet applied
    TUpdateStatus UpdateStatus() const;  // of the current row

    // The rows with their change log, taken before applying inside a transaction of the caller's,
    // and put back when that transaction is rolled back (the apply had marked them written).
    struct TCopiaCache
    {
        QVector<TRegistro> linhas, excluidos;
        int recNo = 0;
    };
    TCopiaCache CopiarCache() const;
    void RestaurarCache(const TCopiaCache &copia);  // a pending edit is cancelled first

    // Fields and rows of a data set created in memory (no provider): define, then CreateDataSet.
    QList<TFieldDef> &FieldDefs() { return m_defs; }
    void CreateDataSet();

    TReconcileErrorEvent OnReconcileError;

signals:
    // A reading from the event loop failed (the engine's message); the rows read so far stay.
    void LeituraInterrompida(const QString &mensagem);

protected:
    void LerDados(QList<TFieldDef> &defs, QVector<TRegistro> &linhas) override;
    int LerMaisLinhas(int quantas, QVector<TRegistro> &destino) override;
    void EncerrarLeitura() override;

private:
    void LerParteAoFundo();
    int m_pacote = -1;
    bool m_aoFundo = false;
    int m_parteAoFundo = 500;
    int m_linhasPorTurno = 0;  // rows per turn of the event loop, adjusted to the time they take
    std::unique_ptr<TSQLQuery::TLeitura> m_leitura;
    QTimer *m_temporizador = nullptr;
    TDataSetProvider *m_provider = nullptr;
    TParams m_params;
    QList<TFieldDef> m_defs;
    bool m_criarEmMemoria = false;
};

}  // namespace tavu::db
