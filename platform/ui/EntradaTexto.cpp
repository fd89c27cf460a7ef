/*
 * Screens the characters and numbers typed into data-aware editors, and words the messages that
 * name a refused character by the field's on-screen label. CaractereAceito judges one code point
 * and PrimeiroRecusado applies it to a whole text. DescreverCaractere and MensagemCaractere turn a
 * refused code point into a sentence, with RotuloDoEditor supplying the field's name.
 * MostrarEditor switches the stacks that hold a control, and LerNumeroBrasileiro parses the
 * Brazilian notation into a double.
 */
#include "platform/ui/EntradaTexto.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <cmath>

#include "platform/db/TField.h"
#include "platform/ui/VinculoCampo.h"

namespace tavu::ui {

namespace {

// The 27 characters WIN1252 places in 0x80..0x9F (the rest of that range is unassigned).
bool Win1252Extra(char32_t c)
{
    static const char32_t extra[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                     0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    for (char32_t e : extra)
        if (e == c)
            return true;
    return false;
}

bool Invisivel(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Other_Format || c == 0x034F || (c >= 0x180B && c <= 0x180E) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

}  // namespace

bool CaractereAceito(char32_t c, bool multiLinha)
{
    // Tabs and line breaks are decided before the range test because they lie below 0x20 and would
    // otherwise always be refused.
    if (c == U'\n' || c == U'\r' || c == U'\t')
        return multiLinha;
    if (c == 0xAD)  // soft hyphen: stored, but never seen
        return false;
    // Printable ASCII (0x7F excluded) and the upper half of Latin-1 pass; the code points
    // 0x80..0x9F themselves always fail, since the table holds none of them.
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) || Win1252Extra(c);
}

char32_t PrimeiroRecusado(const QString &texto, bool multiLinha)
{
    // Converting to UCS-4 joins surrogate pairs, so a character outside the BMP is judged and
    // reported as one code point, not as two halves.
    for (char32_t c : texto.toUcs4())
        if (!CaractereAceito(c, multiLinha))
            return c;
    return 0;
}

QString DescreverCaractere(char32_t c)
{
    QString hex = QString::number(uint(c), 16).toUpper();
    while (hex.size() < 4)
        hex.prepend(QLatin1Char('0'));
    hex.prepend(QLatin1String("U+"));
    // Order matters: line breaks and tabs are control characters too, so they are named before the
    // generic control case, and invisible marks are named before the separator and mark
    // categories.
    if (c == U'\n' || c == U'\r')
        return QStringLiteral("a quebra de linha");
    if (c == U'\t')
        return QStringLiteral("a tabulação");
    if (QChar::category(c) == QChar::Other_Control)
        return QStringLiteral("o caractere de controle ") + hex;
    if (c == 0x200B || c == 0xFEFF || Invisivel(c) || c == 0xAD)
        return QStringLiteral("a marca invisível ") + hex;
    const QChar::Category cat = QChar::category(c);
    if (cat == QChar::Separator_Space || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
        return QStringLiteral("o espaço especial ") + hex;
    if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
        return QStringLiteral("o acento isolado ") + hex;
    return QStringLiteral("o caractere “%1” (%2)").arg(QString::fromUcs4(&c, 1), hex);
}

QString MensagemCaractere(const QString &rotulo, char32_t c)
{
    return QStringLiteral("O campo %1 não aceita %2: ele não pode ser gravado no banco de dados.")
        .arg(rotulo, DescreverCaractere(c));
}

QString RotuloDoEditor(const QWidget *editor)
{
    if (!editor)
        return QString();
    const QString proprio = editor->property("rotulo").toString();
    if (!proprio.isEmpty())
        return proprio;
    if (const QWidget *janela = editor->window()) {
        const auto rotulos = janela->findChildren<QLabel *>();
        for (const QLabel *l : rotulos) {
            if (l->buddy() != editor)
                continue;
            QString t = l->text();
            // A label such as "&Nome*:" becomes "Nome": mnemonic and required marks go first, then
            // every trailing colon, with trimming around each step.
            t.remove(QLatin1Char('&')).remove(QLatin1Char('*'));
            t = t.trimmed();
            while (t.endsWith(QLatin1Char(':')))
                t.chop(1);
            t = t.trimmed();
            if (!t.isEmpty())
                return t;
        }
    }
    if (const auto *controle = dynamic_cast<const ControleVinculado *>(editor))
        if (const db::TField *f = controle->Field())
            if (f->DisplayLabel() != f->FieldName())
                return f->DisplayLabel();
    return editor->accessibleName();
}

void MostrarEditor(QWidget *editor)
{
    if (!editor)
        return;
    QWidget *filho = editor;
    // filho is always the direct child of pai, so each stack met on the way up is switched to the
    // branch that contains the editor.
    for (QWidget *pai = editor->parentWidget(); pai; filho = pai, pai = pai->parentWidget()) {
        if (auto *pilha = qobject_cast<QStackedWidget *>(pai)) {
            if (pilha->indexOf(filho) >= 0)
                pilha->setCurrentWidget(filho);
        } else if (auto *abas = qobject_cast<QTabWidget *>(pai->parentWidget())) {
            // A tab's page sits in the tab widget's own stack.
            const int i = abas->indexOf(pai);
            if (i >= 0 && pai == filho->parentWidget())
                abas->setCurrentIndex(i);
        }
    }
}

LeituraNumero LerNumeroBrasileiro(const QString &texto, int escala, int digitosInteiros, double &valor)
{
    // The integer part is either dot-separated groups of exactly three after a first group of one
    // to three digits, or an undotted run of digits. "1.23,4" and "1234.5" do not match.
    static const QRegularExpression forma(QStringLiteral("^(-)?([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]+)(?:,([0-9]+))?$"));
    const QString t = texto.trimmed();
    const QRegularExpressionMatch m = forma.match(t);
    if (!m.hasMatch())
        return LeituraNumero::NaoNumero;
    QString inteiros = m.captured(2);
    inteiros.remove(QLatin1Char('.'));
    const QString decimais = m.captured(3);
    // The pattern accepts a minus only so that it gets its own answer, which is checked before the
    // decimals and the size.
    if (!m.captured(1).isEmpty())
        return LeituraNumero::Negativo;
    if (decimais.size() > escala)
        return LeituraNumero::DecimaisDemais;
    // Leading zeros do not count against digitosInteiros: "007,5" keeps "7", and "0,5" keeps its
    // single zero.
    while (inteiros.size() > 1 && inteiros.startsWith(QLatin1Char('0')))
        inteiros.remove(0, 1);
    if (inteiros.size() > digitosInteiros)
        return LeituraNumero::GrandeDemais;
    bool ok = false;
    // Rebuilt in dot form, so "1.234,56" becomes "1234.56" and converts to 1234.56; a failed or
    // infinite conversion answers NaoNumero.
    valor = QString(inteiros + QLatin1Char('.') + (decimais.isEmpty() ? QStringLiteral("0") : decimais)).toDouble(&ok);
    return ok && std::isfinite(valor) ? LeituraNumero::Ok : LeituraNumero::NaoNumero;
}

}  // namespace tavu::ui
