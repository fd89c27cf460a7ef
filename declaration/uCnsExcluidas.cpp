/*
 * Lists the deletion records of declarations and restores the chosen one. The constructor replaces
 * the base screen's new, open and delete controls with a toolbar button, a menu action and a popup
 * item that all run Restaurar. It then sets up the query, provider and grid columns, and only
 * after that runs FormCreate, which hands the shared select and order to the base and names
 * TdfmPsqExcluidas as the search screen. Restaurar checks for rows, permission and confirmation,
 * runs RestaurarDeclaracao in one transaction and reopens the list.
 */
#include "declaration/uCnsExcluidas.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "declaration/ExclusaoDeclaracao.h"
#include "foundation/ArteTavu.h"
#include "foundation/uDMModulo.h"
#include "foundation/uLog.h"
#include "framework/EstiloTelas.h"
#include "framework/uFiltroColunas.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/TDBGrid.h"
#include "schema/FormasExibicao.h"
#include "session/uPermissao.h"

namespace tavu {

namespace {

struct ColunaLista
{
    const char *campo;
    const char *titulo;  // nullptr: hidden
};

// Grid columns in display order, each campo being an alias produced by SQLSelect. ID_EXCLUSAO is
// the hidden key that Restaurar reads.
const ColunaLista kColunas[] = {
    {"DS_EXCLUSAO", "Excluída em"},
    {"NM_USUARIO", "Excluída por"},
    {"NM_ESTACAO", "Estação"},
    {"NM_RAZAO_SOCIAL", "Razão Social"},
    {"NR_CNPJ_CPF", "CNPJ/CPF"},
    {"NM_FANTASIA", "Nome Fantasia"},
    {"NR_INSCRICAO_MUNICIPAL", "Insc. Municipal"},
    {"ID_EMPRESA", "Código"},
    {"ID_EXCLUSAO", nullptr},
};

// "dd/mm/aaaa hh:mm" of a timestamp, in SQL.
QString DataHora(const QString &c)
{
    // Day, month, hour and minute are padded to two digits with LPAD, while the year is not; day 5
    // shows as "05". Every %1 is filled with the same column.
    return QStringLiteral("LPAD(EXTRACT(DAY FROM %1), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM %1), 2, '0') || '/' "
                          "|| EXTRACT(YEAR FROM %1) || ' ' || LPAD(EXTRACT(HOUR FROM %1), 2, '0') || ':' || "
                          "LPAD(EXTRACT(MINUTE FROM %1), 2, '0')")
        .arg(c);
}

// Throws Erro rather than return a null module, so the constructor and Restaurar fail with a
// message.
TDMModulo &Modulo()
{
    TDMModulo *dm = DMModulo();
    if (!dm)
        throw Erro(QStringLiteral("O módulo de dados não foi criado."));
    return *dm;
}

// The search of the list: name, CNPJ/CPF (punctuation ignored) and who deleted.
class TdfmPsqExcluidas : public TdfmFiltroColunas
{
public:
    // Built on the same select and order as the list, so the filtered rows fill the same grid
    // columns.
    explicit TdfmPsqExcluidas(QWidget *parent = nullptr)
        : TdfmFiltroColunas(parent, TdfmCnsExcluidas::SQLSelect(), TdfmCnsExcluidas::SQLOrdem(),
                            {{.rotulo = QStringLiteral("Nome / Razão Social"), .expressao = QStringLiteral("X.NM_RAZAO_SOCIAL")},
                             {.rotulo = QStringLiteral("CNPJ/CPF"),
                              .expressao = QStringLiteral("X.NR_CNPJ_CPF"),
                              .tamanho = 20,
                              .somenteDigitos = true},
                             {.rotulo = QStringLiteral("Excluída por"),
                              .expressao = QStringLiteral("X.NM_USUARIO"),
                              .emQualquerParte = true}})
    {
        setObjectName(QStringLiteral("dfmPsqExcluidas"));
    }
};

}  // namespace

TdfmCnsExcluidas::TdfmCnsExcluidas(QWidget *parent) : TdfmSuperClassePesquisar(parent)
{
    setObjectName(QStringLiteral("dfmCnsExcluidas"));
    setWindowTitle(QStringLiteral("Declarações Excluídas"));

    // "Novo", "Abrir" and "Excluir" have no meaning here: "Restaurar" takes their place.
    for (QAction *a : tbGeral->actions())
        if (QWidget *w = tbGeral->widgetForAction(a); w == tbNovo || w == tbAbrir || w == tbExcluir)
            a->setVisible(false);
    for (QAction *a : {novo1, Excluit1, Abrir1, mpNovo, mpExcluir, mpAbrir})
        a->setVisible(false);
    tbRestaurar = estilo::CriarBotao(tbGeral, "tbRestaurar", QStringLiteral("&Restaurar"),
                                     QStringLiteral("Restaurar a declaração selecionada (Enter)"),
                                     arte::IconeBarra(arte::ibRestaurar), Qt::ToolButtonTextUnderIcon);
    // Inserting before the first action puts Restaurar leftmost on the toolbar; on an empty bar
    // value(0) is null and the widget is appended.
    tbGeral->insertWidget(tbGeral->actions().value(0), tbRestaurar);
    Restaurar1 = new QAction(QStringLiteral("&Restaurar"), this);
    Restaurar1->setObjectName(QStringLiteral("Restaurar1"));
    // Because the action is added to the screen itself, Ctrl+R works anywhere in this window.
    Restaurar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    Restaurar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Restaurar1);
    // Restaurar goes before "Excluir" in the Edit menu when that menu is found, and straight onto
    // the menu bar otherwise.
    if (auto *editar = mmSuperClasse->findChild<QMenu *>(QStringLiteral("Editar1")))
        editar->insertAction(Excluit1, Restaurar1);
    else
        mmSuperClasse->addAction(Restaurar1);
    mpRestaurar = estilo::AdicionarItem(mpGrid, "mpRestaurar", QStringLiteral("Restaurar"), arte::IconeBarra(arte::ibRestaurar));
    // All three triggers share this lambda, so each one runs Restaurar through ui::Proteger.
    const auto restaurar = [this] { ui::Proteger([this] { Restaurar(); }); };
    connect(tbRestaurar, &QToolButton::clicked, this, restaurar);
    connect(Restaurar1, &QAction::triggered, this, restaurar);
    connect(mpRestaurar, &QAction::triggered, this, restaurar);

    qrExcluidas = new db::TSQLQuery(this);
    qrExcluidas->setObjectName(QStringLiteral("qrExcluidas"));
    // The list runs on the module's connection, the same one Restaurar uses for its transaction.
    qrExcluidas->SetSQLConnection(Modulo().scModulo);
    dspExcluidas = new db::TDataSetProvider(this);
    dspExcluidas->setObjectName(QStringLiteral("dspExcluidas"));
    dspExcluidas->SetDataSet(qrExcluidas);
    auto *fonte = new db::TDataSource(this);
    // The grid reads cdDados rather than the query; once FormCreate hands it over, the provider
    // stands between them.
    fonte->SetDataSet(cdDados);
    cxGrid1->SetDataSource(fonte);
    cxGrid1->LimparColunas();
    // Every column is added, but only those with a title are visible.
    for (const ColunaLista &c : kColunas)
        cxGrid1->AdicionarColuna(QLatin1String(c.campo), c.titulo ? QString::fromUtf8(c.titulo) : QString(),
                                 c.titulo != nullptr);
    cxGrid1->SetRodapeVisivel(true);

    // FormCreate runs here, after the list's parts exist, and CriarLinkGrade follows it.
    FormCreate();
    CriarLinkGrade();
}

TdfmCnsExcluidas::~TdfmCnsExcluidas() = default;

QString TdfmCnsExcluidas::SQLSelect()
{
    // The left join keeps deletions that have no row in TB_EXCLUSAO_EMPRESA; for those, the
    // fantasy name and municipal registration come back null. The raw DT_EXCLUSAO is selected for
    // the ordering.
    return QStringLiteral("select ") + DataHora(QStringLiteral("X.DT_EXCLUSAO")) +
           QStringLiteral(" AS DS_EXCLUSAO, X.NM_USUARIO, X.NM_ESTACAO, X.NM_RAZAO_SOCIAL, ") +
           formas::CnpjCpf(QStringLiteral("X.NR_CNPJ_CPF")) +
           QStringLiteral(" AS NR_CNPJ_CPF, E.NM_FANTASIA, E.NR_INSCRICAO_MUNICIPAL, X.ID_EMPRESA, X.ID_EXCLUSAO, "
                          "X.DT_EXCLUSAO from TB_EXCLUSAO X left join TB_EXCLUSAO_EMPRESA E on E.ID_EXCLUSAO = "
                          "X.ID_EXCLUSAO ");
}

// Newest deletion first, with ID_EXCLUSAO breaking ties between equal times.
QString TdfmCnsExcluidas::SQLOrdem() { return QStringLiteral(" order by X.DT_EXCLUSAO desc, X.ID_EXCLUSAO desc"); }

void TdfmCnsExcluidas::FormCreate()
{
    if (!qrExcluidas)  // the base's construction: the list's parts do not exist yet
        return;
    FormFiltro = QStringLiteral("TdfmPsqExcluidas");
    CamposChave = QStringList{QStringLiteral("ID_EXCLUSAO")};
    qrExcluidas->SetSQL(SQLSelect() + SQLOrdem());
    SetQueryMaster(qrExcluidas);
    Lateral = true;
    Provider = dspExcluidas;
    SetClientMaster(cdDados);
    SetDescricaoCadastro(QStringLiteral("Declarações Excluídas"));
    Titulo = QStringLiteral("Declarações Excluídas");
    SubTitulo.clear();
    TdfmSuperClassePesquisar::FormCreate();
}

// Restoring needs the "E" permission on the dfmCnsTAVU screen, as the refusal message in Restaurar
// explains.
bool TdfmCnsExcluidas::PodeRestaurar() { return TemPermissaoNaTela(QStringLiteral("E"), QStringLiteral("dfmCnsTAVU")); }

void TdfmCnsExcluidas::AplicarPermissoes()
{
    TdfmSuperClassePesquisar::AplicarPermissoes();
    // Returns early while the restore controls do not exist yet; after that, all three follow the
    // same permission.
    if (!tbRestaurar)
        return;
    const bool pode = PodeRestaurar();
    tbRestaurar->setEnabled(pode);
    Restaurar1->setEnabled(pode);
    mpRestaurar->setEnabled(pode);
}

void TdfmCnsExcluidas::mpAbrirClick() { Restaurar(); }

// Deleting does nothing on this screen.
void TdfmCnsExcluidas::sbExcluirClick() {}

bool TdfmCnsExcluidas::Restaurar()
{
    if (!ListaComDados()) {
        ui::MostrarMensagem(QStringLiteral("Não existem declarações excluídas para restaurar !"));
        return false;
    }
    // Permission is checked here as well as by AplicarPermissoes, because mpAbrirClick calls this
    // method directly.
    if (!PodeRestaurar()) {
        ui::MostrarMensagem(QStringLiteral("Você não tem permissão para restaurar declarações: é preciso ter o direito "
                                           "de excluir declarações."),
                            QStringLiteral("Atenção"), ui::Icone::Aviso);
        return false;
    }
    // The key is read as text and converted; a non-numeric value gives 0.
    const qlonglong exclusao = ClientMaster()->FieldByName(QStringLiteral("ID_EXCLUSAO"))->AsString().toLongLong();
    const QString razao = ClientMaster()->FieldByName(QStringLiteral("NM_RAZAO_SOCIAL"))->AsString().trimmed();
    // No is the default button, and any answer other than Sim cancels.
    if (ui::MostrarMensagem(QStringLiteral("Restaurar a declaração \"%1\", excluída em %2 por %3?")
                                .arg(razao, ClientMaster()->FieldByName(QStringLiteral("DS_EXCLUSAO"))->AsString(),
                                     ClientMaster()->FieldByName(QStringLiteral("NM_USUARIO"))->AsString().trimmed()),
                            QStringLiteral("Atenção"), ui::Icone::Pergunta, ui::Botao::Sim | ui::Botao::Nao,
                            ui::Botao::Nao) != ui::Botao::Sim)
        return false;
    db::TSQLConnection *conexao = Modulo().scModulo;
    bool restaurada = false;
    try {
        conexao->StartTransaction();
        // The restoration runs under the connection's wait limit inside the transaction. The
        // commit is reached only if it returns without throwing.
        conexao->ComLimiteDeEspera([&] { RestaurarDeclaracao(conexao, exclusao); });
        conexao->Commit();
        restaurada = true;
    } catch (const std::exception &e) {
        if (conexao->InTransaction()) {
            try {
                conexao->Rollback();
            } catch (const std::exception &falha) {
                EscreverLogSemFalhar(QStringLiteral("Erro ao desfazer a restauração (dfmCnsExcluidas/Restaurar) --- "
                                                    "Erro: ") +
                                     QString::fromUtf8(falha.what()));
            }
        }
        const auto *erro = dynamic_cast<const Erro *>(&e);
        // An Erro supplies its own message; any other exception supplies its what() text.
        const QString motivo = erro ? erro->Mensagem() : QString::fromUtf8(e.what());
        EscreverLogSemFalhar(QStringLiteral("Restauração recusada (dfmCnsExcluidas/Restaurar) --- ") + motivo);
        ui::MostrarMensagem(motivo, QStringLiteral("Atenção"), ui::Icone::Aviso);
    }
    // The list is reopened whether or not the restore succeeded, so it reflects the database after
    // the commit or the rollback.
    ClientMaster()->Close();
    ClientMaster()->Open();
    if (restaurada) {
        EscreverLogSemFalhar(QStringLiteral("Declaração restaurada: ") + razao + QStringLiteral(" (dfmCnsExcluidas)"));
        stStatus->setText(QStringLiteral("Declaração restaurada: ") + razao);
        stStatus->show();
    }
    return restaurada;
}

void RegistrarTelaExcluidas()
{
    // Registers both screens by class name, and FormFiltro names the search screen by the string
    // given here.
    ui::RegistrarClasse<TdfmCnsExcluidas>(QStringLiteral("TdfmCnsExcluidas"));
    ui::RegistrarClasse<TdfmPsqExcluidas>(QStringLiteral("TdfmPsqExcluidas"));
}

}  // namespace tavu
