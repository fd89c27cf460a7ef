#pragma once
#include <QString>

class QWidget;

// What a data-aware editor lets into its field, decided before anything reaches the data set:
// the database keeps its texts in WIN1252 columns, so a character outside that set (emoji, CJK,
// most letters of other alphabets) or an invisible mark (bidirectional marks, BOM, zero-width
// characters) is refused where it is typed or pasted, naming the field and the character, instead
// of failing at save in the engine's words. Editors name their field by the label the clerk reads.
namespace tavu::ui {

// The character can be stored in a WIN1252 column and is visible (tabs and line breaks only when
// the field takes several lines).
bool CaractereAceito(char32_t c, bool multiLinha = false);

// The first character of `texto` (NFC) that CaractereAceito refuses; 0 when there is none.
char32_t PrimeiroRecusado(const QString &texto, bool multiLinha = false);

// How a message names a character, with its article: "o caractere “Ł”", "a marca invisível U+200F",
// "a quebra de linha".
QString DescreverCaractere(char32_t c);

// "O campo <rótulo> não aceita <caractere>: …".
QString MensagemCaractere(const QString &rotulo, char32_t c);

// The name of an editor's field as the clerk sees it: the "rotulo" property when set, else the text
// of the label whose buddy it is (without "&", ":" or "*"), else the field's display label when the
// program gave one, else the editor's accessible name. Never a column name: empty when none.
QString RotuloDoEditor(const QWidget *editor);

// Brings an editor into view: every stacked page or tab holding it becomes the current one.
void MostrarEditor(QWidget *editor);

// A number as typed in Brazil: optional "." every three digits before the ",", which starts the
// decimals ("1.234,56", "1234,5", "12"). No sign, exponent, blanks inside or other symbols.
// `escala` decimals at most, `digitosInteiros` digits before the comma at most.
enum class LeituraNumero { Ok, NaoNumero, Negativo, DecimaisDemais, GrandeDemais };
LeituraNumero LerNumeroBrasileiro(const QString &texto, int escala, int digitosInteiros, double &valor);

}  // namespace tavu::ui
