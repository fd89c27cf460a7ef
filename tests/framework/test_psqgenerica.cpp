// Generic lookup dialog and CNAE frame over the delivered CNAE catalogue.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "framework/PsqGenerica.h"
#include "framework/uFrmCNAE.h"
#include "platform/os/Erro.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "tests/framework/AmbienteFramework.h"

using namespace tavu;

namespace {

// Acts on the lookup dialog once it is on screen; counts how many were shown.
struct Dialogo
{
    int vezes = 0;
    QString titulo;
    QObject contexto;  // a pending action dies with its test
    // The action is queued with zero delay, so it runs on the next event-loop turn. Normally that
    // turn happens inside the lookup dialog's own modal loop. If no lookup dialog is active when
    // the timer fires, it does nothing and vezes is not counted. Being single-shot, it acts at
    // most once.
    void Agir(std::function<void(Tdfm_psq_Generica *)> acao)
    {
        QTimer::singleShot(0, &contexto, [this, acao] {
            auto *d = qobject_cast<Tdfm_psq_Generica *>(QApplication::activeModalWidget());
            if (!d)
                return;
            ++vezes;
            titulo = d->windowTitle();
            acao(d);
        });
    }
};

// A screen holding the frame, bound to an in-memory activity row, and another box to leave to.
struct TelaCNAE
{
    // The dialog, memory table and data source are members, so they outlive the frame's bindings
    // for the whole test.
    QDialog tela;
    db::TMemTable md;
    db::TDataSource ds;
    TfrmCNAE *frame;
    QLineEdit *outro;

    // The table gets one integer field and is opened and appended to, so the bound edID has an
    // editable row. The constructor waits for activation because the focus moves in DigitarESair
    // only produce focus events on an active window. On a timeout it only warns.
    TelaCNAE()
    {
        md.AddField(QStringLiteral("ID_CNAE"), db::ftInteger);
        md.Open();
        md.Append();
        ds.SetDataSet(&md);
        auto *l = new QVBoxLayout(&tela);
        frame = new TfrmCNAE(&tela);
        frame->edID->SetDataSource(&ds);
        frame->edID->SetDataField(QStringLiteral("ID_CNAE"));
        outro = new QLineEdit(&tela);
        l->addWidget(frame);
        l->addWidget(outro);
        tela.show();
        tela.activateWindow();
        if (!QTest::qWaitForWindowActive(&tela))
            qWarning("screen not active");
    }

    // Enters the frame, types, and leaves the code box.
    void DigitarESair(const QString &texto)
    {
        // Select-all plus Delete clears earlier text before typing. Moving focus to outro is what
        // makes the frame handle leaving the code box, where its lookup runs.
        frame->edID->setFocus();
        frame->edID->selectAll();
        QTest::keyClick(frame->edID, Qt::Key_Delete);
        QTest::keyClicks(frame->edID, texto);
        outro->setFocus();
    }

    // Reads the bound field, so the tests check what the frame wrote to the data, not just the box
    // text.
    QString Campo() const { return md.FieldByName(QStringLiteral("ID_CNAE"))->AsString(); }
};

}  // namespace

class TestePsqGenerica : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_amb.Preparar(); }
    void cleanupTestCase() { m_amb.Encerrar(); }
    // OrdemPesquisaGenerica is global and outlives each call, as clausulaFinalPermanece shows, so
    // it is cleared before every test.
    void init() { OrdemPesquisaGenerica.clear(); }

    void sentenca()
    {
        // The result is three lines: the select with CODIGO and DESCRICAO aliases, "WHERE" joined
        // to the condition (its leading blank gives two spaces), and the order clause. With no
        // condition and a cleared order, only the first line remains.
        OrdemPesquisaGenerica = QStringLiteral("ORDER BY CD_CNAE");
        QCOMPARE(SQLPesquisaGenerica(QStringLiteral("CD_CNAE"), QStringLiteral("DS_CNAE"), QStringLiteral("TB_CNAE"),
                                     QStringLiteral(" CD_CNAE LIKE '47%'")),
                 (QStringList{QStringLiteral("Select CD_CNAE as CODIGO, DS_CNAE as DESCRICAO FROM TB_CNAE"),
                              QStringLiteral("WHERE  CD_CNAE LIKE '47%'"), QStringLiteral("ORDER BY CD_CNAE")}));
        OrdemPesquisaGenerica.clear();
        QCOMPARE(SQLPesquisaGenerica(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("T"), QString()),
                 QStringList{QStringLiteral("Select A as CODIGO, B as DESCRICAO FROM T")});
    }

    void umaLinhaSemDialogo()
    {
        ui::RoteiroMensagens roteiro;
        Dialogo dlg;
        // The queued action would close a dialog. With one matching row, PesquisaGenerica fills
        // both outputs directly. processEvents then lets the timer fire without finding a modal
        // dialog, so vezes stays 0.
        dlg.Agir([](Tdfm_psq_Generica *d) { d->Btn_Sair10Click(); });
        QString descricao = QStringLiteral("x"), codigo = QStringLiteral("y");
        PesquisaGenerica(DMModulo()->scModulo, QStringLiteral("CNAEs"), QStringLiteral("CD_CNAE"),
                         QStringLiteral("DS_CNAE"), QStringLiteral("TB_CNAE"), QStringLiteral(" CD_CNAE = '111301'"),
                         descricao, codigo);
        QCOMPARE(codigo, QStringLiteral("111301"));
        QCOMPARE(descricao, QStringLiteral("Cultivo de arroz"));
        QApplication::processEvents();
        QCOMPARE(dlg.vezes, 0);
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void nenhumaLinha()
    {
        ui::RoteiroMensagens roteiro;
        // The outputs are prefilled so the test proves that no rows empties both. The message is
        // titled with the caption passed in.
        QString descricao = QStringLiteral("x"), codigo = QStringLiteral("y");
        PesquisaGenerica(DMModulo()->scModulo, QStringLiteral("CNAEs"), QStringLiteral("CD_CNAE"),
                         QStringLiteral("DS_CNAE"), QStringLiteral("TB_CNAE"), QStringLiteral(" CD_CNAE LIKE 'X%'"),
                         descricao, codigo);
        QVERIFY(codigo.isEmpty());
        QVERIFY(descricao.isEmpty());
        QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Nenhum dado retornado.")});
        QCOMPARE(roteiro.Mostradas().first().titulo, QStringLiteral("CNAEs"));
    }

    void variasLinhas_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("escolhido");
        // Enter, double click and the confirm button pick the row; Esc, the cancel button and
        // closing the window leave both outputs empty.
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("duplo clique") << "duplo" << true;
        QTest::newRow("botão confirmar") << "confirmar" << true;
        QTest::newRow("Esc") << "esc" << false;
        QTest::newRow("botão cancelar") << "cancelar" << false;
        QTest::newRow("fechar a janela") << "fechar" << false;
    }

    void variasLinhas()
    {
        QFETCH(QString, acao);
        QFETCH(bool, escolhido);
        OrdemPesquisaGenerica = QStringLiteral("ORDER BY CD_CNAE");
        Dialogo dlg;
        dlg.Agir([acao](Tdfm_psq_Generica *d) {
            QTableView *g = d->cxGrid1->Vista();
            d->cxGrid1->SetLinhaAtual(1);  // second row: 4711302
            if (acao == QLatin1String("enter"))
                QTest::keyClick(g, Qt::Key_Return);
            else if (acao == QLatin1String("esc"))
                QTest::keyClick(g, Qt::Key_Escape);
            else if (acao == QLatin1String("duplo"))
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->currentIndex()).center());
            else if (acao == QLatin1String("confirmar"))
                d->SpeedButton3->click();
            else if (acao == QLatin1String("cancelar"))
                d->SpeedButton2->click();
            else
                d->close();
        });
        QString descricao, codigo;
        // An empty caption gives the dialog its default spaced-letter title. With CD_CNAE
        // ordering, row 1 of the 4711 codes is 4711302.
        PesquisaGenerica(DMModulo()->scModulo, QString(), QStringLiteral("CD_CNAE"), QStringLiteral("DS_CNAE"),
                         QStringLiteral("TB_CNAE"), QStringLiteral(" CD_CNAE LIKE '4711%'"), descricao, codigo);
        QCOMPARE(dlg.vezes, 1);
        QCOMPARE(dlg.titulo, QStringLiteral("C O N S U L T A  G E N E R I C A"));
        QCOMPARE(codigo, escolhido ? QStringLiteral("4711302") : QString());
        QCOMPARE(descricao.isEmpty(), !escolhido);
    }

    // Once set, the trailing clause goes into every later lookup, here one that it breaks.
    void clausulaFinalPermanece()
    {
        ui::RoteiroMensagens roteiro;
        TelaCNAE t;
        // Clicking the frame's property button sets OrdemPesquisaGenerica to order by CD_CNAE and
        // leaves it set.
        t.frame->TextoDigitado = QStringLiteral("111301");
        t.frame->edIDPropertiesButtonClick();
        QCOMPARE(OrdemPesquisaGenerica, QStringLiteral("ORDER BY CD_CNAE"));
        QString descricao = QStringLiteral("x"), codigo = QStringLiteral("y");
        // The lookup on TB_ATUACAO inherits that clause, and the database rejects the statement
        // with ErroBanco. Both outputs are still emptied, so callers never keep stale values.
        QVERIFY_THROWS_EXCEPTION(tavu::ErroBanco,
                                 PesquisaGenerica(DMModulo()->scModulo, QStringLiteral("Atuações"),
                                                  QStringLiteral("ID_ATUACAO"), QStringLiteral("DS_ATUACAO"),
                                                  QStringLiteral("TB_ATUACAO"), QString(), descricao, codigo));
        QVERIFY(codigo.isEmpty());
        QVERIFY(descricao.isEmpty());
    }

    void condicaoDoQuadro_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QStringList>("parametros");
        // Each word of a description search gets its own numbered parameter, P1, P2, and so on,
        // joined with AND. Leading and extra blanks are dropped. A quote stays in the parameter,
        // not the SQL text. Empty or blank input gives no condition and no parameters.
        const QString ds = QStringLiteral("DS_CNAE COLLATE WIN_PTBR CONTAINING :P");
        QTest::newRow("código") << "4711" << " CD_CNAE LIKE '4711%'" << QStringList();
        QTest::newRow("branco antes") << " 4711" << " CD_CNAE LIKE '4711%'" << QStringList();
        QTest::newRow("descrição") << "Comércio" << " " + ds + "1" << QStringList({"Comércio"});
        QTest::newRow("aspas ficam fora do texto") << "d'água" << " " + ds + "1" << QStringList({"d'água"});
        QTest::newRow("palavras") << " carnes  açougues " << " " + ds + "1 AND " + ds + "2"
                                  << QStringList({"carnes", "açougues"});
        QTest::newRow("vazio") << "" << "" << QStringList();
        QTest::newRow("brancos") << "  " << "" << QStringList();
    }

    void condicaoDoQuadro()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, condicao);
        QFETCH(QStringList, parametros);
        QStringList ligados;
        QCOMPARE(TfrmCNAE::Condicao(digitado, ligados), condicao);
        QCOMPARE(ligados, parametros);
    }

    // Typing 4711 and leaving searches by code; confirming fills field and description.
    void quadroCodigo()
    {
        ui::RoteiroMensagens roteiro;
        TelaCNAE t;
        Dialogo dlg;
        // Enter confirms the row the dialog starts on, which is 4711301. The frame fills the
        // field, its box and the description, and marks itself Validado.
        dlg.Agir([](Tdfm_psq_Generica *d) { QTest::keyClick(d->cxGrid1->Vista(), Qt::Key_Return); });
        t.DigitarESair(QStringLiteral("4711"));
        QCOMPARE(dlg.vezes, 1);
        QCOMPARE(dlg.titulo, QStringLiteral("Consulta CNAEs"));
        QCOMPARE(CondicaoGenerica, QStringLiteral(" CD_CNAE LIKE '4711%'"));
        QCOMPARE(t.Campo(), QStringLiteral("4711301"));
        QCOMPARE(t.frame->edID->text(), QStringLiteral("4711301"));
        QVERIFY(t.frame->edDescricao->text().startsWith(QStringLiteral("Comércio varejista")));
        QVERIFY(t.frame->Validado);

        // Leaving again after the successful lookup runs none.
        t.frame->edID->setFocus();
        t.outro->setFocus();
        QCOMPARE(dlg.vezes, 1);
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void quadroDescricao()
    {
        ui::RoteiroMensagens roteiro;
        TelaCNAE t;
        // Three words give three parameters. Only one row matches, so the field is filled with
        // 111301 without a dialog.
        t.DigitarESair(QStringLiteral("Cultivo de arr"));
        QCOMPARE(CondicaoGenerica, QStringLiteral(" DS_CNAE COLLATE WIN_PTBR CONTAINING :P1 AND DS_CNAE COLLATE "
                                                  "WIN_PTBR CONTAINING :P2 AND DS_CNAE COLLATE WIN_PTBR CONTAINING :P3"));
        QCOMPARE(t.Campo(), QStringLiteral("111301"));
        QCOMPARE(t.frame->edDescricao->text(), QStringLiteral("Cultivo de arroz"));
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void quadroSemMudancaNaoPesquisa()
    {
        ui::RoteiroMensagens roteiro;
        TelaCNAE t;
        t.md.FieldByName(QStringLiteral("ID_CNAE"))->SetAsInteger(111301);
        // A sentinel condition proves that leaving the box without typing runs no lookup at all.
        CondicaoGenerica = QStringLiteral("<nada>");
        t.frame->edID->setFocus();
        t.outro->setFocus();
        QCOMPARE(CondicaoGenerica, QStringLiteral("<nada>"));
        QVERIFY(roteiro.Mostradas().isEmpty());
        QCOMPARE(t.Campo(), QStringLiteral("111301"));
    }

    void quadroCancelarEsvazia()
    {
        ui::RoteiroMensagens roteiro;
        TelaCNAE t;
        t.md.FieldByName(QStringLiteral("ID_CNAE"))->SetAsInteger(111301);
        t.frame->CarregarDescricao();
        QCOMPARE(t.frame->edDescricao->text(), QStringLiteral("Cultivo de arroz"));
        Dialogo dlg;
        dlg.Agir([](Tdfm_psq_Generica *d) { QTest::keyClick(d->cxGrid1->Vista(), Qt::Key_Escape); });
        t.frame->edID->setFocus();
        QTest::keyClick(t.frame->edID, Qt::Key_End);
        QTest::keyClick(t.frame->edID, Qt::Key_Backspace);  // "11130"
        // F2 opens the lookup on the edited text "11130". Esc cancels it, and cancelling clears
        // the field to null, empties the description and resets Validado.
        QTest::keyClick(t.frame->edID, Qt::Key_F2);
        QCOMPARE(dlg.vezes, 1);
        QVERIFY(t.md.FieldByName(QStringLiteral("ID_CNAE"))->IsNull());
        QVERIFY(t.frame->edDescricao->text().isEmpty());
        QVERIFY(!t.frame->Validado);
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void carregarDescricao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("código") << "111301" << "Cultivo de arroz";
        QTest::newRow("inexistente") << "999" << "";
        // Non-numeric text, including "1 OR 1=1", and unknown codes replace the previous
        // description with empty text and show no message.
        QTest::newRow("não numérico") << "1 OR 1=1" << "";
        QTest::newRow("letras") << "abc" << "";
    }

    void carregarDescricao()
    {
        QFETCH(QString, texto);
        QFETCH(QString, descricao);
        ui::RoteiroMensagens roteiro;
        TfrmCNAE frame;
        frame.edDescricao->setText(QStringLiteral("anterior"));
        frame.edID->setText(texto);
        frame.CarregarDescricao();
        QCOMPARE(frame.edDescricao->text(), descricao);
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

private:
    // Prepared once for the class; every test reads the CNAE catalogue through it.
    teste::AmbienteFramework m_amb;
};

// QTEST_MAIN creates the QApplication that the modal dialogs and focus tests need.
QTEST_MAIN(TestePsqGenerica)
#include "test_psqgenerica.moc"
