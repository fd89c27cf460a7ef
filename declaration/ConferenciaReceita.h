#pragma once
#include <QChar>
#include <QList>
#include <QString>

// The comparison of the declarations with the loaded slice of the Receita Federal's CNPJ register:
// one statement the engine runs whole, one row per finding.
namespace tavu::receita {

// A kind of finding: its letter (the TP_ACHADO of the rows) and how the screen names it.
struct TTipoAchado
{
    QChar letra;
    QString descricao;
};

// The kinds in screen order:
//  A  establishment active at the Receita in the municipality with no declaration of its CNPJ;
//  B  declaration whose CNPJ is baixada, inapta, suspensa or nula at the Receita (with the date);
//  C  principal activity different, or a secondary activity on one side only;
//  D  CEP or number of the premises different;
//  E  MEI/ME/EPP of the declaration different from the Receita's (Simples/MEI option and porte);
//  F  declaration with a CNPJ the loaded register does not hold.
const QList<TTipoAchado> &TiposAchado();

// The whole statement: TP_ACHADO, DS_TIPO, NR_CNPJ, NM_RAZAO_SOCIAL, DS_DETALHE, DT_SITUACAO,
// ID_EMPRESA (null for kind A), ordered by kind and CNPJ. `condicao` (SQL over the alias "A" of
// those columns, may be empty) narrows it.
QString SQLConferencia(const QString &condicao = QString());

}  // namespace tavu::receita
