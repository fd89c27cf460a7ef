/*
 * Checks the spreadsheet writer: each test fills a PastaTrabalho with sheets, texts, numbers,
 * dates, bold ranges and column widths, saves it, and reads the saved xlsx back with LeitorXlsx to
 * compare cell by cell. Other tests cover the refusals: bad sheet names, rows written out of
 * order, over-long texts and invalid dates. They also cover an unwritable path, a workbook never
 * saved, A1-style range parsing and the hook that replaces opening a file in the desktop's default
 * application.
 */
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/os/Erro.h"
#include "platform/sheet/PastaTrabalho.h"
#include "platform/sheet/Visualizador.h"
#include "tests/platform/LeitorPlanilha.h"

using namespace tavu::sheet;
using tavu::teste::LeitorXlsx;

class TestSheet : public QObject
{
    Q_OBJECT
private slots:
    void escreveTextosEIntervaloNegrito_data();
    void escreveTextosEIntervaloNegrito();
    void nomesDePlanilhaRecusados_data();
    void nomesDePlanilhaRecusados();
    void linhaAnteriorRecusadaEmMemoriaConstante();
    void arquivoNaoGravavel();
    void naoSalvaNaoDeixaArquivo();
    void intervaloDeTexto();
    void visualizadorDeTeste();
    void numerosEDatas();
    void semAplicativoParaAbrir();

private:
    // Temporary folder holding the workbooks written by the tests; each test uses a different file
    // name.
    QTemporaryDir m_pasta;
};

void TestSheet::escreveTextosEIntervaloNegrito_data()
{
    // Runs the same writes with and without the constant-memory mode, which must give identical
    // files when rows are written in increasing order.
    QTest::addColumn<bool>("memoriaConstante");
    QTest::newRow("memoria constante") << true;
    QTest::newRow("normal") << false;
}

void TestSheet::escreveTextosEIntervaloNegrito()
{
    QFETCH(bool, memoriaConstante);
    const QString arquivo = m_pasta.filePath(QStringLiteral("a.xlsx"));
    {
        PastaTrabalho pasta(arquivo, memoriaConstante);
        pasta.AdicionarPlanilha(QStringLiteral("Empresas Ação"));
        // The range is formatted before any cell is written and covers A1:B2. The empty cells A2
        // and B2 must still carry bold, size 11.
        pasta.FormatarIntervalo(IntervaloDeTexto(QStringLiteral("A1:B2")), true, 11);
        pasta.DefinirLarguraColuna(0, 20);
        QVERIFY(pasta.EscreverTexto(0, 0, QStringLiteral("Lista de TAVUs")));
        QVERIFY(pasta.EscreverTexto(1, 0, QString()));  // an empty subtitle leaves the cell empty
        QVERIFY(pasta.EscreverTexto(2, 0, QStringLiteral("Razão Social")));
        QVERIFY(pasta.EscreverTexto(2, 1, QStringLiteral("CNPJ")));
        QVERIFY(pasta.EscreverTexto(3, 0, QStringLiteral("D'ÁVILA & <FILHOS>")));
        QVERIFY(pasta.EscreverTexto(3, 1, QStringLiteral("00123")));
        // Salvar is called inside the block so the workbook is written and destroyed before the
        // reader opens the file.
        pasta.Salvar();
    }
    const LeitorXlsx x(arquivo);
    QCOMPARE(x.Planilhas(), QStringList{QStringLiteral("Empresas Ação")});
    const auto c = x.Celulas();
    QCOMPARE(c.value("A1").texto, QStringLiteral("Lista de TAVUs"));
    QCOMPARE(c.value("A3").texto, QStringLiteral("Razão Social"));
    QCOMPARE(c.value("A4").texto, QStringLiteral("D'ÁVILA & <FILHOS>"));
    // A digit string written as text must not become a number, or "00123" would read back as 123.
    QCOMPARE(c.value("B4").texto, QStringLiteral("00123"));  // kept as text, leading zeros and all
    for (const char *ref : {"A1", "B1", "A2", "B2"}) {
        QVERIFY2(c.value(ref).negrito, ref);
        QCOMPARE(c.value(ref).tamanho, 11.0);
    }
    QVERIFY(c.value("A2").texto.isEmpty());
    QVERIFY(!c.value("A3").negrito);
    QVERIFY(!c.value("B4").negrito);
}

void TestSheet::nomesDePlanilhaRecusados_data()
{
    QTest::addColumn<QString>("nome");
    // Refused names: empty, one with "/" and one with brackets. The 32-character name is one past
    // Excel's 31-character limit on sheet names.
    QTest::newRow("vazio") << QString();
    QTest::newRow("barra") << QStringLiteral("A/B");
    QTest::newRow("colchete") << QStringLiteral("[x]");
    QTest::newRow("longo") << QString(32, QLatin1Char('x'));
}

void TestSheet::nomesDePlanilhaRecusados()
{
    QFETCH(QString, nome);
    PastaTrabalho pasta(m_pasta.filePath(QStringLiteral("n.xlsx")));
    try {
        pasta.AdicionarPlanilha(nome);
        QFAIL("name accepted");
    } catch (const tavu::Erro &e) {
        // The failure must be a tavu::Erro whose message mentions the sheet, rather than a
        // silently renamed sheet.
        QVERIFY(e.Mensagem().contains(QStringLiteral("planilha")));
    }
}

void TestSheet::linhaAnteriorRecusadaEmMemoriaConstante()
{
    const QString arquivo = m_pasta.filePath(QStringLiteral("c.xlsx"));
    PastaTrabalho pasta(arquivo);
    pasta.AdicionarPlanilha(QStringLiteral("P"));
    QVERIFY(pasta.EscreverTexto(5, 0, QStringLiteral("x")));
    // Once row 5 has been written, row 4 is refused because in constant-memory mode rows go out in
    // order. The call returns false and does not throw.
    QVERIFY(!pasta.EscreverTexto(4, 0, QStringLiteral("y")));
    // 40000 characters exceed Excel's 32767-character limit for a cell, so the write is refused.
    // B7 shows that the refusal does not block other cells of the same row.
    QVERIFY(!pasta.EscreverTexto(6, 0, QString(40000, QLatin1Char('z'))));  // over Excel's cell limit
    QVERIFY(pasta.EscreverTexto(6, 1, QStringLiteral("w")));
    pasta.Salvar();
    const auto c = LeitorXlsx(arquivo).Celulas();
    QCOMPARE(c.value("A6").texto, QStringLiteral("x"));
    QVERIFY(!c.contains("A5"));
    QVERIFY(!c.contains("A7"));
    QCOMPARE(c.value("B7").texto, QStringLiteral("w"));
}

void TestSheet::arquivoNaoGravavel()
{
    PastaTrabalho pasta(m_pasta.filePath(QStringLiteral("nao/existe/x.xlsx")));
    pasta.AdicionarPlanilha(QStringLiteral("P"));
    pasta.EscreverTexto(0, 0, QStringLiteral("x"));
    // Construction and writing do not touch the path; the missing folder only surfaces when Salvar
    // writes the file, as ErroES.
    QVERIFY_THROWS_EXCEPTION(tavu::ErroES, pasta.Salvar());
}

void TestSheet::naoSalvaNaoDeixaArquivo()
{
    const QString arquivo = m_pasta.filePath(QStringLiteral("d.xlsx"));
    {
        PastaTrabalho pasta(arquivo);
        pasta.AdicionarPlanilha(QStringLiteral("P"));
        pasta.EscreverTexto(0, 0, QStringLiteral("x"));
    }
    // A workbook destroyed without Salvar must leave no file behind, not even an empty or partial
    // one.
    QVERIFY(!QFile::exists(arquivo));
}

void TestSheet::intervaloDeTexto()
{
    // Columns are counted from zero: B is 1 and AA is 26 × 1 + 1 = 27th, so 26. Rows are also
    // zero-based, so row 2 is 1 and row 10 is 9.
    const Intervalo i = IntervaloDeTexto(QStringLiteral("B2:AA10"));
    QCOMPARE(i.linha1, 1);
    QCOMPARE(i.coluna1, 1);
    QCOMPARE(i.linha2, 9);
    QCOMPARE(i.coluna2, 26);
    // Anything other than two A1 references joined by a colon is refused with an exception.
    QVERIFY_THROWS_EXCEPTION(tavu::Erro, IntervaloDeTexto(QStringLiteral("A1..B2")));
}

void TestSheet::visualizadorDeTeste()
{
    {
        // While the RoteiroVisualizador lives, opening a file records the path instead of starting
        // an application. The false passed to it is the answer the open gives back.
        RoteiroVisualizador roteiro(false);
        QVERIFY(!AbrirComAplicativoPadrao(QStringLiteral("/tmp/x.xlsx")));
        QCOMPARE(roteiro.Abertos(), QStringList{QStringLiteral("/tmp/x.xlsx")});
    }
    // After the block the scripted viewer is gone and Visualizador() returns something else again.
    QVERIFY(dynamic_cast<RoteiroVisualizador *>(&Visualizador()) == nullptr);
}

// Numbers and dates go out as numbers with their display formats, next to texts.
void TestSheet::numerosEDatas()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("n.xlsx"));
    {
        tavu::sheet::PastaTrabalho p(arquivo);
        QVERIFY(p.EscreverTexto(0, 0, QStringLiteral("0047")));
        QVERIFY(p.EscreverNumero(0, 1, 1234.5, QStringLiteral("#,##0.00")));
        // A date is stored as a number, the day count the check below computes with daysTo, and
        // shown through the dd/mm/yyyy format.
        QVERIFY(p.EscreverData(0, 2, QDate(2020, 3, 5)));
        QVERIFY(p.EscreverNumero(1, 0, 7));
        QVERIFY(!p.EscreverData(1, 1, QDate()));  // no date, no cell
        // Row 1 was already written, so a write back on row 0 is refused; this is the same
        // ordering rule as for texts.
        QVERIFY(!p.EscreverNumero(0, 3, 1));      // a row already written out
        p.Salvar();
    }
    const auto c = tavu::teste::LeitorXlsx(arquivo).Celulas();
    QVERIFY(!c.value("A1").numero);
    QCOMPARE(c.value("A1").texto, QStringLiteral("0047"));
    QVERIFY(c.value("B1").numero);
    QCOMPARE(c.value("B1").texto.toDouble(), 1234.5);
    QCOMPARE(c.value("B1").formato, QStringLiteral("#,##0.00"));
    QVERIFY(c.value("C1").numero);
    // The reader returns the stored value as text, so it is converted before being compared with
    // the expected day count.
    QCOMPARE(c.value("C1").texto.toInt(), int(QDate(1899, 12, 30).daysTo(QDate(2020, 3, 5))));
    QCOMPARE(c.value("C1").formato, QStringLiteral("dd/mm/yyyy"));
    QVERIFY(c.value("A2").numero && c.value("A2").formato.isEmpty());
    QVERIFY(!c.contains("B2"));
}

// A desktop that names no application for spreadsheets: opening answers false (xdg-open would
// start and report success with nothing opened).
void TestSheet::semAplicativoParaAbrir()
{
    QTemporaryDir bin;
    // A fake xdg-mime that prints nothing and exits with success, placed first on PATH, makes the
    // desktop look as if it had no application for the file type.
    QFile xdgMime(bin.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(xdgMime.open(QIODevice::WriteOnly));
    xdgMime.write("#!/bin/sh\nexit 0\n");
    xdgMime.close();
    // The owner execute bit is needed for the script to be found and run through PATH.
    xdgMime.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const bool aberto = tavu::sheet::AbrirComAplicativoPadrao(bin.filePath(QStringLiteral("lista.xlsx")));
    // PATH is restored before the check, so a failing assertion cannot leave the fake on PATH for
    // later tests.
    qputenv("PATH", path);
    QVERIFY(!aberto);
}

QTEST_GUILESS_MAIN(TestSheet)
#include "test_sheet.moc"
