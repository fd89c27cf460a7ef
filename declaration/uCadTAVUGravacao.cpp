// Saving a declaration: every write of one save runs in one transaction of the module connection,
// so the database holds either the whole declaration as saved or what it held before.
#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QDate>

#include "declaration/uCadTAVU.h"
#include "declaration/Historico.h"
#include "framework/uFrmCNAE.h"
#include "foundation/MarcaGravacao.h"
#include "foundation/uFuncoesDB.h"
#include "platform/db/DB.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/TMemTable.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/VinculoCampo.h"

namespace tavu {

namespace {

bool EmEdicao(db::TDataSource *fonte)
{
    return fonte->DataSet() && (fonte->State() == db::dsEdit || fonte->State() == db::dsInsert);
}

// The company row is no longer what this editor read: another workstation saved or deleted the
// declaration. Writing over it would mix two saves, so the save stops and the clerk reopens it.
class AlteradaEmOutraEstacao : public Erro
{
public:
    explicit AlteradaEmOutraEstacao(bool excluida)
        : Erro(excluida ? QStringLiteral("Esta declaração foi excluída em outra estação de trabalho depois que foi "
                                         "aberta nesta. Nada do que foi digitado aqui foi gravado.\r\n\r\n"
                                         "Feche a declaração; se ela ainda for necessária, cadastre-a novamente.")
                        : QStringLiteral("Esta declaração foi alterada em outra estação de trabalho depois que foi "
                                         "aberta nesta. Para não misturar as duas gravações, nada do que foi "
                                         "digitado aqui foi gravado.\r\n\r\nFeche a declaração e abra-a "
                                         "novamente para ver como ela está gravada; depois refaça as alterações."))
    {
    }
};

// Another workstation's save of this declaration has held it longer than the set wait.
class GravadaEmOutraEstacao : public Erro
{
public:
    GravadaEmOutraEstacao()
        : Erro(QStringLiteral("Esta declaração está sendo gravada em outra estação de trabalho, que ainda não "
                              "terminou. Nada do que foi digitado aqui foi gravado, e continua na tela.\r\n\r\n"
                              "Aguarde alguns instantes e grave novamente; se a outra estação estiver parada, "
                              "peça a quem a usa que conclua ou feche a declaração."))
    {
    }
};

// Two saves of the same declaration at the same moment: the engine refuses one of the two. Run
// again, that one finds the other's version of the row and stops with the message above; a
// conflict on anything else is simply run again.
bool Conflito(const QString &mensagem)
{
    return mensagem.contains(QLatin1String("update conflicts"), Qt::CaseInsensitive) ||
           mensagem.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           mensagem.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive);
}

// The controls of a data set a loop walks stay still, and follow it again however the loop ends:
// a failed save leaves the sub-form's editors on the row its grid shows.
class Controles
{
public:
    explicit Controles(db::TDataSet *dados) : m_dados(dados) { m_dados->DisableControls(); }
    ~Controles() { m_dados->EnableControls(); }
    Controles(const Controles &) = delete;
    Controles &operator=(const Controles &) = delete;

private:
    db::TDataSet *m_dados;
};

QString ValorLiteral(const db::TField *f)
{
    switch (f->DataType()) {
    case db::ftDate:
    case db::ftDateTime:
        return db::LiteralSQL(QVariant(f->AsDate()));
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftLargeint:
        return QString::number(f->AsLargeInt());
    case db::ftFloat:
    case db::ftBCD:
        return db::NumeroSQL(f->AsFloat());
    default:
        return db::LiteralSQL(f->AsString());
    }
}

}  // namespace

bool TdfmCadTAVU::Gravar()
{
    if (!Modificado) {
        if (cdDados->State() == db::dsEdit)
            cdDados->Cancel();
        return true;
    }
    // A save the lost connection left undecided is looked up before anything else.
    bool jaGravada = false;
    if (!ConferirGravacaoPendente(jaGravada))
        return jaGravada;
    try {
        if (!ValidarCampos())
            return false;
        // The activity and the owner still open on screen are confirmed as their own buttons do. An
        // activity their rules drop (a duplicate) stops the save: the rules above counted it.
        if (EmEdicao(dsAtividade) && (!btnConfirmarAtividadeClick() || m_atividadeDescartada))
            return false;
        if (EmEdicao(dsProprietario) && !btnConfirmarPropClick())
            return false;
    } catch (const db::ErroConexaoPerdida &e) {
        // The rules read the database too: with the server away the save stops here, told once.
        return ConexaoPerdidaNaGravacao(QString(), false, e.Mensagem());
    }
    return GravarTudo();
}

bool TdfmCadTAVU::GravarTudo()
{
    db::TSQLConnection *conexao = Connect();
    const auto falhar = [this](const QString &detalhe) {
        // A full disk or a lost connection is not the clerk's to correct: the message says what to do.
        if (db::TSQLConnection::FalhaDoAmbiente(detalhe)) {
            ui::MostrarMensagem(QStringLiteral("Não foi possível gravar a declaração. O que foi digitado continua "
                                               "na tela.\r\n\r\n") +
                                    detalhe,
                                QStringLiteral("Atenção"), ui::Icone::Aviso);
            return false;
        }
        ui::MostrarMensagem(QStringLiteral("Não foi possível gravar a declaração; nenhuma informação dela foi "
                                           "alterada no banco de dados. Corrija o que for preciso e grave "
                                           "novamente.\r\n\r\n") +
                                detalhe,
                            QStringLiteral("Atenção"), ui::Icone::Aviso);
        return false;
    };
    bool comMarca = false;
    try {
        // Before the save's transaction: a table created inside it could not be written in it.
        comMarca = GarantirTabelaGravacao(conexao);
        if (Novo()) {
            if (cdDados->State() == db::dsBrowse)
                cdDados->Edit();
            cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))
                ->SetValue(qint64(ProximoCodigo(QStringLiteral("TB_EMPRESA"))));
            cdDados->FieldByName(QStringLiteral("DT_ALTERACAO"))->SetAsDate(QDate::currentDate());
        }
        cdDados->CheckBrowseMode();
    } catch (const std::exception &e) {
        const auto *erro = dynamic_cast<const Erro *>(&e);
        return falhar(erro ? erro->Mensagem() : QString::fromLocal8Bit(e.what()));
    }
    // An apply marks its rows as written; a rolled-back save puts the change logs back as they were.
    const auto copiaDados = cdDados->CopiarCache();
    const auto copiaAtividade = cdAtividade->CopiarCache();
    const auto copiaProprietario = cdProprietario->CopiarCache();
    const QString marca = comMarca ? NovaMarcaGravacao() : QString();
    for (int tentativa = 1;; ++tentativa) {
        bool commitEnviado = false;
        try {
            conexao->StartTransaction();
            EscreverDeclaracao();
            RegistrarNoHistorico(cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString());
            const qint64 versao =
                VersaoGravada(cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString());
            if (comMarca)
                RegistrarMarca(conexao, marca);
            commitEnviado = true;
            conexao->Commit();
            m_versaoLida = versao;  // this editor's own save is the version it now holds
            m_retratoAntes = std::move(m_retratoGravado);
            m_origemHistorico.clear();  // a later save is the clerk's own
            if (comMarca)
                ApagarMarca(conexao, marca);
            break;
        } catch (const std::exception &e) {
            const auto *erro = dynamic_cast<const Erro *>(&e);
            const QString mensagem = erro ? erro->Mensagem() : QString::fromLocal8Bit(e.what());
            const bool deOutraEstacao = dynamic_cast<const AlteradaEmOutraEstacao *>(&e) != nullptr ||
                                        dynamic_cast<const GravadaEmOutraEstacao *>(&e) != nullptr;
            try {
                conexao->Rollback();
            } catch (const std::exception &) {
                // The connection has dropped the transaction already.
            }
            cdDados->RestaurarCache(copiaDados);
            cdAtividade->RestaurarCache(copiaAtividade);
            cdProprietario->RestaurarCache(copiaProprietario);
            if (deOutraEstacao) {
                ui::MostrarMensagem(mensagem, QStringLiteral("Atenção"), ui::Icone::Aviso);
                return false;
            }
            // A row refused during an apply carries the loss as its reason only: the connection knows.
            if (dynamic_cast<const db::ErroConexaoPerdida *>(&e) || conexao->Perdida())
                return ConexaoPerdidaNaGravacao(marca, commitEnviado, mensagem);
            if (Conflito(mensagem) && tentativa < 3)
                continue;
            return falhar(mensagem);
        }
    }
    MarcarManutencao();
    return true;
}

bool TdfmCadTAVU::ConexaoPerdidaNaGravacao(const QString &marca, bool commitEnviado, const QString &detalhe)
{
    const QString titulo = QStringLiteral("Atenção");
    // Until the commit is sent the server holds the save's writes in a transaction only: the lost
    // connection undoes them.
    const DesfechoGravacao desfecho = !commitEnviado ? DesfechoGravacao::NaoGravada
                                      : marca.isEmpty() ? DesfechoGravacao::Desconhecido
                                                        : ConferirMarca(Connect(), marca);
    switch (desfecho) {
    case DesfechoGravacao::Gravada:
        ui::MostrarMensagem(QStringLiteral("A declaração foi gravada. A conexão com o servidor foi perdida logo "
                                           "depois da gravação; ao se conectar de novo, o programa conferiu que "
                                           "ela chegou ao banco de dados."),
                            titulo, ui::Icone::Informacao);
        MarcarManutencao();
        return true;
    case DesfechoGravacao::NaoGravada:
        ui::MostrarMensagem(QStringLiteral("A declaração não foi gravada: a conexão com o servidor foi perdida "
                                           "antes que a gravação terminasse, e nada dela foi alterado no banco de "
                                           "dados. O que foi digitado continua na tela; grave novamente quando o "
                                           "servidor voltar a responder.\r\n\r\n") +
                                detalhe,
                            titulo, ui::Icone::Aviso);
        return false;
    case DesfechoGravacao::Desconhecido:
        break;
    }
    m_marcaPendente = marca;
    ui::MostrarMensagem(
        QStringLiteral("A conexão com o servidor foi perdida no fim da gravação e o servidor ainda não responde: "
                       "não é possível saber agora se a declaração foi gravada. O que foi digitado continua na "
                       "tela. Quando o servidor voltar, clique em Salvar de novo: o programa confere primeiro se "
                       "esta gravação chegou ao banco de dados, para não gravá-la duas vezes.\r\n\r\n") +
            detalhe,
        titulo, ui::Icone::Aviso);
    return false;
}

bool TdfmCadTAVU::ConferirGravacaoPendente(bool &jaGravada)
{
    jaGravada = false;
    if (m_marcaPendente.isEmpty())
        return true;
    switch (ConferirMarca(Connect(), m_marcaPendente)) {
    case DesfechoGravacao::NaoGravada:
        m_marcaPendente.clear();
        return true;
    case DesfechoGravacao::Gravada:
        m_marcaPendente.clear();
        jaGravada = true;
        ui::MostrarMensagem(QStringLiteral("A declaração já estava gravada: a gravação feita quando a conexão com o "
                                           "servidor foi perdida chegou ao banco de dados. Ela foi gravada como "
                                           "estava naquele momento; se algo foi mudado na tela depois disso, abra "
                                           "a declaração de novo e refaça essa mudança."),
                            QStringLiteral("Atenção"), ui::Icone::Informacao);
        MarcarManutencao();
        return false;
    case DesfechoGravacao::Desconhecido:
        break;
    }
    ui::MostrarMensagem(QStringLiteral("O servidor ainda não responde, e não é possível saber se a gravação anterior "
                                       "desta declaração chegou ao banco de dados. Nada foi gravado agora; o que foi "
                                       "digitado continua na tela. Tente de novo quando o servidor voltar."),
                        QStringLiteral("Atenção"), ui::Icone::Aviso);
    return false;
}

void TdfmCadTAVU::EscreverDeclaracao()
{
    const QString id = cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
    if (!Novo())
        ConferirVersao(id);
    Aplicar(cdDados);
    if (Novo()) {
        EscreverFormasAtuacao(id);
        EscreverFilhosNovos(id);
        return;
    }
    TrocasDeCodigoComoNovasLinhas();
    Aplicar(cdAtividade);
    Aplicar(cdProprietario);
    AtualizarRegistros(cdDados, QStringLiteral("TB_EMPRESA"));
    AtualizarRegistros(cdProprietario, QStringLiteral("TB_PROPRIETARIO"));
    AtualizarRegistros(cdAtividade, QStringLiteral("TB_EMPRESA_CNAE"));
    EscreverFormasAtuacao(id);
}

void TdfmCadTAVU::RegistrarNoHistorico(const QString &id)
{
    m_retratoGravado.clear();
    if (!HistoricoNaGravacao())
        return;
    // The version check has just found the stored row as this editor read it: what the save
    // replaced is the picture taken then, and what it wrote is in the editor's rows.
    m_retratoGravado = RetratoDosDados(false);
    const QList<ValorAlterado> valores =
        Diferencas(Novo() ? RetratoDeclaracao() : m_retratoAntes, m_retratoGravado, RotulosHistorico());
    if (!Novo() && valores.isEmpty())
        return;
    RegistrarHistorico(Connect(), id.toLongLong(), Novo() ? AcaoHistorico::Incluida : AcaoHistorico::Alterada,
                       valores, m_origemHistorico);
}

namespace {

// A value of a field as the engine gives it back once written.
QString TextoGravado(const db::TField *f, const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (f->DataType()) {
    case db::ftDate:
    case db::ftDateTime:
        return TextoHistorico(v.toDate());
    case db::ftFloat:
    case db::ftBCD:
        return TextoHistorico(v.toDouble());
    default:
        return TextoHistorico(v);
    }
}

// Row `linha` of `dados` (-1: the current row as read) as the picture of `tabela` holds it: the
// columns the engine takes from that table and a save writes, in the data set's order.
LinhaDeclaracao LinhaDosDados(const db::TDataSet *dados, int linha, const QString &tabela)
{
    LinhaDeclaracao l{tabela, {}, {}, {}};
    for (const db::TField *f : dados->Fields()) {
        if (f->BaseTable().compare(tabela, Qt::CaseInsensitive) != 0 ||
            !f->ProviderFlags().testFlag(db::pfInUpdate))
            continue;
        const QVariant v = linha < 0 ? f->OldValue() : dados->Valor(linha, f->Index());
        l.colunas.append({f->FieldName().toUpper(), TextoGravado(f, v)});
    }
    return l;
}

QString ColunaDaLinha(const LinhaDeclaracao &l, const char *coluna)
{
    for (const auto &[nome, valor] : l.colunas)
        if (nome == QLatin1String(coluna))
            return valor;
    return QString();
}

// The rows of one kind in the order the database reads them: by their numeric key.
void OrdenarPelaChave(RetratoDeclaracao &retrato, qsizetype inicio)
{
    std::stable_sort(retrato.begin() + inicio, retrato.end(), [](const LinhaDeclaracao &a, const LinhaDeclaracao &b) {
        return a.chave.toLongLong() < b.chave.toLongLong();
    });
}

}  // namespace

RetratoDeclaracao TdfmCadTAVU::RetratoDosDados(bool comoLida) const
{
    RetratoDeclaracao r;
    if (!cdDados->Active() || cdDados->IsEmpty())
        return r;
    r << LinhaDosDados(cdDados, comoLida ? -1 : cdDados->RecNo() - 1, QStringLiteral("TB_EMPRESA"));
    // A new declaration without owners never opened their rows.
    const bool comProprietarios = comoLida || !Novo() || !mdProp->IsEmpty();
    if (comProprietarios && cdProprietario->Active()) {
        const qsizetype inicio = r.size();
        for (int i = 0; i < cdProprietario->RecordCount(); ++i) {
            LinhaDeclaracao l = LinhaDosDados(cdProprietario, i, QStringLiteral("TB_PROPRIETARIO"));
            l.chave = ColunaDaLinha(l, "ID_PROPRIETARIO");
            l.nome = ColunaDaLinha(l, "NM_PROPRIETARIO") + QStringLiteral(" – ") + ColunaDaLinha(l, "NR_CNPJCPF_PROP");
            r << l;
        }
        OrdenarPelaChave(r, inicio);
    }
    if (cdAtividade->Active()) {
        const qsizetype inicio = r.size();
        for (int i = 0; i < cdAtividade->RecordCount(); ++i) {
            LinhaDeclaracao l = LinhaDosDados(cdAtividade, i, QStringLiteral("TB_EMPRESA_CNAE"));
            l.chave = l.nome = ColunaDaLinha(l, "ID_CNAE");
            r << l;
        }
        OrdenarPelaChave(r, inicio);
    }
    const qsizetype inicio = r.size();
    for (const QCheckBox *box : FormasAtuacao)
        if (box->isChecked()) {
            const QString codigo = box->property("tag").toString();
            const QString nome = TextoHistorico(box->text());
            r << LinhaDeclaracao{QStringLiteral("TB_EMPRESA_ATUACAO"), codigo, nome.isEmpty() ? codigo : nome,
                                 {{QStringLiteral("ID_ATUACAO"), codigo}}};
        }
    OrdenarPelaChave(r, inicio);
    return r;
}

const RotulosColunas &TdfmCadTAVU::RotulosHistorico()
{
    if (!m_rotulos.isEmpty())
        return m_rotulos;
    const auto tabelaDe = [this](db::TDataSource *fonte) -> QString {
        if (fonte == dsDados)
            return QStringLiteral("TB_EMPRESA");
        if (fonte == dsProprietario)
            return QStringLiteral("TB_PROPRIETARIO");
        if (fonte == dsAtividade)
            return QStringLiteral("TB_EMPRESA_CNAE");
        return QString();
    };
    // Each bound editor gives its column the label beside it; a label two editors of one table share
    // ("Logradouro" of the company and of its correspondence) takes its frame's title before it.
    struct Rotulo
    {
        QString chave, rotulo, quadro;
    };
    QList<Rotulo> lista;
    QHash<QString, int> usos;
    for (QWidget *w : findChildren<QWidget *>()) {
        const auto *vinculado = dynamic_cast<const ui::ControleVinculado *>(w);
        if (!vinculado || vinculado->DataField().isEmpty())
            continue;
        const QString tabela = tabelaDe(vinculado->DataSource());
        if (tabela.isEmpty())
            continue;
        const QString rotulo = frmCNAE1->isAncestorOf(w) ? RotuloDoEditor(frmCNAE1) : RotuloDoEditor(w);
        if (rotulo.isEmpty())
            continue;
        QString quadro;
        for (QWidget *p = w->parentWidget(); p && p != this; p = p->parentWidget())
            if (auto *g = qobject_cast<QGroupBox *>(p); g && !g->title().trimmed().isEmpty() && p != w) {
                quadro = g->title().trimmed();
                break;
            }
        const QString chave = tabela + QLatin1Char('.') + vinculado->DataField().toUpper();
        if (std::any_of(lista.cbegin(), lista.cend(), [&](const Rotulo &r) { return r.chave == chave; }))
            continue;
        lista << Rotulo{chave, rotulo, quadro};
        ++usos[tabela + QLatin1Char('.') + rotulo];
    }
    for (const Rotulo &r : std::as_const(lista)) {
        const bool repetido = usos.value(r.chave.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.') + r.rotulo) > 1;
        m_rotulos.insert(r.chave, repetido && !r.quadro.isEmpty() ? r.quadro + QStringLiteral(" – ") + r.rotulo
                                                                  : r.rotulo);
    }
    m_rotulos.insert(QStringLiteral("TB_EMPRESA_ATUACAO.ID_ATUACAO"), gbAtuacao->title().trimmed());
    return m_rotulos;
}

void TdfmCadTAVU::TrocasDeCodigoComoNovasLinhas()
{
    // An UPDATE per activity would write A→B while B is still stored, and the key refuses it. The
    // deletions come first in the change log, then the insertions; a rolled-back save puts the log
    // back as it was (RestaurarCache).
    if (!cdAtividade->Active())
        return;
    const QStringList campos = cdAtividade->FieldNames();
    QList<QList<QVariant>> novas;
    cdAtividade->DisableControls();
    try {
        cdAtividade->First();
        while (!cdAtividade->Eof()) {
            const db::TField *codigo = cdAtividade->FieldByName(QStringLiteral("ID_CNAE"));
            if (cdAtividade->UpdateStatus() != db::usModified ||
                codigo->OldValue().toString() == codigo->Value().toString()) {
                cdAtividade->Next();
                continue;
            }
            QList<QVariant> valores;
            for (const QString &c : campos)
                valores << cdAtividade->FieldByName(c)->Value();
            novas << valores;
            cdAtividade->Delete();
        }
        for (const QList<QVariant> &valores : std::as_const(novas)) {
            cdAtividade->Append();
            for (int i = 0; i < campos.size(); ++i)
                cdAtividade->FieldByName(campos.at(i))->SetValue(valores.at(i));
            cdAtividade->Post();
        }
    } catch (...) {
        cdAtividade->EnableControls();
        throw;
    }
    cdAtividade->EnableControls();
}

qint64 TdfmCadTAVU::VersaoGravada(const QString &id, bool bloquear)
{
    db::TSQLQuery consulta;
    consulta.SetSQLConnection(Connect());
    consulta.SetSQL(QStringLiteral("SELECT RDB$RECORD_VERSION FROM TB_EMPRESA WHERE ID_EMPRESA = :ID_EMPRESA"));
    consulta.ParamByName(QStringLiteral("ID_EMPRESA")).SetAsLargeInt(id.toLongLong());
    consulta.Open();
    const qint64 versao = consulta.IsEmpty() ? -1 : consulta.Fields().first()->AsLargeInt();
    consulta.Close();
    // Locked after reading: the lock itself makes a record version of this transaction.
    if (bloquear && versao >= 0) {
        consulta.SetSQL(QStringLiteral("SELECT 1 FROM TB_EMPRESA WHERE ID_EMPRESA = :ID_EMPRESA WITH LOCK"));
        consulta.ParamByName(QStringLiteral("ID_EMPRESA")).SetAsLargeInt(id.toLongLong());
        consulta.Open();
        consulta.Close();
    }
    return versao;
}

// First step of saving an existing declaration. The lock makes a concurrent save of the same row
// wait for the other transaction and then fail with an update conflict; the retry then sees the
// other save's version. The check runs on the embedded engine too, where only another copy of the
// program sharing the file could make it fire: one path serves every installation.
void TdfmCadTAVU::ConferirVersao(const QString &id)
{
    // Another workstation saving this declaration holds its row until its save ends; a workstation
    // stopped in the middle of one must not hold this clerk for ever.
    qint64 versao = -1;
    try {
        Connect()->ComLimiteDeEspera([&] { versao = VersaoGravada(id, true); });
    } catch (const db::ErroEsperaBloqueio &) {
        throw GravadaEmOutraEstacao();
    }
    if (versao < 0)
        throw AlteradaEmOutraEstacao(true);
    if (versao != m_versaoLida)
        throw AlteradaEmOutraEstacao(false);
}

void TdfmCadTAVU::Aplicar(db::TClientDataSet *cliente)
{
    if (!cliente->Active())
        return;
    m_erroAplicacao.clear();
    cliente->ApplyUpdates(-1);
    if (!m_erroAplicacao.isEmpty() || cliente->ChangeCount() > 0)
        throw ErroBanco(m_erroAplicacao.isEmpty() ? QStringLiteral("O banco de dados recusou um registro.")
                                                  : m_erroAplicacao);
}

void TdfmCadTAVU::cdDadosReconcileError(db::TClientDataSet *, const db::EReconcileError &erro,
                                        db::TReconcileAction &acao)
{
    // The save reports it and undoes the whole declaration.
    m_erroAplicacao = erro.Mensagem();
    acao = db::raAbort;
}

void TdfmCadTAVU::EscreverFormasAtuacao(const QString &id)
{
    const QString chave = db::LiteralSQL(QVariant(id.toLongLong()));
    db::TSQLConnection *conexao = Connect();
    conexao->ExecuteDirect(QStringLiteral("DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA =") + chave);
    for (QCheckBox *box : std::as_const(FormasAtuacao))
        if (box->isChecked())
            conexao->ExecuteDirect(QStringLiteral("INSERT INTO TB_EMPRESA_ATUACAO VALUES(") +
                                   db::LiteralSQL(QVariant(box->property("tag").toInt())) + QStringLiteral(", ") +
                                   chave + QStringLiteral(")"));
}

void TdfmCadTAVU::EscreverFilhosNovos(const QString &id)
{
    cdAtividade->Close();
    cdAtividade->ParamByName(QStringLiteral("ID_EMPRESA")).SetAsString(id);
    cdAtividade->Open();
    // Every activity confirmed is written (its rules kept the codes apart): a row the database
    // refused would fail the whole save rather than go missing from it.
    const Controles atividades(mdAtividade);
    for (mdAtividade->First(); !mdAtividade->Eof(); mdAtividade->Next()) {
        const QString cnae = mdAtividade->FieldByName(QStringLiteral("ID_CNAE"))->AsString();
        cdAtividade->Append();
        cdAtividade->FieldByName(QStringLiteral("ID_EMPRESA"))->SetAsString(id);
        cdAtividade->FieldByName(QStringLiteral("ID_CNAE"))->SetAsString(cnae);
        for (const char *c : {"IN_PRINCIPAL", "CD_SEQUENCIA", "DS_CNAE"})
            cdAtividade->FieldByName(QString::fromLatin1(c))
                ->SetAsString(mdAtividade->FieldByName(QString::fromLatin1(c))->AsString());
        cdAtividade->Post();
    }
    Aplicar(cdAtividade);

    if (mdProp->IsEmpty())
        return;
    cdProprietario->Close();
    cdProprietario->ParamByName(QStringLiteral("ID_EMPRESA")).SetAsString(id);
    cdProprietario->Open();
    const Controles proprietarios(mdProp);
    for (mdProp->First(); !mdProp->Eof(); mdProp->Next()) {
        cdProprietario->Append();
        cdProprietario->FieldByName(QStringLiteral("ID_EMPRESA"))->SetAsString(id);
        cdProprietario->FieldByName(QStringLiteral("ID_PROPRIETARIO"))
            ->SetValue(mdProp->FieldByName(QStringLiteral("id_proprietario"))->AsLargeInt());
        for (const char *c : {"NM_PROPRIETARIO", "NM_MAE_PROP", "DS_ESTADO_CIVIL_PROP", "NR_CNPJCPF_PROP",
                              "DS_LOGRADOURO_PROP", "NR_LOGRADOURO_PROP", "NM_BAIRRO_PROP", "DS_COMPLEMENTO_PROP",
                              "NR_CEP_PROP", "NR_TELEFONE_PROP", "NM_CIDADE_PROP", "UF_CIDADE_PROP",
                              "DS_EMAIL_PROPRIETARIO"})
            cdProprietario->FieldByName(QString::fromLatin1(c))
                ->SetAsString(mdProp->FieldByName(QString::fromLatin1(c))->AsString());
        cdProprietario->FieldByName(QStringLiteral("DT_NASCIMENTO_PROP"))
            ->SetValue(mdProp->FieldByName(QStringLiteral("DT_NASCIMENTO_PROP"))->Value());
        cdProprietario->Post();
    }
    Aplicar(cdProprietario);
}

// --- the update replay ------------------------------------------------------------------------------------------

QString TdfmCadTAVU::ComandoAtualizacao(db::TDataSet *dados, const QString &tabela)
{
    QString campos;
    QString condicao = QStringLiteral(" WHERE 1 = 1 ");
    for (const db::TField *f : dados->Fields()) {
        const db::TProviderFlags flags = f->ProviderFlags();
        const bool atualiza = flags.testFlag(db::pfInUpdate) && flags.testFlag(db::pfInWhere);
        if (!atualiza)
            continue;
        if (flags.testFlag(db::pfInKey)) {
            condicao += QStringLiteral(" AND ") + f->FieldName() + QStringLiteral(" = ") + f->AsString();
            continue;
        }
        if (!campos.isEmpty())
            campos += QStringLiteral(", ");
        if (f->IsNull() || f->AsString().isEmpty())
            campos += f->FieldName() + QStringLiteral(" = Null ");
        else
            campos += f->FieldName() + QStringLiteral(" = ") + ValorLiteral(f);
    }
    return QStringLiteral(" Update ") + tabela + QStringLiteral(" set ") + campos + condicao;
}

void TdfmCadTAVU::AtualizarRegistros(db::TDataSet *dados, const QString &tabela)
{
    if (!dados->Active())
        return;
    db::TSQLConnection *conexao = Connect();
    // The screen follows the cursor only once, at the end: every row it passes would otherwise be
    // shown (the activity's CNAE description looked up for each).
    const Controles semTela(dados);
    for (dados->First(); !dados->Eof(); dados->Next())
        conexao->ExecuteDirect(ComandoAtualizacao(dados, tabela));
}

}  // namespace tavu
