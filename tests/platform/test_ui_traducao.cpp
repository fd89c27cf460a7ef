// Qt's own texts (standard buttons, file dialogs, context menus) come in Portuguese.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "platform/ui/Traducao.h"

class TestUiTraducao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(tavu::ui::CarregarTraducoesQt(qApp)); }

    void textosDoToolkit_data()
    {
        QTest::addColumn<QString>("contexto");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("traduzido");
        QTest::newRow("botão Cancelar") << "QPlatformTheme" << "Cancel" << "Cancelar";
        QTest::newRow("botão Salvar") << "QPlatformTheme" << "Save" << "Salvar";
        QTest::newRow("diálogo: Abrir") << "QFileDialog" << "&Open" << "&Abrir";
        QTest::newRow("menu: Copiar") << "QLineEdit" << "&Copy" << "&Copiar";
    }
    void textosDoToolkit()
    {
        QFETCH(QString, contexto);
        QFETCH(QString, original);
        QFETCH(QString, traduzido);
        QCOMPARE(QCoreApplication::translate(qPrintable(contexto), qPrintable(original)), traduzido);
    }

    void botoesPadrao()
    {
        QDialogButtonBox caixa(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    }
};

QTEST_MAIN(TestUiTraducao)
#include "test_ui_traducao.moc"
