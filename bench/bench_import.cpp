// Import of an earlier database ("1.1.3", 10,000 declarations by default) into a fresh copy of the
// delivered TAVU.FDB, next to isql-fb running the same INSERT statements in one transaction on
// another fresh copy, and to the floor of the engine: the rows of the imported (upgraded) file read
// and written by one prepared INSERT per table in one transaction on a third copy. Last line:
// "ratio R" = our time / isql-fb's time, same run.
//
//   bench_import [empresas]
#include "bench/support/GeradorEmpresas.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "foundation/uLog.h"
#include "maintenance/uImportacao.h"
#include "platform/db/TSQLConnection.h"
#include "tests/support/GeradorBancoAnterior.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace tavu;

// Times three paths over the same rows and returns 1 when the import or the isql-fb run fails, 0
// otherwise; errors on the prepared path stop the process through qFatal instead of returning.
int main(int argc, char **argv)
{
    bench::SemTelaPorPadrao();
    QApplication app(argc, argv);
    const int empresas = bench::NumeroDaLinhaDeComando(argc, argv, 10000);

    QTemporaryDir dir;
    const QString pasta = dir.path();
    // The returned path is not kept. This copy is reached only by its name inside `pasta`, which
    // becomes the current folder before ConectarBanco.
    teste::CopiarBancoEntregue(pasta, QStringLiteral("TAVU.FDB"));
    const QString bancoPreparado = teste::CopiarBancoEntregue(pasta, QStringLiteral("PREPARADO.FDB"));
    const QString bancoIsql = teste::CopiarBancoEntregue(pasta, QStringLiteral("ISQL.FDB"));

    teste::BancoAnterior b;
    b.estrutura = QStringLiteral("1.1.3");
    b.empresas = empresas;
    // The per-company counts multiply into the totals printed below. For example, 10,000 companies
    // give 20,000 owners, 30,000 activities and 20,000 forms of operation.
    b.proprietariosPorEmpresa = 2;
    b.atividadesPorEmpresa = 3;
    b.atuacoesPorEmpresa = 2;
    QElapsedTimer relogio;
    relogio.start();
    const QString antigo = teste::CriarBancoAnterior(QDir(pasta).filePath(QStringLiteral("ANTIGO.FDB")), b);
    std::printf("earlier file: %d companies, %d owners, %d activities, %d forms of operation (built in %lld ms)\n",
                empresas, empresas * b.proprietariosPorEmpresa, empresas * b.atividadesPorEmpresa,
                empresas * b.atuacoesPorEmpresa, relogio.elapsed());

    // The current folder, the log base and the maintenance program folder all point at the
    // temporary folder. The daily log and the archived file therefore land under `pasta`, where
    // the code further down looks for them.
    QDir::setCurrent(pasta);
    log::DefinirPastaBase(pasta);
    DefinirPastaProgramaManutencao(pasta);
    auto geral = std::make_unique<TDMGeral>();
    geral->Sessao.HostName = QStringLiteral("localhost");
    geral->Sessao.Porta = QStringLiteral("3306");
    geral->ConectarBanco();
    auto modulo = std::make_unique<TDMModulo>();

    // Ours: the whole routine (upgrade, reading, keys, statements, log, execution, archive).
    TImportacaoDados importacao;
    // The timer covers only Executar, so "ours" includes every step inside the routine but not the
    // setup above.
    relogio.restart();
    const bool ok = importacao.Executar(antigo);
    const qint64 nosso = relogio.elapsed();
    if (!ok) {
        std::fprintf(stderr, "import failed; see %s\n", qPrintable(log::ArquivoDoDia(QDate::currentDate())));
        return 1;
    }
    const auto &t = importacao.Tempos();
    std::printf("ours: %lld ms for %lld statements (%d new keys)\n", nosso,
                qint64(importacao.Sentencas().size()), importacao.Mapa().Quantidade());
    // The Tempos fields are divided by 1,000,000 as nanoseconds turned into whole milliseconds,
    // truncated. For example, 2,499,999,999 prints as 2499.
    std::printf("  opening+upgrade+count %lld ms, reading %lld ms, building %lld ms, fingerprint %lld ms, "
                "ProximoCodigo %lld ms, log %lld ms, executing+commit %lld ms, archiving %lld ms\n",
                t.preparo / 1000000, t.leitura / 1000000, t.geracao / 1000000, t.impressao / 1000000,
                t.chaves / 1000000, t.log / 1000000, t.execucao / 1000000, t.arquivo / 1000000);
    std::printf("  log file: %lld bytes\n", QFileInfo(log::ArquivoDoDia(QDate::currentDate())).size());

    // isql-fb: the same statements, one transaction, from a script file.
    const QString script = QDir(pasta).filePath(QStringLiteral("insercoes.sql"));
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        // Each statement is written on its own line. The closing COMMIT makes isql-fb apply the
        // whole script as one transaction, matching ours.
        for (const QString &sql : importacao.Sentencas()) {
            f.write(sql.toUtf8());
            f.write("\n");
        }
        f.write("COMMIT;\n");
    }
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    relogio.restart();
    // The flags are -q (quiet), -b (stop at the first error), -ch UTF8 (connection character set),
    // -u SYSDBA and -i (the script), run against its own fresh copy.
    isql.start(QStringLiteral(ISQL_FB), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                         QStringLiteral("UTF8"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                         QStringLiteral("-i"), script, bancoIsql});
    // Waits with no timeout, so the measured time is the whole isql-fb run.
    isql.waitForFinished(-1);
    const qint64 deles = relogio.elapsed();
    const QByteArray saida = isql.readAll();
    // Failure is caught either by the exit code or by "Statement failed" in the merged output.
    // Only the first 2000 bytes of that output are printed.
    if (isql.exitCode() != 0 || saida.contains("Statement failed")) {
        std::fprintf(stderr, "isql-fb failed: %s\n", saida.left(2000).constData());
        return 1;
    }
    std::printf("isql-fb: %lld ms for the same statements\n", deles);

    // The prepared anchor: the archived (already upgraded) earlier file read table by table, its
    // rows written with their own keys (the copy holds no declarations) by one prepared INSERT
    // per table, bound values, one transaction.
    modulo.reset();
    geral.reset();
    // The import archives the upgraded earlier file under Logs/ with a name built from today's
    // date. The date here must match the one the import used.
    const QString arquivado =
        QDir(pasta).filePath(QStringLiteral("Logs/") + NomeArquivoArquivado(QStringLiteral("TAVU_BKP"), QDate::currentDate()));
    qint64 leituraPreparada = 0, escritaPreparada = 0;
    {
        // Each connection gets its own name. The names are removed only after the braces end, once
        // no QSqlDatabase handle of them is left.
        auto abrir = [](const QString &arquivo, const QString &nome) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
            db.setDatabaseName(arquivo);
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(QStringLiteral("masterkey"));
            if (!db.open())
                qFatal("cannot open %s: %s", qPrintable(arquivo), qPrintable(db.lastError().text()));
            return db;
        };
        QSqlDatabase origem = abrir(arquivado, QStringLiteral("origem"));
        QSqlDatabase destino = abrir(bancoPreparado, QStringLiteral("destino"));
        // Whole tables are held in memory as column names plus rows of values, so reading is timed
        // apart from writing.
        struct Tabela { QString nome; QStringList colunas; QList<QVariantList> linhas; };
        QList<Tabela> tabelas;
        relogio.restart();
        // Rows are written back in this same table order, TB_EMPRESA first.
        for (const char *nome : {"TB_EMPRESA", "TB_EMPRESA_ATUACAO", "TB_EMPRESA_CNAE", "TB_PROPRIETARIO"}) {
            Tabela t{QLatin1String(nome), {}, {}};
            QSqlQuery q(origem);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT * FROM ") + t.nome))
                qFatal("%s", qPrintable(q.lastError().text()));
            const QSqlRecord r = q.record();
            for (int c = 0; c < r.count(); ++c)
                t.colunas << r.fieldName(c);
            while (q.next()) {
                QVariantList linha;
                for (int c = 0; c < r.count(); ++c)
                    linha << q.value(c);
                t.linhas << linha;
            }
            tabelas << t;
        }
        leituraPreparada = relogio.elapsed();
        relogio.restart();
        destino.transaction();
        for (const Tabela &t : std::as_const(tabelas)) {
            QSqlQuery q(destino);
            QStringList marcas;
            // One placeholder per column. For example, columns A, B, C give "INSERT INTO T (A,B,C)
            // VALUES (?,?,?)".
            for (int c = 0; c < t.colunas.size(); ++c)
                marcas << QStringLiteral("?");
            if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(t.nome, t.colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))))
                qFatal("%s", qPrintable(q.lastError().text()));
            // Each table's INSERT is prepared once; then every row binds its values by position
            // and executes.
            for (const QVariantList &linha : t.linhas) {
                for (int c = 0; c < linha.size(); ++c)
                    q.bindValue(c, linha[c]);
                if (!q.exec())
                    qFatal("%s", qPrintable(q.lastError().text()));
            }
        }
        destino.commit();
        escritaPreparada = relogio.elapsed();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("origem"));
    QSqlDatabase::removeDatabase(QStringLiteral("destino"));
    // The anchor is reading plus writing. Ours divided by it is printed as 0.00 when the anchor
    // took under a millisecond.
    const qint64 preparado = leituraPreparada + escritaPreparada;
    std::printf("prepared anchor: %lld ms (reading %lld ms, writing+commit %lld ms); ours / prepared = %.2f\n",
                preparado, leituraPreparada, escritaPreparada, preparado > 0 ? double(nosso) / double(preparado) : 0.0);

    // For example, ours 4000 ms and isql-fb 2000 ms print "ratio 2.00". An isql-fb time of 0 ms
    // prints 0.00.
    std::printf("ratio %.2f\n", deles > 0 ? double(nosso) / double(deles) : 0.0);
    return 0;
}
