/*
 * Shows a date as "dd/MM/yyyy" text behind an input mask and turns that text back into a QDate,
 * with Data reading it and SetData writing it. MostrarCampo fills the editor from either the
 * field's date value or the start of its text. ValorDigitado decides what gets written: empty
 * gives null, a date that fails to parse or falls outside PrimeiraData to one year after today is
 * refused, anything else goes as a QDate. A trailing action opens a popup calendar whose pick goes
 * through SetData and Confirmar, the same path as typing.
 */
#include "platform/ui/TDBDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/db/TField.h"
#include "platform/ui/Mensagens.h"

namespace tavu::ui {

namespace {

// Draws a 16x16 glyph on a transparent pixmap: a framed white box, a coloured band across its top
// and three rows of four dots below it.
QIcon IconeCalendario()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QColor(90, 90, 90));
    g.setBrush(Qt::white);
    g.drawRect(1, 2, 13, 12);
    g.fillRect(2, 3, 12, 3, QColor(70, 110, 170));
    g.setPen(QColor(120, 120, 120));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            g.drawPoint(x, y);
    return QIcon(p);
}

}  // namespace

TDBDateEdit::TDBDateEdit(QWidget *parent) : TDBEditBase(parent)
{
    // Each digit slot of the mask is a day, month or year digit, so Data can parse the text with
    // the same "dd/MM/yyyy" pattern.
    TMaskEdit::SetEditMask(QStringLiteral("99/99/9999;1;_"));
    // The icon sits at the trailing end of the line edit and triggers AbrirCalendario.
    QAction *calendario = addAction(IconeCalendario(), QLineEdit::TrailingPosition);
    calendario->setToolTip(QStringLiteral("Calendário"));
    connect(calendario, &QAction::triggered, this, &TDBDateEdit::AbrirCalendario);
}

QDate TDBDateEdit::Data() const
{
    // An empty mask counts as no date, so it gives an invalid QDate and not a parse attempt.
    if (SemConteudo())
        return QDate();
    // Text that fills the mask but is no real day, such as day 31 in a 30-day month, also gives an
    // invalid QDate.
    return QDate::fromString(Valor(), QStringLiteral("dd/MM/yyyy"));
}

void TDBDateEdit::SetData(const QDate &data)
{
    // Only the editor text changes here; the field is written later, by Confirmar.
    SetValor(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // Alterado is emitted only when the link accepts the change, the same rule AoEditarTexto
    // follows for typing.
    if (m_vinculo->Alterar())
        emit Alterado();
}

void TDBDateEdit::MostrarCampo(db::TField *campo)
{
    QDate d;
    if (campo && !campo->IsNull()) {
        // A date column gives its date directly. A text column is trimmed and cut to ten
        // characters, so "05/03/2021 10:00" reads as its date part.
        if (campo->IsDateTimeKind())
            d = campo->AsDate();
        else
            d = QDate::fromString(campo->AsString().trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    }
    // A null field, or text that does not parse, leaves the editor empty.
    SetValor(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool TDBDateEdit::ValorDigitado(QVariant &valor)
{
    // An empty editor is a valid entry and writes null.
    if (SemConteudo()) {
        valor = QVariant();
        return true;
    }
    const QDate d = Data();
    if (!d.isValid()) {
        // Kept as typed, to be corrected, like every other refusal.
        Recusar(QStringLiteral("\"%1\" não é uma data válida para o campo %2.").arg(displayText(), Rotulo()));
        return false;
    }
    // The upper bound moves with the clock: it is always today's date one year on, so a value the
    // editor accepted once can be refused a year later.
    const QDate ultima = QDate::currentDate().addYears(1);
    if (d < PrimeiraData() || d > ultima) {
        Recusar(QStringLiteral("A data %1 não é aceita no campo %2: informe uma data de %3 a %4.")
                    .arg(d.toString(QStringLiteral("dd/MM/yyyy")), Rotulo(),
                         PrimeiraData().toString(QStringLiteral("dd/MM/yyyy")),
                         ultima.toString(QStringLiteral("dd/MM/yyyy"))));
        return false;
    }
    valor = d;
    return true;
}

void TDBDateEdit::AbrirCalendario()
{
    // A read-only editor does not open the calendar, so a pick cannot change the value.
    if (isReadOnly())
        return;
    // The Qt::Popup frame closes when the user clicks outside it, and WA_DeleteOnClose frees it
    // and its calendar at that point.
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *cal = new QCalendarWidget(popup);
    cal->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    cal->setGridVisible(true);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate atual = Data();
    // With no valid date in the editor, the calendar opens on today.
    cal->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    layout->addWidget(cal);
    // Enter or a double click on a day picks it. Confirmar is called here because the popup takes
    // focus with PopupFocusReason, and focusOutEvent does not write in that case.
    connect(cal, &QCalendarWidget::activated, popup, [this, popup](const QDate &d) {
        popup->close();
        SetData(d);
        Confirmar();
    });
    // A single click picks the day as well. Because popup is the connection context, both lambdas
    // are dropped when the popup is deleted.
    connect(cal, &QCalendarWidget::clicked, popup, [this, popup](const QDate &d) {
        popup->close();
        SetData(d);
        Confirmar();
    });
    popup->adjustSize();
    // The popup is placed right below the editor, in screen coordinates.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    cal->setFocus();
}

}  // namespace tavu::ui
