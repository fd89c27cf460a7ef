/*
 * Builds and writes the short record of a failed import. LinhasLogFalhaImportacao composes the
 * lines: when it happened, the absolute path of the imported file, the error flattened to one
 * line, the statement counts per table, the skipped rows and the repeated declarations, and then a
 * window of statements, either around the refused one or the last ones generated.
 * GravarLogFalhaImportacao encodes those lines with ParaWin1252 and CRLF endings into a ".tmp~"
 * file beside the path that ArquivoLogFalhaImportacao picks. It then renames that file over the
 * old record, removing the temporary file on any failure.
 */
#include "maintenance/uLogFalhaImportacao.h"

#include "foundation/Win1252.h"
#include "maintenance/uImportacao.h"
#include "platform/os/Sistema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tavu {

namespace {

// A row with a long text would make the record as large as the file it was meant to replace.
QString Limitada(const QString &sentenca)
{
    if (sentenca.size() <= kTamanhoSentencaFalhaImportacao)
        return sentenca;
    // Example with the limit of 16384: a 20000-character statement keeps its first 8192 and last
    // 8192 characters, and the marker reports 3616 omitted.
    const int metade = kTamanhoSentencaFalhaImportacao / 2;
    return sentenca.left(metade) +
           QStringLiteral(" [... %1 caracteres omitidos ...] ").arg(sentenca.size() - 2 * metade) +
           sentenca.right(metade);
}

// One entry per line, whatever the statement holds.
QString NumaLinha(QString texto)
{
    // Line breaks become the two visible characters "\r" and "\n", so one statement never spans
    // several lines of the record.
    texto.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    texto.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return texto;
}

}  // namespace

QString ArquivoLogFalhaImportacao(const QString &arquivoImportado)
{
    // The installation file and every other imported file each get one fixed name in the Logs
    // folder, so each failure replaces the previous record of its kind.
    return QDir(PastaLogsManutencao())
        .filePath(EArquivoInstalacao(arquivoImportado) ? QStringLiteral("TAVU_INST_ERRO.txt")
                                                       : QStringLiteral("TAVU_BKP_ERRO.txt"));
}

QStringList LinhasLogFalhaImportacao(const TFalhaImportacao &falha)
{
    QStringList l;
    // With no statement list the total is zero, and the early return below keeps the null pointer
    // from ever being read.
    const qsizetype total = falha.sentencas ? falha.sentencas->size() : 0;
    l << QStringLiteral("Importação não concluída em %1; nada foi gravado no banco de dados.")
             .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    l << QStringLiteral("Arquivo: ") + QDir::toNativeSeparators(QFileInfo(falha.arquivo).absoluteFilePath());
    l << QStringLiteral("Erro: ") + NumaLinha(falha.erro);
    l << QString();
    l << QStringLiteral("Sentenças geradas: %1").arg(total);
    for (const auto &[tabela, quantidade] : falha.porTabela)
        l << QStringLiteral("  %1: %2").arg(tabela).arg(quantidade);
    for (auto i = falha.ignorados.cbegin(); i != falha.ignorados.cend(); ++i)
        l << QStringLiteral("  %1: %2 registros sem empresa correspondente ignorados").arg(i.key()).arg(i.value());
    if (falha.repetidas > 0)
        l << QStringLiteral("  %1 declarações já existiam no banco de dados e não seriam importadas novamente")
                 .arg(falha.repetidas);
    if (total == 0)
        return l;

    l << QString();
    qsizetype de, ate;
    // The window is centred on the refused statement when its index is valid. Example: refused
    // index 2 of 100 gives de 0 and ate 8, so statements 1 to 8 are printed and nº 3 is marked.
    if (falha.recusada >= 0 && falha.recusada < total) {
        l << QStringLiteral("Sentença recusada: nº %1 de %2, com as %3 anteriores e as %3 seguintes (\">>>\" marca a "
                            "recusada):")
                 .arg(falha.recusada + 1)
                 .arg(total)
                 .arg(kVizinhasFalhaImportacao);
        de = qMax<qsizetype>(0, falha.recusada - kVizinhasFalhaImportacao);
        ate = qMin<qsizetype>(total, falha.recusada + kVizinhasFalhaImportacao + 1);
    } else {
        l << (falha.todasExecutadas ? QStringLiteral("Todas as sentenças foram executadas e a falha veio depois, ao "
                                                     "confirmar a transação; as últimas sentenças:")
                                    : QStringLiteral("A falha veio antes da execução das sentenças; as últimas geradas:"));
        // With no valid refused index, only the last statements appear. Example: a total of 100
        // prints statements 96 to 100, and a total of 3 prints all three. No line is marked,
        // because recusada is out of range.
        de = qMax<qsizetype>(0, total - kVizinhasFalhaImportacao);
        ate = total;
    }
    // Each statement is shortened first and then flattened, so the marker text inserted by
    // Limitada stays on the same line as the statement.
    for (qsizetype i = de; i < ate; ++i)
        l << (i == falha.recusada ? QStringLiteral(">>> ") : QStringLiteral("    ")) + QString::number(i + 1) +
                 QStringLiteral(": ") + NumaLinha(Limitada(falha.sentencas->at(i)));
    return l;
}

bool GravarLogFalhaImportacao(const TFalhaImportacao &falha, QString *caminho, QString *erro)
{
    const QString destino = ArquivoLogFalhaImportacao(falha.arquivo);
    // The path is reported before any writing, so the caller has it even when the write fails.
    if (caminho)
        *caminho = destino;
    const auto falhou = [&](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    QByteArray bytes;
    for (const QString &linha : LinhasLogFalhaImportacao(falha))
        bytes += ParaWin1252(linha) + QByteArrayLiteral("\r\n");

    // Written beside the old record and renamed over it.
    const QString temporario = destino + QStringLiteral(".tmp~");
    QFile f(temporario);
    // Truncate discards any ".tmp~" file left over from an earlier failed attempt.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, os::PermissoesReservadas()))
        return falhou(f.errorString());
    const bool gravou = f.write(bytes) == bytes.size() && f.flush();
    // The reason is read while the file is still open. The check below also looks at f.error()
    // after close(), so an error raised while closing still counts as a failure.
    const QString motivo = f.errorString();
    f.close();
    if (!gravou || f.error() != QFileDevice::NoError) {
        QFile::remove(temporario);
        return falhou(motivo);
    }
    // POSIX rename replaces the destination in a single step, so a reader sees either the whole
    // old record or the whole new one.
    if (::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0) {
        // errno is read before QFile::remove, which could overwrite errno.
        const QString texto = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporario);
        return falhou(texto);
    }
    return true;
}

}  // namespace tavu
