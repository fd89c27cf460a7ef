#pragma once
#include <QDate>

#include "platform/ui/TDBEditBase.h"

namespace tavu::ui {

// Date editor "dd/mm/aaaa" with a calendar; empty means no date.
class TDBDateEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr);
    QDate Data() const;  // invalid when empty or not a date
    void SetData(const QDate &data);  // shows it as typed by the user (written on leaving)

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;

private:
    void AbrirCalendario();
};

}  // namespace tavu::ui
