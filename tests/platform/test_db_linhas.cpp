// Rows kept packed by the data sets: every kind of value comes back as the driver gave it (type and
// value), whatever field is read first; rows read from a real database then edited, cancelled,
// located and sorted behave as before.
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/DB.h"
#include "tests/support/TestSupport.h"

using namespace tavu::db;

namespace {

// Three rows cover what the packing must carry: row 1 has a value in every column type, including
// accented text and a BIGINT above the 32-bit range. Row 2 has an empty NM and NULL in every other
// column. Row 3 has negatives, zero, an empty text blob and boundary dates and times.
const char *const DDL = R"(
CREATE TABLE TB_TIPOS (
  ID INTEGER NOT NULL PRIMARY KEY,
  NM VARCHAR(40),
  CF CHAR(4),
  GR BIGINT,
  VL NUMERIC(18,2),
  RL DOUBLE PRECISION,
  DT DATE,
  HR TIME,
  DH TIMESTAMP,
  TX BLOB SUB_TYPE TEXT,
  BN BLOB SUB_TYPE 0);
COMMIT;
INSERT INTO TB_TIPOS VALUES (1, 'AÇÃO É', 'AB', 9000000000, 10.25, 1.5, '2024-02-29', '13:45:10', '2024-03-05 08:09:10', 'texto longo ção', NULL);
INSERT INTO TB_TIPOS VALUES (2, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO TB_TIPOS VALUES (3, 'BETA', 'XYZW', -1, -3.5, 0, '1900-01-01', '00:00:00', '2000-12-31 23:59:59', '', NULL);
)";

}  // namespace

Q_DECLARE_METATYPE(QVariant)

class TestDbLinhas : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void empacotamento_data()
    {
        // Each row is one value of a different QVariant type, ending with a QStringList. That last
        // row checks that a type other than the scalars above still comes back with its own
        // metatype.
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("nulo") << QVariant();
        QTest::newRow("texto vazio") << QVariant(QStringLiteral(""));
        QTest::newRow("ascii") << QVariant(QStringLiteral("AV PAULISTA"));
        QTest::newRow("acentos") << QVariant(QStringLiteral("CONCEIÇÃO Ñ ü €"));
        // The row name marks a character beyond the basic plane, which QString stores as a
        // surrogate pair. Unlike the lone surrogates in substitutoSolto, a paired one must come
        // back unchanged.
        QTest::newRow("fora do plano básico") << QVariant(QString::fromUtf8("a\xF0\x9F\x98\x80z"));
        // 70000 is past 65535, so this row fails if a length is ever held in 16 bits.
        QTest::newRow("longo") << QVariant(QString(70000, QLatin1Char('x')));
        QTest::newRow("inteiro") << QVariant(-123456);
        QTest::newRow("grande") << QVariant(qlonglong(9000000000LL));
        QTest::newRow("real") << QVariant(10.25);
        QTest::newRow("data") << QVariant(QDate(2024, 2, 29));
        // The 7 milliseconds check that a time keeps its sub-second part through the packing.
        QTest::newRow("hora") << QVariant(QTime(13, 45, 10, 7));
        QTest::newRow("data e hora") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
        // The explicit size 4 keeps the embedded NUL and the 0xFF byte. The char* constructor
        // alone would stop at the NUL.
        QTest::newRow("bytes") << QVariant(QByteArray("a\0b\xff", 4));
        QTest::newRow("lógico") << QVariant(true);
        QTest::newRow("outro tipo") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    }

    // The value between two others: the walk over the fields before and after it stays in step.
    void empacotamento()
    {
        QFETCH(QVariant, valor);
        // The value sits at index 1, between an int and a string, so both a neighbour before it
        // and one after it are read.
        const TLinha linha{QVariant(7), valor, QVariant(QStringLiteral("depois"))};
        const QByteArray pacote = EmpacotarLinha(linha);
        const QVariant lido = ValorEmpacotado(pacote, 1);
        // The metatype is compared first because QVariant equality alone would accept, for
        // example, an int read back as a qlonglong.
        QCOMPARE(lido.metaType(), valor.metaType());
        QCOMPARE(lido, valor);
        QCOMPARE(ValorEmpacotado(pacote, 2), QVariant(QStringLiteral("depois")));
        // Index 3 is one past the last of three fields. Reading it must give an invalid QVariant,
        // not a value from a neighbour.
        QCOMPARE(ValorEmpacotado(pacote, 3), QVariant());
        // Besides single-field reads, the whole row must round-trip through DesempacotarLinha.
        QCOMPARE(DesempacotarLinha(pacote), linha);
    }

    // A lone surrogate reads back as U+FFFD, wherever it falls in the text.
    void substitutoSolto()
    {
        // The three strings put an unpaired surrogate at the start, at the end, and before a
        // non-ASCII letter. 0xD800 and 0xDBFF are high halves and 0xDC00 is a low half.
        for (const QString &texto : {QString(QChar(0xD800)) + QStringLiteral("abc"), QStringLiteral("abç") + QChar(0xDC00),
                                     QStringLiteral("a") + QChar(0xDBFF) + QStringLiteral("é")}) {
            const TLinha linha{QVariant(texto), QVariant(QStringLiteral("depois"))};
            const QByteArray pacote = EmpacotarLinha(linha);
            // Each surrogate code unit is replaced one for one by U+FFFD, so the expected text
            // keeps the original length.
            QString esperado = texto;
            for (QChar &c : esperado)
                if (c.isSurrogate())
                    c = QChar(0xFFFD);
            QCOMPARE(ValorEmpacotado(pacote, 0).toString(), esperado);
            // The field after the repaired text must still read intact, so the replacement does
            // not shift where the next field starts.
            QCOMPARE(ValorEmpacotado(pacote, 1), QVariant(QStringLiteral("depois")));
        }
    }

    void linhasDoBanco()
    {
        const QString arquivo = tavu::teste::CriarBanco(m_dir.filePath(QStringLiteral("linhas.fdb")),
                                                        QString::fromUtf8(DDL));
        TSQLConnection con;
        con.Params() << QStringLiteral("DataBase=") + arquivo << QStringLiteral("User_Name=SYSDBA");
        TSQLQuery qr;
        qr.SetSQLConnection(&con);
        // ORDER BY ID fixes the record order: the first record is ID 1 and Next moves to ID 2.
        qr.SetSQL(QStringLiteral("SELECT * FROM TB_TIPOS ORDER BY ID"));
        TDataSetProvider dsp;
        dsp.SetDataSet(&qr);
        TClientDataSet cd;
        cd.SetProvider(&dsp);
        // Open fetches through the chain of connection, query, provider and client data set. All
        // three rows must be present right after it.
        cd.Open();
        QCOMPARE(cd.RecordCount(), 3);
        // f looks the field up by name on every call, and its value is that of the current record.
        auto f = [&](const char *nome) { return cd.FieldByName(QLatin1String(nome)); };

        // Read last field first, then the others.
        QCOMPARE(f("BN")->Value(), QVariant());
        // Reading TX, then the first columns, after BN checks that an earlier read of a later
        // field leaves the values before it correct.
        QCOMPARE(f("TX")->AsString(), QStringLiteral("texto longo ção"));
        QCOMPARE(f("NM")->AsString(), QStringLiteral("AÇÃO É"));
        QCOMPARE(f("CF")->AsString(), QStringLiteral("AB"));
        // 9000000000 is above the 32-bit range, so the BIGINT must keep its full width.
        QCOMPARE(f("GR")->Value().toLongLong(), 9000000000LL);
        QCOMPARE(f("VL")->AsFloat(), 10.25);
        QCOMPARE(f("RL")->AsFloat(), 1.5);
        // 2024-02-29 is a leap day, so a date conversion that is off by one would shift or reject
        // it.
        QCOMPARE(f("DT")->Value().toDate(), QDate(2024, 2, 29));
        QCOMPARE(f("HR")->Value().toTime(), QTime(13, 45, 10));
        QCOMPARE(f("DH")->Value().toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
        cd.Next();
        // Row 2's empty NM must stay an empty string and not turn into NULL.
        QCOMPARE(f("NM")->Value(), QVariant(QStringLiteral("")));
        QVERIFY(f("CF")->IsNull() && f("GR")->IsNull() && f("DT")->IsNull() && f("TX")->IsNull());

        // Edit, post, cancel: the row as read comes back.
        QVERIFY(cd.Locate(QStringLiteral("NM"), QStringLiteral("AÇÃO É")));
        cd.Edit();
        f("NM")->SetAsString(QStringLiteral("NOVO"));
        cd.Post();
        // A ChangeCount of 1 shows the post is held as a pending change in the client data set.
        QCOMPARE(cd.ChangeCount(), 1);
        QCOMPARE(f("NM")->AsString(), QStringLiteral("NOVO"));
        // OldValue still gives the text as read while the new value is pending.
        QCOMPARE(f("NM")->OldValue(), QVariant(QStringLiteral("AÇÃO É")));
        cd.CancelUpdates();
        // After CancelUpdates drops the change, the cursor is moved back to ID 1 to check that the
        // values read originally are restored.
        QVERIFY(cd.Locate(QStringLiteral("ID"), 1));
        QCOMPARE(f("NM")->AsString(), QStringLiteral("AÇÃO É"));
        QCOMPARE(f("VL")->AsFloat(), 10.25);

        // Sorted view over packed rows.
        cd.SetIndexFieldNames(QStringLiteral("GR DESC"));
        // Descending by GR puts ID 1 (9000000000) first and ID 3 (-1) after it.
        cd.First();
        QCOMPARE(f("ID")->AsInteger(), 1);
        cd.Last();
        QCOMPARE(f("ID")->AsInteger(), 2);  // nulls sort first, so last when descending

        // A deletion applied writes through the values as read.
        QVERIFY(cd.Locate(QStringLiteral("ID"), 3));
        cd.Delete();
        // ApplyUpdates(0) must return 0 for the deletion of row 3 to count as applied.
        QCOMPARE(cd.ApplyUpdates(0), 0);
        cd.Close();
        // Reopening reads again from the database, so a count of 2 shows the row is gone there and
        // not only in memory.
        cd.Open();
        QCOMPARE(cd.RecordCount(), 2);
        cd.Close();
        con.Close();
    }
};

QTEST_GUILESS_MAIN(TestDbLinhas)
#include "test_db_linhas.moc"
