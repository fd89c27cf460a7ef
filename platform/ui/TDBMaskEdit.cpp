#include "platform/ui/TDBMaskEdit.h"

#include "platform/db/TField.h"

namespace tavu::ui {

TDBMaskEdit::TDBMaskEdit(QWidget *parent) : TDBEditBase(parent) {}

void TDBMaskEdit::SetEditMask(const QString &mascara)
{
    m_mascaraPropria = true;
    TMaskEdit::SetEditMask(mascara);
}

void TDBMaskEdit::MostrarCampo(db::TField *campo)
{
    if (!m_mascaraPropria)
        TMaskEdit::SetEditMask(campo ? campo->EditMask() : QString());
    SetValor(campo ? campo->AsString().trimmed() : QString());
    if (!hasFocus() && !Completo() && !SemConteudo())
        MostrarIncompleto(true);
}

bool TDBMaskEdit::ValorDigitado(QVariant &valor)
{
    const QString v = Valor();
    valor = v.isEmpty() ? QVariant() : QVariant(v);
    return true;
}

}  // namespace tavu::ui
