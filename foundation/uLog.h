#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The activity log: one text file per day, Logs/TAVU_ddmmyyyy.txt beside the executable.
namespace tavu {

// Appends `mensagem` + " --- " + hh:mm:ss (just an empty line for an empty message) to today's file,
// creating the Logs folder (one level) and the file when needed. Text is written in Windows-1252 and
// each line ends with CR LF. The value of any "Password=" / "Senha=" entry in the message is masked,
// and line breaks and other control characters (tabs excepted) are written escaped ("\n", "\r",
// "\x1b"), so every line of the file is one entry.
// Raises tavu::ErroES when the folder or the file cannot be created, opened or written; the file
// is closed first.
void EscreverLog(const QString &mensagem);

// Appends several entries with one opening of today's file, each written exactly as EscreverLog
// writes it (masking, " --- " + hh:mm:ss, CR LF), in order. For callers that log thousands of lines
// in a row (the import logs every statement it generates). Same errors as EscreverLog.
void EscreverLogLinhas(const QStringList &mensagens);

// Writes `mensagem` to the log where raising is not an option (a clean-up, an error met while
// another is handled, sign-in): a log that cannot be written is told on standard error instead.
void EscreverLogSemFalhar(const QString &mensagem);

// Inside a catch block: the text of the exception being handled, for the log.
QString ErroAtual();

namespace log {

// Seams for tests: the folder that holds Logs (empty = the executable's folder) and the clock
// (nullptr = the computer's clock).
void DefinirPastaBase(const QString &pasta);
void DefinirRelogio(std::function<QDateTime()> relogio);

// Full name of the log file of `dia` under the current base folder.
QString ArquivoDoDia(const QDate &dia);

}  // namespace log
}  // namespace tavu
