/*
 * Builds a query screen: a button bar with the exit button and logo, a status strip, and a grid
 * bound through dsconsulta to qrconsulta. Each time the screen is shown by the program, FormShow
 * rebuilds the query: it clears the SQL, lets MontarConsulta (which a derived screen overrides)
 * write the statement, opens it, formats its date columns and puts DescricaoConsulta in the status
 * strip.
 */
#include "framework/uSuperClasseConsulta.h"

#include <QKeyEvent>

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
    QVBoxLayout *layout = estilo::MontarMoldura(
        this, {.nome = "dfmSuperClasseConsulta", .titulo = QStringLiteral("Consulta"), .minimo = {560, 360},
               .inicial = {900, 600}});

    pnlBotoes = estilo::CriarBarraBotoes(this, "pnlBotoes");
    QHBoxLayout *barra = estilo::LayoutBarra(pnlBotoes);
    btnSair = estilo::CriarBotaoSair(pnlBotoes, "btnSair");
    barra->addWidget(btnSair);
    barra->addStretch(1);
    Image2 = estilo::Novo<QLabel>(pnlBotoes, "Image2");
    Image2->setPixmap(arte::Logotipo(QSize(150, 32), devicePixelRatioF()));
    barra->addWidget(Image2);
    layout->addWidget(pnlBotoes);

    pnlEstado = estilo::CriarFaixaEstado(this, "pnlEstado");
    layout->addWidget(pnlEstado);

    qrconsulta = estilo::Novo<db::TSQLQuery>(this, "qrconsulta");
    dsconsulta = estilo::Novo<db::TDataSource>(this, "dsconsulta");
    dsconsulta->SetDataSet(qrconsulta);

    cxGrid1 = estilo::Novo<ui::TDBGrid>(this, "cxGrid1");
    // tvDados is the same grid object as cxGrid1.
    tvDados = cxGrid1;
    cxGrid1->SetBuscaIncremental(true);
    cxGrid1->SetRodapeVisivel(true);
    cxGrid1->SetDataSource(dsconsulta);
    layout->addWidget(cxGrid1, 1);

    pnlRR = estilo::Novo<QFrame>(this, "pnlRR");
    pnlRR->setFixedHeight(18);
    layout->addWidget(pnlRR);

    connect(btnSair, &QToolButton::clicked, this, [this] { ui::Proteger([this] { btnSairClick(); }); });
}

TdfmSuperClasseConsulta::~TdfmSuperClasseConsulta() = default;

bool TdfmSuperClasseConsulta::MontarConsulta() { return true; }

void TdfmSuperClasseConsulta::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // so only an explicit show reruns the query.
    if (!evento->spontaneous())
        ui::Proteger([this] { FormShow(); });
}

void TdfmSuperClasseConsulta::FormShow()
{
    // Closing first lets the SQL text be replaced.
    qrconsulta->Close();
    qrconsulta->SQL().clear();
    // A derived screen writes its statement here; the base version adds none and returns true.
    MontarConsulta();
    qrconsulta->Open();
    FormatarDatas(qrconsulta);
    pnlEstado->setText(DescricaoConsulta);
}

void TdfmSuperClasseConsulta::btnSairClick() { close(); }

void TdfmSuperClasseConsulta::keyPressEvent(QKeyEvent *evento)
{
    // When the helper handles Enter on the focused button, QDialog never sees the key.
    if (estilo::EnterNoBotaoComFoco(this, evento))
        return;
    QDialog::keyPressEvent(evento);
}

}  // namespace tavu
