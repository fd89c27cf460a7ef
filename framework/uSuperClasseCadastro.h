#pragma once
#include <QAction>
#include <QChar>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

class QFrame;
class QLabel;
class QMenuBar;
class QToolButton;
class QVBoxLayout;

#include "platform/db/TiposDB.h"

namespace tavu::db {
class EReconcileError;
class TDataSet;
class TDataSetProvider;
class TClientDataSet;
class TDataSource;
class TField;
class TSQLConnection;
class TSQLQuery;
}  // namespace tavu::db

namespace tavu {

// Base of every record editor: one record of one table, the status machine (I inserting,
// A editing, C viewing), commands enabled from the status and the user's rights, mandatory-column
// check and display formats from TB_TABELA / TB_CAMPOS, the discard and delete questions, and
// saving / deleting through the common data helpers.
//
// Life of an editor: construct (the layout), the derived class configures it (Connect, Tabela,
// CamposChave, TiposChave, KeyFieldSeqPla, DescricaoCadastro, NomeFormMenu) and calls FormCreate();
// the list sets ValidaUsuario, ValoresChave and Status, shows it modally (FormShow runs on showing),
// reads OcorreuManutencao afterwards and destroys it.
class TdfmSuperClasseCadastro : public QDialog
{
    Q_OBJECT
public:
    explicit TdfmSuperClasseCadastro(QWidget *parent = nullptr);
    ~TdfmSuperClasseCadastro() override;

    // The creation step: Modificado, OcorreuManutencao False; VerificarAoFechar, GravaLog and
    // ValidaUsuario True.
    virtual void FormCreate();

    // --- published properties --------------------------------------------------------------------
    const QString &Tabela() const { return m_tabela; }
    // Closes qrDados, gives it "SELECT FIRST 0 * FROM <table>" and opens qrDados and cdDados,
    // so the fields are known before any record is loaded.
    void SetTabela(const QString &tabela);
    const QString &DescricaoCadastro() const { return m_descricao; }
    void SetDescricaoCadastro(const QString &descricao);  // also shown in pnlEstado
    const QString &KeyFieldSeqPla() const { return m_keyField; }
    void SetKeyFieldSeqPla(const QString &campo) { m_keyField = campo; }
    QChar Status() const { return m_status; }
    db::TSQLConnection *Connect() const { return m_connect; }
    void SetConnect(db::TSQLConnection *conexao);
    bool ValidaUsuario() const { return m_validaUsuario; }
    void SetValidaUsuario(bool v) { m_validaUsuario = v; }
    bool OcorreuManutencao() const { return m_ocorreuManutencao; }
    QWidget *OwnerPesquisa() const { return m_ownerPesquisa; }
    void SetOwnerPesquisa(QWidget *lista) { m_ownerPesquisa = lista; }
    const QString &NomeFormMenu() const { return m_nomeFormMenu; }
    void SetNomeFormMenu(const QString &v) { m_nomeFormMenu = v; }
    bool UtilizarTransacao() const { return m_utilizarTransacao; }
    void SetUtilizarTransacao(bool v) { m_utilizarTransacao = v; }
    bool GravaLog() const { return m_gravaLog; }
    void SetGravaLog(bool v) { m_gravaLog = v; }
    // Key preview: the screen sees key presses before its controls (Esc closes, Enter moves on).
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool v);

    // --- fields a derived editor reads or sets ------------------------------------------------------
    bool Modificado = false;
    bool VerificarAoFechar = true;
    QChar Comando = QLatin1Char(' ');  // S exit, N edit button, R save, E delete, I print, blank idle
    QStringList CamposChave;
    QStringList TiposChave;  // "ftString" quotes the key value; anything else leaves it bare
    QStringList ValoresChave;

    // --- overridable operations, in slot order ------------------------------------------------------
    virtual bool ValidarCampos();
    virtual void SetStatus(QChar valor);
    virtual void Alterar();
    virtual bool Salvar();
    virtual bool ConfirmarSaida();
    virtual bool Incluir();
    virtual bool Excluir();
    virtual bool PodeExcluir();
    virtual bool AntesExcluir();
    virtual bool DepoisExcluir();
    virtual bool Gravar();
    virtual bool DepoisExibir();
    virtual bool DepoisDescartar();
    virtual bool ExcluirPorChave();
    // The deletion question, and the removal of the record once the user said Yes (true when it went).
    virtual QString PerguntaExclusao() const;
    virtual bool RemoverRegistro();

    // --- other operations ---------------------------------------------------------------------------
    // Enables Save, Edit, Delete, their menu items and the data panel from the status and rights.
    void AtualizarBotoes();
    // "SELECT * FROM <Tabela> WHERE k1 = v1 AND k2 = v2 ...". Text keys ("ftString") become quoted
    // literals; other keys must be plain integers, otherwise tavu::Erro is raised rather than putting
    // the text into the statement. With fewer values than key columns nothing can match: the
    // statement then selects no row.
    QString SQLChave() const;

    // --- shared data-set handlers (attach them to child data sets too) --------------------------------
    void qrDadosAfterOpen(db::TDataSet *dataSet);
    void cdDadosAfterOpen(db::TDataSet *dataSet);
    void dsDadosDataChange(db::TDataSource *fonte, db::TField *campo);
    // A change the database refused while applying: the user is told why and the apply stops; the
    // change stays in the change log, so the save that applied it is not taken as done.
    virtual void cdDadosReconcileError(db::TClientDataSet *cliente, const db::EReconcileError &erro,
                                       db::TReconcileAction &acao);
    void AnexarConsulta(db::TSQLQuery *consulta);        // qrDadosAfterOpen on its after-open
    // cdDadosAfterOpen on its after-open, cdDadosReconcileError on its reconcile event
    void AnexarCliente(db::TClientDataSet *cliente);
    void AnexarFonte(db::TDataSource *fonte);            // dsDadosDataChange on its data change

    // --- event handlers (a derived editor may replace them and call these) ---------------------------
    virtual void FormShow();
    // Closing by the close box or Esc: true lets the window close.
    virtual bool FormClose();
    virtual void sbSairClick();
    virtual void sbAlterarClick();
    virtual void sbSalvarClick();
    virtual void sbExcluirClick();
    virtual void sbImprimirClick();
    // Esc closes (the closing rule applies), Enter moves to the next control. Returns whether the key
    // was consumed. Runs only with KeyPreview on.
    virtual bool FormKeyPress(int tecla);

    // --- components ------------------------------------------------------------------------------------
    QMenuBar *mmArea = nullptr;
    QAction *Salvaresair1 = nullptr;
    QAction *Imprimir1 = nullptr;
    QAction *Sair1 = nullptr;
    QAction *Excluit1 = nullptr;
    QFrame *pnlBotoes = nullptr;
    QToolButton *sbSair = nullptr;
    QToolButton *sbAlterar = nullptr;
    QToolButton *sbSalvar = nullptr;
    QToolButton *sbExcluir = nullptr;
    QToolButton *sbImprimir = nullptr;
    QLabel *pnlEstado = nullptr;
    QWidget *pnlDados = nullptr;  // the derived editor's controls go here (it has a QVBoxLayout)
    db::TSQLQuery *qrDados = nullptr;
    db::TDataSetProvider *dspDados = nullptr;
    db::TClientDataSet *cdDados = nullptr;
    db::TDataSource *dsDados = nullptr;

    // Layout of pnlDados, for derived editors.
    QVBoxLayout *LayoutDados() const { return m_layoutDados; }

public slots:
    void reject() override;  // Esc in a dialog goes through the closing rule

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    // True for right `direito` ("I", "A", "E"): the rights answer with ValidaUsuario, else True.
    bool Direito(const QString &direito) const;
    // Moves the focus to the button bar so the control being edited hands its value over.
    void FocarBarra();
    // FocarBarra, then every pending value written; false when a control refused what was typed
    // (it has told the clerk why and gets the focus back).
    bool EntregarPendentes();
    // Brings a control forward and gives it the focus (an editor with pages shows its page first).
    virtual void FocarControle(QWidget *controle);
    // Closes the window without asking (VerificarAoFechar cleared first).
    void FecharSemPerguntar();
    // For a derived Gravar that writes by itself: the list reloads after this screen closes.
    void MarcarManutencao() { m_ocorreuManutencao = true; }

private:
    // The construction, in the order the controls come (it is also their Tab order).
    void MontarMenuPrincipal(QVBoxLayout *layout);
    void MontarBarraBotoes(QVBoxLayout *layout);
    void MontarAreaDados(QVBoxLayout *layout);
    void LigarBotoes();
    void MontarCadeiaDados();

    // Runs a button's work with Comando naming it; Comando goes back to idle when the work returns
    // normally (an error leaves it as it was set).
    void ExecutarComando(QChar comando, const std::function<void()> &acao);
    bool FluxoExclusao();
    void MostrarEstado(const QString &texto);

    QString m_tabela;
    QString m_descricao;
    QString m_keyField;
    QChar m_status;
    db::TSQLConnection *m_connect = nullptr;
    bool m_validaUsuario = true;
    bool m_ocorreuManutencao = false;
    QPointer<QWidget> m_ownerPesquisa;
    QString m_nomeFormMenu;
    bool m_utilizarTransacao = false;
    bool m_gravaLog = true;
    bool m_keyPreview = false;
    bool m_fechando = false;
    QVBoxLayout *m_layoutDados = nullptr;
};

}  // namespace tavu
