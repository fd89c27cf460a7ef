/*
 * Checks the file-dialog helpers. It covers turning "description|pattern" filters into Qt's filter
 * syntax and the scripted channel that answers and records dialog requests in tests. The last two
 * tests cover the real dialog built from a PedidoArquivo (folder, suggested name, Brazilian-style
 * dates, column widths) and the folder chosen as the user's documents.
 */
#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QStandardPaths>
#include <memory>

#include "platform/ui/Arquivos.h"

using namespace tavu::ui;

class TestUiArquivos : public QObject
{
    Q_OBJECT
private slots:
    void filtroQt_data();
    void filtroQt();
    void roteiroRespondeERegistra();
    void dialogoComDatasEmPortugues();
    void pastaDocumentos();
};

void TestUiArquivos::filtroQt_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("qt");
    // Each "description|pattern" pair becomes "description (pattern)". Semicolons between patterns
    // become spaces, and pairs are joined by ";;"; an empty filter stays empty.
    QTest::newRow("banco") << "*.FDB|*.FDB" << "*.FDB (*.FDB)";
    QTest::newRow("dois") << "Banco de dados|*.FDB|Todos|*.*" << "Banco de dados (*.FDB);;Todos (*.*)";
    QTest::newRow("varios padroes") << "Planilhas|*.xlsx;*.xls" << "Planilhas (*.xlsx *.xls)";
    QTest::newRow("vazio") << "" << "";
}

void TestUiArquivos::filtroQt()
{
    QFETCH(QString, filtro);
    QFETCH(QString, qt);
    QCOMPARE(FiltroQt(filtro), qt);
}

void TestUiArquivos::roteiroRespondeERegistra()
{
    // The production channel is kept so the end of the test can show it comes back once the script
    // is destroyed.
    CanalArquivos *producao = &CanalDeArquivos();
    {
        RoteiroArquivos roteiro;
        // Answers are queued in order: the first request gets the path and the second gets a
        // cancel, which reads back as an empty string.
        roteiro.Responder(QStringLiteral("/tmp/copia"));
        roteiro.Cancelar();
        QCOMPARE(EscolherArquivoParaSalvar(QStringLiteral("Backup"), QStringLiteral("/tmp"),
                                           QStringLiteral("*.FDB|*.FDB"), QStringLiteral("TAVU")),
                 QStringLiteral("/tmp/copia"));
        QVERIFY(EscolherArquivoParaAbrir(QStringLiteral("Restaurar"), QString(), QStringLiteral("*.FDB|*.FDB")).isEmpty());
        QVERIFY(EscolherArquivoParaAbrir(QStringLiteral("De novo"), QString(), QString()).isEmpty());  // nothing queued

        // Every request is recorded, including the one that found the queue empty, so three
        // entries in call order.
        QCOMPARE(roteiro.Pedidos().size(), 3);
        const PedidoArquivo &s = roteiro.Pedidos().at(0);
        QCOMPARE(s.tipo, TipoDialogoArquivo::Salvar);
        QCOMPARE(s.titulo, QStringLiteral("Backup"));
        QCOMPARE(s.pasta, QStringLiteral("/tmp"));
        QCOMPARE(s.filtro, QStringLiteral("*.FDB|*.FDB"));
        QCOMPARE(s.nomeSugerido, QStringLiteral("TAVU"));
        QCOMPARE(roteiro.Pedidos().at(1).tipo, TipoDialogoArquivo::Abrir);
    }
    QCOMPARE(&CanalDeArquivos(), producao);
}

// The file list's modification column reads "dd/mm/aaaa hh:mm" whatever the machine's locale; a save
// dialog starts in the folder asked for, with the suggested name typed.
void TestUiArquivos::dialogoComDatasEmPortugues()
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("declaracao.pdf")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("x");
    // The write is flushed before the time is set, so data still buffered cannot reach the disk at
    // close and change the modification time again.
    arquivo.flush();
    const QDateTime quando(QDate(2026, 3, 5), QTime(14, 7));
    QVERIFY(arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
    arquivo.close();

    PedidoArquivo p;
    p.tipo = TipoDialogoArquivo::Salvar;
    p.titulo = QStringLiteral("Salvar PDF");
    p.pasta = pasta.path();
    p.filtro = QStringLiteral("Documento PDF|*.pdf");
    p.nomeSugerido = QStringLiteral("novo.pdf");
    std::unique_ptr<QFileDialog> dialogo = CriarDialogoArquivo(p);
    dialogo->show();
    QCOMPARE(QDir(dialogo->directory()).canonicalPath(), QDir(pasta.path()).canonicalPath());
    QCOMPARE(dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("novo.pdf"));
    auto *lista = dialogo->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(lista);
    QAbstractItemModel *modelo = lista->model();
    // The dialog's file model fills its rows asynchronously, so the check polls until the single
    // file appears.
    QTRY_COMPARE(modelo->rowCount(lista->rootIndex()), 1);
    // Column 3 of the dialog's file list is the modification date; column 0 is the name and column
    // 2 the type.
    const QModelIndex data = modelo->index(0, 3, lista->rootIndex());
    QCOMPARE(modelo->index(0, 0, lista->rootIndex()).data().toString(), QStringLiteral("declaracao.pdf"));
    QCOMPARE(data.data().toString(), QStringLiteral("05/03/2026 14:07"));
    QCOMPARE(DataArquivo(quando), QStringLiteral("05/03/2026 14:07"));

    // The columns fit, as opened and in a 1024×768 window: every date whole, the name taking the rest.
    QHeaderView *cab = lista->header();
    // The margin is the focus-frame margin plus one pixel, on both sides of the cell. A date is
    // whole only if its text width plus this margin fits.
    const int margem = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1);
    for (const QSize &tamanho : {dialogo->size(), QSize(1024, 768)}) {
        dialogo->resize(tamanho);
        // Polls until the header has been laid out to the viewport's new width before any section
        // is measured.
        QTRY_COMPARE(cab->length(), lista->viewport()->width());
        QCOMPARE(cab->sectionResizeMode(0), QHeaderView::Stretch);
        QVERIFY(lista->visualRect(data).width() >= lista->fontMetrics().horizontalAdvance(data.data().toString()) + margem);
        for (int c = 1; c < 4; ++c) {
            const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(cab->sectionSize(c) >= cab->fontMetrics().horizontalAdvance(titulo), qPrintable(titulo));
        }
        QVERIFY2(cab->sectionSize(0) >= cab->sectionSize(3), qPrintable(QString::number(cab->sectionSize(0))));
        // The file's type, as the system describes it, whole as well.
        const QModelIndex tipo = modelo->index(0, 2, lista->rootIndex());
        // The type text comes from the system's description of the file, and it may arrive later
        // than the other columns, hence the polling check.
        QTRY_VERIFY2(lista->visualRect(tipo).width() >=
                         lista->fontMetrics().horizontalAdvance(tipo.data().toString()) + margem,
                     qPrintable(tipo.data().toString()));
    }
    // The places on the left show their names whole.
    auto *lugares = dialogo->findChild<QListView *>(QStringLiteral("sidebar"));
    QVERIFY(lugares && lugares->model()->rowCount() > 0);
    const QModelIndex lugar = lugares->model()->index(0, 0);
    // A place's name is whole only if its text and its icon both fit within the entry's width.
    QVERIFY2(lugares->visualRect(lugar).width() >= lugares->fontMetrics().horizontalAdvance(lugar.data().toString()) +
                                                      lugares->iconSize().width(),
             qPrintable(lugar.data().toString()));
}

void TestUiArquivos::pastaDocumentos()
{
    const QString pasta = PastaDocumentos();
    QVERIFY(QFileInfo(pasta).isDir());
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location is used when it exists as a folder; otherwise the home folder is the
    // answer.
    QCOMPARE(pasta, QFileInfo(documentos).isDir() ? documentos : QDir::homePath());
}

QTEST_MAIN(TestUiArquivos)
#include "test_ui_arquivos.moc"
