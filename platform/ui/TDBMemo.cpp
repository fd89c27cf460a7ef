#include "platform/ui/TDBMemo.h"

#include <QFocusEvent>
#include <QScrollBar>
#include <QTextCursor>

#include "platform/db/TField.h"
#include "platform/ui/ApoioEditores.h"

namespace tavu::ui {

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent), ControleVinculado(this)
{
    MarcarControleTavu(this);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::AoMudarTexto);
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBMemo::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this, &TDBMemo::AtualizarEdicao);
    connect(m_vinculo, &VinculoCampo::GravarPendente, this, &TDBMemo::Confirmar);
}

void TDBMemo::AtualizarEdicao()
{
    setReadOnly(!m_vinculo->ControleEditavel());
}

int TDBMemo::LimiteCaracteres() const
{
    db::TField *campo = Field();
    return EhCampoTexto(campo) && campo->Size() > 0 ? campo->Size() : 0;
}

void TDBMemo::Mostrar()
{
    if (!DataSource())
        return;
    m_vinculo->SetModificado(false);
    db::TField *campo = Field();
    const QString t = campo ? campo->AsString() : QString();
    if (t == toPlainText())
        return;
    m_mostrando = true;
    setPlainText(t);
    m_mostrando = false;
}

void TDBMemo::DefinirTextoMantendoCursor(const QString &texto)
{
    const QString antes = toPlainText();
    if (texto == antes)
        return;
    const int pos = NovaPosicao(textCursor().position(), int(antes.size()), int(texto.size()));
    const int rolagem = verticalScrollBar()->value();
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.insertText(texto);  // an edit like any other: textChanged records it
    QTextCursor novo = textCursor();
    novo.setPosition(pos);
    setTextCursor(novo);
    verticalScrollBar()->setValue(rolagem);
}

void TDBMemo::AoMudarTexto()
{
    if (m_mostrando)
        return;
    const int limite = LimiteCaracteres();
    if (limite > 0 && toPlainText().size() > limite) {
        const int pos = std::min(textCursor().position(), limite);
        m_mostrando = true;
        setPlainText(toPlainText().left(limite));
        m_mostrando = false;
        QTextCursor c = textCursor();
        c.setPosition(pos);
        setTextCursor(c);
    }
    if (m_vinculo->Alterar())
        emit Alterado();
}

bool TDBMemo::Confirmar()
{
    if (!DataSource() || !m_vinculo->Modificado())
        return true;
    const QString t = toPlainText();
    if (db::TField *campo = Field())
        campo->SetMultiLinha(true);
    return m_vinculo->Gravar(t.isEmpty() ? QVariant() : QVariant(t));
}

void TDBMemo::focusInEvent(QFocusEvent *e)
{
    AtualizarEdicao();
    QPlainTextEdit::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBMemo::focusOutEvent(QFocusEvent *e)
{
    if (e->reason() != Qt::PopupFocusReason)
        Confirmar();
    QPlainTextEdit::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

}  // namespace tavu::ui
