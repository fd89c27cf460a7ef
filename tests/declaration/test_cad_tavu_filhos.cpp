// Declaration editor: the owner sub-form, the activity sub-form and the forms of operation.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

#include "framework/uFrmCNAE.h"
#include "platform/ui/Mensagens.h"
#include "tests/declaration/AmbienteDeclaracao.h"

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

// Fills the owner on screen (inserted by "Novo") without confirming it.
void PreencherSocio(TdfmCadTAVU &t, const QString &documento)
{
    // Leaves the new owner record pending in insert state: the caller still adds or clears fields,
    // and the tests expect a rejected confirm to keep that state.
    t.btnIncluirPropClick();
    db::TDataSet *ds = t.dsProprietario->DataSet();
    // Fills only the address and contact fields, so each row of regrasDoProprietario can add or
    // remove mother's name, marital status or birth date and test one rule at a time.
    const QList<QPair<const char *, QVariant>> valores = {
        {"NM_PROPRIETARIO", QStringLiteral("FULANO")},       {"NR_CNPJCPF_PROP", documento},
        {"DS_LOGRADOURO_PROP", QStringLiteral("RUA B")},     {"NR_LOGRADOURO_PROP", QStringLiteral("1")},
        {"NM_BAIRRO_PROP", QStringLiteral("CENTRO")},        {"NR_CEP_PROP", QStringLiteral("88000100")},
        {"NR_TELEFONE_PROP", QStringLiteral("4899998888")},  {"NM_CIDADE_PROP", QStringLiteral("PALHOCA")},
        {"UF_CIDADE_PROP", QStringLiteral("SC")},            {"DS_EMAIL_PROPRIETARIO", QStringLiteral("f@x.com")},
    };
    for (const auto &v : valores)
        ds->FieldByName(QString::fromLatin1(v.first))->SetValue(v.second);
    // Runs the document field's exit handler as leaving the field would, so the typed document
    // goes through the same path as on screen.
    t.edCNPJPropExit();
}

// Returns the widget that has focus, for checking where the editor sends the user after a rejected
// confirm.
QWidget *Foco(TdfmCadTAVU &t) { return t.focusWidget(); }

}  // namespace

// Qt Test object whose private slots run as test functions in declaration order; initTestCase and
// cleanupTestCase wrap them all, and the shared environment m_amb serves every test.
class TesteCadTAVUFilhos : public QObject
{
    Q_OBJECT

private slots:
    // Prepares the shared declaration environment once, before the first test; Encerrar ends it
    // after the last.
    void initTestCase() { m_amb.Preparar(); }
    void cleanupTestCase() { m_amb.Encerrar(); }

    // Columns: caso picks the setup branches below, mensagem is the single message expected, and
    // foco is the objectName of the widget that should hold focus afterwards.
    void regrasDoProprietario_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");  // empty: confirmed
        QTest::addColumn<QString>("foco");
        // Both CPF rows expect focus on edNomeMae, even when marital status is also missing.
        QTest::newRow("CPF sem mãe") << "cpf sem mae" << "Para Pessoa física, os campos Nome da Mãe e Estado Civil "
                                                         "são obrigatórios!"
                                     << "edNomeMae";
        QTest::newRow("CPF sem mãe nem estado civil") << "cpf sem nada" << "Para Pessoa física, os campos Nome da Mãe "
                                                                           "e Estado Civil são obrigatórios!"
                                                      << "edNomeMae";
        // A CNPJ owner with no mother's name and no birth date is accepted.
        QTest::newRow("CNPJ não precisa") << "cnpj" << "" << "";
        QTest::newRow("nascido amanhã") << "amanha" << "A data de nascimento não pode ser superior a data atual!"
                                        << "edDataNascimentoProp";
        QTest::newRow("nascido hoje") << "hoje" << "" << "";
        QTest::newRow("sem nascimento") << "sem nascimento" << "Para Pessoa física, a data de nascimento é um campo "
                                                               "obrigatório!"
                                        << "edDataNascimentoProp";
        // Uses the same document as the invalid row, yet expects the email message, so the email
        // check runs before the document check.
        QTest::newRow("sem e-mail antes do documento") << "sem email" << "O email do proprietário é um campo obrigatório!"
                                                       << "DBEdit2";
        QTest::newRow("documento inválido") << "invalido" << "CNPJ/CPF inválido" << "edCNPJProp";
    }

    void regrasDoProprietario()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        t.dxSideBar1ItemClick(4);
        // Document by case: "cnpj" uses kCnpjSocio; "invalido" and "sem email" use "12345678900";
        // every other case uses kCpfA.
        PreencherSocio(t, caso == "cnpj" ? kCnpjSocio : (caso == "invalido" || caso == "sem email") ? "12345678900" : kCpfA);
        db::TDataSet *ds = t.dsProprietario->DataSet();
        // Every case except "cpf sem nada" gets a marital status, so "cpf sem mae" lacks only the
        // mother's name.
        if (caso != "cpf sem nada")
            ds->FieldByName("DS_ESTADO_CIVIL_PROP")->SetAsString("SOLTEIRO(A)");
        // These four get mother and birth date; only "amanha" is dated tomorrow, so "hoje" shows
        // today's date is allowed.
        if (caso == "amanha" || caso == "hoje" || caso == "invalido" || caso == "sem email") {
            ds->FieldByName("NM_MAE_PROP")->SetAsString("JOANA");
            ds->FieldByName("DT_NASCIMENTO_PROP")
                ->SetValue(caso == "amanha" ? QDate::currentDate().addDays(1) : QDate::currentDate());
        }
        // Mother's name only, so the birth date is the one missing field.
        if (caso == "sem nascimento")
            ds->FieldByName("NM_MAE_PROP")->SetAsString("JOANA");
        if (caso == "sem email")
            ds->FieldByName("DS_EMAIL_PROPRIETARIO")->Clear();
        // True only when the owner was accepted.
        const bool confirmado = t.btnConfirmarPropClick();
        // Accepted: no message, back in browse, one owner, and an owner id has been assigned.
        if (mensagem.isEmpty()) {
            QCOMPARE(roteiro.Textos(), QStringList());
            QVERIFY(confirmado);
            QCOMPARE(ds->State(), db::dsBrowse);
            QCOMPARE(ds->RecordCount(), 1);
            QVERIFY(!ds->FieldByName("id_proprietario")->AsString().isEmpty());
            return;
        }
        // Rejected: exactly one message, the record still in insert state for correction, and
        // focus on the offending field.
        QVERIFY(!confirmado);
        QCOMPARE(roteiro.Textos(), QStringList({mensagem}));
        QCOMPARE(ds->State(), db::dsInsert);
        QCOMPARE(Foco(t), t.findChild<QWidget *>(foco));
    }

    void duplicadosNaDeclaracaoNova()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        // Delete stays disabled until the declaration has an owner.
        QVERIFY(!t.btnExcluirProp->isEnabled());
        QVERIFY(AdicionarProprietario(t, "PRIMEIRO", kCpfA));
        QVERIFY(t.btnExcluirProp->isEnabled());
        // A second owner with the same CPF is refused, and delete is disabled again while that
        // insert is pending.
        QVERIFY(!AdicionarProprietario(t, "SEGUNDO", kCpfA));
        QCOMPARE(roteiro.Textos(), QStringList({"CNPJ/CPF já cadastrado."}));
        QVERIFY(!t.btnExcluirProp->isEnabled());
        // Drops the refused insert so the first owner can be edited.
        t.btnCancelarPropClick();
        db::TDataSet *ds = t.dsProprietario->DataSet();
        ds->First();
        ds->Edit();
        ds->FieldByName("NM_PROPRIETARIO")->SetAsString("PRIMEIRO RECONFIRMADO");
        roteiro.Limpar();
        // Confirming the first owner with its own document does not count as a duplicate of
        // itself.
        QVERIFY(t.btnConfirmarPropClick());
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->RecordCount(), 1);
    }

    void duplicadosNaDeclaracaoExistente()
    {
        const QString id = SalvarDeclaracao({CodigoCnae(m_amb, 0), CodigoCnae(m_amb, 1)});
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        TdfmCadTAVU &t = *tela;
        // The saved declaration already holds kCnpjSocio as its owner, so adding it again is
        // refused.
        QVERIFY(!AdicionarProprietario(t, "OUTRO", kCnpjSocio));
        QCOMPARE(roteiro.Textos(), QStringList({"CNPJ/CPF já cadastrado."}));
        t.btnCancelarPropClick();
        roteiro.Limpar();
        QVERIFY(AdicionarProprietario(t, "NOVO A", kCpfB));
        QCOMPARE(roteiro.Textos(), QStringList());
        // Checked against the owners the declaration holds now, stored or not yet.
        QVERIFY(!AdicionarProprietario(t, "NOVO B", kCpfB));
        QCOMPARE(roteiro.Textos(), QStringList({"CNPJ/CPF já cadastrado."}));
    }

    void atividadesNaDeclaracaoNova()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        const QString a = CodigoCnae(m_amb, 0);
        // A new activity starts with IN_PRINCIPAL "N"; it is cancelled before the real adds.
        t.btnIncluirAtividadeClick();
        QCOMPARE(t.dsAtividade->DataSet()->FieldByName("IN_PRINCIPAL")->AsString(), QStringLiteral("N"));
        t.btnCancelarAtividadeClick();
        QVERIFY(AdicionarAtividade(t, a, true));
        QVERIFY(!t.frmCNAE1->edDescricao->text().isEmpty());
        // Adding the same code again shows the duplicate message and still leaves one activity in
        // browse.
        QVERIFY(AdicionarAtividade(t, a, false));
        QCOMPARE(roteiro.Textos(), QStringList({"CNAE já cadastrado."}));
        db::TDataSet *ds = t.dsAtividade->DataSet();
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 1);
        roteiro.Limpar();
        // Re-confirming the existing activity unchanged is not a duplicate of itself.
        ds->Edit();
        QVERIFY(t.btnConfirmarAtividadeClick());
        QCOMPARE(roteiro.Textos(), QStringList());
        // Queues a Yes answer for the next confirmation question.
        roteiro.Responder(Botao::Sim);
        // Deleting asks once, removes the only activity and clears the description.
        t.btnExcluirAtividadeClick();
        QCOMPARE(roteiro.Textos(), QStringList({"Confirma a exclusão da atividade ?"}));
        QCOMPARE(ds->RecordCount(), 0);
        QVERIFY(t.frmCNAE1->edDescricao->text().isEmpty());
    }

    void atividadesNaDeclaracaoExistente_data()
    {
        // acao is what happens to the stored activities a and b; aceita tells whether no message
        // is expected.
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("nova B") << "novo B" << false;
        QTest::newRow("A vira C") << "A->C" << true;
        QTest::newRow("A vira B") << "A->B" << false;
        QTest::newRow("A sem mudar") << "A->A" << true;
    }

    void atividadesNaDeclaracaoExistente()
    {
        QFETCH(QString, acao);
        QFETCH(bool, aceita);
        const QString a = CodigoCnae(m_amb, 0), b = CodigoCnae(m_amb, 1), c = CodigoCnae(m_amb, 2);
        // The declaration is saved on the first row only and reused; no row clicks save, so each
        // row reopens it with activities a and b.
        if (m_existente.isEmpty())
            m_existente = SalvarDeclaracao({a, b});
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), m_existente);
        TdfmCadTAVU &t = *tela;
        db::TDataSet *ds = t.dsAtividade->DataSet();
        QCOMPARE(ds->RecordCount(), 2);
        // Target by suffix: "novo B" gives b, "A->C" gives c, "A->B" gives b, "A->A" gives a.
        const QString alvo = acao.endsWith('B') ? b : acao.endsWith('C') ? c : a;
        if (acao.startsWith("novo")) {
            t.btnIncluirAtividadeClick();
        } else {
            QVERIFY(ds->Locate("ID_CNAE", a.toInt()));
            ds->Edit();
        }
        ds->FieldByName("ID_CNAE")->SetAsString(alvo);
        // The return value is not checked; the captured messages decide the outcome.
        t.btnConfirmarAtividadeClick();
        QCOMPARE(roteiro.Textos(), aceita ? QStringList() : QStringList({"CNAE já cadastrado."}));
        // Either way the dataset returns to browse with two activities and the target present: b
        // was already there, c replaces a, a stays.
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(ds->Locate("ID_CNAE", alvo.toInt()), true);
    }

    void formasEmColunasDeQuatro()
    {
        // Removing form 8 leaves seven forms, one check box each.
        m_amb.Executar("DELETE FROM TB_ATUACAO WHERE ID_ATUACAO = 8");
        auto tela = AbrirEditor(QLatin1Char('I'));
        QCOMPARE(tela->FormasAtuacao.size(), 7);
        QList<QPoint> posicoes;
        for (QCheckBox *b : std::as_const(tela->FormasAtuacao))
            posicoes << b->pos();
        // Four in the first column, three in the second, side by side and top-aligned.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(posicoes[i], QPoint(8, 55 + 18 * i));
        const int segunda = posicoes[4].x();
        // The second column starts at least 300 pixels to the right and reuses the same y values
        // for its three boxes.
        QVERIFY(segunda >= 8 + 300);
        for (int i = 4; i < 7; ++i)
            QCOMPARE(posicoes[i], QPoint(segunda, 55 + 18 * (i - 4)));
        // A first-column box must end before the second column starts.
        QVERIFY(tela->FormasAtuacao[0]->width() <= segunda - 8);
        // Puts form 8 back so later tests see the full table.
        m_amb.Executar("INSERT INTO TB_ATUACAO (ID_ATUACAO, DS_ATUACAO) VALUES "
                       "(8, 'Atividade desenvolvida fora do estabelecimento')");
    }

    void declaracaoCompletaVoltaIgual()
    {
        // Codes are out of index order, to show the save keeps entry order rather than sorting.
        const QStringList codigos = {CodigoCnae(m_amb, 7), CodigoCnae(m_amb, 3), CodigoCnae(m_amb, 5),
                                     CodigoCnae(m_amb, 1)};
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherEmpresa(t);
        MarcarFormas(t, {3, 6});
        for (int i = 0; i < codigos.size(); ++i)
            QVERIFY(AdicionarAtividade(t, codigos[i], i == 2));
        QVERIFY(AdicionarProprietario(t, "ANA", kCpfA));
        QVERIFY(AdicionarProprietario(t, "BRUNO", kCnpjSocio));
        QVERIFY(AdicionarProprietario(t, "CARLA", kCpfC));
        // GEN_ID with step 0 reads the generator without advancing it; plus one predicts the key
        // this save will take.
        const QString chave = QString::number(m_amb.Valor("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE").toInt() + 1);
        t.sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList());
        // Columns are joined by "|" and rows by ";"; CD_SEQUENCIA order returns the activities as
        // entered.
        QCOMPARE(m_amb.Linhas("SELECT ID_CNAE, IN_PRINCIPAL FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = " + chave +
                              " ORDER BY CD_SEQUENCIA"),
                 QStringList({codigos[0] + "|N", codigos[1] + "|N", codigos[2] + "|S", codigos[3] + "|N"}).join(';'));
        // Each CPF owner carries a mother's name and birth date; the CNPJ owner has both empty.
        QCOMPARE(m_amb.Linhas("SELECT NM_PROPRIETARIO, NR_CNPJCPF_PROP, NM_MAE_PROP, DT_NASCIMENTO_PROP FROM TB_PROPRIETARIO "
                              "WHERE ID_EMPRESA = " + chave + " ORDER BY ID_PROPRIETARIO"),
                 QStringLiteral("ANA|%1|MARIA|20/05/1970;BRUNO|%2||;CARLA|%3|MARIA|20/05/1970").arg(kCpfA, kCnpjSocio, kCpfC));
        QCOMPARE(m_amb.Linhas("SELECT ID_ATUACAO FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + chave + " ORDER BY 1"),
                 QStringLiteral("3;6"));

        // Read back through the editor: the same owners and activities, in the same order.
        auto outra = AbrirEditor(QLatin1Char('A'), chave);
        QStringList lidos;
        db::TDataSet *at = outra->dsAtividade->DataSet();
        for (at->First(); !at->Eof(); at->Next())
            lidos << at->FieldByName("ID_CNAE")->AsString();
        // Reopened, the activities come back in the order they were entered.
        QCOMPARE(lidos, codigos);
        QCOMPARE(outra->dsProprietario->DataSet()->RecordCount(), 3);
    }

private:
    // A saved declaration with these activities (the first is the main one); returns its key.
    QString SalvarDeclaracao(const QStringList &codigos)
    {
        // Captures any message shown while building and saving the declaration.
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherEmpresa(*tela);
        MarcarFormas(*tela, {1});
        for (int i = 0; i < codigos.size(); ++i)
            AdicionarAtividade(*tela, codigos[i], i == 0);
        // Owner kCnpjSocio is stored here, which duplicadosNaDeclaracaoExistente relies on.
        AdicionarProprietario(*tela, "SOCIO", kCnpjSocio);
        tela->sbSalvar->click();
        // Messages only print a warning here; the calling test's own checks catch a failed save.
        if (!roteiro.Textos().isEmpty())
            qWarning() << roteiro.Textos();
        // After saving, the key is read from the header dataset.
        return tela->cdDados->FieldByName("ID_EMPRESA")->AsString();
    }

    AmbienteDeclaracao m_amb;
    // Key of the declaration shared by the rows of atividadesNaDeclaracaoExistente; empty until
    // the first row saves it.
    QString m_existente;
};

// Creates the application object and runs every private slot of the test class.
QTEST_MAIN(TesteCadTAVUFilhos)
#include "test_cad_tavu_filhos.moc"
