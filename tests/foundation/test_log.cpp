/*
 * Tests the activity log. EscreverLog appends one CRLF-terminated line per call to
 * Logs/TAVU_<ddMMyyyy>.txt under a base folder, ending the message with " --- " and the time, so 5
 * March 2010 gives TAVU_05032010.txt. init points the log at a new temporary folder and at a clock
 * that returns m_agora, so names and stamps are fixed. cleanup undoes both before deleting the
 * folder. The cases cover folder creation, appending, escaping of control characters, password
 * masking, the midnight change of file and write failures raised as ErroES.
 */
#include "foundation/uLog.h"
#include "platform/os/Erro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;

class TestLog : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    // Time the injected clock returns. Tests move it to change the stamp or the day's file.
    QDateTime m_agora;

    QString Base() const { return m_dir->path(); }
    // Reads a file under Logs/ as raw bytes, or "<ausente>" when it cannot be opened, so a missing
    // file fails QCOMPARE with a readable value.
    QByteArray Conteudo(const QString &nome) const
    {
        QFile f(QDir(Base()).filePath(QStringLiteral("Logs/") + nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        m_agora = QDateTime(QDate(2010, 3, 5), QTime(14, 5, 0));
        log::DefinirPastaBase(Base());
        // The clock reads m_agora on every call, so a change to m_agora affects the next line
        // written.
        log::DefinirRelogio([this] { return m_agora; });
    }
    void cleanup()
    {
        log::DefinirPastaBase(QString());
        // Reset before m_dir is deleted, so nothing written later goes to the removed folder or
        // uses this object's clock.
        log::DefinirRelogio(nullptr);
        delete m_dir;
    }

    void primeiraLinhaCriaPastaEArquivoDoDia()
    {
        // The Logs folder must not exist yet; the first write creates it.
        QVERIFY(!QDir(Base()).exists(QStringLiteral("Logs")));
        EscreverLog(QStringLiteral("Banco de Dados importado com sucesso (TdfmPrincipal.tbImportarClick)"));
        QCOMPARE(QDir(Base() + QStringLiteral("/Logs")).entryList(QDir::Files),
                 QStringList{QStringLiteral("TAVU_05032010.txt")});
        QCOMPARE(Conteudo(QStringLiteral("TAVU_05032010.txt")),
                 QByteArray("Banco de Dados importado com sucesso (TdfmPrincipal.tbImportarClick) --- 14:05:00\r\n"));
        QCOMPARE(log::ArquivoDoDia(QDate(2010, 3, 5)), Base() + QStringLiteral("/Logs/TAVU_05032010.txt"));
    }

    // Appending, a several-line message (kept on one line), an empty line and accented text in one
    // day's file.
    void linhasDoDiaSaoAcrescentadas()
    {
        EscreverLog(QStringLiteral("Erro ao autenticar usuario uLogin/btnLoginClick ---> falhou"));
        // 3601 + 240 seconds is 1 h 4 min 1 s, taking 14:05:00 to 15:09:01.
        m_agora = m_agora.addSecs(3601 + 60 * 4);  // 15:09:01
        EscreverLog(QStringLiteral("primeira\nsegunda"));
        EscreverLog(QString());
        // Moving the clock back still appends to the same day's file: lines follow the order of
        // calls, not of times.
        m_agora = QDateTime(QDate(2010, 3, 5), QTime(9, 7, 3));
        EscreverLog(QStringLiteral("Importação concluída €"));
        // An empty message gives a bare CRLF with no stamp. Accented letters and the euro sign
        // take one byte each, so the file is not UTF-8.
        QCOMPARE(Conteudo(QStringLiteral("TAVU_05032010.txt")),
                 QByteArray("Erro ao autenticar usuario uLogin/btnLoginClick ---> falhou --- 14:05:00\r\n"
                            "primeira\\nsegunda --- 15:09:01\r\n"
                            "\r\n"
                            "Importa\xe7\xe3o conclu\xed" "da \x80 --- 09:07:03\r\n"));
    }

    // Whatever a message holds (a logged statement, a typed value), one call writes one line.
    void umaChamadaUmaLinha_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QByteArray>("linha");
        // The embedded newline becomes the two characters \n, so the text after it stays on the
        // same line, ahead of the real stamp.
        QTest::newRow("entrada forjada") << QStringLiteral("Erro ---> x --- 10:00:00\nLogin ADMIN (forjado)")
                                         << QByteArray("Erro ---> x --- 10:00:00\\nLogin ADMIN (forjado) --- 14:05:00\r\n");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QByteArray("a\\r\\nb --- 14:05:00\r\n");
        QTest::newRow("CR só") << QStringLiteral("a\rb") << QByteArray("a\\rb --- 14:05:00\r\n");
        QTest::newRow("NUL e ESC") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b\x1b[2Jc"))
                                   << QByteArray("a\\x00b\\x1b[2Jc --- 14:05:00\r\n");
        // A tab is kept as is, unlike the other control characters above.
        QTest::newRow("tabulação fica") << QStringLiteral("a\tb") << QByteArray("a\tb --- 14:05:00\r\n");
        QTest::newRow("só uma quebra") << QStringLiteral("\n") << QByteArray("\\n --- 14:05:00\r\n");
        QTest::newRow("senha em várias linhas") << QStringLiteral("Password=segredo\nUser_Name=SYSDBA")
                                                << QByteArray("Password=****\\nUser_Name=SYSDBA --- 14:05:00\r\n");
    }
    // The same message goes through EscreverLog and then through EscreverLogLinhas as a one-item
    // list; both must write the identical single line, hence linha + linha.
    void umaChamadaUmaLinha()
    {
        QFETCH(QString, mensagem);
        QFETCH(QByteArray, linha);
        EscreverLog(mensagem);
        EscreverLogLinhas({mensagem});
        QCOMPARE(Conteudo(QStringLiteral("TAVU_05032010.txt")), linha + linha);
    }

    void depoisDaMeiaNoiteOutroArquivo()
    {
        // 23:59:59 plus 2 seconds crosses into 1 January 2011, so the second line goes to that
        // day's file.
        m_agora = QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59));
        EscreverLog(QStringLiteral("antes"));
        m_agora = m_agora.addSecs(2);
        EscreverLog(QStringLiteral("depois"));
        QCOMPARE(Conteudo(QStringLiteral("TAVU_31122010.txt")), QByteArray("antes --- 23:59:59\r\n"));
        QCOMPARE(Conteudo(QStringLiteral("TAVU_01012011.txt")), QByteArray("depois --- 00:00:01\r\n"));
    }

    void senhaNaoVaiParaOArquivo()
    {
        EscreverLog(QStringLiteral("falhou com DataBase=TAVU.FDB;Password=qzfbnplwy;User_Name=SYSDBA"));
        const QByteArray c = Conteudo(QStringLiteral("TAVU_05032010.txt"));
        QVERIFY(!c.contains("qzfbnplwy"));
        // Only the Password value becomes ****; the key and the other key=value pairs stay.
        QVERIFY(c.contains("DataBase=TAVU.FDB;Password=****;User_Name=SYSDBA --- 14:05:00"));
    }

    void falhaDeGravacaoLevantaErroES_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("pasta do programa inexistente") << QStringLiteral("semPasta");
        QTest::newRow("Logs e um arquivo") << QStringLiteral("logsArquivo");
        QTest::newRow("arquivo do dia e uma pasta") << QStringLiteral("arquivoPasta");
    }
    // Three ways the day's file cannot be written: the base folder is missing, Logs is a file, or
    // the day's file name is taken by a folder. Each must throw ErroES.
    void falhaDeGravacaoLevantaErroES()
    {
        QFETCH(QString, caso);
        if (caso == QLatin1String("semPasta")) {
            log::DefinirPastaBase(Base() + QStringLiteral("/nao/existe"));
        } else if (caso == QLatin1String("logsArquivo")) {
            QFile f(Base() + QStringLiteral("/Logs"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            // mkpath makes a directory with the day file's name, so the file cannot be opened for
            // writing.
            QVERIFY(QDir(Base()).mkpath(QStringLiteral("Logs/TAVU_05032010.txt")));
        }
        QVERIFY_THROWS_EXCEPTION(ErroES, EscreverLog(QStringLiteral("x")));
        // No folder invented above the program folder.
        QVERIFY(!QDir(Base()).exists(QStringLiteral("nao")));
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "test_log.moc"
