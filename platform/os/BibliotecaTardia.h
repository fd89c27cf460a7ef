#pragma once

#include <QString>

#include <type_traits>

namespace tavu::os {

// A shared library only some tasks need (the directory sign-in, the spreadsheet export), opened
// the first time one of them runs instead of by the loader at start: a start then pays neither
// for it nor for the libraries it pulls in (TLS, SASL, zip). The handle is never closed.
class BibliotecaTardia
{
public:
    // `soname` is the name the build linked against (e.g. "libldap-2.5.so.0").
    explicit BibliotecaTardia(const char *soname);

    // Opens the library; false (and `erro` in Portuguese) when it is missing or incomplete.
    bool Abrir();

    // Resolves `nome` into `funcao`; a missing symbol makes Abrir's result false from then on.
    template <class F>
    void Resolver(F &funcao, const char *nome)
    {
        static_assert(std::is_pointer_v<F>);
        funcao = reinterpret_cast<F>(Simbolo(nome));
    }

    bool Completa() const { return m_handle && m_faltando.isEmpty(); }
    QString Erro() const;

private:
    void *Simbolo(const char *nome);

    const char *m_soname;
    void *m_handle = nullptr;
    QString m_erroAbertura;
    QString m_faltando;
};

}  // namespace tavu::os
