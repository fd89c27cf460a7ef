// Database helpers: next key, save and delete of a cached record, run-query helper.
#include <QTemporaryDir>
#include <QtTest>

#include "foundation/uDMGeral.h"
#include "foundation/uFuncoesDB.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "tests/support/TestSupport.h"

using namespace tavu;
using namespace tavu::db;

namespace {

// Each test works on a copy of this schema. TB_PESSOA starts with one row, ID 1. SEQ_TB_PESSOA
// starts at 41, so the first ProximoCodigo returns 42. SEQ_TB_GRANDE starts at the 32-bit maximum,
// so its next value, 2147483648, does not fit.
const char *const DDL = R"(
CREATE TABLE TB_PESSOA (ID_PESSOA INTEGER NOT NULL PRIMARY KEY, NM_PESSOA VARCHAR(40) NOT NULL);
CREATE GENERATOR SEQ_TB_PESSOA;
CREATE GENERATOR SEQ_TB_GRANDE;
COMMIT;
SET GENERATOR SEQ_TB_PESSOA TO 41;
SET GENERATOR SEQ_TB_GRANDE TO 2147483647;
INSERT INTO TB_PESSOA VALUES (1, 'ANA');
)";

}  // namespace

// Each test gets a fresh copy of the model database. Two connections open on it: m_dm->scGeral, in
// the data module whose qrSequencia ProximoCodigo is seen to use, and m_modulo, under the query,
// provider and client data set chain that the save and delete helpers act on.
class TestFuncoesDB : public QObject
{
    Q_OBJECT

private:
    // Model database built once in initTestCase; init hands each test its own copy, so changes
    // never carry over between tests.
    tavu::teste::BancoModelo m_banco;
    std::unique_ptr<TDMGeral> m_dm;
    // Connection of the client data set chain, kept apart from scGeral so that InTransaction shows
    // whether a helper left a transaction open on it.
    std::unique_ptr<TSQLConnection> m_modulo;
    std::unique_ptr<TSQLQuery> m_qr;
    // Provider over m_qr; init sets upWhereKeyOnly, so updates and deletes find their row by
    // ID_PESSOA alone.
    std::unique_ptr<TDataSetProvider> m_dsp;
    std::unique_ptr<TClientDataSet> m_cd;

    // Runs sql on scGeral and joins the first column of every row with commas, so two rows 1 and 2
    // give "1,2" and no rows give an empty string.
    QString Ler(const QString &sql)
    {
        TSQLQuery q;
        q.SetSQLConnection(m_dm->scGeral);
        q.SetSQL(sql);
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields().first()->AsString();
        return r.join(QLatin1Char(','));
    }

    // Puts condicao after WHERE and opens the client data set through its provider; "1 = 2" opens
    // it empty for appending, "ID_PESSOA = 1" loads the one seeded row.
    void AbrirPessoas(const QString &condicao)
    {
        m_qr->SetSQL(QStringLiteral("SELECT * FROM TB_PESSOA WHERE ") + condicao);
        m_cd->Open();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_banco.Criar(QString::fromUtf8(DDL)));
    }

    // Wires both connections to the same copied file, then builds the chain in dependency order:
    // query on m_modulo, provider over the query, client data set over the provider.
    void init()
    {
        const QString arquivo = m_banco.Copia(QStringLiteral("F"));
        QVERIFY(!arquivo.isEmpty());
        const QStringList params = tavu::teste::ParametrosBanco(arquivo);
        m_dm = std::make_unique<TDMGeral>();
        m_dm->scGeral->Params() = params;
        m_modulo = std::make_unique<TSQLConnection>();
        m_modulo->Params() = params;
        m_qr = std::make_unique<TSQLQuery>();
        m_qr->SetSQLConnection(m_modulo.get());
        m_dsp = std::make_unique<TDataSetProvider>();
        m_dsp->SetDataSet(m_qr.get());
        m_dsp->SetUpdateMode(upWhereKeyOnly);
        m_cd = std::make_unique<TClientDataSet>();
        m_cd->SetProvider(m_dsp.get());
    }

    // Destroys in the reverse order of creation, so no object is destroyed while another still
    // points at it.
    void cleanup()
    {
        m_cd.reset();
        m_dsp.reset();
        m_qr.reset();
        m_modulo.reset();
        m_dm.reset();
    }

    // The statement is built by prefixing the table name with "SEQ_" and stepping the generator by
    // one: 41 becomes 42, then 43.
    void proximoCodigo()
    {
        QCOMPARE(ProximoCodigo(QStringLiteral("TB_PESSOA")), 42.0);
        QCOMPARE(m_dm->qrSequencia->SQLText(),
                 QStringLiteral("SELECT GEN_ID( SEQ_TB_PESSOA, 1 )  AS SEQUENCIA FROM RDB$DATABASE"));
        // The helper closes qrSequencia after reading the value, so the next call reopens it with
        // fresh SQL.
        QVERIFY(!m_dm->qrSequencia->Active());
        QCOMPARE(ProximoCodigo(QStringLiteral("TB_PESSOA")), 43.0);
        // GEN_ID with a step of 0 reads the current value without moving it, which confirms that
        // the two calls left the generator at 43.
        QCOMPARE(Ler(QStringLiteral("SELECT GEN_ID(SEQ_TB_PESSOA, 0) FROM RDB$DATABASE")), QStringLiteral("43"));
    }

    void proximoCodigoFalhas()
    {
        // A table with no matching generator fails in the database, and the failure surfaces as
        // ErroBanco.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ProximoCodigo(QStringLiteral("TB_INEXISTENTE")));
        // The value no longer fits 32 bits (the generator has still moved on).
        QVERIFY_THROWS_EXCEPTION(ErroConversao, ProximoCodigo(QStringLiteral("TB_GRANDE")));
        // A name that is not a plain identifier never reaches the database.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ProximoCodigo(QStringLiteral("TB_PESSOA, 1) FROM RDB$DATABASE --")));
        // An empty name is no identifier (see the "vazio" row below), so it is rejected like the
        // malformed names.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ProximoCodigo(QString()));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ProximoCodigo(QStringLiteral("TB_PESSOA\n")));
        // None of the failed calls moved SEQ_TB_PESSOA: it still yields 42 from its starting value
        // of 41.
        QCOMPARE(ProximoCodigo(QStringLiteral("TB_PESSOA")), 42.0);
    }

    // Texts written into a statement: the whole text must match, and a number must fit its column.
    void verificacoesDeTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("identificador");
        QTest::addColumn<bool>("inteiro");
        QTest::newRow("nome") << "TB_PESSOA" << "" << true << false;
        QTest::newRow("nome com quebra final") << "TB_PESSOA\n" << "" << false << false;
        QTest::newRow("nome com espaço") << "TB PESSOA" << "" << false << false;
        QTest::newRow("vazio") << "" << "" << false << false;
        // Digits alone also pass IdentificadorSimples; a leading sign, as in the next row, does
        // not.
        QTest::newRow("inteiro") << "42" << "ftInteger" << true << true;
        QTest::newRow("negativo") << "-7" << "ftInteger" << false << true;
        QTest::newRow("inteiro com quebra final") << "42\n" << "ftInteger" << false << false;
        QTest::newRow("inteiro com espaço") << " 42" << "ftInteger" << false << false;
        QTest::newRow("limite do INTEGER") << "2147483647" << "ftInteger" << true << true;
        // 2147483648 is one past the INTEGER maximum, so it is well formed but does not fit the
        // column.
        QTest::newRow("além do INTEGER") << "2147483648" << "ftInteger" << true << false;
        QTest::newRow("abaixo do INTEGER") << "-2147483649" << "" << false << false;
        // An empty type is checked as INTEGER, so 9999999999, which fits ftLargeint two rows
        // below, fails here.
        QTest::newRow("tipo não informado é INTEGER") << "9999999999" << "" << true << false;
        QTest::newRow("além do SMALLINT") << "32768" << "ftSmallint" << true << false;
        QTest::newRow("BIGINT") << "9999999999" << "ftLargeint" << true << true;
        // One past the largest signed 64-bit value.
        QTest::newRow("além do BIGINT") << "9223372036854775808" << "ftLargeint" << true << false;
        QTest::newRow("decimal") << "4.2" << "ftInteger" << false << false;
        QTest::newRow("só o sinal") << "-" << "ftInteger" << false << false;
    }

    // Each row checks both predicates on the same text: IdentificadorSimples on the text alone,
    // InteiroDaColuna against the column type named by tipo.
    void verificacoesDeTexto()
    {
        QFETCH(QString, texto);
        QFETCH(QString, tipo);
        QFETCH(bool, identificador);
        QFETCH(bool, inteiro);
        QCOMPARE(IdentificadorSimples(texto), identificador);
        QCOMPARE(InteiroDaColuna(texto, tipo), inteiro);
    }

    // An appended record gets the next generator value in place of whatever key it held. The
    // change is applied, and no message is shown.
    void gravarNovoRegistroRecebeChave()
    {
        ui::RoteiroMensagens roteiro;
        AbrirPessoas(QStringLiteral("1 = 2"));
        m_cd->Append();
        m_cd->FieldByName(QStringLiteral("ID_PESSOA"))->SetAsInteger(999);  // overwritten by the helper
        m_cd->FieldByName(QStringLiteral("NM_PESSOA"))->SetAsString(QStringLiteral("NOVA"));
        QVERIFY(GravarRegistro(m_cd->FieldByName(QStringLiteral("ID_PESSOA")), false, QStringLiteral("dfmCnsTAVU")));
        QCOMPARE(m_cd->FieldByName(QStringLiteral("ID_PESSOA"))->AsInteger(), 42);
        // A ChangeCount of 0 means the insert reached the database rather than staying pending in
        // the data set.
        QCOMPARE(m_cd->ChangeCount(), 0);
        QCOMPARE(Ler(QStringLiteral("SELECT ID_PESSOA FROM TB_PESSOA WHERE NM_PESSOA = 'NOVA'")), QStringLiteral("42"));
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void gravarEdicaoMantemChave_data()
    {
        QTest::addColumn<bool>("transacao");
        QTest::newRow("sem transação") << false;
        QTest::newRow("com transação") << true;
    }

    // Editing an existing row keeps ID 1 and draws no key, so the generator still reads 41. The
    // edit must be committed whether or not the helper opened its own transaction.
    void gravarEdicaoMantemChave()
    {
        QFETCH(bool, transacao);
        AbrirPessoas(QStringLiteral("ID_PESSOA = 1"));
        m_cd->Edit();
        m_cd->FieldByName(QStringLiteral("NM_PESSOA"))->SetAsString(QStringLiteral("ANA B"));
        QVERIFY(GravarRegistro(m_cd->FieldByName(QStringLiteral("ID_PESSOA")), transacao));
        // Whichever way transacao is set, no transaction stays open on the chain's connection.
        QVERIFY(!m_modulo->InTransaction());
        QCOMPARE(Ler(QStringLiteral("SELECT ID_PESSOA || NM_PESSOA FROM TB_PESSOA")), QStringLiteral("1ANA B"));
        QCOMPARE(Ler(QStringLiteral("SELECT GEN_ID(SEQ_TB_PESSOA, 0) FROM RDB$DATABASE")), QStringLiteral("41"));
    }

    // A failure shows the helper's own warning; a transaction it started is not left open.
    void gravarFalha_data()
    {
        QTest::addColumn<bool>("transacao");
        QTest::newRow("sem transação") << false;
        QTest::newRow("com transação") << true;
    }

    // A save that fails posting shows exactly one warning box with this text, title and icon.
    void gravarFalha()
    {
        QFETCH(bool, transacao);
        ui::RoteiroMensagens roteiro;
        AbrirPessoas(QStringLiteral("1 = 2"));
        m_cd->Append();  // NM_PESSOA left empty: the post is refused
        QVERIFY(!GravarRegistro(m_cd->FieldByName(QStringLiteral("ID_PESSOA")), transacao));
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QCOMPARE(roteiro.Mostradas()[0].texto, QStringLiteral("Operação não foi concluída"));
        QCOMPARE(roteiro.Mostradas()[0].titulo, QStringLiteral("Atenção"));
        QCOMPARE(roteiro.Mostradas()[0].icone, ui::Icone::Aviso);
        QVERIFY(!m_modulo->InTransaction());
        // The record stays in insert state, so the missing name can be filled in and the save
        // tried again.
        QCOMPARE(m_cd->State(), dsInsert);
    }

    // A row the database refuses is left to the reconcile handling: the helper still succeeds.
    void gravarComLinhaRecusada()
    {
        // Row 1 is loaded and then deleted through scGeral, so the key-only update matches
        // nothing. OnReconcileError is called once, and GravarRegistro still returns true with no
        // message.
        ui::RoteiroMensagens roteiro;
        int reconciliados = 0;
        m_cd->OnReconcileError = [&](TClientDataSet *, const EReconcileError &, TUpdateKind, TReconcileAction &) {
            ++reconciliados;
        };
        AbrirPessoas(QStringLiteral("ID_PESSOA = 1"));
        // Deleted through the other connection after loading, so the data set still holds a copy
        // of a row that is gone.
        m_dm->scGeral->ExecuteDirect(QStringLiteral("DELETE FROM TB_PESSOA"));
        m_cd->Edit();
        m_cd->FieldByName(QStringLiteral("NM_PESSOA"))->SetAsString(QStringLiteral("SUMIU"));
        QVERIFY(GravarRegistro(m_cd->FieldByName(QStringLiteral("ID_PESSOA")), false));
        QCOMPARE(reconciliados, 1);
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    // Without a reconcile handler of its own a refused row is a failure like any other: the
    // helper's warning, nothing committed, the change kept to be tried again.
    void gravarLinhaRecusadaSemTratamento_data()
    {
        QTest::addColumn<bool>("transacao");
        QTest::addColumn<bool>("inserir");
        QTest::newRow("alteração de linha excluída") << false << false;
        QTest::newRow("alteração de linha excluída, com transação") << true << false;
        QTest::newRow("inclusão com chave repetida, com transação") << true << true;
    }

    void gravarLinhaRecusadaSemTratamento()
    {
        QFETCH(bool, transacao);
        QFETCH(bool, inserir);
        ui::RoteiroMensagens roteiro;
        if (inserir) {
            // The generator hands out a key that already exists.
            m_dm->scGeral->ExecuteDirect(QStringLiteral("SET GENERATOR SEQ_TB_PESSOA TO 0"));
            // Opened empty so Append can insert a record whose key comes from the reset generator.
            AbrirPessoas(QStringLiteral("1 = 2"));
            m_cd->Append();
            m_cd->FieldByName(QStringLiteral("NM_PESSOA"))->SetAsString(QStringLiteral("REPETIDA"));
        } else {
            AbrirPessoas(QStringLiteral("ID_PESSOA = 1"));
            m_dm->scGeral->ExecuteDirect(QStringLiteral("DELETE FROM TB_PESSOA"));
            m_cd->Edit();
            m_cd->FieldByName(QStringLiteral("NM_PESSOA"))->SetAsString(QStringLiteral("SUMIU"));
        }
        // With no OnReconcileError set, the refused row makes GravarRegistro return false.
        QVERIFY(!GravarRegistro(m_cd->FieldByName(QStringLiteral("ID_PESSOA")), transacao));
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Operação não foi concluída")});
        QVERIFY(!m_modulo->InTransaction());
        QCOMPARE(m_cd->ChangeCount(), 1);
        QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM TB_PESSOA WHERE NM_PESSOA IN ('REPETIDA', 'SUMIU')")),
                 QStringLiteral("0"));
    }

    // Three cases. An empty data set returns false without a message. The seeded row is deleted
    // from the table. A plain TSQLQuery field gets the error box, whose title and icon differ from
    // the warning of a failed save.
    void excluir()
    {
        ui::RoteiroMensagens roteiro;
        AbrirPessoas(QStringLiteral("1 = 2"));
        // With no current record there is nothing to delete, so the call returns false and shows
        // nothing.
        QVERIFY(!ExcluirRegistro(m_cd->FieldByName(QStringLiteral("ID_PESSOA"))));
        QVERIFY(roteiro.Mostradas().isEmpty());

        m_cd->Close();
        AbrirPessoas(QStringLiteral("ID_PESSOA = 1"));
        QVERIFY(ExcluirRegistro(m_cd->FieldByName(QStringLiteral("ID_PESSOA")), QStringLiteral("dfmCnsTAVU"), true, true));
        QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM TB_PESSOA")), QStringLiteral("0"));
        QVERIFY(roteiro.Mostradas().isEmpty());

        // A data set that cannot delete: the helper's error box.
        TSQLQuery consulta;
        consulta.SetSQLConnection(m_modulo.get());
        consulta.SetSQL(QStringLiteral("SELECT * FROM RDB$DATABASE"));
        consulta.Open();
        // A TSQLQuery is not a client data set, so the helper cannot delete through it.
        QVERIFY(!ExcluirRegistro(consulta.Fields().first()));
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QCOMPARE(roteiro.Mostradas()[0].texto, QStringLiteral("Operação não foi concluída"));
        QCOMPARE(roteiro.Mostradas()[0].titulo, QStringLiteral("Atenção Erro"));
        QCOMPARE(roteiro.Mostradas()[0].icone, ui::Icone::Erro);
    }

    // A deletion the database refuses: with a reconcile handler it is the handler's to tell; without
    // one the helper fails with its error box, and the row stays in the database.
    void excluirLinhaRecusada_data()
    {
        QTest::addColumn<bool>("comTratamento");
        QTest::newRow("sem tratamento") << false;
        QTest::newRow("com tratamento") << true;
    }

    // TB_FILHO references row 1, so the database refuses the deletion either way. Only the return
    // value and who reports the refusal change.
    void excluirLinhaRecusada()
    {
        QFETCH(bool, comTratamento);
        // Created on this test's own copy of the database, so later tests start without it.
        m_dm->scGeral->ExecuteDirect(
            QStringLiteral("CREATE TABLE TB_FILHO (ID_PESSOA INTEGER NOT NULL REFERENCES TB_PESSOA (ID_PESSOA))"));
        m_dm->scGeral->ExecuteDirect(QStringLiteral("INSERT INTO TB_FILHO VALUES (1)"));
        ui::RoteiroMensagens roteiro;
        int reconciliados = 0;
        if (comTratamento)
            m_cd->OnReconcileError = [&](TClientDataSet *, const EReconcileError &, TUpdateKind, TReconcileAction &) {
                ++reconciliados;
            };
        AbrirPessoas(QStringLiteral("ID_PESSOA = 1"));
        QCOMPARE(ExcluirRegistro(m_cd->FieldByName(QStringLiteral("ID_PESSOA"))), comTratamento);
        QCOMPARE(reconciliados, comTratamento ? 1 : 0);
        QCOMPARE(roteiro.Textos(), comTratamento ? QStringList() : QStringList{QStringLiteral("Operação não foi concluída")});
        // In both cases the row is still there.
        QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM TB_PESSOA")), QStringLiteral("1"));
    }

    // AbrirConsulta replaces the query's SQL, opens it and returns whether any row came back. It
    // accepts either a pointer or a reference to the query.
    void abrirConsulta()
    {
        TSQLQuery q;
        q.SetSQLConnection(m_modulo.get());
        q.SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        QVERIFY(AbrirConsulta(&q, QStringLiteral("SELECT * FROM TB_PESSOA WHERE ID_PESSOA = 1")));
        QCOMPARE(q.SQLText(), QStringLiteral("SELECT * FROM TB_PESSOA WHERE ID_PESSOA = 1"));
        QCOMPARE(q.FieldByName(QStringLiteral("NM_PESSOA"))->AsString(), QStringLiteral("ANA"));
        QVERIFY(!AbrirConsulta(&q, QStringLiteral("SELECT * FROM TB_PESSOA WHERE ID_PESSOA = 2")));
        // An empty result leaves the query open; only the return value tells it apart from a hit.
        QVERIFY(q.Active());
        QVERIFY(!AbrirConsulta(q, QStringLiteral("SELECT * FROM TB_PESSOA WHERE 1 = 2")));
        QVERIFY(AbrirConsulta(q, QStringLiteral("SELECT * FROM TB_PESSOA")));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, AbrirConsulta(&q, QStringLiteral("SELECT * FROM TB_NADA")));
        // A failing statement leaves the query closed after throwing.
        QVERIFY(!q.Active());
    }
};

QTEST_MAIN(TestFuncoesDB)
#include "test_funcoesdb.moc"
