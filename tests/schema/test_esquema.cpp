// The delivered TAVU.FDB: structure, delivered contents and the behaviour its keys and character set give.
#include "tests/schema/BancoTeste.h"
#include "tests/schema/ColunasEsperadas.h"

#include "foundation/uCrypt.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QSqlError>

using tavu::teste::BancoTeste;

namespace {

// RDB$FIELDS.RDB$FIELD_TYPE codes.
QString NomeTipo(int tipo, int escala)
{
    // Integer types with a negative catalogue scale are scaled exact numbers, so they are reported
    // as NUMERIC. For example, code 8 with scale -2 gives "NUMERIC" and with scale 0 gives
    // "INTEGER". An unknown code comes back as "tipo N", so a failing comparison still shows the
    // raw code.
    switch (tipo) {
    case 7: return escala < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("SMALLINT");
    case 8: return escala < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER");
    case 16: return escala < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("BIGINT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return QStringLiteral("CHAR");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return QStringLiteral("VARCHAR");
    case 261: return QStringLiteral("BLOB");
    default: return QStringLiteral("tipo %1").arg(tipo);
    }
}

// One column as read from the catalogue, in the same units as the ColunasEsperadas entries so
// colunas() can compare them field by field: escala is the positive count of decimals, tamanho is
// the precision for NUMERIC, the character length for CHAR/VARCHAR and 0 for everything else.
struct ColunaReal
{
    QString nome, tipo;
    // charset holds the catalogue character set id; it is only compared for text columns.
    int tamanho = 0, escala = 0, charset = 0;
    bool obrigatoria = false;
};

// Returns one entry per column of the table, in declared position order, with the type details
// taken from the joined domain row. A table name that matches nothing yields an empty list, not an
// error.
QList<ColunaReal> ColunasReais(const BancoTeste &b, const QString &tabela)
{
    // The table name is bound as a parameter; catalogue names are stored upper case, so callers
    // pass names such as "TB_EMPRESA".
    QSqlQuery q = b.Executar(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION,"
        "       F.RDB$CHARACTER_LENGTH, COALESCE(RF.RDB$NULL_FLAG, 0), F.RDB$CHARACTER_SET_ID"
        "  FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
        {tabela});
    QList<ColunaReal> colunas;
    while (q.next()) {
        ColunaReal c;
        c.nome = q.value(0).toString();
        // The catalogue stores scale as a negative number (-2 for two decimals); it is negated so
        // escala holds 2, and negated back for NomeTipo, which tests for a value below zero.
        c.escala = -q.value(2).toInt();
        c.tipo = NomeTipo(q.value(1).toInt(), -c.escala);
        // Size depends on the type: precision for NUMERIC and character length (not bytes) for
        // text; other types keep 0.
        if (c.tipo == QLatin1String("NUMERIC"))
            c.tamanho = q.value(3).toInt();
        else if (c.tipo == QLatin1String("VARCHAR") || c.tipo == QLatin1String("CHAR"))
            c.tamanho = q.value(4).toInt();
        // A null NULL_FLAG was turned into 0 by COALESCE, so only an explicit 1 (NOT NULL) marks
        // the column as mandatory.
        c.obrigatoria = q.value(5).toInt() == 1;
        c.charset = q.value(6).toInt();
        colunas << c;
    }
    return colunas;
}

// Distinct table names of the expected-column list, in order of first appearance; each one becomes
// a data row of colunas().
QStringList Tabelas()
{
    QStringList t;
    for (const auto &c : tavu::teste::ColunasEsperadas())
        if (!t.contains(QLatin1String(c.tabela)))
            t << QLatin1String(c.tabela);
    return t;
}

// Reads a delivered CSV (semicolon separated, header line, a field with ';' in double quotes).
QList<QStringList> LerCsv(const QString &nome)
{
    // The CSV lives under PastaFontes()/schema/data; if it cannot be opened, qFatal aborts the
    // whole run instead of failing a single test.
    QFile f(tavu::teste::PastaFontes() + QStringLiteral("/schema/data/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    QList<QStringList> linhas;
    // Empty lines are skipped by the split; trimmed() below also removes a trailing '\r' from CRLF
    // files and turns whitespace-only lines into empty ones.
    const QStringList texto = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 to skip the header line.
    for (qsizetype i = 1; i < texto.size(); ++i) {
        QString l = texto.at(i).trimmed();
        if (l.isEmpty())
            continue;
        // Only the first ';' splits the line, so further semicolons stay in the description. For
        // example, `5;"A; B"` gives {"5", "A; B"}. Quotes are removed only when they are at both
        // ends.
        const qsizetype sep = l.indexOf(QLatin1Char(';'));
        QString desc = l.mid(sep + 1);
        if (desc.startsWith(QLatin1Char('"')) && desc.endsWith(QLatin1Char('"')))
            desc = desc.mid(1, desc.size() - 2);
        linhas.append({l.left(sep), desc});
    }
    return linhas;
}

// A company row with every NOT NULL column filled; `extra` overrides or adds columns.
void InserirEmpresa(const BancoTeste &b, int id, const QMap<QString, QVariant> &extra = {})
{
    // Fills only the NOT NULL TB_EMPRESA columns, choosing a value by type. Every INTEGER column
    // gets the id and every DATE column gets a fixed date. NUMERIC columns get 12.5, and any other
    // type gets a short run of 'S'.
    QMap<QString, QVariant> valores;
    for (const auto &c : tavu::teste::ColunasEsperadas()) {
        if (qstrcmp(c.tabela, "TB_EMPRESA") != 0 || !c.obrigatoria)
            continue;
        const QString tipo = QLatin1String(c.tipo);
        QVariant v;
        if (tipo == QLatin1String("INTEGER")) v = id;
        else if (tipo == QLatin1String("DATE")) v = QDate(2020, 1, 31);
        else if (tipo == QLatin1String("NUMERIC")) v = 12.5;
        else v = QString(qMin(c.tamanho, 2), QLatin1Char('S'));
        valores.insert(QLatin1String(c.coluna), v);
    }
    // Entries from extra replace a generated value with the same key or add a nullable column.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        valores.insert(it.key(), it.value());
    // One "?" placeholder per column.
    QStringList marcas(valores.size(), QStringLiteral("?"));
    // QMap keys() and values() both follow the sorted key order, so the i-th column name lines up
    // with the i-th bound value.
    b.Executar(QStringLiteral("INSERT INTO TB_EMPRESA (%1) VALUES (%2)").arg(valores.keys().join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
               valores.values());
}

// The catalogue statement of the declaration editor's mandatory columns, accountant part included.
const char kConsultaObrigatorios[] =
    "select * from (select TRIM(f.rdb$field_name) as CAMPO, f.RDB$DESCRIPTION as DESCRICAO,"
    " f.rdb$relation_name AS TABELA, 1 AS ORDEM"
    " from rdb$relation_fields f join rdb$relations r on f.rdb$relation_name = r.rdb$relation_name"
    " and r.rdb$view_blr is null and (r.rdb$system_flag is null or r.rdb$system_flag = 0)"
    " and (f.rdb$relation_name = 'TB_EMPRESA' or f.rdb$relation_name = 'TB_ALTERACAO' or"
    " f.rdb$relation_name = 'TB_PROPRIETARIO' or f.rdb$relation_name = 'TB_EMPRESA_CNAE' )"
    " and f.RDB$NULL_FLAG = 1 and f.RDB$FIELD_NAME not in"
    " (SELECT RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C, RDB$INDEX_SEGMENTS S"
    " WHERE (C.rdb$relation_name = 'TB_EMPRESA' or C.rdb$relation_name = 'TB_PROPRIETARIO' or"
    " C.rdb$relation_name = 'TB_ALTERACAO' or C.rdb$relation_name = 'TB_EMPRESA_CNAE')"
    " AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND S.RDB$INDEX_NAME = C.RDB$INDEX_NAME)"
    " UNION select TRIM(f.rdb$field_name) as CAMPO, f.RDB$DESCRIPTION as DESCRICAO,"
    " f.rdb$relation_name AS TABELA, 2 AS ORDEM from rdb$relation_fields f"
    " WHERE f.rdb$relation_name = 'TB_EMPRESA' AND f.rdb$field_name IN"
    " ('NM_CONTADOR', 'NR_CRC_CONTADOR', 'DS_LOGRADOURO_CONTADOR', 'NR_LOGRADOURO_CONTADOR',"
    " 'NM_BAIRRO_CONTADOR', 'NR_CEP_CONTADOR', 'DS_EMAIL_CONTADOR', 'NR_FONE_CONTADOR',"
    " 'NM_CIDADE_CONTADOR', 'UF_CIDADE_CONTADOR')) order by TABELA";

// Text blobs come back as UTF-8 bytes under the UTF8 connection character set.
QString Texto(const QVariant &v)
{
    // A text blob arrives as a QByteArray and is decoded as UTF-8; any other value goes through
    // toString().
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

}  // namespace

// Qt Test calls init() before and cleanup() after every test function, once per data row, so each
// one works on its own BancoTeste object.
class TestEsquema : public QObject
{
    Q_OBJECT

    BancoTeste *m_banco = nullptr;
    // Dereferences m_banco, so it is only valid between init() and cleanup().
    const BancoTeste &B() const { return *m_banco; }

private slots:
    void init() { m_banco = new BancoTeste; }
    void cleanup()
    {
        delete m_banco;
        m_banco = nullptr;
    }

    // ------------------------------------------------------------------ structure

    void colunas_data()
    {
        // One data row per table; the table name doubles as the row tag.
        QTest::addColumn<QString>("tabela");
        for (const QString &t : Tabelas())
            QTest::newRow(qPrintable(t)) << t;
    }
    void colunas()
    {
        QFETCH(QString, tabela);
        const QList<ColunaReal> reais = ColunasReais(B(), tabela);
        QStringList esperadas, obtidas;
        for (const auto &c : tavu::teste::ColunasEsperadas())
            if (tabela == QLatin1String(c.tabela))
                esperadas << QLatin1String(c.coluna);
        for (const auto &c : reais)
            obtidas << c.nome;
        // When this fails, QCOMPARE returns from the test, so the loop below never indexes reais
        // past its end.
        QCOMPARE(obtidas, esperadas);  // same columns, same order (TB_EMPRESA_ATUACAO is written by position)

        // i walks reais in step with this table's expected entries, which works because the names
        // were just shown to match in the same order.
        int i = 0;
        for (const auto &e : tavu::teste::ColunasEsperadas()) {
            if (tabela != QLatin1String(e.tabela))
                continue;
            const ColunaReal &r = reais.at(i++);
            const QByteArray onde = (tabela + QLatin1Char('.') + r.nome).toUtf8();
            // Each failure message names table.column and the value actually found.
            QVERIFY2(r.tipo == QLatin1String(e.tipo), onde + " type " + r.tipo.toUtf8());
            QVERIFY2(r.tamanho == e.tamanho, onde + " size " + QByteArray::number(r.tamanho));
            QVERIFY2(r.escala == e.escala, onde + " scale " + QByteArray::number(r.escala));
            QVERIFY2(r.obrigatoria == e.obrigatoria, onde + " nullability");
            // Only text columns carry a character set, so only they are checked for one.
            if (r.tipo == QLatin1String("VARCHAR") || r.tipo == QLatin1String("CHAR"))
                QVERIFY2(r.charset == 53, onde + " is not WIN1252");  // 53 = WIN1252
        }
    }

    // A fixed count that does not depend on ColunasEsperadas, so an entry added to both the list
    // and the schema still shows up here.
    void empresaTem56Colunas() { QCOMPARE(ColunasReais(B(), QStringLiteral("TB_EMPRESA")).size(), 56); }

    // One data row per entry of ChavesPrimarias, tagged with the table name.
    void chavesPrimarias_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QStringList>("colunas");
        for (const auto &c : tavu::teste::ChavesPrimarias())
            QTest::newRow(c.tabela) << QString::fromLatin1(c.tabela) << c.colunas;
    }
    void chavesPrimarias()
    {
        QFETCH(QString, tabela);
        QFETCH(QStringList, colunas);
        // ORDER BY field position compares compound keys in their declared order; a table with no
        // primary key gives an empty list.
        QSqlQuery q = B().Executar(QStringLiteral(
            "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C"
            "  JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME"
            " WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
            " ORDER BY S.RDB$FIELD_POSITION"),
            {tabela});
        QStringList obtidas;
        while (q.next())
            obtidas << q.value(0).toString();
        QCOMPARE(obtidas, colunas);
    }

    // Counts foreign keys in the whole database, not just the expected tables.
    void semChavesEstrangeiras()
    {
        // The program keeps the relations itself; a company row must be deletable before its children.
        QCOMPARE(B().Valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'")).toInt(), 0);
    }

    void geradores()
    {
        // Only user generators: those with a system flag of 0 or null.
        QSqlQuery q = B().Executar(QStringLiteral(
            "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        QStringList obtidos;
        while (q.next())
            obtidos << q.value(0).toString();
        QStringList esperados = tavu::teste::GeradoresEsperados();
        // Both sides are sorted, so the order of GeradoresEsperados does not matter, while a
        // missing or extra generator still fails.
        esperados.sort();
        QCOMPARE(obtidos, esperados);
    }

    void geradoresAvancamDeUm_data()
    {
        QTest::addColumn<QString>("gerador");
        for (const QString &g : tavu::teste::GeradoresEsperados())
            QTest::newRow(qPrintable(g)) << g;
    }
    void geradoresAvancamDeUm()
    {
        QFETCH(QString, gerador);
        // The name is put into the text rather than bound, because GEN_ID takes an identifier, not
        // a value.
        const QString sql = QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(gerador);
        // GEN_ID(g, 1) increments and returns the new value, so a first result of 1 means the
        // generator was delivered at 0.
        const qlonglong primeiro = B().Valor(sql).toLongLong();
        QCOMPARE(primeiro, 1);  // delivered unused
        QCOMPARE(B().Valor(sql).toLongLong(), primeiro + 1);
        // GEN_ID(g, 0) reads without changing, so getting 2 here confirms a step of exactly one
        // with no other increment in between.
        QCOMPARE(B().Valor(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador)).toLongLong(), primeiro + 1);
    }

    void dialetoECharset()
    {
        // The dialect comes from the monitoring table, and the default character set comes from
        // RDB$DATABASE.
        QCOMPARE(B().Valor(QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")).toInt(), 3);
        QCOMPARE(B().Valor(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(), QStringLiteral("WIN1252"));
    }

    // ------------------------------------------------------------------ delivered contents

    void catalogoCnae()
    {
        const QList<QStringList> csv = LerCsv(QStringLiteral("cnae_subclasses.csv"));
        // The lower bound keeps an empty or truncated CSV from making the count comparison below
        // pass trivially.
        QVERIFY(csv.size() > 1300);
        QCOMPARE(B().Valor(QStringLiteral("SELECT COUNT(*) FROM TB_CNAE")).toInt(), csv.size());
        QSqlQuery q = B().Executar(QStringLiteral("SELECT ID_CNAE, CD_CNAE, DS_CNAE FROM TB_CNAE"));
        QHash<int, QPair<QString, QString>> banco;
        while (q.next())
            banco.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
        for (const QStringList &l : csv) {
            // The CSV code is parsed as a number: a code written as "0111301" becomes 111301, and
            // CD_CNAE must then read "111301".
            const int id = l.at(0).toInt();
            QVERIFY2(banco.contains(id), qPrintable(l.at(0)));
            QCOMPARE(banco.value(id).first, QString::number(id));  // digits without leading zeros
            QCOMPARE(banco.value(id).second, l.at(1));
        }
        // A spot check of one well-known row, independent of the CSV.
        QCOMPARE(banco.value(111301).second, QStringLiteral("Cultivo de arroz"));
    }

    void formasDeAtuacaoEEventos_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<int>("linhas");
        // The expected row counts are fixed here, so a changed CSV also has to change these
        // numbers.
        QTest::newRow("TB_ATUACAO") << QStringLiteral("TB_ATUACAO") << QStringLiteral("atuacao.csv") << 8;
        QTest::newRow("TB_EVENTO") << QStringLiteral("TB_EVENTO") << QStringLiteral("evento.csv") << 15;
    }
    void formasDeAtuacaoEEventos()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, arquivo);
        QFETCH(int, linhas);
        const QList<QStringList> csv = LerCsv(arquivo);
        QCOMPARE(csv.size(), linhas);
        // Rows are sorted by the first column and compared by position with the CSV, so the CSV
        // must list its ids in the same ascending order.
        QSqlQuery q = B().Executar(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabela));
        int i = 0;
        while (q.next()) {
            QCOMPARE(q.value(0).toInt(), csv.at(i).at(0).toInt());
            QCOMPARE(q.value(1).toString(), csv.at(i).at(1));
            ++i;
        }
        // Confirms the table did not run out of rows before the CSV did.
        QCOMPARE(i, linhas);
    }

    void modulo()
    {
        // Sign-in finds the module by the executable's name in upper case; import and print by NM_MODULO.
        QCOMPARE(B().Valor(QStringLiteral("select cd_modulo from tb_modulo c where c.ex_modulo = 'TAVU'")).toInt(), 1);
        // Exactly one module row may carry the name TAVU; the check after the version rules out a
        // second one.
        QSqlQuery q = B().Executar(QStringLiteral("SELECT * FROM TB_MODULO M WHERE M.NM_MODULO = 'TAVU' "));
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("NR_VERSAO")).toString(), QStringLiteral("1.2.0"));  // exactly, no blanks
        QVERIFY(!q.next());
        // Newer than every earlier version the import knows, so no upgrade step matches it.
        for (const char *antiga : {"1.0.0", "1.1.0", "1.1.3"})
            QCOMPARE(B().Valor(QStringLiteral("SELECT COUNT(*) FROM TB_MODULO WHERE NR_VERSAO = ?"), {QString::fromLatin1(antiga)}).toInt(), 0);
        // The authentication-domain flag of module 1 must be 'N'.
        QCOMPARE(B().Valor(QStringLiteral("select ps_autenticacao_dominio from tb_configuracao c where c.cd_modulo = 1")).toString(),
                 QStringLiteral("N"));
    }

    void administrador()
    {
        // The key is set explicitly before calling Criptografar, so the result below does not
        // depend on state left by another test.
        tavu::DefinirChaveCriptografia(QString());
        QSqlQuery q = B().Executar(QStringLiteral("SELECT * FROM TB_USUARIO where NM_LOGIN = ?"), {QStringLiteral("ADMIN")});
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("NM_USUARIO")).toString(), QStringLiteral("Administrador"));
        const QString sh = q.value(QStringLiteral("SH_USUARIO")).toString();
        // The stored SH_USUARIO must have exactly 12 characters.
        QCOMPARE(sh.size(), 12);
        // Ties the stored value to a fixed Criptografar result, so changing either the delivered
        // row or uCrypt breaks this check.
        QCOMPARE(tavu::Criptografar(QStringLiteral("D"), sh), QStringLiteral("pqrwz"));
        // the sign-in name is compared exactly
        QCOMPARE(B().Valor(QStringLiteral("SELECT COUNT(*) FROM TB_USUARIO where NM_LOGIN = 'admin'")).toInt(), 0);
    }

    void menuETelas()
    {
        // QMap::insert replaces, so two menu rows with the same path would collapse into one entry
        // here.
        QMap<QString, int> caminhos;  // NV_MENU -> CD_MENU
        QSqlQuery m = B().Executar(QStringLiteral("SELECT CD_MENU, NV_MENU, NM_MENU, CD_MODULO FROM tb_menu"));
        while (m.next()) {
            // Every menu row belongs to module 1 and has a non-blank name.
            QCOMPARE(m.value(3).toInt(), 1);
            QVERIFY(!m.value(2).toString().trimmed().isEmpty());
            caminhos.insert(m.value(1).toString(), m.value(0).toInt());
        }
        // A lower bound, so an empty menu cannot pass the structural checks vacuously.
        QVERIFY(caminhos.size() >= 8);
        // Paths: two characters at the top, parent + "." + two characters below.
        for (auto it = caminhos.begin(); it != caminhos.end(); ++it) {
            const QString &p = it.key();
            // Path lengths must be 2, 5, 8 and so on: "01" at the top, "01.02" below it.
            QVERIFY2(p.size() % 3 == 2, qPrintable(p));
            if (p.size() > 2)
                QVERIFY2(caminhos.contains(p.left(p.size() - 3)), qPrintable(p));
        }

        QMap<int, QString> telas;  // CD_MENU -> NM_TELA
        QSqlQuery t = B().Executar(QStringLiteral("SELECT CD_MENU, NM_TELA, CD_MODULO FROM TB_TELA"));
        while (t.next()) {
            QCOMPARE(t.value(2).toInt(), 1);
            // Each menu code may open at most one screen.
            QVERIFY2(!telas.contains(t.value(0).toInt()), "two screens for one menu code");
            telas.insert(t.value(0).toInt(), t.value(1).toString());
        }
        // The toolbar's codes and the dispatch's special codes.
        for (int codigo : {11, 17, 20, 22, 19, 14})
            QCOMPARE(telas.value(codigo).toUpper(), QStringLiteral("DFMCNSTAVU"));
        // Code 15 maps to the "<FECHAR>" entry, compared case-insensitively.
        QCOMPARE(telas.value(15).toUpper(), QStringLiteral("<FECHAR>"));
        // Compared with exact case, unlike the checks above.
        QVERIFY(telas.values().contains(QStringLiteral("dfmSobre")));

        // Every leaf of the menu opens something; every group has entries and no screen.
        const QList<int> codigosMenu = caminhos.values();
        for (auto it = caminhos.begin(); it != caminhos.end(); ++it) {
            // A path has children if another path starts with it plus '.'. For example, "01" has
            // the child "01.03", and the dot keeps a path from counting itself.
            const bool temFilhos = std::any_of(caminhos.keyBegin(), caminhos.keyEnd(), [&](const QString &o) {
                return o.startsWith(it.key() + QLatin1Char('.'));
            });
            if (temFilhos)
                QVERIFY2(!telas.contains(it.value()), qPrintable(it.key()));
            else
                QVERIFY2(telas.contains(it.value()), qPrintable(it.key()));
        }
        // The reverse check: every screen's menu code exists in tb_menu.
        for (int codigo : telas.keys())
            QVERIFY2(codigosMenu.contains(codigo), qPrintable(QString::number(codigo)));
    }

    void direitosDoAdministrador()
    {
        // The rights statement of the screens, for ADMIN on every screen of the module.
        QSqlQuery t = B().Executar(QStringLiteral("SELECT CD_TELA FROM TB_TELA WHERE CD_MODULO = 1"));
        int telas = 0;
        while (t.next()) {
            ++telas;
            // Walks screen, functionality, profile and user 1's profiles; only the first matching
            // row is checked, and all three of its flags must be 'S'.
            QSqlQuery q = B().Executar(QStringLiteral(
                "SELECT F.TP_EDICAO AS A, F.TP_EXCLUSAO AS E, F.TP_INSERT AS I"
                " FROM tb_funcionalidade F, tb_funcionalidade_tela FT, tb_tela T,"
                "      tb_perfil_funcionalidade PF, tb_usuario_perfil UP"
                " WHERE F.CD_FUNCIONALIDADE = FT.CD_FUNCIONALIDADE AND F.CD_FUNCIONALIDADE = PF.CD_FUNCIONALIDADE"
                "   AND PF.CD_PERFIL = UP.CD_PERFIL AND UP.CD_USUARIO = 1 AND FT.CD_TELA = T.CD_TELA"
                "   AND T.CD_MODULO = 1 AND T.CD_TELA = %1").arg(t.value(0).toInt()));
            QVERIFY2(q.next(), qPrintable(t.value(0).toString()));
            for (const char *direito : {"A", "E", "I"})
                QCOMPARE(q.value(QString::fromLatin1(direito)).toString(), QStringLiteral("S"));
        }
        // At least 8 screens, so an empty TB_TELA cannot pass the loop vacuously.
        QVERIFY(telas >= 8);
        // The menu statement joins screens and functionalities on screen, menu and module alike.
        QCOMPARE(B().Valor(QStringLiteral(
                     "SELECT COUNT(*) FROM TB_TELA te WHERE NOT EXISTS (SELECT 1 FROM tb_funcionalidade_tela ft"
                     " WHERE te.CD_TELA = ft.CD_TELA AND te.CD_MENU = ft.CD_MENU AND te.CD_MODULO = ft.CD_MODULO)")).toInt(),
                 0);
    }

    void descricoesDeCampos()
    {
        // The value from SELECT * is used as the table code, filtered against CD_TABELA below; it
        // must be positive.
        const int cdTabela = B().Valor(QStringLiteral("SELECT * FROM TB_TABELA TT WHERE TT.NM_TABELA = ?"), {QStringLiteral("TB_EMPRESA")}).toInt();
        QVERIFY(cdTabela > 0);
        QHash<QString, QStringList> campos;
        QSqlQuery q = B().Executar(QStringLiteral("SELECT NM_CAMPO, DS_CAMPO, OB_CAMPO, TP_CAMPO, ME_CAMPO FROM TB_CAMPOS TC WHERE TC.CD_TABELA = ?"),
                                   {QString::number(cdTabela)});
        while (q.next())
            campos.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
        int n = 0;
        for (const auto &c : tavu::teste::ColunasEsperadas()) {
            if (qstrcmp(c.tabela, "TB_EMPRESA") != 0)
                continue;
            ++n;
            const QString nome = QLatin1String(c.coluna);
            QVERIFY2(campos.contains(nome), qPrintable(nome));  // matched to field names exactly
            const QStringList v = campos.value(nome);
            QVERIFY2(!v.at(0).isEmpty(), qPrintable(nome));
            // the key is drawn at save time, after the mandatory check
            const bool obrigatorio = c.obrigatoria && nome != QLatin1String("ID_EMPRESA");
            // 'S' for a mandatory column and 'N' otherwise; the NOT NULL ID_EMPRESA therefore
            // expects 'N'.
            QVERIFY2(v.at(1) == (obrigatorio ? QLatin1String("S") : QLatin1String("N")), qPrintable(nome));
            if (qstrcmp(c.tipo, "DATE") == 0)
                QCOMPARE(v.at(2), QStringLiteral("D"));
        }
        // Every expected column was found, and the counts match, so TB_CAMPOS holds no extra
        // fields for TB_EMPRESA.
        QCOMPARE(campos.size(), n);
        // DS_AREA is typed "R" and carries a two-decimal display mask.
        QCOMPARE(campos.value(QStringLiteral("DS_AREA")).at(2), QStringLiteral("R"));
        QCOMPARE(campos.value(QStringLiteral("DS_AREA")).at(3), QStringLiteral("#,##0.00"));
        QCOMPARE(campos.value(QStringLiteral("NM_RAZAO_SOCIAL")).at(0), QStringLiteral("Razão Social"));
        // TB_PROPRIETARIO must also be registered, exactly once.
        QVERIFY(B().Valor(QStringLiteral("SELECT COUNT(*) FROM TB_TABELA TT WHERE TT.NM_TABELA = 'TB_PROPRIETARIO'")).toInt() == 1);
    }

    void descricoesObrigatorias()
    {
        // The first part of the statement yields NOT NULL columns of the four tables whose names
        // appear in none of their primary keys. The second part yields the ten accountant columns
        // whatever their nullability. UNION removes duplicate rows.
        QSqlQuery q = B().Executar(QString::fromLatin1(kConsultaObrigatorios));
        QHash<QString, QString> obtidas;
        QSet<QString> descricoes;
        while (q.next()) {
            const QString campo = q.value(QStringLiteral("CAMPO")).toString();
            // DESCRIPTION is a blob, so it goes through Texto to be decoded.
            const QString descricao = Texto(q.value(QStringLiteral("DESCRICAO")));
            QVERIFY2(!descricao.trimmed().isEmpty(), qPrintable(campo));
            // No two returned rows may share a description.
            QVERIFY2(!descricoes.contains(descricao), qPrintable(QStringLiteral("two columns described as ") + descricao));
            descricoes.insert(descricao);
            // Keyed by field name only, so the same name returned for two tables counts once.
            obtidas.insert(campo, descricao);
        }
        // Expected: the NOT NULL columns of the four declaration tables that are no key column, and
        // the ten accountant columns.
        QSet<QString> chaves;
        // Key columns are gathered by name across the four tables, which matches the statement's
        // NOT IN, since that also compares field names without their table.
        for (const auto &k : tavu::teste::ChavesPrimarias())
            for (const char *t : {"TB_EMPRESA", "TB_PROPRIETARIO", "TB_ALTERACAO", "TB_EMPRESA_CNAE"})
                if (qstrcmp(k.tabela, t) == 0)
                    for (const QString &c : k.colunas)
                        chaves.insert(c);
        const QStringList contador = tavu::teste::ColunasContador();
        // Starts from the accountant columns, which are expected whether or not they are NOT NULL.
        QSet<QString> esperadas(contador.begin(), contador.end());
        for (const auto &c : tavu::teste::ColunasEsperadas()) {
            const QString t = QLatin1String(c.tabela);
            if (c.obrigatoria && !chaves.contains(QLatin1String(c.coluna))
                && (t == QLatin1String("TB_EMPRESA") || t == QLatin1String("TB_PROPRIETARIO") || t == QLatin1String("TB_ALTERACAO")
                    || t == QLatin1String("TB_EMPRESA_CNAE")))
                esperadas.insert(QLatin1String(c.coluna));
        }
        // Compared as sets, so row order and the statement's ORDER BY do not matter.
        QCOMPARE(QSet<QString>(obtidas.keyBegin(), obtidas.keyEnd()), esperadas);

        // Spot checks of labels from both parts of the statement, including accented text.
        const QList<QPair<QString, QString>> rotulos = {
            {QStringLiteral("NM_RAZAO_SOCIAL"), QStringLiteral("Razão Social")},
            {QStringLiteral("NR_CNPJ_CPF"), QStringLiteral("CNPJ/CPF")},
            {QStringLiteral("NR_CEP"), QStringLiteral("CEP")},
            {QStringLiteral("DT_ABERTURA"), QStringLiteral("Data de Abertura")},
            {QStringLiteral("NR_TELEFONE_PROP"), QStringLiteral("Telefone do Proprietário")},
            {QStringLiteral("DS_AREA"), QStringLiteral("Área (m²)")},
            {QStringLiteral("NM_CONTADOR"), QStringLiteral("Nome do Contador")},
        };
        for (const auto &[campo, rotulo] : rotulos)
            QCOMPARE(obtidas.value(campo), rotulo);
    }

    // ------------------------------------------------------------------ behaviour

    void excluirEmpresaComFilhos()
    {
        // Company 7 gets one row in each child table written below.
        InserirEmpresa(B(), 7);
        B().Executar(QStringLiteral("INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP,"
                                    " DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP,"
                                    " NM_CIDADE_PROP, UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO)"
                                    " VALUES (1, 7, 'JOSE', '12345678909', 'RUA A', '1', 'CENTRO', '88000000', '4833334444',"
                                    " 'FLORIANOPOLIS', 'SC', 'jose@example.com')"));
        B().Executar(QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (7, 111301, 'S', 1)"));
        // Written by position: form of operation first, then the declaration.
        B().Executar(QStringLiteral("INSERT INTO TB_EMPRESA_ATUACAO VALUES(3, 7)"));
        // Positional insertion must place 3 in ID_ATUACAO, confirming the column order.
        QCOMPARE(B().Valor(QStringLiteral("SELECT ID_ATUACAO FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = 7")).toInt(), 3);
        B().Executar(QStringLiteral("INSERT INTO TB_ALTERACAO (ID_ALTERACAO, ID_EMPRESA, DT_ALTERACAO, TP_ALTERACAO) VALUES (1, 7, CURRENT_TIMESTAMP, 'C')"));
        B().Executar(QStringLiteral("INSERT INTO TB_EVENTO_ALTERACAO (ID_EVENTO, ID_ALTERACAO, DT_EVENTO) VALUES (1, 1, CURRENT_DATE)"));

        // The company row goes first, its children afterwards.
        QSqlQuery apagar(B().Db());
        // Deleting the parent first succeeds because no foreign key ties the children to it.
        QVERIFY2(apagar.exec(QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA =7")), qPrintable(apagar.lastError().text()));
        QCOMPARE(apagar.numRowsAffected(), 1);
        // Each of the four tables keyed by ID_EMPRESA held exactly one row for company 7, so each
        // delete must remove one.
        for (const char *t : {"TB_ALTERACAO", "TB_PROPRIETARIO", "TB_EMPRESA_CNAE", "TB_EMPRESA_ATUACAO"}) {
            QSqlQuery q(B().Db());
            QVERIFY2(q.exec(QStringLiteral("DELETE FROM %1 WHERE ID_EMPRESA =7").arg(QLatin1String(t))), qPrintable(q.lastError().text()));
            QCOMPARE(q.numRowsAffected(), 1);
        }
    }

    void cnaeRepetidoRecusado()
    {
        InserirEmpresa(B(), 8);
        B().Executar(QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (8, 6201501, 'S', 1)"));
        QSqlQuery q(B().Db());
        // Same company and code, but a different flag and sequence, is refused. The key therefore
        // excludes both IN_PRINCIPAL and CD_SEQUENCIA.
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (8, 6201501, 'N', 2)")));
        // The error must name the primary key constraint.
        QVERIFY2(q.lastError().text().contains(QLatin1String("PK_TB_EMPRESA_CNAE")), qPrintable(q.lastError().text()));
        // the same code on another declaration is fine
        InserirEmpresa(B(), 9);
        // Accepted for company 9, so the key is not ID_CNAE alone.
        B().Executar(QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (9, 6201501, 'S', 3)"));
    }

    void colunaObrigatoriaRecusaNulo()
    {
        QSqlQuery q(B().Db());
        // Only ID_EMPRESA is given, so the other NOT NULL columns are missing and the insert must
        // fail.
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO TB_EMPRESA (ID_EMPRESA) VALUES (1)")));
    }

    void textoWin1252()
    {
        // Every character here exists in WIN1252, including € and ².
        const QString texto = QStringLiteral("ÇÃO AÇÚCAR € ção ü ²");
        InserirEmpresa(B(), 10, {{QStringLiteral("NM_RAZAO_SOCIAL"), texto}});
        QCOMPARE(B().Valor(QStringLiteral("SELECT NM_RAZAO_SOCIAL FROM TB_EMPRESA WHERE ID_EMPRESA = 10")).toString(), texto);
        // Stored single-byte: 20 characters fill 20 of the 80 places.
        QCOMPARE(B().Valor(QStringLiteral("SELECT OCTET_LENGTH(NM_RAZAO_SOCIAL) FROM TB_EMPRESA WHERE ID_EMPRESA = 10")).toInt(),
                 int(texto.size()));

        QSqlQuery q(B().Db());
        q.prepare(QStringLiteral("UPDATE TB_EMPRESA SET NM_FANTASIA = ? WHERE ID_EMPRESA = 10"));
        // The emoji has no WIN1252 form, so the update must fail.
        q.addBindValue(QStringLiteral("CAFÉ \U0001F600"));
        QVERIFY(!q.exec());
        // The error text is matched case-insensitively.
        QVERIFY2(q.lastError().text().contains(QLatin1String("transliterate"), Qt::CaseInsensitive), qPrintable(q.lastError().text()));
    }

    void textoCheioCabeNaColuna()
    {
        // 80 accented characters fit an 80-character column: sizes count characters, not bytes.
        const QString texto(80, QChar(0x00C7));
        InserirEmpresa(B(), 11, {{QStringLiteral("NM_RAZAO_SOCIAL"), texto}});
        QCOMPARE(B().Valor(QStringLiteral("SELECT NM_RAZAO_SOCIAL FROM TB_EMPRESA WHERE ID_EMPRESA = 11")).toString(), texto);
        QSqlQuery q(B().Db());
        q.prepare(QStringLiteral("UPDATE TB_EMPRESA SET NM_RAZAO_SOCIAL = ? WHERE ID_EMPRESA = 11"));
        // One character over the limit must be refused.
        q.addBindValue(texto + QLatin1Char('X'));
        QVERIFY(!q.exec());
    }
};

// Runs with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestEsquema)
#include "test_esquema.moc"
