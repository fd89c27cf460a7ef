// Declaration list and its filter on a real database: settings and grid, every filter box, the
// deletion of a declaration with its children (declined, done, failing half-way), the
// new-declaration and filter-first modes, export and print.
#include <QApplication>
#include <QFile>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "declaration/uCnsTAVU.h"
#include "declaration/uPsqTAVU.h"
#include "foundation/uDMModulo.h"
#include "platform/db/DB.h"
#include "platform/report/ImpressaoGrade.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/TDBGrid.h"
#include "tests/declaration/AmbienteLista.h"
#include "tests/framework/PassosTela.h"

Q_DECLARE_METATYPE(tavu::ui::Botao)

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

// Keys of the rows the list shows, in ascending order.
QList<int> Chaves(TdfmCnsTAVU &lista)
{
    // An inactive dataset gives an empty list instead of an error. This is the case when the list
    // has not run its query.
    QList<int> r;
    db::TClientDataSet *cd = lista.ClientMaster();
    if (!cd->Active())
        return r;
    for (int i = 0; i < cd->RecordCount(); ++i)
        r << cd->Valor(i, cd->FieldByName(QStringLiteral("ID_EMPRESA"))->Index()).toInt();
    // Sorting makes the comparisons independent of the order the list shows its rows in.
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace

class TesteCnsTAVU : public QObject
{
    Q_OBJECT
    AmbienteLista m_amb;

private slots:
    void initTestCase()
    {
        m_amb.Preparar();
        // Both screens are registered by class name. The list opens its filter by name, and
        // MostrarTelaModal creates the list by name.
        ui::RegistrarClasse<TdfmCnsTAVU>(QStringLiteral("TdfmCnsTAVU"));
        ui::RegistrarClasse<TDFMPsqTAVU>(QStringLiteral("TDFMPsqTAVU"));
    }

    void cleanupTestCase()
    {
        ui::CancelarRegistro(QStringLiteral("TdfmCnsTAVU"));
        ui::CancelarRegistro(QStringLiteral("TDFMPsqTAVU"));
        m_amb.Encerrar();
    }

    // This runs after each test. It clears the substitute editor's hook and its recorded statuses,
    // so abreNovo and excluirListaVazia see only what they caused themselves.
    void cleanup()
    {
        TdfmCadTAVUSubstituto::AoExibir = nullptr;
        TdfmCadTAVUSubstituto::statusRecebidos.clear();
    }

    // Settings, shared data source, the grid's columns and the display forms.
    void configuracaoEGrade()
    {
        // The roteiro records every message shown while the list is built and displayed. The last
        // line expects none.
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        QCOMPARE(lista.windowTitle(), QStringLiteral("Cadastro"));
        QCOMPARE(lista.FormCadastro, QStringLiteral("TdfmCadTAVU"));
        QCOMPARE(lista.FormFiltro, QStringLiteral("TdfmPsqTAVU"));
        QCOMPARE(lista.CamposChave, QStringList{QStringLiteral("id_empresa")});
        QCOMPARE(lista.DescricaoCadastro(), QStringLiteral("TAVUs"));
        QCOMPARE(lista.Titulo, QStringLiteral("Lista de TAVUs"));
        QVERIFY(lista.Lateral && !lista.AbreFiltro && !lista.AbreNovo);
        QVERIFY(lista.pnlDescricao2->isVisibleTo(&lista) && !lista.Panel1->isVisibleTo(&lista));
        // The list uses the module's query, and the module's dsEmpresa is pointed at the list's
        // cdDados. The grid reads the rows through that shared source.
        QCOMPARE(lista.QueryMaster(), DMModulo()->qrEmpresa);
        QCOMPARE(lista.ClientMaster(), lista.cdDados);
        QCOMPARE(DMModulo()->dsEmpresa->DataSet(), lista.cdDados);
        QCOMPARE(lista.cxGrid1->DataSource(), DMModulo()->dsEmpresa);
        // The close timer is set to 100 ms but stays idle in the normal mode. abreNovo is the case
        // where the list must close by itself.
        QCOMPARE(lista.timeFechar->interval(), 100);
        QVERIFY(!lista.timeFechar->isActive());
        QVERIFY(lista.cpRelatorios->LinkAtual());

        lista.show();
        // The fixture holds exactly declarations 1, 2 and 3.
        QCOMPARE(Chaves(lista), (QList<int>{1, 2, 3}));
        ui::TDBGrid *grade = lista.cxGrid1;
        // There are 37 columns. The last two, TPPESSOA and ID_EMPRESA, are hidden but still exist
        // as columns.
        QCOMPARE(grade->ColumnCount(), 37);
        QCOMPARE(grade->Titulo(0), QStringLiteral("Insc. Municipal"));
        QCOMPARE(grade->Titulo(13), QStringLiteral("Área"));
        QCOMPARE(grade->Titulo(34), QStringLiteral("Obs. Cont."));
        QVERIFY(!grade->Coluna(35).Visible && grade->Coluna(35).FieldName == QLatin1String("TPPESSOA"));
        QVERIFY(!grade->Coluna(36).Visible && grade->Coluna(36).FieldName == QLatin1String("ID_EMPRESA"));
        const int cep = grade->ColunaPorCampo(QStringLiteral("NR_CEP"));
        QCOMPARE(grade->Titulo(cep), QStringLiteral("CEP"));
        QVERIFY(lista.cdDados->Locate(QStringLiteral("ID_EMPRESA"), 1));
        const int linha = grade->LinhaAtual();
        // The grid shows the CEP masked, but NR_CEP_1 below still holds the raw 01310100. For the
        // CNPJ it is the reverse: the grid shows digits while CNPJ_CPF holds the punctuated form.
        QCOMPARE(grade->TextoCelula(linha, cep), QStringLiteral("01310-100"));
        QCOMPARE(grade->TextoCelula(linha, grade->ColunaPorCampo(QStringLiteral("NR_TELEFONE"))),
                 QStringLiteral("(11)33334444"));
        QCOMPARE(grade->TextoCelula(linha, 1), QStringLiteral("12345678000190"));
        // The stored forms stay reachable under the second name.
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("NR_CEP_1"))->AsString(), QStringLiteral("01310100"));
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("CNPJ_CPF"))->AsString(),
                 QStringLiteral("12.345.678/0001-90"));
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("TPPESSOA"))->AsString(), QStringLiteral("J"));
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    // Each box alone and together; typed through the keyboard, so the upper-case forcing counts.
    void filtro_data()
    {
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("inscMun");
        QTest::addColumn<QString>("inscEst");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QList<int>>("esperadas");
        const QString v;
        // The rows trace how matching works. "ACME" finds only 2, and 3's name starts with MERCADO
        // and has ACME only in the middle, so names match by prefix. "%ACME" finds nothing,
        // because % is matched as a literal. "0047" and "47" both find 1 and 3 while "470" finds
        // 2, so the municipal registration is compared as a number.
        QTest::newRow("tudo vazio") << v << v << v << v << v << QList<int>{1, 2, 3};
        QTest::newRow("prefixo, não meio") << "ACME" << v << v << v << v << QList<int>{2};
        QTest::newRow("minúsculas") << "acme ind" << v << v << v << v << QList<int>{2};
        QTest::newRow("apóstrofo") << "o'brien" << v << v << v << v << QList<int>{1};
        QTest::newRow("curinga literal") << "%ACME" << v << v << v << v << QList<int>{};
        QTest::newRow("fantasia") << v << "loja" << v << v << v << QList<int>{1};
        QTest::newRow("zeros à esquerda") << v << v << "0047" << v << v << QList<int>{1, 3};
        QTest::newRow("número exato") << v << v << "47" << v << v << QList<int>{1, 3};
        QTest::newRow("outro número") << v << v << "470" << v << v << QList<int>{2};
        QTest::newRow("estadual") << v << v << v << "12345" << v << QList<int>{1, 2};
        QTest::newRow("cnpj pontuado") << v << v << v << v << "12.345.678/0001-90" << QList<int>{1};
        // The digits 12345678 are a prefix of both the CNPJ 12345678000190 (id 1) and the CPF
        // 12345678909 (id 3), so both rows match.
        QTest::newRow("cnpj dígitos") << v << v << v << v << "12345678" << QList<int>{1, 3};
        QTest::newRow("cpf pontuado") << v << v << v << v << "123.456.789-09" << QList<int>{3};
        QTest::newRow("combinados") << "MERCADO" << v << "47" << v << "123" << QList<int>{3};
        QTest::newRow("nada") << "ZZZ" << v << v << v << v << QList<int>{};
        // Stored folded as the editor folds it; typed with its accents.
        QTest::newRow("acentos digitados") << "Mércado Ácme" << v << v << v << v << QList<int>{3};
        QTest::newRow("acento apóstrofo") << "Ó'Brien" << v << v << v << v << QList<int>{1};
        QTest::newRow("fantasia acentuada") << v << "Lója do" << v << v << v << QList<int>{1};
    }

    void filtro()
    {
        QFETCH(QString, razao);
        QFETCH(QString, fantasia);
        QFETCH(QString, inscMun);
        QFETCH(QString, inscEst);
        QFETCH(QString, cnpj);
        QFETCH(QList<int>, esperadas);
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        lista.show();
        bool aberto = false;
        QuandoAbrir<TDFMPsqTAVU>([&](TDFMPsqTAVU *f) {
            aberto = true;
            // Digitar is used for the name boxes because they accept accents. The registration and
            // CNPJ boxes receive plain key clicks.
            Digitar(f->edRazao, razao);  // any character, accented ones included
            Digitar(f->edFantasia, fantasia);
            QTest::keyClicks(f->edInscMun, inscMun);
            QTest::keyClicks(f->edInscEstadual, inscEst);
            QTest::keyClicks(f->edCNPJ, cnpj);
            // The box forces upper case as you type, so "acme ind" is searched as "ACME IND".
            QCOMPARE(f->edRazao->text(), razao.toUpper());
            // The search button closes the filter. lista.tbPesquisar->click() returns only after
            // this callback has run inside the modal dialog.
            f->SpeedButton1->click();
        });
        lista.tbPesquisar->click();
        QVERIFY(aberto);
        QVERIFY(roteiro.Mostradas().isEmpty());
        QCOMPARE(Chaves(lista), esperadas);
        // The typed texts are parameters: the statement holds none of them.
        const QString sql = DMModulo()->qrEmpresa->SQLText();
        // The filter clauses are appended after a constant true condition. Finding it shows the
        // filtered statement is the one in the query.
        QVERIFY(sql.contains(QLatin1String(" where 1 = 1 ")));
        if (!razao.isEmpty())
            QVERIFY2(!sql.contains(razao.toUpper()), qPrintable(sql));
        // Refresh re-runs the same filtered statement.
        lista.tbAtualizar->click();
        QCOMPARE(Chaves(lista), esperadas);
    }

    // Each box typed alone makes a statement the engine answers through that box's index, never
    // by reading the whole table; with every box empty there is nothing to look up.
    void filtroUsaIndice_data()
    {
        // Each row types into one box only. The engine's plan must name that box's index.
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("indice");
        QTest::newRow("razão") << "edRazao" << "acme" << "IX_TB_EMPRESA_RAZAO_SOCIAL";
        QTest::newRow("razão acentuada") << "edRazao" << "Mércado" << "IX_TB_EMPRESA_RAZAO_SOCIAL";
        QTest::newRow("fantasia") << "edFantasia" << "loja" << "IX_TB_EMPRESA_FANTASIA";
        QTest::newRow("municipal") << "edInscMun" << "0047" << "IX_TB_EMPRESA_INSC_MUNICIPAL";
        QTest::newRow("estadual") << "edInscEstadual" << "12345" << "IX_TB_EMPRESA_INSC_ESTADUAL";
        QTest::newRow("cnpj") << "edCNPJ" << "12.345.678/0001-90" << "IX_TB_EMPRESA_CNPJ_CPF";
        // With every box empty there is no condition at all. The plan then reads the whole table,
        // which the engine reports as NATURAL.
        QTest::newRow("vazio") << "edRazao" << "" << "NATURAL";
    }
    void filtroUsaIndice()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QString, indice);
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        lista.show();
        QuandoAbrir<TDFMPsqTAVU>([&](TDFMPsqTAVU *f) {
            Digitar(f->findChild<ui::TDBEdit *>(caixa), texto);
            f->SpeedButton1->click();
        });
        lista.tbPesquisar->click();
        QVERIFY(roteiro.Mostradas().isEmpty());
        const QString plano = DMModulo()->qrEmpresa->Plano();
        QVERIFY2(plano.contains(indice), qPrintable(plano));
        // The check for NATURAL also catches a plan that uses the index for one part but still
        // scans the table elsewhere.
        if (indice != QLatin1String("NATURAL"))
            QVERIFY2(!plano.contains(QLatin1String("NATURAL")), qPrintable(plano));
    }

    // A registration box with anything but digits is refused with a message; the dialog stays
    // open and the list keeps its rows and statement.
    void inscricaoSoDigitos_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("municipal") << "edInscMun" << "O campo Inscrição Municipal - CMC aceita somente números.";
        QTest::newRow("estadual") << "edInscEstadual" << "O campo Inscrição Estadual/RG aceita somente números.";
    }

    void inscricaoSoDigitos()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, mensagem);
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        lista.show();
        const QString antes = DMModulo()->qrEmpresa->SQLText();
        bool aindaAberto = false;
        QuandoAbrir<TDFMPsqTAVU>([&](TDFMPsqTAVU *f) {
            // The text includes letters and spaces, which the digit-only rule must refuse before
            // any statement is built.
            QTest::keyClicks(f->findChild<QLineEdit *>(caixa), QStringLiteral("47 OR 1=1"));
            f->SpeedButton1->click();
            // The dialog must still be showing after the search is refused. btnSair then closes it
            // so the modal click in the test can return.
            aindaAberto = f->isVisible();
            f->btnSair->click();
        });
        lista.tbPesquisar->click();
        QVERIFY(aindaAberto);
        QCOMPARE(roteiro.Textos(), QStringList{mensagem});
        // The statement is compared to the one taken before the dialog, which shows the refused
        // text never reached the query.
        QCOMPARE(DMModulo()->qrEmpresa->SQLText(), antes);
        QCOMPARE(Chaves(lista), (QList<int>{1, 2, 3}));
    }

    // A decomposed accent pasted into a box is composed first: the search runs on "ACMÉ", folded as
    // the editor folds names ("ACME INDUSTRIA SA"), instead of being refused; an emoji is refused at
    // the box, naming it.
    void filtroColado()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        lista.show();
        QString composto, comEmoji;
        QStringList aoColar;
        QuandoAbrir<TDFMPsqTAVU>([&](TDFMPsqTAVU *f) {
            f->edFantasia->setFocus();
            // The emoji is pasted first. The check expects the box to end up empty and expects
            // exactly one message naming the character.
            QGuiApplication::clipboard()->setText(QStringLiteral("LOJA\U0001F600"));
            QTest::keyClick(f->edFantasia, Qt::Key_V, Qt::ControlModifier);
            comEmoji = f->edFantasia->text();
            aoColar = roteiro.Textos();
            f->edRazao->setFocus();
            // E followed by a combining acute accent is composed into É, so the box holds "ACMÉ".
            // Folded like the editor's names, that searches ACME and finds only 2, "ACME INDUSTRIA
            // SA".
            QGuiApplication::clipboard()->setText(QStringLiteral("ACME\u0301"));
            QTest::keyClick(f->edRazao, Qt::Key_V, Qt::ControlModifier);
            composto = f->edRazao->text();
            f->SpeedButton1->click();
        });
        lista.tbPesquisar->click();
        QCOMPARE(comEmoji, QString());
        QCOMPARE(aoColar, QStringList{QStringLiteral("O campo Nome Fantasia não aceita o caractere “\U0001F600” (U+1F600): "
                                                     "ele não pode ser gravado no banco de dados.")});
        QCOMPARE(composto, QStringLiteral("ACMÉ"));
        // The search adds no message of its own. The only message is the one shown at the paste.
        QCOMPARE(roteiro.Textos(), aoColar);
        QCOMPARE(Chaves(lista), QList<int>{2});
    }

    // "&Limpar" empties the boxes (and changes nothing in the list until a search).
    void limpar()
    {
        ui::RoteiroMensagens roteiro;
        // The filter is built alone, without a list. Limpar must work on its own boxes.
        TDFMPsqTAVU filtro;
        QTest::keyClicks(filtro.edRazao, QStringLiteral("abc"));
        QTest::keyClicks(filtro.edCNPJ, QStringLiteral("123"));
        filtro.SpeedButton2->click();
        QVERIFY(filtro.edRazao->text().isEmpty() && filtro.edCNPJ->text().isEmpty());
        // Letters and digits are kept and made upper case, while spaces, dots, the slash and the
        // hyphen are dropped: " 12.ab/0001-9 " becomes "12AB00019".
        QCOMPARE(TDFMPsqTAVU::CnpjSemPontuacao(QStringLiteral(" 12.ab/0001-9 ")), QStringLiteral("12AB00019"));
    }

    // Filter-first mode, as the main window sets it for code 20.
    void abreFiltro()
    {
        ui::RoteiroMensagens roteiro;
        QList<int> vistas;
        // In this mode the filter opens before the list is shown. The hook for the list is
        // registered inside the filter's callback, so it catches the list only after the search
        // has run.
        QuandoAbrir<TDFMPsqTAVU>([&vistas](TDFMPsqTAVU *f) {
            QTest::keyClicks(f->edFantasia, QStringLiteral("ACME"));
            f->SpeedButton1->click();
            // Back in the list, once the dialog has gone.
            QuandoAbrir<TdfmCnsTAVU>([&vistas](TdfmCnsTAVU *lista) {
                // Fantasia "ACME" selects only declaration 2.
                vistas = Chaves(*lista);
                lista->close();
            });
        });
        ui::MostrarTelaModal(QStringLiteral("TdfmCnsTAVU"), nullptr, QStringLiteral("dfmCnsTAVU"), [](QDialog &tela) {
            QVERIFY(tela.setProperty("AbreFiltro", true));  // a declared property, not a dynamic one
        });
        QCOMPARE(vistas, QList<int>{2});
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    // New-declaration mode (code 11): the editor opens for a new record and, however it closes,
    // the list closes after it.
    void abreNovo()
    {
        ui::RoteiroMensagens roteiro;
        // The only answer given is for the editor's question about discarding the new record.
        roteiro.Responder(Botao::Nao);
        // The list behind the editor never reads its rows: nobody will see them.
        bool listaLida = true;
        TdfmCadTAVUSubstituto::AoExibir = [&](TdfmCadTAVUSubstituto *ed) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *lista = qobject_cast<TdfmCnsTAVU *>(w))
                    listaLida = lista->ClientMaster()->Active();
            // The editor is closed as soon as it shows. The list behind it must then close by
            // itself.
            ed->sbSair->click();
        };
        bool fechouSozinha = false;
        // If the list stays open, the single-shot timer closes whatever modal is active after 10
        // s, so the test fails instead of hanging.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        guarda.start(10000);
        ui::MostrarTelaModal(QStringLiteral("TdfmCnsTAVU"), nullptr, QStringLiteral("dfmCnsTAVU"),
                             [](QDialog &tela) { tela.setProperty("AbreNovo", true); });
        // The timer is still running only if MostrarTelaModal returned before it fired, that is,
        // if the list closed on its own.
        fechouSozinha = guarda.isActive();
        QVERIFY(fechouSozinha);
        // The editor was opened exactly once, as an insert.
        QCOMPARE(TdfmCadTAVUSubstituto::statusRecebidos, QList<QChar>{QLatin1Char('I')});
        QVERIFY(!listaLida);
        // Only the editor's own discard question, answered No.
        for (const ui::Mensagem &m : roteiro.Mostradas())
            QVERIFY2(m.icone == ui::Icone::Pergunta, qPrintable(m.texto));
    }

    // Deleting: declined keeps everything; confirmed takes the declaration and every child; a
    // failure half-way keeps everything and says so.
    void excluir_data()
    {
        QTest::addColumn<Botao>("resposta");
        QTest::addColumn<bool>("falhar");
        QTest::addColumn<QString>("depois");
        // The string holds the six counts Contagem reports for one declaration. All ones means the
        // declaration and each child are present, and all zeros means they are all gone.
        QTest::newRow("recusada") << Botao::Nao << false << "1/1/1/1/1/1";
        QTest::newRow("confirmada") << Botao::Sim << false << "0/0/0/0/0/0";
        QTest::newRow("falha no meio") << Botao::Sim << true << "1/1/1/1/1/1";
    }

    void excluir()
    {
        QFETCH(Botao, resposta);
        QFETCH(bool, falhar);
        QFETCH(QString, depois);
        // The counter is static, so each data row gets a fresh id from 50 upwards, away from
        // fixture ids 1 to 3. Each run starts from rows it created itself.
        static int proximo = 50;
        const int id = proximo++;
        m_amb.Executar(InsertEmpresa(id, QStringLiteral("APAGAR LTDA"), QString(), QStringLiteral("9"), QString(),
                                     QStringLiteral("11111111000111")).chopped(2));
        // Executar runs one statement at a time, so the children script is split at ";\n", and the
        // company insert has its last two characters removed.
        for (const QString &s : InsertFilhos(id).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            m_amb.Executar(s);
        QCOMPARE(m_amb.Contagem(id), QStringLiteral("1/1/1/1/1/1"));
        if (falhar) {
            // The trigger raises the exception before any TB_EMPRESA_CNAE row is deleted. The
            // deletion then fails part-way through the children, and the all-ones result shows
            // nothing stayed deleted.
            m_amb.Executar(QStringLiteral("CREATE EXCEPTION E_TESTE_FALHA 'falha provocada'"));
            m_amb.Executar(QStringLiteral("CREATE TRIGGER TG_TESTE_FALHA FOR TB_EMPRESA_CNAE BEFORE DELETE AS "
                                          "BEGIN EXCEPTION E_TESTE_FALHA; END"));
        }
        // Declaration 1's counts are taken first, so the test can show that deleting another
        // declaration leaves them alone.
        const QString outra = m_amb.Contagem(1);

        ui::RoteiroMensagens roteiro;
        roteiro.Responder(resposta);
        TdfmCnsTAVU lista;
        lista.show();
        QVERIFY(lista.cdDados->Locate(QStringLiteral("ID_EMPRESA"), id));
        lista.tbExcluir->click();

        if (falhar) {
            // The trigger and the exception are dropped before the counts are read. The final
            // DELETE and later rows would otherwise fail on them too.
            m_amb.Executar(QStringLiteral("DROP TRIGGER TG_TESTE_FALHA"));
            m_amb.Executar(QStringLiteral("DROP EXCEPTION E_TESTE_FALHA"));
        }
        QCOMPARE(m_amb.Contagem(id), depois);
        QCOMPARE(m_amb.Contagem(1), outra);
        // Whether the deletion was declined, done or failed, no transaction may stay open on the
        // module's connection.
        QVERIFY(!DMModulo()->scModulo->InTransaction());
        const QStringList textos = roteiro.Textos();
        QCOMPARE(textos.value(0), QStringLiteral("Confirma a exclusão do(a) Cadastro de Empresas ?"));
        // A failure adds exactly one message after the confirmation. It names the TAVU and carries
        // the database's exception text.
        QCOMPARE(textos.size(), falhar ? 2 : 1);
        if (falhar)
            QVERIFY2(textos.at(1).startsWith(QStringLiteral("A exclusão do(a) TAVU não foi concluída.")) &&
                         textos.at(1).contains(QStringLiteral("falha provocada")),
                     qPrintable(textos.at(1)));
        // The list shows what the database holds, positioned on the declaration when it stayed.
        QCOMPARE(Chaves(lista).contains(id), depois.startsWith(QLatin1Char('1')));
        if (depois.startsWith(QLatin1Char('1')))
            QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsInteger(), id);
        // This removes a declaration that was kept by a decline or a failure. After a confirmed
        // deletion it finds nothing to remove.
        m_amb.Executar(QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = %1").arg(id));
    }

    void excluirListaVazia()
    {
        ui::RoteiroMensagens roteiro;
        TdfmCnsTAVU lista;
        lista.show();
        QuandoAbrir<TDFMPsqTAVU>([](TDFMPsqTAVU *f) {
            QTest::keyClicks(f->edRazao, QStringLiteral("NINGUEM"));
            f->SpeedButton1->click();
        });
        lista.tbPesquisar->click();
        // The name prefix NINGUEM matches no declaration, so the list is active but empty.
        QVERIFY(lista.cdDados->IsEmpty());
        lista.tbExcluir->click();
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Não existem dados para serem excluídos !")});
        // On an empty list the delete button only shows its message. The editor is never opened.
        QVERIFY(TdfmCadTAVUSubstituto::statusRecebidos.isEmpty());
    }

    // Export and grid printing work on this list as on any list; printing then shows the focused
    // declaration's form as a second preview.
    void exportarEImprimir()
    {
        ui::RoteiroMensagens roteiro;
        sheet::RoteiroVisualizador visualizador;
        TdfmCnsTAVU lista;
        lista.show();
        // VerificarExportacao is the check shared with the other lists, using this test's message
        // and viewer recorders.
        VerificarExportacao(lista, roteiro, visualizador);

        const QString pdf = m_amb.Pasta() + QStringLiteral("/grade.pdf");
        // Every preview is captured into the PDF instead of being shown. Two previews mean the
        // grid's preview followed by the focused declaration's form.
        report::CapturaVisualizacao captura(pdf);
        lista.tbImprimir->click();
        QCOMPARE(captura.Vezes(), 2);
        QVERIFY(QFile(pdf).size() > 0);
    }
};

QTEST_MAIN(TesteCnsTAVU)
#include "test_cns_tavu.moc"
