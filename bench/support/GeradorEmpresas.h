#pragma once
#include <QString>
#include <functional>
#include <vector>

// Data generator shared by the benchmarks: declarations shaped like the delivered TB_EMPRESA.
namespace tavu::bench {

// Copies the delivered TAVU.FDB into `pasta` (as TAVU.FDB) and inserts `linhas` rows into TB_EMPRESA.
// Returns the database path. The file is left closed, so another process (isql-fb) can open it.
QString CriarBancoComEmpresas(const QString &pasta, int linhas);

// Inserts `linhas` TB_EMPRESA rows (keys from `primeiraChave` on) into an existing database, in one
// transaction with one prepared statement. Values follow each column's type and size, read from the
// catalogue, so the generator keeps up with the table's definition.
void GerarEmpresas(const QString &arquivo, int linhas, int primeiraChave = 1);

// The benchmarks' common command line `[rows [database]]`: the database named second (relative to the
// current directory), else a fresh copy in `pasta` generated with `linhas` rows (timed on stdout).
QString BancoDaLinhaDeComando(int argc, char **argv, const QString &pasta, int linhas);

// A database with `linhas` generated declarations kept between runs (generating a million takes
// minutes): TAVU.FDB in a folder of the temporary directory named by the count, made on first use
// (timed on stdout). Benchmarks only read it.
QString BancoEmCache(int linhas);

// The same kept folder for another generator: `nome` names it (with the count), and `gerar` makes
// TAVU.FDB in the folder it is given; a run cut short leaves nothing that a later run would take.
QString BancoEmCache(const QString &nome, int linhas, const std::function<void(const QString &pasta)> &gerar);

// Seconds isql-fb takes to run the script file `script` on the database `arquivo` (output discarded);
// ends the program when isql-fb fails.
double TempoIsql(const QString &arquivo, const QString &script);

// Peak resident memory of this process so far, in MiB.
double PicoMemoriaMiB();

// The benchmarks run without a screen unless QT_QPA_PLATFORM names one; call before QApplication.
void SemTelaPorPadrao();

// The first command-line argument as a whole number, or `padrao` when there is none.
int NumeroDaLinhaDeComando(int argc, char **argv, int padrao);

// Writes `sql` as a one-statement isql script `arquivo`; ends the program when it cannot.
void EscreverScript(const QString &arquivo, const QString &sql);

// The median of the samples (0 for none).
double Mediana(std::vector<double> amostras);

}  // namespace tavu::bench
