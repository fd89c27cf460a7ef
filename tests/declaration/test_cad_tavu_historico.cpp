// The history of a declaration: what each save of the editor leaves, typed as a clerk types; nothing
// for a save that changes nothing or is rolled back; and the structure step of a database in use.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include <QTimer>
#include <QTest>

#include "declaration/DiferencasDeclaracao.h"
#include "declaration/Historico.h"
#include "declaration/TelasDeclaracao.h"
#include "declaration/uHistoricoTAVU.h"
#include "foundation/Autoria.h"
#include "foundation/uDMGeral.h"
#include "foundation/uLog.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/Balconista.h"
#include "tests/maintenance/ApoioManutencao.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

// A row in TB_TRAVA_GRAVACAO makes the engine refuse any change of a company row.
const char *const kFixture = R"SQL(
CREATE TABLE TB_TRAVA_GRAVACAO (X INTEGER);
CREATE EXCEPTION EX_GRAVACAO 'gravacao recusada pelo banco';
COMMIT;
SET TERM ^ ;
CREATE TRIGGER TR_TRAVA_GRAVACAO FOR TB_EMPRESA BEFORE UPDATE AS BEGIN
  IF (EXISTS (SELECT 1 FROM TB_TRAVA_GRAVACAO)) THEN EXCEPTION EX_GRAVACAO;
END^
SET TERM ; ^
COMMIT;
)SQL";

QString Texto(const QList<ValorAlterado> &valores)
{
    QStringList l;
    for (const ValorAlterado &v : valores)
        l << QStringLiteral("%1|%2|%3|%4|%5").arg(v.tabela, v.linha, v.campo, v.antigo, v.novo);
    return l.join(QLatin1Char('\n'));
}

// The module connection in the open: the structure step and the lock take it.
class AmbienteHistorico : public AmbienteDeclaracao
{
public:
    using AmbienteModulos::Conexao;
};

}  // namespace

class TesteCadTAVUHistorico : public QObject
{
    Q_OBJECT
    AmbienteHistorico m_amb;

    QString Entradas(const QString &id)
    {
        return m_amb.Linhas(QStringLiteral("SELECT TP_ACAO, NM_USUARIO, NM_ESTACAO, COALESCE(DS_ORIGEM, '') FROM "
                                           "TB_HISTORICO WHERE ID_EMPRESA = %1 ORDER BY ID_HISTORICO")
                                .arg(id));
    }

    QString UltimaEntrada(const QString &id)
    {
        return m_amb.Valor(QStringLiteral("SELECT MAX(ID_HISTORICO) FROM TB_HISTORICO WHERE ID_EMPRESA = %1").arg(id));
    }

    QList<ValorAlterado> Valores(const QString &entrada)
    {
        db::TSQLQuery q;
        q.SetSQLConnection(m_amb.Conexao());
        q.SetSQL(QStringLiteral("SELECT NM_TABELA, DS_LINHA, DS_CAMPO, DS_ANTIGO, DS_NOVO FROM TB_HISTORICO_VALOR "
                                "WHERE ID_HISTORICO = %1 ORDER BY NR_ORDEM")
                     .arg(entrada));
        q.Open();
        QList<ValorAlterado> r;
        for (q.First(); !q.Eof(); q.Next())
            r << ValorAlterado{q.Fields().at(0)->AsString(), q.Fields().at(1)->AsString(), q.Fields().at(2)->AsString(),
                               q.Fields().at(3)->AsString(), q.Fields().at(4)->AsString()};
        return r;
    }

    // A complete declaration saved through the editor; its key.
    QString Gravada()
    {
        ui::RoteiroMensagens roteiro;
        const int chave = m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherDeclaracao(m_amb, *tela);
        tela->sbSalvar->click();
        if (!roteiro.Textos().isEmpty())
            qWarning() << roteiro.Textos();
        return QString::number(chave);
    }

private slots:
    void initTestCase()
    {
        RegistrarTelasDeclaracao();
        m_amb.Preparar(QString::fromUtf8(kFixture));
        DMGeral()->Sessao.NM_USUARIO = QStringLiteral("MARIA BALCÃO");
        DefinirNomeEstacao(QStringLiteral("BALCAO-1"));
    }
    void cleanupTestCase() { m_amb.Encerrar(); }

    // A new declaration: one entry "incluída" by the signed-in user at this workstation, with the
    // values it was given, owners by name and CPF/CNPJ, activities by code, forms by name.
    void inclusao()
    {
        const QString id = Gravada();
        QCOMPARE(Entradas(id), QStringLiteral("I|MARIA BALCÃO|BALCAO-1|"));
        const QList<ValorAlterado> valores = Valores(UltimaEntrada(id));
        const QString texto = Texto(valores);
        for (const QString &esperado : {
                 QStringLiteral("TB_EMPRESA||Nome / Razão Social||PADARIA D'AVILA LTDA"),
                 QStringLiteral("TB_EMPRESA||CNPJ/CPF||11222333000181"),
                 QStringLiteral("TB_EMPRESA||Data de Abertura||31/01/2009"),
                 QStringLiteral("TB_PROPRIETARIO|SOCIO UM – 45678901000175|Nome/Razão Social||SOCIO UM"),
                 QStringLiteral("TB_EMPRESA_ATUACAO|%1|Forma de Atuação|Não|Sim")
                     .arg(m_amb.Valor(QStringLiteral("SELECT DS_ATUACAO FROM TB_ATUACAO WHERE ID_ATUACAO = 1"))),
             })
            QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral("\n---\n") + texto));
        const QString cnae = CodigoCnae(m_amb, 0);
        QVERIFY2(texto.contains(QStringLiteral("TB_EMPRESA_CNAE|%1|CNAE||%1").arg(cnae)), qPrintable(texto));
        // Nothing the clerk left empty, no key; a form of operation goes from "Não" to "Sim".
        for (const ValorAlterado &v : valores) {
            if (v.tabela == QLatin1String("TB_EMPRESA_ATUACAO"))
                continue;
            QVERIFY2(!v.novo.isEmpty() && v.antigo.isEmpty(), qPrintable(Texto({v})));
            QVERIFY(!v.campo.startsWith(QLatin1String("ID_")));
        }
        // The engine's own clock.
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_HISTORICO WHERE ID_EMPRESA = %1 AND "
                                            "DT_HISTORICO BETWEEN CURRENT_TIMESTAMP - 1 AND CURRENT_TIMESTAMP")
                                 .arg(id)),
                 QStringLiteral("1"));
    }

    // Changes typed into an opened declaration: exactly those values, old → new, labelled as the
    // screen labels them; the owner's row named by the owner.
    void alteracaoDigitada()
    {
        const QString id = Gravada();
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Substituir(t.edRazaoSocial, QStringLiteral("PADARIA NOVA LTDA"));
        b.Tab();
        b.Substituir(t.edCEP, QStringLiteral("88000999"));
        b.Tab();
        b.Substituir(t.edNomeProp, QStringLiteral("SOCIO PRIMEIRO"));
        b.Tab();
        QVERIFY(t.btnConfirmarPropClick());
        QCheckBox *segunda = nullptr;
        for (QCheckBox *c : std::as_const(t.FormasAtuacao))
            if (c->property("tag").toInt() == 2)
                segunda = c;
        QVERIFY(segunda);
        b.Focar(segunda);
        b.Tecla(Qt::Key_Space);
        t.sbSalvar->click();
        QVERIFY2(roteiro.Textos().isEmpty(), qPrintable(roteiro.Textos().join('\n')));
        QCOMPARE(Entradas(id), QStringLiteral("I|MARIA BALCÃO|BALCAO-1|;A|MARIA BALCÃO|BALCAO-1|"));
        const QString forma = m_amb.Valor(QStringLiteral("SELECT DS_ATUACAO FROM TB_ATUACAO WHERE ID_ATUACAO = 2"));
        QCOMPARE(Texto(Valores(UltimaEntrada(id))),
                 QStringLiteral("TB_EMPRESA||Nome / Razão Social|PADARIA D'AVILA LTDA|PADARIA NOVA LTDA\n"
                                "TB_EMPRESA||Localização das Atividades – CEP|88000000|88000999\n"
                                "TB_PROPRIETARIO|SOCIO PRIMEIRO – 45678901000175|Nome/Razão Social|SOCIO UM|SOCIO PRIMEIRO\n"
                                "TB_EMPRESA_ATUACAO|%1|Forma de Atuação|Não|Sim")
                     .arg(forma));
    }

    // A date and an amount typed: the entry holds them as the database gives them back (its old and
    // new values are those of the stored declaration read before and after the save), though it
    // is written from the editor's own rows.
    void valoresComoGravados()
    {
        const QString id = Gravada();
        const RotulosColunas rotulos = {{QStringLiteral("TB_EMPRESA.DT_ABERTURA"), QStringLiteral("abertura")},
                                        {QStringLiteral("TB_EMPRESA.DS_AREA"), QStringLiteral("área")}};
        const RetratoDeclaracao antes = LerRetratoDeclaracao(m_amb.Conexao(), id.toLongLong());
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Substituir(t.edDataAbertura, QStringLiteral("01022010"));
        b.Tab();
        b.Substituir(t.DBEdit15, QStringLiteral("1.234,5"));
        b.Tab();
        t.sbSalvar->click();
        QVERIFY2(roteiro.Textos().isEmpty(), qPrintable(roteiro.Textos().join('\n')));
        const QList<ValorAlterado> lidos =
            Diferencas(antes, LerRetratoDeclaracao(m_amb.Conexao(), id.toLongLong()), rotulos);
        QCOMPARE(lidos.size(), 2);
        QStringList esperados;
        for (const ValorAlterado &v : lidos)
            esperados << v.antigo + QStringLiteral(" -> ") + v.novo;
        QStringList registrados;
        for (const ValorAlterado &v : Valores(UltimaEntrada(id)))
            registrados << v.antigo + QStringLiteral(" -> ") + v.novo;
        QCOMPARE(registrados, esperados);
        QVERIFY2(esperados.constFirst().endsWith(QLatin1String("01/02/2010")), qPrintable(esperados.join('|')));
        QVERIFY2(esperados.constLast().endsWith(QLatin1String("1234.50")), qPrintable(esperados.join('|')));
    }

    // A save that changes nothing, and a save the database refuses, leave no entry; the author of
    // a domain sign-in is the name the directory knows.
    void semEntrada()
    {
        const QString id = Gravada();
        const QString antes = Entradas(id);
        {
            ui::RoteiroMensagens roteiro;
            auto tela = AbrirEditor(QLatin1Char('A'), id);
            tela->sbSalvar->click();
            QVERIFY(roteiro.Textos().isEmpty());
            QCOMPARE(Entradas(id), antes);
        }
        {
            m_amb.Conexao()->ExecuteDirect(QStringLiteral("INSERT INTO TB_TRAVA_GRAVACAO VALUES (1)"));
            ui::RoteiroMensagens roteiro;
            auto tela = AbrirEditor(QLatin1Char('A'), id);
            Balconista b(*tela);
            b.Substituir(tela->edRazaoSocial, QStringLiteral("RECUSADA LTDA"));
            b.Tab();
            tela->sbSalvar->click();
            m_amb.Conexao()->ExecuteDirect(QStringLiteral("DELETE FROM TB_TRAVA_GRAVACAO"));
            QCOMPARE(roteiro.Textos().size(), 1);
            QVERIFY2(roteiro.Textos().first().contains(QLatin1String("gravacao recusada")), qPrintable(roteiro.Textos().first()));
            QCOMPARE(Entradas(id), antes);
            QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_HISTORICO_VALOR V WHERE NOT EXISTS (SELECT 1 "
                                                "FROM TB_HISTORICO H WHERE H.ID_HISTORICO = V.ID_HISTORICO)")),
                     QStringLiteral("0"));
            // Saved once the database lets it: now there is an entry, by the directory's name.
            DefinirUsuarioDiretorio(QStringLiteral("maria.silva"));
            tela->sbSalvar->click();
            DefinirUsuarioDiretorio(QString());
            QCOMPARE(roteiro.Textos().size(), 1);
            QCOMPARE(Entradas(id), antes + QStringLiteral(";A|maria.silva|BALCAO-1|"));
            QCOMPARE(Texto(Valores(UltimaEntrada(id))),
                     QStringLiteral("TB_EMPRESA||Nome / Razão Social|PADARIA D'AVILA LTDA|RECUSADA LTDA"));
        }
    }

    // "&Histórico" from the keyboard: the entries newest first, each row one changed value, nothing
    // to edit; Esc closes it and the editor goes on.
    void telaHistorico()
    {
        const QString id = Gravada();
        {
            ui::RoteiroMensagens roteiro;
            auto tela = AbrirEditor(QLatin1Char('A'), id);
            Balconista b(*tela);
            b.Substituir(tela->edRazaoSocial, QStringLiteral("PADARIA HISTORICA LTDA"));
            b.Tab();
            tela->sbSalvar->click();
            QVERIFY(roteiro.Textos().isEmpty());
        }
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        Balconista b(*tela);
        QStringList linhas;
        bool somenteLeitura = false;
        bool aberta = false, fechouComEsc = false;
        // The button answers Alt+H with an animated click: the screen is looked for until it is up.
        QTimer espera;
        espera.setInterval(20);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto *h = qobject_cast<TdfmHistoricoTAVU *>(QApplication::activeModalWidget());
            if (!h)
                return;
            espera.stop();
            aberta = true;
            QAbstractItemModel *m = h->grdHistorico->Vista()->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList celulas;
                for (int c = 1; c < m->columnCount(); ++c)
                    celulas << m->data(m->index(r, c)).toString();
                linhas << celulas.join(QLatin1Char('|'));
            }
            somenteLeitura = h->grdHistorico->Vista()->editTriggers() == QAbstractItemView::NoEditTriggers;
            QTest::keyClick(h->grdHistorico->Vista(), Qt::Key_Escape);
            fechouComEsc = !h->isVisible();
            if (!fechouComEsc)
                h->reject();
        });
        espera.start();
        b.Tecla(Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(aberta, 5000);
        QVERIFY(fechouComEsc);
        QVERIFY(tela->isVisible());
        QVERIFY(somenteLeitura);
        QVERIFY2(linhas.size() > 3, qPrintable(linhas.join('\n')));
        // Action, user, workstation, origin, row, field, before, after.
        QCOMPARE(linhas.first(), QStringLiteral("Alterada|MARIA BALCÃO|BALCAO-1|||Nome / Razão Social|PADARIA D'AVILA "
                                                "LTDA|PADARIA HISTORICA LTDA"));
        for (int i = 1; i < linhas.size(); ++i)
            QVERIFY2(linhas.at(i).startsWith(QStringLiteral("Incluída|")), qPrintable(linhas.at(i)));
    }

    // A database delivered before the history gets its tables, index and generator at start, once,
    // logged; the tables then take entries.
    void estruturaEmBancoEmUso()
    {
        db::TSQLConnection &c = *m_amb.Conexao();
        const QString colunas = QStringLiteral(
            "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
            "COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(RF.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME STARTING WITH "
            "'TB_HISTORICO' ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION");
        const QString indices = QStringLiteral(
            "SELECT TRIM(I.RDB$INDEX_NAME) || ':' || COALESCE(I.RDB$INDEX_TYPE, 0) || ':' || TRIM(S.RDB$FIELD_NAME) FROM "
            "RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME "
            "STARTING WITH 'TB_HISTORICO' ORDER BY 1");
        const QString entregues = m_amb.Linhas(colunas), indicesEntregues = m_amb.Linhas(indices);
        QVERIFY(entregues.contains(QLatin1String("TB_HISTORICO_VALOR.DS_NOVO")));
        for (const char *sql : {"DROP TABLE TB_HISTORICO_VALOR", "DROP TABLE TB_HISTORICO", "DROP GENERATOR SEQ_TB_HISTORICO"})
            c.ExecuteDirect(QString::fromLatin1(sql));
        c.EsquecerCatalogo();
        QVERIFY(m_amb.Linhas(colunas).isEmpty());

        const QString passo = QStringLiteral("Criando as tabelas do histórico das declarações no banco de dados em uso "
                                             "(GarantirTabelasHistorico)");
        const qsizetype antes = LinhasLogHoje().count(passo);
        db::TSQLQuery consulta;
        consulta.SetSQLConnection(&c);
        QVERIFY(GarantirTabelasHistorico(c, consulta));
        QVERIFY(GarantirTabelasHistorico(c, consulta));
        QCOMPARE(LinhasLogHoje().count(passo), antes + 1);
        QCOMPARE(m_amb.Linhas(colunas), entregues);
        QCOMPARE(m_amb.Linhas(indices), indicesEntregues);
        const QString id = Gravada();
        QCOMPARE(Entradas(id), QStringLiteral("I|MARIA BALCÃO|BALCAO-1|"));
    }
};

QTEST_MAIN(TesteCadTAVUHistorico)
#include "test_cad_tavu_historico.moc"
