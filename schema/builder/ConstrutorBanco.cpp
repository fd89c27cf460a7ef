// Builds the delivered database: creates the file with isql-fb from ddl.sql, then loads the fixed
// contents (conteudo.sql), the ADMIN password and the CSV catalogues of data/ through Qt SQL, in one
// transaction. The file appears under its final name only when everything succeeded.
#include "foundation/uCrypt.h"
#include "platform/os/Erro.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>
#include <cstdio>

namespace {

using tavu::Erro;

// The initial password of ADMIN; the sample Config.ini signs in with it.
const QString kSenhaInicialAdmin = QStringLiteral("pqrwz");

// Reads the whole file as UTF-8; a file that cannot be opened throws Erro with the path and Qt's
// reason.
QString LerTexto(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("não foi possível ler %1: %2").arg(arquivo, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// A text as a string literal of isql: single quotes, inner quotes doubled. Not db::LiteralSQL:
// CREATE DATABASE takes a plain literal, not the ASCII_CHAR(n) || ... expression that one writes
// for control characters, and the builder does not link the data layer.
QString LiteralIsql(const QString &texto)
{
    // Example: a path such as O'Brien.fdb becomes 'O''Brien.fdb'.
    QString r = texto;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

void CriarArquivo(const QString &arquivo, const QString &ddl)
{
    QProcess isql;
    // Merging the channels puts isql's error messages in the same log that is checked after it
    // exits.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral(ISQL_FB),
               {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8")});
    if (!isql.waitForStarted())
        throw Erro(QStringLiteral("isql-fb não iniciou: %1").arg(isql.errorString()));
    // The text is written as UTF-8, matching the -ch UTF8 connection character set given above.
    isql.write(QStringLiteral("SET SQL DIALECT 3;\n"
                              "CREATE DATABASE %1 USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n")
                   .arg(LiteralIsql(arquivo))
                   .toUtf8());
    isql.write(ddl.toUtf8());
    isql.write("\nCOMMIT;\n");
    // Closing stdin ends isql's input, so it runs the script and exits; waitForFinished(-1) waits
    // with no time limit.
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const QByteArray log = isql.readAll();
    // isql can report a failed statement without a failing exit code, so the merged output is also
    // searched for "Statement failed" and "SQLSTATE".
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || log.contains("Statement failed")
        || log.contains("SQLSTATE"))
        throw Erro(QStringLiteral("isql-fb falhou ao criar %1:\n%2").arg(arquivo, QString::fromUtf8(log)));
}

// Splits a script into statements: ';' ends a statement outside quotes; /* */ and -- comments go.
QStringList Comandos(const QString &script)
{
    // Quoted text is copied whole, so a ";" or "--" inside a literal does not split anything.
    // Example: INSERT INTO T VALUES ('a;b'); -- x then COMMIT on the next line gives two
    // statements. A doubled '' survives as two adjacent copied literals, and empty statements from
    // ";;" are dropped.
    QStringList comandos;
    QString atual;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fim = script.indexOf(c, i + 1);
            if (fim < 0)
                throw Erro(QStringLiteral("aspas sem fechamento no script"));
            atual += script.mid(i, fim - i + 1);
            i = fim;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype fim = script.indexOf(QLatin1String("*/"), i + 2);
            if (fim < 0)
                throw Erro(QStringLiteral("comentário sem fechamento no script"));
            // i stops on the closing "/" so the loop's ++i moves past it; the comment becomes one
            // space so the words around it stay apart.
            i = fim + 1;
            atual += QLatin1Char(' ');
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            const qsizetype fim = script.indexOf(QLatin1Char('\n'), i);
            // i stops on the line break itself, which the loop's ++i then passes, and the added
            // '\n' stands in for it.
            i = fim < 0 ? script.size() : fim;
            atual += QLatin1Char('\n');
        } else if (c == QLatin1Char(';')) {
            if (!atual.trimmed().isEmpty())
                comandos << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    // A last statement with no closing ';' is still kept.
    if (!atual.trimmed().isEmpty())
        comandos << atual.trimmed();
    return comandos;
}

// One CSV line: ';' separates fields, a field holding ';' is wrapped in double quotes ("" inside
// a quoted field stands for one quote).
QStringList CamposCsv(const QString &linha)
{
    // A quote opens quoted text only at the start of a field; anywhere else it is kept as a
    // character. Example: 1;"a;b ""c""" gives the fields 1 and a;b "c". Text after a closing quote
    // is added to the same field, and an open quote at the end of the line throws.
    QStringList campos;
    QString campo;
    bool entreAspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (entreAspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                    campo += c;
                    ++i;
                } else {
                    entreAspas = false;
                }
            } else {
                campo += c;
            }
        } else if (c == QLatin1Char('"') && campo.isEmpty()) {
            entreAspas = true;
        } else if (c == QLatin1Char(';')) {
            campos << campo;
            campo.clear();
        } else {
            campo += c;
        }
    }
    if (entreAspas)
        throw Erro(QStringLiteral("aspas sem fechamento"));
    campos << campo;
    return campos;
}

// Reads a CSV of two columns (number; text) below its header line.
QList<QPair<int, QString>> LerCsv(const QString &arquivo, const QStringList &cabecalho)
{
    QList<QPair<int, QString>> linhas;
    // Splitting on '\n' and cutting a trailing '\r' accepts both line-break styles. Blank lines
    // are skipped but still counted, so error messages give the line number as it is in the file.
    const QStringList texto = LerTexto(arquivo).split(QLatin1Char('\n'));
    bool primeira = true;
    int numero = 0;
    for (QString linha : texto) {
        ++numero;
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (linha.trimmed().isEmpty())
            continue;
        const QString onde = QStringLiteral("%1, linha %2").arg(arquivo).arg(numero);
        QStringList campos;
        try {
            campos = CamposCsv(linha);
        } catch (const Erro &e) {
            // CamposCsv's message gains the file and line before it is thrown on.
            throw Erro(onde + QStringLiteral(": ") + e.Mensagem());
        }
        if (primeira) {
            primeira = false;
            // The first non-blank line has to match the expected header field by field, in order
            // and case.
            if (campos != cabecalho)
                throw Erro(onde + QStringLiteral(": cabeçalho esperado ") + cabecalho.join(QLatin1Char(';')));
            continue;
        }
        bool ok = false;
        const int id = campos.value(0).toInt(&ok);
        // Each data row needs exactly two fields, a positive integer first and non-blank text
        // second; anything else stops the build, showing the line as read.
        if (campos.size() != 2 || !ok || id <= 0 || campos.at(1).trimmed().isEmpty())
            throw Erro(onde + QStringLiteral(": linha inválida: ") + linha);
        linhas.append({id, campos.at(1).trimmed()});
    }
    // A catalogue with a header and no rows is an error, not an empty table.
    if (linhas.isEmpty())
        throw Erro(arquivo + QStringLiteral(": sem dados"));
    return linhas;
}

void Executar(QSqlQuery &q, const QString &contexto)
{
    if (!q.exec())
        throw Erro(QStringLiteral("%1: %2").arg(contexto, q.lastError().text()));
}

void CarregarTabela(QSqlDatabase &db, const QString &insert, const QList<QPair<int, QString>> &linhas,
                    bool comCodigo)
{
    // The statement is prepared once and only the values are bound again for each row.
    QSqlQuery q(db);
    if (!q.prepare(insert))
        throw Erro(QStringLiteral("%1: %2").arg(insert, q.lastError().text()));
    for (const auto &[id, descricao] : linhas) {
        q.bindValue(QStringLiteral(":ID"), id);
        if (comCodigo)
            q.bindValue(QStringLiteral(":CD"), QString::number(id));
        q.bindValue(QStringLiteral(":DS"), descricao);
        Executar(q, QStringLiteral("%1 (%2)").arg(insert).arg(id));
    }
}

void CarregarConteudo(const QString &arquivo, const QString &pastaEsquema)
{
    // A new connection name on each call keeps addDatabase from clashing with a connection that
    // already exists.
    const QString conexao = QStringLiteral("construtor-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conexao);
        db.setDatabaseName(arquivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            throw Erro(QStringLiteral("não foi possível abrir %1: %2").arg(arquivo, db.lastError().text()));
        if (!db.transaction())
            throw Erro(db.lastError().text());
        // Every step below runs in the one transaction opened above; any exception rolls it back
        // and is thrown on, so main never renames a half-loaded file.
        try {
            const QDir esquema(pastaEsquema);
            // Qt SQL runs one statement per exec, hence the split into separate statements.
            for (const QString &comando : Comandos(LerTexto(esquema.filePath(QStringLiteral("conteudo.sql"))))) {
                QSqlQuery q(db);
                if (!q.exec(comando))
                    throw Erro(QStringLiteral("%1\n%2").arg(comando, q.lastError().text()));
            }

            QSqlQuery senha(db);
            senha.prepare(QStringLiteral("UPDATE TB_USUARIO SET SH_USUARIO = :SH WHERE NM_LOGIN = 'ADMIN'"));
            senha.bindValue(QStringLiteral(":SH"), tavu::Criptografar(QStringLiteral("C"), kSenhaInicialAdmin));
            Executar(senha, QStringLiteral("senha de ADMIN"));
            // Exactly one row must change: conteudo.sql has to create a single user with login
            // ADMIN.
            if (senha.numRowsAffected() != 1)
                throw Erro(QStringLiteral("conteudo.sql não cria o usuário ADMIN"));

            const QDir dados(esquema.filePath(QStringLiteral("data")));
            CarregarTabela(db, QStringLiteral("INSERT INTO TB_CNAE (ID_CNAE, CD_CNAE, DS_CNAE) VALUES (:ID, :CD, :DS)"),
                           LerCsv(dados.filePath(QStringLiteral("cnae_subclasses.csv")),
                                  {QStringLiteral("codigo"), QStringLiteral("descricao")}),
                           true);
            CarregarTabela(db, QStringLiteral("INSERT INTO TB_ATUACAO (ID_ATUACAO, DS_ATUACAO) VALUES (:ID, :DS)"),
                           LerCsv(dados.filePath(QStringLiteral("atuacao.csv")),
                                  {QStringLiteral("id_atuacao"), QStringLiteral("ds_atuacao")}),
                           false);
            CarregarTabela(db, QStringLiteral("INSERT INTO TB_EVENTO (ID_EVENTO, DS_EVENTO) VALUES (:ID, :DS)"),
                           LerCsv(dados.filePath(QStringLiteral("evento.csv")),
                                  {QStringLiteral("id_evento"), QStringLiteral("ds_evento")}),
                           false);
        } catch (...) {
            db.rollback();
            db.close();
            throw;
        }
        // A failed commit also throws, and main then removes the temporary file.
        if (!db.commit())
            throw Erro(db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cl;
    cl.addOption({QStringLiteral("schema"), QStringLiteral("schema folder"), QStringLiteral("dir")});
    cl.addOption({QStringLiteral("out"), QStringLiteral("database file to create"), QStringLiteral("file")});
    cl.process(app);
    // Both options are required; without them the usage line is printed and the exit code is 2.
    if (!cl.isSet(QStringLiteral("schema")) || !cl.isSet(QStringLiteral("out"))) {
        std::fprintf(stderr, "usage: %s --schema <dir> --out <file>\n", argv[0]);
        return 2;
    }
    const QString schema = cl.value(QStringLiteral("schema"));
    // The absolute path of the output is given to isql-fb, the Qt connection and the rename, so
    // all three use the same file.
    const QString out = QFileInfo(cl.value(QStringLiteral("out"))).absoluteFilePath();
    const QString tmp = out + QStringLiteral(".tmp");

    try {
        // Any .tmp left over from an earlier run is removed first.
        QFile::remove(tmp);
        CriarArquivo(tmp, LerTexto(QDir(schema).filePath(QStringLiteral("ddl.sql"))));
        CarregarConteudo(tmp, schema);
        // QFile::rename does not replace an existing file, so the old output is removed before the
        // rename.
        QFile::remove(out);
        if (!QFile::rename(tmp, out))
            throw Erro(QStringLiteral("não foi possível renomear %1 para %2").arg(tmp, out));
    } catch (const Erro &e) {
        // Any Erro removes the partial file, prints its message, and ends with exit code 1;
        // success returns 0.
        QFile::remove(tmp);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
