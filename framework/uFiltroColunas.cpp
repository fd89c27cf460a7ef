/*
 * Builds a filter dialog with one upper-case text box per Criterio. When the filter is applied, it
 * rewrites the base class's QueryFiltro from the stored select, one condition per filled box, and
 * the stored order. Caixas holds the boxes in the same order as m_criterios, and AplicarFiltro
 * relies on that index match. The base class's AplicarFiltro then runs the query.
 */
#include "framework/uFiltroColunas.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>

#include "platform/db/DB.h"
#include "platform/ui/EditoresDados.h"

namespace tavu {

TdfmFiltroColunas::TdfmFiltroColunas(QWidget *parent, const QString &select, const QString &ordem,
                                     const QList<Criterio> &criterios)
    : TdfmSuperClasseFiltro(parent), m_select(select), m_ordem(ordem), m_criterios(criterios)
{
    setWindowTitle(QStringLiteral("Pesquisa"));
    // The height grows by 60 pixels per criterion, so three criteria start at 540 by 300.
    resize(540, 120 + 60 * criterios.size());
    for (qsizetype i = 0; i < criterios.size(); ++i) {
        auto *rotulo = new QLabel(criterios.at(i).rotulo, pnlPedido);
        rotulo->setObjectName(QStringLiteral("lbCriterio%1").arg(i + 1));
        auto *caixa = new ui::TDBEdit(pnlPedido);
        caixa->setObjectName(QStringLiteral("edCriterio%1").arg(i + 1));
        caixa->SetCharCase(ui::ecUpperCase);
        caixa->setMaxLength(criterios.at(i).tamanho);
        rotulo->setBuddy(caixa);
        // Criterion i takes two grid rows: its label at row 2i and its box at row 2i+1, both in
        // column 0.
        LayoutCriterios()->addWidget(rotulo, int(i) * 2, 0);
        LayoutCriterios()->addWidget(caixa, int(i) * 2 + 1, 0);
        // A box's index here is its criterion's index in m_criterios.
        Caixas << caixa;
    }
    if (!Caixas.isEmpty())
        Caixas.first()->setFocus();
}

TdfmFiltroColunas::~TdfmFiltroColunas() = default;

bool TdfmFiltroColunas::AplicarFiltro()
{
    // "where 1 = 1" lets every condition start with AND, so m_select must stop before any WHERE of
    // its own.
    QString sql = m_select + QStringLiteral(" where 1 = 1 ");
    QList<QPair<QString, QString>> valores;
    for (qsizetype i = 0; i < m_criterios.size(); ++i) {
        const Criterio &c = m_criterios.at(i);
        QString texto = Caixas.at(i)->text().trimmed();
        if (c.somenteDigitos)
            texto.remove(QRegularExpression(QStringLiteral("[./\\-\\s]")));
        // An empty box adds no condition, so with every box empty the select runs unfiltered.
        if (texto.isEmpty())
            continue;
        const QString parametro = QStringLiteral("CRITERIO%1").arg(i + 1);
        // For example, expressao NM_CLIENTE in the second box gives " AND UPPER(NM_CLIENTE)
        // STARTING WITH :CRITERIO2".
        sql += QStringLiteral(" AND UPPER(%1) %2 :%3")
                   .arg(c.expressao, c.emQualquerParte ? QStringLiteral("CONTAINING") : QStringLiteral("STARTING WITH"),
                        parametro);
        // The value is upper-cased to match the UPPER applied to the column.
        valores.append({parametro, texto.toUpper()});
    }
    // The query is closed before its SQL changes, and the parameters are bound only after SetSQL
    // has set the statement that names them.
    QueryFiltro->Close();
    QueryFiltro->SetSQL(sql + QLatin1Char(' ') + m_ordem);
    for (const auto &[nome, valor] : valores)
        QueryFiltro->ParamByName(nome).SetAsString(valor);
    return TdfmSuperClasseFiltro::AplicarFiltro();
}

void TdfmFiltroColunas::SpeedButton2Click()
{
    // The base class's clearing runs first; then every box is emptied and the first one takes the
    // focus.
    TdfmSuperClasseFiltro::SpeedButton2Click();
    for (ui::TDBEdit *caixa : Caixas)
        caixa->clear();
    if (!Caixas.isEmpty())
        Caixas.first()->setFocus();
}

}  // namespace tavu
