#pragma once
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;

namespace tavu::db {
class TDataSource;
class TSQLQuery;
}  // namespace tavu::db

namespace tavu::ui {
class TDBGrid;
}

namespace tavu {

// Base of read-only consult screens: a grid over qrconsulta, whose statement the derived screen
// writes in MontarConsulta when the screen is shown. The derived screen gives qrconsulta its
// connection.
class TdfmSuperClasseConsulta : public QDialog
{
    Q_OBJECT
public:
    explicit TdfmSuperClasseConsulta(QWidget *parent = nullptr);
    ~TdfmSuperClasseConsulta() override;

    // Shown in pnlEstado when the screen opens.
    QString DescricaoConsulta;

    // --- overridable operations, in slot order ---------------------------------------------------------
    // Writes the statement of qrconsulta; the base writes none and returns true.
    virtual bool MontarConsulta();

    // --- event handlers ------------------------------------------------------------------------------
    // Empties qrconsulta, MontarConsulta, opens it (date-times "DD/MM/YYYY"), shows DescricaoConsulta.
    // Errors of the query are passed on.
    virtual void FormShow();
    virtual void btnSairClick();

    // --- components -------------------------------------------------------------------------------------
    QFrame *pnlBotoes = nullptr;
    QToolButton *btnSair = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *pnlEstado = nullptr;
    ui::TDBGrid *cxGrid1 = nullptr;  // the view tvDados
    ui::TDBGrid *tvDados = nullptr;
    QFrame *pnlRR = nullptr;
    db::TSQLQuery *qrconsulta = nullptr;
    db::TDataSource *dsconsulta = nullptr;

protected:
    // Enter on a focused button clicks it.
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
};

}  // namespace tavu
