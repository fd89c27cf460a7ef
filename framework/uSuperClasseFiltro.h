#pragma once
#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QGridLayout;

namespace tavu::db {
class TClientDataSet;
class TSQLQuery;
}  // namespace tavu::db

namespace tavu {

// Base of the filter dialogs a list opens for its Search command. The derived dialog places its
// criteria controls in pnlPedido and, in AplicarFiltro, writes the statement of QueryFiltro (the
// list's master query) before running this base version, which reopens the list's data and closes.
//
// Not registered by name: each derived dialog registers its own class.
class TdfmSuperClasseFiltro : public QDialog
{
    Q_OBJECT
public:
    explicit TdfmSuperClasseFiltro(QWidget *parent = nullptr);
    ~TdfmSuperClasseFiltro() override;

    QWidget *OwnerPesquisa() const { return m_ownerPesquisa; }
    void SetOwnerPesquisa(QWidget *lista) { m_ownerPesquisa = lista; }
    db::TSQLQuery *QueryFiltro = nullptr;
    db::TClientDataSet *ClientFiltro = nullptr;

    // --- overridable operations, in slot order ---------------------------------------------------------
    // Closes QueryFiltro and empties its statement.
    virtual bool PrepararFiltro();
    // Hourglass, reopen ClientFiltro (through the list's provider), date-time fields of QueryFiltro
    // (and of the list's data) "DD/MM/YYYY", default cursor again, close the dialog. An error restores
    // the cursor and is passed on with the dialog still open.
    virtual bool AplicarFiltro();

    // --- event handlers ------------------------------------------------------------------------------
    virtual void SpeedButton1Click();  // "&Pesquisar"
    virtual void SpeedButton2Click();  // "&Limpar"
    virtual void btnSairClick();       // "&Sair"

    // --- components --------------------------------------------------------------------------------------
    QFrame *pnlBotoes = nullptr;
    QToolButton *btnSair = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QLabel *pnlEstado = nullptr;
    QWidget *pnlPedido = nullptr;
    QToolButton *SpeedButton1 = nullptr;

    // Where a derived dialog puts its criteria: a grid layout inside pnlPedido, above the
    // "&Pesquisar" button.
    QGridLayout *LayoutCriterios() const { return m_criterios; }

protected:
    // Enter on a focused button clicks it.
    void keyPressEvent(QKeyEvent *evento) override;
    // Puts "&Pesquisar" after the criteria in the Tab order, so the criteria are numbered from 0.
    void showEvent(QShowEvent *evento) override;

private:
    QPointer<QWidget> m_ownerPesquisa;
    QGridLayout *m_criterios = nullptr;
};

}  // namespace tavu
