// Import of an earlier database ("1.1.3", 10,000 declarations by default) into a fresh copy of the
// delivered TAVU.FDB, next to isql-fb running the same INSERT statements in one transaction on
// another fresh copy. Last line: "ratio R" = our time / isql-fb's time, same run.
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
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace tavu;

int main(int argc, char **argv)
{
    bench::SemTelaPorPadrao();
    QApplication app(argc, argv);
    const int empresas = bench::NumeroDaLinhaDeComando(argc, argv, 10000);

    QTemporaryDir dir;
    const QString pasta = dir.path();
    teste::CopiarBancoEntregue(pasta, QStringLiteral("TAVU.FDB"));
    const QString bancoIsql = teste::CopiarBancoEntregue(pasta, QStringLiteral("ISQL.FDB"));

    teste::BancoAnterior b;
    b.estrutura = QStringLiteral("1.1.3");
    b.empresas = empresas;
    b.proprietariosPorEmpresa = 2;
    b.atividadesPorEmpresa = 3;
    b.atuacoesPorEmpresa = 2;
    QElapsedTimer relogio;
    relogio.start();
    const QString antigo = teste::CriarBancoAnterior(QDir(pasta).filePath(QStringLiteral("ANTIGO.FDB")), b);
    std::printf("earlier file: %d companies, %d owners, %d activities, %d forms of operation (built in %lld ms)\n",
                empresas, empresas * b.proprietariosPorEmpresa, empresas * b.atividadesPorEmpresa,
                empresas * b.atuacoesPorEmpresa, relogio.elapsed());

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
        for (const QString &sql : importacao.Sentencas()) {
            f.write(sql.toUtf8());
            f.write("\n");
        }
        f.write("COMMIT;\n");
    }
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    relogio.restart();
    isql.start(QStringLiteral(ISQL_FB), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                         QStringLiteral("UTF8"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                         QStringLiteral("-i"), script, bancoIsql});
    isql.waitForFinished(-1);
    const qint64 deles = relogio.elapsed();
    const QByteArray saida = isql.readAll();
    if (isql.exitCode() != 0 || saida.contains("Statement failed")) {
        std::fprintf(stderr, "isql-fb failed: %s\n", saida.left(2000).constData());
        return 1;
    }
    std::printf("isql-fb: %lld ms for the same statements\n", deles);

    modulo.reset();
    geral.reset();
    std::printf("ratio %.2f\n", deles > 0 ? double(nosso) / double(deles) : 0.0);
    return 0;
}
