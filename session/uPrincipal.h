#pragma once
#include <QIcon>
#include <QList>
#include <memory>

#include "session/uSuperClassePrincipal.h"

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace tavu {

// The program's main window: the base's menu, tree and dispatch, plus the toolbar, the two entries
// into the declaration list, the maintenance timer, the progress group and the product artwork.
//
// Maintenance work is wired from outside (the maintenance layer connects to the signals below and
// drives gbProgress/pb), so this window knows nothing of backups or imports.
class TdfmPrincipal : public TdfmSuperClassePrincipal
{
    Q_OBJECT
public:
    explicit TdfmPrincipal(QWidget *parent = nullptr);
    ~TdfmPrincipal() override;

    // Menu codes that open the declaration list in one of its two starting modes.
    static constexpr int kCodigoNovo = 11;
    static constexpr int kCodigoFiltro = 20;
    // The declaration list and the switches it is given (Qt properties set before it is shown).
    static inline const char *kClasseLista = "TdfmCnsTAVU";
    static inline const char *kAbreNovo = "AbreNovo";
    static inline const char *kAbreFiltro = "AbreFiltro";

    // Toolbar.
    QToolBar *tbGeral = nullptr;
    QToolButton *tbNovo = nullptr;
    QToolButton *tbAbrir = nullptr;
    QToolButton *tbPesquisar = nullptr;
    QToolButton *ToolButton4 = nullptr;
    QToolButton *tbExportar = nullptr;
    QToolButton *tbImprimir = nullptr;
    QToolButton *tbBackup = nullptr;
    QToolButton *tbImportar = nullptr;
    QToolButton *tbSair = nullptr;
    QList<QIcon> ilBarra;

    // Progress of a long maintenance run; hidden otherwise.
    QGroupBox *gbProgress = nullptr;
    QProgressBar *pb = nullptr;

    // The maintenance timer: switched on each time the window becomes active, off at its tick.
    QTimer *Timer1 = nullptr;

    // Shows gbProgress with pb at 0 of `total`; Avancar moves one step and repaints at once
    // (the work runs on this thread); Encerrar hides the group.
    void IniciarProgresso(int total);
    void AvancarProgresso();
    void EncerrarProgresso();

    // Timer1's handler: switches the timer off, then announces the tick.
    void Timer1Timer();

signals:
    // Timer1's tick, after the timer has been switched off.
    void Timer1Disparou();
    // tbBackup / tbImportar clicked.
    void BackupSolicitado();
    void RestauracaoSolicitada();

protected:
    void ExibirTela(const QString &nomeClasse, const QString &nomeComponente, int codigoMenu) override;
    bool event(QEvent *evento) override;

private:
    // The construction, band first: it is also the Tab order.
    void MontarBanda();
    void MontarBarraFerramentas(QWidget *banda, QHBoxLayout *layoutBanda);
    void MontarGrupoProgresso(QWidget *banda, QHBoxLayout *layoutBanda);
    void MontarAreaImagens();
    void MontarTemporizador();

    QToolButton *CriarBotao(const char *nome, int tag, const QString &dica, int imagem);
    void AtualizarImagens();

    QLabel *m_imagem1 = nullptr;
    QLabel *m_imagem2 = nullptr;
};

// The main window of the run (nullptr when none exists), for the layers that report to it.
TdfmPrincipal *dfmPrincipal();

}  // namespace tavu
