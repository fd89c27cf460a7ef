#pragma once
#include <QComboBox>

#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

// Combo box over a fixed list of texts (the text is the value); writes at once.
class TDBComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);

    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

    QStringList Items() const;
    void SetItems(const QStringList &itens);
    // The value shown (a value missing from the list is shown greyed and given here as well).
    QString Texto() const;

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

    VinculoCampo *m_vinculo;
    bool m_mostrando = false;
};

}  // namespace tavu::ui
