#pragma once
#include <QGroupBox>

#include "platform/ui/VinculoCampo.h"

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace tavu::ui {

// Radio group: items with captions and values (a value defaults to its caption), laid out in
// columns; writes at once. A field value matching no item leaves every button clear.
// By keys it behaves as a radio group should: Tab enters on the chosen item and leaves the group
// for the next control; the arrows choose (Up/Down the previous/next item, Left/Right the item in
// the neighbouring column).
class TDBRadioGroup : public QGroupBox, public ControleVinculado
{
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);
    ~TDBRadioGroup() override;

    void SetItems(const QStringList &legendas, const QStringList &valores = QStringList());
    QStringList Values() const { return m_valores; }
    int Columns() const { return m_colunas; }
    void SetColumns(int colunas);

    int ItemIndex() const;                 // -1 when none is chosen
    QString Valor() const;                 // value of the chosen item, empty when none
    QRadioButton *Botao(int indice) const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

signals:
    void Entrou();
    void Saiu();
    void Alterado();  // the user chose another item

private:
    void Montar();
    void Mostrar();
    void Marcar(int indice);
    void AoClicar(int indice);
    void AoMudarFoco(QWidget *antigo, QWidget *novo);
    int Vizinho(int indice, int tecla) const;
    void DefinirParadaDoTab();

    QButtonGroup *m_grupo;
    QGridLayout *m_grade;
    QList<QRadioButton *> m_botoes;
    QStringList m_legendas, m_valores;
    int m_colunas = 1;
};

}  // namespace tavu::ui
