// The declaration editor driven by the keyboard, as a clerk types: hours stored exactly as typed,
// leaving (Esc, the close box, "Sair") with and without changes, the accountant markers against the
// save, a blank CRC, and deleting a whole declaration from the editor and from the list.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "declaration/TelasDeclaracao.h"
#include "declaration/uCnsTAVU.h"
#include "foundation/uLog.h"
#include "platform/ui/Mensagens.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/AmbienteLista.h"
#include "tests/declaration/Balconista.h"

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

// Counts the UPDATEs of the company row; a table whose presence makes deletions fail.
const char *const kFixture = R"SQL(
CREATE TABLE TB_CONTA_UPDATE (TABELA VARCHAR(31));
CREATE TABLE TB_TRAVA_EXCLUSAO (X INTEGER);
CREATE EXCEPTION EX_EXCLUSAO 'exclusao recusada pelo banco';
COMMIT;
SET TERM ^ ;
CREATE TRIGGER TR_CONTA_EMPRESA FOR TB_EMPRESA AFTER UPDATE AS BEGIN INSERT INTO TB_CONTA_UPDATE VALUES ('TB_EMPRESA'); END^
CREATE TRIGGER TR_TRAVA_EXCLUSAO FOR TB_EMPRESA BEFORE DELETE AS BEGIN
  IF (EXISTS (SELECT 1 FROM TB_TRAVA_EXCLUSAO)) THEN EXCEPTION EX_EXCLUSAO;
END^
SET TERM ; ^
COMMIT;
)SQL";

// The exact question leaving with unsaved changes must show; sairComAlteracoes compares the whole
// list of shown texts against this one entry, so any change to its wording or its \r\n line breaks
// fails every row there.
const QString kPergunta = QStringLiteral("As informações do(a) Cadastro de Empresas foram alteradas\r\n"
                                         "Deseja salvar as alterações ?");

}  // namespace

// All slots share one AmbienteDeclaracao, and declarations saved by earlier slots stay in the
// database, so each test predicts or reads its own keys instead of assuming an empty TB_EMPRESA.
class TesteCadTAVUDigitacao : public QObject
{
    Q_OBJECT
    AmbienteDeclaracao m_amb;

    // A complete declaration saved through the editor; its key.
    QString Gravada(const QString &extra = QString())
    {
        // Created before the editor opens so it captures every box the save shows; those texts are
        // only logged with qWarning here, and callers catch a failed save through their own later
        // checks.
        ui::RoteiroMensagens roteiro;
        // GEN_ID with a step of 0 reads the generator without advancing it, so the next insert is
        // expected to take this value plus one; for example, a generator at 7 gives the key "8".
        // This holds only if nothing else draws from SEQ_TB_EMPRESA before the save.
        const int chave = m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherDeclaracao(m_amb, *tela);
        if (!extra.isEmpty())
            Definir(tela->cdDados, extra.section('=', 0, 0), extra.section('=', 1));
        tela->sbSalvar->click();
        if (!roteiro.Textos().isEmpty())
            qWarning() << roteiro.Textos();
        // The key is returned as text because Coluna, AbrirEditor and the SQL built later all take
        // it as a QString.
        return QString::number(chave);
    }

    QString Coluna(const QString &id, const QString &coluna)
    {
        // Both the column and the key are pasted into the statement, and the value comes back as
        // the text m_amb.Valor returns.
        return m_amb.Valor(QStringLiteral("SELECT %1 FROM TB_EMPRESA WHERE ID_EMPRESA = %2").arg(coluna, id));
    }

    int Updates()
    {
        // Each UPDATE of a TB_EMPRESA row fires TR_CONTA_EMPRESA, which adds a row here, so the
        // count is the number of row updates since the table was last emptied.
        return m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_CONTA_UPDATE")).toInt();
    }

private slots:
    void initTestCase()
    {
        RegistrarTelasDeclaracao();
        // Adds the update counter, the deletion lock table, its exception and the two triggers
        // once, before any slot runs.
        m_amb.Preparar(QString::fromUtf8(kFixture));
    }
    void cleanupTestCase() { m_amb.Encerrar(); }

    // --- hours ---------------------------------------------------------------------------------------

    void horas_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("gravado");   // empty: refused
        QTest::addColumn<QString>("mensagem");  // start of the refusal
        // Rows that are accepted: four digits typed into the masked field are stored as HH:MM
        // exactly as they appear.
        QTest::newRow("10:00") << "1000" << "10:00" << "";
        QTest::newRow("07:05") << "0705" << "07:05" << "";
        QTest::newRow("13:05") << "1305" << "13:05" << "";
        QTest::newRow("08:00") << "0800" << "08:00" << "";
        QTest::newRow("23:59") << "2359" << "23:59" << "";
        QTest::newRow("00:00") << "0000" << "00:00" << "";
        // Out-of-range times are refused, and the message names the time and the field; 24:00 is
        // refused like 25:61.
        QTest::newRow("24:00") << "2400" << "" << "O horário 24:00 de Domingo (fim) não existe";
        QTest::newRow("25:61") << "2561" << "" << "O horário 25:61 de Domingo (fim) não existe";
        // Fewer than four digits leave the mask unfilled, so the field is refused as incomplete,
        // with no time in the message.
        QTest::newRow("só a hora") << "1" << "" << "O horário de Domingo (fim) está incompleto";
        QTest::newRow("três dígitos") << "100" << "" << "O horário de Domingo (fim) está incompleto";
    }

    void horas()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, gravado);
        QFETCH(QString, mensagem);
        ui::RoteiroMensagens roteiro;
        const int chave = m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1;
        // Counted before typing so a refused row can prove that no declaration was inserted.
        const int empresas = m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA")).toInt();
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherDeclaracao(m_amb, *tela);
        Balconista b(*tela);
        // cxDBTimeEdit8 is the field written to HR_FUNC_DOM_FIM, as the check in the else branch
        // shows.
        b.Digitar(tela->cxDBTimeEdit8, teclas);
        // The caret advances one place per digit, plus one for the ':' once more than two digits
        // are typed, and is capped at 5, the length of HH:MM. For example, "1" gives 1, "100"
        // gives 3+1=4, and "2561" gives min(4+1, 5)=5.
        QCOMPARE(tela->cxDBTimeEdit8->cursorPosition(), qMin(int(teclas.size()) + (teclas.size() > 2 ? 1 : 0), 5));
        // Leaving the field is what raises the first refusal; the click on Salvar raises the
        // second.
        b.Tab();
        tela->sbSalvar->click();
        if (gravado.isEmpty()) {
            // Told on leaving the field, and again by the save that it stops.
            QCOMPARE(roteiro.Textos().size(), 2);
            // Both boxes must carry the same text, so the save repeats the field's own message
            // rather than a different one.
            QCOMPARE(roteiro.Textos().at(1), roteiro.Textos().at(0));
            QVERIFY2(roteiro.Textos().first().startsWith(mensagem), qPrintable(roteiro.Textos().first()));
            QVERIFY(tela->isVisible());
            QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA")).toInt(), empresas);
            // What was typed is still there to be corrected, and the focus is back on it.
            QVERIFY(tela->cxDBTimeEdit8->hasFocus());
            // Only the first typed digit is checked, because the mask fills the rest of the
            // display.
            QVERIFY(tela->cxDBTimeEdit8->displayText().startsWith(teclas.left(1)));
        } else {
            QCOMPARE(roteiro.Textos(), QStringList());
            // A successful save closes the editor, which is the sign that the save went through.
            QVERIFY(!tela->isVisible());
            QCOMPARE(Coluna(QString::number(chave), "HR_FUNC_DOM_FIM"), gravado);
        }
    }

    // Typing 0 over the 3 of 08:30 gives 08:00, and the caret stays where the clerk types.
    void horaCorrigidaNoMeio()
    {
        ui::RoteiroMensagens roteiro;
        // Stores 08:30 through a real save, then reopens that declaration with mode 'A' for
        // editing.
        const QString id = Gravada(QStringLiteral("HR_FUNC_DOM_FIM=08:30"));
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        Balconista b(*tela);
        QVERIFY(b.Focar(tela->cxDBTimeEdit8));
        QCOMPARE(tela->cxDBTimeEdit8->displayText(), QStringLiteral("08:30"));
        // Home puts the caret at 0, and two Rights bring it to 2, just before the ':'; the typed 0
        // skips the separator, overwrites the 3 at index 3 and leaves the caret at 4, where the 5
        // then replaces the last 0.
        b.Tecla(Qt::Key_Home);
        b.Tecla(Qt::Key_Right);
        b.Tecla(Qt::Key_Right);
        b.Teclar(QStringLiteral("0"));
        QCOMPARE(tela->cxDBTimeEdit8->displayText(), QStringLiteral("08:00"));
        QCOMPARE(tela->cxDBTimeEdit8->cursorPosition(), 4);
        b.Teclar(QStringLiteral("5"));
        QCOMPARE(tela->cxDBTimeEdit8->displayText(), QStringLiteral("08:05"));
        tela->sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList());
        // The stored column matches the display, with no reformatting.
        QCOMPARE(Coluna(id, "HR_FUNC_DOM_FIM"), QStringLiteral("08:05"));
    }

    // --- moving through the pages -----------------------------------------------------------------------

    // Tab goes Sim, Não, the forms of operation in reading order, then the hours; Space ticks a box.
    void formasDeAtuacaoNaOrdemDoTab()
    {
        auto tela = AbrirEditor(QLatin1Char('I'));
        Balconista b(*tela);
        // At least two boxes are needed, because the Space check below indexes size()-2.
        QVERIFY(tela->FormasAtuacao.size() >= 2);
        QVERIFY(b.Focar(tela->cbOperacaoSim));
        b.Tab();
        QCOMPARE(b.Foco(), tela->cbOperacaoNao);
        for (QCheckBox *box : std::as_const(tela->FormasAtuacao)) {
            b.Tab();
            QCOMPARE(b.Foco(), box);
        }
        // Going back from the last form of operation lands on the one before it, which is the box
        // Space ticks.
        b.Voltar();
        b.Tecla(Qt::Key_Space);
        QVERIFY(tela->FormasAtuacao.at(tela->FormasAtuacao.size() - 2)->isChecked());
        // The first Tab returns to the last box, and the second leaves the group for the first
        // hour field.
        b.Tab();
        b.Tab();
        QCOMPARE(b.Foco(), tela->cxDBTimeEdit1);
    }

    void paginaSoAvancaParaFrente_data()
    {
        // Each row names a field by objectName, a key action, and the zero-based page index the
        // clerk must end on.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("pagina");  // where the clerk ends
        QTest::newRow("Tab da observação") << "dbmObs" << "tab" << 1;
        QTest::newRow("Shift+Tab da observação") << "dbmObs" << "voltar" << 0;
        QTest::newRow("Tab do domingo") << "cxDBTimeEdit8" << "tab" << 2;
        QTest::newRow("Enter do domingo") << "cxDBTimeEdit8" << "enter" << 2;
        QTest::newRow("Shift+Tab do domingo") << "cxDBTimeEdit8" << "voltar" << 1;
        // "clique" goes to page 0 through b.Pagina(0) rather than with a key.
        QTest::newRow("clique na identificação a partir do domingo") << "cxDBTimeEdit8" << "clique" << 0;
        QTest::newRow("Tab da UF de correspondência") << "cxDBComboBox3" << "tab" << 3;
        QTest::newRow("Shift+Tab da UF de correspondência") << "cxDBComboBox3" << "voltar" << 2;
        QTest::newRow("Shift+Tab da UF do contador") << "cbUFCont" << "voltar" << 3;
    }

    void paginaSoAvancaParaFrente()
    {
        QFETCH(QString, campo);
        QFETCH(QString, como);
        QFETCH(int, pagina);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        Balconista b(*tela);
        // findChild looks up the objectName given in the row; a misspelt name gives null, and
        // Focar is expected to fail on it.
        QVERIFY(b.Focar(tela->findChild<QWidget *>(campo)));
        if (como == QLatin1String("tab"))
            b.Tab();
        else if (como == QLatin1String("enter"))
            b.Enter();
        else if (como == QLatin1String("voltar"))
            b.Voltar();
        else
            b.Pagina(0);
        // Both the editor's own page counter and the stacked widget must agree, or the visible
        // page and the logic drift apart.
        QCOMPARE(tela->PaginaAtual, pagina);
        QCOMPARE(tela->pnlPaginas->currentIndex(), pagina);
        // Moving between pages must never raise a box.
        QCOMPARE(roteiro.Textos(), QStringList());
    }

    // --- leaving ---------------------------------------------------------------------------------------

    void sairSemAlteracoes_data()
    {
        QTest::addColumn<QString>("como");
        // The page the clerk opens before walking the fields and leaving.
        QTest::addColumn<int>("pagina");
        QTest::newRow("Esc na identificação") << "esc" << 0;
        QTest::newRow("Esc nas atividades") << "esc" << 1;
        QTest::newRow("Esc no logradouro") << "esc" << 2;
        QTest::newRow("Esc na contabilidade") << "esc" << 3;
        QTest::newRow("Esc nos sócios") << "esc" << 4;
        QTest::newRow("Sair") << "sair" << 0;
        QTest::newRow("fechar a janela") << "fechar" << 2;
    }

    // A declaration opened only to look at it closes without a question and is not written again.
    void sairSemAlteracoes()
    {
        QFETCH(QString, como);
        QFETCH(int, pagina);
        // This is static, so the declaration is saved only on the first row and reused by the
        // later rows of this data-driven slot, keeping every row on the same stored record.
        static QString id;
        if (id.isEmpty())
            id = Gravada();
        ui::RoteiroMensagens roteiro;
        // Empties the counter so Updates counts only what this row writes.
        m_amb.Executar(QStringLiteral("DELETE FROM TB_CONTA_UPDATE"));
        auto tela = AbrirEditor(QLatin1Char('C'), id);
        Balconista b(*tela);
        b.Pagina(pagina);
        // Walking through the fields changes nothing.
        b.Tab(6);
        if (como == QLatin1String("esc"))
            b.Esc();
        else if (como == QLatin1String("sair"))
            b.Apertar(tela->sbSair);
        else
            tela->close();
        QCOMPARE(roteiro.Textos(), QStringList());
        QVERIFY(!tela->isVisible());
        // No UPDATE of TB_EMPRESA reached the database, so nothing was written back.
        QCOMPARE(Updates(), 0);
    }

    void sairComAlteracoes_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("resposta");
        // resposta is carried as an int and turned back into a Botao with Botao(resposta) in the
        // test.
        QTest::addColumn<QString>("gravado");  // the column afterwards; "aberto": the editor stays open
        QTest::newRow("Esc, Sim grava") << "esc" << "edRazaoSocial" << " NOVA" << "NM_RAZAO_SOCIAL" << int(Botao::Sim)
                                        << "PADARIA D'AVILA LTDA NOVA";
        QTest::newRow("Esc, Não descarta") << "esc" << "edLogradouro" << " 2" << "DS_LOGRADOURO" << int(Botao::Nao)
                                           << "RUA DAS FLORES";
        QTest::newRow("Esc, Cancelar volta") << "esc" << "edLogradouro" << " 2" << "DS_LOGRADOURO"
                                             << int(Botao::Cancelar) << "aberto";
        // The time field has an input mask, so End is not pressed; the four digits overwrite from
        // where focus leaves the caret and give 19:05.
        QTest::newRow("Esc na hora, Sim grava") << "esc" << "cxDBTimeEdit8" << "1905" << "HR_FUNC_DOM_FIM"
                                                << int(Botao::Sim) << "19:05";
        QTest::newRow("Sair, Sim grava") << "sair" << "DBEdit8" << "X" << "NM_FANTASIA" << int(Botao::Sim)
                                         << "PADARIAX";
        QTest::newRow("fechar, Não descarta") << "fechar" << "DBEdit8" << "X" << "NM_FANTASIA" << int(Botao::Nao)
                                              << "PADARIA";
    }

    void sairComAlteracoes()
    {
        QFETCH(QString, como);
        QFETCH(QString, editor);
        QFETCH(QString, teclas);
        QFETCH(QString, coluna);
        QFETCH(int, resposta);
        QFETCH(QString, gravado);
        // Each row saves a fresh declaration, so one row's saved answer never changes what the
        // next row reads.
        const QString id = Gravada();
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        Balconista b(*tela);
        auto *campo = tela->findChild<QLineEdit *>(editor);
        QVERIFY(b.Focar(campo));
        // Unmasked fields get End so the keys append to the stored text, which gives results like
        // " NOVA" added to the name.
        if (campo->inputMask().isEmpty())
            b.Tecla(Qt::Key_End);
        b.Teclar(teclas);
        // Captured before leaving, so the Cancelar row can show that the typed text survived the
        // question.
        const QString digitado = campo->displayText();
        // The answer is queued before the action that raises the question; the box consumes it
        // when it opens.
        roteiro.Responder(Botao(resposta));
        if (como == QLatin1String("esc"))
            b.Esc();
        else if (como == QLatin1String("sair"))
            b.Apertar(tela->sbSair);
        else
            tela->close();
        QCOMPARE(roteiro.Textos(), QStringList({kPergunta}));
        // The question's default button must be Cancelar.
        QCOMPARE(roteiro.Mostradas().first().padrao, Botao::Cancelar);
        if (gravado == QLatin1String("aberto")) {
            QVERIFY(tela->isVisible());
            QCOMPARE(campo->displayText(), digitado);
            // Cancelling left everything as it was: a second Esc asks again.
            roteiro.Responder(Botao::Nao);
            b.Esc();
            QVERIFY(!tela->isVisible());
            return;
        }
        QVERIFY(!tela->isVisible());
        QCOMPARE(Coluna(id, coluna), gravado);
    }

    // Esc while an owner is being typed drops that owner only; the editor stays open.
    void escNoSocioSoDescartaOSocio()
    {
        const QString id = Gravada();
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        Balconista b(*tela);
        // Page 4 holds the owners, where btnIncluirProp starts a new owner and puts the focus in
        // its name.
        b.Pagina(4);
        b.Apertar(tela->btnIncluirProp);
        QVERIFY(tela->edNomeProp->hasFocus());
        b.Teclar(QStringLiteral("SOCIO NOVO"));
        QCOMPARE(roteiro.Textos(), QStringList());
        b.Esc();
        QVERIFY2(roteiro.Textos().isEmpty(), qPrintable(roteiro.Textos().join("|")));
        QVERIFY(tela->isVisible());
        // Back in browse state, the pending owner insert was dropped.
        QCOMPARE(tela->dsProprietario->State(), db::dsBrowse);
        // Only the one owner row already stored with the declaration remains.
        QCOMPARE(tela->cdProprietario->RecordCount(), 1);
        QVERIFY(tela->btnIncluirProp->hasFocus());
        // With no owner pending, Esc now leaves the editor, and nothing was changed, so no
        // question is asked.
        b.Esc();
        QCOMPARE(roteiro.Textos(), QStringList());
        QVERIFY(!tela->isVisible());
    }

    // --- markers and the save ----------------------------------------------------------------------------

    // A MEI with part of the accountant block shows the accountant's markers: the save asks for them too.
    void marcadoresDoContadorValemNaGravacao()
    {
        const QString id = Gravada(QStringLiteral("TP_CONTRIBUITE=MEI"));
        // Written straight to the database, bypassing the editor, so only part of the accountant
        // block is filled when the editor opens.
        m_amb.Executar(QStringLiteral("UPDATE TB_EMPRESA SET NM_CONTADOR = 'JOAO CONTADOR' WHERE ID_EMPRESA = ") + id);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        Balconista b(*tela);
        int marcados = 0;
        for (QLabel *m : std::as_const(tela->MarcadoresObrigatorios))
            if (tela->gbContador->isAncestorOf(m))
                ++marcados;
        // Ten required markers sit inside the accountant group box: the CRC plus the nine other
        // fields it contains.
        QCOMPARE(marcados, 10);
        tela->sbSalvar->click();
        QCOMPARE(roteiro.Textos().size(), 1);
        // The box names the first missing field, the CRC, by its database description, then lists
        // the rest under their page; "Página 4" is the page the check below expects at index 3.
        QCOMPARE(roteiro.Textos().first(),
                 QStringLiteral("O campo %1 é obrigatório.\r\n\r\nTambém precisam ser preenchidos:\r\n"
                                "Página 4 – Contabilidade: Logradouro, Número, Bairro, Email, Cidade, UF, CEP, Telefone")
                     .arg(m_amb.Descricao("TB_EMPRESA", "NR_CRC_CONTADOR")));
        QVERIFY(tela->isVisible());
        QVERIFY(tela->edCRC->hasFocus());
        // PaginaAtual is zero-based, so 3 is the page the message calls 4, and the focus has moved
        // to the CRC there.
        QCOMPARE(tela->PaginaAtual, 3);
    }

    // --- a blank CRC -----------------------------------------------------------------------------------------

    void crcEmBrancoNaoCasaComNada()
    {
        // A stored declaration whose CRC is an empty text.
        const QString outra = Gravada();
        // The other declaration's CRC is an empty string rather than NULL, so a lookup that
        // matched on an empty CRC would find it.
        m_amb.Executar(QStringLiteral("UPDATE TB_EMPRESA SET NR_CRC_CONTADOR = '', NM_CONTADOR = 'OUTRO CONTADOR' "
                                      "WHERE ID_EMPRESA = ") + outra);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherEmpresa(*tela);
        Balconista b(*tela);
        // Typing the accountant's name and leaving the CRC blank pulls in nobody's data.
        b.Digitar(tela->edNomeContador, QStringLiteral("MARIA CONTADORA"));
        // The two Tabs leave the name field and then pass over the blank CRC, which is where a CRC
        // lookup would fill in the accountant.
        b.Tab();
        b.Tab();
        // The typed name is kept, so no stored declaration's accountant was copied in.
        QCOMPARE(tela->cdDados->FieldByName("NM_CONTADOR")->AsString(), QStringLiteral("MARIA CONTADORA"));
        // Nor does "Aplicar em todos" touch the declarations with a blank CRC.
        roteiro.Responder(Botao::Sim);
        b.Apertar(tela->btnAtualizaContador);
        // The declaration with the blank CRC is left untouched.
        QCOMPARE(Coluna(outra, "NM_CONTADOR"), QStringLiteral("OUTRO CONTADOR"));
        QCOMPARE(roteiro.Textos().size(), 1);
        QVERIFY2(roteiro.Textos().first().startsWith(QStringLiteral("Informe o CRC do contador")),
                 qPrintable(roteiro.Textos().first()));
    }

    // --- deleting ------------------------------------------------------------------------------------------------

    void excluirPeloEditorLevaTudo()
    {
        const QString id = Gravada();
        // The change record reuses the declaration's key as its own key, so the event below can be
        // linked to it with the same number.
        m_amb.Executar(QStringLiteral("INSERT INTO TB_ALTERACAO (ID_ALTERACAO, ID_EMPRESA, DT_ALTERACAO, TP_ALTERACAO) "
                                      "VALUES (%1, %1, '2021-01-02 10:00:00', 'C')").arg(id));
        m_amb.Executar(QStringLiteral("INSERT INTO TB_EVENTO_ALTERACAO (ID_EVENTO, ID_ALTERACAO, DT_EVENTO) "
                                      "VALUES (1, %1, '2021-01-02')").arg(id));
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('A'), id);
        roteiro.Responder(Botao::Sim);
        tela->sbExcluir->click();
        // value(0) returns an empty string when no box was shown, so a missing confirmation fails
        // the comparison instead of reading out of range.
        QCOMPARE(roteiro.Textos().value(0), QStringLiteral("Confirma a exclusão do(a) Cadastro de Empresas ?\r\n\r\n"
                                                           "PADARIA D'AVILA LTDA – CNPJ 11.222.333/0001-81"));
        QVERIFY(!tela->isVisible());
        // The editor reports that it changed data, which is how a caller knows to refresh.
        QVERIFY(tela->OcorreuManutencao());
        // Every table keyed by ID_EMPRESA must be empty for this declaration after the deletion.
        for (const char *tabela : {"TB_EMPRESA", "TB_PROPRIETARIO", "TB_EMPRESA_CNAE", "TB_EMPRESA_ATUACAO", "TB_ALTERACAO"})
            QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_EMPRESA = %2")
                                     .arg(QString::fromLatin1(tabela), id)),
                     QStringLiteral("0"));
        // The event is reached only through its change record, so it is checked by ID_ALTERACAO.
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EVENTO_ALTERACAO WHERE ID_ALTERACAO = ") + id),
                 QStringLiteral("0"));
    }

    void exclusaoRecusadaEhDita_data()
    {
        QTest::addColumn<bool>("pelaLista");
        QTest::newRow("pelo editor") << false;
        QTest::newRow("pela lista") << true;
    }

    // A deletion the database refuses is told, with its reason, written to the log, and nothing goes.
    void exclusaoRecusadaEhDita()
    {
        QFETCH(bool, pelaLista);
        const QString id = Gravada();
        // While this table has a row, TR_TRAVA_EXCLUSAO raises EX_EXCLUSAO on any deletion from
        // TB_EMPRESA.
        m_amb.Executar(QStringLiteral("INSERT INTO TB_TRAVA_EXCLUSAO VALUES (1)"));
        ui::RoteiroMensagens roteiro;
        // The answer Sim goes to the deletion confirmation, the first of the two boxes expected.
        roteiro.Responder(Botao::Sim);
        if (pelaLista) {
            TdfmCnsTAVU lista;
            lista.show();
            // Locate makes the new declaration the current row, so tbExcluir acts on it and not on
            // whichever row the list opened on.
            QVERIFY(lista.cdDados->Locate(QStringLiteral("ID_EMPRESA"), id.toInt()));
            lista.tbExcluir->click();
        } else {
            auto tela = AbrirEditor(QLatin1Char('A'), id);
            tela->sbExcluir->click();
            // A refused deletion leaves the editor open.
            QVERIFY(tela->isVisible());
        }
        // The lock is lifted before any check, because a failing QCOMPARE returns early and would
        // otherwise leave every later deletion blocked.
        m_amb.Executar(QStringLiteral("DELETE FROM TB_TRAVA_EXCLUSAO"));
        // Exactly two boxes: the confirmation, then the refusal.
        QCOMPARE(roteiro.Textos().size(), 2);
        QVERIFY2(roteiro.Textos().at(1).startsWith(QStringLiteral("A exclusão do(a) TAVU não foi concluída.")),
                 qPrintable(roteiro.Textos().at(1)));
        // The exception text from the fixture must reach the clerk unchanged.
        QVERIFY2(roteiro.Textos().at(1).contains(QStringLiteral("exclusao recusada pelo banco")),
                 qPrintable(roteiro.Textos().at(1)));
        // No related table lost its rows, so the deletion was all or nothing.
        for (const char *tabela : {"TB_EMPRESA", "TB_PROPRIETARIO", "TB_EMPRESA_CNAE", "TB_EMPRESA_ATUACAO"})
            QVERIFY(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_EMPRESA = %2")
                                    .arg(QString::fromLatin1(tabela), id))
                        .toInt() > 0);
        // The day's log file, named from today's date, must also hold the database's reason.
        QFile log(log::ArquivoDoDia(QDate::currentDate()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("exclusao recusada pelo banco")));
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot,
// with each _data slot feeding its test.
QTEST_MAIN(TesteCadTAVUDigitacao)
#include "test_cad_tavu_digitacao.moc"
