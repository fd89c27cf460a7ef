// Renders the program's emblem as the PNG icons of the desktop menu:
//   tavu_icones <folder> <size>...   writes <folder>/<size>x<size>/apps/tavu.png
#include "foundation/ArteTavu.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Needs the output folder followed by one or more sizes in pixels.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: tavu_icones <pasta> <tamanho>...\n");
        return 2;
    }
    // Sizes are handled in order. A size that is not a positive number stops the run with code 2,
    // and the icons for the sizes before it are already written.
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int lado = args[i].toInt(&ok);
        if (!ok || lado <= 0) {
            std::fprintf(stderr, "tamanho inválido: %s\n", qPrintable(args[i]));
            return 2;
        }
        // Example: the folder "icons" and the size 48 give icons/48x48/apps, where the file
        // tavu.png is written.
        const QString pasta = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(lado);
        // Exits with 1 when the folder cannot be created or the rendered emblem cannot be saved as
        // PNG.
        if (!QDir().mkpath(pasta) || !tavu::arte::Emblema(lado).save(pasta + QStringLiteral("/tavu.png"), "PNG")) {
            std::fprintf(stderr, "não foi possível gravar o ícone em %s\n", qPrintable(pasta));
            return 1;
        }
    }
    return 0;
}
