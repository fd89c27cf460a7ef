// Domain sign-in against a real OpenLDAP server on loopback (TLS with a throw-away certificate).
#include "foundation/uDMGeral.h"
#include "foundation/uLog.h"
#include "platform/ui/Mensagens.h"
#include "session/uLogin.h"
#include "tests/support/Slapd.h"
#include "tests/session/AmbienteSessao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;
using teste::Slapd;

namespace {

// Password given to directory user maria in initTestCase; rows type it to sign in, and every log
// is checked not to contain it.
const char *const kSenhaMaria = "Segredo#1";

// Config.ini of the domain sign-in: off by itself, and the directory at `servidor` when given.
QString ConfigDominio(const QString &servidor, const QString &ca, const QString &tempoLimite)
{
    QString config = QStringLiteral("[Config]\nUsaLogin=Nao\n");
    // Only a null `servidor` drops the [Dominio] section (the "not configured" case passes
    // QString()); an empty but non-null string would still write the section with a blank
    // Servidor.
    if (!servidor.isNull())
        config += QStringLiteral("[Dominio]\nServidor=%1\nNomeBind=%2\nCertificadoCA=%3\nTempoLimite=%4\n")
                      .arg(servidor, Slapd::ModeloDN(), ca, tempoLimite);
    return config;
}

// Program folder with the delivered database, domain sign-in on for the module, two users of the
// directory, and a Config.ini pointing at `servidor`.
class Ambiente : public teste::PastaPrograma
{
public:
    // TempoLimite defaults to "1", the one-second limit that diretorioIndisponivel relies on for
    // its silent server. The script gives maria a NULL SH_USUARIO and stores Jose with a capital
    // J, so typed case matters when the table row is looked up.
    Ambiente(const QString &servidor, const QString &ca, const QString &tempoLimite = QStringLiteral("1"))
        : PastaPrograma(QStringLiteral(
                            "UPDATE tb_configuracao SET ps_autenticacao_dominio = 'S' WHERE CD_MODULO = 1;\n"
                            "INSERT INTO TB_USUARIO (CD_USUARIO, NM_LOGIN, NM_USUARIO, SH_USUARIO) VALUES (2, 'maria', 'Maria Silva', NULL);\n"
                            "INSERT INTO TB_USUARIO (CD_USUARIO, NM_LOGIN, NM_USUARIO, SH_USUARIO) VALUES (3, 'Jose', 'José Souza', 'ZZ');\n"),
                        ConfigDominio(servidor, ca, tempoLimite))
    {
    }
};

// Outcome of one sign-in attempt, read back after the dialog has handled the key press.
struct Tentativa
{
    bool aceito = false;
    QStringList mensagens;
    QString nomeSessao;
    qint64 ms = 0;
};

// Each call builds its own message script, data module and dialog, so no session state carries
// over from an earlier attempt. Return in the password field triggers the sign-in synchronously.
Tentativa Entrar(const QString &usuario, const QString &senha)
{
    ui::RoteiroMensagens roteiro;
    TDMGeral dm;
    TdfmLogin dlg;
    dlg.show();
    dlg.edUsuario->setText(usuario);
    dlg.edSenha->setText(senha);
    QElapsedTimer relogio;
    // The timer starts just before the key press, so `ms` covers only the sign-in and not the
    // dialog setup.
    relogio.start();
    QTest::keyClick(dlg.edSenha, Qt::Key_Return);
    Tentativa t;
    t.ms = relogio.elapsed();
    t.aceito = dlg.Resultado();
    t.mensagens = roteiro.Textos();
    // Read even on refusal: the "wrong password" row expects "Maria Silva" here, so the session
    // name is filled from the table row before the directory refuses.
    t.nomeSessao = dm.Sessao.NM_USUARIO;
    return t;
}

}  // namespace

class TestLoginDominio : public QObject
{
    Q_OBJECT

private:
    // Shared by every test function. It is started once in initTestCase and stopped by
    // diretorioParado, which is declared last because Qt runs slots in declaration order.
    Slapd m_slapd;

private slots:
    void initTestCase()
    {
        QVERIFY2(Slapd::Disponivel(), "slapd, slapadd and openssl must be installed");
        QVERIFY2(m_slapd.Iniciar({{QStringLiteral("maria"), QString::fromLatin1(kSenhaMaria)},
                                  {QStringLiteral("jose"), QStringLiteral("outra")}}),
                 qPrintable(m_slapd.Erro()));
    }

    void bind_data()
    {
        QTest::addColumn<bool>("startTls");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("nomeSessao");
        // startTls true selects UrlLdap (plain port, StartTLS); false selects UrlLdaps.
        QTest::newRow("ldaps, right password") << false << "maria" << kSenhaMaria << true << "Maria Silva";
        QTest::newRow("starttls, right password") << true << "maria" << kSenhaMaria << true << "Maria Silva";
        // Differs from kSenhaMaria only in the first letter's case, so it is refused, yet the
        // session name is still set.
        QTest::newRow("wrong password") << false << "maria" << "segredo#1" << false << "Maria Silva";
        // The row is found by the name as typed; the directory gets it in lower case.
        QTest::newRow("name lower-cased for the directory") << false << "Jose" << "outra" << true << "José Souza";
        // No table row is "MARIA", so it is refused with an empty session name, even though the
        // lower-cased name would pass the directory.
        QTest::newRow("name as typed for the table") << false << "MARIA" << kSenhaMaria << false << "";
        // The stored password plays no part in domain sign-in.
        QTest::newRow("local password ignored") << false << "ADMIN" << "pqrwz" << false << "Administrador";
        // The comma would add another RDN to the bind DN; the attempt must be refused.
        QTest::newRow("name that escapes the DN") << false << "maria,ou=people" << kSenhaMaria << false << "";
    }
    void bind()
    {
        QFETCH(bool, startTls);
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(bool, aceito);
        QFETCH(QString, nomeSessao);
        // `amb` lives until the end of the function so its log can still be read for the password
        // check.
        Ambiente amb(startTls ? m_slapd.UrlLdap() : m_slapd.UrlLdaps(), m_slapd.ArquivoCA());
        const Tentativa t = Entrar(usuario, senha);
        QCOMPARE(t.aceito, aceito);
        // A refusal shows exactly the generic message; an acceptance shows none.
        QCOMPARE(t.mensagens, aceito ? QStringList() : QStringList{QStringLiteral("Usuário ou senha inválidos!")});
        QCOMPARE(t.nomeSessao, nomeSessao);
        QVERIFY(!amb.Log().contains(senha));
    }

    void sessaoAposEntrar()
    {
        Ambiente amb(m_slapd.UrlLdaps(), m_slapd.ArquivoCA());
        ui::RoteiroMensagens roteiro;
        TDMGeral dm;
        TdfmLogin dlg;
        dlg.show();
        dlg.edUsuario->setText(QStringLiteral("Jose"));
        dlg.edSenha->setText(QStringLiteral("outra"));
        QTest::keyClick(dlg.edSenha, Qt::Key_Return);
        QVERIFY(dlg.Resultado());
        QCOMPARE(dm.Sessao.NM_USUARIO, QStringLiteral("José Souza"));
        // 3 is Jose's CD_USUARIO from the inserted row, and module 1 is the one whose domain
        // sign-in the script turned on.
        QCOMPARE(dm.Sessao.CD_USUARIO, 3);
        QCOMPARE(dm.Sessao.CD_MODULO, 1);
        QVERIFY(dm.Sessao.SolicitaLogin);
    }

    // A directory that cannot be reached refuses like a wrong password, within the limit, and
    // the reason goes to the log for support.
    void diretorioIndisponivel_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("closed port") << 0;
        QTest::newRow("silent server") << 1;
        QTest::newRow("not configured") << 2;
        QTest::newRow("certificate of another authority") << 3;
    }
    void diretorioIndisponivel()
    {
        QFETCH(int, caso);
        // Both helpers are created for every row so they outlive `amb`; only the silent-server and
        // foreign-certificate cases use them.
        teste::PortaMuda muda;
        QTemporaryDir outra;
        QString servidor = m_slapd.UrlLdaps();
        QString ca = m_slapd.ArquivoCA();
        if (caso == 0)
            servidor = QStringLiteral("ldaps://127.0.0.1:%1/").arg(teste::PortaLivre());
        else if (caso == 1)
            servidor = QStringLiteral("127.0.0.1:%1").arg(muda.Porta());
        else if (caso == 2)
            servidor = QString();
        else {
            QString erro;
            // A separately generated authority, so the CA file handed to sign-in does not match
            // slapd's server certificate.
            QVERIFY2(Slapd::GerarCertificado(outra.path(), QStringLiteral("outra"), &erro), qPrintable(erro));
            ca = outra.filePath(QStringLiteral("outra.pem"));
        }
        Ambiente amb(servidor, ca);
        const Tentativa t = Entrar(QStringLiteral("maria"), QString::fromLatin1(kSenhaMaria));
        QVERIFY(!t.aceito);
        QCOMPARE(t.mensagens, QStringList{QStringLiteral("Usuário ou senha inválidos!")});
        // Limit of 1 s in Config.ini; without one a silent server would hold the dialog indefinitely.
        QVERIFY2(t.ms < 20000, qPrintable(QString::number(t.ms)));
        const QString log = amb.Log();
        // The failure reason must be logged under the handler name, while the password stays out
        // of the log.
        QVERIFY2(log.contains(QStringLiteral("uLogin/btnLoginClick")), qPrintable(log));
        QVERIFY(!log.contains(QString::fromLatin1(kSenhaMaria)));
    }

    // Last: the server of the other cases goes down.
    void diretorioParado()
    {
        Ambiente amb(m_slapd.UrlLdaps(), m_slapd.ArquivoCA());
        // Succeeding first with the same configuration proves the later refusal comes only from
        // stopping the server.
        QVERIFY(Entrar(QStringLiteral("maria"), QString::fromLatin1(kSenhaMaria)).aceito);
        // The server stays stopped for the rest of the run, so no test may follow this one.
        m_slapd.Parar();
        QVERIFY(!m_slapd.Rodando());
        const Tentativa t = Entrar(QStringLiteral("maria"), QString::fromLatin1(kSenhaMaria));
        QVERIFY(!t.aceito);
        QCOMPARE(t.mensagens, QStringList{QStringLiteral("Usuário ou senha inválidos!")});
    }
};

QTEST_MAIN(TestLoginDominio)
#include "test_login_dominio.moc"
