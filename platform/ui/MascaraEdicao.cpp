/*
 * Parses an edit mask into positions, each either a literal or an input slot with its kind, its
 * required flag and its case rule. It uses them to move values between their stored form and the
 * editor's text. Formatar lays a stored value over the mask through Distribuir. Entradas,
 * SemConteudo, Valor and Completo read an edited text position by position, so that text must keep
 * the mask's layout. MascaraQt rewrites the positions in QLineEdit notation.
 */
#include "platform/ui/MascaraEdicao.h"

namespace tavu::ui {

MascaraEdicao::MascaraEdicao(const QString &mascara) : m_texto(mascara)
{
    // Split into the mask itself and its ";save;blank" fields; an escaped ';' belongs to the mask.
    QStringList campos;
    QString atual;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        // A backslash keeps its escaped character with it, so "\;" stays in the mask body and the
        // parser below still sees the escape.
        if (c == QLatin1Char('\\') && i + 1 < mascara.size()) {
            atual += c;
            atual += mascara.at(++i);
        } else if (c == QLatin1Char(';')) {
            campos << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    campos << atual;

    // Example: "!\(00\)0000-0000;0;_" gives the body "!\(00\)0000-0000", stores without literals
    // because the second field starts with '0', and shows '_' in empty positions; a missing or
    // empty field keeps the default.
    const QString corpo = campos.value(0);
    if (campos.size() > 1 && !campos.at(1).isEmpty())
        m_gravaLiterais = campos.at(1).at(0) != QLatin1Char('0');
    if (campos.size() > 2 && !campos.at(2).isEmpty())
        m_branco = campos.at(2).at(0);

    // Case and alignment directives take no position: they set state and continue, and each later
    // position records the case in force, so in ">lll<ll" the first three letters become upper
    // case and the last two lower case.
    Caixa caixa = Caixa::Manter;
    for (int i = 0; i < corpo.size(); ++i) {
        const QChar c = corpo.at(i);
        Posicao p;
        p.caixa = caixa;
        switch (c.unicode()) {
        case '!': m_brancosAEsquerda = true; continue;
        case '>': caixa = Caixa::Maiuscula; continue;
        case '<':
            if (i + 1 < corpo.size() && corpo.at(i + 1) == QLatin1Char('>')) {
                ++i;
                caixa = Caixa::Manter;
            } else {
                caixa = Caixa::Minuscula;
            }
            continue;
        case '\\':
            if (i + 1 < corpo.size()) {
                p.literal = corpo.at(++i);
            } else {
                p.literal = c;
            }
            break;
        case '0': p.tipo = Tipo::Digito; p.obrigatoria = true; break;
        case '9': p.tipo = Tipo::Digito; break;
        case '#': p.tipo = Tipo::DigitoSinal; break;
        case 'L': p.tipo = Tipo::Letra; p.obrigatoria = true; break;
        case 'l': p.tipo = Tipo::Letra; break;
        case 'A': p.tipo = Tipo::AlfaNumerico; p.obrigatoria = true; break;
        case 'a': p.tipo = Tipo::AlfaNumerico; break;
        case 'C': p.tipo = Tipo::Qualquer; p.obrigatoria = true; break;
        case 'c': p.tipo = Tipo::Qualquer; break;
        case '_': p.literal = QLatin1Char(' '); break;
        default: p.literal = c; break;
        }
        // Only input positions are counted: the example mask yields 13 positions and 10 inputs.
        if (p.tipo != Tipo::Literal)
            ++m_entradas;
        m_posicoes << p;
    }
}

QChar MascaraEdicao::ConverterCaixa(const Posicao &p, QChar c)
{
    switch (p.caixa) {
    case Caixa::Maiuscula: return c.toUpper();
    case Caixa::Minuscula: return c.toLower();
    case Caixa::Manter: break;
    }
    return c;
}

bool MascaraEdicao::Aceita(const Posicao &p, QChar c)
{
    const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (p.tipo) {
    case Tipo::Literal: return c == p.literal;
    case Tipo::Digito: return digito;
    case Tipo::DigitoSinal: return digito || c == QLatin1Char('+') || c == QLatin1Char('-');
    case Tipo::Letra: return c.isLetter();
    case Tipo::AlfaNumerico: return c.isLetter() || digito;
    case Tipo::Qualquer: return !c.isNull() && c != QLatin1Char(' ');
    }
    return false;
}

// The characters of a stored value, one per input position (null = empty position).
QList<QChar> MascaraEdicao::Distribuir(const QString &valor) const
{
    QList<QChar> saida(m_entradas);

    // A value written with the mask's literals in place (";1" values, or older data) fills by position.
    bool alinhado = valor.size() == m_posicoes.size();
    for (int i = 0; alinhado && i < m_posicoes.size(); ++i)
        if (m_posicoes.at(i).tipo == Tipo::Literal && valor.at(i) != m_posicoes.at(i).literal)
            alinhado = false;
    if (alinhado) {
        int e = 0;
        for (int i = 0; i < m_posicoes.size(); ++i) {
            const Posicao &p = m_posicoes.at(i);
            if (p.tipo == Tipo::Literal)
                continue;
            const QChar c = ConverterCaixa(p, valor.at(i));
            // A character the position refuses after case conversion leaves that input empty, and
            // the rest do not shift.
            saida[e++] = Aceita(p, c) ? c : QChar();
        }
        return saida;
    }

    QString chars = valor.trimmed();
    if (chars.size() > m_entradas)
        chars.truncate(m_entradas);
    // With '!', a short value fills the last inputs: five characters in ten inputs give inicio 5,
    // so inputs 0..4 stay empty.
    const int inicio = m_brancosAEsquerda ? m_entradas - chars.size() : 0;
    int e = 0;
    for (int i = 0; i < m_posicoes.size(); ++i) {
        const Posicao &p = m_posicoes.at(i);
        if (p.tipo == Tipo::Literal)
            continue;
        const int k = e - inicio;
        if (k >= 0 && k < chars.size()) {
            const QChar c = ConverterCaixa(p, chars.at(k));
            saida[e] = Aceita(p, c) ? c : QChar();
        }
        ++e;
    }
    return saida;
}

QString MascaraEdicao::Formatar(const QString &valor) const
{
    if (Vazia())
        return valor;
    const QList<QChar> entradas = Distribuir(valor);
    QString texto;
    texto.reserve(m_posicoes.size());
    int e = 0;
    for (const Posicao &p : m_posicoes) {
        if (p.tipo == Tipo::Literal) {
            texto += p.literal;
        } else {
            const QChar c = entradas.at(e++);
            texto += c.isNull() ? m_branco : c;
        }
    }
    return texto;
}

QString MascaraEdicao::Entradas(const QString &textoEditado) const
{
    QString saida;
    saida.reserve(m_entradas);
    for (int i = 0; i < m_posicoes.size(); ++i) {
        if (m_posicoes.at(i).tipo == Tipo::Literal)
            continue;
        // The edited text is indexed by mask position, not by input number; a text shorter than
        // the mask reads its missing inputs as blanks.
        const QChar c = i < textoEditado.size() ? textoEditado.at(i) : QChar(QLatin1Char(' '));
        saida += Preenchida(c) ? c : QChar(QLatin1Char(' '));
    }
    return saida;
}

bool MascaraEdicao::SemConteudo(const QString &textoEditado) const
{
    if (Vazia())
        return textoEditado.trimmed().isEmpty();
    return Entradas(textoEditado).trimmed().isEmpty();
}

QString MascaraEdicao::Valor(const QString &textoEditado) const
{
    if (Vazia())
        return textoEditado;
    if (SemConteudo(textoEditado))
        return QString();
    const QString entradas = Entradas(textoEditado);
    // With ";0" every blank is dropped, so gaps close up: under the example mask, "(11)9999-____"
    // stores "119999".
    if (!m_gravaLiterais) {
        QString v = entradas;
        v.remove(QLatin1Char(' '));
        return v;
    }
    // With ";1", literals are kept and empty inputs become spaces, so the same text stores
    // "(11)9999-" once the trailing blanks are trimmed.
    QString v;
    int e = 0;
    for (const Posicao &p : m_posicoes)
        v += p.tipo == Tipo::Literal ? p.literal : entradas.at(e++);
    return v.trimmed();
}

bool MascaraEdicao::Completo(const QString &textoEditado) const
{
    for (int i = 0; i < m_posicoes.size(); ++i) {
        const Posicao &p = m_posicoes.at(i);
        // Only required positions are checked; a text that ends before one of them counts as
        // incomplete.
        if (p.tipo == Tipo::Literal || !p.obrigatoria)
            continue;
        if (i >= textoEditado.size() || !Preenchida(textoEditado.at(i)))
            return false;
    }
    return true;
}

QString MascaraEdicao::MascaraQt() const
{
    if (Vazia())
        return QString();
    static const QString especiais = QStringLiteral("AaNnXx90DdHhBb#><!\\[]{};");
    QString qt;
    Caixa caixa = Caixa::Manter;
    for (const Posicao &p : m_posicoes) {
        if (p.tipo == Tipo::Literal) {
            if (especiais.contains(p.literal))
                qt += QLatin1Char('\\');
            qt += p.literal;
            continue;
        }
        // A case switch is written only where the case changes, starting from none, and Manter is
        // written as Qt's '!'. The right-alignment flag has no Qt form and is left out.
        if (p.caixa != caixa) {
            caixa = p.caixa;
            qt += caixa == Caixa::Maiuscula ? QLatin1Char('>') : caixa == Caixa::Minuscula ? QLatin1Char('<')
                                                                                          : QLatin1Char('!');
        }
        switch (p.tipo) {
        case Tipo::Digito: qt += p.obrigatoria ? QLatin1Char('9') : QLatin1Char('0'); break;
        case Tipo::DigitoSinal: qt += QLatin1Char('#'); break;
        case Tipo::Letra: qt += p.obrigatoria ? QLatin1Char('A') : QLatin1Char('a'); break;
        case Tipo::AlfaNumerico: qt += p.obrigatoria ? QLatin1Char('N') : QLatin1Char('n'); break;
        case Tipo::Qualquer: qt += p.obrigatoria ? QLatin1Char('X') : QLatin1Char('x'); break;
        case Tipo::Literal: break;
        }
    }
    // Qt's blank character is the same one Formatar uses for empty positions.
    qt += QLatin1Char(';');
    qt += m_branco;
    return qt;
}

}  // namespace tavu::ui
