#pragma once
#include "platform/ui/TDBEditBase.h"

namespace tavu::ui {

// Time editor "hh:mm"; text fields receive "hh:mm", time fields a time; empty means no value.
class TDBTimeEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBTimeEdit(QWidget *parent = nullptr);
    // "hh:mm", empty when nothing is typed, the raw text when it is not a valid time.
    QString Hora() const;

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;
};

}  // namespace tavu::ui
