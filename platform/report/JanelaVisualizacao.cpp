/*
 * Shows a Relatorio in a modal print preview. A QPrintPreviewWidget bound to a high-resolution
 * QPrinter asks for pages through paintRequested, and Pintar passes the printer to the report's
 * Renderizar. The constructor builds the tool bar once, with Imprimir, the caller's extra
 * commands, page navigation and zoom, and every action refreshes the page label. One event filter
 * lets the keyboard walk the tool buttons. Another, on the preview's inner graphics view, records
 * whether the clerk has moved the pages, which stops the automatic return to the top. showEvent
 * applies the starting zoom once, then again one event-loop turn later.
 */
#include "platform/report/JanelaVisualizacao.h"

#include <QAction>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QToolButton>
#include <QScrollBar>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"

namespace tavu::report {

// m_relatorio is held by reference, so the report must outlive the dialog. A zoom of zero or less
// means "fit to width" (see showEvent).
JanelaVisualizacao::JanelaVisualizacao(Relatorio &relatorio, const Relatorio::OpcoesVisualizacao &opcoes,
                                       QWidget *pai)
    : QDialog(pai), m_relatorio(relatorio), m_impressora(QPrinter::HighResolution), m_zoomInicial(opcoes.zoom)
{
    setObjectName(QStringLiteral("JanelaVisualizacao"));
    setWindowTitle(opcoes.tituloJanela.isEmpty() ? QStringLiteral("Visualização de impressão") : opcoes.tituloJanela);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The printer carries the report's own page layout, so the preview starts from the report's
    // paper and margins, not the printer's default.
    m_impressora.setPageLayout(relatorio.pagina);
    m_impressora.setDocName(relatorio.titulo);
    m_impressora.setCreator(relatorio.autor.isEmpty() ? relatorio.titulo : relatorio.autor);

    m_previa = new QPrintPreviewWidget(&m_impressora, this);
    m_previa->setObjectName(QStringLiteral("Previa"));
    // The printer's page set-up may change (print dialog): paint with whatever it holds.
    connect(m_previa, &QPrintPreviewWidget::paintRequested, this, &JanelaVisualizacao::Pintar);
    connect(m_previa, &QPrintPreviewWidget::previewChanged, this, &JanelaVisualizacao::AtualizarPagina);

    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("BarraVisualizacao"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // MontarBarra must run after m_previa exists, because its lambdas and connections use it.
    MontarBarra(opcoes);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_barra);
    layout->addWidget(m_previa, 1);

    if (opcoes.maximizado)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        resize(900, 700);
}

// The object name is what the actionTriggered handler in MontarBarra uses to tell Imprimir apart
// from the other commands.
QAction *JanelaVisualizacao::Acao(const QString &texto, const QString &nome, const QString &dica)
{
    QAction *a = m_barra->addAction(texto);
    a->setObjectName(nome);
    if (!dica.isEmpty())
        a->setToolTip(dica);
    return a;
}

void JanelaVisualizacao::MontarBarra(const Relatorio::OpcoesVisualizacao &opcoes)
{
    // Imprimir is added first because showEvent gives focus to the tool bar's action at index 0.
    QAction *imprimir = Acao(QStringLiteral("Imprimir"), QStringLiteral("acImprimir"), QStringLiteral("Imprimir (Ctrl+P)"));
    imprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(imprimir, &QAction::triggered, this, &JanelaVisualizacao::Imprimir);
    // Extra commands get a tooltip only when they have a shortcut. An empty executar function
    // makes the button do nothing. Otherwise it receives this dialog.
    for (const auto &extra : opcoes.acoes) {
        QAction *a = Acao(extra.texto, extra.nomeObjeto);
        if (!extra.atalho.isEmpty()) {
            a->setShortcut(extra.atalho);
            a->setToolTip(QStringLiteral("%1 (%2)").arg(a->iconText(), extra.atalho.toString(QKeySequence::NativeText)));
        }
        connect(a, &QAction::triggered, this, [this, f = extra.executar] {
            if (f)
                f(this);
        });
    }
    m_barra->addSeparator();
    connect(Acao(QStringLiteral("|<"), QStringLiteral("acPrimeira"), QStringLiteral("Primeira página")),
            &QAction::triggered, m_previa, [this] { m_previa->setCurrentPage(1); });
    connect(Acao(QStringLiteral("<"), QStringLiteral("acAnterior"), QStringLiteral("Página anterior")),
            &QAction::triggered, m_previa, [this] { m_previa->setCurrentPage(m_previa->currentPage() - 1); });
    m_lbPagina = new QLabel(this);
    m_lbPagina->setObjectName(QStringLiteral("lbPagina"));
    m_lbPagina->setContentsMargins(8, 0, 8, 0);
    m_barra->addWidget(m_lbPagina);
    connect(Acao(QStringLiteral(">"), QStringLiteral("acProxima"), QStringLiteral("Próxima página")),
            &QAction::triggered, m_previa, [this] { m_previa->setCurrentPage(m_previa->currentPage() + 1); });
    connect(Acao(QStringLiteral(">|"), QStringLiteral("acUltima"), QStringLiteral("Última página")),
            &QAction::triggered, m_previa, [this] { m_previa->setCurrentPage(m_previa->pageCount()); });
    m_barra->addSeparator();
    connect(Acao(QStringLiteral("−"), QStringLiteral("acReduzir"), QStringLiteral("Reduzir")), &QAction::triggered,
            m_previa, [this] { m_previa->zoomOut(); });
    connect(Acao(QStringLiteral("+"), QStringLiteral("acAmpliar"), QStringLiteral("Ampliar")), &QAction::triggered,
            m_previa, [this] { m_previa->zoomIn(); });
    connect(Acao(QStringLiteral("100 %"), QStringLiteral("acTamanhoReal")), &QAction::triggered, m_previa, [this] {
        m_previa->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_previa->setZoomFactor(1.0);
    });
    connect(Acao(QStringLiteral("Largura da página"), QStringLiteral("acLargura")), &QAction::triggered, m_previa,
            [this] { m_previa->fitToWidth(); });
    connect(Acao(QStringLiteral("Página inteira"), QStringLiteral("acPaginaInteira")), &QAction::triggered, m_previa,
            [this] { m_previa->fitInView(); });
    m_barra->addSeparator();
    // Fechar rejects the dialog, so exec() in the caller returns Rejected.
    connect(Acao(QStringLiteral("Fechar"), QStringLiteral("acFechar")), &QAction::triggered, this, &QDialog::reject);
    // This fires for every action on the bar, the caller's own included. Anything but Imprimir
    // counts as the clerk moving. The label is refreshed here as well as on previewChanged,
    // because paging does not repaint the preview.
    connect(m_barra, &QToolBar::actionTriggered, this, [this](QAction *acao) {
        if (acao->objectName() != QLatin1String("acImprimir"))
            m_movido = true;
        AtualizarPagina();
    });
    // Runs last, since it only reaches the buttons of actions already on the bar.
    TornarBarraNavegavel();
}

void JanelaVisualizacao::TornarBarraNavegavel()
{
    // A tool bar's buttons take no focus of their own: a keyboard user reaches them with Tab and
    // moves along them with the arrows.
    for (QAction *a : m_barra->actions()) {
        // Only QToolButtons are handled. The page label is not one of them, so it stays out of the
        // focus chain.
        if (auto *b = qobject_cast<QToolButton *>(m_barra->widgetForAction(a))) {
            b->setFocusPolicy(Qt::StrongFocus);
            b->installEventFilter(this);
        }
    }
}

bool JanelaVisualizacao::eventFilter(QObject *objeto, QEvent *evento)
{
    // m_vista stays null until showEvent finds the view. Before that, only tool-button events are
    // handled.
    if (m_vista && (objeto == m_vista || objeto == m_vista->viewport())) {
        switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
            m_movido = true;
            break;
        case QEvent::Resize:
            // The window manager sizes the window after it is shown, and a page fitted to the width
            // is scaled about the view's centre: until the clerk moves, the first page stays on top.
            if (objeto == m_vista && !m_movido)
                QTimer::singleShot(0, this, [this] {
                    if (!m_movido)
                        IrAoTopo();
                });
            break;
        default:
            break;
        }
        // Events on the view are only observed, never consumed.
        return QDialog::eventFilter(objeto, evento);
    }
    auto *botao = qobject_cast<QToolButton *>(objeto);
    if (!botao || evento->type() != QEvent::KeyPress || botao->parentWidget() != m_barra)
        return QDialog::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Keys with Ctrl, Alt or Shift go on unchanged, so shortcuts such as Ctrl+P still work. The
    // keypad modifier is allowed so the keypad's Enter clicks too.
    if (tecla->modifiers() != Qt::NoModifier && tecla->modifiers() != Qt::KeypadModifier)
        return QDialog::eventFilter(objeto, evento);
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        botao->click();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The list is rebuilt on every key press and holds only the enabled buttons, so disabled
        // commands are skipped.
        QList<QToolButton *> botoes;
        for (QAction *a : m_barra->actions())
            if (auto *b = qobject_cast<QToolButton *>(m_barra->widgetForAction(a)); b && b->isEnabled())
                botoes << b;
        const qsizetype i = botoes.indexOf(botao);
        const qsizetype n = botoes.size();
        if (i >= 0 && n > 0)
            botoes.at((i + (tecla->key() == Qt::Key_Right ? 1 : n - 1)) % n)->setFocus(Qt::TabFocusReason);
        // Arrow keys are consumed even when the focused button is not in the list.
        return true;
    }
    default:
        return QDialog::eventFilter(objeto, evento);
    }
}

void JanelaVisualizacao::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The zoom is applied on the first show only. Later shows keep whatever zoom the clerk chose.
    if (m_zoomAplicado)
        return;
    m_zoomAplicado = true;
    // The widget picks its own zoom on its first layout; ours is applied after it.
    const auto aplicar = [this] {
        if (m_zoomInicial > 0) {
            m_previa->setZoomMode(QPrintPreviewWidget::CustomZoom);
            m_previa->setZoomFactor(m_zoomInicial);
        } else {
            m_previa->fitToWidth();
        }
        if (!m_movido)
            IrAoTopo();
        AtualizarPagina();
    };
    // Wheel and mouse presses reach the viewport and key presses reach the view itself, so the
    // filter is installed on both.
    if ((m_vista = m_previa->findChild<QGraphicsView *>())) {
        m_vista->installEventFilter(this);
        m_vista->viewport()->installEventFilter(this);
    }
    aplicar();
    // The keyboard starts on the tool bar's first command ("Imprimir").
    if (QWidget *primeiro = m_barra->widgetForAction(m_barra->actions().value(0)))
        primeiro->setFocus(Qt::TabFocusReason);
    // The second pass runs after the widget's first layout, which would otherwise replace the zoom
    // set just above.
    QTimer::singleShot(0, this, aplicar);
}

void JanelaVisualizacao::IrAoTopo()
{
    // The top of the first page, as on paper.
    if (!m_vista)
        return;
    // Scrolling both bars to their minimum shows the top-left corner of the first page.
    m_vista->verticalScrollBar()->setValue(m_vista->verticalScrollBar()->minimum());
    m_vista->horizontalScrollBar()->setValue(m_vista->horizontalScrollBar()->minimum());
}

void JanelaVisualizacao::Imprimir()
{
    // The dialog edits m_impressora directly, so paper or orientation chosen there also change the
    // preview's next repaint.
    QPrintDialog dlg(&m_impressora, this);
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    if (dlg.exec() != QDialog::Accepted)
        return;
    // print() sends paintRequested again with the real printer, so the report is rendered anew for
    // printing.
    m_previa->print();
}

void JanelaVisualizacao::Pintar(QPrinter *impressora)
{
    // An error must not leave this slot: the preview (or the printing) calls it from inside Qt, where
    // an exception ends the program. The clerk reads it once the painting is over.
    try {
        m_relatorio.Renderizar(*impressora);
    } catch (const std::exception &e) {
        // A project Erro supplies its own message. Any other std::exception shows its what() text.
        const auto *erro = dynamic_cast<const Erro *>(&e);
        const QString motivo = erro ? erro->Mensagem() : QString::fromUtf8(e.what());
        // The message is shown one event-loop turn later, outside the paint call. motivo is
        // captured by value because the exception no longer exists by then.
        QTimer::singleShot(0, this, [motivo] {
            ui::MostrarMensagem(QStringLiteral("Não foi possível montar a impressão.\r\n\r\n") + motivo,
                                QStringLiteral("Atenção"), ui::Icone::Erro);
        });
    }
}

void JanelaVisualizacao::AtualizarPagina()
{
    // Both numbers come from the preview widget, so the label follows the latest layout.
    m_lbPagina->setText(QStringLiteral("Página %1 de %2").arg(m_previa->currentPage()).arg(m_previa->pageCount()));
}

}  // namespace tavu::report
