#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavu {

// "Carregar Cadastro da Receita Federal…": the folder of the month's downloaded zips and the
// municipality (Config.ini [Receita] Municipio; when unset, chosen by name among those of the
// folder's Municipios.zip), then the load with its progress and Cancelar.
class TdfmCarregarReceita : public QDialog
{
    Q_OBJECT
public:
    explicit TdfmCarregarReceita(QWidget *parent = nullptr);

    QLineEdit *edPasta = nullptr;
    QPushButton *btnPasta = nullptr;
    QLabel *lbMunicipio = nullptr;    // the configured municipality
    QComboBox *cbMunicipio = nullptr; // the choice, when none is configured
    QLabel *lbUltimaCarga = nullptr;
    QPushButton *btnCarregar = nullptr;
    QPushButton *btnFechar = nullptr;

    // The Receita's code of the municipality to load; empty when none is chosen.
    QString Municipio() const;

private:
    void MontarTela();
    void EscolherPastaClick();
    void LerMunicipiosDaPasta();
    void MostrarUltimaCarga();
    void CarregarClick();

    QString m_configurado;
    QString m_pastaLida;
};

void RegistrarTelasManutencao();

}  // namespace tavu
