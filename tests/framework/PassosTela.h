#pragma once
// Steps the screen tests take on any editor or list of the framework.
#include <QFile>
#include <QTest>

#include "framework/uSuperClasseCadastro.h"
#include "framework/uSuperClassePesquisar.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/Mensagens.h"

namespace tavu::teste {

// Shows an editor as a list opens it: the key first, then the status.
inline void Exibir(TdfmSuperClasseCadastro &tela, QChar status, const QStringList &chave)
{
    tela.ValoresChave = chave;
    tela.SetStatus(status);
    tela.show();
}

// Exports a list: no message, one sheet handed to the viewer and written (then removed).
inline void VerificarExportacao(TdfmSuperClassePesquisar &lista, const ui::RoteiroMensagens &roteiro,
                                const sheet::RoteiroVisualizador &visualizador)
{
    lista.ToolButton4->click();
    QVERIFY(roteiro.Mostradas().isEmpty());
    QCOMPARE(visualizador.Abertos().size(), 1);
    QVERIFY(QFile::exists(visualizador.Abertos().first()));
    QFile::remove(visualizador.Abertos().first());
}

}  // namespace tavu::teste
