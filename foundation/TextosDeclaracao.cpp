/*
 * Reads the declaration texts from the program folder's Config.ini, falling back key by key to the
 * built-in defaults, and turns the emblem path absolute.
 */
#include "foundation/TextosDeclaracao.h"

#include <QDir>

#include "foundation/Configuracao.h"
#include "platform/os/Sistema.h"

namespace tavu {

TTextosDeclaracao TTextosDeclaracao::Padrao()
{
    TTextosDeclaracao t;
    t.municipio = QStringLiteral("PREFEITURA MUNICIPAL DE ZELMORA");
    t.localAssinatura = QStringLiteral("Zelmora - SP");
    t.sigla = QStringLiteral("PMZ");
    t.lei = QStringLiteral("Lei Complementar Municipal nº 001/2003");
    return t;
}

TTextosDeclaracao LerTextosDeclaracao(const TArquivoIni &ini)
{
    const TTextosDeclaracao padrao = TTextosDeclaracao::Padrao();
    // A value that is blank after trimming counts as missing.
    const auto ler = [&ini](const char *chave, const QString &valorPadrao) {
        const QString v = ini.Ler(QStringLiteral("Declaracao"), QLatin1String(chave)).trimmed();
        return v.isEmpty() ? valorPadrao : v;
    };
    TTextosDeclaracao t;
    t.municipio = ler("Municipio", padrao.municipio);
    // Padrao leaves brasao empty, so without the key it stays empty.
    t.brasao = ler("Brasao", padrao.brasao);
    t.localAssinatura = ler("LocalAssinatura", padrao.localAssinatura);
    t.sigla = ler("Sigla", padrao.sigla);
    t.lei = ler("Lei", padrao.lei);
    return t;
}

TTextosDeclaracao LerTextosDeclaracao(const QString &pastaPrograma)
{
    const QString pasta = pastaPrograma.isEmpty() ? os::PastaPrograma() : pastaPrograma;
    const QString arquivo = ArquivoConfiguracao(pasta);
    // With no configuration file found, nothing is read and every default applies.
    if (arquivo.isEmpty())
        return TTextosDeclaracao::Padrao();
    TTextosDeclaracao t = LerTextosDeclaracao(TArquivoIni(arquivo));
    // A relative path is resolved against the program folder, and an absolute one is kept as is.
    if (!t.brasao.isEmpty())
        t.brasao = QDir(pasta).absoluteFilePath(t.brasao);
    return t;
}

}  // namespace tavu
