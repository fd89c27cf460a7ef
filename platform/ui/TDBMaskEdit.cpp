/*
 * Binds a masked editor to a field. The mask comes from the field unless the editor was given one.
 * When a mask is only digit positions with a literal between two of them, the value is written
 * only if it is complete or empty.
 */
#include "platform/ui/TDBMaskEdit.h"

#include "platform/db/TField.h"

namespace tavu::ui {

TDBMaskEdit::TDBMaskEdit(QWidget *parent) : TDBEditBase(parent) {}

void TDBMaskEdit::SetEditMask(const QString &mascara)
{
    // Set before the base call so that later loads of the field no longer replace this mask.
    m_mascaraPropria = true;
    TMaskEdit::SetEditMask(mascara);
}

void TDBMaskEdit::SetEditMasks(const QStringList &mascaras)
{
    m_mascaraPropria = true;
    TMaskEdit::SetEditMasks(mascaras);
}

void TDBMaskEdit::MostrarCampo(db::TField *campo)
{
    if (!m_mascaraPropria)
        TMaskEdit::SetEditMask(campo ? campo->EditMask() : QString());
    SetValor(campo ? campo->AsString().trimmed() : QString());
    // A stored value shorter than the mask shows as incomplete, but not while the user is typing
    // in the editor.
    if (!hasFocus() && !Completo() && !SemConteudo())
        MostrarIncompleto(true);
}

bool TDBMaskEdit::ComprimentoFixo() const
{
    // "00-00" counts as fixed length. "(99)" does not, because its literals come only before the
    // first digit and after the last. Any position that is neither literal nor digit gives false.
    bool entrada = false, literalEntreEntradas = false, literalPendente = false;
    for (const auto &p : Mascara().Posicoes()) {
        if (p.tipo == MascaraEdicao::Tipo::Literal) {
            literalPendente = entrada;
        } else if (p.tipo == MascaraEdicao::Tipo::Digito) {
            literalEntreEntradas = literalEntreEntradas || literalPendente;
            entrada = true;
        } else {
            return false;
        }
    }
    return literalEntreEntradas;
}

bool TDBMaskEdit::ValorDigitado(QVariant &valor)
{
    if (ComprimentoFixo() && !SemConteudo()) {
        const QString digitos = Valor().remove(QLatin1Char(' '));
        const QList<int> tamanhos = TamanhosCompletos();
        // Spaces left in unfilled positions are removed first. A digit count outside every
        // complete length is refused, and false keeps the record from being written.
        if (!tamanhos.contains(int(digitos.size()))) {
            MostrarIncompleto(true);
            if (tamanhos.size() == 1) {
                Recusar(QStringLiteral("O campo %1 está incompleto: informe os %2 dígitos ou deixe-o vazio.")
                            .arg(Rotulo())
                            .arg(tamanhos.first()));
            } else {
                // With complete lengths 8, 10 and 11, the message reads "informe 8, 10 ou 11
                // dígitos".
                QStringList n;
                for (int t : tamanhos)
                    n << QString::number(t);
                const QString ultimo = n.takeLast();
                Recusar(QStringLiteral("O campo %1 está incompleto: informe %2 ou %3 dígitos ou deixe-o vazio.")
                            .arg(Rotulo(), n.join(QStringLiteral(", ")), ultimo));
            }
            return false;
        }
    }
    const QString v = Valor();
    valor = v.isEmpty() ? QVariant() : QVariant(v);
    return true;
}

}  // namespace tavu::ui
