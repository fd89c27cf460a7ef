/*
 * Fills a copy of the delivered database with synthetic TB_EMPRESA rows and provides helpers the
 * benchmarks share: cached databases, numbers from the command line, peak memory, medians and
 * timed isql runs. GerarEmpresas reads the table's columns from the Firebird catalogue, prepares
 * one INSERT that binds every column, and asks Valor for each value, chosen by the column's type,
 * scale, length and name prefix. CriarBancoComEmpresas copies the delivered database, switches it
 * to asynchronous writes, then generates the rows. BancoEmCache builds a database once in a folder
 * named after it and its row count, and reuses it after that. SemTelaPorPadrao has to run before
 * the QApplication is built, because it only sets the platform variable.
 */
#include "bench/support/GeradorEmpresas.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

#include "tests/support/TestSupport.h"

namespace tavu::bench {

namespace {

// One TB_EMPRESA column as read from the catalogue. tipo selects the case in Valor, a negative
// escala marks a scaled NUMERIC, and tamanho limits the length of generated text.
struct Coluna
{
    QString nome;
    int tipo = 0;      // RDB$FIELD_TYPE
    int escala = 0;
    int tamanho = 0;   // characters
};

const QStringList kPalavras = {
    QStringLiteral("COMERCIO"), QStringLiteral("SERVICOS"), QStringLiteral("JOÃO"), QStringLiteral("CONCEIÇÃO"),
    QStringLiteral("LTDA"), QStringLiteral("MATERIAIS"), QStringLiteral("CONSTRUÇÃO"), QStringLiteral("SILVA"),
    QStringLiteral("SANTOS"), QStringLiteral("AVENIDA"), QStringLiteral("CENTRO"), QStringLiteral("PADARIA"),
    QStringLiteral("OFICINA"), QStringLiteral("MECÂNICA"), QStringLiteral("PEREIRA"), QStringLiteral("ALIMENTOS")};

// n random decimal digits, leading zeros allowed; for example, n = 8 gives a CEP-shaped string.
QString Digitos(QRandomGenerator &r, int n)
{
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + r.bounded(10));
    return s;
}

// Adds random words until the text reaches two thirds of maximo (at least 1), then cuts it to
// maximo and trims any trailing space. With maximo 60 it stops at 40 or more characters and never
// keeps more than 60.
QString Texto(QRandomGenerator &r, int maximo)
{
    QString s;
    const int alvo = std::max(1, maximo * 2 / 3);
    while (s.size() < alvo) {
        if (!s.isEmpty())
            s += QLatin1Char(' ');
        s += kPalavras[r.bounded(int(kPalavras.size()))];
    }
    return s.left(maximo).trimmed();
}

// The numeric type codes are handled first. Columns of any other type fall through to the name
// conventions below.
QVariant Valor(const Coluna &c, int chave, QRandomGenerator &r)
{
    const QString n = c.nome;
    switch (c.tipo) {
    case 7: case 8: case 16:  // SMALLINT, INTEGER, BIGINT (NUMERIC when scaled)
        if (c.escala < 0)
            return r.bounded(100000) / 100.0;
        // Unscaled integer columns named ID_ take the row's key, so each generated row gets its
        // own key. Other integer columns take a value from 0 to 999.
        return n.startsWith(QLatin1String("ID_")) ? chave : r.bounded(1000);
    // These two types also give amounts from 0.00 to 999.99 with two decimals.
    case 27: case 10:
        return r.bounded(100000) / 100.0;
    case 12:
        return QDate(1990, 1, 1).addDays(r.bounded(12000));
    case 35:
        return QDateTime(QDate(2010, 1, 1).addDays(r.bounded(4000)), QTime(r.bounded(24), r.bounded(60)));
    case 13:
        return QTime(r.bounded(24), r.bounded(60));
    default:
        break;
    }
    // Text columns, by the system's naming conventions.
    if (n.startsWith(QLatin1String("HR_")))
        return QStringLiteral("%1:%2").arg(6 + r.bounded(14), 2, 10, QLatin1Char('0')).arg(r.bounded(4) * 15, 2, 10, QLatin1Char('0'));
    if (n.startsWith(QLatin1String("UF_")))
        return QStringLiteral("SP");
    if (n.startsWith(QLatin1String("PS_")) || n.startsWith(QLatin1String("IN_")))
        return r.bounded(2) ? QStringLiteral("S") : QStringLiteral("N");
    if (n == QLatin1String("TP_ALTERACAO"))
        return QString(QChar(QStringLiteral("CABRST")[r.bounded(6)]));
    if (n == QLatin1String("TP_CONTRIBUITE"))
        return QStringList{QStringLiteral("MEI"), QStringLiteral("ME"), QStringLiteral("EPP"), QStringLiteral("OUTROS")}[r.bounded(4)];
    // The order of these tests matters: NR_CNPJ_CPF (14 or 11 digits at even odds) and NR_CEP are
    // tested before the generic NR_ prefix would claim them.
    if (n == QLatin1String("NR_CNPJ_CPF"))
        return Digitos(r, r.bounded(2) ? 14 : 11);
    if (n.startsWith(QLatin1String("NR_CEP")))
        return Digitos(r, 8);
    // Other NR_ columns get at most 10 digits, and fewer when the column is shorter.
    if (n.startsWith(QLatin1String("NR_")))
        return Digitos(r, std::min(c.tamanho, 10));
    if (n.startsWith(QLatin1String("DS_EMAIL")))
        return QStringLiteral("contato%1@empresa.com.br").arg(chave);
    // Any remaining text column gets words, capped at 60 characters even when the column is wider.
    return Texto(r, std::min(c.tamanho, 60));
}

}  // namespace

void GerarEmpresas(const QString &arquivo, int linhas, int primeiraChave)
{
    const QString nomeConexao = QStringLiteral("gerador_empresas");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nomeConexao);
        db.setDatabaseName(arquivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            qFatal("cannot open %s: %s", qPrintable(arquivo), qPrintable(db.lastError().text()));

        QList<Coluna> colunas;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // COALESCE falls back to the byte length when the character length is null. Ordering
            // by field position keeps bind index k aligned with the column list of the INSERT.
            q.exec(QStringLiteral(
                "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, "
                "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) FROM RDB$RELATION_FIELDS RF "
                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "WHERE RF.RDB$RELATION_NAME = 'TB_EMPRESA' ORDER BY RF.RDB$FIELD_POSITION"));
            while (q.next())
                colunas.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
        }
        if (colunas.isEmpty())
            qFatal("TB_EMPRESA not found in %s", qPrintable(arquivo));
        QStringList nomes, marcas;
        for (const Coluna &c : colunas) {
            nomes << c.nome;
            marcas << QStringLiteral("?");
        }
        // All rows go in under one transaction that is committed at the end. Any failed insert
        // ends the process through qFatal.
        db.transaction();
        QSqlQuery ins(db);
        if (!ins.prepare(QStringLiteral("INSERT INTO TB_EMPRESA (%1) VALUES (%2)")
                             .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")))))
            qFatal("prepare: %s", qPrintable(ins.lastError().text()));
        // The fixed seed makes every run generate the same rows for the same count and first key.
        QRandomGenerator r(20090131);
        for (int i = 0; i < linhas; ++i) {
            const int chave = primeiraChave + i;
            for (int k = 0; k < colunas.size(); ++k)
                ins.bindValue(k, Valor(colunas[k], chave, r));
            if (!ins.exec())
                qFatal("insert %d: %s", chave, qPrintable(ins.lastError().text()));
        }
        ins.finish();
        if (!db.commit())
            qFatal("commit: %s", qPrintable(db.lastError().text()));
        db.close();
    }
    // Removing the connection only after the block ends, once db has gone out of scope, avoids
    // Qt's warning about a connection that is still in use.
    QSqlDatabase::removeDatabase(nomeConexao);
}

QString CriarBancoComEmpresas(const QString &pasta, int linhas)
{
    const QString arquivo = tavu::teste::CopiarBancoEntregue(pasta);
    // A scratch copy: without forced writes the rows go in several times faster.
    QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"),
                                               QStringLiteral("-user"), QStringLiteral("SYSDBA"), arquivo});
    // With linhas 0 no rows are inserted, but the copy still fails fatally if TB_EMPRESA has no
    // columns.
    GerarEmpresas(arquivo, linhas);
    return arquivo;
}

QString BancoDaLinhaDeComando(int argc, char **argv, const QString &pasta, int linhas)
{
    // A second argument is taken as an existing database path, relative to the current directory.
    // Without it, a fresh database is generated and timed.
    if (argc > 2)
        return QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
    QElapsedTimer t;
    t.start();
    const QString banco = CriarBancoComEmpresas(pasta, linhas);
    std::printf("generated %d TB_EMPRESA rows in %.2f s\n", linhas, t.nsecsElapsed() / 1e9);
    return banco;
}

QString BancoEmCache(const QString &nome, int linhas, const std::function<void(const QString &pasta)> &gerar)
{
    const QString pasta = QDir::temp().filePath(QStringLiteral("%1_%2").arg(nome).arg(linhas));
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("TAVU.FDB"));
    // A TAVU.FDB already present in the folder counts as a finished database and is returned
    // unchanged.
    if (QFile::exists(arquivo))
        return arquivo;
    // Generation runs in a side folder that is renamed only when it finishes, so an interrupted
    // run never leaves a folder that looks complete. Any leftover side folder is cleared first.
    const QString parcial = pasta + QStringLiteral(".gerando");
    QDir(parcial).removeRecursively();
    QDir().mkpath(parcial);
    QElapsedTimer t;
    t.start();
    gerar(parcial);
    std::printf("generated %d declarations in %.2f s (kept in %s)\n", linhas, t.nsecsElapsed() / 1e9, qPrintable(pasta));
    QDir().rename(parcial, pasta);
    return arquivo;
}

QString BancoEmCache(int linhas)
{
    return BancoEmCache(QStringLiteral("tavu_bench_empresas"), linhas,
                        [linhas](const QString &pasta) { CriarBancoComEmpresas(pasta, linhas); });
}

double PicoMemoriaMiB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // Peak resident memory of the calling process up to now, not its current use.
    return uso.ru_maxrss / 1024.0;  // ru_maxrss is in KiB on Linux
}

void SemTelaPorPadrao()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int NumeroDaLinhaDeComando(int argc, char **argv, int padrao)
{
    // atoi yields 0 for a non-numeric argument, so a mistyped count becomes zero rather than the
    // default.
    return argc > 1 ? std::atoi(argv[1]) : padrao;
}

void EscreverScript(const QString &arquivo, const QString &sql)
{
    QFile f(arquivo);
    // The appended terminator ends the script's last statement for isql.
    if (!f.open(QIODevice::WriteOnly) || f.write((sql + QStringLiteral(";\n")).toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arquivo));
        std::exit(1);
    }
}

double Mediana(std::vector<double> amostras)
{
    if (amostras.empty())
        return 0;
    std::sort(amostras.begin(), amostras.end());
    const size_t n = amostras.size();
    // With an even count the two middle samples are averaged; for example, {1, 3, 5, 7} gives 4.
    return n % 2 ? amostras[n / 2] : (amostras[n / 2 - 1] + amostras[n / 2]) / 2;
}

double TempoIsql(const QString &arquivo, const QString &script)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(ISQL_FB), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                      QStringLiteral("-u"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script,
                                      arquivo});
    // The measured time includes isql's own start-up. Output is discarded, and a run that fails or
    // exceeds ten minutes ends the whole benchmark.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed (exit %d)\n", p.exitCode());
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e9;
}

}  // namespace tavu::bench
