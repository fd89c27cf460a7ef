/*
 * Combo box whose items are the possible texts of one field: Mostrar selects the item equal to the
 * field's text, or clears the selection and shows the value as placeholder text. Choosing an item,
 * from the list or through Escolher, goes to AoEscolher, which writes the text to the field and
 * raises Alterado, or restores the display when the write fails. m_mostrando is set while SetItems
 * and Mostrar change the selection, and AoEscolher does nothing during that time.
 */
#include "platform/ui/TDBComboBox.h"

#include <QFocusEvent>

#include "platform/db/TField.h"
#include "platform/ui/ApoioEditores.h"

namespace tavu::ui {

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent), ControleVinculado(this)
{
    MarcarControleTavu(this);
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMaxVisibleItems(15);
    connect(this, &QComboBox::activated, this, &TDBComboBox::AoEscolher);
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBComboBox::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this, [this] { setEnabled(m_vinculo->ControleEditavel()); });
}

void TDBComboBox::SetItems(const QStringList &itens)
{
    m_mostrando = true;
    clear();
    addItems(itens);
    // Index -1 leaves no item chosen, which stays so when there is no data source, since Mostrar
    // then returns at once.
    setCurrentIndex(-1);
    m_mostrando = false;
    Mostrar();
}

QString TDBComboBox::Texto() const
{
    // When nothing is selected, the value missing from the list is read from the placeholder.
    return currentIndex() >= 0 ? currentText() : placeholderText();
}

void TDBComboBox::Mostrar()
{
    if (!DataSource())
        return;
    db::TField *campo = Field();
    const QString valor = campo ? campo->AsString() : QString();
    m_mostrando = true;
    const int i = campo ? findText(valor, Qt::MatchExactly) : -1;
    setCurrentIndex(i);
    // A field value missing from the list, such as "X", shows as "X" greyed out; a matched value
    // clears the placeholder.
    setPlaceholderText(i < 0 ? valor : QString());
    m_mostrando = false;
}

bool TDBComboBox::Escolher(const QString &texto)
{
    const int indice = findText(texto, Qt::MatchExactly);
    if (indice < 0 || !isEnabled())
        return false;
    setCurrentIndex(indice);
    AoEscolher(indice);
    // Checks both the text shown and the field, so a field that stored a different value on
    // writing makes this false.
    return Texto() == texto && (!Field() || Field()->AsString() == texto);
}

void TDBComboBox::AoEscolher(int indice)
{
    if (m_mostrando)
        return;
    if (DataSource()) {
        db::TField *campo = Field();
        const QString novo = itemText(indice);
        // Writes only when the text differs from the field, and an empty item writes a null value;
        // no field or a refused write restores the display.
        if (!campo || (campo->AsString() != novo && !m_vinculo->Gravar(novo.isEmpty() ? QVariant() : QVariant(novo)))) {
            Mostrar();
            return;
        }
    }
    setPlaceholderText(QString());
    emit Alterado();
}

void TDBComboBox::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

}  // namespace tavu::ui
