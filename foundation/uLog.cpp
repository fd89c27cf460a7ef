#include "foundation/uLog.h"

#include "foundation/Win1252.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace tavu {

namespace {

QString &PastaBase()
{
    static QString pasta;
    return pasta;
}

std::function<QDateTime()> &Relogio()
{
    static std::function<QDateTime()> relogio;
    return relogio;
}

QDateTime Agora()
{
    return Relogio() ? Relogio()() : QDateTime::currentDateTime();
}

QString PastaLogs()
{
    const QString base = PastaBase().isEmpty() ? os::PastaPrograma() : PastaBase();
    return QDir(base).filePath(QStringLiteral("Logs"));
}

// Connection errors may echo a parameter list; a password must never reach the file.
QString SemSenhas(QString texto)
{
    // Most lines name no password at all (an import logs one line per row): the expression runs
    // only on those that could match it.
    if (!texto.contains(QLatin1String("password"), Qt::CaseInsensitive) &&
        !texto.contains(QLatin1String("senha"), Qt::CaseInsensitive))
        return texto;
    static const QRegularExpression re(QStringLiteral("\\b(Password|Senha|SenhaBanco)(\\s*=\\s*)[^\\r\\n;]*"),
                                       QRegularExpression::CaseInsensitiveOption);
    texto.replace(re, QStringLiteral("\\1\\2****"));
    return texto;
}

// One call, one line: a line break inside a message (a statement, a typed value) must not make
// what looks like another entry. Breaks and other control characters are written escaped; tabs stay.
QString NumaLinha(const QString &texto)
{
    // Control characters are U+0000-U+001F and U+007F-U+009F; a line without any is kept as it is.
    const bool limpa = std::none_of(texto.cbegin(), texto.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f);
    });
    if (limpa)
        return texto;
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == QLatin1Char('\n'))
            saida += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            saida += QLatin1String("\\r");
        else if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            saida += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            saida += c;
    }
    return saida;
}

}  // namespace

namespace log {

void DefinirPastaBase(const QString &pasta) { PastaBase() = pasta; }

void DefinirRelogio(std::function<QDateTime()> relogio) { Relogio() = std::move(relogio); }

QString ArquivoDoDia(const QDate &dia)
{
    return QDir(PastaLogs()).filePath(QStringLiteral("TAVU_") + dia.toString(QStringLiteral("ddMMyyyy")) +
                                      QStringLiteral(".txt"));
}

}  // namespace log

void EscreverLog(const QString &mensagem)
{
    EscreverLogLinhas(QStringList{mensagem});
}

void EscreverLogLinhas(const QStringList &mensagens)
{
    if (mensagens.isEmpty())
        return;
    const QString pasta = PastaLogs();
    const QFileInfo infoPasta(pasta);
    if (!infoPasta.isDir()) {
        // One level only: a missing program folder is not invented here.
        // The log names people (owners, CPFs, mothers' names): for the program's user (or group) only.
        if (infoPasta.exists() || !QDir().mkdir(pasta, os::PermissoesPastaReservada()))
            throw ErroES(QStringLiteral("Não foi possível criar a pasta de log %1.").arg(QDir::toNativeSeparators(pasta)));
    }

    const QDateTime agora = Agora();
    const QString carimbo = QStringLiteral(" --- ") + agora.time().toString(QStringLiteral("HH:mm:ss"));
    QByteArray bytes;
    for (const QString &mensagem : mensagens) {
        QString linha = NumaLinha(SemSenhas(mensagem));
        if (!linha.isEmpty())
            linha += carimbo;
        bytes += ParaWin1252(linha);
        bytes += QByteArrayLiteral("\r\n");
    }

    QFile arquivo(log::ArquivoDoDia(agora.date()));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                      os::PermissoesReservadas()))
        throw ErroES(QStringLiteral("Não foi possível abrir o arquivo de log %1: %2")
                         .arg(QDir::toNativeSeparators(arquivo.fileName()), arquivo.errorString()));
    const bool gravou = arquivo.write(bytes) == bytes.size();
    const QString erro = arquivo.errorString();
    arquivo.close();
    if (!gravou)
        throw ErroES(QStringLiteral("Não foi possível gravar no arquivo de log %1: %2")
                         .arg(QDir::toNativeSeparators(arquivo.fileName()), erro));
}

void EscreverLogSemFalhar(const QString &mensagem)
{
    try {
        EscreverLog(mensagem);
    } catch (...) {
        qWarning("%s (o log não pôde ser gravado: %s)", qUtf8Printable(mensagem), qUtf8Printable(ErroAtual()));
    }
}

QString ErroAtual()
{
    try {
        if (const std::exception_ptr atual = std::current_exception())
            std::rethrow_exception(atual);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
    return QString();  // called outside a catch block
}

}  // namespace tavu
