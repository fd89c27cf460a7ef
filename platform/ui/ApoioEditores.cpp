/*
 * Small rules shared by the data-aware editors: which focus changes count as entering or leaving,
 * which fields are text, and where the caret goes after a rewrite.
 */
#include "platform/ui/ApoioEditores.h"

#include <QFocusEvent>
#include <algorithm>

#include "platform/db/TField.h"

namespace tavu::ui {

bool MudancaReal(const QFocusEvent *e)
{
    return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

bool EhCampoTexto(const db::TField *f)
{
    return f && (f->DataType() == db::ftString || f->DataType() == db::ftFixedChar);
}

int NovaPosicao(int posicao, int tamanhoAntes, int tamanhoDepois)
{
    // Caret 5 in a 10-character text rewritten to 8 characters: 5 − 2 = 3, then clamped to 0..8.
    return std::clamp(posicao - (tamanhoAntes - tamanhoDepois), 0, tamanhoDepois);
}

}  // namespace tavu::ui
