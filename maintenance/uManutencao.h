#pragma once
#include <QString>

#include "maintenance/uImportacao.h"

// The maintenance commands of the main window: backup, restore and the installation import.
namespace tavu {

class TdfmPrincipal;

// Backup (tbBackup): asks for a file name in the program folder and copies TAVU.FDB there with
// ".FDB" appended, overwriting. With a shared server (ModuloNoServidor) it only tells the user that
// the server's administrator makes copies there, with gbak.
void FazerBackup();

// Restore (tbImportar): asks for an earlier database file, imports its declarations, tells the
// user how it went; then makes the program folder current and reconnects scModulo. Refused like
// FazerBackup with a shared server.
void RestaurarDados(IProgressoImportacao *progresso = nullptr);

// Timer1's tick: imports TAVU_INST.fdb of the program folder if it lies there, claiming it first
// against other copies of the program; a file already imported is only archived. A failure is told
// once, and the file is not tried again in this run.
void ImportarInstalacao(IProgressoImportacao *progresso = nullptr);

// Makes the program folder the current directory, then closes and opens scModulo.
void ReconectarModulo();

// Whether `arquivo` is the database file the program works on (TAVU.FDB of the program folder),
// under any name: the same device and inode.
bool EBancoAtual(const QString &arquivo);

// The indexes of this release on the database in use (GarantirIndices), once a run; a failure is
// only logged. Run by the main window's timer, before the installation import.
void GarantirIndicesEmUso();

// Connects tbBackup, tbImportar and Timer1 of `principal` to the commands above, with its progress
// group as the import's progress. Called once, after the main window has been created.
void ConectarManutencao(TdfmPrincipal *principal);

// The main window's progress group as an import progress: the bar moves with every statement and
// the window repaints a few times a second (user input waits until the import ends).
class TProgressoPrincipal : public IProgressoImportacao
{
public:
    explicit TProgressoPrincipal(TdfmPrincipal *principal) : m_principal(principal) {}
    void Iniciar(int total) override;
    void Avancar() override;
    void Aguardar() override;
    void Encerrar() override;

private:
    void Atualizar(bool forcar);
    TdfmPrincipal *m_principal;
    qint64 m_ultimo = 0;
};

}  // namespace tavu
