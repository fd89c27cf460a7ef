/*
 * Folds accented letters to plain ones, and can also drop symbols. Dobras builds its letter table
 * once, on first use. RemoverAcentos composes the text to NFC, replaces each listed character, and
 * with `remover` drops characters found in Simbolos. "São Paulo!" with `remover` gives "Sao
 * Paulo".
 */
#include "declaration/RemoverAcentos.h"

#include <QHash>

namespace tavu {

namespace {

const QHash<QChar, QChar> &Dobras()
{
    static const QHash<QChar, QChar> tabela = [] {
        QHash<QChar, QChar> t;
        // Maps every character of `de` to the same plain letter.
        auto mapear = [&t](const QString &de, char para) {
            for (QChar c : de)
                t.insert(c, QLatin1Char(para));
        };
        mapear(QStringLiteral("áàãâä"), 'a');
        mapear(QStringLiteral("ÁÀÃÂÄ"), 'A');
        mapear(QStringLiteral("éè"), 'e');
        mapear(QStringLiteral("ÉÈ"), 'E');
        mapear(QStringLiteral("íì"), 'i');
        mapear(QStringLiteral("ÍÌ"), 'I');
        mapear(QStringLiteral("óòöõô"), 'o');
        mapear(QStringLiteral("ÓÒÖÕÔ"), 'O');
        mapear(QStringLiteral("úùü"), 'u');
        mapear(QStringLiteral("ÚÙÜ"), 'U');
        mapear(QStringLiteral("ç"), 'c');
        mapear(QStringLiteral("Ç"), 'C');
        mapear(QStringLiteral("ñ"), 'n');
        mapear(QStringLiteral("Ñ"), 'N');
        return t;
    }();
    return tabela;
}

const QString &Simbolos()
{
    static const QString s = QStringLiteral("<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£Øƒªº¿®½¼ßµþýÝ");
    return s;
}

}  // namespace

QString RemoverAcentos(const QString &texto, bool remover)
{
    QString resultado;
    resultado.reserve(texto.size());
    const auto &dobras = Dobras();
    // "E" + combining acute is "É" once composed: folded like the typed letter.
    for (QChar c : texto.normalized(QString::NormalizationForm_C)) {
        const auto it = dobras.constFind(c);
        const QChar d = it == dobras.constEnd() ? c : *it;
        // The symbol test runs on the folded character, so a folded letter is never dropped.
        if (remover && Simbolos().contains(d))
            continue;
        resultado.append(d);
    }
    return resultado;
}

}  // namespace tavu
