#include "platform/ui/TMaskEdit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

namespace tavu::ui {

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    MarcarControleTavu(this);
    connect(this, &QLineEdit::textEdited, this, [this] {
        MostrarIncompleto(false);
        emit ValorEditado(Valor());
    });
}

void TMaskEdit::SetEditMask(const QString &mascara)
{
    if (mascara == m_mascara.Texto())
        return;
    const QString valor = Valor();
    m_mascara = MascaraEdicao(mascara);
    setInputMask(m_mascara.MascaraQt());
    SetValor(valor);
    updateGeometry();
}

QString TMaskEdit::Valor() const
{
    if (m_mascara.Vazia())
        return text();
    return m_mascara.Valor(displayText());
}

void TMaskEdit::SetValor(const QString &valor)
{
    MostrarIncompleto(false);
    if (m_mascara.Vazia()) {
        setText(valor);
        return;
    }
    // QLineEdit takes blanks (not the blank character) for positions left empty.
    QString texto = m_mascara.Formatar(valor);
    texto.replace(m_mascara.CaractereBranco(), QLatin1Char(' '));
    setText(texto);
    IrParaPrimeiraPosicaoLivre();
}

bool TMaskEdit::Completo() const
{
    return m_mascara.Vazia() || m_mascara.Completo(displayText());
}

bool TMaskEdit::SemConteudo() const
{
    return m_mascara.SemConteudo(m_mascara.Vazia() ? text() : displayText());
}

void TMaskEdit::MostrarIncompleto(bool incompleto)
{
    if (m_incompleto == incompleto)
        return;
    m_incompleto = incompleto;
    setStyleSheet(incompleto ? QStringLiteral("QLineEdit { border: 1px solid #c0392b; }") : QString());
    setToolTip(incompleto ? QStringLiteral("Preencha todos os dígitos obrigatórios.") : QString());
}

QSize TMaskEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    if (!m_mascara.Vazia()) {
        const QFontMetrics fm(font());
        const int largura = fm.horizontalAdvance(QString(m_mascara.Posicoes().size() + 2, QLatin1Char('0'))) + 16;
        s.setWidth(largura);
    }
    return s;
}

void TMaskEdit::IrParaPrimeiraPosicaoLivre()
{
    if (m_mascara.Vazia() || !SemConteudo())
        return;
    const auto &pos = m_mascara.Posicoes();
    for (int i = 0; i < pos.size(); ++i)
        if (pos.at(i).tipo != MascaraEdicao::Tipo::Literal) {
            setCursorPosition(i);
            return;
        }
}

void TMaskEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // An empty masked field starts typing at its first position wherever it was clicked.
    if (!m_mascara.Vazia() && SemConteudo())
        QTimer::singleShot(0, this, [this] { IrParaPrimeiraPosicaoLivre(); });
}

void TMaskEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    if (!m_mascara.Vazia() && SemConteudo())
        IrParaPrimeiraPosicaoLivre();
}

}  // namespace tavu::ui
