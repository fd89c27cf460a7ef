/*
 * Builds the filter dialog of the Receita Federal conference list and turns its three criteria
 * into a new list statement. The constructor adds a kind-of-finding combo and two upper-case boxes
 * to the base class's criteria grid. AplicarFiltro collects one condition and one named value per
 * filled criterion, hands the joined conditions to receita::SQLConferencia, binds the values and
 * then runs the base step. SpeedButton2Click clears all three criteria after the base reset.
 */
#include "declaration/uPsqReceita.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "declaration/ConferenciaReceita.h"
#include "declaration/uPsqTAVU.h"
#include "platform/db/DB.h"
#include "platform/ui/EditoresDados.h"

namespace tavu {

TdfmPsqReceita::TdfmPsqReceita(QWidget *parent) : TdfmSuperClasseFiltro(parent)
{
    setObjectName(QStringLiteral("dfmPsqReceita"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(540, 300);
    lbTipo = new QLabel(QStringLiteral("Tipo"), pnlPedido);
    lbTipo->setObjectName(QStringLiteral("lbTipo"));
    cbTipo = new QComboBox(pnlPedido);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The empty string as item data means "no kind": AplicarFiltro adds no condition for it.
    cbTipo->addItem(QStringLiteral("Todos os tipos"), QString());
    for (const receita::TTipoAchado &t : receita::TiposAchado())
        cbTipo->addItem(t.descricao, QString(t.letra));
    lbTipo->setBuddy(cbTipo);
    LayoutCriterios()->addWidget(lbTipo, 0, 0);
    LayoutCriterios()->addWidget(cbTipo, 1, 0);
    // Each box takes two grid rows, its label at row 2·linha and the box at 2·linha+1, so linha 1
    // lands right under the combo's rows 0 and 1.
    const auto caixa = [this](int linha, const char *nomeRotulo, const char *nome, const QString &rotulo, int tamanho,
                              QLabel *&label) {
        label = new QLabel(rotulo, pnlPedido);
        label->setObjectName(QLatin1String(nomeRotulo));
        auto *c = new ui::TDBEdit(pnlPedido);
        c->setObjectName(QLatin1String(nome));
        c->SetCharCase(ui::ecUpperCase);
        c->setMaxLength(tamanho);
        label->setBuddy(c);
        LayoutCriterios()->addWidget(label, linha * 2, 0);
        LayoutCriterios()->addWidget(c, linha * 2 + 1, 0);
        return c;
    };
    edCNPJ = caixa(1, "lbCNPJ", "edCNPJ", QStringLiteral("CNPJ"), 20, lbCNPJ);
    edRazao = caixa(2, "lbRazao", "edRazao", QStringLiteral("Nome / Razão Social"), 80, lbRazao);
    cbTipo->setFocus();
}

TdfmPsqReceita::~TdfmPsqReceita() = default;

// The statement is rebuilt on every apply, so a criterion that was cleared loses its condition.
bool TdfmPsqReceita::AplicarFiltro()
{
    QStringList condicoes;
    // Pairs of parameter name and value, bound only after SetSQL so that each name refers to the
    // statement just written.
    QList<QPair<QString, QString>> valores;
    const QString tipo = cbTipo->currentData().toString();
    if (!tipo.isEmpty()) {
        condicoes << QStringLiteral("A.TP_ACHADO = :TP_ACHADO");
        valores.append({QStringLiteral("TP_ACHADO"), tipo});
    }
    // Uses the declaration filter's helper: "12.345/0001-9" becomes "1234500019".
    const QString cnpj = TDFMPsqTAVU::CnpjSemPontuacao(edCNPJ->text());
    if (!cnpj.isEmpty()) {
        condicoes << QStringLiteral("A.NR_CNPJ STARTING WITH :NR_CNPJ");
        valores.append({QStringLiteral("NR_CNPJ"), cnpj});
    }
    const QString razao = edRazao->text().trimmed();
    if (!razao.isEmpty()) {
        condicoes << QStringLiteral("A.NM_RAZAO_SOCIAL STARTING WITH :NM_RAZAO_SOCIAL");
        valores.append({QStringLiteral("NM_RAZAO_SOCIAL"), razao});
    }
    QueryFiltro->Close();
    // Joined by AND; with kind and CNPJ filled the text is "A.TP_ACHADO = :TP_ACHADO AND A.NR_CNPJ
    // STARTING WITH :NR_CNPJ".
    QueryFiltro->SetSQL(receita::SQLConferencia(condicoes.join(QStringLiteral(" AND "))));
    for (const auto &[nome, valor] : valores)
        QueryFiltro->ParamByName(nome).SetAsString(valor);
    return TdfmSuperClasseFiltro::AplicarFiltro();
}

void TdfmPsqReceita::SpeedButton2Click()
{
    TdfmSuperClasseFiltro::SpeedButton2Click();
    cbTipo->setCurrentIndex(0);
    edCNPJ->clear();
    edRazao->clear();
    cbTipo->setFocus();
}

}  // namespace tavu
