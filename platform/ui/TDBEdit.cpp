/*
 * Single-line editor for a field. It shows the field's formatted display text while the editor is
 * not focused and the plain value while the user is in it (MostrarCampo, focusInEvent). On
 * writing, ValorDigitado passes non-decimal text through trimmed, and reads BCD and float fields
 * as Brazilian-format numbers limited to 15 digits. An optional letter case in m_caixa is forced
 * on every user edit through AoDigitar, which rewrites the text with DefinirTextoMantendoCursor.
 */
#include "platform/ui/TDBEdit.h"

#include <QFocusEvent>

#include "platform/db/TField.h"
#include "platform/ui/ApoioEditores.h"
#include "platform/ui/EntradaTexto.h"

namespace tavu::ui {

namespace {

bool CampoDecimal(const db::TField *f)
{
    // A null field is not decimal, so callers may pass Field() without checking it.
    return f && (f->DataType() == db::ftBCD || f->DataType() == db::ftFloat);
}

// Decimals a numeric field keeps (a float column: the two of the screens' measures).
int Escala(const db::TField *f)
{
    // BCD columns use their own Scale; every float column is treated as having two decimals.
    return f->DataType() == db::ftBCD ? f->Scale() : 2;
}

// The value of a decimal field as the clerk types it: "1234,5" (no thousands separator).
QString TextoDecimal(const db::TField *f)
{
    if (f->IsNull())
        return QString();
    // Fixed-point formatting, then comma for point: 1234.5 at scale 2 becomes "1234.50" and then
    // "1234,50".
    QString t = QString::number(f->AsFloat(), 'f', Escala(f));
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

}  // namespace

TDBEdit::TDBEdit(QWidget *parent) : TDBEditBase(parent) {}

void TDBEdit::SetCharCase(TEditCharCase c)
{
    m_caixa = c;
    // Setting a case re-applies it to text already in the editor; ecNormal leaves the text as it
    // is.
    if (c != ecNormal && !text().isEmpty())
        AoDigitar();
}

void TDBEdit::DefinirTextoMantendoCursor(const QString &texto)
{
    const QString antes = text();
    // The same text is not set again, so neither the caret nor the modified flag changes.
    if (texto == antes)
        return;
    // The caret position is worked out from its old place and the old and new lengths before
    // setText moves it.
    const int pos = NovaPosicao(cursorPosition(), int(antes.size()), int(texto.size()));
    setText(texto);
    setCursorPosition(pos);
    // setText does not emit textEdited, so AoEditarTexto does not run; the link is marked modified
    // here, but only when the editor is bound and Editar succeeds.
    if (Vinculado() && m_vinculo->Editar())
        m_vinculo->SetModificado(true);
}

void TDBEdit::AoDigitar()
{
    if (m_caixa == ecNormal)
        return;
    const QString t = text();
    const QString c = m_caixa == ecUpperCase ? t.toUpper() : t.toLower();
    // Rewrites only when the case actually changed the text. This also keeps the rewrite from
    // marking the editor modified for no change.
    if (c != t)
        DefinirTextoMantendoCursor(c);
}

void TDBEdit::MostrarCampo(db::TField *campo)
{
    // A text field with a positive Size caps the length; any other case gets 32767, QLineEdit's
    // default.
    setMaxLength(EhCampoTexto(campo) && campo->Size() > 0 ? campo->Size() : 32767);
    QString t;
    if (campo) {
        // A display format is for reading; while the user is in the field the plain value is shown.
        t = hasFocus() ? (CampoDecimal(campo) ? TextoDecimal(campo) : campo->AsString()) : campo->DisplayText();
        // Fixed-length text comes padded with blanks, which are dropped for showing: "ABC   "
        // shows as "ABC".
        if (campo->DataType() == db::ftFixedChar)
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
    }
    // Skipped when the text is unchanged, so the caret and the selection survive a reload.
    if (t != text())
        setText(t);
}

void TDBEdit::focusInEvent(QFocusEvent *e)
{
    TDBEditBase::focusInEvent(e);
    db::TField *campo = Field();
    // Only a value the user has not touched is swapped, and only when the display text and the
    // plain value may differ (a display format, or a decimal field).
    if (campo && !Modificado() && (!campo->DisplayFormat().isEmpty() || CampoDecimal(campo))) {
        const QString t = CampoDecimal(campo) ? TextoDecimal(campo) : campo->AsString();
        if (t != text()) {
            setText(t);
            // The swapped text is selected only when the user tabbed in, so the next keystroke
            // replaces it; a click keeps its caret.
            if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
                selectAll();
        }
    }
}

}  // namespace tavu::ui

namespace tavu::ui {

bool TDBEdit::ValorDigitado(QVariant &valor)
{
    // Text that is only blanks trims to empty and writes null.
    const QString t = Valor().trimmed();
    db::TField *campo = Field();
    if (t.isEmpty() || !CampoDecimal(campo)) {
        valor = t.isEmpty() ? QVariant() : QVariant(t);
        return true;
    }
    const int escala = Escala(campo);
    // Scale plus integer digits is always 15: scale 2 leaves 13 digits before the comma, scale 4
    // leaves 11.
    const int inteiros = 15 - escala;
    double numero = 0;
    QString erro;
    switch (LerNumeroBrasileiro(t, escala, inteiros, numero)) {
    case LeituraNumero::Ok:
        valor = numero;
        return true;
    case LeituraNumero::NaoNumero:
        erro = QStringLiteral("\"%1\" não é um número: digite só algarismos, com a vírgula antes dos decimais "
                              "(por exemplo 1.234,56).").arg(t);
        break;
    case LeituraNumero::Negativo:
        erro = QStringLiteral("o valor não pode ser negativo.");
        break;
    case LeituraNumero::DecimaisDemais:
        erro = QStringLiteral("ele guarda no máximo %1 casas decimais.").arg(escala);
        break;
    case LeituraNumero::GrandeDemais:
        erro = QStringLiteral("ele aceita no máximo %1 algarismos antes da vírgula.").arg(inteiros);
        break;
    }
    // Every refusal shares one opening that names the field's label, followed by the reason picked
    // above.
    Recusar(QStringLiteral("Valor inválido no campo %1: %2").arg(Rotulo(), erro));
    return false;
}

}  // namespace tavu::ui
