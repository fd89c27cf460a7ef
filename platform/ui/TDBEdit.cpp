#include "platform/ui/TDBEdit.h"

#include <QFocusEvent>

#include "platform/db/TField.h"
#include "platform/ui/ApoioEditores.h"

namespace tavu::ui {

TDBEdit::TDBEdit(QWidget *parent) : TDBEditBase(parent) {}

void TDBEdit::SetCharCase(TEditCharCase c)
{
    m_caixa = c;
    if (c != ecNormal && !text().isEmpty())
        AoDigitar();
}

void TDBEdit::DefinirTextoMantendoCursor(const QString &texto)
{
    const QString antes = text();
    if (texto == antes)
        return;
    const int pos = NovaPosicao(cursorPosition(), int(antes.size()), int(texto.size()));
    setText(texto);
    setCursorPosition(pos);
    if (Vinculado() && m_vinculo->Editar())
        m_vinculo->SetModificado(true);
}

void TDBEdit::AoDigitar()
{
    if (m_caixa == ecNormal)
        return;
    const QString t = text();
    const QString c = m_caixa == ecUpperCase ? t.toUpper() : t.toLower();
    if (c != t)
        DefinirTextoMantendoCursor(c);
}

void TDBEdit::MostrarCampo(db::TField *campo)
{
    setMaxLength(EhCampoTexto(campo) && campo->Size() > 0 ? campo->Size() : 32767);
    QString t;
    if (campo) {
        // A display format is for reading; while the user is in the field the plain value is shown.
        t = hasFocus() ? campo->AsString() : campo->DisplayText();
        if (campo->DataType() == db::ftFixedChar)
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
    }
    if (t != text())
        setText(t);
}

void TDBEdit::focusInEvent(QFocusEvent *e)
{
    TDBEditBase::focusInEvent(e);
    db::TField *campo = Field();
    if (campo && !Modificado() && !campo->DisplayFormat().isEmpty()) {
        const QString t = campo->AsString();
        if (t != text()) {
            setText(t);
            if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
                selectAll();
        }
    }
}

}  // namespace tavu::ui
