/*
 * Data-bound check box: Entrou and Saiu follow focus, and Alterado follows a click whose value was
 * accepted.
 */
#pragma once
#include <QCheckBox>

#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

// Check box writing ValueChecked / ValueUnchecked (default "S" / "N") at once.
class TDBCheckBox : public QCheckBox, public ControleVinculado
{
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    explicit TDBCheckBox(const QString &legenda, QWidget *parent = nullptr);

    void SetValueChecked(const QString &v);
    void SetValueUnchecked(const QString &v);

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void Iniciar();
    void Mostrar();
    void AoClicar(bool marcado);

    // Compared with the field's text ignoring case; a field value matching neither of the two
    // shows unchecked.
    QString m_marcado = QStringLiteral("S");
    QString m_desmarcado = QStringLiteral("N");
};

}  // namespace tavu::ui
