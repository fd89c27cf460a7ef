#pragma once
// Drives the declaration editor as a clerk does: the focus given through the window, keys typed into
// whatever widget holds the focus (so the key handlers, masks, focus changes and row moves run), the
// sub-form buttons pressed from the keyboard, pastes through the clipboard. Values are never set behind
// the screen here; read the stored rows back from the engine to see what the editor kept.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <QTableView>
#include <QToolButton>

#include "declaration/uCadTAVU.h"
#include "platform/ui/TDBGrid.h"

namespace tavu::teste {

class Balconista
{
public:
    explicit Balconista(TdfmCadTAVU &tela) : m_tela(tela)
    {
        m_tela.activateWindow();
        QApplication::setActiveWindow(&m_tela);
        QCoreApplication::processEvents();
    }

    TdfmCadTAVU &Tela() const { return m_tela; }

    // The widget that has the keyboard focus now.
    static QWidget *Foco() { return QApplication::focusWidget(); }

    // Side-bar page (0 to 4), as a click on its item.
    void Pagina(int indice)
    {
        m_tela.ItensSideBar.at(indice)->click();
        QCoreApplication::processEvents();
    }

    // Shows the page `w` is on and puts the focus in it, as a click into the field would. Returns
    // whether the focus really landed there (a refusal elsewhere may keep it away).
    bool Focar(QWidget *w)
    {
        if (QWidget *pagina = m_tela.PaginaDe(w)) {
            const int indice = pagina->property("tag").toInt() - 1;
            if (indice >= 0 && !pagina->isVisible())
                Pagina(indice);
        }
        w->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        return w->hasFocus() || w->isAncestorOf(Foco());
    }

    // Keys typed into the focused widget.
    void Teclar(const QString &texto)
    {
        QTest::keyClicks(Alvo(), texto);
        QCoreApplication::processEvents();
    }

    // One key (with modifiers) to the focused widget.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(Alvo(), tecla, mod);
        QCoreApplication::processEvents();
    }

    void Tab(int vezes = 1)
    {
        for (int i = 0; i < vezes; ++i)
            Tecla(Qt::Key_Tab);
    }
    void Voltar(int vezes = 1)
    {
        for (int i = 0; i < vezes; ++i)
            Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    }
    void Enter() { Tecla(Qt::Key_Return); }
    void Esc() { Tecla(Qt::Key_Escape); }
    void Acima() { Tecla(Qt::Key_Up); }
    void Abaixo() { Tecla(Qt::Key_Down); }

    // Focus on the field, then type.
    void Digitar(QWidget *w, const QString &texto)
    {
        Focar(w);
        Teclar(texto);
    }

    // Focus on the field, select all it shows, type over it.
    void Substituir(QWidget *w, const QString &texto)
    {
        Focar(w);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        if (texto.isEmpty())
            Tecla(Qt::Key_Delete);
        else
            Teclar(texto);
    }

    // Focus on the field, put the text on the clipboard, Ctrl+V.
    void Colar(QWidget *w, const QString &texto)
    {
        Focar(w);
        QGuiApplication::clipboard()->setText(texto);
        Tecla(Qt::Key_V, Qt::ControlModifier);
    }

    // An entry of a list chosen with the keys: Home, then Down until it shows (typing its first
    // letters would join the previous list's letters when typed within the search interval).
    bool Escolher(QComboBox *lista, const QString &texto)
    {
        Focar(lista);
        Tecla(Qt::Key_Home);
        for (int i = 0; i < lista->count() && lista->currentText() != texto; ++i)
            Tecla(Qt::Key_Down);
        return lista->currentText() == texto;
    }

    // A mouse click on row `linha` of a grid (in its first visible column).
    void ClicarLinha(ui::TDBGrid *grade, int linha)
    {
        QTableView *vista = grade->Vista();
        int coluna = 0;
        while (coluna < grade->ColumnCount() && vista->isColumnHidden(coluna))
            ++coluna;
        const QRect celula = vista->visualRect(grade->Modelo()->index(linha, coluna));
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, Qt::NoModifier, celula.center());
        QCoreApplication::processEvents();
    }

    // A button pressed from the keyboard: the focus moves onto it (so the field being left runs its
    // leave step first), then the space bar.
    void Apertar(QAbstractButton *b)
    {
        b->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(b, Qt::Key_Space);
        QCoreApplication::processEvents();
    }

private:
    QWidget *Alvo() const
    {
        QWidget *f = Foco();
        return f ? f : static_cast<QWidget *>(&m_tela);
    }

    TdfmCadTAVU &m_tela;
};

}  // namespace tavu::teste
