/*
 * Provides the filesystem and database helpers the tests share. Paths come from build-time macros,
 * and the delivered TAVU.FDB can be copied into a test folder. isql-fb runs scripts that create a
 * database from DDL or change an existing one, and BancoModelo builds one template database and
 * hands out numbered copies of it. DiscoPequeno mounts a size-limited tmpfs when running as root.
 * Failures of isql-fb and of copying the delivered database end the test program through qFatal
 * instead of returning an error.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace tavu::teste {

QString PastaProgramaConstruido() { return QStringLiteral(TAVU_PROGRAM_DIR); }

QString PastaFontes() { return QStringLiteral(TAVU_SOURCE_DIR); }

// The destination is removed first because QFile::copy does not overwrite. The copy is left
// readable by everyone and writable only by its owner.
QString CopiarBancoEntregue(const QString &pasta, const QString &nome)
{
    const QString origem = PastaProgramaConstruido() + QStringLiteral("/TAVU.FDB");
    const QString destino = QDir(pasta).filePath(nome);
    QFile::remove(destino);
    if (!QFile::copy(origem, destino))
        qFatal("could not copy %s to %s", qPrintable(origem), qPrintable(destino));
    QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return destino;
}

// Runs isql-fb with the script on standard input and waits up to five minutes. The run counts as
// failed on a non-zero exit code or when the output contains "Statement failed" or "SQLSTATE", and
// the test program then aborts. Returns the merged output.
static QString isql(const QStringList &args, const QString &script)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ISQL_FB), args);
    if (!p.waitForStarted())
        qFatal("isql-fb did not start");
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(300000);
    const QString out = QString::fromUtf8(p.readAll());
    if (p.exitCode() != 0 || out.contains(QLatin1String("Statement failed")) || out.contains(QLatin1String("SQLSTATE")))
        qFatal("isql-fb failed: %s", qPrintable(out));
    return out;
}

// No database is given on the command line, because the script's CREATE DATABASE makes the
// connection. -ch UTF8 sets the client character set used to read the script, while the new
// database stores WIN1252 by default; -b stops at the first error. Returns arquivo unchanged.
QString CriarBanco(const QString &arquivo, const QString &ddl)
{
    QFile::remove(arquivo);
    QString script = QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                    "DEFAULT CHARACTER SET WIN1252;\n")
                         .arg(arquivo);
    script += ddl;
    script += QStringLiteral("\nCOMMIT;\n");
    isql({QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-b")}, script);
    return arquivo;
}

// Appends COMMIT so the script's changes persist once isql-fb exits.
QString ExecutarIsql(const QString &arquivo, const QString &script)
{
    return isql({QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-b"),
                 QStringLiteral("-u"), QStringLiteral("SYSDBA"), arquivo},
                script + QStringLiteral("\nCOMMIT;\n"));
}

QStringList ParametrosBanco(const QString &arquivo)
{
    return {QStringLiteral("DataBase=") + arquivo, QStringLiteral("User_Name=SYSDBA")};
}

// Returns false only when the temporary folder is missing; a DDL error aborts inside CriarBanco
// instead.
bool BancoModelo::Criar(const QString &ddl)
{
    if (!m_dir.isValid())
        return false;
    m_modelo = CriarBanco(m_dir.filePath(QStringLiteral("MODELO.FDB")), ddl);
    return true;
}

// Expects Criar to have run first. The counter is increased before use, so prefix "T" yields
// T1.FDB, then T2.FDB. Returns an empty string when the copy fails.
QString BancoModelo::Copia(const QString &prefixo)
{
    const QString arquivo = m_dir.filePath(QStringLiteral("%1%2.FDB").arg(prefixo).arg(++m_numero));
    return QFile::copy(m_modelo, arquivo) ? arquivo : QString();
}

// Mounting needs an effective user id of 0. When a step fails, m_motivo explains why the test is
// skipped, and m_montado stays false, so the destructor does nothing.
DiscoPequeno::DiscoPequeno(const QString &tamanho) : m_pasta(m_dir.filePath(QStringLiteral("disco")))
{
    if (::geteuid() != 0) {
        m_motivo = QStringLiteral("Mounting a small tmpfs needs root; not tested here.");
        return;
    }
    if (!QDir().mkpath(m_pasta) ||
        QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=") + tamanho, QStringLiteral("tmpfs"), m_pasta}) != 0) {
        m_motivo = QStringLiteral("This machine does not allow mounting a tmpfs; not tested here.");
        return;
    }
    m_montado = true;
}

// Uses a lazy unmount (-l) so files still open on the tmpfs do not make the unmount fail.
DiscoPequeno::~DiscoPequeno()
{
    if (m_montado)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_pasta});
}

}  // namespace tavu::teste
