// Declaration editor: what a clerk types or pastes into its fields is either kept as typed or refused
// at the field with a message naming it; nothing is cut, dropped or altered without a word.
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

#include "foundation/uDMModulo.h"
#include "platform/db/DB.h"
#include "platform/ui/Mensagens.h"
#include "schema/FormasExibicao.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/Balconista.h"
#include "tests/declaration/DeclaracaoImpressa.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

// Marks rows whose save is refused, so no row is written; entrada and telefones then check for a
// missing row and an open editor instead of a column value.
const QString kNaoGravado = QStringLiteral("<não gravado>");
// The company name the field is expected to show and keep when a paste into it is refused.
const QString kRazao = QStringLiteral("PADARIA D'AVILA LTDA");

QString Nao(const QString &rotulo, const QString &caractere)
{
    // rotulo is the field's label and caractere the already-worded description of the refused
    // character or mark.
    return QStringLiteral("O campo %1 não aceita %2: ele não pode ser gravado no banco de dados.").arg(rotulo, caractere);
}

QString AreaInvalida(const QString &motivo)
{
    // The common prefix for Área refusals; motivo completes the sentence.
    return QStringLiteral("Valor inválido no campo Área (m²): ") + motivo;
}

QString Incompleto(const QString &rotulo, int digitos)
{
    // For example, Incompleto("CEP", 8) asks for all 8 digits of the CEP or an empty field.
    return QStringLiteral("O campo %1 está incompleto: informe os %2 dígitos ou deixe-o vazio.").arg(rotulo).arg(digitos);
}

QString FoneIncompleto(const QString &rotulo)
{
    // Phones have two valid lengths, so they get their own text rather than Incompleto.
    return QStringLiteral("O campo %1 está incompleto: informe 10 ou 11 dígitos ou deixe-o vazio.").arg(rotulo);
}

QString DataRecusada(const QString &data, const QString &rotulo)
{
    // The upper bound is worked out at call time as today plus one year, so the expected text
    // follows the date of the run.
    return QStringLiteral("A data %1 não é aceita no campo %2: informe uma data de 01/01/1900 a %3.")
        .arg(data, rotulo, QDate::currentDate().addYears(1).toString(QStringLiteral("dd/MM/yyyy")));
}

}  // namespace

class TesteCadTAVUEntrada : public QObject
{
    Q_OBJECT

private slots:
    // No extra SQL: this suite needs only the standard environment.
    void initTestCase() { m_amb.Preparar(); }
    void cleanupTestCase() { m_amb.Encerrar(); }

    // Each row: the field (its object name), pasted through the clipboard or typed key by key, then
    // left with Tab and the declaration saved. `naEntrada` is what the field says while the text goes
    // in or when it is left; `aoGravar` what the save says; `gravado` the stored column (kNaoGravado:
    // the save was refused and nothing was written).
    void entrada_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("colar");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QStringList>("naEntrada");
        // A null QString skips the display check, while an empty one ("") demands that the field
        // shows nothing.
        QTest::addColumn<QString>("texto");  // what the editor shows afterwards (null: not checked)
        QTest::addColumn<QStringList>("aoGravar");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("gravado");

        // Every Área row compares this column, numerically, in entrada.
        const QString area = QStringLiteral("DS_AREA");
        const QString naoNumero = QStringLiteral("\"%1\" não é um número: digite só algarismos, com a vírgula antes "
                                                 "dos decimais (por exemplo 1.234,56).");
        // Área (m²): Brazilian numbers; what the column cannot hold exactly is refused.
        QTest::newRow("área milhar") << "DBEdit15" << false << "1.234" << QStringList() << QString() << QStringList()
                                     << area << "1234";
        QTest::newRow("área decimal") << "DBEdit15" << false << "1.234,5" << QStringList() << QString()
                                      << QStringList() << area << "1234.5";
        QTest::newRow("área centavos") << "DBEdit15" << false << "0,29" << QStringList() << QString() << QStringList()
                                       << area << "0.29";
        // Thirteen digits before the comma and two after are the largest value accepted.
        QTest::newRow("área 13 algarismos") << "DBEdit15" << false << "9.999.999.999.999,99" << QStringList()
                                            << QString() << QStringList() << area << "9999999999999.99";
        // Each refused Área text raises the same message on leaving and on saving, stays shown in
        // upper case, and is never stored; "12.5" is refused as not a number, although "1.234"
        // above is read as thousands.
        for (const auto &[nome, digitado, motivo] :
             {std::tuple{"área três decimais", "1,005", QStringLiteral("ele guarda no máximo 2 casas decimais.")},
              std::tuple{"área grande", "9999999999999999,99",
                         QStringLiteral("ele aceita no máximo 13 algarismos antes da vírgula.")},
              std::tuple{"área vinte noves", "99999999999999999999",
                         QStringLiteral("ele aceita no máximo 13 algarismos antes da vírgula.")},
              std::tuple{"área negativa", "-5", QStringLiteral("o valor não pode ser negativo.")},
              std::tuple{"área expoente", "1E308", naoNumero.arg(QStringLiteral("1E308"))},
              std::tuple{"área NaN", "NaN", naoNumero.arg(QStringLiteral("NAN"))},
              std::tuple{"área INF", "INF", naoNumero.arg(QStringLiteral("INF"))},
              std::tuple{"área ponto decimal", "12.5", naoNumero.arg(QStringLiteral("12.5"))}}) {
            const QString m = AreaInvalida(motivo);
            QTest::newRow(nome) << "DBEdit15" << false << QString::fromUtf8(digitado) << QStringList{m}
                                << QString::fromUtf8(digitado).toUpper() << QStringList{m} << area << kNaoGravado;
        }

        // A paste longer than the field is refused whole; the field keeps what it had.
        QTest::newRow("colar 81 na razão")
            << "edRazaoSocial" << true << QStringLiteral("A").repeated(81)
            << QStringList{"O texto colado tem 81 caracteres; o campo Nome / Razão Social aceita no máximo 80."}
            << kRazao << QStringList() << "NM_RAZAO_SOCIAL" << kRazao;
        QTest::newRow("colar 1001 nas observações")
            << "dbmObs" << true << QStringLiteral("OBS ").repeated(251).left(1001)
            << QStringList{"O texto colado tem 1001 caracteres; o campo Observações Relevantes aceita no máximo 1000."}
            << QString() << QStringList() << "DS_OBSERVACAO_CONTADOR" << "";
        // Composed before it is measured and folded: 80 characters once "E" + acute is "É".
        QTest::newRow("colar acento decomposto") << "edRazaoSocial" << true
                                                 << QStringLiteral("A").repeated(79) + QStringLiteral("E\u0301")
                                                 << QStringList() << QString() << QStringList() << "NM_RAZAO_SOCIAL"
                                                 << QStringLiteral("A").repeated(79) + QStringLiteral("E");
        // A typed base letter followed by a combining acute is shown and stored as plain JOSE,
        // with no box.
        QTest::newRow("digitar acento decomposto") << "edRazaoSocial" << false << QStringLiteral("JOSE\u0301")
                                                   << QStringList() << QStringLiteral("JOSE") << QStringList()
                                                   << "NM_RAZAO_SOCIAL" << "JOSE";

        // Characters the database cannot keep: refused where they come in, named.
        QTest::newRow("colar emoji") << "edRazaoSocial" << true << QStringLiteral("PADARIA \U0001F600")
                                     << QStringList{Nao("Nome / Razão Social", QStringLiteral("o caractere “\U0001F600” (U+1F600)"))}
                                     << kRazao << QStringList() << "NM_RAZAO_SOCIAL" << kRazao;
        QTest::newRow("colar CJK") << "DBEdit14" << true << QStringLiteral("中心")
                                   << QStringList{Nao("Bairro", QStringLiteral("o caractere “中” (U+4E2D)"))}
                                   << "CENTRO" << QStringList() << "NM_BAIRRO" << "CENTRO";
        // Only the first refused character, Ł, is named, even though the pasted text holds more
        // letters.
        QTest::newRow("colar Ł") << "DBEdit14" << true << QStringLiteral("ŁÓDŹ")
                                 << QStringList{Nao("Bairro", QStringLiteral("o caractere “Ł” (U+0141)"))} << "CENTRO"
                                 << QStringList() << "NM_BAIRRO" << "CENTRO";
        // Invisible marks are described by code point only, since they cannot be shown between
        // quotes.
        QTest::newRow("colar BOM") << "DBEdit14" << true << QStringLiteral("\uFEFFCENTRO")
                                   << QStringList{Nao("Bairro", QStringLiteral("a marca invisível U+FEFF"))} << "CENTRO"
                                   << QStringList() << "NM_BAIRRO" << "CENTRO";
        // A typed mark gives a box, but only the mark is dropped: the letters around it are kept
        // and stored as RUAB, whereas a refused paste is dropped whole.
        QTest::newRow("digitar RLM") << "edLogradouro" << false << QStringLiteral("RUA\u200FB")
                                     << QStringList{Nao("Logradouro", QStringLiteral("a marca invisível U+200F"))}
                                     << "RUAB" << QStringList() << "DS_LOGRADOURO" << "RUAB";
        QTest::newRow("digitar espaço de largura zero")
            << "edLogradouro" << false << QStringLiteral("RUA\u200BC")
            << QStringList{Nao("Logradouro", QStringLiteral("a marca invisível U+200B"))} << "RUAC" << QStringList()
            << "DS_LOGRADOURO" << "RUAC";
        QTest::newRow("digitar RLM nas observações")
            << "dbmObs" << false << QStringLiteral("OBS\u200FX")
            << QStringList{Nao("Observações Relevantes", QStringLiteral("a marca invisível U+200F"))} << QString()
            << QStringList() << "DS_OBSERVACAO_CONTADOR" << "OBSX";
        // A refused paste into the memo leaves nothing behind, so the column stays empty.
        QTest::newRow("colar emoji nas observações")
            << "dbmObs" << true << QStringLiteral("BOM DIA \U0001F600")
            << QStringList{Nao("Observações Relevantes", QStringLiteral("o caractere “\U0001F600” (U+1F600)"))}
            << QString() << QStringList() << "DS_OBSERVACAO_CONTADOR" << "";
        // Full-width digits are refused with the first one named, and the CEP keeps the 88000000
        // it held before.
        QTest::newRow("colar dígitos largos no CEP")
            << "edCEP" << true << QStringLiteral("８８０００１００")
            << QStringList{"O campo CEP aceita só os algarismos de 0 a 9; o texto colado contém o caractere “８” (U+FF18)."}
            << QString() << QStringList() << "NR_CEP" << "88000000";
        QTest::newRow("digitar dígito largo no CEP")
            << "edCEP" << false << QStringLiteral("８")
            << QStringList{"O campo CEP aceita só os algarismos de 0 a 9; não aceita o caractere “８” (U+FF18)."}
            << QString() << QStringList() << "NR_CEP" << "88000000";
        // Punctuation in a pasted CEP is stripped silently, so 88.010-400 is stored as 88010400.
        QTest::newRow("colar CEP pontuado") << "edCEP" << true << QStringLiteral("88.010-400") << QStringList()
                                            << QString() << QStringList() << "NR_CEP" << "88010400";

        // Blanks are no value.
        QTest::newRow("razão com brancos em volta") << "edRazaoSocial" << false << "  PADARIA NOVA  " << QStringList()
                                                    << "PADARIA NOVA" << QStringList() << "NM_RAZAO_SOCIAL"
                                                    << "PADARIA NOVA";
        // Only blanks trim to empty, so the field shows "" and the save reports the required
        // field; the "<obrigatório>" marker is expanded in entrada.
        QTest::newRow("razão só de brancos")
            << "edRazaoSocial" << false << "   " << QStringList() << "" << QStringList{QStringLiteral("<obrigatório>")}
            << "NM_RAZAO_SOCIAL" << kNaoGravado;

        // Fixed-length numbers: complete or empty.
        QTest::newRow("CEP incompleto") << "edCEP" << false << "111" << QStringList{Incompleto("CEP", 8)} << QString()
                                        << QStringList{Incompleto("CEP", 8)} << "NR_CEP" << kNaoGravado;
        QTest::newRow("telefone incompleto") << "edFone" << false << "123456789"
                                             << QStringList{FoneIncompleto("Telefone")} << QString()
                                             << QStringList{FoneIncompleto("Telefone")} << "NR_TELEFONE" << kNaoGravado;
        QTest::newRow("telefone completo") << "edFone" << false << "4832221111" << QStringList() << QString()
                                           << QStringList() << "NR_TELEFONE" << "4832221111";

        // Dates a declaration can hold.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
        QTest::newRow("abertura no ano 1") << "edDataAbertura" << false << "01010001"
                                           << QStringList{DataRecusada("01/01/0001", "Data de Abertura")}
                                           << "01/01/0001" << QStringList{DataRecusada("01/01/0001", "Data de Abertura")}
                                           << "DT_ABERTURA" << kNaoGravado;
        // The refused date stays shown as typed, so the clerk can correct it.
        QTest::newRow("registro em 9999") << "edDataRegistro" << false << "31129999"
                                          << QStringList{DataRecusada("31/12/9999", "Data Registro")} << "31/12/9999"
                                          << QStringList{DataRecusada("31/12/9999", "Data Registro")}
                                          << "DT_REGISTRO_JUNTA" << kNaoGravado;
        // Today is within the accepted range, so it is stored and read back as dd/MM/yyyy.
        QTest::newRow("abertura hoje") << "edDataAbertura" << false << hoje << QStringList() << QString()
                                       << QStringList() << "DT_ABERTURA"
                                       << QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    }

    void entrada()
    {
        QFETCH(QString, editor);
        QFETCH(bool, colar);
        QFETCH(QString, entrada);
        QFETCH(QStringList, naEntrada);
        QFETCH(QString, texto);
        QFETCH(QStringList, aoGravar);
        QFETCH(QString, coluna);
        QFETCH(QString, gravado);
        if (aoGravar == QStringList{QStringLiteral("<obrigatório>")})
            aoGravar = {QStringLiteral("O campo %1 é obrigatório.").arg(m_amb.Descricao("TB_EMPRESA", coluna))};

        ui::RoteiroMensagens roteiro;
        const int chave = m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherDeclaracao(m_amb, *tela);
        QApplication::setActiveWindow(tela.get());
        // Real mouse and key events reach the focused widget only when its window is active;
        // qWaitForWindowActive fails the row if it never becomes active.
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
        QWidget *campo = tela->findChild<QWidget *>(editor);
        QVERIFY(campo);

        // The clerk opens the field's page, clicks into the field and selects what it holds.
        QWidget *pagina = tela->PaginaDe(campo);
        // The page's "tag" property is one-based, and ItensSideBar is zero-based; for example, tag
        // 3 clicks ItensSideBar.at(2).
        QTest::mouseClick(tela->ItensSideBar.at(pagina->property("tag").toInt() - 1), Qt::LeftButton);
        QTest::mouseClick(campo, Qt::LeftButton);
        QVERIFY(campo->hasFocus());
        // Ctrl+A selects what the field holds, so the input replaces it instead of being added to
        // it.
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        if (colar) {
            // The text goes through the real clipboard and Ctrl+V, so the field's own paste
            // handling runs.
            QGuiApplication::clipboard()->setText(entrada);
            QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
        } else {
            Digitar(campo, entrada);
        }
        QTest::keyClick(campo, Qt::Key_Tab);
        // These are the boxes raised while the text went in or when the field was left; they are
        // compared in order.
        QCOMPARE(roteiro.Textos(), naEntrada);
        if (!texto.isNull()) {
            // Fields that are not QLineEdit, such as the memo, show an empty string here.
            const QString mostrado = qobject_cast<QLineEdit *>(campo) ? qobject_cast<QLineEdit *>(campo)->displayText()
                                                                      : QString();
            QCOMPARE(mostrado, texto);
        }
        for (const auto &m : roteiro.Mostradas())
            QCOMPARE(m.icone, ui::Icone::Aviso);

        QCoreApplication::processEvents();  // the clerk reads the box, then saves
        // Cleared so the next comparison sees only what the save says.
        roteiro.Limpar();
        tela->sbSalvar->click();
        QCOMPARE(roteiro.Textos(), aoGravar);
        const QString id = QString::number(chave);
        if (gravado == kNaoGravado) {
            QVERIFY(tela->isVisible());
            // No row exists with the predicted key, so the refused save wrote nothing.
            QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), QStringLiteral("0"));
            // The refused field is the one in front, with the focus.
            if (!aoGravar.first().contains(QStringLiteral("obrigatório")))
                QVERIFY(campo->isVisible() && campo->hasFocus());
            return;
        }
        QVERIFY2(!tela->isVisible(), qPrintable(roteiro.Textos().join('|')));
        QString valor = m_amb.Valor(QStringLiteral("SELECT %1 FROM TB_EMPRESA WHERE ID_EMPRESA = %2").arg(coluna, id));
        if (coluna == QLatin1String("DS_AREA"))
            QCOMPARE(valor.replace(',', '.').toDouble(), gravado.toDouble());
        else
            QCOMPARE(valor, gravado);
    }

    // Every telephone takes 10 digits (area code and number) or 11 (a mobile), typed or pasted into
    // the real editor; fewer are refused naming the field, none is allowed where the number is not
    // mandatory. The stored row keeps the digits; the list and the printed declaration (one display
    // form) show them whole.
    void telefones_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("colar");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("mostrado");  // the editor, before it is left
        // One entry per box, in the order raised; an owner's phone adds a third box when the owner
        // is confirmed.
        QTest::addColumn<QStringList>("mensagens");  // on leaving, on the owner's "Gravar", on saving
        QTest::addColumn<QString>("gravado");  // kNaoGravado: the save is refused
        QTest::addColumn<QString>("exibido");  // the list's and the print's form

        // Ten digits show a hyphen after four, eleven after five; the list and print form drops
        // the hyphen, as in (48)33334444.
        QTest::newRow("local 10") << "edFone" << false << "4833334444" << "(48)3333-4444" << QStringList()
                                  << "4833334444" << "(48)33334444";
        QTest::newRow("local 11") << "edFone" << false << "48999998888" << "(48)99999-8888" << QStringList()
                                  << "48999998888" << "(48)999998888";
        QTest::newRow("local 11 colado") << "edFone" << true << "(48) 99999-8888" << "(48)99999-8888" << QStringList()
                                         << "48999998888" << "(48)999998888";
        // Nine digits leave an underscore where the mask is unfilled; the phone is refused once on
        // leaving and again on saving.
        QTest::newRow("local 9") << "edFone" << false << "489999988" << "(48)9999-988_"
                                 << QStringList{FoneIncompleto("Telefone"), FoneIncompleto("Telefone")} << kNaoGravado
                                 << QString();
        QTest::newRow("local vazio")
            << "edFone" << false << "" << "(__)____-____"
            << QStringList{QStringLiteral("O campo %1 é obrigatório.").arg(m_amb.Descricao("TB_EMPRESA", "NR_TELEFONE"))}
            << kNaoGravado << QString();
        QTest::newRow("fax 11") << "edFAX" << false << "48988887777" << "(48)98888-7777" << QStringList()
                                << "48988887777" << "(48)988887777";
        QTest::newRow("fax 9") << "edFAX" << false << "489888877" << "(48)9888-877_"
                               << QStringList{FoneIncompleto("FAX"), FoneIncompleto("FAX")} << kNaoGravado << QString();
        // FAX is optional, so an empty mask passes, and COALESCE below reads its NULL as "".
        QTest::newRow("fax vazio") << "edFAX" << false << "" << "(__)____-____" << QStringList() << "" << "";
        QTest::newRow("fax do contador 11") << "edFaxContador" << false << "11987654321" << "(11)98765-4321"
                                            << QStringList() << "11987654321" << "(11)987654321";
        QTest::newRow("telefone do contador 9") << "edFoneContador" << false << "119876543" << "(11)9876-543_"
                                                << QStringList{FoneIncompleto("Telefone"), FoneIncompleto("Telefone")}
                                                << kNaoGravado << QString();
        QTest::newRow("sócio 10") << "edFoneProp" << false << "4832221111" << "(48)3222-1111" << QStringList()
                                  << "4832221111" << "(48)32221111";
        QTest::newRow("sócio 11") << "edFoneProp" << false << "48991112222" << "(48)99111-2222" << QStringList()
                                  << "48991112222" << "(48)991112222";
        // QStringList(3, text) holds three copies: on leaving, on Confirmar for the owner, and on
        // the save.
        QTest::newRow("sócio 9") << "edFoneProp" << false << "489911122" << "(48)9911-122_"
                                 << QStringList(3, FoneIncompleto("Telefone")) << kNaoGravado << QString();
    }

    void telefones()
    {
        QFETCH(QString, editor);
        QFETCH(bool, colar);
        QFETCH(QString, entrada);
        QFETCH(QString, mostrado);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, gravado);
        QFETCH(QString, exibido);

        ui::RoteiroMensagens roteiro;
        const int chave = m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherDeclaracao(m_amb, *tela);
        Balconista b(*tela);
        auto *campo = tela->findChild<QLineEdit *>(editor);
        QVERIFY(campo);
        // An owner's phone lives in TB_PROPRIETARIO and must be confirmed with its owner before
        // the save.
        const bool socio = editor == QLatin1String("edFoneProp");

        // The clerk selects what the field holds and types (or pastes) over it, then leaves it.
        if (colar) {
            b.Focar(campo);
            b.Tecla(Qt::Key_A, Qt::ControlModifier);
            b.Colar(campo, entrada);
        } else {
            b.Substituir(campo, entrada);
        }
        QCOMPARE(campo->displayText(), mostrado);
        b.Tab();
        if (socio)
            b.Apertar(tela->btnConfirmarProp);
        QCoreApplication::processEvents();
        tela->sbSalvar->click();
        // Joining with '|' compares the lists as one string, so a failure prints both in full.
        QCOMPARE(roteiro.Textos().join(QLatin1Char('|')), mensagens.join(QLatin1Char('|')));

        const QString id = QString::number(chave);
        if (gravado == kNaoGravado) {
            QVERIFY(tela->isVisible());
            QCOMPARE(m_amb.Valor("SELECT COUNT(*) FROM TB_EMPRESA WHERE ID_EMPRESA = " + id), QStringLiteral("0"));
            QCOMPARE(campo->displayText(), mostrado);  // what was typed stays to be corrected
            return;
        }
        QVERIFY2(!tela->isVisible(), qPrintable(roteiro.Textos().join('|')));
        // The column comes from the editor's data binding, so one data table can cover editors on
        // different tables.
        const QString coluna = tela->findChild<ui::TDBMaskEdit *>(editor)->DataField();
        // Read back through the statements the list and the print run.
        db::TSQLQuery q;
        q.SetSQLConnection(DMModulo()->scModulo);
        if (socio)
            q.SetSQL(QStringLiteral("SELECT ") + formas::ColunasProprietario(QStringLiteral("e")) +
                     QStringLiteral(" FROM TB_PROPRIETARIO e WHERE e.ID_EMPRESA = %1").arg(id));
        else
            q.SetSQL(SqlLista(chave));
        q.Open();
        QVERIFY(!q.IsEmpty());
        QCOMPARE(q.FieldByName(coluna)->AsString(), exibido);
        const QString tabela = socio ? QStringLiteral("TB_PROPRIETARIO") : QStringLiteral("TB_EMPRESA");
        // COALESCE turns a NULL column into "", so an optional phone left empty compares equal to
        // "".
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COALESCE(%1, '') FROM %2 WHERE ID_EMPRESA = %3").arg(coluna, tabela, id)),
                 gravado);
    }

    // Saving straight from a field holding a refused value: one box, naming the field, and the
    // field keeps the focus with what was typed; correcting it lets the save through.
    void umaCaixaAoGravarDoCampo()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        PreencherDeclaracao(m_amb, *tela);
        QApplication::setActiveWindow(tela.get());
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
        // Index 2 of the sidebar opens the page that holds the CEP.
        QTest::mouseClick(tela->ItensSideBar.at(2), Qt::LeftButton);
        QTest::mouseClick(tela->edCEP, Qt::LeftButton);
        QTest::keyClick(tela->edCEP, Qt::Key_A, Qt::ControlModifier);
        // Four of the eight digits, so the mask is left incomplete.
        QTest::keyClicks(tela->edCEP, QStringLiteral("8801"));
        tela->sbSalvar->click();
        // Saving straight from the field gives exactly one box, not one for leaving and another
        // for the save.
        QCOMPARE(roteiro.Textos(), QStringList{Incompleto("CEP", 8)});
        QVERIFY(tela->isVisible());
        QVERIFY(tela->edCEP->hasFocus());
        // The mask keeps the typed digits with underscores where digits are missing, ready to be
        // corrected.
        QCOMPARE(tela->edCEP->displayText(), QStringLiteral("88.01_-___"));
        roteiro.Limpar();
        QTest::keyClick(tela->edCEP, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tela->edCEP, QStringLiteral("88010400"));
        tela->sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList());
        QVERIFY(!tela->isVisible());
        // The newest row, MAX(ID_EMPRESA), is the one this save inserted.
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT NR_CEP FROM TB_EMPRESA WHERE ID_EMPRESA = "
                                            "(SELECT MAX(ID_EMPRESA) FROM TB_EMPRESA)")),
                 QStringLiteral("88010400"));
    }

private:
    AmbienteDeclaracao m_amb;
};

// QTEST_MAIN supplies main(), which creates the application object and runs each private slot with
// its _data rows.
QTEST_MAIN(TesteCadTAVUEntrada)
#include "test_cad_tavu_entrada.moc"
