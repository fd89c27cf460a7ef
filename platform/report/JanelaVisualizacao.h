#pragma once
#include <QDialog>
#include <QPrinter>

#include "platform/report/Relatorio.h"

class QAction;
class QGraphicsView;
class QLabel;
class QPrintPreviewWidget;
class QToolBar;

namespace tavu::report {

// The print preview of a report: the pages at the chosen zoom, and a tool bar with "Imprimir"
// (the system's print dialog, then the printer), the caller's own commands, page navigation and
// zoom. The pages are painted again whenever the printer's page set-up changes.
class JanelaVisualizacao : public QDialog
{
    Q_OBJECT
public:
    JanelaVisualizacao(Relatorio &relatorio, const Relatorio::OpcoesVisualizacao &opcoes, QWidget *pai = nullptr);

    QPrintPreviewWidget *Visualizador() const { return m_previa; }

protected:
    void showEvent(QShowEvent *evento) override;
    // Left/Right walk the tool bar's buttons, Enter presses the focused one.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void MontarBarra(const Relatorio::OpcoesVisualizacao &opcoes);
    QAction *Acao(const QString &texto, const QString &nome, const QString &dica = QString());
    void Imprimir();
    void AtualizarPagina();
    void Pintar(QPrinter *impressora);
    void TornarBarraNavegavel();
    void IrAoTopo();

    Relatorio &m_relatorio;
    QPrinter m_impressora;
    QPrintPreviewWidget *m_previa = nullptr;
    QToolBar *m_barra = nullptr;
    QLabel *m_lbPagina = nullptr;
    qreal m_zoomInicial = 0;
    bool m_zoomAplicado = false;
    QGraphicsView *m_vista = nullptr;  // the pages' view inside the preview widget
    bool m_movido = false;             // the clerk scrolled, paged or zoomed
};

}  // namespace tavu::report
