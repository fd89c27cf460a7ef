#include "platform/ui/TDBEditBase.h"

#include <QFocusEvent>
#include <QLabel>

#include "platform/db/TField.h"
#include "platform/ui/ApoioEditores.h"

namespace tavu::ui {

TDBEditBase::TDBEditBase(QWidget *parent) : TMaskEdit(parent), ControleVinculado(this)
{
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBEditBase::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this, &TDBEditBase::AtualizarEdicao);
    connect(m_vinculo, &VinculoCampo::GravarPendente, this, &TDBEditBase::Confirmar);
    connect(this, &QLineEdit::textEdited, this, &TDBEditBase::AoEditarTexto);
}

void TDBEditBase::AtualizarEdicao()
{
    setReadOnly(!m_vinculo->ControleEditavel());
}

void TDBEditBase::Mostrar()
{
    m_temRecusa = false;
    if (!Vinculado())
        return;
    m_vinculo->SetModificado(false);
    MostrarCampo(m_vinculo->Field());
}

void TDBEditBase::Desfazer()
{
    Mostrar();
}

void TDBEditBase::MostrarCampo(db::TField *campo)
{
    SetValor(campo ? campo->AsString() : QString());
}

bool TDBEditBase::ValorDigitado(QVariant &valor)
{
    const QString v = Valor();
    valor = v.isEmpty() ? QVariant() : QVariant(v);
    return true;
}

void TDBEditBase::AoEditarTexto()
{
    m_temRecusa = false;
    AoDigitar();
    if (m_vinculo->Alterar())
        emit Alterado();
}

bool TDBEditBase::Confirmar()
{
    if (!Vinculado() || !m_vinculo->Modificado())
        return true;
    if (m_temRecusa && m_recusado == displayText())
        return false;  // already refused and told; the clerk has not changed it since
    QVariant valor;
    if (!ValorDigitado(valor)) {
        // What was typed stays to be corrected and the field keeps its value: a post of the record
        // is refused until the clerk corrects it or cancels the edit.
        m_recusado = displayText();
        m_temRecusa = true;
        return false;
    }
    return m_vinculo->Gravar(valor);
}

QString TDBEditBase::Rotulo() const
{
    const QString proprio = property("rotulo").toString();
    if (!proprio.isEmpty() || !parentWidget())
        return proprio;
    for (const QLabel *l : parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == this) {
            QString t = l->text();
            t.remove(QLatin1Char('&'));
            t = t.trimmed();
            if (t.endsWith(QLatin1Char(':')))
                t.chop(1);
            return t.trimmed();
        }
    return QString();
}

void TDBEditBase::focusInEvent(QFocusEvent *e)
{
    AtualizarEdicao();  // the source's AutoEdit may have changed without a notification
    TMaskEdit::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBEditBase::focusOutEvent(QFocusEvent *e)
{
    if (e->reason() != Qt::PopupFocusReason) {
        Confirmar();
        if (Vinculado() && !m_vinculo->Modificado())
            Mostrar();
    }
    TMaskEdit::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

}  // namespace tavu::ui
