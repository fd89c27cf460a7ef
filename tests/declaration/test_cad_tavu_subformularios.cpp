// Declaration editor: the owner and activity sub-forms as a clerk types them — grid moves in the
// middle of a row, "Excluir" while a row is being typed, duplicates after edits and deletions, the
// owner's CPF/CNPJ mask, the database's widths — and what the save then stores in the engine.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "foundation/uFuncoes.h"
#include "framework/uFrmCNAE.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/Balconista.h"

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

// An owner as the clerk types it (empty texts are not typed).
struct Socio
{
    // Each text is typed as it stands into its editor, and an empty one is skipped. The birth date
    // "20051970" therefore goes in as eight digits, with no separators.
    QString nome, documento, mae, estadoCivil, nascimento, email, logradouro, numero, bairro, cep, cidade, uf, fone;
};

// Fills every field, so a person built here passes every required-field check the tests expect.
// The CPF goes into documento, and the other values are the same for every person.
Socio PessoaFisica(const QString &nome, const QString &cpf)
{
    return {nome, cpf, QStringLiteral("MARIA"), QStringLiteral("CASADO(A)"), QStringLiteral("20051970"),
            QStringLiteral("socio@exemplo.com.br"), QStringLiteral("RUA A"), QStringLiteral("5"),
            QStringLiteral("CENTRO"), QStringLiteral("88000100"), QStringLiteral("FLORIANOPOLIS"), QStringLiteral("SC"),
            QStringLiteral("4899998888")};
}

// Builds a company from a complete person and then empties three fields. DigitarSocio skips empty
// texts, so the company is typed without them.
Socio PessoaJuridica(const QString &nome, const QString &cnpj)
{
    // Starts from the person so the address, e-mail and phone stay filled. The CNPJ takes the
    // documento slot.
    Socio s = PessoaFisica(nome, cnpj);
    // Mother's name, marital status and birth date are left empty. mascaraSegueODono checks that a
    // company is confirmed without them.
    s.mae.clear();
    s.estadoCivil.clear();
    s.nascimento.clear();
    return s;
}

// Types every non-empty field of `s` into the owner on screen, field by field.
void DigitarSocio(Balconista &b, const Socio &s)
{
    TdfmCadTAVU &t = b.Tela();
    // The editors are typed in this list's order, one pair of editor and text per field. Both
    // combo boxes are in the list, so they are chosen rather than typed.
    const QList<QPair<QWidget *, QString>> campos = {
        {t.edNomeProp, s.nome},    {t.edCNPJProp, s.documento},        {t.edNomeMae, s.mae},
        {t.cbEstadoCivilProp, s.estadoCivil}, {t.edDataNascimentoProp, s.nascimento}, {t.DBEdit2, s.email},
        {t.DBEdit41, s.logradouro}, {t.DBEdit42, s.numero},           {t.DBEdit3, s.bairro},
        {t.edCEPProp, s.cep},      {t.DBEdit1, s.cidade},             {t.cbUF, s.uf},
        {t.edFoneProp, s.fone},
    };
    // Walks the pairs with structured bindings. A failed QVERIFY inside the loop returns from this
    // helper only: the caller goes on, and the test is already marked failed.
    for (const auto &[campo, texto] : campos) {
        if (texto.isEmpty())
            continue;
        // A combo box must offer the text as an item, and Escolher reports whether it did. Any
        // other widget gets the text keystroke by keystroke.
        if (auto *lista = qobject_cast<QComboBox *>(campo))
            QVERIFY(b.Escolher(lista, texto));
        else
            b.Digitar(campo, texto);
    }
}

// "Novo", the owner typed, "Gravar".
void NovoSocio(Balconista &b, const Socio &s)
{
    // "Novo" first, so the typing lands on a new owner row rather than the one shown.
    b.Apertar(b.Tela().btnIncluirProp);
    DigitarSocio(b, s);
    // "Gravar" runs the owner rules. Any refusal shows up in the test's RoteiroMensagens, which
    // the callers check.
    b.Apertar(b.Tela().btnConfirmarProp);
}

// The grid's row `linha` made current with Up/Down, the focus in the grid.
void IrParaLinha(Balconista &b, ui::TDBGrid *grade, int linha)
{
    // The focus must be in the grid, or the Up and Down keys would reach another widget.
    b.Focar(grade);
    // Each loop is capped at ten presses, so a grid that stops moving cannot hang the test. Going
    // from row 2 to row 0 takes two Acima presses, and the second loop then does nothing.
    for (int i = 0; i < 10 && grade->LinhaAtual() > linha; ++i)
        b.Acima();
    for (int i = 0; i < 10 && grade->LinhaAtual() < linha; ++i)
        b.Abaixo();
}

// The owner of row `linha` edited: its CPF/CNPJ replaced, then "Gravar".
void TrocarDocumento(Balconista &b, int linha, const QString &documento)
{
    TdfmCadTAVU &t = b.Tela();
    // Moves first, so the editors show that row's owner before its number is replaced.
    IrParaLinha(b, t.tvProp, linha);
    // Substituir replaces the whole text rather than appending to it. The old CPF therefore cannot
    // leak into the new one.
    b.Substituir(t.edCNPJProp, documento);
    // Confirming runs the duplicate check against the other owners. The swap case relies on this
    // through a third, unused CPF.
    b.Apertar(t.btnConfirmarProp);
}

// "Novo" on the activities, the code typed into the frame, "Principal" ticked by the space bar.
void DigitarAtividade(Balconista &b, const QString &codigo, bool principal)
{
    TdfmCadTAVU &t = b.Tela();
    // The row is left unconfirmed. Each caller decides whether to press "Gravar", move the grid or
    // save in the middle of typing.
    b.Apertar(t.btnIncluirAtividade);
    // Teclar types into whatever has the focus. The code therefore depends on "Novo" having put
    // the focus in the frame's code box.
    b.Teclar(codigo);  // "Novo" leaves the focus in the frame's code box
    if (principal) {
        // Only ticks the box, never unticks it. A false principal leaves the box as "Novo" set it.
        b.Focar(t.cbPrincipal);
        b.Tecla(Qt::Key_Space);
    }
}

// The activity of row `linha` changed into `codigo` (the question before replacing it answered
// "Sim"), then "Gravar".
void TrocarAtividade(Balconista &b, ui::RoteiroMensagens &roteiro, int linha, const QString &codigo)
{
    // The answer is queued before the code is typed, because typing the code over a shown activity
    // asks the replace question.
    TdfmCadTAVU &t = b.Tela();
    // Moves to the row whose activity is to be replaced, with the focus left in the grid.
    IrParaLinha(b, t.tvAtividade, linha);
    roteiro.Responder(Botao::Sim);
    // The whole code is replaced, so the frame's search sees only the new code.
    b.Substituir(t.frmCNAE1->edID, codigo);
    // Confirming then runs the duplicate check. A then C, B then A works only because A is already
    // free when B takes it.
    b.Apertar(t.btnConfirmarAtividade);
}

}  // namespace

// Every test slot shares one AmbienteDeclaracao, so rows saved by one test stay in the tables for
// the next. The key checks in proprietarios count over the whole owner table, not one company.
class TesteCadTAVUSubformularios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The environment must be ready before the code lookup below runs its queries.
        m_amb.Preparar();
        // Codes a clerk types whole: seven digits without a leading zero, so the code box's search
        // finds exactly one entry and the stored number reads as typed.
        for (int i = 0; i < 3; ++i)
            m_codigos << m_amb.Valor(QStringLiteral("SELECT FIRST 1 SKIP %1 CD_CNAE FROM TB_CNAE WHERE CD_CNAE "
                                                    "STARTING WITH '4' ORDER BY CD_CNAE")
                                         .arg(i * 7));
    }
    // Closes the environment after the last slot.
    void cleanupTestCase() { m_amb.Encerrar(); }

    // --- owners ---------------------------------------------------------------------------------------------

    void proprietarios_data()
    {
        // Builds the required-field message from the database's own description of the street
        // column. The expected text therefore follows the description stored there.
        const QString logradouro = QStringLiteral("O campo %1 é obrigatório.")
                                       .arg(m_amb.Descricao(QStringLiteral("TB_PROPRIETARIO"),
                                                            QStringLiteral("DS_LOGRADOURO_PROP")));
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("mensagens");
        // Rows are joined by ';' and columns by '|'. This matches what m_amb.Linhas returns for
        // the owner query.
        QTest::addColumn<QString>("gravados");  // NM_PROPRIETARIO|NR_CNPJCPF_PROP by key
        QTest::newRow("grade: dono completo passa pelas regras")
            << "grade completo" << QStringList() << QString("ANA|%1;BETO|%2").arg(kCpfA, kCpfB);
        QTest::newRow("grade: dono incompleto fica na digitação")
            << "grade incompleto" << QStringList({logradouro}) << QString("ANA|%1;BETO|%2").arg(kCpfA, kCpfB);
        QTest::newRow("clique: dono completo passa pelas regras")
            << "clique completo" << QStringList() << QString("ANA|%1;BETO|%2").arg(kCpfA, kCpfB);
        QTest::newRow("clique: dono incompleto fica na digitação")
            << "clique incompleto" << QStringList({logradouro}) << QString("ANA|%1;BETO|%2").arg(kCpfA, kCpfB);
        // The second owner repeats ANA's CPF. It is refused and then cancelled, so only ANA is
        // stored.
        QTest::newRow("grade: CPF repetido é recusado")
            << "grade repetido" << QStringList({"CNPJ/CPF já cadastrado."}) << QString("ANA|%1").arg(kCpfA);
        // ANA and BETO end with each other's CPF. The expected row lists kCpfB for ANA and kCpfA
        // for BETO.
        QTest::newRow("troca dos CPFs de dois donos")
            << "troca" << QStringList() << QString("ANA|%1;BETO|%2").arg(kCpfB, kCpfA);
        // ANA is deleted after her CPF becomes C, and CARLA then takes A, the CPF that was first
        // ANA's. Only one exclusion question is expected.
        QTest::newRow("excluído e cadastrado de novo")
            << "recadastro" << QStringList({"Confirma a exclusão do(a) Cadastro de Empresas ?"})
            << QString("BETO|%1;CARLA|%2").arg(kCpfB, kCpfA);
        // The question is asked only once. The first press of the disabled "Excluir" shows
        // nothing, and the queued answer serves the later press.
        QTest::newRow("Novo e Excluir")
            << "novo excluir" << QStringList({"Confirma a exclusão do(a) Cadastro de Empresas ?"})
            << QString("ANA|%1").arg(kCpfA);
        QTest::newRow("empresa depois de pessoa")
            << "empresa" << QStringList() << QString("ANA|%1;SOCIA LTDA|%2").arg(kCpfA, kCnpjSocio);
    }

    void proprietarios()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, gravados);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        // The company data, payment form 1 and one main activity are filled so that the save's
        // other checks pass. The owners are then the only variable.
        PreencherEmpresa(t);
        MarcarFormas(t, {1});
        QVERIFY(AdicionarAtividade(t, CodigoCnae(m_amb, 0), true));
        Balconista b(t);
        // Page 4 holds the owner sub-form.
        b.Pagina(4);
        db::TDataSet *ds = t.dsProprietario->DataSet();

        // Every case starts with ANA confirmed and no messages.
        NovoSocio(b, PessoaFisica("ANA", kCpfA));
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->State(), db::dsBrowse);

        // "grade" leaves the row being typed with the Up key, and "clique" leaves it by clicking
        // row 0.
        if (caso.startsWith("grade") || caso.startsWith("clique")) {
            b.Apertar(t.btnIncluirProp);
            Socio beto = PessoaFisica("BETO", caso == "grade repetido" ? kCpfA : kCpfB);
            if (caso.endsWith("incompleto"))
                beto.logradouro.clear();
            DigitarSocio(b, beto);
            if (caso.startsWith("clique")) {
                b.ClicarLinha(t.tvProp, 0);
            } else {
                b.Focar(t.tvProp);
                b.Acima();
            }
            // "incompleto" also ends with "completo", so the second test is needed to pick only
            // the complete cases.
            if (caso.endsWith("completo") && !caso.endsWith("incompleto")) {
                // Confirmed by the rules (key drawn) and left: the grid is on the first owner.
                QCOMPARE(ds->State(), db::dsBrowse);
                QCOMPARE(t.edNomeProp->text(), QStringLiteral("ANA"));
            } else {
                // Refused: still the owner being typed, with the clerk's text.
                QCOMPARE(ds->State(), db::dsInsert);
                QCOMPARE(t.edNomeProp->text(), QStringLiteral("BETO"));
                // The refused owner is the second record, while the grid counts rows from zero.
                // Both numbers point at the row being typed.
                QCOMPARE(ds->RecNo(), 2);
                QCOMPARE(t.tvProp->LinhaAtual(), 1);
                // Lets queued events run so the selection model reflects the current row before it
                // is read.
                QCoreApplication::processEvents();
                const auto marcadas = t.tvProp->Vista()->selectionModel()->selectedRows();
                // Exactly one selected row: the refused move must not leave row 0 selected as
                // well.
                QCOMPARE(marcadas.size(), 1);
                QCOMPARE(marcadas.first().row(), 1);
                if (caso.endsWith("incompleto")) {
                    // The focus is put on the street editor, the field named in the message, so
                    // the clerk can type it at once.
                    QCOMPARE(b.Foco(), static_cast<QWidget *>(t.DBEdit41));
                    b.Digitar(t.DBEdit41, "RUA B");
                    b.Apertar(t.btnConfirmarProp);
                } else {
                    // A repeated CPF cannot be corrected here, so the row is dropped and only ANA
                    // is stored.
                    b.Apertar(t.btnCancelarProp);
                }
                QCOMPARE(ds->State(), db::dsBrowse);
            }
        } else if (caso == "troca") {
            // Step by step: ANA moves from A to C, BETO from B to A, and ANA from C to B. At no
            // point do two owners share a number.
            NovoSocio(b, PessoaFisica("BETO", kCpfB));
            TrocarDocumento(b, 0, kCpfC);
            TrocarDocumento(b, 1, kCpfA);
            TrocarDocumento(b, 0, kCpfB);
        } else if (caso == "recadastro") {
            NovoSocio(b, PessoaFisica("BETO", kCpfB));
            // ANA's CPF becomes C before the deletion, so CARLA's A must not be refused because of
            // a deleted row.
            TrocarDocumento(b, 0, kCpfC);
            IrParaLinha(b, t.tvProp, 0);
            roteiro.Responder(Botao::Sim);
            b.Apertar(t.btnExcluirProp);
            NovoSocio(b, PessoaFisica("CARLA", kCpfA));
        } else if (caso == "novo excluir") {
            b.Apertar(t.btnIncluirProp);
            b.Digitar(t.edNomeProp, "BETO");
            // While a new owner is being typed, "Excluir" is disabled.
            QVERIFY(!t.btnExcluirProp->isEnabled());
            roteiro.Responder(Botao::Sim);
            b.Apertar(t.btnExcluirProp);  // disabled: nothing happens
            // The disabled press leaves the row in insert mode, and the queued "Sim" is still
            // unused.
            QCOMPARE(ds->State(), db::dsInsert);
            b.Apertar(t.btnCancelarProp);
            // Cancelling drops the typed BETO, so one record (ANA) is left.
            QCOMPARE(ds->RecordCount(), 1);
            NovoSocio(b, PessoaFisica("BETO", kCpfB));
            IrParaLinha(b, t.tvProp, 1);
            // This press uses the "Sim" queued earlier and deletes BETO. ANA remains as the only
            // record.
            b.Apertar(t.btnExcluirProp);  // the owner shown, after the question
            QCOMPARE(ds->RecordCount(), 1);
        } else if (caso == "empresa") {
            // A company right after a person. The absent mother's name and the other two fields
            // must not block it.
            NovoSocio(b, PessoaJuridica("SOCIA LTDA", kCnpjSocio));
        }
        QCOMPARE(roteiro.Textos(), mensagens);
        QCOMPARE(ds->State(), db::dsBrowse);
        // Clears the texts collected so far, so the check after the save sees only the save's
        // messages.
        roteiro.Limpar();
        b.Apertar(t.sbSalvar);
        QCOMPARE(roteiro.Textos(), QStringList());
        // A successful save leaves the new company's key in the form's data. An empty key means
        // nothing was stored.
        const QString id = t.cdDados->FieldByName("ID_EMPRESA")->AsString();
        QVERIFY(!id.isEmpty());
        // ID_PROPRIETARIO ordering gives the order in which the keys were drawn. The expected
        // strings rely on this order.
        QCOMPARE(m_amb.Linhas("SELECT NM_PROPRIETARIO, NR_CNPJCPF_PROP FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id +
                              " ORDER BY ID_PROPRIETARIO"),
                 gravados);
        // Every owner got its own key from the generator (never 0, never shared).
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_PROPRIETARIO <= 0"), QStringLiteral("0"));
        // The distinct count minus the total count is zero only when no two owners in the table
        // share a key.
        QCOMPARE(m_amb.Valor("SELECT COUNT(DISTINCT ID_PROPRIETARIO) - COUNT(*) FROM TB_PROPRIETARIO"),
                 QStringLiteral("0"));
    }

    // A reopened declaration whose second owner is a company: moving to it, "Novo" and "Cancelar"
    // set the CPF/CNPJ mask and the person/company rules from the owner on screen.
    void mascaraSegueODono()
    {
        // Saves ANA and a company as owners, so the editor opens on an existing declaration.
        const QString id = SalvarDeclaracao({CodigoCnae(m_amb, 0)},
                                            {{QStringLiteral("ANA"), kCpfA}, {QStringLiteral("SOCIA LTDA"), kCnpjSocio}});
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(4);
        // On opening, ANA's CPF is shown with the person mask's dots and dash.
        QCOMPARE(t.edCNPJProp->text(), QStringLiteral("123.456.789-09"));
        IrParaLinha(b, t.tvProp, 1);
        QCOMPARE(t.edNomeProp->text(), QStringLiteral("SOCIA LTDA"));
        // Moving to the company switches the same editor to the CNPJ layout.
        QCOMPARE(t.edCNPJProp->text(), QStringLiteral("45.678.901/0001-75"));
        b.Apertar(t.btnIncluirProp);
        // "Novo" always starts with the CPF mask, whatever owner was shown before.
        QCOMPARE(t.edCNPJProp->EditMask(), MascaraCPF());
        b.Apertar(t.btnCancelarProp);
        // "Cancelar" goes back to the company row and brings its CNPJ mask back.
        QCOMPARE(t.edCNPJProp->text(), QStringLiteral("45.678.901/0001-75"));
        // A company needs no mother's name, marital status or birth date.
        b.Substituir(t.edNomeProp, "SOCIA NOVA LTDA");
        // Confirming the renamed company raises no message, because the person-only fields are not
        // demanded.
        b.Apertar(t.btnConfirmarProp);
        QCOMPARE(roteiro.Textos(), QStringList());
        IrParaLinha(b, t.tvProp, 0);
        QCOMPARE(t.edCNPJProp->text(), QStringLiteral("123.456.789-09"));
        b.Apertar(t.sbSalvar);
        QCOMPARE(roteiro.Textos(), QStringList());
        // The company's empty mother's name shows as an empty last column after the final '|'.
        QCOMPARE(m_amb.Linhas("SELECT NM_PROPRIETARIO, NR_CNPJCPF_PROP, NM_MAE_PROP FROM TB_PROPRIETARIO WHERE "
                              "ID_EMPRESA = " + id + " ORDER BY ID_PROPRIETARIO"),
                 QString("ANA|%1|MARIA;SOCIA NOVA LTDA|%2|").arg(kCpfA, kCnpjSocio));
    }

    // A saved declaration: a stored owner deleted and typed again, and two new owners with one number.
    void proprietariosDeDeclaracaoExistente()
    {
        // One stored owner, ANA, with CPF A.
        const QString id = SalvarDeclaracao({CodigoCnae(m_amb, 0)}, {{QStringLiteral("ANA"), kCpfA}});
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(4);
        roteiro.Responder(Botao::Sim);
        // The queued "Sim" answers the exclusion question for the stored ANA.
        b.Apertar(t.btnExcluirProp);
        // ANA's CPF is accepted again, because the deleted stored owner no longer counts.
        NovoSocio(b, PessoaFisica("ANA DE NOVO", kCpfA));
        NovoSocio(b, PessoaFisica("BETO", kCpfB));
        // The second owner with CPF B is refused with the duplicate message and is left in insert
        // mode.
        NovoSocio(b, PessoaFisica("BETO OUTRA VEZ", kCpfB));
        QCOMPARE(roteiro.Textos(),
                 QStringList({"Confirma a exclusão do(a) Cadastro de Empresas ?", "CNPJ/CPF já cadastrado."}));
        // The refused row is dropped, so the save stores only ANA DE NOVO and BETO.
        b.Apertar(t.btnCancelarProp);
        roteiro.Limpar();
        b.Apertar(t.sbSalvar);
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(m_amb.Linhas("SELECT NM_PROPRIETARIO, NR_CNPJCPF_PROP FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id +
                              " ORDER BY ID_PROPRIETARIO"),
                 QString("ANA DE NOVO|%1;BETO|%2").arg(kCpfA, kCpfB));
    }

    // A new declaration's owner is held to the database's widths while it is typed, and its state
    // is demanded on "Gravar": what the clerk confirms, the save stores.
    void proprietarioNaLarguraDoBanco()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherEmpresa(t);
        MarcarFormas(t, {1});
        QVERIFY(AdicionarAtividade(t, CodigoCnae(m_amb, 0), true));
        Balconista b(t);
        b.Pagina(4);
        // Texts longer than the columns. The name is 90 characters and is expected to be held to
        // 80.
        Socio s = PessoaFisica(QString(90, QLatin1Char('N')), kCpfA);
        s.bairro = QString(40, QLatin1Char('B'));
        s.logradouro = QString(90, QLatin1Char('L'));
        // Twelve digits for the number, of which ten are expected to remain.
        s.numero = QStringLiteral("123456789012");
        // With UF empty, "Gravar" must refuse the owner and name the state field.
        s.uf.clear();
        b.Apertar(t.btnIncluirProp);
        DigitarSocio(b, s);
        // Each editor is held to its column's width: 80 for the name, 35 for the district, 80 for
        // the street and 10 for the number.
        QCOMPARE(t.edNomeProp->text().size(), 80);
        QCOMPARE(t.DBEdit3->text().size(), 35);
        QCOMPARE(t.DBEdit41->text().size(), 80);
        QCOMPARE(t.DBEdit42->text().size(), 10);
        b.Apertar(t.btnConfirmarProp);
        QCOMPARE(roteiro.Textos(),
                 QStringList({QStringLiteral("O campo %1 é obrigatório.")
                                  .arg(m_amb.Descricao("TB_PROPRIETARIO", "UF_CIDADE_PROP"))}));
        // After the refusal the focus is moved to the state box, so choosing SC fixes the row.
        QCOMPARE(b.Foco(), static_cast<QWidget *>(t.cbUF));
        QVERIFY(b.Escolher(t.cbUF, "SC"));
        b.Apertar(t.btnConfirmarProp);
        QCOMPARE(t.dsProprietario->DataSet()->State(), db::dsBrowse);
        roteiro.Limpar();
        b.Apertar(t.sbSalvar);
        QCOMPARE(roteiro.Textos(), QStringList());
        const QString id = t.cdDados->FieldByName("ID_EMPRESA")->AsString();
        QCOMPARE(m_amb.Linhas("SELECT NM_PROPRIETARIO, NM_BAIRRO_PROP, DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, "
                              "UF_CIDADE_PROP FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id),
                 QStringList({QString(80, 'N'), QString(35, 'B'), QString(80, 'L'), "1234567890", "SC"}).join('|'));
    }

    // A save the database refuses leaves the owner editors following the grid's cursor.
    void gravacaoRecusadaDevolveOsEditores()
    {
        // Refuses only this test's owner; it stays for the rest of the run.
        m_amb.Executar("CREATE EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'");
        // The exception and trigger stay in the database for the rest of the run. Only inserts of
        // the name RECUSADO are refused.
        m_amb.Executar("CREATE TRIGGER TG_TESTE_RECUSA FOR TB_PROPRIETARIO BEFORE INSERT AS BEGIN "
                       "IF (NEW.NM_PROPRIETARIO = 'RECUSADO') THEN EXCEPTION E_TESTE_RECUSA; END");
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherEmpresa(t);
        MarcarFormas(t, {1});
        QVERIFY(AdicionarAtividade(t, CodigoCnae(m_amb, 0), true));
        Balconista b(t);
        b.Pagina(4);
        NovoSocio(b, PessoaFisica("ANA", kCpfA));
        NovoSocio(b, PessoaFisica("RECUSADO", kCpfB));
        // The company count before saving. An unchanged count shows that the refused save left no
        // company row.
        const QString empresas = m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA");
        b.Apertar(t.sbSalvar);
        // Exactly one message, with all of them joined into the failure text if there are more.
        QVERIFY2(roteiro.Textos().size() == 1, qPrintable(roteiro.Textos().join(" | ")));  // told once
        QVERIFY(roteiro.Textos().first().startsWith("Não foi possível gravar a declaração"));
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA"), empresas);
        // The editor stays open after the refused save, so the clerk can correct the data.
        QVERIFY(t.isVisible());
        // The editors show ANA on row 0 and RECUSADO on row 1. They follow the grid after the
        // failure.
        IrParaLinha(b, t.tvProp, 0);
        QCOMPARE(t.edNomeProp->text(), QStringLiteral("ANA"));
        IrParaLinha(b, t.tvProp, 1);
        QCOMPARE(t.edNomeProp->text(), QStringLiteral("RECUSADO"));
        // The correction lands on the owner shown, and the save then goes through.
        b.Substituir(t.edNomeProp, "ACEITO");
        b.Apertar(t.btnConfirmarProp);
        roteiro.Limpar();
        b.Apertar(t.sbSalvar);
        QCOMPARE(roteiro.Textos(), QStringList());
        const QString id = t.cdDados->FieldByName("ID_EMPRESA")->AsString();
        // Both owners are stored in key order, and the corrected name takes RECUSADO's place.
        QCOMPARE(m_amb.Linhas("SELECT NM_PROPRIETARIO FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id +
                              " ORDER BY ID_PROPRIETARIO"),
                 QStringLiteral("ANA;ACEITO"));
    }

    // --- activities ---------------------------------------------------------------------------------------

    void atividades_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("gravadas");  // code|main, in entry order; "-" nothing saved
        QTest::newRow("Novo e Excluir") << "novo excluir" << QStringList({"Confirma a exclusão da atividade ?"})
                                        << "A|S;B|N";
        QTest::newRow("A vira C, depois B vira A")
            << "A->C B->A" << QStringList({Substituir(m_codigos[0]), Substituir(m_codigos[1])}) << "C|S;A|N";
        // A is not main here. The repeated row ticked as main is refused as a duplicate, and no
        // main activity is left.
        QTest::newRow("principal numa linha não confirmada e repetida")
            << "principal repetida" << QStringList({"CNAE já cadastrado.", "Precisa informar a Atividade Principal!"})
            << "-";
        // The unconfirmed B ticked as main is taken by the save, so B is stored as main and A as
        // not.
        QTest::newRow("principal numa linha não confirmada e nova") << "principal nova" << QStringList() << "A|N;B|S";
        QTest::newRow("grade no meio da digitação, repetida")
            << "grade repetida" << QStringList({"CNAE já cadastrado."}) << "A|S";
        QTest::newRow("grade no meio da digitação, nova") << "grade nova" << QStringList() << "A|S;B|N";
    }

    void atividades()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, gravadas);
        // The second code is named bb because b is the Balconista.
        const QString a = m_codigos[0], bb = m_codigos[1], c = m_codigos[2];
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherEmpresa(t);
        MarcarFormas(t, {1});
        // An owner is added directly so that the save's owner checks pass.
        QVERIFY(AdicionarProprietario(t, "SOCIO", kCnpjSocio));
        Balconista b(t);
        // Page 1 holds the activity sub-form.
        b.Pagina(1);
        db::TDataSet *ds = t.dsAtividade->DataSet();
        // In the "principal" cases A is typed without the main flag, so the main activity can only
        // come from the second row.
        const bool aPrincipal = !caso.startsWith("principal");
        DigitarAtividade(b, a, aPrincipal);
        b.Apertar(t.btnConfirmarAtividade);
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->State(), db::dsBrowse);

        if (caso == "novo excluir") {
            DigitarAtividade(b, bb, false);
            b.Apertar(t.btnConfirmarAtividade);
            // "Novo" with nothing typed, then "Excluir" after the question. The new row is
            // dropped, and both confirmed activities remain.
            b.Apertar(t.btnIncluirAtividade);
            roteiro.Responder(Botao::Sim);
            b.Apertar(t.btnExcluirAtividade);
            QCOMPARE(ds->State(), db::dsBrowse);
            QCOMPARE(ds->RecordCount(), 2);
        } else if (caso == "A->C B->A") {
            DigitarAtividade(b, bb, false);
            b.Apertar(t.btnConfirmarAtividade);
            // Row 0's A becomes C first, which frees A for row 1's B in the next step.
            TrocarAtividade(b, roteiro, 0, c);
            TrocarAtividade(b, roteiro, 1, a);
        } else if (caso == "principal repetida" || caso == "principal nova") {
            DigitarAtividade(b, caso == "principal nova" ? bb : a, true);
            // The company count before saving shows whether anything was written.
            const QString empresas = m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA");
            b.Apertar(t.sbSalvar);
            if (caso == "principal repetida") {
                // The typed row is dropped by its rule: the save stops, nothing is written.
                QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA"), empresas);
                QCOMPARE(ds->RecordCount(), 1);
                // The second save finds only A, which is not main, so again nothing is written.
                // Between them, the two saves show the two messages in the data row.
                b.Apertar(t.sbSalvar);
                QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA"), empresas);
            }
        } else if (caso.startsWith("grade")) {
            DigitarAtividade(b, caso == "grade nova" ? bb : a, false);
            // Moves the grid while the new row is still being typed and unconfirmed.
            b.Focar(t.tvAtividade);
            b.Acima();
            QCOMPARE(ds->State(), db::dsBrowse);
            // The row is confirmed or dropped by the rules. Either way the dataset is back in
            // browse on the first record.
            QCOMPARE(ds->RecNo(), 1);
            // A new code is kept, giving two rows. A repeated code is dropped, leaving one.
            QCOMPARE(ds->RecordCount(), caso == "grade nova" ? 2 : 1);
        }
        QCOMPARE(roteiro.Textos(), mensagens);
        // "-" rows store nothing, so there is nothing to compare.
        if (gravadas == "-")
            return;
        // A successful save closes the editor. In "principal nova" the save already ran, so there
        // is no second save here.
        if (t.isVisible()) {
            roteiro.Limpar();
            b.Apertar(t.sbSalvar);
            QCOMPARE(roteiro.Textos(), QStringList());
        }
        const QString id = t.cdDados->FieldByName("ID_EMPRESA")->AsString();
        QVERIFY(!id.isEmpty());
        QString esperado = gravadas;
        // The codes are digits only, so the later replaces cannot hit a letter inside a code
        // already inserted. "C|S;A|N" becomes C's code|S;A's code|N.
        esperado.replace('A', a).replace('B', bb).replace('C', c);
        // CD_SEQUENCIA ordering follows the entry order of the activities.
        QCOMPARE(m_amb.Linhas("SELECT ID_CNAE, IN_PRINCIPAL FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = " + id +
                              " ORDER BY CD_SEQUENCIA"),
                 esperado);
    }

    // A saved declaration with activities A and B: "Novo" then "Excluir" keeps both; the codes typed
    // over them (row:code, in order) are accepted and stored, also when two activities swap codes.
    void atividadesDeDeclaracaoExistente_data()
    {
        QTest::addColumn<QStringList>("trocas");
        QTest::addColumn<QString>("gravadas");  // code|main, in entry order
        QTest::newRow("A vira C, B vira A") << QStringList({"0:C", "1:A"}) << "C|S;A|N";
        QTest::newRow("A e B trocam de código") << QStringList({"0:C", "1:A", "0:B"}) << "B|S;A|N";
    }
    void atividadesDeDeclaracaoExistente()
    {
        QFETCH(QStringList, trocas);
        QFETCH(QString, gravadas);
        const QString a = m_codigos[0], bb = m_codigos[1], c = m_codigos[2];
        // Maps the letters in the data rows to the three codes read in initTestCase.
        const QMap<QString, QString> codigo = {{"A", a}, {"B", bb}, {"C", c}};
        // A is saved as the main activity and B as the second.
        const QString id = SalvarDeclaracao({a, bb}, {{QStringLiteral("SOCIO"), kCnpjSocio}});
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(1);
        db::TDataSet *ds = t.dsAtividade->DataSet();
        b.Apertar(t.btnIncluirAtividade);
        roteiro.Responder(Botao::Sim);
        // "Excluir" on the empty new row drops only that row, so both stored activities remain.
        b.Apertar(t.btnExcluirAtividade);
        QCOMPARE(ds->RecordCount(), 2);
        QStringList perguntas{"Confirma a exclusão da atividade ?"};
        for (const QString &troca : trocas) {
            // "0:C" gives row 0, and the text after the colon gives the code C.
            const int linha = troca.section(':', 0, 0).toInt();
            IrParaLinha(b, t.tvAtividade, linha);
            // Moves first so the expected question names the code being replaced.
            // TrocarAtividade's own move then finds the grid already on that row.
            perguntas << Substituir(ds->FieldByName("ID_CNAE")->AsString());
            TrocarAtividade(b, roteiro, linha, codigo.value(troca.section(':', 1)));
        }
        QCOMPARE(roteiro.Textos(), perguntas);
        roteiro.Limpar();
        b.Apertar(t.sbSalvar);
        QCOMPARE(roteiro.Textos(), QStringList());
        // A successful save closes the editor.
        QVERIFY(!t.isVisible());
        QString esperado = gravadas;
        esperado.replace('A', a).replace('B', bb).replace('C', c);
        QCOMPARE(m_amb.Linhas("SELECT ID_CNAE, IN_PRINCIPAL FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = " + id +
                              " ORDER BY CD_SEQUENCIA"),
                 esperado);
    }

private:
    // The question before a code typed over the activity shown replaces it.
    QString Substituir(const QString &codigo)
    {
        // The expected question is built from the code and its description in TB_CNAE, so it must
        // match exactly what the editor asks.
        return QStringLiteral("Deseja substituir a atividade %1 – %2?\r\n\r\nPara acrescentar outra atividade, "
                              "responda Não e use \"Novo\".")
            .arg(codigo, m_amb.Valor("SELECT DS_CNAE FROM TB_CNAE WHERE ID_CNAE = " + codigo));
    }

    // A saved declaration (set up through the sub-forms' own buttons): the first activity is the
    // main one. Returns its key.
    QString SalvarDeclaracao(const QStringList &codigos, const QList<QPair<QString, QString>> &socios)
    {
        // A separate RoteiroMensagens collects this save's messages apart from the caller's.
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherEmpresa(*tela);
        MarcarFormas(*tela, {1});
        for (int i = 0; i < codigos.size(); ++i)
            AdicionarAtividade(*tela, codigos[i], i == 0);
        for (const auto &[nome, documento] : socios)
            AdicionarProprietario(*tela, nome, documento);
        // Clicks directly, without a Balconista.
        tela->sbSalvar->click();
        // Messages only produce a warning. If the save failed, the key returned is likely empty
        // and the caller's later checks fail.
        if (!roteiro.Textos().isEmpty())
            qWarning() << roteiro.Textos();
        return tela->cdDados->FieldByName("ID_EMPRESA")->AsString();
    }

    // Created once for the whole run and shared by every slot.
    AmbienteDeclaracao m_amb;
    // Three codes filled in initTestCase, which the activity tests call A, B and C.
    QStringList m_codigos;
};

// Generates main(), which runs every private slot of the class in order.
QTEST_MAIN(TesteCadTAVUSubformularios)
#include "test_cad_tavu_subformularios.moc"
