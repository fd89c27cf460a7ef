#pragma once
#include <QDate>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/TiposDB.h"

class QElapsedTimer;

namespace tavu::db {
class TField;
class TSQLQuery;
}  // namespace tavu::db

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

// Whether two paths name the same file (same device and inode), however each is written: a hard
// link, a symbolic link or another spelling of the folder. False when either does not exist.
bool MesmoArquivo(const QString &a, const QString &b);

// Creates the Logs folder of the program folder when missing, readable by the program's user (or
// the group sharing the folder) only: it keeps the activity log and archived databases, both with
// personal data. Returns its path.
QString PastaLogsManutencao();

// Moves an imported file into Logs as `destino`: renamed where the file system allows, so that at
// every moment the file is under one of the two names, else copied beside `destino` and renamed
// into place before the original is removed. An existing `destino` is replaced only when
// `substituir`. The archive is readable by the program's user (or the group sharing the folder)
// only. False (with `erro`) when the file could not be archived; the original is then where it was.
bool ArquivarImportado(const QString &arquivo, const QString &destino, bool substituir, QString *erro = nullptr);

// How the last import ended.
enum class TSituacaoImportacao {
    Importado,      // rows committed and the file archived
    JaImportado,    // the file's rows were imported before, or every declaration of it is already in
                    // the database (a copy of it): nothing written
    Recusado,       // not an earlier database of this system (or the database in use): nothing written
    Falhou,         // a statement was refused: nothing written
    NaoArquivado,   // rows committed (or already there), but the file could not be moved into Logs
};

// The fixed lists that drive the copy.
struct TListasImportacao
{
    QStringList tabelas;        // tables copied, parents first
    QStringList colunasChave;   // columns whose values are replaced by new keys
    QStringList tabelasGen;     // tables whose key columns receive new keys from their generators
    static TListasImportacao Padrao();
};

// "N declarações já existiam no banco de dados e não foram duplicadas" (singular for one).
QString TextoRepetidas(int quantidade);

// The import routine. Works on the data modules of the run: reads the current version on
// scModulo, opens scBackup on the file, upgrades it, builds the statements (new keys through
// ProximoCodigo on the main connection), runs them on scModulo in one transaction and archives the
// file in Logs. A file that cannot be read as an earlier database is refused with its reason.
//
// Exactly once: the routine reads the file's rows into a fingerprint (SHA-256 of what it read) and
// records it in TB_IMPORTACAO inside the transaction that writes the rows; a file whose fingerprint
// is recorded is not imported again. A child row (owner, activity, form of operation) whose
// company is not in the same file is skipped and counted. A declaration identical to one already in
// the database (DeclaracoesIguais.h) is not imported again, and counted.
//
// The statements go to the activity log once they are committed, exactly as generated. A failure
// writes instead a short record (uLogFalhaImportacao.h), so that an import tried again at every
// start cannot fill the disk with its statements.
class TImportacaoDados
{
public:
    IProgressoImportacao *Progresso = nullptr;
    TListasImportacao Listas = TListasImportacao::Padrao();
    // A file already imported is archived (the installation import finishing an interrupted run)
    // instead of being refused (restore).
    bool ArquivarSeJaImportado = false;

    // `arquivo` empty means TAVU_BKP.FDB of the program folder. True when the rows were imported
    // and committed and the file was archived without error. Never raises: Situacao() and Motivo()
    // tell how it ended.
    bool Executar(const QString &arquivo);

    TSituacaoImportacao Situacao() const { return m_situacao; }
    // What the clerk is told when the import did not succeed (Portuguese, names the file); may end
    // with the engine's text as detail. Empty after success.
    const QString &Motivo() const { return m_motivo; }
    // The file's fingerprint (hexadecimal), once its rows were read.
    const QString &ImpressaoDigital() const { return m_impressao; }
    // Child rows skipped for want of their company, per table.
    const QMap<QString, int> &Ignorados() const { return m_ignorados; }
    // Declarations of the file already in the database, not imported again.
    int Repetidas() const { return m_quantidadeRepetidas; }
    // The record of the last failure, when one was written.
    const QString &LogFalha() const { return m_logFalha; }

    // The statements of the last run, in generation order, as logged.
    const QStringList &Sentencas() const { return m_sentencas; }
    const TMapaChaves &Mapa() const { return m_mapa; }

    // Where the time of the last run went, for benchmarks and support.
    struct TTempos
    {
        // nanoseconds
        qint64 preparo = 0, leitura = 0, geracao = 0, impressao = 0, chaves = 0, log = 0, execucao = 0, arquivo = 0,
               total = 0;
    };
    const TTempos &Tempos() const { return m_tempos; }

private:
    struct TColunas;
    struct TGeracao;

    // The run, step by step.
    void Reiniciar();
    void LerListas();
    void Liberar(const QElapsedTimer &relogio);
    void RegistrarFalha(const QString &arquivo, const QString &erro);
    bool Importar(const QString &arquivo);
    bool RecusadoDeFora(const QString &arquivo);
    bool Preparar(const QString &arquivo, int *total);
    int ContarLinhas();
    bool GerarComChaves(const QString &arquivo);
    bool ImportadoAntes(const QString &arquivo, bool registrar);
    bool Aplicar(const QString &arquivo, bool registrar);

    // The statements of every table, table by table and row by row.
    void GerarSentencas();
    void GerarTabela(TGeracao &g, const QString &tabela);
    int LerTabela(db::TSQLQuery &q, const QString &tabela);
    TColunas ColunasDaTabela(const QString &tabela, const QList<db::TField *> &campos);
    enum class TDestino { Copiar, Orfa, Repetida };
    TDestino Destino(const db::TSQLQuery &q, int linha, const TColunas &colunas) const;
    struct TLinhaPreparada;
    TDestino GerarLinha(const db::TSQLQuery &q, int l, const QString &tabela, const TColunas &colunas, QString *sql,
                    QString *linha, TLinhaPreparada *pronta);
    void ReservarChaves(const db::TSQLQuery &q, int linhas, const QString &tabela, const TColunas &colunas);
    QString NovaChave(const QString &tabela);

    void ProcurarRepetidas();
    bool JaExistentes(const QString &arquivo);
    void GravarRegistro();
    void RegistrarFalhaComSentencas(const QString &arquivo, const QString &erro, qsizetype recusada,
                                    bool todasExecutadas);
    bool JaRegistrado(QString *quando);
    bool Arquivar(const QString &arquivo, bool importadoAgora);
    void Recusar(const QString &arquivo, const QString &motivo, const QString &detalhe = QString());
    TSituacaoImportacao m_situacao = TSituacaoImportacao::Falhou;
    QString m_motivo;
    QString m_impressao;
    QMap<QString, int> m_ignorados;
    int m_empresas = 0;
    QStringList m_sentencas;
    // What the activity log receives after the commit: the statements and the per-table notes,
    // in generation order.
    QStringList m_registro;
    QList<QPair<QString, int>> m_porTabela;
    // Old company keys of the declarations already in the database.
    QSet<QString> m_repetidas;
    int m_quantidadeRepetidas = 0;
    QString m_logFalha;
    // What runs in place of each statement: the values bound to its table's prepared INSERT
    // (m_comandos), or, with no command, the statement's text itself.
    struct TLinhaPreparada
    {
        int comando = -1;
        QList<QVariant> valores;
    };
    QStringList m_comandos;
    QList<TLinhaPreparada> m_linhas;
    // The block of new keys being handed out, drawn at once per table.
    qint64 m_proximaChave = 0, m_fimChaves = 0;
    TMapaChaves m_mapa;
    TTempos m_tempos;
};

// The routine as restore calls it (a file already imported is refused).
bool ImportarDados(const QString &arquivo, IProgressoImportacao *progresso = nullptr);

}  // namespace tavu
