#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/TiposDB.h"

// Import of the declarations of an earlier database file into the current database: the routine
// shared by restore and the installation import, and the pieces it is built from.
namespace tavu {

// Where the import reports its progress (the main window's progress group in the program).
class IProgressoImportacao
{
public:
    virtual ~IProgressoImportacao() = default;
    virtual void Iniciar(int total) = 0;  // shows the progress at 0 of `total`
    virtual void Avancar() = 0;           // one statement generated
    virtual void Aguardar() {}            // still working (called often while statements run)
    virtual void Encerrar() = 0;          // hides it again
};

// Program folder (where TAVU.FDB, TAVU_INST.fdb and Logs live). Defaults to the executable's
// folder; tests point it elsewhere (empty restores the default).
QString PastaProgramaManutencao();
void DefinirPastaProgramaManutencao(const QString &pasta);

inline const QString kArquivoInstalacao = QStringLiteral("TAVU_INST.fdb");
inline const QString kArquivoBackupPadrao = QStringLiteral("TAVU_BKP.FDB");

// Name, without folder, under which an imported file is archived in Logs: `prefixo` ("TAVU_BKP" or
// "TAVU_INST") + day + month (no leading zeros) + four-digit year + ".FDB".
QString NomeArquivoArquivado(const QString &prefixo, const QDate &dia);

// Whether `arquivo` (any folder) is the installation file, its name compared in upper case.
bool EArquivoInstalacao(const QString &arquivo);

// A column name as it may appear in a generated statement: a plain identifier is written as it is;
// anything else is quoted, so a name read from a file cannot change what the statement does.
QString NomeColunaSQL(const QString &nome);

// Rendering of one value in a generated INSERT: texts quoted with inner quotes doubled, dates
// 'mm/dd/yyyy', numbers with "." as decimal point, an empty value (NULL or '') as null.
QString ValorSQL(const QVariant &valor, db::TFieldType tipo, int escala = 0);

// Old key -> new key, per key column. Each (column, old value) is entered once, when its new key
// is drawn.
class TMapaChaves
{
public:
    // The new key of `valorAntigo` in `coluna`, or nullptr.
    const QString *Procurar(const QString &coluna, const QString &valorAntigo) const;
    void Incluir(const QString &coluna, const QString &valorAntigo, const QString &valorNovo);
    int Quantidade() const { return m_quantidade; }
    void Limpar();

private:
    QHash<QString, QHash<QString, QString>> m_porColuna;
    int m_quantidade = 0;
};

// The fixed lists that drive the copy.
struct TListasImportacao
{
    QStringList tabelas;        // tables copied, parents first
    QStringList colunasChave;   // columns whose values are replaced by new keys
    QStringList tabelasGen;     // tables whose key columns receive new keys from their generators
    static TListasImportacao Padrao();
};

// The import routine. Works on the data modules of the run: reads the current version on
// scModulo, opens scBackup on the file, upgrades it, builds the statements (new keys through
// ProximoCodigo on the main connection), runs them on scModulo in one transaction and archives the
// file in Logs. Errors opening the file or reading its module row are raised to the caller.
class TImportacaoDados
{
public:
    IProgressoImportacao *Progresso = nullptr;
    TListasImportacao Listas = TListasImportacao::Padrao();

    // `arquivo` empty means TAVU_BKP.FDB of the program folder. True when the rows were imported
    // and committed and the file was archived without error.
    bool Executar(const QString &arquivo);

    // The statements of the last run, in generation order, as logged.
    const QStringList &Sentencas() const { return m_sentencas; }
    const TMapaChaves &Mapa() const { return m_mapa; }

    // Where the time of the last run went, for benchmarks and support.
    struct TTempos
    {
        // nanoseconds
        qint64 preparo = 0, leitura = 0, geracao = 0, chaves = 0, log = 0, execucao = 0, arquivo = 0, total = 0;
    };
    const TTempos &Tempos() const { return m_tempos; }

private:
    void GerarSentencas(const QString &arquivo);
    QString NovaChave(const QString &tabela);
    QStringList m_sentencas;
    TMapaChaves m_mapa;
    TTempos m_tempos;
};

// The routine as restore and the installation import call it.
bool ImportarDados(const QString &arquivo, IProgressoImportacao *progresso = nullptr);

}  // namespace tavu
