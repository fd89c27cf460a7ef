// Record editor base: status machine, command enabling, questions, keys, mandatory columns,
// formats, key statement, saving and deleting, on a fixture table of a real database.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/uSuperClasseCadastro.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "tests/framework/AmbienteFramework.h"
#include "tests/framework/PassosTela.h"

// Botao is used as a data column and fetched with QFETCH, which requires the type to be declared
// to the meta-type system.
Q_DECLARE_METATYPE(tavu::ui::Botao)

using namespace tavu;
using tavu::ui::Botao;
using tavu::teste::Exibir;

namespace {

// A small editor over the fixture table, as a derived editor configures itself.
class TdfmCadTeste : public TdfmSuperClasseCadastro
{
public:
    // By default the editor is over TB_TESTE with an integer key ID_TESTE. Other tests pass
    // TB_SEMDESC, or TB_PESSOA with its two-column key of a string and an integer.
    explicit TdfmCadTeste(const QString &tabela = QStringLiteral("TB_TESTE"),
                          const QStringList &chaves = {QStringLiteral("ID_TESTE")},
                          const QStringList &tipos = {QStringLiteral("ftInteger")})
    {
        setObjectName(QStringLiteral("dfmCadTeste"));
        SetConnect(DMModulo()->scModulo);
        SetTabela(tabela);
        CamposChave = chaves;
        TiposChave = tipos;
        // The first key column is always passed as the sequence column, even when it is a string
        // such as NM_PESSOA.
        SetKeyFieldSeqPla(chaves.first());
        SetDescricaoCadastro(QStringLiteral("Teste"));
        SetNomeFormMenu(QStringLiteral("dfmCnsTeste"));
        // Two plain boxes give the key tests a first and a second control to move focus between.
        edPrimeiro = new QLineEdit(pnlDados);
        edPrimeiro->setObjectName(QStringLiteral("edPrimeiro"));
        edSegundo = new QLineEdit(pnlDados);
        edSegundo->setObjectName(QStringLiteral("edSegundo"));
        LayoutDados()->addWidget(edPrimeiro);
        LayoutDados()->addWidget(edSegundo);
        // FormCreate runs only after the table, keys and controls are in place.
        FormCreate();
    }

    bool DepoisDescartar() override
    {
        // Counts discards, so sairDeNovoRegistro can check that only the "No" answer discards the
        // pending record.
        ++descartes;
        return TdfmSuperClasseCadastro::DepoisDescartar();
    }

    QLineEdit *edPrimeiro;
    QLineEdit *edSegundo;
    int descartes = 0;
};

// Fills the three columns described with OB_CAMPO 'S'. The lowercase 's' of VL_TESTE never appears
// in the expected mandatory-field messages, which list only A, B and C.
void Preencher(db::TClientDataSet *cd, const QString &a, const QString &b, const QString &c)
{
    cd->FieldByName(QStringLiteral("DS_A"))->SetAsString(a);
    cd->FieldByName(QStringLiteral("DS_B"))->SetAsString(b);
    cd->FieldByName(QStringLiteral("DS_C"))->SetAsString(c);
}

}  // namespace

class TesteCadastro : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Row 1 of TB_TESTE is the record the viewing and editing tests load. The TB_PESSOA row
        // uses a doubled apostrophe, SQL's escape, so that the stored name is O'Brien for the
        // key-quoting test.
        m_amb.Preparar(QStringLiteral(
            "INSERT INTO TB_TESTE (ID_TESTE, NM_TESTE, DS_A, DS_B, DS_C) VALUES (1, 'PRIMEIRO', 'a', 'b', 'c');\n"
            "INSERT INTO TB_PESSOA (NM_PESSOA, CD_GRUPO, DS_PESSOA) VALUES ('O''Brien', 12, 'irlandês');\n"));
    }
    void cleanupTestCase() { m_amb.Encerrar(); }
    // Tests change the rights of the fixture screen, so every test starts again with all three
    // granted.
    void init() { m_amb.Direitos(true, true, true); }

    void tabelaDeStatus_data()
    {
        QTest::addColumn<QChar>("status");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QString>("direitos");  // I A E granted as "SSS"
        QTest::addColumn<QString>("esperado");  // Save Edit Delete Panel as "1100"
        // Read a row like this: with only the insert right, Save, Edit and the data panel are
        // enabled and Delete is not, which gives "1101".
        QTest::newRow("I com direito") << QChar('I') << true << "SNN" << "1101";
        QTest::newRow("I sem direito") << QChar('I') << true << "NSS" << "0000";
        QTest::newRow("A edita sem excluir") << QChar('A') << true << "NSN" << "1101";
        QTest::newRow("A exclui sem editar") << QChar('A') << true << "NNS" << "0010";
        QTest::newRow("C qualquer direito") << QChar('C') << true << "NNN" << "0100";
        QTest::newRow("I sem validar") << QChar('I') << false << "NNN" << "1101";
        QTest::newRow("A sem validar") << QChar('A') << false << "NNN" << "1111";
        QTest::newRow("C sem validar") << QChar('C') << false << "SSS" << "0100";
    }

    void tabelaDeStatus()
    {
        QFETCH(QChar, status);
        QFETCH(bool, valida);
        QFETCH(QString, direitos);
        QFETCH(QString, esperado);
        // The characters of the direitos string map in order to the insert, edit and delete
        // rights.
        m_amb.Direitos(direitos[0] == 'S', direitos[1] == 'S', direitos[2] == 'S');
        TdfmCadTeste tela;
        tela.SetValidaUsuario(valida);
        tela.SetStatus(status);
        // The screen is never shown here, so the enabling is refreshed by an explicit call.
        tela.AtualizarBotoes();
        // QString::number of a bool gives "1" or "0", so the four states join into a string such
        // as "1101".
        const QString obtido = QString::number(tela.sbSalvar->isEnabled()) + QString::number(tela.sbAlterar->isEnabled()) +
                               QString::number(tela.sbExcluir->isEnabled()) + QString::number(tela.pnlDados->isEnabled());
        QCOMPARE(obtido, esperado);
        // The menu item Salvaresair1 follows sbAlterar rather than sbSalvar, and Excluit1 follows
        // sbExcluir.
        QCOMPARE(tela.Salvaresair1->isEnabled(), tela.sbAlterar->isEnabled());
        QCOMPARE(tela.Excluit1->isEnabled(), tela.sbExcluir->isEnabled());
        QVERIFY(tela.sbSair->isEnabled());
        QVERIFY(tela.sbImprimir->isEnabled());
    }

    void statusRecusado()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        tela.SetStatus(QChar('A'));
        // 'E' is refused with a message, and the status stays at the 'A' set before it.
        tela.SetStatus(QChar('E'));
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Valor para o status do form não aceito.")});
        QCOMPARE(tela.Status(), QChar('A'));
        // A lowercase status is accepted and stored in upper case, without a second message.
        tela.SetStatus(QChar('c'));
        QCOMPARE(tela.Status(), QChar('C'));
        QCOMPARE(roteiro.Mostradas().size(), 1);
    }

    // Viewing, then Edit: a user without the edit right ends with nothing to do.
    void alterarReavaliaDireitos()
    {
        // Only the edit right is withdrawn, so Delete stays available after switching to editing.
        m_amb.Direitos(true, false, true);
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        Exibir(tela, QChar('C'), {QStringLiteral("1")});
        // In viewing, Edit is enabled even without the edit right (as in row "C qualquer
        // direito"); the right is checked again only after the switch.
        QVERIFY(tela.sbAlterar->isEnabled());
        QVERIFY(!tela.sbSalvar->isEnabled());
        QVERIFY(!tela.pnlDados->isEnabled());
        QCOMPARE(tela.pnlEstado->text(), QStringLiteral(" Consultando Teste"));
        tela.sbAlterar->click();
        QCOMPARE(tela.Status(), QChar('A'));
        QCOMPARE(tela.cdDados->State(), db::dsEdit);
        QCOMPARE(tela.pnlEstado->text(), QStringLiteral(" Alterando Teste"));
        // After the switch the dataset is in edit state, yet Save and the panel stay off, matching
        // row "A exclui sem editar" of the status table.
        QVERIFY(!tela.sbSalvar->isEnabled());
        QVERIFY(!tela.sbAlterar->isEnabled());
        QVERIFY(!tela.pnlDados->isEnabled());
        QVERIFY(tela.sbExcluir->isEnabled());
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    // Alt+A belongs to both "&Arquivo" and "&Alterar": the button wins while it is enabled.
    void aceleradores()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        Exibir(tela, QChar('C'), {QStringLiteral("1")});
        tela.activateWindow();
        // Key shortcuts are delivered only to the active window, so the test waits for activation
        // before pressing Alt+A.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        QTest::keyClick(&tela, Qt::Key_A, Qt::AltModifier);
        // QTRY_COMPARE keeps retrying until the status changes or its timeout passes.
        QTRY_COMPARE(tela.Status(), QChar('A'));
        QTest::keyClick(&tela, Qt::Key_S, Qt::AltModifier);  // "&Sair": nothing changed, it closes
        QTRY_VERIFY(!tela.isVisible());
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void sairDeNovoRegistro_data()
    {
        QTest::addColumn<Botao>("resposta");
        QTest::addColumn<bool>("preenchido");
        QTest::addColumn<bool>("fechada");
        QTest::addColumn<int>("linhasNovas");
        // Cancel keeps the screen open with nothing written. "No" closes the screen after one
        // discard. "Yes" saves one row. "Yes" with the mandatory columns empty fails the save and
        // keeps the screen open.
        QTest::newRow("Cancelar") << Botao::Cancelar << true << false << 0;
        QTest::newRow("Não") << Botao::Nao << true << true << 0;
        QTest::newRow("Sim") << Botao::Sim << true << true << 1;
        QTest::newRow("Sim, faltando campos") << Botao::Sim << false << false << 0;
    }

    void sairDeNovoRegistro()
    {
        QFETCH(Botao, resposta);
        QFETCH(bool, preenchido);
        QFETCH(bool, fechada);
        QFETCH(int, linhasNovas);
        // The count is taken before the test because the database is shared, and earlier tests
        // leave rows behind.
        const int antes = m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_TESTE")).toInt();
        ui::RoteiroMensagens roteiro;
        // Every question asked during this test is answered with the row's button.
        roteiro.Responder(resposta);
        TdfmCadTeste tela;
        // Key "0" marks a new record, and an editor in insert mode counts as modified as soon as
        // it is shown.
        Exibir(tela, QChar('I'), {QStringLiteral("0")});
        QVERIFY(tela.Modificado);
        QCOMPARE(tela.pnlEstado->text(), QStringLiteral(" Incluindo Teste"));
        if (preenchido)
            Preencher(tela.cdDados, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
        tela.sbSair->click();

        QVERIFY(!roteiro.Mostradas().isEmpty());
        const ui::Mensagem &m = roteiro.Mostradas().first();
        QCOMPARE(m.texto, QStringLiteral("As informações do(a) Teste foram alteradas\r\nDeseja salvar as alterações ?"));
        QCOMPARE(m.titulo, QStringLiteral("Atenção !"));
        QCOMPARE(m.icone, ui::Icone::Pergunta);
        QCOMPARE(m.botoes, Botao::Sim | Botao::Nao | Botao::Cancelar);
        // The default button is "No", so simply pressing Enter on the question never saves.
        QCOMPARE(m.padrao, Botao::Nao);
        QCOMPARE(tela.isVisible(), !fechada);
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_TESTE")).toInt(), antes + linhasNovas);
        QCOMPARE(tela.OcorreuManutencao(), linhasNovas > 0);
        QCOMPARE(tela.descartes, resposta == Botao::Nao ? 1 : 0);
        // Whatever the answer, the pending command is back to ' ' afterwards.
        QCOMPARE(tela.Comando, QChar(' '));
        // After a failed "Yes", the mandatory-field message follows the question, so it is the
        // last text shown.
        if (!preenchido)
            QCOMPARE(roteiro.Textos().last(), QStringLiteral("O(s) campo(s) A, B, C são obrigatórios."));
        // Cancelling leaves the record pending and still modified.
        if (resposta == Botao::Cancelar)
            QVERIFY(tela.Modificado);
    }

    void sairSemAlteracao()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        Exibir(tela, QChar('A'), {QStringLiteral("1")});
        QCOMPARE(tela.cdDados->FieldByName(QStringLiteral("NM_TESTE"))->AsString(), QStringLiteral("PRIMEIRO"));
        // Loading an existing record does not mark it modified, so Exit closes the screen without
        // asking anything.
        QVERIFY(!tela.Modificado);
        tela.sbSair->click();
        QVERIFY(roteiro.Mostradas().isEmpty());
        QVERIFY(!tela.isVisible());
        QVERIFY(!tela.OcorreuManutencao());
    }

    void salvarAlteracao()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        Exibir(tela, QChar('A'), {QStringLiteral("1")});
        tela.cdDados->FieldByName(QStringLiteral("NM_TESTE"))->SetAsString(QStringLiteral("ALTERADO"));
        QVERIFY(tela.Modificado);
        tela.sbSalvar->click();
        QVERIFY(roteiro.Mostradas().isEmpty());
        QVERIFY(!tela.isVisible());
        QVERIFY(tela.OcorreuManutencao());
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT NM_TESTE FROM TB_TESTE WHERE ID_TESTE = 1")),
                 QStringLiteral("ALTERADO"));
        // Restores row 1 for the tests that follow, since they share this database.
        m_amb.Executar(QStringLiteral("UPDATE TB_TESTE SET NM_TESTE = 'PRIMEIRO' WHERE ID_TESTE = 1"));
    }

    void semChave()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        tela.SetStatus(QChar('C'));
        tela.show();
        // Showing a viewing screen with no key warns the user but leaves the screen open.
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Deve ser informado a chave de pesquisa.")});
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Atenção !"));
        QVERIFY(tela.isVisible());
    }

    // Insert refused on showing: the error box, then the screen closes by itself.
    void incluirRecusado()
    {
        // Only the insert right is withdrawn.
        m_amb.Direitos(false, true, true);
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        tela.ValoresChave = {QStringLiteral("0")};
        tela.SetStatus(QChar('I'));
        // done(99) runs only if exec is still running after two seconds; any other result shows
        // that the screen closed by itself.
        QTimer::singleShot(2000, &tela, [&tela] { tela.done(99); });  // a hang would end here
        const int resultado = tela.exec();
        QVERIFY(resultado != 99);
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Usuário não tem acesso para incluir.")});
        QCOMPARE(roteiro.Mostradas().first().icone, ui::Icone::Erro);
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Atenção !"));
    }

    void obrigatoriosMantemModificado()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        Exibir(tela, QChar('I'), {QStringLiteral("0")});
        tela.cdDados->FieldByName(QStringLiteral("DS_B"))->SetAsString(QStringLiteral("b"));
        // With only DS_B filled, the message names the two missing columns, A and C, in their
        // description order.
        QVERIFY(!tela.Salvar());
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("O(s) campo(s) A, C são obrigatórios.")});
        QVERIFY(tela.Modificado);
        QVERIFY(!tela.OcorreuManutencao());
        QVERIFY(tela.isVisible());
    }

    // A failing save (no generator for the table) keeps the screen open and modified.
    void gravacaoFalha()
    {
        ui::RoteiroMensagens roteiro;
        // The fixture creates a generator only for TB_TESTE, so drawing a key for TB_SEMDESC
        // fails. The key type defaults to ftInteger.
        TdfmCadTeste tela(QStringLiteral("TB_SEMDESC"), {QStringLiteral("ID_SEMDESC")});
        Exibir(tela, QChar('I'), {QStringLiteral("0")});
        tela.sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Operação não foi concluída")});
        QVERIFY(tela.isVisible());
        QVERIFY(tela.Modificado);
        QVERIFY(!tela.OcorreuManutencao());
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_SEMDESC")), QStringLiteral("0"));
    }

    // A row the database refuses: the reason is shown and the save is not taken as done.
    void gravacaoRecusada()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        Exibir(tela, QChar('I'), {QStringLiteral("0")});
        Preencher(tela.cdDados, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
        // CK_TB_TESTE refuses the name 'RECUSADO', so the insert fails inside the database and not
        // in the screen's own checks.
        tela.cdDados->FieldByName(QStringLiteral("NM_TESTE"))->SetAsString(QStringLiteral("RECUSADO"));
        tela.sbSalvar->click();
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QVERIFY2(roteiro.Textos().first().startsWith(QStringLiteral("O registro não foi gravado.")),
                 qPrintable(roteiro.Textos().first()));
        QVERIFY(roteiro.Textos().first().contains(QLatin1String("CK_TB_TESTE")));
        QVERIFY(tela.isVisible());
        QVERIFY(tela.Modificado);
        QVERIFY(!tela.OcorreuManutencao());
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_TESTE WHERE NM_TESTE = 'RECUSADO'")),
                 QStringLiteral("0"));
    }

    void chaveTextoCitada()
    {
        TdfmCadTeste tela(QStringLiteral("TB_PESSOA"), {QStringLiteral("NM_PESSOA"), QStringLiteral("CD_GRUPO")},
                          {QStringLiteral("ftString"), QStringLiteral("ftInteger")});
        tela.ValoresChave = {QStringLiteral("O'Brien"), QStringLiteral("12")};
        // The string column is quoted with its apostrophe doubled, the integer column is left
        // bare, and the conditions are joined with AND in the order of CamposChave.
        QCOMPARE(tela.SQLChave(),
                 QStringLiteral("SELECT * FROM TB_PESSOA WHERE NM_PESSOA = 'O''Brien' AND CD_GRUPO = 12"));
        ui::RoteiroMensagens roteiro;
        tela.SetStatus(QChar('C'));
        tela.show();
        // Exactly one row loads, which shows that the quoted value matches what is stored.
        QCOMPARE(tela.cdDados->RecordCount(), 1);
        QCOMPARE(tela.cdDados->FieldByName(QStringLiteral("DS_PESSOA"))->AsString(), QStringLiteral("irlandês"));
    }

    void chaveNumericaRecusada_data()
    {
        QTest::addColumn<QString>("valor");
        // None of these is a plain integer, so SQLChave throws tavu::Erro for an ftInteger key
        // instead of building the statement.
        QTest::newRow("injeção") << "1 OR 1 = 1";
        QTest::newRow("decimal") << "1.5";
        QTest::newRow("vazio") << "";
    }

    void chaveNumericaRecusada()
    {
        QFETCH(QString, valor);
        TdfmCadTeste tela;
        tela.ValoresChave = {valor};
        QVERIFY_THROWS_EXCEPTION(tavu::Erro, tela.SQLChave());
        // With an empty type, "-7" goes into the statement unquoted, sign included.
        tela.TiposChave = {QString()};
        tela.ValoresChave = {QStringLiteral("-7")};
        QCOMPARE(tela.SQLChave(), QStringLiteral("SELECT * FROM TB_TESTE WHERE ID_TESTE = -7"));
    }

    void excluirPorChave_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<Botao>("resposta");
        QTest::addColumn<bool>("resultado");
        // Key 77 does not exist: the question is still asked and answered "Yes", yet the result is
        // false.
        QTest::newRow("registro sumido") << "77" << Botao::Sim << false;
        QTest::newRow("recusado") << "2" << Botao::Nao << false;
        QTest::newRow("excluído") << "2" << Botao::Sim << true;
    }

    void excluirPorChave()
    {
        QFETCH(QString, chave);
        QFETCH(Botao, resposta);
        QFETCH(bool, resultado);
        // UPDATE OR INSERT recreates row 2 before each data row, because the "excluído" row
        // deletes it.
        m_amb.Executar(QStringLiteral("UPDATE OR INSERT INTO TB_TESTE (ID_TESTE, DS_A) VALUES (2, 'dois')"));
        ui::RoteiroMensagens roteiro;
        roteiro.Responder(resposta);
        TdfmCadTeste tela;
        tela.ValoresChave = {chave};
        QCOMPARE(tela.ExcluirPorChave(), resultado);
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Confirma a exclusão do(a) Teste ?")});
        QCOMPARE(roteiro.Mostradas().first().padrao, Botao::Nao);
        QCOMPARE(roteiro.Mostradas().first().botoes, Botao::Sim | Botao::Nao);
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_TESTE WHERE ID_TESTE = 2")),
                 resultado ? QStringLiteral("0") : QStringLiteral("1"));
        // Deleting by key leaves OcorreuManutencao false, whereas the delete button below sets it.
        QVERIFY(!tela.OcorreuManutencao());
    }

    void excluirPeloBotao()
    {
        m_amb.Executar(QStringLiteral("UPDATE OR INSERT INTO TB_TESTE (ID_TESTE, DS_A) VALUES (3, 'tres')"));
        ui::RoteiroMensagens roteiro;
        roteiro.Responder(Botao::Sim);
        TdfmCadTeste tela;
        Exibir(tela, QChar('A'), {QStringLiteral("3")});
        QVERIFY(tela.sbExcluir->isEnabled());
        tela.sbExcluir->click();
        QVERIFY(!tela.isVisible());
        QVERIFY(tela.OcorreuManutencao());
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_TESTE WHERE ID_TESTE = 3")), QStringLiteral("0"));
    }

    void origensEFormatos()
    {
        TdfmCadTeste tela;
        auto campo = [&](const char *n) { return tela.cdDados->FieldByName(QString::fromLatin1(n)); };
        // Origin is TABLE.COLUMN. DT_DIA gets its date format from its 'D' type, VL_TESTE takes
        // ME_CAMPO, and DT_TESTE has no description row but still gets the date format, in qrDados
        // as well.
        QCOMPARE(campo("DS_A")->Origin(), QStringLiteral("TB_TESTE.DS_A"));
        QCOMPARE(campo("DT_DIA")->DisplayFormat(), QStringLiteral("DD/MM/YYYY"));
        QCOMPARE(campo("VL_TESTE")->DisplayFormat(), QStringLiteral("#,##0.00"));
        QCOMPARE(tela.qrDados->FieldByName(QStringLiteral("DT_TESTE"))->DisplayFormat(), QStringLiteral("DD/MM/YYYY"));

        // A table without descriptions: only date-times get a format and nothing is mandatory.
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste outra(QStringLiteral("TB_SEMDESC"), {QStringLiteral("ID_SEMDESC")});
        QCOMPARE(outra.cdDados->FieldByName(QStringLiteral("DT_X"))->DisplayFormat(), QStringLiteral("DD/MM/YYYY"));
        QCOMPARE(outra.cdDados->FieldByName(QStringLiteral("VL_X"))->DisplayFormat(), QString());
        QCOMPARE(outra.cdDados->FieldByName(QStringLiteral("VL_X"))->Origin(), QStringLiteral("TB_SEMDESC.VL_X"));
        // A blank appended row passes validation with no message, because no column of TB_SEMDESC
        // is described as mandatory.
        outra.cdDados->Append();
        QVERIFY(outra.ValidarCampos());
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    // With key preview on, Enter moves to the next control and Esc closes through the question.
    void teclas()
    {
        ui::RoteiroMensagens roteiro;
        // The first question is answered Cancel; the answer changes to "No" further down.
        roteiro.Responder(Botao::Cancelar);
        TdfmCadTeste tela;
        // Key preview lets the form see Enter and Esc before the focused control does.
        tela.SetKeyPreview(true);
        Exibir(tela, QChar('I'), {QStringLiteral("0")});
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.edPrimeiro->setFocus();
        // Return on a line edit moves focus to the next control instead of being used up by the
        // edit.
        QTest::keyClick(tela.edPrimeiro, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tela.edSegundo);
        QTest::keyClick(tela.edSegundo, Qt::Key_Escape);
        QCOMPARE(roteiro.Mostradas().size(), 1);  // the unsaved-changes question, answered Cancel
        QVERIFY(tela.isVisible());
        QCOMPARE(QApplication::focusWidget(), tela.edPrimeiro);  // back on the first field
        roteiro.Responder(Botao::Nao);
        // This time the question is answered "No", so Esc closes the screen without saving.
        QTest::keyClick(tela.edPrimeiro, Qt::Key_Escape);
        QVERIFY(!tela.isVisible());
    }

    // Enter on a focused button presses it, a push button that is not the default one or a tool
    // button alike; the focus stays where it was.
    void enterNoBotao_data()
    {
        QTest::addColumn<bool>("ferramenta");
        QTest::newRow("QPushButton") << false;
        QTest::newRow("QToolButton") << true;
    }
    void enterNoBotao()
    {
        QFETCH(bool, ferramenta);
        ui::RoteiroMensagens roteiro;
        TdfmCadTeste tela;
        tela.SetKeyPreview(true);
        QAbstractButton *botao = nullptr;
        if (ferramenta) {
            botao = new QToolButton(tela.pnlDados);
            // The tool button is given a focus policy that accepts focus, so it can hold focus
            // while Enter is pressed.
            botao->setFocusPolicy(Qt::StrongFocus);
        } else {
            auto *b = new QPushButton(tela.pnlDados);
            // With autoDefault off, the push button does not react to Return by itself, so the
            // click has to come from the form's own key handling.
            b->setAutoDefault(false);
            botao = b;
        }
        botao->setText(QStringLiteral("Gravar"));
        tela.LayoutDados()->addWidget(botao);
        int cliques = 0;
        connect(botao, &QAbstractButton::clicked, &tela, [&] { ++cliques; });
        Exibir(tela, QChar('I'), {QStringLiteral("0")});
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        botao->setFocus(Qt::TabFocusReason);
        QTest::keyClick(botao, Qt::Key_Return);
        QCOMPARE(cliques, 1);
        QCOMPARE(QApplication::focusWidget(), botao);
        // Keypad Enter, which carries KeypadModifier, presses the button as well.
        QTest::keyClick(botao, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(cliques, 2);
        // Turning off the check on close lets the pending new record close without the
        // unsaved-changes question.
        tela.VerificarAoFechar = false;
        tela.close();
    }

private:
    // One environment, one database copy with its fixture, is shared by every test function;
    // initTestCase prepares it and cleanupTestCase releases it.
    teste::AmbienteFramework m_amb;
};

QTEST_MAIN(TesteCadastro)
#include "test_cadastro.moc"
