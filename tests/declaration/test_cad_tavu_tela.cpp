// What the declaration editor shows at 1024×768 and how its radio groups answer the keys: the activity
// grid tells the main activity apart and its description fills the grid, the owner grid shows long
// names whole, and the arrows choose in a radio group while Tab leaves it.
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBRadioGroup.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/Balconista.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

const QString kNomeLongo = QStringLiteral("MARIA APARECIDA DA CONCEICAO ALBUQUERQUE CAVALCANTI DE SOUZA");

// Where the last visible column of a grid ends, in the view's own coordinates.
int FimDasColunas(ui::TDBGrid *grade)
{
    const QHeaderView *cab = grade->Vista()->horizontalHeader();
    int fim = 0;
    for (int c = 0; c < grade->ColumnCount(); ++c)
        if (!cab->isSectionHidden(c))
            fim = std::max(fim, cab->sectionViewportPosition(c) + cab->sectionSize(c));
    return fim;
}

// Whether the cell shows its whole text (the delegate keeps a margin on both sides).
bool TextoInteiro(ui::TDBGrid *grade, int linha, int coluna)
{
    QTableView *vista = grade->Vista();
    const int margem = 2 * (vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1);
    const QRect celula = vista->visualRect(grade->Modelo()->index(linha, coluna));
    return vista->fontMetrics().horizontalAdvance(grade->TextoCelula(linha, coluna)) + margem <= celula.width();
}

QString Campo(TdfmCadTAVU &t, const char *campo)
{
    return t.cdDados->FieldByName(QString::fromLatin1(campo))->AsString();
}

}  // namespace

class TesteCadTAVUTela : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_amb.Preparar(); }
    void cleanupTestCase() { m_amb.Encerrar(); }

    // A declaration with a main and a secondary activity and an owner with a 60-character name, in a
    // 1024×768 window.
    void gradesMostramOQueImporta()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        t.resize(1024, 768);
        PreencherDeclaracao(m_amb, t);
        QVERIFY(AdicionarAtividade(t, CodigoCnae(m_amb, 5), false));
        QCOMPARE(kNomeLongo.size(), 60);
        QVERIFY(AdicionarProprietario(t, kNomeLongo, kCpfA));
        QCOMPARE(roteiro.Textos(), QStringList());
        Balconista b(t);

        b.Pagina(1);
        ui::TDBGrid *atividades = t.tvAtividade;
        QTRY_VERIFY(atividades->isVisible());
        QCoreApplication::processEvents();
        const int principal = atividades->ColunaPorCampo(QStringLiteral("IN_PRINCIPAL"));
        const int descricao = atividades->ColunaPorCampo(QStringLiteral("DS_CNAE"));
        QVERIFY(principal >= 0 && descricao >= 0);
        QCOMPARE(atividades->Titulo(principal), QStringLiteral("Principal"));
        QVERIFY(!atividades->Vista()->isColumnHidden(principal));
        QCOMPARE(atividades->RowCount(), 2);
        QCOMPARE(atividades->TextoCelula(0, principal), QStringLiteral("Sim"));
        QCOMPARE(atividades->TextoCelula(1, principal), QStringLiteral("Não"));
        // The description takes the rest of the grid: the columns end where the view does.
        const int largura = atividades->Vista()->viewport()->width();
        QTRY_COMPARE(FimDasColunas(atividades), largura);
        QCOMPARE(atividades->Vista()->horizontalScrollBar()->maximum(), 0);
        QVERIFY2(atividades->Vista()->horizontalHeader()->sectionSize(descricao) > largura / 2,
                 qPrintable(QString::number(atividades->Vista()->horizontalHeader()->sectionSize(descricao))));

        b.Pagina(4);
        ui::TDBGrid *donos = t.tvProp;
        QTRY_VERIFY(donos->isVisible());
        QCoreApplication::processEvents();
        const int nome = donos->ColunaPorCampo(QStringLiteral("NM_PROPRIETARIO"));
        const int mae = donos->ColunaPorCampo(QStringLiteral("NM_MAE_PROP"));
        QCOMPARE(donos->RowCount(), 2);
        QCOMPARE(donos->TextoCelula(1, nome), kNomeLongo);
        QVERIFY2(donos->Vista()->viewport()->width() > donos->Vista()->fontMetrics().horizontalAdvance(kNomeLongo),
                 "the grid is narrower than the name at 1024×768");
        for (int linha = 0; linha < donos->RowCount(); ++linha) {
            QVERIFY2(TextoInteiro(donos, linha, nome), qPrintable(donos->TextoCelula(linha, nome)));
            QVERIFY2(TextoInteiro(donos, linha, mae), qPrintable(donos->TextoCelula(linha, mae)));
        }

        // A name made longer by the clerk widens the column again once kept.
        b.ClicarLinha(donos, 1);
        QVERIFY(b.Focar(t.edNomeProp));
        b.Tecla(Qt::Key_End);
        b.Teclar(QStringLiteral(" neto"));
        b.Apertar(t.btnConfirmarProp);
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(donos->TextoCelula(1, nome), kNomeLongo + QStringLiteral(" NETO"));
        QVERIFY2(TextoInteiro(donos, 1, nome), qPrintable(donos->TextoCelula(1, nome)));
    }

    // The arrows choose in the change-kind (one row) and contributor-kind (two columns) groups, Tab
    // leaves the group, Shift+Tab comes back on the item chosen; the save stores what was chosen.
    void gruposDeOpcaoPeloTeclado()
    {
        ui::RoteiroMensagens roteiro;
        const int chave = m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1;
        auto tela = AbrirEditor(QLatin1Char('I'));
        TdfmCadTAVU &t = *tela;
        PreencherDeclaracao(m_amb, t);
        Balconista b(t);
        b.Pagina(0);
        ui::TDBRadioGroup *alteracao = t.rgTipoAlteracao;
        QCOMPARE(Campo(t, "TP_ALTERACAO"), QStringLiteral("A"));

        // Into the group from the control before it: the focus lands on the item chosen.
        QVERIFY(b.Focar(alteracao->Botao(1)));
        b.Voltar();
        QVERIFY(!alteracao->isAncestorOf(Balconista::Foco()));
        b.Tab();
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(alteracao->Botao(1)));

        const QList<QPair<Qt::Key, QString>> passos = {
            {Qt::Key_Right, "B"}, {Qt::Key_Right, "R"}, {Qt::Key_Down, "S"}, {Qt::Key_Up, "R"},
            {Qt::Key_Left, "B"},  {Qt::Key_Down, "R"},
        };
        for (const auto &[tecla, valor] : passos) {
            b.Tecla(tecla);
            QCOMPARE(Campo(t, "TP_ALTERACAO"), valor);
            QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(alteracao->Botao(alteracao->ItemIndex())));
        }
        // Tab leaves the group for the next control, and comes back on the new choice.
        b.Tab();
        QVERIFY(!alteracao->isAncestorOf(Balconista::Foco()));
        b.Voltar();
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(alteracao->Botao(3)));

        // Two columns: MEI, ME | EPP, OUTROS. Left/Right go across, Up/Down along the items.
        ui::TDBRadioGroup *tipo = t.rgTipoContribuinte;
        QCOMPARE(Campo(t, "TP_CONTRIBUITE"), QStringLiteral("OUTROS"));
        QVERIFY(b.Focar(tipo->Botao(3)));
        const QList<QPair<Qt::Key, QString>> cruzados = {
            {Qt::Key_Left, "ME"}, {Qt::Key_Up, "MEI"}, {Qt::Key_Right, "EPP"},
            {Qt::Key_Right, "EPP"}, {Qt::Key_Up, "ME"}, {Qt::Key_Down, "EPP"}, {Qt::Key_Down, "OUTROS"},
        };
        for (const auto &[tecla, valor] : cruzados) {
            b.Tecla(tecla);
            QCOMPARE(Campo(t, "TP_CONTRIBUITE"), valor);
        }
        b.Tecla(Qt::Key_Up);
        b.Tab();
        QVERIFY(!tipo->isAncestorOf(Balconista::Foco()));
        QCOMPARE(Campo(t, "TP_CONTRIBUITE"), QStringLiteral("EPP"));

        // EPP needs an accountant: back to "OUTROS" by keys before saving.
        b.Voltar();
        QCOMPARE(Balconista::Foco(), static_cast<QWidget *>(tipo->Botao(2)));
        b.Tecla(Qt::Key_Right);  // last column: stays
        b.Tecla(Qt::Key_Down);
        b.Tab();
        t.sbSalvar->click();
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(m_amb.Linhas(QStringLiteral("SELECT TP_ALTERACAO, TP_CONTRIBUITE FROM TB_EMPRESA WHERE ID_EMPRESA = %1")
                                  .arg(chave)),
                 QStringLiteral("R|OUTROS"));
    }

private:
    AmbienteDeclaracao m_amb;
};

QTEST_MAIN(TesteCadTAVUTela)
#include "test_cad_tavu_tela.moc"
