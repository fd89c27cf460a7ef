// Sign-in dialog with local passwords, on a copy of the delivered database.
#include "foundation/uDMGeral.h"
#include "foundation/uLog.h"
#include "platform/db/TSQLConnection.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"
#include "platform/ui/Mensagens.h"
#include "session/uLogin.h"
#include "tests/session/AmbienteSessao.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace tavu;

namespace {

using Ambiente = teste::PastaPrograma;

// Builds a [Config] section with UsaLogin, user ADMIN and a password. The default password is the
// one the "right" row of tentativa shows being accepted for ADMIN.
QString ConfigComLogin(const QString &usaLogin, const QString &senha = QStringLiteral("pqrwz"))
{
    return QStringLiteral("[Config]\nUsaLogin=%1\nUsuario=ADMIN\nSenha=%2\n").arg(usaLogin, senha);
}

// Counts the sign-in dialogs built while it lives.
class DialogosCriados : public QObject
{
public:
    // The filter is installed on the whole application so it sees Show events of every object. It
    // counts shows, so one dialog shown twice would count twice.
    DialogosCriados() { qApp->installEventFilter(this); }
    ~DialogosCriados() override { qApp->removeEventFilter(this); }
    int quantidade = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<TdfmLogin *>(o))
            ++quantidade;
        // Returning false lets every event go on to its target.
        return false;
    }
};

// Sends WindowActivate synchronously, as if the dialog had become the active window again, without
// depending on a window manager.
void Ativar(QWidget *w)
{
    QEvent ativar(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &ativar);
}

}  // namespace

// Each test builds its own Ambiente, so the database copy, the current folder and the
// program-folder settings are restored when the test's scope ends.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void nomeModuloExecutavel_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("esperado");
        // The path is dropped, the name is cut at its first dot and upper-cased:
        // "/opt/tavu/tavu.old.exe" gives "TAVU".
        QTest::newRow("no extension") << "tavu" << "TAVU";
        QTest::newRow("windows name") << "Tavu.exe" << "TAVU";
        QTest::newRow("first dot") << "/opt/tavu/tavu.old.exe" << "TAVU";
        QTest::newRow("other") << "session_test_login" << "SESSION_TEST_LOGIN";
    }
    void nomeModuloExecutavel()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, esperado);
        QCOMPARE(NomeModuloExecutavel(arquivo), esperado);
    }

    // Config.ini absent, or UsaLogin other than exactly "Sim": signs in by itself through the
    // routine the general data module runs.
    void automatico_data()
    {
        QTest::addColumn<QString>("config");
        // A null QString makes PastaPrograma write no Config.ini at all. The lower-case "sim" row
        // shows the comparison is case-sensitive.
        QTest::newRow("no Config.ini") << QString();
        QTest::newRow("UsaLogin=sim") << ConfigComLogin(QStringLiteral("sim"));
        QTest::newRow("UsaLogin=Nao") << ConfigComLogin(QStringLiteral("Nao"));
    }
    void automatico()
    {
        QFETCH(QString, config);
        Ambiente amb(QString(), config);
        ui::RoteiroMensagens mensagens;
        // RegistrarLogin sets the routine TDMGeral::Criar runs; it is reset with
        // DefinirRotinaLogin(nullptr) right after creation.
        RegistrarLogin();
        auto dm = TDMGeral::Criar();
        DefinirRotinaLogin(nullptr);
        QVERIFY(dm);
        QVERIFY(mensagens.Mostradas().isEmpty());
        const TSessao &s = dm->Sessao;
        // The name and codes come from the ADMIN user and module 1 of the delivered database. The
        // module name is the executable name "tavu" set by PastaPrograma, upper-cased.
        QCOMPARE(s.NM_USUARIO, QStringLiteral("Administrador"));
        QCOMPARE(s.CD_USUARIO, 1);
        QCOMPARE(s.CD_MODULO, 1);
        QCOMPARE(s.ExecutavelModulo, QStringLiteral("TAVU"));
        // No host list: the box is empty, and so is the host the maintenance connection gets.
        QCOMPARE(s.HostName, QString());
        QVERIFY(!s.SolicitaLogin);
    }

    // The automatic sign-in of the program builds no dialog when it succeeds; when it is refused
    // the dialog comes as before, with the message once and the fields waiting, and closing it
    // ends the start-up.
    void automaticoSemDialogo_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("dialogos");
        QTest::addColumn<QStringList>("mensagens");
        // An accepted password shows no dialog and creates the module. A refused one shows one
        // dialog and one message, and the module is not created because the timer closes the
        // dialog.
        QTest::newRow("accepted") << "pqrwz" << 0 << QStringList();
        QTest::newRow("wrong password") << "errada" << 1 << QStringList{QStringLiteral("Usuário ou senha inválidos!")};
        QTest::newRow("blank password") << "  " << 1 << QStringList{QStringLiteral("Favor informar uma senha!")};
    }
    void automaticoSemDialogo()
    {
        QFETCH(QString, senha);
        QFETCH(int, dialogos);
        QFETCH(QStringList, mensagens);
        Ambiente amb(QString(), ConfigComLogin(QStringLiteral("Nao"), senha));
        ui::RoteiroMensagens roteiro;
        DialogosCriados criados;
        RegistrarLogin();
        bool camposVisiveis = false;
        QTimer fechar;
        // Every 20 ms, the timer looks for the modal sign-in dialog. It waits until the refusal
        // message is recorded, so the close comes after the failed attempt, and it notes whether
        // the fields were visible at that moment.
        QObject::connect(&fechar, &QTimer::timeout, [&] {
            if (auto *dlg = qobject_cast<TdfmLogin *>(QApplication::activeModalWidget())) {
                if (roteiro.Mostradas().isEmpty())
                    return;
                camposVisiveis = dlg->cxGroupBox1->isVisible();
                dlg->close();
            }
        });
        fechar.start(20);
        auto dm = TDMGeral::Criar();
        DefinirRotinaLogin(nullptr);
        QCOMPARE(criados.quantidade, dialogos);
        QCOMPARE(roteiro.Textos(), mensagens);
        // The module exists exactly when no dialog was shown.
        QCOMPARE(bool(dm), dialogos == 0);
        if (dm) {
            QCOMPARE(dm->Sessao.NM_USUARIO, QStringLiteral("Administrador"));
            QCOMPARE(dm->Sessao.CD_MODULO, 1);
        } else {
            QVERIFY(camposVisiveis);
        }
    }

    // With no Config.ini, the automatic attempt waits for show. Before that, tmConexao is idle and
    // Resultado is false; after it, success hides the dialog.
    void automaticoSoAposAtivar()
    {
        Ambiente amb;
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        QVERIFY(!dlg.Resultado());
        QVERIFY(!dlg.tmConexao->isActive());
        QCOMPARE(dlg.tmConexao->interval(), 10);
        dlg.show();
        QTRY_VERIFY(dlg.Resultado());
        QVERIFY(!dlg.isVisible());
    }

    // With UsaLogin=Sim, nothing happens within 100 ms after activation. The name comes from
    // Usuario in Config.ini, so the focus is on the password field.
    void exigeLoginAguardaUsuario()
    {
        Ambiente amb(QString(), ConfigComLogin(QStringLiteral("Sim")));
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::qWait(100);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.Resultado());
        QVERIFY(mensagens.Mostradas().isEmpty());
        QVERIFY(dlg.cxGroupBox1->isVisible());
        QCOMPARE(QApplication::focusWidget(), dlg.edSenha);
        QCOMPARE(dlg.edUsuario->text(), QStringLiteral("ADMIN"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Login de sistema"));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
        QCOMPARE(dlg.btnLogin->text(), QStringLiteral("Entrar"));
    }

    // A failed automatic attempt (blank or wrong configured password) shows its message once,
    // then shows the fields and waits, even when the dialog becomes active again.
    void automaticoFalhaUmaVez_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("blank password") << "   " << "Favor informar uma senha!";
        QTest::newRow("wrong password") << "errada" << "Usuário ou senha inválidos!";
    }
    void automaticoFalhaUmaVez()
    {
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        // UsaLogin=Nao with a bad configured password triggers the single automatic attempt.
        Ambiente amb(QString(), ConfigComLogin(QStringLiteral("Nao"), senha));
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        dlg.show();
        QTRY_COMPARE(mensagens.Mostradas().size(), 1);
        QCOMPARE(mensagens.Textos().first(), mensagem);
        // Three activations must not retry, so the message count stays at one.
        for (int i = 0; i < 3; ++i) {
            Ativar(&dlg);
            QTest::qWait(30);
        }
        QCOMPARE(mensagens.Mostradas().size(), 1);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.Resultado());
        QVERIFY(dlg.cxGroupBox1->isVisible());

        // The user takes over.
        dlg.edUsuario->setText(QStringLiteral("ADMIN"));
        // After the failure, a manual Return with the right values is accepted at once.
        dlg.edSenha->setText(QStringLiteral("pqrwz"));
        QTest::keyClick(dlg.edSenha, Qt::Key_Return);
        QVERIFY(dlg.Resultado());
        QVERIFY(!dlg.isVisible());
    }

    // Manual attempts: exact sign-in name, password character for character.
    void tentativa_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("nomeSessao");
        QTest::addColumn<int>("codigoSessao");
        QTest::newRow("right") << "ADMIN" << "pqrwz" << true << "Administrador" << 1;
        // The name must match exactly, and the password is compared character for character, case
        // and trailing blanks included. When only the password is wrong, the session still holds
        // the found user's name and code. Names that match no user, including quoted, over-long,
        // non-WIN1252 or control-character names, leave an empty name and code 0, with the same
        // message.
        QTest::newRow("name in lower case") << "admin" << "pqrwz" << false << "" << 0;
        QTest::newRow("one letter's case") << "ADMIN" << "pqrWz" << false << "Administrador" << 1;
        QTest::newRow("trailing blank counts") << "ADMIN" << "pqrwz " << false << "Administrador" << 1;
        QTest::newRow("unknown user") << "NINGUEM" << "pqrwz" << false << "" << 0;
        QTest::newRow("quote in name") << "AD'MIN" << "pqrwz" << false << "" << 0;
        QTest::newRow("trailing blank in name") << "ADMIN " << "pqrwz" << false << "" << 0;
        QTest::newRow("name too long for the column") << QString(61, QLatin1Char('A')) << "pqrwz" << false << "" << 0;
        QTest::newRow("name outside WIN1252") << QStringLiteral("ADMIN😀") << "pqrwz" << false << "" << 0;
        QTest::newRow("control character in name") << QStringLiteral("ADMIN\x01") << "pqrwz" << false << "" << 0;
    }
    void tentativa()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(bool, aceito);
        QFETCH(QString, nomeSessao);
        QFETCH(int, codigoSessao);
        Ambiente amb(QString(), ConfigComLogin(QStringLiteral("Sim")));
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        bool conectadaDuranteMensagem = true;
        // AoMostrar runs while a message is being shown. It records whether the main connection
        // was open then, and the test expects it closed.
        mensagens.AoMostrar([&](const ui::Mensagem &) { conectadaDuranteMensagem = dm.scGeral->Connected(); });
        dlg.edUsuario->setText(usuario);
        dlg.edSenha->setText(senha);
        QTest::keyClick(dlg.edSenha, Qt::Key_Return);

        QCOMPARE(dlg.Resultado(), aceito);
        QCOMPARE(dm.Sessao.NM_USUARIO, nomeSessao);
        QCOMPARE(dm.Sessao.CD_USUARIO, codigoSessao);
        QCOMPARE(dm.Sessao.CD_MODULO, 1);
        QCOMPARE(dm.Sessao.ExecutavelModulo, QStringLiteral("TAVU"));
        if (aceito) {
            QVERIFY(mensagens.Mostradas().isEmpty());
            QVERIFY(!dlg.isVisible());
            return;
        }
        QCOMPARE(mensagens.Mostradas().size(), 1);
        const ui::Mensagem m = mensagens.Mostradas().first();
        QCOMPARE(m.texto, QStringLiteral("Usuário ou senha inválidos!"));
        QCOMPARE(m.titulo, QStringLiteral("Atenção!"));
        QCOMPARE(m.icone, ui::Icone::Aviso);
        QVERIFY(!conectadaDuranteMensagem);
        QVERIFY(dlg.isVisible());
        // After a refusal, the password is cleared and the name is selected and focused for
        // retyping.
        QVERIFY(dlg.edSenha->text().isEmpty());
        QCOMPARE(dlg.edUsuario->selectedText(), usuario);
        QCOMPARE(QApplication::focusWidget(), dlg.edUsuario);

        // Another attempt on the same dialog (the connection reopens by itself).
        dlg.edUsuario->setText(QStringLiteral("ADMIN"));
        dlg.edSenha->setText(QStringLiteral("pqrwz"));
        // The second attempt on the same dialog must succeed, so the connection closed during the
        // message is opened again.
        QTest::mouseClick(dlg.btnLogin, Qt::LeftButton);
        QVERIFY(dlg.Resultado());
    }

    void enterEmQualquerCampo()
    {
        Ambiente amb(QString(), ConfigComLogin(QStringLiteral("Sim")));
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Enter in the host box also submits. A blank password gives a message with no icon.
        QTest::keyClick(dlg.cbHostName, Qt::Key_Enter);
        QCOMPARE(mensagens.Textos(), QStringList{QStringLiteral("Favor informar uma senha!")});
        QCOMPARE(mensagens.Mostradas().first().icone, ui::Icone::Nenhum);
        dlg.edSenha->setText(QStringLiteral("pqrwz"));
        // Return in the name field submits as well.
        QTest::keyClick(dlg.edUsuario, Qt::Key_Return);
        QVERIFY(dlg.Resultado());
    }

    // Host list of Config.ini in the box, first selected; the box's text reaches the session.
    void hosts()
    {
        // Each [ConfigN] section with a Hostname adds one item to the box, in file order.
        Ambiente amb(QString(), ConfigComLogin(QStringLiteral("Sim"))
                                    + QStringLiteral("[Config1]\nHostname=localhost\n[Config2]\nHostname=servidor2\n"));
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        QCOMPARE(dlg.cbHostName->count(), 2);
        QCOMPARE(dlg.cbHostName->currentText(), QStringLiteral("localhost"));
        QCOMPARE(dlg.cbHostName->itemText(1), QStringLiteral("servidor2"));
        dlg.show();
        // Edited text that is in no list item still becomes the session's HostName. The main
        // connection keeps localhost.
        dlg.cbHostName->setEditText(QStringLiteral("outrohost"));
        dlg.edSenha->setText(QStringLiteral("pqrwz"));
        QTest::keyClick(dlg.edSenha, Qt::Key_Return);
        QVERIFY(dlg.Resultado());
        QCOMPARE(dm.Sessao.HostName, QStringLiteral("outrohost"));
        // The main connection keeps what ConectarBanco gave it.
        QVERIFY(dm.scGeral->Params().contains(QStringLiteral("HostName=localhost")));
    }

    // An SH_USUARIO that is not enciphered text: logged, nothing shown, the dialog stays open.
    void senhaGravadaInvalida()
    {
        // The stored SH_USUARIO is replaced with a value the check cannot handle. The error goes
        // to the log with its context text, while the typed password neither reaches the log nor
        // leaves the field.
        Ambiente amb(QStringLiteral("UPDATE TB_USUARIO SET SH_USUARIO = 'D5ZZ' WHERE NM_LOGIN = 'ADMIN';"),
                     ConfigComLogin(QStringLiteral("Sim")));
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        dlg.show();
        dlg.edSenha->setText(QStringLiteral("segredo-digitado"));
        QTest::keyClick(dlg.edSenha, Qt::Key_Return);
        QVERIFY(mensagens.Mostradas().isEmpty());
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.Resultado());
        const QString log = amb.Log();
        QVERIFY2(log.contains(QStringLiteral("Erro ao autenticar usuario uLogin/btnLoginClick ---> ")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("segredo-digitado")));
        QCOMPARE(dlg.edSenha->text(), QStringLiteral("segredo-digitado"));
    }

    // Another executable name finds no module: code 0, local sign-in even where the module
    // of the system signs in against the domain.
    void outroExecutavel()
    {
        // Domain sign-in is switched on for every module. The executable name "it's-another.bin"
        // gives "IT'S-ANOTHER", which matches no module, so the code is 0 and the sign-in is local
        // and automatic, since there is no Config.ini.
        Ambiente amb(QStringLiteral("UPDATE tb_configuracao SET ps_autenticacao_dominio = 'S';"));
        login::DefinirNomeExecutavel(QStringLiteral("it's-another.bin"));
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        QVERIFY(!dlg.AutenticacaoDominio());
        QCOMPARE(dm.Sessao.CD_MODULO, 0);
        QCOMPARE(dlg.edUsuario->text(), QStringLiteral("ADMIN"));
        dlg.show();
        QTRY_VERIFY(dlg.Resultado());
        QCOMPARE(dm.Sessao.CD_MODULO, 0);
        QCOMPARE(dm.Sessao.ExecutavelModulo, QStringLiteral("IT'S-ANOTHER"));
        QVERIFY(mensagens.Mostradas().isEmpty());
    }

    // Domain sign-in: the name box holds the account of whoever runs the program, lower-cased,
    // and nothing signs in by itself even with UsaLogin other than "Sim".
    void dominioAguardaUsuario()
    {
        // Only module 1 gets domain sign-in, and the session then asks for a sign-in even with
        // UsaLogin=Nao.
        Ambiente amb(QStringLiteral("UPDATE tb_configuracao SET ps_autenticacao_dominio = 'S' WHERE CD_MODULO = 1;"),
                     ConfigComLogin(QStringLiteral("Nao")));
        ui::RoteiroMensagens mensagens;
        TDMGeral dm;
        TdfmLogin dlg;
        QVERIFY(dlg.AutenticacaoDominio());
        QVERIFY(dm.Sessao.SolicitaLogin);
        QVERIFY(!os::NomeContaSistema().isEmpty());
        QCOMPARE(dlg.edUsuario->text(), os::NomeContaSistema().toLower());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::qWait(100);
        QVERIFY(mensagens.Mostradas().isEmpty());
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.cxGroupBox1->isVisible());
    }

    // No usable database: one Portuguese message naming the file ends the start-up (the sign-in
    // routine raises it out of the general data module's creation); the failure is logged too.
    void semBanco_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<bool>("existe");
        // The three broken-file cases: no file, an empty file, and 16384 bytes of 'x'.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("not a database") << QByteArray(16384, 'x') << true;
    }
    void semBanco()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(bool, existe);
        Ambiente amb(QString(), ConfigComLogin(QStringLiteral("Sim")));
        // The delivered copy is deleted and, when the row asks for it, rewritten with the broken
        // content.
        QVERIFY(QFile::remove(amb.banco));
        if (existe) {
            QFile f(amb.banco);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        ui::RoteiroMensagens mensagens;
        RegistrarLogin();
        QString erro;
        // Creation must throw ErroBanco, and the routine is reset on both paths.
        try {
            auto dm = TDMGeral::Criar();
            DefinirRotinaLogin(nullptr);
            QFAIL("sign-in went on without a database");
        } catch (const ErroBanco &e) {
            DefinirRotinaLogin(nullptr);
            erro = e.Mensagem();
        }
        // The routine shows nothing itself. The text travels in the exception, and its first line
        // names the file with native separators.
        QVERIFY(mensagens.Mostradas().isEmpty());  // the start-up shows it, once
        QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível abrir o banco de dados ")), qPrintable(erro));
        QVERIFY2(erro.section(QLatin1Char('\n'), 0, 0).contains(QDir::toNativeSeparators(amb.banco)), qPrintable(erro));
        QVERIFY(amb.Log().contains(QStringLiteral("DMGERAL/ConectarBanco")));
        // The configured password must never be written to the log.
        QVERIFY(!amb.Log().contains(QStringLiteral("pqrwz")));
        // After the failure, the global module accessor still returns null.
        QVERIFY(DMGeral() == nullptr);
    }

    // Closing the dialog without signing in: the general data module is not created.
    void fecharSemEntrar()
    {
        Ambiente amb(QString(), ConfigComLogin(QStringLiteral("Sim")));
        ui::RoteiroMensagens mensagens;
        RegistrarLogin();
        // After 50 ms, the modal sign-in dialog is closed without signing in, so Criar returns
        // null.
        QTimer::singleShot(50, [] {
            if (auto *dlg = qobject_cast<TdfmLogin *>(QApplication::activeModalWidget()))
                dlg->close();
        });
        auto dm = TDMGeral::Criar();
        DefinirRotinaLogin(nullptr);
        QVERIFY(!dm);
    }
};

// The sign-in dialog is a widget, so the full QApplication is needed.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
