#pragma once
#include <QTableView>
#include <QVector>
#include <QWidget>
#include <functional>

#include "platform/db/TDataSource.h"
#include "platform/ui/ModeloGrid.h"

class QLabel;
class QLineEdit;
class QTimer;

// A read-only grid over the data set behind a data source: columns with captions (some may be
// hidden), a view order the user may change by dragging headers, sorting by clicking a header
// (again: descending; Ctrl+click: no sorting), a filter text per column (typed in the filter row
// or set by the program; a row stays when every filtered column contains its text, case ignored),
// incremental search (typing looks for the first row, from the current one, whose cell in the
// current column starts with what was typed), and the data set's current record kept in step with
// the selected row both ways. Sorting and filtering belong to the grid: the data set keeps its order.
//
// The grid reads rows straight from the data set (no per-row widgets or copies), so lists of any
// length open at once.
namespace tavu::ui {

class TDBGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    void SetDataSource(db::TDataSource *fonte);
    db::TDataSource *DataSource() const { return m_modelo->DataSource(); }

    // --- columns (indexes in the order they were added) ------------------------------------------
    int AdicionarColuna(const QString &campo, const QString &titulo = QString(), bool visivel = true, int largura = 0);
    int AdicionarColuna(const TColunaGrid &coluna);
    // Several columns at once: the view is reset and laid out once, not once per column.
    int AdicionarColunas(const QList<TColunaGrid> &colunas);
    void LimparColunas();
    int ColumnCount() const { return int(m_modelo->Colunas().size()); }
    TColunaGrid Coluna(int coluna) const { return m_modelo->Colunas().value(coluna); }
    QString Titulo(int coluna) const { return m_modelo->Titulo(coluna); }
    int ColunaPorCampo(const QString &campo) const;
    void SetColunaVisivel(int coluna, bool visivel);
    // Moves a column to another place of the view order (as dragging its header does).
    void MoverColuna(int coluna, int posicao);
    // Every column, hidden ones included, in the view's order.
    QList<int> ColunasNaOrdemDaVisao() const;
    void SetColunasMoveis(bool moveis);

    // --- sorting, filtering, search -------------------------------------------------------------
    void Ordenar(int coluna, Qt::SortOrder ordem = Qt::AscendingOrder);
    void RemoverOrdenacao();
    int ColunaOrdenada() const { return m_modelo->ColunaOrdenada(); }
    void SetFiltroColuna(int coluna, const QString &texto);
    QString FiltroColuna(int coluna) const { return m_modelo->Filtro(coluna); }
    void LimparFiltros();
    bool FiltroAtivo() const { return m_modelo->FiltroAtivo(); }
    void SetBarraFiltroVisivel(bool visivel);
    void SetBuscaIncremental(bool ligada) { m_buscaIncremental = ligada; }
    QString TextoBusca() const { return m_busca; }

    // --- rows as the grid shows them -------------------------------------------------------------
    int RowCount() const { return m_modelo->Linhas(); }
    QString TextoCelula(int linha, int coluna) const { return m_modelo->Texto(linha, coluna); }
    int RegistroDaLinha(int linha) const { return m_modelo->RegistroDaLinha(linha) + 1; }  // RecNo
    int LinhaAtual() const;
    void SetLinhaAtual(int linha);

    // A footer line under the grid (row count, search text). While a data set read in parts is
    // still reading it counts the rows as they come, and says when all are in.
    void SetRodapeVisivel(bool visivel);

    // Reads whatever rows of a data set read in parts are still to come, showing the count in a
    // progress window meanwhile (sorting, filtering, the export and the print need every row).
    void LerTodasAsLinhas();

    // Asked before the grid moves the data set away from a record being edited or inserted (a move
    // would post it). It may confirm the record by the screen's own rules, or refuse: the grid
    // moves only when it returns true and the record is no longer being edited.
    std::function<bool()> AntesDeSairDoRegistro;

    QTableView *Vista() const { return m_vista; }
    ModeloGrid *Modelo() const { return m_modelo; }

signals:
    void DuploClique();
    void EnterPressionado();  // Enter on a row (consumed by the grid)
    void LinhaAtualMudou(int linha);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void AoMudarLinha(const QModelIndex &atual);
    void SincronizarSelecao();
    void AoClicarCabecalho(int coluna);
    void AjustarLarguras();
    // Widths of the columns that follow the view or their texts (TColunaGrid::Elastica, AjustarAoTexto).
    void EsticarColunas();
    int LarguraDoTexto(int coluna) const;
    bool TextoCabe(const QModelIndex &indice) const;
    void MontarBarraFiltro();
    void PosicionarBarraFiltro();
    void AtualizarRodape();
    bool TeclaBusca(QKeyEvent *e);
    // Shift+F10 and the Menu key: the pop-up of the view (custom context menu) at the current row.
    void PedirMenuDoTeclado();
    int ColunaDeBusca() const;

    ModeloGrid *m_modelo;
    QTableView *m_vista;
    QWidget *m_barraFiltro;
    QList<QLineEdit *> m_editoresFiltro;
    QTimer *m_atrasoFiltro;
    QLabel *m_rodape;
    bool m_sincronizando = false;
    bool m_buscaIncremental = true;
    bool m_buscando = false;  // the search itself moves the row: the typed text stays
    QString m_busca;
    QVector<bool> m_larguraAjustada;
    QVector<int> m_larguraBase;  // per column: the width given or worked out from the field
    bool m_esticando = false;
    bool m_lidoEmPartes = false;  // the rows shown came in parts: the footer says when all are in
};

}  // namespace tavu::ui
