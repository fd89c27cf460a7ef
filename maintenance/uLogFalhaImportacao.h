#pragma once
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The record of a failed import. A failed import writes nothing to the database, and the
// installation import is tried again at every start: logging every statement of each try (tens of
// megabytes for a large office) would fill the disk. A failure keeps instead one short file per
// kind of import in Logs, replaced at every failure: the error, the statements generated per
// table, and the refused statement with a few of its neighbours.
namespace tavu {

// Statements kept on each side of the refused one.
inline constexpr int kVizinhasFalhaImportacao = 5;
// Longest statement text kept whole; a longer one keeps its beginning and its end.
inline constexpr int kTamanhoSentencaFalhaImportacao = 16 * 1024;

struct TFalhaImportacao
{
    QString arquivo;                     // the earlier file, as the clerk chose it
    QString erro;                        // why it failed (the engine's text, or ours)
    const QStringList *sentencas = nullptr;  // every statement generated, in order
    qsizetype recusada = -1;             // index of the refused one, or -1
    bool todasExecutadas = false;        // with -1: every statement ran, what followed failed (the commit)
    QList<QPair<QString, int>> porTabela;  // statements generated per table, in table order
    QMap<QString, int> ignorados;        // child rows skipped for want of their company
    int repetidas = 0;                   // declarations already in the database, left out
};

// Logs/TAVU_INST_ERRO.txt for the installation file, Logs/TAVU_BKP_ERRO.txt for any other.
QString ArquivoLogFalhaImportacao(const QString &arquivoImportado);

// The text of the record, one entry per line.
QStringList LinhasLogFalhaImportacao(const TFalhaImportacao &falha);

// Writes the record over the previous one of the same kind (in one step: the old record stays
// whole until the new one is complete). False, with `erro`, when it could not be written (a full
// disk): the import's failure is still told, only the record is missing.
bool GravarLogFalhaImportacao(const TFalhaImportacao &falha, QString *caminho = nullptr, QString *erro = nullptr);

}  // namespace tavu
