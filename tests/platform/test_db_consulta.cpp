// Queries: field metadata from the engine and the catalogue, parameters, cursor, values, formats.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "tests/support/TestSupport.h"

using namespace tavu::db;

namespace {

// Schema and rows built once for every test. The first TB_PESSOA row fills every column type. Row
// 2 leaves most columns NULL and puts one letter in a CHAR(2). Row 3 has a quote in its name.
// TB_DUPLA has a two-column key and no rows, and COMMIT makes the tables exist before the inserts
// use them.
const char *const DDL = R"(
CREATE TABLE TB_GRUPO (CD_GRUPO INTEGER NOT NULL PRIMARY KEY, DS_GRUPO VARCHAR(30) NOT NULL);
CREATE TABLE TB_PESSOA (
  ID_PESSOA INTEGER NOT NULL,
  NM_PESSOA VARCHAR(40) NOT NULL,
  UF_PESSOA CHAR(2),
  IN_ATIVO CHAR(1),
  VL_AREA NUMERIC(18,2),
  VL_TAXA NUMERIC(9,3),
  DT_NASC DATE,
  DT_CAD TIMESTAMP,
  HR_CAD TIME,
  DS_OBS BLOB SUB_TYPE 1,
  BN_FOTO BLOB SUB_TYPE 0,
  NR_FILHOS SMALLINT,
  NR_GRANDE BIGINT,
  VL_REAL DOUBLE PRECISION,
  CD_GRUPO INTEGER,
  CONSTRAINT PK_TB_PESSOA PRIMARY KEY (ID_PESSOA));
CREATE TABLE TB_DUPLA (ID_A INTEGER NOT NULL, ID_B INTEGER NOT NULL, DS VARCHAR(10),
  CONSTRAINT PK_TB_DUPLA PRIMARY KEY (ID_A, ID_B));
COMMIT;
INSERT INTO TB_GRUPO VALUES (1, 'PRIMEIRO');
INSERT INTO TB_PESSOA VALUES (1, 'JOSÉ DA CONCEIÇÃO', 'SP', 'S', 12.5, 1.125, '2009-01-31',
  '2009-01-31 10:11:12', '10:11:12', 'observação longa', NULL, 3, 12345678901, 1.5, 1);
INSERT INTO TB_PESSOA (ID_PESSOA, NM_PESSOA, UF_PESSOA) VALUES (2, 'MARIA', 'R');
INSERT INTO TB_PESSOA (ID_PESSOA, NM_PESSOA, VL_AREA) VALUES (3, 'O''BRIEN', 1234.5);
)";

}  // namespace

// Query tests that share one connection to a database built in a temporary folder. Each test
// builds its own TSQLQuery through Consulta, and the connection attaches on first use.
class TestDbConsulta : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Parented to the test object in initTestCase, so Qt deletes it with the object. Every query
    // made by Consulta uses it.
    TSQLConnection *m_con = nullptr;

    // Returns a query bound to the shared connection with the given text, not yet opened. The
    // unique_ptr frees it at the end of each test.
    std::unique_ptr<TSQLQuery> Consulta(const QString &sql)
    {
        auto q = std::make_unique<TSQLQuery>();
        q->SetSQLConnection(m_con);
        q->SetSQL(sql);
        return q;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString arquivo = tavu::teste::CriarBanco(m_dir.filePath(QStringLiteral("C.FDB")), QString::fromUtf8(DDL));
        m_con = new TSQLConnection(this);
        // The absolute path from CriarBanco with no host, so the attachment is embedded.
        m_con->Params() << QStringLiteral("DataBase=") + arquivo << QStringLiteral("User_Name=SYSDBA");
    }

    void metadados_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("escala");
        QTest::addColumn<bool>("requerido");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<int>("flags");
        // Flags of an ordinary column of the written table: it goes into UPDATE and WHERE. Key
        // columns also get pfInKey.
        const int upd = int(pfInUpdate | pfInWhere);
        const int chave = int(pfInUpdate | pfInWhere | pfInKey);
        // Required comes from NOT NULL, and pfInKey from the primary key in the catalogue.
        QTest::newRow("chave") << "ID_PESSOA" << int(ftInteger) << 0 << 0 << true << "TB_PESSOA.ID_PESSOA" << chave;
        QTest::newRow("varchar not null") << "NM_PESSOA" << int(ftString) << 40 << 0 << true << "TB_PESSOA.NM_PESSOA" << upd;
        // CHAR maps to ftFixedChar, and its declared length 2 becomes the size.
        QTest::newRow("char") << "UF_PESSOA" << int(ftFixedChar) << 2 << 0 << false << "TB_PESSOA.UF_PESSOA" << upd;
        // NUMERIC maps to ftBCD with size 0 and the declared scale, here 2.
        QTest::newRow("numeric 18,2") << "VL_AREA" << int(ftBCD) << 0 << 2 << false << "TB_PESSOA.VL_AREA" << upd;
        QTest::newRow("numeric 9,3") << "VL_TAXA" << int(ftBCD) << 0 << 3 << false << "TB_PESSOA.VL_TAXA" << upd;
        QTest::newRow("date") << "DT_NASC" << int(ftDate) << 0 << 0 << false << "TB_PESSOA.DT_NASC" << upd;
        QTest::newRow("timestamp") << "DT_CAD" << int(ftDateTime) << 0 << 0 << false << "TB_PESSOA.DT_CAD" << upd;
        QTest::newRow("time") << "HR_CAD" << int(ftTime) << 0 << 0 << false << "TB_PESSOA.HR_CAD" << upd;
        QTest::newRow("texto longo") << "DS_OBS" << int(ftMemo) << 0 << 0 << false << "TB_PESSOA.DS_OBS" << upd;
        QTest::newRow("binário") << "BN_FOTO" << int(ftBlob) << 0 << 0 << false << "TB_PESSOA.BN_FOTO" << upd;
        QTest::newRow("smallint") << "NR_FILHOS" << int(ftSmallint) << 0 << 0 << false << "TB_PESSOA.NR_FILHOS" << upd;
        QTest::newRow("bigint") << "NR_GRANDE" << int(ftLargeint) << 0 << 0 << false << "TB_PESSOA.NR_GRANDE" << upd;
        QTest::newRow("double") << "VL_REAL" << int(ftFloat) << 0 << 0 << false << "TB_PESSOA.VL_REAL" << upd;
        // Columns of a joined table are not required: only the first table is written.
        QTest::newRow("junção") << "DS_GRUPO" << int(ftString) << 30 << 0 << false << "TB_GRUPO.DS_GRUPO" << upd;
        // Expressions and renamed columns have no origin and are never written.
        QTest::newRow("calculado") << "CALCULO" << int(ftLargeint) << 0 << 0 << false << "" << 0;
        // Even a plain column under an alias loses its origin and its flags.
        QTest::newRow("apelido") << "APELIDO" << int(ftString) << 40 << 0 << false << "" << 0;
        // The literal 'abc' comes back as a fixed CHAR of length 3.
        QTest::newRow("constante") << "CONSTANTE" << int(ftFixedChar) << 3 << 0 << false << "" << 0;
        // A name repeated in the result gets a suffix; the copy keeps its own origin.
        QTest::newRow("nome repetido") << "NM_PESSOA_1" << int(ftString) << 40 << 0 << true << "TB_PESSOA.NM_PESSOA" << upd;
    }

    void metadados()
    {
        QFETCH(QString, campo);
        QFETCH(int, tipo);
        QFETCH(int, tamanho);
        QFETCH(int, escala);
        QFETCH(bool, requerido);
        QFETCH(QString, origem);
        QFETCH(int, flags);
        // P.* already yields NM_PESSOA, so the trailing P.NM_PESSOA is a second copy, exposed as
        // NM_PESSOA_1. The LEFT JOIN brings DS_GRUPO from the second table.
        auto q = Consulta(QStringLiteral(
            "SELECT P.*, G.DS_GRUPO, P.ID_PESSOA + 1 AS CALCULO, P.NM_PESSOA AS APELIDO, 'abc' AS CONSTANTE, "
            "P.NM_PESSOA FROM TB_PESSOA P LEFT JOIN TB_GRUPO G ON G.CD_GRUPO = P.CD_GRUPO"));
        q->Open();
        TField *f = q->FieldByName(campo);
        // Types are compared through NomeTipo, so a mismatch prints type names rather than
        // numbers.
        QCOMPARE(NomeTipo(f->DataType()), NomeTipo(TFieldType(tipo)));
        QCOMPARE(f->Size(), tamanho);
        QCOMPARE(f->Scale(), escala);
        QCOMPARE(f->Required(), requerido);
        QCOMPARE(f->Origin(), origem);
        QCOMPARE(int(f->ProviderFlags()), flags);
    }

    void chaveComposta()
    {
        auto q = Consulta(QStringLiteral("SELECT * FROM TB_DUPLA"));
        q->Open();
        QVERIFY(q->FieldByName(QStringLiteral("ID_A"))->ProviderFlags() & pfInKey);
        QVERIFY(q->FieldByName(QStringLiteral("ID_B"))->ProviderFlags() & pfInKey);
        // DS lies outside the primary key, so it has no pfInKey.
        QVERIFY(!(q->FieldByName(QStringLiteral("DS"))->ProviderFlags() & pfInKey));
        QVERIFY(q->IsEmpty());
        // On an empty result the cursor is at both ends at once.
        QVERIFY(q->Eof() && q->Bof());
    }

    void valores()
    {
        auto q = Consulta(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"));
        q->Open();
        // All three inserted rows, ordered by ID 1, 2, 3.
        QCOMPARE(q->RecordCount(), 3);
        auto c = [&](const char *n) { return q->FieldByName(QLatin1String(n)); };
        QCOMPARE(c("NM_PESSOA")->AsString(), QStringLiteral("JOSÉ DA CONCEIÇÃO"));
        QCOMPARE(c("UF_PESSOA")->AsString(), QStringLiteral("SP"));
        QCOMPARE(c("IN_ATIVO")->Value(), QVariant(QStringLiteral("S")));
        QCOMPARE(c("VL_AREA")->AsFloat(), 12.5);
        // AsString uses a point and no trailing zeros, while DisplayText uses a comma and the
        // scale of 2: 12.5 gives 12,50.
        QCOMPARE(c("VL_AREA")->AsString(), QStringLiteral("12.5"));
        QCOMPARE(c("VL_AREA")->DisplayText(), QStringLiteral("12,50"));
        QCOMPARE(c("DT_NASC")->Value(), QVariant(QDate(2009, 1, 31)));
        // A date's text is DD/MM/YYYY.
        QCOMPARE(c("DT_NASC")->AsString(), QStringLiteral("31/01/2009"));
        QCOMPARE(c("DT_CAD")->AsDateTime(), QDateTime(QDate(2009, 1, 31), QTime(10, 11, 12)));
        QCOMPARE(c("HR_CAD")->Value(), QVariant(QTime(10, 11, 12)));
        QCOMPARE(c("DS_OBS")->AsString(), QStringLiteral("observação longa"));
        QVERIFY(c("BN_FOTO")->IsNull());
        QCOMPARE(c("NR_GRANDE")->AsLargeInt(), Q_INT64_C(12345678901));
        QCOMPARE(c("NR_FILHOS")->AsInteger(), 3);
        q->Next();
        QCOMPARE(c("UF_PESSOA")->AsString(), QStringLiteral("R"));  // CHAR padding dropped
        QVERIFY(c("VL_AREA")->IsNull());
        // A NULL reads as 0.0 through AsFloat and, for the date, as an empty string through
        // AsString.
        QCOMPARE(c("VL_AREA")->AsFloat(), 0.0);
        QCOMPARE(c("DT_NASC")->AsString(), QString());
    }

    void formatos_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("data") << QVariant(QDate(2009, 1, 31)) << "DD/MM/YYYY" << "31/01/2009";
        QTest::newRow("data-hora") << QVariant(QDateTime(QDate(2009, 1, 5), QTime(8, 7, 6))) << "DD/MM/YYYY" << "05/01/2009";
        QTest::newRow("hora com minutos") << QVariant(QTime(8, 5)) << "hh:mm" << "08:05";
        // nn is taken as minutes, the same as mm.
        QTest::newRow("hora com nn") << QVariant(QTime(18, 45)) << "hh:nn" << "18:45";
        // The output swaps the format's separators: dots group thousands and a comma marks
        // decimals, so 1234567.5 gives 1.234.567,50.
        QTest::newRow("milhar") << QVariant(1234567.5) << "#,##0.00" << "1.234.567,50";
        QTest::newRow("pequeno") << QVariant(0.5) << "#,##0.00" << "0,50";
        QTest::newRow("negativo") << QVariant(-1234.5) << "#,##0.00" << "-1.234,50";
        // Each 0 forces a digit, so 42 with 000 gives 042.
        QTest::newRow("sem casas") << QVariant(42) << "000" << "042";
        // Text outside the digit pattern is copied as written.
        QTest::newRow("literal") << QVariant(12.5) << "R$ #,##0.00" << "R$ 12,50";
    }

    void formatos()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, formato);
        QFETCH(QString, esperado);
        QCOMPARE(FormatarValor(valor, formato), esperado);
    }

    void parametros()
    {
        auto q = Consulta(QStringLiteral(
            "SELECT ID_PESSOA FROM TB_PESSOA WHERE NM_PESSOA = :NOME OR (ID_PESSOA = :ID AND ':FALSO' <> '') "
            "/* :COMENTARIO */ OR ID_PESSOA = :ID"));
        // Two names: NOME, and ID counted once though it appears twice. ':FALSO' sits in a string
        // literal and :COMENTARIO in a comment, so neither counts.
        QCOMPARE(q->Params().Count(), 2);
        // Parameter names are found without regard to case.
        q->ParamByName(QStringLiteral("nome")).SetAsString(QStringLiteral("O'BRIEN"));  // bound, not concatenated
        q->ParamByName(QStringLiteral("ID")).SetAsInteger(2);
        q->Open();
        // O'BRIEN matches by name (ID 3) and MARIA by ID 2, giving 2 rows.
        QCOMPARE(q->RecordCount(), 2);
        try {
            q->ParamByName(QStringLiteral("FALSO"));
            QFAIL("parâmetro dentro de literal");
        } catch (const tavu::ErroBanco &e) {
            QCOMPARE(e.Mensagem(), QStringLiteral("Parameter 'FALSO' not found"));
        }
        // Changing the text keeps the values of names still there.
        q->Close();
        q->SetSQL(QStringLiteral("SELECT ID_PESSOA FROM TB_PESSOA WHERE ID_PESSOA = :ID"));
        // The new text still has :ID, so its value 2 survives SetSQL.
        QCOMPARE(q->ParamByName(QStringLiteral("ID")).AsInteger(), 2);
        q->Open();
        QCOMPARE(q->RecordCount(), 1);
    }

    void cursor()
    {
        auto q = Consulta(QStringLiteral("SELECT ID_PESSOA, NM_PESSOA FROM TB_PESSOA ORDER BY ID_PESSOA"));
        int aposAbrir = 0;
        // AfterOpen runs once per Open, after the fields exist, so a label set there stays on the
        // field.
        q->AfterOpen = [&](TDataSet *ds) {
            ++aposAbrir;
            ds->FieldByName(QStringLiteral("NM_PESSOA"))->SetDisplayLabel(QStringLiteral("Nome"));
        };
        q->Open();
        QCOMPARE(aposAbrir, 1);
        QVERIFY(q->Bof());
        QVERIFY(!q->Eof());
        QStringList ids;
        while (!q->Eof()) {
            ids << q->FieldByName(QStringLiteral("ID_PESSOA"))->AsString();
            q->Next();
        }
        QCOMPARE(ids, QStringList({"1", "2", "3"}));
        // After Next steps past the last row, RecNo stays on row 3, counted from 1.
        QCOMPARE(q->RecNo(), 3);
        q->Prior();
        QCOMPARE(q->RecNo(), 2);
        q->First();
        QVERIFY(q->Bof());
        QVERIFY(q->Locate(QStringLiteral("NM_PESSOA"), QStringLiteral("MARIA")));
        QCOMPARE(q->RecNo(), 2);
        // Locate compares values with case, so maria does not match MARIA.
        QVERIFY(!q->Locate(QStringLiteral("NM_PESSOA"), QStringLiteral("maria")));
        // The field lookup ignores case, and the label set in AfterOpen is still there.
        QCOMPARE(q->FieldByName(QStringLiteral("nm_pessoa"))->DisplayLabel(), QStringLiteral("Nome"));
        try {
            q->FieldByName(QStringLiteral("NAO_HA"));
            QFAIL("campo inexistente");
        } catch (const tavu::ErroBanco &e) {
            QCOMPARE(e.Mensagem(), QStringLiteral("Field 'NAO_HA' not found"));
        }
        QVERIFY_THROWS_EXCEPTION(tavu::ErroBanco, q->Edit());
    }

    // Settings made on a field stay with it when the query is reopened, even with another statement.
    void camposSobrevivemAReabertura()
    {
        auto q = Consulta(QStringLiteral("SELECT * FROM TB_PESSOA"));
        q->Open();
        TField *nome = q->FieldByName(QStringLiteral("NM_PESSOA"));
        nome->SetProviderFlags(pfInUpdate);
        nome->SetDisplayFormat(QStringLiteral("x"));
        q->Close();
        // The new statement has fewer columns, in another order, and returns no rows.
        q->SetSQL(QStringLiteral("SELECT NM_PESSOA, ID_PESSOA FROM TB_PESSOA WHERE 1 = 2"));
        q->Open();
        // The same TField object comes back, matched by name.
        QCOMPARE(q->FieldByName(QStringLiteral("NM_PESSOA")), nome);
        // Index follows the field's position in the new statement.
        QCOMPARE(nome->Index(), 0);
        // Flags set by hand are not overwritten from the catalogue on reopen.
        QCOMPARE(nome->ProviderFlags(), TProviderFlags(pfInUpdate));
        // Fields that the new statement lacks are no longer counted.
        QCOMPARE(q->FieldCount(), 2);
    }

    void execSQLEErros()
    {
        auto q = Consulta(QStringLiteral("UPDATE TB_PESSOA SET NR_FILHOS = :N WHERE ID_PESSOA > :ID"));
        q->ParamByName(QStringLiteral("N")).SetAsInteger(7);
        q->ParamByName(QStringLiteral("ID")).SetAsInteger(1);
        // IDs 2 and 3 are greater than 1, so 2 rows change.
        QCOMPARE(q->ExecSQL(), 2);
        q->ParamByName(QStringLiteral("N")).SetAsInteger(0);
        q->ParamByName(QStringLiteral("ID")).SetAsInteger(1);
        // Runs again with new values: the parameters are rebound each time.
        q->ExecSQL();

        auto ruim = Consulta(QStringLiteral("SELECT NADA FROM TB_PESSOA"));
        // The unknown column is rejected when the statement is prepared, before any fetch.
        QVERIFY_THROWS_EXCEPTION(tavu::ErroBanco, ruim->Prepare());
        QVERIFY_THROWS_EXCEPTION(tavu::ErroBanco, ruim->Open());
        // A failed Open leaves the query inactive.
        QVERIFY(!ruim->Active());
    }
};

QTEST_GUILESS_MAIN(TestDbConsulta)
#include "test_db_consulta.moc"
