#pragma once

class QFocusEvent;

namespace tavu::db {
class TField;
}

// Small rules the data-aware editors share.
namespace tavu::ui {

// Focus that moves because a popup opened or the window lost the activation is no enter/leave.
bool MudancaReal(const QFocusEvent *e);

// A text field (fixed or variable length): its size limits what may be typed.
bool EhCampoTexto(const db::TField *f);

// Caret after a rewrite of the text: characters dropped or added are taken as being just before it.
int NovaPosicao(int posicao, int tamanhoAntes, int tamanhoDepois);

}  // namespace tavu::ui
