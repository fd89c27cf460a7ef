#pragma once
#include <QString>
#include <functional>

#include "framework/Quadro.h"

class QAction;
class QLabel;
class QLineEdit;

namespace tavu::db {
class TSQLConnection;
}

namespace tavu::ui {
class TDBEdit;
}

namespace tavu {

// Entry of an economic activity code (CNAE): the code box edID, bound to a data field, with a
// search button, and the read-only description beside it. Typing part of a code (digits) or the
// beginning of a description and pressing the button (or F2), or leaving the code box after
// changing it, searches TB_CNAE through the generic lookup; the chosen code goes into the bound field.
class TfrmCNAE : public TFrame
{
    Q_OBJECT
public:
    explicit TfrmCNAE(QWidget *parent = nullptr);
    ~TfrmCNAE() override;

    bool ExecutarExit = true;  // set at creation; nothing reads it
    bool Validado = false;     // the last lookup since entering left a code in the box
    QString ValorEntrada;      // text of the code box when the frame was entered
    QString TextoDigitado;     // text of the code box as last typed
    bool Pesquisando = false;  // inside a lookup (its dialog may hold the focus)

    // Connection of the lookups: the module connection.
    db::TSQLConnection *Conexao() const;

    // --- steps -------------------------------------------------------------------------------------------
    void FrameEnter();
    void edIDKeyUp();
    void edIDPropertiesButtonClick();
    void edIDExit();
    // Shows the description of the code in the box; a code that is not a number shows nothing.
    void CarregarDescricao();

    // The lookup condition for a typed text: digits search CD_CNAE as a prefix; anything else
    // searches DS_CNAE for every typed word anywhere in it, case and accents ignored (the
    // database's Portuguese collation). The words go into `parametros`, bound to :P1, :P2...
    static QString Condicao(const QString &textoDigitado, QStringList &parametros);

    // Enter and leave events of the frame and of the code box. By default they run FrameEnter and
    // edIDExit; a screen embedding the frame may replace them with its own handlers, which then call
    // those steps themselves.
    std::function<void()> OnEnter;
    std::function<void()> OnExitID;
    // Run after a lookup the user asked for (the button or F2) has put a code in the box.
    std::function<void()> AposPesquisar;

    // --- components ------------------------------------------------------------------------------------
    QLabel *Label5 = nullptr;
    ui::TDBEdit *edID = nullptr;
    QAction *btnPesquisar = nullptr;  // the code box's button
    QLineEdit *edDescricao = nullptr;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void AoMudarFoco(QWidget *antigo, QWidget *novo);
    void PesquisarPedido();
};

}  // namespace tavu
