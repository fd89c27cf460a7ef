#include "platform/sheet/Visualizador.h"

#include <QDesktopServices>
#include <QUrl>

namespace tavu::sheet {

namespace {

class CanalDesktop : public CanalVisualizador
{
public:
    bool Abrir(const QString &arquivo) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); }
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
