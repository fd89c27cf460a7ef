/*
 * Tests LeitorCSVZip, which reads semicolon-separated rows streamed out of a zip entry: quoted and
 * unquoted fields, doubled quotes, Latin-1 bytes, CRLF, blank lines and line breaks inside quotes.
 * The zips are written with the EscritorZip helpers into a temporary folder the test object keeps,
 * and LerTudo drains a reader into rows. Other checks cover rows with the wrong field count being
 * skipped and reported through AoIgnorar, rows cut across the blocks the zip is inflated in, and
 * the messages for missing, non-zip, empty and cut files.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/os/Erro.h"
#include "platform/zip/LeitorCSVZip.h"
#include "tests/support/EscritorZip.h"

using tavu::zip::LeitorCSVZip;

namespace {

// Calls Proxima until it returns false and copies each row's fields; Campos() is read per row,
// since rows may differ in field count.
QList<QStringList> LerTudo(LeitorCSVZip &leitor)
{
    QList<QStringList> linhas;
    while (leitor.Proxima()) {
        QStringList campos;
        for (int i = 0; i < leitor.Campos(); ++i)
            campos << leitor.Texto(i);
        linhas << campos;
    }
    return linhas;
}

}  // namespace

class TestZip : public QObject
{
    Q_OBJECT
private slots:
    void leCampos_data();
    void leCampos();
    void linhasComOutroNumeroDeCampos();
    void blocosGrandesSemPerderLinhas();
    void arquivosRuins_data();
    void arquivosRuins();

private:
    QString Caminho(const QString &nome) const { return m_pasta.filePath(nome); }
    // One folder serves every test function; each writes its own file name, and Ruim.zip is
    // removed before each data row reuses it.
    QTemporaryDir m_pasta;
};

void TestZip::leCampos_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QList<QStringList>>("esperado");

    // "BAR ""DO ZE""" reads as BAR "DO ZE", and the quoted semicolon in RUA A; FUNDOS does not
    // split the field.
    QTest::newRow("aspas dobradas e ; entre aspas")
        << QByteArray("\"12\";\"BAR \"\"DO ZE\"\"\";\"RUA A; FUNDOS\"\n")
        << QList<QStringList>{{"12", "BAR \"DO ZE\"", "RUA A; FUNDOS"}};
    // The bytes are single-byte Latin-1, not UTF-8; the reader must convert them to the expected
    // texts.
    QTest::newRow("acentos em Latin-1")
        << QByteArray("\"S\xC3O JO\xC3O\";\"a\xE7\xFA\x63\x61r\"\n")
        << QList<QStringList>{{QStringLiteral("SÃO JOÃO"), QStringLiteral("açúcar")}};
    // Ends with an empty unquoted field between two semicolons and no final line break; both rows
    // still come out.
    QTest::newRow("campos vazios, CRLF e ultima linha sem quebra")
        << QByteArray("\"\";\"0\";\"\"\r\n\"a\";;\"c\"")
        << QList<QStringList>{{"", "0", ""}, {"a", "", "c"}};
    QTest::newRow("linhas em branco ignoradas")
        << QByteArray("\n\"a\"\n\n\"b\"\n\n")
        << QList<QStringList>{{"a"}, {"b"}};
    QTest::newRow("quebra de linha entre aspas")
        << QByteArray("\"linha 1\nlinha 2\";\"x\"\n\"y\";\"z\"\n")
        << QList<QStringList>{{"linha 1\nlinha 2", "x"}, {"y", "z"}};
    QTest::newRow("campo sem aspas")
        << QByteArray("12;\"b\";S/N\n")
        << QList<QStringList>{{"12", "b", "S/N"}};
}

void TestZip::leCampos()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QList<QStringList>, esperado);
    tavu::teste::EscreverZip(Caminho("a.zip"), "K3241.K03200Y0.D61108.ESTABELE", conteudo);
    LeitorCSVZip leitor(Caminho("a.zip"));
    QCOMPARE(leitor.NomeInterno(), QStringLiteral("K3241.K03200Y0.D61108.ESTABELE"));
    QCOMPARE(LerTudo(leitor), esperado);
    QCOMPARE(leitor.Ignoradas(), 0);
    // Once at the end, Proxima keeps returning false.
    QVERIFY(!leitor.Proxima());  // stays at the end
}

void TestZip::linhasComOutroNumeroDeCampos()
{
    const QByteArray conteudo = "\"1\";\"2\";\"3\"\n"
                                "\"1\";\"2\"\n"                   // line 2: a field missing
                                "\"a\nb\";\"2\";\"3\"\n"          // lines 3-4: one row
                                "\"1\";\"2\";\"3\";\"4\"\n"       // line 5: one too many
                                "\"1\"x;\"2\";\"3\"\n"            // line 6: text after the quote
                                "\"1\";\"2\";\"3\"\n";
    tavu::teste::EscreverZip(Caminho("b.zip"), "F.K03200$Z.D61108.SOCIOCSV", conteudo);
    LeitorCSVZip leitor(Caminho("b.zip"));
    // With CamposEsperados at 3, rows of 2 or 4 fields are skipped and counted in Ignoradas.
    leitor.CamposEsperados = 3;
    QList<QPair<qint64, QString>> avisos;
    // Each skipped row reports its starting line and a reason; the list keeps them in order for
    // comparison.
    leitor.AoIgnorar = [&](qint64 linha, const QString &motivo) { avisos.append({linha, motivo}); };
    QList<qint64> linhas;
    while (leitor.Proxima())
        linhas << leitor.Linha();
    QCOMPARE(linhas, (QList<qint64>{1, 3, 7}));
    QCOMPARE(leitor.Ignoradas(), 3);
    QCOMPARE(avisos, (QList<QPair<qint64, QString>>{{2, QStringLiteral("2 campos em vez de 3")},
                                                    {5, QStringLiteral("4 campos em vez de 3")},
                                                    {6, QStringLiteral("aspas fora do lugar")}}));
}

// Rows cut by the ends of the blocks the zip is inflated in come out whole.
void TestZip::blocosGrandesSemPerderLinhas()
{
    {
        // The inner block ends the writer's lifetime before the reader opens the file.
        tavu::teste::EscritorZip zip(Caminho("grande.zip"), "GRANDE.ESTABELE");
        QByteArray bloco;
        // Rows are written in chunks just over 100000 bytes, so rows are cut across writes and
        // blocks; each row has a doubled quote and a quoted semicolon, so a cut can fall inside a
        // quoted field.
        for (int i = 0; i < 200000; ++i) {
            bloco += tavu::teste::LinhaCSV({QString::number(i), QStringLiteral("NOME \"%1\"; LTDA").arg(i), "S/N"});
            if (bloco.size() > 100000) {
                zip.Escrever(bloco);
                bloco.clear();
            }
        }
        zip.Escrever(bloco);
    }
    LeitorCSVZip leitor(Caminho("grande.zip"));
    leitor.CamposEsperados = 3;
    int n = 0;
    while (leitor.Proxima()) {
        QCOMPARE(leitor.Texto(0), QString::number(n));
        QCOMPARE(leitor.Texto(1), QStringLiteral("NOME \"%1\"; LTDA").arg(n));
        // Bruto gives a field's raw bytes, compared without converting to QString.
        QCOMPARE(leitor.Bruto(2), QByteArrayView("S/N"));
        ++n;
    }
    QCOMPARE(n, 200000);
    QCOMPARE(leitor.Ignoradas(), 0);
    // All of the zip but its closing directory, which a stream has no need of.
    const qint64 tamanho = QFileInfo(Caminho("grande.zip")).size();
    // BytesLidos counts bytes of the zip file: at most its size and within 1024 bytes of it.
    QVERIFY(leitor.BytesLidos() <= tamanho && leitor.BytesLidos() > tamanho - 1024);
}

void TestZip::arquivosRuins_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nao existe") << "ausente" << "O arquivo \"Ruim.zip\" não pôde ser lido";
    QTest::newRow("texto") << "texto" << "O arquivo \"Ruim.zip\" não é um arquivo zip válido";
    QTest::newRow("vazio") << "vazio" << "O arquivo \"Ruim.zip\" não é um arquivo zip válido";
    QTest::newRow("cortado") << "cortado" << "O arquivo \"Ruim.zip\" está danificado ou incompleto";
}

// A broken file is told by its name, whether when it is opened or in the middle of its rows.
void TestZip::arquivosRuins()
{
    QFETCH(QString, tipo);
    QFETCH(QString, mensagem);
    const QString ruim = Caminho("Ruim.zip");
    QFile::remove(ruim);
    // "vazio" only opens and closes the file, leaving zero bytes; "texto" writes plain CSV that is
    // not zipped.
    if (tipo == "texto" || tipo == "vazio") {
        QFile f(ruim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (tipo == "texto")
            f.write("\"1\";\"2\"\n\"3\";\"4\"\n");
    } else if (tipo == "cortado") {
        // 50000 rows make the compressed data long enough that half of it still holds rows, so the
        // error can come while rows are being read.
        QByteArray conteudo;
        for (int i = 0; i < 50000; ++i)
            conteudo += tavu::teste::LinhaCSV({QString::number(i * 7919), QStringLiteral("EMPRESA %1").arg(i * 31)});
        tavu::teste::EscreverZip(Caminho("inteiro.zip"), "X.EMPRECSV", conteudo);
        QFile f(Caminho("inteiro.zip"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QFile g(ruim);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(bytes.left(bytes.size() / 2));
    }
    QString erro;
    int linhas = 0;
    try {
        LeitorCSVZip leitor(ruim);
        while (leitor.Proxima())
            ++linhas;
    } catch (const tavu::ErroES &e) {
        erro = e.Mensagem();
    }
    QVERIFY2(erro.startsWith(mensagem), qPrintable(erro));
    QVERIFY(linhas < 50000);
}

// QTEST_GUILESS_MAIN uses a QCoreApplication: no widgets are needed here.
QTEST_GUILESS_MAIN(TestZip)
#include "test_zip.moc"
