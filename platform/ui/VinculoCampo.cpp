/*
 * Implements the field link. SetDataSource turns the data source's signals into Recarregar,
 * EstadoMudou and GravarPendente for the control, while Editar, Gravar and Alterar carry the
 * user's changes into the field. m_gravando marks a write under way, so the change notice it
 * causes does not reload the control. m_modificado marks a value the control holds but the field
 * lacks, and m_recusa holds the message of the refusal in force. On post, AoAtualizarDados asks
 * for pending values and throws RegistroRecusado while one stays refused.
 */
#include "platform/ui/VinculoCampo.h"

#include <QTimer>
#include <QWidget>

#include "platform/db/TDataSet.h"
#include "platform/ui/EntradaTexto.h"
#include "platform/ui/Mensagens.h"

namespace tavu::ui {

VinculoCampo::VinculoCampo(QObject *controle) : QObject(controle) {}

void VinculoCampo::SetDataSource(db::TDataSource *fonte)
{
    // Setting the same source again changes nothing and keeps the pending and refusal state.
    if (fonte == m_fonte)
        return;
    // The old source's connections are dropped first, so the link never listens to two sources.
    for (const auto &c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    m_fonte = fonte;
    m_modificado = false;
    if (fonte) {
        m_conexoes << connect(fonte, &db::TDataSource::DataChange, this, &VinculoCampo::AoMudarDados);
        // Leaving edit or insert, by post or cancel, drops the pending mark.
        m_conexoes << connect(fonte, &db::TDataSource::StateChange, this, [this] {
            if (!Editando())
                m_modificado = false;
            emit EstadoMudou();
            // Closing sends no data change: the control empties itself here.
            if (m_fonte->State() == db::dsInactive)
                emit Recarregar();
        });
        m_conexoes << connect(fonte, &db::TDataSource::UpdateData, this, &VinculoCampo::AoAtualizarDados);
        m_conexoes << connect(fonte, &db::TDataSource::DataSetChanged, this, [this] {
            m_modificado = false;
            emit EstadoMudou();
            emit Recarregar();
        });
        // When the source is destroyed, m_fonte becomes null through QPointer and its connections
        // are gone with it, so the control only needs to empty itself.
        m_conexoes << connect(fonte, &QObject::destroyed, this, [this] {
            m_conexoes.clear();
            m_modificado = false;
            emit EstadoMudou();
            emit Recarregar();
        });
    }
    // Also sent when the source is cleared, so the control empties and updates its editability.
    emit EstadoMudou();
    emit Recarregar();
}

void VinculoCampo::SetDataField(const QString &campo)
{
    if (campo == m_campo)
        return;
    m_campo = campo;
    m_modificado = false;
    emit EstadoMudou();
    emit Recarregar();
}

db::TField *VinculoCampo::Field() const
{
    if (!m_fonte || m_campo.isEmpty())
        return nullptr;
    db::TDataSet *ds = m_fonte->DataSet();
    // A closed data set yields nullptr, which makes Ativo false.
    if (!ds || !ds->Active())
        return nullptr;
    return ds->FindField(m_campo);
}

bool VinculoCampo::Editando() const
{
    const db::TDataSetState e = m_fonte ? m_fonte->State() : db::dsInactive;
    return e == db::dsEdit || e == db::dsInsert;
}

bool VinculoCampo::PodeEditar() const
{
    db::TField *f = Field();
    if (!f || f->ReadOnly())
        return false;
    // m_fonte is not null here, since Field returned a field.
    return Editando() || m_fonte->AutoEdit();
}

bool VinculoCampo::Editar()
{
    if (!Ativo())
        return false;
    if (Editando())
        return true;
    // Entering edit announces a state change, not new data: the control keeps what the user typed.
    m_gravando = true;
    try {
        const bool ok = m_fonte->Edit();
        m_gravando = false;
        return ok;
    } catch (const std::exception &e) {
        m_gravando = false;
        MostrarErro(e);
        return false;
    }
}

bool VinculoCampo::Gravar(const QVariant &valor)
{
    if (!Editar())
        return false;
    db::TField *f = Field();
    if (!f)
        return false;
    // Suppresses the field's own change notice, so the control is not reloaded with the value it
    // just wrote.
    m_gravando = true;
    try {
        f->SetValue(valor);
        m_gravando = false;
        m_modificado = false;
        return true;
    } catch (const std::exception &e) {
        // What the user typed stays in the control to be corrected; the field keeps its value.
        m_gravando = false;
        const auto *erro = dynamic_cast<const tavu::Erro *>(&e);
        // A tavu::Erro supplies its own message; any other exception falls back to what().
        Recusar(erro ? erro->Mensagem() : QString::fromUtf8(e.what()));
        return false;
    }
}

bool VinculoCampo::Alterar()
{
    if (!m_fonte)
        return true;
    // If edit is impossible, the control reloads and the user's change is discarded.
    if (!Editar()) {
        emit Recarregar();
        return false;
    }
    m_modificado = true;
    // A new change voids the earlier refusal.
    m_recusa.clear();
    return true;
}

void VinculoCampo::SetSomenteLeitura(bool v)
{
    m_somenteLeitura = v;
    emit EstadoMudou();
}

void VinculoCampo::AoMudarDados(db::TField *campo)
{
    if (m_gravando)
        return;
    // nullptr stands for a change to the whole record; a change to another field is ignored.
    if (campo == nullptr || campo == Field()) {
        m_modificado = false;
        emit Recarregar();
    }
}

void VinculoCampo::Recusar(const QString &mensagem)
{
    m_modificado = true;
    // The same message during the same action is shown only once; the zero timer clears
    // m_recusaRecente on the next turn of the event loop.
    if (m_recusa == mensagem && m_recusaRecente)
        return;
    m_recusa = mensagem;
    auto *controle = qobject_cast<QWidget *>(parent());
    MostrarEditor(controle);
    MostrarMensagem(mensagem, QStringLiteral("Atenção"), Icone::Aviso);
    m_recusaRecente = true;
    QTimer::singleShot(0, this, [this] { m_recusaRecente = false; });
}

void VinculoCampo::AoAtualizarDados()
{
    if (!m_modificado || !Ativo())
        return;
    // A value still refused is not written again; the post is stopped at once.
    if (Recusado()) {
        // The refused field comes to the front with the focus, to be corrected.
        auto *controle = qobject_cast<QWidget *>(parent());
        MostrarEditor(controle);
        if (controle && controle->isVisible())
            controle->setFocus(Qt::OtherFocusReason);
        if (!m_recusaRecente)
            MostrarMensagem(m_recusa, QStringLiteral("Atenção"), Icone::Aviso);
        throw RegistroRecusado();
    }
    // The control writes through Gravar. A refusal there goes through Recusar, which leaves
    // m_modificado true.
    emit GravarPendente();
    // A refused value was already shown; the record must not be posted without it.
    if (m_modificado)
        throw RegistroRecusado(parent());
}

void MarcarControleTavu(QObject *controle) { controle->setProperty("tavuControle", true); }

// A widget without the property reads as false.
bool EhControleTavu(const QObject *controle) { return controle->property("tavuControle").toBool(); }

}  // namespace tavu::ui
