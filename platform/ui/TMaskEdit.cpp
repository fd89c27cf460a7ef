/*
 * Wraps QLineEdit's input mask in a MascaraEdicao, which supplies the Qt mask, the stored form of
 * the value and the kind of each position. With masks by length (m_porTamanho, shortest first),
 * the editor grows into a longer mask when a character is typed past the last input (keyPressEvent
 * then CrescerAoDigitar). It shrinks back after every user edit (textEdited then
 * EncolherSeCouber), and SetValor picks a mask by counting input characters. Preenchidos collects
 * the filled inputs and the caret's place among them; Dispor lays them out in another mask.
 * m_mascara is always the mask in force; m_porTamanho is empty while a single mask is set.
 */
#include "platform/ui/TMaskEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

namespace tavu::ui {

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    MarcarControleTavu(this);
    // textEdited comes only from user edits, plus the explicit emit in CrescerAoDigitar; the
    // setText calls in SetValor and Dispor do not reach this handler.
    connect(this, &QLineEdit::textEdited, this, [this] {
        EncolherSeCouber();
        MostrarIncompleto(false);
        emit ValorEditado(Valor());
    });
}

void TMaskEdit::SetEditMask(const QString &mascara)
{
    // If masks by length were in force, an equal mask text must still be applied, because
    // m_porTamanho is cleared and m_mascara may hold a different mask by length.
    const bool porTamanho = !m_porTamanho.isEmpty();
    m_porTamanho.clear();
    if (mascara == m_mascara.Texto() && !porTamanho)
        return;
    // The value is read in the old mask before switching, then laid out again in the new one.
    const QString valor = Valor();
    UsarMascara(MascaraEdicao(mascara));
    SetValor(valor);
}

void TMaskEdit::SetEditMasks(const QStringList &mascaras)
{
    // Fewer than two masks take the single-mask path.
    if (mascaras.size() < 2) {
        SetEditMask(mascaras.value(0));
        return;
    }
    const QString valor = Valor();
    m_porTamanho.clear();
    for (const QString &m : mascaras)
        m_porTamanho.append(MascaraEdicao(m));
    UsarMascara(m_porTamanho.first());
    SetValor(valor);
}

void TMaskEdit::UsarMascara(const MascaraEdicao &mascara)
{
    // Skips setInputMask when the same non-empty mask is already in force, since setInputMask
    // would lay the text out again.
    if (mascara.Texto() == m_mascara.Texto() && !m_mascara.Vazia())
        return;
    m_mascara = mascara;
    setInputMask(m_mascara.MascaraQt());
    updateGeometry();
}

// With masks of 10 and 11 inputs, 10 selects the first, 11 the second and 12 the last. Callers
// check that m_porTamanho is not empty before calling.
const MascaraEdicao &TMaskEdit::MascaraPara(int entradas) const
{
    for (const MascaraEdicao &m : m_porTamanho)
        if (m.Entradas() >= entradas)
            return m;
    return m_porTamanho.last();
}

QList<int> TMaskEdit::TamanhosCompletos() const
{
    if (m_porTamanho.isEmpty())
        return {m_mascara.Entradas()};
    QList<int> tamanhos;
    for (const MascaraEdicao &m : m_porTamanho)
        tamanhos.append(m.Entradas());
    return tamanhos;
}

int TMaskEdit::EntradasMaximas() const
{
    return m_porTamanho.isEmpty() ? m_mascara.Entradas() : m_porTamanho.last().Entradas();
}

QString TMaskEdit::Preenchidos(int *antesDoCursor) const
{
    const QString texto = displayText();
    const auto &pos = m_mascara.Posicoes();
    const int cursor = cursorPosition();
    QString saida;
    int antes = 0;
    // With mask "99:99", display "12:3 " and the caret at 4, this gives "123" with three
    // characters before the caret.
    for (int i = 0; i < pos.size() && i < texto.size(); ++i) {
        if (pos.at(i).tipo == MascaraEdicao::Tipo::Literal)
            continue;
        const QChar c = texto.at(i);
        // A blank position may show as a space or as the blank character, so both are skipped.
        if (c == QLatin1Char(' ') || c == m_mascara.CaractereBranco())
            continue;
        saida += c;
        if (i < cursor)
            ++antes;
    }
    if (antesDoCursor)
        *antesDoCursor = antes;
    return saida;
}

void TMaskEdit::Dispor(const MascaraEdicao &mascara, const QString &caracteres, int antes)
{
    UsarMascara(mascara);
    QString texto;
    int e = 0, cursor = -1;
    const auto &pos = m_mascara.Posicoes();
    for (int i = 0; i < pos.size(); ++i) {
        if (pos.at(i).tipo == MascaraEdicao::Tipo::Literal) {
            texto += pos.at(i).literal;
            continue;
        }
        // The caret goes to the input position at index antes; when antes equals the number of
        // inputs, cursor stays -1 and the caret ends up at the end of the text.
        if (e == antes && cursor < 0)
            cursor = i;
        // Inputs beyond the characters get spaces, which QLineEdit reads as blanks.
        texto += e < caracteres.size() ? caracteres.at(e) : QChar(QLatin1Char(' '));
        ++e;
    }
    setText(texto);
    setCursorPosition(cursor < 0 ? int(texto.size()) : cursor);
}

bool TMaskEdit::CrescerAoDigitar(QKeyEvent *e)
{
    // Only a single printable keystroke qualifies, with no selection, on an editable field with
    // masks by length.
    if (m_porTamanho.isEmpty() || isReadOnly() || hasSelectedText() || e->text().size() != 1)
        return false;
    const QChar c = e->text().at(0);
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return false;
    const QString atuais = Preenchidos();
    // Growth happens only when the current mask is full and a longer one exists.
    if (atuais.size() < m_mascara.Entradas() || atuais.size() >= EntradasMaximas())
        return false;
    // Only past the last position: typed over a digit inside, the mask overwrites as always.
    const auto &pos = m_mascara.Posicoes();
    // Any input position at or after the caret means the key overwrites within the current mask.
    for (int i = cursorPosition(); i < pos.size(); ++i)
        if (pos.at(i).tipo != MascaraEdicao::Tipo::Literal)
            return false;
    const MascaraEdicao &proxima = MascaraPara(int(atuais.size()) + 1);
    const MascaraEdicao::Posicao *ultima = nullptr;
    for (const auto &p : proxima.Posicoes())
        if (p.tipo != MascaraEdicao::Tipo::Literal)
            ultima = &p;
    // The character is case-converted and checked against the last input of the next mask; if it
    // is refused, QLineEdit handles the key as usual.
    if (!ultima || !MascaraEdicao::Aceita(*ultima, MascaraEdicao::ConverterCaixa(*ultima, c)))
        return false;
    const QString novos = atuais + MascaraEdicao::ConverterCaixa(*ultima, c);
    Dispor(proxima, novos, int(novos.size()));
    // Dispor's setText does not emit textEdited, so it is emitted here to run the constructor's
    // handler and send ValorEditado.
    emit textEdited(text());
    return true;
}

void TMaskEdit::EncolherSeCouber()
{
    if (m_porTamanho.isEmpty())
        return;
    int antes = 0;
    const QString atuais = Preenchidos(&antes);
    const MascaraEdicao &alvo = MascaraPara(int(atuais.size()));
    // Moves only to a shorter mask. For example, ten characters in the 11-input mask go back to
    // the 10-input mask, and the caret keeps its place among the characters.
    if (alvo.Entradas() >= m_mascara.Entradas())
        return;
    Dispor(alvo, atuais, antes);
}

void TMaskEdit::PrepararEntradas(int entradas)
{
    // Moves only to a longer mask; a mask that is already long enough is left as it is.
    if (m_porTamanho.isEmpty() || entradas <= m_mascara.Entradas())
        return;
    int antes = 0;
    const QString atuais = Preenchidos(&antes);
    Dispor(MascaraPara(entradas), atuais, antes);
}

void TMaskEdit::keyPressEvent(QKeyEvent *e)
{
    if (CrescerAoDigitar(e)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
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
    // "1234567890" with masks of 10 and 11 inputs counts 10 inputs and selects the first mask
    // before formatting.
    if (!m_porTamanho.isEmpty()) {
        // The stored value's input characters (an older value may carry the literals too).
        QString literais;
        for (const auto &p : m_porTamanho.first().Posicoes())
            if (p.tipo == MascaraEdicao::Tipo::Literal)
                literais += p.literal;
        int entradas = 0;
        // Spaces and the first mask's literal characters are not counted as inputs.
        for (const QChar c : valor)
            if (!c.isSpace() && !literais.contains(c))
                ++entradas;
        UsarMascara(MascaraPara(entradas));
    }
    if (m_mascara.Vazia()) {
        setText(valor);
        return;
    }
    // QLineEdit takes blanks (not the blank character) for positions left empty.
    QString texto = m_mascara.Formatar(valor);
    texto.replace(m_mascara.CaractereBranco(), QLatin1Char(' '));
    setText(texto);
    // Moves the caret only when the value is empty.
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
    // Setting or clearing this style sheet replaces any style sheet set directly on the widget.
    setStyleSheet(incompleto ? QStringLiteral("QLineEdit { border: 1px solid #c0392b; }") : QString());
    setToolTip(incompleto ? QStringLiteral("Preencha todos os dígitos obrigatórios.") : QString());
}

QSize TMaskEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    if (!m_mascara.Vazia()) {
        const QFontMetrics fm(font());
        // Wide enough for the longest of the masks by length, so the editor does not change its width.
        const qsizetype posicoes = m_porTamanho.isEmpty() ? m_mascara.Posicoes().size()
                                                          : m_porTamanho.last().Posicoes().size();
        // Width of two more zeros than there are positions, plus 16 pixels of margin.
        const int largura = fm.horizontalAdvance(QString(posicoes + 2, QLatin1Char('0'))) + 16;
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
    // The zero-delay timer makes the caret move after the focus-giving click has placed the caret
    // itself.
    QLineEdit::focusInEvent(e);
    // An empty masked field starts typing at its first position wherever it was clicked.
    if (!m_mascara.Vazia() && SemConteudo())
        QTimer::singleShot(0, this, [this] { IrParaPrimeiraPosicaoLivre(); });
}

void TMaskEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    // A click on an already focused empty field is corrected at once, after QLineEdit places the
    // caret.
    if (!m_mascara.Vazia() && SemConteudo())
        IrParaPrimeiraPosicaoLivre();
}

}  // namespace tavu::ui
