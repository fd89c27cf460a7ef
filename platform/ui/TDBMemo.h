#pragma once
#include <QPlainTextEdit>

#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

// Multi-line text editor; Tab moves on. The length follows the size of a text field: typing stops
// there, and a paste that would not fit, or that holds a character the database cannot keep, is
// refused with a message naming the field (the text stays as it was).
class TDBMemo : public QPlainTextEdit, public ControleVinculado
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

    QString Texto() const { return toPlainText(); }
    // Replaces the text keeping the caret where it was (for screens that rewrite what is typed).
    void DefinirTextoMantendoCursor(const QString &texto);
    bool Confirmar();
    bool Modificado() const { return m_vinculo->Modificado(); }
    void SetSomenteLeitura(bool v) { m_vinculo->SetSomenteLeitura(v); }

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *origem) override;

private:
    void Mostrar();
    void AtualizarEdicao();
    void AoMudarTexto();
    int LimiteCaracteres() const;
    QString Rotulo() const;
    void Avisar(const QString &texto);

    bool m_mostrando = false;
};

}  // namespace tavu::ui
