#pragma once
#include <QString>

#include "framework/uSuperClassePesquisar.h"

namespace tavu::db {
class TSQLQuery;
class TDataSetProvider;
}  // namespace tavu::db

namespace tavu {

// "Histórico de Importações": every earlier database imported (installation import, restore), newest
// first: when, which import, the file, its fingerprint, the counts, who and on which workstation.
// Read only, with the usual search, print and export; "Abrir" (Enter or a double click on a row)
// shows the whole entry.
class TdfmCnsImportacoes : public TdfmSuperClassePesquisar
{
    Q_OBJECT
public:
    explicit TdfmCnsImportacoes(QWidget *parent = nullptr);
    ~TdfmCnsImportacoes() override;

    static QString SQLSelect();
    static QString SQLOrdem();

    void FormCreate() override;
    void AplicarPermissoes() override;
    void mpAbrirClick() override;
    void sbNovoClick() override;
    void sbExcluirClick() override;

    // The focused entry as the clerk reads it, one field a line.
    QString Detalhe() const;

    db::TSQLQuery *qrImportacoes = nullptr;
    db::TDataSetProvider *dspImportacoes = nullptr;
};

// Registers the list and its search by class name.
void RegistrarTelaImportacoes();

}  // namespace tavu
