/*
 * Runs a code/description lookup over any table. PesquisaGenerica copies its texts into the shared
 * globals, builds the statement with SQLPesquisaGenerica, binds the parameters and opens the
 * dialog's client dataset. With no rows or one row it returns without showing anything; with more
 * it shows the modal Tdfm_psq_Generica and reads the current row if the user confirmed. The dialog
 * owns a query, provider, client dataset and data source chain that feeds its grid, and the SQL
 * must be set on qrTabela before cdTabela is opened. Its buttons, the double-click and Enter or
 * Esc in the grid all set m_confirmado and then call close().
 */
#include "framework/PsqGenerica.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/EstiloTelas.h"
#include "platform/db/DB.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "foundation/ArteTavu.h"

namespace tavu {

// Each PesquisaGenerica call fills these before its statement runs; nothing in this file reads
// them back.
QString CampoCodigoGenerica;
QString CampoDescricaoGenerica;
QString TabelaGenerica;
QString CondicaoGenerica;
// SQLPesquisaGenerica reads this on every call; while it is empty, no ordering line is added.
QString OrdemPesquisaGenerica;

QStringList SQLPesquisaGenerica(const QString &campoCodigo, const QString &campoDescricao, const QString &tabela,
                                const QString &condicao)
{
    // Each entry is one line of the statement. For example, code CD_X, description DS_X, table
    // TB_X and condition "ATIVO = 'S'" give "Select CD_X as CODIGO, DS_X as DESCRICAO FROM TB_X"
    // followed by "WHERE ATIVO = 'S'".
    QStringList sql;
    // The fixed aliases CODIGO and DESCRICAO let the grid columns and the readers below use the
    // same field names whatever the table's columns are called.
    sql << QStringLiteral("Select ") + campoCodigo + QStringLiteral(" as CODIGO, ") + campoDescricao +
               QStringLiteral(" as DESCRICAO FROM ") + tabela;
    if (!condicao.isEmpty())
        sql << QStringLiteral("WHERE ") + condicao;
    if (!OrdemPesquisaGenerica.isEmpty())
        sql << OrdemPesquisaGenerica;
    return sql;
}

void PesquisaGenerica(db::TSQLConnection *conexao, const QString &nome, const QString &campoCodigo,
                      const QString &campoDescricao, const QString &tabela, const QString &condicao,
                      QString &descricao, QString &codigo, const QStringList &parametros)
{
    // Both outputs are cleared before the statement is opened, so an error thrown by Open leaves
    // them empty.
    codigo.clear();
    // The unique_ptr destroys the dialog on every return, including the early ones for zero or one
    // row.
    auto dlg = std::make_unique<Tdfm_psq_Generica>();
    CampoCodigoGenerica = campoCodigo;
    CampoDescricaoGenerica = campoDescricao;
    TabelaGenerica = tabela;
    CondicaoGenerica = condicao;
    descricao.clear();

    dlg->qrTabela->SetSQLConnection(conexao);
    // The dialog's constructor set a placeholder statement, so the query is closed before its SQL
    // is replaced.
    dlg->qrTabela->Close();
    dlg->qrTabela->SetSQL(SQLPesquisaGenerica(campoCodigo, campoDescricao, tabela, condicao));
    // Entry i binds to :P(i+1), so the condition must name its parameters :P1, :P2 and so on, in
    // the order of parametros; two entries bind P1 and P2.
    for (int i = 0; i < parametros.size(); ++i)
        dlg->cdTabela->ParamByName(QStringLiteral("P%1").arg(i + 1)).SetAsString(parametros[i]);
    // Opening the client dataset pulls every row from qrTabela through the provider.
    dlg->cdTabela->Open();

    dlg->setWindowTitle(nome.isEmpty() ? QStringLiteral("C O N S U L T A  G E N E R I C A")
                                       : QStringLiteral("Consulta ") + nome);
    db::TClientDataSet *cd = dlg->cdTabela;
    if (cd->IsEmpty()) {
        ui::MostrarMensagem(QStringLiteral("Nenhum dado retornado."), nome, ui::Icone::Informacao);
        return;
    }
    // A single match is read from the current row without showing the dialog.
    if (cd->RecordCount() == 1) {
        codigo = cd->FieldByName(QStringLiteral("CODIGO"))->AsString();
        descricao = cd->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        return;
    }
    // The modal loop runs until one of the confirm or cancel handlers calls close().
    dlg->exec();
    // The grid's current row at close is the choice. Cancelling leaves both outputs empty.
    if (dlg->Confirmado() && !cd->IsEmpty()) {
        codigo = cd->FieldByName(QStringLiteral("CODIGO"))->AsString();
        descricao = cd->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    }
}

// ---------------------------------------------------------------------------------------------------

Tdfm_psq_Generica::Tdfm_psq_Generica(QWidget *parent) : QDialog(parent)
{
    // A fixed dialog border without border icons.
    QVBoxLayout *layout = estilo::MontarMoldura(
        this, {.nome = "dfm_psq_Generica", .titulo = QStringLiteral("Pesquisa"), .minimo = {480, 300},
               .inicial = {640, 420}, .bordas = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint});
    setModal(true);

    Panel1 = estilo::CriarBarraBotoes(this, "Panel1");
    QHBoxLayout *barra = estilo::LayoutBarra(Panel1);
    SpeedButton2 = estilo::CriarBotao(Panel1, "SpeedButton2", QString(), QStringLiteral("Cancelar (Esc)"),
                                      estilo::IconeCancelar(), Qt::ToolButtonIconOnly);
    SpeedButton2->setMinimumWidth(0);
    SpeedButton3 = estilo::CriarBotao(Panel1, "SpeedButton3", QString(), QStringLiteral("Confirmar (Enter)"),
                                      estilo::IconeConfirmar(), Qt::ToolButtonIconOnly);
    SpeedButton3->setMinimumWidth(0);
    barra->addWidget(SpeedButton2);
    barra->addWidget(SpeedButton3);
    barra->addSpacing(12);
    Label1 = estilo::Novo<QLabel>(Panel1, "Label1");
    Label1->setText(QStringLiteral("Item selecionado"));
    barra->addWidget(Label1);
    edSelecionado = estilo::Novo<QLineEdit>(Panel1, "edSelecionado");
    // It is disabled and kept out of the Tab order, and nothing in this file writes to it.
    edSelecionado->setEnabled(false);
    edSelecionado->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(edSelecionado, 1);
    layout->addWidget(Panel1);

    qrTabela = estilo::Novo<db::TSQLQuery>(this, "qrTabela");
    // This is a placeholder; PesquisaGenerica replaces it before the client dataset is opened.
    qrTabela->SetSQL(QStringLiteral("Select 1 as CODIGO, 2 as DESCRICAO FROM RDB$DATABASE"));
    dspTabela = estilo::Novo<db::TDataSetProvider>(this, "dspTabela");
    dspTabela->SetDataSet(qrTabela);
    cdTabela = estilo::Novo<db::TClientDataSet>(this, "cdTabela");
    cdTabela->SetProvider(dspTabela);
    dsTabela = estilo::Novo<db::TDataSource>(this, "dsTabela");
    dsTabela->SetDataSet(cdTabela);

    cxGrid1 = estilo::Novo<ui::TDBGrid>(this, "cxGrid1");
    cxGrid1->SetBuscaIncremental(true);
    cxGrid1->SetRodapeVisivel(true);
    cxGrid1->SetColunasMoveis(false);
    // These field names must match the CODIGO and DESCRICAO aliases of SQLPesquisaGenerica.
    cxGrid1->AdicionarColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), true, 110);
    cxGrid1->AdicionarColuna(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), true, 480);
    cxGrid1->SetDataSource(dsTabela);
    cxGrid1->Vista()->horizontalHeader()->setStretchLastSection(true);
    // Filtering the grid's view lets eventFilter see Enter and Esc before the view handles them.
    cxGrid1->Vista()->installEventFilter(this);
    layout->addWidget(cxGrid1, 1);
    // Focus given to the dialog goes to the grid, so the keys reach the filtered view.
    setFocusProxy(cxGrid1);

    connect(SpeedButton3, &QToolButton::clicked, this, [this] { btnSaiCliClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Btn_Sair10Click(); });
    connect(cxGrid1, &ui::TDBGrid::DuploClique, this, [this] { tvDadosDblClick(); });
}

Tdfm_psq_Generica::~Tdfm_psq_Generica() = default;

void Tdfm_psq_Generica::btnSaiCliClick()
{
    // PesquisaGenerica reads this through Confirmado() after exec() returns.
    m_confirmado = true;
    close();
}

void Tdfm_psq_Generica::Btn_Sair10Click()
{
    m_confirmado = false;
    close();
}

void Tdfm_psq_Generica::tvDadosDblClick()
{
    m_confirmado = true;
    close();
}

bool Tdfm_psq_Generica::tvDadosKeyDown(int tecla)
{
    // Key_Return comes from the main keyboard and Key_Enter from the keypad.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        btnSaiCliClick();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        Btn_Sair10Click();
        return true;
    }
    return false;
}

bool Tdfm_psq_Generica::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == cxGrid1->Vista() && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Esc first ends an incremental search in progress, as the grid does it.
        const bool buscando = tecla->key() == Qt::Key_Escape && !cxGrid1->TextoBusca().isEmpty();
        // A key with Shift, Ctrl or Alt goes on to the grid unchanged. KeypadModifier is allowed
        // so that keypad Enter also confirms.
        if (!buscando && (tecla->modifiers() == Qt::NoModifier || tecla->modifiers() == Qt::KeypadModifier))
            if (tvDadosKeyDown(tecla->key()))
                return true;
    }
    // Keys the dialog did not use, and events of other objects, follow the normal QDialog path.
    return QDialog::eventFilter(objeto, evento);
}

void Tdfm_psq_Generica::keyPressEvent(QKeyEvent *evento)
{
    // A key the helper used returns here, so QDialog's own Enter and Esc handling does not act on
    // it as well.
    if (estilo::EnterNoBotaoComFoco(this, evento))
        return;
    QDialog::keyPressEvent(evento);
}

}  // namespace tavu
