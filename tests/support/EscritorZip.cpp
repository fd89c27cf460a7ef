/*
 * Writes zips that hold one file, through libarchive. The constructor opens the zip and writes the
 * entry's header, Escrever appends data to that entry, and Fechar closes and frees both handles.
 * EscreverZip runs that sequence for content already in memory, and LinhaCSV builds the text lines
 * such entries hold.
 */
#include "tests/support/EscritorZip.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

namespace tavu::teste {

QByteArray LinhaCSV(const QStringList &campos)
{
    QByteArray linha;
    for (int i = 0; i < campos.size(); ++i) {
        if (i)
            linha += ';';
        QString c = campos[i];
        // Quotes are doubled before the field is wrapped, e.g. BAR "DO ZÉ" becomes "BAR ""DO ZÉ"""
        // in the line.
        c.replace(QLatin1Char('"'), QLatin1String("\"\""));
        linha += '"' + c.toLatin1() + '"';
    }
    return linha + '\n';
}

EscritorZip::EscritorZip(const QString &arquivo, const QString &nomeInterno, const QDateTime &data, int nivel)
{
    m_zip = archive_write_new();
    archive_write_set_format_zip(m_zip);
    if (nivel >= 0)
        archive_write_set_options(m_zip, QStringLiteral("zip:compression-level=%1").arg(nivel).toLatin1().constData());
    if (archive_write_open_filename(m_zip, QFile::encodeName(arquivo).constData()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(m_zip));
    m_entrada = archive_entry_new();
    archive_entry_set_pathname(m_entrada, nomeInterno.toLatin1().constData());
    archive_entry_set_filetype(m_entrada, AE_IFREG);
    archive_entry_set_perm(m_entrada, 0644);
    // The entry keeps whole seconds only.
    archive_entry_set_mtime(m_entrada, (data.isValid() ? data : QDateTime::currentDateTime()).toSecsSinceEpoch(), 0);
    if (archive_write_header(m_zip, m_entrada) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(m_zip));
}

EscritorZip::~EscritorZip() { Fechar(); }

void EscritorZip::Escrever(const QByteArray &bytes)
{
    if (archive_write_data(m_zip, bytes.constData(), size_t(bytes.size())) < 0)
        throw std::runtime_error(archive_error_string(m_zip));
}

void EscritorZip::Fechar()
{
    // A null handle means the zip is already closed, so a second call, such as the destructor's
    // after an explicit Fechar, does nothing.
    if (!m_zip)
        return;
    archive_write_close(m_zip);
    archive_write_free(m_zip);
    archive_entry_free(m_entrada);
    m_zip = nullptr;
    m_entrada = nullptr;
}

void EscreverZip(const QString &arquivo, const QString &nomeInterno, const QByteArray &conteudo, const QDateTime &data)
{
    EscritorZip zip(arquivo, nomeInterno, data);
    zip.Escrever(conteudo);
    zip.Fechar();
}

}  // namespace tavu::teste
