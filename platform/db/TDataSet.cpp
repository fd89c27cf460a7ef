/*
 * Implements the shared data-set machinery: field objects built from definitions, rows held in
 * memory, a cursor over the visible rows, and the inactive/browse/edit/insert states. Open asks
 * the subclass for definitions and rows through LerDados, DefinirCampos reuses field objects by
 * name, and VoltarAoInicio builds the view and places the cursor. Cursor moves go through Rolar,
 * which first posts any pending edit. Edits write into m_buffer until Post copies it into the
 * stored row and, with the change log on, marks that row inserted or modified. An optional view
 * (m_visao) maps visible positions to physical rows for sorting and filtering, BuscarLinhas reads
 * pending rows in parts, and Qt signals stay silent while m_desabilitado is nonzero.
 */
#include "platform/db/TDataSet.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>

#include "platform/os/Erro.h"

namespace tavu::db {

namespace {

bool EhTexto(const QVariant &v)
{
    // Only a QString counts as text here; other string-like types fall through to the later
    // branches.
    return v.metaType().id() == QMetaType::QString;
}

bool EhNumero(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Order used by sorting: nulls first, numbers by value, texts by the user's collation.
int Comparar(const QVariant &a, const QVariant &b)
{
    // Nulls sort before everything and equal each other: null against 5 gives -1, and 5 against
    // null gives 1.
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (EhNumero(a) && EhNumero(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // If either side is a string, both sides are compared as text, so a number against a string
    // compares their string forms.
    if (EhTexto(a) || EhTexto(b))
        return QString::localeAwareCompare(a.toString(), b.toString());
    // Any result other than Less or Greater, including unordered, counts as equal, so stable_sort
    // keeps such rows in their existing order.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0;
}

// Rows read when a move past the last row held needs the next part.
constexpr int kParteNext = 1000;

}  // namespace


// Equality counterpart of Comparar: mixed types that are neither both numbers nor the same type
// compare their string forms, so Int 7 and QString "7" are equal.
bool ValoresIguais(const QVariant &a, const QVariant &b)
{
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb)
        return na == nb;
    if (EhNumero(a) && EhNumero(b))
        return a.toDouble() == b.toDouble();
    if (a.metaType() == b.metaType())
        return a == b;
    return a.toString() == b.toString();
}

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}

// Fields dropped by a later open are kept in m_camposAposentados rather than deleted at that
// point, and are freed here together with the current ones.
TDataSet::~TDataSet()
{
    qDeleteAll(m_campos);
    qDeleteAll(m_camposAposentados);
}

// --- fields -------------------------------------------------------------------------------------

TField *TDataSet::FindField(const QString &nome) const
{
    // Linear, case-insensitive scan; if two fields share a name, the first in field order wins.
    for (TField *f : m_campos)
        if (f->FieldName().compare(nome, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &nome) const
{
    TField *f = FindField(nome);
    if (!f)
        throw ErroBanco(QStringLiteral("Field '%1' not found").arg(nome));
    return f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList r;
    r.reserve(m_campos.size());
    for (TField *f : m_campos)
        r << f->FieldName();
    return r;
}

// Rebuilds a definition from each field's current properties, in the shape DefinirCampos consumes.
QList<TFieldDef> TDataSet::FieldDefsAtuais() const
{
    QList<TFieldDef> defs;
    defs.reserve(m_campos.size());
    for (TField *f : m_campos) {
        TFieldDef d;
        d.nome = f->FieldName();
        d.tipo = f->DataType();
        d.tamanho = f->Size();
        d.escala = f->Scale();
        d.requerido = f->Required();
        d.origem = f->Origin();
        d.flags = f->ProviderFlags();
        d.formato = f->DisplayFormat();
        d.tabelaBase = f->BaseTable();
        d.colunaBase = f->BaseColumn();
        defs << d;
    }
    return defs;
}

// Each definition is matched to an old field by case-insensitive name and reuses that object, so
// TField pointers obtained before a reopen stay valid when the column persists. Unmatched
// definitions get new fields, and old fields left over get index -1 and are retired.
void TDataSet::DefinirCampos(const QList<TFieldDef> &defs)
{
    QList<TField *> antigos = m_campos;
    QList<TField *> novos;
    novos.reserve(defs.size());
    for (const TFieldDef &d : defs) {
        TField *f = nullptr;
        // takeAt removes the match from the candidates, so two definitions with the same name
        // never share one field object.
        for (int i = 0; i < antigos.size(); ++i) {
            if (antigos[i]->FieldName().compare(d.nome, Qt::CaseInsensitive) == 0) {
                f = antigos.takeAt(i);
                break;
            }
        }
        if (!f) {
            f = new TField(this, d.nome, d.tipo, d.tamanho);
        } else {
            // A reused field takes the type and size of the new definition.
            f->m_tipo = d.tipo;
            f->m_tamanho = d.tamanho;
        }
        f->m_escala = d.escala;
        f->m_tabelaBase = d.tabelaBase;
        f->m_colunaBase = d.colunaBase;
        f->m_requerido = d.requerido;
        // Origin, flags and format come from the definition only when the field's matching bit in
        // m_definidos is clear; otherwise the field keeps the value it already holds across the
        // open.
        if (!(f->m_definidos & TField::DefOrigem))
            f->m_origem = d.origem;
        if (!(f->m_definidos & TField::DefFlags))
            f->m_flags = d.flags;
        if (!(f->m_definidos & TField::DefFormato))
            f->m_formato = d.formato;
        // The index is the position in the new field order, and it is the column used by m_buffer
        // and the row values.
        f->m_indice = int(novos.size());
        novos << f;
    }
    for (TField *f : antigos) {
        f->m_indice = -1;
        m_camposAposentados << f;
    }
    m_campos = novos;
}

// --- opening ------------------------------------------------------------------------------------

void TDataSet::VerificarAtivo() const
{
    if (m_estado == dsInactive)
        throw ErroBanco(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                            .arg(objectName().isEmpty() ? QStringLiteral("DataSet") : objectName()));
}

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    QList<TFieldDef> defs;
    QVector<TRegistro> linhas;
    // Cleared before LerDados, because the subclass raises it through SetLeituraPendente when rows
    // remain unread.
    m_pendente = false;
    LerDados(defs, linhas);
    DefinirCampos(defs);
    m_linhas = std::move(linhas);
    m_excluidos.clear();
    m_buffer.clear();
    m_linhaEditada = -1;
    m_modificado = false;
    m_seq = 0;
    // The state is still dsInactive here, so a sorted or filtered view that reads every pending
    // row emits no RecordsAppended or LeituraConcluida.
    VoltarAoInicio();
    m_estado = dsBrowse;
    if (!m_desabilitado)
        emit StateChange();
    {
        // m_abrindo makes ControlsDisabled true during AfterOpen, and the scope guard clears it
        // even if the handler throws.
        m_abrindo = true;
        const auto fim = qScopeGuard([this] { m_abrindo = false; });
        if (AfterOpen)
            AfterOpen(this);
    }
    // A single reset notice after AfterOpen covers every field and row change made while opening.
    AvisarReset();
    if (AfterScroll)
        AfterScroll(this);
}

// Unread rows are dropped through EncerrarLeitura, and a pending edit buffer is discarded, not
// posted; squeeze releases the row storage.
void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(this);
    if (m_pendente) {
        m_pendente = false;
        EncerrarLeitura();
    }
    m_estado = dsInactive;
    m_buffer.clear();
    m_linhaEditada = -1;
    m_modificado = false;
    m_linhas.clear();
    m_linhas.squeeze();
    m_excluidos.clear();
    m_visao.clear();
    m_usaVisao = false;
    m_atual = -1;
    m_bof = m_eof = true;
    if (AfterClose)
        AfterClose(this);
    if (!m_desabilitado) {
        emit StateChange();
        emit RecordsReset();
    }
}

// --- cursor ---------------------------------------------------------------------------------------

int TDataSet::RecordCount() const
{
    // Counts visible rows. While rows are pending this is the number held so far, not the final
    // total.
    return m_usaVisao ? int(m_visao.size()) : int(m_linhas.size());
}

// Maps a visible index to a physical one. For example, with view {4,0,7}, Fisica(2) is 7 and
// Fisica(3) is -1.
int TDataSet::Fisica(int visivel) const
{
    if (visivel < 0 || visivel >= RecordCount())
        return -1;
    return m_usaVisao ? m_visao[visivel] : visivel;
}

int TDataSet::LinhaFisicaAtual() const
{
    return Fisica(m_atual);
}

int TDataSet::RecNo() const
{
    // One-based: the first visible row is 1, and the result is 0 when the data set is closed or
    // has no current row.
    return m_estado == dsInactive || m_atual < 0 ? 0 : m_atual + 1;
}

bool TDataSet::IsEmpty() const
{
    return RecordCount() == 0 && m_estado != dsInsert;
}

// Posts any edit (which may throw), clamps the target into [0, n-1], and runs BeforeScroll,
// AfterScroll and DataChange only when the row actually changes. With 5 rows, Rolar(9) lands on 4
// and Rolar(-3) on 0. Bof and Eof are left to the callers, except on an empty set.
void TDataSet::Rolar(int novaVisivel)
{
    VerificarAtivo();
    CheckBrowseMode();
    const int n = RecordCount();
    if (n == 0) {
        m_atual = -1;
        m_bof = m_eof = true;
        return;
    }
    const int destino = std::clamp(novaVisivel, 0, n - 1);
    const bool muda = destino != m_atual;
    if (muda && BeforeScroll)
        BeforeScroll(this);
    m_atual = destino;
    if (muda) {
        if (AfterScroll)
            AfterScroll(this);
        EmitirDataChange(nullptr);
    }
}

// Bof is set even when the cursor was already on row 0; Eof is set only when the set is empty.
void TDataSet::First()
{
    Rolar(0);
    m_bof = true;
    m_eof = RecordCount() == 0;
}

void TDataSet::Last()
{
    // Reads every pending row, so the row reached is the real last one.
    BuscarTodas();
    Rolar(RecordCount() - 1);
    m_eof = true;
    m_bof = RecordCount() == 0;
}

void TDataSet::Next()
{
    VerificarAtivo();
    CheckBrowseMode();
    // At the last held row with rows still pending, the next part of kParteNext rows is read
    // before deciding Eof.
    if (m_atual + 1 >= RecordCount() && m_pendente)
        BuscarLinhas(kParteNext);
    if (m_atual + 1 < RecordCount()) {
        Rolar(m_atual + 1);
        m_bof = m_eof = false;
    } else {
        // Moving past the end only raises Eof; the cursor stays on the last row.
        m_eof = true;
    }
}

void TDataSet::Prior()
{
    VerificarAtivo();
    CheckBrowseMode();
    if (m_atual > 0) {
        Rolar(m_atual - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

// Out-of-range numbers are clamped by Rolar, and Bof and Eof are both cleared unless the set is
// empty.
void TDataSet::SetRecNo(int recNo)
{
    VerificarAtivo();
    Rolar(recNo - 1);
    m_bof = m_eof = RecordCount() == 0;
}

bool TDataSet::Locate(const QString &campos, const QVariant &valores)
{
    VerificarAtivo();
    CheckBrowseMode();
    QList<int> indices;
    for (const QString &nome : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        indices << FieldByName(nome.trimmed())->Index();
    QVariantList procurados;
    // A single field takes valores as it is, even when it is a list. Several fields need a list of
    // the same length, or the call throws.
    if (indices.size() == 1)
        procurados << valores;
    else
        procurados = valores.toList();
    if (procurados.size() != indices.size())
        throw ErroBanco(QStringLiteral("Locate: %1 fields and %2 values").arg(indices.size()).arg(procurados.size()));
    QVariantList convertidos;
    // Each search value goes through the field's Converter, as GravarValor does with written
    // values; a null stays null.
    for (int k = 0; k < indices.size(); ++k)
        convertidos << (procurados[k].isNull() ? QVariant() : m_campos[indices[k]]->Converter(procurados[k]));
    // When the held rows run out and rows are pending, the condition reads another part and v
    // continues into the appended rows. The search is over only when nothing more comes.
    for (int v = 0; v < RecordCount() || (m_pendente && BuscarLinhas(kParteNext) > 0); ++v) {
        const TRegistro &l = m_linhas[Fisica(v)];
        bool ok = true;
        for (int k = 0; k < indices.size() && ok; ++k)
            ok = ValoresIguais(l.Valor(indices[k]), convertidos[k]);
        if (ok) {
            Rolar(v);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// --- values ---------------------------------------------------------------------------------------

QVariant TDataSet::LerValor(int campo) const
{
    // In edit or insert, a field reads from the buffer rather than the stored row; an index past
    // the buffer gives a null QVariant.
    if (m_estado == dsEdit || m_estado == dsInsert)
        return m_buffer.value(campo);
    const int f = LinhaFisicaAtual();
    if (f < 0)
        return QVariant();
    return m_linhas[f].Valor(campo);
}

QVariant TDataSet::ValorAntigo(int campo) const
{
    // Gives null for a row inserted in this session or being inserted, the values first read for a
    // modified row, and otherwise the stored value.
    const int f = (m_estado == dsEdit || m_estado == dsInsert) ? m_linhaEditada : LinhaFisicaAtual();
    if (f < 0 || f >= m_linhas.size())
        return QVariant();
    const TRegistro &r = m_linhas[f];
    if (r.status == usInserted || (m_estado == dsInsert && f == m_linhaEditada))
        return QVariant();
    if (r.status == usModified)
        return r.antigos.value(campo);
    return r.Valor(campo);
}

void TDataSet::GravarValor(TField *campo, const QVariant &valor)
{
    VerificarAtivo();
    if (m_estado != dsEdit && m_estado != dsInsert)
        throw ErroBanco(QStringLiteral("%1: Dataset not in edit or insert mode")
                            .arg(objectName().isEmpty() ? QStringLiteral("DataSet") : objectName()));
    if (campo->ReadOnly())
        throw ErroBanco(QStringLiteral("Field '%1' cannot be modified").arg(campo->DisplayName()));
    const QVariant v = campo->Converter(valor);
    // OnValidate may throw to reject the value before the buffer or the Modified flag changes;
    // OnChange runs only after the notices have gone out.
    if (campo->OnValidate)
        campo->OnValidate(campo, v);
    m_buffer[campo->Index()] = v;
    m_modificado = true;
    EmitirDataChange(campo);
    // RecordChanged carries the visible index, so a grid can repaint the row while the edit is
    // still pending.
    if (!m_desabilitado && m_atual >= 0)
        emit RecordChanged(m_atual);
    if (campo->OnChange)
        campo->OnChange(campo);
}

QVariant TDataSet::Valor(int linha, int coluna) const
{
    const int f = Fisica(linha);
    if (f < 0 || coluna < 0 || coluna >= m_campos.size())
        return QVariant();
    if ((m_estado == dsEdit || m_estado == dsInsert) && f == m_linhaEditada)
        return m_buffer.value(coluna);
    return m_linhas[f].Valor(coluna);
}

// --- editing --------------------------------------------------------------------------------------

void TDataSet::CheckBrowseMode()
{
    // Post may throw (a required field, BeforePost), which then stops whatever move or operation
    // called this.
    if (m_estado == dsEdit || m_estado == dsInsert)
        Post();
}

void TDataSet::UpdateRecord()
{
    if (!m_desabilitado)
        emit UpdateData();
}

void TDataSet::NovoRegistro(bool noFim)
{
    VerificarAtivo();
    VerificarModificavel();
    CheckBrowseMode();
    // A new row goes after every row read, not between two parts.
    BuscarTodas();
    if (BeforeInsert)
        BeforeInsert(this);
    TRegistro r;
    r.soltos.resize(m_campos.size());
    int visivel;
    int fisica;
    // Without a view, the row is placed physically at the cursor (Insert) or at the end. With a
    // view, it is appended physically and placed only in the view: with view {2,0}, 3 rows and
    // cursor 1, Insert appends physical row 3 and the view becomes {2,3,0}. The new row ignores
    // sort and filter until the view is rebuilt.
    if (!m_usaVisao) {
        fisica = (noFim || m_atual < 0) ? int(m_linhas.size()) : m_atual;
        m_linhas.insert(fisica, r);
        visivel = fisica;
    } else {
        fisica = int(m_linhas.size());
        m_linhas.append(r);
        visivel = (noFim || m_atual < 0) ? int(m_visao.size()) : m_atual;
        m_visao.insert(visivel, fisica);
    }
    m_atual = visivel;
    m_linhaEditada = fisica;
    // A fresh buffer with one null value per field.
    m_buffer = TLinha(m_campos.size());
    m_bof = m_eof = false;
    m_estado = dsInsert;
    m_modificado = false;
    if (!m_desabilitado) {
        emit RecordInserted(visivel);
        emit StateChange();
    }
    // If OnNewRecord throws, Cancel removes the half-made row before the error propagates.
    try {
        if (OnNewRecord)
            OnNewRecord(this);
    } catch (...) {
        Cancel();
        throw;
    }
    // Values set by OnNewRecord count as defaults, so Modified stays false until something else
    // writes.
    m_modificado = false;
    if (AfterInsert)
        AfterInsert(this);
    EmitirDataChange(nullptr);
}

void TDataSet::Append()
{
    NovoRegistro(true);
}

void TDataSet::Insert()
{
    NovoRegistro(false);
}

// Does nothing while already editing or inserting; on an empty set it becomes Append.
void TDataSet::Edit()
{
    VerificarAtivo();
    VerificarModificavel();
    if (m_estado == dsEdit || m_estado == dsInsert)
        return;
    if (RecordCount() == 0) {
        Append();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(this);
    m_linhaEditada = LinhaFisicaAtual();
    // The buffer is a loose copy of the row, unpacked when the row is packed.
    m_buffer = m_linhas[m_linhaEditada].Valores();
    m_estado = dsEdit;
    m_modificado = false;
    if (!m_desabilitado)
        emit StateChange();
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::Post()
{
    VerificarAtivo();
    if (m_estado != dsEdit && m_estado != dsInsert)
        return;
    UpdateRecord();
    if (BeforePost)
        BeforePost(this);
    // Read-only required fields are exempt. The throw leaves the state and buffer untouched, so
    // the edit stays open.
    for (TField *f : m_campos)
        if (f->Required() && !f->ReadOnly() && m_buffer.value(f->Index()).isNull())
            throw ErroBanco(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));

    // r refers into m_linhas, and nothing below resizes the vector while r is in use.
    TRegistro &r = m_linhas[m_linhaEditada];
    if (m_estado == dsInsert) {
        r.DefinirValores(m_buffer);
        // With the change log on, an insert is marked usInserted and takes the next sequence
        // number.
        if (m_registrarMudancas) {
            r.status = usInserted;
            r.seq = ++m_seq;
        }
    } else {
        // An edit that leaves every value equal under ValoresIguais is neither stored nor logged,
        // so a packed row stays packed.
        const TLinha atuais = r.Valores();
        bool mudou = false;
        for (int i = 0; i < m_buffer.size() && !mudou; ++i)
            mudou = !ValoresIguais(m_buffer[i], atuais.value(i));
        if (mudou) {
            // Only the first change to an unmodified row saves its originals. Later edits, and
            // edits to rows inserted in this session, keep their status and originals.
            if (m_registrarMudancas && r.status == usUnmodified) {
                r.antigos = atuais;
                r.status = usModified;
                r.seq = ++m_seq;
            }
            r.DefinirValores(m_buffer);
        }
    }
    m_buffer.clear();
    m_linhaEditada = -1;
    m_estado = dsBrowse;
    m_modificado = false;
    if (!m_desabilitado) {
        emit StateChange();
        if (m_atual >= 0)
            emit RecordChanged(m_atual);
    }
    if (AfterPost)
        AfterPost(this);
    EmitirDataChange(nullptr);
}

void TDataSet::Cancel()
{
    if (m_estado != dsEdit && m_estado != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(this);
    const bool inserindo = m_estado == dsInsert;
    const int fisica = m_linhaEditada;
    m_buffer.clear();
    m_linhaEditada = -1;
    m_estado = dsBrowse;
    m_modificado = false;
    // Canceling an insert removes the new row and keeps the cursor at the same visible position or
    // the last row. Inserting at position 5 of 6 rows and canceling leaves 5 rows with the cursor
    // at min(5,4) = 4.
    if (inserindo && fisica >= 0) {
        const int visivel = m_atual;
        RemoverLinhaFisica(fisica);
        if (!m_desabilitado)
            emit RecordRemoved(visivel);
        const int n = RecordCount();
        m_atual = n == 0 ? -1 : std::min(visivel, n - 1);
        m_bof = m_atual <= 0;
        m_eof = n == 0;
    }
    if (!m_desabilitado)
        emit StateChange();
    if (AfterCancel)
        AfterCancel(this);
    EmitirDataChange(nullptr);
}

void TDataSet::Delete()
{
    VerificarAtivo();
    VerificarModificavel();
    // Deleting a record that is being inserted simply cancels it; deleting while editing drops the
    // pending changes.
    if (m_estado == dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        throw ErroBanco(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (BeforeDelete)
        BeforeDelete(this);
    const bool editando = m_estado == dsEdit;
    m_buffer.clear();
    m_linhaEditada = -1;
    m_estado = dsBrowse;
    m_modificado = false;
    const int visivel = m_atual;
    const int fisica = LinhaFisicaAtual();
    // A row inserted in this session leaves no trace. Any other row goes to m_excluidos with its
    // values as read (the originals for a modified row) and a new sequence number.
    if (m_registrarMudancas) {
        const TRegistro &r = m_linhas[fisica];
        if (r.status != usInserted) {
            TRegistro e;
            e.antigos = r.status == usModified ? r.antigos : r.Valores();
            e.soltos = e.antigos;
            e.status = usDeleted;
            e.seq = ++m_seq;
            m_excluidos.append(e);
        }
    }
    RemoverLinhaFisica(fisica);
    const int n = RecordCount();
    m_atual = n == 0 ? -1 : std::min(visivel, n - 1);
    m_bof = m_atual <= 0;
    m_eof = n == 0;
    if (!m_desabilitado) {
        emit RecordRemoved(visivel);
        if (editando)
            emit StateChange();
    }
    if (AfterDelete)
        AfterDelete(this);
    // AfterScroll runs even when the cursor index stays the same, because a different row is now
    // under it.
    if (AfterScroll)
        AfterScroll(this);
    EmitirDataChange(nullptr);
}

// Values beyond the field count are ignored and fields without a value stay null; any error
// cancels the new record.
void TDataSet::AppendRecord(const QVariantList &valores)
{
    Append();
    try {
        for (int i = 0; i < valores.size() && i < m_campos.size(); ++i)
            m_campos[i]->SetValue(valores[i]);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

// Keeps the view consistent: the removed index leaves it and higher indices shift down by one.
// View {3,1,4} after removing physical row 1 becomes {2,3}.
void TDataSet::RemoverLinhaFisica(int fisica)
{
    m_linhas.removeAt(fisica);
    if (m_usaVisao) {
        for (int i = int(m_visao.size()) - 1; i >= 0; --i) {
            if (m_visao[i] == fisica)
                m_visao.removeAt(i);
            else if (m_visao[i] > fisica)
                --m_visao[i];
        }
    }
}

// Only the rows, view, cursor and notices change; the state and m_excluidos stay as they are.
void TDataSet::TrocarLinhas(QVector<TRegistro> linhas)
{
    m_linhas = std::move(linhas);
    VoltarAoInicio();
    AvisarReset();
}

void TDataSet::VoltarAoInicio()
{
    m_usaVisao = false;
    m_visao.clear();
    // Rebuilding a view may read every pending row first.
    if (!m_indiceCampos.isEmpty() || m_filtro)
        RecarregarVisao();
    m_atual = RecordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = RecordCount() == 0;
}

// --- views ----------------------------------------------------------------------------------------

void TDataSet::SetIndexFieldNames(const QString &campos)
{
    // Stored even while closed, and applied at the next open through VoltarAoInicio.
    m_indiceCampos = campos;
    if (Active()) {
        CheckBrowseMode();
        RecarregarVisao();
        AvisarReset();
    }
}

void TDataSet::SetFiltro(std::function<bool(const TLinha &)> filtro)
{
    m_filtro = std::move(filtro);
    if (Active()) {
        CheckBrowseMode();
        RecarregarVisao();
        AvisarReset();
    }
}

void TDataSet::RecarregarVisao()
{
    if (!m_indiceCampos.isEmpty() || m_filtro)
        BuscarTodas();
    // The current physical row is taken before the view is replaced, so the cursor can follow the
    // same row.
    const int atualFisica = LinhaFisicaAtual();
    if (m_indiceCampos.isEmpty() && !m_filtro) {
        m_usaVisao = false;
        m_visao.clear();
        m_visao.squeeze();
    } else {
        struct Chave { int campo; bool desc; };
        QList<Chave> chaves;
        // Each part is a field name with an optional " ASC" or " DESC"; an unknown name throws
        // from FieldByName.
        for (QString parte : m_indiceCampos.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            parte = parte.trimmed();
            bool desc = false;
            if (parte.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
                desc = true;
                parte.chop(5);
            } else if (parte.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
                parte.chop(4);
            }
            chaves << Chave{FieldByName(parte.trimmed())->Index(), desc};
        }
        QVector<int> visao;
        visao.reserve(m_linhas.size());
        // The filter receives each row's full values, unpacked when the row is packed.
        for (int i = 0; i < m_linhas.size(); ++i)
            if (!m_filtro || m_filtro(m_linhas[i].Valores()))
                visao.append(i);
        if (!chaves.isEmpty()) {
            // The sort keys read once per row, not once per comparison.
            QVector<TLinha> valoresChave(m_linhas.size());
            for (int i : std::as_const(visao)) {
                valoresChave[i].reserve(chaves.size());
                for (const Chave &c : chaves)
                    valoresChave[i].append(m_linhas[i].Valor(c.campo));
            }
            // The stable sort keeps read order among equal keys, and DESC reverses Comparar: the
            // key "A DESC" puts 9 before 3 and nulls last.
            std::stable_sort(visao.begin(), visao.end(), [&](int a, int b) {
                for (int k = 0; k < chaves.size(); ++k) {
                    const Chave &c = chaves[k];
                    const int r = Comparar(valoresChave[a][k], valoresChave[b][k]);
                    if (r != 0)
                        return c.desc ? r > 0 : r < 0;
                }
                return false;
            });
        }
        m_visao = std::move(visao);
        m_usaVisao = true;
    }
    const int n = RecordCount();
    int nova = -1;
    // The cursor follows the same physical row if it is still visible; otherwise it goes to the
    // first row, or to -1 when nothing is visible.
    if (atualFisica >= 0)
        nova = m_usaVisao ? int(m_visao.indexOf(atualFisica)) : atualFisica;
    if (nova >= n)
        nova = n - 1;
    m_atual = nova >= 0 ? nova : (n > 0 ? 0 : -1);
    m_bof = m_atual <= 0;
    m_eof = n == 0;
}

// Appends rows read in parts. A view is rebuilt with a reset notice, while plain order only
// announces the appended range. The reading ends when a part comes short or fails.
int TDataSet::BuscarLinhas(int quantas)
{
    if (!m_pendente || quantas <= 0)
        return 0;
    const int visiveisAntes = RecordCount();
    // Inside Open (a sorted or filtered view reads everything first) the open itself tells.
    const bool avisar = !m_desabilitado && m_estado != dsInactive;
    int lidas = 0;
    try {
        lidas = LerMaisLinhas(quantas, m_linhas);
    } catch (...) {
        // The cursor is gone with its error: what was read stays, nothing more comes.
        m_pendente = false;
        EncerrarLeitura();
        if (avisar)
            emit LeituraConcluida();
        throw;
    }
    // Fewer rows than asked means the reading is over; for example, asking for 1000 and getting
    // 250.
    if (lidas < quantas) {
        m_pendente = false;
        EncerrarLeitura();
    }
    if (lidas > 0) {
        if (m_usaVisao) {
            // A view is sorted or filtered over every row: it is built anew.
            RecarregarVisao();
            AvisarReset();
        } else {
            // The first rows arriving in an open, empty set in browse state put the cursor on row
            // 0.
            if (m_atual < 0 && m_estado == dsBrowse) {
                m_atual = 0;
                m_bof = true;
                m_eof = false;
            }
            if (avisar)
                emit RecordsAppended(visiveisAntes, RecordCount() - 1);
        }
    }
    if (!m_pendente && avisar)
        emit LeituraConcluida();
    return lidas;
}

// Loops in parts of 5000 until nothing is pending; each BuscarLinhas clears m_pendente once a part
// comes short or fails.
void TDataSet::BuscarTodas(const std::function<void(int linhas)> &progresso)
{
    while (m_pendente) {
        BuscarLinhas(5000);
        if (progresso)
            progresso(int(m_linhas.size()));
    }
}

// Nests: each DisableControls needs its own EnableControls.
void TDataSet::DisableControls()
{
    ++m_desabilitado;
}

void TDataSet::EnableControls()
{
    // Calls beyond the matching count are ignored, and only the call that reaches zero sends
    // StateChange and the reset.
    if (m_desabilitado > 0 && --m_desabilitado == 0) {
        emit StateChange();
        AvisarReset();
    }
}

void TDataSet::AvisarReset()
{
    if (m_desabilitado)
        return;
    emit RecordsReset();
    emit DataChange(nullptr);
}

void TDataSet::EmitirDataChange(TField *campo)
{
    if (!m_desabilitado)
        emit DataChange(campo);
}

}  // namespace tavu::db
