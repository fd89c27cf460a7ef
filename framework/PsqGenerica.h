#pragma once
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tavu::db {
class TClientDataSet;
class TDataSetProvider;
class TDataSource;
class TSQLConnection;
class TSQLQuery;
}  // namespace tavu::db

namespace tavu::ui {
class TDBGrid;
}

namespace tavu {

// Texts of the current lookup, kept between calls and overwritten by each call.
extern QString CampoCodigoGenerica;
extern QString CampoDescricaoGenerica;
extern QString TabelaGenerica;
extern QString CondicaoGenerica;
// Trailing clause of every lookup statement ("ORDER BY ..."). No call of PesquisaGenerica sets it:
// a caller does, and it stays for every later lookup until the program ends.
extern QString OrdemPesquisaGenerica;

// Lists code/description pairs of any table and lets the user pick one. Statement, line by line:
// "Select <code> as CODIGO, <description> as DESCRICAO FROM <table>", "WHERE <condition>" when
// there is a condition, and OrdemPesquisaGenerica when it is set; every part goes in verbatim, so the
// condition must be built with its literals properly quoted.
// No row: "Nenhum dado retornado." (titled with `nome`). One row: taken without showing the dialog.
// More: the dialog; confirmed gives the current row, otherwise both results stay empty.
// Errors of the statement are passed on with both results empty. `parametros` are bound, as strings,
// to :P1, :P2... of the condition: what a user typed goes there, never into the statement's text.
void PesquisaGenerica(db::TSQLConnection *conexao, const QString &nome, const QString &campoCodigo,
                      const QString &campoDescricao, const QString &tabela, const QString &condicao,
                      QString &descricao, QString &codigo, const QStringList &parametros = QStringList());

// The statement PesquisaGenerica runs, line by line.
QStringList SQLPesquisaGenerica(const QString &campoCodigo, const QString &campoDescricao, const QString &tabela,
                                const QString &condicao);

class Tdfm_psq_Generica : public QDialog
{
    Q_OBJECT
public:
    explicit Tdfm_psq_Generica(QWidget *parent = nullptr);
    ~Tdfm_psq_Generica() override;

    bool Confirmado() const { return m_confirmado; }

    // --- event handlers ----------------------------------------------------------------------------
    void btnSaiCliClick();   // confirm button; Enter in the grid
    void Btn_Sair10Click();  // cancel button; Esc in the grid
    void tvDadosDblClick();
    // Enter confirms, Esc cancels; returns whether the key was used.
    bool tvDadosKeyDown(int tecla);

    // --- components -----------------------------------------------------------------------------------
    QFrame *Panel1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;  // cancel
    QToolButton *SpeedButton3 = nullptr;  // confirm
    QLabel *Label1 = nullptr;             // "Item selecionado"
    QLineEdit *edSelecionado = nullptr;   // disabled, shows nothing
    ui::TDBGrid *cxGrid1 = nullptr;       // the view tvDados
    db::TSQLQuery *qrTabela = nullptr;
    db::TDataSetProvider *dspTabela = nullptr;
    db::TClientDataSet *cdTabela = nullptr;
    db::TDataSource *dsTabela = nullptr;

protected:
    // Enter on a focused button clicks it.
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool m_confirmado = false;
};

}  // namespace tavu
