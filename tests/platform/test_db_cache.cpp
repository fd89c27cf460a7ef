// Cached client data sets over a provider, in-memory tables and data sources: states, required
// fields, change log, ApplyUpdates under both update modes, reconcile, error limit, transactions.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "tests/support/TestSupport.h"

using namespace tavu::db;

namespace {

// The COMMIT makes the new tables usable by the inserts that follow. BETO's area and date are null
// and CAIO has no group, so only rows 1 and 2 are in group 1. Joins and parameters therefore
// return two rows, and upWhereAll has null values to compare.
const char *const DDL = R"(
CREATE TABLE TB_GRUPO (CD_GRUPO INTEGER NOT NULL PRIMARY KEY, DS_GRUPO VARCHAR(30) NOT NULL);
CREATE TABLE TB_PESSOA (
  ID_PESSOA INTEGER NOT NULL PRIMARY KEY,
  NM_PESSOA VARCHAR(40) NOT NULL,
  VL_AREA NUMERIC(18,2),
  DT_NASC DATE,
  NR_FILHOS SMALLINT,
  CD_GRUPO INTEGER);
COMMIT;
INSERT INTO TB_GRUPO VALUES (1, 'PRIMEIRO');
INSERT INTO TB_PESSOA VALUES (1, 'ANA', 10.25, '2000-01-31', 0, 1);
INSERT INTO TB_PESSOA VALUES (2, 'BETO', NULL, NULL, 1, 1);
INSERT INTO TB_PESSOA VALUES (3, 'CAIO', 3.5, '1990-12-01', 2, NULL);
)";

// What OnReconcileError received for one refused change: the kind of change, the error message,
// and the old ID_PESSOA.
struct Reconciliacao
{
    TUpdateKind tipo;
    QString mensagem;
    QVariant idAntigo;
};

}  // namespace

class TestDbCache : public QObject
{
    Q_OBJECT

private:
    tavu::teste::BancoModelo m_banco;
    QString m_arquivo;
    // m_con serves the query and the apply. m_outra is a separate attachment that plays the other
    // user and reads only what has been committed.
    std::unique_ptr<TSQLConnection> m_con, m_outra;
    std::unique_ptr<TSQLQuery> m_qr;
    std::unique_ptr<TDataSetProvider> m_dsp;
    std::unique_ptr<TClientDataSet> m_cd;
    QList<Reconciliacao> m_reconciliacoes;

    // Looks up a field of the client data set by name.
    TField *F(const char *nome) { return m_cd->FieldByName(QLatin1String(nome)); }

    // What another attachment reads from the database.
    QString Ler(const QString &sql)
    {
        TSQLQuery q;
        q.SetSQLConnection(m_outra.get());
        q.SetSQL(sql);
        q.Open();
        QStringList linhas;
        for (; !q.Eof(); q.Next()) {
            QStringList campos;
            for (TField *f : q.Fields())
                campos << (f->IsNull() ? QStringLiteral("null") : f->AsString());
            linhas << campos.join(QLatin1Char('|'));
        }
        return linhas.join(QLatin1Char(';'));
    }

    // The update mode must be set before Open, because the client opens the provider, which in
    // turn opens m_qr with this SQL.
    void Abrir(const QString &sql, TUpdateMode modo)
    {
        m_qr->SetSQL(sql);
        m_dsp->SetUpdateMode(modo);
        m_cd->Open();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_banco.Criar(QString::fromUtf8(DDL)));
    }

    // Each case works on its own copy of the database.
    void init()
    {
        // A fresh copy for each case, so writes made by one case never reach the next.
        m_arquivo = m_banco.Copia(QStringLiteral("CACHE"));
        QVERIFY(!m_arquivo.isEmpty());
        const QStringList params = tavu::teste::ParametrosBanco(m_arquivo);
        m_con = std::make_unique<TSQLConnection>();
        m_con->Params() = params;
        m_outra = std::make_unique<TSQLConnection>();
        m_outra->Params() = params;
        m_qr = std::make_unique<TSQLQuery>();
        m_qr->SetSQLConnection(m_con.get());
        m_dsp = std::make_unique<TDataSetProvider>();
        m_dsp->SetDataSet(m_qr.get());
        m_cd = std::make_unique<TClientDataSet>();
        m_cd->SetProvider(m_dsp.get());
        m_reconciliacoes.clear();
        // Each refused change is recorded and skipped, so it stays in the change log; the tests
        // then compare ChangeCount with the number of errors.
        m_cd->OnReconcileError = [this](TClientDataSet *, const EReconcileError &e, TUpdateKind tipo,
                                        TReconcileAction &acao) {
            m_reconciliacoes.append({tipo, e.Mensagem(), e.OldValue(QStringLiteral("ID_PESSOA"))});
            acao = raSkip;
        };
    }

    // Released from the client down to the connections, the reverse of the order in which each
    // object points to the next.
    void cleanup()
    {
        m_cd.reset();
        m_dsp.reset();
        m_qr.reset();
        m_con.reset();
        m_outra.reset();
    }

    void estadosENotificacoes()
    {
        TDataSource ds;
        ds.SetDataSet(m_cd.get());
        QSignalSpy estados(&ds, &TDataSource::StateChange);
        QSignalSpy dados(&ds, &TDataSource::DataChange);
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), upWhereKeyOnly);
        QCOMPARE(m_cd->State(), dsBrowse);
        QCOMPARE(m_cd->RecordCount(), 3);
        QVERIFY(!m_qr->Active());  // the provider closes the query it opened
        QVERIFY(estados.count() >= 1);
        QVERIFY(dados.count() >= 1);
        // A DataChange carrying a null field means the whole record or data set changed, not a
        // single field.
        QCOMPARE(dados.last().at(0).value<TField *>(), nullptr);

        // In browse state any field write is refused with ErroBanco.
        QVERIFY_THROWS_EXCEPTION(tavu::ErroBanco, F("NM_PESSOA")->SetAsString(QStringLiteral("X")));

        estados.clear();
        dados.clear();
        QVERIFY(ds.Edit());
        QCOMPARE(m_cd->State(), dsEdit);
        QCOMPARE(estados.count(), 1);
        F("NM_PESSOA")->SetAsString(QStringLiteral("ANA MARIA"));
        QCOMPARE(dados.count(), 1);
        QCOMPARE(dados.last().at(0).value<TField *>(), F("NM_PESSOA"));
        QVERIFY(m_cd->Modified());
        // Moving posts the pending edit.
        m_cd->Next();
        QCOMPARE(m_cd->State(), dsBrowse);
        QCOMPARE(m_cd->RecNo(), 2);
        m_cd->First();
        QCOMPARE(F("NM_PESSOA")->AsString(), QStringLiteral("ANA MARIA"));
        // OldValue keeps the value as read even after the edit is posted.
        QCOMPARE(F("NM_PESSOA")->OldValue().toString(), QStringLiteral("ANA"));

        // Insert and cancel leaves nothing behind.
        m_cd->Insert();
        QCOMPARE(m_cd->State(), dsInsert);
        // The record being inserted counts in RecordCount at once; Cancel removes it again.
        QCOMPARE(m_cd->RecordCount(), 4);
        QVERIFY(F("ID_PESSOA")->IsNull());
        m_cd->Cancel();
        QCOMPARE(m_cd->RecordCount(), 3);
        QCOMPARE(m_cd->State(), dsBrowse);
        // Delete while inserting cancels the insert.
        m_cd->Append();
        m_cd->Delete();
        QCOMPARE(m_cd->RecordCount(), 3);

        // A source pointed elsewhere stops relaying; pointing it at an open set is a data change.
        TMemTable md;
        md.AddField(QStringLiteral("A"), ftString);
        md.Open();
        dados.clear();
        // After the source is re-pointed, edits on m_cd raise no DataChange, so the count stays at
        // the 1 produced by SetDataSet.
        ds.SetDataSet(&md);
        QCOMPARE(dados.count(), 1);
        m_cd->Edit();
        F("NR_FILHOS")->SetAsInteger(5);
        QCOMPARE(dados.count(), 1);
        m_cd->Cancel();
    }

    void editarConjuntoVazioAcrescenta()
    {
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA WHERE 1 = 2"), upWhereKeyOnly);
        QVERIFY(m_cd->IsEmpty());
        // Edit on an empty set falls through to an insert.
        m_cd->Edit();
        QCOMPARE(m_cd->State(), dsInsert);
        QVERIFY(!m_cd->IsEmpty());
    }

    void campoObrigatorio_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("nulo") << QString();
        // Null and the empty string are both refused for a required field.
        QTest::newRow("texto vazio") << QString("");
    }

    void campoObrigatorio()
    {
        QFETCH(QString, nome);
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA"), upWhereKeyOnly);
        m_cd->Append();
        F("ID_PESSOA")->SetAsInteger(9);
        F("NM_PESSOA")->SetAsString(nome);
        try {
            m_cd->Post();
            QFAIL("gravou sem valor obrigatório");
        } catch (const tavu::ErroBanco &e) {
            QCOMPARE(e.Mensagem(), QStringLiteral("Field 'NM_PESSOA' must have a value"));
        }
        // A refused Post keeps the insert open so the value can be corrected and posted again.
        QCOMPARE(m_cd->State(), dsInsert);
        F("NM_PESSOA")->SetAsString(QStringLiteral("NOVO"));
        m_cd->Post();
        QCOMPARE(m_cd->ChangeCount(), 1);
    }

    void eventos()
    {
        QStringList ordem;
        // AfterOpen fires once. BeforePost fires on each Post attempt, while AfterPost fires only
        // when the post succeeds, which gives the expected order list.
        m_cd->AfterOpen = [&](TDataSet *ds) {
            ordem << QStringLiteral("AfterOpen");
            ds->FieldByName(QStringLiteral("ID_PESSOA"))->SetOrigin(QStringLiteral("TB_PESSOA.ID_PESSOA"));
        };
        m_cd->BeforePost = [&](TDataSet *ds) {
            ordem << QStringLiteral("BeforePost");
            if (ds->FieldByName(QStringLiteral("NM_PESSOA"))->AsString() == QLatin1String("RECUSAR"))
                throw tavu::Erro(QStringLiteral("recusado"));
        };
        m_cd->AfterPost = [&](TDataSet *) { ordem << QStringLiteral("AfterPost"); };
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA"), upWhereKeyOnly);
        m_cd->Edit();
        F("NM_PESSOA")->SetAsString(QStringLiteral("RECUSAR"));
        // An exception thrown from BeforePost aborts the post and leaves the record in edit.
        QVERIFY_THROWS_EXCEPTION(tavu::Erro, m_cd->Post());
        QCOMPARE(m_cd->State(), dsEdit);
        F("NM_PESSOA")->SetAsString(QStringLiteral("ACEITAR"));
        m_cd->Post();
        QCOMPARE(ordem, QStringList({"AfterOpen", "BeforePost", "BeforePost", "AfterPost"}));
    }

    void registroDeMudancasECancelamento()
    {
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), upWhereKeyOnly);
        m_cd->Edit();
        // Parsed with '.' as the thousands separator and ',' as the decimal mark, so "1.234,5"
        // becomes 1234.5.
        F("VL_AREA")->SetAsString(QStringLiteral("1.234,5"));
        m_cd->Post();
        QCOMPARE(F("VL_AREA")->AsFloat(), 1234.5);
        QCOMPARE(m_cd->UpdateStatus(), usModified);
        // Editing without changing anything logs nothing.
        m_cd->Next();
        m_cd->Edit();
        F("NM_PESSOA")->SetAsString(QStringLiteral("BETO"));
        m_cd->Post();
        QCOMPARE(m_cd->UpdateStatus(), usUnmodified);
        // The log now holds a modify (1), a delete (2) and, after Post, an insert (4), which makes
        // three changes.
        m_cd->Delete();
        m_cd->Append();
        F("ID_PESSOA")->SetAsInteger(4);
        F("NM_PESSOA")->SetAsString(QStringLiteral("DUDA"));
        m_cd->Post();
        QCOMPARE(m_cd->UpdateStatus(), usInserted);
        QCOMPARE(m_cd->ChangeCount(), 3);
        // CancelUpdates undoes all three: ANA's area returns to 10.25, BETO returns, and DUDA
        // disappears.
        m_cd->CancelUpdates();
        QCOMPARE(m_cd->ChangeCount(), 0);
        QCOMPARE(m_cd->RecordCount(), 3);
        QVERIFY(m_cd->Locate(QStringLiteral("ID_PESSOA"), 1));
        QCOMPARE(F("VL_AREA")->AsFloat(), 10.25);
        QVERIFY(m_cd->Locate(QStringLiteral("ID_PESSOA"), 2));
        QVERIFY(!m_cd->Locate(QStringLiteral("ID_PESSOA"), 4));
    }

    // Every row is changed in memory; meanwhile another user changes row 2. Checking every value
    // read refuses that row (reported through reconcile, kept in the log) and writes the others;
    // checking only the key writes all of them.
    void aplicarComLinhaAlteradaPorOutro_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("erros");
        QTest::addColumn<QString>("banco");
        // NR_FILHOS becomes RecNo + 9, giving 10, 11 and 12. With upWhereAll, row 2's WHERE still
        // expects NM_PESSOA 'BETO', so it matches nothing and keeps 1. With key only, it is
        // written, and because only the changed column is set, 'OUTRO' survives.
        QTest::newRow("todos os campos") << int(upWhereAll) << 1 << "1|ANA|10;2|OUTRO|1;3|CAIO|12";
        QTest::newRow("somente a chave") << int(upWhereKeyOnly) << 0 << "1|ANA|10;2|OUTRO|11;3|CAIO|12";
    }

    void aplicarComLinhaAlteradaPorOutro()
    {
        QFETCH(int, modo);
        QFETCH(int, erros);
        QFETCH(QString, banco);
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), TUpdateMode(modo));
        for (m_cd->First(); !m_cd->Eof(); m_cd->Next()) {
            m_cd->Edit();
            F("NR_FILHOS")->SetAsInteger(m_cd->RecNo() + 9);
            m_cd->Post();
        }
        m_outra->ExecuteDirect(QStringLiteral("UPDATE TB_PESSOA SET NM_PESSOA = 'OUTRO' WHERE ID_PESSOA = 2"));

        // -1 means no error limit. The return value is the number of refused changes.
        QCOMPARE(m_cd->ApplyUpdates(-1), erros);
        QCOMPARE(Ler(QStringLiteral("SELECT ID_PESSOA, NM_PESSOA, NR_FILHOS FROM TB_PESSOA ORDER BY 1")), banco);
        QCOMPARE(m_reconciliacoes.size(), erros);
        QCOMPARE(m_cd->ChangeCount(), erros);
        if (erros) {
            QCOMPARE(m_reconciliacoes[0].tipo, ukModify);
            QCOMPARE(m_reconciliacoes[0].mensagem, QStringLiteral("Record not found or changed by another user"));
            QCOMPARE(m_reconciliacoes[0].idAntigo.toInt(), 2);
            QVERIFY(m_cd->Locate(QStringLiteral("ID_PESSOA"), 2));
            QCOMPARE(m_cd->UpdateStatus(), usModified);
        }
        // The apply opened its own transaction and ended it.
        QVERIFY(!m_con->InTransaction());
    }

    // Values read as null are compared with IS NULL.
    void condicaoComNulos()
    {
        // BETO's area and date and CAIO's group were read as null. Under upWhereAll, "= NULL"
        // would match no row and both updates would be refused.
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), upWhereAll);
        m_cd->Locate(QStringLiteral("ID_PESSOA"), 2);
        m_cd->Edit();
        F("VL_AREA")->SetAsFloat(7.5);
        F("DT_NASC")->SetAsString(QStringLiteral("31/01/2009"));
        m_cd->Post();
        m_cd->Locate(QStringLiteral("ID_PESSOA"), 3);
        m_cd->Edit();
        F("CD_GRUPO")->SetAsInteger(1);
        F("VL_AREA")->Clear();
        m_cd->Post();
        QCOMPARE(m_cd->ApplyUpdates(-1), 0);
        QCOMPARE(Ler(QStringLiteral("SELECT VL_AREA, DT_NASC, CD_GRUPO FROM TB_PESSOA WHERE ID_PESSOA > 1 ORDER BY ID_PESSOA")),
                 QStringLiteral("7.5|31/01/2009|1;null|01/12/1990|1"));
    }

    void insercoesEExclusoes()
    {
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), upWhereKeyOnly);
        m_cd->Append();
        F("ID_PESSOA")->SetAsInteger(4);
        // The apostrophe checks that values reach the database as data, not pasted into the SQL
        // text.
        F("NM_PESSOA")->SetAsString(QStringLiteral("D'AVILA"));
        F("DT_NASC")->SetAsDate(QDate(2009, 1, 31));
        m_cd->Post();
        m_cd->Locate(QStringLiteral("ID_PESSOA"), 1);
        m_cd->Delete();
        // Row 3 is deleted by another user first: our delete finds nothing and is refused.
        m_cd->Locate(QStringLiteral("ID_PESSOA"), 3);
        m_cd->Delete();
        m_outra->ExecuteDirect(QStringLiteral("DELETE FROM TB_PESSOA WHERE ID_PESSOA = 3"));

        // Only the delete of row 3 fails. The insert of 4 and the delete of 1 are written, leaving
        // rows 2 and 4, and the refused delete stays as the single logged change.
        QCOMPARE(m_cd->ApplyUpdates(-1), 1);
        QCOMPARE(m_reconciliacoes.size(), 1);
        QCOMPARE(m_reconciliacoes[0].tipo, ukDelete);
        QCOMPARE(m_reconciliacoes[0].idAntigo.toInt(), 3);
        QCOMPARE(Ler(QStringLiteral("SELECT ID_PESSOA, NM_PESSOA, DT_NASC FROM TB_PESSOA ORDER BY 1")),
                 QStringLiteral("2|BETO|null;4|D'AVILA|31/01/2009"));
        QCOMPARE(m_cd->ChangeCount(), 1);
        QCOMPARE(m_cd->RecordCount(), 2);
    }

    // With an error limit the whole apply is undone once it is exceeded; with -1 the rest is written.
    void limiteDeErros()
    {
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), upWhereAll);
        m_cd->Edit();
        F("NR_FILHOS")->SetAsInteger(50);
        m_cd->Post();
        m_cd->Append();
        F("ID_PESSOA")->SetAsInteger(2);  // duplicate key: refused by the database
        F("NM_PESSOA")->SetAsString(QStringLiteral("REPETIDO"));
        m_cd->Post();
        // With limit 0 the first error already exceeds the limit. The whole apply, including
        // NR_FILHOS = 50 on row 1, is rolled back, and both changes stay in the log.
        QCOMPARE(m_cd->ApplyUpdates(0), 1);
        QCOMPARE(Ler(QStringLiteral("SELECT NR_FILHOS FROM TB_PESSOA WHERE ID_PESSOA = 1")), QStringLiteral("0"));
        QCOMPARE(m_cd->ChangeCount(), 2);
        QVERIFY(m_reconciliacoes[0].mensagem.contains(QLatin1String("PRIMARY")) ||
                m_reconciliacoes[0].mensagem.contains(QLatin1String("unique"), Qt::CaseInsensitive));

        // With no limit the modify is written and only the duplicate insert remains logged; the
        // current record is that insert.
        QCOMPARE(m_cd->ApplyUpdates(-1), 1);
        QCOMPARE(Ler(QStringLiteral("SELECT NR_FILHOS FROM TB_PESSOA WHERE ID_PESSOA = 1")), QStringLiteral("50"));
        QCOMPARE(m_cd->ChangeCount(), 1);
        QCOMPARE(m_cd->UpdateStatus(), usInserted);
    }

    // Inside the caller's transaction the apply neither commits nor rolls back.
    void transacaoDoChamador()
    {
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), upWhereKeyOnly);
        m_cd->Edit();
        F("NM_PESSOA")->SetAsString(QStringLiteral("TRANSITÓRIO"));
        m_cd->Post();
        m_con->StartTransaction();
        // The change log is cleared even though the caller then rolls back the data, which leaves
        // ChangeCount 0 while the database still reads ANA.
        QCOMPARE(m_cd->ApplyUpdates(-1), 0);
        QVERIFY(m_con->InTransaction());
        m_con->Rollback();
        QCOMPARE(Ler(QStringLiteral("SELECT NM_PESSOA FROM TB_PESSOA WHERE ID_PESSOA = 1")), QStringLiteral("ANA"));
        QCOMPARE(m_cd->ChangeCount(), 0);
    }

    // A joined column without flags is never written; the table comes from the fields' origin or,
    // when given, from the provider.
    void juncaoEFlags()
    {
        Abrir(QStringLiteral("SELECT P.*, G.DS_GRUPO FROM TB_PESSOA P JOIN TB_GRUPO G ON G.CD_GRUPO = P.CD_GRUPO "
                             "ORDER BY P.ID_PESSOA"),
              upWhereAll);
        // With no flags, DS_GRUPO is left out of both the SET and the WHERE clauses.
        F("DS_GRUPO")->SetProviderFlags({});
        // Screens may give every field an origin naming their own table; the table written still
        // follows what the engine reported.
        for (TField *f : m_cd->Fields())
            f->SetOrigin(QStringLiteral("tb_grupo.") + f->FieldName());
        m_cd->Edit();
        F("DS_GRUPO")->SetAsString(QStringLiteral("MUDADO"));
        F("NM_PESSOA")->SetAsString(QStringLiteral("ANA B"));
        m_cd->Post();
        QCOMPARE(m_cd->ApplyUpdates(-1), 0);
        // The join column was never written, and the person's name went to TB_PESSOA.
        QCOMPARE(Ler(QStringLiteral("SELECT DS_GRUPO FROM TB_GRUPO")), QStringLiteral("PRIMEIRO"));
        QCOMPARE(Ler(QStringLiteral("SELECT NM_PESSOA FROM TB_PESSOA WHERE ID_PESSOA = 1")), QStringLiteral("ANA B"));

        // Flags survive a reopen; an explicit table name wins over the origins.
        m_cd->Close();
        m_cd->Open();
        QCOMPARE(F("DS_GRUPO")->ProviderFlags(), TProviderFlags());
        m_dsp->SetUpdateTableName(QStringLiteral("TB_GRUPO"));
        m_cd->Edit();
        F("NM_PESSOA")->SetAsString(QStringLiteral("IGNORADO"));
        m_cd->Post();
        QCOMPARE(m_cd->ApplyUpdates(-1), 0);  // no field of TB_GRUPO changed: nothing written
        // Still "ANA B": with TB_GRUPO as the target, the NM_PESSOA edit was not written anywhere.
        QCOMPARE(Ler(QStringLiteral("SELECT NM_PESSOA FROM TB_PESSOA WHERE ID_PESSOA = 1")), QStringLiteral("ANA B"));
    }

    // Formats given to the query's fields (e.g. in its after-open) reach the client's fields;
    // a format set on the client's field itself wins.
    void formatoDaConsultaChegaAoCliente()
    {
        // The query's AfterOpen runs when the provider opens it, before the client's fields take
        // their settings from the query's fields.
        m_qr->AfterOpen = [](TDataSet *ds) {
            ds->FieldByName(QStringLiteral("DT_NASC"))->SetDisplayFormat(QStringLiteral("DD/MM/YYYY"));
            ds->FieldByName(QStringLiteral("VL_AREA"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
        };
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), upWhereKeyOnly);
        QCOMPARE(F("DT_NASC")->DisplayText(), QStringLiteral("31/01/2000"));
        // "#,##0.00" is shown with ',' as the decimal mark, so 10.25 reads "10,25".
        QCOMPARE(F("VL_AREA")->DisplayText(), QStringLiteral("10,25"));
        F("VL_AREA")->SetDisplayFormat(QStringLiteral("0.0"));
        m_cd->Close();
        m_cd->Open();
        // 10.25 with one decimal reads "10,3", and the client's own format survives the reopen
        // over the query's.
        QCOMPARE(F("VL_AREA")->DisplayText(), QStringLiteral("10,3"));
    }

    void parametrosDoCliente()
    {
        m_qr->SetSQL(QStringLiteral("SELECT * FROM TB_PESSOA WHERE CD_GRUPO = :CD_GRUPO"));
        // Client parameters are handed to the query on Open; rows 1 and 2 are in group 1.
        m_cd->ParamByName(QStringLiteral("CD_GRUPO")).SetAsInteger(1);
        m_cd->Open();
        QCOMPARE(m_cd->RecordCount(), 2);
        m_cd->Close();
        // No row has group 7, so the reopened set is empty.
        m_cd->ParamByName(QStringLiteral("CD_GRUPO")).SetAsInteger(7);
        m_cd->Open();
        QVERIFY(m_cd->IsEmpty());
        // Without client parameters, the query's own are used.
        TClientDataSet outro;
        outro.SetProvider(m_dsp.get());
        m_qr->ParamByName(QStringLiteral("CD_GRUPO")).SetAsInteger(1);
        // outro has no parameters of its own, so the query's value 1 applies and two rows come
        // back again.
        outro.Open();
        QCOMPARE(outro.RecordCount(), 2);
    }

    void ordemEFiltroParaGrade()
    {
        Abrir(QStringLiteral("SELECT * FROM TB_PESSOA ORDER BY ID_PESSOA"), upWhereKeyOnly);
        // Grids listen for RecordsReset; reordering must emit it exactly once.
        QSignalSpy reset(m_cd.get(), &TDataSet::RecordsReset);
        const int nome = F("NM_PESSOA")->Index();
        m_cd->SetIndexFieldNames(QStringLiteral("NM_PESSOA DESC"));
        QCOMPARE(reset.count(), 1);
        // Valor reads by position in the current order. Descending by name gives CAIO, BETO, ANA.
        QCOMPARE(m_cd->Valor(0, nome).toString(), QStringLiteral("CAIO"));
        QCOMPARE(m_cd->Valor(2, nome).toString(), QStringLiteral("ANA"));
        m_cd->First();
        // First moves to the first record of the index order, which is CAIO, id 3.
        QCOMPARE(F("ID_PESSOA")->AsInteger(), 3);
        // l[0] is ID_PESSOA, the first column of SELECT *. Excluding 3 leaves BETO first in the
        // descending order.
        m_cd->SetFiltro([](const TLinha &l) { return l[0].toInt() != 3; });
        QCOMPARE(m_cd->RecordCount(), 2);
        QCOMPARE(m_cd->Valor(0, nome).toString(), QStringLiteral("BETO"));
        m_cd->SetFiltro(nullptr);
        // Clearing the index restores the order as read, by ID, so ANA is first again.
        m_cd->SetIndexFieldNames(QString());
        QCOMPARE(m_cd->Valor(0, nome).toString(), QStringLiteral("ANA"));
    }

    void tabelaEmMemoria()
    {
        TMemTable md;
        md.setObjectName(QStringLiteral("mdProp"));
        // The name is stored lowercase yet found by its uppercase spelling below; a string field
        // with no size given gets 20.
        md.AddField(QStringLiteral("id_proprietario"), ftString);
        // Size 100 and required, which is why the first Post below fails until a name is set.
        md.AddField(QStringLiteral("NM_PROPRIETARIO"), ftString, 100, true);
        md.AddField(QStringLiteral("DT_NASCIMENTO_PROP"), ftDate);
        md.AddField(QStringLiteral("CD_SEQUENCIA"), ftInteger);
        md.Open();
        QVERIFY(md.IsEmpty());
        QCOMPARE(md.FieldByName(QStringLiteral("ID_PROPRIETARIO"))->Size(), 20);
        md.Append();
        md.FieldByName(QStringLiteral("id_proprietario"))->SetAsString(QStringLiteral("7"));
        QVERIFY_THROWS_EXCEPTION(tavu::ErroBanco, md.Post());
        md.FieldByName(QStringLiteral("NM_PROPRIETARIO"))->SetAsString(QStringLiteral("FULANO"));
        // The date string is read as day/month/year, 5 March 1980; "12" is converted to an
        // integer.
        md.FieldByName(QStringLiteral("DT_NASCIMENTO_PROP"))->SetAsString(QStringLiteral("05/03/1980"));
        md.FieldByName(QStringLiteral("CD_SEQUENCIA"))->SetAsString(QStringLiteral("12"));
        md.Post();
        // Values are given in field order, and an empty QVariant leaves the date null.
        md.AppendRecord({QStringLiteral("8"), QStringLiteral("BELTRANO"), QVariant(), 13});
        QCOMPARE(md.RecordCount(), 2);
        md.First();
        QCOMPARE(md.FieldByName(QStringLiteral("DT_NASCIMENTO_PROP"))->AsDate(), QDate(1980, 3, 5));
        QCOMPARE(md.FieldByName(QStringLiteral("CD_SEQUENCIA"))->AsInteger(), 12);
        // The lambda is called at once so that Edit and the failing conversion form one expression
        // for the macro.
        QVERIFY_THROWS_EXCEPTION(tavu::ErroConversao, [&] {
            md.Edit();
            md.FieldByName(QStringLiteral("CD_SEQUENCIA"))->SetAsString(QStringLiteral("doze"));
        }());
        md.Cancel();
        md.EmptyTable();
        QVERIFY(md.IsEmpty());
        md.Append();
        md.FieldByName(QStringLiteral("NM_PROPRIETARIO"))->SetAsString(QStringLiteral("X"));
        md.Post();
        // An in-memory table keeps no rows across Close and Open, so the posted "X" is gone.
        md.Close();
        md.Open();
        QVERIFY(md.IsEmpty());
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestDbCache)
#include "test_db_cache.moc"
