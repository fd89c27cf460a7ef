#pragma once
#include <QLineEdit>

#include "platform/ui/MascaraEdicao.h"
#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

// A line editor with an edit mask (MascaraEdicao notation). Typing, the caret and the blanks are
// handled by QLineEdit's input mask; the value in and out is the stored form of the mask
// (";0": input characters only). Without a mask it is a plain line editor.
class TMaskEdit : public QLineEdit
{
    Q_OBJECT
    // Published for style sheet selectors and tests.
    Q_PROPERTY(bool incompleto READ Incompleto)
public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    QString EditMask() const { return m_mascara.Texto(); }
    // Changing the mask keeps the value (re-laid out in the new mask).
    void SetEditMask(const QString &mascara);
    const MascaraEdicao &Mascara() const { return m_mascara; }

    QString Valor() const;
    void SetValor(const QString &valor);

    // Every required position filled (always true without a mask).
    bool Completo() const;
    // Nothing typed.
    bool SemConteudo() const;

    // Marks the field as left incomplete (red frame and tip) until the user types again.
    void MostrarIncompleto(bool incompleto);
    bool Incompleto() const { return m_incompleto; }

    QSize sizeHint() const override;

signals:
    // The user changed the value (not emitted by SetValor / SetEditMask).
    void ValorEditado(const QString &valor);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void IrParaPrimeiraPosicaoLivre();

    MascaraEdicao m_mascara;
    bool m_incompleto = false;
};

}  // namespace tavu::ui
