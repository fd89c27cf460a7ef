/*
 * Check box bound to one field through the inherited link: Mostrar sets the check from the field's
 * text, and a click writes the checked or unchecked value at once. A refused write puts the box
 * back from the field. Alterado is raised after an accepted write, or after any click when no data
 * source is bound. Entrou and Saiu are raised only for focus changes that MudancaReal accepts.
 */
#include "platform/ui/TDBCheckBox.h"

#include <QFocusEvent>

#include "platform/db/TField.h"
#include "platform/ui/ApoioEditores.h"

namespace tavu::ui {

TDBCheckBox::TDBCheckBox(QWidget *parent) : QCheckBox(parent), ControleVinculado(this) { Iniciar(); }

TDBCheckBox::TDBCheckBox(const QString &legenda, QWidget *parent)
    : QCheckBox(legenda, parent), ControleVinculado(this)
{
    Iniciar();
}

void TDBCheckBox::Iniciar()
{
    MarcarControleTavu(this);
    connect(this, &QCheckBox::clicked, this, &TDBCheckBox::AoClicar);
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBCheckBox::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this, [this] { setEnabled(m_vinculo->ControleEditavel()); });
}

void TDBCheckBox::SetValueChecked(const QString &v)
{
    m_marcado = v;
    Mostrar();
}

void TDBCheckBox::SetValueUnchecked(const QString &v)
{
    m_desmarcado = v;
    Mostrar();
}

void TDBCheckBox::Mostrar()
{
    if (!DataSource())
        return;
    db::TField *campo = Field();
    // Compared with case ignored, so "s" checks the box under the default "S"; any other value, or
    // no field, shows it unchecked.
    setChecked(campo && campo->AsString().compare(m_marcado, Qt::CaseInsensitive) == 0);
}

void TDBCheckBox::AoClicar(bool marcado)
{
    // Without a data source nothing is written and the click only raises Alterado.
    if (DataSource() && !m_vinculo->Gravar(marcado ? m_marcado : m_desmarcado)) {
        Mostrar();
        return;
    }
    emit Alterado();
}

void TDBCheckBox::focusInEvent(QFocusEvent *e)
{
    QCheckBox::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBCheckBox::focusOutEvent(QFocusEvent *e)
{
    QCheckBox::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

}  // namespace tavu::ui
