#pragma once
#include "platform/ui/TDBEditBase.h"

namespace tavu::ui {

// Masked editor (MascaraEdicao notation); with ";0" the field receives the input characters only.
// Without a mask of its own it uses the field's EditMask. A mask of digits with punctuation between
// them ("00\.000\-000", "!\(99\)9999-9999") is a number of a fixed length (CEP, telephone,
// document): it is written complete or empty. What is typed short of that is refused with a message
// naming the field, stays in the editor (marked incomplete) and keeps the record from being posted.
class TDBMaskEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBMaskEdit(QWidget *parent = nullptr);
    // The mask in use; setting one (even empty) overrides the field's.
    void SetEditMask(const QString &mascara);
    // Masks by length (TMaskEdit::SetEditMasks), overriding the field's; complete is any of their lengths.
    void SetEditMasks(const QStringList &mascaras);

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;

private:
    bool ComprimentoFixo() const;

    bool m_mascaraPropria = false;
};

}  // namespace tavu::ui
