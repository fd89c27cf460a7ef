#pragma once
#include <QString>
#include <QStringList>

// Builds database files as earlier releases of TAVU left them, filled with synthetic
// declarations, for the import tests and benchmarks.
namespace tavu::teste {

struct BancoAnterior
{
    // Structure of the file: "1.0.0", "1.1.0", "1.1.3" or "atual" (today's columns).
    QString estrutura = QStringLiteral("1.1.3");
    // NR_VERSAO written in the module row; empty means the same text as `estrutura`.
    QString versao;
    // A "1.0.0" structure that already carries TB_EMPRESA_CNAE.CD_SEQUENCIA.
    bool comSequencia = false;

    int empresas = 0;
    int proprietariosPorEmpresa = 2;
    int atividadesPorEmpresa = 3;
    int atuacoesPorEmpresa = 2;
    // First ID_EMPRESA / ID_PROPRIETARIO / CD_SEQUENCIA used by the synthetic rows.
    int primeiraEmpresa = 1;
    int primeiroProprietario = 1;
    int primeiraSequencia = 1;
};

// Statements (each ended by ';') that create the tables of such a file: TB_MODULO, the
// declaration tables and their generators.
QString DDLBancoAnterior(const BancoAnterior &b);

// Creates `arquivo` (replacing it) with isql-fb, writes the module row and `b.empresas`
// declarations with their owners, activities and forms of operation in one transaction.
// Returns the full path. Aborts the test program on any failure.
QString CriarBancoAnterior(const QString &arquivo, const BancoAnterior &b = {});

// Adds the synthetic declarations to an existing file (same rules as CriarBancoAnterior).
// With `comSequencia` false no CD_SEQUENCIA is written.
void PreencherBancoAnterior(const QString &arquivo, const BancoAnterior &b);

}  // namespace tavu::teste
