/*
 * Runs a query object's SQL on its TSQLConnection and turns the Qt driver's results into field
 * definitions and packed records. The statement is kept as lines, and its parameters are found
 * again when the text changes; each run turns ":NAME" parameters into positional ones and binds
 * their values in order of appearance. Rows are read through a TLeitura cursor that fetches in
 * batches, trims fixed-width text and decodes text blobs, with field types taken from the engine's
 * type code and, when the column's table is known, from the connection's catalogue. A read outside
 * a transaction that meets a lost server is tried once more, and "SELECT FIRST 0 * FROM T" field
 * lists are kept on the connection. Plano asks the client library directly for a prepared
 * statement's plan.
 */
#include "platform/db/TSQLQuery.h"

#include <QRegularExpression>
#include <QSqlResult>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/TSQLConnection.h"
#include "platform/os/Erro.h"

#include <dlfcn.h>

namespace tavu::db {

namespace {

// Firebird's SQL type codes (XSQLVAR.sqltype without the nullable bit).
enum : int {
    SqlText = 452, SqlVarying = 448, SqlShort = 500, SqlLong = 496, SqlFloat = 482, SqlDouble = 480,
    SqlDFloat = 530, SqlTimestamp = 510, SqlBlob = 520, SqlTypeTime = 560, SqlTypeDate = 570,
    SqlInt64 = 580, SqlBoolean = 32764
};

// Post-processing of a fetched value.
enum Conversao : quint8 { Nenhuma, AparaFixo, TextoBlob };

// The engine's type code decides first; only a code not listed falls through to the Qt value type,
// and anything else gives ftUnknown.
TFieldType TipoDoCampo(const QSqlField &f, const TColunaCatalogo *col)
{
    // A nullable column reports its code with the lowest bit set, so clearing it makes, for
    // example, 453 read as 452 (ftFixedChar).
    const int sqltype = f.typeID() & ~1;
    // The driver's precision is read as the number of decimal places (it becomes the BCD scale
    // below), so an integer code with precision above zero is treated as NUMERIC/DECIMAL.
    const bool escalado = f.precision() > 0;
    switch (sqltype) {
    case SqlVarying: return ftString;
    case SqlText: return ftFixedChar;
    case SqlShort: return escalado ? ftBCD : ftSmallint;
    case SqlLong: return escalado ? ftBCD : ftInteger;
    case SqlInt64: return escalado ? ftBCD : ftLargeint;
    case SqlFloat: case SqlDouble: case SqlDFloat: return ftFloat;
    case SqlTimestamp: return ftDateTime;
    case SqlTypeTime: return ftTime;
    case SqlTypeDate: return ftDate;
    case SqlBoolean: return ftBoolean;
    case SqlBlob:
        if (col)
            return col->subTipo == 1 ? ftMemo : ftBlob;
        // Without the catalogue: the driver reports a text blob's character set as its precision.
        return f.precision() > 0 ? ftMemo : ftBlob;
    default:
        break;
    }
    switch (f.metaType().id()) {
    case QMetaType::QString: return ftString;
    case QMetaType::Int: return ftInteger;
    case QMetaType::LongLong: return ftLargeint;
    case QMetaType::Double: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    case QMetaType::Bool: return ftBoolean;
    default: return ftUnknown;
    }
}

bool EhDDL(const QString &sql)
{
    // Only the first whitespace-separated word counts: "\n  alter table X ..." is trimmed to
    // "alter", upper-cased to "ALTER" and taken as DDL.
    const QString inicio = sql.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    return inicio == QLatin1String("CREATE") || inicio == QLatin1String("ALTER") ||
           inicio == QLatin1String("DROP") || inicio == QLatin1String("RECREATE");
}

}  // namespace

TSQLQuery::TSQLQuery(QObject *parent) : TDataSet(parent) {}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::SetSQLConnection(TSQLConnection *c)
{
    // A query left open on the old connection is closed; setting the same connection again keeps
    // it open.
    if (c != m_conexao)
        Close();
    m_conexao = c;
}

QStringList &TSQLQuery::SQL()
{
    return m_sql;
}

void TSQLQuery::SetSQL(const QString &texto)
{
    m_sql = texto.split(QLatin1Char('\n'));
    SincronizarParametros();
}

void TSQLQuery::SetSQL(const QStringList &linhas)
{
    m_sql = linhas;
    SincronizarParametros();
}

void TSQLQuery::SincronizarParametros()
{
    const QString texto = SQLText();
    // The scan is skipped only when the text is unchanged and either parameters were found or no
    // colon could start one; an unchanged text that has a colon but no parameters is scanned again
    // on each call.
    if (texto == m_textoParametros && (m_params.Count() > 0 || !texto.contains(QLatin1Char(':'))))
        return;
    m_textoParametros = texto;
    m_params.Redefinir(ExtrairParametros(texto));
}

TParams &TSQLQuery::Params()
{
    SincronizarParametros();
    return m_params;
}

TParam &TSQLQuery::ParamByName(const QString &nome)
{
    return Params().ParamByName(nome);
}

namespace {

// Prepares `sql` (":NAME" parameters turned into "?") on `q` and binds the values.
void PrepararEVincular(QSqlQuery &q, const QString &sql, TParams &params, const QString &dono, TSQLConnection *conexao)
{
    QString posicional;
    QStringList ordem;
    // Fills the text with "?" in place of each parameter and the parameter names in the order they
    // appear, which is the order values are bound in.
    ExtrairParametros(sql, &posicional, &ordem);
    // An empty or blank statement is refused before the driver sees it.
    if (posicional.trimmed().isEmpty())
        throw ErroBanco(dono + QStringLiteral("No SQL statement available"));
    if (!q.prepare(posicional))
        TSQLConnection::LancarErro(conexao, q.lastError());
    for (const QString &nome : ordem) {
        const TParam *p = params.FindParam(nome);
        // A parameter named in the text but absent from the list raises instead of binding a null.
        if (!p)
            throw ErroBanco(QStringLiteral("Parameter '%1' not found").arg(nome));
        q.addBindValue(p->Value());
    }
}

}  // namespace

QSqlQuery TSQLQuery::NovoComando(const QString &dono)
{
    if (!m_conexao)
        throw ErroBanco(dono + QStringLiteral("Missing SQLConnection"));
    // Parameters are brought up to date here so that text edited through the SQL() reference is
    // scanned again before binding.
    SincronizarParametros();
    QSqlQuery q(m_conexao->Banco());
    // Rows can only be read forward, which is all TLeitura does.
    q.setForwardOnly(true);
    return q;
}

void TSQLQuery::Prepare()
{
    // Only checks that the statement prepares; the prepared command is discarded when it goes out
    // of scope.
    QSqlQuery q = NovoComando(objectName() + QStringLiteral(": "));
    QString posicional;
    ExtrairParametros(SQLText(), &posicional);
    if (!q.prepare(posicional))
        TSQLConnection::LancarErro(m_conexao, q.lastError());
}

int TSQLQuery::ExecSQL()
{
    QSqlQuery q = NovoComando(objectName() + QStringLiteral(": "));
    PrepararEVincular(q, SQLText(), m_params, objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": "),
                      m_conexao);
    if (!q.exec())
        TSQLConnection::LancarErro(m_conexao, q.lastError());
    // A SELECT run this way reports 0 rows affected.
    const int linhasAfetadas = q.isSelect() ? 0 : q.numRowsAffected();
    // Caches are forgotten only after the statement succeeded; a failure raised above leaves them
    // as they were.
    if (EhDDL(SQLText()))
        m_conexao->EsquecerCatalogo();
    else
        m_conexao->AvisarExecucao(SQLText());
    return linhasAfetadas;
}

void TSQLQuery::VerificarModificavel() const
{
    // Always raises: rows read by this query cannot be changed through it.
    throw ErroBanco(QStringLiteral("%1: Cannot modify a read-only dataset")
                        .arg(objectName().isEmpty() ? QStringLiteral("SQLQuery") : objectName()));
}

namespace {

// "SELECT FIRST 0 * FROM <table>" and nothing else: a statement that gives a table's fields and
// never a row, the same for the whole life of a connection.
bool SoCamposDaTabela(const QString &texto)
{
    // Only one bare table name of letters, digits, "_" or "$" matches; a WHERE clause or a quoted
    // name does not.
    static const QRegularExpression forma(QStringLiteral("^\\s*SELECT\\s+FIRST\\s+0\\s+\\*\\s+FROM\\s+[A-Z0-9_$]+\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return forma.match(texto).hasMatch();
}

}  // namespace

void TSQLQuery::LerDados(QList<TFieldDef> &defs, QVector<TRegistro> &linhas)
{
    // A table's field list is asked for by every editor it opens: read once per connection.
    const QString texto = SQLText();
    const bool soCampos = m_conexao && SoCamposDaTabela(texto);
    // Whitespace and letter case are evened out, so "select first 0 *  from clientes" and "SELECT
    // FIRST 0 * FROM CLIENTES" share one entry.
    const QString chave = soCampos ? texto.simplified().toUpper() : QString();
    if (soCampos) {
        if (const auto guardada = m_conexao->EstruturaGuardada(chave)) {
            defs = *guardada;
            linhas.clear();
            return;
        }
    }
    // A read outside a transaction that meets a server lost since the last statement (restarted
    // while nobody used the connection) runs again once on a new attachment: reading twice is
    // harmless, and the clerk is not told of a loss that is already over.
    const bool repetivel = m_conexao && !m_conexao->InTransaction();
    try {
        LerDadosUmaVez(defs, linhas);
    } catch (const ErroConexaoPerdida &) {
        if (!repetivel || m_conexao->InTransaction())
            throw;
        // Results of the failed attempt are dropped so the second one does not append to them.
        defs.clear();
        linhas.clear();
        LerDadosUmaVez(defs, linhas);
    }
    // Kept only when no row came back.
    if (soCampos && linhas.isEmpty())
        m_conexao->GuardarEstrutura(chave, std::make_shared<const QList<TFieldDef>>(defs));
}

void TSQLQuery::LerDadosUmaVez(QList<TFieldDef> &defs, QVector<TRegistro> &linhas)
{
    const std::unique_ptr<TLeitura> leitura = AbrirLeituraUmaVez(defs);
    // Batches of 4096 rows are taken until one returns none; the cursor is released when the
    // reading goes out of scope.
    while (leitura->Ler(4096, linhas) > 0) {
    }
}

// Only opening the cursor is tried twice; a loss met later, in Ler, is raised to the caller.
std::unique_ptr<TSQLQuery::TLeitura> TSQLQuery::AbrirLeitura(QList<TFieldDef> &defs)
{
    const bool repetivel = m_conexao && !m_conexao->InTransaction();
    try {
        return AbrirLeituraUmaVez(defs);
    } catch (const ErroConexaoPerdida &) {
        if (!repetivel || m_conexao->InTransaction())
            throw;
        defs.clear();
        return AbrirLeituraUmaVez(defs);
    }
}

std::unique_ptr<TSQLQuery::TLeitura> TSQLQuery::AbrirLeituraUmaVez(QList<TFieldDef> &defs)
{
    const QString dono = objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
    std::unique_ptr<TLeitura> leitura(new TLeitura);
    leitura->m_conexao = m_conexao;
    // The reading owns the command, so the cursor stays open for as long as the reading lives.
    leitura->m_comando = std::make_unique<QSqlQuery>(NovoComando(dono));
    QSqlQuery &q = *leitura->m_comando;
    PrepararEVincular(q, SQLText(), m_params, dono, m_conexao);
    if (!q.exec())
        TSQLConnection::LancarErro(m_conexao, q.lastError());
    // The statement has already run on the server when a non-SELECT is refused here.
    if (!q.isSelect())
        throw ErroBanco(dono + QStringLiteral("Cursor not returned from Query"));

    const QSqlRecord rec = q.record();
    const int n = rec.count();
    std::vector<quint8> &conversoes = leitura->m_conversoes;
    conversoes.assign(size_t(n), Nenhuma);
    QString primeiraTabela;
    QStringList usados;
    defs.clear();
    defs.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QSqlField f = rec.field(i);
        const QString nomeOriginal = f.name().trimmed();
        QString nome = nomeOriginal;
        // Repeated names get a numbered suffix: "ID", "ID", "id" become "ID", "ID_1" and "id_2"
        // ("id_1" clashes with "ID_1" because case is ignored).
        for (int k = 1; usados.contains(nome, Qt::CaseInsensitive); ++k)
            nome = nomeOriginal + QLatin1Char('_') + QString::number(k);
        usados << nome;

        // The driver gives no table for computed columns, so these get no catalogue facts, origin
        // or flags.
        const QString tabela = f.tableName().trimmed().toUpper();
        const TColunaCatalogo *col = nullptr;
        if (!tabela.isEmpty()) {
            const auto &colunas = m_conexao->ColunasDaTabela(tabela);
            // Looked up by the name the engine gave, not the renamed one.
            auto it = colunas.constFind(nomeOriginal.toUpper());
            if (it != colunas.constEnd())
                col = &it.value();
        }
        TFieldDef d;
        d.nome = nome;
        d.tipo = TipoDoCampo(f, col);
        if (d.tipo == ftString || d.tipo == ftFixedChar)
            d.tamanho = col ? col->tamanho : std::max(1, f.length() / 4);  // UTF8: up to 4 bytes a character
        if (d.tipo == ftBCD)
            d.escala = col ? -col->escala : f.precision();
        if (col) {
            if (primeiraTabela.isEmpty())
                primeiraTabela = tabela;
            d.origem = tabela + QLatin1Char('.') + col->nome;
            d.tabelaBase = tabela;
            d.colunaBase = col->nome;
            // Only columns of the first catalogued table can be required, so NOT NULL columns of
            // joined tables are not demanded.
            d.requerido = col->notNull && tabela == primeiraTabela;
            d.flags = pfInUpdate | pfInWhere;
            if (col->chave)
                d.flags |= pfInKey;
        }
        if (d.tipo == ftFixedChar)
            conversoes[size_t(i)] = AparaFixo;
        else if (d.tipo == ftMemo)
            conversoes[size_t(i)] = TextoBlob;
        defs << d;
    }
    return leitura;
}

TSQLQuery::TLeitura::~TLeitura() = default;

int TSQLQuery::TLeitura::Ler(int quantas, QVector<TRegistro> &destino)
{
    // Once the end was reached or the cursor released, further calls read nothing.
    if (m_fim || !m_comando)
        return 0;
    QSqlQuery &q = *m_comando;
    const int n = int(m_conversoes.size());
    // One buffer is reused for every row; Empacotar packs its values into the record.
    TLinha valores(n);
    int lidas = 0;
    while (lidas < quantas) {
        // next() returns false both at the end and on an error, which lastError tells apart.
        if (!q.next()) {
            m_fim = true;
            const QSqlError erro = q.lastError();
            // The cursor's own transaction ends with it.
            m_comando.reset();
            if (erro.isValid())
                TSQLConnection::LancarErro(m_conexao, erro);
            break;
        }
        QVariant *alvo = valores.data();
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            if (v.isNull()) {
                alvo[i] = QVariant();
                continue;
            }
            switch (m_conversoes[size_t(i)]) {
            case AparaFixo: {
                QString s = v.toString();
                qsizetype fim = s.size();
                // Only trailing spaces go: "AB  " becomes "AB", while "  AB" is kept as is.
                while (fim > 0 && s.at(fim - 1) == QLatin1Char(' '))
                    --fim;
                s.truncate(fim);
                alvo[i] = s;
                break;
            }
            case TextoBlob:
                // The bytes of a text blob are decoded as UTF-8, the connection's character set.
                alvo[i] = QString::fromUtf8(v.toByteArray());
                break;
            default:
                alvo[i] = std::move(v);
                break;
            }
        }
        TRegistro r;
        r.Empacotar(valores);
        destino.append(std::move(r));
        ++lidas;
    }
    return lidas;
}

namespace {

// The client library's statement information call (ibase.h), looked up in the library the driver
// already loaded: its header is not part of the runtime packages.
using StatusFb = intptr_t;
using AlcaFb = unsigned int;
using InfoComandoFb = StatusFb (*)(StatusFb *, AlcaFb *, short, const char *, short, char *);
constexpr char kInfoPlano = 22;  // isc_info_sql_get_plan

InfoComandoFb FuncaoInfoComando()
{
    // Looked up once per process; a library or symbol not found leaves it null for good, and Plano
    // then reports the plan as unavailable.
    static const InfoComandoFb f = [] {
        // RTLD_NOLOAD only finds the library if it is already loaded; the call below loads it
        // otherwise.
        void *biblioteca = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!biblioteca)
            biblioteca = dlopen("libfbclient.so.2", RTLD_NOW);
        return biblioteca ? reinterpret_cast<InfoComandoFb>(dlsym(biblioteca, "isc_dsql_sql_info")) : nullptr;
    }();
    return f;
}

}  // namespace

QString TSQLQuery::Plano()
{
    const QString dono = objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
    QSqlQuery q = NovoComando(dono);
    PrepararEVincular(q, SQLText(), m_params, dono, m_conexao);
    // The driver's statement handle; absent when the result has none.
    const QVariant alca = q.result() ? q.result()->handle() : QVariant();
    const InfoComandoFb info = FuncaoInfoComando();
    const QString indisponivel = dono + QStringLiteral("O plano da consulta não está disponível.");
    if (!alca.isValid() || !info)
        throw ErroBanco(indisponivel);
    AlcaFb comando = *static_cast<const AlcaFb *>(alca.constData());
    const char pedido[] = {kInfoPlano};
    QByteArray resposta(32 * 1024, '\0');
    StatusFb status[20] = {};
    info(status, &comando, short(sizeof pedido), pedido, short(resposta.size()), resposta.data());
    // By the status vector convention, status[0] == 1 with a nonzero status[1] reports an error;
    // the reply must also begin with the item that was asked for.
    if ((status[0] == 1 && status[1] != 0) || resposta.at(0) != kInfoPlano)
        throw ErroBanco(indisponivel);
    // The plan's length follows the item byte as two bytes, low byte first: bytes 0x10 and 0x01
    // give 272, and the text starts at offset 3.
    const int tamanho = quint8(resposta.at(1)) | (quint8(resposta.at(2)) << 8);
    return QString::fromUtf8(resposta.mid(3, tamanho)).trimmed();
}

}  // namespace tavu::db
