#pragma once
#include <QDateTime>
#include <QList>
#include <memory>

class QFileDialog;
class QWidget;
#include <QString>
#include <QStringList>

// Every open/save file dialog of the program goes through this seam: production shows
// QFileDialog; tests install a RoteiroArquivos that answers with a path (or cancels) and records.
namespace tavu::ui {

enum class TipoDialogoArquivo { Abrir, Salvar, Pasta };

struct PedidoArquivo
{
    TipoDialogoArquivo tipo = TipoDialogoArquivo::Abrir;
    QString titulo;
    QString pasta;          // folder the dialog starts in (empty: the current directory)
    QString filtro;         // "Descrição|*.ext|Outra|*.a;*.b" as the screens write it
    QString nomeSugerido;   // file name proposed by a save dialog
    bool confirmarSobrescrita = true;  // save dialogs: ask before replacing an existing file
};

class CanalArquivos
{
public:
    virtual ~CanalArquivos() = default;
    // Shows the dialog modally; returns the chosen path, or an empty text when cancelled.
    virtual QString Escolher(const PedidoArquivo &pedido) = 0;
};

CanalArquivos &CanalDeArquivos();
void DefinirCanalArquivos(CanalArquivos *canal);  // nullptr restores the production channel

QString EscolherArquivoParaAbrir(const QString &titulo, const QString &pasta, const QString &filtro);
QString EscolherArquivoParaSalvar(const QString &titulo, const QString &pasta, const QString &filtro,
                                  const QString &nomeSugerido = QString(), bool confirmarSobrescrita = true);
// An existing folder (the dialog shows folders only).
QString EscolherPasta(const QString &titulo, const QString &pasta);

// The dialog production shows for a request (Qt's own, with modification dates as "dd/MM/yyyy hh:mm").
std::unique_ptr<QFileDialog> CriarDialogoArquivo(const PedidoArquivo &pedido, QWidget *pai = nullptr);
// A file's modification time as the file dialog shows it.
QString DataArquivo(const QDateTime &quando);

// The user's documents folder (the home folder when it does not exist), where saved documents go.
QString PastaDocumentos();

// "Banco de dados|*.FDB|Todos|*.*" -> "Banco de dados (*.FDB);;Todos (*.*)" for QFileDialog.
QString FiltroQt(const QString &filtro);

// Test channel: answers from a queue (an empty path = Cancel; with no answer queued, Cancel) and
// records every request. Installs itself on construction, restores the previous channel on destruction.
class RoteiroArquivos : public CanalArquivos
{
public:
    RoteiroArquivos();
    ~RoteiroArquivos() override;

    QString Escolher(const PedidoArquivo &pedido) override;

    void Responder(const QString &caminho) { m_respostas.append(caminho); }
    void Cancelar() { m_respostas.append(QString()); }

    const QList<PedidoArquivo> &Pedidos() const { return m_pedidos; }
    void Limpar() { m_pedidos.clear(); }

private:
    CanalArquivos *m_anterior;
    QStringList m_respostas;
    QList<PedidoArquivo> m_pedidos;
};

}  // namespace tavu::ui
