// Declaration editor on a shared Firebird server: what one workstation saves the other lists, and a
// save never mixes with another workstation's save or deletion of the same declaration.
#include <QElapsedTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTest>
#include <atomic>
#include <thread>

#include "declaration/Historico.h"
#include "declaration/TelasDeclaracao.h"
#include "declaration/uCnsTAVU.h"
#include "foundation/Autoria.h"
#include "foundation/Configuracao.h"
#include "platform/ui/Mensagens.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/support/AmbienteServidor.h"

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

const QString kSenha = QStringLiteral("s3nh@'compartilhada");

// The workstation "B": its own connection to the shared database.
class OutraEstacao
{
public:
    explicit OutraEstacao(const TSessao &sessao)
    {
        m_conexao.SetParams(TDMModulo::ParametrosModulo(sessao));
        m_conexao.Open();
    }
    db::TSQLConnection *Conexao() { return &m_conexao; }
    void Executar(const QString &sql) { m_conexao.ExecuteDirect(sql); }
    QString Linhas(const QString &sql) { return LinhasDe(&m_conexao, sql); }

private:
    db::TSQLConnection m_conexao;
};

const QString kAlterada = QStringLiteral("Esta declaração foi alterada em outra estação de trabalho");
const QString kExcluida = QStringLiteral("Esta declaração foi excluída em outra estação de trabalho");
const QString kAlteradaNaExclusao = QStringLiteral("A declaração foi alterada em outra estação enquanto era excluída; "
                                                   "nada foi excluído. Abra-a de novo e confira.");
const QString kGravandoNaExclusao = QStringLiteral("A declaração está sendo gravada em outra estação de trabalho, que "
                                                   "ainda não terminou; nada foi excluído.");
const QString kJaExcluida = QStringLiteral("A declaração já não está no banco de dados: outra estação de trabalho a "
                                           "excluiu depois que a lista foi lida. Nada foi excluído por esta estação");

}  // namespace

class TesteCadTAVUServidor : public QObject
{
    Q_OBJECT

    AmbienteServidor m_amb;
    TSessao m_sessao;
    std::unique_ptr<TDMGeral> m_geral;
    std::unique_ptr<TDMModulo> m_modulo;

    // The whole stored declaration, as the other workstation reads it.
    QString Declaracao(OutraEstacao &b, const QString &id)
    {
        return b.Linhas("SELECT * FROM TB_EMPRESA WHERE ID_EMPRESA = " + id) + QStringLiteral(" / ") +
               b.Linhas("SELECT * FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id + " ORDER BY ID_PROPRIETARIO") +
               QStringLiteral(" / ") +
               b.Linhas("SELECT ID_CNAE, IN_PRINCIPAL FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = " + id + " ORDER BY 1") +
               QStringLiteral(" / ") +
               b.Linhas("SELECT ID_ATUACAO FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + id + " ORDER BY 1");
    }

    // Declaration `id` opened in the editor of this workstation and changed there (fancy name, a form
    // of operation, a second owner), not saved yet; nullptr when the owner could not be added.
    std::unique_ptr<TdfmCadTAVU> AlteradaAqui(const QString &id)
    {
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        Definir(tela->cdDados, "NM_FANTASIA", "DA ESTACAO A");
        MarcarFormas(*tela, {3});
        if (!AdicionarProprietario(*tela, QStringLiteral("SOCIA DOIS"), kCpfA))
            return nullptr;
        return tela;
    }

    // A new declaration saved through the editor of this workstation; returns its key.
    QString NovaDeclaracao()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherEmpresa(t);
        MarcarFormas(t, {1, 2});
        db::TSQLQuery q;
        q.SetSQLConnection(m_modulo->scModulo);
        q.SetSQL(QStringLiteral("SELECT FIRST 1 ID_CNAE FROM TB_CNAE ORDER BY ID_CNAE"));
        q.Open();
        if (!AdicionarAtividade(t, q.Fields().first()->AsString(), true) ||
            !AdicionarProprietario(t, QStringLiteral("SOCIO UM"), kCnpjSocio))
            return QString();
        t.sbSalvar->click();
        if (!roteiro.Textos().isEmpty() || t.isVisible())
            return QString();
        return t.cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
    }

private slots:
    void initTestCase()
    {
        if (!ServidorFirebird::Disponivel())
            QSKIP("firebird3.0-server is not installed");
        // The workstation's folder has its own TAVU.FDB: an embedded module connection would open it.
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

    // A declaration saved here is listed there, and keys drawn on both sides never collide.
    void salvaAquiListadaLa()
    {
        OutraEstacao b(m_sessao);
        const QString id = NovaDeclaracao();
        QVERIFY(!id.isEmpty());
        QCOMPARE(b.Linhas("SELECT NM_RAZAO_SOCIAL FROM TB_EMPRESA WHERE ID_EMPRESA = " + id),
                 QStringLiteral("PADARIA D'AVILA LTDA"));
        // The other workstation draws a key in between; this one's next declaration gets another one.
        const qint64 deB = b.Linhas(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 1) FROM RDB$DATABASE")).toLongLong();
        QVERIFY(deB > id.toLongLong());
        const QString proxima = NovaDeclaracao();
        QVERIFY(!proxima.isEmpty());
        QVERIFY(proxima.toLongLong() > deB);
    }

    void mudancaDaOutraEstacao_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("alterada") << "UPDATE TB_EMPRESA SET NM_FANTASIA = 'DA ESTACAO B' WHERE ID_EMPRESA = %1"
                                  << kAlterada;
        // Its save rewrote the row with the same values: its owners or activities may differ.
        QTest::newRow("regravada igual") << "UPDATE TB_EMPRESA SET NM_FANTASIA = NM_FANTASIA WHERE ID_EMPRESA = %1"
                                         << kAlterada;
        QTest::newRow("excluida") << "EXECUTE BLOCK AS BEGIN "
                                     "DELETE FROM TB_PROPRIETARIO WHERE ID_EMPRESA = %1; "
                                     "DELETE FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = %1; "
                                     "DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = %1; "
                                     "DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = %1; END"
                                  << kExcluida;
    }

    // Another workstation saved or deleted the declaration after it was opened here: the save here
    // writes nothing, says so, and the editor stays open with what was typed.
    void mudancaDaOutraEstacao()
    {
        QFETCH(QString, sql);
        QFETCH(QString, mensagem);
        OutraEstacao b(m_sessao);
        const QString id = NovaDeclaracao();
        QVERIFY(!id.isEmpty());
        ui::RoteiroMensagens roteiro;
        auto tela = AlteradaAqui(id);
        QVERIFY(tela);
        TdfmCadTAVU &t = *tela;

        b.Executar(sql.arg(id));
        const QString daOutra = Declaracao(b, id);
        t.sbSalvar->click();
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Atenção"));
        QVERIFY2(roteiro.Textos().first().startsWith(mensagem), qPrintable(roteiro.Textos().first()));
        QVERIFY(roteiro.Textos().first().contains(QStringLiteral("Feche a declaração")));
        QVERIFY(t.isVisible());
        QVERIFY(!t.OcorreuManutencao());
        QCOMPARE(t.cdDados->FieldByName("NM_FANTASIA")->AsString(), QStringLiteral("DA ESTACAO A"));
        QCOMPARE(Declaracao(b, id), daOutra);

        // Saving again changes nothing: only reopening shows the stored declaration.
        roteiro.Limpar();
        t.sbSalvar->click();
        QVERIFY(roteiro.Textos().value(0).startsWith(mensagem));
        QCOMPARE(Declaracao(b, id), daOutra);
        if (mensagem == kExcluida)
            return;
        tela.reset();
        roteiro.Limpar();
        auto reaberta = AbrirEditor(QLatin1Char('A'), id);
        Definir(reaberta->cdDados, "NM_FANTASIA", "REABERTA");
        reaberta->sbSalvar->click();
        QVERIFY2(roteiro.Textos().isEmpty(), qPrintable(roteiro.Textos().join(QLatin1Char('|'))));
        QCOMPARE(b.Linhas("SELECT NM_FANTASIA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), QStringLiteral("REABERTA"));
    }

    // Each workstation's saves leave entries naming that workstation, even while the other holds its
    // own save, entry written, uncommitted: neither waits for the other, and their keys never meet.
    void historicoDeCadaEstacao()
    {
        DefinirNomeEstacao(QStringLiteral("ESTACAO-A"));
        const auto restaurar = qScopeGuard([] { DefinirNomeEstacao(QString()); });
        const QString idB = NovaDeclaracao();
        QVERIFY(!idB.isEmpty());
        std::atomic<int> passo{0};  // 1: B's save and entry written, not committed; 2: A saved; 3: B committed
        const TSessao sessao = m_sessao;
        std::thread estacaoB([&passo, sessao, idB] {
            try {
                OutraEstacao b(sessao);
                b.Conexao()->StartTransaction();
                b.Executar("UPDATE TB_EMPRESA SET NM_FANTASIA = 'DA ESTACAO B' WHERE ID_EMPRESA = " + idB);
                RegistrarHistorico(b.Conexao(), AutorHistorico{QStringLiteral("JOAO"), QStringLiteral("ESTACAO-B")},
                                   idB.toLongLong(), AcaoHistorico::Alterada,
                                   {{QStringLiteral("TB_EMPRESA"), QString(), QStringLiteral("Nome Fantasia"),
                                     QStringLiteral("PADARIA"), QStringLiteral("DA ESTACAO B")}});
                passo = 1;
                for (int i = 0; i < 3000 && passo == 1; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                b.Conexao()->Commit();
                passo = 3;
            } catch (const std::exception &) {
                passo = -1;
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(passo != 0, 10000);
        QCOMPARE(passo.load(), 1);
        const QString idA = NovaDeclaracao();
        passo = 2;
        estacaoB.join();
        QVERIFY(!idA.isEmpty());
        QCOMPARE(passo.load(), 3);

        OutraEstacao b(m_sessao);
        const QString usuarioA = m_geral->Sessao.NM_USUARIO;
        QCOMPARE(b.Linhas("SELECT ID_EMPRESA, TP_ACAO, NM_USUARIO, NM_ESTACAO FROM TB_HISTORICO WHERE ID_EMPRESA IN (" +
                          idA + ", " + idB + ") ORDER BY ID_HISTORICO"),
                 QStringLiteral("%1|I|%3|ESTACAO-A;%1|A|JOAO|ESTACAO-B;%2|I|%3|ESTACAO-A").arg(idB, idA, usuarioA));
        QCOMPARE(b.Linhas("SELECT V.DS_CAMPO, V.DS_ANTIGO, V.DS_NOVO FROM TB_HISTORICO H JOIN TB_HISTORICO_VALOR V ON "
                          "V.ID_HISTORICO = H.ID_HISTORICO WHERE H.NM_ESTACAO = 'ESTACAO-B'"),
                 QStringLiteral("Nome Fantasia|PADARIA|DA ESTACAO B"));
    }

    // Both workstations save the same declaration at once: the other one holds its uncommitted save
    // when this one's starts; this one waits for it, then tells the clerk, and the database holds the
    // other's whole save.
    void gravacoesSimultaneas()
    {
        const QString id = NovaDeclaracao();
        QVERIFY(!id.isEmpty());
        ui::RoteiroMensagens roteiro;
        auto tela = AlteradaAqui(id);
        QVERIFY(tela);
        TdfmCadTAVU &t = *tela;

        std::atomic<int> passo{0};  // 1: B's save is written, not committed; 2: committed; -1: failed
        const TSessao sessao = m_sessao;
        std::thread estacaoB([&passo, sessao, id] {
            try {
                OutraEstacao b(sessao);
                b.Conexao()->StartTransaction();
                b.Executar("UPDATE TB_EMPRESA SET NM_FANTASIA = 'DA ESTACAO B' WHERE ID_EMPRESA = " + id);
                b.Executar("DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + id);
                b.Executar("INSERT INTO TB_EMPRESA_ATUACAO VALUES (5, " + id + ")");
                passo = 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                b.Conexao()->Commit();
                passo = 2;
            } catch (const std::exception &) {
                passo = -1;
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(passo != 0, 10000);
        QCOMPARE(passo.load(), 1);
        QElapsedTimer relogio;
        relogio.start();
        t.sbSalvar->click();
        const qint64 esperou = relogio.elapsed();
        estacaoB.join();
        QCOMPARE(passo.load(), 2);
        QVERIFY2(esperou >= 200, qPrintable(QString::number(esperou)));  // it waited for B's commit

        QCOMPARE(roteiro.Mostradas().size(), 1);
        QVERIFY2(roteiro.Textos().first().startsWith(kAlterada), qPrintable(roteiro.Textos().first()));
        QVERIFY(t.isVisible());
        OutraEstacao b(m_sessao);
        QCOMPARE(b.Linhas("SELECT NM_FANTASIA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), QStringLiteral("DA ESTACAO B"));
        QCOMPARE(b.Linhas("SELECT ID_ATUACAO FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + id), QStringLiteral("5"));
        QCOMPARE(b.Linhas("SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id), QStringLiteral("1"));
    }

    // The other workstation stops in the middle of its save (a frozen machine) and holds the row:
    // this clerk waits no longer than the set time, is told why, keeps what was typed and saves it
    // once the other workstation lets go.
    void estacaoParadaNaoPrende()
    {
        const QString id = NovaDeclaracao();
        QVERIFY(!id.isEmpty());
        const int esperaAntes = db::TSQLConnection::EsperaBloqueio();
        db::TSQLConnection::DefinirEsperaBloqueio(2);
        const auto restaurar = qScopeGuard([esperaAntes] { db::TSQLConnection::DefinirEsperaBloqueio(esperaAntes); });
        ui::RoteiroMensagens roteiro;
        auto tela = AlteradaAqui(id);
        QVERIFY(tela);
        TdfmCadTAVU &t = *tela;

        std::atomic<int> passo{0};  // 1: B holds the row; -1: failed
        std::atomic<bool> soltar{false};
        const TSessao sessao = m_sessao;
        std::thread estacaoB([&passo, &soltar, sessao, id] {
            try {
                OutraEstacao b(sessao);
                b.Conexao()->StartTransaction();
                b.Executar("UPDATE TB_EMPRESA SET NM_FANTASIA = 'DA ESTACAO B' WHERE ID_EMPRESA = " + id);
                passo = 1;
                for (int i = 0; i < 600 && !soltar; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                b.Conexao()->Rollback();
            } catch (const std::exception &) {
                passo = -1;
            }
        });
        const auto juntar = qScopeGuard([&] {
            soltar = true;
            if (estacaoB.joinable())
                estacaoB.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(passo != 0, 10000);
        QCOMPARE(passo.load(), 1);
        QElapsedTimer relogio;
        relogio.start();
        t.sbSalvar->click();
        const qint64 esperou = relogio.elapsed();
        QVERIFY2(esperou >= 1800 && esperou < 8000, qPrintable(QString::number(esperou)));
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Atenção"));
        QVERIFY2(roteiro.Textos().first().startsWith(
                     QStringLiteral("Esta declaração está sendo gravada em outra estação de trabalho")),
                 qPrintable(roteiro.Textos().first()));
        QVERIFY(t.isVisible());
        QCOMPARE(t.cdDados->FieldByName("NM_FANTASIA")->AsString(), QStringLiteral("DA ESTACAO A"));

        // The other workstation gives up its save: the typed work goes in with the next save.
        soltar = true;
        estacaoB.join();
        roteiro.Limpar();
        t.sbSalvar->click();
        QVERIFY2(roteiro.Textos().isEmpty(), qPrintable(roteiro.Textos().join(QLatin1Char('|'))));
        OutraEstacao b(m_sessao);
        QCOMPARE(b.Linhas("SELECT NM_FANTASIA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), QStringLiteral("DA ESTACAO A"));
        QCOMPARE(b.Linhas("SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id), QStringLiteral("2"));
    }

    // "Aplicar em todos os Cadastros com esse Contador" rewrites the open declaration too; that is
    // this editor's own change, and the save after it goes through.
    void aplicarContadorNaoEhOutraEstacao()
    {
        OutraEstacao b(m_sessao);
        const QString id = NovaDeclaracao();
        QVERIFY(!id.isEmpty());
        b.Executar("UPDATE TB_EMPRESA SET NM_CONTADOR = 'JOAO CONTADOR', NR_CRC_CONTADOR = 'SC-777', "
                   "DS_LOGRADOURO_CONTADOR = 'RUA DO CONTADOR', NR_LOGRADOURO_CONTADOR = '1', "
                   "NM_BAIRRO_CONTADOR = 'CENTRO', NR_CEP_CONTADOR = '88000200', "
                   "DS_EMAIL_CONTADOR = 'contador@exemplo.com.br', NR_FONE_CONTADOR = '4833221100', "
                   "NM_CIDADE_CONTADOR = 'FLORIANOPOLIS', UF_CIDADE_CONTADOR = 'SC', "
                   "DS_COMPLEMENTO_CONTADOR = 'SALA 1' WHERE ID_EMPRESA = " + id);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        TdfmCadTAVU &t = *tela;
        Definir(t.cdDados, "NM_CONTADOR", "MARIA CONTADORA");
        roteiro.Responder(Botao::Sim);
        t.btnAtualizaContador->click();
        QCOMPARE(b.Linhas("SELECT NM_CONTADOR FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), QStringLiteral("MARIA CONTADORA"));
        Definir(t.cdDados, "NM_FANTASIA", "DEPOIS DO CONTADOR");
        t.sbSalvar->click();
        QVERIFY2(roteiro.Textos().size() == 1, qPrintable(roteiro.Textos().join(QLatin1Char('|'))));
        QCOMPARE(roteiro.Textos(), QStringList({QStringLiteral("Confirma atualização nos demais cadastros desse Contador?")}));
        QVERIFY(!t.isVisible());
        QCOMPARE(b.Linhas("SELECT NM_FANTASIA, NM_CONTADOR FROM TB_EMPRESA WHERE ID_EMPRESA = " + id),
                 QStringLiteral("DEPOIS DO CONTADOR|MARIA CONTADORA"));

        // Had another workstation saved the declaration before, the save still tells the clerk.
        auto outra = AbrirEditor(QLatin1Char('A'), id);
        b.Executar("UPDATE TB_EMPRESA SET NM_FANTASIA = 'DA ESTACAO B' WHERE ID_EMPRESA = " + id);
        Definir(outra->cdDados, "NM_CONTADOR", "JOSE CONTADOR");
        roteiro.Limpar();
        roteiro.Responder(Botao::Sim);
        outra->btnAtualizaContador->click();
        outra->sbSalvar->click();
        QVERIFY(roteiro.Textos().value(1).startsWith(kAlterada));
        QCOMPARE(b.Linhas("SELECT NM_FANTASIA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), QStringLiteral("DA ESTACAO B"));
    }

    void exclusaoEncontraGravacao_data()
    {
        QTest::addColumn<QString>("outra");  // what the other workstation does, and when
        QTest::addColumn<bool>("excluida");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("gravação confirmada durante a espera") << "confirma" << false << kAlteradaNaExclusao;
        QTest::newRow("gravação desfeita durante a espera") << "desiste" << true << QString();
        QTest::newRow("estação parada no meio da gravação") << "parada" << false << kGravandoNaExclusao;
        QTest::newRow("gravação confirmada com a pergunta na tela") << "pergunta" << false << kAlteradaNaExclusao;
        QTest::newRow("excluída na outra estação depois de listada") << "antes" << false << kJaExcluida;
    }

    // A deletion confirmed in the list meets the other workstation's save of the same declaration:
    // either the declaration is deleted whole, or the clerk reads that nothing was deleted and why,
    // and the other workstation's save is what the database holds.
    void exclusaoEncontraGravacao()
    {
        QFETCH(QString, outra);
        QFETCH(bool, excluida);
        QFETCH(QString, mensagem);
        const QString id = NovaDeclaracao();
        QVERIFY(!id.isEmpty());
        const int esperaAntes = db::TSQLConnection::EsperaBloqueio();
        db::TSQLConnection::DefinirEsperaBloqueio(2);
        const auto restaurar = qScopeGuard([esperaAntes] { db::TSQLConnection::DefinirEsperaBloqueio(esperaAntes); });
        const QString gravacaoB = "EXECUTE BLOCK AS BEGIN "
                                  "UPDATE TB_EMPRESA SET NM_FANTASIA = 'DA ESTACAO B' WHERE ID_EMPRESA = " + id + "; "
                                  "DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + id + "; "
                                  "INSERT INTO TB_EMPRESA_ATUACAO VALUES (5, " + id + "); END";

        TdfmCnsTAVU lista;
        lista.show();
        QVERIFY(lista.ClientMaster()->Locate(QStringLiteral("ID_EMPRESA"), id.toLongLong()));

        // The other workstation's save, held open in a thread of its own until it is told how to end.
        std::atomic<int> passo{0};  // 1: written, not committed; 2: ended; -1: failed
        std::atomic<bool> soltar{false};
        const TSessao sessao = m_sessao;
        std::thread estacaoB;
        const auto juntar = qScopeGuard([&] {
            soltar = true;
            if (estacaoB.joinable())
                estacaoB.join();
        });
        if (outra == QLatin1String("confirma") || outra == QLatin1String("desiste") || outra == QLatin1String("parada")) {
            estacaoB = std::thread([&passo, &soltar, sessao, gravacaoB, outra] {
                try {
                    OutraEstacao b(sessao);
                    b.Conexao()->StartTransaction();
                    b.Executar(gravacaoB);
                    passo = 1;
                    const int ciclos = outra == QLatin1String("parada") ? 600 : 15;
                    for (int i = 0; i < ciclos && !soltar; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    outra == QLatin1String("confirma") ? b.Conexao()->Commit() : b.Conexao()->Rollback();
                    passo = 2;
                } catch (const std::exception &) {
                    passo = -1;
                }
            });
            QTRY_VERIFY_WITH_TIMEOUT(passo != 0, 10000);
            QCOMPARE(passo.load(), 1);
        } else if (outra == QLatin1String("antes")) {
            OutraEstacao b(m_sessao);
            b.Executar("DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + id);
            b.Executar("DELETE FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = " + id);
            b.Executar("DELETE FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id);
            b.Executar("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = " + id);
        }

        ui::RoteiroMensagens roteiro;
        roteiro.Responder(Botao::Sim);
        bool perguntou = false;
        roteiro.AoMostrar([&](const ui::Mensagem &m) {
            if (perguntou || !m.texto.startsWith(QStringLiteral("Confirma a exclusão")))
                return;
            perguntou = true;
            if (outra == QLatin1String("pergunta")) {
                OutraEstacao b(m_sessao);
                b.Executar(gravacaoB);
            }
        });
        QElapsedTimer relogio;
        relogio.start();
        lista.tbExcluir->click();
        const qint64 esperou = relogio.elapsed();
        soltar = outra != QLatin1String("parada") ? soltar.load() : true;
        if (estacaoB.joinable())
            estacaoB.join();
        QVERIFY(passo != -1);

        const QStringList textos = roteiro.Textos();
        QStringList esperados;
        if (outra != QLatin1String("antes"))
            esperados << QStringLiteral("Confirma a exclusão");
        if (!mensagem.isEmpty())
            esperados << mensagem;
        QVERIFY2(textos.size() == esperados.size(), qPrintable(textos.join(QStringLiteral(" | "))));
        for (int i = 0; i < textos.size(); ++i)
            QVERIFY2(textos.at(i).startsWith(esperados.at(i)), qPrintable(textos.at(i)));
        if (outra == QLatin1String("parada"))
            QVERIFY2(esperou >= 1800 && esperou < 8000, qPrintable(QString::number(esperou)));
        QVERIFY(!m_modulo->scModulo->InTransaction());

        OutraEstacao b(m_sessao);
        const QString empresa = b.Linhas("SELECT NM_FANTASIA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id);
        const QString filhos = b.Linhas("SELECT (SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id +
                                        "), (SELECT COUNT(*) FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = " + id +
                                        "), (SELECT LIST(ID_ATUACAO) FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + id +
                                        ") FROM RDB$DATABASE");
        if (excluida || outra == QLatin1String("antes")) {
            QCOMPARE(empresa, QString());
            QCOMPARE(filhos, QStringLiteral("0|0|"));
            return;
        }
        // Nothing deleted: the declaration as the other workstation left it, children and all.
        const bool bGravou = outra != QLatin1String("parada");
        QCOMPARE(empresa, bGravou ? QStringLiteral("DA ESTACAO B") : QStringLiteral("PADARIA"));
        QCOMPARE(filhos, bGravou ? QStringLiteral("1|1|5") : QStringLiteral("1|1|1,2"));
        QVERIFY(lista.ClientMaster()->Locate(QStringLiteral("ID_EMPRESA"), id.toLongLong()));
    }
};

QTEST_MAIN(TesteCadTAVUServidor)
#include "test_cad_tavu_servidor.moc"
