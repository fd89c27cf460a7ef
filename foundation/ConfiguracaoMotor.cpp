#include "foundation/ConfiguracaoMotor.h"

#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString ErroGravar(const QString &arquivo, const QString &causa)
{
    return QStringLiteral("Não foi possível gravar o arquivo de configuração do banco de dados %1: %2")
        .arg(QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()), causa);
}

QString FaltaEspaco(const QString &pasta, qint64 necessario)
{
    return QStringLiteral("Não há espaço livre no disco da pasta %1 para preparar o arquivo de configuração do "
                          "banco de dados: são necessários pelo menos %2 KB livres. Libere espaço nesse disco "
                          "e abra o programa novamente.")
        .arg(QDir::toNativeSeparators(pasta))
        .arg((necessario + 1023) / 1024);
}

// Writes `texto` to a new file beside `arquivo` and renames it over `arquivo` only once every byte
// is written and on the disk: on any failure (a full disk above all) the old file stays as it was
// and the new one is removed. A buffered writer would report such a failure only after renaming an
// empty file over the good one.
void GravarSubstituindo(const QString &arquivo, const QByteArray &texto)
{
    // A link is followed, so that the file it names is the one replaced.
    const QFileInfo info(QFileInfo(arquivo).isSymLink() ? QFileInfo(arquivo).canonicalFilePath() : arquivo);
    const QString pasta = info.absolutePath();
    // The new file takes whole blocks of its own besides the old one.
    const qint64 necessario = texto.size() + 64 * 1024;
    QStorageInfo disco(pasta);
    disco.refresh();
    if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < necessario)
        throw ErroES(FaltaEspaco(pasta, necessario));

    struct stat antigo {};
    const QByteArray destino = QFile::encodeName(info.absoluteFilePath());
    if (::stat(destino.constData(), &antigo) != 0)
        throw ErroES(ErroGravar(arquivo, QString::fromLocal8Bit(std::strerror(errno))));
    QByteArray modelo = QFile::encodeName(pasta) + "/.firebird.conf.XXXXXX";
    const int fd = ::mkstemp(modelo.data());
    if (fd < 0)
        throw ErroES(errno == ENOSPC || errno == EDQUOT ? FaltaEspaco(pasta, necessario)
                                                        : ErroGravar(arquivo, QString::fromLocal8Bit(std::strerror(errno))));
    const auto desistir = [&](int erro) {
        ::close(fd);
        ::unlink(modelo.constData());
        throw ErroES(erro == ENOSPC || erro == EDQUOT ? FaltaEspaco(pasta, necessario)
                                                      : ErroGravar(arquivo, QString::fromLocal8Bit(std::strerror(erro))));
    };
    qsizetype feito = 0;
    while (feito < texto.size()) {
        const ssize_t n = ::write(fd, texto.constData() + feito, size_t(texto.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            desistir(n < 0 ? errno : ENOSPC);
        feito += n;
    }
    if (::fchmod(fd, antigo.st_mode & 07777) != 0)
        desistir(errno);
    if (::fsync(fd) != 0)
        desistir(errno);
    if (::close(fd) != 0) {
        const int erro = errno;
        ::unlink(modelo.constData());
        throw ErroES(erro == ENOSPC || erro == EDQUOT ? FaltaEspaco(pasta, necessario)
                                                      : ErroGravar(arquivo, QString::fromLocal8Bit(std::strerror(erro))));
    }
    if (::rename(modelo.constData(), destino.constData()) != 0) {
        const int erro = errno;
        ::unlink(modelo.constData());
        throw ErroES(ErroGravar(arquivo, QString::fromLocal8Bit(std::strerror(erro))));
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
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

    const QByteArray novo = TrocarMarcador(original, QFile::encodeName(pasta));
    // Nothing to replace (every start after the first): no write at all, so that a full disk or a
    // read-only folder cannot harm a file that is already right.
    if (novo == original)
        return;
    GravarSubstituindo(f.fileName(), novo);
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
