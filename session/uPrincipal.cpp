#include "session/uPrincipal.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>
#include <QStatusTipEvent>
#include <functional>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QGuiApplication>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "foundation/ArteTavu.h"

namespace tavu {

namespace {

TdfmPrincipal *g_principal = nullptr;

// The area beside the tree: a quiet backdrop for the product pictures.
class TFundo : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void()> aoRedimensionar;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (aoRedimensionar)
            aoRedimensionar();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width() * 0.35, height());
        g.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
        g.setColorAt(1, QColor(0xe8, 0xef, 0xf7));
        p.fillRect(rect(), g);
    }
};

// With TAVU_SAIR_AO_MOSTRAR set (start-up measurements), the first frame of the main window on
// screen writes "janela mostrada" to the standard output and ends the run the ordinary way.
class TAvisoJanelaMostrada : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (!m_avisado && evento->type() == QEvent::Expose && static_cast<QWindow *>(objeto)->isExposed()) {
            m_avisado = true;
            // Queued: the exposure paints the frame first.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("janela mostrada\n", stdout);
                std::fflush(stdout);
                QApplication::closeAllWindows();
            });
        }
        return false;
    }

private:
    bool m_avisado = false;
};

}  // namespace

TdfmPrincipal *dfmPrincipal() { return g_principal; }

TdfmPrincipal::TdfmPrincipal(QWidget *parent) : TdfmSuperClassePrincipal(parent)
{
    setObjectName(QStringLiteral("dfmPrincipal"));
    setWindowTitle(QStringLiteral("TAVU Eletrônico"));
    // The size it comes back to from maximised: most of the screen, centred.
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        const QSize normal = area.size() * 0.92;
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, normal, area));
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    DefinirAutoExpandir(true);
    g_principal = this;

    for (int i = 0; i < arte::ibQuantidade; ++i)
        ilBarra << arte::IconeBarra(i);

    MontarBanda();
    MontarAreaImagens();
    trvMenu->setStyleSheet(QStringLiteral("QTreeWidget { background: #f7f9fc; padding-top: 6px; }"
                                          "QTreeWidget::item { padding: 3px 2px; }"));

    // The pictures are drawn when the area first gets its size, once the window is maximised:
    // drawing them here would be for a size never shown.
    MontarTemporizador();
}

void TdfmPrincipal::MontarBanda()
{
    // Band across the top: the toolbar, then the progress group beside it.
    auto *banda = new QWidget(this);
    banda->setObjectName(QStringLiteral("pnlBarra"));
    banda->setAutoFillBackground(true);
    auto *layoutBanda = new QHBoxLayout(banda);
    layoutBanda->setContentsMargins(4, 2, 8, 2);
    layoutBanda->setSpacing(12);

    MontarBarraFerramentas(banda, layoutBanda);
    MontarGrupoProgresso(banda, layoutBanda);
    layoutBanda->addStretch(1);
    BandaSuperior()->addWidget(banda);

    auto *linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Plain);
    linha->setStyleSheet(QStringLiteral("color: #c8d2de;"));
    BandaSuperior()->addWidget(linha);
}

void TdfmPrincipal::MontarBarraFerramentas(QWidget *banda, QHBoxLayout *layoutBanda)
{
    tbGeral = new QToolBar(banda);
    tbGeral->setObjectName(QStringLiteral("tbGeral"));
    tbGeral->setMovable(false);
    tbGeral->setFloatable(false);
    tbGeral->setIconSize(QSize(32, 32));
    tbGeral->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbGeral->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; spacing: 0px; }"));

    tbNovo = CriarBotao("tbNovo", 11, QStringLiteral("Novo Registro"), arte::ibNovo);
    tbAbrir = CriarBotao("tbAbrir", 17, QStringLiteral("Abrir Registro"), arte::ibAbrir);
    tbPesquisar = CriarBotao("tbPesquisar", 20, QStringLiteral("Pesquisar Registro"), arte::ibPesquisar);
    ToolButton4 = CriarBotao("ToolButton4", 22, QStringLiteral("Excluir Registro"), arte::ibExcluir);
    tbExportar = CriarBotao("tbExportar", 19, QStringLiteral("Exportar Registro"), arte::ibExportar);
    tbImprimir = CriarBotao("tbImprimir", 14, QStringLiteral("Imprimir Registro"), arte::ibImprimir);
    tbBackup = CriarBotao("tbBackup", 0, QStringLiteral("Fazer Backup dos Dados"), arte::ibBackup);
    tbImportar = CriarBotao("tbImportar", 0, QStringLiteral("Restaurar Dados"), arte::ibRestaurar);
    tbSair = CriarBotao("tbSair", 15, QStringLiteral("Sair do Sistema"), arte::ibSair);
    for (QToolButton *b : {tbNovo, tbAbrir, tbPesquisar, ToolButton4, tbExportar, tbImprimir, tbSair})
        connect(b, &QToolButton::clicked, this, [this, b] { AbrirTela(b); });
    connect(tbBackup, &QToolButton::clicked, this, [this] { ui::Proteger([this] { emit BackupSolicitado(); }); });
    connect(tbImportar, &QToolButton::clicked, this, [this] { ui::Proteger([this] { emit RestauracaoSolicitada(); }); });
    // All nine buttons always: a narrow window squeezes the progress group, never the toolbar
    // (which would fold its last buttons into an overflow menu).
    tbGeral->setMinimumWidth(tbGeral->sizeHint().width());
    tbGeral->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layoutBanda->addWidget(tbGeral);
}

void TdfmPrincipal::MontarGrupoProgresso(QWidget *banda, QHBoxLayout *layoutBanda)
{
    // The caption above the bar keeps the group narrow enough for a 1024-pixel screen and within
    // the band's height.
    gbProgress = new QGroupBox(banda);
    gbProgress->setObjectName(QStringLiteral("gbProgress"));
    gbProgress->setFlat(true);
    auto *layoutProgresso = new QVBoxLayout(gbProgress);
    layoutProgresso->setContentsMargins(6, 1, 6, 1);
    layoutProgresso->setSpacing(1);
    auto *lbProgresso = new QLabel(QStringLiteral("Importando dados, aguarde..."), gbProgress);
    lbProgresso->setObjectName(QStringLiteral("lbProgresso"));
    layoutProgresso->addWidget(lbProgresso);
    pb = new QProgressBar(gbProgress);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setMinimumWidth(120);
    pb->setMaximumHeight(16);
    pb->setTextVisible(true);
    layoutProgresso->addWidget(pb);
    gbProgress->setMaximumHeight(38);
    gbProgress->setMaximumWidth(360);
    gbProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    gbProgress->hide();
    layoutBanda->addWidget(gbProgress);
}

void TdfmPrincipal::MontarAreaImagens()
{
    // The content area: the two product pictures at the right.
    auto *fundo = new TFundo(AreaConteudo());
    fundo->setObjectName(QStringLiteral("pnlImagens"));
    fundo->aoRedimensionar = [this] { AtualizarImagens(); };
    auto *layoutArea = new QVBoxLayout(AreaConteudo());
    layoutArea->setContentsMargins(0, 0, 0, 0);
    layoutArea->addWidget(fundo);
    auto *colunas = new QHBoxLayout(fundo);
    colunas->setContentsMargins(24, 24, 56, 24);
    colunas->addStretch(1);
    // Both pictures form one group, centred in height at the right.
    auto *imagens = new QVBoxLayout;
    imagens->setSpacing(28);
    imagens->addStretch(1);
    m_imagem1 = new QLabel(fundo);
    m_imagem1->setObjectName(QStringLiteral("Image1"));
    m_imagem2 = new QLabel(fundo);
    m_imagem2->setObjectName(QStringLiteral("Image2"));
    imagens->addWidget(m_imagem1, 0, Qt::AlignHCenter);
    imagens->addWidget(m_imagem2, 0, Qt::AlignHCenter);
    imagens->addStretch(1);
    colunas->addLayout(imagens);
}

void TdfmPrincipal::MontarTemporizador()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TdfmPrincipal::Timer1Timer);
}

TdfmPrincipal::~TdfmPrincipal()
{
    if (g_principal == this)
        g_principal = nullptr;
}

QToolButton *TdfmPrincipal::CriarBotao(const char *nome, int tag, const QString &dica, int imagem)
{
    auto *b = new QToolButton(tbGeral);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFixedSize(75, 38);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(ilBarra.value(imagem));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(dica);
    b->setStatusTip(dica);
    b->setAccessibleName(dica);
    b->setProperty("Tag", tag);
    b->setProperty("ImageIndex", imagem);
    tbGeral->addWidget(b);
    tbGeral->addSeparator();
    return b;
}

void TdfmPrincipal::ExibirTela(const QString &nomeClasse, const QString &nomeComponente, int codigoMenu)
{
    if (codigoMenu != kCodigoNovo && codigoMenu != kCodigoFiltro) {
        TdfmSuperClassePrincipal::ExibirTela(nomeClasse, nomeComponente, codigoMenu);
        return;
    }
    // Both codes lead into the declaration list, in one starting mode or the other.
    const QString lista = QString::fromLatin1(kClasseLista);
    if (!ui::ClasseRegistrada(lista)) {
        ui::MostrarMensagem(QStringLiteral("Modulo não disponivel"), QStringLiteral("Arquivo não Encontrado"),
                            ui::Icone::Informacao);
        return;
    }
    const char *chave = codigoMenu == kCodigoNovo ? kAbreNovo : kAbreFiltro;
    ui::MostrarTelaModal(lista, this, nomeComponente, [chave](QDialog &tela) { tela.setProperty(chave, true); });
}

bool TdfmPrincipal::event(QEvent *evento)
{
    // A button's hint goes to the free panel: the main window would otherwise show it as a status
    // message, which hides the "Módulo" and "Usuário" panels until another message clears it.
    if (evento->type() == QEvent::StatusTip) {
        if (auto *painel = findChild<QLabel *>(QStringLiteral("sbPrincipalPainel3")))
            painel->setText(static_cast<QStatusTipEvent *>(evento)->tip());
        return true;
    }
    if (evento->type() == QEvent::Show && windowHandle() && qEnvironmentVariableIsSet("TAVU_SAIR_AO_MOSTRAR") &&
        !windowHandle()->findChild<TAvisoJanelaMostrada *>())
        windowHandle()->installEventFilter(new TAvisoJanelaMostrada(windowHandle()));
    // Every activation (start, and each return from a modal screen or box) arms the timer.
    if (evento->type() == QEvent::WindowActivate && Timer1 && !Timer1->isActive())
        Timer1->start();
    // The hint of a button that opened a screen is stale by the time the window is back.
    if (evento->type() == QEvent::WindowActivate)
        if (auto *painel = findChild<QLabel *>(QStringLiteral("sbPrincipalPainel3")))
            painel->clear();
    return TdfmSuperClassePrincipal::event(evento);
}

void TdfmPrincipal::Timer1Timer()
{
    Timer1->stop();
    ui::Proteger([this] { emit Timer1Disparou(); });
}

void TdfmPrincipal::IniciarProgresso(int total)
{
    pb->setRange(0, qMax(0, total));
    pb->setValue(0);
    gbProgress->show();
    repaint();
}

void TdfmPrincipal::AvancarProgresso()
{
    pb->setValue(qMin(pb->maximum(), pb->value() + 1));
    repaint();
}

void TdfmPrincipal::EncerrarProgresso() { gbProgress->hide(); }

void TdfmPrincipal::AtualizarImagens()
{
    if (!m_imagem1)
        return;
    const qreal escala = devicePixelRatioF();
    const QSize area = AreaConteudo()->size();
    // The pictures grow with the window but keep to the right half of it.
    const int largura = qBound(300, qMin(area.width() * 2 / 5, int(area.height() * 0.55)), 520);
    const QSize logo(largura, largura * 150 / 460);
    const QSize ilustra(largura, largura * 300 / 420);
    if (m_imagem1->pixmap().deviceIndependentSize().toSize() != logo)
        m_imagem1->setPixmap(arte::Logotipo(logo, escala));
    if (m_imagem2->pixmap().deviceIndependentSize().toSize() != ilustra)
        m_imagem2->setPixmap(arte::Ilustracao(ilustra, escala));
}

}  // namespace tavu
