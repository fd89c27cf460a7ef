/*
 * Brings a Firebird database in use up to the structure the program needs. Column changes are
 * chosen by the stored version, and tables, columns, indexes, menu entries, triggers and
 * procedures are created only when the catalogue lacks them. Most routines first ask the catalogue
 * whether anything is missing and run their statements only then. When a statement fails, they
 * take it as done by another copy of the program if a re-check finds the object. The shared
 * `consulta` is closed before each new SQL and again once read, so one query can be handed to each
 * routine in turn. LerEstadoEstrutura asks all the checks in a single statement.
 */
#include "maintenance/uAtualizacaoEstrutura.h"

#include <functional>

#include <QSqlError>
#include <QSqlQuery>

#include "foundation/uLog.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"
#include "platform/db/TField.h"

namespace tavu {

namespace {

// Joins the lines with newline characters. Each literal is read as Latin-1, so only ASCII or
// Latin-1 text belongs in it.
QString Linhas(std::initializer_list<const char *> linhas)
{
    QStringList l;
    for (const char *s : linhas)
        l << QString::fromLatin1(s);
    return l.join(QLatin1Char('\n'));
}

}  // namespace

// The structure changes a database stored under `versaoOrigem` needs, each with an optional
// impediment query. The version is compared as exact text, so any value not listed here yields no
// steps.
QList<TPassoEstrutura> PassosEstrutura(const QString &versaoOrigem)
{
    // Seven steps, run in list order: the first adds CD_SEQUENCIA to TB_EMPRESA_CNAE, and the rest
    // change TB_EMPRESA and TB_PROPRIETARIO.
    if (versaoOrigem == QLatin1String("1.0.0")) {
        // The owner's complement is widened twice in this release's list of changes; the second
        // finds the column already widened and is refused like any change a file already carries.
        // Both stay, so the steps and what they log match that release.
        const TPassoEstrutura complementoProprietario{Linhas({" ALTER TABLE TB_PROPRIETARIO          ",
                                                              " ALTER COLUMN DS_COMPLEMENTO_PROP                      ",
                                                              " TYPE VARCHAR(80)"}),
                                                      QString()};
        return {
            {QStringLiteral(" ALTER TABLE TB_EMPRESA_CNAE ADD CD_SEQUENCIA INTEGER  "), QString()},
            // Firebird 3 no longer lets a program write RDB$RELATION_FIELDS; SET NOT NULL does the
            // same. The engine checks it against the rows only at commit, and a change refused there
            // leaves its transaction behind in the driver, blocking every later change of the table:
            // so a column still holding NULLs is found first and the step skipped.
            {Linhas({" ALTER TABLE TB_EMPRESA          ", " ALTER DS_LOGRADOURO                      ",
                     " SET NOT NULL"}),
             QStringLiteral("SELECT FIRST 1 1 FROM TB_EMPRESA WHERE DS_LOGRADOURO IS NULL")},
            complementoProprietario,
            {Linhas({" ALTER TABLE TB_EMPRESA          ", " ALTER COLUMN DS_COMPLEMENTO                      ",
                     " TYPE VARCHAR(80)"}),
             QString()},
            {Linhas({" ALTER TABLE TB_EMPRESA          ", " ALTER COLUMN DS_COMPLEMENTO_CONTADOR                      ",
                     " TYPE VARCHAR(80)"}),
             QString()},
            {Linhas({" ALTER TABLE TB_EMPRESA          ", " ALTER COLUMN DS_COMPLEMENTO_CORRESP                      ",
                     " TYPE VARCHAR(80)"}),
             QString()},
            complementoProprietario,
        };
    }
    // Both of these versions need only the widening of NR_INSCRICAO to 15 characters.
    if (versaoOrigem == QLatin1String("1.1.0") || versaoOrigem == QLatin1String("1.1.3"))
        return {{Linhas({" ALTER TABLE TB_EMPRESA ", " ALTER COLUMN NR_INSCRICAO                      ",
                         " TYPE VARCHAR(15)"}),
                 QString()}};
    // Any other version needs no change, and AtualizarEstrutura then returns without logging or
    // touching the connection.
    return {};
}

// The statements alone, in step order, without their impediment queries; nothing is run here.
QStringList PassosAtualizacao(const QString &versaoOrigem)
{
    QStringList sql;
    for (const TPassoEstrutura &p : PassosEstrutura(versaoOrigem))
        sql << p.sql;
    return sql;
}

// Reads NR_VERSAO from the row kSQLVersao returns. An empty result closes the query before raising
// ErroBanco, so the same query can still be used by the caller afterwards.
QString LerVersaoBanco(db::TSQLQuery &consulta)
{
    consulta.Close();
    consulta.SetSQL(kSQLVersao);
    consulta.Open();
    if (consulta.IsEmpty()) {
        consulta.Close();
        throw ErroBanco(QStringLiteral("O banco de dados não tem o registro do módulo TAVU em TB_MODULO."));
    }
    const QString versao = consulta.FieldByName(QStringLiteral("NR_VERSAO"))->AsString();
    consulta.Close();
    return versao;
}

// Returns the version the database had before any step ran, whether its steps ran, were skipped or
// failed. A step failing with a std::exception is swallowed. `conexao` runs the statements, and
// `consulta` reads the version and the impediments.
QString AtualizarEstrutura(db::TSQLConnection &conexao, db::TSQLQuery &consulta, const QString &versaoAtual)
{
    const QString versaoOrigem = LerVersaoBanco(consulta);
    const QList<TPassoEstrutura> passos = PassosEstrutura(versaoOrigem);
    // No steps for this version: no log line and no catalogue reset.
    if (passos.isEmpty())
        return versaoOrigem;

    // `versaoAtual` appears only in this log line; nothing here writes a new version to the
    // database.
    EscreverLog(QStringLiteral("Atualizando a estrutura do banco de dados versão: ") + versaoOrigem +
                QStringLiteral(" para versão: ") + versaoAtual + QStringLiteral(" (tbImportarClick)"));
    for (const TPassoEstrutura &passo : passos) {
        try {
            // An impediment returning any row skips its step for this run. For example, one
            // TB_EMPRESA row with DS_LOGRADOURO NULL leaves the NOT NULL change undone.
            if (!passo.impedimento.isEmpty()) {
                consulta.Close();
                consulta.SetSQL(passo.impedimento);
                consulta.Open();
                const bool impedido = !consulta.IsEmpty();
                consulta.Close();
                if (impedido)
                    continue;
            }
            // Each statement runs on its own through ExecuteDirect, so a failure of one does not
            // stop the later ones.
            conexao.ExecuteDirect(passo.sql);
        } catch (const std::exception &) {
            // A file that already carries the change refuses the statement; nothing to do.
        }
    }
    // The columns just changed must be read afresh by the copy.
    conexao.EsquecerCatalogo();
    return versaoOrigem;
}

// The full import log table, keyed by DS_IMPRESSAO. The six columns after NR_EMPRESAS are nullable
// and are the ones ColunasNovasImportacao lists, so a table created earlier without them can take
// them by ALTER TABLE ADD.
const QString kSQLTabelaImportacao = QStringLiteral(
    "CREATE TABLE TB_IMPORTACAO (\n"
    "    DS_IMPRESSAO                 CHAR(64) CHARACTER SET ASCII NOT NULL,\n"
    "    NM_ARQUIVO                   VARCHAR(255) CHARACTER SET UTF8 NOT NULL,\n"
    "    DT_IMPORTACAO                TIMESTAMP NOT NULL,\n"
    "    NR_EMPRESAS                  INTEGER NOT NULL,\n"
    "    TP_IMPORTACAO                VARCHAR(20) CHARACTER SET UTF8,\n"
    "    NR_PROPRIETARIOS             INTEGER,\n"
    "    NR_REPETIDAS                 INTEGER,\n"
    "    NR_IGNORADAS                 INTEGER,\n"
    "    NM_USUARIO                   VARCHAR(80) CHARACTER SET UTF8,\n"
    "    NM_ESTACAO                   VARCHAR(255) CHARACTER SET UTF8,\n"
    "    CONSTRAINT PK_TB_IMPORTACAO PRIMARY KEY (DS_IMPRESSAO)\n"
    ")");

// The columns of TB_IMPORTACAO a database may lack, with the types kSQLTabelaImportacao gives
// them. They are added in this order, and a change here must be matched there.
const QList<QPair<QString, QString>> &ColunasNovasImportacao()
{
    static const QList<QPair<QString, QString>> colunas = {
        {QStringLiteral("TP_IMPORTACAO"), QStringLiteral("VARCHAR(20) CHARACTER SET UTF8")},
        {QStringLiteral("NR_PROPRIETARIOS"), QStringLiteral("INTEGER")},
        {QStringLiteral("NR_REPETIDAS"), QStringLiteral("INTEGER")},
        {QStringLiteral("NR_IGNORADAS"), QStringLiteral("INTEGER")},
        {QStringLiteral("NM_USUARIO"), QStringLiteral("VARCHAR(80) CHARACTER SET UTF8")},
        {QStringLiteral("NM_ESTACAO"), QStringLiteral("VARCHAR(255) CHARACTER SET UTF8")},
    };
    return colunas;
}

namespace {

// The names from `colunas` that `tabela` does not have, in the order given. The catalogue's names
// are trimmed because it pads them, and they are compared exactly, so names are expected in upper
// case. `tabela` is put into the SQL text as it stands.
QStringList ColunasFaltando(db::TSQLQuery &consulta, const QString &tabela, const QStringList &colunas)
{
    consulta.Close();
    consulta.SetSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1'")
                        .arg(tabela));
    consulta.Open();
    QStringList existentes;
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        existentes << consulta.Fields().first()->AsString();
    consulta.Close();
    QStringList faltando;
    for (const QString &c : colunas)
        if (!existentes.contains(c))
            faltando << c;
    return faltando;
}

// The columns of TB_IMPORTACAO that came after the table itself, on a database that lacks them.
void GarantirColunasImportacao(db::TSQLConnection &conexao, db::TSQLQuery &consulta)
{
    QStringList nomes;
    for (const auto &[nome, tipo] : ColunasNovasImportacao())
        nomes << nome;
    // One catalogue read covers all six columns; nothing more happens when none is missing.
    const QStringList faltando = ColunasFaltando(consulta, QStringLiteral("TB_IMPORTACAO"), nomes);
    if (faltando.isEmpty())
        return;
    EscreverLog(QStringLiteral("Criando as colunas ") + faltando.join(QStringLiteral(", ")) +
                QStringLiteral(" de TB_IMPORTACAO no banco de dados em uso"));
    for (const auto &[nome, tipo] : ColunasNovasImportacao()) {
        // Columns already present are passed over, so a partly upgraded table gets only what it
        // lacks.
        if (!faltando.contains(nome))
            continue;
        try {
            // On a failure the catalogue is read again for this column alone. The error is raised
            // again only when the column is still absent, and that stops the remaining columns.
            conexao.ExecuteDirect(QStringLiteral("ALTER TABLE TB_IMPORTACAO ADD %1 %2").arg(nome, tipo));
        } catch (const std::exception &) {
            // Another copy of the program may have added it a moment ago.
            if (!ColunasFaltando(consulta, QStringLiteral("TB_IMPORTACAO"), {nome}).isEmpty())
                throw;
        }
    }
    // Reached whenever something was missing, even if every ADD was made by another copy.
    conexao.EsquecerCatalogo();
}

}  // namespace

// Makes sure TB_IMPORTACAO exists with every column ColunasNovasImportacao lists. Returns true
// when the table is there at the end. A creation that failed and left no table raises its error
// again.
bool GarantirTabelaImportacao(db::TSQLConnection &conexao, db::TSQLQuery &consulta)
{
    // Asks RDB$RELATIONS through the shared query, closing it before and after.
    const auto existe = [&] {
        consulta.Close();
        consulta.SetSQL(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TB_IMPORTACAO'"));
        consulta.Open();
        const bool r = !consulta.IsEmpty();
        consulta.Close();
        return r;
    };
    // An existing table may predate its newest columns, so they are checked. This path calls no
    // EsquecerCatalogo itself; GarantirColunasImportacao calls it when it adds any column.
    if (existe()) {
        GarantirColunasImportacao(conexao, consulta);
        return true;
    }
    EscreverLog(QStringLiteral("Criando a tabela TB_IMPORTACAO no banco de dados em uso (tbImportarClick)"));
    try {
        // The full CREATE already carries every column, so a successful creation needs no column
        // check.
        conexao.ExecuteDirect(kSQLTabelaImportacao);
    } catch (const std::exception &) {
        // Another copy of the program may have created it a moment ago.
        if (!existe())
            throw;
        // The table another copy made may lack columns its version did not know, so they are added
        // here.
        GarantirColunasImportacao(conexao, consulta);
    }
    conexao.EsquecerCatalogo();
    // Read again after the catalogue reset; false only if the table has gone again by now.
    return existe();
}

// Four objects: the history header table, its descending index on company and history key, the
// table of changed values keyed by history key and order, and the generator.
// GarantirTabelasHistorico and LerEstadoEstrutura take a sum of 4 over exactly these names as
// complete, so another object here needs both queries changed.
const QStringList &SQLTabelasHistorico()
{
    // The same statements are in schema/ddl.sql.
    static const QStringList sql = {
        QStringLiteral(R"(CREATE TABLE TB_HISTORICO (
    ID_HISTORICO                 BIGINT NOT NULL,
    ID_EMPRESA                   INTEGER NOT NULL,
    DT_HISTORICO                 TIMESTAMP NOT NULL,
    TP_ACAO                      CHAR(1) CHARACTER SET ASCII NOT NULL,
    NM_USUARIO                   VARCHAR(100) CHARACTER SET UTF8 NOT NULL,
    NM_ESTACAO                   VARCHAR(255) CHARACTER SET UTF8 NOT NULL,
    DS_ORIGEM                    VARCHAR(255) CHARACTER SET UTF8,
    CONSTRAINT PK_TB_HISTORICO PRIMARY KEY (ID_HISTORICO)
))"),
        QStringLiteral("CREATE DESCENDING INDEX IX_TB_HISTORICO_EMPRESA ON TB_HISTORICO (ID_EMPRESA, ID_HISTORICO)"),
        QStringLiteral(R"(CREATE TABLE TB_HISTORICO_VALOR (
    ID_HISTORICO                 BIGINT NOT NULL,
    NR_ORDEM                     INTEGER NOT NULL,
    NM_TABELA                    VARCHAR(31) CHARACTER SET ASCII NOT NULL,
    DS_LINHA                     VARCHAR(300) CHARACTER SET UTF8,
    DS_CAMPO                     VARCHAR(100) CHARACTER SET UTF8 NOT NULL,
    DS_ANTIGO                    VARCHAR(2000) CHARACTER SET UTF8,
    DS_NOVO                      VARCHAR(2000) CHARACTER SET UTF8,
    CONSTRAINT PK_TB_HISTORICO_VALOR PRIMARY KEY (ID_HISTORICO, NR_ORDEM)
))"),
        QStringLiteral("CREATE GENERATOR SEQ_TB_HISTORICO"),
    };
    return sql;
}

// Returns true or raises ErroBanco; false is never returned.
bool GarantirTabelasHistorico(db::TSQLConnection &conexao, db::TSQLQuery &consulta)
{
    // Asked in one statement at every start; only an older database goes on below.
    const auto completo = [&] {
        consulta.Close();
        consulta.SetSQL(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('TB_HISTORICO', "
            "'TB_HISTORICO_VALOR')) + (SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
            "'IX_TB_HISTORICO_EMPRESA') + (SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = "
            "'SEQ_TB_HISTORICO') FROM RDB$DATABASE"));
        consulta.Open();
        // One is counted per object found, so 4 means all are there. A failure before the last
        // statement, for example, leaves the generator out and gives 3.
        const bool r = consulta.Fields().at(0)->AsInteger() == 4;
        consulta.Close();
        return r;
    };
    if (completo())
        return true;
    EscreverLog(QStringLiteral("Criando as tabelas do histórico das declarações no banco de dados em uso "
                               "(GarantirTabelasHistorico)"));
    // Every statement is tried in list order, even after one fails. The index needs its table, so
    // a missing table makes the index fail too, and the final check then reports it.
    for (const QString &sql : SQLTabelasHistorico()) {
        try {
            conexao.ExecuteDirect(sql);
        } catch (const std::exception &) {
            // Already there (a step done before a failure, or another copy of the program a moment ago):
            // what counts is the check below.
        }
    }
    conexao.EsquecerCatalogo();
    // With the catalogue forgotten, the count is read afresh; anything still missing now becomes
    // an error for the caller.
    if (!completo())
        throw ErroBanco(QStringLiteral("Não foi possível criar as tabelas do histórico das declarações "
                                       "(TB_HISTORICO, TB_HISTORICO_VALOR) no banco de dados em uso."));
    return true;
}

namespace {

// Returns the first column of the first row of `sql`, run with the named parameters `p`, or an
// invalid QVariant when there is no row. It uses a query of its own on `conexao`, so any query of
// the caller is left untouched.
QVariant Primeiro(db::TSQLConnection &conexao, const QString &sql, const QList<QPair<QString, QVariant>> &p = {})
{
    db::TSQLQuery q;
    q.SetSQLConnection(&conexao);
    q.SetSQL(sql);
    for (const auto &[nome, valor] : p)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
    const QVariant v = q.IsEmpty() ? QVariant() : q.Fields().value(0)->Value();
    q.Close();
    return v;
}

// Runs a statement that returns no rows, with the named parameters `p`, through a query of its
// own.
void Executar(db::TSQLConnection &conexao, const QString &sql, const QList<QPair<QString, QVariant>> &p)
{
    db::TSQLQuery q;
    q.SetSQLConnection(&conexao);
    q.SetSQL(sql);
    for (const auto &[nome, valor] : p)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

// A free code: `preferido` unless taken, else one past the highest.
int CodigoLivre(db::TSQLConnection &conexao, const QString &tabela, const QString &coluna, int preferido)
{
    // Example: `preferido` 40 with codes 1 to 52 taken gives 53, not the lowest gap. On an empty
    // table the first query finds nothing and `preferido` is returned; COALESCE keeps the second
    // query from giving NULL.
    const QVariant usado = Primeiro(conexao, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :C").arg(tabela, coluna),
                                    {{QStringLiteral("C"), preferido}});
    if (usado.isNull())
        return preferido;
    return Primeiro(conexao, QStringLiteral("SELECT COALESCE(MAX(%2), 0) + 1 FROM %1").arg(tabela, coluna)).toInt();
}

}  // namespace

// Adds a screen row with its menu entry and its functionalities, unless the module already has a
// screen named exactly `tela.nmTela`. Returns false when the screen was there, true when the
// inserts were made. The new entry follows the reference screen's group and copies the reference
// screen's functionalities.
bool GarantirTela(db::TSQLConnection &conexao, int cdModulo, const TTelaNova &tela)
{
    const QList<QPair<QString, QVariant>> modulo{{QStringLiteral("M"), cdModulo}};
    if (!Primeiro(conexao,
                  QStringLiteral("SELECT 1 FROM TB_TELA WHERE CD_MODULO = :M AND NM_TELA = :T"),
                  {{QStringLiteral("M"), cdModulo}, {QStringLiteral("T"), tela.nmTela}})
             .isNull())
        return false;
    EscreverLog(QStringLiteral("Incluindo ") + tela.nome + QStringLiteral(" no menu do banco de dados em uso (") +
                tela.rotina + QLatin1Char(')'));
    // When the caller has a transaction open, the inserts run in it and commit or rollback is left
    // to the caller. Otherwise a transaction is opened and ended here, so the inserts land
    // together or not at all.
    const bool propria = !conexao.InTransaction();
    if (propria)
        conexao.StartTransaction();
    try {
        // Under the group of the reference screen's entry, after its last entry.
        const QString grupo = Primeiro(conexao,
                                       QStringLiteral("SELECT FIRST 1 SUBSTRING(M.NV_MENU FROM 1 FOR 2) FROM TB_TELA T "
                                                      "JOIN TB_MENU M ON M.CD_MENU = T.CD_MENU WHERE T.CD_MODULO = :M "
                                                      "AND UPPER(TRIM(T.NM_TELA)) = :R AND "
                                                      "CHAR_LENGTH(M.NV_MENU) = 5 ORDER BY M.NV_MENU"),
                                       {{QStringLiteral("M"), cdModulo}, {QStringLiteral("R"), tela.referencia.toUpper()}})
                                   .toString();
        QString nivel;
        // With no group, the screen gets a new top-level entry one past the highest two-character
        // level, so "03" gives "04". With no top-level entry MAX is NULL, toInt gives 0 and the
        // level becomes "01".
        if (grupo.isEmpty()) {
            const int ultimo = Primeiro(conexao,
                                        QStringLiteral("SELECT MAX(NV_MENU) FROM TB_MENU WHERE CD_MODULO = :M AND "
                                                       "CHAR_LENGTH(NV_MENU) = 2"),
                                        modulo)
                                   .toInt();
            nivel = QStringLiteral("%1").arg(ultimo + 1, 2, 10, QLatin1Char('0'));
        } else {
            // The highest entry of the group, such as "03.07". Its part after the dot, 7, plus one
            // gives the new level "03.08".
            const QString ultimo = Primeiro(conexao,
                                            QStringLiteral("SELECT MAX(NV_MENU) FROM TB_MENU WHERE CD_MODULO = :M AND "
                                                           "CHAR_LENGTH(NV_MENU) = 5 AND NV_MENU STARTING WITH :G"),
                                            {{QStringLiteral("M"), cdModulo}, {QStringLiteral("G"), grupo}})
                                       .toString();
            nivel = grupo + QStringLiteral(".%1").arg(ultimo.mid(3).toInt() + 1, 2, 10, QLatin1Char('0'));
        }
        // The menu code prefers `tela.codigo` and the screen code prefers the menu code, so both
        // are equal when free, as in the fixed entries 43 and 44 below.
        const int menu = CodigoLivre(conexao, QStringLiteral("TB_MENU"), QStringLiteral("CD_MENU"), tela.codigo);
        const int codigoTela = CodigoLivre(conexao, QStringLiteral("TB_TELA"), QStringLiteral("CD_TELA"), menu);
        Executar(conexao,
                 QStringLiteral("INSERT INTO TB_MENU (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES "
                                "(:C, :M, :NOME, :DESCRICAO, :N)"),
                 {{QStringLiteral("C"), menu},
                  {QStringLiteral("M"), cdModulo},
                  {QStringLiteral("NOME"), tela.nome},
                  {QStringLiteral("DESCRICAO"), tela.descricao},
                  {QStringLiteral("N"), nivel}});
        Executar(conexao,
                 QStringLiteral("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (:T, :C, :M, :NM)"),
                 {{QStringLiteral("T"), codigoTela},
                  {QStringLiteral("C"), menu},
                  {QStringLiteral("M"), cdModulo},
                  {QStringLiteral("NM"), tela.nmTela}});
        // Gives the new screen every functionality the reference screen has in this module; with
        // no such rows, nothing is inserted. The casts give the three values a type, which a bare
        // parameter in a select list lacks.
        Executar(conexao,
                 QStringLiteral("INSERT INTO TB_FUNCIONALIDADE_TELA (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) "
                                "SELECT DISTINCT FT.CD_FUNCIONALIDADE, CAST(:T AS INTEGER), CAST(:C AS INTEGER), "
                                "CAST(:M AS INTEGER) FROM TB_FUNCIONALIDADE_TELA FT "
                                "JOIN TB_TELA T ON T.CD_TELA = FT.CD_TELA WHERE T.CD_MODULO = :M2 AND "
                                "UPPER(TRIM(T.NM_TELA)) = :R"),
                 {{QStringLiteral("T"), codigoTela},
                  {QStringLiteral("C"), menu},
                  {QStringLiteral("M"), cdModulo},
                  {QStringLiteral("M2"), cdModulo},
                  {QStringLiteral("R"), tela.referencia.toUpper()}});
        if (propria)
            conexao.Commit();
    } catch (...) {
        // Only a transaction opened here is rolled back; a caller's stays open for it to end. The
        // error goes on in both cases.
        if (propria && conexao.InTransaction())
            conexao.Rollback();
        throw;
    }
    return true;
}

// The panel screen, placed after the entry of dfmCnsTAVU with 40 as its preferred code; true when
// it was added.
bool GarantirTelaPainel(db::TSQLConnection &conexao, int cdModulo)
{
    return GarantirTela(conexao, cdModulo,
                        {.nmTela = QStringLiteral("dfmPainel"),
                         .nome = QStringLiteral("Painel"),
                         .descricao = QStringLiteral("As declarações em gráficos que abrem a lista"),
                         .referencia = QStringLiteral("dfmCnsTAVU"),
                         .codigo = 40,
                         .rotina = QStringLiteral("GarantirTelaPainel")});
}

// The screens of the history work. LerEstadoEstrutura counts them by NM_TELA against the length of
// this list.
const QList<TTelaNova> &TelasHistorico()
{
    static const QList<TTelaNova> telas = {
        {.nmTela = QStringLiteral("dfmCnsExcluidas"),
         .nome = QStringLiteral("Declarações Excluídas"),
         .descricao = QStringLiteral("Lista as declarações excluídas para restaurar a escolhida"),
         .referencia = QStringLiteral("dfmCnsTAVU"),
         .codigo = 46,
         .rotina = QStringLiteral("GarantirTelasHistorico")},
        {.nmTela = QStringLiteral("dfmCnsImportacoes"),
         .nome = QStringLiteral("Histórico de Importações"),
         .descricao = QStringLiteral("Lista os bancos de dados importados na instalação e na restauração"),
         .referencia = QStringLiteral("dfmCarregarReceita"),
         .codigo = 45,
         .rotina = QStringLiteral("GarantirTelasHistorico")},
    };
    return telas;
}

// True when at least one screen was added. The call stands before `||`, so every screen is tried
// even after one was added.
bool GarantirTelasHistorico(db::TSQLConnection &conexao, int cdModulo)
{
    bool incluiu = false;
    for (const TTelaNova &t : TelasHistorico())
        incluiu = GarantirTela(conexao, cdModulo, t) || incluiu;
    return incluiu;
}

// The indexes of the declaration tables, by name and statement. GarantirIndices reads only
// catalogue names starting with IX_TB_, so every name here must start that way to be seen as
// present. The last two index an expression (the number without blanks and leading zeros) and
// serve only queries that use the same expression.
const QList<TIndiceEstrutura> &IndicesDeclaracoes()
{
    // The same statements are in schema/ddl.sql.
    static const QList<TIndiceEstrutura> indices = {
        {QStringLiteral("IX_TB_PROPRIETARIO_EMPRESA"),
         QStringLiteral("CREATE INDEX IX_TB_PROPRIETARIO_EMPRESA ON TB_PROPRIETARIO (ID_EMPRESA)")},
        {QStringLiteral("IX_TB_ALTERACAO_EMPRESA"),
         QStringLiteral("CREATE INDEX IX_TB_ALTERACAO_EMPRESA ON TB_ALTERACAO (ID_EMPRESA)")},
        {QStringLiteral("IX_TB_EMPRESA_ATUACAO_EMPRESA"),
         QStringLiteral("CREATE INDEX IX_TB_EMPRESA_ATUACAO_EMPRESA ON TB_EMPRESA_ATUACAO (ID_EMPRESA)")},
        {QStringLiteral("IX_TB_EMPRESA_RAZAO_SOCIAL"),
         QStringLiteral("CREATE INDEX IX_TB_EMPRESA_RAZAO_SOCIAL ON TB_EMPRESA (NM_RAZAO_SOCIAL)")},
        {QStringLiteral("IX_TB_EMPRESA_FANTASIA"),
         QStringLiteral("CREATE INDEX IX_TB_EMPRESA_FANTASIA ON TB_EMPRESA (NM_FANTASIA)")},
        {QStringLiteral("IX_TB_EMPRESA_CNPJ_CPF"),
         QStringLiteral("CREATE INDEX IX_TB_EMPRESA_CNPJ_CPF ON TB_EMPRESA (NR_CNPJ_CPF)")},
        {QStringLiteral("IX_TB_EMPRESA_INSC_MUNICIPAL"),
         QStringLiteral("CREATE INDEX IX_TB_EMPRESA_INSC_MUNICIPAL ON TB_EMPRESA COMPUTED BY "
                        "(TRIM(LEADING '0' FROM TRIM(NR_INSCRICAO_MUNICIPAL)))")},
        {QStringLiteral("IX_TB_EMPRESA_INSC_ESTADUAL"),
         QStringLiteral("CREATE INDEX IX_TB_EMPRESA_INSC_ESTADUAL ON TB_EMPRESA COMPUTED BY "
                        "(TRIM(LEADING '0' FROM TRIM(NR_INSCRICAO_ESTADUAL)))")},
    };
    return indices;
}

// Creates the indexes of IndicesDeclaracoes that the catalogue lacks. Returns the names still
// missing afterwards, empty when all are there. A failed CREATE INDEX is logged, not raised.
QStringList GarantirIndices(db::TSQLConnection &conexao, db::TSQLQuery &consulta)
{
    // One catalogue read covers all the names; it is used before creating and again afterwards to
    // report what is left.
    const auto faltando = [&] {
        consulta.Close();
        consulta.SetSQL(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IX_TB_'"));
        consulta.Open();
        QStringList existentes;
        for (consulta.First(); !consulta.Eof(); consulta.Next())
            existentes << consulta.Fields().first()->AsString();
        consulta.Close();
        QList<TIndiceEstrutura> r;
        for (const TIndiceEstrutura &i : IndicesDeclaracoes())
            if (!existentes.contains(i.nome))
                r << i;
        return r;
    };
    const QList<TIndiceEstrutura> criar = faltando();
    if (criar.isEmpty())
        return {};
    QStringList nomes;
    for (const TIndiceEstrutura &i : criar)
        nomes << i.nome;
    EscreverLog(QStringLiteral("Criando os índices ") + nomes.join(QStringLiteral(", ")) +
                QStringLiteral(" no banco de dados em uso"));
    for (const TIndiceEstrutura &i : criar) {
        try {
            // A failure is logged through EscreverLogSemFalhar, and the next index is tried.
            conexao.ExecuteDirect(i.sql);
        } catch (const std::exception &e) {
            // Another copy of the program may have just created it, or may hold the table.
            EscreverLogSemFalhar(QStringLiteral("Índice ") + i.nome + QStringLiteral(" não criado --- Erro: ") +
                                 QString::fromUtf8(e.what()));
        }
    }
    QStringList restantes;
    // The second read decides, so an index another copy made in the meantime counts as present.
    for (const TIndiceEstrutura &i : faltando())
        restantes << i.nome;
    return restantes;
}

// Each table of the Receita Federal register with its statements: the CREATE TABLE first, then any
// index on it. The statements run in this order.
const QList<TTabelaNova> &TabelasReceita()
{
    static const QList<TTabelaNova> tabelas = {
        {QStringLiteral("TB_RECEITA_CARGA"),
         {
             QStringLiteral(R"(CREATE TABLE TB_RECEITA_CARGA (
    DT_ARQUIVOS                  DATE NOT NULL,
    DT_CARGA                     TIMESTAMP NOT NULL,
    CD_MUNICIPIO                 VARCHAR(4) NOT NULL,
    NM_PASTA                     VARCHAR(255) CHARACTER SET UTF8 NOT NULL,
    NR_ESTABELECIMENTOS          INTEGER NOT NULL,
    NR_EMPRESAS                  INTEGER NOT NULL,
    NR_SOCIOS                    INTEGER NOT NULL,
    NR_SIMPLES                   INTEGER NOT NULL,
    NR_MUNICIPIOS                INTEGER NOT NULL,
    NR_IGNORADAS                 INTEGER NOT NULL
))"),
         }},
        {QStringLiteral("TB_RECEITA_ESTABELECIMENTO"),
         {
             QStringLiteral(R"(CREATE TABLE TB_RECEITA_ESTABELECIMENTO (
    NR_CNPJ                      CHAR(14) NOT NULL,
    NR_CNPJ_BASICO               CHAR(8) NOT NULL,
    TP_MATRIZ_FILIAL             VARCHAR(1),
    NM_FANTASIA                  VARCHAR(150),
    TP_SITUACAO                  VARCHAR(2),
    DT_SITUACAO                  DATE,
    CD_MOTIVO_SITUACAO           VARCHAR(2),
    NM_CIDADE_EXTERIOR           VARCHAR(100),
    CD_PAIS                      VARCHAR(3),
    DT_INICIO_ATIVIDADE          DATE,
    CD_CNAE_PRINCIPAL            VARCHAR(7),
    DS_CNAE_SECUNDARIAS          VARCHAR(2000),
    TP_LOGRADOURO                VARCHAR(20),
    DS_LOGRADOURO                VARCHAR(150),
    NR_NUMERO                    VARCHAR(10),
    DS_COMPLEMENTO               VARCHAR(200),
    NM_BAIRRO                    VARCHAR(100),
    NR_CEP                       VARCHAR(8),
    UF_ESTABELECIMENTO           VARCHAR(2),
    CD_MUNICIPIO                 VARCHAR(4),
    NR_DDD1                      VARCHAR(4),
    NR_TELEFONE1                 VARCHAR(9),
    NR_DDD2                      VARCHAR(4),
    NR_TELEFONE2                 VARCHAR(9),
    NR_DDD_FAX                   VARCHAR(4),
    NR_FAX                       VARCHAR(9),
    DS_EMAIL                     VARCHAR(150),
    DS_SITUACAO_ESPECIAL         VARCHAR(100),
    DT_SITUACAO_ESPECIAL         DATE,
    CONSTRAINT PK_TB_RECEITA_ESTABELECIMENTO PRIMARY KEY (NR_CNPJ)
))"),
             QStringLiteral(R"(CREATE INDEX IX_RECEITA_ESTAB_BASICO ON TB_RECEITA_ESTABELECIMENTO (NR_CNPJ_BASICO))"),
         }},
        {QStringLiteral("TB_RECEITA_EMPRESA"),
         {
             QStringLiteral(R"(CREATE TABLE TB_RECEITA_EMPRESA (
    NR_CNPJ_BASICO               CHAR(8) NOT NULL,
    NM_RAZAO_SOCIAL              VARCHAR(200),
    CD_NATUREZA_JURIDICA         VARCHAR(4),
    CD_QUALIFICACAO_RESPONSAVEL  VARCHAR(2),
    VL_CAPITAL_SOCIAL            NUMERIC(18,2),
    TP_PORTE                     VARCHAR(2),
    DS_ENTE_FEDERATIVO           VARCHAR(100),
    CONSTRAINT PK_TB_RECEITA_EMPRESA PRIMARY KEY (NR_CNPJ_BASICO)
))"),
         }},
        {QStringLiteral("TB_RECEITA_SOCIO"),
         {
             QStringLiteral(R"(CREATE TABLE TB_RECEITA_SOCIO (
    ID_SOCIO                     INTEGER NOT NULL,
    NR_CNPJ_BASICO               CHAR(8) NOT NULL,
    TP_SOCIO                     VARCHAR(1),
    NM_SOCIO                     VARCHAR(200),
    NR_CPF_CNPJ                  VARCHAR(14),
    CD_QUALIFICACAO              VARCHAR(2),
    DT_ENTRADA                   DATE,
    CD_PAIS                      VARCHAR(3),
    NR_CPF_REPRESENTANTE         VARCHAR(11),
    NM_REPRESENTANTE             VARCHAR(200),
    CD_QUALIFICACAO_REPRESENTANTE VARCHAR(2),
    TP_FAIXA_ETARIA              VARCHAR(1),
    CONSTRAINT PK_TB_RECEITA_SOCIO PRIMARY KEY (ID_SOCIO)
))"),
             QStringLiteral(R"(CREATE INDEX IX_RECEITA_SOCIO_BASICO ON TB_RECEITA_SOCIO (NR_CNPJ_BASICO))"),
         }},
        {QStringLiteral("TB_RECEITA_SIMPLES"),
         {
             QStringLiteral(R"(CREATE TABLE TB_RECEITA_SIMPLES (
    NR_CNPJ_BASICO               CHAR(8) NOT NULL,
    IN_SIMPLES                   VARCHAR(1),
    DT_OPCAO_SIMPLES             DATE,
    DT_EXCLUSAO_SIMPLES          DATE,
    IN_MEI                       VARCHAR(1),
    DT_OPCAO_MEI                 DATE,
    DT_EXCLUSAO_MEI              DATE,
    CONSTRAINT PK_TB_RECEITA_SIMPLES PRIMARY KEY (NR_CNPJ_BASICO)
))"),
         }},
        {QStringLiteral("TB_RECEITA_MUNICIPIO"),
         {
             QStringLiteral(R"(CREATE TABLE TB_RECEITA_MUNICIPIO (
    CD_MUNICIPIO                 VARCHAR(4) NOT NULL,
    NM_MUNICIPIO                 VARCHAR(100),
    CONSTRAINT PK_TB_RECEITA_MUNICIPIO PRIMARY KEY (CD_MUNICIPIO)
))"),
         }},
    };
    return tabelas;
}

namespace {

// Whether `sql`, given `valor` as its parameter NOME, returns any row. It runs on the shared query
// and closes it.
bool Existe(db::TSQLQuery &consulta, const QString &sql, const QVariant &valor)
{
    consulta.Close();
    consulta.SetSQL(sql);
    consulta.ParamByName(QStringLiteral("NOME")).SetValue(valor);
    consulta.Open();
    const bool r = !consulta.IsEmpty();
    consulta.Close();
    return r;
}

// The catalogue pads RDB$RELATION_NAME, but trailing blanks do not count in an = comparison of
// CHAR values.
bool TabelaExiste(db::TSQLQuery &consulta, const QString &tabela)
{
    return Existe(consulta, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME"), tabela);
}

// The maintenance menu and its entry, as the delivered contents have them; the functionality that
// grants every screen of the module grants this one too.
const QStringList kSQLMenuReceita = {
    QStringLiteral("INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (42, 1, "
                   "'Manutenção', 'Manutenção dos dados', '03')"),
    QStringLiteral("INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (43, 1, "
                   "'Carregar Cadastro da Receita Federal…', 'Carrega o cadastro CNPJ publicado pela Receita "
                   "Federal, os estabelecimentos do município', '03.01')"),
    QStringLiteral("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (43, 43, 1, "
                   "'dfmCarregarReceita')"),
    QStringLiteral("INSERT INTO tb_funcionalidade_tela (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) "
                   "SELECT F.CD_FUNCIONALIDADE, 43, 43, 1 FROM tb_funcionalidade_tela F "
                   "WHERE F.CD_TELA = 31 AND F.CD_MODULO = 1"),
};

// The conference screen's entry under the same menu, for a database that got the load's entry
// before the screen existed; its rights as the load's entry has them.
const QStringList kSQLMenuConferencia = {
    QStringLiteral("INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (44, 1, "
                   "'Conferência com a Receita Federal', 'Compara as declarações com o cadastro da Receita "
                   "Federal carregado', '03.02')"),
    QStringLiteral("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (44, 44, 1, 'dfmCnsReceita')"),
    QStringLiteral("INSERT INTO tb_funcionalidade_tela (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) "
                   "SELECT F.CD_FUNCIONALIDADE, 44, 44, 1 FROM tb_funcionalidade_tela F "
                   "WHERE F.CD_TELA = 43 AND F.CD_MODULO = 1"),
};

// Runs `sqls` in one transaction unless the screen row `tela` is there; another copy of the
// program adding it meanwhile is no failure.
void GarantirEntradaMenu(db::TSQLConnection &conexao, db::TSQLQuery &consulta, const QString &tela,
                         const QStringList &sqls, const std::function<void()> &registrar)
{
    // The screen is looked for by NM_TELA in any module.
    const QString existe = QStringLiteral("SELECT 1 FROM TB_TELA WHERE NM_TELA = :NOME");
    if (Existe(consulta, existe, tela))
        return;
    // Logs before anything changes; the callback logs only once per run of
    // GarantirEstruturaReceita.
    registrar();
    // The statements of one entry share one transaction, so a menu row is never left without its
    // screen row.
    conexao.StartTransaction();
    try {
        for (const QString &sql : sqls)
            conexao.ExecuteDirect(sql);
        conexao.Commit();
    } catch (const std::exception &) {
        // After the rollback the screen is looked for again. If it is found, the failure is taken
        // as another copy's insert and dropped; otherwise it is raised.
        conexao.Rollback();
        if (!Existe(consulta, existe, tela))
            throw;
    }
}

}  // namespace

// Creates the missing Receita Federal tables and the menu entries of the load and conference
// screens. Returns at once when one catalogue read shows all six tables and both screens.
// Otherwise each missing table is created, then the two entries, the load's first.
void GarantirEstruturaReceita(db::TSQLConnection &conexao, db::TSQLQuery &consulta)
{
    bool registrado = false;
    // Logs only at the first change, although the table loop and each menu entry all call it.
    const auto registrar = [&] {
        if (!registrado)
            EscreverLog(QStringLiteral("Criando as tabelas do cadastro da Receita Federal no banco de dados em uso "
                                       "(CarregarReceita)"));
        registrado = true;
    };
    // Every start asks once whether anything is missing; only an older database goes on below.
    QStringList nomes;
    // Quoted names for the IN list, such as 'TB_RECEITA_CARGA','TB_RECEITA_ESTABELECIMENTO' and so
    // on.
    for (const TTabelaNova &t : TabelasReceita())
        nomes << QLatin1Char('\'') + t.tabela + QLatin1Char('\'');
    consulta.Close();
    consulta.SetSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (%1)), "
                                       "(SELECT COUNT(DISTINCT NM_TELA) FROM TB_TELA WHERE NM_TELA IN ('dfmCarregarReceita', "
                                       "'dfmCnsReceita')) "
                                       "FROM RDB$DATABASE")
                            .arg(nomes.join(QLatin1Char(','))));
    consulta.Open();
    // Complete when the table count equals the list length (six) and both screens are there.
    // TB_TELA must exist, since the same statement reads it.
    const bool completo = consulta.Fields().at(0)->AsInteger() == nomes.size() && consulta.Fields().at(1)->AsInteger() == 2;
    consulta.Close();
    if (completo)
        return;

    for (const TTabelaNova &t : TabelasReceita()) {
        // Only a table absent from the catalogue is created; a table already there is passed over
        // with whatever indexes it has.
        if (TabelaExiste(consulta, t.tabela))
            continue;
        registrar();
        try {
            // The table and its indexes run in order; a failure in any of them ends this table's
            // statements.
            for (const QString &sql : t.sql)
                conexao.ExecuteDirect(sql);
        } catch (const std::exception &) {
            // Another copy of the program may have created it a moment ago.
            if (!TabelaExiste(consulta, t.tabela))
                throw;
        }
    }
    // The load's entry goes first because the conference's functionalities are copied from screen
    // 43, which the load's statements insert.
    GarantirEntradaMenu(conexao, consulta, QStringLiteral("dfmCarregarReceita"), kSQLMenuReceita, registrar);
    GarantirEntradaMenu(conexao, consulta, QStringLiteral("dfmCnsReceita"), kSQLMenuConferencia, registrar);
    // Also reached when only menu rows were added.
    conexao.EsquecerCatalogo();
}


// Seven tables that keep deleted declarations. TB_EXCLUSAO, with its generator, heads each
// deletion. Each other table holds copies of the deleted rows under their ID_EXCLUSAO, with an
// index on that column.
const QList<TTabelaNova> &TabelasExclusao()
{
    // The same statements are in schema/ddl.sql.
    static const QList<TTabelaNova> tabelas = {
        {QStringLiteral("TB_EXCLUSAO"),
         {
             QStringLiteral(R"(CREATE TABLE TB_EXCLUSAO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER NOT NULL,
    NR_CNPJ_CPF                  VARCHAR(20),
    NM_RAZAO_SOCIAL              VARCHAR(80),
    DT_EXCLUSAO                  TIMESTAMP NOT NULL,
    NM_USUARIO                   VARCHAR(80) CHARACTER SET UTF8,
    NM_ESTACAO                   VARCHAR(255) CHARACTER SET UTF8,
    CONSTRAINT PK_TB_EXCLUSAO PRIMARY KEY (ID_EXCLUSAO)
))"),
             QStringLiteral("CREATE GENERATOR SEQ_TB_EXCLUSAO"),
         }},
        {QStringLiteral("TB_EXCLUSAO_EMPRESA"),
         {
             QStringLiteral(R"(CREATE TABLE TB_EXCLUSAO_EMPRESA (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER,
    NR_CNPJ_CPF                  VARCHAR(20),
    NM_RAZAO_SOCIAL              VARCHAR(80),
    NM_FANTASIA                  VARCHAR(80),
    DS_EMAIL                     VARCHAR(60),
    DT_ABERTURA                  DATE,
    DS_REGISTRO_JUNTA            VARCHAR(12),
    DT_REGISTRO_JUNTA            DATE,
    NR_INSCRICAO_MUNICIPAL       VARCHAR(12),
    NR_INSCRICAO_ESTADUAL        VARCHAR(12),
    TP_CONTRIBUITE               VARCHAR(10),
    TP_ALTERACAO                 VARCHAR(30),
    DT_ALTERACAO                 DATE,
    DS_OBSERVACAO_CONTADOR       VARCHAR(1000),
    DS_ATIVIDADE_ECONOMICA       VARCHAR(50),
    PS_OPERACAO_LOCAL            CHAR(1),
    HR_FUNC_SEG_SEXTA_MANHA_INI  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_MANHA_FIM  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_TARDE_INI  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_TARDE_FIM  VARCHAR(5),
    HR_FUNC_SAB_INI              VARCHAR(5),
    HR_FUNC_SAB_FIM              VARCHAR(5),
    HR_FUNC_DOM_INI              VARCHAR(5),
    HR_FUNC_DOM_FIM              VARCHAR(5),
    DS_LOGRADOURO                VARCHAR(80),
    NR_LOGRADOURO                VARCHAR(10),
    NM_BAIRRO                    VARCHAR(35),
    DS_COMPLEMENTO               VARCHAR(80),
    NR_CEP                       VARCHAR(10),
    NM_CIDADE                    VARCHAR(35),
    UF_CIDADE                    CHAR(2),
    NR_TELEFONE                  VARCHAR(15),
    NR_FAX                       VARCHAR(15),
    DS_AREA                      NUMERIC(18,2),
    NR_INSCRICAO                 VARCHAR(15),
    NR_QUADRA                    VARCHAR(10),
    NR_LOTE                      VARCHAR(10),
    DS_LOGRADOURO_CORRESP        VARCHAR(80),
    NR_LOGRADOURO_CORRESP        VARCHAR(10),
    NM_BAIRRO_CORRESP            VARCHAR(35),
    DS_COMPLEMENTO_CORRESP       VARCHAR(80),
    NR_CEP_CORRESP               VARCHAR(10),
    NM_CIDADE_CORRESP            VARCHAR(35),
    UF_CIDADE_CORRESP            CHAR(2),
    NM_CONTADOR                  VARCHAR(80),
    NR_CRC_CONTADOR              VARCHAR(12),
    DS_LOGRADOURO_CONTADOR       VARCHAR(80),
    NR_LOGRADOURO_CONTADOR       VARCHAR(10),
    NM_BAIRRO_CONTADOR           VARCHAR(35),
    DS_COMPLEMENTO_CONTADOR      VARCHAR(80),
    NR_CEP_CONTADOR              VARCHAR(10),
    NM_CIDADE_CONTADOR           VARCHAR(35),
    UF_CIDADE_CONTADOR           CHAR(2),
    NR_FONE_CONTADOR             VARCHAR(15),
    NR_FAX_CONTADOR              VARCHAR(15),
    DS_EMAIL_CONTADOR            VARCHAR(60)
))"),
             QStringLiteral("CREATE INDEX IX_EXCLUSAO_EMPRESA ON TB_EXCLUSAO_EMPRESA (ID_EXCLUSAO)"),
         }},
        {QStringLiteral("TB_EXCLUSAO_PROPRIETARIO"),
         {
             QStringLiteral(R"(CREATE TABLE TB_EXCLUSAO_PROPRIETARIO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_PROPRIETARIO              INTEGER,
    ID_EMPRESA                   INTEGER,
    NM_PROPRIETARIO              VARCHAR(80),
    NM_MAE_PROP                  VARCHAR(70),
    DS_ESTADO_CIVIL_PROP         VARCHAR(30),
    NR_CNPJCPF_PROP              VARCHAR(15),
    DT_NASCIMENTO_PROP           DATE,
    DS_LOGRADOURO_PROP           VARCHAR(80),
    NR_LOGRADOURO_PROP           VARCHAR(10),
    NM_BAIRRO_PROP               VARCHAR(35),
    DS_COMPLEMENTO_PROP          VARCHAR(80),
    NR_CEP_PROP                  VARCHAR(10),
    NR_TELEFONE_PROP             VARCHAR(11),
    NM_CIDADE_PROP               VARCHAR(35),
    UF_CIDADE_PROP               CHAR(2),
    DS_EMAIL_PROPRIETARIO        VARCHAR(60)
))"),
             QStringLiteral("CREATE INDEX IX_EXCLUSAO_PROPRIETARIO ON TB_EXCLUSAO_PROPRIETARIO (ID_EXCLUSAO)"),
         }},
        {QStringLiteral("TB_EXCLUSAO_EMPRESA_CNAE"),
         {
             QStringLiteral(R"(CREATE TABLE TB_EXCLUSAO_EMPRESA_CNAE (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER,
    ID_CNAE                      INTEGER,
    IN_PRINCIPAL                 CHAR(1),
    CD_SEQUENCIA                 INTEGER
))"),
             QStringLiteral("CREATE INDEX IX_EXCLUSAO_EMPRESA_CNAE ON TB_EXCLUSAO_EMPRESA_CNAE (ID_EXCLUSAO)"),
         }},
        {QStringLiteral("TB_EXCLUSAO_EMPRESA_ATUACAO"),
         {
             QStringLiteral(R"(CREATE TABLE TB_EXCLUSAO_EMPRESA_ATUACAO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_ATUACAO                   INTEGER,
    ID_EMPRESA                   INTEGER
))"),
             QStringLiteral("CREATE INDEX IX_EXCLUSAO_EMPRESA_ATUACAO ON TB_EXCLUSAO_EMPRESA_ATUACAO (ID_EXCLUSAO)"),
         }},
        {QStringLiteral("TB_EXCLUSAO_ALTERACAO"),
         {
             QStringLiteral(R"(CREATE TABLE TB_EXCLUSAO_ALTERACAO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_ALTERACAO                 INTEGER,
    ID_EMPRESA                   INTEGER,
    DT_ALTERACAO                 TIMESTAMP,
    TP_ALTERACAO                 VARCHAR(30)
))"),
             QStringLiteral("CREATE INDEX IX_EXCLUSAO_ALTERACAO ON TB_EXCLUSAO_ALTERACAO (ID_EXCLUSAO)"),
         }},
        {QStringLiteral("TB_EXCLUSAO_EVENTO_ALTERACAO"),
         {
             QStringLiteral(R"(CREATE TABLE TB_EXCLUSAO_EVENTO_ALTERACAO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_EVENTO                    INTEGER,
    ID_ALTERACAO                 INTEGER,
    DT_EVENTO                    DATE
))"),
             QStringLiteral("CREATE INDEX IX_EXCLUSAO_EVENTO_ALTERACAO ON TB_EXCLUSAO_EVENTO_ALTERACAO (ID_EXCLUSAO)"),
         }},
    };
    return tabelas;
}

// The same pattern as the Receita tables, without menu entries: one count of the seven names, and
// only when it falls short are the missing tables created one by one.
void GarantirEstruturaExclusao(db::TSQLConnection &conexao, db::TSQLQuery &consulta)
{
    QStringList nomes;
    for (const TTabelaNova &t : TabelasExclusao())
        nomes << QLatin1Char('\'') + t.tabela + QLatin1Char('\'');
    consulta.Close();
    consulta.SetSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (%1)")
                        .arg(nomes.join(QLatin1Char(','))));
    consulta.Open();
    // One missing table gives six, so any shortfall goes on below.
    const bool completo = consulta.Fields().at(0)->AsInteger() == nomes.size();
    consulta.Close();
    if (completo)
        return;
    EscreverLog(QStringLiteral("Criando as tabelas das declarações excluídas no banco de dados em uso "
                               "(GarantirEstruturaExclusao)"));
    for (const TTabelaNova &t : TabelasExclusao()) {
        if (TabelaExiste(consulta, t.tabela))
            continue;
        try {
            for (const QString &sql : t.sql)
                conexao.ExecuteDirect(sql);
        } catch (const std::exception &) {
            // Another copy of the program may have created it a moment ago.
            if (!TabelaExiste(consulta, t.tabela))
                throw;
        }
    }
    conexao.EsquecerCatalogo();
}

// Answers in one round trip what the routines above check one by one, so a start with an
// up-to-date database needs a single statement. Each flag is true when its part is complete.
// `cdModulo` limits only the panel screen and history screen counts.
TEstadoEstrutura LerEstadoEstrutura(db::TSQLConnection &conexao, int cdModulo)
{
    const auto lista = [](const QStringList &nomes) {
        QStringList l;
        for (const QString &n : nomes)
            l << QLatin1Char('\'') + n + QLatin1Char('\'');
        return l.join(QLatin1Char(','));
    };
    QStringList receita, exclusao, colunasImportacao, telas;
    for (const TTabelaNova &t : TabelasReceita())
        receita << t.tabela;
    for (const TTabelaNova &t : TabelasExclusao())
        exclusao << t.tabela;
    for (const auto &[nome, tipo] : ColunasNovasImportacao())
        colunasImportacao << nome;
    for (const TTelaNova &t : TelasHistorico())
        telas << t.nmTela;
    // The same questions the routines ask one by one, each a column of one row.
    const QString sql =
        QStringLiteral(
            "SELECT "
            "(SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (%1)), "
            "(SELECT COUNT(DISTINCT NM_TELA) FROM TB_TELA WHERE NM_TELA IN ('dfmCarregarReceita', 'dfmCnsReceita')), "
            "(SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('TB_HISTORICO', 'TB_HISTORICO_VALOR')) + "
            "(SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_TB_HISTORICO_EMPRESA') + "
            "(SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'SEQ_TB_HISTORICO'), "
            "(SELECT COUNT(*) FROM TB_TELA WHERE CD_MODULO = ? AND NM_TELA = 'dfmPainel'), "
            "(SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (%2)), "
            "(SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TB_IMPORTACAO'), "
            "(SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TB_IMPORTACAO' AND "
            "TRIM(RDB$FIELD_NAME) IN (%3)), "
            "(SELECT COUNT(DISTINCT NM_TELA) FROM TB_TELA WHERE CD_MODULO = ? AND NM_TELA IN (%4)), "
            "(SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TB_PAINEL_CONTAGEM') + "
            "(SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'SEQ_TB_PAINEL_CONTAGEM') + "
            "(SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('TG_TB_EMPRESA_PAINEL', "
            "'TG_TB_EMPRESA_CNAE_PAINEL')) + (SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN "
            "('SP_CONSOLIDAR_PAINEL', 'SP_RECONTAR_PAINEL')) "
            "FROM RDB$DATABASE")
            .arg(lista(receita), lista(exclusao), lista(colunasImportacao), lista(telas));
    // A plain QSqlQuery on the connection's database with positional parameters; the two `?` are
    // bound in the order they appear, both to `cdModulo`.
    QSqlQuery q(conexao.Banco());
    q.setForwardOnly(true);
    // A failed prepare or exec, or a missing row, goes to LancarErro with the driver's error.
    if (!q.prepare(sql))
        db::TSQLConnection::LancarErro(&conexao, q.lastError());
    q.addBindValue(cdModulo);
    q.addBindValue(cdModulo);
    if (!q.exec() || !q.next())
        db::TSQLConnection::LancarErro(&conexao, q.lastError());
    TEstadoEstrutura e;
    // Columns in SELECT order: 0 and 1 are the Receita tables and screens, 2 the history objects,
    // 3 the panel screen, 4 the deletion tables, 5 and 6 the import table and its added columns, 7
    // the history screens, and 8 the panel objects.
    e.receita = q.value(0).toInt() == receita.size() && q.value(1).toInt() == 2;
    e.historico = q.value(2).toInt() == 4;
    // Any dfmPainel row in the module will do.
    e.painel = q.value(3).toInt() > 0;
    e.exclusao = q.value(4).toInt() == exclusao.size();
    // Needs the table and all six later columns; with the table absent, the column count is 0 and
    // the flag false.
    e.importacao = q.value(5).toInt() > 0 && q.value(6).toInt() == colunasImportacao.size();
    e.telasHistorico = q.value(7).toInt() == telas.size();
    // The first count of the declarations, when a failure came between it and the objects' creation,
    // is made up for when the panel next opens.
    e.contagensPainel = q.value(8).toInt() == 6;
    return e;
}

// The panel keeps its counts as rows of +1 and -1 per (type, key, extra), and the sum per key is
// the number of declarations with that key. The triggers on TB_EMPRESA and TB_EMPRESA_CNAE write
// such rows for every change, skipping a change that keeps the key. SP_CONSOLIDAR_PAINEL collapses
// the rows into one per non-zero key. SP_RECONTAR_PAINEL counts everything afresh and adds the
// RECONTAGEM mark.
const QStringList &SQLContagensPainel()
{
    // The same statements are in schema/ddl.sql.
    static const QStringList sql = {
        QStringLiteral(R"SQL(CREATE TABLE TB_PAINEL_CONTAGEM (
    ID_CONTAGEM                  BIGINT NOT NULL,
    TP_CONTAGEM                  VARCHAR(12) CHARACTER SET ASCII NOT NULL,
    DS_CHAVE                     VARCHAR(80),
    DS_EXTRA                     VARCHAR(80),
    QT_DECLARACOES               INTEGER NOT NULL,
    CONSTRAINT PK_TB_PAINEL_CONTAGEM PRIMARY KEY (ID_CONTAGEM)
))SQL"),
        QStringLiteral(R"SQL(CREATE GENERATOR SEQ_TB_PAINEL_CONTAGEM)SQL"),
        QStringLiteral(R"SQL(CREATE TRIGGER TG_TB_EMPRESA_PAINEL FOR TB_EMPRESA ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
  DECLARE PROCEDURE CONTAR (TIPO VARCHAR(12) CHARACTER SET ASCII, ANTES SMALLINT, VELHA VARCHAR(80),
    VELHA_EXTRA VARCHAR(80), DEPOIS SMALLINT, NOVA VARCHAR(80), NOVA_EXTRA VARCHAR(80)) AS
  BEGIN
    IF (ANTES = 1 AND DEPOIS = 1 AND VELHA IS NOT DISTINCT FROM NOVA AND VELHA_EXTRA IS NOT DISTINCT FROM NOVA_EXTRA) THEN
      EXIT;
    IF (ANTES = 1) THEN
      INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
        VALUES (NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, :TIPO, :VELHA, :VELHA_EXTRA, -1);
    IF (DEPOIS = 1) THEN
      INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
        VALUES (NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, :TIPO, :NOVA, :NOVA_EXTRA, 1);
  END
  DECLARE ANTES SMALLINT;
  DECLARE DEPOIS SMALLINT;
BEGIN
  ANTES = IIF(INSERTING, 0, 1);
  DEPOIS = IIF(DELETING, 0, 1);
  EXECUTE PROCEDURE CONTAR ('BAIRRO', ANTES, NULLIF(TRIM(OLD.NM_BAIRRO), ''), NULL,
    DEPOIS, NULLIF(TRIM(NEW.NM_BAIRRO), ''), NULL);
  EXECUTE PROCEDURE CONTAR ('CONTRIBUINTE',
    ANTES, TRIM(CASE WHEN OLD.TP_CONTRIBUITE IN ('MEI', 'ME', 'EPP') THEN OLD.TP_CONTRIBUITE ELSE 'OUTROS' END), NULL,
    DEPOIS, TRIM(CASE WHEN NEW.TP_CONTRIBUITE IN ('MEI', 'ME', 'EPP') THEN NEW.TP_CONTRIBUITE ELSE 'OUTROS' END), NULL);
  EXECUTE PROCEDURE CONTAR ('PESSOA',
    ANTES, CASE WHEN OLD.NR_CNPJ_CPF IS NULL THEN NULL WHEN CHAR_LENGTH(OLD.NR_CNPJ_CPF) = 11 THEN 'F' ELSE 'J' END, NULL,
    DEPOIS, CASE WHEN NEW.NR_CNPJ_CPF IS NULL THEN NULL WHEN CHAR_LENGTH(NEW.NR_CNPJ_CPF) = 11 THEN 'F' ELSE 'J' END, NULL);
  EXECUTE PROCEDURE CONTAR ('ALTERACAO',
    IIF(ANTES = 1 AND OLD.DT_ALTERACAO IS NOT NULL, 1, 0),
    EXTRACT(YEAR FROM OLD.DT_ALTERACAO) * 100 + EXTRACT(MONTH FROM OLD.DT_ALTERACAO), NULL,
    IIF(DEPOIS = 1 AND NEW.DT_ALTERACAO IS NOT NULL, 1, 0),
    EXTRACT(YEAR FROM NEW.DT_ALTERACAO) * 100 + EXTRACT(MONTH FROM NEW.DT_ALTERACAO), NULL);
  EXECUTE PROCEDURE CONTAR ('ABERTURA',
    IIF(ANTES = 1 AND OLD.DT_ABERTURA IS NOT NULL, 1, 0), EXTRACT(YEAR FROM OLD.DT_ABERTURA), NULL,
    IIF(DEPOIS = 1 AND NEW.DT_ABERTURA IS NOT NULL, 1, 0), EXTRACT(YEAR FROM NEW.DT_ABERTURA), NULL);
  EXECUTE PROCEDURE CONTAR ('CRC',
    IIF(ANTES = 1 AND NULLIF(TRIM(OLD.NR_CRC_CONTADOR), '') IS NOT NULL, 1, 0),
    NULLIF(TRIM(OLD.NR_CRC_CONTADOR), ''), OLD.NM_CONTADOR,
    IIF(DEPOIS = 1 AND NULLIF(TRIM(NEW.NR_CRC_CONTADOR), '') IS NOT NULL, 1, 0),
    NULLIF(TRIM(NEW.NR_CRC_CONTADOR), ''), NEW.NM_CONTADOR);
  /* The principal activity is read where it is kept; its rows may be written before or after the
     company's, and TB_EMPRESA_CNAE's trigger counts them only while the company exists. */
  IF (INSERTING OR DELETING OR OLD.ID_EMPRESA <> NEW.ID_EMPRESA) THEN
    EXECUTE PROCEDURE CONTAR ('CNAE',
      ANTES, (SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = OLD.ID_EMPRESA AND C.IN_PRINCIPAL = 'S') / 100000, NULL,
      DEPOIS, (SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = NEW.ID_EMPRESA AND C.IN_PRINCIPAL = 'S') / 100000, NULL);
END)SQL"),
        QStringLiteral(R"SQL(CREATE TRIGGER TG_TB_EMPRESA_CNAE_PAINEL FOR TB_EMPRESA_CNAE ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
  /* The company's principal division before this row changed (the rows now, without the new row,
     with the old one) and now; a move from one to the other when they differ. */
  DECLARE PROCEDURE MUDAR (EMPRESA INTEGER, SEM_CNAE INTEGER, COM_CNAE INTEGER) AS
    DECLARE ANTES INTEGER;
    DECLARE AGORA INTEGER;
  BEGIN
    IF (NOT EXISTS (SELECT 1 FROM TB_EMPRESA E WHERE E.ID_EMPRESA = :EMPRESA)) THEN
      EXIT;
    SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = :EMPRESA AND C.IN_PRINCIPAL = 'S' INTO :AGORA;
    SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C
      WHERE C.ID_EMPRESA = :EMPRESA AND C.IN_PRINCIPAL = 'S' AND C.ID_CNAE IS DISTINCT FROM :SEM_CNAE INTO :ANTES;
    IF (COM_CNAE IS NOT NULL AND (ANTES IS NULL OR COM_CNAE < ANTES)) THEN
      ANTES = COM_CNAE;
    IF ((ANTES / 100000) IS NOT DISTINCT FROM (AGORA / 100000)) THEN
      EXIT;
    INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
      VALUES (NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, 'CNAE', :ANTES / 100000, NULL, -1);
    INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
      VALUES (NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, 'CNAE', :AGORA / 100000, NULL, 1);
  END
BEGIN
  /* A secondary activity changes no count. */
  IF (OLD.IN_PRINCIPAL IS DISTINCT FROM 'S' AND NEW.IN_PRINCIPAL IS DISTINCT FROM 'S') THEN
    EXIT;
  IF (UPDATING AND OLD.ID_EMPRESA <> NEW.ID_EMPRESA) THEN BEGIN
    EXECUTE PROCEDURE MUDAR (OLD.ID_EMPRESA, NULL, IIF(OLD.IN_PRINCIPAL = 'S', OLD.ID_CNAE, NULL));
    EXECUTE PROCEDURE MUDAR (NEW.ID_EMPRESA, NEW.ID_CNAE, NULL);
  END ELSE
    EXECUTE PROCEDURE MUDAR (COALESCE(NEW.ID_EMPRESA, OLD.ID_EMPRESA), NEW.ID_CNAE,
      IIF(OLD.IN_PRINCIPAL = 'S', OLD.ID_CNAE, NULL));
END)SQL"),
        QStringLiteral(R"SQL(CREATE PROCEDURE SP_CONSOLIDAR_PAINEL AS
  DECLARE ULTIMO BIGINT;
  DECLARE LINHAS INTEGER;
  DECLARE CHAVES INTEGER;
BEGIN
  IF (RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') NOT IN ('SNAPSHOT', 'CONSISTENCY')) THEN
    EXIT;
  SELECT MAX(ID_CONTAGEM), COUNT(*) FROM TB_PAINEL_CONTAGEM INTO :ULTIMO, :LINHAS;
  SELECT COUNT(*) FROM (SELECT 1 AS UM FROM TB_PAINEL_CONTAGEM GROUP BY TP_CONTAGEM, DS_CHAVE, DS_EXTRA
    HAVING SUM(QT_DECLARACOES) <> 0) INTO :CHAVES;
  IF (LINHAS = CHAVES) THEN
    EXIT;
  INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
    SELECT NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, N FROM (
      SELECT TP_CONTAGEM, DS_CHAVE, DS_EXTRA, SUM(QT_DECLARACOES) AS N FROM TB_PAINEL_CONTAGEM
      WHERE ID_CONTAGEM <= :ULTIMO GROUP BY TP_CONTAGEM, DS_CHAVE, DS_EXTRA HAVING SUM(QT_DECLARACOES) <> 0);
  DELETE FROM TB_PAINEL_CONTAGEM WHERE ID_CONTAGEM <= :ULTIMO;
END)SQL"),
        QStringLiteral(R"SQL(CREATE PROCEDURE SP_RECONTAR_PAINEL AS
BEGIN
  IF (RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') NOT IN ('SNAPSHOT', 'CONSISTENCY')) THEN
    EXIT;
  DELETE FROM TB_PAINEL_CONTAGEM;
  INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
    SELECT NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, TIPO, CHAVE, EXTRA, N FROM (
      SELECT 'CNAE' AS TIPO, CAST(CHAVE AS VARCHAR(80)) AS CHAVE, CAST(NULL AS VARCHAR(80)) AS EXTRA, COUNT(*) AS N FROM (
        SELECT (SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = E.ID_EMPRESA AND C.IN_PRINCIPAL = 'S') / 100000 AS CHAVE
        FROM TB_EMPRESA E) GROUP BY CHAVE
      UNION ALL
      SELECT 'BAIRRO', NULLIF(TRIM(NM_BAIRRO), ''), NULL, COUNT(*) FROM TB_EMPRESA GROUP BY 2
      UNION ALL
      SELECT 'CONTRIBUINTE', TRIM(CASE WHEN TP_CONTRIBUITE IN ('MEI', 'ME', 'EPP') THEN TP_CONTRIBUITE ELSE 'OUTROS' END),
        NULL, COUNT(*) FROM TB_EMPRESA GROUP BY 2
      UNION ALL
      SELECT 'PESSOA', CASE WHEN NR_CNPJ_CPF IS NULL THEN NULL WHEN CHAR_LENGTH(NR_CNPJ_CPF) = 11 THEN 'F' ELSE 'J' END,
        NULL, COUNT(*) FROM TB_EMPRESA GROUP BY 2
      UNION ALL
      SELECT 'ALTERACAO', EXTRACT(YEAR FROM DT_ALTERACAO) * 100 + EXTRACT(MONTH FROM DT_ALTERACAO), NULL, COUNT(*)
        FROM TB_EMPRESA WHERE DT_ALTERACAO IS NOT NULL GROUP BY 2
      UNION ALL
      SELECT 'ABERTURA', EXTRACT(YEAR FROM DT_ABERTURA), NULL, COUNT(*) FROM TB_EMPRESA WHERE DT_ABERTURA IS NOT NULL GROUP BY 2
      UNION ALL
      SELECT 'CRC', NULLIF(TRIM(NR_CRC_CONTADOR), ''), NM_CONTADOR, COUNT(*) FROM TB_EMPRESA
        WHERE NULLIF(TRIM(NR_CRC_CONTADOR), '') IS NOT NULL GROUP BY 2, 3
      UNION ALL
      SELECT 'RECONTAGEM', NULL, NULL, 1 FROM RDB$DATABASE);
END)SQL"),
    };
    // The triggers and the recount share these keys: BAIRRO is the trimmed name, empty as NULL;
    // CONTRIBUINTE is MEI, ME, EPP or OUTROS; PESSOA is F for an 11-character number, J otherwise;
    // ALTERACAO is year × 100 + month; ABERTURA is the year; CRC is the number, with the
    // accountant's name as extra; CNAE is the lowest principal ID_CNAE divided by 100000 (4711302
    // gives 47). A change must be made in both.
    return sql;
}

// Creates the panel count objects when any of the six is missing, then fills the counts once when
// no RECONTAGEM row exists. Returns true when it created the objects or counted, false when both
// were already done. Raises when the objects cannot be made, or when the count fails and no other
// copy has counted.
bool GarantirContagensPainel(db::TSQLConnection &conexao, db::TSQLQuery &consulta)
{
    // Asked in one statement at every start; only an older database goes on below.
    const auto objetos = [&] {
        consulta.Close();
        consulta.SetSQL(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TB_PAINEL_CONTAGEM') + "
            "(SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'SEQ_TB_PAINEL_CONTAGEM') + "
            "(SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('TG_TB_EMPRESA_PAINEL', "
            "'TG_TB_EMPRESA_CNAE_PAINEL')) + (SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN "
            "('SP_CONSOLIDAR_PAINEL', 'SP_RECONTAR_PAINEL')) FROM RDB$DATABASE"));
        consulta.Open();
        const bool r = consulta.Fields().at(0)->AsInteger() == 6;
        consulta.Close();
        return r;
    };
    const auto contado = [&] {
        consulta.Close();
        consulta.SetSQL(QStringLiteral("SELECT COUNT(*) FROM TB_PAINEL_CONTAGEM WHERE TP_CONTAGEM = 'RECONTAGEM'"));
        consulta.Open();
        const bool r = consulta.Fields().at(0)->AsInteger() > 0;
        consulta.Close();
        return r;
    };
    bool criado = false;
    if (!objetos()) {
        EscreverLog(QStringLiteral("Criando as contagens do painel no banco de dados em uso "
                                   "(GarantirContagensPainel)"));
        // All six statements are tried even when one fails; the check after the catalogue reset
        // decides.
        for (const QString &sql : SQLContagensPainel()) {
            try {
                conexao.ExecuteDirect(sql);
            } catch (const std::exception &) {
                // Already there (a step done before a failure, or another copy of the program a moment
                // ago): what counts is the check below.
            }
        }
        conexao.EsquecerCatalogo();
        if (!objetos())
            throw ErroBanco(QStringLiteral("Não foi possível criar as contagens do painel (TB_PAINEL_CONTAGEM e "
                                           "seus gatilhos) no banco de dados em uso."));
        criado = true;
    }
    // The mark row SP_RECONTAR_PAINEL writes tells a filled count from an unfilled one;
    // consolidation keeps it, since its sum is 1.
    if (contado())
        return criado;
    // The declarations counted once, in a snapshot: the rows the triggers write for changes saved
    // meanwhile by other workstations are left to add up on top.
    EscreverLog(QStringLiteral("Contando as declarações para o painel (GarantirContagensPainel)"));
    // SP_RECONTAR_PAINEL does nothing unless its transaction runs in SNAPSHOT or CONSISTENCY
    // isolation, so the transaction started here needs one of them for the count and its mark to
    // be written.
    conexao.StartTransaction();
    try {
        conexao.ExecuteDirect(QStringLiteral("EXECUTE PROCEDURE SP_RECONTAR_PAINEL"));
        conexao.Commit();
    } catch (const std::exception &) {
        // Rolled back before the mark is read again.
        if (conexao.InTransaction())
            conexao.Rollback();
        // Another copy of the program counting at the same moment.
        if (!contado())
            throw;
    }
    return true;
}

// Collapses the panel's count rows in a transaction of its own, recounting first when the mark is
// absent. Returns false without doing anything when the connection is already in a transaction, so
// a caller's work is never committed here. Also returns false when ErroBanco ends the work; other
// exceptions go on to the caller.
bool ConsolidarContagens(db::TSQLConnection *conexao)
{
    if (conexao->InTransaction())
        return false;
    conexao->StartTransaction();
    try {
        // A database whose counts were created but never filled (a failure between the two steps at
        // a start) is counted now; the mark of the first count is kept by every consolidation.
        db::TSQLQuery marca;
        marca.SetSQLConnection(conexao);
        // Always yields one row, 1 with the mark and 0 without, so the result is never empty.
        marca.SetSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS "
                                    "(SELECT 1 FROM TB_PAINEL_CONTAGEM WHERE TP_CONTAGEM = 'RECONTAGEM')"));
        marca.Open();
        const bool contado = marca.Fields().at(0)->AsInteger() > 0;
        marca.Close();
        if (!contado)
            conexao->ExecuteDirect(QStringLiteral("EXECUTE PROCEDURE SP_RECONTAR_PAINEL"));
        // Example: rows (BAIRRO, X, +1), (BAIRRO, X, -1) and (BAIRRO, Y, +1) are three rows for
        // one non-zero key, so they become the single row (BAIRRO, Y, 1). Rows already one per
        // non-zero key are left alone. This procedure too does nothing outside SNAPSHOT or
        // CONSISTENCY isolation.
        conexao->ExecuteDirect(QStringLiteral("EXECUTE PROCEDURE SP_CONSOLIDAR_PAINEL"));
        conexao->Commit();
        return true;
    } catch (const ErroBanco &) {
        // Another workstation collapsing the same rows: they are collapsed all the same.
        if (conexao->InTransaction())
            conexao->Rollback();
        return false;
    }
}

}  // namespace tavu
