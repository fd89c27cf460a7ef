// Connections: parameter lists, embedded vs remote names, reopening, transactions, engine errors.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "tests/support/TestSupport.h"

using namespace tavu::db;

// Tests TSQLConnection against one database file built once in a temporary folder. The working
// folder is switched to that folder so that relative DataBase names resolve inside it, and it is
// put back when the tests end.
class TestDbConexao : public QObject
{
    Q_OBJECT

private:
    // Holds the test database; QTemporaryDir removes the folder and its contents when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_arquivo;
    // Working folder before initTestCase, put back by cleanupTestCase so later code does not run
    // inside a removed folder.
    QString m_pastaOriginal;

    // Name=Value lines for the test database. DataBase is relative, so it resolves against the
    // folder initTestCase makes current. HostName=localhost counts as no host, as the nomeDoBanco
    // rows show, so the attachment is embedded.
    QStringList ParametrosLocais() const
    {
        return {QStringLiteral("DriverName=UIB FireBird15"), QStringLiteral("GetDriverFunc=getSQLDriverINTERBASE"),
                QStringLiteral("DataBase=BANCO.FDB"), QStringLiteral("User_Name=SYSDBA"),
                QStringLiteral("Password=qzfbnplwy"), QStringLiteral("HostName=localhost")};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Saved before the current folder changes, because cleanupTestCase needs it.
        m_pastaOriginal = QDir::currentPath();
        // Creates BANCO.FDB with table T, which the transaction and cache tests fill and empty.
        m_arquivo = tavu::teste::CriarBanco(m_dir.filePath(QStringLiteral("BANCO.FDB")),
                                            QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, "
                                                           "NM VARCHAR(20));\n"));
        // From here on, relative names such as BANCO.FDB and TAVU.FDB resolve inside the temporary
        // folder.
        QDir::setCurrent(m_dir.path());
    }

    void cleanupTestCase() { QDir::setCurrent(m_pastaOriginal); }

    void nomeDoBanco_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("esperado");
        // Expected embedded name: the relative file joined to the current folder and cleaned. For
        // example, a folder /tmp/x gives /tmp/x/TAVU.FDB.
        const QString local = QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("TAVU.FDB")));
        QTest::newRow("sem host: embutido, relativo à pasta atual")
            << QStringList{QStringLiteral("DataBase=TAVU.FDB")} << local;
        // localhost matches in any letter case and turns the name embedded even with a Port
        // present.
        QTest::newRow("localhost em qualquer caixa")
            << QStringList{QStringLiteral("HostName=LocalHost"), QStringLiteral("Port=3306"),
                           QStringLiteral("DataBase=TAVU.FDB")}
            << local;
        // Keys are matched without regard to case. Keys that play no part in the name, such as
        // RoleName, are ignored.
        QTest::newRow("chave Database com outra caixa")
            << QStringList{QStringLiteral("Database=TAVU.FDB"), QStringLiteral("RoleName=RoleName")} << local;
        // An absolute path is kept exactly as given, with no folder joined to it.
        QTest::newRow("caminho absoluto") << QStringList{QStringLiteral("DataBase=/dados/X.FDB")}
                                          << QStringLiteral("/dados/X.FDB");
        // A remote host with a port gives host/port:file. For example, servidor, 3050 and TAVU.FDB
        // give servidor/3050:TAVU.FDB, and the file is not resolved against the local folder.
        QTest::newRow("servidor com porta")
            << QStringList{QStringLiteral("HostName=servidor"), QStringLiteral("Port=3050"),
                           QStringLiteral("DataBase=TAVU.FDB")}
            << QStringLiteral("servidor/3050:TAVU.FDB");
        // An empty Port counts as none, giving host:file. The order of the lines in the list does
        // not matter.
        QTest::newRow("servidor sem porta")
            << QStringList{QStringLiteral("DataBase=C:\\TAVU\\TAVU.FDB"), QStringLiteral("HostName=10.0.0.5"),
                           QStringLiteral("Port=")}
            << QStringLiteral("10.0.0.5:C:\\TAVU\\TAVU.FDB");
    }

    void nomeDoBanco()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, esperado);
        // NomeBanco is static and works from the list alone, with no connection object.
        QCOMPARE(TSQLConnection::NomeBanco(params), esperado);
    }

    void parametrosPorNome()
    {
        TSQLConnection c;
        c.Params() = ParametrosLocais();
        // The key is stored as DataBase but is found through the lowercase database.
        QCOMPARE(c.ParamValue(QStringLiteral("database")), QStringLiteral("BANCO.FDB"));
        // No Port line exists yet, so one is appended, taking the list from 6 to 7 lines.
        c.SetParamValue(QStringLiteral("Port"), QStringLiteral("3306"));
        // hostname matches the existing HostName line, so that line's value is replaced in place
        // and the count stays 7.
        c.SetParamValue(QStringLiteral("hostname"), QStringLiteral("LOCALHOST"));
        QCOMPARE(c.Params().size(), 7);
        QCOMPARE(c.ParamValue(QStringLiteral("HostName")), QStringLiteral("LOCALHOST"));
        // A key that is absent gives a null QString and raises no error.
        QCOMPARE(c.ParamValue(QStringLiteral("Nada")), QString());
    }

    // A query on a closed connection opens it again with the list it holds; a role that does
    // not exist in the database does not stop the attachment.
    void reabreSobDemanda()
    {
        TSQLConnection c;
        c.Params() = ParametrosLocais();
        c.Params() << QStringLiteral("RoleName=RoleName") << QStringLiteral("SQLDialect=3");
        QVERIFY(!c.Connected());
        c.Open();
        QVERIFY(c.Connected());
        c.Close();
        QVERIFY(!c.Connected());

        TSQLQuery q;
        q.SetSQLConnection(&c);
        q.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$DATABASE"));
        // The connection is closed here, so opening the query attaches again from the same Params
        // list.
        q.Open();
        QVERIFY(c.Connected());
        // RDB$DATABASE always holds exactly one row, so COUNT(*) is 1.
        QCOMPARE(q.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
    }

    void duasConexoesIndependentes()
    {
        // Same parameters, separate attachments: each object keeps its own state.
        TSQLConnection a, b;
        a.Params() = ParametrosLocais();
        b.Params() = ParametrosLocais();
        a.Open();
        b.Open();
        a.Close();
        QVERIFY(b.Connected());
        // Closing a must leave b attached. The DELETE matches no row, and ExecuteDirect returns
        // the affected count, 0.
        QCOMPARE(b.ExecuteDirect(QStringLiteral("DELETE FROM T WHERE 1 = 2")), 0);
    }

    void erroDoMotorAoAbrir()
    {
        TSQLConnection c;
        // No password and no host: an embedded attach to a file that does not exist.
        c.Params() << QStringLiteral("DataBase=NAO_EXISTE.FDB") << QStringLiteral("User_Name=SYSDBA");
        try {
            c.Open();
            QFAIL("abriu um banco inexistente");
        } catch (const tavu::ErroBanco &e) {
            // The engine's message must name the missing file so that the user can see which one.
            QVERIFY2(e.Mensagem().contains(QLatin1String("NAO_EXISTE.FDB")), qPrintable(e.Mensagem()));
        }
        // A failed Open leaves the connection closed.
        QVERIFY(!c.Connected());
    }

    void transacoes()
    {
        TSQLConnection c;
        c.Params() = ParametrosLocais();
        // The connection was never opened, so ExecuteDirect attaches first. Emptying T keeps rows
        // left by other tests out of the final count.
        c.ExecuteDirect(QStringLiteral("DELETE FROM T"));

        c.StartTransaction();
        QVERIFY(c.InTransaction());
        // ExecuteDirect returns the number of rows affected, here one insert.
        QCOMPARE(c.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1, 'A')")), 1);
        // Undoes ID 1 and ends the transaction.
        c.Rollback();
        QVERIFY(!c.InTransaction());

        c.StartTransaction();
        c.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (2, 'B')"));
        c.Commit();

        // Closing with a transaction in progress undoes it.
        c.StartTransaction();
        c.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (3, 'C')"));
        c.Close();
        // After Close no transaction remains, and the insert of ID 3 is gone with it.
        QVERIFY(!c.InTransaction());

        TSQLQuery q;
        q.SetSQLConnection(&c);
        q.SetSQL(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
        // The query reattaches the connection that Close left closed.
        q.Open();
        // Only ID 2 is left: ID 1 was rolled back and ID 3 was discarded by Close.
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    }

    void erroDeInstrucao()
    {
        TSQLConnection c;
        c.Params() = ParametrosLocais();
        try {
            // Runs on a connection that is not open. The failure surfaces as ErroBanco carrying
            // the engine's text, which names the table.
            c.ExecuteDirect(QStringLiteral("INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1)"));
            QFAIL("aceitou tabela inexistente");
        } catch (const tavu::ErroBanco &e) {
            QVERIFY2(e.Mensagem().contains(QLatin1String("TABELA_QUE_NAO_EXISTE")), qPrintable(e.Mensagem()));
        }
    }

    // Text reaches the WIN1252 columns through the UTF8 connection; a character outside WIN1252
    // is refused with a message the user can act on.
    // Rows read once are served again without the engine until a statement of this connection
    // names their table as a whole word (a longer name that contains it does not), or the
    // connection closes.
    void linhasFixas_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<bool>("esquece");
        // The INSERT names T, so the cached rows for T are dropped.
        QTest::newRow("insere na tabela") << "INSERT INTO T (ID, NM) VALUES (9, 'NOVA')" << true;
        // A lowercase t still counts as naming T.
        QTest::newRow("minúsculas") << "update t set NM = 'X' where ID = 9" << true;
        // T_OUTRA contains T but is a longer word, so the cache is kept.
        QTest::newRow("nome maior") << "INSERT INTO T_OUTRA (ID) VALUES (1)" << false;
        QTest::newRow("outra tabela") << "DELETE FROM T_OUTRA" << false;
    }
    void linhasFixas()
    {
        QFETCH(QString, comando);
        QFETCH(bool, esquece);
        TSQLConnection c;
        c.SetParams(ParametrosLocais());
        // RECREATE gives an empty T_OUTRA whether or not a previous row left one behind.
        c.ExecuteDirect(QStringLiteral("RECREATE TABLE T_OUTRA (ID INTEGER)"));
        c.ExecuteDirect(QStringLiteral("DELETE FROM T"));
        // Starting state for each row: T holds exactly one row, ID 1.
        c.ExecuteDirect(QStringLiteral("INSERT INTO T (ID, NM) VALUES (1, 'UM')"));
        const QString sql = QStringLiteral("SELECT ID, NM FROM T ORDER BY ID");
        // Reads the rows once and keeps them. The list names the tables whose statements on this
        // connection discard the kept rows.
        const auto lidas = c.LinhasFixas(sql, {QStringLiteral("T")});
        QCOMPARE(lidas->linhas.size(), 1);
        QCOMPARE(lidas->linhas[0][lidas->Coluna(QStringLiteral("NM"))].toString(), QStringLiteral("UM"));
        // Column names are found whatever their letter case, as the data sets find fields.
        QCOMPARE(lidas->Coluna(QStringLiteral("nm")), lidas->Coluna(QStringLiteral("NM")));
        QCOMPARE(lidas->Coluna(QStringLiteral("Id")), 0);
        // An unknown column gives -1 rather than an error.
        QCOMPARE(lidas->Coluna(QStringLiteral("NADA")), -1);

        // Changed behind the connection's back (another connection): still the rows read.
        TSQLConnection outra;
        outra.SetParams(ParametrosLocais());
        outra.ExecuteDirect(QStringLiteral("INSERT INTO T (ID, NM) VALUES (2, 'DOIS')"));
        // The same shared object comes back. The insert went through another connection, so T now
        // has 2 rows while c still serves 1.
        QCOMPARE(c.LinhasFixas(sql, {QStringLiteral("T")}), lidas);

        c.ExecuteDirect(comando);
        // Rows now in T: IDs 1 and 2, plus 9 when the command inserts into T. The trailing space
        // keeps T_OUTRA from matching, so the update and the T_OUTRA statements leave 2.
        const int naTabela = comando.startsWith(QLatin1String("INSERT INTO T ")) ? 3 : 2;
        // A statement that names T reloads, giving 3 or 2 rows; one that names only T_OUTRA keeps
        // the single cached row.
        QCOMPARE(c.LinhasFixas(sql, {QStringLiteral("T")})->linhas.size(), esquece ? naTabela : 1);
        c.Close();
        // Close discards the kept rows, so this call reattaches and reads the table again.
        QCOMPARE(c.LinhasFixas(sql, {QStringLiteral("T")})->linhas.size(), naTabela);
        c.Close();
        // Dropped so that T_OUTRA does not outlive this data row.
        outra.ExecuteDirect(QStringLiteral("DROP TABLE T_OUTRA"));
    }

    void conjuntoDeCaracteres()
    {
        TSQLConnection c;
        c.Params() = ParametrosLocais();
        c.ExecuteDirect(QStringLiteral("DELETE FROM T"));
        TSQLQuery ins;
        ins.SetSQLConnection(&c);
        ins.SetSQL(QStringLiteral("INSERT INTO T (ID, NM) VALUES (:ID, :NM)"));
        ins.ParamByName(QStringLiteral("ID")).SetAsInteger(10);
        // The accented capitals and ½ all have WIN1252 codes, so they must come back unchanged.
        ins.ParamByName(QStringLiteral("NM")).SetAsString(QStringLiteral("AÇÃO ÉPICA ½"));
        QCOMPARE(ins.ExecSQL(), 1);

        TSQLQuery q;
        q.SetSQLConnection(&c);
        q.SetSQL(QStringLiteral("SELECT NM FROM T WHERE ID = 10"));
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("NM"))->AsString(), QStringLiteral("AÇÃO ÉPICA ½"));

        ins.ParamByName(QStringLiteral("ID")).SetAsInteger(11);
        // CJK characters and the emoji have no WIN1252 code, so the insert must raise ErroBanco
        // with the message for the user.
        ins.ParamByName(QStringLiteral("NM")).SetAsString(QStringLiteral("漢字 😀"));
        try {
            ins.ExecSQL();
            QFAIL("aceitou caracteres fora do WIN1252");
        } catch (const tavu::ErroBanco &e) {
            QVERIFY2(e.Mensagem().startsWith(QStringLiteral("O texto informado contém caracteres que o banco de dados não aceita")),
                     qPrintable(e.Mensagem()));
        }
    }
};

QTEST_GUILESS_MAIN(TestDbConexao)
#include "test_db_conexao.moc"
