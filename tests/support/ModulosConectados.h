#pragma once
// The program's two data modules as a test connects them. Header only: it needs the foundation
// library, which only the tests that include it link.
#include <QTest>
#include <memory>

#include "foundation/Sessao.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"

namespace tavu::teste {

// `sessao` signed in as user 1 of module 1 on screen `tela`, as the delivered database knows them.
inline TSessao SessaoNaTela(int tela, TSessao sessao = TSessao())
{
    sessao.CD_USUARIO = 1;
    sessao.CD_MODULO = 1;
    sessao.CD_TELA = tela;
    return sessao;
}

// Connects as sign-in does: the main connection for `sessao`, then the module connection. Fails
// the test when either does not open.
inline void ConectarModulos(const TSessao &sessao, std::unique_ptr<TDMGeral> &geral, std::unique_ptr<TDMModulo> &modulo)
{
    geral = std::make_unique<TDMGeral>();
    geral->Sessao = sessao;
    geral->ConectarBanco();
    QVERIFY(geral->scGeral->Connected());
    modulo = std::make_unique<TDMModulo>();
    QVERIFY(modulo->scModulo->Connected());
}

}  // namespace tavu::teste
