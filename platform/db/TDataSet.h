#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "platform/db/TField.h"
#include "platform/db/TiposDB.h"

namespace tavu::db {

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet *dataSet)>;

// One row of a data set: its values in field order.
using TLinha = QVector<QVariant>;

// Rows as read from the database are kept packed in one byte array each (a type tag and the
// value per field, texts in UTF-8): a QVariant per cell costs several times the text it holds.
QByteArray EmpacotarLinha(const TLinha &valores);
QVariant ValorEmpacotado(const QByteArray &linha, int campo);
TLinha DesempacotarLinha(const QByteArray &linha);

// A stored row with its change-log state (used by cached data sets).
struct TRegistro
{
    // The row's values: packed (rows as read) or loose (rows written in memory); the other one is
    // empty. Read them with Valor / Valores, replace them with DefinirValores.
    TLinha soltos;
    QByteArray empacotados;
    TLinha antigos;                        // values as read, while a modification is not applied
    quint32 seq = 0;                       // order of the change in the change log
    TUpdateStatus status = usUnmodified;

    QVariant Valor(int campo) const
    {
        return empacotados.isEmpty() ? soltos.value(campo) : ValorEmpacotado(empacotados, campo);
    }
    TLinha Valores() const { return empacotados.isEmpty() ? soltos : DesempacotarLinha(empacotados); }
    void DefinirValores(TLinha valores)
    {
        soltos = std::move(valores);
        empacotados.clear();
    }
    void Empacotar(const TLinha &valores)
    {
        empacotados = EmpacotarLinha(valores);
        soltos.clear();
    }
};

}  // namespace tavu::db
Q_DECLARE_TYPEINFO(tavu::db::TRegistro, Q_RELOCATABLE_TYPE);
namespace tavu::db {

// Equality used by the change log and Locate: nulls equal only nulls, numbers by value.
bool ValoresIguais(const QVariant &a, const QVariant &b);

// Description of a field to be created (in-memory tables, and the fields a query reads).
struct TFieldDef
{
    QString nome;
    TFieldType tipo = ftString;
    int tamanho = 0;
    int escala = 0;
    bool requerido = false;
    QString origem;                // "TABLE.COLUMN" or empty
    TProviderFlags flags;          // default flags of a field read from a table
    QString formato;               // display format handed on (a provider copies its query's)
    QString tabelaBase, colunaBase;  // where the engine says the value comes from (empty if computed)
};

// Common base of queries, cached client data sets and in-memory tables: fields, all rows in memory,
// a cursor, the states dsInactive/dsBrowse/dsEdit/dsInsert and the editing operations.
//
// Rows read from the database are kept packed (TRegistro); edited and inserted rows loose. Rows may be shown sorted or filtered
// (SetIndexFieldNames / SetFiltro); RecNo, Eof, Next... then follow that visible order.
//
// Events: the Delphi-style handler members below (one handler each; "Before" handlers may throw
// to stop the operation) and Qt signals for any number of listeners (data sources, grids).
class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // --- fields ---------------------------------------------------------------------------------
    const QList<TField *> &Fields() const { return m_campos; }
    int FieldCount() const { return int(m_campos.size()); }
    TField *FindField(const QString &nome) const;     // case ignored; nullptr when absent
    TField *FieldByName(const QString &nome) const;   // raises tavu::ErroBanco "Field '%s' not found"
    QStringList FieldNames() const;
    // The fields as definitions (type, size, origin, flags, required), e.g. to copy them.
    QList<TFieldDef> FieldDefsAtuais() const;

    // --- opening ----------------------------------------------------------------------------------
    void Open();
    void Close();
    bool Active() const { return m_estado != dsInactive; }
    TDataSetState State() const { return m_estado; }

    // --- cursor (1-based record numbers over the visible rows) --------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const;
    int RecNo() const;                 // 0 when empty
    void SetRecNo(int recNo);
    bool IsEmpty() const;
    // Moves to the first row whose fields (names separated by ';') equal `valores` (one value, or a
    // QVariantList for several fields); text compared exactly. Returns whether a row was found.
    bool Locate(const QString &campos, const QVariant &valores);

    // --- editing -----------------------------------------------------------------------------------
    void Append();   // new empty record at the end (posts a pending edit first)
    void Insert();   // new empty record before the current one
    void Edit();     // on an empty data set this appends, as the toolkit always did
    void Post();     // checks required fields: "Field '%s' must have a value"
    void Cancel();
    void Delete();
    // Asks the data-aware controls to write a value still being typed into its field.
    void UpdateRecord();
    // Posts a pending edit (used before moving, closing a detail, applying...).
    void CheckBrowseMode();
    bool Modified() const { return m_modificado; }
    // Sets every field of a new record from `valores` in field order, as AppendRecord does.
    void AppendRecord(const QVariantList &valores);

    // --- views for grids ----------------------------------------------------------------------------
    // Sorting by fields "A;B" (append " DESC" to a name for descending); empty restores read order.
    void SetIndexFieldNames(const QString &campos);
    // Only rows for which the predicate returns true are visible; nullptr shows all.
    void SetFiltro(std::function<bool(const TLinha &linha)> filtro);
    // Value of field `coluna` in visible row `linha` (0-based), without moving the cursor.
    // The record being edited shows its pending values.
    QVariant Valor(int linha, int coluna) const;
    // Suspends Qt notifications while a program loop moves or fills the data set; the last
    // EnableControls emits RecordsReset and DataChange(nullptr).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_desabilitado > 0 || m_abrindo; }

    // --- rows read in parts ---------------------------------------------------------------------
    // A data set may open with its first rows only (TClientDataSet::SetPacoteLinhas): the rest come
    // through BuscarLinhas, appended in read order. Until then RecordCount counts the rows held;
    // Next past the last one reads the next part; Last, Locate, sorting, filtering and inserting
    // read everything first.
    bool LeituraPendente() const { return m_pendente; }
    // Reads up to `quantas` more rows; returns how many came.
    int BuscarLinhas(int quantas);
    // Reads every row still to come, calling `progresso` with the rows held after each part.
    void BuscarTodas(const std::function<void(int linhas)> &progresso = {});

    // --- events ----------------------------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord;

signals:
    void StateChange();                         // state changed (open, close, edit, insert, post...)
    void DataChange(tavu::db::TField *campo);   // a field's value changed; nullptr = whole record
    void UpdateData();                          // controls: write pending text into the fields now
    void RecordsReset();                        // rows reloaded, resorted or refiltered
    void RecordInserted(int linha);             // visible row inserted at `linha`
    void RecordRemoved(int linha);              // visible row removed
    void RecordChanged(int linha);              // visible row's values changed (post)
    void RecordsAppended(int primeira, int ultima);  // visible rows read in at the end
    void LeituraConcluida();                    // the last part of a reading in parts came in

protected:
    // Subclasses supply the field definitions and rows when opening.
    virtual void LerDados(QList<TFieldDef> &defs, QVector<TRegistro> &linhas) = 0;
    // Raises when the data set may not be edited (queries are read-only).
    virtual void VerificarModificavel() const {}
    // The next part of a reading in parts (appended to `destino`); the reading is over when it
    // brings fewer than `quantas`. EncerrarLeitura drops what is still unread.
    virtual int LerMaisLinhas(int quantas, QVector<TRegistro> &destino)
    {
        Q_UNUSED(quantas);
        Q_UNUSED(destino);
        return 0;
    }
    virtual void EncerrarLeitura() {}
    // Called from LerDados: rows remain for LerMaisLinhas.
    void SetLeituraPendente(bool pendente) { m_pendente = pendente; }

    // Builds (or reuses, by name) the field objects for `defs`.
    void DefinirCampos(const QList<TFieldDef> &defs);
    // Change log: when on, edits mark rows inserted/modified and deleted rows are kept.
    void SetRegistrarMudancas(bool v) { m_registrarMudancas = v; }
    QVector<TRegistro> &Linhas() { return m_linhas; }
    const QVector<TRegistro> &Linhas() const { return m_linhas; }
    QVector<TRegistro> &Excluidos() { return m_excluidos; }
    const QVector<TRegistro> &Excluidos() const { return m_excluidos; }
    int LinhaFisicaAtual() const;              // physical index of the current row, -1 when none
    int Fisica(int visivel) const;             // physical index of a visible row
    void RecarregarVisao();                    // reapplies sort and filter; keeps the current row if possible
    void RemoverLinhaFisica(int fisica);       // drops a stored row (not logged)
    void TrocarLinhas(QVector<TRegistro> linhas);  // replaces every row of an open data set, cursor to first
    void AvisarReset();                        // RecordsReset + DataChange(nullptr) unless controls are disabled

private:
    friend class TField;
    QVariant LerValor(int campo) const;
    QVariant ValorAntigo(int campo) const;
    void GravarValor(TField *campo, const QVariant &valor);
    void Rolar(int novaVisivel);
    void NovoRegistro(bool noFim);
    // Rows just replaced: the view rebuilt over them and the cursor on the first one.
    void VoltarAoInicio();
    void VerificarAtivo() const;
    void EmitirDataChange(TField *campo);

    QList<TField *> m_campos;
    QList<TField *> m_camposAposentados;  // fields of earlier opens no longer present: freed with us
    QVector<TRegistro> m_linhas;          // physical rows
    QVector<TRegistro> m_excluidos;       // deleted rows awaiting apply (change log on)
    bool m_registrarMudancas = false;
    quint32 m_seq = 0;
    QVector<int> m_visao;                 // visible order -> physical index (when sorted/filtered)
    bool m_usaVisao = false;
    int m_atual = -1;                     // visible index of the current row, -1 when empty
    bool m_eof = true, m_bof = true;
    TDataSetState m_estado = dsInactive;
    TLinha m_buffer;                      // record being edited or inserted
    int m_linhaEditada = -1;              // physical index of the row in edit/insert
    bool m_modificado = false;
    QString m_indiceCampos;
    std::function<bool(const TLinha &)> m_filtro;
    int m_desabilitado = 0;
    bool m_abrindo = false;  // inside AfterOpen: field settings need no notice, the open sends one
    bool m_pendente = false;  // rows of the reading still to come
};

}  // namespace tavu::db
