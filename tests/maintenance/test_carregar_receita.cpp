/*
 * Drives TdfmCarregarReceita, the screen that loads the Receita Federal register, with simulated
 * keys, and runs the program's --carregar-receita command line as a separate process. init builds
 * a new AmbienteManutencao with a session for user 1, module 1 and screen 43. Screen tests type a
 * folder, pick or rely on a configured municipality, press Alt+C and read the messages caught by
 * ui::RoteiroMensagens. The command-line test drops the environment, runs a copy of the program
 * folder, then opens its database through QIBASE to see which load stayed.
 */
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "maintenance/uCarregarReceita.h"
#include "platform/ui/Mensagens.h"
#include "tests/maintenance/ApoioManutencao.h"
#include "tests/support/CadastroReceita.h"

using namespace tavu;
using namespace tavu::teste;

// The screen as a clerk uses it, and the command line of the monthly scheduled run.
class TestCarregarReceita : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void telaEscolheMunicipioPeloNome();
    void telaComMunicipioConfigurado();
    void telaSemPermissao();
    void linhaDeComando();

private:
    void DigitarPastaECarregar(TdfmCarregarReceita &tela, const QString &pasta);
    int Estabelecimentos() { return m_amb->Contar("TB_RECEITA_ESTABELECIMENTO"); }

    std::unique_ptr<AmbienteManutencao> m_amb;
};

void TestCarregarReceita::init()
{
    m_amb = std::make_unique<AmbienteManutencao>();
    // User 1 may load; telaSemPermissao switches to 999 to be refused.
    m_amb->geral->Sessao.CD_USUARIO = 1;
    m_amb->geral->Sessao.CD_MODULO = 1;
    m_amb->geral->Sessao.CD_TELA = 43;
}

void TestCarregarReceita::cleanup() { m_amb.reset(); }

// Only shows the screen, makes it active and enters the folder; the caller presses Alt+C to load.
void TestCarregarReceita::DigitarPastaECarregar(TdfmCarregarReceita &tela, const QString &pasta)
{
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // The screen must be the active window before the key clicks reach its focused field.
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    tela.edPasta->setFocus();
    QTest::keyClicks(tela.edPasta, pasta);
    QTest::keyClick(tela.edPasta, Qt::Key_Tab);  // the folder is read as the field is left
}

// No municipality configured: the folder's Municipios.zip offers them by name; the clerk types the
// beginning of one, loads, and is told what was loaded.
void TestCarregarReceita::telaEscolheMunicipioPeloNome()
{
    const QString pasta = m_amb->Caminho("receita");
    QDir().mkpath(pasta);
    EscreverCadastroReceita(pasta);
    ui::RoteiroMensagens mensagens;

    TdfmCarregarReceita tela;
    QVERIFY(tela.cbMunicipio->isVisibleTo(&tela));
    QCOMPARE(tela.lbUltimaCarga->text(), QStringLiteral("Nenhum cadastro da Receita Federal carregado."));
    DigitarPastaECarregar(tela, pasta);
    // Filled from the folder's Municipios.zip, three entries shown as "NAME (code)".
    QCOMPARE(tela.cbMunicipio->count(), 3);
    QCOMPARE(tela.cbMunicipio->itemText(0), QStringLiteral("OUTRA CIDADE (6001)"));
    QCOMPARE(tela.cbMunicipio->currentIndex(), -1);  // nothing chosen for the clerk

    // Loading with none chosen is refused with the reason, and nothing changes.
    QTest::keyClick(&tela, Qt::Key_C, Qt::AltModifier);  // an animated click: answered a moment later
    QTRY_COMPARE(mensagens.Textos().size(), 1);
    // Only the start of the refusal text is compared; no establishment is loaded.
    QCOMPARE(mensagens.Textos().value(0).left(33), QStringLiteral("O município não foi informado: es"));
    QCOMPARE(Estabelecimentos(), 0);

    tela.cbMunicipio->setFocus();
    // Typing the start of a name selects the municipality, and Municipio returns its code.
    QTest::keyClicks(tela.cbMunicipio, "ZEL");
    QCOMPARE(tela.Municipio(), kMunicipioTeste);
    QTest::keyClick(&tela, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(mensagens.Textos().size(), 2);
    QCOMPARE(mensagens.Textos().value(1),
             QStringLiteral("Cadastro da Receita Federal de 08/11/2026 carregado: 4 estabelecimentos, 3 empresas, "
                            "2 sócios, 2 opções do Simples, 3 municípios; 2 linhas ignoradas."));
    QCOMPARE(Estabelecimentos(), 4);
    QVERIFY(tela.lbUltimaCarga->text().startsWith("Carregado: cadastro de 08/11/2026, em "));
    // The load is an entry of the import record, read in "Histórico de Importações".
    QCOMPARE(m_amb->Linhas("SELECT TP_IMPORTACAO, NR_EMPRESAS, NR_PROPRIETARIOS, NR_IGNORADAS, "
                           "IIF(NM_ARQUIVO STARTING WITH 'Receita Federal de 08/11/2026, município 7107: ', 1, 0) "
                           "FROM TB_IMPORTACAO"),
             (QList<QVariantList>{{QStringLiteral("Receita Federal"), 4, 2, 2, 1}}));

    // A new screen offers the last load's municipality.
    TdfmCarregarReceita outra;
    DigitarPastaECarregar(outra, pasta);
    // Reading the folder on a new screen preselects the municipality of the last load.
    QCOMPARE(outra.cbMunicipio->currentData().toString(), kMunicipioTeste);
}

void TestCarregarReceita::telaComMunicipioConfigurado()
{
    // With Municipio=7107 set under [Receita], the combo is hidden and the label shows the code.
    QFile ini(m_amb->Caminho("Config.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Receita]\r\nMunicipio=7107\r\n");
    ini.close();
    const QString pasta = m_amb->Caminho("receita");
    QDir().mkpath(pasta);
    EscreverCadastroReceita(pasta);
    // With a configured municipality the load succeeds without Municipios.zip.
    QFile::remove(pasta + "/Municipios.zip");
    ui::RoteiroMensagens mensagens;

    TdfmCarregarReceita tela;
    QVERIFY(!tela.cbMunicipio->isVisibleTo(&tela));
    QVERIFY(tela.lbMunicipio->text().startsWith("7107"));
    DigitarPastaECarregar(tela, pasta);
    QTest::keyClick(&tela, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(mensagens.Textos().size(), 1);
    QVERIFY2(mensagens.Textos().value(0).startsWith("Cadastro da Receita Federal de 08/11/2026 carregado: 4 "),
             qPrintable(mensagens.Textos().join('|')));
    QCOMPARE(Estabelecimentos(), 4);
}

void TestCarregarReceita::telaSemPermissao()
{
    m_amb->geral->Sessao.CD_USUARIO = 999;
    const QString pasta = m_amb->Caminho("receita");
    QDir().mkpath(pasta);
    EscreverCadastroReceita(pasta);
    ui::RoteiroMensagens mensagens;
    TdfmCarregarReceita tela;
    DigitarPastaECarregar(tela, pasta);
    tela.cbMunicipio->setFocus();
    QTest::keyClicks(tela.cbMunicipio, "ZEL");
    QTest::keyClick(&tela, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(mensagens.Textos().size(), 1);
    QCOMPARE(mensagens.Textos(),
             QStringList{QStringLiteral("Você não tem permissão para carregar o cadastro da Receita Federal.")});
    // A refused user gets only the permission message, and nothing is loaded.
    QCOMPARE(Estabelecimentos(), 0);
}

// `tavu --carregar-receita <pasta>` from another folder, a relative folder name, on a copy of the
// program folder: progress on standard output, exit status 0; a broken file: status 1 and the
// reason on standard error, the previous load kept.
void TestCarregarReceita::linhaDeComando()
{
    m_amb.reset();  // the program's process opens the database by itself
    QTemporaryDir raiz;
    const QString programa = raiz.filePath("programa");
    QVERIFY(QDir().mkpath(programa + "/intl"));
    QVERIFY(QDir().mkpath(programa + "/tmp"));
    // The executable, Firebird configuration, database and intl files are copied so the process
    // runs on its own copy.
    for (const char *arquivo : {"tavu", "firebird.conf", "TAVU.FDB", "intl/libfbintl.so", "intl/fbintl.conf"})
        QVERIFY2(QFile::copy(QStringLiteral(TAVU_PROGRAM_DIR "/") + arquivo, programa + "/" + arquivo), arquivo);
    QFile ini(programa + "/Config.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Receita]\nMunicipio=7107\n");
    ini.close();
    QVERIFY(QDir().mkpath(raiz.filePath("downloads/2026-11")));
    EscreverCadastroReceita(raiz.filePath("downloads/2026-11"));

    QProcess tavu;
    tavu.setWorkingDirectory(raiz.filePath("downloads"));
    // The folder is given relative to the working directory "downloads".
    tavu.start(programa + "/tavu", {"--carregar-receita", "2026-11"});
    QVERIFY(tavu.waitForFinished(120000));
    const QString saida = QString::fromUtf8(tavu.readAllStandardOutput());
    QCOMPARE(tavu.exitCode(), 0);
    // Progress lines end with the file name, as in "100%  Municipios.zip", and the summary closes
    // the output.
    QVERIFY2(saida.contains(" Estabelecimentos0.zip\n") && saida.contains("100%  Municipios.zip\n"),
             qPrintable(saida));
    QVERIFY(saida.endsWith("Cadastro da Receita Federal de 08/11/2026 carregado: 4 estabelecimentos, 3 empresas, "
                           "2 sócios, 2 opções do Simples, 3 municípios; 2 linhas ignoradas.\n"));

    QVERIFY(QDir().mkpath(raiz.filePath("downloads/2026-12")));
    EscreverCadastroReceita(raiz.filePath("downloads/2026-12"));
    QFile quebrado(raiz.filePath("downloads/2026-12/Socios0.zip"));
    QVERIFY(quebrado.open(QIODevice::ReadWrite));
    // Cutting Socios0.zip to 40 bytes breaks it; this run passes an absolute folder.
    QVERIFY(quebrado.resize(40));
    quebrado.close();
    tavu.start(programa + "/tavu", {"--carregar-receita", raiz.filePath("downloads/2026-12")});
    QVERIFY(tavu.waitForFinished(120000));
    QCOMPARE(tavu.exitCode(), 1);
    const QString erro = QString::fromUtf8(tavu.readAllStandardError());
    QVERIFY2(erro.contains("\"Socios0.zip\""), qPrintable(erro));

    // With no folder given, the exit status is 2.
    tavu.start(programa + "/tavu", {"--carregar-receita"});
    QVERIFY(tavu.waitForFinished(60000));
    QCOMPARE(tavu.exitCode(), 2);

    // The first load is what the database holds.
    QSqlDatabase banco = QSqlDatabase::addDatabase("QIBASE", "linhaDeComando");
    banco.setDatabaseName(programa + "/TAVU.FDB");
    banco.setUserName("SYSDBA");
    banco.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    QVERIFY(banco.open());
    {
        QSqlQuery q(banco);
        // The cross join counts establishments times header rows, so 4 also means a single header.
        // MAX(NM_PASTA) ending in downloads/2026-11 shows the failed run kept the first load.
        QVERIFY(q.exec("SELECT COUNT(*), MAX(NM_PASTA) FROM TB_RECEITA_ESTABELECIMENTO, TB_RECEITA_CARGA"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 4);
        QVERIFY(q.value(1).toString().endsWith("downloads/2026-11"));
    }
    banco.close();
    // The handle is cleared before removeDatabase, so the connection is no longer in use when it
    // is removed.
    banco = QSqlDatabase();
    QSqlDatabase::removeDatabase("linhaDeComando");
}

QTEST_MAIN(TestCarregarReceita)
#include "test_carregar_receita.moc"
