#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include "declaration/DiferencasDeclaracao.h"
#include "framework/uSuperClasseCadastro.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tavu::db {
class TMemTable;
}
namespace tavu::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBEditBase;
class TDBGrid;
class TDBMaskEdit;
class TDBMemo;
class TDBRadioGroup;
class TDBTimeEdit;
}  // namespace tavu::ui

namespace tavu {

class TfrmCNAE;
struct CadastroReceita;

// The declaration editor: one TB_EMPRESA row with its owners, activities, forms of operation and
// change records, spread over five side-bar pages. A new declaration keeps its children in the
// md... tables until it has a key; an existing one edits cached data sets. Saving writes the
// whole declaration in one transaction of the module connection.
class TdfmCadTAVU : public TdfmSuperClasseCadastro
{
    Q_OBJECT
public:
    explicit TdfmCadTAVU(QWidget *parent = nullptr);
    ~TdfmCadTAVU() override;

    void FormCreate() override;
    void FormShow() override;
    bool FormClose() override;
    bool FormKeyPress(int tecla) override;
    bool ConfirmarSaida() override;
    bool PodeExcluir() override;
    QString PerguntaExclusao() const override;
    bool RemoverRegistro() override;
    void FocarControle(QWidget *controle) override;
    // Something differs from what the editor showed when it opened (typed and not yet confirmed
    // included): only then is there anything to save or lose.
    bool HaAlteracoes() const;
    void sbSalvarClick() override;
    // "&Histórico": the read-only history of the declaration open (none for a new one).
    void sbHistoricoClick();
    QToolButton *sbHistorico = nullptr;
    QAction *Historico1 = nullptr;
    bool Incluir() override;
    bool ValidarCampos() override;
    bool Gravar() override;
    void cdDadosReconcileError(db::TClientDataSet *cliente, const db::EReconcileError &erro,
                               db::TReconcileAction &acao) override;

    // Rewrites every row of a cached data set by key with one UPDATE per row (see the .cpp).
    void AtualizarRegistros(db::TDataSet *dados, const QString &tabela);
    // The UPDATE the replay runs for the current row of `dados`.
    static QString ComandoAtualizacao(db::TDataSet *dados, const QString &tabela);

    // --- mandatory fields ------------------------------------------------------------------------------
    void MontarConsultaObrigatorios();
    void MarcarObrigatorios();
    bool ValidarObrigatorios(int tag);
    void edCNPJEnter();
    void edCNPJExit();
    void rgTipoContribuinteExit();
    void DBEdit9Exit();
    void cbUFContExit();

    // --- the Receita Federal's register ------------------------------------------------------------------
    // Puts `cnpj` in the CNPJ/CPF field of a new declaration as the clerk types it and leaves the
    // field: the register's question follows as it would then (for a screen that opens a new
    // declaration for a CNPJ it already knows).
    void InformarCNPJ(const QString &cnpj);
    // The CNPJ of a new declaration was left: when the loaded register has it, asks once per CNPJ
    // whether to fill the empty fields with its data, and does so on "Sim".
    void OferecerCadastroReceita(const QString &cnpj);

    // --- pages and helpers -----------------------------------------------------------------------------
    void dxSideBar1ItemClick(int indice);
    void btnProximoClick();
    void btnAnteriorClick();
    void cxButton1Click();
    void btnAtualizaContadorClick();
    void rgTipoAlteracaoPropertiesEditValueChanged();
    void PesquisarContador();
    // Page container of a control: the nearest enclosing widget with a page tag.
    QWidget *PaginaDe(QWidget *controle) const;
    // Shows a page and selects its side-bar item (Anterior/Próximo count from it); the focus stays.
    void TrazerPagina(QWidget *pagina);
    void MarcarPagina(int indice);
    // The forms of operation in the Tab chain between "Não" and the hours.
    void OrdenarTabulacaoFormas();

    // --- owners -----------------------------------------------------------------------------------------
    void HabilitarBotoesProprietario(bool navegando);
    void btnIncluirPropClick();
    bool btnConfirmarPropClick();
    void btnCancelarPropClick();
    void btnExcluirPropClick();
    void dsProprietarioStateChange();
    void edCNPJPropEnter();
    void edCNPJPropExit();

    // --- activities and forms of operation ----------------------------------------------------------------
    void HabilitarBotoesAtividade(bool navegando);
    void btnIncluirAtividadeClick();
    bool btnConfirmarAtividadeClick();
    void btnCancelarAtividadeClick();
    void btnExcluirAtividadeClick();
    void frmCNAE1Enter();
    void frmCNAE1edIDExit();
    void dsAtividadeStateChange();
    void dsAtividadeDataChange(db::TField *campo);
    void MontarFormasAtuacao();

    // --- editor state -------------------------------------------------------------------------------------
    QString TipoPessoa = QStringLiteral("F");
    bool ExigeCNPJ = false;
    bool ExigeContador = false;
    bool ContadorInformado = false;
    bool ObrigatoriosComContador = false;
    QList<QLabel *> MarcadoresObrigatorios;
    int PaginaAtual = 0;

    // --- data sets ----------------------------------------------------------------------------------------
    db::TSQLQuery *qrProprietario, *qrAtividade, *qrAlteracao, *qrEventoAlteracao, *qrEvento;
    db::TDataSetProvider *dspProprietario, *dspAtividade, *dspAlteracao, *dspEventoAlteracao, *dspEvento;
    db::TClientDataSet *cdProprietario, *cdAtividade, *cdAlteracao, *cdEventoAlteracao, *cdEvento;
    db::TDataSource *dsProprietario, *dsAtividade, *dsAlteracao, *dsEventoAlteracao, *dsEvento;
    db::TSQLQuery *qrAtuacao, *qrCampos, *qrAux;
    db::TMemTable *mdProp, *mdAtividade, *mdAlteracao, *mdEventoAlteracao;

    // --- controls -----------------------------------------------------------------------------------------
    QWidget *pnlSideBar = nullptr;
    QWidget *dxSideBar1 = nullptr;
    QList<QToolButton *> ItensSideBar;
    QStackedWidget *pnlPaginas = nullptr;
    QGroupBox *gbIdentificacao, *gbAtividade, *gbLogradouro, *gbContador, *gbProprietario;
    QPushButton *btnAnterior, *btnProximo;
    // Identificação
    ui::TDBMaskEdit *edInscMun, *edCNPJ, *edInscEstadual;
    ui::TDBDateEdit *edDataAbertura, *edDataRegistro;
    ui::TDBEdit *DBEdit5, *edRazaoSocial, *DBEdit8, *DBEdit23;
    ui::TDBRadioGroup *rgTipoAlteracao, *rgTipoContribuinte;
    ui::TDBMemo *dbmObs;
    // Atividade Econômica
    ui::TDBComboBox *cbAtividade;
    ui::TDBTimeEdit *cxDBTimeEdit1, *cxDBTimeEdit2, *cxDBTimeEdit3, *cxDBTimeEdit4, *cxDBTimeEdit5,
        *cxDBTimeEdit6, *cxDBTimeEdit7, *cxDBTimeEdit8;
    TfrmCNAE *frmCNAE1;
    ui::TDBCheckBox *cbPrincipal;
    ui::TDBGrid *tvAtividade;
    QPushButton *btnIncluirAtividade, *btnExcluirAtividade, *btnConfirmarAtividade, *btnCancelarAtividade;
    QGroupBox *gbAtuacao;
    ui::TDBCheckBox *cbOperacaoSim, *cbOperacaoNao;
    QList<QCheckBox *> FormasAtuacao;
    // Logradouro
    ui::TDBEdit *edLogradouro, *DBEdit13, *DBEdit14, *DBEdit15, *DBEdit16, *DBEdit31, *DBEdit34, *DBEdit35;
    ui::TDBComboBox *cxDBComboBox2, *cxDBComboBox3;
    ui::TDBMaskEdit *edCEP, *edFone, *edFAX, *cxDBMaskEdit2, *cxDBMaskEdit1;
    ui::TDBEdit *DBEdit28, *DBEdit29, *DBEdit30, *DBEdit36, *DBEdit37;
    QPushButton *cxButton1;
    // Contabilidade
    ui::TDBEdit *edNomeContador, *edCRC, *DBEdit19, *DBEdit20, *DBEdit21, *DBEdit22, *DBEdit9, *DBEdit11;
    ui::TDBComboBox *cbUFCont;
    ui::TDBMaskEdit *cxDBMaskEdit4, *edFoneContador, *edFaxContador;
    QPushButton *btnAtualizaContador;
    // Sócio/Proprietário
    ui::TDBEdit *edNomeProp, *edNomeMae, *DBEdit41, *DBEdit42, *DBEdit44, *DBEdit1, *DBEdit3, *DBEdit2;
    ui::TDBComboBox *cbEstadoCivilProp, *cbUF;
    ui::TDBMaskEdit *edCNPJProp, *edCEPProp, *edFoneProp;
    ui::TDBDateEdit *edDataNascimentoProp;
    ui::TDBGrid *tvProp;
    QPushButton *btnIncluirProp, *btnExcluirProp, *btnConfirmarProp, *btnCancelarProp;

private:
    // Builders of the screen.
    void CriarDados();
    void CriarTabelasMemoria();
    void CriarSideBar();
    QWidget *CriarPaginaIdentificacao();
    QWidget *CriarPaginaAtividade();
    QWidget *CriarSubformAtividade(QWidget *pai);
    QWidget *CriarPaginaLogradouro();
    QWidget *CriarPaginaContador();
    QWidget *CriarPaginaProprietario();
    QWidget *CriarBarraNavegacao();
    void LigarEventos();
    void LigarNormalizacao();
    void LigarPassagemDePagina();
    void CriarHistorico();

    // What the declaration holds now, as one comparable text (company row, owners, activities,
    // forms of operation).
    QString Retrato() const;
    // The question on leaving an editor with changes; true when the editor may close.
    bool PerguntarAoSair();
    // "RAZÃO SOCIAL – CNPJ 11.222.333/0001-81": the declaration as a clerk names it.
    QString Identificacao() const;

    // Saving.
    bool GravarTudo();
    void EscreverDeclaracao();
    void EscreverFilhosNovos(const QString &id);
    // Activities whose code (part of their key) was changed become deletions of the old codes and
    // insertions of the new ones, so codes swapped between activities never collide half-way.
    void TrocasDeCodigoComoNovasLinhas();
    void EscreverFormasAtuacao(const QString &id);
    // The history entry of the save, written in its transaction: what differs between the
    // declaration as this editor read it (m_retratoAntes) and what the save wrote. Nothing for an
    // existing declaration saved unchanged.
    void RegistrarNoHistorico(const QString &id);
    // The declaration in this editor's rows, as the database holds it: the rows as read
    // (`comoLida`, at the opening, before anything is typed) or as the running save wrote them.
    // Neither reads the database: the saved version check already tells that the stored rows are
    // the ones read.
    RetratoDeclaracao RetratoDosDados(bool comoLida) const;
    // The label of each column the editor shows, by "TABELA.COLUNA", as the clerk reads it.
    const RotulosColunas &RotulosHistorico();
    void Aplicar(db::TClientDataSet *cliente);
    // Record version (the engine's RDB$RECORD_VERSION) of the company row; -1 when it is gone.
    // `bloquear` locks the row for the running transaction.
    qint64 VersaoGravada(const QString &id, bool bloquear = false);
    void ConferirVersao(const QString &id);
    // The connection was lost during a save: tells the clerk whether the save went in (looking its
    // mark up when the commit may have been sent) and returns whether it did.
    bool ConexaoPerdidaNaGravacao(const QString &marca, bool commitEnviado, const QString &detalhe);
    // Before a new save: the outcome of a save the lost connection hid, looked up again. Returns
    // false when the save must not go on (the earlier one went in, or the server still cannot tell).
    bool ConferirGravacaoPendente(bool &jaGravada);

    // The register's data put into the empty fields through their editors, as typed.
    void PreencherComReceita(const CadastroReceita &cadastro);
    void PreencherAtividadesReceita(const CadastroReceita &cadastro, QStringList &recusas);
    void PreencherSociosReceita(const CadastroReceita &cadastro, QStringList &recusas);
    // Owners taken from the register hold only a name (and a legal entity's CNPJ): before the save
    // each must pass the owner rules, as one typed and confirmed by "Gravar" does.
    bool SociosReceitaConferidos();
    QSet<QString> m_cnpjsOferecidos;  // CNPJs the register's question was asked for
    QSet<qint64> m_sociosAConferir;   // ID_PROPRIETARIO of owners taken from it, not yet confirmed
    bool m_preenchendoReceita = false;
    // Where the declaration's values came from when not typed (the register's pre-fill), for the
    // history entry of its save.
    QString m_origemHistorico;

    // Mandatory machinery.
    QList<QWidget *> EditoresVerificados() const;
    static QString ColunaDoEditor(QWidget *editor);
    static QString TextoDoEditor(QWidget *editor);
    // The name the clerk sees beside an editor (its label), for messages.
    static QString RotuloDoEditor(QWidget *editor);
    QString NomePagina(int indice) const;
    void LerObrigatorios(QHash<QString, QString> &campos);
    bool ContadorPreenchido() const;
    void PassoContador();  // the accountant leave step
    void AvisoAtencao(const QString &texto);
    bool PessoaFisicaProprietario() const;

    // Sub-forms. The rules of an owner's or an activity's "Gravar", without posting: false when one
    // refused the row (its message shown). A new row gets its key here.
    bool ConferirProprietario();
    enum class Conferencia { Aceita, Recusada, Duplicada };
    Conferencia ConferirAtividade();
    // Any post of the row on screen that does not come from its "Gravar" (a move in the grid, a
    // program step) runs the same rules first; a refusal stops the post silently.
    void GuardarProprietario(db::TDataSet *dados);
    void GuardarAtividade(db::TDataSet *dados);
    // A change typed (or looked up) in the code box over an activity already kept, without "Novo",
    // would replace it: the clerk is asked first, and a "Não" stops the edit (Abortar).
    void PerguntarSubstituirAtividade(db::TDataSet *dados);
    // After a lookup that put a code in the box: the activity is kept as by "Gravar".
    void AtividadePesquisada();
    // The owner's CPF/CNPJ mask of the owner now on screen.
    void MascaraProprietarioDaLinha();
    // The owner and activity in memory take the database columns' types and widths.
    void DefinirTabelasMemoria();
    bool m_confirmandoSubForm = false;   // inside a sub-form's own "Gravar"
    bool m_atividadeDescartada = false;  // the last activity "Gravar" dropped a duplicate
    bool m_substituicaoRecusada = false; // "Não" to replacing the activity shown, until the box is entered again
    bool m_marcadoresAdiados = false;    // opening: the markers are drawn once, for the state the opening ends in
    bool Novo() const { return Status() == QLatin1Char('I'); }

    QString m_erroAplicacao;  // message of a row the database refused during the save
    // Version of the company row as this editor read it: a save finding another one knows that
    // someone else (another workstation) saved or deleted the declaration meanwhile.
    qint64 m_versaoLida = -1;
    // Mark of a save whose commit may have gone in when the connection was lost, with the server
    // still away: the next save looks it up first, so the declaration is never written twice.
    QString m_marcaPendente;
    QString m_retratoInicial;  // Retrato() as the declaration was opened
    RetratoDeclaracao m_retratoAntes;    // the stored declaration as this editor read or last saved it
    RetratoDeclaracao m_retratoGravado;  // what the running save wrote, kept once it is committed
    RotulosColunas m_rotulos;          // RotulosHistorico(), built at the first save
    // The mandatory columns by whether the accountant's are included: the catalogue does not change
    // while the editor is open, and the markers are rebuilt on every leave step.
};

}  // namespace tavu
