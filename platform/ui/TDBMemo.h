#pragma once
#include <QPlainTextEdit>

#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

// Multi-line text editor; Tab moves on. The length follows the size of a text field.
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

    QString Texto() const { return toPlainText(); }
    // Replaces the text keeping the caret where it was (for screens that rewrite what is typed).
    void DefinirTextoMantendoCursor(const QString &texto);
    bool Confirmar();
    bool Modificado() const { return m_vinculo->Modificado(); }
    bool SomenteLeitura() const { return m_somenteLeitura; }
    void SetSomenteLeitura(bool v);

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void Mostrar();
    void AtualizarEdicao();
    void AoMudarTexto();
    int LimiteCaracteres() const;

    VinculoCampo *m_vinculo;
    bool m_mostrando = false;
    bool m_somenteLeitura = false;
};

}  // namespace tavu::ui
