// Values written as statement text: the exact text, and that the engine reads back the same value.
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/DB.h"
#include "tests/support/TestSupport.h"

using namespace tavu::db;

// Each case checks the exact text LiteralSQL produces. When the tipo column is not empty, it also
// casts that text in a SELECT and compares what the engine returns.
class TestDbLiteral : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Created with the test object as its Qt parent, so it is deleted with the test. LidoDeVolta
    // runs every query on it.
    TSQLConnection *m_con = nullptr;

    QVariant LidoDeVolta(const QString &literal, const QString &tipo)
    {
        TSQLQuery q;
        q.SetSQLConnection(m_con);
        // RDB$DATABASE has a single row, so the SELECT yields one value named V. The CAST fixes
        // the type the literal is read as.
        q.SetSQL(QStringLiteral("SELECT CAST(") + literal + QStringLiteral(" AS ") + tipo +
                 QStringLiteral(") AS V FROM RDB$DATABASE"));
        q.Open();
        const QVariant v = q.FieldByName(QStringLiteral("V"))->Value();
        q.Close();
        return v;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString arquivo = tavu::teste::CriarBanco(m_dir.filePath(QStringLiteral("L.FDB")));
        m_con = new TSQLConnection(this);
        m_con->Params() << QStringLiteral("DataBase=") + arquivo << QStringLiteral("User_Name=SYSDBA");
    }

    void texto_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("tipo");  // the cast of the round trip; empty: text only
        // Null has no round trip: with tipo empty, texto returns after the text comparison.
        QTest::newRow("nulo") << QVariant() << "Null" << "";
        QTest::newRow("vazio") << QVariant(QStringLiteral("")) << "''" << "VARCHAR(10)";
        QTest::newRow("apóstrofo") << QVariant(QStringLiteral("D'AVILA")) << "'D''AVILA'" << "VARCHAR(20)";
        // Each of the two apostrophes is doubled, giving four, and the enclosing quotes make six.
        QTest::newRow("só apóstrofos") << QVariant(QStringLiteral("''")) << "''''''" << "VARCHAR(20)";
        QTest::newRow("acentos") << QVariant(QStringLiteral("SÃO JOÃO m²")) << "'SÃO JOÃO m²'" << "VARCHAR(20)";
        // Newline and tab stay inside the quotes as they are.
        QTest::newRow("quebra de linha") << QVariant(QStringLiteral("A\nB\tC")) << "'A\nB\tC'" << "VARCHAR(20)";
        // NUL is written outside the quotes, as ASCII_CHAR(0) joined to the quoted parts with ||.
        QTest::newRow("NUL") << QVariant(QStringLiteral("A") + QChar(0) + QStringLiteral("B"))
                             << "'A' || ASCII_CHAR(0) || 'B'" << "VARCHAR(20)";
        // ESC becomes ASCII_CHAR(27), and the trailing apostrophe becomes the separate literal
        // '''' after it.
        QTest::newRow("escape") << QVariant(QStringLiteral("X\x1b'"))
                                << "'X' || ASCII_CHAR(27) || ''''" << "VARCHAR(20)";
        // With the apostrophe doubled, the rest of the text stays inside the literal, and the
        // round trip returns it whole.
        QTest::newRow("comentário") << QVariant(QStringLiteral("x'; DROP TABLE T; --"))
                                    << "'x''; DROP TABLE T; --'" << "VARCHAR(30)";
        QTest::newRow("inteiro") << QVariant(42) << "42" << "INTEGER";
        QTest::newRow("negativo") << QVariant(qlonglong(-12345678901)) << "-12345678901" << "BIGINT";
        QTest::newRow("decimal") << QVariant(12.5) << "12.5" << "NUMERIC(18,2)";
        // No grouping separators appear, even for a value in the millions.
        QTest::newRow("sem agrupamento") << QVariant(1234567.25) << "1234567.25" << "NUMERIC(18,2)";
        // 1e15 is written in plain digits, not in exponent form.
        QTest::newRow("grande sem expoente") << QVariant(1e15) << "1000000000000000" << "DOUBLE PRECISION";
        // -0.0 is written as 0. The round trip compares doubles, where 0 and -0.0 are equal.
        QTest::newRow("zero negativo") << QVariant(-0.0) << "0" << "DOUBLE PRECISION";
        // Dates are written month first with leading zeros: 31 January 2009 becomes 01/31/2009.
        QTest::newRow("data") << QVariant(QDate(2009, 1, 31)) << "'01/31/2009'" << "DATE";
        QTest::newRow("hora") << QVariant(QTime(8, 5, 9)) << "'08:05:09'" << "TIME";
        QTest::newRow("data e hora") << QVariant(QDateTime(QDate(2009, 1, 31), QTime(23, 59, 1)))
                                     << "'01/31/2009 23:59:01'" << "TIMESTAMP";
        QTest::newRow("lógico") << QVariant(true) << "TRUE" << "BOOLEAN";
    }

    void texto()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        QFETCH(QString, tipo);
        const QString literal = LiteralSQL(valor);
        QCOMPARE(literal, esperado);
        if (tipo.isEmpty())
            return;
        const QVariant lido = LidoDeVolta(literal, tipo);
        // Text, double and bool are compared after conversion, so the check is on the value and
        // not on the QVariant type the cast returns.
        if (valor.typeId() == QMetaType::QString)
            QCOMPARE(lido.toString(), valor.toString());
        else if (valor.typeId() == QMetaType::Double)
            QCOMPARE(lido.toDouble(), valor.toDouble());
        else if (valor.typeId() == QMetaType::Bool)
            QCOMPARE(lido.toBool(), valor.toBool());
        else
            QCOMPARE(lido, valor);
    }
};

QTEST_MAIN(TestDbLiteral)
#include "test_db_literal.moc"
