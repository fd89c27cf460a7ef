#include "framework/uSuperClasseConsulta.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/uFuncoes.h"
#include "framework/EstiloTelas.h"
#include "platform/db/DB.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "foundation/ArteTavu.h"

namespace tavu {

TdfmSuperClasseConsulta::TdfmSuperClasseConsulta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dfmSuperClasseConsulta"));
    setWindowTitle(QStringLiteral("Consulta"));
    setWindowIcon(QIcon(arte::Emblema(64)));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(560, 360);
    resize(900, 600);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlBotoes = estilo::CriarBarraBotoes(this, "pnlBotoes");
    auto *barra = static_cast<QHBoxLayout *>(pnlBotoes->layout());
    btnSair = estilo::CriarBotao(pnlBotoes, "btnSair", QStringLiteral("&Sair"), QStringLiteral("Sair"),
                                 arte::IconeBarra(arte::ibSair));
    barra->addWidget(btnSair);
    barra->addStretch(1);
    Image2 = new QLabel(pnlBotoes);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(arte::Logotipo(QSize(150, 32), devicePixelRatioF()));
    barra->addWidget(Image2);
    layout->addWidget(pnlBotoes);

    pnlEstado = estilo::CriarFaixaEstado(this, "pnlEstado");
    layout->addWidget(pnlEstado);

    qrconsulta = new db::TSQLQuery(this);
    qrconsulta->setObjectName(QStringLiteral("qrconsulta"));
    dsconsulta = new db::TDataSource(this);
    dsconsulta->setObjectName(QStringLiteral("dsconsulta"));
    dsconsulta->SetDataSet(qrconsulta);

    cxGrid1 = new ui::TDBGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    tvDados = cxGrid1;
    cxGrid1->SetBuscaIncremental(true);
    cxGrid1->SetRodapeVisivel(true);
    cxGrid1->SetDataSource(dsconsulta);
    layout->addWidget(cxGrid1, 1);

    pnlRR = new QFrame(this);
    pnlRR->setObjectName(QStringLiteral("pnlRR"));
    pnlRR->setFixedHeight(18);
    layout->addWidget(pnlRR);

    connect(btnSair, &QToolButton::clicked, this, [this] { ui::Proteger([this] { btnSairClick(); }); });
}

TdfmSuperClasseConsulta::~TdfmSuperClasseConsulta() = default;

bool TdfmSuperClasseConsulta::MontarConsulta() { return true; }

void TdfmSuperClasseConsulta::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!evento->spontaneous())
        ui::Proteger([this] { FormShow(); });
}

void TdfmSuperClasseConsulta::FormShow()
{
    qrconsulta->Close();
    qrconsulta->SQL().clear();
    MontarConsulta();
    qrconsulta->Open();
    FormatarDatas(qrconsulta);
    pnlEstado->setText(DescricaoConsulta);
}

void TdfmSuperClasseConsulta::btnSairClick() { close(); }

}  // namespace tavu
