// The server goes away under an open declaration editor: each save tried meanwhile gets one message
// and keeps what was typed, the program connects again by itself once the server is back, and a
// save whose commit reply was lost is reported as it really ended, never written twice.
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <thread>

#include "declaration/TelasDeclaracao.h"
#include "declaration/uCnsTAVU.h"
#include "foundation/Configuracao.h"
#include "platform/ui/Mensagens.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/Balconista.h"
#include "tests/support/AmbienteServidor.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

const QString kSenha = QStringLiteral("s3nh@queda");
const QString kNaoGravada = QStringLiteral("A declaração não foi gravada: a conexão com o servidor foi perdida antes");
const QString kAusente = QStringLiteral("foi perdida e ainda não pôde ser refeita: o servidor não responde");
const QString kGravada = QStringLiteral("A declaração foi gravada. A conexão com o servidor foi perdida logo depois");
const QString kIncerta = QStringLiteral("A conexão com o servidor foi perdida no fim da gravação e o servidor ainda "
                                        "não responde: não é possível saber agora se a declaração foi gravada.");
const QString kAindaIncerta = QStringLiteral("O servidor ainda não responde, e não é possível saber se a gravação anterior");
const QString kJaGravada = QStringLiteral("A declaração já estava gravada: a gravação feita quando a conexão");

}  // namespace

class TesteCadTAVUQueda : public QObject
{
    Q_OBJECT

    AmbienteServidor m_amb;
    TSessao m_sessao;
    std::unique_ptr<TDMGeral> m_geral;
    std::unique_ptr<TDMModulo> m_modulo;

    // What the database holds, read on a connection of its own (another workstation's view).
    QString Linhas(const QString &sql)
    {
        db::TSQLConnection c;
        c.SetParams(TDMModulo::ParametrosModulo(m_sessao));
        return LinhasDe(&c, sql);
    }

    // A new declaration every rule accepts, filled in but not saved; nullptr when a sub-form refused.
    std::unique_ptr<TdfmCadTAVU> NovaPreenchida()
    {
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherEmpresa(*tela);
        MarcarFormas(*tela, {1, 2});
        const QString cnae = ValorDe(m_modulo->scModulo, QStringLiteral("SELECT FIRST 1 ID_CNAE FROM TB_CNAE ORDER BY 1"));
        if (!AdicionarAtividade(*tela, cnae, true) || !AdicionarProprietario(*tela, QStringLiteral("SOCIO UM"), kCnpjSocio))
            return nullptr;
        return tela;
    }

    QString NovaDeclaracao()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = NovaPreenchida();
        if (!tela)
            return QString();
        tela->sbSalvar->click();
        if (!roteiro.Textos().isEmpty() || tela->isVisible())
            return QString();
        return tela->cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
    }

    static QWidget *Fantasia(TdfmCadTAVU &t) { return t.findChild<QWidget *>(QStringLiteral("DBEdit8")); }

    static QString Mostradas(const ui::RoteiroMensagens &r) { return r.Textos().join(QStringLiteral(" | ")); }

private slots:
    void initTestCase()
    {
        if (!ServidorFirebird::Disponivel())
            QSKIP("firebird3.0-server is not installed");
        m_amb.Iniciar({QStringLiteral("estacao")}, kSenha);
        m_sessao = m_amb.Sessao();
        QVERIFY(ModuloNoServidor(m_sessao));
        DefinirSenhaBanco(kSenha);
        ConectarModulos(SessaoNaTela(11, m_sessao), m_geral, m_modulo);
        RegistrarTelasDeclaracao();
    }

    void cleanupTestCase()
    {
        m_modulo.reset();
        m_geral.reset();
        m_amb.Encerrar();
    }

    // Every test leaves the server running for the next one.
    void cleanup()
    {
        db::TSQLConnection::PerderRespostaDoProximoCommit(nullptr);
        bool atende = true;
        try {
            Linhas(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        } catch (const std::exception &) {
            atende = false;
        }
        if (!atende)
            QVERIFY2(m_amb.ReiniciarServidor(), qPrintable(m_amb.ErroServidor()));
    }

    void editorAbertoSobreviveAQueda_data()
    {
        QTest::addColumn<bool>("matar");
        QTest::newRow("servidor parado") << false;
        QTest::newRow("servidor morto (SIGKILL)") << true;
    }

    // The server goes away with typed changes on screen: two saves tried meanwhile each say once that
    // nothing was saved and keep the work; once the server is back the same editor saves it, and the
    // list and the editor open again on this program's connections.
    void editorAbertoSobreviveAQueda()
    {
        QFETCH(bool, matar);
        const QString id = NovaDeclaracao();
        QVERIFY(!id.isEmpty());
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        Balconista clerk(*tela);
        const QString digitada = QStringLiteral("DIGITADA NA QUEDA %1").arg(matar);
        clerk.Substituir(Fantasia(*tela), digitada);

        matar ? m_amb.MatarServidor() : m_amb.PararServidor();
        for (int tentativa = 1; tentativa <= 2; ++tentativa) {
            roteiro.Limpar();
            clerk.Apertar(tela->sbSalvar);
            QVERIFY2(roteiro.Textos().size() == 1, qPrintable(Mostradas(roteiro)));
            QVERIFY2(roteiro.Textos().first().startsWith(kNaoGravada), qPrintable(Mostradas(roteiro)));
            // The second try at the latest finds the server still away.
            if (tentativa == 2)
                QVERIFY2(roteiro.Textos().first().contains(kAusente), qPrintable(Mostradas(roteiro)));
            QVERIFY(tela->isVisible());
            QCOMPARE(tela->cdDados->FieldByName(QStringLiteral("NM_FANTASIA"))->AsString(), digitada);
        }

        QVERIFY2(m_amb.ReiniciarServidor(), qPrintable(m_amb.ErroServidor()));
        roteiro.Limpar();
        clerk.Apertar(tela->sbSalvar);
        QVERIFY2(roteiro.Textos().isEmpty(), qPrintable(Mostradas(roteiro)));
        QVERIFY(!tela->isVisible());
        QCOMPARE(Linhas("SELECT NM_FANTASIA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), digitada);
        QCOMPARE(Linhas("SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id), QStringLiteral("1"));
        tela.reset();

        TdfmCnsTAVU lista;
        lista.show();
        QVERIFY(lista.ClientMaster()->Locate(QStringLiteral("ID_EMPRESA"), id.toLongLong()));
        QCOMPARE(lista.ClientMaster()->FieldByName(QStringLiteral("NM_FANTASIA"))->AsString(), digitada);
        auto reaberta = AbrirEditor(QLatin1Char('A'), id);
        QCOMPARE(reaberta->cdDados->FieldByName(QStringLiteral("NM_FANTASIA"))->AsString(), digitada);
        // New keys come from the main connection, which met the loss only now.
        QVERIFY(!NovaDeclaracao().isEmpty());
        QVERIFY2(roteiro.Textos().isEmpty(), qPrintable(Mostradas(roteiro)));
    }

    void respostaDoCommitPerdida_data()
    {
        QTest::addColumn<bool>("nova");
        QTest::addColumn<bool>("servidorCai");
        QTest::newRow("alterada, resposta perdida") << false << false;
        QTest::newRow("alterada, servidor morto depois do commit") << false << true;
        QTest::newRow("nova, resposta perdida") << true << false;
        QTest::newRow("nova, servidor morto depois do commit") << true << true;
    }

    // The engine commits the save, then the connection goes before the reply is read. With the server
    // still there the program finds the save's mark at once and says the declaration was saved; with
    // the server gone it says it cannot know yet, and the next save, once the server is back, finds
    // the mark instead of saving a second time.
    void respostaDoCommitPerdida()
    {
        QFETCH(bool, nova);
        QFETCH(bool, servidorCai);
        const QString digitada = QStringLiteral("RESPOSTA PERDIDA %1%2").arg(nova).arg(servidorCai);
        std::unique_ptr<TdfmCadTAVU> tela;
        if (nova) {
            tela = NovaPreenchida();
        } else {
            const QString id = NovaDeclaracao();
            QVERIFY(!id.isEmpty());
            tela = AbrirEditor(QLatin1Char('A'), id);
        }
        QVERIFY(tela);
        ui::RoteiroMensagens roteiro;
        Balconista clerk(*tela);
        clerk.Substituir(Fantasia(*tela), digitada);
        const QString empresas = Linhas(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA"));

        db::TSQLConnection::PerderRespostaDoProximoCommit([this, servidorCai] {
            if (servidorCai)
                m_amb.MatarServidor();
        });
        clerk.Apertar(tela->sbSalvar);
        QVERIFY2(roteiro.Textos().size() == 1, qPrintable(Mostradas(roteiro)));
        if (servidorCai) {
            QVERIFY2(roteiro.Textos().first().startsWith(kIncerta), qPrintable(Mostradas(roteiro)));
            QVERIFY(!roteiro.Textos().first().contains(QStringLiteral("nada foi alterado")));
            QVERIFY(tela->isVisible());
            QCOMPARE(tela->cdDados->FieldByName(QStringLiteral("NM_FANTASIA"))->AsString(), digitada);
            roteiro.Limpar();
            clerk.Apertar(tela->sbSalvar);
            QVERIFY2(roteiro.Textos().size() == 1 && roteiro.Textos().first().startsWith(kAindaIncerta),
                     qPrintable(Mostradas(roteiro)));
            QVERIFY(tela->isVisible());

            QVERIFY2(m_amb.ReiniciarServidor(), qPrintable(m_amb.ErroServidor()));
            roteiro.Limpar();
            clerk.Apertar(tela->sbSalvar);
            QVERIFY2(roteiro.Textos().size() == 1 && roteiro.Textos().first().startsWith(kJaGravada),
                     qPrintable(Mostradas(roteiro)));
        } else {
            QVERIFY2(roteiro.Textos().first().startsWith(kGravada), qPrintable(Mostradas(roteiro)));
        }
        QVERIFY(!tela->isVisible());
        QVERIFY(tela->OcorreuManutencao());
        QCOMPARE(Linhas("SELECT COUNT(*) FROM TB_EMPRESA WHERE NM_FANTASIA = '" + digitada + "'"), QStringLiteral("1"));
        QCOMPARE(Linhas(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA")).toInt(), empresas.toInt() + (nova ? 1 : 0));
        QCOMPARE(Linhas(QStringLiteral("SELECT COUNT(*) FROM TB_GRAVACAO")), QStringLiteral("0"));
    }

    // The server killed at spread moments of a save: whatever the moment, what the clerk reads agrees
    // with what the database holds, and after the server is back the typed work ends up stored once.
    void mortoEmMomentosVariados()
    {
        const QString id = NovaDeclaracao();
        QVERIFY(!id.isEmpty());
        const QString proprietarios = Linhas("SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id);
        QMap<QString, int> desfechos;
        for (int atraso = 0; atraso <= 60; atraso += 4) {
            try {
                UmaQueda(id, atraso, proprietarios, desfechos);
            } catch (const std::exception &e) {
                QFAIL(qPrintable(QStringLiteral("%1 ms: %2").arg(atraso).arg(QString::fromUtf8(e.what()))));
            }
            if (QTest::currentTestFailed())
                return;
        }
        // A mark whose removal met the loss goes with the next save's. One killed between the removal
        // and its commit (which the driver does not report) waits for the week-old sweep: at most one
        // such mark per kill.
        QVERIFY(!NovaDeclaracao().isEmpty());
        QVERIFY(Linhas(QStringLiteral("SELECT COUNT(*) FROM TB_GRAVACAO")).toInt() <= 60 / 4 + 1);
        for (auto it = desfechos.cbegin(); it != desfechos.cend(); ++it)
            qInfo("%s: %d", qPrintable(it.key()), it.value());
    }

private:
    // One save of declaration `id` with the server killed `atraso` ms after the clerk presses Salvar.
    void UmaQueda(const QString &id, int atraso, const QString &proprietarios, QMap<QString, int> &desfechos)
    {
        {
            ui::RoteiroMensagens roteiro;
            auto tela = AbrirEditor(QLatin1Char('A'), id);
            Balconista clerk(*tela);
            const QString digitada = QStringLiteral("MORTO APOS %1 MS").arg(atraso);
            clerk.Substituir(Fantasia(*tela), digitada);
            const qint64 pid = m_amb.PidServidor();
            QVERIFY(pid > 0);
            std::thread matador([pid, atraso] {
                std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
                ::kill(pid_t(pid), SIGKILL);
            });
            clerk.Apertar(tela->sbSalvar);
            matador.join();
            m_amb.MatarServidor();  // reaps the killed process
            const QString texto = roteiro.Textos().value(0);
            QVERIFY2(roteiro.Textos().size() <= 1, qPrintable(Mostradas(roteiro)));
            QVERIFY2(m_amb.ReiniciarServidor(), qPrintable(m_amb.ErroServidor()));
            const QString gravada = Linhas("SELECT NM_FANTASIA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id);

            QString desfecho;
            if (texto.isEmpty() || texto.startsWith(kGravada)) {
                desfecho = texto.isEmpty() ? QStringLiteral("gravada antes da queda") : QStringLiteral("gravada, resposta perdida");
                QCOMPARE(gravada, digitada);
                QVERIFY(!tela->isVisible());
            } else if (texto.startsWith(kNaoGravada) || texto.startsWith(kIncerta)) {
                desfecho = texto.startsWith(kNaoGravada) ? QStringLiteral("não gravada") : QStringLiteral("incerta");
                if (texto.startsWith(kNaoGravada))
                    QVERIFY2(gravada != digitada, qPrintable(texto));
                QVERIFY(tela->isVisible());
                QCOMPARE(tela->cdDados->FieldByName(QStringLiteral("NM_FANTASIA"))->AsString(), digitada);
                // Saved again with the server back: stored, once, whichever way the first one ended.
                roteiro.Limpar();
                clerk.Apertar(tela->sbSalvar);
                QVERIFY2(roteiro.Textos().isEmpty() || roteiro.Textos().first().startsWith(kJaGravada),
                         qPrintable(Mostradas(roteiro)));
                if (!roteiro.Textos().isEmpty())
                    desfecho += QStringLiteral(" (já gravada)");
                QVERIFY(!tela->isVisible());
                QCOMPARE(Linhas("SELECT NM_FANTASIA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), digitada);
            } else {
                QFAIL(qPrintable(QStringLiteral("unexpected message: ") + texto));
            }
            ++desfechos[desfecho];
            QCOMPARE(Linhas("SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id), proprietarios);
            // A kill between the commit and the removal of the mark leaves it behind (for the next
            // save, or, when the removal's own commit is what the kill met, for the week's sweep):
            // at most one mark per kill so far.
            QVERIFY(Linhas(QStringLiteral("SELECT COUNT(*) FROM TB_GRAVACAO")).toInt() <= atraso / 4 + 1);
        }
    }
};

QTEST_MAIN(TesteCadTAVUQueda)
#include "test_cad_tavu_queda.moc"
