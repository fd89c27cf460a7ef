/*
 * Loads the Receita Federal's register, zipped CSV files found in one folder, into the
 * TB_RECEITA_* tables for one municipality, replacing the previous load inside a single
 * transaction. TCargaReceita::Executar checks the municipality code and the folder, ensures the
 * tables exist, and calls Carregar, which empties the tables and reads the establishments first,
 * keeping those of the municipality. Their CNPJ bases then filter the company, partner and Simples
 * files, and the municipality list is loaded whole. Each kind of file goes through TLeitura::Ler
 * with a layout and a per-row filter, and Converter turns fields into bound values. A header row
 * in TB_RECEITA_CARGA and an entry in TB_IMPORTACAO close the load; a cancel from the progress
 * callback, or any error, rolls all of it back.
 */
#include "maintenance/uCargaReceita.h"

#include "foundation/Autoria.h"
#include "foundation/Configuracao.h"
#include "foundation/uFuncoes.h"
#include "foundation/uLog.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "maintenance/uImportacao.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"
#include "platform/zip/LeitorCSVZip.h"

#include <QCollator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include <csignal>

namespace tavu {

namespace {

// Suffix appended to every log line of this load.
const QString kOrigem = QStringLiteral(" (CarregarReceita)");

// How a field of a file is stored: a text of at most `tamanho` characters, a date (YYYYMMDD, "0"
// or "00000000" for none), a sum with a decimal comma, or not stored by itself.
enum class TTipo { Texto, Data, Valor, Nenhum };

// One field of a file: its column name (only a label when tipo is Nenhum), how it is stored and,
// read only for Texto, the most characters it may hold.
struct TColuna
{
    const char *nome;
    TTipo tipo;
    int tamanho;
};

// One kind of file: its fields, in file order, and the table they go to. `chave` names the
// columns the loader fills itself, ahead of the fields.
struct TLayout
{
    const char *tabela;
    // Bound before the fields, from the values the layout's filter pushes into `valores`, so the
    // filter must add exactly these, in this order.
    QList<const char *> chave;
    // Every field of the line is listed, stored or not, because Converter reads field i of the
    // reader by its position here and the reader is told to expect exactly this many fields.
    QList<TColuna> campos;
};

// The file splits the CNPJ into base, order and check digits; only the base is stored as a field,
// while the full 14-character CNPJ is the key filled by the filter, so order and check digits are
// Nenhum.
const TLayout kEstabelecimentos = {
    "TB_RECEITA_ESTABELECIMENTO",
    {"NR_CNPJ"},
    {{"NR_CNPJ_BASICO", TTipo::Texto, 8},
     {"cnpj_ordem", TTipo::Nenhum, 0},
     {"cnpj_dv", TTipo::Nenhum, 0},
     {"TP_MATRIZ_FILIAL", TTipo::Texto, 1},
     {"NM_FANTASIA", TTipo::Texto, 150},
     {"TP_SITUACAO", TTipo::Texto, 2},
     {"DT_SITUACAO", TTipo::Data, 0},
     {"CD_MOTIVO_SITUACAO", TTipo::Texto, 2},
     {"NM_CIDADE_EXTERIOR", TTipo::Texto, 100},
     {"CD_PAIS", TTipo::Texto, 3},
     {"DT_INICIO_ATIVIDADE", TTipo::Data, 0},
     {"CD_CNAE_PRINCIPAL", TTipo::Texto, 7},
     {"DS_CNAE_SECUNDARIAS", TTipo::Texto, 2000},
     {"TP_LOGRADOURO", TTipo::Texto, 20},
     {"DS_LOGRADOURO", TTipo::Texto, 150},
     {"NR_NUMERO", TTipo::Texto, 10},
     {"DS_COMPLEMENTO", TTipo::Texto, 200},
     {"NM_BAIRRO", TTipo::Texto, 100},
     {"NR_CEP", TTipo::Texto, 8},
     {"UF_ESTABELECIMENTO", TTipo::Texto, 2},
     {"CD_MUNICIPIO", TTipo::Texto, 4},
     {"NR_DDD1", TTipo::Texto, 4},
     {"NR_TELEFONE1", TTipo::Texto, 9},
     {"NR_DDD2", TTipo::Texto, 4},
     {"NR_TELEFONE2", TTipo::Texto, 9},
     {"NR_DDD_FAX", TTipo::Texto, 4},
     {"NR_FAX", TTipo::Texto, 9},
     {"DS_EMAIL", TTipo::Texto, 150},
     {"DS_SITUACAO_ESPECIAL", TTipo::Texto, 100},
     {"DT_SITUACAO_ESPECIAL", TTipo::Data, 0}}};
// Index of CD_MUNICIPIO in kEstabelecimentos.campos, counting from zero (base 0, order 1, check
// digits 2, … municipality 20); it must follow any field added before it.
constexpr int kCampoMunicipio = 20;

// No key column: the base is stored as a field and the filter keeps one row per base.
const TLayout kEmpresas = {"TB_RECEITA_EMPRESA",
                           {},
                           {{"NR_CNPJ_BASICO", TTipo::Texto, 8},
                            {"NM_RAZAO_SOCIAL", TTipo::Texto, 200},
                            {"CD_NATUREZA_JURIDICA", TTipo::Texto, 4},
                            {"CD_QUALIFICACAO_RESPONSAVEL", TTipo::Texto, 2},
                            {"VL_CAPITAL_SOCIAL", TTipo::Valor, 0},
                            {"TP_PORTE", TTipo::Texto, 2},
                            {"DS_ENTE_FEDERATIVO", TTipo::Texto, 100}}};

// ID_SOCIO is a running number drawn from TLeitura::idSocio, since one base can have many
// partners.
const TLayout kSocios = {"TB_RECEITA_SOCIO",
                         {"ID_SOCIO"},
                         {{"NR_CNPJ_BASICO", TTipo::Texto, 8},
                          {"TP_SOCIO", TTipo::Texto, 1},
                          {"NM_SOCIO", TTipo::Texto, 200},
                          {"NR_CPF_CNPJ", TTipo::Texto, 14},
                          {"CD_QUALIFICACAO", TTipo::Texto, 2},
                          {"DT_ENTRADA", TTipo::Data, 0},
                          {"CD_PAIS", TTipo::Texto, 3},
                          {"NR_CPF_REPRESENTANTE", TTipo::Texto, 11},
                          {"NM_REPRESENTANTE", TTipo::Texto, 200},
                          {"CD_QUALIFICACAO_REPRESENTANTE", TTipo::Texto, 2},
                          {"TP_FAIXA_ETARIA", TTipo::Texto, 1}}};

// Like the companies, kept once per base of a kept establishment.
const TLayout kSimples = {"TB_RECEITA_SIMPLES",
                          {},
                          {{"NR_CNPJ_BASICO", TTipo::Texto, 8},
                           {"IN_SIMPLES", TTipo::Texto, 1},
                           {"DT_OPCAO_SIMPLES", TTipo::Data, 0},
                           {"DT_EXCLUSAO_SIMPLES", TTipo::Data, 0},
                           {"IN_MEI", TTipo::Texto, 1},
                           {"DT_OPCAO_MEI", TTipo::Data, 0},
                           {"DT_EXCLUSAO_MEI", TTipo::Data, 0}}};

// Every municipality of the file is kept, not only the one loaded; a repeated code is a bad line.
const TLayout kMunicipios = {"TB_RECEITA_MUNICIPIO",
                             {},
                             {{"CD_MUNICIPIO", TTipo::Texto, 4}, {"NM_MUNICIPIO", TTipo::Texto, 100}}};

// Every table of a load, children first, as they are emptied.
const QStringList kTabelas = {QStringLiteral("TB_RECEITA_SOCIO"),      QStringLiteral("TB_RECEITA_SIMPLES"),
                              QStringLiteral("TB_RECEITA_EMPRESA"),    QStringLiteral("TB_RECEITA_ESTABELECIMENTO"),
                              QStringLiteral("TB_RECEITA_MUNICIPIO"),  QStringLiteral("TB_RECEITA_CARGA")};

// Bad lines logged per file: a file broken line after line would otherwise fill the log.
constexpr int kLinhasNoLog = 1000;

// Thrown by TLeitura::Avancar when the progress callback says stop; it is no std::exception, so
// Executar catches it apart from errors and reports a cancel rather than a failure.
struct Cancelada {};

// Key columns first, then each stored field, one placeholder per column; for kMunicipios this
// gives "INSERT INTO TB_RECEITA_MUNICIPIO (CD_MUNICIPIO,NM_MUNICIPIO) VALUES (?,?)". Ler binds by
// position, so this order must match the values it collects.
QString SQLInsert(const TLayout &l)
{
    QStringList colunas, marcas;
    for (const char *c : l.chave) {
        colunas << QString::fromLatin1(c);
        marcas << QStringLiteral("?");
    }
    for (const TColuna &c : l.campos) {
        if (c.tipo == TTipo::Nenhum)
            continue;
        colunas << QString::fromLatin1(c.nome);
        marcas << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromLatin1(l.tabela), colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
}

// A base or order of a CNPJ: digits or capital letters.
bool Alfanumerico(QByteArrayView v, qsizetype tamanho)
{
    // A wrong length fails at once, so an empty field is refused for any positive size.
    if (v.size() != tamanho)
        return false;
    return std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

bool SoDigitos(QByteArrayView v)
{
    // True for an empty view too, so the callers check the length first.
    return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Turns the fields of a row into the values bound to the table's INSERT, after the key values
// already in `valores`. Empty texts are stored as NULL. False (with `motivo`) for a bad line.
bool Converter(const zip::LeitorCSVZip &l, const TLayout &layout, QVariantList &valores, QString *motivo)
{
    // `i` indexes both the layout and the reader's fields of the current row.
    for (int i = 0; i < layout.campos.size(); ++i) {
        const TColuna &c = layout.campos[i];
        // Raw bytes of the reader, valid only until its next row.
        const QByteArrayView bruto = l.Bruto(i);
        switch (c.tipo) {
        case TTipo::Nenhum:
            // Nothing is bound, as SQLInsert left no column for this field.
            break;
        case TTipo::Texto: {
            // ISO-8859-1 control characters have no place in a register and some have none in the
            // database's character set either.
            for (char ch : bruto) {
                const auto u = static_cast<unsigned char>(ch);
                // Refuses the C0 range (tab included) and 0x7F–0x9F; bytes from 0xA0 up are
                // Latin-1 letters and pass. The test runs on the raw bytes before trimming, so
                // even a surrounding tab refuses the line.
                if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
                    *motivo = QStringLiteral("caractere de controle no campo %1").arg(QString::fromLatin1(c.nome));
                    return false;
                }
            }
            // Trimmed before measuring, so padding does not count: "  ABC " fits a size of 3.
            const QString texto = QString::fromLatin1(bruto).trimmed();
            if (texto.size() > c.tamanho) {
                *motivo = QStringLiteral("campo %1 com %2 caracteres (cabem %3)")
                              .arg(QString::fromLatin1(c.nome))
                              .arg(texto.size())
                              .arg(c.tamanho);
                return false;
            }
            // A field of spaces alone is stored as NULL too, since the test is on the trimmed
            // text.
            valores << (texto.isEmpty() ? QVariant() : QVariant(texto));
            break;
        }
        case TTipo::Data: {
            const QByteArrayView d = bruto.trimmed();
            if (d.isEmpty() || d == "0" || d == "00000000") {
                // A null of type QDate, so the driver still knows the parameter's type.
                valores << QVariant(QMetaType(QMetaType::QDate));
                break;
            }
            // Anything but eight digits, or eight digits that are no calendar date such as
            // "20230230", leaves the date invalid and refuses the line.
            const QDate data = d.size() == 8 && SoDigitos(d)
                                   ? QDate::fromString(QString::fromLatin1(d), QStringLiteral("yyyyMMdd"))
                                   : QDate();
            if (!data.isValid()) {
                *motivo = QStringLiteral("data inválida no campo %1: \"%2\"")
                              .arg(QString::fromLatin1(c.nome), QString::fromLatin1(d));
                return false;
            }
            valores << data;
            break;
        }
        case TTipo::Valor: {
            QString v = QString::fromLatin1(bruto).trimmed();
            if (v.isEmpty()) {
                // A typed null for an empty sum, as for dates.
                valores << QVariant(QMetaType(QMetaType::Double));
                break;
            }
            // "1000,50" becomes "1000.50", read as 1000.5; a sum with thousands points such as
            // "1.000,50" becomes "1.000.50" and refuses the line.
            v.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double n = v.toDouble(&ok);
            if (!ok) {
                *motivo = QStringLiteral("valor inválido no campo %1: \"%2\"")
                              .arg(QString::fromLatin1(c.nome), QString::fromLatin1(bruto));
                return false;
            }
            valores << n;
            break;
        }
        }
    }
    // `valores` now holds the key values followed by one value per stored field.
    return true;
}

// Readable zips whose names start with `prefixo`, as full paths; the order decides which of two
// repeated CNPJs or bases is kept, since the first one read wins.
QStringList Zips(const QDir &pasta, const QString &prefixo)
{
    QStringList nomes = pasta.entryList({prefixo + QStringLiteral("*.zip")}, QDir::Files | QDir::Readable);
    // Estabelecimentos2 before Estabelecimentos10.
    QCollator ordem;
    ordem.setNumericMode(true);
    std::sort(nomes.begin(), nomes.end(), [&](const QString &a, const QString &b) { return ordem.compare(a, b) < 0; });
    QStringList caminhos;
    for (const QString &n : nomes)
        caminhos << pasta.filePath(n);
    return caminhos;
}

}  // namespace

// ------------------------------------------------------------------------------------------------

TArquivosReceita TArquivosReceita::DaPasta(const QString &pasta)
{
    // One list per kind of file; a folder that does not exist gives empty lists.
    QDir d(pasta);
    d.setFilter(QDir::Files);
    TArquivosReceita a;
    a.estabelecimentos = Zips(d, QStringLiteral("Estabelecimentos"));
    a.empresas = Zips(d, QStringLiteral("Empresas"));
    a.socios = Zips(d, QStringLiteral("Socios"));
    a.simples = Zips(d, QStringLiteral("Simples"));
    a.municipios = Zips(d, QStringLiteral("Municipios"));
    return a;
}

// The municipality code set in the [Receita] section of the maintenance program's configuration,
// trimmed.
QString MunicipioReceitaConfigurado()
{
    const TArquivoIni ini(ArquivoConfiguracao(PastaProgramaManutencao()));
    return ini.Ler(QStringLiteral("Receita"), QStringLiteral("Municipio")).trimmed();
}

// Code and name of each municipality of a Municipios zip, trimmed, in file order; the reader is
// told to expect two fields per line.
QList<QPair<QString, QString>> LerMunicipiosReceita(const QString &arquivo)
{
    zip::LeitorCSVZip l(arquivo);
    l.CamposEsperados = 2;
    QList<QPair<QString, QString>> municipios;
    while (l.Proxima())
        municipios.append({l.Texto(0).trimmed(), l.Texto(1).trimmed()});
    return municipios;
}

// The municipality of the last load, or an empty string when the table has no row, the statement
// fails or the connection raises. Carregar empties the table and writes a single row per load, so
// the first row is the last load.
QString MunicipioUltimaCarga(db::TSQLConnection &conexao)
{
    try {
        QSqlQuery q(conexao.Banco());
        if (q.exec(QStringLiteral("SELECT CD_MUNICIPIO FROM TB_RECEITA_CARGA")) && q.next())
            return q.value(0).toString().trimmed();
    } catch (const std::exception &) {
        // No connection: no last load to tell.
    }
    return QString();
}

// ------------------------------------------------------------------------------------------------

// The reading of the files of one load, inside its transaction.
struct TCargaReceita::TLeitura
{
    // The load whose progress, ignored count and file date this reading updates.
    TCargaReceita &carga;
    db::TSQLConnection &conexao;
    // Progress compares `antes` plus the bytes read of the current zip against `total`.
    qint64 total = 0, antes = 0;  // bytes of all zips; of the zips already read
    // Filled only by the establishments' filter, read by the later files' filters, so the
    // establishments must be read first.
    QSet<QByteArray> bases;       // CNPJ bases of the kept establishments
    // Cleared at the start of each Ler, so repeats are found across all the zips of one table but
    // never across tables.
    QSet<QByteArray> vistos;      // keys already written to the table being filled
    // Incremented before use, so the first partner gets 1.
    int idSocio = 0;

    // Without a Progresso the load never cancels; a false from it leaves Ler and Carregar as
    // Cancelada up to Executar.
    void Avancar(const QString &arquivo, qint64 lidos)
    {
        if (carga.Progresso && !carga.Progresso->Avancar(QFileInfo(arquivo).fileName(), lidos, total))
            throw Cancelada{};
    }

    // Reads every zip of `arquivos` with `layout`; `manter` says whether a row is kept (and sets
    // its key values). Returns the rows written.
    template <class Manter>
    int Ler(const QStringList &arquivos, const TLayout &layout, Manter manter)
    {
        // One prepared statement per table, reused for every row; a statement the engine refuses
        // to prepare aborts the load.
        QSqlQuery insert(conexao.Banco());
        insert.setForwardOnly(true);
        if (!insert.prepare(SQLInsert(layout)))
            throw ErroBanco(db::TSQLConnection::MensagemErro(insert.lastError()));
        vistos.clear();
        int gravadas = 0;
        QVariantList valores;
        for (const QString &arquivo : arquivos) {
            const QString nome = QFileInfo(arquivo).fileName();
            EscreverLog(QStringLiteral("Lendo ") + nome + kOrigem);
            zip::LeitorCSVZip l(arquivo);
            l.CamposEsperados = int(layout.campos.size());
            int noLog = 0;
            qint64 ignoradas = 0;
            // Every skipped line is counted, but only the first kLinhasNoLog of each file are
            // logged; both counters start again for each file.
            const auto ignorar = [&](qint64 linha, const QString &motivo) {
                ++ignoradas;
                if (++noLog <= kLinhasNoLog)
                    EscreverLog(QStringLiteral("Linha ignorada do cadastro da Receita Federal: arquivo ") + nome +
                                QStringLiteral(", linha ") + QString::number(linha) + QStringLiteral(": ") + motivo +
                                kOrigem);
            };
            // Lines the reader refuses itself go through the same callback, so they are counted
            // and logged alike.
            l.AoIgnorar = ignorar;
            // The establishments' layout is known by the very pointer of its table name; the
            // newest date the reader gives among their zips becomes the date of the register.
            if (layout.tabela == kEstabelecimentos.tabela) {
                const QDate data = l.DataInterna().date();
                if (!carga.m_dataArquivos.isValid() || data > carga.m_dataArquivos)
                    carga.m_dataArquivos = data;
            }
            qint64 linhas = 0;
            while (l.Proxima()) {
                // Progress every 8192 lines keeps the callback cheap; a cancel therefore lands
                // within 8192 lines.
                if (++linhas % 8192 == 0)
                    Avancar(arquivo, antes + l.BytesLidos());
                valores.clear();
                QString motivo;
                // Cleared first so key values come first. The filter answers true to keep (having
                // added its key values), false to pass over silently (another municipality or
                // base), or no value to pass over a bad line, with `motivo`.
                const std::optional<bool> mantida = manter(l, valores, &motivo);
                if (!mantida)
                    ignorar(l.Linha(), motivo);
                if (!mantida.value_or(false))
                    continue;
                // Runs after the filter, so fields of rows passed over are never decoded.
                if (!Converter(l, layout, valores, &motivo)) {
                    ignorar(l.Linha(), motivo);
                    continue;
                }
                // SQLInsert and Converter walk the same layout, so the values match the
                // placeholders one to one.
                for (qsizetype i = 0; i < valores.size(); ++i)
                    insert.bindValue(int(i), valores[i]);
                // A row the engine refuses aborts the whole load with its file and line, and
                // Executar rolls back everything written.
                if (!insert.exec())
                    throw ErroBanco(QStringLiteral("O arquivo \"%1\", linha %2, não pôde ser gravado: %3")
                                        .arg(nome)
                                        .arg(l.Linha())
                                        .arg(db::TSQLConnection::MensagemErro(insert.lastError())));
                ++gravadas;
            }
            // The whole zip is counted once done, so the next file starts from there; this Avancar
            // also lets a cancel land between files.
            antes += QFileInfo(arquivo).size();
            Avancar(arquivo, antes);
            // noLog counts all bad lines: with 1500 of them, 1000 are logged and one line tells of
            // 500 more.
            if (noLog > kLinhasNoLog)
                EscreverLog(QStringLiteral("Mais %1 linhas ignoradas do arquivo ").arg(noLog - kLinhasNoLog) + nome +
                            kOrigem);
            carga.m_contagens.ignoradas += ignoradas;
        }
        // Rows written over all the zips of this layout.
        return gravadas;
    }

    // A row of a CNPJ base: kept when the base is one of the kept establishments', once per base
    // where the table holds one row per base.
    std::optional<bool> DaBase(const zip::LeitorCSVZip &l, bool umaPorBase)
    {
        // A view of the reader's bytes, cheap to look up; only a base that is kept is copied.
        const QByteArray base = Chave(l.Bruto(0));
        // Bases outside the kept establishments are rows of other municipalities and are passed
        // over silently.
        if (!bases.contains(base))
            return false;
        if (umaPorBase) {
            // A second row of a base is a bad line, so the caller logs it; the first is kept.
            if (vistos.contains(base))
                return std::nullopt;
            // A deep copy: the key shares the reader's buffer, which the next row overwrites.
            vistos.insert(QByteArray(base.constData(), base.size()));
        }
        return true;
    }

    // The field as a key to look up, over the reader's own bytes (valid until its next row): most
    // rows of a file are of other municipalities and are looked up only to be passed over.
    static QByteArray Chave(QByteArrayView campo) { return QByteArray::fromRawData(campo.data(), campo.size()); }
};

// The state is reset first, so a refused or failed run never shows the counts of an earlier one;
// true only when the load was committed.
bool TCargaReceita::Executar(db::TSQLConnection &conexao, const QString &pasta, const QString &municipio)
{
    m_situacao = TSituacaoCarga::Falhou;
    m_motivo.clear();
    m_contagens = {};
    m_dataArquivos = QDate();

    const QString pastaNativa = QDir::toNativeSeparators(pasta);
    // Exactly four digits, with no trimming: "123", "12345" and " 1234" are all refused.
    static const QRegularExpression quatroDigitos(QStringLiteral("^\\d{4}$"));
    if (!quatroDigitos.match(municipio).hasMatch()) {
        m_situacao = TSituacaoCarga::Recusado;
        m_motivo = municipio.isEmpty()
                       ? QStringLiteral("O município não foi informado: escolha-o na tela, ou informe o seu código na "
                                        "Receita Federal no Config.ini (seção [Receita], Municipio=).")
                       : QStringLiteral("O código de município \"%1\" não é um código da Receita Federal (quatro "
                                        "dígitos, como em Municipios.zip).")
                             .arg(municipio);
        return false;
    }
    // Only the establishment zips are required; a kind of file that is absent just loads no rows.
    if (TArquivosReceita::DaPasta(pasta).estabelecimentos.isEmpty()) {
        m_situacao = TSituacaoCarga::Recusado;
        m_motivo = QStringLiteral("A pasta \"%1\" não tem os arquivos Estabelecimentos*.zip do cadastro da Receita "
                                  "Federal; nada foi carregado.")
                       .arg(pastaNativa);
        return false;
    }

    EscreverLog(QStringLiteral("Carregando o cadastro da Receita Federal da pasta ") + pastaNativa +
                QStringLiteral(", município ") + municipio + kOrigem);
    try {
        db::TSQLQuery consulta;
        consulta.SetSQLConnection(&conexao);
        // The tables are ensured before the load's transaction starts, so they exist when it
        // empties and fills them.
        GarantirEstruturaReceita(conexao, consulta);
        // Everything from the deletion to the import entry is in this transaction, so a failure or
        // cancel leaves the previous register whole.
        conexao.StartTransaction();
        Carregar(conexao, pasta, municipio);
        conexao.Commit();
    } catch (const Cancelada &) {
        // Rolled back and counts cleared, so Resumo tells of nothing half loaded.
        conexao.Rollback();
        m_situacao = TSituacaoCarga::Cancelado;
        m_motivo = QStringLiteral("A carga do cadastro da Receita Federal foi cancelada; o cadastro carregado antes "
                                  "continua como estava.");
        EscreverLog(QStringLiteral("Carga do cadastro da Receita Federal cancelada; nada foi alterado") + kOrigem);
        m_contagens = {};
        return false;
    } catch (const std::exception &e) {
        try {
            // The error may come before StartTransaction (from GarantirEstruturaReceita), hence
            // the check; a failing rollback is swallowed so the first error is the one reported.
            if (conexao.InTransaction())
                conexao.Rollback();
        } catch (const std::exception &) {
            // The rollback of a lost connection: the engine drops the transaction itself.
        }
        const QString erro = QString::fromUtf8(e.what());
        m_situacao = TSituacaoCarga::Falhou;
        m_motivo = QStringLiteral("Não foi possível carregar o cadastro da Receita Federal; o cadastro carregado "
                                  "antes continua como estava.\n\n") +
                   erro;
        EscreverLog(QStringLiteral("Erro ao carregar o cadastro da Receita Federal da pasta ") + pastaNativa + kOrigem +
                    QStringLiteral(" --- Erro: ") + erro);
        m_contagens = {};
        return false;
    }
    m_situacao = TSituacaoCarga::Carregado;
    // The summary is logged only for a committed load.
    EscreverLog(Resumo() + kOrigem);
    return true;
}

// Runs inside the caller's transaction. The order counts: tables emptied, establishments read to
// fill the bases, then companies, partners and Simples filtered by them, then municipalities, the
// header and the import entry.
void TCargaReceita::Carregar(db::TSQLConnection &conexao, const QString &pasta, const QString &municipio)
{
    const TArquivosReceita arquivos = TArquivosReceita::DaPasta(pasta);
    TLeitura leitura{*this, conexao};
    // The size of all the files of the load, for the progress.
    for (const QString &a : arquivos.Todos())
        leitura.total += QFileInfo(a).size();

    for (const QString &tabela : kTabelas)
        conexao.ExecuteDirect(QStringLiteral("DELETE FROM ") + tabela);

    // The code has just been checked to be four ASCII digits, so Latin-1 gives it exactly.
    const QByteArray codigo = municipio.toLatin1();
    m_contagens.estabelecimentos = leitura.Ler(
        arquivos.estabelecimentos, kEstabelecimentos,
        [&](const zip::LeitorCSVZip &l, QVariantList &valores, QString *motivo) -> std::optional<bool> {
            // Another municipality: passed over silently, not counted as ignored.
            if (l.Bruto(kCampoMunicipio).trimmed() != QByteArrayView(codigo))
                return false;
            const QByteArrayView basico = l.Bruto(0), ordem = l.Bruto(1), dv = l.Bruto(2);
            // Base "12345678", order "0001" and check digits "95" give "12345678000195".
            const QByteArray cnpj = basico.toByteArray() + ordem.toByteArray() + dv.toByteArray();
            // Base and order may hold capital letters, the check digits only digits, and the whole
            // must pass ValidarCNPJCPF.
            if (!Alfanumerico(basico, 8) || !Alfanumerico(ordem, 4) || dv.size() != 2 || !SoDigitos(dv) ||
                !ValidarCNPJCPF(QString::fromLatin1(cnpj))) {
                *motivo = QStringLiteral("CNPJ inválido: \"%1\"").arg(QString::fromLatin1(cnpj));
                return std::nullopt;
            }
            // A CNPJ repeated in a later line or zip is a bad line; the first one read stays.
            if (leitura.vistos.contains(cnpj)) {
                *motivo = QStringLiteral("CNPJ repetido: %1").arg(QString::fromLatin1(cnpj));
                return std::nullopt;
            }
            leitura.vistos.insert(cnpj);
            // The base is recorded only for a valid, kept establishment.
            leitura.bases.insert(basico.toByteArray());
            // The NR_CNPJ key, bound ahead of the fields as the layout's key list says.
            valores << QString::fromLatin1(cnpj);
            return true;
        });
    // Builds the filter for companies and Simples; `umaPorBase` is captured by value because the
    // returned filter outlives this call, while `leitura` lives through all of Carregar.
    const auto daBase = [&](bool umaPorBase) {
        return [&leitura, umaPorBase](const zip::LeitorCSVZip &l, QVariantList &, QString *motivo) {
            const std::optional<bool> r = leitura.DaBase(l, umaPorBase);
            if (!r)
                *motivo = QStringLiteral("CNPJ básico repetido: %1").arg(l.Texto(0));
            return r;
        };
    };
    m_contagens.empresas = leitura.Ler(arquivos.empresas, kEmpresas, daBase(true));
    // Every partner of a kept base is kept, with no repeat check.
    m_contagens.socios = leitura.Ler(arquivos.socios, kSocios,
                                     [&](const zip::LeitorCSVZip &l, QVariantList &valores, QString *) {
                                         if (!leitura.bases.contains(TLeitura::Chave(l.Bruto(0))))
                                             return std::optional<bool>(false);
                                         valores << ++leitura.idSocio;
                                         return std::optional<bool>(true);
                                     });
    m_contagens.simples = leitura.Ler(arquivos.simples, kSimples, daBase(true));
    m_contagens.municipios = leitura.Ler(
        arquivos.municipios, kMunicipios, [&](const zip::LeitorCSVZip &l, QVariantList &, QString *motivo) {
            // An owning copy of the trimmed code, so it can be stored in `vistos` as it is.
            const QByteArray codigoLinha = l.Bruto(0).trimmed().toByteArray();
            if (leitura.vistos.contains(codigoLinha)) {
                *motivo = QStringLiteral("município repetido: %1").arg(QString::fromLatin1(codigoLinha));
                return std::optional<bool>();
            }
            leitura.vistos.insert(codigoLinha);
            return std::optional<bool>(true);
        });

    QSqlQuery cabecalho(conexao.Banco());
    cabecalho.prepare(QStringLiteral(
        "INSERT INTO TB_RECEITA_CARGA (DT_ARQUIVOS, DT_CARGA, CD_MUNICIPIO, NM_PASTA, NR_ESTABELECIMENTOS, "
        "NR_EMPRESAS, NR_SOCIOS, NR_SIMPLES, NR_MUNICIPIOS, NR_IGNORADAS) VALUES (?,CURRENT_TIMESTAMP,?,?,?,?,?,?,?,?)"));
    // DT_ARQUIVOS falls back to today when no establishment zip gave a valid date; the folder is
    // cut to 255 characters and the ignored count, a qint64, to INT_MAX.
    const QVariantList valores = {m_dataArquivos.isValid() ? m_dataArquivos : QDate::currentDate(),
                                  municipio,
                                  QDir::toNativeSeparators(QDir(pasta).absolutePath()).left(255),
                                  m_contagens.estabelecimentos,
                                  m_contagens.empresas,
                                  m_contagens.socios,
                                  m_contagens.simples,
                                  m_contagens.municipios,
                                  qMin<qint64>(m_contagens.ignoradas, INT_MAX)};
    for (qsizetype i = 0; i < valores.size(); ++i)
        cabecalho.bindValue(int(i), valores[i]);
    if (!cabecalho.exec())
        throw ErroBanco(db::TSQLConnection::MensagemErro(cabecalho.lastError()));
    // Written in the same transaction, so a rollback takes the import entry with it.
    RegistrarImportacao(conexao, pasta, municipio);
}

void TCargaReceita::RegistrarImportacao(db::TSQLConnection &conexao, const QString &pasta, const QString &municipio)
{
    // The load is kept beside the files imported, in the same transaction: "Histórico de
    // Importações" lists it with its date, who and where. Every load is an entry of its own, so its
    // key is drawn from what it loaded and the moment.
    const QString dataArquivos = m_dataArquivos.isValid() ? m_dataArquivos.toString(QStringLiteral("dd/MM/yyyy"))
                                                          : QStringLiteral("data desconhecida");
    const QString nome = QStringLiteral("Receita Federal de %1, município %2: %3")
                             .arg(dataArquivos, municipio, QDir::toNativeSeparators(QDir(pasta).absolutePath()));
    // SHA-256 in hex (64 characters) of the name, the UTC moment in milliseconds and the process
    // id, so two loads of the same folder still get different keys.
    const QByteArray chave =
        QCryptographicHash::hash((QStringLiteral("RECEITA|") + nome + QLatin1Char('|') +
                                  QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char('|') +
                                  QString::number(QCoreApplication::applicationPid()))
                                     .toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex();
    QSqlQuery q(conexao.Banco());
    q.prepare(QStringLiteral("INSERT INTO TB_IMPORTACAO (DS_IMPRESSAO, NM_ARQUIVO, DT_IMPORTACAO, NR_EMPRESAS, "
                             "TP_IMPORTACAO, NR_PROPRIETARIOS, NR_REPETIDAS, NR_IGNORADAS, NM_USUARIO, NM_ESTACAO) "
                             "VALUES (?, ?, CURRENT_TIMESTAMP, ?, ?, ?, NULL, ?, ?, ?)"));
    // The key goes in DS_IMPRESSAO, establishments in NR_EMPRESAS, partners in NR_PROPRIETARIOS;
    // NR_REPETIDAS stays NULL; user and workstation are cut to 80 and 255 characters.
    const QVariantList valores = {QString::fromLatin1(chave),
                                  nome.left(255),
                                  qMin<qint64>(m_contagens.estabelecimentos, INT_MAX),
                                  QStringLiteral("Receita Federal"),
                                  qMin<qint64>(m_contagens.socios, INT_MAX),
                                  qMin<qint64>(m_contagens.ignoradas, INT_MAX),
                                  UsuarioSessao().left(80),
                                  EstacaoTrabalho().left(255)};
    for (qsizetype i = 0; i < valores.size(); ++i)
        q.bindValue(int(i), valores[i]);
    if (!q.exec())
        throw ErroBanco(db::TSQLConnection::MensagemErro(q.lastError()));
}

QString TCargaReceita::Resumo() const
{
    // With no date of the files the date part comes out empty, as an invalid QDate formats to an
    // empty string.
    return QStringLiteral("Cadastro da Receita Federal de %1 carregado: %2 estabelecimentos, %3 empresas, %4 sócios, "
                          "%5 opções do Simples, %6 municípios; %7 linhas ignoradas")
        .arg(m_dataArquivos.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(m_contagens.estabelecimentos)
        .arg(m_contagens.empresas)
        .arg(m_contagens.socios)
        .arg(m_contagens.simples)
        .arg(m_contagens.municipios)
        .arg(m_contagens.ignoradas);
}

// ------------------------------------------------------------------------------------------------

namespace {

// A line per file and per tenth of the whole, for a log of a scheduled run.
class TProgressoTexto : public IProgressoCarga
{
public:
    // The stream is only written to, never closed here.
    explicit TProgressoTexto(FILE *saida) : m_saida(saida) {}
    bool Avancar(const QString &arquivo, qint64 lidos, qint64 total) override
    {
        // 350 of 1000 bytes gives tenth 3 and prints " 35%"; a line is printed only when the file
        // or the tenth changes, and m_decimo starts at -1 so the first call always prints.
        const int decimo = total > 0 ? int(lidos * 10 / total) : 0;
        if (arquivo != m_arquivo || decimo != m_decimo) {
            m_arquivo = arquivo;
            m_decimo = decimo;
            std::fprintf(m_saida, "%3d%%  %s\n", total > 0 ? int(lidos * 100 / total) : 0, qPrintable(arquivo));
            std::fflush(m_saida);
        }
        // The program keeps SIGTERM and SIGINT blocked from the engine: a stop asked for while the
        // files are read cancels the load, which then leaves the previous one as it was.
        sigset_t pendentes;
        sigemptyset(&pendentes);
        // sigpending only looks at the blocked signals waiting, without taking them; a pending
        // SIGTERM or SIGINT answers false, which cancels the load, and a failing sigpending lets
        // it go on.
        return !(sigpending(&pendentes) == 0 &&
                 (sigismember(&pendentes, SIGTERM) == 1 || sigismember(&pendentes, SIGINT) == 1));
    }

private:
    FILE *m_saida;
    QString m_arquivo;
    int m_decimo = -1;
};

}  // namespace

// The municipality comes from the configuration, else from the last load; if both are empty
// Executar refuses it with its message. Returns 0 on success and 1 otherwise, with the reason
// written to `erros`.
int CarregarReceitaLinhaDeComando(db::TSQLConnection &conexao, const QString &pasta, FILE *saida, FILE *erros)
{
    QString municipio = MunicipioReceitaConfigurado();
    if (municipio.isEmpty())
        municipio = MunicipioUltimaCarga(conexao);
    std::fprintf(saida, "Carregando o cadastro da Receita Federal de %s (município %s)\n",
                 qPrintable(QDir::toNativeSeparators(pasta)), qPrintable(municipio));
    TProgressoTexto progresso(saida);
    TCargaReceita carga;
    carga.Progresso = &progresso;
    if (!carga.Executar(conexao, pasta, municipio)) {
        std::fprintf(erros, "%s\n", qPrintable(carga.Motivo()));
        return 1;
    }
    std::fprintf(saida, "%s.\n", qPrintable(carga.Resumo()));
    return 0;
}

}  // namespace tavu
