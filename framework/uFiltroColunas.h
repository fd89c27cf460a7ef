#pragma once
#include <QList>
#include <QString>

#include "framework/uSuperClasseFiltro.h"

class QLabel;

namespace tavu::ui {
class TDBEdit;
}

namespace tavu {

// A filter dialog made of text boxes, one per column of the list: what is typed in a box keeps the
// rows whose column starts with it (or holds it anywhere), case ignored. The list's statement is
// rewritten as its select, the conditions of the boxes that are filled, then its order. Every typed
// text is a bound parameter.
class TdfmFiltroColunas : public TdfmSuperClasseFiltro
{
    Q_OBJECT
public:
    struct Criterio
    {
        QString rotulo;
        QString expressao;    // SQL of the value compared (a column of the select)
        int tamanho = 80;
        bool emQualquerParte = false;  // CONTAINING instead of STARTING WITH
        bool somenteDigitos = false;   // ".", "/", "-" and blanks dropped from what is typed (CNPJ/CPF)
    };

    TdfmFiltroColunas(QWidget *parent, const QString &select, const QString &ordem, const QList<Criterio> &criterios);
    ~TdfmFiltroColunas() override;

    bool AplicarFiltro() override;
    void SpeedButton2Click() override;

    QList<ui::TDBEdit *> Caixas;

private:
    QString m_select;
    QString m_ordem;
    QList<Criterio> m_criterios;
};

}  // namespace tavu
