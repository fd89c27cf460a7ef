/*
 * Routes every message box through one replaceable channel. By default this is a QMessageBox over
 * the active window; while a RoteiroMensagens exists, it is a recorder that answers from a script.
 * MostrarErro and Proteger turn exceptions into error messages through the same channel, so
 * scripted runs see them too.
 */
#include "platform/ui/Mensagens.h"
#include "platform/ui/VinculoCampo.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/os/Erro.h"

namespace tavu::ui {

namespace {

class CanalQMessageBox : public CanalMensagens
{
public:
    Botao Mostrar(const Mensagem &m) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(m.titulo.isEmpty() ? QApplication::applicationName() : m.titulo);
        box.setText(m.texto);
        switch (m.icone) {
        case Icone::Nenhum: box.setIcon(QMessageBox::NoIcon); break;
        case Icone::Informacao: box.setIcon(QMessageBox::Information); break;
        case Icone::Aviso: box.setIcon(QMessageBox::Warning); break;
        case Icone::Erro: box.setIcon(QMessageBox::Critical); break;
        case Icone::Pergunta: box.setIcon(QMessageBox::Question); break;
        }
        // Buttons are always added in this order and take these captions instead of Qt's standard
        // ones.
        struct Par { Botao b; QMessageBox::StandardButton s; const char *texto; };
        static const Par pares[] = {
            {Botao::Ok, QMessageBox::Ok, "OK"},
            {Botao::Sim, QMessageBox::Yes, "&Sim"},
            {Botao::Nao, QMessageBox::No, "&Não"},
            {Botao::Cancelar, QMessageBox::Cancel, "Cancelar"},
        };
        for (const Par &p : pares) {
            if (!m.botoes.testFlag(p.b))
                continue;
            QPushButton *btn = box.addButton(p.s);
            btn->setText(QString::fromUtf8(p.texto));
            if (p.b == m.padrao)
                box.setDefaultButton(btn);
        }
        // Esc answers Cancelar when it is offered, else Nao; with neither, no escape button is
        // set.
        if (m.botoes.testFlag(Botao::Cancelar))
            box.setEscapeButton(QMessageBox::Cancel);
        else if (m.botoes.testFlag(Botao::Nao))
            box.setEscapeButton(QMessageBox::No);
        box.exec();
        for (const Par &p : pares)
            if (box.clickedButton() == box.button(p.s))
                return p.b;
        // Reached when none of the listed buttons was clicked: Cancelar if it was offered, else
        // the default.
        return m.botoes.testFlag(Botao::Cancelar) ? Botao::Cancelar : m.padrao;
    }
};

CanalQMessageBox g_producao;
CanalMensagens *g_canal = &g_producao;

}  // namespace

CanalMensagens &Canal() { return *g_canal; }

// A null channel restores the QMessageBox one.
void DefinirCanal(CanalMensagens *canal) { g_canal = canal ? canal : &g_producao; }

Botao MostrarMensagem(const QString &texto, const QString &titulo, Icone icone, Botoes botoes, Botao padrao)
{
    return Canal().Mostrar(Mensagem{texto, titulo, icone, botoes, padrao});
}

void MostrarErro(const QString &texto)
{
    MostrarMensagem(texto, QString(), Icone::Erro);
}

void MostrarErro(const std::exception &e)
{
    // The control or the rule has told the user already, naming the field.
    if (dynamic_cast<const RegistroRecusado *>(&e) || dynamic_cast<const tavu::Abortar *>(&e))
        return;
    // A tavu::Erro supplies its own message text; any other exception shows what(), read as UTF-8.
    if (auto *erro = dynamic_cast<const tavu::Erro *>(&e))
        MostrarErro(erro->Mensagem());
    else
        MostrarErro(QString::fromUtf8(e.what()));
}

void Proteger(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        MostrarErro(e);
    } catch (...) {
        MostrarErro(QStringLiteral("Erro inesperado."));
    }
}

// Each instance installs itself and remembers the previous channel, so scripts nest and are undone
// in reverse order; if the previous channel was itself, the destructor falls back to the
// QMessageBox channel.
RoteiroMensagens::RoteiroMensagens() : m_anterior(&Canal()) { DefinirCanal(this); }

RoteiroMensagens::~RoteiroMensagens() { DefinirCanal(m_anterior == this ? nullptr : m_anterior); }

Botao RoteiroMensagens::Mostrar(const Mensagem &m)
{
    m_mostradas.append(m);
    if (m_aoMostrar)
        m_aoMostrar(m);
    // Each scripted answer is used once, in order; once they run out, the message's default button
    // answers.
    return m_respostas.isEmpty() ? m.padrao : m_respostas.takeFirst();
}

QStringList RoteiroMensagens::Textos() const
{
    QStringList t;
    for (const Mensagem &m : m_mostradas)
        t << m.texto;
    return t;
}

}  // namespace tavu::ui
