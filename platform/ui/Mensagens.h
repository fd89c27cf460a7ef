#pragma once
#include <QFlags>
#include <QList>
#include <QString>
#include <functional>
#include <exception>

// Every message box, question and error box of the program goes through this seam:
// production shows QMessageBox; tests install a RoteiroMensagens that answers and records.
namespace tavu::ui {

enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };

enum class Botao { Nenhum = 0, Ok = 1, Sim = 2, Nao = 4, Cancelar = 8 };
Q_DECLARE_FLAGS(Botoes, Botao)

struct Mensagem
{
    QString texto;
    QString titulo;
    Icone icone = Icone::Nenhum;
    Botoes botoes = Botao::Ok;
    Botao padrao = Botao::Ok;
};

class CanalMensagens
{
public:
    virtual ~CanalMensagens() = default;
    // Shows the message modally and returns the button chosen.
    virtual Botao Mostrar(const Mensagem &m) = 0;
};

// The channel in force (QMessageBox unless a test installed another).
CanalMensagens &Canal();
void DefinirCanal(CanalMensagens *canal);  // nullptr restores the production channel

// Shorthands. An empty title shows the application's title, as a plain box does.
Botao MostrarMensagem(const QString &texto, const QString &titulo = QString(), Icone icone = Icone::Nenhum,
                      Botoes botoes = Botao::Ok, Botao padrao = Botao::Ok);
// The toolkit's standard error box for an error that reached the user unhandled.
void MostrarErro(const QString &texto);
void MostrarErro(const std::exception &e);

// Runs an event handler's work; an error that escapes it ends in the error box above, as the
// toolkit's application handler would show it ("Erro inesperado." for one that is no std::exception).
void Proteger(const std::function<void()> &acao);

// Test channel: records every message and answers from a queue (default: the box's default button).
// Installs itself on construction and restores the previous channel on destruction.
class RoteiroMensagens : public CanalMensagens
{
public:
    RoteiroMensagens();
    ~RoteiroMensagens() override;

    Botao Mostrar(const Mensagem &m) override;

    void Responder(Botao b) { m_respostas.append(b); }
    // Runs while the message is "on screen" (e.g. to check state), before the answer is given.
    void AoMostrar(std::function<void(const Mensagem &)> f) { m_aoMostrar = std::move(f); }

    const QList<Mensagem> &Mostradas() const { return m_mostradas; }
    QStringList Textos() const;
    void Limpar() { m_mostradas.clear(); }

private:
    CanalMensagens *m_anterior;
    QList<Botao> m_respostas;
    QList<Mensagem> m_mostradas;
    std::function<void(const Mensagem &)> m_aoMostrar;
};

}  // namespace tavu::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(tavu::ui::Botoes)
