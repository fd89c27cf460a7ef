#pragma once
#include <QDate>

#include "platform/ui/TDBEditBase.h"

namespace tavu::ui {

// Date editor "dd/mm/aaaa" with a calendar; empty means no date. A date before 01/01/1900 or more
// than a year after today is no date a record of this program holds (a typing slip such as
// 01/01/0001): it is refused with a message naming the field, and stays in the editor.
class TDBDateEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr);
    QDate Data() const;  // invalid when empty or not a date
    void SetData(const QDate &data);  // shows it as typed by the user (written on leaving)
    static QDate PrimeiraData() { return QDate(1900, 1, 1); }

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;

private:
    void AbrirCalendario();
};

}  // namespace tavu::ui
