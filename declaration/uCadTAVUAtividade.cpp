// The activity sub-form (CNAE codes with the main-activity flag) and the forms of operation.
#include <QCheckBox>
#include <QSet>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include "declaration/CamposCadTAVU.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uFuncoesDB.h"
#include "framework/uFrmCNAE.h"
#include "platform/db/DB.h"
#include "platform/db/TMemTable.h"
#include "platform/os/Erro.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"

namespace tavu {

namespace {
constexpr int kColunaAtuacao = 340;
}

QWidget *TdfmCadTAVU::CriarSubformAtividade(QWidget *pai)
{
    auto *grupo = new QGroupBox(QStringLiteral("Atividade"), pai);
    grupo->setObjectName(QStringLiteral("gbAtividadeCNAE"));
    auto *l = new QHBoxLayout(grupo);
    l->setContentsMargins(8, 4, 8, 4);
    auto *esquerda = new QVBoxLayout;
    auto *linha = new QHBoxLayout;
    frmCNAE1 = new TfrmCNAE(grupo);
    frmCNAE1->setObjectName(QStringLiteral("frmCNAE1"));
    frmCNAE1->edID->SetDataSource(dsAtividade);
    frmCNAE1->edID->SetDataField(QStringLiteral("ID_CNAE"));
    linha->addWidget(frmCNAE1, 1);
    cbPrincipal = new ui::TDBCheckBox(QStringLiteral("Principal"), grupo);
    cbPrincipal->setObjectName(QStringLiteral("cbPrincipal"));
    cbPrincipal->SetDataSource(dsAtividade);
    cbPrincipal->SetDataField(QStringLiteral("IN_PRINCIPAL"));
    linha->addWidget(cbPrincipal, 0, Qt::AlignBottom);
    esquerda->addLayout(linha);
    tvAtividade = new ui::TDBGrid(grupo);
    tvAtividade->setObjectName(QStringLiteral("tvAtividade"));
    tvAtividade->SetDataSource(dsAtividade);
    tvAtividade->AdicionarColuna(QStringLiteral("CD_SEQUENCIA"), QString(), false);
    tvAtividade->AdicionarColuna(QStringLiteral("ID_CNAE"), QStringLiteral("CNAE"), true, 90);
    ui::TColunaGrid principal;
    principal.FieldName = QStringLiteral("IN_PRINCIPAL");
    principal.Caption = QStringLiteral("Principal");
    principal.Width = 75;
    principal.Textos = {{QStringLiteral("S"), QStringLiteral("Sim")}, {QStringLiteral("N"), QStringLiteral("Não")}};
    tvAtividade->AdicionarColuna(principal);
    // The description fills the grid; a longer one is elided, whole in its tip.
    ui::TColunaGrid descricao;
    descricao.FieldName = QStringLiteral("DS_CNAE");
    descricao.Caption = QStringLiteral("Descrição");
    descricao.Width = 250;
    descricao.Elastica = true;
    tvAtividade->AdicionarColuna(descricao);
    tvAtividade->setMinimumHeight(90);
    esquerda->addWidget(tvAtividade, 1);
    l->addLayout(esquerda, 1);

    // Mnemonics free on this page: every other letter of "Cancelar" belongs to the side bar, the
    // button bar or the menu bar, while "R" of "Repetir endereço" lives on another page.
    auto *botoes = new QVBoxLayout;
    botoes->setContentsMargins(0, 16, 0, 0);
    btnIncluirAtividade =
        cadtavu::BotaoSubForm(grupo, "btnIncluirAtividade", QStringLiteral("N&ovo"), QStringLiteral("Novo Registro"));
    btnExcluirAtividade = cadtavu::BotaoSubForm(grupo, "btnExcluirAtividade", QStringLiteral("Excl&uir"),
                                                QStringLiteral("Excluir Registro"));
    btnConfirmarAtividade = cadtavu::BotaoSubForm(grupo, "btnConfirmarAtividade", QStringLiteral("&Gravar"),
                                                  QStringLiteral("Gravar Registro"));
    btnCancelarAtividade =
        cadtavu::BotaoSubForm(grupo, "btnCancelarAtividade", QStringLiteral("Cancela&r"), QStringLiteral("Cancelar"));
    btnConfirmarAtividade->setEnabled(false);
    btnCancelarAtividade->setEnabled(false);
    for (QPushButton *b : {btnIncluirAtividade, btnExcluirAtividade, btnConfirmarAtividade, btnCancelarAtividade})
        botoes->addWidget(b);
    botoes->addStretch(1);
    l->addLayout(botoes);

    // Leaving an activity being typed by a move in the grid confirms it as "Gravar" does, or stays.
    tvAtividade->AntesDeSairDoRegistro = [this] { return btnConfirmarAtividadeClick(); };
    mdAtividade->BeforePost = [this](db::TDataSet *dados) { GuardarAtividade(dados); };
    for (db::TDataSet *dados : std::initializer_list<db::TDataSet *>{mdAtividade, cdAtividade})
        dados->BeforeEdit = [this](db::TDataSet *d) { PerguntarSubstituirAtividade(d); };
    frmCNAE1->AposPesquisar = [this] { AtividadePesquisada(); };
    return grupo;
}

void TdfmCadTAVU::MontarFormasAtuacao()
{
    qDeleteAll(FormasAtuacao);
    FormasAtuacao.clear();
    // The catalogue is read once a run; the declaration's own forms in one statement.
    const auto catalogo = Connect()->LinhasFixas(qrAtuacao->SQLText(), {QStringLiteral("TB_ATUACAO")});
    const int colId = catalogo->Coluna(QStringLiteral("ID_ATUACAO"));
    const int colDescricao = catalogo->Coluna(QStringLiteral("DS_ATUACAO"));
    const QString empresa = cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
    QSet<int> marcadas;
    if (!Novo() && !empresa.isEmpty()) {
        qrAux->Close();
        qrAux->SetSQL(QStringLiteral("SELECT EA.ID_ATUACAO FROM TB_EMPRESA_ATUACAO EA WHERE EA.ID_EMPRESA = :ID_EMPRESA"));
        qrAux->ParamByName(QStringLiteral("ID_EMPRESA")).SetAsString(empresa);
        qrAux->Open();
        for (qrAux->First(); !qrAux->Eof(); qrAux->Next())
            marcadas.insert(qrAux->Fields().first()->AsInteger());
        qrAux->Close();
    }
    int n = 0;
    for (const QVariantList &forma : catalogo->linhas) {
        auto *box = new QCheckBox(forma.at(colDescricao).toString(), gbAtuacao);
        const int id = forma.at(colId).toInt();
        box->setObjectName(QStringLiteral("cbAtuacao%1").arg(id));
        box->setProperty("tag", id);
        box->setAttribute(Qt::WA_TranslucentBackground);
        // Columns of four; the longest catalogue texts need a little more than 300 in this font.
        box->setFixedWidth(kColunaAtuacao);
        box->move(8 + (n / 4) * kColunaAtuacao, 55 + (n % 4) * 18);
        box->show();
        if (!Novo() && !empresa.isEmpty())
            box->setChecked(marcadas.contains(id));
        FormasAtuacao << box;
        ++n;
    }
    gbAtuacao->setMinimumHeight(55 + 4 * 18 + 8);
}

// --- sub-form state ------------------------------------------------------------------------------------------

void TdfmCadTAVU::HabilitarBotoesAtividade(bool navegando)
{
    btnIncluirAtividade->setEnabled(navegando);
    // As for the owners: the focus moves to "Novo" before the focused button is disabled (Qt would
    // pass it into the CNAE frame, whose entry edits the row again).
    if (navegando && (btnConfirmarAtividade->hasFocus() || btnCancelarAtividade->hasFocus()))
        btnIncluirAtividade->setFocus(Qt::OtherFocusReason);
    btnConfirmarAtividade->setEnabled(!navegando);
    btnCancelarAtividade->setEnabled(!navegando);
}

void TdfmCadTAVU::dsAtividadeStateChange()
{
    db::TDataSet *ds = dsAtividade->DataSet();
    if (!ds)
        return;
    const db::TDataSetState estado = ds->State();
    if (estado == db::dsEdit || estado == db::dsInsert) {
        HabilitarBotoesAtividade(false);
        if (!Novo())
            cadtavu::LigarAEmpresa(cdDados, ds);
        if (estado == db::dsInsert && ds->FieldByName(QStringLiteral("IN_PRINCIPAL"))->AsString().isEmpty())
            ds->FieldByName(QStringLiteral("IN_PRINCIPAL"))->SetAsString(QStringLiteral("N"));
    } else if (estado == db::dsBrowse) {
        HabilitarBotoesAtividade(true);
        if (ds->IsEmpty())
            frmCNAE1->edDescricao->clear();
    }
}

void TdfmCadTAVU::dsAtividadeDataChange(db::TField *campo)
{
    db::TDataSet *ds = dsAtividade->DataSet();
    if (!ds || !ds->Active())
        return;
    // A row kept on screen carries its description (read with it, or set when its code was
    // typed): moving between rows looks nothing up. A code being typed is looked up.
    const db::TField *descricao = ds->FindField(QStringLiteral("DS_CNAE"));
    const bool editando = ds->State() == db::dsEdit || ds->State() == db::dsInsert;
    if (!editando && descricao && !ds->IsEmpty() && !descricao->AsString().trimmed().isEmpty())
        frmCNAE1->edDescricao->setText(descricao->AsString());
    else
        frmCNAE1->CarregarDescricao();
    if (campo && campo->FieldName().compare(QLatin1String("ID_CNAE"), Qt::CaseInsensitive) == 0 &&
        (ds->State() == db::dsEdit || ds->State() == db::dsInsert))
        ds->FieldByName(QStringLiteral("DS_CNAE"))->SetAsString(frmCNAE1->edDescricao->text());
    if (ds->IsEmpty() && ds->State() == db::dsBrowse)
        frmCNAE1->edDescricao->clear();
}

// --- buttons ----------------------------------------------------------------------------------------------------

void TdfmCadTAVU::btnIncluirAtividadeClick()
{
    dsAtividade->DataSet()->Append();
    HabilitarBotoesAtividade(false);
    frmCNAE1->edID->setFocus(Qt::OtherFocusReason);
}

void TdfmCadTAVU::frmCNAE1Enter()
{
    // Entering the box changes nothing: passing through it adds no blank activity and leaves the
    // one shown as it is. Typing starts the row (a new one on an empty list).
    m_substituicaoRecusada = false;
    frmCNAE1->FrameEnter();
}

void TdfmCadTAVU::PerguntarSubstituirAtividade(db::TDataSet *dados)
{
    if (dados != dsAtividade->DataSet() || !(frmCNAE1->edID->hasFocus() || frmCNAE1->Pesquisando))
        return;
    const QString codigo = dados->FieldByName(QStringLiteral("ID_CNAE"))->AsString().trimmed();
    if (codigo.isEmpty())
        return;
    // Answered already: the keys that follow are not asked about one by one.
    if (m_substituicaoRecusada && !frmCNAE1->Pesquisando)
        throw Abortar();
    const QString descricao = dados->FieldByName(QStringLiteral("DS_CNAE"))->AsString().trimmed();
    const QString atividade = descricao.isEmpty() ? codigo : codigo + QStringLiteral(" – ") + descricao;
    if (ui::MostrarMensagem(QStringLiteral("Deseja substituir a atividade %1?\r\n\r\nPara acrescentar outra "
                                           "atividade, responda Não e use \"Novo\".")
                                .arg(atividade),
                            QStringLiteral("Atenção"), ui::Icone::Pergunta, ui::Botao::Sim | ui::Botao::Nao,
                            ui::Botao::Nao) != ui::Botao::Sim) {
        m_substituicaoRecusada = true;
        // The way to add one: "Novo" takes the focus once the key that asked is done with.
        QTimer::singleShot(0, btnIncluirAtividade, [this] {
            if (btnIncluirAtividade->isEnabled() && btnIncluirAtividade->isVisible())
                btnIncluirAtividade->setFocus(Qt::OtherFocusReason);
        });
        throw Abortar();
    }
}

void TdfmCadTAVU::AtividadePesquisada()
{
    db::TDataSet *ds = dsAtividade->DataSet();
    if (!ds || (ds->State() != db::dsEdit && ds->State() != db::dsInsert))
        return;
    if (btnConfirmarAtividadeClick())
        btnIncluirAtividade->setFocus(Qt::OtherFocusReason);
}

void TdfmCadTAVU::frmCNAE1edIDExit()
{
    frmCNAE1->edIDExit();
    db::TDataSet *ds = dsAtividade->DataSet();
    if (Novo() && ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert))
        ds->FieldByName(QStringLiteral("DS_CNAE"))->SetAsString(frmCNAE1->edDescricao->text());
}

TdfmCadTAVU::Conferencia TdfmCadTAVU::ConferirAtividade()
{
    db::TDataSet *ds = dsAtividade->DataSet();
    ds->FieldByName(QStringLiteral("ID_EMPRESA"))
        ->SetAsString(cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString());
    const QString codigo = ds->FieldByName(QStringLiteral("ID_CNAE"))->AsString().trimmed();
    if (codigo.isEmpty()) {
        AvisoAtencao(QStringLiteral("O campo CNAE é obrigatório."));
        return Conferencia::Recusada;
    }
    // A code another activity of the declaration holds now is refused, for a new row and for a row
    // changed into it (the table's key would refuse it when the declaration is saved).
    if (cadtavu::OutraLinhaTem(ds, QStringLiteral("ID_CNAE"), codigo)) {
        AvisoAtencao(QStringLiteral("CNAE já cadastrado."));
        return Conferencia::Duplicada;
    }
    if (ds->State() == db::dsInsert) {
        db::TField *sequencia = ds->FieldByName(QStringLiteral("CD_SEQUENCIA"));
        if (sequencia->IsNull())
            sequencia->SetValue(qint64(ProximoCodigo(QStringLiteral("TB_EMPRESA_CNAE"))));
    }
    return Conferencia::Aceita;
}

bool TdfmCadTAVU::btnConfirmarAtividadeClick()
{
    m_atividadeDescartada = false;
    db::TDataSet *ds = dsAtividade->DataSet();
    if (ds->State() != db::dsEdit && ds->State() != db::dsInsert) {
        HabilitarBotoesAtividade(true);
        return true;
    }
    ds->UpdateRecord();
    switch (ConferirAtividade()) {
    case Conferencia::Recusada:
        return false;
    case Conferencia::Duplicada:
        ds->Cancel();
        m_atividadeDescartada = true;
        break;
    case Conferencia::Aceita: {
        const QScopedValueRollback<bool> confirmando(m_confirmandoSubForm, true);
        ds->Post();
        break;
    }
    }
    HabilitarBotoesAtividade(true);
    return true;
}

void TdfmCadTAVU::GuardarAtividade(db::TDataSet *dados)
{
    if (m_confirmandoSubForm || dados != dsAtividade->DataSet())
        return;
    // A duplicate is not dropped here: the post is refused and the clerk decides.
    if (ConferirAtividade() != Conferencia::Aceita)
        throw Abortar();
}

void TdfmCadTAVU::btnCancelarAtividadeClick()
{
    dsAtividade->DataSet()->Cancel();
    // What was typed is gone: leaving the code box afterwards must not look it up again.
    frmCNAE1->FrameEnter();
    HabilitarBotoesAtividade(true);
}

void TdfmCadTAVU::btnExcluirAtividadeClick()
{
    db::TDataSet *ds = dsAtividade->DataSet();
    if (!ds || ds->IsEmpty())
        return;
    if (ui::MostrarMensagem(QStringLiteral("Confirma a exclusão da atividade ?"), QStringLiteral("Atenção !"),
                            ui::Icone::Pergunta, ui::Botao::Sim | ui::Botao::Nao, ui::Botao::Nao) != ui::Botao::Sim)
        return;
    try {
        // A new activity being typed is all the clerk sees: only it goes. An existing one being
        // changed is deleted with its change.
        if (ds->State() == db::dsInsert)
            ds->Cancel();
        else
            ds->Delete();
        HabilitarBotoesAtividade(true);
        if (ds->IsEmpty())
            frmCNAE1->edDescricao->clear();
    } catch (const std::exception &) {
        // The activity stays; nothing else depends on the deletion.
    }
}

}  // namespace tavu
