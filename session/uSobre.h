#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace tavu {

// The about box: product name, version of this build, the developing organisation and its address.
// The organisation sentence and the address are installation texts read from Config.ini,
// section [Sobre], keys Organizacao and Endereco.
class TdfmSobre : public QDialog
{
    Q_OBJECT
public:
    explicit TdfmSobre(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;    // product picture, left column
    QLabel *lbNome = nullptr;    // "TAVU Eletrônico"
    QLabel *lbVersao = nullptr;
    QLabel *lbOrganizacao = nullptr;
    QLabel *lbEndereco = nullptr;
    QLabel *Image2 = nullptr;    // second picture
    QPushButton *btnOK = nullptr;

    static QString OrganizacaoPadrao();
    static QString EnderecoPadrao();

protected:
    void showEvent(QShowEvent *evento) override;
};

}  // namespace tavu
