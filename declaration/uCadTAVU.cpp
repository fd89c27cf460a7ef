#include "declaration/uCadTAVU.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "foundation/uDMModulo.h"
#include "foundation/uFuncoes.h"
#include "foundation/uFuncoesDB.h"
#include "framework/EstiloTelas.h"
#include "framework/uFrmCNAE.h"
#include "platform/db/DB.h"
#include "platform/db/TMemTable.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"

namespace tavu {

namespace {

void Ligar(db::TSQLQuery *&q, db::TDataSetProvider *&p, db::TClientDataSet *&c, db::TDataSource *&s, QObject *dono,
           const QString &nome, const QStringList &sql, db::TSQLConnection *conexao)
{
    q = new db::TSQLQuery(dono);
    q->setObjectName(QStringLiteral("qr") + nome);
    q->SetSQLConnection(conexao);
    q->SetSQL(sql);
    p = new db::TDataSetProvider(dono);
    p->setObjectName(QStringLiteral("dsp") + nome);
    p->SetDataSet(q);
    // Key only: two workstations saving one declaration end with the last save, whole.
    p->SetUpdateMode(db::upWhereKeyOnly);
    c = new db::TClientDataSet(dono);
    c->setObjectName(QStringLiteral("cd") + nome);
    c->SetProvider(p);
    s = new db::TDataSource(dono);
    s->setObjectName(QStringLiteral("ds") + nome);
    s->SetDataSet(c);
}

db::TSQLQuery *Consulta(QObject *dono, const char *nome, db::TSQLConnection *conexao, const QString &sql = QString())
{
    auto *q = new db::TSQLQuery(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetSQLConnection(conexao);
    if (!sql.isEmpty())
        q->SetSQL(sql);
    return q;
}

}  // namespace

TdfmCadTAVU::TdfmCadTAVU(QWidget *parent) : TdfmSuperClasseCadastro(parent)
{
    setObjectName(QStringLiteral("dfmCadTAVU"));
    setWindowTitle(QStringLiteral("Dados Formulário"));
    resize(1024, 750);
    CriarDados();
    CriarTabelasMemoria();

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(6);
    CriarSideBar();
    corpo->addWidget(pnlSideBar);
    auto *direita = new QVBoxLayout;
    direita->setSpacing(4);
    pnlPaginas = new QStackedWidget(pnlDados);
    pnlPaginas->setObjectName(QStringLiteral("pnlPaginas"));
    pnlPaginas->addWidget(CriarPaginaIdentificacao());
    pnlPaginas->addWidget(CriarPaginaAtividade());
    pnlPaginas->addWidget(CriarPaginaLogradouro());
    pnlPaginas->addWidget(CriarPaginaContador());
    pnlPaginas->addWidget(CriarPaginaProprietario());
    direita->addWidget(pnlPaginas, 1);
    direita->addWidget(CriarBarraNavegacao());
    corpo->addLayout(direita, 1);
    LayoutDados()->setContentsMargins(4, 4, 4, 4);
    LayoutDados()->addLayout(corpo, 1);

    sbSalvar->setText(QStringLiteral("Sal&var Informações"));
    sbExcluir->setText(QStringLiteral("&Excluir"));
    sbSair->setText(QStringLiteral("&Sair"));
    sbAlterar->hide();
    sbImprimir->hide();
    CriarHistorico();
    LigarEventos();
    LigarNormalizacao();
    LigarPassagemDePagina();
    SetKeyPreview(true);
    FormCreate();
}

TdfmCadTAVU::~TdfmCadTAVU()
{
    // The children go after this body: none of their signals may reach the editor's handlers then.
    dsProprietario->OnStateChange = nullptr;
    dsAtividade->OnStateChange = nullptr;
    dsAtividade->OnDataChange = nullptr;
    frmCNAE1->OnEnter = nullptr;
    frmCNAE1->OnExitID = nullptr;
    cdAtividade->AfterOpen = nullptr;
    cdAtividade->BeforePost = nullptr;
    mdAtividade->BeforePost = nullptr;
    mdProp->BeforePost = nullptr;
    cdProprietario->BeforePost = nullptr;
    tvProp->AntesDeSairDoRegistro = nullptr;
    tvAtividade->AntesDeSairDoRegistro = nullptr;
    const auto filhos = findChildren<QObject *>();
    for (QObject *o : filhos)
        o->disconnect(this);
}

void TdfmCadTAVU::FormCreate()
{
    SetConnect(DMModulo()->scModulo);
    SetTabela(QStringLiteral("tb_empresa"));
    CamposChave = {QStringLiteral("id_empresa")};
    TiposChave = {QString()};
    SetKeyFieldSeqPla(QStringLiteral("id_empresa"));
    SetDescricaoCadastro(QStringLiteral("Cadastro de Empresas"));
    SetNomeFormMenu(QStringLiteral("dfmCnsTAVU"));
    TdfmSuperClasseCadastro::FormCreate();
}

void TdfmCadTAVU::CriarDados()
{
    db::TSQLConnection *con = DMModulo()->scModulo;
    dspDados->SetUpdateMode(db::upWhereKeyOnly);
    Ligar(qrProprietario, dspProprietario, cdProprietario, dsProprietario, this, QStringLiteral("Proprietario"),
          {QStringLiteral("SELECT * FROM TB_PROPRIETARIO E"), QStringLiteral("WHERE E.ID_EMPRESA=:ID_EMPRESA"),
           QStringLiteral("ORDER BY E.ID_PROPRIETARIO")},
          con);
    Ligar(qrAtividade, dspAtividade, cdAtividade, dsAtividade, this, QStringLiteral("Atividade"),
          {QStringLiteral("SELECT EC.*, C.DS_CNAE FROM TB_EMPRESA_CNAE EC, TB_CNAE C"),
           QStringLiteral("WHERE EC.ID_CNAE = C.ID_CNAE AND EC.ID_EMPRESA=:ID_EMPRESA"),
           QStringLiteral("ORDER BY EC.CD_SEQUENCIA")},
          con);
    dspAtividade->SetUpdateTableName(QStringLiteral("TB_EMPRESA_CNAE"));
    Ligar(qrAlteracao, dspAlteracao, cdAlteracao, dsAlteracao, this, QStringLiteral("Alteracao"),
          {QStringLiteral("SELECT * FROM TB_ALTERACAO A WHERE A.ID_EMPRESA=:ID_EMPRESA")}, con);
    Ligar(qrEventoAlteracao, dspEventoAlteracao, cdEventoAlteracao, dsEventoAlteracao, this,
          QStringLiteral("EventoAlteracao"),
          {QStringLiteral("SELECT * FROM TB_EVENTO_ALTERACAO EA"), QStringLiteral("WHERE EA.ID_ALTERACAO = :ID_ALTERACAO")},
          con);
    Ligar(qrEvento, dspEvento, cdEvento, dsEvento, this, QStringLiteral("Evento"), {QStringLiteral("SELECT * FROM TB_EVENTO E")},
          con);
    qrAtuacao = Consulta(this, "qrAtuacao", con, QStringLiteral("SELECT * FROM TB_ATUACAO"));
    qrCampos = Consulta(this, "qrCampos", con);
    qrAux = Consulta(this, "qrAux", con);

    for (db::TSQLQuery *q : {qrProprietario, qrAtividade, qrAlteracao, qrEventoAlteracao, qrEvento})
        AnexarConsulta(q);
    for (db::TClientDataSet *c : {cdProprietario, cdAtividade, cdAlteracao, cdEventoAlteracao, cdEvento})
        AnexarCliente(c);
    for (db::TDataSource *s : {dsProprietario, dsAlteracao, dsEventoAlteracao, dsEvento})
        AnexarFonte(s);

    // The catalogue description is shown only; the replay and the apply never write it.
    cdAtividade->AfterOpen = [this](db::TDataSet *ds) {
        cdDadosAfterOpen(ds);
        if (db::TField *f = ds->FindField(QStringLiteral("DS_CNAE")))
            f->SetProviderFlags({});
    };
    cdAtividade->BeforePost = [this](db::TDataSet *ds) {
        GuardarAtividade(ds);
        ds->FieldByName(QStringLiteral("ID_EMPRESA"))
            ->SetAsString(cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString());
    };
}

void TdfmCadTAVU::CriarTabelasMemoria()
{
    mdProp = new db::TMemTable(this);
    mdProp->setObjectName(QStringLiteral("mdProp"));
    mdProp->AddField(QStringLiteral("id_proprietario"), db::ftString);
    mdProp->AddField(QStringLiteral("NM_PROPRIETARIO"), db::ftString, 100);
    mdProp->AddField(QStringLiteral("NM_MAE_PROP"), db::ftString, 100);
    mdProp->AddField(QStringLiteral("DS_ESTADO_CIVIL_PROP"), db::ftString, 50);
    mdProp->AddField(QStringLiteral("NR_CNPJCPF_PROP"), db::ftString, 15);
    mdProp->AddField(QStringLiteral("DS_LOGRADOURO_PROP"), db::ftString, 150);
    mdProp->AddField(QStringLiteral("NR_LOGRADOURO_PROP"), db::ftString);
    mdProp->AddField(QStringLiteral("DS_COMPLEMENTO_PROP"), db::ftString, 100);
    mdProp->AddField(QStringLiteral("NR_CEP_PROP"), db::ftString, 10);
    mdProp->AddField(QStringLiteral("NR_TELEFONE_PROP"), db::ftString);
    mdProp->AddField(QStringLiteral("NM_BAIRRO_PROP"), db::ftString, 100);
    mdProp->AddField(QStringLiteral("NM_CIDADE_PROP"), db::ftString, 100);
    mdProp->AddField(QStringLiteral("UF_CIDADE_PROP"), db::ftString, 2);
    mdProp->AddField(QStringLiteral("DT_NASCIMENTO_PROP"), db::ftDate);
    mdProp->AddField(QStringLiteral("DS_EMAIL_PROPRIETARIO"), db::ftString, 60);

    mdAtividade = new db::TMemTable(this);
    mdAtividade->setObjectName(QStringLiteral("mdAtividade"));
    mdAtividade->AddField(QStringLiteral("ID_CNAE"), db::ftString);
    mdAtividade->AddField(QStringLiteral("ID_EMPRESA"), db::ftString);
    // The catalogue's descriptions run to 250 characters (the longest delivered one has 178).
    mdAtividade->AddField(QStringLiteral("DS_CNAE"), db::ftString, 250);
    mdAtividade->AddField(QStringLiteral("IN_PRINCIPAL"), db::ftString, 1);
    mdAtividade->AddField(QStringLiteral("CD_SEQUENCIA"), db::ftInteger);

    mdAlteracao = new db::TMemTable(this);
    mdAlteracao->setObjectName(QStringLiteral("mdAlteracao"));
    mdAlteracao->AddField(QStringLiteral("ID_ALTERACAO"), db::ftInteger);
    mdAlteracao->AddField(QStringLiteral("DT_ALTERACAO"), db::ftDateTime);
    mdAlteracao->AddField(QStringLiteral("TP_ALTERACAO"), db::ftString);
    mdAlteracao->AddField(QStringLiteral("ID_EMPRESA"), db::ftInteger);

    mdEventoAlteracao = new db::TMemTable(this);
    mdEventoAlteracao->setObjectName(QStringLiteral("mdEventoAlteracao"));
    mdEventoAlteracao->AddField(QStringLiteral("ID_EVENTO"), db::ftInteger);
    mdEventoAlteracao->AddField(QStringLiteral("ID_ALTERACAO"), db::ftInteger);
    mdEventoAlteracao->AddField(QStringLiteral("DT_EVENTO"), db::ftDate);
}

namespace {

// The fields a query of the declaration's children reads, as the database describes them (type,
// width, NOT NULL), taken from an open that finds no row.
QList<db::TFieldDef> CamposDoBanco(db::TSQLQuery *consulta)
{
    consulta->Close();
    consulta->ParamByName(QStringLiteral("ID_EMPRESA")).SetAsLargeInt(-1);
    consulta->Open();
    QList<db::TFieldDef> defs = consulta->FieldDefsAtuais();
    consulta->Close();
    for (db::TFieldDef &d : defs) {
        d.origem.clear();
        d.flags = {};
    }
    return defs;
}

}  // namespace

void TdfmCadTAVU::DefinirTabelasMemoria()
{
    // A new declaration's owners and activities are copied into these columns when it is saved:
    // held to the same widths, the editors refuse overlong text while it is typed, as they do on a
    // saved declaration, instead of the save failing on it.
    mdProp->Close();
    QList<db::TFieldDef> proprietario = CamposDoBanco(qrProprietario);
    // An owner taken from the Receita's register is kept with its name alone until the clerk
    // completes it; the owner rules (Gravar, a move off the row, the save) demand the rest.
    for (db::TFieldDef &d : proprietario)
        if (d.nome.compare(QLatin1String("ID_PROPRIETARIO"), Qt::CaseInsensitive) != 0)
            d.requerido = false;
    mdProp->FieldDefs() = proprietario;
    mdAtividade->Close();
    QList<db::TFieldDef> atividade = CamposDoBanco(qrAtividade);
    for (db::TFieldDef &d : atividade) {
        // No company key until the save; the description is only shown.
        if (d.nome.compare(QLatin1String("ID_EMPRESA"), Qt::CaseInsensitive) == 0 ||
            d.nome.compare(QLatin1String("DS_CNAE"), Qt::CaseInsensitive) == 0)
            d.requerido = false;
    }
    mdAtividade->FieldDefs() = atividade;
}

bool TdfmCadTAVU::Incluir() { return TdfmSuperClasseCadastro::Incluir(); }

void TdfmCadTAVU::FormShow()
{
    // Read before the row itself: a save by another workstation in between then shows as a change
    // (the clerk reopens once too often) rather than going unnoticed.
    m_versaoLida = -1;
    bool numero = false;
    if (!Novo() && !ValoresChave.isEmpty())
        ValoresChave.first().toLongLong(&numero);
    if (numero)
        m_versaoLida = VersaoGravada(ValoresChave.first());
    TdfmSuperClasseCadastro::FormShow();
    if (!Novo() && (ValoresChave.isEmpty() || cdDados->IsEmpty()))
        return;  // nothing to show (the base has told the user when the key was missing)
    m_cnpjsOferecidos.clear();
    m_sociosAConferir.clear();
    // The exits run below each redraw the markers for a state the opening has not finished
    // setting; they are drawn once, at the end.
    struct Adiar {
        bool &adiado;
        explicit Adiar(bool &a) : adiado(a) { adiado = true; }
        ~Adiar() { adiado = false; }
    } adiar(m_marcadoresAdiados);
    m_retratoAntes.clear();
    m_origemHistorico.clear();
    TipoPessoa = QStringLiteral("F");
    ExigeCNPJ = ExigeContador = ContadorInformado = ObrigatoriosComContador = false;
    qDeleteAll(MarcadoresObrigatorios);
    MarcadoresObrigatorios.clear();
    // The events' catalogue (cdEvento) is shown nowhere in the editor: it is not read on opening.
    MontarFormasAtuacao();
    OrdenarTabulacaoFormas();

    if (Novo()) {
        DefinirTabelasMemoria();
        dsProprietario->SetDataSet(mdProp);
        dsAtividade->SetDataSet(mdAtividade);
        dsAlteracao->SetDataSet(mdAlteracao);
        dsEventoAlteracao->SetDataSet(mdEventoAlteracao);
        for (db::TMemTable *m : {mdProp, mdAtividade, mdAlteracao, mdEventoAlteracao}) {
            m->Close();
            m->Open();
        }
        if (cdDados->State() == db::dsInsert || cdDados->State() == db::dsEdit) {
            cdDados->FieldByName(QStringLiteral("PS_OPERACAO_LOCAL"))->SetAsString(QStringLiteral("S"));
            cdDados->FieldByName(QStringLiteral("HR_FUNC_SEG_SEXTA_MANHA_INI"))->Clear();
        }
        edCNPJ->SetEditMask(MascaraCPF());
        TipoPessoa = QStringLiteral("F");
    } else {
        const QString id = cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
        cdAlteracao->Close();
        cdAlteracao->ParamByName(QStringLiteral("ID_EMPRESA")).SetAsString(id);
        cdAlteracao->Open();
        cdAlteracao->First();
        if (!cdAlteracao->IsEmpty())
            cdAlteracao->Edit();
        cdEventoAlteracao->Close();
        cdEventoAlteracao->ParamByName(QStringLiteral("ID_ALTERACAO"))
            .SetAsString(cdAlteracao->IsEmpty() ? QStringLiteral("0")
                                                : cdAlteracao->FieldByName(QStringLiteral("ID_ALTERACAO"))->AsString());
        cdEventoAlteracao->Open();
        cdProprietario->Close();
        cdProprietario->ParamByName(QStringLiteral("ID_EMPRESA")).SetAsString(id);
        cdProprietario->Open();
        cdAtividade->Close();
        cdAtividade->ParamByName(QStringLiteral("ID_EMPRESA")).SetAsString(id);
        cdAtividade->Open();
        cdAtividade->First();
        // The history's picture of the declaration before any save: the rows just read, with the
        // company row's values as read whatever the steps below put in its edit.
        m_retratoAntes = RetratoDosDados(true);
        dsProprietario->SetDataSet(cdProprietario);
        dsAtividade->SetDataSet(cdAtividade);
        dsAlteracao->SetDataSet(cdAlteracao);
        dsEventoAlteracao->SetDataSet(cdEventoAlteracao);
        dsAtividadeDataChange(nullptr);  // the first activity's description, as read with it

        const QString doc = cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString().trimmed();
        const bool cnpj = doc.size() >= 12;
        edCNPJ->SetEditMask(cnpj ? MascaraCNPJ() : MascaraCPF());
        TipoPessoa = cnpj ? QStringLiteral("J") : QStringLiteral("F");
        ExigeCNPJ = cdDados->FieldByName(QStringLiteral("TP_CONTRIBUITE"))->AsString() != QLatin1String("OUTROS");
        edCNPJExit();
        edCNPJPropExit();
        Alterar();
        rgTipoContribuinteExit();
    }
    HabilitarBotoesProprietario(dsProprietario->State() == db::dsBrowse);
    HabilitarBotoesAtividade(dsAtividade->State() == db::dsBrowse);
    edInscMun->setEnabled(true);
    dxSideBar1ItemClick(0);
    m_marcadoresAdiados = false;
    MarcarObrigatorios();
    ContadorInformado = false;
    // "Salvar Informações" always validates and writes an opened declaration; leaving asks only when
    // something differs from this picture of it.
    Modificado = true;
    m_retratoInicial = Retrato();
}

void TdfmCadTAVU::sbSalvarClick()
{
    // No command code: the base's save asks nothing and leaves the closing to us.
    if (Salvar())
        FecharSemPerguntar();
}

void TdfmCadTAVU::AvisoAtencao(const QString &texto)
{
    ui::MostrarMensagem(texto, QStringLiteral("Atenção"), ui::Icone::Aviso);
}

}  // namespace tavu
