// Start-up of TAVU Eletrônico: prepares the embedded engine's configuration, signs the user in with
// the general data module, opens the module data module and runs the main window.
#include <QApplication>
#include <QDir>

#include "foundation/ConfiguracaoMotor.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "framework/TelasFramework.h"
#include "maintenance/uManutencao.h"
#include "platform/os/Sistema.h"
#include "platform/ui/Mensagens.h"
#include "session/TelasSessao.h"
#include "session/uLogin.h"
#include "session/uPrincipal.h"

#include <exception>
#include <memory>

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

// The layers plug in here: the sign-in routine and the screens the menu opens by class name.
void RegistrarCamadas()
{
    tavu::RegistrarLogin();
    tavu::RegistrarTelasFramework();
    tavu::RegistrarTelasSessao();
}

int Executar(TAplicacao &app)
{
    // firebird.conf and TAVU.FDB are named relative to the current directory, which is expected to
    // be the program folder (the launcher starts the program there).
    try {
        tavu::AjustarConfiguracaoMotor(QStringLiteral("firebird.conf"), tavu::os::PastaPrograma());
    } catch (const std::exception &e) {
        tavu::ui::MostrarErro(e);
        return 1;
    }
    // The engine reads the configuration just prepared, before anything attaches to a database.
    tavu::ApontarMotorParaPasta(QDir::currentPath());

    QApplication::setApplicationName(QStringLiteral("TAVU"));
    QApplication::setApplicationDisplayName(QStringLiteral("TAVU"));
    RegistrarCamadas();

    // Sign-in runs inside the creation of the general data module; without it the program ends.
    std::unique_ptr<tavu::TDMGeral> dmGeral = tavu::TDMGeral::Criar();
    if (!dmGeral)
        return 0;
    auto dmModulo = std::make_unique<tavu::TDMModulo>();

    int resultado = 0;
    {
        std::unique_ptr<tavu::TdfmPrincipal> principal = tavu::CriarJanelaPrincipal();
        if (!principal)
            return 0;
        tavu::ConectarManutencao(principal.get());
        principal->showMaximized();
        resultado = app.exec();
    }
    // The window is gone; the data modules close their connections.
    dmModulo.reset();
    dmGeral.reset();
    return resultado;
}

}  // namespace

int main(int argc, char **argv)
{
    TAplicacao app(argc, argv);
    try {
        return Executar(app);
    } catch (const std::exception &e) {
        // An error during the sign-in or the main window's creation ends the run after it is shown.
        tavu::ui::MostrarErro(e);
        return 1;
    }
}
