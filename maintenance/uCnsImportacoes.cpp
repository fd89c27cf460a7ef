/*
 * Shows a read-only list of the TB_IMPORTACAO history in a grid, newest first, with a column
 * search, and shows the focused entry's fields in a message box when it is opened. The constructor
 * creates the query and provider and links the grid to cdDados, then runs FormCreate, which hands
 * the query, provider and client dataset to the base. The search form is built from the same
 * select and order text, and both classes are registered by the names FormCreate and the search
 * refer to.
 */
#include "maintenance/uCnsImportacoes.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include "foundation/uDMModulo.h"
#include "framework/uFiltroColunas.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/TDBGrid.h"

namespace tavu {

namespace {

// One grid column: the field it reads and its heading. The grid and Detalhe both walk kColunas, so
// they show the same fields in the same order.
struct ColunaLista
{
    const char *campo;
    const char *titulo;
};

const ColunaLista kColunas[] = {
    {"DS_IMPORTACAO", "Importado em"},
    {"TP_IMPORTACAO", "Importação"},
    {"NM_ARQUIVO", "Arquivo"},
    {"NR_EMPRESAS", "Declarações"},
    {"NR_PROPRIETARIOS", "Proprietários"},
    {"NR_REPETIDAS", "Já existentes"},
    {"NR_IGNORADAS", "Ignorados"},
    {"NM_USUARIO", "Usuário"},
    {"NM_ESTACAO", "Estação"},
    {"DS_IMPRESSAO", "Impressão digital"},
};

// Throws Erro when the data module does not exist, rather than letting the caller dereference
// null.
TDMModulo &Modulo()
{
    TDMModulo *dm = DMModulo();
    if (!dm)
        throw Erro(QStringLiteral("O módulo de dados não foi criado."));
    return *dm;
}

// The search of the list: file name (anywhere in it), which import, user.
class TdfmPsqImportacoes : public TdfmFiltroColunas
{
public:
    // The file name and user filters match anywhere in the value. The import type is limited to 20
    // characters.
    explicit TdfmPsqImportacoes(QWidget *parent = nullptr)
        : TdfmFiltroColunas(parent, TdfmCnsImportacoes::SQLSelect(), TdfmCnsImportacoes::SQLOrdem(),
                            {{.rotulo = QStringLiteral("Arquivo"),
                              .expressao = QStringLiteral("I.NM_ARQUIVO"),
                              .tamanho = 255,
                              .emQualquerParte = true},
                             {.rotulo = QStringLiteral("Importação (Instalação, Restauração ou Receita Federal)"),
                              .expressao = QStringLiteral("I.TP_IMPORTACAO"),
                              .tamanho = 20},
                             {.rotulo = QStringLiteral("Usuário"),
                              .expressao = QStringLiteral("I.NM_USUARIO"),
                              .emQualquerParte = true}})
    {
        setObjectName(QStringLiteral("dfmPsqImportacoes"));
    }
};

}  // namespace

TdfmCnsImportacoes::TdfmCnsImportacoes(QWidget *parent) : TdfmSuperClassePesquisar(parent)
{
    setObjectName(QStringLiteral("dfmCnsImportacoes"));
    setWindowTitle(QStringLiteral("Histórico de Importações"));
    // Read only: nothing here adds or removes an entry.
    for (QAction *a : tbGeral->actions())
        if (QWidget *w = tbGeral->widgetForAction(a); w == tbNovo || w == tbExcluir)
            a->setVisible(false);
    // Hiding the actions, rather than the widgets, removes the new and delete entries from the
    // toolbar and from both menus.
    for (QAction *a : {novo1, Excluit1, mpNovo, mpExcluir})
        a->setVisible(false);
    tbAbrir->setToolTip(QStringLiteral("Mostrar a importação selecionada (Enter)"));

    qrImportacoes = new db::TSQLQuery(this);
    qrImportacoes->setObjectName(QStringLiteral("qrImportacoes"));
    // Throws through Modulo() when there is no data module, so the screen is never left half
    // built.
    qrImportacoes->SetSQLConnection(Modulo().scModulo);
    dspImportacoes = new db::TDataSetProvider(this);
    dspImportacoes->setObjectName(QStringLiteral("dspImportacoes"));
    dspImportacoes->SetDataSet(qrImportacoes);
    auto *fonte = new db::TDataSource(this);
    // The grid shows the client dataset, which the base fills through the provider from
    // qrImportacoes.
    fonte->SetDataSet(cdDados);
    cxGrid1->SetDataSource(fonte);
    cxGrid1->LimparColunas();
    for (const ColunaLista &c : kColunas)
        cxGrid1->AdicionarColuna(QLatin1String(c.campo), QString::fromUtf8(c.titulo), true);
    cxGrid1->SetRodapeVisivel(true);

    // Runs only here, once qrImportacoes exists. The same call made during the base's construction
    // returns early.
    FormCreate();
    CriarLinkGrade();
}

TdfmCnsImportacoes::~TdfmCnsImportacoes() = default;

QString TdfmCnsImportacoes::SQLSelect()
{
    const QString d = QStringLiteral("I.DT_IMPORTACAO");
    // Every %1 becomes I.DT_IMPORTACAO. Day 5, month 3, hour 9 and minute 7 come out as
    // "05/03/<year> 09:07", and the year is not padded. The raw DT_IMPORTACAO is selected too, for
    // the order.
    return QStringLiteral("select LPAD(EXTRACT(DAY FROM %1), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM %1), 2, '0') "
                          "|| '/' || EXTRACT(YEAR FROM %1) || ' ' || LPAD(EXTRACT(HOUR FROM %1), 2, '0') || ':' || "
                          "LPAD(EXTRACT(MINUTE FROM %1), 2, '0') AS DS_IMPORTACAO, I.TP_IMPORTACAO, I.NM_ARQUIVO, "
                          "I.NR_EMPRESAS, I.NR_PROPRIETARIOS, I.NR_REPETIDAS, I.NR_IGNORADAS, I.NM_USUARIO, "
                          "I.NM_ESTACAO, I.DS_IMPRESSAO, I.DT_IMPORTACAO from TB_IMPORTACAO I ")
        .arg(d);
}

// Entries imported at the same moment are ordered by their fingerprint.
QString TdfmCnsImportacoes::SQLOrdem() { return QStringLiteral(" order by I.DT_IMPORTACAO desc, I.DS_IMPRESSAO"); }

void TdfmCnsImportacoes::FormCreate()
{
    if (!qrImportacoes)  // the base's construction: the list's parts do not exist yet
        return;
    FormFiltro = QStringLiteral("TdfmPsqImportacoes");
    // The fingerprint identifies the focused row.
    CamposChave = QStringList{QStringLiteral("DS_IMPRESSAO")};
    qrImportacoes->SetSQL(SQLSelect() + SQLOrdem());
    SetQueryMaster(qrImportacoes);
    Lateral = true;
    Provider = dspImportacoes;
    SetClientMaster(cdDados);
    SetDescricaoCadastro(QStringLiteral("Histórico de Importações"));
    Titulo = QStringLiteral("Histórico de Importações");
    SubTitulo.clear();
    TdfmSuperClassePesquisar::FormCreate();
}

void TdfmCnsImportacoes::AplicarPermissoes()
{
    // Nothing to insert or delete: the rights of the base have no button to act on.
}

// Left empty so that insert and delete never run from this screen.
void TdfmCnsImportacoes::sbNovoClick() {}
void TdfmCnsImportacoes::sbExcluirClick() {}

QString TdfmCnsImportacoes::Detalhe() const
{
    QStringList linhas;
    // For example "Arquivo: " followed by the trimmed file name. A field that cannot be found is
    // not caught here.
    for (const ColunaLista &c : kColunas)
        linhas << QString::fromUtf8(c.titulo) + QStringLiteral(": ") +
                      ClientMaster()->FieldByName(QLatin1String(c.campo))->AsString().trimmed();
    return linhas.join(QLatin1Char('\n'));
}

void TdfmCnsImportacoes::mpAbrirClick()
{
    // On an empty list nothing is shown.
    if (!ListaComDados())
        return;
    ui::MostrarMensagem(Detalhe(), QStringLiteral("Importação"), ui::Icone::Informacao);
}

void RegistrarTelaImportacoes()
{
    ui::RegistrarClasse<TdfmCnsImportacoes>(QStringLiteral("TdfmCnsImportacoes"));
    // Must match the FormFiltro name set in FormCreate, which is how the base finds the search
    // form.
    ui::RegistrarClasse<TdfmPsqImportacoes>(QStringLiteral("TdfmPsqImportacoes"));
}

}  // namespace tavu
