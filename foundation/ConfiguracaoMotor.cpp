#include "foundation/ConfiguracaoMotor.h"

#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavu {

namespace {

QString Nome(const QFile &f)
{
    return QDir::toNativeSeparators(QFileInfo(f.fileName()).absoluteFilePath());
}

// Byte-wise, so that whatever else the file holds goes back untouched.
QByteArray TrocarMarcador(const QByteArray &texto, const QByteArray &pasta)
{
    static const QByteArray marcador = QByteArrayLiteral("$dir");
    QByteArray saida;
    saida.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        if (i + marcador.size() <= texto.size() &&
            texto.mid(i, marcador.size()).compare(marcador, Qt::CaseInsensitive) == 0) {
            saida += pasta;
            i += marcador.size();
        } else {
            saida += texto.at(i++);
        }
    }
    return saida;
}

}  // namespace

void AjustarConfiguracaoMotor(const QString &arquivo, const QString &pastaPrograma)
{
    QString pasta = QDir::toNativeSeparators(pastaPrograma.isEmpty() ? os::PastaPrograma() : pastaPrograma);
    if (!pasta.endsWith(QDir::separator()))
        pasta += QDir::separator();

    QFile f(arquivo);
    if (!QFileInfo(f).exists())
        throw ErroES(QStringLiteral("O arquivo de configuração do banco de dados %1 não foi encontrado.").arg(Nome(f)));
    if (!f.open(QIODevice::ReadOnly) || QFileInfo(f).isDir())
        throw ErroES(QStringLiteral("Não foi possível ler o arquivo de configuração do banco de dados %1: %2")
                         .arg(Nome(f), f.errorString()));
    const QByteArray original = f.readAll();
    const bool leu = f.error() == QFileDevice::NoError;
    const QString erroLeitura = f.errorString();
    f.close();
    if (!leu)
        throw ErroES(QStringLiteral("Não foi possível ler o arquivo de configuração do banco de dados %1: %2")
                         .arg(Nome(f), erroLeitura));

    // The engine reads an empty file as "all defaults" and gives no sign of it: stop here instead.
    if (original.trimmed().isEmpty())
        throw ErroES(QStringLiteral("O arquivo de configuração do banco de dados %1 está vazio. "
                                    "Reinstale o programa ou restaure o arquivo.").arg(Nome(f)));

    // Written beside the file and renamed over it: a crash leaves the old file or the new one,
    // never a half-written or empty one.
    const QByteArray novo = TrocarMarcador(original, QFile::encodeName(pasta));
    QSaveFile destino(f.fileName());
    if (!destino.open(QIODevice::WriteOnly))
        throw ErroES(QStringLiteral("Não foi possível gravar o arquivo de configuração do banco de dados %1: %2")
                         .arg(Nome(f), destino.errorString()));
    if (destino.write(novo) != novo.size() || !destino.commit())
        throw ErroES(QStringLiteral("Não foi possível gravar o arquivo de configuração do banco de dados %1: %2")
                         .arg(Nome(f), destino.errorString()));
}

bool ApontarMotorParaPasta(const QString &pasta)
{
    // The engine loads intl/libfbintl.so from under its root, and only a real copy: a link into the
    // system folder resolves to a name the engine does not recognise.
    const QFileInfo modulo(QDir(pasta).filePath(QStringLiteral("intl/libfbintl.so")));
    if (!modulo.isFile() || modulo.isSymLink())
        return false;
    qputenv("FIREBIRD", QFile::encodeName(QDir::toNativeSeparators(pasta)));
    return true;
}

}  // namespace tavu
