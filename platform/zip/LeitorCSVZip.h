#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <string>
#include <vector>

struct archive;

// Rows of the semicolon-separated text file held in a zip, read as a stream: the file is inflated
// a block at a time and never written to disk, so memory does not grow with its size.
//
// The text is ISO-8859-1, one row per line, fields separated by ";". A field may be in double
// quotes, which it then needs to hold ";", a line break or a quote (written twice: "a ""b"" c").
// No header line is expected. Every regular file of the zip is read, one after the other.
namespace tavu::zip {

class LeitorCSVZip
{
public:
    // Opens `arquivo`. Raises tavu::ErroES, with a Portuguese message naming the file, when it
    // cannot be read or is not a zip; the same happens later, in Proxima, when it is damaged or
    // cut short.
    explicit LeitorCSVZip(const QString &arquivo);
    ~LeitorCSVZip();
    LeitorCSVZip(const LeitorCSVZip &) = delete;
    LeitorCSVZip &operator=(const LeitorCSVZip &) = delete;

    // Rows with another number of fields (when above 0), or with a quote out of place, are skipped:
    // counted in Ignoradas() and told to AoIgnorar with the line where they begin.
    int CamposEsperados = 0;
    std::function<void(qint64 linha, const QString &motivo)> AoIgnorar;

    // Reads the next row; false at the end of the last file.
    bool Proxima();

    // The fields of the row just read: the bytes as in the file (quotes taken off, doubled quotes
    // made single), valid until the next call; or as text.
    int Campos() const { return int(m_fins.size()); }
    QByteArrayView Bruto(int i) const;
    QString Texto(int i) const { return QString::fromLatin1(Bruto(i)); }

    // The line (1 for the first of the inner file) where the row just read begins.
    qint64 Linha() const { return m_linhaRegistro; }
    qint64 Ignoradas() const { return m_ignoradas; }
    const QString &Arquivo() const { return m_arquivo; }
    // Name and modification time of the inner file being read.
    const QString &NomeInterno() const { return m_nomeInterno; }
    const QDateTime &DataInterna() const { return m_dataInterna; }
    // Bytes of the zip read so far (for progress against its size).
    qint64 BytesLidos() const;

private:
    bool ProximoArquivoInterno();
    bool LerBloco();
    void Falhar(const QString &oque) const;
    void EncerrarCampo() { m_fins.push_back(int(m_dados.size())); }
    bool EncerrarRegistro();

    QString m_arquivo;
    ::archive *m_zip = nullptr;
    bool m_temArquivoInterno = false;
    bool m_fim = false;
    QString m_nomeInterno;
    QDateTime m_dataInterna;

    const char *m_bloco = nullptr;
    size_t m_tamBloco = 0, m_pos = 0;

    enum class Estado { InicioCampo, EntreAspas, AspaEntreAspas, SemAspas };
    Estado m_estado = Estado::InicioCampo;
    bool m_malformado = false;
    // The fields of the row, one after the other: a plain buffer, as a row's bytes are appended
    // a field at a time, millions of times in a large file.
    std::string m_dados;
    std::vector<int> m_fins;  // where each field ends in m_dados
    qint64 m_linhaAtual = 1, m_linhaRegistro = 0, m_inicioRegistro = 1, m_ignoradas = 0;
};

}  // namespace tavu::zip
