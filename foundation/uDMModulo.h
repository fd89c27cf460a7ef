#pragma once
#include <QObject>
#include <QStringList>

namespace tavu::db {
class TSQLConnection;
class TSQLQuery;
class TDataSetProvider;
class TDataSource;
}  // namespace tavu::db

namespace tavu {

struct TSessao;

// The module data module: the module connection of the declaration screens, the maintenance
// connection of backup/restore/import and the queries they share. One instance per run (DMModulo()).
class TDMModulo : public QObject
{
    Q_OBJECT
public:
    // Builds everything, then closes and opens the module connection; a failure to open is shown
    // in the standard error box and the module is created all the same. With `conectar` false the
    // connection is left closed and opens with the first statement that needs it (the program's
    // start: its main window does not use it), a failure then reaching whoever ran the statement.
    explicit TDMModulo(QObject *parent = nullptr, bool conectar = true);
    // Closes the maintenance and module connections.
    ~TDMModulo() override;

    // Closes and opens the module connection, showing a failure in the standard error box.
    // Returns whether it is open.
    bool Reconectar();

    // The fixed parameter list of the module connection (nothing changes it at run time); the
    // maintenance connection's list as built differs only in "Database=TAVU.fdb".
    static QStringList ParametrosModulo();
    static QStringList ParametrosBackup();
    // The same lists for a session: with a shared server (ModuloNoServidor) they name its host and
    // port, so the declarations live where sign-in, menu and keys do.
    static QStringList ParametrosModulo(const TSessao &sessao);
    static QStringList ParametrosBackup(const TSessao &sessao);

    db::TSQLConnection *scModulo;   // always the embedded engine on TAVU.FDB of the current directory
    db::TSQLConnection *scBackup;   // rebuilt before each use by the maintenance routines
    db::TSQLQuery *qrAuxBKP01;      // on scBackup
    db::TSQLQuery *qrAuxBKP02;      // on scBackup
    // Name lists of the import, one name per line of the statement text; never run.
    db::TSQLQuery *qrTabelas;       // tables to copy, parents first
    db::TSQLQuery *qrIdTabelas;     // key columns that receive new keys
    db::TSQLQuery *qrTabelasGen;    // tables re-keyed from their own generators
    db::TSQLQuery *qrAux01;         // scratch queries on scModulo
    db::TSQLQuery *qrAux02;
    db::TSQLQuery *qrAux03;
    db::TSQLQuery *qrEmpresa;       // the declaration list's statement (set by the list screen)
    db::TDataSetProvider *dspEmpresa;
    db::TDataSource *dsEmpresa;
};

// The module data module of the run (nullptr before it is created or after it is destroyed).
TDMModulo *DMModulo();

}  // namespace tavu
