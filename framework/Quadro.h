#pragma once
#include <QFrame>

// Frames: reusable groups of controls embedded in screens (the CNAE frame). The criteria panel of a
// list keys a frame's controls under the frame's own tab order, so a frame must be recognisable.
namespace tavu {

// Marks a widget as a frame (a dynamic property, so other layers' widgets can be frames too).
void MarcarQuadro(QWidget *w);
bool EhQuadro(const QWidget *w);

// The tab order of a control among its siblings: the "TabOrder" property when the screen set one,
// otherwise its position among the tab-focusable siblings in the focus chain (0-based).
int OrdemTabulacao(const QWidget *w);

// Base of the frames.
class TFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TFrame(QWidget *parent = nullptr) : QFrame(parent) { MarcarQuadro(this); }
};

}  // namespace tavu
