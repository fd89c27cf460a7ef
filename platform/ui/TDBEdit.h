#pragma once
#include "platform/ui/TDBEditBase.h"

namespace tavu::ui {

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Text editor; the maximum length follows the size of a text field. Blanks before and after the
// text are no part of the value: they are dropped when the value is written (so a field of blanks
// is an empty field). A numeric field is typed and shown the Brazilian way ("1.234,56") and a
// number it cannot hold exactly is refused, naming the field.
class TDBEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);
    void SetCharCase(TEditCharCase c);
    // Replaces the text keeping the caret where it was (for screens that rewrite what is typed).
    void DefinirTextoMantendoCursor(const QString &texto);

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;
    void AoDigitar() override;
    void focusInEvent(QFocusEvent *e) override;

private:
    TEditCharCase m_caixa = ecNormal;
};

}  // namespace tavu::ui
