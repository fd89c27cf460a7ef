#include "framework/Quadro.h"

#include <QVariant>

namespace tavu {

static const char *const kPropriedadeQuadro = "tavuQuadro";

void MarcarQuadro(QWidget *w) { w->setProperty(kPropriedadeQuadro, true); }

bool EhQuadro(const QWidget *w) { return w && w->property(kPropriedadeQuadro).toBool(); }

int OrdemTabulacao(const QWidget *w)
{
    const QVariant definida = w->property("TabOrder");
    if (definida.isValid())
        return definida.toInt();
    const QWidget *pai = w->parentWidget();
    if (!pai)
        return 0;
    // Walk the focus chain once round, counting the siblings that take Tab focus.
    const QWidget *inicio = w->window();
    const QWidget *atual = inicio;
    int indice = 0;
    do {
        atual = atual->nextInFocusChain();
        if (atual->parentWidget() == pai && (atual->focusPolicy() & Qt::TabFocus)) {
            if (atual == w)
                return indice;
            ++indice;
        }
    } while (atual != inicio);
    // Not in the Tab chain: its position among its siblings.
    return int(pai->children().indexOf(const_cast<QWidget *>(w)));
}

}  // namespace tavu
