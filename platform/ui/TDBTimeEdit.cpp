#include "platform/ui/TDBTimeEdit.h"

#include "platform/db/TField.h"
#include "platform/ui/Mensagens.h"

namespace tavu::ui {

namespace {

// "hh:mm" from what the editor shows; an empty text when it is not a valid time.
QString LerHoraDigitada(const QString &texto)
{
    QString h = texto.mid(0, 2), m = texto.mid(3, 2);
    h.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    m.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    if (h.isEmpty() || (m.size() != 0 && m.size() != 2))
        return QString();
    bool okH = false, okM = true;
    const int hora = h.toInt(&okH);
    const int minuto = m.isEmpty() ? 0 : m.toInt(&okM);
    if (!okH || !okM || hora < 0 || hora > 23 || minuto < 0 || minuto > 59)
        return QString();
    return QStringLiteral("%1:%2").arg(hora, 2, 10, QLatin1Char('0')).arg(minuto, 2, 10, QLatin1Char('0'));
}

}  // namespace

TDBTimeEdit::TDBTimeEdit(QWidget *parent) : TDBEditBase(parent)
{
    TMaskEdit::SetEditMask(QStringLiteral("99:99;1;_"));
}

QString TDBTimeEdit::Hora() const
{
    if (SemConteudo())
        return QString();
    const QString h = LerHoraDigitada(displayText());
    return h.isEmpty() ? displayText() : h;
}

void TDBTimeEdit::MostrarCampo(db::TField *campo)
{
    QString t;
    if (campo && !campo->IsNull()) {
        if (campo->DataType() == db::ftTime || campo->DataType() == db::ftDateTime)
            t = campo->Value().toTime().isValid() ? campo->Value().toTime().toString(QStringLiteral("hh:mm"))
                                                  : campo->AsDateTime().time().toString(QStringLiteral("hh:mm"));
        else
            t = campo->AsString().trimmed().left(5);
    }
    SetValor(t);
}

bool TDBTimeEdit::ValorDigitado(QVariant &valor)
{
    if (SemConteudo()) {
        valor = QVariant();
        return true;
    }
    const QString h = LerHoraDigitada(displayText());
    if (h.isEmpty()) {
        MostrarMensagem(QStringLiteral("\"%1\" não é um horário válido.").arg(displayText()), QStringLiteral("Atenção"),
                        Icone::Aviso);
        return false;
    }
    db::TField *campo = Field();
    if (campo && campo->DataType() == db::ftTime)
        valor = QTime::fromString(h, QStringLiteral("hh:mm"));
    else
        valor = h;
    return true;
}

}  // namespace tavu::ui
