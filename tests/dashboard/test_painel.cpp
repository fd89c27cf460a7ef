// The panel on a real database: a fixture of known declarations gives exactly the expected bars in
// every chart (NULL-like district, unknown CNAE division, no principal activity, dates outside the
// 24 months); Enter on a row and a click on a bar open the declaration list holding exactly those
// declarations; the export reads back with the same numbers; the print has one page per chart.
#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QRegularExpression>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QProcess>
#include <QTabBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "dashboard/ModuloGraficos.h"
#include "dashboard/uPainel.h"
#include "declaration/uCnsTAVU.h"
#include "platform/db/DB.h"
#include "platform/os/Sistema.h"
#include "platform/report/Relatorio.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/Mensagens.h"
#include "tests/declaration/AmbienteLista.h"
#include "tests/platform/LeitorPlanilha.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

struct Declaracao
{
    int id;
    const char *cnpj;
    const char *bairro;
    const char *contribuinte;
    const char *abertura;
    const char *alteracao;  // nullptr: NULL
    const char *crc;        // nullptr: NULL
    const char *contador;
    int principal;          // 0: no principal activity
    int secundaria;         // 0: none
};

// Counted on 15/12/2026: the 24 months are 01/2025 to 12/2026.
const Declaracao kFixture[] = {
    {1, "11222333000181", "CENTRO", "MEI", "2019-05-01", "2026-12-01", "SP123", "ANA", 4711302, 111301},
    {2, "12345678909", "CENTRO", "ME", "2019-07-10", "2026-12-31", "SP123", "ANA", 1091101, 0},
    {3, "45678901000175", "VILA NOVA", "EPP", "2021-01-01", "2025-01-01", "RJ9", "BETO", 4712100, 0},
    {4, "98765432000155", "  ", "OUTROS", "2021-12-31", "2024-12-31", nullptr, nullptr, 400001, 0},
    {5, "98765432100", "CENTRO", "XYZ", "2023-03-03", nullptr, "  ", nullptr, 0, 4711302},
    {6, "11444777000161", "JARDIM", "ME", "2023-04-04", "2026-01-15", "RJ9", "BETO", 9900000, 0},
};

QString Lit(const char *s) { return s ? QStringLiteral("'%1'").arg(QString::fromUtf8(s)) : QStringLiteral("NULL"); }

QString InsertDeclaracao(const Declaracao &d)
{
    QString sql = QStringLiteral(
                      "INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, DS_EMAIL, DT_ABERTURA, "
                      "DT_REGISTRO_JUNTA, TP_CONTRIBUITE, TP_ALTERACAO, DT_ALTERACAO, DS_ATIVIDADE_ECONOMICA, "
                      "DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, NR_CEP, NM_CIDADE, UF_CIDADE, NR_TELEFONE, DS_AREA, "
                      "NR_INSCRICAO, NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP, "
                      "NM_BAIRRO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP, UF_CIDADE_CORRESP, NR_CRC_CONTADOR, "
                      "NM_CONTADOR) VALUES (%1, %2, 'EMPRESA %1', 'a@b.com', %3, %3, %4, 'A', %5, 'X', 'RUA A', '1', "
                      "%6, '88000000', 'ZELMORA', 'SC', '4833334444', 1, '1', '1', '1', 'RUA A', '1', 'CENTRO', "
                      "'88000000', 'ZELMORA', 'SC', %7, %8);\n")
                      .arg(d.id)
                      .arg(Lit(d.cnpj), Lit(d.abertura), Lit(d.contribuinte), Lit(d.alteracao), Lit(d.bairro),
                           Lit(d.crc), Lit(d.contador));
    const auto atividade = [&](int cnae, const char *principal) {
        sql += QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL) VALUES (%1, %2, '%3');\n")
                   .arg(d.id)
                   .arg(cnae)
                   .arg(QLatin1String(principal));
    };
    if (d.principal)
        atividade(d.principal, "S");
    if (d.secundaria)
        atividade(d.secundaria, "N");
    return sql;
}

QString Fixture()
{
    QString sql;
    for (const Declaracao &d : kFixture)
        sql += InsertDeclaracao(d);
    return sql + QStringLiteral("COMMIT;\n");
}

// Bars with a count, "label=n" joined by blanks.
QString Contados(const TGrafico &g)
{
    QStringList r;
    for (const TBarra &b : g.barras)
        if (b.quantidade)
            r << b.rotulo + QLatin1Char('=') + QString::number(b.quantidade);
    return r.join(QLatin1Char(' '));
}

int Linha(const TGrafico &g, const QString &rotulo)
{
    for (int i = 0; i < g.barras.size(); ++i)
        if (g.barras.at(i).rotulo == rotulo)
            return i;
    return -1;
}

// Keys of the declarations the list shows, ascending, joined by ",".
QString Chaves(TdfmCnsTAVU &lista)
{
    QList<int> r;
    db::TClientDataSet *cd = lista.ClientMaster();
    for (int i = 0; cd->Active() && i < cd->RecordCount(); ++i)
        r << cd->Valor(i, cd->FieldByName(QStringLiteral("ID_EMPRESA"))->Index()).toInt();
    std::sort(r.begin(), r.end());
    QStringList t;
    for (int k : r)
        t << QString::number(k);
    return t.join(QLatin1Char(','));
}

QString PdfTexto(const QString &pdf, int pagina)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                          QString::number(pagina), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TestePainel : public QObject
{
    Q_OBJECT
    AmbienteDeclaracao m_amb;
    std::unique_ptr<TdfmPainel> m_painel;

    TdfmPainel &Painel()
    {
        if (!m_painel) {
            m_painel = std::make_unique<TdfmPainel>();
            m_painel->DataReferencia = QDate(2026, 12, 15);
            m_painel->show();
            QTest::qWait(0);
        }
        return *m_painel;
    }

    // Opens bar `rotulo` of chart `grafico` as a clerk does: the tab, Tab into the table, the
    // arrows down to the row, Enter. Returns the keys the list held.
    QString EnterNaLinha(int grafico, const QString &rotulo, qint64 *quantidade = nullptr)
    {
        TdfmPainel &p = Painel();
        p.pcGraficos->setCurrentIndex(grafico);
        QTableWidget *tabela = p.Tabelas.at(grafico);
        QApplication::setActiveWindow(&p);
        if (!QTest::qWaitForWindowActive(&p))
            return QStringLiteral("o painel não ficou ativo");
        p.pcGraficos->tabBar()->setFocus();
        for (int i = 0; i < 6 && QApplication::focusWidget() && QApplication::focusWidget() != tabela; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() != tabela)
            return QStringLiteral("Tab não chegou à tabela");
        QTest::keyClick(tabela, Qt::Key_Home, Qt::ControlModifier);
        const int linha = Linha(p.Graficos().at(grafico), rotulo);
        for (int i = 0; i < linha; ++i)
            QTest::keyClick(tabela, Qt::Key_Down);
        if (tabela->currentRow() != linha)
            return QStringLiteral("linha %1 em vez de %2").arg(tabela->currentRow()).arg(linha);
        if (quantidade)
            *quantidade = p.Graficos().at(grafico).barras.value(linha).quantidade;
        QString chaves = QStringLiteral("(a lista não abriu)");
        QuandoAbrir<TdfmCnsTAVU>([&](TdfmCnsTAVU *lista) {
            chaves = Chaves(*lista);
            lista->close();
        });
        QTest::keyClick(tabela, Qt::Key_Return);
        return chaves;
    }

private slots:
    void initTestCase()
    {
        // The program opens the chart library beside itself; this test links it instead (a call
        // keeps the linker from dropping it), and the panel finds it already loaded.
        QVERIFY(tavu_funcoes_graficos());
        m_amb.Preparar(Fixture());
        QFile ini(QDir(m_amb.Pasta()).filePath(QStringLiteral("Config.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Declaracao]\nMunicipio=PREFEITURA MUNICIPAL DE TESTELANDIA\n");
        ini.close();
        os::DefinirPastaPrograma(m_amb.Pasta(), false);
        ui::RegistrarClasse<TdfmCadTAVUSubstituto>(QStringLiteral("TdfmCadTAVU"));
    }

    void cleanupTestCase()
    {
        m_painel.reset();
        ui::CancelarRegistro(QStringLiteral("TdfmCadTAVU"));
        os::DefinirPastaPrograma(QString(), false);
        m_amb.Encerrar();
    }

    void contagens_data()
    {
        QTest::addColumn<int>("grafico");
        QTest::addColumn<int>("barras");
        QTest::addColumn<QString>("contados");
        // Sections A-U always; "?" an unknown division (04); "-" no principal activity (a secondary
        // one does not count).
        QTest::newRow("cnae") << int(gCnae) << 23 << "C=1 G=2 U=1 ?=1 -=1";
        // Blank district is "not informed"; ties by name, the unnamed first.
        QTest::newRow("bairros") << int(gBairro) << 4 << "CENTRO=3 (Bairro não informado)=1 JARDIM=1 VILA NOVA=1";
        QTest::newRow("contribuinte") << int(gContribuinte) << 4 << "MEI=1 ME=2 EPP=1 Outros=2";
        QTest::newRow("pessoa") << int(gPessoa) << 2 << "Física=2 Jurídica=4";
        // 31/12/2024 is before the 24 months; a NULL date counts nowhere.
        QTest::newRow("alteracoes") << int(gAlteracoesMes) << 24 << "01/2025=1 01/2026=1 12/2026=2";
        QTest::newRow("aberturas") << int(gAberturasAno) << 5 << "2019=2 2021=2 2023=2";
        // A blank or NULL CRC is no office.
        QTest::newRow("contadores") << int(gContadores) << 2 << "RJ9=2 SP123=2";
    }

    void contagens()
    {
        QFETCH(int, grafico);
        QFETCH(int, barras);
        QFETCH(QString, contados);
        TdfmPainel &p = Painel();
        QCOMPARE(p.Graficos().size(), int(gQuantidade));
        const TGrafico &g = p.Graficos().at(grafico);
        QCOMPARE(Contados(g), contados);
        QCOMPARE(g.barras.size(), barras);
        // The screen's table shows the same numbers, and the chart the same bars.
        QTableWidget *tabela = p.Tabelas.at(grafico);
        QCOMPARE(tabela->rowCount(), barras);
        for (int r = 0; r < barras; ++r) {
            QCOMPARE(tabela->item(r, 0)->text(), g.barras.at(r).rotulo);
            QCOMPARE(tabela->item(r, tabela->columnCount() - 1)->text(), QString::number(g.barras.at(r).quantidade));
        }
        const auto series = qobject_cast<QChartView *>(p.Vistas.at(grafico))->chart()->series();
        QCOMPARE(series.size(), 1);
        QBarSet *conjunto = qobject_cast<QAbstractBarSeries *>(series.first())->barSets().first();
        QCOMPARE(conjunto->count(), barras);
    }

    void enterAbreAsDeclaracoes_data()
    {
        QTest::addColumn<int>("grafico");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("chaves");
        QTest::newRow("secao G") << int(gCnae) << "G" << "1,3";
        QTest::newRow("divisao desconhecida") << int(gCnae) << "?" << "4";
        QTest::newRow("sem principal") << int(gCnae) << "-" << "5";
        QTest::newRow("bairro") << int(gBairro) << "CENTRO" << "1,2,5";
        QTest::newRow("bairro nao informado") << int(gBairro) << "(Bairro não informado)" << "4";
        QTest::newRow("contribuinte outros") << int(gContribuinte) << "Outros" << "4,5";
        QTest::newRow("pessoa fisica") << int(gPessoa) << "Física" << "2,5";
        QTest::newRow("mes") << int(gAlteracoesMes) << "12/2026" << "1,2";
        QTest::newRow("ano") << int(gAberturasAno) << "2021" << "3,4";
        QTest::newRow("crc") << int(gContadores) << "SP123" << "1,2";
    }

    void enterAbreAsDeclaracoes()
    {
        QFETCH(int, grafico);
        QFETCH(QString, rotulo);
        QFETCH(QString, chaves);
        qint64 quantidade = -1;
        const QString abertas = EnterNaLinha(grafico, rotulo, &quantidade);
        QCOMPARE(abertas, chaves);
        QCOMPARE(quantidade, qint64(chaves.count(QLatin1Char(',')) + 1));
    }

    // A click on a bar of the chart opens the same declarations as its row.
    void cliqueNaBarra()
    {
        TdfmPainel &p = Painel();
        p.pcGraficos->setCurrentIndex(gContribuinte);
        QChartView *vista = qobject_cast<QChartView *>(p.Vistas.at(gContribuinte));
        QTest::qWait(50);
        QChart *chart = vista->chart();
        auto *serie = qobject_cast<QAbstractBarSeries *>(chart->series().first());
        const int me = Linha(p.Graficos().at(gContribuinte), QStringLiteral("ME"));
        const QPointF meio = chart->mapToPosition(QPointF(me, 1.0), serie);
        const QPoint ponto = vista->mapFromScene(chart->mapToScene(meio));
        QString chaves = QStringLiteral("(a lista não abriu)");
        QuandoAbrir<TdfmCnsTAVU>([&](TdfmCnsTAVU *lista) {
            chaves = Chaves(*lista);
            lista->close();
        });
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
        QTRY_COMPARE(chaves, QStringLiteral("2,6"));
    }

    // Alt+X writes the workbook: one sheet per chart, the numbers as numbers, and the total.
    void exportar()
    {
        TdfmPainel &p = Painel();
        sheet::RoteiroVisualizador visualizador;
        QApplication::setActiveWindow(&p);
        QVERIFY(QTest::qWaitForWindowActive(&p));
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        // A button's accelerator clicks it a moment later (its pressed look shows first).
        QTRY_COMPARE(visualizador.Abertos().size(), 1);
        const QString arquivo = visualizador.Abertos().first();
        LeitorXlsx leitor(arquivo);
        QVERIFY(leitor.Valido());
        QCOMPARE(leitor.Planilhas().size(), int(gQuantidade));
        for (int i = 0; i < gQuantidade; ++i) {
            const TGrafico &g = p.Graficos().at(i);
            QCOMPARE(leitor.Planilhas().at(i), NomeAba(i));
            const auto celulas = leitor.Celulas(i + 1);
            QCOMPARE(celulas.value(QStringLiteral("A1")).texto, g.titulo);
            QCOMPARE(celulas.value(QStringLiteral("A2")).texto, QStringLiteral("PREFEITURA MUNICIPAL DE TESTELANDIA"));
            const QString colunaQtd = g.colunaDescricao.isEmpty() ? QStringLiteral("B") : QStringLiteral("C");
            for (int r = 0; r < g.barras.size(); ++r) {
                const QString linha = QString::number(r + 5);
                QCOMPARE(celulas.value(QStringLiteral("A") + linha).texto, g.barras.at(r).rotulo);
                const CelulaLida n = celulas.value(colunaQtd + linha);
                QVERIFY(n.numero);
                QCOMPARE(n.texto.toLongLong(), g.barras.at(r).quantidade);
            }
            const QString total = QString::number(g.barras.size() + 5);
            QCOMPARE(celulas.value(QStringLiteral("A") + total).texto, QStringLiteral("Total"));
            QCOMPARE(celulas.value(colunaQtd + total).texto.toLongLong(), g.Total());
        }
        QFile::remove(arquivo);
    }

    // Alt+I: one page per chart, each with the municipality, its title, the date and its numbers.
    void imprimir()
    {
        TdfmPainel &p = Painel();
        const QString pdf = QDir(m_amb.Pasta()).filePath(QStringLiteral("painel.pdf"));
        report::CapturaVisualizacao captura(pdf);
        QApplication::setActiveWindow(&p);
        QVERIFY(QTest::qWaitForWindowActive(&p));
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(captura.Vezes(), 1);
        QCOMPARE(captura.PaginasUltima(), int(gQuantidade));
        for (int i = 0; i < gQuantidade; ++i) {
            const QString texto = PdfTexto(pdf, i + 1).simplified();
            QVERIFY2(texto.contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTELANDIA")), qPrintable(texto));
            QVERIFY2(texto.contains(p.Graficos().at(i).titulo), qPrintable(texto));
            QVERIFY(texto.contains(QStringLiteral("Emitido em ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
            QVERIFY2(texto.contains(QStringLiteral("Total ") + QString::number(p.Graficos().at(i).Total())), qPrintable(texto));
        }
        QVERIFY(PdfTexto(pdf, gQuantidade + 1).isEmpty());
    }

    // At 1024x768 every tab shows its chart and its whole table of numbers (the count column
    // inside the view). With TAVU_CAPTURAS naming a folder, the tabs are saved there as pictures.
    void legivelEm1024x768()
    {
        TdfmPainel &p = Painel();
        p.showNormal();
        p.resize(1024, 768);
        const QString pasta = qEnvironmentVariable("TAVU_CAPTURAS");
        for (int i = 0; i < gQuantidade; ++i) {
            p.pcGraficos->setCurrentIndex(i);
            QTest::qWait(20);
            QTableWidget *tabela = p.Tabelas.at(i);
            QVERIFY(tabela->isVisible());
            QVERIFY(p.Vistas.at(i)->isVisible());
            QVERIFY2(p.Vistas.at(i)->width() >= 420, qPrintable(NomeAba(i)));
            QHeaderView *cab = tabela->horizontalHeader();
            const int ultima = tabela->columnCount() - 1;
            QVERIFY2(cab->sectionViewportPosition(ultima) + cab->sectionSize(ultima) <= tabela->viewport()->width(),
                     qPrintable(NomeAba(i)));
            QVERIFY(tabela->mapTo(&p, QPoint(tabela->width(), 0)).x() <= p.width());
            if (!pasta.isEmpty())
                p.grab().save(QDir(pasta).filePath(QStringLiteral("painel_%1.png").arg(i)));
        }
    }

    // The value axis writes thousands as the table does, with a dot.
    void eixoComMilhares()
    {
        TGrafico g{QStringLiteral("Teste"), QStringLiteral("Teste"), QStringLiteral("Tipo"), QString(), false, {}};
        g.barras << TBarra{QStringLiteral("A"), QString(), 12000, QStringLiteral("1 = 1"), {}}
                 << TBarra{QStringLiteral("B"), QString(), 3500, QStringLiteral("1 = 1"), {}};
        auto *vista = qobject_cast<QChartView *>(FuncoesGraficos().criarVista(nullptr));
        std::unique_ptr<QWidget> dono(vista);
        FuncoesGraficos().mostrar(vista, g, [](int) {});
        vista->resize(800, 600);
        vista->show();
        QVERIFY(!vista->grab().isNull());  // the axis writes its labels when laid out and drawn
        QStringList textos;
        for (QGraphicsItem *item : vista->scene()->items())
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(item))
                textos << t->toPlainText();
        // The axis (text items; the counts on the bars are simple text items) goes past 10.000.
        const QStringList milhares = textos.filter(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$")));
        QVERIFY2(milhares.size() >= 2, qPrintable(textos.join(QLatin1Char(' '))));
        QVERIFY2(textos.filter(QRegularExpression(QStringLiteral("^\\d{4,}$"))).isEmpty(),
                 qPrintable(textos.join(QLatin1Char(' '))));
    }

    // Past the 20 largest districts: "Outros" holds the rest, NULL-like names included, and opens
    // exactly them.
    void bairrosAlemDosVinte()
    {
        QString sql;
        for (int i = 0; i < 21; ++i) {
            for (int k = 0; k < 2; ++k) {
                Declaracao d = kFixture[0];
                d.id = 100 + i * 2 + k;
                const QByteArray bairro = QStringLiteral("BAIRRO %1").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
                d.bairro = bairro.constData();
                m_amb.Executar(InsertDeclaracao(d).section(QLatin1Char('\n'), 0, 0).chopped(1));
            }
        }
        m_painel.reset();
        TdfmPainel &p = Painel();
        const TGrafico &g = p.Graficos().at(gBairro);
        QCOMPARE(g.barras.size(), 21);
        QCOMPARE(g.barras.first().rotulo, QStringLiteral("CENTRO"));
        QCOMPARE(g.barras.at(19).rotulo, QStringLiteral("BAIRRO 18"));
        // BAIRRO 19 and 20 (2 each), JARDIM, VILA NOVA and the blank one.
        QCOMPARE(g.barras.last().rotulo, QStringLiteral("Outros"));
        QCOMPARE(g.barras.last().quantidade, qint64(7));
        QCOMPARE(g.Total(), qint64(6 + 42));
        QCOMPARE(EnterNaLinha(gBairro, QStringLiteral("Outros")), QStringLiteral("3,4,6,138,139,140,141"));
    }
};

QTEST_MAIN(TestePainel)
#include "test_painel.moc"
