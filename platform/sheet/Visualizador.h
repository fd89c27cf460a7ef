#pragma once
#include <QString>
#include <QStringList>

// "Open with the desktop's default application" behind a seam: production asks the desktop
// (QDesktopServices); tests and benchmarks install a RoteiroVisualizador so no viewer starts.
namespace tavu::sheet {

class CanalVisualizador
{
public:
    virtual ~CanalVisualizador() = default;
    // Returns false when the desktop has no application for the file.
    virtual bool Abrir(const QString &arquivo) = 0;
};

CanalVisualizador &Visualizador();
void DefinirVisualizador(CanalVisualizador *canal);  // nullptr restores the production channel

// Opens the file with its default application; false when none could be started.
bool AbrirComAplicativoPadrao(const QString &arquivo);

// Records the files it was asked to open and answers with `resultado`.
// Installs itself on construction, restores the previous channel on destruction.
class RoteiroVisualizador : public CanalVisualizador
{
public:
    explicit RoteiroVisualizador(bool resultado = true);
    ~RoteiroVisualizador() override;

    bool Abrir(const QString &arquivo) override;
    const QStringList &Abertos() const { return m_abertos; }

private:
    CanalVisualizador *m_anterior;
    bool m_resultado;
    QStringList m_abertos;
};

}  // namespace tavu::sheet
