/*
 * Runs backup, restore and the installation import through the main window's toolbar buttons and
 * Timer1, with file dialogs answered and message boxes recorded by the two script objects. Each
 * test function, and each data row, gets a fresh environment, window and scripts from init;
 * cleanup drops them in reverse order. A test queues a dialog answer with Responder or Cancelar,
 * clicks a button or starts the timer, and then checks several things: the recorded dialog
 * requests and messages, today's log lines, row counts in the database in use, whether the chosen
 * file is still in place or archived, and whether the module connection is up again.
 */
#include "maintenance/uManutencao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Mensagens.h"
#include "session/uPrincipal.h"
#include "tests/maintenance/ApoioManutencao.h"
#include "tests/support/GeradorBancoAnterior.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

using namespace tavu;
using teste::AmbienteManutencao;

// Backup, restore and the installation import as the main window's toolbar and timer run them.
class TestManutencao : public QObject
{
    Q_OBJECT

    std::unique_ptr<AmbienteManutencao> m_amb;
    // The window whose tbBackup, tbImportar, Timer1, gbProgress and pb the tests drive and
    // inspect.
    std::unique_ptr<TdfmPrincipal> m_principal;
    std::unique_ptr<ui::RoteiroMensagens> m_msg;
    std::unique_ptr<ui::RoteiroArquivos> m_arq;

    // The database in use in the environment folder; refusals are checked by its size and
    // existence staying as they were.
    QString Banco() const { return m_amb->Caminho(QStringLiteral("TAVU.FDB")); }

    // Creates a database of an older structure (1.1.3 unless told) with `empresas` declarations in
    // the environment folder and returns the path CriarBancoAnterior gives back.
    QString Anterior(const QString &nome, int empresas, const QString &estrutura = QStringLiteral("1.1.3"))
    {
        teste::BancoAnterior b;
        b.estrutura = estrutura;
        b.empresas = empresas;
        return teste::CriarBancoAnterior(m_amb->Caminho(nome), b);
    }

    // Matches a whole line of today's log, so the expected text must include the trailing part in
    // parentheses exactly.
    bool NoLog(const QString &linha) const { return teste::LinhasLogHoje().contains(linha); }

private slots:
    void init()
    {
        m_amb = std::make_unique<AmbienteManutencao>();
        m_principal = std::make_unique<TdfmPrincipal>();
        ConectarManutencao(m_principal.get());
        m_msg = std::make_unique<ui::RoteiroMensagens>();
        m_arq = std::make_unique<ui::RoteiroArquivos>();
    }
    // Resets in reverse of init, so the scripts and the window are gone before the environment
    // they act on.
    void cleanup()
    {
        m_arq.reset();
        m_msg.reset();
        m_principal.reset();
        m_amb.reset();
    }

    // The second row shows ".FDB" is appended even when the name already ends in it: "copia.FDB"
    // becomes "copia.FDB.FDB".
    void backup_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("destino");
        QTest::newRow("sem extensão") << "copia" << "copia.FDB";
        QTest::newRow("já com .FDB") << "copia.FDB" << "copia.FDB.FDB";
    }
    // The chosen name always gets ".FDB"; an existing file is replaced.
    void backup()
    {
        QFETCH(QString, nome);
        QFETCH(QString, destino);
        // A small file is written first at the target, so the size check below proves it was
        // replaced by a full copy rather than left alone.
        const QString alvo = m_amb->Caminho(destino);
        QFile velho(alvo);
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("copia antiga");
        velho.close();

        // The answer is queued before the click; the checks follow the click with no waiting, so
        // the backup has finished when click returns.
        m_arq->Responder(m_amb->Caminho(nome));
        m_principal->tbBackup->click();

        QCOMPARE(m_arq->Pedidos().size(), 1);
        QCOMPARE(m_arq->Pedidos()[0].tipo, ui::TipoDialogoArquivo::Salvar);
        QCOMPARE(m_arq->Pedidos()[0].pasta, m_amb->Pasta());
        QCOMPARE(m_arq->Pedidos()[0].filtro, QStringLiteral("*.FDB|*.FDB"));
        // Equal size to the database in use stands for "the copy is the database", since the old
        // content was only a few bytes.
        QCOMPARE(QFileInfo(alvo).size(), QFileInfo(Banco()).size());
        QCOMPARE(m_msg->Mostradas().size(), 1);
        QCOMPARE(m_msg->Mostradas()[0].texto, QStringLiteral("Os Dados foram salvos em ") + alvo);
        QCOMPARE(m_msg->Mostradas()[0].titulo, QStringLiteral("Atenção"));
    }

    // Cancelled: nothing copied, nothing said. A copy that fails, or one that would land on the
    // database in use, is refused with a message.
    void backupRecusado()
    {
        // Cancelled first: no message at all may be recorded.
        m_arq->Cancelar();
        m_principal->tbBackup->click();
        QVERIFY(m_msg->Mostradas().isEmpty());

        // A folder that does not exist makes the copy fail, which must produce a message.
        m_arq->Responder(m_amb->Caminho(QStringLiteral("nao/existe/copia")));
        m_principal->tbBackup->click();
        QCOMPARE(m_msg->Mostradas().size(), 1);
        QVERIFY(m_msg->Mostradas()[0].texto.startsWith(QStringLiteral("Não foi possível salvar os dados em ")));

        const qint64 tamanho = QFileInfo(Banco()).size();
        // "TAVU" gets ".FDB" appended and so names the database in use itself; the size and the
        // TB_MODULO row show it was not overwritten.
        m_arq->Responder(m_amb->Caminho(QStringLiteral("TAVU")));
        m_principal->tbBackup->click();
        QCOMPARE(m_msg->Mostradas().size(), 2);
        QVERIFY(m_msg->Mostradas()[1].texto.contains(QStringLiteral("banco de dados em uso")));
        QCOMPARE(QFileInfo(Banco()).size(), tamanho);
        QCOMPARE(m_amb->Contar(QStringLiteral("TB_MODULO")), 1);
    }

    // The refused row uses structure 1.0.0 with company 3's street set to NULL; the imported row
    // keeps the street and uses 1.1.3.
    void restauracao_data()
    {
        QTest::addColumn<QString>("estrutura");
        QTest::addColumn<bool>("ruaVazia");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("log");
        QTest::newRow("importado") << "1.1.3" << false << "Banco de Dados importado com sucesso!"
                                   << "Banco de Dados importado com sucesso (TdfmPrincipal.tbImportarClick)";
        QTest::newRow("recusado") << "1.0.0" << true << "Ocorreu um erro durante a importação do arquivo!"
                                  << "Ocorreu um erro durante a importação do arquivo (TdfmPrincipal.tbImportarClick) - ImportarDados";
    }
    // Restore tells the user how it went, logs it, and then makes the program folder current and
    // reconnects the module connection.
    void restauracao()
    {
        QFETCH(QString, estrutura);
        QFETCH(bool, ruaVazia);
        QFETCH(QString, mensagem);
        QFETCH(QString, log);
        const QString arquivo = Anterior(QStringLiteral("ANTIGO.FDB"), 3, estrutura);
        if (ruaVazia)
            teste::ExecutarIsql(arquivo, QStringLiteral("UPDATE TB_EMPRESA SET DS_LOGRADOURO = NULL WHERE ID_EMPRESA = 3;"));

        // The current folder is moved away first, so the check on currentPath proves restore set
        // it back to the program folder.
        QDir::setCurrent(QDir::tempPath());
        // AfterConnect emissions prove the module connection was reopened, not merely left open.
        QSignalSpy conectou(m_amb->modulo->scModulo, &db::TSQLConnection::AfterConnect);
        bool progressoVisivel = false;
        // Runs when a message is shown and records whether the progress box was visible then; it
        // must already be hidden before the user is told.
        m_msg->AoMostrar([&](const ui::Mensagem &) { progressoVisivel = !m_principal->gbProgress->isHidden(); });
        m_arq->Responder(arquivo);
        m_principal->tbImportar->click();

        // value(0) makes an empty request list fail the comparison instead of indexing out of
        // range.
        QCOMPARE(m_arq->Pedidos().value(0).tipo, ui::TipoDialogoArquivo::Abrir);
        QCOMPARE(m_arq->Pedidos().value(0).filtro, QStringLiteral("*.FDB|*.FDB"));
        QCOMPARE(m_msg->Textos(), QStringList{mensagem});
        QVERIFY(!progressoVisivel);
        QVERIFY(NoLog(log));
        // The maximum is companies times rows per declaration: 1 company, 2 owners, 3 CNAE and 2
        // activities make 8, so 3 companies give 24; the refused row gets the same.
        QCOMPARE(m_principal->pb->maximum(), 3 * (1 + 2 + 3 + 2));
        QCOMPARE(QDir::currentPath(), QDir(m_amb->Pasta()).canonicalPath());
        QVERIFY(conectou.count() >= 1);
        QVERIFY(m_amb->modulo->scModulo->Connected());
        // A refused import writes no company and keeps the file; a successful one leaves no file
        // at the chosen path.
        QCOMPARE(m_amb->Contar(QStringLiteral("TB_EMPRESA")), ruaVazia ? 0 : 3);
        QCOMPARE(QFileInfo::exists(arquivo), ruaVazia);
    }

    // Cancelling the dialog still reconnects; choosing the database in use is refused.
    void restauracaoSemImportar()
    {
        // Cancelling must still restore the current folder and show nothing.
        QDir::setCurrent(QDir::tempPath());
        m_arq->Cancelar();
        m_principal->tbImportar->click();
        QVERIFY(m_msg->Mostradas().isEmpty());
        QCOMPARE(QDir::currentPath(), QDir(m_amb->Pasta()).canonicalPath());

        // Choosing the database in use is refused before anything moves: it still exists and no
        // TAVU_BKP archive appears.
        m_arq->Responder(Banco());
        m_principal->tbImportar->click();
        QCOMPARE(m_msg->Mostradas().size(), 1);
        QVERIFY(m_msg->Mostradas()[0].texto.contains(QStringLiteral("banco de dados em uso")));
        QVERIFY(QFileInfo::exists(Banco()));
        QVERIFY(!QFileInfo::exists(m_amb->Arquivado(QStringLiteral("TAVU_BKP"))));
        QVERIFY(m_amb->modulo->scModulo->Connected());
    }

    // The timer's tick imports TAVU_INST.fdb from the program folder and archives it; with no such
    // file it does nothing.
    void instalacao()
    {
        // Interval 0 makes the tick run on the next event-loop pass; QTRY waits until the tick has
        // stopped the timer. With no installation file, no import is logged.
        m_principal->Timer1->setInterval(0);
        m_principal->Timer1->start();
        QTRY_VERIFY(!m_principal->Timer1->isActive());
        QVERIFY(!NoLog(QStringLiteral("Iniciando processo de importação dos dados anteriores (tbImportarClick)")));

        const QString arquivo = Anterior(QStringLiteral("TAVU_INST.fdb"), 2);
        // Counts ticks, so the second start is known to have run exactly once before the checks.
        QSignalSpy disparou(m_principal.get(), &TdfmPrincipal::Timer1Disparou);
        m_principal->Timer1->start();
        QTRY_COMPARE(disparou.count(), 1);
        QVERIFY(!m_principal->Timer1->isActive());
        QCOMPARE(m_amb->Contar(QStringLiteral("TB_EMPRESA")), 2);
        QVERIFY(!QFileInfo::exists(arquivo));
        QVERIFY(QFileInfo(m_amb->Arquivado(QStringLiteral("TAVU_INST"))).isFile());
        // The import run by the tick is silent: only this log line, no message, and the progress
        // box stays hidden.
        QVERIFY(NoLog(QStringLiteral("Backup do Banco de Dados de Instalação importado com sucesso (TdfmPrincipal.FormCreate)")));
        QVERIFY(m_msg->Mostradas().isEmpty());
        QVERIFY(m_principal->gbProgress->isHidden());

        // The log and the archive name people: the folder and its files are the program user's only.
        const auto alheios = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                             QFile::WriteOther | QFile::ExeOther;
        // The Logs folder, today's log file and the archived file must have no group or other
        // permission bits.
        for (const QString &f : {m_amb->Caminho(QStringLiteral("Logs")), log::ArquivoDoDia(QDate::currentDate()),
                                 m_amb->Arquivado(QStringLiteral("TAVU_INST"))})
            QVERIFY2(!(QFileInfo(f).permissions() & alheios), qPrintable(f));
    }

    void instalacaoFalhaUmaVez_data()
    {
        QTest::addColumn<bool>("danificado");
        QTest::newRow("arquivo danificado") << true;
        QTest::newRow("importação recusada") << false;
    }
    // A damaged installation file, or one whose import fails, is told once in this run: closing the
    // box re-activates the window and arms the timer, which then leaves the file alone.
    void instalacaoFalhaUmaVez()
    {
        QFETCH(bool, danificado);
        const QString arquivo = m_amb->Caminho(kArquivoInstalacao);
        // Either 64 KiB of one repeated byte, which is no database, or a 1.0.0 file whose company
        // 2 has a NULL street, which the import refuses.
        if (danificado) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(65536, '\x5a'));
        } else {
            Anterior(kArquivoInstalacao, 3, QStringLiteral("1.0.0"));
            teste::ExecutarIsql(arquivo, QStringLiteral("UPDATE TB_EMPRESA SET DS_LOGRADOURO = NULL WHERE ID_EMPRESA = 2;"));
        }
        // Read before the ticks, so the final check bounds how many company keys the failed
        // attempts drew.
        const int geradorAntes = m_amb->Gerador(QStringLiteral("SEQ_TB_EMPRESA"));

        m_principal->Timer1->setInterval(0);
        QSignalSpy disparou(m_principal.get(), &TdfmPrincipal::Timer1Disparou);
        // Waiting for count i before the next start ensures each of the three ticks ran; only the
        // first may try the import.
        for (int i = 1; i <= 3; ++i) {
            m_principal->Timer1->start();
            QTRY_COMPARE(disparou.count(), i);
        }
        // Three ticks, one message: later ticks leave the file alone without telling again.
        QCOMPARE(m_msg->Mostradas().size(), 1);
        const QString texto = m_msg->Mostradas()[0].texto;
        QVERIFY2(texto.startsWith(QStringLiteral("Não foi possível importar os dados da instalação anterior.")), qPrintable(texto));
        QVERIFY2(texto.endsWith(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(arquivo) +
                                QStringLiteral(" foi mantido; corrija ou remova-o e reinicie o programa.")),
                 qPrintable(texto));
        QVERIFY(QFileInfo::exists(arquivo));
        QCOMPARE(m_amb->Contar(QStringLiteral("TB_EMPRESA")), 0);
        const QStringList log = teste::LinhasLogHoje();
        // The "not tried again in this run" note is logged exactly once, and the import start at
        // most once.
        QCOMPARE(log.filter(QStringLiteral("não será tentada novamente nesta execução")).size(), 1);
        QVERIFY(log.filter(QStringLiteral("Iniciando processo de importação")).size() <= 1);
        // Keys are drawn by one attempt at most.
        QVERIFY(m_amb->Gerador(QStringLiteral("SEQ_TB_EMPRESA")) <= geradorAntes + 3);
    }

    void restauracaoDaCopia_data()
    {
        QTest::addColumn<QString>("alteracao");
        QTest::addColumn<int>("novas");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("log");
        // With no change, all 4 declarations of the copy match and nothing is imported; with one
        // company renamed and one owner added, 2 declarations are new.
        QTest::newRow("cópia idêntica")
            << "" << 0
            << "Todas as 4 declarações do arquivo %1 já existem no banco de dados em uso; nada foi importado, para não "
               "duplicá-las."
            << "4 declarações já existiam no banco de dados e não foram duplicadas: %1 - nada foi importado "
               "(tbImportarClick)";
        // Another company name in one declaration, one owner more in another: two new declarations.
        QTest::newRow("duas declarações alteradas")
            << "UPDATE TB_EMPRESA SET NM_RAZAO_SOCIAL = 'OUTRA RAZÃO' WHERE ID_EMPRESA = (SELECT MIN(ID_EMPRESA) FROM "
               "TB_EMPRESA); INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, "
               "NR_CNPJCPF_PROP, DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, "
               "NR_TELEFONE_PROP, NM_CIDADE_PROP, UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO) SELECT 999, MAX(ID_EMPRESA), "
               "'SÓCIA NOVA', '1', 'R', '1', 'B', '1', '1', 'C', 'SP', 'a@b.c' FROM TB_EMPRESA;"
            << 2 << "Banco de Dados importado com sucesso!\n\n2 declarações já existiam no banco de dados e não foram duplicadas."
            << "2 declarações já existiam no banco de dados e não foram duplicadas (tbImportarClick)";
    }
    // Restoring the program's own backup of the database in use adds no declaration that is already
    // there (the same company row, owners, activities and forms of operation, keys aside) and says
    // how many; a declaration that differs in anything is imported as a new one.
    void restauracaoDaCopia()
    {
        QFETCH(QString, alteracao);
        QFETCH(int, novas);
        QFETCH(QString, mensagem);
        QFETCH(QString, log);
        // The database in use numbers its declarations its own way, unlike the file they came from.
        m_amb->geral->scGeral->ExecuteDirect(QStringLiteral("SET GENERATOR SEQ_TB_EMPRESA TO 100"));
        // Generators are set past the file's keys, so matching must compare content and not keys.
        m_amb->geral->scGeral->ExecuteDirect(QStringLiteral("SET GENERATOR SEQ_TB_PROPRIETARIO TO 300"));
        // Imported directly first: 4 declarations give 4 companies, 8 owners, 12 CNAE and 8
        // activities.
        QVERIFY(ImportarDados(Anterior(QStringLiteral("ORIGINAL.FDB"), 4)));
        const QStringList tabelas = {QStringLiteral("TB_EMPRESA"), QStringLiteral("TB_PROPRIETARIO"),
                                     QStringLiteral("TB_EMPRESA_CNAE"), QStringLiteral("TB_EMPRESA_ATUACAO")};
        QList<int> antes;
        for (const QString &t : tabelas)
            antes << m_amb->Contar(t);
        QCOMPARE(antes, (QList<int>{4, 8, 12, 8}));

        // The backup through the toolbar writes copia.FDB, which is then optionally changed with
        // isql before being restored.
        m_arq->Responder(m_amb->Caminho(QStringLiteral("copia")));
        m_principal->tbBackup->click();
        const QString copia = m_amb->Caminho(QStringLiteral("copia.FDB"));
        QVERIFY(QFileInfo::exists(copia));
        if (!alteracao.isEmpty())
            teste::ExecutarIsql(copia, alteracao);

        m_arq->Responder(copia);
        m_principal->tbImportar->click();
        // The first message is the backup's confirmation, the second is the restore result.
        QCOMPARE(m_msg->Textos().size(), 2);
        QCOMPARE(m_msg->Textos()[1], mensagem.arg(QDir::toNativeSeparators(copia)));
        QList<int> depois;
        for (const QString &t : tabelas)
            depois << m_amb->Contar(t);
        // Two new declarations add 2 companies, 2 + 3 owners (the renamed one's two, the other's
        // two plus the new one), 2 × 3 CNAE and 2 × 2 activities.
        QCOMPARE(depois, novas == 0 ? antes : (QList<int>{4 + 2, 8 + 2 + 3, 12 + 6, 8 + 4}));
        // Told in the log too. The copy stays where it was (today's archive name is taken by the
        // first import).
        QVERIFY2(NoLog(log.arg(QDir::toNativeSeparators(copia))), qPrintable(teste::LinhasLogHoje().join('\n').right(3000)));
        QVERIFY(QFileInfo::exists(copia));
        QVERIFY(m_amb->modulo->scModulo->Connected());
    }

    void restauracaoRecusada_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("o banco em uso por um link") << "link" << "O arquivo escolhido é o próprio banco de dados em uso";
        QTest::newRow("já importado") << "copia" << "O arquivo %1 já foi importado em ";
        QTest::newRow("não é banco") << "lixo" << "O arquivo %1 não pode ser importado: o arquivo não é um banco de dados do Firebird.";
    }
    // Restore refuses, with words of its own, the database in use under another name, a file whose
    // declarations are already in, and a file that is no database; the file stays where it was.
    void restauracaoRecusada()
    {
        QFETCH(QString, caso);
        QFETCH(QString, inicio);
        const QString arquivo = m_amb->Caminho(QStringLiteral("ESCOLHIDO.FDB"));
        if (caso == QLatin1String("link")) {
            // A hard link gives the database in use another path, so the refusal must recognise
            // the file itself, not its name.
            QVERIFY(::link(QFile::encodeName(Banco()).constData(), QFile::encodeName(arquivo).constData()) == 0);
        } else if (caso == QLatin1String("copia")) {
            // The copy is taken before the original is imported, so its declarations are already
            // in when it is chosen.
            const QString original = Anterior(QStringLiteral("ORIGINAL.FDB"), 2);
            QVERIFY(QFile::copy(original, arquivo));
            QVERIFY(ImportarDados(original));
        } else {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' are not a Firebird database.
            f.write(QByteArray(4096, 'x'));
        }
        // Taken before the click, so the final count shows a refusal added no company.
        const int empresas = m_amb->Contar(QStringLiteral("TB_EMPRESA"));

        m_arq->Responder(arquivo);
        m_principal->tbImportar->click();
        QCOMPARE(m_msg->Mostradas().size(), 1);
        // The expected start carries the path with native separators, as the message shows it.
        QVERIFY2(m_msg->Mostradas()[0].texto.startsWith(inicio.arg(QDir::toNativeSeparators(arquivo))),
                 qPrintable(m_msg->Mostradas()[0].texto));
        QCOMPARE(m_msg->Mostradas()[0].titulo, QStringLiteral("Atenção"));
        QVERIFY(QFileInfo::exists(arquivo));
        QVERIFY(QFileInfo::exists(Banco()));
        QCOMPARE(m_amb->Contar(QStringLiteral("TB_EMPRESA")), empresas);
        QVERIFY(m_amb->modulo->scModulo->Connected());
    }
};

QTEST_MAIN(TestManutencao)
#include "test_manutencao.moc"
