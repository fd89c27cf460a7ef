// The owner page: the fields of the owner on screen, the grid of owners and the four buttons.
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

#include "declaration/CamposCadTAVU.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uFuncoes.h"
#include "foundation/uFuncoesDB.h"
#include "platform/db/DB.h"
#include "platform/db/TMemTable.h"
#include "platform/os/Erro.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"

namespace tavu {

namespace {

using cadtavu::BotaoSubForm;
using cadtavu::Por;

// The owner's editors carry a tag the owner checks read.
template <class T>
T *CriarProp(QWidget *pai, const char *nome, db::TDataSource *fonte, const char *campo, int tag)
{
    // Criar binds the editor to the field of the source, and the number goes on the dynamic
    // property "tag". Editors given 6 match the ValidarObrigatorios(6) call in
    // ConferirProprietario. Birth date and e-mail get 0 and are checked there by their own rules
    // instead.
    auto *w = cadtavu::Criar<T>(pai, nome, fonte, campo);
    w->setProperty("tag", tag);
    return w;
}

}  // namespace

// Builds the owner page once, top to bottom: the field grid and the button column share one row,
// and the grid of owners takes the remaining height. The handlers wired at the end tie grid moves,
// posts and record changes to the checks further down. It reads dsProprietario, mdProp and
// cdProprietario, so those must exist before it runs.
QWidget *TdfmCadTAVU::CriarPaginaProprietario()
{
    gbProprietario = cadtavu::Pagina("gbProprietario", QStringLiteral("Proprietário"), 5);
    auto *v = new QVBoxLayout(gbProprietario);
    v->setContentsMargins(8, 4, 8, 4);
    auto *linha = new QHBoxLayout;

    auto *gbDadosProp = new QWidget(gbProprietario);
    gbDadosProp->setObjectName(QStringLiteral("gbDadosProp"));
    auto *g = new QGridLayout(gbDadosProp);
    g->setHorizontalSpacing(16);
    g->setVerticalSpacing(2);
    g->setContentsMargins(0, 0, 14, 0);  // room for the markers of the last column
    for (int c = 0; c < 3; ++c)
        g->setColumnStretch(c, 1);
    QWidget *p = gbDadosProp;
    // Every editor on the page writes through this source, whichever dataset it currently shows.
    db::TDataSource *f = dsProprietario;
    edNomeProp = CriarProp<ui::TDBEdit>(p, "edNomeProp", f, "NM_PROPRIETARIO", 6);
    edCNPJProp = CriarProp<ui::TDBMaskEdit>(p, "edCNPJProp", f, "NR_CNPJCPF_PROP", 6);
    // Starts with the CPF mask; edCNPJPropExit switches to the CNPJ mask once the stored number
    // has 12 or more characters.
    edCNPJProp->SetEditMask(MascaraCPF());
    Por(g, 0, 0, QStringLiteral("Nome/Razão Social"), edNomeProp, 2);
    Por(g, 0, 2, QStringLiteral("CPF / CNPJ"), edCNPJProp);
    edNomeMae = CriarProp<ui::TDBEdit>(p, "edNomeMae", f, "NM_MAE_PROP", 6);
    cbEstadoCivilProp = CriarProp<ui::TDBComboBox>(p, "cbEstadoCivilProp", f, "DS_ESTADO_CIVIL_PROP", 6);
    cbEstadoCivilProp->SetItems({QStringLiteral("SOLTEIRO(A)"), QStringLiteral("CASADO(A)"), QStringLiteral("VIUVO(A)"),
                                 QStringLiteral("SEPARADO(A)"), QStringLiteral("OUTROS")});
    Por(g, 1, 0, QStringLiteral("Nome da Mãe"), edNomeMae, 2);
    Por(g, 1, 2, QStringLiteral("Estado Civil"), cbEstadoCivilProp);
    // Birth date and e-mail carry tag 0, so the generic mandatory check skips them and
    // ConferirProprietario tests them itself: the date only for a person, the e-mail always.
    edDataNascimentoProp = CriarProp<ui::TDBDateEdit>(p, "edDataNascimentoProp", f, "DT_NASCIMENTO_PROP", 0);
    DBEdit2 = CriarProp<ui::TDBEdit>(p, "DBEdit2", f, "DS_EMAIL_PROPRIETARIO", 0);
    DBEdit2->SetCharCase(ui::ecLowerCase);
    Por(g, 2, 0, QStringLiteral("Data de Nascimento"), edDataNascimentoProp);
    Por(g, 2, 1, QStringLiteral("e-Mail"), DBEdit2, 2);
    DBEdit41 = CriarProp<ui::TDBEdit>(p, "DBEdit41", f, "DS_LOGRADOURO_PROP", 6);
    DBEdit42 = CriarProp<ui::TDBEdit>(p, "DBEdit42", f, "NR_LOGRADOURO_PROP", 6);
    Por(g, 3, 0, QStringLiteral("Logradouro"), DBEdit41, 2);
    Por(g, 3, 2, QStringLiteral("Número"), DBEdit42);
    DBEdit44 = CriarProp<ui::TDBEdit>(p, "DBEdit44", f, "DS_COMPLEMENTO_PROP", 6);
    DBEdit3 = CriarProp<ui::TDBEdit>(p, "DBEdit3", f, "NM_BAIRRO_PROP", 6);
    edCEPProp = CriarProp<ui::TDBMaskEdit>(p, "edCEPProp", f, "NR_CEP_PROP", 6);
    edCEPProp->SetEditMask(QStringLiteral("99\\.999\\-999;0;_"));
    Por(g, 4, 0, QStringLiteral("Complemento"), DBEdit44);
    Por(g, 4, 1, QStringLiteral("Bairro"), DBEdit3);
    Por(g, 4, 2, QStringLiteral("CEP"), edCEPProp);
    DBEdit1 = CriarProp<ui::TDBEdit>(p, "DBEdit1", f, "NM_CIDADE_PROP", 6);
    // The state is checked with the other mandatory owner fields: the database refuses an owner without it.
    cbUF = CriarProp<ui::TDBComboBox>(p, "cbUF", f, "UF_CIDADE_PROP", 6);
    cbUF->SetItems(cadtavu::Estados());
    edFoneProp = CriarProp<ui::TDBMaskEdit>(p, "edFoneProp", f, "NR_TELEFONE_PROP", 6);
    edFoneProp->SetEditMasks(MascarasTelefone());
    Por(g, 5, 0, QStringLiteral("Cidade"), DBEdit1);
    Por(g, 5, 1, QStringLiteral("UF"), cbUF);
    Por(g, 5, 2, QStringLiteral("Telefone"), edFoneProp);
    // Names and address are kept in upper case. The e-mail editor was set to lower case above, and
    // the masked editors and combos are left as they are.
    for (ui::TDBEdit *e : {edNomeProp, edNomeMae, DBEdit41, DBEdit42, DBEdit44, DBEdit3, DBEdit1})
        e->SetCharCase(ui::ecUpperCase);
    linha->addWidget(gbDadosProp, 1);

    auto *gbBotoesProp = new QWidget(gbProprietario);
    gbBotoesProp->setObjectName(QStringLiteral("gbBotoesProp"));
    auto *b = new QVBoxLayout(gbBotoesProp);
    b->setContentsMargins(8, 16, 0, 0);
    // The ampersands mark the Alt shortcuts: O for Novo, U for Excluir, G for Gravar, R for
    // Cancelar.
    btnIncluirProp = BotaoSubForm(gbBotoesProp, "btnIncluirProp", QStringLiteral("N&ovo"),
                                  QStringLiteral("Novo registro do proprietário"));
    btnExcluirProp = BotaoSubForm(gbBotoesProp, "btnExcluirProp", QStringLiteral("Excl&uir"),
                                  QStringLiteral("Excluir registro do proprietário"));
    btnConfirmarProp = BotaoSubForm(gbBotoesProp, "btnConfirmarProp", QStringLiteral("&Gravar"),
                                    QStringLiteral("Confirmar registro do proprietário "));
    btnCancelarProp = BotaoSubForm(gbBotoesProp, "btnCancelarProp", QStringLiteral("Cancela&r"),
                                   QStringLiteral("Cancelar alteração no registro do Proprietário"));
    for (QPushButton *x : {btnIncluirProp, btnExcluirProp, btnConfirmarProp, btnCancelarProp})
        b->addWidget(x);
    b->addStretch(1);
    // Nothing is being typed when the page opens; from here on HabilitarBotoesProprietario keeps
    // these two the reverse of Novo and Excluir.
    btnConfirmarProp->setEnabled(false);
    btnCancelarProp->setEnabled(false);
    linha->addWidget(gbBotoesProp);
    v->addLayout(linha);

    tvProp = new ui::TDBGrid(gbProprietario);
    tvProp->setObjectName(QStringLiteral("tvProp"));
    tvProp->SetDataSource(dsProprietario);
    // Names show whole (as wide as the longest, and the name takes what the grid has spare).
    ui::TColunaGrid nome;
    nome.FieldName = QStringLiteral("NM_PROPRIETARIO");
    nome.Caption = QStringLiteral("Nome");
    nome.Width = 180;
    nome.Elastica = nome.AjustarAoTexto = true;
    tvProp->AdicionarColuna(nome);
    ui::TColunaGrid mae;
    mae.FieldName = QStringLiteral("NM_MAE_PROP");
    mae.Caption = QStringLiteral("Nome Mãe");
    mae.Width = 150;
    mae.AjustarAoTexto = true;
    tvProp->AdicionarColuna(mae);
    tvProp->AdicionarColuna(QStringLiteral("DS_ESTADO_CIVIL_PROP"), QStringLiteral("Estado Civil"), true, 95);
    tvProp->AdicionarColuna(QStringLiteral("NR_CNPJCPF_PROP"), QStringLiteral("CPF/CNPJ"), true, 130);
    tvProp->AdicionarColuna(QStringLiteral("DS_LOGRADOURO_PROP"), QStringLiteral("Logradouro"), true, 150);
    tvProp->AdicionarColuna(QStringLiteral("NR_LOGRADOURO_PROP"), QStringLiteral("Número"), true, 60);
    tvProp->AdicionarColuna(QStringLiteral("NM_BAIRRO_PROP"), QStringLiteral("Bairro"), true, 110);
    tvProp->AdicionarColuna(QStringLiteral("DS_COMPLEMENTO_PROP"), QStringLiteral("Complemento"), true, 110);
    tvProp->AdicionarColuna(QStringLiteral("NR_CEP_PROP"), QStringLiteral("CEP"), true, 70);
    tvProp->AdicionarColuna(QStringLiteral("NR_TELEFONE_PROP"), QStringLiteral("Fone"), true, 90);
    tvProp->setMinimumHeight(150);
    v->addWidget(tvProp, 1);

    // Leaving an owner being typed by a move in the grid confirms it as "Gravar" does, or stays.
    tvProp->AntesDeSairDoRegistro = [this] { return btnConfirmarPropClick(); };
    // Both owner datasets get the same BeforePost. GuardarProprietario ignores whichever one
    // dsProprietario is not showing, and it also ignores posts made by Gravar itself, which has
    // already run the checks.
    for (db::TDataSet *d : std::initializer_list<db::TDataSet *>{mdProp, cdProprietario})
        d->BeforePost = [this](db::TDataSet *dados) { GuardarProprietario(dados); };
    // A null field means the whole record changed; changes to a single field pass that field and
    // leave the mask alone.
    connect(dsProprietario, &db::TDataSource::DataChange, this, [this](db::TField *campo) {
        if (!campo)  // another owner, a new one, or the typed one dropped
            ui::Proteger([this] { MascaraProprietarioDaLinha(); });
    });
    return gbProprietario;
}

// --- buttons and state ------------------------------------------------------------------------------------

void TdfmCadTAVU::HabilitarBotoesProprietario(bool navegando)
{
    // The source may have no dataset, so Excluir needs one that is active and holds at least one
    // row.
    db::TDataSet *ds = dsProprietario->DataSet();
    btnIncluirProp->setEnabled(navegando);
    btnExcluirProp->setEnabled(navegando && ds && ds->Active() && !ds->IsEmpty());
    // A focused "Gravar"/"Cancelar" about to be disabled hands the focus to "Novo" first; otherwise Qt
    // would pass it on along the chain, into the fields, which starts editing the row again.
    if (navegando && (btnConfirmarProp->hasFocus() || btnCancelarProp->hasFocus()))
        btnIncluirProp->setFocus(Qt::OtherFocusReason);
    // Called with false while a row is typed and with true when browsing.
    btnConfirmarProp->setEnabled(!navegando);
    btnCancelarProp->setEnabled(!navegando);
}

// Reacts to state changes of the owner source. Edit or insert switches the buttons to
// Gravar/Cancelar and, when Novo() is false, links the row to the company through cdDados. Browse
// switches them back, and any other state leaves the buttons untouched.
void TdfmCadTAVU::dsProprietarioStateChange()
{
    db::TDataSet *ds = dsProprietario->DataSet();
    if (!ds)
        return;
    const db::TDataSetState estado = ds->State();
    if (estado == db::dsEdit || estado == db::dsInsert) {
        HabilitarBotoesProprietario(false);
        if (!Novo())
            cadtavu::LigarAEmpresa(cdDados, ds);
    } else if (estado == db::dsBrowse) {
        HabilitarBotoesProprietario(true);
    }
}

// Append puts the set in insert; the buttons are switched here as well, and the focus goes to the
// name, the first field.
void TdfmCadTAVU::btnIncluirPropClick()
{
    dsProprietario->DataSet()->Append();
    HabilitarBotoesProprietario(false);
    edNomeProp->setFocus(Qt::OtherFocusReason);
}

bool TdfmCadTAVU::PessoaFisicaProprietario() const
{
    // Measured on the owner's number itself: the mask follows it, and while the number is being
    // typed the editor shows the typing mask.
    db::TDataSet *ds = dsProprietario->DataSet();
    // Fewer than 12 characters after trimming counts as a person. For example, 11 digits gives
    // true and 14 digits gives false. The stored field is used whenever the set is open.
    if (db::TField *campo = ds && ds->Active() ? ds->FindField(QStringLiteral("NR_CNPJCPF_PROP")) : nullptr)
        return campo->AsString().trimmed().size() < 12;
    // With no open set, the editor's own value decides.
    return edCNPJProp->Valor().trimmed().size() < 12;
}

// Checks the owner on screen in a fixed order and stops at the first failure, with a warning and
// the focus on that editor. The order is: tagged mandatory fields, e-mail, a valid CPF/CNPJ, and
// for a person the mother's name, marital status and a birth date not after today, then no other
// owner with the same number. It reads the row's fields, so btnConfirmarPropClick hands the
// editors to the row (UpdateRecord) before calling it.
bool TdfmCadTAVU::ConferirProprietario()
{
    db::TDataSet *ds = dsProprietario->DataSet();
    if (!ValidarObrigatorios(6))
        return false;
    if (ds->FieldByName(QStringLiteral("DS_EMAIL_PROPRIETARIO"))->AsString().trimmed().isEmpty()) {
        AvisoAtencao(QStringLiteral("O email do proprietário é um campo obrigatório!"));
        DBEdit2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString documento = ds->FieldByName(QStringLiteral("NR_CNPJCPF_PROP"))->AsString().trimmed();
    if (!ValidarCNPJCPF(documento)) {
        AvisoAtencao(QStringLiteral("CNPJ/CPF inválido"));
        TrazerPagina(gbProprietario);
        edCNPJProp->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (PessoaFisicaProprietario()) {
        const bool semEstado = cbEstadoCivilProp->Texto().isEmpty();
        const bool semMae = edNomeMae->text().isEmpty();
        if (semEstado || semMae) {
            AvisoAtencao(QStringLiteral("Para Pessoa física, os campos Nome da Mãe e Estado Civil são obrigatórios!"));
            TrazerPagina(gbProprietario);
            // With both missing, the focus ends on the mother's name, which is set last.
            if (semEstado)
                cbEstadoCivilProp->setFocus(Qt::OtherFocusReason);
            if (semMae)
                edNomeMae->setFocus(Qt::OtherFocusReason);
            return false;
        }
        db::TField *nascimento = ds->FieldByName(QStringLiteral("DT_NASCIMENTO_PROP"));
        if (nascimento->IsNull()) {
            AvisoAtencao(QStringLiteral("Para Pessoa física, a data de nascimento é um campo obrigatório!"));
            edDataNascimentoProp->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (nascimento->AsDate() > QDate::currentDate()) {
            AvisoAtencao(QStringLiteral("A data de nascimento não pode ser superior a data atual!"));
            edDataNascimentoProp->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // Against the owners the declaration holds now, new or stored, the one on screen left out.
    if (cadtavu::OutraLinhaTem(ds, QStringLiteral("NR_CNPJCPF_PROP"), documento)) {
        AvisoAtencao(QStringLiteral("CNPJ/CPF já cadastrado."));
        TrazerPagina(gbProprietario);
        edCNPJProp->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Only an inserted row is completed here. An edited owner already has its key and company.
    if (ds->State() == db::dsInsert) {
        db::TField *chave = ds->FieldByName(QStringLiteral("ID_PROPRIETARIO"));
        // A key already given is kept, as for the owners PreencherSociosReceita posts with an id
        // of their own.
        if (chave->IsNull())
            chave->SetValue(qint64(ProximoCodigo(QStringLiteral("TB_PROPRIETARIO"))));
        if (!Novo())
            ds->FieldByName(QStringLiteral("ID_EMPRESA"))
                ->SetAsString(cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString());
    }
    return true;
}

// Gravar, also used as the grid's leave check, where false keeps the clerk on the row. A set not
// being typed only resets the buttons and allows the move. Otherwise the editors go to the row,
// the checks run, and the row is posted.
bool TdfmCadTAVU::btnConfirmarPropClick()
{
    db::TDataSet *ds = dsProprietario->DataSet();
    if (ds->State() != db::dsEdit && ds->State() != db::dsInsert) {
        HabilitarBotoesProprietario(true);
        return true;
    }
    ds->UpdateRecord();
    if (!ConferirProprietario())
        return false;
    {
        // The flag makes GuardarProprietario skip a second round of checks during this Post; the
        // rollback restores it even if Post throws.
        const QScopedValueRollback<bool> confirmando(m_confirmandoSubForm, true);
        ds->Post();
    }
    // The owner has now passed the checks, so SociosReceitaConferidos no longer needs to visit it.
    m_sociosAConferir.remove(ds->FieldByName(QStringLiteral("ID_PROPRIETARIO"))->AsInteger());
    HabilitarBotoesProprietario(true);
    return true;
}

void TdfmCadTAVU::GuardarProprietario(db::TDataSet *dados)
{
    // Posts not started by Gravar get the same checks, and throwing Abortar out of BeforePost is
    // how a failed check refuses the post.
    if (m_confirmandoSubForm || dados != dsProprietario->DataSet())
        return;
    if (!ConferirProprietario())
        throw Abortar();
}

void TdfmCadTAVU::btnCancelarPropClick()
{
    // Cancel drops the typed values of the row; the buttons return to navigation.
    dsProprietario->DataSet()->Cancel();
    HabilitarBotoesProprietario(true);
}

void TdfmCadTAVU::btnExcluirPropClick()
{
    db::TDataSet *ds = dsProprietario->DataSet();
    // Nothing to delete on a missing or empty set; no question is asked.
    if (!ds || ds->IsEmpty())
        return;
    // Any answer other than Sim, including closing the message, leaves the owner as it is.
    if (ui::MostrarMensagem(QStringLiteral("Confirma a exclusão do(a) ") + DescricaoCadastro() + QStringLiteral(" ?"),
                            QStringLiteral("Atenção !"), ui::Icone::Pergunta, ui::Botao::Sim | ui::Botao::Nao,
                            ui::Botao::Nao) != ui::Botao::Sim)
        return;
    try {
        // An owner being typed is all the clerk sees: only it goes, no stored one with it.
        if (ds->State() == db::dsInsert)
            ds->Cancel();
        else
            ds->Delete();
        // The buttons are reset only when the deletion went through.
        HabilitarBotoesProprietario(true);
    } catch (const std::exception &) {
        // The owner stays as it was; nothing else depends on the deletion.
    }
}

// On entering the editor, the typing mask goes on and the editor is reloaded from the stored
// field. The number is then shown whole rather than cut to the previous mask.
void TdfmCadTAVU::edCNPJPropEnter()
{
    edCNPJProp->SetEditMask(MascaraDocumentoDigitando());
    // With no open set, the editor keeps what it already holds.
    if (db::TDataSet *ds = dsProprietario->DataSet(); ds && ds->Active())
        edCNPJProp->SetValor(ds->FieldByName(QStringLiteral("NR_CNPJCPF_PROP"))->AsString());
}

void TdfmCadTAVU::MascaraProprietarioDaLinha()
{
    // While the clerk types the number the typing mask stays; leaving the editor sets it again.
    if (!edCNPJProp->hasFocus())
        edCNPJPropExit();
}

void TdfmCadTAVU::edCNPJPropExit()
{
    // Measured on the owner's stored number: the editor may still show it cut by the previous mask.
    db::TDataSet *ds = dsProprietario->DataSet();
    db::TField *campo = ds && ds->Active() ? ds->FindField(QStringLiteral("NR_CNPJCPF_PROP")) : nullptr;
    const QString valor = campo ? campo->AsString().trimmed() : edCNPJProp->Valor().trimmed();
    edCNPJProp->SetEditMask(QString());
    // For example, 11 characters get the CPF mask and 14 get the CNPJ mask. The value is set again
    // afterwards so it shows through the new mask.
    edCNPJProp->SetEditMask(valor.size() < 12 ? MascaraCPF() : MascaraCNPJ());
    edCNPJProp->SetValor(valor);
}

}  // namespace tavu
