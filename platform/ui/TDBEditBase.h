#pragma once
#include <QVariant>

#include "platform/ui/TMaskEdit.h"
#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

// Base of the single-line editors.
class TDBEditBase : public TMaskEdit, public ControleVinculado
{
    Q_OBJECT
public:
    explicit TDBEditBase(QWidget *parent = nullptr);

    // The editor's own read-only switch (on top of what the data set allows).
    void SetSomenteLeitura(bool v) { m_vinculo->SetSomenteLeitura(v); }

    // Writes a pending value now; false when it was refused (the field is shown again).
    bool Confirmar();
    // Drops what was typed and shows the field again.
    void Desfazer();
    // The user changed the text and it is not yet in the field.
    bool Modificado() const { return m_vinculo->Modificado(); }

    // The name the clerk knows the field by, for messages: the "rotulo" property when set, else the
    // text of the label this editor is the buddy of.
    QString Rotulo() const;

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    // Shows the field (nullptr: no field) in the editor.
    virtual void MostrarCampo(db::TField *campo);
    // The value to write for what is in the editor; false when it is not valid (after telling the user).
    virtual bool ValorDigitado(QVariant &valor);
    // Hook run on every change the user makes, before it is recorded (e.g. to force the case).
    virtual void AoDigitar() {}

    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool Vinculado() const { return DataSource() != nullptr; }
    void Mostrar();
    void AtualizarEdicao();

private:
    void AoEditarTexto();

    // What was refused last: the same text is not refused twice aloud (the save's own check of
    // pending values follows the refusal on leaving).
    QString m_recusado;
    bool m_temRecusa = false;
};

}  // namespace tavu::ui
