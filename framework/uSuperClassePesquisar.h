#pragma once
#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>

class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPainter;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace tavu::db {
class TClientDataSet;
class TDataSet;
class TDataSetProvider;
class TSQLQuery;
}  // namespace tavu::db

namespace tavu::report {
class ImpressoraGrade;
class LinkGrade;
}  // namespace tavu::report

namespace tavu::ui {
class TDBGrid;
}

namespace tavu {

class TdfmSuperClasseCadastro;
class TdfmSuperClasseFiltro;

// Base of every list screen: the rows of a cached data set in a read-only grid, with New, Delete,
// Search, Print, Refresh and Export. New, open and delete go through the editor class FormCadastro
// (a TdfmSuperClasseCadastro), Search through the filter dialog class FormFiltro (a
// TdfmSuperClasseFiltro); after a change the list reloads.
//
// Life of a list: construct (the layout); the derived list sets FormCadastro, FormFiltro,
// CamposChave, QueryMaster, Provider, ClientMaster, the grid's binding, DescricaoCadastro, Titulo,
// SubTitulo and optionally Lateral and AbreFiltro, then calls FormCreate(); it is shown modally
// (FormShow runs on showing) and destroyed when it closes.
class TdfmSuperClassePesquisar : public QDialog
{
    Q_OBJECT
public:
    explicit TdfmSuperClassePesquisar(QWidget *parent = nullptr);
    ~TdfmSuperClassePesquisar() override;

    // The creation step: Pesquisa False, PsqQtddItens 20, and the Lateral layout.
    virtual void FormCreate();

    // --- published properties ----------------------------------------------------------------------
    QString FormCadastro;
    QString FormFiltro;
    db::TSQLQuery *QueryMaster() const { return m_queryMaster; }
    void SetQueryMaster(db::TSQLQuery *consulta);
    db::TClientDataSet *ClientMaster() const { return m_clientMaster; }
    void SetClientMaster(db::TClientDataSet *cliente);
    db::TDataSetProvider *Provider = nullptr;
    const QString &DescricaoCadastro() const { return m_descricao; }
    void SetDescricaoCadastro(const QString &descricao);
    QString Titulo;
    QString SubTitulo;
    bool ValidaUsuario = true;
    bool AbreFiltro = false;
    bool Lateral = false;
    bool Pesquisa = false;
    int PsqQtddItens = 20;
    bool OcorreuExclusao = false;
    bool PossuiDetalhe = false;
    QString KeyFieldSeqPla;
    // Key columns of the rows of ClientMaster, handed to the editor.
    QStringList CamposChave;
    // Key preview: F8 (FormKeyDown) then reaches the screen from any of its controls.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool v);

    // --- overridable operations, in slot order ------------------------------------------------------
    virtual bool Excluir();
    virtual bool Novo();
    virtual bool AbrirCadastro(QChar status);
    virtual bool Alterar();
    virtual bool Pesquisar();
    virtual bool Imprimir();
    virtual bool AntesAbrirCadastro(TdfmSuperClasseCadastro *editor);
    // Hook given the editor after it closed, before it is freed and before the list is re-read.
    virtual void DepoisAbrirCadastro(TdfmSuperClasseCadastro *editor);
    virtual void AplicarPermissoes();

    // --- other operations ---------------------------------------------------------------------------
    // Gives the editor the key values of the current row ("0" for each when the list is empty),
    // lengthening its ValoresChave to the number of key columns.
    void PassarChaves(TdfmSuperClasseCadastro *editor) const;
    // Rebuilds the criteria panel from the controls of a filter dialog.
    void MontarCriterios(QWidget *filtro);
    // A report link printing the grid as shown, with the page header below; it becomes the current
    // link of cpRelatorios (the base itself defines none).
    report::LinkGrade *CriarLinkGrade();

    // --- event handlers -----------------------------------------------------------------------------
    virtual void FormShow();
    virtual void FormClose();
    virtual void sbNovoClick();
    virtual void mpAbrirClick();
    virtual void sbExcluirClick();
    virtual void sbPesquisarClick();
    virtual void sbImprimirClick();
    virtual void tbAtualizarClick();
    virtual void ToolButton4Click();
    virtual void sbSairClick();
    // Esc closes, Enter moves to the next control (keys that reach the screen itself).
    virtual bool FormKeyPress(int tecla);
    // F8 shows or hides the criteria panel. Not attached by the base: see SetKeyPreview.
    virtual bool FormKeyDown(int tecla);
    // Page header of a printed grid: Image2, "Pagina %d de %d" at the bottom right, the description
    // centred, both bold 16 points.
    void cpRelatoriosCustomDrawPageHeader(report::LinkGrade &link, QPainter &canvas, int indicePagina,
                                          const QRectF &retangulo, int numerador, int denominador);
    // After-open handlers the base takes over on QueryMaster and ClientMaster (no work in the base).
    virtual void QueryMasterAfterOpen(db::TDataSet *dataSet);
    virtual void cdDadosAfterOpen(db::TDataSet *dataSet);

    // --- components ----------------------------------------------------------------------------------
    QMenuBar *mmSuperClasse = nullptr;
    QAction *novo1 = nullptr;
    QAction *Imprimir1 = nullptr;
    QAction *Sair1 = nullptr;
    QAction *Excluit1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *Abrir1 = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Panel6 = nullptr;
    QToolButton *sbSair = nullptr;
    QTreeWidget *tvrDados = nullptr;
    QFrame *pnlOpcoes = nullptr;
    QToolButton *sbCadastro = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;  // hidden: the picture of the printed page header
    QFrame *pnlDescricao2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLabel *pnlDescricao3 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *pnlDescricao = nullptr;
    QToolBar *tbGeral = nullptr;
    QToolButton *tbNovo = nullptr;
    QToolButton *tbAbrir = nullptr;
    QToolButton *tbExcluir = nullptr;
    QToolButton *tbPesquisar = nullptr;
    QToolButton *tbImprimir = nullptr;
    QToolButton *tbAtualizar = nullptr;
    QToolButton *ToolButton4 = nullptr;
    QWidget *PnlPesquisa = nullptr;
    ui::TDBGrid *cxGrid1 = nullptr;  // the view tvDados
    ui::TDBGrid *tvDados = nullptr;  // same object: the grid is its own view
    QMenu *mpGrid = nullptr;
    QAction *mpNovo = nullptr;
    QAction *mpExcluir = nullptr;
    QAction *mpAbrir = nullptr;
    report::ImpressoraGrade *cpRelatorios = nullptr;
    db::TClientDataSet *cdDados = nullptr;
    QLabel *stStatus = nullptr;  // what the last command did ("TAVU gravada: …")

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    // The editor registered under FormCadastro, named FormCadastro without its first character.
    std::unique_ptr<TdfmSuperClasseCadastro> CriarEditor();
    // Whether ClientMaster is open and holds rows.
    bool ListaComDados() const;

private:
    // The construction, in the order the controls come (it is also their Tab order).
    void MontarMenuPrincipal(QVBoxLayout *layout);
    void MontarFaixaLogotipo(QVBoxLayout *layout);
    void MontarTituloSemLateral(QVBoxLayout *layout);
    void MontarAreas(QVBoxLayout *layout);
    void MontarPainelLateral(QSplitter *divisor);
    void MontarAreaPrincipal(QSplitter *divisor);
    void MontarBarraFerramentas(QVBoxLayout *principal);
    void MontarGrade(QVBoxLayout *principal);
    void MontarMenuGrade();
    void MontarDados();
    void LigarComandos();

    db::TSQLQuery *m_queryMaster = nullptr;
    db::TClientDataSet *m_clientMaster = nullptr;
    QString m_descricao;
    int m_rotulosCriterios = 0;  // "Desc" labels created by the last rebuild
    bool m_keyPreview = false;
};

}  // namespace tavu
