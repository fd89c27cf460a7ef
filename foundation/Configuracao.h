#pragma once
#include "foundation/Sessao.h"

#include <QList>
#include <QPair>
#include <QString>

// Config.ini: the installation's connection, sign-in and host-list settings.
namespace tavu {

// A Windows-style ini file: [section] headers, key=value lines, ';' starting a comment line.
// Section and key names compare with case ignored; the first occurrence wins; values keep their
// case, lose surrounding blanks and one pair of enclosing quotes. Text is UTF-8, or Windows-1252
// when it is not valid UTF-8.
class TArquivoIni
{
public:
    TArquivoIni() = default;
    explicit TArquivoIni(const QString &arquivo) { Carregar(arquivo); }

    // Reads the file; a missing or unreadable file leaves the object empty. Returns whether it was read.
    bool Carregar(const QString &arquivo);
    void CarregarTexto(const QString &texto);

    // The value, or `valorPadrao` when the section or the key is missing (an empty value is a value).
    QString Ler(const QString &secao, const QString &chave, const QString &valorPadrao = QString()) const;

private:
    struct Secao
    {
        QString nome;
        QList<QPair<QString, QString>> valores;
    };
    QList<Secao> m_secoes;
};

// The Config.ini to read: the one in `pastaPrograma` if it exists, otherwise "../Geral/Config.ini"
// relative to the current directory if that exists; empty when neither does.
QString ArquivoConfiguracao(const QString &pastaPrograma);

// Reads the configuration into the session state (connection, sign-in and host-list items) and the
// installation settings below. Only one file is read; a missing file, section or key gives the default.
// `pastaPrograma` empty means the executable's folder.
void LerConfiguracao(TSessao &sessao, const QString &pastaPrograma = QString());
// Same, from an already loaded file.
void AplicarConfiguracao(const TArquivoIni &ini, TSessao &sessao);

// True when the host names a Firebird server rather than the embedded engine ("localhost" in any
// case, or nothing).
bool HostDeServidor(const QString &host);

// True when the declaration screens and maintenance work on the server of the main connection too
// (Config/UsaServidor with a server host), so every workstation shares one database.
bool ModuloNoServidor(const TSessao &sessao);

// Password of the database user SYSDBA given to every connection (Config/SenhaBanco).
QString SenhaBanco();
void DefinirSenhaBanco(const QString &senha);  // empty restores the default

}  // namespace tavu
