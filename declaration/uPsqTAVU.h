#pragma once
#include "framework/uSuperClasseFiltro.h"

class QLabel;

namespace tavu::ui {
class TDBEdit;
}

namespace tavu {

// Filter of the declaration list: five upper-case boxes rewrite the list statement. Names match
// by prefix; registrations match as numbers (leading zeros do not count); the CNPJ/CPF box matches
// the stored digits by prefix, typed with or without punctuation. Every typed text is a bound
// parameter of the statement.
class TDFMPsqTAVU : public TdfmSuperClasseFiltro
{
    Q_OBJECT
public:
    explicit TDFMPsqTAVU(QWidget *parent = nullptr);
    ~TDFMPsqTAVU() override;

    // Refuses a registration box holding anything but digits (telling the user, dialog left open)
    // before the list's statement is touched; then the base step.
    bool PrepararFiltro() override;
    // Writes the list statement with the conditions of the boxes that are filled, then the base step.
    bool AplicarFiltro() override;
    // Also empties the five boxes.
    void SpeedButton2Click() override;

    // What the CNPJ/CPF box holds without ".", "/", "-" and blanks, in upper case.
    static QString CnpjSemPontuacao(const QString &texto);

    QLabel *lbRazao = nullptr;
    ui::TDBEdit *edRazao = nullptr;
    QLabel *lbFantasia = nullptr;
    ui::TDBEdit *edFantasia = nullptr;
    QLabel *lbInscMun = nullptr;
    ui::TDBEdit *edInscMun = nullptr;
    QLabel *lbInscEstadual = nullptr;
    ui::TDBEdit *edInscEstadual = nullptr;
    QLabel *lbCNPJ = nullptr;
    ui::TDBEdit *edCNPJ = nullptr;

private:
    ui::TDBEdit *CriarCaixa(int linha, const char *nomeRotulo, const char *nome, const QString &rotulo,
                            int tamanho, QLabel *&label);
    bool SomenteDigitos(ui::TDBEdit *caixa, const QString &rotulo);
};

}  // namespace tavu
