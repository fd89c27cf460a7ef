/*
 * Shows a data set in a read-only QTableView on a ModeloGrid, with a per-column filter bar above
 * and a record-count footer below. The view's current row and the data set's record are kept in
 * step both ways: AoMudarLinha moves the record, SincronizarSelecao moves the highlight, and
 * m_sincronizando keeps either one from re-entering the other. Widths are worked out once per
 * column (m_larguraAjustada, m_larguraBase); EsticarColunas then widens text-fit columns and gives
 * the first elastic column the space left over. Sorting, filtering and a search that runs past the
 * rows already read all pull in the rest of the data set first, through LerTodasAsLinhas.
 * Printable keys typed in the view build an incremental search shown in the footer.
 */
#include "platform/ui/TDBGrid.h"

#include <QContextMenuEvent>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/TDataSet.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

TDBGrid::TDBGrid(QWidget *parent)
    : QWidget(parent), m_modelo(new ModeloGrid(this)), m_vista(new QTableView(this)),
      m_barraFiltro(new QWidget(this)), m_atrasoFiltro(new QTimer(this)), m_rodape(new QLabel(this))
{
    MarcarControleTavu(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_barraFiltro);
    layout->addWidget(m_vista, 1);
    layout->addWidget(m_rodape);

    m_vista->setModel(m_modelo);
    m_vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vista->setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit triggers: the grid is for browsing and picking rows only.
    m_vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vista->setAlternatingRowColors(true);
    m_vista->setWordWrap(false);
    m_vista->setTextElideMode(Qt::ElideRight);
    // Tab leaves the grid instead of moving between cells.
    m_vista->setTabKeyNavigation(false);
    m_vista->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_vista->verticalHeader()->hide();
    m_vista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the same fixed height: the font height plus 8 pixels.
    m_vista->verticalHeader()->setDefaultSectionSize(m_vista->fontMetrics().height() + 8);
    QHeaderView *cab = m_vista->horizontalHeader();
    cab->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cab->setHighlightSections(false);
    cab->setSectionsMovable(true);
    cab->setSectionsClickable(true);
    cab->setStretchLastSection(false);
    cab->setSortIndicatorShown(false);
    // Focus given to the grid goes to the table view, where the key filter listens.
    setFocusProxy(m_vista);

    m_barraFiltro->hide();
    m_barraFiltro->installEventFilter(this);
    m_atrasoFiltro->setSingleShot(true);
    // The filter is applied 250 ms after the last keystroke in any filter box, since each new
    // character restarts the timer.
    m_atrasoFiltro->setInterval(250);
    connect(m_atrasoFiltro, &QTimer::timeout, this, [this] {
        // Only columns whose box differs from the model's filter are set. A non-empty filter reads
        // all rows first, so it matches the whole data set and not just the rows read so far.
        for (int c = 0; c < m_editoresFiltro.size(); ++c)
            if (m_editoresFiltro[c]->text() != m_modelo->Filtro(c)) {
                if (!m_editoresFiltro[c]->text().isEmpty())
                    LerTodasAsLinhas();
                m_modelo->SetFiltro(c, m_editoresFiltro[c]->text());
            }
    });
    m_rodape->setObjectName(QStringLiteral("lbRodape"));
    // A count growing while rows come in does not lay the screen out again.
    m_rodape->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_rodape->hide();
    m_rodape->setContentsMargins(6, 3, 6, 3);

    m_vista->installEventFilter(this);
    m_vista->viewport()->installEventFilter(this);
    connect(m_vista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) { AoMudarLinha(atual); });
    connect(m_modelo, &ModeloGrid::Recarregado, this, [this] {
        if (db::TDataSet *ds = m_modelo->DataSet(); !ds || !ds->Active())
            m_lidoEmPartes = false;
        else if (ds->LeituraPendente())
            m_lidoEmPartes = true;
        AjustarLarguras();
        SincronizarSelecao();
        AtualizarRodape();
    });
    connect(m_modelo, &ModeloGrid::RegistroAtualMudou, this, &TDBGrid::SincronizarSelecao);
    connect(m_modelo, &ModeloGrid::ColunasMudaram, this, [this] {
        for (int c = 0; c < ColumnCount(); ++c)
            m_vista->setColumnHidden(c, !m_modelo->Colunas()[c].Visible);
        // The width flags follow the column count; AjustarLarguras sizes any new columns.
        m_larguraAjustada.resize(ColumnCount());
        AjustarLarguras();
        // A hidden filter bar is built when it is shown (SetBarraFiltroVisivel).
        if (!m_barraFiltro->isHidden())
            MontarBarraFiltro();
    });
    // Rows arriving, leaving or changing text recount the footer and refit the text-fit and
    // elastic columns.
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, &TDBGrid::AtualizarRodape);
    connect(m_modelo, &ModeloGrid::LeituraMudou, this, [this] {
        m_lidoEmPartes = true;
        AtualizarRodape();
    });
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, &TDBGrid::AtualizarRodape);
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, &TDBGrid::EsticarColunas);
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, &TDBGrid::EsticarColunas);
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, &TDBGrid::EsticarColunas);
    // A column the clerk widens or narrows leaves the stretching column what remains.
    connect(cab, &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
        if (m_esticando || largura == 0)  // 0: the column was hidden
            return;
        // A width the user sets becomes the column's base, the width EsticarColunas starts from.
        if (coluna < m_larguraBase.size())
            m_larguraBase[coluna] = largura;
        EsticarColunas();
    });
    connect(cab, &QHeaderView::sectionClicked, this, &TDBGrid::AoClicarCabecalho);
    // The filter boxes follow every resize, move and scroll of the header.
    connect(cab, &QHeaderView::sectionResized, this, &TDBGrid::PosicionarBarraFiltro);
    connect(cab, &QHeaderView::sectionMoved, this, &TDBGrid::PosicionarBarraFiltro);
    connect(cab, &QHeaderView::geometriesChanged, this, &TDBGrid::PosicionarBarraFiltro);
    connect(m_vista->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TDBGrid::PosicionarBarraFiltro);
}

TDBGrid::~TDBGrid()
{
    // The children outlive our members while QWidget tears them down: stop listening first.
    m_vista->removeEventFilter(this);
    m_vista->viewport()->removeEventFilter(this);
    m_barraFiltro->removeEventFilter(this);
    disconnect(m_vista->horizontalHeader(), nullptr, this, nullptr);
    disconnect(m_vista->horizontalScrollBar(), nullptr, this, nullptr);
    disconnect(m_vista->selectionModel(), nullptr, this, nullptr);
    disconnect(m_modelo, nullptr, this, nullptr);
    // The model stops following the data source before the grid is gone.
    m_modelo->SetDataSource(nullptr);
}

void TDBGrid::SetDataSource(db::TDataSource *fonte)
{
    // A new source sizes every column again from its field.
    m_larguraAjustada.fill(false);
    m_modelo->SetDataSource(fonte);
}

int TDBGrid::AdicionarColuna(const QString &campo, const QString &titulo, bool visivel, int largura)
{
    TColunaGrid coluna;
    coluna.FieldName = campo;
    coluna.Caption = titulo;
    coluna.Visible = visivel;
    coluna.Width = largura;
    return AdicionarColuna(coluna);
}

int TDBGrid::AdicionarColuna(const TColunaGrid &coluna) { return AdicionarColunas({coluna}); }

int TDBGrid::AdicionarColunas(const QList<TColunaGrid> &colunas)
{
    // The model returns the index of the first added column; the new columns follow it in order.
    const int primeira = m_modelo->AdicionarColunas(colunas);
    m_larguraAjustada.resize(ColumnCount());
    for (int i = 0; i < colunas.size(); ++i) {
        m_larguraAjustada[primeira + i] = false;
        m_vista->setColumnHidden(primeira + i, !colunas[i].Visible);
    }
    AjustarLarguras();
    return primeira;
}

void TDBGrid::LimparColunas()
{
    m_modelo->LimparColunas();
    // Clears the width flags and resizes them to the column count the model now has.
    m_larguraAjustada.fill(false, ColumnCount());
}

int TDBGrid::ColunaPorCampo(const QString &campo) const
{
    const auto &colunas = m_modelo->Colunas();
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].FieldName.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TDBGrid::SetColunaVisivel(int coluna, bool visivel)
{
    m_modelo->SetColunaVisivel(coluna, visivel);
}

void TDBGrid::MoverColuna(int coluna, int posicao)
{
    QHeaderView *cab = m_vista->horizontalHeader();
    // moveSection works on visual positions, so the logical column is turned into its current
    // visual index first.
    cab->moveSection(cab->visualIndex(coluna), posicao);
}

QList<int> TDBGrid::ColunasNaOrdemDaVisao() const
{
    QList<int> colunas;
    const QHeaderView *cab = m_vista->horizontalHeader();
    // Logical column indexes, listed in the order the user sees them after any moves.
    for (int v = 0; v < ColumnCount(); ++v)
        colunas << cab->logicalIndex(v);
    return colunas;
}

void TDBGrid::SetColunasMoveis(bool moveis)
{
    m_vista->horizontalHeader()->setSectionsMovable(moveis);
}

void TDBGrid::LerTodasAsLinhas()
{
    db::TDataSet *ds = m_modelo->DataSet();
    // Nothing to do unless an active data set still has rows waiting to be read.
    if (!ds || !ds->Active() || !ds->LeituraPendente())
        return;
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    QProgressDialog progresso(window());
    progresso.setObjectName(QStringLiteral("pdLeitura"));
    progresso.setWindowTitle(QStringLiteral("Aguarde"));
    progresso.setCancelButton(nullptr);
    // A 0..0 range makes the dialog a busy indicator with no percentage.
    progresso.setRange(0, 0);
    progresso.setMinimumDuration(0);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setLabelText(QStringLiteral("Lendo os registros: %1 lidos…").arg(local.toString(ds->RecordCount())));
    progresso.show();
    // Repaints the dialog while keeping keys and clicks from reaching any widget during the read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer desdeOUltimo;
    desdeOUltimo.start();
    ds->BuscarTodas([&](int linhas) {
        // The label is updated at most every 100 ms, so a fast read is not slowed down by
        // repainting.
        if (desdeOUltimo.elapsed() < 100)
            return;
        desdeOUltimo.restart();
        progresso.setLabelText(QStringLiteral("Lendo os registros: %1 lidos…").arg(local.toString(linhas)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void TDBGrid::Ordenar(int coluna, Qt::SortOrder ordem)
{
    // Only a real sort needs every row; -1 removes the sort without reading.
    if (coluna >= 0)
        LerTodasAsLinhas();
    m_modelo->Ordenar(coluna, ordem);
    QHeaderView *cab = m_vista->horizontalHeader();
    // The header shows an indicator only while the model has a sorted column.
    cab->setSortIndicatorShown(m_modelo->ColunaOrdenada() >= 0);
    if (m_modelo->ColunaOrdenada() >= 0)
        cab->setSortIndicator(coluna, ordem);
}

void TDBGrid::RemoverOrdenacao()
{
    Ordenar(-1);
}

void TDBGrid::AoClicarCabecalho(int coluna)
{
    // Ctrl+click removes the sort, a click on the sorted column reverses it, and a click on any
    // other column sorts it ascending.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        RemoverOrdenacao();
    else if (coluna == m_modelo->ColunaOrdenada())
        Ordenar(coluna, m_modelo->Ordem() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        Ordenar(coluna, Qt::AscendingOrder);
}

void TDBGrid::SetFiltroColuna(int coluna, const QString &texto)
{
    if (!texto.isEmpty())
        LerTodasAsLinhas();
    m_modelo->SetFiltro(coluna, texto);
    // The box exists only once the bar is built. Setting its text restarts the timer, but the
    // timer finds no difference from the model and changes nothing.
    if (QLineEdit *e = m_editoresFiltro.value(coluna); e && e->text() != texto)
        e->setText(texto);
}

void TDBGrid::LimparFiltros()
{
    m_modelo->LimparFiltros();
    for (QLineEdit *e : m_editoresFiltro)
        e->clear();
}

void TDBGrid::SetBarraFiltroVisivel(bool visivel)
{
    m_barraFiltro->setVisible(visivel);
    if (visivel) {
        MontarBarraFiltro();
        PosicionarBarraFiltro();
    }
}

void TDBGrid::MontarBarraFiltro()
{
    // The boxes are rebuilt from scratch, one per model column, each loaded with that column's
    // current filter.
    qDeleteAll(m_editoresFiltro);
    m_editoresFiltro.clear();
    int altura = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        auto *e = new QLineEdit(m_barraFiltro);
        e->setPlaceholderText(QStringLiteral("Filtrar…"));
        e->setClearButtonEnabled(true);
        e->setText(m_modelo->Filtro(c));
        e->setToolTip(QStringLiteral("Mostra só as linhas cuja coluna \"%1\" contém o texto").arg(Titulo(c)));
        // Each change restarts the shared single-shot timer, so typing in any box delays the
        // filtering.
        connect(e, &QLineEdit::textChanged, m_atrasoFiltro, qOverload<>(&QTimer::start));
        m_editoresFiltro << e;
        altura = std::max(altura, e->sizeHint().height());
    }
    // The bar is as tall as the tallest box, plus one pixel above and one below.
    m_barraFiltro->setFixedHeight(altura + 2);
    PosicionarBarraFiltro();
}

void TDBGrid::PosicionarBarraFiltro()
{
    if (m_barraFiltro->isHidden())
        return;
    const QHeaderView *cab = m_vista->horizontalHeader();
    // Header positions are relative to the viewport, so the view's frame width is added to line
    // the boxes up with the columns.
    const int deslocamento = m_vista->frameWidth();
    for (int c = 0; c < m_editoresFiltro.size(); ++c) {
        QLineEdit *e = m_editoresFiltro[c];
        // A hidden column hides its filter box too.
        if (cab->isSectionHidden(c)) {
            e->hide();
            continue;
        }
        e->setGeometry(cab->sectionViewportPosition(c) + deslocamento, 1, cab->sectionSize(c),
                       m_barraFiltro->height() - 2);
        e->show();
    }
}

void TDBGrid::AjustarLarguras()
{
    m_larguraAjustada.resize(ColumnCount());
    m_larguraBase.resize(ColumnCount());
    const QFontMetrics fm = m_vista->fontMetrics();
    QHeaderView *cab = m_vista->horizontalHeader();
    for (int c = 0; c < ColumnCount(); ++c) {
        // A column already sized keeps its width, including one the user changed, until the flag
        // is cleared.
        if (m_larguraAjustada[c])
            continue;
        const TColunaGrid col = m_modelo->Colunas()[c];
        db::TField *f = m_modelo->Campo(c);
        // A width set on the column wins over any computed one.
        if (col.Width > 0) {
            cab->resizeSection(c, col.Width);
            m_larguraBase[c] = col.Width;
            m_larguraAjustada[c] = true;
            continue;
        }
        // With no field yet, the column keeps its current width. Its flag stays false, so a later
        // call sizes it.
        if (!f)
            continue;
        // Twelve digit widths by default. Text columns use their Size clamped to 4..40 (a size-100
        // field gets 40), and memos get 40.
        int caracteres = 12;
        if (f->DataType() == db::ftString || f->DataType() == db::ftFixedChar)
            caracteres = std::clamp(f->Size(), 4, 40);
        else if (f->DataType() == db::ftMemo)
            caracteres = 40;
        // Digits are wider than the average character: size the column for digits.
        const int largura = std::max(fm.horizontalAdvance(Titulo(c)) + 28,
                                     fm.horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 14);
        // The wider of title plus 28 and the digit run plus 14, clamped to 50..320 pixels.
        m_larguraBase[c] = std::clamp(largura, 50, 320);
        cab->resizeSection(c, m_larguraBase[c]);
        m_larguraAjustada[c] = true;
    }
    EsticarColunas();
}

int TDBGrid::LarguraDoTexto(int coluna) const
{
    // The delegate keeps a margin on both sides of the text, and the grid line takes a pixel.
    const int margem = 2 * (m_vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_vista) + 1) + 4;
    const QFontMetrics fm = m_vista->fontMetrics();
    int largura = 0;
    // Every row is measured, so the cost grows with the number of rows the model holds.
    for (int linha = 0; linha < RowCount(); ++linha)
        largura = std::max(largura, fm.horizontalAdvance(m_modelo->Texto(linha, coluna)) + margem);
    return largura;
}

bool TDBGrid::TextoCabe(const QModelIndex &indice) const
{
    const int margem = 2 * (m_vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_vista) + 1);
    // Fits when the text plus its margins is no wider than the cell as drawn.
    return m_vista->fontMetrics().horizontalAdvance(m_modelo->Texto(indice.row(), indice.column())) + margem <=
           m_vista->visualRect(indice).width();
}

void TDBGrid::EsticarColunas()
{
    // resizeSection below emits sectionResized, which calls back here. The flag stops that loop
    // and also keeps those resizes from overwriting m_larguraBase.
    if (m_esticando)
        return;
    const QScopedValueRollback<bool> esticando(m_esticando, true);
    QHeaderView *cab = m_vista->horizontalHeader();
    const int disponivel = m_vista->viewport()->width();
    int elastica = -1, ocupado = 0, larguraElastica = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (m_vista->isColumnHidden(c))
            continue;
        const TColunaGrid &col = m_modelo->Colunas()[c];
        int largura = cab->sectionSize(c);
        if (col.AjustarAoTexto || col.Elastica)
            largura = m_larguraBase.value(c) > 0 ? m_larguraBase.value(c) : largura;
        // A text wider than the whole view is elided at the view's width rather than scrolled.
        if (col.AjustarAoTexto)
            largura = std::max(largura, std::min(LarguraDoTexto(c), disponivel));
        // Only the first visible elastic column takes the leftover space; any later elastic column
        // is sized like a text-fit one.
        if (col.Elastica && elastica < 0) {
            elastica = c;
            larguraElastica = largura;
            continue;
        }
        if (col.AjustarAoTexto || col.Elastica)
            cab->resizeSection(c, largura);
        ocupado += largura;
    }
    if (elastica >= 0)
        cab->resizeSection(elastica, std::max(larguraElastica, disponivel - ocupado));
}

int TDBGrid::LinhaAtual() const
{
    const QModelIndex i = m_vista->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TDBGrid::SetLinhaAtual(int linha)
{
    // A row out of range is ignored and the current row stays.
    if (linha < 0 || linha >= RowCount())
        return;
    // The column that is current stays current, so the search column does not jump when the row
    // changes.
    const QModelIndex idx = m_modelo->index(linha, ColunaDeBusca());
    m_vista->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_vista->scrollTo(idx);
}

int TDBGrid::ColunaDeBusca() const
{
    // The current column when it is visible, otherwise the first visible one in the order shown,
    // and 0 when none is visible.
    const QModelIndex atual = m_vista->currentIndex();
    if (atual.isValid() && !m_vista->isColumnHidden(atual.column()))
        return atual.column();
    for (int c : ColunasNaOrdemDaVisao())
        if (!m_vista->isColumnHidden(c))
            return c;
    return 0;
}

void TDBGrid::AoMudarLinha(const QModelIndex &atual)
{
    // A row change that the grid makes itself while syncing is not handed back to the data set.
    if (m_sincronizando)
        return;
    // A row change caused by anything other than the search ends the search.
    if (!m_buscando)
        m_busca.clear();
    db::TDataSet *ds = m_modelo->DataSet();
    // Model rows map to 0-based records and RecNo is 1-based, so row record 4 is RecNo 5.
    int registro = atual.isValid() ? m_modelo->RegistroDaLinha(atual.row()) : -1;
    const auto editando = [ds] { return ds->State() == db::dsEdit || ds->State() == db::dsInsert; };
    // Leaving a record being edited or inserted first asks AntesDeSairDoRegistro, when one is set,
    // whether the move may go on.
    if (ds && ds->Active() && registro >= 0 && ds->RecNo() != registro + 1 && editando() && AntesDeSairDoRegistro) {
        bool pode = false;
        // The flag stays set during the callback, so selection changes it causes do not re-enter
        // this method.
        m_sincronizando = true;
        try {
            pode = AntesDeSairDoRegistro();
        } catch (const std::exception &e) {
            // An exception leaves pode false, so the move is treated as refused after the error is
            // shown.
            m_sincronizando = false;
            MostrarErro(e);
        }
        m_sincronizando = false;
        // Confirming may have dropped the record (a new one refused): the row asked for is looked up again.
        const QModelIndex alvo = m_vista->currentIndex();
        registro = alvo.isValid() ? m_modelo->RegistroDaLinha(alvo.row()) : -1;
        // A refusal, a data set closed by the callback, a record still being edited, or a row that
        // is gone all keep the record where it is.
        if (!pode || !ds->Active() || editando() || registro < 0) {
            SincronizarSelecao();
            // A click goes on to select the row it was on: the record stays where it is, and so
            // does the highlight, once the click is over.
            QTimer::singleShot(0, this, [this] {
                const int linha = LinhaAtual();
                if (linha < 0)
                    return;
                // The reselect runs with the sync flag set, so it does not come back into
                // AoMudarLinha.
                const QScopedValueRollback<bool> sincronizando(m_sincronizando, true);
                m_vista->selectionModel()->select(m_modelo->index(linha, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            });
            AtualizarRodape();
            emit LinhaAtualMudou(LinhaAtual());
            return;
        }
    }
    if (ds && ds->Active() && registro >= 0 && ds->RecNo() != registro + 1) {
        m_sincronizando = true;
        try {
            // Moving the record may post an edit and throw; the error is shown and the highlight
            // is then resynced to where the data set really is.
            ds->SetRecNo(registro + 1);
        } catch (const std::exception &e) {
            m_sincronizando = false;
            MostrarErro(e);
        }
        m_sincronizando = false;
        // Moving may have posted an edit and rebuilt the rows: show where the data set really is.
        SincronizarSelecao();
    }
    AtualizarRodape();
    emit LinhaAtualMudou(LinhaAtual());
}

void TDBGrid::SincronizarSelecao()
{
    if (m_sincronizando)
        return;
    db::TDataSet *ds = m_modelo->DataSet();
    if (!ds || !ds->Active() || RowCount() == 0)
        return;
    // LinhaDoRegistro gives -1 when the current record is not among the rows shown (for example,
    // filtered out).
    const int linha = m_modelo->LinhaDoRegistro(ds->RecNo() - 1);
    if (linha < 0) {
        // The current record is filtered out: the first row shown becomes current (never while
        // a record is being edited, which moving would post).
        if (ds->State() == db::dsBrowse)
            SetLinhaAtual(0);
        return;
    }
    // The highlight is already on the record, so nothing moves.
    if (linha == LinhaAtual())
        return;
    // Setting the current index fires currentRowChanged; the flag makes AoMudarLinha ignore it, so
    // the data set is not moved back.
    m_sincronizando = true;
    const QModelIndex idx = m_modelo->index(linha, ColunaDeBusca());
    m_vista->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_vista->scrollTo(idx);
    m_sincronizando = false;
}

void TDBGrid::SetRodapeVisivel(bool visivel)
{
    m_rodape->setVisible(visivel);
    AtualizarRodape();
}

void TDBGrid::AtualizarRodape()
{
    if (m_rodape->isHidden())
        return;
    const int n = RowCount();
    // The count uses Brazilian grouping: 12345 shows as "12.345 registros".
    QString t = n == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n));
    db::TDataSet *ds = m_modelo->DataSet();
    if (ds && ds->Active() && ds->LeituraPendente())
        t += QStringLiteral(" lidos, lendo os demais…");
    else if (m_lidoEmPartes)
        t += QStringLiteral(" (todos lidos)");
    if (FiltroAtivo())
        t += QStringLiteral(" (filtrados)");
    if (!m_busca.isEmpty())
        t += QStringLiteral("     Localizar: %1").arg(m_busca);
    m_rodape->setText(t);
}

bool TDBGrid::TeclaBusca(QKeyEvent *e)
{
    // Only when incremental search is on, and never with Ctrl, Alt or Meta held, so shortcuts pass
    // through.
    if (!m_buscaIncremental || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int coluna = ColunaDeBusca();
    auto procurar = [&](const QString &texto) {
        // The search starts at the current row, so that row still matches while the typed text
        // grows.
        const int inicio = std::max(LinhaAtual(), 0);
        int linha = m_modelo->Procurar(coluna, texto, inicio);
        // Found before the rows held end, it is the row a search over every row finds; otherwise
        // the rest of the rows are needed.
        db::TDataSet *ds = m_modelo->DataSet();
        // A result below the start row, or none at all (-1), means the search wrapped or failed on
        // a partial read. The rest of the rows are read and the search runs again.
        if (linha < inicio && ds && ds->Active() && ds->LeituraPendente()) {
            LerTodasAsLinhas();
            linha = m_modelo->Procurar(coluna, texto, inicio);
        }
        if (linha >= 0) {
            // The flag keeps AoMudarLinha from clearing the search when the search moves the row.
            const QScopedValueRollback<bool> buscando(m_buscando, true);
            SetLinhaAtual(linha);
        }
        return linha >= 0;
    };
    // Backspace shortens the search and finds the match again; an empty search stays where it is.
    if (e->key() == Qt::Key_Backspace && !m_busca.isEmpty()) {
        m_busca.chop(1);
        if (!m_busca.isEmpty())
            procurar(m_busca);
        AtualizarRodape();
        return true;
    }
    if (e->key() == Qt::Key_Escape && !m_busca.isEmpty()) {
        m_busca.clear();
        AtualizarRodape();
        return true;
    }
    const QString texto = e->text();
    // A non-printable key such as an arrow ends the search (Shift alone does not) and goes on to
    // the view.
    if (texto.isEmpty() || !texto.at(0).isPrint()) {
        if (e->key() != Qt::Key_Shift)
            m_busca.clear();
        return false;
    }
    // A character is added only if the longer text is found; otherwise the grid beeps and keeps
    // the old text. With "AB" found and "ABX" not, the search stays "AB".
    if (procurar(m_busca + texto))
        m_busca += texto;
    else
        QApplication::beep();
    AtualizarRodape();
    return true;
}

void TDBGrid::PedirMenuDoTeclado()
{
    m_busca.clear();
    // Point in the viewport, as a right click there gives it.
    QRect celula = m_vista->visualRect(m_vista->currentIndex());
    // The menu opens at the centre of the current cell, or near the top-left corner when there is
    // no current cell.
    const QPoint ponto = celula.isValid() ? celula.center() : QPoint(8, 8);
    // The request is emitted only when the view uses a custom context menu.
    if (m_vista->contextMenuPolicy() == Qt::CustomContextMenu)
        emit m_vista->customContextMenuRequested(ponto);
}

bool TDBGrid::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_vista && evento->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(evento);
        // Enter is consumed and reported as EnterPressionado, so the view never acts on it.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            m_busca.clear();
            emit EnterPressionado();
            return true;
        }
        if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
            PedirMenuDoTeclado();
            return true;
        }
        // Any other key is consumed only when the incremental search handles it.
        return TeclaBusca(e);
    }
    // The Menu key on X comes as a context-menu request at the mouse pointer: show it at the row instead.
    if (objeto == m_vista && evento->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(evento)->reason() == QContextMenuEvent::Keyboard) {
        PedirMenuDoTeclado();
        return true;
    }
    // Leaving the view, or double-clicking a row, ends the search.
    if (objeto == m_vista && evento->type() == QEvent::FocusOut)
        m_busca.clear();
    if (objeto == m_vista->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        m_busca.clear();
        emit DuploClique();
    }
    if (objeto == m_vista->viewport() && evento->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &TDBGrid::EsticarColunas);
    // A cut text shows whole in its tip.
    if (objeto == m_vista->viewport() && evento->type() == QEvent::ToolTip) {
        auto *e = static_cast<QHelpEvent *>(evento);
        const QModelIndex indice = m_vista->indexAt(e->pos());
        // A tooltip shows the full text only for a cell whose text is cut. The event is consumed
        // either way, so the model's own tooltip never shows.
        if (indice.isValid() && !TextoCabe(indice))
            QToolTip::showText(e->globalPos(), m_modelo->Texto(indice.row(), indice.column()), m_vista->viewport(),
                               m_vista->visualRect(indice));
        else
            QToolTip::hideText();
        return true;
    }
    if (objeto == m_barraFiltro && evento->type() == QEvent::Resize)
        PosicionarBarraFiltro();
    return QWidget::eventFilter(objeto, evento);
}

}  // namespace tavu::ui
