/*
 * Defines an editor, a filter dialog and a list over TB_TESTE, the same way a real module builds
 * its screens. The list is given its editor and filter only as class names ("TdfmCadTeste",
 * "TdfmPsqTeste"), and RegistrarTelasTeste records those two names. The list wires its own chain,
 * from query to provider to client data to data source to grid, on the module connection, and
 * counts each time its data opens. The editor and the filter each have a static AoExibir hook that
 * a test sets to act on the screen once it is up. The hook is posted with a zero-delay timer, so
 * it runs when the event loop turns, including a modal loop.
 */
#pragma once
// A small editor, list and filter dialog over the fixture table, registered by the tests only.
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "foundation/uDMModulo.h"
#include "framework/uSuperClasseCadastro.h"
#include "framework/uSuperClasseFiltro.h"
#include "framework/uSuperClassePesquisar.h"
#include "platform/db/DB.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/TDBGrid.h"

namespace tavu::teste {

class TdfmCadTeste : public TdfmSuperClasseCadastro
{
public:
    // Runs when the editor has been shown (inside its modal loop, once the loop runs).
    static inline std::function<void(TdfmCadTeste *)> AoExibir;
    // Counts constructions for the life of the process and is never reset here, so a test compares
    // it against a value it read earlier.
    static inline int criados = 0;

    explicit TdfmCadTeste(QWidget *parent = nullptr) : TdfmSuperClasseCadastro(parent)
    {
        ++criados;
        // The connection, table, key columns, key types and description are all set before
        // FormCreate, which comes last.
        SetConnect(DMModulo()->scModulo);
        SetTabela(QStringLiteral("TB_TESTE"));
        CamposChave = {QStringLiteral("ID_TESTE")};
        TiposChave = {QStringLiteral("ftInteger")};
        SetKeyFieldSeqPla(QStringLiteral("ID_TESTE"));
        SetDescricaoCadastro(QStringLiteral("Teste"));
        FormCreate();
    }

    bool DepoisExibir() override
    {
        if (AoExibir) {
            // Copying the hook into the lambda keeps the callback that was set when the screen
            // appeared, even if the test clears or replaces AoExibir before the timer fires.
            auto f = AoExibir;
            // A zero-delay single shot fires only after control returns to an event loop, so for
            // an editor run with exec() it runs inside the modal loop. Because `this` is the
            // context object, the call is dropped if the screen is destroyed first.
            QTimer::singleShot(0, this, [this, f] { f(this); });
        }
        // The hook only schedules work, and the base result is returned unchanged.
        return TdfmSuperClasseCadastro::DepoisExibir();
    }
};

class TdfmPsqTeste : public TdfmSuperClasseFiltro
{
public:
    static inline std::function<void(TdfmPsqTeste *)> AoExibir;
    // Statement written by AplicarFiltro; the name box adds a bound condition.
    static inline QString sqlBase = QStringLiteral("SELECT * FROM TB_TESTE");

    explicit TdfmPsqTeste(QWidget *parent = nullptr) : TdfmSuperClasseFiltro(parent)
    {
        // Tab orders 0..11 inside pnlPedido: check boxes at 2 and 11, a labelled box at 5 and 6.
        for (int i = 0; i < 12; ++i) {
            QWidget *w = nullptr;
            if (i == 2)
                w = cbSegundo = new QCheckBox(QStringLiteral("&Segundo item"), pnlPedido);
            else if (i == 11)
                w = cbOnze = new QCheckBox(QStringLiteral("Onze"), pnlPedido);
            else if (i == 5)
                w = edNome = new QLineEdit(pnlPedido);
            else if (i == 6)
                w = edLongo = new QLineEdit(pnlPedido);
            else
                w = new QLineEdit(pnlPedido);
            // The names c0..c11 let a test find a control by its index; for example, "c5" is
            // edNome and "c2" is cbSegundo.
            w->setObjectName(QStringLiteral("c%1").arg(i));
            // Row i of the grid holds control i in column 1, which leaves column 0 of rows 5 and 6
            // free for the labels below.
            LayoutCriterios()->addWidget(w, i, 1);
        }
        auto *lbNome = new QLabel(QStringLiteral("Nome do cliente"), pnlPedido);
        lbNome->setBuddy(edNome);
        LayoutCriterios()->addWidget(lbNome, 5, 0);
        auto *lbLongo = new QLabel(QStringLiteral("Obs"), pnlPedido);
        lbLongo->setBuddy(edLongo);
        LayoutCriterios()->addWidget(lbLongo, 6, 0);
    }

    bool AplicarFiltro() override
    {
        // Each call starts again from sqlBase. With the name box empty the statement is sqlBase as
        // it stands; with "AB" it becomes sqlBase plus " WHERE NM_TESTE STARTING WITH :NOME", and
        // NOME is bound to "AB".
        QString sql = sqlBase;
        if (!edNome->text().isEmpty())
            sql += QStringLiteral(" WHERE NM_TESTE STARTING WITH :NOME");
        QueryFiltro->SetSQL(sql);
        // The value is bound only after SetSQL has put :NOME into the statement, and only when the
        // box has text.
        if (!edNome->text().isEmpty())
            QueryFiltro->ParamByName(QStringLiteral("NOME")).SetAsString(edNome->text());
        return TdfmSuperClasseFiltro::AplicarFiltro();
    }

    void showEvent(QShowEvent *e) override
    {
        // The base show handling runs first, so the hook is scheduled only after the dialog has
        // done its own showing.
        TdfmSuperClasseFiltro::showEvent(e);
        if (AoExibir) {
            auto f = AoExibir;
            QTimer::singleShot(0, this, [this, f] { f(this); });
        }
    }

    QCheckBox *cbSegundo = nullptr;
    QCheckBox *cbOnze = nullptr;
    QLineEdit *edNome = nullptr;
    QLineEdit *edLongo = nullptr;
};

class TdfmCnsTeste : public TdfmSuperClassePesquisar
{
public:
    explicit TdfmCnsTeste(const QString &sql = QStringLiteral("SELECT * FROM TB_TESTE ORDER BY ID_TESTE"),
                          QWidget *parent = nullptr)
        : TdfmSuperClassePesquisar(parent)
    {
        setObjectName(QStringLiteral("dfmCnsTeste"));
        // The query feeds the provider, the provider feeds cdDados (which comes from the base
        // list), and cdDados feeds the data source that the grid reads.
        qrLista = new db::TSQLQuery(this);
        qrLista->SetSQLConnection(DMModulo()->scModulo);
        qrLista->SetSQL(sql);
        dspLista = new db::TDataSetProvider(this);
        dspLista->SetDataSet(qrLista);
        dsLista = new db::TDataSource(this);
        dsLista->SetDataSet(cdDados);

        FormCadastro = QStringLiteral("TdfmCadTeste");
        FormFiltro = QStringLiteral("TdfmPsqTeste");
        CamposChave = {QStringLiteral("ID_TESTE")};
        // The query, provider and client dataset are handed to the base list, which opens and
        // refreshes the data through them.
        SetQueryMaster(qrLista);
        Provider = dspLista;
        SetClientMaster(cdDados);
        cxGrid1->SetDataSource(dsLista);
        SetDescricaoCadastro(QStringLiteral("Testes"));
        Titulo = QStringLiteral("Lista de Testes");
        FormCreate();
    }

    void cdDadosAfterOpen(db::TDataSet *ds) override
    {
        ++aberturas;
        // Records the override cursor's shape at the moment the data opens, or -1 when no override
        // cursor is set, so a test can tell whether a wait cursor was up during loading.
        cursorNaAbertura = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
        TdfmSuperClassePesquisar::cdDadosAfterOpen(ds);
    }

    db::TSQLQuery *qrLista;
    db::TDataSetProvider *dspLista;
    db::TDataSource *dsLista;
    int aberturas = 0;
    int cursorNaAbertura = -1;
};

inline void RegistrarTelasTeste()
{
    // These names must match FormCadastro and FormFiltro of the list exactly.
    ui::RegistrarClasse<TdfmCadTeste>(QStringLiteral("TdfmCadTeste"));
    ui::RegistrarClasse<TdfmPsqTeste>(QStringLiteral("TdfmPsqTeste"));
}

}  // namespace tavu::teste
