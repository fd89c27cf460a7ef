// Values a column cannot hold are refused with a message naming the field, never cut or altered:
// text longer than the column, control characters, numbers beyond the column's range; text typed
// in decomposed form is composed first. Each accepted value is checked on the real engine.
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "tests/support/TestSupport.h"

using namespace tavu::db;

namespace {

// NM VARCHAR(10), SG CHAR(2), NR SMALLINT and QT INTEGER give the limits the cases test, and DS is
// a text blob with no declared length. Row 1's values are what each refused case expects to find
// unchanged.
const char *const DDL = R"(
CREATE TABLE TB_TEXTO (
  ID INTEGER NOT NULL PRIMARY KEY,
  NM VARCHAR(10),
  SG CHAR(2),
  DS BLOB SUB_TYPE TEXT,
  NR SMALLINT,
  QT INTEGER);
COMMIT;
INSERT INTO TB_TEXTO (ID, NM, SG, DS, NR, QT) VALUES (1, 'ANTES', 'SP', 'antes', 1, 1);
)";

// Put after a base letter, it forms the decomposed spelling of an accented letter. For example, E
// followed by it composes to É.
const QString kAcento = QString(QChar(0x0301));  // combining acute accent

}  // namespace

class TestDbTexto : public QObject
{
    Q_OBJECT

    tavu::teste::BancoModelo m_banco;
    QString m_arquivo;
    // Each member is held in a unique_ptr, so cleanup can destroy them in reverse order before
    // init builds new ones on a fresh copy.
    std::unique_ptr<TSQLConnection> m_con;
    std::unique_ptr<TSQLQuery> m_qr;
    std::unique_ptr<TDataSetProvider> m_dsp;
    std::unique_ptr<TClientDataSet> m_cd;

    // Reads through a second connection opened with the same parameters. It therefore sees what
    // ApplyUpdates wrote to the database rather than the client data set's copy.
    QString Ler(const QString &coluna)
    {
        TSQLConnection outra;
        outra.Params() = m_con->Params();
        TSQLQuery q;
        q.SetSQLConnection(&outra);
        // The column name is put into the statement text as given. ID 1 is the only row.
        q.SetSQL(QStringLiteral("SELECT %1 FROM TB_TEXTO WHERE ID = 1").arg(coluna));
        q.Open();
        return q.Fields().first()->AsString();
    }

private slots:
    void initTestCase()
    {
        // The model database is built once for the class, and init copies it for each case.
        QVERIFY(m_banco.Criar(QString::fromUtf8(DDL)));
    }

    // Each case works on its own copy of the database.
    void init()
    {
        m_arquivo = m_banco.Copia(QStringLiteral("TEXTO"));
        // An empty path means the copy failed, and the case stops here.
        QVERIFY(!m_arquivo.isEmpty());
        m_con = std::make_unique<TSQLConnection>();
        m_con->Params() = tavu::teste::ParametrosBanco(m_arquivo);
        m_qr = std::make_unique<TSQLQuery>();
        m_qr->SetSQLConnection(m_con.get());
        m_qr->SetSQL(QStringLiteral("SELECT * FROM TB_TEXTO WHERE ID = 1"));
        m_dsp = std::make_unique<TDataSetProvider>();
        m_dsp->SetDataSet(m_qr.get());
        m_dsp->SetUpdateMode(upWhereKeyOnly);
        m_cd = std::make_unique<TClientDataSet>();
        m_cd->SetProvider(m_dsp.get());
        m_cd->Open();
        // Refusal messages name fields by these labels. For example, a value too long for NM is
        // reported for Nome.
        m_cd->FieldByName(QStringLiteral("NM"))->SetDisplayLabel(QStringLiteral("Nome"));
        m_cd->FieldByName(QStringLiteral("SG"))->SetDisplayLabel(QStringLiteral("Sigla"));
        m_cd->FieldByName(QStringLiteral("DS"))->SetDisplayLabel(QStringLiteral("Observação"));
        m_cd->FieldByName(QStringLiteral("NR"))->SetDisplayLabel(QStringLiteral("Número"));
        m_cd->FieldByName(QStringLiteral("QT"))->SetDisplayLabel(QStringLiteral("Quantidade"));
    }

    void cleanup()
    {
        // Reset in reverse order of creation: the client data set goes first and the connection
        // last, so nothing outlives the object it points to.
        m_cd.reset();
        m_dsp.reset();
        m_qr.reset();
        m_con.reset();
    }

    void valores_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("recusa");   // the message's first line; empty when accepted
        QTest::addColumn<QString>("gravado");  // what the database holds afterwards

        const QString nfd = QStringLiteral("JOSE") + kAcento;  // "JOSÉ" typed as E + accent
        // AÇÃO ÉPICA is exactly 10 characters, NM's limit, so it is accepted as typed.
        QTest::newRow("cabe exatamente") << "NM" << QVariant(QStringLiteral("AÇÃO ÉPICA")) << "" << "AÇÃO ÉPICA";
        // Eleven letters is one over the limit. The refusal leaves ANTES in the database.
        QTest::newRow("um caractere a mais") << "NM" << QVariant(QStringLiteral("ABCDEFGHIJK"))
                                             << "O campo Nome aceita no máximo 10 caracteres." << "ANTES";
        // The CHAR(2) column is limited as well, and SPX has 3 characters.
        QTest::newRow("CHAR também") << "SG" << QVariant(QStringLiteral("SPX"))
                                     << "O campo Sigla aceita no máximo 2 caracteres." << "SP";
        QTest::newRow("acento decomposto") << "NM" << QVariant(nfd) << "" << "JOSÉ";
        // Nine E's plus E and the combining accent are 11 code units. Composed they are 10
        // characters, so they fit NM's 10.
        QTest::newRow("decomposto conta composto")
            << "NM" << QVariant(QStringLiteral("EEEEEEEEE") + QStringLiteral("E") + kAcento) << "" << "EEEEEEEEEÉ";
        // A single-line column refuses NUL, LF, tab and DEL alike, with the same message.
        QTest::newRow("NUL numa linha") << "NM" << QVariant(QStringLiteral("AB") + QChar(0) + QStringLiteral("C"))
                                        << "O campo Nome aceita uma só linha de texto, sem quebras de linha, "
                                           "tabulações ou outros caracteres de controle." << "ANTES";
        QTest::newRow("quebra numa linha") << "NM" << QVariant(QStringLiteral("AB\nC"))
                                           << "O campo Nome aceita uma só linha de texto, sem quebras de linha, "
                                              "tabulações ou outros caracteres de controle." << "ANTES";
        QTest::newRow("tabulação numa linha") << "NM" << QVariant(QStringLiteral("AB\tC"))
                                              << "O campo Nome aceita uma só linha de texto, sem quebras de linha, "
                                                 "tabulações ou outros caracteres de controle." << "ANTES";
        QTest::newRow("DEL numa linha") << "NM" << QVariant(QStringLiteral("AB\x7f"))
                                        << "O campo Nome aceita uma só linha de texto, sem quebras de linha, "
                                           "tabulações ou outros caracteres de controle." << "ANTES";
        // The text blob accepts CR, LF and tab, but it still refuses NUL and ESC with its own
        // message.
        QTest::newRow("linhas e tabulação no texto longo") << "DS" << QVariant(QStringLiteral("a\r\nb\tc\nd"))
                                                           << "" << "a\r\nb\tc\nd";
        QTest::newRow("NUL no texto longo") << "DS" << QVariant(QStringLiteral("a") + QChar(0))
                                            << "O campo Observação contém caracteres de controle invisíveis, que não "
                                               "podem ser gravados. Remova-os e tente novamente." << "antes";
        QTest::newRow("ESC no texto longo") << "DS" << QVariant(QStringLiteral("a\x1b[2J"))
                                            << "O campo Observação contém caracteres de controle invisíveis, que não "
                                               "podem ser gravados. Remova-os e tente novamente." << "antes";
        // 5000 characters are accepted because DS has no declared length.
        QTest::newRow("texto longo sem limite") << "DS" << QVariant(QString(5000, QLatin1Char('x'))) << ""
                                                << QString(5000, QLatin1Char('x'));
        // Given as text, the value is checked as a number: 32767 is the SMALLINT maximum.
        QTest::newRow("SMALLINT no limite") << "NR" << QVariant(QStringLiteral("32767")) << "" << "32767";
        // 32768 is one past the maximum, and the message quotes the column's full range.
        QTest::newRow("SMALLINT além") << "NR" << QVariant(QStringLiteral("32768"))
                                       << "O valor 32768 está fora da faixa aceita pelo campo Número (-32768 a 32767)."
                                       << "1";
        // 2147483648 is one past the INTEGER maximum. It is passed as a qlonglong so the value is
        // not cut before the check sees it.
        QTest::newRow("INTEGER além") << "QT" << QVariant(qlonglong(2147483648LL))
                                      << "O valor 2147483648 está fora da faixa aceita pelo campo Quantidade "
                                         "(-2147483648 a 2147483647)." << "1";
        // Text that is not a whole number is refused, and the message quotes it.
        QTest::newRow("INTEGER com letras") << "QT" << QVariant(QStringLiteral("12a"))
                                            << "O valor \"12a\" não é válido para o campo Quantidade." << "1";
    }

    void valores()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, recusa);
        QFETCH(QString, gravado);
        TField *f = m_cd->FieldByName(campo);
        // Kept so a refused value can be shown to leave the field exactly as it was.
        const QVariant antes = f->Value();
        m_cd->Edit();
        try {
            f->SetValue(valor);
            // Reaching this line means SetValue accepted the value, which passes only when no
            // refusal was expected.
            QVERIFY2(recusa.isEmpty(), "valor aceito");
        } catch (const tavu::Erro &e) {
            // Only the first line of the message is compared.
            QCOMPARE(e.Mensagem().section(QLatin1Char('\n'), 0, 0), recusa);
            QCOMPARE(f->Value(), antes);  // nothing cut, nothing half-set
        }
        // Post and ApplyUpdates run on both paths, so a refused case still proves the row saves
        // with its old value.
        m_cd->Post();
        QCOMPARE(m_cd->ApplyUpdates(0), 0);
        QCOMPARE(Ler(campo), gravado);
    }

    // A multi-line editor bound to a plain text column makes it take line breaks too.
    void textoSimplesComVariasLinhas()
    {
        TField *f = m_cd->FieldByName(QStringLiteral("NM"));
        // NM starts as a single-line field, as in the valores cases.
        QVERIFY(!f->MultiLinha());
        f->SetMultiLinha(true);
        m_cd->Edit();
        // With SetMultiLinha(true), NM accepts CR, LF and tab.
        f->SetAsString(QStringLiteral("A\r\nB\tC"));
        // NUL is still refused, and the error is ErroConversao.
        QVERIFY_THROWS_EXCEPTION(tavu::ErroConversao, f->SetAsString(QStringLiteral("A") + QChar(0)));
        m_cd->Post();
        QCOMPARE(m_cd->ApplyUpdates(0), 0);
        QCOMPARE(Ler(QStringLiteral("NM")), QStringLiteral("A\r\nB\tC"));
    }
};

QTEST_GUILESS_MAIN(TestDbTexto)
#include "test_db_texto.moc"
