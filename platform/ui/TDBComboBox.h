#pragma once
#include <QComboBox>

#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

// Combo box over a fixed list of texts (the text is the value); writes at once.
class TDBComboBox : public QComboBox, public ControleVinculado
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);

    void SetItems(const QStringList &itens);
    // The value shown (a value missing from the list is shown greyed and given here as well).
    QString Texto() const;
    // Chooses the item with this text as the user does from the list (written at once, Alterado
    // raised); false when the list has no such item or the field refused it.
    bool Escolher(const QString &texto);

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void Mostrar();
    void AoEscolher(int indice);

    bool m_mostrando = false;
};

}  // namespace tavu::ui
