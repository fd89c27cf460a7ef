/*
 * Defines the panel dialog: a button bar, one tab per chart pairing a chart view with its table in
 * a splitter, and a status line. Counting waits until the first non-spontaneous show. Atualizar
 * consolidates, recounts into m_graficos, and Preencher fills view i and table i from chart i. Bar
 * clicks, Enter and double-clicks all end in AbrirDeclaracoes, which opens the declaration list
 * restricted to that bar. Export and print both work from m_graficos, so they show the last
 * successful count.
 */
#include "dashboard/uPainel.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/ModuloGraficos.h"
#include "dashboard/SaidaPainel.h"
#include "declaration/uCnsTAVU.h"
#include "foundation/ArteTavu.h"
#include "foundation/TextosDeclaracao.h"
#include "foundation/uDMModulo.h"
#include "framework/EstiloTelas.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "platform/os/Erro.h"
#include "platform/report/Relatorio.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

namespace {

// Throws Erro when the data module does not exist. Otherwise returns its connection.
db::TSQLConnection *ConexaoModulo()
{
    TDMModulo *dm = DMModulo();
    if (!dm)
        throw Erro(QStringLiteral("O módulo de dados não foi criado."));
    return dm->scModulo;
}

// Builds "<nome> <carimbo>.<extensao>" in the system temp directory. The stamp has a resolution of
// seconds, so two exports in the same second get the same name.
QString ArquivoTemporario(const QString &nome, const QString &extensao)
{
    const QString carimbo = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    return QDir::temp().filePath(QStringLiteral("%1 %2.%3").arg(nome, carimbo, extensao));
}

}  // namespace

// Builds the widgets only; no counting happens here. The tab widget gets stretch 1, so it takes
// the spare height between the title and the status line.
TdfmPainel::TdfmPainel(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = estilo::MontarMoldura(
        this, {.nome = "dfmPainel", .titulo = QStringLiteral("Painel"), .minimo = {800, 560}, .inicial = {1000, 700}});
    MontarBarra();
    layout->addWidget(pnlBotoes);
    pnlTitulo = estilo::CriarTitulo(this, "pnlTitulo");
    pnlTitulo->setText(QStringLiteral("   Painel das declarações"));
    layout->addWidget(pnlTitulo);
    // This calls FuncoesGraficos, so constructing the dialog opens the chart library and throws if
    // it is missing.
    MontarAbas();
    layout->addWidget(pcGraficos, 1);
    pnlEstado = estilo::CriarFaixaEstado(this, "pnlEstado");
    layout->addWidget(pnlEstado);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TdfmPainel::~TdfmPainel() = default;

void TdfmPainel::MontarBarra()
{
    pnlBotoes = estilo::CriarBarraBotoes(this, "pnlBotoes");
    QHBoxLayout *barra = estilo::LayoutBarra(pnlBotoes);
    sbSair = estilo::CriarBotaoSair(pnlBotoes, "sbSair");
    sbExportar = estilo::CriarBotao(pnlBotoes, "sbExportar", QStringLiteral("E&xportar"),
                                    QStringLiteral("Exportar as tabelas para planilha"), arte::IconeBarra(arte::ibExportar));
    sbImprimir = estilo::CriarBotao(pnlBotoes, "sbImprimir", QStringLiteral("&Imprimir"),
                                    QStringLiteral("Imprimir o painel, um gráfico por página"),
                                    arte::IconeBarra(arte::ibImprimir));
    sbAtualizar = estilo::CriarBotao(pnlBotoes, "sbAtualizar", QStringLiteral("&Atualizar"),
                                     QStringLiteral("Contar de novo"), estilo::IconeAtualizar());
    for (QToolButton *b : {sbSair, sbExportar, sbImprimir, sbAtualizar})
        barra->addWidget(b);
    barra->addStretch(1);
    // Each button runs its handler inside ui::Proteger, with the member function chosen per
    // button.
    const auto ligar = [this](QToolButton *b, void (TdfmPainel::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { ui::Proteger([this, f] { (this->*f)(); }); });
    };
    ligar(sbSair, &TdfmPainel::sbSairClick);
    ligar(sbExportar, &TdfmPainel::sbExportarClick);
    ligar(sbImprimir, &TdfmPainel::sbImprimirClick);
    ligar(sbAtualizar, &TdfmPainel::sbAtualizarClick);
}

void TdfmPainel::MontarAbas()
{
    pcGraficos = estilo::Novo<QTabWidget>(this, "pcGraficos");
    // A fixed gQuantidade tabs are built up front, whatever the count later returns. Preencher
    // fills only as many as both lists have.
    for (int i = 0; i < gQuantidade; ++i) {
        auto *divisor = new QSplitter(Qt::Horizontal, pcGraficos);
        QWidget *vista = FuncoesGraficos().criarVista(divisor);
        vista->setObjectName(QStringLiteral("vwGrafico%1").arg(i));
        vista->setFocusPolicy(Qt::NoFocus);
        vista->setMinimumWidth(420);
        auto *tabela = new QTableWidget(divisor);
        tabela->setObjectName(QStringLiteral("tbNumeros%1").arg(i));
        tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
        tabela->setSelectionMode(QAbstractItemView::SingleSelection);
        tabela->setTabKeyNavigation(false);  // Tab leaves the table; arrows move in it
        tabela->verticalHeader()->hide();
        tabela->setAlternatingRowColors(true);
        // The dialog's eventFilter gives each table its Enter handling.
        tabela->installEventFilter(this);
        // A table row index equals the bar index, because PreencherTabela writes bars in order.
        connect(tabela, &QTableWidget::cellDoubleClicked, this,
                [this, i](int linha, int) { ui::Proteger([&] { AbrirDeclaracoes(i, linha); }); });
        divisor->addWidget(vista);
        divisor->addWidget(tabela);
        divisor->setStretchFactor(0, 3);
        divisor->setStretchFactor(1, 2);
        // The split is 3:2 with 600/400 to start. Since it is non-collapsible and the view has a
        // minimum width of 420, neither side can disappear.
        divisor->setSizes({600, 400});
        divisor->setChildrenCollapsible(false);
        pcGraficos->addTab(divisor, NomeAba(i));
        Vistas << vista;
        Tabelas << tabela;
    }
    // Tabs without a counted chart, as before the first count, leave the status text as it was.
    connect(pcGraficos, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 0 && i < m_graficos.size())
            pnlEstado->setText(QStringLiteral("   %1: %2 declarações. Enter numa linha ou clique numa barra abre "
                                              "as declarações.")
                                   .arg(m_graficos.at(i).titulo, TextoQuantidade(m_graficos.at(i).Total())));
    });
}

// Spontaneous shows come from the window system, such as restoring a minimized window, and never
// trigger counting. Only the first show the program requests does, and only once.
void TdfmPainel::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!evento->spontaneous() && !m_contado)
        ui::Proteger([this] { Atualizar(); });
}

void TdfmPainel::Atualizar()
{
    // Set before counting, so a failed count is not retried on the next show; only the Atualizar
    // button retries.
    m_contado = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ConsolidarContagens(ConexaoModulo());
        m_graficos = ContarPainel(ConexaoModulo(), DataReferencia);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Runs only after a successful count, so a failure leaves the previous charts and tables in
    // place.
    Preencher();
}

void TdfmPainel::Preencher()
{
    for (int i = 0; i < m_graficos.size() && i < Vistas.size(); ++i) {
        const TGrafico &g = m_graficos.at(i);
        // The chart reports its index within the bar set. BarraDoIndice turns that into the table
        // row, since horizontal charts are fed bottom up: with 5 bars, index 0 is bar 4. The
        // callback reads m_graficos at click time.
        FuncoesGraficos().mostrar(Vistas.at(i), g, [this, i](int indice) {
            ui::Proteger([&] {
                const int barra = BarraDoIndice(m_graficos.at(i), indice);
                Tabelas.at(i)->selectRow(barra);
                AbrirDeclaracoes(i, barra);
            });
        });
        PreencherTabela(Tabelas.at(i), g);
    }
    // The tab index has not changed, so the signal is emitted by hand to refresh the status line
    // with the new total.
    emit pcGraficos->currentChanged(pcGraficos->currentIndex());
}

void TdfmPainel::PreencherTabela(QTableWidget *tabela, const TGrafico &g)
{
    const bool comDescricao = !g.colunaDescricao.isEmpty();
    QStringList titulos{g.colunaRotulo};
    if (comDescricao)
        titulos << g.colunaDescricao;
    titulos << QStringLiteral("Declarações");
    // Drops the old items and headers before the column count may change.
    tabela->clear();
    tabela->setColumnCount(int(titulos.size()));
    tabela->setHorizontalHeaderLabels(titulos);
    tabela->setRowCount(int(g.barras.size()));
    for (int r = 0; r < g.barras.size(); ++r) {
        const TBarra &b = g.barras.at(r);
        int c = 0;
        tabela->setItem(r, c++, new QTableWidgetItem(b.rotulo));
        if (comDescricao) {
            auto *item = new QTableWidgetItem(b.descricao);
            item->setToolTip(b.descricao);
            tabela->setItem(r, c++, item);
        }
        auto *n = new QTableWidgetItem(TextoQuantidade(b.quantidade));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tabela->setItem(r, c, n);
    }
    QHeaderView *cab = tabela->horizontalHeader();
    // Every column fits its contents except one, which takes the leftover width: the description
    // column, or the label column when there is none.
    cab->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (comDescricao)
        cab->setSectionResizeMode(1, QHeaderView::Stretch);
    else
        cab->setSectionResizeMode(0, QHeaderView::Stretch);
    // Making the first row current lets Enter open it at once.
    if (tabela->rowCount() > 0)
        tabela->setCurrentCell(0, 0);
}

bool TdfmPainel::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Only the panel's tables match. Any other object gives -1 and passes through.
        const int i = int(Tabelas.indexOf(qobject_cast<QTableWidget *>(objeto)));
        // Plain Return or keypad Enter only. For example, Shift+Enter goes on to the table.
        if (i >= 0 && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const int linha = Tabelas.at(i)->currentRow();
            if (linha >= 0)
                ui::Proteger([&] { AbrirDeclaracoes(i, linha); });
            // Enter is consumed even with no current row, so the table never acts on it itself.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TdfmPainel::AbrirDeclaracoes(int grafico, int barra)
{
    // Indices out of range are ignored quietly, as when a click arrives before any count.
    if (grafico < 0 || grafico >= m_graficos.size() || barra < 0 || barra >= m_graficos.at(grafico).barras.size())
        return;
    const TGrafico &g = m_graficos.at(grafico);
    const TBarra b = g.barras.at(barra);
    // A bar with no declarations shows a message instead of opening an empty list.
    if (b.quantidade == 0) {
        ui::MostrarMensagem(QStringLiteral("Não há declarações em \"%1\".").arg(b.rotulo), QStringLiteral("Painel"),
                            ui::Icone::Informacao);
        return;
    }
    TdfmCnsTAVU lista(this);
    const QString nome = b.descricao.isEmpty() ? b.rotulo : b.rotulo + QStringLiteral(" - ") + b.descricao;
    // The list is restricted by the bar's own condition and parameters. Its caption names the tab,
    // the bar (label and description) and its count.
    lista.Restringir(b.condicao, b.parametros,
                     QStringLiteral("Painel: %1, %2 (%3 declarações)").arg(NomeAba(grafico), nome,
                                                                           TextoQuantidade(b.quantidade)));
    // Modal: returns when the list is closed.
    lista.exec();
}

QString TdfmPainel::Municipio() const { return LerTextosDeclaracao().municipio; }

void TdfmPainel::ExportarPara(const QString &arquivo)
{
    // Stamped with today's date, not DataReferencia.
    ExportarPainel(m_graficos, arquivo, Municipio(), QDate::currentDate());
}

int TdfmPainel::GerarPdf(const QString &arquivo)
{
    return RelatorioPainel(m_graficos, Municipio(), QDate::currentDate())->GerarPdf(arquivo);
}

void TdfmPainel::sbExportarClick()
{
    // Written to a temporary file and handed to the desktop's default application. When none
    // exists, the file stays and its path is shown.
    const QString arquivo = ArquivoTemporario(QStringLiteral("Painel"), QStringLiteral("xlsx"));
    ExportarPara(arquivo);
    if (!sheet::AbrirComAplicativoPadrao(arquivo))
        ui::MostrarMensagem(QStringLiteral("A planilha foi gravada em \"%1\", mas não há aplicativo para abri-la.")
                                .arg(QDir::toNativeSeparators(arquivo)),
                            QStringLiteral("Exportar"), ui::Icone::Informacao);
}

void TdfmPainel::sbImprimirClick()
{
    // The Save PDF action holds a raw pointer to the report, which this function owns until it
    // returns.
    std::unique_ptr<report::Relatorio> relatorio = RelatorioPainel(m_graficos, Municipio(), QDate::currentDate());
    report::Relatorio::OpcoesVisualizacao o;
    o.maximizado = true;
    o.tituloJanela = QStringLiteral("Painel - Visualização de impressão");
    report::Relatorio *r = relatorio.get();
    o.acoes.push_back({QStringLiteral("Salvar PDF…"), QStringLiteral("acSalvarPdf"),
                       [r](QWidget *) {
                           const QString arquivo = ui::EscolherArquivoParaSalvar(
                               QStringLiteral("Salvar PDF"), ui::PastaDocumentos(),
                               QStringLiteral("Documento PDF|*.pdf"), QStringLiteral("Painel.pdf"));
                           if (arquivo.isEmpty())
                               return;
                           // Adds ".pdf" only when the chosen name has no suffix at all.
                           const QString destino =
                               QFileInfo(arquivo).suffix().isEmpty() ? arquivo + QStringLiteral(".pdf") : arquivo;
                           try {
                               r->GerarPdf(destino);
                           } catch (const Erro &erro) {
                               ui::MostrarMensagem(erro.Mensagem(), QStringLiteral("Atenção"), ui::Icone::Aviso);
                           }
                       },
                       QKeySequence(Qt::CTRL | Qt::Key_S)});
    r->Visualizar(this, o);
}

// Recounts every time it is pressed, unlike the first-show count.
void TdfmPainel::sbAtualizarClick() { Atualizar(); }

void TdfmPainel::sbSairClick() { close(); }

}  // namespace tavu
