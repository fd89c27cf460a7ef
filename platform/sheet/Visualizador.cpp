#include "platform/sheet/Visualizador.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tavu::sheet {

namespace {

// Whether the desktop names an application for the file's type. xdg-open itself starts and "succeeds"
// even when it finds nothing to open the file with, so ask xdg-mime first; without it, assume so.
bool HaAplicativoPara(const QString &arquivo)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true;
    const QString tipo = QMimeDatabase().mimeTypeForFile(arquivo).name();
    QProcess consulta;
    consulta.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), tipo});
    if (!consulta.waitForFinished(5000)) {
        consulta.kill();
        consulta.waitForFinished(1000);
        return true;
    }
    return !QString::fromLocal8Bit(consulta.readAllStandardOutput()).trimmed().isEmpty();
#else
    Q_UNUSED(arquivo);
    return true;
#endif
}

class CanalDesktop : public CanalVisualizador
{
public:
    bool Abrir(const QString &arquivo) override
    {
        return HaAplicativoPara(arquivo) && QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
    }
};

CanalDesktop g_producao;
CanalVisualizador *g_canal = &g_producao;

}  // namespace

CanalVisualizador &Visualizador() { return *g_canal; }

void DefinirVisualizador(CanalVisualizador *canal) { g_canal = canal ? canal : &g_producao; }

bool AbrirComAplicativoPadrao(const QString &arquivo) { return Visualizador().Abrir(arquivo); }

RoteiroVisualizador::RoteiroVisualizador(bool resultado) : m_anterior(&Visualizador()), m_resultado(resultado)
{
    DefinirVisualizador(this);
}

RoteiroVisualizador::~RoteiroVisualizador() { DefinirVisualizador(m_anterior == this ? nullptr : m_anterior); }

bool RoteiroVisualizador::Abrir(const QString &arquivo)
{
    m_abertos << arquivo;
    return m_resultado;
}

}  // namespace tavu::sheet
