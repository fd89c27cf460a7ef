#pragma once
#include <QString>

#include "framework/uSuperClassePesquisar.h"

namespace tavu::db {
class TSQLQuery;
class TDataSetProvider;
// Registers the list and its search by class name. Called with the other declaration screens.
void RegistrarTelaExcluidas();

}  // namespace tavu::db

namespace tavu {

// "Declarações Excluídas": the copies deletions kept, newest first, with who deleted each, on which
// workstation and when; the usual search (name, CNPJ/CPF, user), print and export. "Restaurar"
// (toolbar, Editar menu, the grid's pop-up, Enter or a double click on a row) puts the focused one
// back after the clerk confirms; it needs the right to delete declarations. Nothing here creates or
// changes a declaration otherwise.
class TdfmCnsExcluidas : public TdfmSuperClassePesquisar
{
    Q_OBJECT
public:
    explicit TdfmCnsExcluidas(QWidget *parent = nullptr);
    ~TdfmCnsExcluidas() override;

    // The list statement without and with its order.
    static QString SQLSelect();
    static QString SQLOrdem();

    void FormCreate() override;
    void AplicarPermissoes() override;
    void mpAbrirClick() override;
    void sbExcluirClick() override;

    // Restores the focused row in one transaction of the module connection. Returns whether the
    // declaration is back.
    bool Restaurar();
    // Whether the signed-in user may restore: the right to delete declarations.
    static bool PodeRestaurar();

    QToolButton *tbRestaurar = nullptr;
    QAction *Restaurar1 = nullptr;
    QAction *mpRestaurar = nullptr;
    db::TSQLQuery *qrExcluidas = nullptr;
    db::TDataSetProvider *dspExcluidas = nullptr;
};

// Registers the list and its search by class name. Called with the other declaration screens.
void RegistrarTelaExcluidas();

}  // namespace tavu
