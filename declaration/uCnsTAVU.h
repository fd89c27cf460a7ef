#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "framework/uSuperClassePesquisar.h"

class QTimer;

namespace tavu {

class TRelTAVU;

// The declaration list: every declaration through the module's list statement, with New, Open,
// Delete (the company row and its children together), Search (TDFMPsqTAVU), the grid printout
// followed by the printed declaration, and the export.
//
// The main window sets the Qt properties AbreNovo (code 11) or AbreFiltro (code 20) between
// creating the list and showing it.
class TdfmCnsTAVU : public TdfmSuperClassePesquisar
{
    Q_OBJECT
    Q_PROPERTY(bool AbreNovo MEMBER AbreNovo)
    Q_PROPERTY(bool AbreFiltro MEMBER AbreFiltro)
public:
    explicit TdfmCnsTAVU(QWidget *parent = nullptr);
    ~TdfmCnsTAVU() override;

    // The list's settings, then the base creation step.
    void FormCreate() override;

    // New-declaration mode: showing runs Novo and the list closes once the editor has closed.
    bool AbreNovo = false;

    // The select list of the list statement (formatted names first, "e.*", then the coded texts),
    // without FROM. The filter dialog writes the same columns.
    static QString ColunasLista();
    // The whole list statement: every declaration.
    static QString SQLLista();

    // Before showing: only the declarations `condicao` selects (SQL over the alias "e", its values
    // bound as the named parameters), with `descricao` in the status strip. Refresh keeps the
    // condition; a search through the filter dialog replaces it.
    void Restringir(const QString &condicao, const QList<QPair<QString, QVariant>> &parametros,
                    const QString &descricao);

    // Deletes the focused declaration: the editor's ExcluirPorChave and then the child rows, in one
    // transaction of the module connection. Returns whether the declaration is gone.
    bool ExcluirDeclaracao();

    // After an editor saved: the list stands on the saved declaration and its status strip names it.
    bool AbrirCadastro(QChar status) override;
    void DepoisAbrirCadastro(TdfmSuperClasseCadastro *editor) override;

    void FormShow() override;
    void sbExcluirClick() override;
    void sbImprimirClick() override;
    void timeFecharTimer();

    QTimer *timeFechar = nullptr;
    TRelTAVU *rpTAVU = nullptr;

private:
    void MontarColunas();
    bool EmpresaExiste(const QString &chave) const;

    QString m_chaveGravada;   // the declaration the last editor saved, with its name
    QString m_razaoGravada;
};

}  // namespace tavu
