/*
 * Loads the chart functions from a shared library on first use. The library is taken from the
 * process when it is already loaded, otherwise from beside the executable. It is opened with
 * BibliotecaTardia, its entry point "tavu_funcoes_graficos" is resolved, and the table that the
 * entry point returns is kept in a static. On failure an Erro is thrown with the library's
 * message.
 */
#include "dashboard/ModuloGraficos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <dlfcn.h>

#include "platform/os/BibliotecaTardia.h"
#include "platform/os/Erro.h"

namespace tavu {

namespace {

const char kBiblioteca[] = "libtavu_graficos.so";

// A program (or test) linked against the library already has it; otherwise it sits beside the
// executable.
QByteArray CaminhoDaBiblioteca()
{
    // RTLD_NOLOAD only asks whether the library is already in the process. Returning the bare name
    // then lets the later open find that same copy.
    if (void *carregada = ::dlopen(kBiblioteca, RTLD_NOW | RTLD_NOLOAD)) {
        ::dlclose(carregada);  // only drops the reference just taken
        return kBiblioteca;
    }
    return QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kBiblioteca)));
}

}  // namespace

const TFuncoesGraficos &FuncoesGraficos()
{
    // This pointer is set only on success, so a failed load is tried again on the next call.
    static const TFuncoesGraficos *funcoes = nullptr;
    static QString erro;
    if (!funcoes) {
        static const QByteArray caminho = CaminhoDaBiblioteca();
        os::BibliotecaTardia biblioteca(caminho.constData());
        using Entrada = const TFuncoesGraficos *(*)();
        Entrada entrada = nullptr;
        if (biblioteca.Abrir())
            biblioteca.Resolver(entrada, "tavu_funcoes_graficos");
        if (biblioteca.Completa() && entrada)
            funcoes = entrada();
        if (!funcoes)
            throw Erro(QStringLiteral("Os gráficos do Painel não puderam ser carregados. ") + biblioteca.Erro());
    }
    return *funcoes;
}

int BarraDoIndice(const TGrafico &grafico, int indice)
{
    // This is the same mapping that the charts use: with 5 horizontal bars, index 0 is row 4.
    return grafico.horizontal ? int(grafico.barras.size()) - 1 - indice : indice;
}

// For example, 1234567 becomes "1.234.567".
QString TextoQuantidade(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

}  // namespace tavu
