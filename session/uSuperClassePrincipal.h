#pragma once
#include <QIcon>
#include <QMainWindow>
#include <QStringList>
#include <QVersionNumber>
#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

namespace tavu::db {
class TSQLQuery;
}

namespace tavu {

// " Versão 1.2.3" from the first three numbers of a version; empty for no version.
QString TextoVersao(const QVersionNumber &versao);
// The same for the version of this build.
QString TextoVersao();

// What "end the program" means when the menu offers nothing. The default quits the application's
// event loop as soon as it runs; tests install their own to observe it. nullptr restores the default.
void DefinirEncerramentoPrograma(std::function<void()> encerrar);
void EncerrarPrograma();

// Base of the main window: a menu bar and a tree built from the menu rows of the module, a status
// bar naming module and user, and the dispatch that opens the screen of a menu entry by class name.
//
// Creation happens in two steps, as a designed form's creation event runs after construction:
// construct, then FormCreate() (MontarMenu and the caption).
class TdfmSuperClassePrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TdfmSuperClassePrincipal(QWidget *parent = nullptr);
    ~TdfmSuperClassePrincipal() override;

    // The creation event: builds the menu, then appends " - " and the version to the caption.
    virtual void FormCreate();

    // Open the screen of a menu-bar item, a tree node (a top-level node has code -1) or a button
    // whose "Tag" property holds the menu code. Errors reach the standard error box.
    void AbrirTela(QAction *item);
    void AbrirTela(QTreeWidgetItem *no);
    void AbrirTela(QAbstractButton *botao);

    // The dispatch proper, given the menu code.
    virtual void AbrirTelaMenu(int codigoMenu);

    // Builds the status bar texts, the menu bar and the tree from the database.
    virtual void MontarMenu();

    // True once the menu found nothing to offer and the program was told to end.
    bool ProgramaEncerrado() const { return m_encerrado; }

    // Menu code carried by a tree node or a menu item (-1 when none).
    static int CodigoMenu(const QTreeWidgetItem *no);
    static int CodigoMenu(const QAction *item);
    // Index in ImageList1 of a tree node's image (-1 when none).
    static int ImagemNo(const QTreeWidgetItem *no);

    // The statements, as given to the queries.
    static QStringList SQLMenu();

    // Components, named as designed.
    QTreeWidget *trvMenu = nullptr;
    QStatusBar *sbPrincipal = nullptr;
    QMenuBar *Menu = nullptr;
    db::TSQLQuery *qrModulo = nullptr;
    db::TSQLQuery *qrMenu = nullptr;
    db::TSQLQuery *qrSubMenu = nullptr;
    db::TSQLQuery *qrForm = nullptr;

    // The three panels of sbPrincipal.
    QLabel *PainelStatus(int indice) const { return m_paineis.value(indice); }

    // Expands the selected entry and collapses the others as the selection moves.
    void DefinirAutoExpandir(bool v) { m_autoExpandir = v; }

protected:
    // Step after the screen row was found and its class is registered: create `nomeClasse`, name it
    // `nomeComponente`, show it modally and destroy it.
    virtual void ExibirTela(const QString &nomeClasse, const QString &nomeComponente, int codigoMenu);

    // Space beside the tree (derived windows place their content here) and the band above both.
    QWidget *AreaConteudo() const { return m_areaConteudo; }
    QVBoxLayout *BandaSuperior() const { return m_bandaSuperior; }

    bool eventFilter(QObject *objeto, QEvent *evento) override;

    // ImageList1: 0 an entry that groups others, 1 an entry that opens a screen.
    QIcon ImageList1[2];

private:
    // The construction, in the order the controls come (it is also their Tab order).
    void MontarBarraMenu();
    QWidget *MontarAreaCentral();
    void MontarArvore();
    void MontarBarraEstado();
    void MontarConsultas();
    void LigarArvore();

    void MontarSubMenu(const QString &nivelPai, QMenu *itemPai, QTreeWidgetItem *noPai);
    void AoMudarSelecao(QTreeWidgetItem *atual);
    void AtivarNoSelecionado();

    QList<QLabel *> m_paineis;
    QWidget *m_painelMenu = nullptr;
    QWidget *m_areaConteudo = nullptr;
    QSplitter *m_divisor = nullptr;
    QVBoxLayout *m_bandaSuperior = nullptr;
    QTreeWidgetItem *m_noSelecionado = nullptr;
    QString m_cdModuloMenu;  // CD_MODULO of the module row, as the sub-menus read it
    // Every menu row of the module, read once per building of the menu: each sub-menu takes its
    // rows from here instead of a statement of its own.
    struct TLinhaMenu
    {
        QString nome, nivel;
        int codigo;
    };
    QList<TLinhaMenu> m_linhasMenu;
    bool m_linhasMenuLidas = false;
    bool m_encerrado = false;
    bool m_autoExpandir = false;
};

}  // namespace tavu
