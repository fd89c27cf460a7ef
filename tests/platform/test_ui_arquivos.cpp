#include <QTest>

#include "platform/ui/Arquivos.h"

using namespace tavu::ui;

class TestUiArquivos : public QObject
{
    Q_OBJECT
private slots:
    void filtroQt_data();
    void filtroQt();
    void roteiroRespondeERegistra();
};

void TestUiArquivos::filtroQt_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("qt");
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
    CanalArquivos *producao = &CanalDeArquivos();
    {
        RoteiroArquivos roteiro;
        roteiro.Responder(QStringLiteral("/tmp/copia"));
        roteiro.Cancelar();
        QCOMPARE(EscolherArquivoParaSalvar(QStringLiteral("Backup"), QStringLiteral("/tmp"),
                                           QStringLiteral("*.FDB|*.FDB"), QStringLiteral("TAVU")),
                 QStringLiteral("/tmp/copia"));
        QVERIFY(EscolherArquivoParaAbrir(QStringLiteral("Restaurar"), QString(), QStringLiteral("*.FDB|*.FDB")).isEmpty());
        QVERIFY(EscolherArquivoParaAbrir(QStringLiteral("De novo"), QString(), QString()).isEmpty());  // nothing queued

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

QTEST_MAIN(TestUiArquivos)
#include "test_ui_arquivos.moc"
