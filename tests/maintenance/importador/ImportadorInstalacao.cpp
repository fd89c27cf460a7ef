// A child process for the maintenance tests: one run of the installation import on a program
// folder, as the main window's timer runs it, without the window. The tests start it, kill it at
// random moments and start it again.
//
//   tavu_importador_instalacao <program folder>
//
// The folder holds TAVU.FDB, TAVU_INST.fdb, firebird.conf and intl/. Every message the import
// would show is printed on standard output as "MENSAGEM: " + text (line breaks as "|").
#include "foundation/ConfiguracaoMotor.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "foundation/uLog.h"
#include "maintenance/uManutencao.h"
#include "platform/ui/Mensagens.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

namespace {

class CanalSaida : public tavu::ui::CanalMensagens
{
public:
    tavu::ui::Botao Mostrar(const tavu::ui::Mensagem &m) override
    {
        std::printf("MENSAGEM: %s\n", qPrintable(QString(m.texto).replace(QLatin1Char('\n'), QLatin1Char('|'))));
        std::fflush(stdout);
        return m.padrao;
    }
};

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const QString pasta = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir::setCurrent(pasta);
    // Two copies share the database only when the engine reads this folder's firebird.conf.
    if (!tavu::ApontarMotorParaPasta(pasta)) {
        std::fprintf(stderr, "no intl/ in %s\n", qPrintable(pasta));
        return 2;
    }
    tavu::log::DefinirPastaBase(pasta);
    tavu::DefinirPastaProgramaManutencao(pasta);
    CanalSaida canal;
    tavu::ui::DefinirCanal(&canal);

    int resultado = 0;
    try {
        auto geral = std::make_unique<tavu::TDMGeral>();
        geral->Sessao.HostName = QStringLiteral("localhost");
        geral->Sessao.Porta = QStringLiteral("3306");
        geral->ConectarBanco();
        auto modulo = std::make_unique<tavu::TDMModulo>();
        tavu::ImportarInstalacao();
        modulo.reset();
        geral.reset();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        resultado = 1;
    }
    tavu::ui::DefinirCanal(nullptr);
    return resultado;
}
