// Qt's own texts (standard buttons, file dialogs, context menus) come in Portuguese.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ui/Traducao.h"

class TestUiTraducao : public QObject
{
    Q_OBJECT

private slots:
    // If the translations fail to load, initTestCase fails and QtTest runs none of the other test
    // functions.
    void initTestCase() { QVERIFY(tavu::ui::CarregarTraducoesQt(qApp)); }

    void textosDoToolkit_data()
    {
        QTest::addColumn<QString>("contexto");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("traduzido");
        // Each row gives the translation context, the source text and the expected text; the
        // context must be the one Qt translates that text under.
        QTest::newRow("botão Cancelar") << "QPlatformTheme" << "Cancel" << "Cancelar";
        QTest::newRow("botão Salvar") << "QPlatformTheme" << "Save" << "Salvar";
        QTest::newRow("diálogo: Abrir") << "QFileDialog" << "&Open" << "&Abrir";
        QTest::newRow("menu: Copiar") << "QLineEdit" << "&Copy" << "&Copiar";
        QTest::newRow("tipo: pasta") << "QAbstractFileIconProvider" << "Folder" << "Pasta";
        QTest::newRow("tipo: unidade") << "QAbstractFileIconProvider" << "Drive" << "Unidade";
        // The translation moves %1 to the end, so the whole pattern is compared, before any
        // argument is filled in.
        QTest::newRow("tipo: arquivo com extensão") << "QAbstractFileIconProvider" << "%1 File" << "Arquivo %1";
    }
    void textosDoToolkit()
    {
        QFETCH(QString, contexto);
        QFETCH(QString, original);
        QFETCH(QString, traduzido);
        QCOMPARE(QCoreApplication::translate(qPrintable(contexto), qPrintable(original)), traduzido);
    }

    // The file dialog's Type column for a folder.
    void tipoPasta()
    {
        QTemporaryDir pasta;
        QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
        // A real subdirectory is needed so the icon provider reads it as a folder.
        QCOMPARE(QFileIconProvider().type(QFileInfo(pasta.filePath(QStringLiteral("sub")))), QStringLiteral("Pasta"));
    }

    void botoesPadrao()
    {
        QDialogButtonBox caixa(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        // Reads the text off a real standard button, not only from the translation table.
        QCOMPARE(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    }
};

QTEST_MAIN(TestUiTraducao)
#include "test_ui_traducao.moc"
