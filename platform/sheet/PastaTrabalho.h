#pragma once
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A small .xlsx writer over libxlsxwriter: one or more sheets of text cells, a bold range, column
// widths. In constant-memory mode (the default) every row is written out as soon as a later row
// is started, so memory stays flat for any number of rows; rows must then come in increasing order.
namespace tavu::sheet {

struct Intervalo
{
    int linha1 = 0, coluna1 = 0, linha2 = 0, coluna2 = 0;  // 0-based, inclusive
    bool Contem(int linha, int coluna) const
    {
        return linha >= linha1 && linha <= linha2 && coluna >= coluna1 && coluna <= coluna2;
    }
};

// "A1:B2" -> {0,0,1,1}. Throws tavu::Erro for a text that is not a range.
Intervalo IntervaloDeTexto(const QString &texto);

class PastaTrabalho
{
public:
    explicit PastaTrabalho(const QString &arquivo, bool memoriaConstante = true);
    ~PastaTrabalho();  // a workbook never saved leaves no file behind
    PastaTrabalho(const PastaTrabalho &) = delete;
    PastaTrabalho &operator=(const PastaTrabalho &) = delete;

    const QString &Arquivo() const { return m_arquivo; }

    // Starts a new sheet, which becomes the one written to. Throws tavu::Erro with a Portuguese
    // message when the name is refused (empty, over 31 characters, one of [ ] : * ? / \, repeated).
    void AdicionarPlanilha(const QString &nome);

    // Gives the cells of the range (written or not) the font; call before writing those rows.
    void FormatarIntervalo(const Intervalo &intervalo, bool negrito, double tamanhoFonte);
    // Column width in characters; call before the first row is written.
    void DefinirLarguraColuna(int coluna, double largura);

    // Writes a text cell; an empty text leaves the cell empty. Returns false (and writes nothing)
    // when the cell is refused: a row before one already written out, a text over 32,767 characters.
    bool EscreverTexto(int linha, int coluna, const QString &texto);

    // Writes a number or a date as such, shown with a spreadsheet number format ("#,##0.00",
    // "dd/mm/yyyy"; empty: the general one). Refused like a text cell (false).
    bool EscreverNumero(int linha, int coluna, double valor, const QString &formato = QString());
    bool EscreverData(int linha, int coluna, const QDate &data, const QString &formato = QStringLiteral("dd/mm/yyyy"));

    // Writes the file. Throws tavu::ErroES when it cannot be written.
    void Salvar();

private:
    lxw_format *FormatoDe(int linha, int coluna) const;
    void CompletarIntervaloAte(int linha);
    bool PrepararCelula(int linha, int coluna);  // false: the cell cannot be written any more
    lxw_format *FormatoNumerico(const QString &formato);  // styled blanks for range cells left empty before `linha`

    QString m_arquivo;
    bool m_memoriaConstante;
    lxw_workbook *m_pasta = nullptr;
    lxw_worksheet *m_planilha = nullptr;
    lxw_format *m_formato = nullptr;
    Intervalo m_intervalo;
    bool m_temIntervalo = false;
    int m_linhaAtual = -1;          // last row written to
    QSet<int> m_colunasDaLinha;     // range columns written in m_linhaAtual
    QHash<QString, lxw_format *> m_formatosNumericos;
};

}  // namespace tavu::sheet
