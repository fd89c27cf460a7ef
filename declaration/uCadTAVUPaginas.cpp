// The five pages of the declaration editor, the side bar that walks them and the page helpers.
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTime>
#include <QToolButton>
#include <functional>

#include "declaration/CamposCadTAVU.h"
#include "declaration/RemoverAcentos.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uFuncoes.h"
#include "foundation/uFuncoesDB.h"
#include "framework/EstiloTelas.h"
#include "framework/uFrmCNAE.h"
#include "platform/db/DB.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"

namespace tavu {

namespace {

using cadtavu::Criar;
using cadtavu::Estados;
using cadtavu::Pagina;
using cadtavu::Por;

// Makes a data-bound line edit through Criar and sets its letter case. By default typed text is
// forced to upper case, so only callers that pass ui::ecLowerCase keep lower case; here those are
// the two e-mail fields.
ui::TDBEdit *Texto(QWidget *pai, const char *nome, db::TDataSource *fonte, const char *campo,
                   ui::TEditCharCase caixa = ui::ecUpperCase)
{
    auto *e = Criar<ui::TDBEdit>(pai, nome, fonte, campo);
    e->SetCharCase(caixa);
    return e;
}

// Like Texto, but for a masked editor. The mask text is handed unchanged to SetEditMask.
ui::TDBMaskEdit *Mascara(QWidget *pai, const char *nome, db::TDataSource *fonte, const char *campo,
                         const QString &mascara)
{
    auto *e = Criar<ui::TDBMaskEdit>(pai, nome, fonte, campo);
    e->SetEditMask(mascara);
    return e;
}

// A telephone: 10 or 11 digits (MascarasTelefone).
ui::TDBMaskEdit *Telefone(QWidget *pai, const char *nome, db::TDataSource *fonte, const char *campo, char digito)
{
    // Gets a set of masks from MascarasTelefone rather than a single mask. The pages pass '0' for
    // the activity telephone and '9' for the activity FAX and both accountant phone fields.
    auto *e = Criar<ui::TDBMaskEdit>(pai, nome, fonte, campo);
    e->SetEditMasks(MascarasTelefone(digito));
    return e;
}

// A bound combo box whose choices are the given items, in the order given.
ui::TDBComboBox *Lista(QWidget *pai, const char *nome, db::TDataSource *fonte, const char *campo,
                       const QStringList &itens)
{
    auto *c = Criar<ui::TDBComboBox>(pai, nome, fonte, campo);
    c->SetItems(itens);
    return c;
}

// Installs a grid on pai in which every one of the given columns stretches equally, so the fields
// of a row share the width evenly and a field spanning two columns takes two shares.
QGridLayout *Grade(QWidget *pai, int colunas)
{
    auto *g = new QGridLayout(pai);
    g->setHorizontalSpacing(16);  // room for the mandatory marker beside each editor
    g->setVerticalSpacing(2);
    g->setContentsMargins(8, 6, 8, 6);
    for (int c = 0; c < colunas; ++c)
        g->setColumnStretch(c, 1);
    return g;
}

// Draws the round number badge of a side-bar item. The number shown is indice + 1, so item 0 reads
// "1". The blue disc marks the current page and the grey disc marks the others. A new pixmap is
// painted on every call.
QIcon Figura(int indice, bool destaque)
{
    QPixmap p(28, 28);
    p.fill(Qt::transparent);
    QPainter pt(&p);
    pt.setRenderHint(QPainter::Antialiasing);
    pt.setBrush(destaque ? QColor(42, 94, 170) : QColor(150, 160, 175));
    pt.setPen(Qt::NoPen);
    pt.drawEllipse(1, 1, 26, 26);
    pt.setPen(Qt::white);
    QFont f = pt.font();
    f.setBold(true);
    f.setPointSize(11);
    pt.setFont(f);
    pt.drawText(p.rect(), Qt::AlignCenter, QString::number(indice + 1));
    return QIcon(p);
}

// Notes on the watched widget whether the focus is leaving it forward (Tab, or Enter, which moves
// on as Tab does): only then does leaving the last field of a page turn the page. Shift+Tab, a
// page accelerator or a click go where they point.
class SaidaAvante : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only records the focus reason and returns false, so the focus change itself goes on
    // untouched. Any FocusOut not caused by Tab, including Shift+Tab (BacktabFocusReason) and
    // programmatic focus, leaves the property false.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::FocusOut)
            objeto->setProperty("saidaAvante", static_cast<QFocusEvent *>(evento)->reason() == Qt::TabFocusReason);
        return false;
    }
};

}  // namespace

// --- side bar and page bar ------------------------------------------------------------------------------

void TdfmCadTAVU::CriarSideBar()
{
    pnlSideBar = new QWidget(pnlDados);
    pnlSideBar->setObjectName(QStringLiteral("pnlSideBar"));
    auto *l = new QVBoxLayout(pnlSideBar);
    l->setContentsMargins(0, 0, 0, 0);
    // The side bar is a group box holding one checkable tool button per page.
    dxSideBar1 = new QGroupBox(QStringLiteral(" "), pnlSideBar);
    dxSideBar1->setObjectName(QStringLiteral("dxSideBar1"));
    // The group box itself can take the focus, while each button below takes it only by Tab.
    dxSideBar1->setFocusPolicy(Qt::StrongFocus);
    auto *itens = new QVBoxLayout(dxSideBar1);
    itens->setSpacing(4);
    // legendas and dicas must keep the same length, because the loop indexes dicas by the index
    // into legendas. The "&" in each caption gives the page its Alt accelerator.
    const QStringList legendas = {QStringLiteral("&Identificação"), QStringLiteral("A&tividade\nEconômica"),
                                  QStringLiteral("&Logradouro"), QStringLiteral("&Contabilidade"),
                                  QStringLiteral("Sócio/\n&Proprietário")};
    const QStringList dicas = {QStringLiteral("Identificação da Empresa"),
                               QStringLiteral("Atividades Ecônomicas da Empresa"),
                               QStringLiteral("Localização das Atividades da Empresa"),
                               QStringLiteral("Dados de Contabilidade da Empresa"),
                               QStringLiteral("Sócio/Proprietário da Empresa")};
    // A button's position in ItensSideBar is its page index. dxSideBar1ItemClick, MarcarPagina and
    // TrazerPagina all rely on item i showing page i of pnlPaginas.
    for (int i = 0; i < legendas.size(); ++i) {
        auto *b = new QToolButton(dxSideBar1);
        b->setObjectName(QStringLiteral("dxSideBar1Item%1").arg(i));
        b->setText(legendas[i]);
        b->setToolTip(dicas[i]);
        b->setIcon(Figura(i, false));
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        // Auto-exclusive checkable buttons behave as a radio group, so checking one page unchecks
        // the one checked before.
        b->setAutoExclusive(true);
        b->setAutoRaise(true);
        b->setMinimumWidth(112);
        b->setFocusPolicy(Qt::TabFocus);
        // i is captured by value, so each button opens its own page.
        connect(b, &QToolButton::clicked, this, [this, i] { ui::Proteger([this, i] { dxSideBar1ItemClick(i); }); });
        itens->addWidget(b);
        ItensSideBar << b;
    }
    // The stretch keeps the buttons packed at the top of the bar.
    itens->addStretch(1);
    l->addWidget(dxSideBar1);
}

// Returns the Anterior/Próximo bar for the caller to place. The two buttons are kept in members
// because MarcarPagina enables them and resets Próximo's caption.
QWidget *TdfmCadTAVU::CriarBarraNavegacao()
{
    auto *barra = new QWidget(pnlDados);
    barra->setObjectName(QStringLiteral("pnlNavegacao"));
    auto *l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 0, 0);
    btnAnterior = new QPushButton(QStringLiteral("A&nterior"), barra);
    btnAnterior->setObjectName(QStringLiteral("btnAnterior"));
    btnProximo = new QPushButton(QStringLiteral("Pró&ximo"), barra);
    btnProximo->setObjectName(QStringLiteral("btnProximo"));
    for (QPushButton *b : {btnAnterior, btnProximo}) {
        b->setFixedWidth(90);
        b->setToolTip(QStringLiteral("Novo Registro"));
        // Not auto-default, so neither button becomes the default button that Enter would press
        // while typing in a field.
        b->setAutoDefault(false);
    }
    l->addWidget(btnAnterior);
    l->addStretch(1);
    l->addWidget(btnProximo);
    // Both handlers run inside ui::Proteger, as the other handlers here do.
    connect(btnAnterior, &QPushButton::clicked, this, [this] { ui::Proteger([this] { btnAnteriorClick(); }); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { ui::Proteger([this] { btnProximoClick(); }); });
    return barra;
}

// --- pages -------------------------------------------------------------------------------------------------

QWidget *TdfmCadTAVU::CriarPaginaIdentificacao()
{
    // The last argument is the page's number. TrazerPagina takes a page's "tag" property minus one
    // as its side-bar index, and PaginaDe finds a page by a non-zero tag, so these numbers must
    // follow the side-bar order starting at 1.
    gbIdentificacao = Pagina("gbIdentificacao", QStringLiteral("Identificação"), 1);
    QWidget *p = gbIdentificacao;
    auto *g = Grade(p, 3);
    // Both inscription editors use the same digits-only mask, while CNPJ/CPF takes its mask from
    // MascaraCPF.
    edInscMun = Mascara(p, "edInscMun", dsDados, "NR_INSCRICAO_MUNICIPAL", QStringLiteral("999999999999;0;_"));
    edCNPJ = Mascara(p, "edCNPJ", dsDados, "NR_CNPJ_CPF", MascaraCPF());
    edInscEstadual = Mascara(p, "edInscEstadual", dsDados, "NR_INSCRICAO_ESTADUAL", QStringLiteral("999999999999;0;_"));
    Por(g, 0, 0, QStringLiteral("Inscrição Municipal - CMC"), edInscMun);
    Por(g, 0, 1, QStringLiteral("CNPJ/CPF"), edCNPJ);
    Por(g, 0, 2, QStringLiteral("Inscrição Estadual/RG"), edInscEstadual);
    edDataAbertura = Criar<ui::TDBDateEdit>(p, "edDataAbertura", dsDados, "DT_ABERTURA");
    DBEdit5 = Texto(p, "DBEdit5", dsDados, "DS_REGISTRO_JUNTA");
    edDataRegistro = Criar<ui::TDBDateEdit>(p, "edDataRegistro", dsDados, "DT_REGISTRO_JUNTA");
    Por(g, 1, 0, QStringLiteral("Data de Abertura"), edDataAbertura);
    Por(g, 1, 1, QStringLiteral("Registro Junta Comercial / Cartório"), DBEdit5);
    Por(g, 1, 2, QStringLiteral("Data Registro"), edDataRegistro);
    edRazaoSocial = Texto(p, "edRazaoSocial", dsDados, "NM_RAZAO_SOCIAL");
    // The last argument of Por is the column span: the company name takes the whole row, and the
    // trade name below takes two of the three columns.
    Por(g, 2, 0, QStringLiteral("Nome / Razão Social"), edRazaoSocial, 3);
    DBEdit8 = Texto(p, "DBEdit8", dsDados, "NM_FANTASIA");
    DBEdit23 = Texto(p, "DBEdit23", dsDados, "DS_EMAIL", ui::ecLowerCase);
    Por(g, 3, 0, QStringLiteral("Nome Fantasia"), DBEdit8, 2);
    Por(g, 3, 2, QStringLiteral("e-Mail"), DBEdit23);
    // The six captions map in order to the stored codes C, A, B, R, S, T, so the two lists must
    // stay aligned item by item.
    rgTipoAlteracao = Criar<ui::TDBRadioGroup>(p, "rgTipoAlteracao", dsDados, "TP_ALTERACAO");
    rgTipoAlteracao->setTitle(QStringLiteral("Tipo de Alteração"));
    rgTipoAlteracao->SetItems({QStringLiteral("Cadastramento"), QStringLiteral("Alteração"), QStringLiteral("Baixa"),
                               QStringLiteral("Recastramento"), QStringLiteral("Suspensão"), QStringLiteral("Reativação")},
                              {"C", "A", "B", "R", "S", "T"});
    rgTipoAlteracao->SetColumns(7);
    // The radio groups are placed directly in the grid. Their row numbers only give order, so both
    // appear below the memo placed at row 5.
    g->addWidget(rgTipoAlteracao, 8, 0, 1, 3);
    rgTipoContribuinte = Criar<ui::TDBRadioGroup>(p, "rgTipoContribuinte", dsDados, "TP_CONTRIBUITE");
    rgTipoContribuinte->setTitle(QStringLiteral(" Tipo de Contribuinte "));
    rgTipoContribuinte->SetItems({"MEI", "ME", "EPP", "OUTROS"});
    rgTipoContribuinte->SetColumns(2);
    g->addWidget(rgTipoContribuinte, 9, 0, 1, 1);
    dbmObs = Criar<ui::TDBMemo>(p, "dbmObs", dsDados, "DS_OBSERVACAO_CONTADOR");
    dbmObs->setMinimumHeight(90);
    Por(g, 5, 0, QStringLiteral("Observações Relevantes"), dbmObs, 3);
    // Stretch on a row past the last one used pushes the fields to the top of the page.
    g->setRowStretch(12, 1);
    return gbIdentificacao;
}

QWidget *TdfmCadTAVU::CriarPaginaAtividade()
{
    gbAtividade = Pagina("gbAtividade", QStringLiteral("Atividade Econômica"), 2);
    auto *v = new QVBoxLayout(gbAtividade);
    v->setContentsMargins(8, 4, 8, 4);
    v->setSpacing(4);
    auto *topo = new QWidget(gbAtividade);
    auto *gt = Grade(topo, 2);
    gt->setContentsMargins(0, 0, 0, 0);
    // Each item starts with its numeric code followed by the activity name, and the list is bound
    // to DS_ATIVIDADE_ECONOMICA.
    cbAtividade = Lista(topo, "cbAtividade", dsDados, "DS_ATIVIDADE_ECONOMICA",
                        {QStringLiteral("19 Indústria"), QStringLiteral("27 Comércio"), QStringLiteral("35 Serviços"),
                         QStringLiteral("51 Indústria/Serviços"), QStringLiteral("60 Indústria/Comércio"),
                         QStringLiteral("78 Comércio/Serviços"), QStringLiteral("86 Indústria/Comércio/Serviços"),
                         QStringLiteral("94 Autarquias/Fundações")});
    Por(gt, 0, 0, QStringLiteral("Atividade Econômica"), cbAtividade);
    v->addWidget(topo);
    // The activity subform takes all the spare height (stretch 1), so the two boxes below keep
    // their own size.
    v->addWidget(CriarSubformAtividade(gbAtividade), 1);

    gbAtuacao = new QGroupBox(QStringLiteral("Forma de Atuação"), gbAtividade);
    gbAtuacao->setObjectName(QStringLiteral("gbAtuacao"));
    // This box has no layout: its children are moved to fixed positions, so its minimum size is
    // set by hand. The sums come to 55 + 4 × 18 + 10 = 137 pixels high and 8 + 2 × 340 = 688
    // pixels wide.
    gbAtuacao->setMinimumHeight(55 + 4 * 18 + 10);
    gbAtuacao->setMinimumWidth(8 + 2 * 340);
    auto *rotulo = new QLabel(QStringLiteral("Operação Local"), gbAtuacao);
    rotulo->move(8, 26);
    // Two check boxes share PS_OPERACAO_LOCAL with opposite values. "Sim" writes S when checked
    // and N when cleared, and "Não" does the reverse, so ticking either one decides the field.
    cbOperacaoSim = Criar<ui::TDBCheckBox>(gbAtuacao, "cbOperacaoSim", dsDados, "PS_OPERACAO_LOCAL");
    cbOperacaoSim->setText(QStringLiteral("Sim"));
    cbOperacaoSim->SetValueChecked(QStringLiteral("S"));
    cbOperacaoSim->SetValueUnchecked(QStringLiteral("N"));
    cbOperacaoSim->move(120, 24);
    cbOperacaoNao = Criar<ui::TDBCheckBox>(gbAtuacao, "cbOperacaoNao", dsDados, "PS_OPERACAO_LOCAL");
    cbOperacaoNao->setText(QStringLiteral("Não"));
    cbOperacaoNao->SetValueChecked(QStringLiteral("N"));
    cbOperacaoNao->SetValueUnchecked(QStringLiteral("S"));
    cbOperacaoNao->move(190, 24);
    v->addWidget(gbAtuacao);

    auto *gbHorario = new QGroupBox(QStringLiteral("Horário de Funcionamento"), gbAtividade);
    gbHorario->setObjectName(QStringLiteral("gbHorario"));
    auto *gh = new QGridLayout(gbHorario);
    gh->setContentsMargins(8, 4, 8, 4);
    gh->setHorizontalSpacing(16);
    gh->setVerticalSpacing(3);
    // Every hour editor is bound to dsDados and is 70 pixels wide.
    auto hora = [&](const char *nome, const char *campo) {
        auto *e = Criar<ui::TDBTimeEdit>(gbHorario, nome, dsDados, campo);
        e->setFixedWidth(70);
        return e;
    };
    // Each interval takes four grid columns starting at c × 4: label, start, "às", end. So c = 1
    // puts the second interval of a row in columns 4 to 7.
    auto linha = [&](int l, int c, const QString &texto, ui::TDBTimeEdit *ini, ui::TDBTimeEdit *fim) {
        gh->addWidget(new QLabel(texto, gbHorario), l, c * 4);
        gh->addWidget(ini, l, c * 4 + 1);
        gh->addWidget(new QLabel(QStringLiteral("às"), gbHorario), l, c * 4 + 2);
        gh->addWidget(fim, l, c * 4 + 3);
        // A refused hour names the day and the end of the interval it belongs to.
        ini->setProperty("rotulo", texto + QStringLiteral(" (início)"));
        fim->setProperty("rotulo", texto + QStringLiteral(" (fim)"));
    };
    // The member numbers do not follow screen order. The bound column names tell which interval
    // each editor holds.
    cxDBTimeEdit1 = hora("cxDBTimeEdit1", "HR_FUNC_SEG_SEXTA_MANHA_INI");
    cxDBTimeEdit2 = hora("cxDBTimeEdit2", "HR_FUNC_SEG_SEXTA_MANHA_FIM");
    linha(0, 0, QStringLiteral("Segunda à Sexta - manhã"), cxDBTimeEdit1, cxDBTimeEdit2);
    cxDBTimeEdit6 = hora("cxDBTimeEdit6", "HR_FUNC_SEG_SEXTA_TARDE_INI");
    cxDBTimeEdit5 = hora("cxDBTimeEdit5", "HR_FUNC_SEG_SEXTA_TARDE_FIM");
    linha(0, 1, QStringLiteral("Segunda à Sexta - tarde"), cxDBTimeEdit6, cxDBTimeEdit5);
    cxDBTimeEdit3 = hora("cxDBTimeEdit3", "HR_FUNC_SAB_INI");
    cxDBTimeEdit7 = hora("cxDBTimeEdit7", "HR_FUNC_SAB_FIM");
    linha(1, 0, QStringLiteral("Sabado"), cxDBTimeEdit3, cxDBTimeEdit7);
    cxDBTimeEdit4 = hora("cxDBTimeEdit4", "HR_FUNC_DOM_INI");
    cxDBTimeEdit8 = hora("cxDBTimeEdit8", "HR_FUNC_DOM_FIM");
    linha(1, 1, QStringLiteral("Domingo"), cxDBTimeEdit4, cxDBTimeEdit8);
    // Stretch goes on each end-time column (3 and 7), so extra width opens after an interval
    // rather than between a label and its editor.
    gh->setColumnStretch(3, 1);
    gh->setColumnStretch(7, 1);
    v->addWidget(gbHorario);
    return gbAtividade;
}

QWidget *TdfmCadTAVU::CriarPaginaLogradouro()
{
    gbLogradouro = Pagina("gbLogradouro", QStringLiteral("Logradouro"), 3);
    auto *v = new QVBoxLayout(gbLogradouro);
    v->setContentsMargins(8, 4, 8, 4);
    auto *loc = new QGroupBox(QStringLiteral("Localização das Atividades"), gbLogradouro);
    loc->setObjectName(QStringLiteral("gbLocalizacao"));
    auto *g = Grade(loc, 3);
    // The activity address fields read below are the sources that cxButton1Click copies into the
    // correspondence group.
    edLogradouro = Texto(loc, "edLogradouro", dsDados, "DS_LOGRADOURO");
    DBEdit13 = Texto(loc, "DBEdit13", dsDados, "NR_LOGRADOURO");
    Por(g, 0, 0, QStringLiteral("Logradouro"), edLogradouro, 2);
    Por(g, 0, 2, QStringLiteral("Número"), DBEdit13);
    DBEdit14 = Texto(loc, "DBEdit14", dsDados, "NM_BAIRRO");
    DBEdit16 = Texto(loc, "DBEdit16", dsDados, "DS_COMPLEMENTO");
    Por(g, 1, 0, QStringLiteral("Bairro"), DBEdit14);
    Por(g, 1, 1, QStringLiteral("Complemento"), DBEdit16, 2);
    DBEdit31 = Texto(loc, "DBEdit31", dsDados, "NM_CIDADE");
    cxDBComboBox2 = Lista(loc, "cxDBComboBox2", dsDados, "UF_CIDADE", Estados());
    edCEP = Mascara(loc, "edCEP", dsDados, "NR_CEP", QStringLiteral("00\\.000\\-000;0;_"));
    Por(g, 2, 0, QStringLiteral("Cidade"), DBEdit31);
    Por(g, 2, 1, QStringLiteral("UF"), cxDBComboBox2);
    Por(g, 2, 2, QStringLiteral("CEP"), edCEP);
    edFone = Telefone(loc, "edFone", dsDados, "NR_TELEFONE", '0');
    edFAX = Telefone(loc, "edFAX", dsDados, "NR_FAX", '9');
    DBEdit15 = Texto(loc, "DBEdit15", dsDados, "DS_AREA");
    Por(g, 3, 0, QStringLiteral("Telefone"), edFone);
    Por(g, 3, 1, QStringLiteral("FAX"), edFAX);
    Por(g, 3, 2, QStringLiteral("Área (m²)"), DBEdit15);
    // This mask is longer than the inscriptions on the Identificação page.
    cxDBMaskEdit2 = Mascara(loc, "cxDBMaskEdit2", dsDados, "NR_INSCRICAO", QStringLiteral("999999999999999;0;_"));
    DBEdit34 = Texto(loc, "DBEdit34", dsDados, "NR_QUADRA");
    DBEdit35 = Texto(loc, "DBEdit35", dsDados, "NR_LOTE");
    Por(g, 4, 0, QStringLiteral("Inscrição"), cxDBMaskEdit2);
    Por(g, 4, 1, QStringLiteral("Quadra"), DBEdit34);
    Por(g, 4, 2, QStringLiteral("Lote"), DBEdit35);
    v->addWidget(loc);

    // Its click runs cxButton1Click through LigarEventos, which copies the address above into the
    // correspondence group below.
    cxButton1 = new QPushButton(QStringLiteral("&Repetir endereço das atividades"), gbLogradouro);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setAutoDefault(false);
    auto *linhaBotao = new QHBoxLayout;
    linhaBotao->addWidget(cxButton1);
    linhaBotao->addStretch(1);
    v->addLayout(linhaBotao);

    auto *cor = new QGroupBox(QStringLiteral("Endereço de Correspondência"), gbLogradouro);
    cor->setObjectName(QStringLiteral("gbCorrespondencia"));
    auto *c = Grade(cor, 3);
    DBEdit28 = Texto(cor, "DBEdit28", dsDados, "DS_LOGRADOURO_CORRESP");
    DBEdit29 = Texto(cor, "DBEdit29", dsDados, "NR_LOGRADOURO_CORRESP");
    Por(c, 0, 0, QStringLiteral("Logradouro"), DBEdit28, 2);
    Por(c, 0, 2, QStringLiteral("Número"), DBEdit29);
    DBEdit30 = Texto(cor, "DBEdit30", dsDados, "NM_BAIRRO_CORRESP");
    DBEdit36 = Texto(cor, "DBEdit36", dsDados, "DS_COMPLEMENTO_CORRESP");
    Por(c, 1, 0, QStringLiteral("Bairro"), DBEdit30);
    Por(c, 1, 1, QStringLiteral("Complemento"), DBEdit36, 2);
    DBEdit37 = Texto(cor, "DBEdit37", dsDados, "NM_CIDADE_CORRESP");
    cxDBMaskEdit1 = Mascara(cor, "cxDBMaskEdit1", dsDados, "NR_CEP_CORRESP", QStringLiteral("00\\.000\\-000;0;_"));
    // Here the correspondence CEP comes before the UF, the opposite of the activity address.
    // cxDBComboBox3 is one of the fields whose forward exit LigarPassagemDePagina uses to turn the
    // page.
    cxDBComboBox3 = Lista(cor, "cxDBComboBox3", dsDados, "UF_CIDADE_CORRESP", Estados());
    Por(c, 2, 0, QStringLiteral("Cidade"), DBEdit37);
    Por(c, 2, 1, QStringLiteral("CEP"), cxDBMaskEdit1);
    Por(c, 2, 2, QStringLiteral("UF"), cxDBComboBox3);
    v->addWidget(cor);
    v->addStretch(1);
    return gbLogradouro;
}

QWidget *TdfmCadTAVU::CriarPaginaContador()
{
    gbContador = Pagina("gbContador", QStringLiteral("Contabilidade"), 4);
    auto *v = new QVBoxLayout(gbContador);
    v->setContentsMargins(8, 4, 8, 4);
    // The accountant's editors are all bound to dsDados, the same record as the declaration, and
    // their leave step is DBEdit9Exit, wired in LigarEventos.
    auto *gc = new QGroupBox(QStringLiteral("Contador"), gbContador);
    gc->setObjectName(QStringLiteral("gbDadosContador"));
    auto *g = Grade(gc, 3);
    edCRC = Texto(gc, "edCRC", dsDados, "NR_CRC_CONTADOR");
    edNomeContador = Texto(gc, "edNomeContador", dsDados, "NM_CONTADOR");
    Por(g, 0, 0, QStringLiteral("CRC"), edCRC);
    Por(g, 0, 1, QStringLiteral("Nome"), edNomeContador, 2);
    DBEdit19 = Texto(gc, "DBEdit19", dsDados, "DS_LOGRADOURO_CONTADOR");
    DBEdit20 = Texto(gc, "DBEdit20", dsDados, "NR_LOGRADOURO_CONTADOR");
    Por(g, 1, 0, QStringLiteral("Logradouro"), DBEdit19, 2);
    Por(g, 1, 2, QStringLiteral("Número"), DBEdit20);
    DBEdit21 = Texto(gc, "DBEdit21", dsDados, "NM_BAIRRO_CONTADOR");
    DBEdit22 = Texto(gc, "DBEdit22", dsDados, "DS_COMPLEMENTO_CONTADOR");
    cxDBMaskEdit4 = Mascara(gc, "cxDBMaskEdit4", dsDados, "NR_CEP_CONTADOR", QStringLiteral("99\\.999\\-999;0;_"));
    Por(g, 2, 0, QStringLiteral("Bairro"), DBEdit21);
    Por(g, 2, 1, QStringLiteral("Complemento"), DBEdit22);
    Por(g, 2, 2, QStringLiteral("CEP"), cxDBMaskEdit4);
    edFoneContador = Telefone(gc, "edFoneContador", dsDados, "NR_FONE_CONTADOR", '9');
    edFaxContador = Telefone(gc, "edFaxContador", dsDados, "NR_FAX_CONTADOR", '9');
    DBEdit9 = Texto(gc, "DBEdit9", dsDados, "DS_EMAIL_CONTADOR", ui::ecLowerCase);
    Por(g, 3, 0, QStringLiteral("Telefone"), edFoneContador);
    Por(g, 3, 1, QStringLiteral("FAX"), edFaxContador);
    Por(g, 3, 2, QStringLiteral("Email"), DBEdit9);
    DBEdit11 = Texto(gc, "DBEdit11", dsDados, "NM_CIDADE_CONTADOR");
    // The accountant's UF list starts with an empty entry, so the state can be left blank. The
    // other two UF lists offer only the states.
    QStringList ufs = Estados();
    ufs.prepend(QString());
    cbUFCont = Lista(gc, "cbUFCont", dsDados, "UF_CIDADE_CONTADOR", ufs);
    Por(g, 4, 0, QStringLiteral("Cidade"), DBEdit11);
    Por(g, 4, 1, QStringLiteral("UF"), cbUFCont);
    v->addWidget(gc);
    // Its handler, btnAtualizaContadorClick, writes these fields into every stored declaration
    // that has the same CRC.
    btnAtualizaContador = new QPushButton(QStringLiteral("Aplicar em todos os Cadastros com esse Contador"), gbContador);
    btnAtualizaContador->setObjectName(QStringLiteral("btnAtualizaContador"));
    btnAtualizaContador->setAutoDefault(false);
    auto *linhaBotao = new QHBoxLayout;
    linhaBotao->addWidget(btnAtualizaContador);
    linhaBotao->addStretch(1);
    v->addLayout(linhaBotao);
    v->addStretch(1);
    return gbContador;
}

// --- page flow ------------------------------------------------------------------------------------------------

void TdfmCadTAVU::dxSideBar1ItemClick(int indice)
{
    // Ignores any index that has no side-bar item, so an out-of-range request changes nothing.
    if (indice < 0 || indice >= ItensSideBar.size())
        return;
    // The item takes the focus with OtherFocusReason, so the field losing it records no forward
    // exit in SaidaAvante and cannot turn the page a second time.
    ItensSideBar[indice]->setFocus(Qt::OtherFocusReason);
    MarcarPagina(indice);
    // Only a new declaration moves the focus to the page's first field. On an existing one the
    // focus stays on the side-bar item.
    if (!Novo())
        return;
    QWidget *alvo = nullptr;
    switch (indice) {
    // The municipal inscription is disabled for a "C" registration (see
    // rgTipoAlteracaoPropertiesEditValueChanged), and then no field on this page takes the focus.
    case 0: alvo = edInscMun->isEnabled() ? edInscMun : nullptr; break;
    case 1: alvo = cbAtividade; break;
    case 2: alvo = edLogradouro; break;
    case 3: alvo = edCRC; break;
    case 4: alvo = edNomeProp; break;
    }
    if (alvo)
        alvo->setFocus(Qt::OtherFocusReason);
}

// Makes indice the current page in all three places: PaginaAtual, the stacked pnlPaginas, and the
// side bar, where every badge is repainted grey and then only this one blue. It does not check
// indice itself; its callers here do.
void TdfmCadTAVU::MarcarPagina(int indice)
{
    // Próximo's caption and width are put back on every page change, whatever they were set to
    // before.
    btnProximo->setText(QStringLiteral("Pró&ximo"));
    btnProximo->setFixedWidth(90);
    for (int i = 0; i < ItensSideBar.size(); ++i)
        ItensSideBar[i]->setIcon(Figura(i, false));
    PaginaAtual = indice;
    btnAnterior->setEnabled(indice > 0);
    // With five side-bar items the last index is 4: Anterior is off on page 0 and Próximo is off
    // on page 4.
    btnProximo->setEnabled(indice < 4);
    pnlPaginas->setCurrentIndex(indice);
    ItensSideBar[indice]->setIcon(Figura(indice, true));
    ItensSideBar[indice]->setChecked(true);
}

void TdfmCadTAVU::btnProximoClick()
{
    // Each step goes through dxSideBar1ItemClick, so a new declaration also gets the focus on the
    // next page's first field.
    if (PaginaAtual < ItensSideBar.size() - 1)
        dxSideBar1ItemClick(PaginaAtual + 1);
}

void TdfmCadTAVU::btnAnteriorClick()
{
    if (PaginaAtual > 0)
        dxSideBar1ItemClick(PaginaAtual - 1);
}

// Walks up from the control's parent, not the control itself, to the first ancestor whose "tag"
// property is non-zero. A missing property reads as 0. Example: edCRC → the "Contador" group box
// (0) → gbContador (4), which is returned. A null control or one outside every page gives null.
QWidget *TdfmCadTAVU::PaginaDe(QWidget *controle) const
{
    for (QWidget *w = controle ? controle->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->property("tag").toInt() != 0)
            return w;
    return nullptr;
}

// A tag from 1 to 5 maps to side-bar index 0 to 4 and goes through MarcarPagina. A page with any
// other tag is still shown, but the side bar and PaginaAtual stay as they were. A null page does
// nothing.
void TdfmCadTAVU::TrazerPagina(QWidget *pagina)
{
    // The side bar and Anterior/Próximo follow the page a message brings forward, so the clerk
    // walks on from where the correction is.
    const int indice = pagina ? pagina->property("tag").toInt() - 1 : -1;
    if (indice >= 0 && indice < ItensSideBar.size())
        MarcarPagina(indice);
    else if (pagina)
        pnlPaginas->setCurrentWidget(pagina);
}

// Chains the tab order cbOperacaoNao → each FormasAtuacao box in list order → cxDBTimeEdit1. With
// an empty list it simply links "Não" to the first hour.
void TdfmCadTAVU::OrdenarTabulacaoFormas()
{
    // The boxes are made when the editor opens, after everything else: put them where they are read,
    // between "Não" and the hours.
    QWidget *anterior = cbOperacaoNao;
    for (QCheckBox *box : std::as_const(FormasAtuacao)) {
        setTabOrder(anterior, box);
        anterior = box;
    }
    setTabOrder(anterior, cxDBTimeEdit1);
}

// --- helpers ------------------------------------------------------------------------------------------------------

void TdfmCadTAVU::cxButton1Click()
{
    // Nothing is copied when the dataset cannot be put in edit mode.
    if (!dsDados->Edit())
        return;
    // Each pair is source then target, so both columns of a pair must stay in that order.
    const char *pares[][2] = {{"DS_LOGRADOURO", "DS_LOGRADOURO_CORRESP"}, {"NR_LOGRADOURO", "NR_LOGRADOURO_CORRESP"},
                              {"NM_BAIRRO", "NM_BAIRRO_CORRESP"},         {"DS_COMPLEMENTO", "DS_COMPLEMENTO_CORRESP"},
                              {"NR_CEP", "NR_CEP_CORRESP"},               {"NM_CIDADE", "NM_CIDADE_CORRESP"},
                              {"UF_CIDADE", "UF_CIDADE_CORRESP"}};
    // UpdateRecord runs first so that text still held in an editor reaches the activity fields
    // before they are read.
    cdDados->UpdateRecord();
    for (const auto &p : pares)
        cdDados->FieldByName(QString::fromLatin1(p[1]))
            ->SetAsString(cdDados->FieldByName(QString::fromLatin1(p[0]))->AsString().trimmed());
}

namespace {
// These are the accountant columns that PesquisarContador copies, the CRC included.
// btnAtualizaContadorClick uses its own list without the CRC, since the CRC is its match key.
const char *const kCamposContador[] = {"NM_CONTADOR",       "NR_CRC_CONTADOR",   "DS_LOGRADOURO_CONTADOR",
                                       "NR_LOGRADOURO_CONTADOR", "NM_BAIRRO_CONTADOR", "NR_CEP_CONTADOR",
                                       "DS_EMAIL_CONTADOR", "NR_FONE_CONTADOR",  "NM_CIDADE_CONTADOR",
                                       "UF_CIDADE_CONTADOR", "DS_COMPLEMENTO_CONTADOR"};
}

void TdfmCadTAVU::PesquisarContador()
{
    // A blank CRC names no accountant: it must not pull in some other declaration's.
    const QString crc = edCRC->text().trimmed();
    // Leaving with a blank CRC keeps whatever accountant fields the form already holds.
    if (crc.isEmpty())
        return;
    // qrAux is shared by these helpers: it is closed and given new SQL text each time it is used.
    qrAux->Close();
    qrAux->SetSQL(QStringLiteral("SELECT * FROM TB_EMPRESA P WHERE P.NR_CRC_CONTADOR = :CRC"));
    qrAux->ParamByName(QStringLiteral("CRC")).SetAsString(crc);
    qrAux->Open();
    // When several stored declarations share the CRC, the fields come from the row the query opens
    // on. If no row is found, or the record cannot be edited, the fields stay as typed.
    if (qrAux->IsEmpty() || !dsDados->Edit())
        return;
    // Every listed field, the CRC too, is overwritten with the stored value, including with empty
    // text.
    for (const char *c : kCamposContador) {
        const QString nome = QString::fromLatin1(c);
        cdDados->FieldByName(nome)->SetAsString(qrAux->FieldByName(nome)->AsString());
    }
}

void TdfmCadTAVU::btnAtualizaContadorClick()
{
    // Pushes the editors' text into cdDados so that the CRC check below sees what is on screen.
    cdDados->UpdateRecord();
    // Without a CRC there is no accountant to match: every declaration with a blank CRC would be hit.
    if (cdDados->FieldByName(QStringLiteral("NR_CRC_CONTADOR"))->AsString().trimmed().isEmpty()) {
        AvisoAtencao(QStringLiteral("Informe o CRC do contador antes de aplicar os seus dados aos demais cadastros."));
        FocarControle(edCRC);
        return;
    }
    // The default button is "Não", so pressing Enter alone cancels.
    if (ui::MostrarMensagem(QStringLiteral("Confirma atualização nos demais cadastros desse Contador?"),
                            QStringLiteral("Atenção"), ui::Icone::Pergunta, ui::Botao::Sim | ui::Botao::Nao,
                            ui::Botao::Nao) != ui::Botao::Sim)
        return;
    cdDados->UpdateRecord();
    const char *colunas[] = {"NM_CONTADOR",     "DS_LOGRADOURO_CONTADOR", "NR_LOGRADOURO_CONTADOR",
                             "NM_BAIRRO_CONTADOR", "NR_CEP_CONTADOR",     "DS_EMAIL_CONTADOR",
                             "NR_FONE_CONTADOR", "NM_CIDADE_CONTADOR",    "DS_COMPLEMENTO_CONTADOR",
                             "UF_CIDADE_CONTADOR"};
    // Builds "UPDATE TB_EMPRESA SET col = :col, … WHERE NR_CRC_CONTADOR = :NR_CRC_CONTADOR" with
    // one line per column, each name padded to 25 characters. For example, NM_CONTADOR gives
    // "NM_CONTADOR" plus 14 spaces, then "= :NM_CONTADOR,".
    QStringList linhas = {QStringLiteral(" UPDATE TB_EMPRESA SET  ")};
    for (const char *c : colunas)
        linhas << QStringLiteral("         %1= :%2,").arg(QString::fromLatin1(c).leftJustified(25), QString::fromLatin1(c));
    // Drops the comma after the last SET entry so the WHERE line follows a complete list.
    linhas.last().chop(1);
    linhas << QStringLiteral(" WHERE  NR_CRC_CONTADOR = :NR_CRC_CONTADOR");
    qrAux->Close();
    qrAux->SetSQL(linhas);
    // Values are bound: an empty value is an empty text, never NULL, as the stored rows expect.
    const auto texto = [this](const QString &coluna) {
        const QString v = cdDados->FieldByName(coluna)->AsString();
        return v.isEmpty() ? QStringLiteral("") : v;  // an empty text, not a null
    };
    for (const char *c : colunas)
        qrAux->ParamByName(QString::fromLatin1(c)).SetAsString(texto(QString::fromLatin1(c)));
    qrAux->ParamByName(QStringLiteral("NR_CRC_CONTADOR")).SetAsString(texto(QStringLiteral("NR_CRC_CONTADOR")));
    // The update may include the declaration open here. That is this editor's own change, not
    // another workstation's: when the row was as read before it, the save accepts its new version.
    const QString id = Novo() ? QString() : cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
    db::TSQLConnection *conexao = Connect();
    conexao->StartTransaction();
    try {
        // The stored version of the open declaration is read just before and just after the
        // UPDATE, inside the same transaction.
        const qint64 antes = id.isEmpty() ? -1 : VersaoGravada(id);
        qrAux->ExecSQL();
        const qint64 depois = id.isEmpty() ? -1 : VersaoGravada(id);
        conexao->Commit();
        // m_versaoLida moves forward only when the stored row was still the version this editor
        // had read. If it had already changed, the difference remains for the save to find.
        // Example: the editor read version 7, "antes" is 7 and "depois" is 8, so the editor now
        // holds 8.
        if (antes == m_versaoLida && antes >= 0)
            m_versaoLida = depois;
    } catch (...) {
        // A failing rollback is swallowed so that the exception that caused it is the one
        // rethrown.
        try {
            conexao->Rollback();
        } catch (const std::exception &) {
            // The connection has dropped the transaction already.
        }
        throw;
    }
}

void TdfmCadTAVU::rgTipoAlteracaoPropertiesEditValueChanged()
{
    // "C" (Cadastramento) clears the municipal inscription when the record can be edited and
    // always disables its editor. Any other code enables it again.
    if (cdDados->FieldByName(QStringLiteral("TP_ALTERACAO"))->AsString() == QLatin1String("C")) {
        if (dsDados->Edit())
            cdDados->FieldByName(QStringLiteral("NR_INSCRICAO_MUNICIPAL"))->Clear();
        edInscMun->setEnabled(false);
    } else {
        edInscMun->setEnabled(true);
    }
}

// --- wiring -------------------------------------------------------------------------------------------------------

void TdfmCadTAVU::LigarNormalizacao()
{
    // On each change the text goes through RemoverAcentos and is written back, keeping the cursor,
    // only if it differs. If writing back raises Alterado again, the second pass finds nothing to
    // change and stops.
    auto ligar = [this](ui::TDBEdit *e, bool remover) {
        connect(e, &ui::TDBEditBase::Alterado, this, [e, remover] {
            const QString t = e->text();
            const QString n = RemoverAcentos(t, remover);
            if (n != t)
                e->DefinirTextoMantendoCursor(n);
        });
    };
    // Address, accountant and city fields call RemoverAcentos with true, while the names, the
    // e-mails and DBEdit2 below call it with false. What each flag strips is up to RemoverAcentos.
    for (ui::TDBEdit *e : {edLogradouro, DBEdit14, DBEdit16, DBEdit31, DBEdit28, DBEdit30, DBEdit36, DBEdit37,
                           edNomeContador, DBEdit19, DBEdit21, DBEdit22, DBEdit11})
        ligar(e, true);
    for (ui::TDBEdit *e : {edRazaoSocial, DBEdit8, DBEdit23, DBEdit9, DBEdit2})
        ligar(e, false);
    // The memo gets the same treatment with true, read through its own Texto accessor.
    connect(dbmObs, &ui::TDBMemo::Alterado, this, [this] {
        const QString t = dbmObs->Texto();
        const QString n = RemoverAcentos(t, true);
        if (n != t)
            dbmObs->DefinirTextoMantendoCursor(n);
    });
}

void TdfmCadTAVU::LigarPassagemDePagina()
{
    // A single filter owned by the form serves every watched field; it only sets each field's
    // "saidaAvante" property.
    auto *avante = new SaidaAvante(this);
    // Builds, for one field, a leave handler that turns the page only while the form is shown and
    // when that field's last FocusOut came from Tab. An event filter sees FocusOut before the
    // field's own handling, so the flag is already set when the leave is reported.
    auto proximo = [this](QWidget *campo) {
        return [this, campo] {
            if (isVisible() && campo->property("saidaAvante").toBool())
                ui::Proteger([this] { btnProximoClick(); });
        };
    };
    for (QWidget *campo : std::initializer_list<QWidget *>{cxDBTimeEdit8, cxDBComboBox3, dbmObs, cbUFCont})
        campo->installEventFilter(avante);
    connect(cxDBTimeEdit8, &ui::TDBEditBase::Saiu, this, proximo(cxDBTimeEdit8));
    connect(cxDBComboBox3, &ui::TDBComboBox::Saiu, this, proximo(cxDBComboBox3));
    connect(dbmObs, &ui::TDBMemo::Saiu, this, proximo(dbmObs));
}

void TdfmCadTAVU::LigarEventos()
{
    // Connects a signal to a member handler through one wrapper: nothing runs while the form is
    // hidden, the handler runs inside ui::Proteger, and the signal's arguments are dropped.
    auto ao = [this](auto *emissor, auto sinal, auto acao) {
        connect(emissor, sinal, this, [this, acao] {
            if (isVisible())
                ui::Proteger([this, acao] { (this->*acao)(); });
        });
    };
    ao(edCNPJ, &ui::TDBEditBase::Entrou, &TdfmCadTAVU::edCNPJEnter);
    ao(edCNPJ, &ui::TDBEditBase::Saiu, &TdfmCadTAVU::edCNPJExit);
    ao(rgTipoContribuinte, &ui::TDBRadioGroup::Saiu, &TdfmCadTAVU::rgTipoContribuinteExit);
    // Leaving any of these accountant fields runs the same DBEdit9Exit, whichever field it was.
    for (ui::TDBEditBase *e : std::initializer_list<ui::TDBEditBase *>{
             edNomeContador, edCRC, DBEdit19, DBEdit20, DBEdit21, DBEdit22, DBEdit9, DBEdit11, cxDBMaskEdit4,
             edFoneContador, edFaxContador})
        ao(e, &ui::TDBEditBase::Saiu, &TdfmCadTAVU::DBEdit9Exit);
    ao(cbUFCont, &ui::TDBComboBox::Saiu, &TdfmCadTAVU::cbUFContExit);
    ao(rgTipoAlteracao, &ui::TDBRadioGroup::Alterado, &TdfmCadTAVU::rgTipoAlteracaoPropertiesEditValueChanged);
    ao(cxButton1, &QPushButton::clicked, &TdfmCadTAVU::cxButton1Click);
    ao(btnAtualizaContador, &QPushButton::clicked, &TdfmCadTAVU::btnAtualizaContadorClick);

    ao(btnIncluirProp, &QPushButton::clicked, &TdfmCadTAVU::btnIncluirPropClick);
    ao(btnExcluirProp, &QPushButton::clicked, &TdfmCadTAVU::btnExcluirPropClick);
    // "Gravar" by its accelerator leaves the focus where it was: the field being left runs its leave
    // step (the CNAE frame's lookup, the owner's document check) before the row is confirmed, as with
    // a click. After "Gravar" the clerk goes on with the next row: the focus waits on "Novo".
    connect(btnConfirmarProp, &QPushButton::clicked, this, [this] {
        btnConfirmarProp->setFocus(Qt::OtherFocusReason);
        ui::Proteger([this] {
            // The focus moves on to "Novo" only when the confirmation returns true; after a
            // refused row it stays on "Gravar".
            if (btnConfirmarPropClick())
                btnIncluirProp->setFocus(Qt::OtherFocusReason);
        });
    });
    ao(btnCancelarProp, &QPushButton::clicked, &TdfmCadTAVU::btnCancelarPropClick);
    ao(edCNPJProp, &ui::TDBEditBase::Entrou, &TdfmCadTAVU::edCNPJPropEnter);
    ao(edCNPJProp, &ui::TDBEditBase::Saiu, &TdfmCadTAVU::edCNPJPropExit);
    // Data-source state changes arrive through a callback member rather than a signal, so they
    // skip the visibility check that ao adds.
    dsProprietario->OnStateChange = [this](db::TDataSource *) { ui::Proteger([this] { dsProprietarioStateChange(); }); };

    ao(btnIncluirAtividade, &QPushButton::clicked, &TdfmCadTAVU::btnIncluirAtividadeClick);
    ao(btnExcluirAtividade, &QPushButton::clicked, &TdfmCadTAVU::btnExcluirAtividadeClick);
    // The activity subform's "Gravar" follows the same pattern as the owner's.
    connect(btnConfirmarAtividade, &QPushButton::clicked, this, [this] {
        btnConfirmarAtividade->setFocus(Qt::OtherFocusReason);
        ui::Proteger([this] {
            if (btnConfirmarAtividadeClick())
                btnIncluirAtividade->setFocus(Qt::OtherFocusReason);
        });
    });
    // Cancel sends the focus back to "Novo" whatever the row held, unless the cancel throws first.
    connect(btnCancelarAtividade, &QPushButton::clicked, this, [this] {
        ui::Proteger([this] {
            btnCancelarAtividadeClick();
            btnIncluirAtividade->setFocus(Qt::OtherFocusReason);
        });
    });
    // The CNAE frame also reports through callbacks, each wrapped in ui::Proteger without the
    // visibility check.
    frmCNAE1->OnEnter = [this] { ui::Proteger([this] { frmCNAE1Enter(); }); };
    frmCNAE1->OnExitID = [this] { ui::Proteger([this] { frmCNAE1edIDExit(); }); };
    dsAtividade->OnStateChange = [this](db::TDataSource *) { ui::Proteger([this] { dsAtividadeStateChange(); }); };
    // After the bound editors (connected first): the frame's code box already shows the new code.
    connect(dsAtividade, &db::TDataSource::DataChange, this, [this](db::TField *campo) {
        // The changed field is passed on so that dsAtividadeDataChange can tell which column
        // changed.
        ui::Proteger([this, campo] { dsAtividadeDataChange(campo); });
    });
}

}  // namespace tavu
