/*
 * Presents the rows of the data set behind a data source as a Qt table model, with its own column
 * list, sort and per-column text filters, while the data set keeps its own order. SetDataSource
 * follows the source's current data set, LigarDataSet rewires that data set's signals, and
 * Reiniciar maps columns to fields (ResolverCampos) and rebuilds the row map (Reconstruir) inside
 * one model reset. With no sort column and no filter (Identidade) grid rows are data-set rows and
 * m_linhas stays empty, so inserts and removals pass through as row notifications. Otherwise most
 * data-set changes cause a full rebuild. Sorting and filtering first read any rows still pending
 * through LerTudo.
 */
#include "platform/ui/ModeloGrid.h"

#include <QCollator>
#include <QTimer>
#include <algorithm>

#include "platform/db/TDataSet.h"

namespace tavu::ui {

namespace {

// Order of two values of a numeric or date column: no value first.
int CompararValores(const QVariant &a, const QVariant &b)
{
    // Ascending puts a missing value first and two missing values tie; the descending comparator
    // in Reconstruir inverts the result, so missing values go last there.
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    // The branch follows a's type only, and b is converted to it; both come from the same column
    // in Reconstruir.
    switch (a.metaType().id()) {
    case QMetaType::QDate: return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    case QMetaType::QTime: return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    case QMetaType::QDateTime:
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    default: {
        // Any other type compares as a number, so 2 sorts before 10, where text order would put
        // "10" first.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}

}  // namespace

ModeloGrid::ModeloGrid(QObject *parent) : QAbstractTableModel(parent) {}

db::TDataSet *ModeloGrid::DataSet() const
{
    return m_dataSet;
}

void ModeloGrid::SetDataSource(db::TDataSource *fonte)
{
    // The old source's connections go first, so after a swap no handler still answers the previous
    // source.
    for (const auto &c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    m_fonte = fonte;
    if (fonte) {
        m_conexoes << connect(fonte, &db::TDataSource::DataSetChanged, this, &ModeloGrid::LigarDataSet);
        // A DataChange without a field counts as a move to another record; changes of a single
        // field raise nothing here.
        m_conexoes << connect(fonte, &db::TDataSource::DataChange, this, [this](db::TField *campo) {
            if (!campo)
                emit RegistroAtualMudou();
        });
    }
    // Also runs when fonte is null, which empties the model.
    LigarDataSet();
}

void ModeloGrid::LigarDataSet()
{
    for (const auto &c : m_conexoesDataSet)
        disconnect(c);
    m_conexoesDataSet.clear();
    // m_dataSet is a QPointer, so a data set deleted elsewhere reads as null from then on.
    m_dataSet = m_fonte ? m_fonte->DataSet() : nullptr;
    if (db::TDataSet *ds = m_dataSet) {
        m_conexoesDataSet << connect(ds, &db::TDataSet::RecordsReset, this, &ModeloGrid::Reiniciar);
        m_conexoesDataSet << connect(ds, &db::TDataSet::RecordInserted, this, &ModeloGrid::AoInserir);
        m_conexoesDataSet << connect(ds, &db::TDataSet::RecordRemoved, this, &ModeloGrid::AoRemover);
        m_conexoesDataSet << connect(ds, &db::TDataSet::RecordChanged, this, &ModeloGrid::AoMudarRegistro);
        m_conexoesDataSet << connect(ds, &db::TDataSet::RecordsAppended, this, &ModeloGrid::AoAcrescentar);
        m_conexoesDataSet << connect(ds, &db::TDataSet::LeituraConcluida, this, &ModeloGrid::LeituraMudou);
    }
    Reiniciar();
}

int ModeloGrid::AdicionarColuna(const TColunaGrid &coluna) { return AdicionarColunas({coluna}); }

int ModeloGrid::AdicionarColunas(const QList<TColunaGrid> &colunas)
{
    beginResetModel();
    // The first explicit columns replace the automatic ones, and m_colunasAutomaticas stays false
    // until LimparColunas.
    if (m_colunasAutomaticas)
        m_colunas.clear();
    m_colunasAutomaticas = false;
    // With 3 explicit columns already present, adding 2 returns 3.
    const int primeira = int(m_colunas.size());
    m_colunas << colunas;
    ResolverCampos();
    Reconstruir();
    endResetModel();
    emit ColunasMudaram();
    emit Recarregado();
    return primeira;
}

void ModeloGrid::LimparColunas()
{
    beginResetModel();
    m_colunas.clear();
    m_colunasAutomaticas = true;
    // Sort column and filters are keyed by column index, so they are dropped together with the
    // columns.
    m_colunaOrdem = -1;
    m_filtros.clear();
    ResolverCampos();
    Reconstruir();
    endResetModel();
    emit ColunasMudaram();
    emit Recarregado();
}

void ModeloGrid::SetColunaVisivel(int coluna, bool visivel)
{
    if (coluna < 0 || coluna >= m_colunas.size())
        return;
    // Only a signal and no reset: the column count does not change, and hiding the column is left
    // to the view.
    m_colunas[coluna].Visible = visivel;
    emit ColunasMudaram();
}

QString ModeloGrid::Titulo(int coluna) const
{
    const TColunaGrid c = m_colunas.value(coluna);
    if (!c.Caption.isEmpty())
        return c.Caption;
    if (db::TField *f = Campo(coluna))
        return f->DisplayLabel();
    return c.FieldName;
}

db::TField *ModeloGrid::Campo(int coluna) const
{
    return m_campos.value(coluna, nullptr);
}

void ModeloGrid::ResolverCampos()
{
    db::TDataSet *ds = m_dataSet;
    if (m_colunasAutomaticas) {
        // Without columns of its own the grid shows the visible fields, as a plain grid does.
        QList<TColunaGrid> novas;
        if (ds && ds->Active())
            for (db::TField *f : ds->Fields())
                if (f->Visible())
                    novas << TColunaGrid{f->FieldName(), QString(), true, 0};
        // Automatic columns are replaced only when the field names differ, so a reload with the
        // same fields keeps the sort and the filters.
        bool iguais = novas.size() == m_colunas.size();
        for (int i = 0; iguais && i < novas.size(); ++i)
            iguais = novas[i].FieldName == m_colunas[i].FieldName;
        if (!iguais) {
            m_colunas = novas;
            m_colunaOrdem = -1;
            m_filtros.clear();
            // Deferred to the event loop because ResolverCampos runs between beginResetModel and
            // endResetModel; listeners get the signal after the reset has finished.
            QTimer::singleShot(0, this, &ModeloGrid::ColunasMudaram);
        }
    }
    // Refilled on every call; a column whose field the data set lacks stays null and shows empty
    // text.
    m_campos.fill(nullptr, m_colunas.size());
    if (ds && ds->Active())
        for (int i = 0; i < m_colunas.size(); ++i)
            m_campos[i] = ds->FindField(m_colunas[i].FieldName);
}

void ModeloGrid::Reiniciar()
{
    beginResetModel();
    ResolverCampos();
    Reconstruir();
    endResetModel();
    emit Recarregado();
}

void ModeloGrid::Reconstruir()
{
    m_linhas.clear();
    m_inverso.clear();
    db::TDataSet *ds = m_dataSet;
    // In identity mode both maps stay empty; Linhas, RegistroDaLinha and LinhaDoRegistro then use
    // record indexes directly.
    if (!ds || !ds->Active() || Identidade())
        return;
    const int n = ds->RecordCount();

    auto texto = [&](int registro, int coluna) { return TextoDoRegistro(registro, coluna); };

    QVector<int> linhas;
    linhas.reserve(n);
    for (int r = 0; r < n; ++r) {
        bool fica = true;
        // Filters combine with AND: a record stays only if the text of every filtered column
        // contains its filter, case ignored, so "sil" keeps "Silva".
        for (auto it = m_filtros.cbegin(); fica && it != m_filtros.cend(); ++it)
            fica = texto(r, it.key()).contains(it.value(), Qt::CaseInsensitive);
        if (fica)
            linhas.append(r);
    }

    // value(-1) gives nullptr, as does a column whose field is missing; in both cases the rows
    // keep the data-set order.
    db::TField *campo = m_campos.value(m_colunaOrdem);
    if (campo) {
        const int indice = campo->Index();
        const bool desc = m_ordem == Qt::DescendingOrder;
        // Positions are sorted instead of linhas itself because valores and chaves are built in
        // linhas order and are read by position.
        QVector<int> pos(linhas.size());
        for (int i = 0; i < pos.size(); ++i)
            pos[i] = i;
        if (campo->IsNumeric() || campo->IsDateTimeKind()) {
            QVector<QVariant> valores(linhas.size());
            for (int i = 0; i < linhas.size(); ++i)
                valores[i] = ds->Valor(linhas[i], indice);
            // stable_sort keeps the data-set order among equal values in both directions, since
            // descending tests c > 0 rather than reversing.
            std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) {
                const int c = CompararValores(valores[a], valores[b]);
                return desc ? c > 0 : c < 0;
            });
        } else {
            // Text in the language's order, case ignored: sort keys once, then cheap comparisons.
            QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::vector<QCollatorSortKey> chaves;
            chaves.reserve(linhas.size());
            for (int r : linhas)
                chaves.push_back(collator.sortKey(texto(r, m_colunaOrdem)));
            std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) {
                const int c = chaves[size_t(a)].compare(chaves[size_t(b)]);
                return desc ? c > 0 : c < 0;
            });
        }
        // With linhas {4, 7, 9} and pos sorted to {2, 0, 1}, ordenadas becomes {9, 4, 7}.
        QVector<int> ordenadas(linhas.size());
        for (int i = 0; i < pos.size(); ++i)
            ordenadas[i] = linhas[pos[i]];
        linhas = std::move(ordenadas);
    }

    m_linhas = std::move(linhas);
    // Sized to every record, with -1 for those filtered out, which LinhaDoRegistro returns as is.
    m_inverso.fill(-1, n);
    for (int i = 0; i < m_linhas.size(); ++i)
        m_inverso[m_linhas[i]] = i;
}

void ModeloGrid::LerTudo()
{
    if (db::TDataSet *ds = m_dataSet; ds && ds->Active() && ds->LeituraPendente())
        ds->BuscarTodas();
}

void ModeloGrid::Ordenar(int coluna, Qt::SortOrder ordem)
{
    // Going back to the data-set order (-1) needs no full read.
    if (coluna >= 0)
        LerTudo();
    // A column out of range is taken as -1, the data-set order.
    m_colunaOrdem = coluna >= 0 && coluna < m_colunas.size() ? coluna : -1;
    m_ordem = ordem;
    Reiniciar();
}

void ModeloGrid::SetFiltro(int coluna, const QString &texto)
{
    if (coluna < 0 || coluna >= m_colunas.size())
        return;
    // Removing a filter can only show more of the rows already read, so only a non-empty text
    // reads the rest.
    if (!texto.isEmpty())
        LerTudo();
    if (texto.isEmpty())
        m_filtros.remove(coluna);
    else
        m_filtros.insert(coluna, texto);
    Reiniciar();
}

void ModeloGrid::LimparFiltros()
{
    if (m_filtros.isEmpty())
        return;
    m_filtros.clear();
    Reiniciar();
}

int ModeloGrid::Linhas() const
{
    db::TDataSet *ds = m_dataSet;
    if (!ds || !ds->Active())
        return 0;
    return Identidade() ? ds->RecordCount() : int(m_linhas.size());
}

int ModeloGrid::RegistroDaLinha(int linha) const
{
    if (linha < 0 || linha >= Linhas())
        return -1;
    // Linhas has already bounded linha, so m_linhas[linha] is in range.
    return Identidade() ? linha : m_linhas[linha];
}

int ModeloGrid::LinhaDoRegistro(int registro) const
{
    if (registro < 0)
        return -1;
    if (Identidade())
        return registro < Linhas() ? registro : -1;
    // value() also answers -1 for a record beyond m_inverso, such as one added after the last
    // rebuild.
    return m_inverso.value(registro, -1);
}

QVariant ModeloGrid::Valor(int linha, int coluna) const
{
    db::TField *f = Campo(coluna);
    const int r = RegistroDaLinha(linha);
    if (!f || r < 0)
        return QVariant();
    return m_dataSet->Valor(r, f->Index());
}

QString ModeloGrid::Texto(int linha, int coluna) const
{
    const int r = RegistroDaLinha(linha);
    return r < 0 ? QString() : TextoDoRegistro(r, coluna);
}

QString ModeloGrid::TextoDoRegistro(int registro, int coluna) const
{
    db::TField *f = Campo(coluna);
    if (!f || !m_dataSet)
        return QString();
    const QString texto = f->Formatar(m_dataSet->Valor(registro, f->Index()));
    const QMap<QString, QString> &textos = m_colunas[coluna].Textos;
    // The mapped text is also what filters and the text sort see, so a stored "S" listed as "Sim"
    // matches the filter "sim".
    return textos.isEmpty() ? texto : textos.value(texto, texto);
}

int ModeloGrid::Procurar(int coluna, const QString &prefixo, int inicio) const
{
    const int n = Linhas();
    for (int k = 0; k < n; ++k) {
        // Wraps around: with 5 rows and inicio 3, rows 3, 4, 0, 1, 2 are tried; with no rows the
        // loop never runs.
        const int l = (inicio + k) % n;
        if (Texto(l, coluna).startsWith(prefixo, Qt::CaseInsensitive))
            return l;
    }
    return -1;
}

void ModeloGrid::AoInserir(int registro)
{
    // When sorted or filtered, the new record's grid row is not known, so the whole map is
    // rebuilt.
    if (!Identidade()) {
        Reiniciar();
        return;
    }
    // The data set already holds the row: the view is told about it afterwards.
    beginInsertRows(QModelIndex(), registro, registro);
    endInsertRows();
}

void ModeloGrid::AoAcrescentar(int primeiro, int ultimo)
{
    if (!Identidade()) {
        Reiniciar();
    } else {
        beginInsertRows(QModelIndex(), primeiro, ultimo);
        endInsertRows();
    }
    // Raised in both branches, after the rows are in place.
    emit LeituraMudou();
}

void ModeloGrid::AoRemover(int registro)
{
    if (!Identidade()) {
        Reiniciar();
        return;
    }
    beginRemoveRows(QModelIndex(), registro, registro);
    endRemoveRows();
}

void ModeloGrid::AoMudarRegistro(int registro)
{
    db::TDataSet *ds = m_dataSet;
    const bool editando = ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
    if (!Identidade() && !editando) {
        // A posted change may move the row or take it out of the filter.
        Reiniciar();
        return;
    }
    // Reached in identity mode or while the record is being edited or inserted; only the row is
    // repainted, and it keeps its place until the change is posted.
    const int l = LinhaDoRegistro(registro);
    if (l >= 0 && !m_colunas.isEmpty())
        emit dataChanged(index(l, 0), index(l, int(m_colunas.size()) - 1));
}

int ModeloGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Linhas();
}

int ModeloGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QVariant ModeloGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return Texto(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        db::TField *f = Campo(index.column());
        const bool direita = f && f->IsNumeric();
        // Numeric fields align right and everything else left, all centred vertically.
        return int((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant ModeloGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Titulo(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}

}  // namespace tavu::ui
