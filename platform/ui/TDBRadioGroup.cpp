#include "platform/ui/TDBRadioGroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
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
    const int escolhido = ItemIndex();
    qDeleteAll(m_botoes);
    m_botoes.clear();
    // Items fill a column before the next one starts, as radio groups always laid them out.
    const int n = int(m_legendas.size());
    const int porColuna = std::max(1, (n + m_colunas - 1) / m_colunas);
    for (int i = 0; i < n; ++i) {
        auto *b = new QRadioButton(m_legendas.at(i), this);
        m_grupo->addButton(b, i);
        m_grade->addWidget(b, i % porColuna, i / porColuna);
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
    m_grupo->setExclusive(false);
    for (int i = 0; i < m_botoes.size(); ++i)
        m_botoes[i]->setChecked(i == indice);
    m_grupo->setExclusive(true);
}

void TDBRadioGroup::Mostrar()
{
    if (!DataSource())
        return;
    db::TField *campo = Field();
    Marcar(campo ? int(m_valores.indexOf(campo->AsString())) : -1);
}

void TDBRadioGroup::AoClicar(int indice)
{
    if (DataSource()) {
        db::TField *campo = Field();
        const QString novo = m_valores.value(indice);
        if (!campo) {
            Mostrar();
            return;
        }
        if (campo->AsString() == novo)
            return;
        if (!m_vinculo->Gravar(novo)) {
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
    if (!antes && agora)
        emit Entrou();
    else if (antes && !agora && novo)
        emit Saiu();
}

}  // namespace tavu::ui
