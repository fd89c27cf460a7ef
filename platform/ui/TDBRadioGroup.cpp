/*
 * Binds a group box of exclusive radio buttons to a field. Each button stands for one value
 * string. A click writes that button's value, and a field reload checks the button whose value
 * matches the field. Montar rebuilds the buttons column by column whenever the items or the column
 * count change. The event filter takes over the arrow keys. Only one button is a Tab stop. Entry
 * and exit come from the application's focus signal.
 */
#include "platform/ui/TDBRadioGroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

#include "platform/db/TField.h"

namespace tavu::ui {

TDBRadioGroup::TDBRadioGroup(QWidget *parent)
    : QGroupBox(parent), ControleVinculado(this), m_grupo(new QButtonGroup(this)),
      m_grade(new QGridLayout(this))
{
    MarcarControleTavu(this);
    m_grupo->setExclusive(true);
    m_grade->setContentsMargins(10, 6, 10, 8);
    m_grade->setHorizontalSpacing(18);
    m_grade->setVerticalSpacing(4);
    // A button's id is its index, set in Montar.
    connect(m_grupo, &QButtonGroup::idClicked, this, &TDBRadioGroup::AoClicar);
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBRadioGroup::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this, [this] { setEnabled(m_vinculo->ControleEditavel()); });
    connect(qApp, &QApplication::focusChanged, this, &TDBRadioGroup::AoMudarFoco);
}

// The application's focus signal must not reach this class once its part of the object is gone:
// the base widget's destructor moves the focus and would call into it.
TDBRadioGroup::~TDBRadioGroup() { disconnect(qApp, nullptr, this, nullptr); }

void TDBRadioGroup::SetItems(const QStringList &legendas, const QStringList &valores)
{
    m_legendas = legendas;
    // Values default to the captions. Example: captions A, B, C with values "1", "2" give values
    // "1", "2", "C". Values beyond the captions are dropped.
    m_valores = legendas;
    for (int i = 0; i < valores.size() && i < m_valores.size(); ++i)
        m_valores[i] = valores.at(i);
    Montar();
}

void TDBRadioGroup::SetColumns(int colunas)
{
    m_colunas = std::max(1, colunas);
    Montar();
}

void TDBRadioGroup::Montar()
{
    // Read before the buttons go, so an unbound group keeps its choice after a rebuild.
    const int escolhido = ItemIndex();
    qDeleteAll(m_botoes);
    m_botoes.clear();
    // Items fill a column before the next one starts, as radio groups always laid them out.
    const int n = int(m_legendas.size());
    // Example: 5 items in 2 columns give 3 per column, so item 3 sits in row 0 of the second
    // column.
    const int porColuna = std::max(1, (n + m_colunas - 1) / m_colunas);
    for (int i = 0; i < n; ++i) {
        auto *b = new QRadioButton(m_legendas.at(i), this);
        m_grupo->addButton(b, i);
        m_grade->addWidget(b, i % porColuna, i / porColuna);
        b->installEventFilter(this);
        m_botoes << b;
    }
    for (int c = 0; c < m_colunas; ++c)
        m_grade->setColumnStretch(c, 1);
    if (DataSource())
        Mostrar();
    else
        Marcar(escolhido < n ? escolhido : -1);
}

QRadioButton *TDBRadioGroup::Botao(int indice) const
{
    return m_botoes.value(indice);
}

int TDBRadioGroup::ItemIndex() const
{
    return m_grupo->checkedId();
}

QString TDBRadioGroup::Valor() const
{
    const int i = ItemIndex();
    return i >= 0 ? m_valores.value(i) : QString();
}

void TDBRadioGroup::Marcar(int indice)
{
    // An exclusive group cannot uncheck its checked button, so exclusivity is off while an index
    // of -1 clears every button.
    m_grupo->setExclusive(false);
    for (int i = 0; i < m_botoes.size(); ++i)
        m_botoes[i]->setChecked(i == indice);
    m_grupo->setExclusive(true);
    DefinirParadaDoTab();
}

void TDBRadioGroup::DefinirParadaDoTab()
{
    // One stop in the Tab chain: the chosen item, or the first when none is.
    const int parada = std::max(0, ItemIndex());
    for (QRadioButton *b : std::as_const(m_botoes))
        if (b->hasFocus())
            return;  // Qt keeps the focused button as the stop
    for (int i = 0; i < m_botoes.size(); ++i) {
        QRadioButton *b = m_botoes[i];
        // The other buttons can still take focus by click but leave the Tab chain.
        b->setFocusPolicy(i == parada ? Qt::StrongFocus : Qt::FocusPolicy(Qt::StrongFocus & ~Qt::TabFocus));
    }
}

int TDBRadioGroup::Vizinho(int indice, int tecla) const
{
    const int n = int(m_botoes.size());
    const int porColuna = std::max(1, (n + m_colunas - 1) / m_colunas);
    const bool umaLinha = porColuna == 1;
    switch (tecla) {
    case Qt::Key_Up:
        // Up and Down wrap through every item in index order, crossing columns.
        return (indice + n - 1) % n;
    case Qt::Key_Down:
        return (indice + 1) % n;
    case Qt::Key_Left:
        if (umaLinha)
            return (indice + n - 1) % n;
        // Left and Right jump a column and stay put at the edge. Example: 5 items, 3 per column,
        // index 4: Right stays at 4 and Left gives 1. On a single row they wrap instead.
        return indice - porColuna >= 0 ? indice - porColuna : indice;
    case Qt::Key_Right:
        if (umaLinha)
            return (indice + 1) % n;
        return indice + porColuna < n ? indice + porColuna : indice;
    default:
        return indice;
    }
}

bool TDBRadioGroup::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *botao = qobject_cast<QRadioButton *>(objeto);
    const int indice = int(m_botoes.indexOf(botao));
    if (indice < 0 || evento->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(objeto, evento);
    auto *e = static_cast<QKeyEvent *>(evento);
    const int tecla = e->key();
    // The keypad flag alone does not count as a modifier.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        (tecla != Qt::Key_Up && tecla != Qt::Key_Down && tecla != Qt::Key_Left && tecla != Qt::Key_Right))
        return QGroupBox::eventFilter(objeto, evento);
    // Qt's buttons only move the focus when the focused one is not checked: the arrows choose here.
    const int alvo = Vizinho(indice, tecla);
    if (alvo != indice && m_botoes[alvo]->isEnabled()) {
        m_botoes[alvo]->setFocus(tecla == Qt::Key_Up || tecla == Qt::Key_Left ? Qt::BacktabFocusReason
                                                                             : Qt::TabFocusReason);
        // The click runs AoClicar, which writes the value.
        if (!m_botoes[alvo]->isChecked())
            m_botoes[alvo]->click();
    }
    // Arrow keys are consumed even when the target is disabled or unchanged.
    return true;
}

void TDBRadioGroup::Mostrar()
{
    if (!DataSource())
        return;
    db::TField *campo = Field();
    // A field value not among the values unchecks every button.
    Marcar(campo ? int(m_valores.indexOf(campo->AsString())) : -1);
}

void TDBRadioGroup::AoClicar(int indice)
{
    if (DataSource()) {
        db::TField *campo = Field();
        const QString novo = m_valores.value(indice);
        if (!campo) {
            // With no field, the display is restored, which undoes the click.
            Mostrar();
            return;
        }
        // Same value: nothing is written and Alterado is not emitted.
        if (campo->AsString() == novo)
            return;
        if (!m_vinculo->Gravar(novo)) {
            // A refused write puts back the button matching the field.
            Mostrar();
            return;
        }
    }
    emit Alterado();
}

void TDBRadioGroup::AoMudarFoco(QWidget *antigo, QWidget *novo)
{
    const bool antes = antigo && (antigo == this || isAncestorOf(antigo));
    const bool agora = novo && (novo == this || isAncestorOf(novo));
    // Focus moving inside the group emits nothing.
    if (!antes && agora)
        emit Entrou();
    else if (antes && !agora && novo)
        emit Saiu();
}

}  // namespace tavu::ui
