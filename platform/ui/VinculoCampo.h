#pragma once
#include <QObject>
#include <QPointer>
#include <QVariant>

#include "platform/db/TDataSource.h"
#include "platform/os/Erro.h"

namespace tavu::ui {

// A control holds a value its field refused (already shown to the user, naming the field): the
// record is not posted. The message seam's error box does not show it again.
class RegistroRecusado : public tavu::Erro
{
public:
    explicit RegistroRecusado(QObject *controle = nullptr)
        : Erro(QStringLiteral("O registro não foi gravado: corrija o valor recusado e tente novamente.")),
          m_controle(controle) {}
    // The control holding the refused value (to give it the focus back).
    QObject *Controle() const { return m_controle; }

private:
    QPointer<QObject> m_controle;
};

// The link between one data-aware control and one field of the data set behind a data source.
// It tells the control when to show the field again (record moved, field changed, data set opened
// or closed), when its editability may have changed and when a pending value must be written
// (the data set is about to post); and it writes values into the field, putting the data set into
// edit first as the data source allows.
class VinculoCampo : public QObject
{
    Q_OBJECT
public:
    explicit VinculoCampo(QObject *controle);

    db::TDataSource *DataSource() const { return m_fonte; }
    void SetDataSource(db::TDataSource *fonte);
    const QString &DataField() const { return m_campo; }
    void SetDataField(const QString &campo);

    // The field, when the data set is open and has it; nullptr otherwise.
    db::TField *Field() const;
    bool Ativo() const { return Field() != nullptr; }
    // The data set is in edit or insert.
    bool Editando() const;
    // The user may change the value: an open field that is not read-only, on a data set in edit or
    // insert, or in browse with a data source whose AutoEdit is on.
    bool PodeEditar() const;

    // Puts the data set into edit (or keeps its insert) as the data source allows. An error of the
    // data set (a refused edit) is shown through the message seam. Returns whether it is editing.
    bool Editar();
    // Writes a value into the field (entering edit first). Errors of conversion or validation are
    // shown through the message seam; the control keeps what was typed and stays modified, and a
    // post of the record raises RegistroRecusado until the value is corrected or the edit cancelled.
    bool Gravar(const QVariant &valor);

    // The user changed the value in the control: puts the data set into edit and notes the value
    // as pending. When the data set cannot edit, the control is told to show the field again
    // (Recarregar) and false is returned. Without a data source there is nothing to note: true.
    bool Alterar();

    // The control holds a value the user changed and that is not yet in the field.
    bool Modificado() const { return m_modificado; }
    void SetModificado(bool v) { m_modificado = v; if (!v) m_recusa.clear(); }

    // What the user typed was refused: tells why (the control's page brought forward), keeps the
    // control modified and remembers the message. A post of the record shows the message again,
    // with the focus in the control, unless it was shown during the same action (leaving the field
    // to save): one box for one refusal.
    void Recusar(const QString &mensagem);
    // The value shown was refused and has not been changed since.
    bool Recusado() const { return !m_recusa.isEmpty(); }
    // The user changed the text: a refusal no longer applies to it.
    void EsquecerRecusa() { m_recusa.clear(); }

    // The control's own read-only switch, on top of what the field allows (EstadoMudou follows).
    void SetSomenteLeitura(bool v);
    // The user may change what the control shows: it is not read-only, and it is either a plain
    // control (no data source) or its field may be edited now.
    bool ControleEditavel() const { return !m_somenteLeitura && (!m_fonte || PodeEditar()); }

signals:
    void Recarregar();     // show the field's current value
    void EstadoMudou();    // editability may have changed
    void GravarPendente(); // write a modified value now (the data set is posting)

private:
    void AoMudarDados(db::TField *campo);
    void AoAtualizarDados();

    QPointer<db::TDataSource> m_fonte;
    QString m_campo;
    QList<QMetaObject::Connection> m_conexoes;
    bool m_gravando = false;
    bool m_modificado = false;
    bool m_somenteLeitura = false;
    QString m_recusa;          // message of the refusal in force
    bool m_recusaRecente = false;  // told during the running action
};

// The binding accessors every data-aware control offers, answered by the one VinculoCampo it
// holds. A control derives from its widget class first and from this one second.
class ControleVinculado
{
public:
    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

protected:
    explicit ControleVinculado(QObject *controle) : m_vinculo(new VinculoCampo(controle)) {}
    ~ControleVinculado() = default;

    VinculoCampo *const m_vinculo;  // a child of the control
};

// Marks a widget as one of ours (data-aware or skinned), which the screen helpers tell apart from
// the toolkit's standard controls.
void MarcarControleTavu(QObject *controle);
bool EhControleTavu(const QObject *controle);

}  // namespace tavu::ui
