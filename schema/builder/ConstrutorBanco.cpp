// Builds the delivered database: creates the file with isql-fb from ddl.sql,
// then loads the delivered contents.
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cl;
    cl.addOption({QStringLiteral("schema"), QStringLiteral("schema folder"), QStringLiteral("dir")});
    cl.addOption({QStringLiteral("out"), QStringLiteral("database file to create"), QStringLiteral("file")});
    cl.process(app);
    const QString schema = cl.value(QStringLiteral("schema"));
    const QString out = QFileInfo(cl.value(QStringLiteral("out"))).absoluteFilePath();

    QFile ddl(QDir(schema).filePath(QStringLiteral("ddl.sql")));
    if (!ddl.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(ddl.fileName()));
        return 1;
    }
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral(ISQL_FB), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8")});
    isql.waitForStarted();
    isql.write(QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n")
                   .arg(tmp).toUtf8());
    isql.write(ddl.readAll());
    isql.write("\nCOMMIT;\n");
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const QByteArray log = isql.readAll();
    if (isql.exitCode() != 0 || log.contains("Statement failed")) {
        std::fprintf(stderr, "%s\n", log.constData());
        return 1;
    }
    QFile::remove(out);
    return QFile::rename(tmp, out) ? 0 : 1;
}
