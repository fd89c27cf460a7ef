#pragma once
#include "platform/ui/TDBEditBase.h"

namespace tavu::ui {

// Masked editor (MascaraEdicao notation); with ";0" the field receives the input characters only.
// Without a mask of its own it uses the field's EditMask. A value left with required positions
// empty is still written (nothing typed is lost) and the editor is marked incomplete until edited.
class TDBMaskEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBMaskEdit(QWidget *parent = nullptr);
    // The mask in use; setting one (even empty) overrides the field's.
    void SetEditMask(const QString &mascara);

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;

private:
    bool m_mascaraPropria = false;
};

}  // namespace tavu::ui
