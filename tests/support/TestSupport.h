#pragma once
#include <QString>
#include <QStringList>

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

}  // namespace tavu::teste
