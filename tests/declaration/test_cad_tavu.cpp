// Declaration editor: saving new and existing declarations (all or nothing), the update replay,
// the rules before saving, the accountant markers, text normalisation and the change kind.
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

#include <QProcess>
#include <QScreen>

#include "declaration/TelasDeclaracao.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "tests/declaration/AmbienteDeclaracao.h"

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

// Counts the UPDATEs each declaration table receives.
const char *const kContagem = R"SQL(
CREATE TABLE TB_CONTA_UPDATE (TABELA VARCHAR(31));
SET TERM ^ ;
CREATE TRIGGER TR_CONTA_EMPRESA FOR TB_EMPRESA AFTER UPDATE AS BEGIN INSERT INTO TB_CONTA_UPDATE VALUES ('TB_EMPRESA'); END^
CREATE TRIGGER TR_CONTA_PROP FOR TB_PROPRIETARIO AFTER UPDATE AS BEGIN INSERT INTO TB_CONTA_UPDATE VALUES ('TB_PROPRIETARIO'); END^
CREATE TRIGGER TR_CONTA_CNAE FOR TB_EMPRESA_CNAE AFTER UPDATE AS BEGIN INSERT INTO TB_CONTA_UPDATE VALUES ('TB_EMPRESA_CNAE'); END^
SET TERM ; ^
COMMIT;
CREATE TABLE TB_RECUSA (X INTEGER);
CREATE EXCEPTION EX_TERCEIRO 'terceiro proprietario recusado';
COMMIT;
SET TERM ^ ;
CREATE TRIGGER TR_TERCEIRO FOR TB_PROPRIETARIO BEFORE INSERT AS BEGIN
  IF (EXISTS (SELECT 1 FROM TB_RECUSA) AND (SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_EMPRESA = NEW.ID_EMPRESA) >= 2)
  THEN EXCEPTION EX_TERCEIRO;
END^
SET TERM ; ^
COMMIT;
)SQL";

// Counts the required-field markers whose "editor" property points to a widget inside `pagina`. A
// marker with no editor, or one whose editor is not a QWidget, is not counted.
int Marcadores(TdfmCadTAVU &t, QWidget *pagina)
{
    int n = 0;
    for (QLabel *m : std::as_const(t.MarcadoresObrigatorios)) {
        auto *editor = qobject_cast<QWidget *>(m->property("editor").value<QObject *>());
        if (editor && pagina->isAncestorOf(editor))
            ++n;
    }
    return n;
}

}  // namespace

// QtTest runs these private slots in declaration order, and they share m_amb and m_id.
// existenteSemMudancaReescreveComUpdate and contadorPesquisadoEAplicado reuse the declaration that
// novaDeclaracaoGravaTudo saved.
class TesteCadTAVU : public QObject
{
    Q_OBJECT

private slots:
    // The prepared database gets the triggers that count every UPDATE on three tables. It also
    // gets the trigger that refuses a third owner while TB_RECUSA holds a row.
    void initTestCase() { m_amb.Preparar(QString::fromUtf8(kContagem)); }
    void cleanupTestCase() { m_amb.Encerrar(); }

    // Saves a new declaration and reads every table back. The razão social, area, first activity
    // and first owner checked here are the values PreencherDeclaracao entered. The second
    // activity, the second owner and forms 2 and 5 are added in this test.
    void novaDeclaracaoGravaTudo()
    {
        ui::RoteiroMensagens roteiro;
        // GEN_ID with step 0 only reads the generator. The new key is taken as the next value,
        // which holds only if nothing else draws from the generator before the save.
        const int chave = m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherDeclaracao(m_amb, *tela);
        MarcarFormas(*tela, {2, 5});
        const QString cnae2 = CodigoCnae(m_amb, 3);
        QVERIFY(AdicionarAtividade(*tela, cnae2, false));
        QVERIFY(AdicionarProprietario(*tela, QStringLiteral("SOCIA DOIS"), kCpfA));
        tela->sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList());
        QVERIFY(!tela->isVisible());
        QVERIFY(tela->OcorreuManutencao());
        const QString id = QString::number(chave);
        // DT_ALTERACAO is stamped with today's date on save and compared in dd/MM/yyyy form.
        QCOMPARE(m_amb.Linhas("SELECT NM_RAZAO_SOCIAL, DT_ALTERACAO, PS_OPERACAO_LOCAL FROM TB_EMPRESA WHERE ID_EMPRESA = " + id),
                 QStringLiteral("PADARIA D'AVILA LTDA|%1|S").arg(QDate::currentDate().toString("dd/MM/yyyy")));
        // The area may come back with a decimal comma, so the comma is turned into a point before
        // it is read as 12.5.
        QCOMPARE(m_amb.Valor("SELECT DS_AREA FROM TB_EMPRESA WHERE ID_EMPRESA = " + id).replace(',', '.').toDouble(), 12.5);
        // Linhas joins rows with ';' and columns with '|'. Forms 2 and 5 therefore read as "2;5".
        QCOMPARE(m_amb.Linhas("SELECT ID_ATUACAO FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + id + " ORDER BY 1"),
                 QStringLiteral("2;5"));
        QCOMPARE(m_amb.Linhas("SELECT ID_CNAE, IN_PRINCIPAL FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = " + id + " ORDER BY CD_SEQUENCIA"),
                 CodigoCnae(m_amb, 0) + "|S;" + cnae2 + "|N");
        QCOMPARE(m_amb.Linhas("SELECT NM_PROPRIETARIO, NR_CNPJCPF_PROP FROM TB_PROPRIETARIO WHERE ID_EMPRESA = " + id +
                              " ORDER BY ID_PROPRIETARIO"),
                 QStringLiteral("SOCIO UM|%1;SOCIA DOIS|%2").arg(kCnpjSocio, kCpfA));
        // Kept for the later tests. It stays empty if any check above failed, and those tests
        // check for that first.
        m_id = id;
    }

    // Opening a stored declaration and saving it unchanged still rewrites it by UPDATE. The
    // counters expect one company update and one update for each of the two activities and two
    // owners. The company row's values must stay identical, and the forms of operation must come
    // back as they were.
    void existenteSemMudancaReescreveComUpdate()
    {
        QVERIFY(!m_id.isEmpty());
        ui::RoteiroMensagens roteiro;
        // Clears earlier counts so that only this save's updates are grouped below.
        m_amb.Executar(QStringLiteral("DELETE FROM TB_CONTA_UPDATE"));
        const QString antes = m_amb.Linhas("SELECT * FROM TB_EMPRESA WHERE ID_EMPRESA = " + m_id);
        auto tela = AbrirEditor(QLatin1Char('C'), m_id);
        // Opening with 'C' on a stored key gives status 'A'.
        QCOMPARE(tela->Status(), QChar('A'));
        QCOMPARE(tela->cdProprietario->RecordCount(), 2);
        QCOMPARE(tela->cdAtividade->RecordCount(), 2);
        // The forms of operation come back ticked.
        QStringList marcadas;
        for (QCheckBox *b : std::as_const(tela->FormasAtuacao))
            if (b->isChecked())
                marcadas << b->property("tag").toString();
        QCOMPARE(marcadas, QStringList({"2", "5"}));
        tela->sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList());
        QVERIFY(!tela->isVisible());
        QCOMPARE(m_amb.Linhas("SELECT * FROM TB_EMPRESA WHERE ID_EMPRESA = " + m_id), antes);
        QCOMPARE(m_amb.Linhas("SELECT TABELA, COUNT(*) FROM TB_CONTA_UPDATE GROUP BY TABELA ORDER BY TABELA"),
                 QStringLiteral("TB_EMPRESA|1;TB_EMPRESA_CNAE|2;TB_PROPRIETARIO|2"));
        QCOMPARE(m_amb.Linhas("SELECT ID_ATUACAO FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = " + m_id + " ORDER BY 1"),
                 QStringLiteral("2;5"));
    }

    // Each row gives a field type, a value and the SET fragment the replay must write. Both NULL
    // and an empty string become Null. Numbers keep a decimal point with no thousands separator. A
    // date is written quoted as month/day/year, so 31 January 2009 becomes '01/31/2009'.
    void replayEscreveLiterais_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("nulo") << int(db::ftString) << QVariant() << " X = Null ";
        QTest::newRow("texto vazio") << int(db::ftString) << QVariant(QString("")) << " X = Null ";
        QTest::newRow("decimal") << int(db::ftBCD) << QVariant(12.5) << " X = 12.5";
        QTest::newRow("milhar") << int(db::ftFloat) << QVariant(1234567.25) << " X = 1234567.25";
        QTest::newRow("data") << int(db::ftDate) << QVariant(QDate(2009, 1, 31)) << " X = '01/31/2009'";
        QTest::newRow("apostrofo") << int(db::ftString) << QVariant(QString("D'AVILA")) << " X = 'D''AVILA'";
        QTest::newRow("inteiro") << int(db::ftInteger) << QVariant(12) << " X = 12";
    }

    void replayEscreveLiterais()
    {
        QFETCH(int, tipo);
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        // The default locale is Brazilian, which uses a decimal comma. The expected points show
        // that the replay does not format through that locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        db::TMemTable t;
        db::TFieldDef &id = t.AddField(QStringLiteral("ID"), db::ftInteger);
        // ID is in the key, so it appears only in the WHERE part. X is an update field, so it
        // appears in SET. CALC has no flags and must appear nowhere, which is why its value
        // "nunca" is never expected.
        id.flags = db::pfInUpdate | db::pfInWhere | db::pfInKey;
        db::TFieldDef &x = t.AddField(QStringLiteral("X"), db::TFieldType(tipo), 20);
        x.flags = db::pfInUpdate | db::pfInWhere;
        t.AddField(QStringLiteral("CALC"), db::ftString, 10);
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("ID"))->SetValue(7);
        t.FieldByName(QStringLiteral("X"))->SetValue(valor);
        t.FieldByName(QStringLiteral("CALC"))->SetAsString(QStringLiteral("nunca"));
        t.Post();
        // The command opens with a space, joins the WHERE part to "1 = 1" with two spaces before
        // AND, and ends with the key equality.
        QCOMPARE(TdfmCadTAVU::ComandoAtualizacao(&t, QStringLiteral("TB_T")),
                 QStringLiteral(" Update TB_T set") + esperado + QStringLiteral(" WHERE 1 = 1  AND ID = 7"));
    }

    // With two key fields, both go into WHERE joined by AND and neither goes into SET, even though
    // both carry pfInUpdate. The non-key update fields are listed in SET separated by ", ".
    // DS_CNAE has no flags and is left out.
    void replayDaAtividade()
    {
        db::TMemTable t;
        for (const char *c : {"ID_EMPRESA", "ID_CNAE"})
            t.AddField(QString::fromLatin1(c), db::ftInteger).flags = db::pfInUpdate | db::pfInWhere | db::pfInKey;
        t.AddField(QStringLiteral("IN_PRINCIPAL"), db::ftString, 1).flags = db::pfInUpdate | db::pfInWhere;
        t.AddField(QStringLiteral("CD_SEQUENCIA"), db::ftInteger).flags = db::pfInUpdate | db::pfInWhere;
        t.AddField(QStringLiteral("DS_CNAE"), db::ftString, 250);
        t.Open();
        // The values follow field order, so ID_EMPRESA 5, ID_CNAE 123, IN_PRINCIPAL 'S',
        // CD_SEQUENCIA 12, DS_CNAE "COMERCIO".
        t.AppendRecord({5, 123, QStringLiteral("S"), 12, QStringLiteral("COMERCIO")});
        QCOMPARE(TdfmCadTAVU::ComandoAtualizacao(&t, QStringLiteral("TB_EMPRESA_CNAE")),
                 QStringLiteral(" Update TB_EMPRESA_CNAE set IN_PRINCIPAL = 'S', CD_SEQUENCIA = 12 WHERE 1 = 1  AND "
                                "ID_EMPRESA = 5 AND ID_CNAE = 123"));
    }

    // The "rua" and "socio" messages are placeholders. regras replaces them with text built from
    // the field descriptions stored in the database.
    void regras_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");  // empty: the declaration is saved
        QTest::addColumn<QString>("foco");      // object name of the control that ends with the focus
        const QString cnpj = QStringLiteral("É necessário informar um CNPJ para o tipo de contribuite selecionado.");
        // A CPF with MEI, ME or EPP is refused and sends the focus to edCNPJ. With OUTROS the
        // declaration is saved.
        QTest::newRow("CPF com MEI") << "cpf MEI" << cnpj << "edCNPJ";
        QTest::newRow("CPF com ME") << "cpf ME" << cnpj << "edCNPJ";
        QTest::newRow("CPF com EPP") << "cpf EPP" << cnpj << "edCNPJ";
        QTest::newRow("CPF com OUTROS") << "cpf OUTROS" << "" << "";
        // Without a form of operation and without a street, the forms message is the one shown.
        // The forms check therefore runs before the required-field check.
        QTest::newRow("sem forma de atuação antes dos obrigatórios")
            << "sem forma" << "Precisa informar pelo menos uma forma de atuação!" << "";
        QTest::newRow("rua antes do proprietário") << "sem rua nem socio" << "rua" << "edLogradouro";
        QTest::newRow("sem proprietário") << "sem socio" << "socio" << "edNomeProp";
        QTest::newRow("nenhuma principal") << "nenhuma principal" << "Precisa informar a Atividade Principal!" << "";
        QTest::newRow("duas principais") << "duas principais" << "Somente uma Atividade pode ser a Principal!" << "";
        QTest::newRow("cadastramento sem inscrição") << "C sem inscricao" << "" << "";
        QTest::newRow("alteração sem inscrição") << "A sem inscricao" << "Inscrição Municipal é obrigatória"
                                                  << "edInscMun";
        QTest::newRow("baixa sem inscrição") << "B sem inscricao" << "Inscrição Municipal é obrigatória"
                                              << "edInscMun";
        QTest::newRow("sócio de PJ inválido") << "socio invalido" << "CNPJ/CPF inválido" << "edCNPJProp";
        const QString horas = QStringLiteral("Favor conferir os horarios informados, os horarios finais não podem ser "
                                             "menores que os iniciais!");
        // An end before the start, or a start with no end, is refused. An end with no start, and
        // equal times, are accepted.
        QTest::newRow("08:00 a 07:59") << "h 08:00 07:59" << horas << "";
        QTest::newRow("08:00 sem fim") << "h 08:00 " << horas << "";
        QTest::newRow("sem início até 12:00") << "h  12:00" << "" << "";
        QTest::newRow("iguais") << "h 08:00 08:00" << "" << "";
    }

    // Each case starts from a valid declaration with form 1 and one activity and breaks one thing.
    // The test then checks the single message, that nothing was saved and where the focus ended.
    void regras()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherEmpresa(t);
        MarcarFormas(t, {1});
        // The first activity is the main one unless the case name contains "nenhuma".
        QVERIFY(AdicionarAtividade(t, CodigoCnae(m_amb, 0), !caso.contains("nenhuma")));
        if (caso == "duas principais")
            QVERIFY(AdicionarAtividade(t, CodigoCnae(m_amb, 1), true));
        // Every case without "socio" in its name gets an owner. So does "socio invalido", which
        // needs a row to spoil. "sem rua nem socio" has no owner and no street, yet expects the
        // street message, so the street rule comes before the owner rule.
        if (!caso.contains("socio") || caso == "socio invalido")
            QVERIFY(AdicionarProprietario(t, QStringLiteral("SOCIO"), kCnpjSocio));
        if (caso.startsWith("cpf")) {
            // caso.mid(4) drops "cpf ", leaving MEI, ME, EPP or OUTROS. The fields are set in the
            // dataset, and the exit handlers are then called by hand so the editor reacts as it
            // does when the clerk leaves those fields.
            Definir(t.cdDados, "NR_CNPJ_CPF", kCpfB);
            Definir(t.cdDados, "TP_CONTRIBUITE", caso.mid(4));
            t.edCNPJExit();
            t.rgTipoContribuinteExit();
        } else if (caso == "sem forma") {
            MarcarFormas(t, {});
            Definir(t.cdDados, "DS_LOGRADOURO", QVariant());
        } else if (caso == "sem rua nem socio") {
            Definir(t.cdDados, "DS_LOGRADOURO", QVariant());
            mensagem = "O campo " + m_amb.Descricao("TB_EMPRESA", "DS_LOGRADOURO") + " é obrigatório.";
        } else if (caso == "sem socio") {
            mensagem = "O campo " + m_amb.Descricao("TB_PROPRIETARIO", "NM_PROPRIETARIO") + " é obrigatório.";
        } else if (caso.endsWith("sem inscricao")) {
            // The case name's first letter is the change kind: C, A or B.
            Definir(t.cdDados, "TP_ALTERACAO", caso.left(1));
            Definir(t.cdDados, "NR_INSCRICAO_MUNICIPAL", QVariant());
        } else if (caso == "socio invalido") {
            // The owner row is left in edit with an invalid CNPJ and not posted, so only the save
            // rules can catch it.
            db::TDataSet *p = t.dsProprietario->DataSet();
            p->Edit();
            // Left being typed: no post of an owner passes by the owner's own rules.
            p->FieldByName("NR_CNPJCPF_PROP")->SetAsString("11222333000100");
        } else if (caso.startsWith("h ")) {
            // "h 08:00 07:59" splits into "08:00" and "07:59". "h  12:00" gives an empty start,
            // and "h 08:00 " gives an empty end. An empty part is stored as NULL.
            const QStringList h = caso.mid(2).split(' ');
            Definir(t.cdDados, "HR_FUNC_SAB_INI", h[0].isEmpty() ? QVariant() : QVariant(h[0]));
            Definir(t.cdDados, "HR_FUNC_SAB_FIM", h[1].isEmpty() ? QVariant() : QVariant(h[1]));
        }
        const int antes = m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt();
        t.sbSalvar->click();
        if (mensagem.isEmpty()) {
            QCOMPARE(roteiro.Textos(), QStringList());
            QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt(), antes + 1);
            return;
        }
        // One box: the rule's own text first; what else needs the clerk follows it.
        QCOMPARE(roteiro.Textos().size(), 1);
        const QString texto = roteiro.Textos().first();
        // Paragraphs in the box are separated by "\r\n\r\n", and the first paragraph must be the
        // rule's own text.
        QCOMPARE(texto.section(QStringLiteral("\r\n\r\n"), 0, 0), mensagem);
        // For the hour cases, the rest of the box lists the Saturday times, with "(vazio)" for a
        // missing one. "h 08:00 " expects "Sabado: 08:00 às (vazio)".
        if (caso.startsWith("h "))
            QCOMPARE(texto.section(QStringLiteral("\r\n\r\n"), 1),
                     QStringLiteral("Sabado: %1 às %2").arg(caso.mid(2).section(' ', 0, 0),
                                                            caso.mid(2).section(' ', 1).isEmpty() ? QStringLiteral("(vazio)")
                                                                                                  : caso.mid(2).section(' ', 1)));
        // With no owner, the box must end with the list of the other owner fields still needed on
        // page 5.
        if (caso == "sem socio")
            QVERIFY2(texto.endsWith(QStringLiteral("Página 5 – Sócio/Proprietário: Logradouro, Número, CEP, Telefone, "
                                                   "CPF / CNPJ, Cidade, UF, Bairro, e-Mail")),
                     qPrintable(texto));
        // A refused save shows an "Atenção" box, inserts no row and keeps the screen open.
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Atenção"));
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt(), antes);
        QVERIFY(t.isVisible());
        // The focus must be on the control or inside it. The panel must show that control's page,
        // and PaginaAtual must equal the page's tag minus one.
        if (!foco.isEmpty()) {
            auto *alvo = t.findChild<QWidget *>(foco);
            QVERIFY(alvo);
            QWidget *atual = t.focusWidget();
            QVERIFY2(atual == alvo || alvo->isAncestorOf(atual),
                     qPrintable(atual ? atual->objectName() : QStringLiteral("(nenhum)")));
            QCOMPARE(t.pnlPaginas->currentWidget(), t.PaginaDe(alvo));
            // The side bar follows the page the message brought forward.
            QCOMPARE(t.PaginaAtual, t.PaginaDe(alvo)->property("tag").toInt() - 1);
        }
    }

    // With contributor kind MEI, filling the e-mail or the state alone flags 10 accountant fields,
    // while filling the fax alone flags none.
    void marcadoresDoContadorMEI_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("marcadores");
        QTest::newRow("só o e-mail") << "DS_EMAIL_CONTADOR" << "contador@exemplo.com" << 10;
        QTest::newRow("só o fax") << "NR_FAX_CONTADOR" << "4833330000" << 0;
        QTest::newRow("só o estado") << "UF_CIDADE_CONTADOR" << "SC" << 10;
    }

    // A MEI declaration with an empty accountant starts with no markers. Clearing always goes
    // through DBEdit9Exit, even after the state case used cbUFContExit. That handler must
    // therefore recount the markers for every accountant field.
    void marcadoresDoContadorMEI()
    {
        QFETCH(QString, editor);
        QFETCH(QString, valor);
        QFETCH(int, marcadores);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Definir(t.cdDados, "TP_CONTRIBUITE", "MEI");
        t.rgTipoContribuinteExit();
        QCOMPARE(Marcadores(t, t.gbContador), 0);
        Definir(t.cdDados, editor, valor);
        if (editor == "UF_CIDADE_CONTADOR")
            t.cbUFContExit();
        else
            t.DBEdit9Exit();
        QCOMPARE(Marcadores(t, t.gbContador), marcadores);
        Definir(t.cdDados, editor, QVariant());
        t.DBEdit9Exit();
        QCOMPARE(Marcadores(t, t.gbContador), 0);
    }

    // Accents and "º" are dropped, the comma is dropped while the point after AV stays, '&' stays,
    // lower case becomes upper case, and the circumflex in MÊS is kept.
    void normalizacaoAoDigitar_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("rua") << "edLogradouro" << "AV. SÃO JOÃO, Nº 10" << "AV. SAO JOAO N 10";
        QTest::newRow("razão social") << "edRazaoSocial" << "JOSÉ & FILHOS LTDA" << "JOSE & FILHOS LTDA";
        QTest::newRow("nome fantasia") << "DBEdit8" << "ÚNICO" << "UNICO";
        QTest::newRow("circunflexo fica") << "edLogradouro" << "MÊS" << "MÊS";
        QTest::newRow("minúsculas viram maiúsculas") << "DBEdit14" << "são josé" << "SAO JOSE";
    }

    // The field's page is brought forward and the keys are typed through the focus. The text the
    // field shows is compared, not the stored value.
    void normalizacaoAoDigitar()
    {
        QFETCH(QString, editor);
        QFETCH(QString, digitado);
        QFETCH(QString, esperado);
        auto tela = AbrirEditor(QLatin1Char('I'));
        auto *e = tela->findChild<ui::TDBEdit *>(editor);
        QVERIFY(e);
        tela->TrazerPagina(tela->PaginaDe(e));
        e->setFocus();
        Digitar(e, digitado);
        QCOMPARE(e->text(), esperado);
    }

    // With 300 X and the cursor at 150, typing "çã" must put "ca" at positions 150 and 151 and
    // leave the cursor at 152. The normalisation must therefore not move the cursor or change the
    // text around it.
    void memoMantemCursor()
    {
        auto tela = AbrirEditor(QLatin1Char('I'));
        ui::TDBMemo *m = tela->dbmObs;
        m->setFocus();
        m->setPlainText(QString(300, QLatin1Char('X')));
        QTextCursor c = m->textCursor();
        c.setPosition(150);
        m->setTextCursor(c);
        Digitar(m, QStringLiteral("çã"));
        QCOMPARE(m->textCursor().position(), 152);
        QCOMPARE(m->toPlainText().mid(148, 6), QStringLiteral("XXcaXX"));
    }

    // The first change-kind button sets TP_ALTERACAO to 'C', disables edInscMun and nulls the
    // inscription. The second button enables it again empty, so 777 is not restored.
    void cadastramentoLimpaInscricao()
    {
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Definir(t.cdDados, "NR_INSCRICAO_MUNICIPAL", "777");
        t.rgTipoAlteracao->Botao(0)->click();
        QCOMPARE(t.cdDados->FieldByName("TP_ALTERACAO")->AsString(), QStringLiteral("C"));
        QVERIFY(!t.edInscMun->isEnabled());
        QVERIFY(t.cdDados->FieldByName("NR_INSCRICAO_MUNICIPAL")->IsNull());
        t.rgTipoAlteracao->Botao(1)->click();
        QVERIFY(t.edInscMun->isEnabled());
        QVERIFY(t.edInscMun->text().trimmed().isEmpty());
    }

    // The saved rows of all four tables must stay as they were. The screen must keep everything
    // typed, including the three owners, so the same save can be tried again.
    void gravacaoRecusadaNaoDeixaNada()
    {
        // The database refuses a third owner of one declaration while TB_RECUSA has a row.
        m_amb.Executar(QStringLiteral("INSERT INTO TB_RECUSA VALUES (1)"));
        ui::RoteiroMensagens roteiro;
        const int empresas = m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt();
        const int cnaes = m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA_CNAE").toInt();
        const int atuacoes = m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA_ATUACAO").toInt();
        const int socios = m_amb.Valor("SELECT COUNT(*) FROM TB_PROPRIETARIO").toInt();
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherDeclaracao(m_amb, t);
        QVERIFY(AdicionarProprietario(t, QStringLiteral("SOCIA DOIS"), kCpfA));
        QVERIFY(AdicionarProprietario(t, QStringLiteral("SOCIO TRES"), kCpfC));
        t.sbSalvar->click();
        // The box starts with the fixed sentence and carries the database exception's text.
        QCOMPARE(roteiro.Mostradas().size(), 1);
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("Atenção"));
        QVERIFY(roteiro.Textos().first().startsWith(QStringLiteral("Não foi possível gravar a declaração")));
        QVERIFY(roteiro.Textos().first().contains(QStringLiteral("terceiro proprietario recusado")));
        QVERIFY(t.isVisible());
        // A failed save must not report that a change was made.
        QVERIFY(!t.OcorreuManutencao());
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt(), empresas);
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA_CNAE").toInt(), cnaes);
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA_ATUACAO").toInt(), atuacoes);
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_PROPRIETARIO").toInt(), socios);
        QCOMPARE(t.edRazaoSocial->text(), QStringLiteral("PADARIA D'AVILA LTDA"));
        QCOMPARE(t.dsProprietario->DataSet()->RecordCount(), 3);

        // Once the database accepts it, the same screen saves the whole declaration.
        m_amb.Executar(QStringLiteral("DELETE FROM TB_RECUSA"));
        roteiro.Limpar();
        t.sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt(), empresas + 1);
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_PROPRIETARIO").toInt(), socios + 3);
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA_CNAE").toInt(), cnaes + 1);
    }

    // Esc with changes asks whether to save, with Cancel as the default button. Answering No
    // closes the screen without inserting anything.
    void escComAlteracoesPergunta()
    {
        ui::RoteiroMensagens roteiro;
        const int antes = m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt();
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherEmpresa(*tela);
        tela->edRazaoSocial->setFocus();
        // The answer is queued before the key, because the question is asked while the key is
        // being handled.
        roteiro.Responder(Botao::Nao);
        QTest::keyClick(tela->edRazaoSocial, Qt::Key_Escape);
        QVERIFY(!tela->isVisible());
        QCOMPARE(roteiro.Textos(), QStringList({QStringLiteral("As informações do(a) Cadastro de Empresas foram alteradas\r\n"
                                                               "Deseja salvar as alterações ?")}));
        QCOMPARE(roteiro.Mostradas().first().padrao, Botao::Cancelar);
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt(), antes);
    }

    // Cancel keeps the screen open and No closes it; each press of sbSair asks once, so two
    // questions are recorded.
    void sairPerguntaAntes()
    {
        ui::RoteiroMensagens roteiro;
        const int antes = m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt();
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherEmpresa(*tela);
        roteiro.Responder(Botao::Cancelar);
        tela->sbSair->click();
        QVERIFY(tela->isVisible());
        roteiro.Responder(Botao::Nao);
        tela->sbSair->click();
        QVERIFY(!tela->isVisible());
        QCOMPARE(roteiro.Textos().size(), 2);
        QCOMPARE(roteiro.Textos().first(), QStringLiteral("As informações do(a) Cadastro de Empresas foram alteradas\r\n"
                                                          "Deseja salvar as alterações ?"));
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA").toInt(), antes);
    }

    // Esc inside an open drop-down list must only close the list. No question may be asked, and
    // the editor must stay open.
    void escNaListaAbertaSoFechaALista()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        tela->dxSideBar1ItemClick(1);
        tela->cbAtividade->showPopup();
        QWidget *lista = tela->cbAtividade->view();
        // The popup shows and hides through the event loop, so QTRY_VERIFY waits for it.
        QTRY_VERIFY(lista->isVisible());
        QTest::keyClick(lista, Qt::Key_Escape);
        QTRY_VERIFY(!lista->isVisible());
        QVERIFY(tela->isVisible());
        QCOMPARE(roteiro.Textos(), QStringList());
    }

    // The editor opens on page 0 with "Anterior" disabled. Four presses of "Próximo" reach page 4,
    // where "Próximo" is disabled and the focus is in edNomeProp. One press back lands on page 3
    // with the focus in edCRC.
    void paginasEBotoes()
    {
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        QCOMPARE(t.windowTitle(), QStringLiteral("Dados Formulário"));
        QCOMPARE(t.PaginaAtual, 0);
        QVERIFY(!t.btnAnterior->isEnabled());
        QVERIFY(t.btnProximo->isEnabled());
        for (int i = 1; i <= 4; ++i) {
            t.btnProximo->click();
            QCOMPARE(t.PaginaAtual, i);
        }
        QVERIFY(!t.btnProximo->isEnabled());
        QCOMPARE(t.pnlPaginas->currentWidget(), static_cast<QWidget *>(t.gbProprietario));
        QCOMPARE(t.focusWidget(), static_cast<QWidget *>(t.edNomeProp));
        t.btnAnterior->click();
        QCOMPARE(t.PaginaAtual, 3);
        QCOMPARE(t.focusWidget(), static_cast<QWidget *>(t.edCRC));
    }

    // The stored declaration is given accountant CRC 'SC-123'. Typing that CRC into a new
    // declaration and leaving the field copies the name but not the fax. Leaving again after
    // changing the street brings the stored street back.
    void contadorPesquisadoEAplicado()
    {
        QVERIFY(!m_id.isEmpty());
        m_amb.Executar("UPDATE TB_EMPRESA SET NR_CRC_CONTADOR = 'SC-123', NM_CONTADOR = 'JOAO CONTADOR', "
                       "DS_LOGRADOURO_CONTADOR = 'RUA DO CONTADOR', NR_FAX_CONTADOR = '4830000000' WHERE ID_EMPRESA = " + m_id);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Definir(t.cdDados, "NR_CRC_CONTADOR", "SC-123");
        t.DBEdit9Exit();
        QCOMPARE(t.cdDados->FieldByName("NM_CONTADOR")->AsString(), QStringLiteral("JOAO CONTADOR"));
        QVERIFY(t.cdDados->FieldByName("NR_FAX_CONTADOR")->IsNull());
        Definir(t.cdDados, "DS_LOGRADOURO_CONTADOR", "OUTRA RUA");
        t.DBEdit9Exit();
        QCOMPARE(t.cdDados->FieldByName("DS_LOGRADOURO_CONTADOR")->AsString(), QStringLiteral("RUA DO CONTADOR"));

        Definir(t.cdDados, "NM_CONTADOR", "MARIA D'AVILA");
        // Answering No to the question leaves the stored accountant unchanged.
        roteiro.Responder(Botao::Nao);
        t.btnAtualizaContador->click();
        QCOMPARE(m_amb.Valor("SELECT NM_CONTADOR FROM TB_EMPRESA WHERE ID_EMPRESA = " + m_id), QStringLiteral("JOAO CONTADOR"));
        roteiro.Responder(Botao::Sim);
        t.btnAtualizaContador->click();
        QCOMPARE(roteiro.Textos().last(), QStringLiteral("Confirma atualização nos demais cadastros desse Contador?"));
        // After Yes, the stored row takes the screen's name and an empty neighbourhood. It is
        // stored as '' rather than NULL, as the count below confirms, and the stored fax is kept.
        QCOMPARE(m_amb.Linhas("SELECT NM_CONTADOR, NM_BAIRRO_CONTADOR, NR_FAX_CONTADOR FROM TB_EMPRESA WHERE ID_EMPRESA = " + m_id),
                 QStringLiteral("MARIA D'AVILA||4830000000"));
        QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA WHERE NM_BAIRRO_CONTADOR = '' AND ID_EMPRESA = " + m_id),
                 QStringLiteral("1"));
    }

    // Creating the screen by the registered name "TDFMCADTAVU" must give a TdfmCadTAVU whose
    // object name is dfmCadTAVU.
    void registradoPorNome()
    {
        RegistrarTelasDeclaracao();
        auto tela = ui::CriarTela(QStringLiteral("TDFMCADTAVU"));
        QVERIFY(qobject_cast<TdfmCadTAVU *>(tela.get()));
        QCOMPARE(tela->objectName(), QStringLiteral("dfmCadTAVU"));
    }

    // Pictures of the five pages for a person to judge (only with TAVU_CAPTURAS=<folder>, on a real
    // display: each page is shown and the whole screen is taken with ImageMagick's import).
    void capturas()
    {
        const QString pasta = qEnvironmentVariable("TAVU_CAPTURAS");
        if (pasta.isEmpty())
            QSKIP("TAVU_CAPTURAS not set");
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherDeclaracao(m_amb, *tela);
        QVERIFY(AdicionarProprietario(*tela, QStringLiteral("SOCIA DOIS"), kCpfA));
        // The window is moved to the corner because import grabs the whole root window.
        tela->move(0, 0);
        for (int i = 0; i < 5; ++i) {
            tela->dxSideBar1ItemClick(i);
            tela->activateWindow();
            // The wait lets the page paint before the screen is grabbed.
            QTest::qWait(400);
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                         pasta + QStringLiteral("/editor_p%1.png").arg(i + 1)});
        }
    }

private:
    AmbienteDeclaracao m_amb;
    // Key of the declaration saved by novaDeclaracaoGravaTudo, or empty if that test did not reach
    // its end.
    QString m_id;
};

QTEST_MAIN(TesteCadTAVU)
#include "test_cad_tavu.moc"
