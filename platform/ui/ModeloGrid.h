#pragma once
#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QVector>

#include "platform/db/TDataSource.h"

// The rows and columns a TDBGrid shows, read straight from the data set behind a data source:
// columns with captions, sorting and per-column filters of its own (the data set keeps its order),
// and the map between grid rows and data-set rows.
namespace tavu::ui {

struct TColunaGrid
{
    QString FieldName;
    QString Caption;   // empty: the field's DisplayLabel
    bool Visible = true;
    int Width = 0;     // pixels; 0: from the caption and the field size
    // What a stored value reads as in the grid ("S" -> "Sim"); values not listed show as stored.
    QMap<QString, QString> Textos;
    // Takes the width the view has left beside the other columns (never less than Width).
    bool Elastica = false;
    // Widens to the longest text it shows, up to the view's width (beyond it the text is elided
    // and its tip shows it whole).
    bool AjustarAoTexto = false;
};

// The model behind the grid; exposed for tests and the export.
class ModeloGrid : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloGrid(QObject *parent = nullptr);

    void SetDataSource(db::TDataSource *fonte);
    db::TDataSource *DataSource() const { return m_fonte; }
    db::TDataSet *DataSet() const;

    // Columns. Without any column defined, every visible field of the data set is a column.
    int AdicionarColuna(const TColunaGrid &coluna);
    // Several columns with one reset of the view; returns the index of the first.
    int AdicionarColunas(const QList<TColunaGrid> &colunas);
    void LimparColunas();
    const QList<TColunaGrid> &Colunas() const { return m_colunas; }
    void SetColunaVisivel(int coluna, bool visivel);
    QString Titulo(int coluna) const;
    db::TField *Campo(int coluna) const;

    // Sorting (-1: the data set's order).
    void Ordenar(int coluna, Qt::SortOrder ordem);
    int ColunaOrdenada() const { return m_colunaOrdem; }
    Qt::SortOrder Ordem() const { return m_ordem; }
    // Filters.
    void SetFiltro(int coluna, const QString &texto);
    QString Filtro(int coluna) const { return m_filtros.value(coluna); }
    void LimparFiltros();
    bool FiltroAtivo() const { return !m_filtros.isEmpty(); }

    // Rows as shown.
    int Linhas() const;
    int RegistroDaLinha(int linha) const;    // 0-based visible row of the data set, -1 if none
    int LinhaDoRegistro(int registro) const; // grid row of a data-set row, -1 when filtered out
    QVariant Valor(int linha, int coluna) const;
    QString Texto(int linha, int coluna) const;
    // First row from `inicio` (wrapping) whose text in `coluna` starts with `prefixo`; -1 if none.
    int Procurar(int coluna, const QString &prefixo, int inicio) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void Recarregado();              // rows rebuilt (reset): the selection must follow the data set
    void RegistroAtualMudou();       // the data set moved to another record
    void ColunasMudaram();
    void LeituraMudou();             // rows came in at the end, or the last of them did

private:
    void LigarDataSet();
    void Reiniciar();
    void Reconstruir();
    void ResolverCampos();
    bool Identidade() const { return m_colunaOrdem < 0 && m_filtros.isEmpty(); }
    void AoInserir(int registro);
    void AoRemover(int registro);
    void AoMudarRegistro(int registro);
    void AoAcrescentar(int primeiro, int ultimo);
    // Sorting and filtering need every row: a data set read in parts reads the rest first.
    void LerTudo();
    QString TextoDoRegistro(int registro, int coluna) const;

    QPointer<db::TDataSource> m_fonte;
    QPointer<db::TDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_conexoes, m_conexoesDataSet;
    QList<TColunaGrid> m_colunas;
    bool m_colunasAutomaticas = true;
    QVector<db::TField *> m_campos;   // per column, nullptr when the data set lacks it
    int m_colunaOrdem = -1;
    Qt::SortOrder m_ordem = Qt::AscendingOrder;
    QMap<int, QString> m_filtros;
    QVector<int> m_linhas;    // grid row -> data-set row (unless Identidade)
    QVector<int> m_inverso;   // data-set row -> grid row
};

}  // namespace tavu::ui
