#pragma once
#include <QChar>
#include <QList>
#include <QString>

// Edit masks in the notation the screens are written with, e.g. "!\(00\)0000-0000;0;_":
//   0 required digit      9 optional digit      # optional digit or sign
//   L required letter     l optional letter     A required letter/digit   a optional letter/digit
//   C required character  c optional character  \x the literal x           _ a literal blank
//   > upper case from here  < lower case from here  <> no case change
//   ! a value shorter than the mask is shown right-aligned (leading blanks)
//   ;0 the stored value leaves the literals out (digits only), ;1 keeps them (the default)
//   ;_ the character shown in an empty position (default "_")
// Everything else is a literal shown in the editor.
namespace tavu::ui {

class MascaraEdicao
{
public:
    enum class Tipo { Literal, Digito, DigitoSinal, Letra, AlfaNumerico, Qualquer };
    enum class Caixa { Manter, Maiuscula, Minuscula };

    struct Posicao
    {
        Tipo tipo = Tipo::Literal;
        bool obrigatoria = false;
        QChar literal;               // for Tipo::Literal
        Caixa caixa = Caixa::Manter;  // for input positions
    };

    MascaraEdicao() = default;
    explicit MascaraEdicao(const QString &mascara);

    const QString &Texto() const { return m_texto; }
    bool Vazia() const { return m_posicoes.isEmpty(); }
    const QList<Posicao> &Posicoes() const { return m_posicoes; }
    int Entradas() const { return m_entradas; }  // number of input positions
    bool BrancosAEsquerda() const { return m_brancosAEsquerda; }
    bool GravaLiterais() const { return m_gravaLiterais; }
    QChar CaractereBranco() const { return m_branco; }

    // Does `c` fit the input position `p` (after case conversion)?
    static bool Aceita(const Posicao &p, QChar c);
    static QChar ConverterCaixa(const Posicao &p, QChar c);

    // The text shown in the editor for a stored value (empty positions show the blank character).
    QString Formatar(const QString &valor) const;
    // The characters of the input positions of an edited text (blank positions become ' ').
    QString Entradas(const QString &textoEditado) const;
    // The stored value of an edited text: with ";0" the filled input positions only, with ";1" the
    // text with literals and blanks as spaces. Surrounding blanks are dropped; nothing typed gives "".
    QString Valor(const QString &textoEditado) const;
    // True when every required position of the edited text is filled.
    bool Completo(const QString &textoEditado) const;
    // True when no input position is filled.
    bool SemConteudo(const QString &textoEditado) const;

    // The same mask in QLineEdit::inputMask notation (empty when there is no mask).
    QString MascaraQt() const;

private:
    bool Preenchida(QChar c) const { return c != m_branco && c != QLatin1Char(' '); }
    QList<QChar> Distribuir(const QString &valor) const;

    QString m_texto;
    QList<Posicao> m_posicoes;
    int m_entradas = 0;
    bool m_brancosAEsquerda = false;
    bool m_gravaLiterais = true;
    QChar m_branco = QLatin1Char('_');
};

}  // namespace tavu::ui
