/*
 * Reads and writes "hh:mm" times through a fixed mask. LerHora sorts what the mask shows into one
 * of four readings: empty, incomplete, nonexistent or valid; Hora and ValorDigitado both build on
 * that reading. MostrarCampo formats the field and hands the text to SetValor. Time and date-time
 * fields are shown as "hh:mm"; other fields show their first five trimmed characters.
 * ValorDigitado turns the typed text back into a field value and refuses incomplete or impossible
 * times with a message that names the label.
 */
#include "platform/ui/TDBTimeEdit.h"

#include "platform/db/TField.h"
#include "platform/ui/Mensagens.h"

namespace tavu::ui {

namespace {

// What the "hh:mm" mask shows, read strictly: both digits of the hour and both of the minutes.
struct HoraLida
{
    // The default reading is Vazia, so a default-built HoraLida stands for "no value";
    // ValorDigitado relies on this when nothing is typed.
    enum Situacao { Vazia, Incompleta, Inexistente, Valida } situacao = Vazia;
    QString texto;  // "hh:mm" when valid
};

HoraLida LerHora(const QString &mostrado)
{
    QString digitos;
    // Counts every character except the colon, blanks included, so a text of the wrong shape such
    // as "1:00" fails the count of four.
    int posicoes = 0;
    for (QChar c : mostrado) {
        if (c == QLatin1Char(':'))
            continue;
        ++posicoes;
        // isDigit also accepts digits of other scripts; the code-point check keeps only 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            digitos += c;
    }
    HoraLida h;
    // Only blanks and the colon: the reading is empty, not incomplete.
    if (digitos.isEmpty())
        return h;
    // A digit missing anywhere (1_:__, 10:0_) is not a time, whatever a lenient reading might guess.
    const QString hh = mostrado.mid(0, 2), mm = mostrado.mid(3, 2);
    const auto doisDigitos = [](const QString &s) {
        return s.size() == 2 && s.at(0).isDigit() && s.at(1).isDigit() && s.at(0).unicode() < 128 &&
               s.at(1).unicode() < 128;
    };
    // "10:0 " gives mm = "0 ", which fails doisDigitos, so the reading is Incompleta.
    if (posicoes != 4 || !doisDigitos(hh) || !doisDigitos(mm) || mostrado.size() != 5) {
        h.situacao = HoraLida::Incompleta;
        return h;
    }
    // "24:00" or "12:60" is Inexistente; "23:59" is the largest valid time.
    if (hh.toInt() > 23 || mm.toInt() > 59) {
        h.situacao = HoraLida::Inexistente;
        return h;
    }
    h.situacao = HoraLida::Valida;
    h.texto = hh + QLatin1Char(':') + mm;
    return h;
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
    const HoraLida h = LerHora(displayText());
    return h.situacao == HoraLida::Valida ? h.texto : displayText();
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
    // An editor with nothing typed skips LerHora and keeps the empty reading.
    const HoraLida h = SemConteudo() ? HoraLida{} : LerHora(displayText());
    if (h.situacao == HoraLida::Vazia) {
        valor = QVariant();
        return true;
    }
    // The label is inserted as " de <label>", or as nothing when there is none, so both messages
    // read naturally either way.
    const QString nome = Rotulo().isEmpty() ? QString() : QStringLiteral(" de ") + Rotulo();
    if (h.situacao == HoraLida::Incompleta) {
        Recusar(QStringLiteral("O horário%1 está incompleto: digite as horas e os minutos, de 00:00 a 23:59.").arg(nome));
        return false;
    }
    if (h.situacao == HoraLida::Inexistente) {
        Recusar(QStringLiteral("O horário %1%2 não existe: as horas vão de 00 a 23 e os minutos de 00 a 59.")
                    .arg(displayText(), nome));
        return false;
    }
    db::TField *campo = Field();
    // Time fields receive a QTime; every other field, and a missing field, receives the text
    // "hh:mm".
    if (campo && campo->DataType() == db::ftTime)
        valor = QTime::fromString(h.texto, QStringLiteral("hh:mm"));
    else
        valor = h.texto;
    return true;
}

}  // namespace tavu::ui
