// Leaving the declaration editor: what counts as a change, the question before typed work is lost,
// Esc inside a sub-form, and the deletion of the whole declaration.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>

#include "declaration/ExclusaoDeclaracao.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uFuncoesDB.h"
#include "foundation/uLog.h"
#include "framework/uFrmCNAE.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

namespace {

bool Editando(db::TDataSet *ds) { return ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert); }

// A sub-form row being typed: an edited row whose values changed, or a new row with something in
// it beyond what the editor fills in by itself.
bool LinhaDigitada(db::TDataSet *ds, const QStringList &automaticos)
{
    if (!Editando(ds))
        return false;
    if (ds->State() == db::dsEdit)
        return ds->Modified();
    for (db::TField *f : ds->Fields())
        if (!automaticos.contains(f->FieldName(), Qt::CaseInsensitive) && !f->AsString().trimmed().isEmpty())
            return true;
    return false;
}

// Fields a new sub-form row gets from the editor, not from the clerk.
const QStringList kAutomaticosProprietario = {QStringLiteral("ID_EMPRESA"), QStringLiteral("ID_PROPRIETARIO")};
const QStringList kAutomaticosAtividade = {QStringLiteral("ID_EMPRESA"), QStringLiteral("IN_PRINCIPAL"),
                                           QStringLiteral("CD_SEQUENCIA")};

// The same, counting what an editor of the sub-form holds and has not yet handed to the row.
bool SubformDigitado(const QWidget *area, db::TDataSet *ds, const QStringList &automaticos)
{
    if (!Editando(ds))
        return false;
    for (const ui::TDBEditBase *e : area->findChildren<ui::TDBEditBase *>())
        if (e->Modificado())
            return true;
    return LinhaDigitada(ds, automaticos);
}

QString Linha(const QList<db::TField *> &campos)
{
    QStringList v;
    for (db::TField *f : campos)
        v << f->AsString();
    return v.join(QChar(0x1f));
}

}  // namespace

QString TdfmCadTAVU::Retrato() const
{
    if (!cdDados->Active())
        return QString();
    QStringList partes = {Linha(cdDados->Fields())};
    for (db::TDataSet *ds : {dsProprietario->DataSet(), dsAtividade->DataSet()}) {
        if (!ds || !ds->Active())
            continue;
        for (int i = 0; i < ds->RecordCount(); ++i) {
            QStringList v;
            for (int c = 0; c < ds->FieldCount(); ++c)
                v << ds->Valor(i, c).toString();
            partes << v.join(QChar(0x1f));
        }
        partes << QStringLiteral("|");
    }
    QStringList formas;
    for (QCheckBox *b : FormasAtuacao)
        if (b->isChecked())
            formas << b->property("tag").toString();
    partes << formas.join(QLatin1Char(','));
    return partes.join(QChar(0x1e));
}

bool TdfmCadTAVU::HaAlteracoes() const
{
    if (!cdDados || !cdDados->Active())
        return false;
    for (const ui::TDBEditBase *e : findChildren<ui::TDBEditBase *>())
        if (e->Modificado())
            return true;
    for (const ui::TDBMemo *m : findChildren<ui::TDBMemo *>())
        if (m->Modificado())
            return true;
    if (LinhaDigitada(dsProprietario->DataSet(), kAutomaticosProprietario) ||
        LinhaDigitada(dsAtividade->DataSet(), kAutomaticosAtividade))
        return true;
    return Retrato() != m_retratoInicial;
}

bool TdfmCadTAVU::PerguntarAoSair()
{
    const ui::Botao resposta = ui::MostrarMensagem(
        QStringLiteral("As informações do(a) ") + DescricaoCadastro() + QStringLiteral(" foram alteradas") +
            QStringLiteral("\r\n") + QStringLiteral("Deseja salvar as alterações ?"),
        QStringLiteral("Atenção !"), ui::Icone::Pergunta, ui::Botao::Sim | ui::Botao::Nao | ui::Botao::Cancelar,
        // Enter on the question must never throw typed work away.
        ui::Botao::Cancelar);
    if (resposta == ui::Botao::Sim) {
        if (!EntregarPendentes())
            return false;
        Modificado = true;
        if (!Gravar())
            return false;
        Modificado = false;
        return true;
    }
    if (resposta == ui::Botao::Nao) {
        for (db::TDataSet *ds : {dsProprietario->DataSet(), dsAtividade->DataSet()})
            if (Editando(ds))
                ds->Cancel();
        if (cdDados->Active()) {
            cdDados->Cancel();
            cdDados->CancelUpdates();
        }
        Modificado = false;
        return DepoisDescartar();
    }
    return false;
}

bool TdfmCadTAVU::ConfirmarSaida()
{
    // Nothing differs from what was opened: nothing to ask and nothing to write.
    if (Modificado && !HaAlteracoes()) {
        if (cdDados->State() == db::dsEdit)
            cdDados->Cancel();
        Modificado = false;
    }
    if (!Modificado)
        return TdfmSuperClasseCadastro::ConfirmarSaida();
    const bool sair = PerguntarAoSair();
    if (sair && (Comando == QLatin1Char('R') || Comando == QLatin1Char('S')))
        FecharSemPerguntar();
    return sair;
}

// Esc and the close box: the same question as "Sair" when there is something to lose.
bool TdfmCadTAVU::FormClose()
{
    if (!VerificarAoFechar || !HaAlteracoes())
        return true;
    return PerguntarAoSair();
}

bool TdfmCadTAVU::FormKeyPress(int tecla)
{
    if (tecla == Qt::Key_Escape) {
        // Esc while an owner or an activity is being typed drops that row only.
        QWidget *foco = QApplication::focusWidget();
        if (foco && gbProprietario->isAncestorOf(foco) &&
            SubformDigitado(gbProprietario, dsProprietario->DataSet(), kAutomaticosProprietario)) {
            btnCancelarPropClick();
            FocarControle(btnIncluirProp);
            return true;
        }
        QWidget *subform = findChild<QWidget *>(QStringLiteral("gbAtividadeCNAE"));
        if (foco && subform && subform->isAncestorOf(foco) &&
            SubformDigitado(subform, dsAtividade->DataSet(), kAutomaticosAtividade)) {
            btnCancelarAtividadeClick();
            FocarControle(btnIncluirAtividade);
            return true;
        }
    }
    return TdfmSuperClasseCadastro::FormKeyPress(tecla);
}

void TdfmCadTAVU::FocarControle(QWidget *controle)
{
    if (QWidget *pagina = PaginaDe(controle)) {
        const int indice = pagina->property("tag").toInt() - 1;
        if (indice >= 0 && indice <= 4 && pnlPaginas->currentWidget() != pagina)
            dxSideBar1ItemClick(indice);
    }
    controle->setFocus(Qt::OtherFocusReason);
}

// --- deletion -----------------------------------------------------------------------------------------------

bool TdfmCadTAVU::PodeExcluir()
{
    if (cdDados->Active() && !cdDados->IsEmpty())
        return true;
    // Read by its key just now and not found: another workstation deleted it after the list was read.
    if (cdDados->Active() && !Novo())
        ui::MostrarMensagem(QStringLiteral("A declaração já não está no banco de dados: outra estação de trabalho a "
                                           "excluiu depois que a lista foi lida. Nada foi excluído por esta estação; "
                                           "atualize a lista."),
                            QStringLiteral("Atenção"), ui::Icone::Aviso);
    return false;
}

// The question names the declaration: the clerk confirms this one, not "the one selected".
QString TdfmCadTAVU::PerguntaExclusao() const
{
    return TdfmSuperClasseCadastro::PerguntaExclusao() + QStringLiteral("\r\n\r\n") + Identificacao();
}

QString TdfmCadTAVU::Identificacao() const
{
    const QString razao = cdDados->FieldByName(QStringLiteral("NM_RAZAO_SOCIAL"))->AsString().trimmed();
    const QString doc = cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString().trimmed();
    QString formatado = doc;
    if (doc.size() == 14)
        formatado = QStringLiteral("%1.%2.%3/%4-%5").arg(doc.mid(0, 2), doc.mid(2, 3), doc.mid(5, 3), doc.mid(8, 4), doc.mid(12, 2));
    else if (doc.size() == 11)
        formatado = QStringLiteral("%1.%2.%3-%4").arg(doc.mid(0, 3), doc.mid(3, 3), doc.mid(6, 3), doc.mid(9, 2));
    const QString tipo = doc.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    return formatado.isEmpty() ? razao : razao + QStringLiteral(" – ") + tipo + QLatin1Char(' ') + formatado;
}

namespace {

// Why a confirmed deletion did not happen, in the clerk's words; empty for any other failure.
QString MotivoExclusaoNaoFeita(const std::exception &e, const QString &motivo)
{
    if (dynamic_cast<const db::ErroEsperaBloqueio *>(&e))
        return QStringLiteral("A declaração está sendo gravada em outra estação de trabalho, que ainda não terminou; "
                              "nada foi excluído. Aguarde alguns instantes, abra-a de novo e confira antes de "
                              "excluí-la.");
    // Another workstation's save of the declaration committed while this deletion waited for it (or
    // after this transaction began): the engine refuses to delete rows it has not seen.
    for (const char *conflito : {"update conflicts", "deadlock", "lock conflict"})
        if (motivo.contains(QLatin1String(conflito), Qt::CaseInsensitive))
            return QStringLiteral("A declaração foi alterada em outra estação enquanto era excluída; nada foi "
                                  "excluído. Abra-a de novo e confira.");
    return QString();
}

// The company row was no longer there to delete: another workstation deleted it first.
class JaExcluida : public Erro
{
public:
    JaExcluida()
        : Erro(QStringLiteral("A declaração já não estava no banco de dados quando esta estação tentou excluí-la: outra "
                              "estação de trabalho a excluiu antes. Nada foi excluído por esta estação; atualize a "
                              "lista e confira."))
    {
    }
};

}  // namespace

// The whole declaration goes in one transaction; a refusal is told here, with the engine's reason.
bool TdfmCadTAVU::RemoverRegistro()
{
    bool numero = false;
    const qlonglong id = cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString().toLongLong(&numero);
    if (!numero)
        return false;
    db::TSQLConnection *conexao = Connect();
    // The list deletes inside a transaction of its own (it re-reads its rows in it): join it.
    const bool propria = !conexao->InTransaction();
    try {
        if (propria)
            conexao->StartTransaction();
        // A save of this declaration running on another workstation holds its rows: wait for it no
        // longer than the set time.
        bool removida = false;
        conexao->ComLimiteDeEspera([&] { removida = RemoverDeclaracao(conexao, id); });
        if (!removida)
            throw JaExcluida();
        if (propria)
            conexao->Commit();
    } catch (const std::exception &e) {
        const auto *erro = dynamic_cast<const Erro *>(&e);
        const QString motivo = erro ? erro->Mensagem() : QString::fromUtf8(e.what());
        if (propria && conexao->InTransaction()) {
            try {
                conexao->Rollback();
            } catch (const std::exception &falha) {
                EscreverLogSemFalhar(QStringLiteral("Erro ao desfazer a exclusão (dfmCadTAVU/Excluir) --- Erro: ") +
                                     QString::fromUtf8(falha.what()));
            }
        }
        EscreverLogSemFalhar(QStringLiteral("Erro ao excluir a declaração (dfmCadTAVU/Excluir) --- Erro: ") + motivo);
        const QString naoFeita = MotivoExclusaoNaoFeita(e, motivo);
        if (dynamic_cast<const JaExcluida *>(&e))
            ui::MostrarMensagem(motivo, QStringLiteral("Atenção"), ui::Icone::Aviso);
        else if (!naoFeita.isEmpty())
            ui::MostrarMensagem(naoFeita + QStringLiteral("\r\n\r\n") + motivo, QStringLiteral("Atenção"),
                                ui::Icone::Aviso);
        else
            ui::MostrarMensagem(MensagemExclusaoRecusada(motivo), QStringLiteral("Atenção"), ui::Icone::Erro);
        return false;
    }
    return true;
}

}  // namespace tavu
