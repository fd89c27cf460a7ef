#pragma once
#include <QDate>
#include <QDialog>
#include <QList>

#include "dashboard/ContagensPainel.h"

class QFrame;
class QLabel;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace tavu {

// The panel: the municipality's declarations at a glance, one tab per chart with its table of
// numbers beside it. Enter on a table row, or a click on a bar, opens the declaration list holding
// exactly that bar's declarations. Export writes the tables to a workbook; Print shows the charts
// one per page (and saves them as PDF from the preview).
class TdfmPainel : public QDialog
{
    Q_OBJECT
public:
    explicit TdfmPainel(QWidget *parent = nullptr);
    ~TdfmPainel() override;

    // The day the 24 months end with (today unless a caller fixes it), and the counting itself.
    QDate DataReferencia = QDate::currentDate();
    void Atualizar();
    const QList<TGrafico> &Graficos() const { return m_graficos; }

    // The declaration list restricted to bar `barra` of chart `grafico`, shown modally.
    void AbrirDeclaracoes(int grafico, int barra);

    // Writes the workbook to `arquivo`; the command asks nothing and opens it with the desktop.
    void ExportarPara(const QString &arquivo);
    // Writes the printed panel as a PDF; returns its pages.
    int GerarPdf(const QString &arquivo);

    void sbExportarClick();
    void sbImprimirClick();
    void sbAtualizarClick();
    void sbSairClick();

    QFrame *pnlBotoes = nullptr;
    QToolButton *sbExportar = nullptr;
    QToolButton *sbImprimir = nullptr;
    QToolButton *sbAtualizar = nullptr;
    QToolButton *sbSair = nullptr;
    QLabel *pnlTitulo = nullptr;
    QTabWidget *pcGraficos = nullptr;
    QList<QWidget *> Vistas;  // the chart views (QChartView, from the chart library)
    QList<QTableWidget *> Tabelas;
    QLabel *pnlEstado = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void MontarBarra();
    void MontarAbas();
    void Preencher();
    void PreencherTabela(QTableWidget *tabela, const TGrafico &g);
    QString Municipio() const;

    QList<TGrafico> m_graficos;
    bool m_contado = false;
};

}  // namespace tavu
