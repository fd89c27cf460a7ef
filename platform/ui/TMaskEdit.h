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
    // Masks by length, shortest first, for a number of more than one length (a telephone of 10 or 11
    // digits): a value takes the first mask it fits; a character typed into a full mask with no
    // position left after the caret moves it to the next mask, and a value that shrinks back into an
    // earlier mask goes back to it (laid out from the left, the caret after the same characters).
    void SetEditMasks(const QStringList &mascaras);
    const MascaraEdicao &Mascara() const { return m_mascara; }
    // The numbers of input characters a complete value has: one per mask.
    QList<int> TamanhosCompletos() const;
    // The largest number of input characters the editor takes.
    int EntradasMaximas() const;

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
    void keyPressEvent(QKeyEvent *e) override;
    // With masks by length: moves to the mask that takes `entradas` input characters when the
    // current one is too short, keeping what is typed (for a paste about to go in).
    void PrepararEntradas(int entradas);

private:
    void IrParaPrimeiraPosicaoLivre();
    void UsarMascara(const MascaraEdicao &mascara);
    // The mask (of the masks by length) that takes `entradas` input characters: the last when none does.
    const MascaraEdicao &MascaraPara(int entradas) const;
    // The filled input characters, in order, and how many of them come before the caret.
    QString Preenchidos(int *antesDoCursor = nullptr) const;
    // Lays `caracteres` out from the left in `mascara`, the caret after the first `antes` of them.
    void Dispor(const MascaraEdicao &mascara, const QString &caracteres, int antes);
    bool CrescerAoDigitar(QKeyEvent *e);
    void EncolherSeCouber();

    MascaraEdicao m_mascara;
    QList<MascaraEdicao> m_porTamanho;
    bool m_incompleto = false;
};

}  // namespace tavu::ui
