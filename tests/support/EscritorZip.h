#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct archive;
struct archive_entry;

// Zips written as the Receita Federal publishes its open data, for the tests and the benchmark.
namespace tavu::teste {

// One row of its text files: every field in double quotes (a quote inside doubled), joined by ";",
// in ISO-8859-1, ended by a line break.
QByteArray LinhaCSV(const QStringList &campos);

// Writes a new zip `arquivo` holding `conteudo` as its one file `nomeInterno` (deflated), dated
// `data` (now when invalid).
void EscreverZip(const QString &arquivo, const QString &nomeInterno, const QByteArray &conteudo,
                 const QDateTime &data = QDateTime());

// A zip written a block at a time, for contents larger than memory should hold.
class EscritorZip
{
public:
    // `nivel` is the deflate level (0-9); below 0, the library's default.
    EscritorZip(const QString &arquivo, const QString &nomeInterno, const QDateTime &data = QDateTime(),
                int nivel = -1);
    ~EscritorZip();
    EscritorZip(const EscritorZip &) = delete;
    EscritorZip &operator=(const EscritorZip &) = delete;
    void Escrever(const QByteArray &bytes);
    void Fechar();

private:
    ::archive *m_zip = nullptr;
    ::archive_entry *m_entrada = nullptr;
};

}  // namespace tavu::teste
