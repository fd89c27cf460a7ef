// Start-up of TAVU Eletrônico: prepares the embedded engine's configuration, signs the user in with
// the general data module, opens the module data module and runs the main window.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QSocketNotifier>

#include "foundation/ConfiguracaoMotor.h"
#include "foundation/PastaPrograma.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "foundation/uLog.h"
#include "dashboard/TelasPainel.h"
#include "declaration/TelasDeclaracao.h"
#include "framework/TelasFramework.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "maintenance/uCargaReceita.h"
#include "maintenance/uCarregarReceita.h"
#include "maintenance/uManutencao.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "foundation/Configuracao.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Sistema.h"
#include "platform/db/TSQLConnection.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/Traducao.h"
#include "session/TelasSessao.h"
#include "session/uLogin.h"
#include "session/uPrincipal.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// An error no screen handled reaches the user in the standard error box, and the program goes on.
class TAplicacao : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receptor, QEvent *evento) override
    {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception &e) {
            tavu::ui::MostrarErro(e);
        } catch (...) {
            tavu::ui::MostrarErro(QStringLiteral("Erro desconhecido."));
        }
        return false;
    }
};

// The toolkit's own style, except for the small arrows of a toolbar or menu bar that does not fit
// ("»"): those are drawn here. The style's pictures for them are image files, and reading the first
// image file loads every image-format module of the toolkit, which the start does not need.
class TEstilo : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icone, const QStyleOption *opcao = nullptr,
                       const QWidget *widget = nullptr) const override
    {
        switch (icone) {
        case SP_ToolBarHorizontalExtensionButton:
            return Setas(Qt::Horizontal, widget);
        case SP_ToolBarVerticalExtensionButton:
            return Setas(Qt::Vertical, widget);
        default:
            return QProxyStyle::standardIcon(icone, opcao, widget);
        }
    }

private:
    // Two chevrons pointing along `direcao` (to the left in a right-to-left layout), in the text colour.
    static QIcon Setas(Qt::Orientation direcao, const QWidget *widget)
    {
        const bool direitaParaEsquerda = widget ? widget->layoutDirection() == Qt::RightToLeft
                                                : QGuiApplication::isRightToLeft();
        const QColor cor = (widget ? widget->palette() : QGuiApplication::palette()).color(QPalette::ButtonText);
        QIcon icone;
        for (const int lado : {16, 32}) {
            QPixmap imagem(lado, lado);
            imagem.fill(Qt::transparent);
            QPainter p(&imagem);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(lado / 16.0, lado / 16.0);
            if (direcao == Qt::Vertical) {
                p.translate(16, 0);
                p.rotate(90);
            } else if (direitaParaEsquerda) {
                p.translate(16, 0);
                p.scale(-1, 1);
            }
            p.setPen(QPen(cor, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (const qreal x : {4.5, 8.5})
                p.drawPolyline(QPolygonF{QPointF(x, 4.5), QPointF(x + 3.5, 8), QPointF(x, 11.5)});
            p.end();
            icone.addPixmap(imagem);
        }
        return icone;
    }
};

// SIGTERM and SIGINT (logout, Ctrl+C) end the run the ordinary way: windows closed, data modules
// closing their connections. They are blocked in every thread from the start and read here on the
// main thread: the Firebird client would otherwise take them to shut its engine down under a
// program that goes on running, and a signal landing in the engine leaves its last detach spinning.
// (Child processes started through QProcess get a clean signal mask.)
sigset_t SinaisDeEncerramento()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    return sinais;
}

// A message box or the sign-in dialog runs a loop of its own, and the code that opened it goes on
// (often to the next box) once it closes: the run ends right here instead, after the connections
// are closed so that the engine leaves the database file in order.
bool EsperaRespostaModal()
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && (qobject_cast<const QMessageBox *>(modal) || modal->inherits("tavu::TdfmLogin"));
}

[[noreturn]] void EncerrarJa()
{
    for (tavu::db::TSQLConnection *c : {tavu::DMModulo() ? tavu::DMModulo()->scBackup : nullptr,
                                        tavu::DMModulo() ? tavu::DMModulo()->scModulo : nullptr,
                                        tavu::DMGeral() ? tavu::DMGeral()->scGeral : nullptr}) {
        try {
            if (c)
                c->Close();
        } catch (const std::exception &e) {
            tavu::EscreverLogSemFalhar(QStringLiteral("Erro ao fechar a conexão no encerramento (EncerrarJa) --- Erro: ") +
                                       QString::fromUtf8(e.what()));
        }
    }
    ::_exit(0);
}

void EncerrarComSinais(QObject *dono)
{
    const sigset_t sinais = SinaisDeEncerramento();
    const int fd = signalfd(-1, &sinais, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0)
        return;
    auto *aviso = new QSocketNotifier(fd, QSocketNotifier::Read, dono);
    QObject::connect(aviso, &QSocketNotifier::activated, dono, [fd] {
        signalfd_siginfo info;
        while (::read(fd, &info, sizeof info) == sizeof info) {
        }
        if (EsperaRespostaModal())
            EncerrarJa();
        QApplication::closeAllWindows();
        QApplication::quit();
    });
}

// The layers plug in here: the sign-in routine and the screens the menu opens by class name.
void RegistrarCamadas()
{
    tavu::RegistrarLogin();
    tavu::RegistrarTelasFramework();
    tavu::RegistrarTelasSessao();
    tavu::RegistrarTelasDeclaracao();
    tavu::RegistrarTelasPainel();
    tavu::RegistrarTelasManutencao();
}

// A database delivered before the Receita Federal's register, the declarations' history, the panel,
// the copies of deleted declarations or the import history gets their tables and menu entries before
// the menu is built. One statement asks what is already there; only what is missing is looked at
// again by its routine. A refusal does not keep the program from starting: the log tells it.
void GarantirEstrutura(tavu::TDMGeral &geral)
{
    tavu::TEstadoEstrutura estado;
    try {
        estado = tavu::LerEstadoEstrutura(*geral.scGeral, geral.Sessao.CD_MODULO);
    } catch (const std::exception &) {
        // Each routine asks again by itself, and logs its own refusal.
    }
    if (!estado.receita) {
        try {
            tavu::db::TSQLQuery consulta;
            consulta.SetSQLConnection(geral.scGeral);
            tavu::GarantirEstruturaReceita(*geral.scGeral, consulta);
        } catch (const std::exception &e) {
            tavu::EscreverLogSemFalhar(QStringLiteral("Erro ao criar as tabelas do cadastro da Receita Federal "
                                                      "(GarantirEstruturaReceita) --- Erro: ") +
                                       QString::fromUtf8(e.what()));
        }
    }
    if (!estado.historico) {
        try {
            tavu::db::TSQLQuery consulta;
            consulta.SetSQLConnection(geral.scGeral);
            tavu::GarantirTabelasHistorico(*geral.scGeral, consulta);
        } catch (const std::exception &e) {
            tavu::EscreverLogSemFalhar(QStringLiteral("Erro ao criar as tabelas do histórico das declarações "
                                                      "(GarantirTabelasHistorico) --- Erro: ") +
                                       QString::fromUtf8(e.what()));
        }
    }
    if (!estado.contagensPainel) {
        try {
            tavu::db::TSQLQuery consulta;
            consulta.SetSQLConnection(geral.scGeral);
            tavu::GarantirContagensPainel(*geral.scGeral, consulta);
        } catch (const std::exception &e) {
            tavu::EscreverLogSemFalhar(QStringLiteral("Erro ao criar as contagens do painel (GarantirContagensPainel) "
                                                      "--- Erro: ") +
                                       QString::fromUtf8(e.what()));
        }
    }
    if (!estado.painel) {
        try {
            tavu::GarantirTelaPainel(*geral.scGeral, geral.Sessao.CD_MODULO);
        } catch (const std::exception &e) {
            tavu::EscreverLogSemFalhar(QStringLiteral("Erro ao incluir o Painel no menu (GarantirTelaPainel) --- Erro: ") +
                                       QString::fromUtf8(e.what()));
        }
    }
    if (!estado.exclusao || !estado.importacao || !estado.telasHistorico) {
        try {
            tavu::db::TSQLQuery consulta;
            consulta.SetSQLConnection(geral.scGeral);
            if (!estado.exclusao)
                tavu::GarantirEstruturaExclusao(*geral.scGeral, consulta);
            if (!estado.importacao)
                tavu::GarantirTabelaImportacao(*geral.scGeral, consulta);
            if (!estado.telasHistorico)
                tavu::GarantirTelasHistorico(*geral.scGeral, geral.Sessao.CD_MODULO);
        } catch (const std::exception &e) {
            tavu::EscreverLogSemFalhar(QStringLiteral("Erro ao criar as tabelas das declarações excluídas e do histórico "
                                                      "de importações (GarantirEstruturaExclusao) --- Erro: ") +
                                       QString::fromUtf8(e.what()));
        }
    }
}

// `tavu --carregar-receita <pasta>`: the monthly load of the Receita Federal's register, with no
// window and no sign-in (a scheduled run), on the program folder's database.
int CarregarReceita(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--carregar-receita"));
    if (i + 1 >= args.size()) {
        std::fprintf(stderr, "uso: tavu --carregar-receita <pasta com os arquivos da Receita Federal>\n");
        return 2;
    }
    // Named relative to where the command was given, before the program folder becomes current.
    const QString pasta = QDir(args[i + 1]).absolutePath();
    try {
        tavu::AbrirPastaPrograma();
        // A scheduled run starts anywhere: the program folder is where its files are.
        QDir::setCurrent(tavu::os::PastaPrograma());
        tavu::AjustarConfiguracaoMotor(QStringLiteral("firebird.conf"), tavu::os::PastaPrograma());
        tavu::ApontarMotorParaPasta(QDir::currentPath());
        auto geral = std::make_unique<tavu::TDMGeral>();
        tavu::LerConfiguracao(geral->Sessao);
        geral->ConectarBanco();
        auto modulo = std::make_unique<tavu::TDMModulo>();
        return tavu::CarregarReceitaLinhaDeComando(*modulo->scModulo, pasta, stdout, stderr);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int Executar(TAplicacao &app)
{
    // firebird.conf and TAVU.FDB are named relative to the current directory, which is expected to
    // be the program folder (the launcher starts the program there; an installed program moves to
    // the user's folder itself).
    try {
        tavu::AbrirPastaPrograma();
        tavu::AjustarConfiguracaoMotor(QStringLiteral("firebird.conf"), tavu::os::PastaPrograma());
    } catch (const std::exception &e) {
        tavu::ui::MostrarErro(e);
        return 1;
    }
    // The engine reads the configuration just prepared, before anything attaches to a database.
    tavu::ApontarMotorParaPasta(QDir::currentPath());

    // No display name: the toolkit would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("TAVU"));
    RegistrarCamadas();

    // The main connection starts opening on a thread of its own while the main window's widgets
    // are built (nothing of them needs the database); the sign-in takes that attachment, and
    // without the sign-in the program ends before anything is shown.
    auto dmGeral = std::make_unique<tavu::TDMGeral>();
    tavu::AnteciparConexao(dmGeral.get());
    auto principal = std::make_unique<tavu::TdfmPrincipal>();
    if (!dmGeral->Entrar())
        return 0;
    GarantirEstrutura(*dmGeral);
    // Its connection opens with the first declaration screen: the main window does not need it.
    auto dmModulo = std::make_unique<tavu::TDMModulo>(nullptr, /*conectar=*/false);

    int resultado = 0;
    {
        // The menu, as the user's rights give it.
        principal->FormCreate();
        if (principal->ProgramaEncerrado())
            return 0;
        tavu::ConectarManutencao(principal.get());
        principal->showMaximized();
        resultado = app.exec();
        principal.reset();
    }
    // The window is gone; the data modules close their connections.
    dmModulo.reset();
    dmGeral.reset();
    return resultado;
}

}  // namespace

int main(int argc, char **argv)
{
    // Before any thread exists, so that every thread inherits the mask.
    const sigset_t sinais = SinaisDeEncerramento();
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--carregar-receita") == 0)
            return CarregarReceita(argc, argv);
    TAplicacao app(argc, argv);
    QApplication::setStyle(new TEstilo);
    tavu::ui::CarregarTraducoesQt(&app);
    EncerrarComSinais(&app);
    try {
        return Executar(app);
    } catch (const std::exception &e) {
        // An error during the sign-in or the main window's creation ends the run after it is shown.
        tavu::ui::MostrarErro(e);
        return 1;
    }
}
