/*
 * Streams the rows of semicolon-separated text from every regular file inside a zip, calling
 * libarchive through the function table that Arc() resolves at run time. The constructor opens the
 * archive and stops on its first regular entry. Proxima then pulls decompressed blocks with
 * LerBloco and runs a four-state quote parser over them. Each row's bytes go into one shared
 * buffer, m_dados, and the end offset of each field goes into m_fins. When an entry's data runs
 * out, ProximoArquivoInterno moves to the next entry and restarts line counting at 1. Failures
 * reported by libarchive go through Falhar, which throws ErroES.
 */
#include "platform/zip/LeitorCSVZip.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include <archive.h>
#include <archive_entry.h>

#include "platform/os/BibliotecaTardia.h"
#include "platform/os/Erro.h"

namespace tavu::zip {

namespace {

// libarchive (and the compression libraries under it) is loaded at the first zip read, never at
// start; the build passes the library name it linked against.
struct Biblioteca
{
    decltype(&::archive_read_new) archive_read_new = nullptr;
    decltype(&::archive_read_support_format_zip) archive_read_support_format_zip = nullptr;
    decltype(&::archive_read_open_filename) archive_read_open_filename = nullptr;
    decltype(&::archive_read_next_header) archive_read_next_header = nullptr;
    decltype(&::archive_read_data_block) archive_read_data_block = nullptr;
    decltype(&::archive_entry_pathname) archive_entry_pathname = nullptr;
    decltype(&::archive_entry_filetype) archive_entry_filetype = nullptr;
    decltype(&::archive_entry_mtime) archive_entry_mtime = nullptr;
    decltype(&::archive_error_string) archive_error_string = nullptr;
    decltype(&::archive_filter_bytes) archive_filter_bytes = nullptr;
    decltype(&::archive_read_free) archive_read_free = nullptr;
    QString erro;
};

// The function-local static runs the lambda once, on the first call, and every later call returns
// the same table. When the library or a symbol is missing, erro holds the reason and unresolved
// pointers stay null, so callers check erro before calling any pointer, as the constructor does.
const Biblioteca &Arc()
{
    static const Biblioteca arc = [] {
        Biblioteca l;
        os::BibliotecaTardia b(TAVU_SONAME_ARCHIVE);
        if (b.Abrir()) {
            b.Resolver(l.archive_read_new, "archive_read_new");
            b.Resolver(l.archive_read_support_format_zip, "archive_read_support_format_zip");
            b.Resolver(l.archive_read_open_filename, "archive_read_open_filename");
            b.Resolver(l.archive_read_next_header, "archive_read_next_header");
            b.Resolver(l.archive_read_data_block, "archive_read_data_block");
            b.Resolver(l.archive_entry_pathname, "archive_entry_pathname");
            b.Resolver(l.archive_entry_filetype, "archive_entry_filetype");
            b.Resolver(l.archive_entry_mtime, "archive_entry_mtime");
            b.Resolver(l.archive_error_string, "archive_error_string");
            b.Resolver(l.archive_filter_bytes, "archive_filter_bytes");
            b.Resolver(l.archive_read_free, "archive_read_free");
        }
        if (!b.Completa())
            l.erro = b.Erro();
        return l;
    }();
    return arc;
}

QString Nome(const QString &arquivo) { return QFileInfo(arquivo).fileName(); }

}  // namespace

LeitorCSVZip::LeitorCSVZip(const QString &arquivo) : m_arquivo(arquivo)
{
    if (!Arc().erro.isEmpty())
        throw ErroES(Arc().erro);
    // The file is opened and closed only to get Qt's error text for a path that cannot be read;
    // libarchive opens it again by name below.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroES(QStringLiteral("O arquivo \"%1\" não pôde ser lido: %2.").arg(Nome(arquivo), f.errorString()));
    f.close();
    m_zip = Arc().archive_read_new();
    if (!m_zip)
        throw ErroES(QStringLiteral("Sem memória para ler o arquivo \"%1\".").arg(Nome(arquivo)));
    Arc().archive_read_support_format_zip(m_zip);
    // 1 MiB blocks from the disk: few system calls on files of gigabytes.
    if (Arc().archive_read_open_filename(m_zip, QFile::encodeName(arquivo).constData(), 1 << 20) != ARCHIVE_OK)
        Falhar(QStringLiteral("não é um arquivo zip válido"));
    if (!ProximoArquivoInterno())
        throw ErroES(QStringLiteral("O arquivo \"%1\" não contém nenhum arquivo de texto.").arg(Nome(arquivo)));
    // Starting capacity for one row's bytes and field ends; Proxima clears both for each row
    // instead of building new ones.
    m_dados.reserve(4096);
    m_fins.reserve(64);
}

LeitorCSVZip::~LeitorCSVZip()
{
    if (m_zip)
        Arc().archive_read_free(m_zip);
}

// Builds "O arquivo "<name>" <oque>", adds libarchive's last error in parentheses when it has one,
// and always throws, so callers such as the constructor continue only when it is not reached.
void LeitorCSVZip::Falhar(const QString &oque) const
{
    const char *detalhe = Arc().archive_error_string(m_zip);
    QString msg = QStringLiteral("O arquivo \"%1\" %2").arg(Nome(m_arquivo), oque);
    if (detalhe && *detalhe)
        msg += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(detalhe));
    throw ErroES(msg + QLatin1Char('.'));
}

// Filter index -1 asks libarchive for its last filter, the raw reading of the zip file, so the
// count is in the same units as the file's size on disk.
qint64 LeitorCSVZip::BytesLidos() const { return m_zip ? Arc().archive_filter_bytes(m_zip, -1) : 0; }

// The next regular file of the zip; false when there is none. The first header is where a file
// that is not a zip at all is told apart.
bool LeitorCSVZip::ProximoArquivoInterno()
{
    // True only before any entry was found, so a bad first header reads as "not a valid zip" and a
    // later one as "damaged or incomplete".
    const bool primeiro = !m_temArquivoInterno && m_nomeInterno.isEmpty();
    for (;;) {
        archive_entry *entrada = nullptr;
        const int r = Arc().archive_read_next_header(m_zip, &entrada);
        if (r == ARCHIVE_EOF) {
            m_temArquivoInterno = false;
            return false;
        }
        // ARCHIVE_OK and warnings pass; only codes below ARCHIVE_WARN (ARCHIVE_FAILED,
        // ARCHIVE_FATAL) throw.
        if (r < ARCHIVE_WARN)
            Falhar(primeiro ? QStringLiteral("não é um arquivo zip válido")
                            : QStringLiteral("está danificado ou incompleto"));
        // Directories, links and other non-regular entries are passed over; asking for the next
        // header moves past their data.
        if (Arc().archive_entry_filetype(entrada) != AE_IFREG)
            continue;
        const char *nome = Arc().archive_entry_pathname(entrada);
        m_nomeInterno = nome ? QString::fromLocal8Bit(nome) : QString();
        m_dataInterna = QDateTime::fromSecsSinceEpoch(Arc().archive_entry_mtime(entrada));
        m_temArquivoInterno = true;
        // Emptying the block makes the next pass of Proxima find m_pos == m_tamBloco and call
        // LerBloco for this entry.
        m_linhaAtual = 1;
        m_bloco = nullptr;
        m_tamBloco = m_pos = 0;
        return true;
    }
}

// The next block of the inner file; false at its end.
bool LeitorCSVZip::LerBloco()
{
    const void *bloco = nullptr;
    size_t tamanho = 0;
    la_int64_t deslocamento = 0;
    for (;;) {
        // The block points into libarchive's own buffer and stays valid only until the next read
        // call, which is why Proxima copies bytes into m_dados before asking for more.
        const int r = Arc().archive_read_data_block(m_zip, &bloco, &tamanho, &deslocamento);
        if (r == ARCHIVE_EOF)
            return false;
        if (r < ARCHIVE_WARN)
            Falhar(QStringLiteral("está danificado ou incompleto"));
        // Empty blocks are skipped, so m_pos == m_tamBloco always means the current block is used
        // up.
        if (tamanho == 0)
            continue;
        m_bloco = static_cast<const char *>(bloco);
        m_tamBloco = tamanho;
        m_pos = 0;
        return true;
    }
}

// Field i runs from the end of field i-1 to its own end. Example: the row a;bc;; gives m_dados
// "abc" and m_fins {1,3,3,3}, so field 1 is "bc" and fields 2 and 3 are empty; an index out of
// range gives an empty view.
QByteArrayView LeitorCSVZip::Bruto(int i) const
{
    if (i < 0 || i >= int(m_fins.size()))
        return {};
    const int inicio = i == 0 ? 0 : m_fins[size_t(i - 1)];
    return QByteArrayView(m_dados.data() + inicio, m_fins[size_t(i)] - inicio);
}

// True when the row is given out; false when it was skipped.
bool LeitorCSVZip::EncerrarRegistro()
{
    QString motivo;
    if (m_malformado)
        motivo = QStringLiteral("aspas fora do lugar");
    else if (CamposEsperados > 0 && int(m_fins.size()) != CamposEsperados)
        motivo = QStringLiteral("%1 campos em vez de %2").arg(m_fins.size()).arg(CamposEsperados);
    if (motivo.isEmpty())
        return true;
    ++m_ignoradas;
    if (AoIgnorar)
        AoIgnorar(m_linhaRegistro, motivo);
    return false;
}

// Each pass of the outer loop parses one row from nothing; a row that EncerrarRegistro skips sends
// the loop round again.
bool LeitorCSVZip::Proxima()
{
    for (;;) {
        m_dados.clear();
        m_fins.clear();
        m_malformado = false;
        m_estado = Estado::InicioCampo;
        m_linhaRegistro = m_linhaAtual;
        bool completo = false;
        while (!completo) {
            if (m_pos == m_tamBloco) {
                if (m_temArquivoInterno && LerBloco())
                    continue;
                // The inner file ended: a row in progress ends with it; rows never span files.
                const bool emCurso = m_estado != Estado::InicioCampo || !m_fins.empty();
                if (emCurso) {
                    // A quote still open when the entry ends marks the row malformed, and the row
                    // is closed here.
                    if (m_estado == Estado::EntreAspas)
                        m_malformado = true;
                    EncerrarCampo();
                }
                // Clearing the flag stops LerBloco from being asked again for this entry.
                if (m_temArquivoInterno)
                    m_temArquivoInterno = false;
                // The pending row is returned now; the next call finds nothing in progress and
                // moves on to the next entry.
                if (emCurso) {
                    completo = true;
                    break;
                }
                // Once m_fim is set, later calls return false without calling libarchive again.
                if (m_fim || !ProximoArquivoInterno()) {
                    m_fim = true;
                    return false;
                }
                m_linhaRegistro = m_linhaAtual;
                continue;
            }
            const char *p = m_bloco + m_pos;
            const char *const fim = m_bloco + m_tamBloco;
            switch (m_estado) {
            // memchr jumps to the next quote; everything before it, line breaks included, is
            // copied as it stands, and those line breaks are counted so that Linha stays right for
            // later rows.
            case Estado::EntreAspas: {
                const char *aspa = static_cast<const char *>(std::memchr(p, '"', size_t(fim - p)));
                const char *ate = aspa ? aspa : fim;
                m_linhaAtual += std::count(p, ate, '\n');
                m_dados.append(p, size_t(ate - p));
                p = ate;
                if (aspa) {
                    ++p;
                    m_estado = Estado::AspaEntreAspas;
                }
                break;
            }
            case Estado::AspaEntreAspas:
            case Estado::InicioCampo:
            case Estado::SemAspas: {
                const char c = *p++;
                // After a closing quote, a second quote is a doubled one: "a ""b""" gives a "b". A
                // quote in the middle of an unquoted field marks the row malformed but still opens
                // quoted text.
                if (c == '"') {
                    if (m_estado == Estado::AspaEntreAspas)
                        m_dados.push_back('"');  // a doubled quote inside quotes
                    else if (m_estado == Estado::SemAspas)
                        m_malformado = true;
                    m_estado = Estado::EntreAspas;
                } else if (c == ';') {
                    EncerrarCampo();
                    m_estado = Estado::InicioCampo;
                } else if (c == '\n') {
                    ++m_linhaAtual;
                    // A line with no field started is blank: it is skipped and the row's start
                    // line moves past it. Otherwise the line ends the row, so "x;" followed by a
                    // line break gives two fields, the second empty.
                    if (m_estado == Estado::InicioCampo && m_fins.empty()) {
                        m_linhaRegistro = m_linhaAtual;  // a blank line
                    } else {
                        EncerrarCampo();
                        completo = true;
                    }
                } else if (c == '\r') {
                    // the line break's carriage return
                } else {
                    // The rest of the unquoted run, up to the next delimiter, quote or line break,
                    // is copied with one append instead of byte by byte.
                    if (m_estado == Estado::AspaEntreAspas)
                        m_malformado = true;  // text after the closing quote
                    const char *ate = p;
                    while (ate < fim && *ate != ';' && *ate != '\n' && *ate != '\r' && *ate != '"')
                        ++ate;
                    m_dados.push_back(c);
                    m_dados.append(p, size_t(ate - p));
                    p = ate;
                    m_estado = Estado::SemAspas;
                }
                break;
            }
            }
            // The position is saved after each step, so the next iteration or the next call to
            // Proxima resumes at the same byte of the same block.
            m_pos = size_t(p - m_bloco);
        }
        if (EncerrarRegistro())
            return true;
    }
}

}  // namespace tavu::zip
