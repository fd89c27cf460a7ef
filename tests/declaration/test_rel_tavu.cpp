/*
 * Tests the declaration report TRelTAVU against a copy of the delivered database, reading each
 * printed PDF back as text with pdftotext. Each case inserts a declaration through isql under a
 * fresh id, prints it to a PDF in the temporary folder and checks the page texts: section
 * numbering, activities and their row heights, answer marks, page footers, municipality texts,
 * long values, the emblem setting, the empty case, the preview window and the file name. The
 * embedded engine locks the database file per process, so the connection is closed around every
 * isql run. Row heights come from the traces of a second painting pass, not from the PDF.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "declaration/uRelTAVU.h"
#include "foundation/Configuracao.h"
#include "foundation/Win1252.h"
#include "foundation/uLog.h"
#include "platform/db/DB.h"
#include "platform/report/JanelaVisualizacao.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Mensagens.h"
#include "tests/declaration/DeclaracaoImpressa.h"
#include "tests/support/TestSupport.h"

using namespace tavu;
using tavu::teste::TDeclaracaoTeste;
using Atividades = QList<std::pair<int, bool>>;  // (ID_CNAE, main activity) in entry order

namespace {

// Runs an external tool and returns its standard output as UTF-8. A timeout of 60 s, a failed
// start or a non-zero exit code stops the whole run, so no check ever compares against empty
// output.
QString Executar(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("%s failed", qPrintable(programa));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Splits pdftotext's layout output into pages at its form feeds. A two-page file gives "p1\fp2\f",
// which splits into three items; the empty last one is dropped, so index i is page i + 1, as the
// "Página i de N" checks expect.
QStringList PaginasPdf(const QString &arquivo)
{
    QStringList paginas =
        Executar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// Page (0-based) of the first occurrence of `texto`; -1 when absent.
int PaginaDe(const QStringList &paginas, const QString &texto)
{
    // The first page containing the text wins, even when the text repeats on later pages.
    for (int i = 0; i < paginas.size(); ++i)
        if (paginas[i].contains(texto))
            return i;
    return -1;
}

// The CNAE texts (display form) of two catalogue rows added for the row-height rule.
constexpr int kCnae100 = 9999901;
constexpr int kCnae101 = 9999902;
// Builds a description that makes the displayed "9999-9/0N - " line (12 characters) exactly
// `total` long. For 100 it keeps 88 characters of the repeated phrase; for 101 it keeps 89, whose
// last is the phrase's blank. Replacing the last character with X keeps that blank from ending the
// text.
QString DescricaoCom(int total)
{
    QString d = QStringLiteral("ATIVIDADE DE TESTE ").repeated(8).left(total - 12);
    d[d.size() - 1] = QLatin1Char('X');
    return d;
}

}  // namespace

// The fields are shared by every case: the temporary folder holds the database copy and every PDF,
// and one connection serves all prints. Ids come from a counter, so rows from different cases
// never share an id.
class TesteRelTAVU : public QObject
{
    Q_OBJECT

private slots:
    // isql writes the two extra catalogue rows before the connection is opened, so the file is not
    // yet locked.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_banco = teste::CopiarBancoEntregue(m_dir.path());
        // Each id also serves as its code text: 9999901 is stored with CD_CNAE '9999901', which
        // atividades_data expects to see printed as "9999-9/01".
        teste::ExecutarIsql(m_banco, QStringLiteral("INSERT INTO TB_CNAE (ID_CNAE, CD_CNAE, DS_CNAE) VALUES (%1, '%1', '%2');\n"
                                                    "INSERT INTO TB_CNAE (ID_CNAE, CD_CNAE, DS_CNAE) VALUES (%3, '%3', '%4');\n")
                                         .arg(kCnae100)
                                         .arg(DescricaoCom(100))
                                         .arg(kCnae101)
                                         .arg(DescricaoCom(101)));
        m_conexao.Params() << QStringLiteral("DataBase=") + m_banco << QStringLiteral("User_Name=SYSDBA");
        m_conexao.Open();
    }

    void cleanupTestCase() { m_conexao.Close(); }

    // Section numbers follow the accountant; printing again leaves the same titles.
    void numeracao_data()
    {
        // "contador" is only the expected result. The case derives the declaration's accountant
        // flag from whether `nome` is null, so a blank name still sets the flag, and the report
        // must still print no accountant section.
        QTest::addColumn<bool>("contador");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("titulos");
        const QStringList sem{QStringLiteral("3 - PROPRIETÁRIO"), QStringLiteral("4 - DECLARAÇÃO DE RESPONSABILIDADE"),
                              QStringLiteral("5 - DOCUMENTOS PARA SEREM APRESENTADOS À PREFEITURA"),
                              QStringLiteral("6 - PARECER FINAL")};
        // A name of blanks is no accountant: its section would print empty.
        QTest::newRow("nome em branco") << false << QStringLiteral("   ") << sem;
        // A null name clears the accountant flag, so the owner section stays number 3.
        QTest::newRow("sem contador") << false << QString()
                                      << QStringList{QStringLiteral("3 - PROPRIETÁRIO"),
                                                     QStringLiteral("4 - DECLARAÇÃO DE RESPONSABILIDADE"),
                                                     QStringLiteral("5 - DOCUMENTOS PARA SEREM APRESENTADOS À PREFEITURA"),
                                                     QStringLiteral("6 - PARECER FINAL")};
        // The accountant's section takes number 3, and every later title moves up by one.
        QTest::newRow("com contador") << true << QStringLiteral("JOSÉ ANTÔNIO CONTÁBIL")
                                      << QStringList{QStringLiteral("4 - PROPRIETÁRIO"),
                                                     QStringLiteral("5 - DECLARAÇÃO DE RESPONSABILIDADE"),
                                                     QStringLiteral("6 - DOCUMENTOS PARA SEREM APRESENTADOS À PREFEITURA"),
                                                     QStringLiteral("7 - PARECER FINAL")};
    }
    // Prints the same declaration twice through one TRelTAVU, so numbering left over from the
    // first print would show up in the second.
    void numeracao()
    {
        QFETCH(bool, contador);
        QFETCH(QString, nome);
        QFETCH(QStringList, titulos);
        TDeclaracaoTeste d;
        d.id = Nova();
        // A null name means no accountant. "   " is not null, so the blank-name row declares an
        // accountant with a blank name.
        d.contador = !nome.isNull();
        d.nomeContador = nome;
        Inserir(d);
        TRelTAVU rel(&m_conexao);
        for (int vez = 1; vez <= 2; ++vez) {
            // Joining pages with a form feed keeps text positions in page order, so indexOf
            // positions can be compared across pages.
            const QString texto = Imprimir(rel, d.id).join(QLatin1Char('\f'));
            QCOMPARE(rel.TitulosNumerados(), titulos);
            // Starting from -1 makes an absent title fail too, because indexOf then returns -1,
            // which is not greater.
            int anterior = -1;
            for (const QString &t : titulos) {
                const int pos = texto.indexOf(t);
                QVERIFY2(pos > anterior, qPrintable(t));
                anterior = pos;
            }
            QCOMPARE(texto.contains(QStringLiteral("3 - CONTABILIDADE")), contador);
            QCOMPARE(texto.contains(QStringLiteral("SP-218934")), contador);  // the accountant's CRC
            QVERIFY(texto.contains(QStringLiteral("ZELMORA - TAVU 1.2.0")));
        }
    }

    // Only the main activity, or the main line plus the others in entry order; a description
    // beyond 100 characters gets the taller row.
    void atividades_data()
    {
        // Each row gives the activities in entry order, the secondary lines expected after the
        // main one, and their row heights in millimetres rounded to 0.1.
        QTest::addColumn<Atividades>("atividades");
        QTest::addColumn<QStringList>("secundarias");
        QTest::addColumn<QList<qreal>>("alturas");
        const QString cnae9602 = QStringLiteral("9602-5/01 - Cabeleireiros, manicure e pedicure");
        const QString cnae4744 = QStringLiteral("4744-0/99 - Comércio varejista de materiais de construção em geral");
        // With no secondary activity there is neither the "Atividade(s) Secundária(s)" heading nor
        // any measured row.
        QTest::newRow("uma") << Atividades{{6201501, true}} << QStringList() << QList<qreal>();
        QTest::newRow("três") << Atividades{{6201501, true}, {9602501, false}, {4744099, false}}
                              << QStringList{cnae9602, cnae4744} << QList<qreal>{4.6, 4.6};
        // The main activity is entered second, yet it prints once, first, and the other two keep
        // their entry order.
        QTest::newRow("principal no meio")
            << Atividades{{9602501, false}, {6201501, true}, {4744099, false}}
            << QStringList{cnae9602, cnae4744} << QList<qreal>{4.6, 4.6};
        // The line of 100 characters keeps the regular 4.6 height; the one of 101 gets 7.6.
        QTest::newRow("100 e 101 caracteres")
            << Atividades{{6201501, true}, {kCnae100, false}, {kCnae101, false}}
            << QStringList{QStringLiteral("9999-9/01 - ") + DescricaoCom(100), QStringLiteral("9999-9/02 - ") + DescricaoCom(101)}
            << QList<qreal>{4.6, 7.6};
    }
    // The main activity must appear exactly once. Secondary lines are searched only by their first
    // 40 characters, since a longer line may be wrapped over lines in the extracted text.
    void atividades()
    {
        QFETCH(Atividades, atividades);
        QFETCH(QStringList, secundarias);
        QFETCH(QList<qreal>, alturas);
        TDeclaracaoTeste d;
        d.id = Nova();
        d.atividades = atividades;
        Inserir(d);
        TRelTAVU rel(&m_conexao);
        const QString texto = Imprimir(rel, d.id).join(QLatin1Char('\f'));
        const QString principal =
            QStringLiteral("6201-5/01 - Desenvolvimento de programas de computador sob encomenda");
        QVERIFY(texto.contains(principal));
        QCOMPARE(texto.count(principal), 1);
        QCOMPARE(texto.contains(QStringLiteral("Atividade(s) Secundária(s)")), !secundarias.isEmpty());
        int anterior = texto.indexOf(principal);
        for (const QString &s : secundarias) {
            const int pos = texto.indexOf(s.left(40));
            QVERIFY2(pos > anterior, qPrintable(s));
            anterior = pos;
        }

        // Row heights, read from what the painting pass placed.
        report::Tracos tracos;
        // Repaints the report that the Imprimir call above built in rel, this time recording where
        // each text was placed.
        QPdfWriterDeRegistro(rel, tracos);
        QList<qreal> medidas;
        // Only traces whose text equals a whole expected secondary line are measured, in painting
        // order. Example: a height of 4.62 mm gives qRound(46.2) = 46, then 4.6.
        for (const auto &pagina : tracos)
            for (const report::Traco &t : pagina)
                if (secundarias.contains(t.texto))
                    medidas << qRound(t.area.height() / t.escala.pontosPorMm * 10) / 10.0;
        QCOMPARE(medidas, alturas);
    }

    // "(X)" marks the answer; anything but "S" reads as "NÃO".
    void operacaoLocal_data()
    {
        // Each row pairs a stored value with the marks that must follow "OPERAÇÃO LOCAL: ".
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("S") << QStringLiteral("S") << QStringLiteral("(X) SIM ( ) NÃO");
        QTest::newRow("N") << QStringLiteral("N") << QStringLiteral("( ) SIM (X) NÃO");
        // A null value stands for "anything but S" and must print the same as "N".
        QTest::newRow("vazio") << QString() << QStringLiteral("( ) SIM (X) NÃO");
    }
    void operacaoLocal()
    {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        TDeclaracaoTeste d;
        d.id = Nova();
        d.operacaoLocal = valor;
        Inserir(d);
        TRelTAVU rel(&m_conexao);
        const QString texto = Imprimir(rel, d.id).join(QLatin1Char('\f'));
        QVERIFY2(texto.contains(QStringLiteral("OPERAÇÃO LOCAL: ") + esperado), qPrintable(texto.left(3000)));
    }

    // Remarks print whole, or not at all; owners come in key order; the values keep their accents,
    // amounts their decimal comma, display forms their punctuation.
    void conteudo_data()
    {
        // The long remark is 43 copies of "OBSERVAÇÃO %1 " cut at 600 characters. arg then fills
        // every complete "%1"; the last copy keeps only its "%".
        QTest::addColumn<QString>("observacao");
        QTest::newRow("sem observação") << QString();
        QTest::newRow("600 caracteres") << QStringLiteral("OBSERVAÇÃO %1 ").repeated(43).left(600).arg(QStringLiteral("NÚMERO"));
    }
    // Two owners are inserted so their order can be checked. The strings listed below must appear
    // exactly as printed, such as "125,50" with its decimal comma and "12.345.678/0001-95" with
    // its punctuation.
    void conteudo()
    {
        QFETCH(QString, observacao);
        TDeclaracaoTeste d;
        d.id = Nova();
        d.observacao = observacao;
        d.proprietarios = 2;
        Inserir(d);
        TRelTAVU rel(&m_conexao);
        const QString texto = Imprimir(rel, d.id).join(QLatin1Char('\f'));
        QCOMPARE(texto.contains(QStringLiteral("Observações:")), !observacao.isEmpty());
        // simplified() joins lines the layout split, and the count of "OBSERVAÇÃO" in the print
        // must equal the 43 in the remark, so no part of it was dropped.
        if (!observacao.isEmpty())
            QCOMPARE(texto.simplified().count(QStringLiteral("OBSERVAÇÃO")), observacao.count(QStringLiteral("OBSERVAÇÃO")));
        const int p1 = texto.indexOf(teste::NomeProprietario(1)), p2 = texto.indexOf(teste::NomeProprietario(2));
        // Both owners must be found, and owner 2 must come after owner 1.
        QVERIFY(p1 > 0 && p2 > p1);
        for (const char *s : {"Área (m²)", "125,50", "CONCEIÇÃO MATERIAIS DE CONSTRUÇÃO LTDA", "12.345.678/0001-95",
                              "13560-250", "(16)33714455", "(16)998871234", "528.625.531-01", "Núcleo de Cadastro Ecônomico",
                              "EVENTO: ALTERAÇÃO", "1 - ATIVIDADE ECONÔMICA", "2 - LOGRADOURO",
                              "Internet", "Estabelecimento fixo", "Segunda à Sexta", "15/03/2019"})
            QVERIFY2(texto.contains(QString::fromUtf8(s)), s);
        // An empty FAX prints nothing rather than the bare "()" of its display form.
        QVERIFY(!texto.contains(QStringLiteral("()")));
    }

    // Every page carries "Página i de N"; the three summary sections never straddle two pages, for
    // owner counts that move them across the page breaks.
    void paginas()
    {
        // One TRelTAVU serves all seven prints, which also checks that it can be reused.
        TRelTAVU rel(&m_conexao);
        for (int proprietarios = 0; proprietarios <= 6; ++proprietarios) {
            TDeclaracaoTeste d;
            d.id = Nova();
            d.proprietarios = proprietarios;
            // Four copies of the remark line per owner, so the case with 0 owners has an empty
            // remark and the page breaks fall in a different place for each count.
            d.observacao = QStringLiteral("LINHA DE OBSERVAÇÃO ").repeated(proprietarios * 4);
            Inserir(d);
            const QStringList pag = Imprimir(rel, d.id);
            // n counts the PDF's pages; each page's footer must name its own number and this
            // total.
            const int n = int(pag.size());
            QVERIFY(n >= 2);
            for (int i = 0; i < n; ++i)
                QVERIFY2(pag[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(n)), qPrintable(pag[i]));
            const QString titulos[3] = {QStringLiteral("DECLARAÇÃO DE RESPONSABILIDADE"),
                                        QStringLiteral("DOCUMENTOS PARA SEREM APRESENTADOS À PREFEITURA"),
                                        QStringLiteral("PARECER FINAL")};
            // The text that closes each section, in the same order as the titles.
            const QString finais[3] = {QStringLiteral("CPF / CNPJ"), QStringLiteral("FUNCIONAMENTO."),
                                       QStringLiteral("ASSINATURA SERVIDOR")};
            for (int s = 0; s < 3; ++s) {
                const int inicio = PaginaDe(pag, titulos[s]);
                QVERIFY(inicio >= 0);
                // The section's last line is on the page of its title.
                QVERIFY2(pag[inicio].mid(pag[inicio].indexOf(titulos[s])).contains(finais[s]),
                         qPrintable(QStringLiteral("%1 proprietários: %2").arg(proprietarios).arg(titulos[s])));
            }
        }
    }

    // The municipality's texts come from Config.ini [Declaracao]; missing keys keep the defaults.
    void textosDoMunicipio()
    {
        TArquivoIni ini;
        ini.CarregarTexto(QStringLiteral("[Declaracao]\nMunicipio=PREFEITURA MUNICIPAL DE SÃO TESTE\nSigla=PMST\n"
                                         "LocalAssinatura=São Teste - MG\nLei=Lei Complementar nº 99/2009\nBrasao=\n"));
        // "Brasao=" with no value must give an empty emblem path. The empty TArquivoIni below must
        // give the defaults.
        const TTextosDeclaracao t = LerTextosDeclaracao(ini);
        QCOMPARE(t.brasao, QString());
        QCOMPARE(LerTextosDeclaracao(TArquivoIni()).municipio, TTextosDeclaracao::Padrao().municipio);

        TDeclaracaoTeste d;
        d.id = Nova();
        Inserir(d);
        TRelTAVU rel(&m_conexao);
        // The texts read from the ini replace the report's own before printing.
        rel.Textos = t;
        // simplified() turns the layout's runs of blanks and line breaks into single spaces, so
        // each phrase can be matched as one string.
        const QString texto = Imprimir(rel, d.id).join(QLatin1Char('\f')).simplified();
        QVERIFY(texto.contains(QStringLiteral("PREFEITURA MUNICIPAL DE SÃO TESTE")));
        QVERIFY(texto.contains(QStringLiteral("ASSINATURA AUTORIZADA PMST")));
        QVERIFY(texto.contains(QStringLiteral("Código Tributário Municipal (Lei Complementar nº 99/2009).")));
        QVERIFY(texto.contains(QStringLiteral("São Teste - MG, ")));
    }

    // The form shows all that was declared: a value longer than its cell wraps inside it, long
    // remarks go on over the next pages, an unbroken word is broken where it must, and a law text of
    // pages still ends in the signatures.
    void valoresLongos()
    {
        // The page count of a plain declaration is the baseline that the long values must exceed.
        TDeclaracaoTeste base;
        base.id = Nova();
        Inserir(base);
        TRelTAVU rel(&m_conexao);
        const int paginasBase = int(Imprimir(rel, base.id).size());

        // arg fills every "%1", giving "BLOCO B " twenty times; left(76) keeps nine copies plus
        // "BLOC".
        const QString complemento = QStringLiteral("BLOCO %1 ").repeated(20).arg(QStringLiteral("B")).left(76).trimmed();
        // The phrase is 46 characters, so left(80) ends on a blank, which trimmed() removes,
        // leaving 79 characters.
        const QString contador = QStringLiteral("ESCRITÓRIO CONTÁBIL DE ASSESSORIA EMPRESARIAL ").repeated(2).left(80).trimmed();
        QStringList linhas;
        // Zero padding keeps one label from starting another: unpadded, "L2" would also match the
        // start of "L20" and let the order check succeed early.
        for (int i = 1; i <= 200; ++i)
            linhas << QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
        TDeclaracaoTeste d;
        d.id = Nova();
        d.nomeContador = contador;
        d.observacao = linhas.join(QLatin1Char('\n'));
        Inserir(d);
        // The same long text goes into both complements of the stored row. The update runs after
        // Inserir, so the row already exists.
        Atualizar(QStringLiteral("UPDATE TB_EMPRESA SET DS_COMPLEMENTO = %1, DS_COMPLEMENTO_CONTADOR = %1 WHERE ID_EMPRESA = %2")
                      .arg(teste::Literal(complemento))
                      .arg(d.id));
        const QStringList pag = Imprimir(rel, d.id);
        const QString texto = pag.join(QLatin1Char('\f'));
        // Each word of the value must appear in order, even when the cell wraps it or a
        // neighbouring cell's text comes between its words.
        QVERIFY2(EmOrdem(texto, complemento), qPrintable(texto));
        QVERIFY(EmOrdem(texto, contador));
        QVERIFY(!texto.contains(QChar(0x2026)));  // nothing shortened with "…"
        QVERIFY(EmOrdem(texto, linhas.join(QLatin1Char(' '))));
        // The 200 remark lines must push the print beyond the baseline's page count, and every
        // page still carries a correct footer.
        QVERIFY2(pag.size() > paginasBase, qPrintable(QStringLiteral("%1 páginas").arg(pag.size())));
        for (int i = 0; i < pag.size(); ++i)
            QVERIFY(pag[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pag.size())));
        // The remarks end before the sections that follow them.
        QVERIFY(texto.indexOf(QStringLiteral("L200")) < texto.indexOf(QStringLiteral("1 - ATIVIDADE ECONÔMICA")));

        // 1,000 characters without a blank.
        TDeclaracaoTeste semBranco;
        semBranco.id = Nova();
        semBranco.observacao = QStringLiteral("ABCDEFGHIJ").repeated(100);
        Inserir(semBranco);
        // Pages are joined with nothing between them, and all whitespace is then removed, so
        // breaks inserted inside the unbroken word do not hide it.
        QString corrido = Imprimir(rel, semBranco.id).join(QString());
        corrido.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY(corrido.contains(semBranco.observacao));

        // A law of 50,000 characters: printed whole, and the signatures still follow it.
        TRelTAVU relLei(&m_conexao);
        QString lei;
        // Words "ART1 ART2 …" are appended until the text reaches 50,000 characters; trimmed()
        // drops the last blank.
        for (int i = 1; lei.size() < 50000; ++i)
            lei += QStringLiteral("ART%1 ").arg(i);
        lei = lei.trimmed();
        relLei.Textos.lei = lei;
        const QStringList pagLei = Imprimir(relLei, base.id);
        const QString textoLei = pagLei.join(QLatin1Char('\f'));
        QVERIFY(EmOrdem(textoLei, lei));
        // The law prints inside "(…).", as textosDoMunicipio shows, so its end is found as its
        // last word followed by ")."; the signature lines are searched only from there on.
        const int fimLei = textoLei.indexOf(lei.split(QLatin1Char(' ')).last() + QStringLiteral(")."));
        QVERIFY(fimLei > 0);
        QVERIFY(textoLei.indexOf(QStringLiteral("Empresário/Sócio/Preposto"), fimLei) > fimLei);
        QVERIFY(textoLei.indexOf(QStringLiteral("CPF / CNPJ"), fimLei) > fimLei);
        QVERIFY(textoLei.contains(QStringLiteral("ASSINATURA SERVIDOR")));
    }

    // The emblem setting cannot hang the print (a FIFO), nor fill every PDF (a large photograph is
    // scaled to its printed size first); when the emblem cannot be used the drawn one is printed.
    void brasao()
    {
        TDeclaracaoTeste d;
        d.id = Nova();
        Inserir(d);
        TRelTAVU rel(&m_conexao);
        const QString semBrasao = m_dir.filePath(QStringLiteral("sem.pdf"));
        // The PDF without an emblem gives the baseline size for the photograph check at the end.
        GerarPdf(rel, d.id, semBrasao);
        const qint64 tamanhoSem = QFileInfo(semBrasao).size();

        // The log is written under the temporary folder. The guard restores the default folder on
        // every exit, including a failed check.
        tavu::log::DefinirPastaBase(m_dir.path());
        const auto restaurar = qScopeGuard([] { tavu::log::DefinirPastaBase(QString()); });
        // Reads today's log, decoded from Windows-1252; a missing file reads as empty.
        const auto registro = [] {
            QFile f(tavu::log::ArquivoDoDia(QDate::currentDate()));
            return f.open(QIODevice::ReadOnly) ? DeWin1252(f.readAll()) : QString();
        };
        const QString fifo = m_dir.filePath(QStringLiteral("brasao.fifo"));
        // Opening a FIFO for reading blocks until something writes to it, so a print that opened
        // it would never end.
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
        rel.Textos.brasao = fifo;
        const QString comFifo = m_dir.filePath(QStringLiteral("fifo.pdf"));
        GerarPdf(rel, d.id, comFifo);  // returns: the pipe is never opened
        // The print is still complete, with its regular header text, although the emblem was
        // refused.
        QVERIFY(PaginasPdf(comFifo).join(QString()).contains(QStringLiteral("Núcleo de Cadastro Ecônomico")));
        QVERIFY2(registro().contains(QStringLiteral("o brasão \"%1\" (Config.ini, [Declaracao] Brasao) não pôde ser "
                                                    "usado: não é um arquivo comum.").arg(fifo)),
                 qPrintable(registro()));

        // Not an image at all: the drawn emblem, and the log says why.
        const QString falso = m_dir.filePath(QStringLiteral("brasao.png"));
        {
            QFile f(falso);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A ".png" name over plain text, so the file can be found but not read as an image.
            f.write("isto não é uma imagem");
        }
        rel.Textos.brasao = falso;
        GerarPdf(rel, d.id, m_dir.filePath(QStringLiteral("falso.pdf")));
        QVERIFY(registro().contains(QStringLiteral("o brasão \"%1\"").arg(falso)));

        // A 4000 x 3000 photograph of noise (several megabytes, nothing to compress).
        QImage foto(4000, 3000, QImage::Format_RGB32);
        // A fixed seed gives the same noise on every run. Each pixel takes the upper 24 bits of
        // the seed, with the top byte set for an opaque Format_RGB32 pixel.
        quint32 semente = 12345;
        for (int y = 0; y < foto.height(); ++y) {
            auto *linha = reinterpret_cast<quint32 *>(foto.scanLine(y));
            for (int x = 0; x < foto.width(); ++x) {
                semente = semente * 1664525u + 1013904223u;
                linha[x] = 0xff000000u | (semente >> 8);
            }
        }
        const QString jpeg = m_dir.filePath(QStringLiteral("brasao.jpg"));
        QVERIFY(foto.save(jpeg, "JPEG", 95));
        // Checks that the input really is large, so the size bound below tests scaling and not a
        // small file.
        QVERIFY(QFileInfo(jpeg).size() > 5 * 1024 * 1024);
        rel.Textos.brasao = jpeg;
        const QString comFoto = m_dir.filePath(QStringLiteral("foto.pdf"));
        GerarPdf(rel, d.id, comFoto);
        const qint64 tamanhoFoto = QFileInfo(comFoto).size();
        // The photograph may add less than 600 KiB to the baseline, and the PDF must still grow,
        // which shows the emblem was printed.
        QVERIFY2(tamanhoFoto < tamanhoSem + 600 * 1024,
                 qPrintable(QStringLiteral("%1 bytes com a foto, %2 sem brasão").arg(tamanhoFoto).arg(tamanhoSem)));
        QVERIFY(tamanhoFoto > tamanhoSem);  // the emblem is there
    }

    void semDados()
    {
        db::TSQLQuery q;
        q.SetSQLConnection(&m_conexao);
        // Id -1 is never handed out by Nova, so this query opens with no rows.
        q.SetSQL(teste::SqlLista(-1));
        q.Open();
        ui::RoteiroMensagens mensagens;
        report::CapturaVisualizacao captura(m_dir.filePath(QStringLiteral("nada.pdf")));
        TRelTAVU rel(&m_conexao);
        // Both an empty query and a null one must show the no-data message, once each, and neither
        // opens the preview, as the capture count of 0 confirms.
        QVERIFY(!rel.Imprimir(&q, nullptr));
        QVERIFY(!rel.Imprimir(nullptr, nullptr));
        QCOMPARE(mensagens.Textos(), QStringList(2, QStringLiteral("Não existem dados para impressão !")));
        QCOMPARE(captura.Vezes(), 0);
        // Writing a PDF from an empty query fails and leaves no file behind.
        QVERIFY(!rel.GerarPdf(&q, m_dir.filePath(QStringLiteral("nada.pdf"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("nada.pdf"))));
        // A file that cannot be written is no success either.
        TDeclaracaoTeste d;
        d.id = Nova();
        Inserir(d);
        q.Close();
        q.SetSQL(teste::SqlLista(d.id));
        q.Open();
        // The folder "nao/existe" is never created in the temporary folder, so writing a real row
        // there must report failure.
        QVERIFY(!rel.GerarPdf(&q, m_dir.filePath(QStringLiteral("nao/existe/x.pdf"))));
    }

    // The preview opens maximised at 100 %, with "Imprimir" and "Salvar PDF…"; the latter proposes a
    // safe name and writes a PDF titled and authored "TAVU".
    void visualizacao()
    {
        TDeclaracaoTeste d;
        d.id = Nova();
        // The slash, colon and quotes must become "_" in the suggested name, yet print unchanged
        // in the PDF.
        d.razaoSocial = QStringLiteral("ALFA/BETA: \"COMÉRCIO\" LTDA.");
        Inserir(d);
        db::TSQLQuery q;
        q.SetSQLConnection(&m_conexao);
        q.SetSQL(teste::SqlLista(d.id));
        q.Open();

        ui::RoteiroArquivos arquivos;
        const QString pdf = m_dir.filePath(QStringLiteral("salvo.pdf"));
        // The captured file dialog answers with this path and records each request.
        arquivos.Responder(pdf);
        bool visto = false;
        // Imprimir shows the preview modally, so this zero-delay timer runs inside the preview's
        // own event loop. The guard rejects the window on every exit from the lambda, including a
        // failed check, so Imprimir returns; `visto` shows the lambda ran.
        QTimer::singleShot(0, [&] {
            auto *janela = qobject_cast<report::JanelaVisualizacao *>(QApplication::activeModalWidget());
            QVERIFY(janela);
            visto = true;
            const auto fechar = qScopeGuard([janela] { janela->reject(); });
            QVERIFY(janela->windowState() & Qt::WindowMaximized);
            // QTRY_COMPARE waits, since the zoom factor may be applied only after the window is
            // shown.
            QTRY_COMPARE(janela->Visualizador()->zoomFactor(), 1.0);
            QCOMPARE(janela->Visualizador()->zoomMode(), QPrintPreviewWidget::CustomZoom);
            QAction *imprimir = janela->findChild<QAction *>(QStringLiteral("acImprimir"));
            QAction *salvar = janela->findChild<QAction *>(QStringLiteral("acSalvarPdf"));
            QVERIFY(imprimir && salvar);
            QCOMPARE(imprimir->text(), QStringLiteral("Imprimir"));
            QCOMPARE(salvar->text(), QStringLiteral("Salvar PDF…"));
            salvar->trigger();
        });
        TRelTAVU rel(&m_conexao);
        QVERIFY(rel.Imprimir(&q, nullptr));
        QVERIFY(visto);
        QCOMPARE(arquivos.Pedidos().size(), 1);
        // Only one save request, whose suggested name starts with the number the inserted
        // declaration carries.
        QCOMPARE(arquivos.Pedidos()[0].nomeSugerido, QStringLiteral("123456 - ALFA_BETA_ _COMÉRCIO_ LTDA.pdf"));
        // pdfinfo reads the saved file's metadata; Title and Author must both be TAVU.
        const QString info = Executar(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+TAVU\\n"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Author:\\s+TAVU\\n"))), qPrintable(info));
        QVERIFY(PaginasPdf(pdf).join(QString()).contains(QStringLiteral("ALFA/BETA")));
    }

    // The preview by keys: the focus starts on the bar's "Imprimir", the arrows walk the bar, Ctrl+S
    // saves the PDF (the dialog starting in the documents folder) and Ctrl+P opens the print dialog.
    void visualizacaoPorTeclado()
    {
        TDeclaracaoTeste d;
        d.id = Nova();
        Inserir(d);
        db::TSQLQuery q;
        q.SetSQLConnection(&m_conexao);
        q.SetSQL(teste::SqlLista(d.id));
        q.Open();

        ui::RoteiroArquivos arquivos;
        const QString pdf = m_dir.filePath(QStringLiteral("teclado.pdf"));
        arquivos.Responder(pdf);
        bool visto = false, dialogoImpressao = false;
        QTimer::singleShot(0, [&] {
            auto *janela = qobject_cast<report::JanelaVisualizacao *>(QApplication::activeModalWidget());
            QVERIFY(janela);
            visto = true;
            const auto fechar = qScopeGuard([janela] { janela->reject(); });
            // The window must be active before key events can reach its focused widget.
            QApplication::setActiveWindow(janela);
            QVERIFY(QTest::qWaitForWindowActive(janela));
            auto *barra = janela->findChild<QToolBar *>(QStringLiteral("BarraVisualizacao"));
            QAction *imprimir = janela->findChild<QAction *>(QStringLiteral("acImprimir"));
            QAction *salvar = janela->findChild<QAction *>(QStringLiteral("acSalvarPdf"));
            QTRY_COMPARE(QApplication::focusWidget(), barra->widgetForAction(imprimir));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QCOMPARE(QApplication::focusWidget(), barra->widgetForAction(salvar));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
            QCOMPARE(QApplication::focusWidget(), barra->widgetForAction(imprimir));

            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            // The save request is recorded synchronously, so the count is already 1 when the key
            // press returns.
            QCOMPARE(arquivos.Pedidos().size(), 1);

            // Queued before Ctrl+P, so it runs inside the print dialog's event loop. It records
            // whether a different modal window titled "Imprimir" is open, then rejects only that
            // dialog, never the preview.
            QTimer::singleShot(0, [&] {
                QWidget *dialogo = QApplication::activeModalWidget();
                dialogoImpressao = dialogo && dialogo != janela && dialogo->windowTitle() == QStringLiteral("Imprimir");
                if (auto *d = qobject_cast<QDialog *>(dialogo); d && d != janela)
                    d->reject();
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        });
        TRelTAVU rel(&m_conexao);
        QVERIFY(rel.Imprimir(&q, nullptr));
        QVERIFY(visto);
        QVERIFY(dialogoImpressao);
        QCOMPARE(arquivos.Pedidos().size(), 1);
        // The only save request starts in the documents folder, and the answer given earlier
        // produces the file.
        QCOMPARE(arquivos.Pedidos()[0].pasta, ui::PastaDocumentos());
        QVERIFY(QFile::exists(pdf));
    }

    // Sunday's hours stand apart from the "às" between them.
    void horarioDomingo()
    {
        TDeclaracaoTeste d;
        d.id = Nova();
        Inserir(d);
        // Closed while isql writes, as Atualizar does, and reopened before printing.
        m_conexao.Close();
        teste::ExecutarIsql(m_banco, QStringLiteral("UPDATE TB_EMPRESA SET HR_FUNC_DOM_INI = '09:00', "
                                                    "HR_FUNC_DOM_FIM = '13:00' WHERE ID_EMPRESA = %1;\nCOMMIT;\n")
                                         .arg(d.id));
        m_conexao.Open();
        TRelTAVU rel(&m_conexao);
        const QString texto = Imprimir(rel, d.id).join(QLatin1Char('\n'));
        // The Saturday times belong to the inserted declaration; the Sunday times were just
        // written. \s+ allows whatever spacing the layout puts between the columns.
        const QRegularExpression linha(QStringLiteral("Sábado\\s+08:00\\s+às\\s+12:00\\s+Domingo\\s+09:00\\s+às\\s+13:00"));
        QVERIFY2(texto.contains(linha), qPrintable(texto));
    }

    void nomeArquivo_data()
    {
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("esperado");
        // An inscription comes first in the name; without one, the document number takes its
        // place.
        QTest::newRow("inscrição") << "4471" << "12345678000195" << "PADARIA SÃO JOÃO" << "4471 - PADARIA SÃO JOÃO.pdf";
        QTest::newRow("sem inscrição") << "" << "12345678000195" << "PADARIA" << "12345678000195 - PADARIA.pdf";
        // With no inscription and no document, only the name remains, and it must keep no path
        // separator.
        QTest::newRow("caminho") << "" << "" << "../../etc/passwd" << "_.._etc_passwd.pdf";
        // A blank name falls back to "TAVU.pdf".
        QTest::newRow("vazio") << "" << "" << "  " << "TAVU.pdf";
    }
    void nomeArquivo()
    {
        QFETCH(QString, inscricao);
        QFETCH(QString, documento);
        QFETCH(QString, razao);
        QFETCH(QString, esperado);
        QCOMPARE(TRelTAVU::NomeArquivoPdf(inscricao, documento, razao), esperado);
    }

private:
    // Ids start at 1 and only grow during the run, so each declaration gets rows of its own in the
    // shared database.
    int Nova() { return ++m_ultimo; }

    // Every word of `valor` appears in `texto`, in order (wrapped lines and neighbouring cells may
    // come between them in the page's text).
    static bool EmOrdem(const QString &texto, const QString &valor)
    {
        // pos moves past each match, so a repeated word must appear as often as it is repeated.
        // Example: "A B\nC" holds "A C" in order, but not "C A". An empty value holds trivially.
        qsizetype pos = 0;
        for (const QString &palavra : valor.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            pos = texto.indexOf(palavra, pos);
            if (pos < 0)
                return false;
            pos += palavra.size();
        }
        return true;
    }

    // The statement must come without its terminator, because ";" and COMMIT are appended here.
    void Atualizar(const QString &sql)
    {
        m_conexao.Close();
        teste::ExecutarIsql(m_banco, sql + QStringLiteral(";\nCOMMIT;\n"));
        m_conexao.Open();
    }

    // Prints to a chosen file through the same query the list hands over; the text is not read
    // back.
    void GerarPdf(TRelTAVU &rel, int id, const QString &pdf)
    {
        db::TSQLQuery q;
        q.SetSQLConnection(&m_conexao);
        q.SetSQL(teste::SqlLista(id));
        q.Open();
        QVERIFY(rel.GerarPdf(&q, pdf));
    }

    void Inserir(const TDeclaracaoTeste &d)
    {
        // isql needs the file to itself: the embedded engine locks it per process.
        m_conexao.Close();
        // The script is built from every field of `d`, so each case sets only what it checks.
        teste::ExecutarIsql(m_banco, teste::ScriptDeclaracao(d));
        m_conexao.Open();
    }

    // Prints the declaration as the list would hand it over and returns the PDF's pages.
    QStringList Imprimir(TRelTAVU &rel, int id)
    {
        db::TSQLQuery q;
        q.SetSQLConnection(&m_conexao);
        q.SetSQL(teste::SqlLista(id));
        q.Open();
        const QString pdf = m_dir.filePath(QStringLiteral("decl%1.pdf").arg(id));
        if (!rel.GerarPdf(&q, pdf))
            qFatal("GerarPdf failed");
        return PaginasPdf(pdf);
    }

    void QPdfWriterDeRegistro(TRelTAVU &rel, report::Tracos &tracos)
    {
        QPdfWriter pdf(m_dir.filePath(QStringLiteral("registro.pdf")));
        // Uses the report's own page layout; at 600 dpi the traces carry their scale, so heights
        // divide by points per millimetre whatever the resolution.
        pdf.setPageLayout(rel.rpTAVU().pagina);
        pdf.setResolution(600);
        rel.rpTAVU().Renderizar(pdf, &tracos);
    }

    // Holds the database copy and every PDF of the run, and is removed with the test object.
    QTemporaryDir m_dir;
    QString m_banco;
    db::TSQLConnection m_conexao;
    // The last id handed out by Nova.
    int m_ultimo = 0;
};

// QTEST_MAIN creates the application object the preview and dialog cases need for their windows.
QTEST_MAIN(TesteRelTAVU)
#include "test_rel_tavu.moc"
