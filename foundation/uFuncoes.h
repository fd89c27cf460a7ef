#pragma once
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace tavu::db {
class TDataSet;
}
namespace tavu::ui {
class TDBGrid;
}

// General helpers shared by the screens. None keeps state between calls.
namespace tavu {

// True when the document is a valid CPF (11 digits), CNPJ (14 digits) or alphanumeric CNPJ (twelve
// capitals or digits with at least one letter, then two check digits; ".", "/", "-", blanks and the
// letters' case ignored). Anything that is not an alphanumeric CNPJ is read by its digits alone.
bool ValidarCNPJCPF(const QString &documento);

// The edit masks of the CNPJ/CPF editors (declarant and owner), kept here so every editor and box
// that takes a document number agrees: while typing (no punctuation, up to 14 positions), and once
// the editor is left, by the length of what was typed. A CNPJ may carry capital letters in its
// first twelve positions; a CPF is digits only.
QString MascaraDocumentoDigitando();
QString MascaraCPF();
QString MascaraCNPJ();

// The edit masks of every telephone editor, by length: a number of 10 digits (area code and 8) or a
// mobile of 11 (area code and 9), "(00)0000-0000" and "(00)00000-0000"; stored as digits only.
// `digito` is the mask character of the digits ('0' or '9', as each screen writes its masks).
QStringList MascarasTelefone(char digito = '0');

// True when the text is not blank and every character of it (blanks included) is a digit 0-9.
bool SomenteNumeros(const QString &texto);

// Gives the focus to the first text editor or combo box of the screen, in tab order, that can take
// it; only when the screen is visible.
void FocarPrimeiroCampo(QWidget *tela);

// Empties the standard input controls of a screen or frame, recursively through panels, frames and
// scroll areas: check boxes unchecked, line/multi-line editors emptied, combo boxes with no item
// chosen. Our own (data-aware or skinned) controls are left as they are.
void LimparCampos(QObject *telaOuQuadro);

// Every date-and-time field of the data set (not pure dates, not times) gets "DD/MM/YYYY".
void FormatarDatas(db::TDataSet *consulta);

// Writes what the grid shows into a new spreadsheet and opens it with the desktop's default
// application: the sheet named `nomePlanilha`; the title in A1, the subtitle in A2, A1:B2 bold at
// size 11; row 3 the caption of every visible column of the grid, in the view's order; from row 4
// the rows in the grid's sorting and filtering: dates as dates ("dd/mm/yyyy"), numbers as numbers
// (with the field's decimals), anything else as the text the grid shows (no cell for no value).
// The data set is moved to its first record first.
// The file is saved in the temporary folder under a name made of the sheet name and the date and
// time; its path is returned. With no application to open it, an information box says where it
// is. Errors reach the caller: a sheet name the spreadsheet refuses (tavu::Erro), a file that
// cannot be written (tavu::ErroES).
// Long lists show a progress window (with a GUI) and keep memory flat.
QString ExportarExcel(const QString &nomePlanilha, const QString &titulo, const QString &subTitulo,
                      ui::TDBGrid *grade, db::TDataSet *dados);

}  // namespace tavu
