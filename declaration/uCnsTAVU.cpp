#include "declaration/uCnsTAVU.h"

#include <QLabel>
#include <QTimer>

#include "declaration/ExclusaoDeclaracao.h"
#include "declaration/uRelTAVU.h"
#include "foundation/uDMModulo.h"
#include "foundation/uLog.h"
#include "framework/EstiloTelas.h"
#include "framework/uSuperClasseCadastro.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "schema/FormasExibicao.h"

namespace tavu {

namespace {

struct ColunaLista
{
    const char *campo;
    const char *titulo;  // nullptr: hidden
};

// The grid: the formatted name wins where the statement repeats one (NR_CEP is "00000-000").
const ColunaLista kColunas[] = {
    {"NR_INSCRICAO_MUNICIPAL", "Insc. Municipal"},
    {"NR_CNPJ_CPF", "CNPJ/CPF"},
    {"DT_ABERTURA", "Data Abertura"},
    {"NR_INSCRICAO_ESTADUAL", "Insc. Est."},
    {"DS_REGISTRO_JUNTA", "Junta Registro"},
    {"DT_REGISTRO_JUNTA", "Data Registro"},
    {"NM_RAZAO_SOCIAL", "Razão Social"},
    {"NM_FANTASIA", "Nome Fantasia"},
    {"DS_EMAIL", "e-Mail"},
    {"DS_ATIVIDADE_ECONOMICA", "Atividade Econômica"},
    {"DS_LOGRADOURO", "Logradouro"},
    {"NR_LOGRADOURO", "Nro"},
    {"NM_BAIRRO", "Bairro"},
    {"DS_AREA", "Área"},
    {"DS_COMPLEMENTO", "Complemento"},
    {"NR_CEP", "CEP"},
    {"NR_TELEFONE", "Fone"},
    {"NR_FAX", "Fax"},
    {"NM_CIDADE", "Cidade"},
    {"UF_CIDADE", "UF"},
    {"NR_INSCRICAO", "Inscrição"},
    {"NR_QUADRA", "Quadra"},
    {"NR_LOTE", "Lote"},
    {"NM_CONTADOR", "Nome Contador"},
    {"NR_CRC_CONTADOR", "CRC Cont."},
    {"DS_LOGRADOURO_CONTADOR", "Logradouro Cont."},
    {"NR_LOGRADOURO_CONTADOR", "Nro Log. Cont"},
    {"NM_BAIRRO_CONTADOR", "Bairro Cont."},
    {"DS_COMPLEMENTO_CONTADOR", "Complemento Cont."},
    {"NR_CEP_CONTADOR", "CEP Cont."},
    {"DS_EMAIL_CONTADOR", "e-Mail Cont."},
    {"NR_FONE_CONTADOR", "Fone Cont."},
    {"NM_CIDADE_CONTADOR", "Cidade Cont."},
    {"UF_CIDADE_CONTADOR", "UF Cont."},
    {"DS_OBSERVACAO_CONTADOR", "Obs. Cont."},
    {"TPPESSOA", nullptr},
    {"ID_EMPRESA", nullptr},
};

// Rows read when the list opens: more than any screen shows.
constexpr int kPrimeiraParte = 200;

// Children of a declaration, deleted after its company row. The events hang on the change
// records, so they go first; otherwise they would be left pointing at nothing.

TDMModulo &Modulo()
{
    TDMModulo *dm = DMModulo();
    if (!dm)
        throw Erro(QStringLiteral("O módulo de dados não foi criado."));
    return *dm;
}

// The key as read from the grid is an integer column's text; anything else is refused.
qlonglong ChaveNumerica(const QString &chave)
{
    bool ok = false;
    const qlonglong n = chave.toLongLong(&ok);
    if (!ok)
        throw Erro(QStringLiteral("Chave de declaração inválida: '%1'").arg(chave));
    return n;
}

}  // namespace

TdfmCnsTAVU::TdfmCnsTAVU(QWidget *parent) : TdfmSuperClassePesquisar(parent)
{
    setObjectName(QStringLiteral("dfmCnsTAVU"));
    setWindowTitle(QStringLiteral("Cadastro"));

    timeFechar = new QTimer(this);
    timeFechar->setObjectName(QStringLiteral("timeFechar"));
    timeFechar->setInterval(100);
    connect(timeFechar, &QTimer::timeout, this, [this] { ui::Proteger([this] { timeFecharTimer(); }); });

    rpTAVU = new TRelTAVU(Modulo().scModulo, this);
    rpTAVU->setObjectName(QStringLiteral("rpTAVU"));

    MontarColunas();
    FormCreate();
    CriarLinkGrade();
    connect(cdDados, &db::TClientDataSet::LeituraInterrompida, this, [this](const QString &mensagem) {
        EscreverLogSemFalhar(QStringLiteral("Erro ao ler a lista de declarações (dfmCnsTAVU) --- Erro: ") + mensagem);
        ui::MostrarMensagem(QStringLiteral("A leitura das declarações foi interrompida:\n") + mensagem,
                            QStringLiteral("Atenção"), ui::Icone::Erro);
    });
}

TdfmCnsTAVU::~TdfmCnsTAVU()
{
    // The module's data source outlives the list: give it back its module query.
    if (TDMModulo *dm = DMModulo(); dm && dm->dsEmpresa->DataSet() == cdDados)
        dm->dsEmpresa->SetDataSet(dm->qrEmpresa);
}

QString TdfmCnsTAVU::ColunasLista() { return formas::ColunasLista(QStringLiteral("e")); }

QString TdfmCnsTAVU::SQLLista()
{
    return QStringLiteral("select ") + ColunasLista() + QStringLiteral(" from tb_empresa e ");
}

void TdfmCnsTAVU::Restringir(const QString &condicao, const QList<QPair<QString, QVariant>> &parametros,
                             const QString &descricao)
{
    db::TSQLQuery *q = QueryMaster();
    q->Close();
    q->SetSQL(SQLLista() + QStringLiteral(" where ") + condicao);
    for (const auto &[nome, valor] : parametros)
        q->ParamByName(nome).SetValue(valor);
    stStatus->setText(descricao);
    stStatus->setVisible(!descricao.isEmpty());
}

void TdfmCnsTAVU::FormCreate()
{
    TDMModulo &dm = Modulo();
    FormCadastro = QStringLiteral("TdfmCadTAVU");
    FormFiltro = QStringLiteral("TdfmPsqTAVU");
    CamposChave = QStringList{QStringLiteral("id_empresa")};
    dm.qrEmpresa->Close();
    dm.qrEmpresa->SetSQL(SQLLista());
    SetQueryMaster(dm.qrEmpresa);
    Lateral = true;
    Provider = dm.dspEmpresa;
    SetClientMaster(cdDados);
    // A large city keeps up to a million declarations: the list shows its first rows at once and
    // reads the rest from the event loop while the clerk works.
    cdDados->SetPacoteLinhas(kPrimeiraParte);
    cdDados->SetLeituraAoFundo(true);
    dm.dsEmpresa->SetDataSet(cdDados);
    cxGrid1->SetDataSource(dm.dsEmpresa);
    SetDescricaoCadastro(QStringLiteral("TAVUs"));
    Titulo = QStringLiteral("Lista de TAVUs");
    SubTitulo.clear();
    AbreFiltro = false;
    AbreNovo = false;
    TdfmSuperClassePesquisar::FormCreate();
}

void TdfmCnsTAVU::MontarColunas()
{
    cxGrid1->LimparColunas();
    // All at once: added one by one, the grid laid itself out and rebuilt its filter bar per column.
    QList<ui::TColunaGrid> colunas;
    for (const ColunaLista &c : kColunas) {
        ui::TColunaGrid coluna;
        coluna.FieldName = QLatin1String(c.campo);
        coluna.Caption = c.titulo ? QString::fromUtf8(c.titulo) : QString();
        coluna.Visible = c.titulo != nullptr;
        colunas << coluna;
    }
    cxGrid1->AdicionarColunas(colunas);
    cxGrid1->SetRodapeVisivel(true);
}

void TdfmCnsTAVU::FormShow()
{
    // In new-declaration mode the list closes with the editor: its rows would never be seen, so
    // they are not read (nor read again after the save).
    if (!AbreNovo || AbreFiltro)
        TdfmSuperClassePesquisar::FormShow();
    if (!AbreNovo)
        return;
    // The list closes after the editor whatever happened inside it.
    try {
        Novo();
    } catch (...) {
        timeFechar->start();
        throw;
    }
    timeFechar->start();
}

void TdfmCnsTAVU::DepoisAbrirCadastro(TdfmSuperClasseCadastro *editor)
{
    m_chaveGravada.clear();
    m_razaoGravada.clear();
    db::TClientDataSet *dados = editor->cdDados;
    if (!editor->OcorreuManutencao() || !dados || !dados->Active() || dados->IsEmpty())
        return;
    const QString chave = dados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
    // A declaration deleted from inside the editor is not "saved".
    if (chave.isEmpty() || !EmpresaExiste(chave))
        return;
    m_chaveGravada = chave;
    m_razaoGravada = dados->FieldByName(QStringLiteral("NM_RAZAO_SOCIAL"))->AsString().trimmed();
}

bool TdfmCnsTAVU::AbrirCadastro(QChar status)
{
    m_chaveGravada.clear();
    const bool resultado = TdfmSuperClassePesquisar::AbrirCadastro(status);
    if (!m_chaveGravada.isEmpty()) {
        if (ClientMaster() && ClientMaster()->Active())
            ClientMaster()->Locate(QStringLiteral("ID_EMPRESA"), ChaveNumerica(m_chaveGravada));
        stStatus->setText(QStringLiteral("Declaração gravada: ") + m_razaoGravada);
        stStatus->show();
    }
    return resultado;
}

void TdfmCnsTAVU::timeFecharTimer()
{
    timeFechar->stop();
    sbSairClick();
}

void TdfmCnsTAVU::sbExcluirClick()
{
    if (!ListaComDados()) {
        ui::MostrarMensagem(QStringLiteral("Não existem dados para serem excluídos !"));
        return;
    }
    ExcluirDeclaracao();
}

bool TdfmCnsTAVU::EmpresaExiste(const QString &chave) const
{
    db::TSQLQuery consulta;
    consulta.SetSQLConnection(Modulo().scModulo);
    consulta.SetSQL(QStringLiteral("SELECT ID_EMPRESA FROM TB_EMPRESA WHERE ID_EMPRESA = :ID_EMPRESA"));
    consulta.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(ChaveNumerica(chave));
    consulta.Open();
    return !consulta.IsEmpty();
}

bool TdfmCnsTAVU::ExcluirDeclaracao()
{
    const QString chave = ClientMaster()->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
    db::TSQLConnection *conexao = Modulo().scModulo;
    // The editor removes the declaration whole and joins the transaction in progress: the list's
    // re-reading and the deletion are undone together.
    const bool propria = !conexao->InTransaction();
    if (propria)
        conexao->StartTransaction();
    bool excluida = false;
    try {
        OcorreuExclusao = false;
        // Not removed: the user declined or the database refused (the editor has said why). Removed:
        // whatever the editor left of it goes in the same transaction.
        if (Excluir()) {
            if (EmpresaExiste(chave))
                throw ErroBanco(QStringLiteral("A declaração continuava no banco de dados depois da exclusão."));
            RemoverDeclaracao(conexao, ChaveNumerica(chave));
            excluida = true;
        }
        if (propria)
            excluida ? conexao->Commit() : conexao->Rollback();
    } catch (const std::exception &e) {
        if (propria && conexao->InTransaction()) {
            try {
                conexao->Rollback();
            } catch (const std::exception &falha) {
                EscreverLogSemFalhar(QStringLiteral("Erro ao desfazer a exclusão (dfmCnsTAVU/ExcluirDeclaracao) --- Erro: ") +
                                     QString::fromUtf8(falha.what()));
            }
        }
        excluida = false;
        EscreverLogSemFalhar(QStringLiteral("Erro ao excluir a declaração (dfmCnsTAVU/ExcluirDeclaracao) --- Erro: ") +
                             QString::fromUtf8(e.what()));
        ui::MostrarMensagem(MensagemExclusaoRecusada(QString::fromUtf8(e.what())), QStringLiteral("Atenção"),
                            ui::Icone::Erro);
    }
    if (!excluida && OcorreuExclusao) {
        // The list was re-read inside the transaction that was undone: read it again.
        OcorreuExclusao = false;
        ClientMaster()->Close();
        ClientMaster()->Open();
        ClientMaster()->Locate(QStringLiteral("ID_EMPRESA"), ChaveNumerica(chave));
    }
    return excluida;
}

void TdfmCnsTAVU::sbImprimirClick()
{
    Imprimir();
    rpTAVU->Imprimir(Modulo().dsEmpresa->DataSet(), this);
}

}  // namespace tavu
