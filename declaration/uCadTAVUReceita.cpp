// A new declaration whose CNPJ is in the Receita Federal's register (loaded by the maintenance
// screen): the editor offers to fill its empty fields from there. Every value goes in through the
// field's own editor as if typed (case, accents, masks, the field's rules), so a declaration filled
// this way is stored exactly as the same values typed; nothing the clerk typed is replaced.
#include <QDate>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "declaration/CadastroReceita.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uFuncoes.h"
#include "foundation/uFuncoesDB.h"
#include "framework/uFrmCNAE.h"
#include "platform/db/DB.h"
#include "platform/db/TMemTable.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

namespace {

QString Citado(const QString &rotulo, const QString &valor)
{
    return QStringLiteral("%1: \u201c%2\u201d").arg(rotulo, valor);
}

}  // namespace

void TdfmCadTAVU::InformarCNPJ(const QString &cnpj)
{
    if (!Novo())
        return;
    TrazerPagina(gbIdentificacao);
    edCNPJEnter();
    const QString recusa = edCNPJ->Preencher(cnpj);
    if (!recusa.isEmpty())
        AvisoAtencao(recusa);
    edCNPJExit();
}

void TdfmCadTAVU::OferecerCadastroReceita(const QString &cnpj)
{
    const QString numero = cnpj.trimmed().toUpper();
    if (!Novo() || m_preenchendoReceita || numero.size() != 14 || m_cnpjsOferecidos.contains(numero) ||
        !ValidarCNPJCPF(numero))
        return;
    std::optional<CadastroReceita> cadastro;
    try {
        cadastro = LerCadastroReceita(Connect(), numero);
    } catch (const db::ErroConexaoPerdida &) {
        // Only an offer: with the server away the clerk types on, and the save tells about the server.
        return;
    }
    if (!cadastro)
        return;
    m_cnpjsOferecidos.insert(numero);
    if (ui::MostrarMensagem(QStringLiteral("Esta empresa consta no cadastro da Receita Federal de %1. "
                                           "Preencher os campos vazios com esses dados?")
                                .arg(cadastro->dataArquivos.toString(QStringLiteral("dd/MM/yyyy"))),
                            QStringLiteral("Atenção"), ui::Icone::Pergunta, ui::Botao::Sim | ui::Botao::Nao,
                            ui::Botao::Sim) != ui::Botao::Sim)
        return;
    PreencherComReceita(*cadastro);
}

void TdfmCadTAVU::PreencherComReceita(const CadastroReceita &c)
{
    const QScopedValueRollback<bool> preenchendo(m_preenchendoReceita, true);
    m_origemHistorico = QStringLiteral("pré-preenchida pelo cadastro da Receita Federal de %1")
                            .arg(c.dataArquivos.toString(QStringLiteral("dd/MM/yyyy")));
    QStringList recusas;
    const auto texto = [&](ui::TDBEditBase *editor, const QString &valor) {
        if (valor.trimmed().isEmpty() || !TextoDoEditor(editor).isEmpty())
            return;
        if (!editor->Preencher(valor).isEmpty())
            recusas << Citado(RotuloDoEditor(editor), valor.trimmed());
    };
    texto(edRazaoSocial, c.razaoSocial);
    texto(DBEdit8, c.nomeFantasia);
    if (c.inicioAtividade.isValid())
        texto(edDataAbertura, c.inicioAtividade.toString(QStringLiteral("dd/MM/yyyy")));
    texto(DBEdit23, c.email);
    if (!c.tipoContribuinte.isEmpty() && rgTipoContribuinte->Valor().isEmpty()) {
        const int item = rgTipoContribuinte->Values().indexOf(c.tipoContribuinte);
        if (QRadioButton *botao = rgTipoContribuinte->Botao(item))
            botao->click();  // as the clerk's choice; then the group's leave step
        rgTipoContribuinteExit();
    }
    texto(edLogradouro, c.Logradouro());
    texto(DBEdit13, c.numero);
    texto(DBEdit16, c.complemento);
    texto(DBEdit14, c.bairro);
    texto(edCEP, c.cep);
    if (!c.uf.isEmpty() && cxDBComboBox2->Texto().trimmed().isEmpty() && !cxDBComboBox2->Escolher(c.uf))
        recusas << Citado(RotuloDoEditor(cxDBComboBox2), c.uf);
    texto(DBEdit31, c.cidade);
    texto(edFone, c.telefone);
    PreencherAtividadesReceita(c, recusas);
    PreencherSociosReceita(c, recusas);
    if (!recusas.isEmpty())
        AvisoAtencao(QStringLiteral("Estes dados do cadastro da Receita Federal não foram aceitos pelos campos e "
                                    "ficaram para preencher:\r\n\r\n") +
                     recusas.join(QStringLiteral("\r\n")));
}

void TdfmCadTAVU::PreencherAtividadesReceita(const CadastroReceita &c, QStringList &recusas)
{
    // Only an empty list is filled: activities the clerk gave already are the declaration's.
    db::TDataSet *ds = dsAtividade->DataSet();
    if (!ds || !ds->Active() || !ds->IsEmpty() || ds->State() != db::dsBrowse || c.cnaePrincipal.isEmpty())
        return;
    const QStringList codigos = QStringList{c.cnaePrincipal} + c.cnaesSecundarios;
    // The catalogue's codes among them, in one statement on its key (the codes are digits only).
    QStringList chaves;
    for (const QString &codigo : codigos)
        chaves << QString::number(codigo.toLongLong());
    qrAux->Close();
    qrAux->SetSQL(QStringLiteral("SELECT ID_CNAE FROM TB_CNAE WHERE ID_CNAE IN (%1)").arg(chaves.join(QLatin1Char(','))));
    qrAux->Open();
    QSet<qint64> noCatalogo;
    for (qrAux->First(); !qrAux->Eof(); qrAux->Next())
        noCatalogo.insert(qrAux->Fields().first()->AsInteger());
    qrAux->Close();
    for (const QString &codigo : codigos) {
        if (!noCatalogo.contains(codigo.toLongLong())) {
            recusas << Citado(QStringLiteral("CNAE"), codigo);
            continue;
        }
        ds->Append();  // as "Novo", the focus left where it is
        HabilitarBotoesAtividade(false);
        bool aceita = frmCNAE1->edID->Preencher(codigo).isEmpty();
        if (aceita && codigo == c.cnaePrincipal) {
            cbPrincipal->click();
            aceita = ds->FieldByName(QStringLiteral("IN_PRINCIPAL"))->AsString() == QLatin1String("S");
        }
        // Kept as by "Gravar": its rules (a code twice, the sequence) apply.
        aceita = aceita && btnConfirmarAtividadeClick() && !m_atividadeDescartada;
        if (!aceita) {
            if (ds->State() == db::dsInsert || ds->State() == db::dsEdit)
                btnCancelarAtividadeClick();
            recusas << Citado(QStringLiteral("CNAE"), codigo);
        }
    }
    HabilitarBotoesAtividade(ds->State() == db::dsBrowse);
}

void TdfmCadTAVU::PreencherSociosReceita(const CadastroReceita &c, QStringList &recusas)
{
    // As for the activities: owners the clerk gave already are the declaration's.
    db::TDataSet *ds = dsProprietario->DataSet();
    if (!ds || !ds->Active() || !ds->IsEmpty() || ds->State() != db::dsBrowse)
        return;
    for (const SocioReceita &socio : c.socios) {
        if (socio.nome.isEmpty())
            continue;
        ds->Append();  // as "Novo"
        HabilitarBotoesProprietario(false);
        if (!edNomeProp->Preencher(socio.nome).isEmpty())
            recusas << Citado(RotuloDoEditor(edNomeProp), socio.nome);
        // A person's CPF is published masked: the clerk asks for it.
        if (socio.PessoaJuridica() && ValidarCNPJCPF(socio.documento)) {
            edCNPJPropEnter();
            if (!edCNPJProp->Preencher(socio.documento).isEmpty())
                recusas << Citado(RotuloDoEditor(edCNPJProp), socio.documento);
            edCNPJPropExit();
        }
        const qint64 id = qint64(ProximoCodigo(QStringLiteral("TB_PROPRIETARIO")));
        ds->FieldByName(QStringLiteral("ID_PROPRIETARIO"))->SetValue(id);
        {
            // Kept without the owner rules: the rest of the owner is the clerk's to complete.
            const QScopedValueRollback<bool> confirmando(m_confirmandoSubForm, true);
            ds->Post();
        }
        m_sociosAConferir.insert(id);
    }
    ds->First();
    HabilitarBotoesProprietario(true);
}

bool TdfmCadTAVU::SociosReceitaConferidos()
{
    db::TDataSet *ds = dsProprietario->DataSet();
    if (m_sociosAConferir.isEmpty() || !ds || !ds->Active())
        return true;
    if (ds->State() == db::dsEdit || ds->State() == db::dsInsert)
        return true;  // the owner on screen is checked by the save's own steps
    const int coluna = ds->FieldByName(QStringLiteral("ID_PROPRIETARIO"))->Index();
    for (int linha = 0; linha < ds->RecordCount(); ++linha) {
        const qint64 id = ds->Valor(linha, coluna).toLongLong();
        if (!m_sociosAConferir.contains(id))
            continue;
        ds->SetRecNo(linha + 1);
        TrazerPagina(gbProprietario);
        if (!ConferirProprietario())
            return false;
        m_sociosAConferir.remove(id);
    }
    return true;
}

}  // namespace tavu
