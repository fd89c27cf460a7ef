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

    // The field's name as the clerk reads it (RotuloDoEditor).
    QString Rotulo() const;
    // Pastes the clipboard as Ctrl+V does. The text is composed (NFC) first; a paste that holds a
    // character the field cannot keep, or that would not fit, is refused with a message and the
    // field keeps what it had: nothing is cut or dropped without a word.
    void Colar();
    // Puts `texto` in place of everything the editor shows, through the same checks as a paste, and
    // writes it to the field as leaving the editor does: what a program fills in for the user is
    // kept exactly as if the user had typed it (case, accents, masks, the field's own rules).
    // Nothing is shown: the reason why it did not go in is returned (empty when it did), and then
    // the editor shows the field as it was.
    QString Preencher(const QString &texto);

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
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    // Tells the user why a typed value is not written (VinculoCampo::Recusar). The text stays in
    // the editor to be corrected.
    void Recusar(const QString &mensagem) { m_vinculo->Recusar(mensagem); }
    bool Vinculado() const { return DataSource() != nullptr; }
    void Mostrar();
    void AtualizarEdicao();

private:
    void AoEditarTexto();
    // Typed characters the field cannot keep are refused; a combining accent is composed with the
    // letter before it. True when the key was dealt with here.
    bool FiltrarDigitado(QKeyEvent *e);
    // A paste of `texto` (already composed) at the caret: empty when it went in, else why not.
    QString Inserir(const QString &texto);
    QString InserirEmMascara(const QString &texto);
};

}  // namespace tavu::ui
