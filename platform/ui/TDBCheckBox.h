#pragma once
#include <QCheckBox>

#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

// Check box writing ValueChecked / ValueUnchecked (default "S" / "N") at once.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    explicit TDBCheckBox(const QString &legenda, QWidget *parent = nullptr);

    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

    QString ValueChecked() const { return m_marcado; }
    void SetValueChecked(const QString &v);
    QString ValueUnchecked() const { return m_desmarcado; }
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

    VinculoCampo *m_vinculo;
    QString m_marcado = QStringLiteral("S");
    QString m_desmarcado = QStringLiteral("N");
};

}  // namespace tavu::ui
