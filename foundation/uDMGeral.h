#pragma once
#include "foundation/Configuracao.h"
#include "foundation/Sessao.h"

#include <QObject>
#include <functional>
#include <memory>

namespace tavu::db {
class TSQLConnection;
class TSQLQuery;
}  // namespace tavu::db

namespace tavu {

// The general data module: the main connection, the session state and the small shared queries.
// One instance per run (DMGeral()); constructing it makes it the instance.
class TDMGeral : public QObject
{
    Q_OBJECT
public:
    // Builds the connection and the queries; nothing is opened and nobody signs in.
    explicit TDMGeral(QObject *parent = nullptr);
    // Closes the main connection.
    ~TDMGeral() override;

    // Creation as start-up does it: builds the module and runs the sign-in routine.
    // Returns nullptr (the module destroyed again) when the sign-in did not succeed.
    static std::unique_ptr<TDMGeral> Criar(QObject *parent = nullptr);

    // Runs the sign-in routine installed with DefinirRotinaLogin (true when none is installed).
    bool Entrar();

    // Closes the main connection, gives it the parameter list of the session state and opens it.
    // A failure is written to the activity log and kept in ErroConexao, not raised.
    void ConectarBanco();
    // Starts ConectarBanco's opening with the session state as it is now, on a thread of its own,
    // and returns at once: the engine loads while the start goes on. The next ConectarBanco whose
    // parameters are the same takes that attachment (or its failure) instead of opening again.
    void ConectarBancoEmSegundoPlano();
    // Why the last ConectarBanco failed: the database's file name (or host:file) and the engine's
    // text. Empty when it connected.
    QString ErroConexao;

    db::TSQLConnection *scGeral;
    db::TSQLQuery *qrSequencia;  // next keys
    db::TSQLQuery *qrAux;        // rights, module lookup, mandatory-field reads
    db::TSQLQuery *qrAux01;      // module and sign-in-mode lookups of the sign-in dialog
    TSessao Sessao;

private:
    QStringList ParametrosConexao() const;
    void AjustarConexao();
    bool m_conexaoAntecipada = false;
};

// The general data module of the run (nullptr before it is created or after it is destroyed).
TDMGeral *DMGeral();

// The sign-in the creation of the general data module runs (installed by the session layer);
// it returns whether the user signed in. nullptr removes it.
void DefinirRotinaLogin(std::function<bool()> rotina);

}  // namespace tavu
