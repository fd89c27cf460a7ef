#pragma once
#include <QString>

// Which folder is the program folder (TAVU.FDB, firebird.conf, Config.ini, Logs).
// Started from a folder that holds TAVU.FDB (the build's program folder, or a copy of one) the
// program works there, as it always did. Installed, the executable and the engine's files
// (/usr/lib/tavu) and the delivered database and sample settings (/usr/share/tavu) are read-only:
// each user gets a program folder of their own, filled from the delivered files on first start,
// unless the machine's configuration names one folder shared by the office's users.
namespace tavu {

// What an installed program delivers.
struct TArquivosEntregues
{
    QString pastaExecutavel;  // the executable, firebird.conf as delivered, intl/
    QString pastaDados;       // TAVU.FDB, Config.ini.exemplo

    // The executable's folder and its ../../share/tavu (/usr/lib/tavu → /usr/share/tavu).
    static TArquivosEntregues DoExecutavel(const QString &pastaExecutavel);
    // True when the executable's folder holds no database and the data folder delivers one.
    bool Instalado() const;
};

struct TPastaPrograma
{
    QString pasta;               // empty: the executable's folder, as found
    bool compartilhada = false;  // named by the machine's configuration, used by a group of users
};

// The machine's configuration of an installed program: [Config] PastaPrograma names the folder
// shared by every user of the machine.
inline constexpr const char *kConfiguracaoMaquina = "/etc/tavu/Config.ini";

// The program folder: nothing to choose when the program is not installed; else the folder named
// by `configuracaoMaquina`, else $XDG_DATA_HOME/TAVU (~/.local/share/TAVU when the variable is
// unset or not an absolute path).
TPastaPrograma EscolherPastaPrograma(const TArquivosEntregues &entregues,
                                     const QString &configuracaoMaquina = QString::fromLatin1(kConfiguracaoMaquina));

// Creates `pasta` when missing (for its user only, unless os::DefinirPastaPrograma made it a shared
// one) and copies in what it lacks of the delivered files. A database or engine configuration already
// there is never replaced: an upgrade keeps the user's data, and the structure steps bring the
// database up to date at sign-in. The sample settings and the engine's character-set module are
// replaced when they differ from the delivered ones (the module must match the installed engine).
// Raises tavu::ErroES naming the folder or file that could not be written.
void PrepararPastaPrograma(const QString &pasta, const TArquivosEntregues &entregues);

// Start-up: chooses the program folder; when installed, prepares it, makes it the current
// directory and the embedded engine's lock folder, and tells os::PastaPrograma about it.
void AbrirPastaPrograma();

}  // namespace tavu
