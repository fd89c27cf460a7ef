#pragma once
#include <QMap>
#include <QString>

#include "framework/uSuperClassePesquisar.h"

class QComboBox;
class QLabel;

namespace tavu::db {
class TDataSetProvider;
class TDataSource;
class TSQLQuery;
}  // namespace tavu::db

namespace tavu {

// "Conferência com a Receita Federal": the declarations compared with the loaded slice of the
// Receita Federal's CNPJ register, one row per finding (see declaration/ConferenciaReceita.h),
// computed by the engine in one statement when the list opens. The strip above the grid gives the
// count of each kind and shows one kind alone (cbTipo). Enter on a row opens its declaration; on an
// establishment without one it opens a new declaration with that CNPJ typed in.
class TdfmCnsReceita : public TdfmSuperClassePesquisar
{
    Q_OBJECT
public:
    explicit TdfmCnsReceita(QWidget *parent = nullptr);
    ~TdfmCnsReceita() override;

    void FormCreate() override;

    // The kind shown (its letter), or none for all.
    void MostrarTipo(QChar tipo);
    // Rows of each kind in what the list read (kinds without rows are absent).
    const QMap<QChar, int> &Contagens() const { return m_contagens; }

    void mpAbrirClick() override;
    bool AntesAbrirCadastro(TdfmSuperClasseCadastro *editor) override;
    void AplicarPermissoes() override;
    void cdDadosAfterOpen(db::TDataSet *dataSet) override;

    QFrame *pnlContagens = nullptr;
    QComboBox *cbTipo = nullptr;
    QLabel *lbContagens = nullptr;
    db::TSQLQuery *qrConferencia = nullptr;
    db::TDataSetProvider *dspConferencia = nullptr;
    db::TDataSource *dsConferencia = nullptr;

private:
    void MontarFaixaContagens();
    void MontarColunas();
    void AtualizarContagens();
    void AplicarTipo();

    QMap<QChar, int> m_contagens;
    QChar m_tipo;            // the kind shown; null for all
    QString m_cnpjNovo;      // the CNPJ the next new declaration gets typed in
};

}  // namespace tavu
