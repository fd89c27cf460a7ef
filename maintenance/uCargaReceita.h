#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace tavu::db {
class TSQLConnection;
}  // namespace tavu::db

// Load of the municipality's slice of the CNPJ register that the Receita Federal publishes every
// month as open data: zips of semicolon-separated text, read in place as streams.
namespace tavu {

// Where a load reports its progress; answering false cancels it (nothing is changed).
class IProgressoCarga
{
public:
    virtual ~IProgressoCarga() = default;
    // `lidos` of the `total` bytes of the zips read; `arquivo` (name only) is being read.
    virtual bool Avancar(const QString &arquivo, qint64 lidos, qint64 total) = 0;
};

// The zips of a download folder, each list in name order. Names are matched with case ignored:
// Estabelecimentos*.zip, Empresas*.zip, Socios*.zip, Simples*.zip, Municipios*.zip.
struct TArquivosReceita
{
    QStringList estabelecimentos, empresas, socios, simples, municipios;
    static TArquivosReceita DaPasta(const QString &pasta);
    QStringList Todos() const { return estabelecimentos + empresas + socios + simples + municipios; }
};

// The installation's municipality in the Receita's own code: Config.ini [Receita] Municipio of the
// program folder; empty when unset.
QString MunicipioReceitaConfigurado();

// The rows of a Municipios zip (code, name), in file order. Raises tavu::ErroES for a broken file.
QList<QPair<QString, QString>> LerMunicipiosReceita(const QString &arquivo);

// The municipality of the last load, empty when none (or the tables are not there yet).
QString MunicipioUltimaCarga(db::TSQLConnection &conexao);

enum class TSituacaoCarga { Carregado, Recusado, Falhou, Cancelado };

// One load: the establishments of the Estabelecimentos zips whose municipality is the one given,
// then the companies, partners and Simples options of their CNPJ bases, and every municipality of
// the Municipios zip. Memory holds the kept CNPJ bases, never a file.
//
// It runs in one transaction that first removes the previous load: a load that fails or is
// cancelled leaves the previous one as it was. A broken zip stops it with a message naming the
// file; a bad line (wrong number of fields, a quote out of place, an invalid CNPJ or date, a text
// the column cannot hold) is skipped, counted, and logged with its file and line.
class TCargaReceita
{
public:
    IProgressoCarga *Progresso = nullptr;

    // Brings the structure forward (tables, menu entry) first. True when the load was committed.
    // Never raises: Situacao() and Motivo() tell how it ended.
    bool Executar(db::TSQLConnection &conexao, const QString &pasta, const QString &municipio);

    TSituacaoCarga Situacao() const { return m_situacao; }
    // Portuguese, for the clerk: why it did not load (empty after success).
    const QString &Motivo() const { return m_motivo; }

    struct TContagens
    {
        int estabelecimentos = 0, empresas = 0, socios = 0, simples = 0, municipios = 0;
        qint64 ignoradas = 0;
    };
    const TContagens &Contagens() const { return m_contagens; }
    // The date of the files (their text files' modification date).
    const QDate &DataArquivos() const { return m_dataArquivos; }
    // A sentence telling what was loaded.
    QString Resumo() const;

private:
    struct TLeitura;
    void Carregar(db::TSQLConnection &conexao, const QString &pasta, const QString &municipio);
    // The load's entry in the record of imports (TB_IMPORTACAO, kind "Receita Federal").
    void RegistrarImportacao(db::TSQLConnection &conexao, const QString &pasta, const QString &municipio);

    TSituacaoCarga m_situacao = TSituacaoCarga::Falhou;
    QString m_motivo;
    TContagens m_contagens;
    QDate m_dataArquivos;
};

// The load as a monthly scheduled run does it (`tavu --carregar-receita <pasta>`), on the database
// open on `conexao`: the municipality of Config.ini [Receita] Municipio, else the last load's;
// progress lines on `saida`, what went wrong on `erros`. Returns the exit status: 0 loaded, 1 not.
int CarregarReceitaLinhaDeComando(db::TSQLConnection &conexao, const QString &pasta, FILE *saida, FILE *erros);

}  // namespace tavu
