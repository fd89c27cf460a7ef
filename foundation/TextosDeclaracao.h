#pragma once
#include <QString>

namespace tavu {

class TArquivoIni;

// The municipality's texts on the printed declaration: Config.ini section [Declaracao].
// A missing or empty key takes the default below.
struct TTextosDeclaracao
{
    QString municipio;        // Municipio: first line of the page header
    QString brasao;           // Brasao: image file of the header's emblem (relative to the program
                              // folder); empty or unreadable: the emblem drawn by the program
    QString localAssinatura;  // LocalAssinatura: city and state before the date of signing
    QString sigla;            // Sigla: initials after "ASSINATURA AUTORIZADA "
    QString lei;              // Lei: the law cited at the end of the declaration of responsibility

    static TTextosDeclaracao Padrao();
};

TTextosDeclaracao LerTextosDeclaracao(const TArquivoIni &ini);
// From the Config.ini that the program reads (`pastaPrograma` empty: the executable's folder); the
// emblem's path comes back absolute.
TTextosDeclaracao LerTextosDeclaracao(const QString &pastaPrograma = QString());

}  // namespace tavu
