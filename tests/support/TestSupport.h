#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Helpers shared by the test programs: real Firebird databases in temporary folders.
namespace tavu::teste {

// Folder of the built program (executable, firebird.conf, delivered TAVU.FDB).
QString PastaProgramaConstruido();

// Root of the source tree (fixtures live in tests/fixtures).
QString PastaFontes();

// Copies the delivered TAVU.FDB into `pasta` as `nome`; returns the full path.
QString CopiarBancoEntregue(const QString &pasta, const QString &nome = QStringLiteral("TAVU.FDB"));

// Creates a new database file (dialect 3, WIN1252) and runs `ddl` on it with isql-fb.
// `ddl` is a script of statements each ended by ';'. Returns the full path.
QString CriarBanco(const QString &arquivo, const QString &ddl = QString());

// Runs a script with isql-fb on an existing database; returns isql's output, fails the test on error.
QString ExecutarIsql(const QString &arquivo, const QString &script);

// Connection parameters of the embedded engine on `arquivo`, as SYSDBA.
QStringList ParametrosBanco(const QString &arquivo);

// A database built once from a script in a temporary folder, copied afresh for each case.
class BancoModelo
{
public:
    // Builds the model (see CriarBanco); false when the temporary folder could not be made.
    bool Criar(const QString &ddl);
    // A new copy of the model, "<prefixo><n>.FDB" beside it; empty when the copy failed.
    QString Copia(const QString &prefixo);

private:
    QTemporaryDir m_dir;
    QString m_modelo;
    int m_numero = 0;
};

// A small tmpfs of `tamanho` ("256k", "32m") mounted in a temporary folder, for the tests of a
// full disk; unmounted when it goes. Mounting needs root: when it cannot be done, Motivo() says
// why, for the test to skip.
class DiscoPequeno
{
public:
    explicit DiscoPequeno(const QString &tamanho);
    ~DiscoPequeno();
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    bool Montado() const { return m_montado; }
    QString Motivo() const { return m_motivo; }
    const QString &Pasta() const { return m_pasta; }

private:
    QTemporaryDir m_dir;
    QString m_pasta;
    QString m_motivo;
    bool m_montado = false;
};

}  // namespace tavu::teste
