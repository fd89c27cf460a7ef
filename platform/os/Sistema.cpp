/*
 * Answers questions about the running program: its version from a build-time macro, the program
 * folder, permissions for files that name people, the executable's name and the account's name.
 * DefinirPastaPrograma stores its choice in one process-wide static that PastaPrograma and both
 * permission functions read; calls made before it see the executable's folder and owner-only
 * permissions.
 */
#include "platform/os/Sistema.h"
#include "platform/os/VersaoBuild.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace tavu::os {

QVersionNumber VersaoPrograma()
{
    // An empty or unparsable version text gives an empty QVersionNumber.
    return QVersionNumber::fromString(QStringLiteral(TAVU_VERSAO_TEXTO));
}

namespace {

struct PastaEscolhida
{
    QString pasta;
    bool compartilhada = false;
};

PastaEscolhida &Escolhida()
{
    // Created on first use; only its initialisation is synchronised, not later writes.
    static PastaEscolhida escolhida;
    return escolhida;
}

}  // namespace

QString PastaPrograma()
{
    // An empty chosen folder counts as no choice.
    return Escolhida().pasta.isEmpty() ? QCoreApplication::applicationDirPath() : Escolhida().pasta;
}

void DefinirPastaPrograma(const QString &pasta, bool compartilhada)
{
    // Both fields are replaced together.
    Escolhida() = {pasta, compartilhada};
}

QFileDevice::Permissions PermissoesReservadas()
{
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (Escolhida().compartilhada)
        p |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return p;
}

QFileDevice::Permissions PermissoesPastaReservada()
{
    // Adds the execute bit, which a folder needs to be entered; the group gets it only when the
    // folder is shared.
    QFileDevice::Permissions p = PermissoesReservadas() | QFileDevice::ExeOwner;
    if (Escolhida().compartilhada)
        p |= QFileDevice::ExeGroup;
    return p;
}

QString NomeExecutavel()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString NomeContaSistema()
{
    // The effective user is who the program acts for; fall back to the login
    // environment when the password database has no entry (containers).
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // Empty when USER is unset as well.
    return qEnvironmentVariable("USER");
}

}  // namespace tavu::os
