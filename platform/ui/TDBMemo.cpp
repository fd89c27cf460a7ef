/*
 * Binds a multi-line text editor to a field through the link object. A field reload shows the
 * field's text, and each user edit marks the link as changed. Confirmar writes the text on focus
 * loss or when the link asks for a pending write. Typing and pasting check the field's size limit
 * and the characters it accepts before the text changes. A limit that still gets exceeded is cut
 * in the change handler.
 */
#include "platform/ui/TDBMemo.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>

#include "platform/db/TField.h"
#include "platform/ui/ApoioEditores.h"
#include "platform/ui/EntradaTexto.h"
#include "platform/ui/Mensagens.h"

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
    // The editor is read-only whenever the link does not allow editing.
    setReadOnly(!m_vinculo->ControleEditavel());
}

int TDBMemo::LimiteCaracteres() const
{
    db::TField *campo = Field();
    // Zero means no limit. Only text fields with a positive size impose one.
    return EhCampoTexto(campo) && campo->Size() > 0 ? campo->Size() : 0;
}

void TDBMemo::Mostrar()
{
    if (!DataSource())
        return;
    // The flag is cleared first, so a reload is never kept as an unsaved edit.
    m_vinculo->SetModificado(false);
    db::TField *campo = Field();
    const QString t = campo ? campo->AsString() : QString();
    // An unchanged text is not set again, so the caret and scroll position stay where they are.
    if (t == toPlainText())
        return;
    // Suppresses AoMudarTexto, so loading the field is not taken as a user edit.
    m_mostrando = true;
    setPlainText(t);
    m_mostrando = false;
}

void TDBMemo::DefinirTextoMantendoCursor(const QString &texto)
{
    const QString antes = toPlainText();
    if (texto == antes)
        return;
    // NovaPosicao maps the old caret position to the new text from the old and new lengths.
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
    // Changes made by Mostrar or by the truncation below are not edits.
    if (m_mostrando)
        return;
    const int limite = LimiteCaracteres();
    // Example: with a limit of 10, a 12-character text with the caret at 12 is cut to 10
    // characters with the caret at 10.
    if (limite > 0 && toPlainText().size() > limite) {
        const int pos = std::min(textCursor().position(), limite);
        m_mostrando = true;
        setPlainText(toPlainText().left(limite));
        m_mostrando = false;
        QTextCursor c = textCursor();
        c.setPosition(pos);
        setTextCursor(c);
    }
    // Alterado is emitted only when the link accepts the change.
    if (m_vinculo->Alterar())
        emit Alterado();
}

QString TDBMemo::Rotulo() const
{
    const QString r = RotuloDoEditor(this);
    if (!r.isEmpty())
        return r;
    const db::TField *f = Field();
    return f ? f->DisplayLabel() : QString();
}

void TDBMemo::Avisar(const QString &texto)
{
    MostrarMensagem(texto, QStringLiteral("Atenção"), Icone::Aviso);
}

void TDBMemo::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    // Only printable text counts as typing. Control characters other than Enter, and DEL, go
    // straight to the base editor, and so does paste, which insertFromMimeData checks.
    bool texto = !t.isEmpty() && !isReadOnly() && !e->matches(QKeySequence::Paste);
    for (const QChar c : t)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\r')) || c.unicode() == 0x7F)
            texto = false;
    if (texto && t != QLatin1String("\r")) {
        for (const char32_t c : t.toUcs4()) {
            const QChar::Category cat = QChar::category(c);
            const bool acento = cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing;
            // Example: "e" followed by a combining acute accent becomes "é". This applies only if
            // composition gives a single accepted character.
            if (acento && !textCursor().hasSelection() && textCursor().position() > 0) {
                // An accent typed after its letter: composed into one character.
                QTextCursor cur = textCursor();
                cur.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                const QString composto = (cur.selectedText() + QString::fromUcs4(&c, 1)).normalized(QString::NormalizationForm_C);
                if (composto.size() == 1 && CaractereAceito(composto.at(0).unicode())) {
                    cur.insertText(composto);
                    setTextCursor(cur);
                    e->accept();
                    return;
                }
            }
            if (!CaractereAceito(c, true)) {
                Avisar(MensagemCaractere(Rotulo(), c));
                e->accept();
                return;
            }
        }
    }
    if (texto) {
        const int limite = LimiteCaracteres();
        // Characters left after the selection is replaced. Example: with a limit of 100, a full
        // text and 3 characters selected, 97 remain, so one typed character still fits.
        const int ficam = int(toPlainText().size() - textCursor().selectedText().size());
        if (limite > 0 && ficam + int(t.size()) > limite) {
            e->accept();  // full: typing stops here, as in a line editor
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TDBMemo::insertFromMimeData(const QMimeData *origem)
{
    if (!origem || !origem->hasText() || isReadOnly())
        return;
    QString texto = origem->text().normalized(QString::NormalizationForm_C);
    // Every line break becomes one "\n", so it counts as one character against the limit.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.isEmpty())
        return;
    // One refused character rejects the whole paste.
    if (const char32_t c = PrimeiroRecusado(texto, true)) {
        Avisar(MensagemCaractere(Rotulo(), c));
        return;
    }
    const int limite = LimiteCaracteres();
    const int n = int(texto.size());
    const int ficam = int(toPlainText().size() - textCursor().selectedText().size());
    if (limite > 0 && n + ficam > limite) {
        QString m = QStringLiteral("O texto colado tem %1 caracteres; o campo %2 aceita no máximo %3.")
                        .arg(n)
                        .arg(Rotulo())
                        .arg(limite);
        // Example: limit 50, 40 characters kept, paste of 15. The message adds that 10 more fit. A
        // paste longer than the limit by itself gets no such hint.
        if (ficam > 0 && n <= limite)
            m += QStringLiteral(" Com o que já está nele, cabem mais %1.").arg(limite - ficam);
        Avisar(m);
        return;
    }
    QTextCursor c = textCursor();
    c.insertText(texto);
    setTextCursor(c);
    ensureCursorVisible();
}

bool TDBMemo::Confirmar()
{
    if (!DataSource() || !m_vinculo->Modificado())
        return true;
    // A value the link has already refused is not written again.
    if (m_vinculo->Recusado())
        return false;
    const QString t = toPlainText();
    if (db::TField *campo = Field())
        campo->SetMultiLinha(true);
    // Empty text is written as null.
    return m_vinculo->Gravar(t.isEmpty() ? QVariant() : QVariant(t));
}

void TDBMemo::focusInEvent(QFocusEvent *e)
{
    // Editability is refreshed before the focus arrives, in case the data set's state changed
    // while the editor was unfocused.
    AtualizarEdicao();
    QPlainTextEdit::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBMemo::focusOutEvent(QFocusEvent *e)
{
    // Focus going to a pop-up, such as the context menu, does not write the text.
    if (e->reason() != Qt::PopupFocusReason)
        Confirmar();
    QPlainTextEdit::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

}  // namespace tavu::ui
