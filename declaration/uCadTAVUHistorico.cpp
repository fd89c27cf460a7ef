// The editor's way into the declaration's history.
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "declaration/uCadTAVU.h"
#include "declaration/uHistoricoTAVU.h"
#include "foundation/ArteTavu.h"
#include "framework/EstiloTelas.h"
#include "platform/db/DB.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

// Adds a "Histórico" button beside "Excluir" and, when the main menu has an "Arquivo1" menu, a
// matching item placed before "Sair". Both run sbHistoricoClick inside ui::Proteger. That handler
// refuses a declaration that has not been stored yet, and otherwise opens the history dialog
// modally for the current ID_EMPRESA.
void TdfmCadTAVU::CriarHistorico()
{
    sbHistorico = estilo::CriarBotao(pnlBotoes, "sbHistorico", QStringLiteral("&Histórico"),
                                     QStringLiteral("Quem alterou esta declaração, quando e o quê"),
                                     arte::IconeBarra(arte::ibPesquisar));
    // Beside "Excluir", before the bar's stretch.
    if (auto *barra = qobject_cast<QHBoxLayout *>(pnlBotoes->layout()))
        barra->insertWidget(barra->indexOf(sbExcluir) + 1, sbHistorico);
    // Without that menu the menu item is skipped, but the button still works.
    if (auto *arquivo = mmArea->findChild<QMenu *>(QStringLiteral("Arquivo1"))) {
        Historico1 = new QAction(QStringLiteral("&Histórico"), arquivo);
        Historico1->setObjectName(QStringLiteral("Historico1"));
        arquivo->insertAction(Sair1, Historico1);
        connect(Historico1, &QAction::triggered, this, [this] { ui::Proteger([this] { sbHistoricoClick(); }); });
    }
    connect(sbHistorico, &QToolButton::clicked, this, [this] { ui::Proteger([this] { sbHistoricoClick(); }); });
}

void TdfmCadTAVU::sbHistoricoClick()
{
    // A closed dataset yields an empty ID, which is refused below just like a new record.
    const QString id = cdDados->Active() ? cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString() : QString();
    if (Novo() || id.isEmpty()) {
        ui::MostrarMensagem(QStringLiteral("Uma declaração nova ainda não tem histórico: ele começa quando ela é gravada."),
                            QStringLiteral("Atenção"), ui::Icone::Aviso);
        return;
    }
    // The dialog lives on the stack: exec blocks until it closes, and then it is destroyed.
    TdfmHistoricoTAVU historico(Connect(), id.toLongLong(), Identificacao(), this);
    historico.exec();
}

}  // namespace tavu
