#pragma once
#include "framework/uSuperClasseFiltro.h"

class QComboBox;
class QLabel;

namespace tavu::ui {
class TDBEdit;
}

namespace tavu {

// Filter of the conference with the Receita Federal: the kind of finding, the CNPJ by prefix (typed
// with or without punctuation) and the name by prefix rewrite the list's statement; typed texts are
// bound parameters.
class TdfmPsqReceita : public TdfmSuperClasseFiltro
{
    Q_OBJECT
public:
    explicit TdfmPsqReceita(QWidget *parent = nullptr);
    ~TdfmPsqReceita() override;

    bool AplicarFiltro() override;
    void SpeedButton2Click() override;

    QLabel *lbTipo = nullptr;
    QComboBox *cbTipo = nullptr;
    QLabel *lbCNPJ = nullptr;
    ui::TDBEdit *edCNPJ = nullptr;
    QLabel *lbRazao = nullptr;
    ui::TDBEdit *edRazao = nullptr;
};

}  // namespace tavu
