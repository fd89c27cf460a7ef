#include "platform/ui/TDBEditBase.h"

#include <QFocusEvent>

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
    AoDigitar();
    if (m_vinculo->Alterar())
        emit Alterado();
}

bool TDBEditBase::Confirmar()
{
    if (!Vinculado() || !m_vinculo->Modificado())
        return true;
    QVariant valor;
    if (!ValorDigitado(valor)) {
        Mostrar();
        return false;
    }
    return m_vinculo->Gravar(valor);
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
