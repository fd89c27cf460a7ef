// Declaration editor by keyboard alone: the owner and activity sub-forms answer their accelerators
// (Alt+letter) and Enter on a focused button, with no letter shared by two controls that can answer
// at once, and after "Gravar" the focus waits on the sub-form's "Novo".
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "framework/PsqGenerica.h"
#include "framework/uFrmCNAE.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/Balconista.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

// The mnemonic letter of a control text ("Cancela&r" → "R"), empty when it has none.
QString Letra(const QString &texto)
{
    const QKeySequence k = QKeySequence::mnemonic(texto);
    return k.isEmpty() ? QString() : k.toString().section(QLatin1Char('+'), -1).toUpper();
}

// Every accelerator that answers now in the window: visible buttons, labels with buddies, group
// boxes, and the menu bar's titles; each as "letter" → the controls' texts.
QMultiMap<QString, QString> Aceleradores(QWidget *janela)
{
    QMultiMap<QString, QString> letras;
    auto juntar = [&](const QString &texto) {
        const QString l = Letra(texto);
        if (!l.isEmpty())
            letras.insert(l, QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    };
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            juntar(b->text());
        else if (auto *r = qobject_cast<QLabel *>(w); r && r->buddy())
            juntar(r->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            juntar(g->title());
        else if (auto *m = qobject_cast<QMenuBar *>(w))
            for (QAction *a : m->actions())
                juntar(a->text());
    }
    return letras;
}

// Alt+letter: a button answers its mnemonic with an animated click, done after a short while.
void Alt(Balconista &b, Qt::Key letra)
{
    b.Tecla(letra, Qt::AltModifier);
    QTest::qWait(250);
}

}  // namespace

class TesteCadTAVUTeclado : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_amb.Preparar();
        for (int i = 0; i < 3; ++i)
            m_codigos << m_amb.Valor(QStringLiteral("SELECT FIRST 1 SKIP %1 CD_CNAE FROM TB_CNAE WHERE CD_CNAE "
                                                    "STARTING WITH '4' ORDER BY CD_CNAE")
                                         .arg(i * 7));
    }
    void cleanupTestCase() { m_amb.Encerrar(); }

    // On every page, no two controls that answer at once share an accelerator letter, and every
    // sub-form button has one.
    void aceleradores_unicos()
    {
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        for (int pagina = 0; pagina < 5; ++pagina) {
            b.Pagina(pagina);
            const QMultiMap<QString, QString> letras = Aceleradores(&t);
            for (const QString &l : letras.uniqueKeys())
                QVERIFY2(letras.count(l) == 1, qPrintable(QStringLiteral("página %1, Alt+%2: %3")
                                                               .arg(pagina + 1)
                                                               .arg(l, letras.values(l).join(QStringLiteral(" | ")))));
        }
        for (QPushButton *botao : {t.btnIncluirAtividade, t.btnExcluirAtividade, t.btnConfirmarAtividade,
                                   t.btnCancelarAtividade, t.btnIncluirProp, t.btnExcluirProp, t.btnConfirmarProp,
                                   t.btnCancelarProp})
            QVERIFY2(!Letra(botao->text()).isEmpty(), qPrintable(botao->objectName()));
    }

    // Activities typed with Alt+letters and Enter on focused buttons; the rows kept are read back.
    void atividades_pelo_teclado()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(1);
        db::TDataSet *ds = t.dsAtividade->DataSet();

        // Alt+O is "Novo": the focus goes into the code box.
        b.Focar(t.tvAtividade);
        Alt(b, Qt::Key_O);
        QCOMPARE(ds->State(), db::dsInsert);
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(t.frmCNAE1->edID));
        b.Teclar(m_codigos[0]);
        // Alt+G is "Gravar": the row is kept and the focus waits on "Novo".
        Alt(b, Qt::Key_G);
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(t.btnIncluirAtividade));

        // Enter on the focused "Novo", the code, Enter on the focused "Gravar".
        b.Enter();
        QCOMPARE(ds->State(), db::dsInsert);
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(t.frmCNAE1->edID));
        b.Teclar(m_codigos[1]);
        b.Focar(t.btnConfirmarAtividade);
        b.Enter();
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(t.btnIncluirAtividade));

        // Alt+O, a code, Alt+R ("Cancelar"): nothing is added.
        Alt(b, Qt::Key_O);
        b.Teclar(m_codigos[2]);
        Alt(b, Qt::Key_R);
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 2);
        // Leaving afterwards neither looks the cancelled code up nor edits the current row.
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(t.btnIncluirAtividade));
        b.Tab();
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(roteiro.Textos(), QStringList());
        b.Focar(t.tvAtividade);

        // Alt+U ("Excluir") asks; "Sim" deletes the current row.
        roteiro.Responder(ui::Botao::Sim);
        Alt(b, Qt::Key_U);
        QCOMPARE(roteiro.Textos(), QStringList({"Confirma a exclusão da atividade ?"}));
        QCOMPARE(ds->RecordCount(), 1);
    }

    // An owner typed and kept with Alt+O / Alt+G, then one kept with Enter on "Gravar".
    void proprietario_pelo_teclado()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(4);
        db::TDataSet *ds = t.dsProprietario->DataSet();

        b.Focar(t.tvProp);
        Alt(b, Qt::Key_O);
        QCOMPARE(ds->State(), db::dsInsert);
        // A legal-entity owner needs the fewest fields.
        const QList<QPair<QWidget *, QString>> campos = {
            {t.edNomeProp, "SOCIA LTDA"}, {t.edCNPJProp, kCnpjSocio},   {t.DBEdit2, "socia@exemplo.com.br"},
            {t.DBEdit41, "RUA A"},        {t.DBEdit42, "5"},            {t.DBEdit3, "CENTRO"},
            {t.edCEPProp, "88000100"},    {t.DBEdit1, "FLORIANOPOLIS"}, {t.edFoneProp, "4899998888"},
        };
        for (const auto &[campo, texto] : campos)
            b.Digitar(campo, texto);
        QVERIFY(b.Escolher(t.cbUF, QStringLiteral("SC")));
        Alt(b, Qt::Key_G);
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(ds->FieldByName(QStringLiteral("NM_PROPRIETARIO"))->AsString(), QStringLiteral("SOCIA LTDA"));
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(t.btnIncluirProp));

        // Enter on "Novo", then Alt+R cancels the empty row.
        b.Enter();
        QCOMPARE(ds->State(), db::dsInsert);
        Alt(b, Qt::Key_R);
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 1);

        // Enter on a focused "Gravar" after an edit keeps it.
        b.Substituir(t.DBEdit42, QStringLiteral("77"));
        b.Focar(t.btnConfirmarProp);
        b.Enter();
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->FieldByName(QStringLiteral("NR_LOGRADOURO_PROP"))->AsString(), QStringLiteral("77"));
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(t.btnIncluirProp));
    }

    // --- the CNAE lookup ---------------------------------------------------------------------------

    // What a clerk types into the code box and F2: the codes the lookup lists (every typed word
    // anywhere in the description, case and accents ignored).
    void pesquisa_cnae_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("padaria") << "padaria revenda" << QStringList({"4721102"});
        QTest::newRow("PADARIA") << "PADARIA REVENDA" << QStringList({"4721102"});
        QTest::newRow("palavras fora de ordem") << "revenda confeitaria padaria" << QStringList({"4721102"});
        QTest::newRow("sem acento") << "acougue" << QStringList({"4722901"});
        QTest::newRow("com acento") << "AÇOUGUES" << QStringList({"4722901"});
        QTest::newRow("palavra que falta") << "padaria xyzw" << QStringList();
        QTest::newRow("aspas") << "d'agua'" << QStringList();
        QTest::newRow("código") << "4722901" << QStringList({"4722901"});
    }

    void pesquisa_cnae()
    {
        QFETCH(QString, digitado);
        QFETCH(QStringList, codigos);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(1);
        QStringList listados;
        bool mostrado = false;
        // The lookup's dialog, when it comes, is read and closed with Esc.
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < 50 && !mostrado; ++i) {
                if (auto *d = qobject_cast<Tdfm_psq_Generica *>(QApplication::activeModalWidget())) {
                    for (int l = 0; l < d->cxGrid1->RowCount(); ++l)
                        listados << d->cxGrid1->TextoCelula(l, 0);
                    mostrado = true;
                    QTest::keyClick(d->cxGrid1->Vista(), Qt::Key_Escape);
                    return;
                }
                QTest::qWait(50);
            }
        });
        Alt(b, Qt::Key_O);
        b.Teclar(digitado);
        QCOMPARE(t.frmCNAE1->edID->text(), digitado);  // the box shows what was typed, uncut
        b.Tecla(Qt::Key_F2);
        if (codigos.size() == 1) {
            QCOMPARE(t.frmCNAE1->edID->text(), codigos.first());  // taken without the dialog
        } else if (codigos.isEmpty()) {
            QCOMPARE(roteiro.Textos(), QStringList({"Nenhum dado retornado."}));
        } else {
            QVERIFY(mostrado);
            listados.sort();
            QCOMPARE(listados, codigos);
        }
    }

    // The code box shows what is typed and takes as much as a description holds; a key or a paste
    // past that is refused with a message and the box keeps its text.
    void caixa_do_codigo()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(1);
        QLineEdit *caixa = t.frmCNAE1->edID;
        b.Focar(t.tvAtividade);
        Alt(b, Qt::Key_O);
        const QString palavras = QStringLiteral("revenda confeitaria padaria");
        b.Teclar(palavras);
        QCOMPARE(caixa->text(), palavras);
        // All of it in sight, beside the search button.
        const int largura = QFontMetrics(caixa->font()).horizontalAdvance(palavras);
        QVERIFY2(largura + 32 <= caixa->width(), qPrintable(QStringLiteral("%1 em %2").arg(largura).arg(caixa->width())));

        const QString cheio(250, QLatin1Char('A'));
        b.Tecla(Qt::Key_A, Qt::ControlModifier);
        b.Colar(caixa, cheio);
        QCOMPARE(caixa->text(), cheio);
        QCOMPARE(roteiro.Textos(), QStringList());
        b.Teclar(QStringLiteral("B"));
        QCOMPARE(roteiro.Textos(), QStringList({"O campo CNAE aceita no máximo 250 caracteres."}));
        QCOMPARE(caixa->text(), cheio);
        roteiro.Limpar();
        b.Tecla(Qt::Key_A, Qt::ControlModifier);
        b.Colar(caixa, QString(251, QLatin1Char('C')));
        QCOMPARE(roteiro.Textos().join(QLatin1Char('|')),
                 QStringLiteral("O texto colado tem 251 caracteres; o campo CNAE aceita no máximo 250."));
        QCOMPARE(caixa->text(), cheio);
        roteiro.Limpar();
        Alt(b, Qt::Key_R);
        QCOMPARE(t.dsAtividade->DataSet()->RecordCount(), 0);
    }

    // Passing through the code box of an empty list adds no activity; typing a code into it starts one.
    void lista_vazia_sem_linha_em_branco()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(1);
        db::TDataSet *ds = t.dsAtividade->DataSet();
        QVERIFY(b.Focar(t.frmCNAE1->edID));
        b.Tab();
        b.Voltar(2);
        b.Tab();
        QVERIFY(t.frmCNAE1->edID->hasFocus());
        b.Tab();
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 0);
        QVERIFY(!t.btnConfirmarAtividade->isEnabled());
        QCOMPARE(roteiro.Textos(), QStringList());

        b.Focar(t.frmCNAE1->edID);
        b.Teclar(m_codigos[0]);
        QCOMPARE(ds->State(), db::dsInsert);
        Alt(b, Qt::Key_G);
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(ds->FieldByName(QStringLiteral("ID_CNAE"))->AsString(), m_codigos[0]);
    }

    // A code typed over the activity shown, without "Novo": asked first, "Não" by default. "Não"
    // keeps the activity (the focus goes to "Novo"); "Sim" replaces it. Read back after the save.
    void codigo_sobre_a_atividade_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("Não") << false;
        QTest::newRow("Sim") << true;
    }
    void codigo_sobre_a_atividade()
    {
        QFETCH(bool, sim);
        ui::RoteiroMensagens roteiro;
        const int chave = m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherDeclaracao(m_amb, t);
        Balconista b(t);
        db::TDataSet *ds = t.dsAtividade->DataSet();
        const QString atual = ds->FieldByName(QStringLiteral("ID_CNAE"))->AsString();
        if (sim)
            roteiro.Responder(ui::Botao::Sim);
        QVERIFY(b.Focar(t.frmCNAE1->edID));
        QCOMPARE(ds->State(), db::dsBrowse);  // entering the box changes nothing
        b.Tecla(Qt::Key_A, Qt::ControlModifier);
        b.Teclar(m_codigos[1]);
        QCOMPARE(roteiro.Mostradas().size(), 1);
        const ui::Mensagem &m = roteiro.Mostradas().first();
        QCOMPARE(m.texto, QStringLiteral("Deseja substituir a atividade %1 – %2?\r\n\r\nPara acrescentar outra "
                                         "atividade, responda Não e use \"Novo\".")
                              .arg(atual, m_amb.Valor("SELECT DS_CNAE FROM TB_CNAE WHERE ID_CNAE = " + atual)));
        QCOMPARE(m.titulo, QStringLiteral("Atenção"));
        QCOMPARE(m.botoes, ui::Botao::Sim | ui::Botao::Nao);
        QCOMPARE(m.padrao, ui::Botao::Nao);
        if (sim) {
            QCOMPARE(t.frmCNAE1->edID->text(), m_codigos[1]);
            Alt(b, Qt::Key_G);
        } else {
            QCOMPARE(t.frmCNAE1->edID->text(), atual);
            QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(t.btnIncluirAtividade));
        }
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 1);
        roteiro.Limpar();
        t.sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT LIST(ID_CNAE) FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = %1").arg(chave)),
                 sim ? m_codigos[1] : atual);
    }

    // A lookup asked for (F2) that finds the code keeps the activity as "Gravar" does: the focus
    // waits on "Novo", whether the code was taken at once or chosen in the lookup's list.
    void pesquisa_leva_ao_novo_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("lista");
        QTest::newRow("código inteiro") << "4722901" << false;
        QTest::newRow("escolhido na lista") << "4721" << true;
    }
    void pesquisa_leva_ao_novo()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, lista);
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        Balconista b(t);
        b.Pagina(1);
        db::TDataSet *ds = t.dsAtividade->DataSet();
        Alt(b, Qt::Key_O);
        b.Teclar(digitado);
        bool mostrado = false;
        // The lookup's list, when it comes, is answered with Enter on its first row.
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < 50 && !mostrado; ++i) {
                if (auto *d = qobject_cast<Tdfm_psq_Generica *>(QApplication::activeModalWidget())) {
                    mostrado = true;
                    QTest::keyClick(d->cxGrid1->Vista(), Qt::Key_Return);
                    return;
                }
                QTest::qWait(50);
            }
        });
        b.Tecla(Qt::Key_F2);
        QCoreApplication::processEvents();
        QCOMPARE(mostrado, lista);
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(ds->State(), db::dsBrowse);
        QCOMPARE(ds->RecordCount(), 1);
        QVERIFY(ds->FieldByName(QStringLiteral("ID_CNAE"))->AsString().startsWith(digitado));
        // The window's focus (it is given back to the window once the lookup's list is gone).
        QCOMPARE(t.focusWidget(), static_cast<QWidget *>(t.btnIncluirAtividade));
    }

private:
    AmbienteDeclaracao m_amb;
    QStringList m_codigos;
};

QTEST_MAIN(TesteCadTAVUTeclado)
#include "test_cad_tavu_teclado.moc"
