#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>

// The product's artwork, drawn by the program itself so it stays sharp at any screen scale.
namespace tavu::arte {

// Images of the toolbar list ilBarra, by index.
enum ImagemBarra {
    ibNovo = 0,
    ibExcluir = 1,
    ibPesquisar = 2,
    ibImprimir = 3,
    ibEditar = 4,
    ibExportar = 5,
    ibAbrir = 6,
    ibSair = 7,
    ibBackup = 8,
    ibRestaurar = 9,
    ibQuantidade = 10
};

QIcon IconeBarra(int indice);

// Images of the menu tree: 0 an entry that groups others, 1 an entry that opens a screen.
QIcon IconeMenu(int indice);

// The product emblem alone (square), for window icons and the about box.
QPixmap Emblema(int lado, qreal escalaTela = 1.0);

// The emblem as a window icon, drawn at each size when it is first asked for.
QIcon IconeEmblema();

// Emblem with the product name and its line, for the main window.
QPixmap Logotipo(const QSize &tamanho, qreal escalaTela = 1.0);

// The town-hall illustration: a registration form being handed in.
QPixmap Ilustracao(const QSize &tamanho, qreal escalaTela = 1.0);

}  // namespace tavu::arte
