/*
 * Opens a shared library on demand with dlopen and resolves its symbols one at a time, gathering
 * every missing name. Erro then reports either the open failure or all missing symbols in one
 * message. Abrir must come before Resolver: a symbol asked for without an open handle comes back
 * null and is not recorded.
 */
#include "platform/os/BibliotecaTardia.h"

#include <dlfcn.h>

namespace tavu::os {

BibliotecaTardia::BibliotecaTardia(const char *soname) : m_soname(soname) {}

bool BibliotecaTardia::Abrir()
{
    // A second call reuses the handle that is already open.
    if (m_handle)
        return true;
    // RTLD_LOCAL: its symbols serve only the pointers resolved here.
    m_handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *motivo = ::dlerror();
        // dlerror may give null; the message then has an empty reason.
        m_erroAbertura = motivo ? QString::fromLocal8Bit(motivo) : QString();
    }
    return m_handle != nullptr;
}

void *BibliotecaTardia::Simbolo(const char *nome)
{
    if (!m_handle)
        return nullptr;
    void *s = ::dlsym(m_handle, nome);
    // Missing names are joined with ", ", e.g. "a, b".
    if (!s)
        m_faltando += (m_faltando.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(nome);
    return s;
}

QString BibliotecaTardia::Erro() const
{
    const QString nome = QString::fromLatin1(m_soname);
    // An open failure is reported before missing symbols; an empty result means the library opened
    // with every symbol found.
    if (!m_handle)
        return QStringLiteral("A biblioteca %1 não pôde ser carregada (%2). Reinstale o programa.")
            .arg(nome, m_erroAbertura);
    if (!m_faltando.isEmpty())
        return QStringLiteral("A biblioteca %1 instalada não tem %2. Reinstale o programa.").arg(nome, m_faltando);
    return QString();
}

}  // namespace tavu::os
