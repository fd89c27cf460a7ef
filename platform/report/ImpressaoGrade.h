#pragma once
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/Relatorio.h"

class QPainter;

class QWidget;

// Printing of a data grid as it is shown (visible columns in their order, rows sorted and filtered
// as on screen), with a page header the screen may draw itself.
namespace tavu::report {

class LinkGrade
{
public:
    explicit LinkGrade(QTableView *grade);

    // Page header drawing: the link, the canvas, the 0-based page index, the header rectangle (device
    // coordinates) and the print scale as numerator / denominator (device dots per screen pixel).
    using DesenhoCabecalho = std::function<void(LinkGrade &link, QPainter &canvas, int indicePagina,
                                                const QRectF &retangulo, int numerador, int denominador)>;
    DesenhoCabecalho AoDesenharCabecalho;

    QString titulo;                // document title
    qreal alturaCabecalhoMm = 24;  // height of the page header band
    QPageLayout pagina;            // A4 landscape unless changed
    QFont fonte;                   // rows; the column captions use it bold

    QTableView *Grade() const { return m_grade; }
    // Page count of the last layout (what "Pagina %d de %d" shows while painting).
    int PageCount() const { return m_paginas; }

    // Builds the report from the grid as it is now.
    std::unique_ptr<Relatorio> Montar();
    void Visualizar(QWidget *pai);
    int GerarPdf(const QString &arquivo);

private:
    QPointer<QTableView> m_grade;
    int m_paginas = 0;
};

// The grid printing component of a list screen: holds report links and previews the current one.
class ImpressoraGrade : public QObject
{
    Q_OBJECT
public:
    explicit ImpressoraGrade(QObject *parent = nullptr);

    LinkGrade *AdicionarLink(std::shared_ptr<LinkGrade> link);  // becomes the current link
    LinkGrade *LinkAtual() const { return m_atual; }

    // Modal preview of the current link; without a link nothing is shown (returns false).
    bool Visualizar(QWidget *pai);

private:
    std::vector<std::shared_ptr<LinkGrade>> m_links;
    LinkGrade *m_atual = nullptr;
};

}  // namespace tavu::report
