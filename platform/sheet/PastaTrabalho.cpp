/*
 * Writes .xlsx workbooks through libxlsxwriter functions looked up on first use and kept in one
 * static table, so every library call goes through Xlsx(). A PastaTrabalho owns one workbook and
 * writes to its current sheet. Each write first passes PrepararCelula. In constant-memory mode it
 * refuses rows behind the current one. When a later row starts, it fills the unwritten cells of
 * the formatted range in the rows left behind with styled blanks. Salvar fills the rest of the
 * range and closes the workbook, after which the object holds no workbook and a second Salvar
 * throws.
 */
#include "platform/sheet/PastaTrabalho.h"

#include <QFile>
#include <QRegularExpression>
#include <climits>
#include <xlsxwriter.h>

#include "platform/os/BibliotecaTardia.h"
#include "platform/os/Erro.h"

namespace tavu::sheet {

namespace {

// libxlsxwriter (and the zip library under it) is loaded at the first export, never at start;
// the build passes the library name it linked against.
struct Biblioteca
{
    // Each pointer has the exact type of the function it mirrors, so calls are checked against the
    // header even though the symbols are bound at run time; a pointer stays null when it was not
    // resolved.
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::lxw_workbook_free) lxw_workbook_free = nullptr;
    decltype(&::workbook_validate_sheet_name) workbook_validate_sheet_name = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_font_size) format_set_font_size = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    // Left empty only when the loader reports the library complete; any non-empty text means the
    // pointers must not be used.
    QString erro;
};

const Biblioteca &Xlsx()
{
    // The lambda runs once, on the first call, with the thread safety of a function-local static;
    // a failure is kept in the table and never retried, so every later export fails the same way.
    static const Biblioteca xlsx = [] {
        Biblioteca l;
        os::BibliotecaTardia b(TAVU_SONAME_XLSXWRITER);
        if (b.Abrir()) {
            b.Resolver(l.workbook_new_opt, "workbook_new_opt");
            b.Resolver(l.lxw_workbook_free, "lxw_workbook_free");
            b.Resolver(l.workbook_validate_sheet_name, "workbook_validate_sheet_name");
            b.Resolver(l.workbook_add_worksheet, "workbook_add_worksheet");
            b.Resolver(l.workbook_add_format, "workbook_add_format");
            b.Resolver(l.format_set_bold, "format_set_bold");
            b.Resolver(l.format_set_font_size, "format_set_font_size");
            b.Resolver(l.format_set_num_format, "format_set_num_format");
            b.Resolver(l.worksheet_set_column, "worksheet_set_column");
            b.Resolver(l.worksheet_write_blank, "worksheet_write_blank");
            b.Resolver(l.worksheet_write_number, "worksheet_write_number");
            b.Resolver(l.worksheet_write_datetime, "worksheet_write_datetime");
            b.Resolver(l.worksheet_write_string, "worksheet_write_string");
            b.Resolver(l.workbook_close, "workbook_close");
            b.Resolver(l.lxw_strerror, "lxw_strerror");
        }
        if (!b.Completa())
            l.erro = b.Erro();
        return l;
    }();
    return xlsx;
}

// Letters count in bijective base 26 (A=1 … Z=26), then 1 is taken off for a 0-based column.
// Example "AB": 0*26+1 = 1, then 1*26+2 = 28, result 27. An empty text gives -1.
int ColunaDeLetras(const QString &letras)
{
    int n = 0;
    for (const QChar c : letras)
        n = n * 26 + (c.toUpper().unicode() - 'A' + 1);
    return n - 1;
}

// Sheet-name errors get a Portuguese reason; any other code falls back to the library's own
// message.
QString MotivoNomeRecusado(lxw_error erro)
{
    switch (erro) {
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED: return QStringLiteral("tem mais de 31 caracteres");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("contém um dos caracteres [ ] : * ? / \\");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE: return QStringLiteral("começa ou termina com apóstrofo");
    case LXW_ERROR_SHEETNAME_ALREADY_USED: return QStringLiteral("já está em uso");
    default: return QString::fromUtf8(Xlsx().lxw_strerror(erro));
    }
}

}  // namespace

Intervalo IntervaloDeTexto(const QString &texto)
{
    // One to three letters and a row number, optionally a colon and a second cell; surrounding
    // blanks are trimmed first. Example "B3:D10" gives coluna1 1, linha1 2, coluna2 3, linha2 9.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]{1,3})(\\d+)(?::([A-Za-z]{1,3})(\\d+))?$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch())
        throw Erro(QStringLiteral("Intervalo de células inválido: \"%1\".").arg(texto));
    Intervalo i;
    i.coluna1 = ColunaDeLetras(m.captured(1));
    i.linha1 = m.captured(2).toInt() - 1;
    i.coluna2 = m.captured(3).isEmpty() ? i.coluna1 : ColunaDeLetras(m.captured(3));
    i.linha2 = m.captured(4).isEmpty() ? i.linha1 : m.captured(4).toInt() - 1;
    // Row "0" becomes linha1 -1 and is refused; reversed corners such as "C5:A1" are refused
    // rather than swapped.
    if (i.linha1 < 0 || i.linha2 < i.linha1 || i.coluna2 < i.coluna1)
        throw Erro(QStringLiteral("Intervalo de células inválido: \"%1\".").arg(texto));
    return i;
}

PastaTrabalho::PastaTrabalho(const QString &arquivo, bool memoriaConstante)
    : m_arquivo(arquivo), m_memoriaConstante(memoriaConstante)
{
    // The load check comes before any call, so a missing library reports the loader's message
    // instead of calling a null pointer.
    if (!Xlsx().erro.isEmpty())
        throw Erro(Xlsx().erro);
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    opcoes.use_zip64 = LXW_FALSE;
    // The path is encoded for the local file system, not as plain UTF-8.
    m_pasta = Xlsx().workbook_new_opt(QFile::encodeName(arquivo).constData(), &opcoes);
    if (!m_pasta)
        throw ErroES(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(arquivo));
}

PastaTrabalho::~PastaTrabalho()
{
    if (m_pasta)
        Xlsx().lxw_workbook_free(m_pasta);
}

void PastaTrabalho::AdicionarPlanilha(const QString &nome)
{
    // Before another sheet takes over, the old sheet's formatted range is filled to its last row,
    // since nothing can be written to that sheet afterwards.
    if (m_planilha)
        CompletarIntervaloAte(INT_MAX);
    if (nome.trimmed().isEmpty())
        throw Erro(QStringLiteral("O nome da planilha não pode ficar vazio."));
    const QByteArray utf8 = nome.toUtf8();
    // Validating first lets the refusal carry a specific reason; the null check after adding is a
    // second guard.
    const lxw_error erro = Xlsx().workbook_validate_sheet_name(m_pasta, utf8.constData());
    if (erro != LXW_NO_ERROR)
        throw Erro(QStringLiteral("O nome de planilha \"%1\" não é aceito: %2.").arg(nome, MotivoNomeRecusado(erro)));
    m_planilha = Xlsx().workbook_add_worksheet(m_pasta, utf8.constData());
    if (!m_planilha)
        throw Erro(QStringLiteral("O nome de planilha \"%1\" não é aceito.").arg(nome));
    // Range, format and row tracking start afresh, so a range set on one sheet never spills onto
    // the next.
    m_temIntervalo = false;
    m_formato = nullptr;
    m_linhaAtual = -1;
    m_colunasDaLinha.clear();
}

void PastaTrabalho::FormatarIntervalo(const Intervalo &intervalo, bool negrito, double tamanhoFonte)
{
    // Every call creates a new library format; only the last range and format are remembered for
    // the cells that follow.
    m_formato = Xlsx().workbook_add_format(m_pasta);
    if (negrito)
        Xlsx().format_set_bold(m_formato);
    Xlsx().format_set_font_size(m_formato, tamanhoFonte);
    m_intervalo = intervalo;
    m_temIntervalo = true;
}

void PastaTrabalho::DefinirLarguraColuna(int coluna, double largura)
{
    if (m_planilha)
        Xlsx().worksheet_set_column(m_planilha, lxw_col_t(coluna), lxw_col_t(coluna), largura, nullptr);
}

lxw_format *PastaTrabalho::FormatoDe(int linha, int coluna) const
{
    // Only text cells and the styled blanks use the range format.
    return m_temIntervalo && m_intervalo.Contem(linha, coluna) ? m_formato : nullptr;
}

// Blanks go into range cells from the current row up to linha-1, capped at the range's last row,
// skipping columns already recorded for the current row. Afterwards each passed row counts as
// fully written, so a repeated call writes nothing. Example: range A1:C3, text at B1, then a write
// in row 3. The call with 2 gives ultima 1. Row 0 gets blanks in columns 0 and 2. Row 1 gets all
// three, and row 1 becomes the current row.
void PastaTrabalho::CompletarIntervaloAte(int linha)
{
    if (!m_temIntervalo || !m_planilha)
        return;
    const int ultima = std::min(linha - 1, m_intervalo.linha2);
    for (int r = std::max(m_linhaAtual, m_intervalo.linha1); r <= ultima; ++r) {
        for (int c = m_intervalo.coluna1; c <= m_intervalo.coluna2; ++c) {
            if (r == m_linhaAtual && m_colunasDaLinha.contains(c))
                continue;
            Xlsx().worksheet_write_blank(m_planilha, lxw_row_t(r), lxw_col_t(c), m_formato);
        }
        if (r != m_linhaAtual) {
            m_linhaAtual = r;
            m_colunasDaLinha.clear();
        }
        for (int c = m_intervalo.coluna1; c <= m_intervalo.coluna2; ++c)
            m_colunasDaLinha.insert(c);
    }
}

bool PastaTrabalho::PrepararCelula(int linha, int coluna)
{
    // The first write to a workbook without sheets creates a default one.
    if (!m_planilha)
        AdicionarPlanilha(QStringLiteral("Planilha1"));
    // In constant-memory mode earlier rows have already been flushed by the library, hence the
    // refusal; otherwise earlier rows are accepted and the tracking is left unchanged.
    if (linha < 0 || coluna < 0 || (m_memoriaConstante && linha < m_linhaAtual))
        return false;
    if (linha > m_linhaAtual) {
        CompletarIntervaloAte(linha);
        m_linhaAtual = linha;
        m_colunasDaLinha.clear();
    }
    return true;
}

lxw_format *PastaTrabalho::FormatoNumerico(const QString &formato)
{
    if (formato.isEmpty())
        return nullptr;
    // The reference into the hash is filled on first use, so each distinct format text creates one
    // library format for the whole workbook, shared by all its sheets.
    lxw_format *&f = m_formatosNumericos[formato];
    if (!f) {
        f = Xlsx().workbook_add_format(m_pasta);
        Xlsx().format_set_num_format(f, formato.toUtf8().constData());
    }
    return f;
}

bool PastaTrabalho::EscreverNumero(int linha, int coluna, double valor, const QString &formato)
{
    if (!PrepararCelula(linha, coluna))
        return false;
    // Numbers and dates take only the numeric format, never the range's font.
    return Xlsx().worksheet_write_number(m_planilha, lxw_row_t(linha), lxw_col_t(coluna), valor, FormatoNumerico(formato)) ==
           LXW_NO_ERROR;
}

bool PastaTrabalho::EscreverData(int linha, int coluna, const QDate &data, const QString &formato)
{
    // An invalid date is refused before the row is advanced; the cell's time of day is midnight.
    if (!data.isValid() || !PrepararCelula(linha, coluna))
        return false;
    lxw_datetime quando = {data.year(), data.month(), data.day(), 0, 0, 0};
    return Xlsx().worksheet_write_datetime(m_planilha, lxw_row_t(linha), lxw_col_t(coluna), &quando,
                                    FormatoNumerico(formato)) == LXW_NO_ERROR;
}

bool PastaTrabalho::EscreverTexto(int linha, int coluna, const QString &texto)
{
    if (!PrepararCelula(linha, coluna))
        return false;
    // An empty text counts as done. A range cell left this way gets a styled blank when the row is
    // passed.
    if (texto.isEmpty())
        return true;
    const QByteArray utf8 = texto.toUtf8();
    if (Xlsx().worksheet_write_string(m_planilha, lxw_row_t(linha), lxw_col_t(coluna), utf8.constData(),
                               FormatoDe(linha, coluna)) != LXW_NO_ERROR)
        return false;
    // Recording the column only inside the range keeps the completion from writing a blank over
    // this text.
    if (FormatoDe(linha, coluna))
        m_colunasDaLinha.insert(coluna);
    return true;
}

void PastaTrabalho::Salvar()
{
    if (!m_pasta)
        throw ErroES(QStringLiteral("A planilha \"%1\" já foi gravada.").arg(m_arquivo));
    if (!m_planilha)
        AdicionarPlanilha(QStringLiteral("Planilha1"));
    CompletarIntervaloAte(INT_MAX);
    // With the member cleared first, neither the destructor nor a later Salvar touches the
    // workbook once it has been handed to workbook_close, even when the close reports an error.
    lxw_workbook *pasta = m_pasta;
    m_pasta = nullptr;  // workbook_close frees it whatever happens
    const lxw_error erro = Xlsx().workbook_close(pasta);
    if (erro != LXW_NO_ERROR)
        throw ErroES(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2")
                         .arg(m_arquivo, QString::fromUtf8(Xlsx().lxw_strerror(erro))));
}

}  // namespace tavu::sheet
