/*
 * Builds the comparison list with the Receita Federal register on the base search screen. A query
 * on the module connection feeds the base's client dataset cdDados, where each row is a finding
 * that carries a kind letter in TP_ACHADO. Each time cdDados opens, AtualizarContagens counts the
 * rows per letter into m_contagens and relabels the strip and the combo, and AplicarTipo then
 * applies the row filter for the kind held in m_tipo. Choosing a kind in the combo calls
 * MostrarTipo, which stores that kind and filters again. Opening a row of kind "A" starts a new
 * declaration: m_cnpjNovo is set only while Novo runs, and AntesAbrirCadastro reads it.
 */
#include "declaration/uCnsReceita.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "declaration/ConferenciaReceita.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uDMModulo.h"
#include "framework/EstiloTelas.h"
#include "framework/uSuperClasseCadastro.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "session/uPermissao.h"

namespace tavu {

namespace {

// Throws instead of handing back null, so the constructor stops at once when the data module does
// not exist yet.
TDMModulo &Modulo()
{
    TDMModulo *dm = DMModulo();
    if (!dm)
        throw Erro(QStringLiteral("O módulo de dados não foi criado."));
    return *dm;
}

struct ColunaConferencia
{
    const char *campo;
    const char *titulo;  // nullptr: hidden
};

// The grid shows these columns in this order; a null title adds the column hidden, so TP_ACHADO
// and ID_EMPRESA stay readable for the counts, the filter and the key.
const ColunaConferencia kColunas[] = {
    {"DS_TIPO", "Tipo"},
    {"NR_CNPJ", "CNPJ"},
    {"NM_RAZAO_SOCIAL", "Razão Social"},
    {"DS_DETALHE", "Diferença"},
    {"DT_SITUACAO", "Data da Situação"},
    {"TP_ACHADO", nullptr},
    {"ID_EMPRESA", nullptr},
};

}  // namespace

TdfmCnsReceita::TdfmCnsReceita(QWidget *parent) : TdfmSuperClassePesquisar(parent)
{
    setObjectName(QStringLiteral("dfmCnsReceita"));
    setWindowTitle(QStringLiteral("Conferência com a Receita Federal"));

    qrConferencia = estilo::Novo<db::TSQLQuery>(this, "qrConferencia");
    qrConferencia->SetSQLConnection(Modulo().scModulo);
    dspConferencia = estilo::Novo<db::TDataSetProvider>(this, "dspConferencia");
    dspConferencia->SetDataSet(qrConferencia);
    dsConferencia = estilo::Novo<db::TDataSource>(this, "dsConferencia");

    MontarFaixaContagens();
    MontarColunas();
    // Called here, after the query, provider and data source exist; while qrConferencia is still
    // null, FormCreate returns without doing anything.
    FormCreate();
    CriarLinkGrade();
}

TdfmCnsReceita::~TdfmCnsReceita() = default;

void TdfmCnsReceita::MontarFaixaContagens()
{
    pnlContagens = estilo::Novo<QFrame>(Panel3, "pnlContagens");
    QHBoxLayout *linha = estilo::Linha(pnlContagens, {6, 4, 6, 4}, 8);
    auto *rotulo = new QLabel(QStringLiteral("&Mostrar"), pnlContagens);
    cbTipo = estilo::Novo<QComboBox>(pnlContagens, "cbTipo");
    rotulo->setBuddy(cbTipo);
    // The first item holds an empty string, which the handler turns into a null QChar meaning
    // every kind; each later item holds one kind's letter, in the order TiposAchado gives.
    cbTipo->addItem(QStringLiteral("Todos os tipos"), QString());
    for (const receita::TTipoAchado &t : receita::TiposAchado())
        cbTipo->addItem(t.descricao, QString(t.letra));
    lbContagens = estilo::Novo<QLabel>(pnlContagens, "lbContagens");
    lbContagens->setWordWrap(true);
    linha->addWidget(rotulo);
    linha->addWidget(cbTipo);
    linha->addWidget(lbContagens, 1);
    // Between the toolbar and the grid.
    auto *coluna = qobject_cast<QVBoxLayout *>(Panel3->layout());
    // Inserting at the grid's own index puts the strip directly above the grid.
    coluna->insertWidget(coluna->indexOf(cxGrid1), pnlContagens);
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        ui::Proteger([this, i] {
            const QString letra = cbTipo->itemData(i).toString();
            MostrarTipo(letra.isEmpty() ? QChar() : letra.at(0));
        });
    });
}

void TdfmCnsReceita::MontarColunas()
{
    cxGrid1->LimparColunas();
    for (const ColunaConferencia &c : kColunas)
        cxGrid1->AdicionarColuna(QLatin1String(c.campo), c.titulo ? QString::fromUtf8(c.titulo) : QString(),
                                 c.titulo != nullptr);
    cxGrid1->SetRodapeVisivel(true);
}

void TdfmCnsReceita::FormCreate()
{
    if (!qrConferencia)
        return;  // the base's own creation step, before this screen's parts exist
    FormCadastro = QStringLiteral("TdfmCadTAVU");
    FormFiltro = QStringLiteral("TdfmPsqReceita");
    CamposChave = QStringList{QStringLiteral("ID_EMPRESA")};
    qrConferencia->SetSQL(receita::SQLConferencia());
    // The data goes from the query through the provider into cdDados, then through dsConferencia
    // to the grid; the base FormCreate runs last, after every setting is in place.
    SetQueryMaster(qrConferencia);
    Lateral = true;
    Provider = dspConferencia;
    SetClientMaster(cdDados);
    dsConferencia->SetDataSet(cdDados);
    cxGrid1->SetDataSource(dsConferencia);
    SetDescricaoCadastro(QStringLiteral("Conferência com a Receita Federal"));
    Titulo = QStringLiteral("Conferência com a Receita Federal");
    SubTitulo.clear();
    TdfmSuperClassePesquisar::FormCreate();
}

void TdfmCnsReceita::AplicarPermissoes()
{
    TdfmSuperClassePesquisar::AplicarPermissoes();
    // Findings are not deleted: they go when the declaration or the register changes.
    for (QAction *a : tbGeral->actions())
        if (tbGeral->widgetForAction(a) == tbExcluir)
            a->setVisible(false);
    Excluit1->setVisible(false);
    mpExcluir->setVisible(false);
}

void TdfmCnsReceita::cdDadosAfterOpen(db::TDataSet *)
{
    AtualizarContagens();
    AplicarTipo();
}

void TdfmCnsReceita::AtualizarContagens()
{
    m_contagens.clear();
    // Clears the filter first so that RecordCount and Valor see every row read, not only the kind
    // on show; cdDadosAfterOpen then calls AplicarTipo to put the filter back.
    cdDados->SetFiltro(nullptr);
    const int coluna = int(cdDados->Fields().indexOf(cdDados->FieldByName(QStringLiteral("TP_ACHADO"))));
    const int linhas = cdDados->RecordCount();
    for (int i = 0; i < linhas; ++i) {
        const QString letra = cdDados->Valor(i, coluna).toString();
        if (!letra.isEmpty())
            ++m_contagens[letra.at(0)];
    }
    QStringList partes;
    for (const receita::TTipoAchado &t : receita::TiposAchado())
        partes << QStringLiteral("%1: %2").arg(t.descricao).arg(m_contagens.value(t.letra));
    lbContagens->setText(partes.join(QStringLiteral("   ·   ")));
    for (int i = 1; i < cbTipo->count(); ++i) {
        const QChar letra = cbTipo->itemData(i).toString().at(0);
        cbTipo->setItemText(i, receita::TiposAchado().at(i - 1).descricao +
                                   QStringLiteral(" (%1)").arg(m_contagens.value(letra)));
    }
    cbTipo->setItemText(0, QStringLiteral("Todos os tipos (%1)").arg(linhas));
}

void TdfmCnsReceita::MostrarTipo(QChar tipo)
{
    m_tipo = tipo;
    // If no item holds this kind, the combo stays as it is, but the filter below is still applied.
    const int i = cbTipo->findData(tipo.isNull() ? QString() : QString(tipo));
    if (i >= 0 && i != cbTipo->currentIndex()) {
        // Blocks the signal so that changing the index does not call MostrarTipo again through the
        // combo handler.
        const QSignalBlocker bloqueio(cbTipo);
        cbTipo->setCurrentIndex(i);
    }
    AplicarTipo();
}

void TdfmCnsReceita::AplicarTipo()
{
    // Before the data opens, only m_tipo is stored; cdDadosAfterOpen applies it once the rows
    // arrive.
    if (!cdDados->Active())
        return;
    if (m_tipo.isNull()) {
        cdDados->SetFiltro(nullptr);
    } else {
        const int coluna = int(cdDados->Fields().indexOf(cdDados->FieldByName(QStringLiteral("TP_ACHADO"))));
        const QString letra(m_tipo);
        cdDados->SetFiltro([coluna, letra](const db::TLinha &linha) { return linha.value(coluna).toString() == letra; });
    }
    // Moves the cursor to the first row the filter lets through.
    cdDados->First();
}

void TdfmCnsReceita::mpAbrirClick()
{
    if (cxGrid1->RowCount() == 0 || !ListaComDados())
        return;
    // Any kind other than "A" opens the row's existing declaration with status 'C'.
    if (cdDados->FieldByName(QStringLiteral("TP_ACHADO"))->AsString() != QLatin1String("A")) {
        AbrirCadastro(QLatin1Char('C'));
        return;
    }
    if (!TemPermissao(QStringLiteral("I"))) {
        ui::MostrarMensagem(QStringLiteral("Você não tem permissão para incluir declarações."), QStringLiteral("Atenção"),
                            ui::Icone::Aviso);
        return;
    }
    m_cnpjNovo = cdDados->FieldByName(QStringLiteral("NR_CNPJ"))->AsString().trimmed();
    // The guard clears m_cnpjNovo when this method ends, even if Novo throws, so
    // AntesAbrirCadastro acts only on the editor that this call opens.
    const auto limpar = qScopeGuard([this] { m_cnpjNovo.clear(); });
    Novo();
}

bool TdfmCnsReceita::AntesAbrirCadastro(TdfmSuperClasseCadastro *editor)
{
    if (!m_cnpjNovo.isEmpty()) {
        // The establishment has no declaration: the new one reads no row of its own.
        for (QString &valor : editor->ValoresChave)
            valor = QStringLiteral("0");
        // Copied so that the deferred call does not depend on m_cnpjNovo, which the scope guard
        // clears before the call runs.
        const QString cnpj = m_cnpjNovo;
        // Entered as the clerk would type it, once the editor shows: the register's offer follows.
        QTimer::singleShot(0, editor, [editor, cnpj] {
            ui::Proteger([&] {
                // If the editor is not a TdfmCadTAVU, no CNPJ is typed in.
                if (auto *cadastro = qobject_cast<TdfmCadTAVU *>(editor))
                    cadastro->InformarCNPJ(cnpj);
            });
        });
    }
    // Always returns true, so this method never stops the editor from opening.
    return true;
}

}  // namespace tavu
