#include "foundation/PastaPrograma.h"

#include "foundation/Configuracao.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace tavu {

namespace {

const QString kBanco = QStringLiteral("TAVU.FDB");

QString Nativo(const QString &caminho) { return QDir::toNativeSeparators(caminho); }

bool MesmoConteudo(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    return fa.readAll() == fb.readAll();
}

// Copies `origem` to `destino` through a file beside it, so that `destino` is either missing or
// whole (a database copy cut short would otherwise be taken for the user's database at the next
// start). Without `substituir`, a `destino` that appeared meanwhile (another start of the program
// on the same folder) is kept.
void Copiar(const QString &origem, const QString &destino, QFileDevice::Permissions permissoes, bool substituir)
{
    const QString temporario = destino + QStringLiteral(".novo~");
    QFile::remove(temporario);
    QFile fonte(origem);
    if (!fonte.copy(temporario)) {
        QFile::remove(temporario);
        throw ErroES(QStringLiteral("Não foi possível copiar %1 para %2: %3")
                         .arg(Nativo(origem), Nativo(destino), fonte.errorString()));
    }
    QFile::setPermissions(temporario, permissoes);
    const QByteArray de = QFile::encodeName(temporario), para = QFile::encodeName(destino);
    const int feito = substituir ? ::rename(de.constData(), para.constData()) : ::link(de.constData(), para.constData());
    const int erro = errno;
    if (feito != 0 || !substituir)
        QFile::remove(temporario);
    if (feito != 0 && !(erro == EEXIST && !substituir))
        throw ErroES(QStringLiteral("Não foi possível gravar %1: %2").arg(Nativo(destino), QString::fromLocal8Bit(std::strerror(erro))));
}

void CriarPasta(const QString &pasta, QFileDevice::Permissions permissoes)
{
    if (QFileInfo(pasta).isDir())
        return;
    const QString acima = QFileInfo(pasta).absolutePath();
    if (!QDir().mkpath(acima) || (!QDir().mkdir(pasta, permissoes) && !QFileInfo(pasta).isDir()))
        throw ErroES(QStringLiteral("Não foi possível criar a pasta %1.").arg(Nativo(pasta)));
}

QString PastaDoUsuario()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/TAVU"));
}

}  // namespace

TArquivosEntregues TArquivosEntregues::DoExecutavel(const QString &pastaExecutavel)
{
    return {pastaExecutavel, QDir::cleanPath(pastaExecutavel + QStringLiteral("/../../share/tavu"))};
}

bool TArquivosEntregues::Instalado() const
{
    return !QFileInfo::exists(QDir(pastaExecutavel).filePath(kBanco)) &&
           QFileInfo(QDir(pastaDados).filePath(kBanco)).isFile();
}

TPastaPrograma EscolherPastaPrograma(const TArquivosEntregues &entregues, const QString &configuracaoMaquina)
{
    if (!entregues.Instalado())
        return {};
    const QString compartilhada = TArquivoIni(configuracaoMaquina).Ler(QStringLiteral("Config"), QStringLiteral("PastaPrograma"));
    if (!compartilhada.isEmpty())
        return {QDir::cleanPath(compartilhada), true};
    return {PastaDoUsuario(), false};
}

void PrepararPastaPrograma(const QString &pasta, const TArquivosEntregues &entregues)
{
    CriarPasta(pasta, os::PermissoesPastaReservada());
    const QDir destino(pasta), programa(entregues.pastaExecutavel), dados(entregues.pastaDados);
    const auto copiarSeFaltar = [&](const QDir &origem, const QString &nome, QFileDevice::Permissions permissoes) {
        if (!QFileInfo::exists(destino.filePath(nome)))
            Copiar(origem.filePath(nome), destino.filePath(nome), permissoes, false);
    };
    const auto copiarSeDiferente = [&](const QDir &origem, const QString &nome, QFileDevice::Permissions permissoes) {
        if (!MesmoConteudo(origem.filePath(nome), destino.filePath(nome)))
            Copiar(origem.filePath(nome), destino.filePath(nome), permissoes, true);
    };
    const QFileDevice::Permissions leitura =
        os::PermissoesReservadas() | QFileDevice::ReadGroup | QFileDevice::ReadOther;

    copiarSeFaltar(dados, kBanco, os::PermissoesReservadas());
    copiarSeFaltar(programa, QStringLiteral("firebird.conf"), os::PermissoesReservadas());
    copiarSeDiferente(dados, QStringLiteral("Config.ini.exemplo"), leitura);
    CriarPasta(destino.filePath(QStringLiteral("intl")), os::PermissoesPastaReservada());
    copiarSeDiferente(programa, QStringLiteral("intl/libfbintl.so"), leitura);
    copiarSeDiferente(programa, QStringLiteral("intl/fbintl.conf"), leitura);
    CriarPasta(destino.filePath(QStringLiteral("tmp")), os::PermissoesPastaReservada());
}

void AbrirPastaPrograma()
{
    const TArquivosEntregues entregues = TArquivosEntregues::DoExecutavel(QCoreApplication::applicationDirPath());
    const TPastaPrograma escolhida = EscolherPastaPrograma(entregues);
    if (escolhida.pasta.isEmpty())
        return;
    // What one user of a shared folder writes (database, engine locks, log) the others must write too.
    if (escolhida.compartilhada)
        ::umask(S_IWOTH | S_IROTH | S_IXOTH);
    os::DefinirPastaPrograma(escolhida.pasta, escolhida.compartilhada);
    PrepararPastaPrograma(escolhida.pasta, entregues);
    if (!QDir::setCurrent(escolhida.pasta))
        throw ErroES(QStringLiteral("Não foi possível abrir a pasta %1.").arg(Nativo(escolhida.pasta)));
    // The engine's default lock folder (/tmp/firebird) belongs to the Firebird server's group when
    // the server is installed; the processes sharing a database file meet in its folder's tmp
    // instead. Every other process opening the file must be given the same one.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(QDir(escolhida.pasta).filePath(QStringLiteral("tmp"))));
}

}  // namespace tavu
