/*
 * Keeps two process-wide names, the directory user and a workstation override, behind one mutex,
 * and answers who and where for the records. UsuarioSessao tries the directory name first, then
 * the session user held by DMGeral, then the system account. NomeEstacao falls back to the host
 * name when the override is blank.
 */
#include "foundation/Autoria.h"

#include <QMutex>
#include <QSysInfo>

#include "foundation/uDMGeral.h"
#include "platform/os/Sistema.h"

namespace tavu {

namespace {
QMutex g_trava;
QString g_usuarioDiretorio;
QString g_estacao;
}  // namespace

void DefinirUsuarioDiretorio(const QString &nome)
{
    QMutexLocker t(&g_trava);
    g_usuarioDiretorio = nome;
}

QString UsuarioDiretorio()
{
    QMutexLocker t(&g_trava);
    return g_usuarioDiretorio;
}

void DefinirNomeEstacao(const QString &nome)
{
    QMutexLocker t(&g_trava);
    g_estacao = nome;
}

QString NomeEstacao()
{
    {
        QMutexLocker t(&g_trava);
        if (!g_estacao.trimmed().isEmpty())
            return g_estacao;
    }
    return QSysInfo::machineHostName();
}

QString UsuarioSessao()
{
    const QString diretorio = UsuarioDiretorio().trimmed();
    if (!diretorio.isEmpty())
        return diretorio;
    // DMGeral may not exist yet, for example before any sign-in; then the session user counts as
    // empty.
    const TDMGeral *dm = DMGeral();
    const QString nome = dm ? dm->Sessao.NM_USUARIO.trimmed() : QString();
    return nome.isEmpty() ? os::NomeContaSistema() : nome;
}

QString EstacaoTrabalho() { return NomeEstacao(); }

}  // namespace tavu
