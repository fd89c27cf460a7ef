/*
 * Base of the bound single-line editors. It joins a TMaskEdit to one field through the link
 * m_vinculo. The field reaches the editor through Mostrar and MostrarCampo whenever the link
 * reloads. Typing first goes through FiltrarDigitado's character checks; each user edit then runs
 * AoEditarTexto, which clears an earlier refusal and marks the change. Confirmar writes the change
 * on focus out, on the link's GravarPendente, or from Preencher: it runs ValorDigitado, then the
 * field's Converter, then the link's Gravar. Ctrl+V, the context menu's paste and Preencher all
 * insert through Inserir, which returns a refusal message in place of cutting text short.
 */
#include "platform/ui/TDBEditBase.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include "platform/db/TField.h"
#include "platform/ui/ApoioEditores.h"
#include "platform/ui/EntradaTexto.h"
#include "platform/ui/Mensagens.h"

namespace tavu::ui {

TDBEditBase::TDBEditBase(QWidget *parent) : TMaskEdit(parent), ControleVinculado(this)
{
    // The link drives the editor: a reload shows the field, a state change updates read-only, and
    // a pending write runs Confirmar.
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBEditBase::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this, &TDBEditBase::AtualizarEdicao);
    connect(m_vinculo, &VinculoCampo::GravarPendente, this, &TDBEditBase::Confirmar);
    // textEdited fires only for user edits, not for setText, so showing the field never counts as
    // a change.
    connect(this, &QLineEdit::textEdited, this, &TDBEditBase::AoEditarTexto);
    // A drop would bypass the checks a paste goes through.
    setAcceptDrops(false);
}

QString TDBEditBase::Rotulo() const
{
    // A label from RotuloDoEditor wins. Without one the field's DisplayLabel is used, and with no
    // field the result is empty.
    const QString r = RotuloDoEditor(this);
    if (!r.isEmpty())
        return r;
    const db::TField *f = Field();
    return f ? f->DisplayLabel() : QString();
}



void TDBEditBase::AtualizarEdicao()
{
    setReadOnly(!m_vinculo->ControleEditavel());
}

void TDBEditBase::Mostrar()
{
    if (!Vinculado())
        return;
    // The flag is cleared before the field is shown, so what follows is not taken as a user
    // change.
    m_vinculo->SetModificado(false);
    MostrarCampo(m_vinculo->Field());
}

void TDBEditBase::Desfazer()
{
    Mostrar();
}

void TDBEditBase::MostrarCampo(db::TField *campo)
{
    // The default shows the field's text as it is; subclasses format here.
    SetValor(campo ? campo->AsString() : QString());
}

bool TDBEditBase::ValorDigitado(QVariant &valor)
{
    const QString v = Valor();
    // An empty editor writes null, not an empty string.
    valor = v.isEmpty() ? QVariant() : QVariant(v);
    return true;
}

void TDBEditBase::AoEditarTexto()
{
    // A new edit clears an earlier refusal, so the next Confirmar checks the text again instead of
    // returning false at once.
    m_vinculo->EsquecerRecusa();
    // The subclass hook runs before the change is reported, so Alterado sees the final text (for
    // example with the case already forced).
    AoDigitar();
    if (m_vinculo->Alterar())
        emit Alterado();
}

bool TDBEditBase::Confirmar()
{
    if (!Vinculado() || !m_vinculo->Modificado())
        return true;
    if (m_vinculo->Recusado())
        return false;  // already refused and told; the text has not changed since
    QVariant valor;
    if (!ValorDigitado(valor)) {
        // A refusal made through Recusar keeps the typed text for correction; a false with no
        // refusal shows the field again.
        if (!m_vinculo->Recusado())
            Mostrar();
        return false;
    }
    // The field's own rules, told in the field's words (its label), once.
    if (db::TField *f = Field()) {
        try {
            // Converter applies the field's own rules and throws on a breach; an Erro gives its
            // own message and any other exception its what() text.
            f->Converter(valor, Rotulo());
        } catch (const std::exception &e) {
            const auto *erro = dynamic_cast<const tavu::Erro *>(&e);
            Recusar(erro ? erro->Mensagem() : QString::fromUtf8(e.what()));
            return false;
        }
    }
    // The result is whatever the link's Gravar returns.
    return m_vinculo->Gravar(valor);
}

bool TDBEditBase::FiltrarDigitado(QKeyEvent *e)
{
    const QString t = e->text();
    if (t.isEmpty() || isReadOnly())
        return false;
    // Ctrl+letter, Backspace, Enter, Esc…: commands, not text.
    for (const QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    const bool mascara = !Mascara().Vazia();
    for (const char32_t c : t.toUcs4()) {
        if (mascara) {
            // The input mask takes any Unicode digit; the field keeps the ASCII ones only.
            if (QChar::isDigit(c) && (c < U'0' || c > U'9')) {
                MostrarMensagem(QStringLiteral("O campo %1 aceita só os algarismos de 0 a 9; não aceita %2.")
                                    .arg(Rotulo(), DescreverCaractere(c)),
                                QStringLiteral("Atenção"), Icone::Aviso);
                return true;
            }
            continue;
        }
        const QChar::Category cat = QChar::category(c);
        // A combining mark typed right after a letter, with nothing selected, is merged with it:
        // "e" followed by U+0301 becomes "é", which replaces the "e".
        if ((cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing) && !hasSelectedText() &&
            cursorPosition() > 0) {
            // An accent typed after its letter: the two are one character once composed.
            const int pos = cursorPosition();
            const QString composto = (text().mid(pos - 1, 1) + QString::fromUcs4(&c, 1))
                                         .normalized(QString::NormalizationForm_C);
            // Only a merge that gives one accepted character is used; otherwise the mark itself
            // goes through the check below.
            if (composto.size() == 1 && CaractereAceito(composto.at(0).unicode())) {
                setSelection(pos - 1, 1);
                insert(composto);
                return true;
            }
        }
        if (!CaractereAceito(c)) {
            MostrarMensagem(MensagemCaractere(Rotulo(), c), QStringLiteral("Atenção"), Icone::Aviso);
            // Returning true swallows the key, so a refused character never reaches the text.
            return true;
        }
    }
    return false;
}

void TDBEditBase::keyPressEvent(QKeyEvent *e)
{
    // Paste always goes through Colar and its checks. The key is accepted even when read-only, so
    // the base class never pastes unchecked.
    if (e->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            Colar();
        e->accept();
        return;
    }
    if (FiltrarDigitado(e)) {
        e->accept();
        return;
    }
    TMaskEdit::keyPressEvent(e);
}

void TDBEditBase::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, &TDBEditBase::Colar);
        }
    // The menu deletes itself once closed, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TDBEditBase::Colar()
{
    if (isReadOnly())
        return;
    QString texto = QGuiApplication::clipboard()->text();
    // A cell copied from a spreadsheet ends in a line break that is no part of its text.
    while (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')))
        texto.chop(1);
    if (texto.isEmpty())
        return;
    // A refusal is shown to the user here, unlike in Preencher, which returns it.
    const QString recusa = Inserir(texto.normalized(QString::NormalizationForm_C));
    if (!recusa.isEmpty())
        MostrarMensagem(recusa, QStringLiteral("Atenção"), Icone::Aviso);
}

QString TDBEditBase::Preencher(const QString &texto)
{
    // Editability is refreshed first, since Preencher can be called with the editor never having
    // had focus.
    AtualizarEdicao();
    if (isReadOnly())
        return QStringLiteral("O campo %1 não pode ser alterado agora.").arg(Rotulo());
    const QString composto = texto.trimmed().normalized(QString::NormalizationForm_C);
    // Everything is selected so the insert replaces the whole content; an empty value deletes it
    // instead.
    selectAll();
    QString recusa;
    if (composto.isEmpty())
        del();
    else
        recusa = Inserir(composto);
    // A number of fixed length that came short is no value the field takes.
    if (recusa.isEmpty() && !composto.isEmpty() && !Completo())
        recusa = QStringLiteral("O valor \"%1\" não completa o campo %2.").arg(composto, Rotulo());
    // Confirmar is what writes to the field, so the value passes the same checks as leaving the
    // editor.
    if (recusa.isEmpty() && !Confirmar())
        recusa = QStringLiteral("O valor \"%1\" não é aceito no campo %2.").arg(composto, Rotulo());
    if (!recusa.isEmpty()) {
        // The refusal is cleared before the field is shown again, so the old value comes back and
        // the next edit is checked from scratch.
        m_vinculo->EsquecerRecusa();
        Mostrar();
        MostrarIncompleto(false);
    }
    return recusa;
}

QString TDBEditBase::Inserir(const QString &texto)
{
    if (!Mascara().Vazia())
        return InserirEmMascara(texto);
    // A text holding any refused character is not inserted at all, and the message names that
    // character.
    if (const char32_t c = PrimeiroRecusado(texto))
        return MensagemCaractere(Rotulo(), c);
    const int n = int(texto.size());
    const int maximo = maxLength();
    // What stays is the current text minus the selection the paste replaces. With maxLength 10, 6
    // characters and 2 of them selected, 4 stay: a 9-character paste is refused, and since 9 fits
    // on its own the message adds "cabem mais 6".
    const int ficam = int(text().size() - selectedText().size());
    if (n + ficam > maximo) {
        QString m = QStringLiteral("O texto colado tem %1 caracteres; o campo %2 aceita no máximo %3.")
                        .arg(n)
                        .arg(Rotulo())
                        .arg(maximo);
        if (ficam > 0 && n <= maximo)
            m += QStringLiteral(" Com o que já está nele, cabem mais %1.").arg(maximo - ficam);
        return m;
    }
    insert(texto);
    return QString();
}

QString TDBEditBase::InserirEmMascara(const QString &texto)
{
    const MascaraEdicao &m = Mascara();
    bool soDigitos = true;
    QString literais;
    // Collects the mask's literal characters and checks whether every entry position takes a
    // digit.
    for (const auto &p : m.Posicoes()) {
        if (p.tipo == MascaraEdicao::Tipo::Literal)
            literais += p.literal;
        else if (p.tipo != MascaraEdicao::Tipo::Digito)
            soDigitos = false;
    }
    // A mask with letter or other positions gets the text as it is, after the character check.
    if (!soDigitos) {
        if (const char32_t c = PrimeiroRecusado(texto))
            return MensagemCaractere(Rotulo(), c);
        insert(texto);
        return QString();
    }
    // A formatted number may come with its punctuation ("88.000-000", "(48) 3333-4444").
    QString digitos;
    // Digits are kept; blanks, no-break spaces, the mask's ASCII literals and "().-/" are dropped.
    // "(48) 3333-4444" keeps "4833334444", while any other character refuses the whole paste.
    for (const char32_t c : texto.toUcs4()) {
        if (c >= U'0' && c <= U'9')
            digitos += QChar(c);
        else if (c == U' ' || c == 0xA0 || (c < 0x80 && (literais.contains(QChar(c)) || QStringLiteral("().-/").contains(QChar(c)))))
            continue;
        else
            return QStringLiteral("O campo %1 aceita só os algarismos de 0 a 9; o texto colado contém %2.")
                .arg(Rotulo(), DescreverCaractere(c));
    }
    // A paste that was only punctuation inserts nothing and raises no message.
    if (digitos.isEmpty())
        return QString();
    // The paste replaces the content when the editor is empty or all of its shown text is
    // selected; otherwise it adds to the digits already there.
    const bool substitui = SemConteudo() || selectedText() == displayText();
    const int maximo = EntradasMaximas();
    const int ficam = substitui ? 0 : int(Valor().remove(QLatin1Char(' ')).size());
    // With 11 entries and 3 digits already in, at most 8 more fit; a 9-digit paste is refused.
    if (digitos.size() > maximo - ficam)
        return QStringLiteral("O texto colado tem %1 algarismos; o campo %2 aceita no máximo %3.")
            .arg(digitos.size())
            .arg(Rotulo())
            .arg(maximo);
    // Placed as if typed: the mask skips its own punctuation (a longer mask first, if it needs one).
    PrepararEntradas(ficam + int(digitos.size()));
    if (substitui)
        selectAll();
    insert(digitos);
    return QString();
}

void TDBEditBase::focusInEvent(QFocusEvent *e)
{
    AtualizarEdicao();  // the source's AutoEdit may have changed without a notification
    TMaskEdit::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBEditBase::focusOutEvent(QFocusEvent *e)
{
    // Focus moving to a popup (the calendar, a menu) is not leaving the editor, so nothing is
    // written.
    if (e->reason() != Qt::PopupFocusReason) {
        Confirmar();
        // With nothing left pending, the field is shown again in its display form; a refused text
        // is still modified and stays for correction.
        if (Vinculado() && !m_vinculo->Modificado())
            Mostrar();
    }
    TMaskEdit::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

}  // namespace tavu::ui
