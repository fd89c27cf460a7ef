#pragma once
// Inside of the printed declaration: what the print command prepares and the layout reads.
#include <QDate>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>

#include "foundation/TextosDeclaracao.h"
#include "platform/db/DB.h"
#include "platform/report/Relatorio.h"

namespace tavu {

struct TEstadoRelTAVU
{
    // The declaration's row as texts by column name (upper case; the first of a repeated name).
    QHash<QString, QString> empresa;
    QString Empresa(const QString &coluna) const { return empresa.value(coluna); }

    // Detail pipelines, re-read at every print.
    db::TSQLQuery qrProprietario, qrAtividade, qrAtuacao, qrPrincipal, qrModulo;

    // What the print command sets anew at every print.
    QString titulo = QStringLiteral("ZELMORA - TAVU");
    QString tituloProprietario, tituloDeclaracao, tituloDocumentos, tituloParecer;
    bool temContador = false;
    bool mostrarSecundarias = false;
    QString atividadePrincipal;
    QDate dataAssinatura;

    TTextosDeclaracao textos;
    QImage brasao;  // the installation's emblem image; null: the drawn one
};

// Builds the declaration's report; its texts and sections read `estado` whenever it is laid out.
std::unique_ptr<report::Relatorio> MontarRelTAVU(TEstadoRelTAVU &estado);

// A stored value as the form prints it: amounts with the Brazilian decimal comma, display forms of
// an empty value (nothing but punctuation) as nothing.
QString TextoImpresso(const QString &coluna, const QVariant &valor, const QString &texto);
// Text of a field of a detail pipeline's current row, as printed.
QString TextoCampo(const db::TDataSet &ds, const QString &coluna);

}  // namespace tavu
