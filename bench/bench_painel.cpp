// The panel on a large register. Three measures on the same file, each in a child process of its own
// (the embedded engine holds the file for its process): ContarPainel counting every chart through the
// module's connection from the totals the triggers keep (TB_PAINEL_CONTAGEM); isql-fb running the very
// statements ContarPainel ran, written down as a script with their parameters as literals; and the
// panel itself, created and shown offscreen until it has painted with its counts. Two alternating
// rounds, the best of each side counts; the first also counts with GROUP BY over every declaration
// and stops unless every bar equals the totals'.
// Usage: bench_painel [rows]   (default 1000000, in a generated file kept between runs in the temporary
// folder). The isql-fb figure includes starting isql-fb, attaching the database, preparing and running
// the statements, writing their rows to /dev/null and detaching; the counting figure starts once the
// connection is open. Last line: "ratio R" (counting / isql-fb).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <limits>
#include <memory>

#include "bench/support/GeradorEmpresas.h"
#include "dashboard/ContagensPainel.h"
#include "dashboard/ModuloGraficos.h"
#include "dashboard/uPainel.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "platform/db/DB.h"
#include "tests/support/TestSupport.h"

using namespace tavu;

namespace {

// The CNAE catalogue numbered 0…n-1, so the generator picks a subclass by a number.
const char kNumerarCnae[] =
    "CREATE TABLE BENCH_CNAE (N INTEGER NOT NULL PRIMARY KEY, ID_CNAE INTEGER NOT NULL)";
const char kPreencherCnae[] =
    "INSERT INTO BENCH_CNAE SELECT ROW_NUMBER() OVER (ORDER BY ID_CNAE) - 1, ID_CNAE FROM TB_CNAE";

// Declarations shaped for the panel: districts and accounting offices with a few large ones and a
// long tail, some districts blank, a physical person in three, the four kinds of contributor, changes
// spread over four years (some never changed), openings over fifty; a principal activity for all but
// one in fifty (a few with a code outside every section), a second activity for half.
const char kGerar[] = R"SQL(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 1;
  DECLARE K INTEGER;
  DECLARE B INTEGER;
  DECLARE C INTEGER;
  DECLARE NC INTEGER;
  DECLARE CNAE INTEGER;
  DECLARE CNAE2 INTEGER;
BEGIN
  SELECT COUNT(*) FROM BENCH_CNAE INTO :NC;
  WHILE (I <= %1) DO BEGIN
    K = MOD(I, 1000);
    B = CASE WHEN K < 600 THEN MOD(K, 20) ELSE MOD(K * 7, 150) END;
    C = CASE WHEN MOD(I, 3) = 0 THEN MOD(I, 25) ELSE MOD(I * 13, 2500) END;
    INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_FANTASIA, DS_EMAIL, DT_ABERTURA,
      DT_REGISTRO_JUNTA, NR_INSCRICAO_MUNICIPAL, TP_CONTRIBUITE, TP_ALTERACAO, DT_ALTERACAO, DS_ATIVIDADE_ECONOMICA,
      DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, NR_CEP, NM_CIDADE, UF_CIDADE, NR_TELEFONE, DS_AREA, NR_INSCRICAO,
      NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP, NM_BAIRRO_CORRESP, NR_CEP_CORRESP,
      NM_CIDADE_CORRESP, UF_CIDADE_CORRESP, NM_CONTADOR, NR_CRC_CONTADOR)
    VALUES (:I, CASE WHEN MOD(:I, 3) = 0 THEN LPAD(:I, 11, '0') ELSE LPAD(:I, 14, '0') END,
      'EMPRESA ' || :I || ' LTDA', 'LOJA ' || :I, 'contato' || :I || '@empresa.com.br',
      DATEADD(MOD(:I * 37, 18000) DAY TO DATE '1975-01-01'), DATE '2000-01-01', LPAD(:I, 8, '0'),
      CASE MOD(:I, 10) WHEN 0 THEN 'MEI' WHEN 1 THEN 'MEI' WHEN 2 THEN 'MEI' WHEN 3 THEN 'MEI' WHEN 4 THEN 'ME'
        WHEN 5 THEN 'ME' WHEN 6 THEN 'ME' WHEN 7 THEN 'EPP' ELSE 'OUTROS' END, 'A',
      CASE WHEN MOD(:I, 20) = 0 THEN NULL ELSE DATEADD(-MOD(:I * 13, 1500) DAY TO CURRENT_DATE) END, 'COMERCIO',
      'RUA ' || MOD(:I, 900), MOD(:I, 2000), CASE WHEN MOD(:I, 97) = 0 THEN '' ELSE 'BAIRRO ' || :B END,
      '88000000', 'FLORIANOPOLIS', 'SC', '4833334444', 10, :I, '1', '2', 'RUA A', '1', 'CENTRO', '88000000',
      'FLORIANOPOLIS', 'SC',
      CASE WHEN MOD(:I, 10) = 9 THEN NULL ELSE 'ESCRITORIO CONTABIL ' || :C END,
      CASE WHEN MOD(:I, 10) = 9 THEN NULL ELSE 'SC' || LPAD(:C, 6, '0') END);
    IF (MOD(I, 50) <> 0) THEN BEGIN
      IF (MOD(I, 997) = 0) THEN
        CNAE = 9800001;
      ELSE
        SELECT ID_CNAE FROM BENCH_CNAE WHERE N = MOD(:I * 7919, :NC) INTO :CNAE;
      INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (:I, :CNAE, 'S', 1);
      IF (MOD(I, 2) = 0) THEN BEGIN
        SELECT ID_CNAE FROM BENCH_CNAE WHERE N = MOD(:I * 7919 + 1, :NC) INTO :CNAE2;
        IF (CNAE2 <> CNAE) THEN
          INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (:I, :CNAE2, 'N', 2);
      END
    END
    I = I + 1;
  END
END
)SQL";

void Executar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(sql.left(200)));
}

// A database with `linhas` declarations for the panel in `pasta`, its totals collapsed.
void GerarBancoPainel(const QString &pasta, int linhas)
{
    const QString banco = teste::CopiarBancoEntregue(pasta);
    QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"),
                                               QStringLiteral("-user"), QStringLiteral("SYSDBA"), banco});
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("gerador_painel"));
        db.setDatabaseName(banco);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            qFatal("open: %s", qPrintable(db.lastError().text()));
        Executar(db, QString::fromLatin1(kNumerarCnae));
        db.transaction();
        Executar(db, QString::fromLatin1(kPreencherCnae));
        Executar(db, QString::fromLatin1(kGerar).arg(linhas));
        db.commit();
        Executar(db, QStringLiteral("DROP TABLE BENCH_CNAE"));
        // The triggers wrote a row per declaration and chart; a database in use has them collapsed
        // by the panel's every opening.
        QElapsedTimer c;
        c.start();
        db.transaction();
        Executar(db, QStringLiteral("EXECUTE PROCEDURE SP_CONSOLIDAR_PAINEL"));
        db.commit();
        std::printf("collapsed the totals of %d declarations in %.1f s\n", linhas, c.nsecsElapsed() / 1e9);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gerador_painel"));
}

// The data modules of user 1 on TAVU.FDB of the current folder, as sign-in connects them.
struct Modulos
{
    std::unique_ptr<TDMGeral> geral;
    std::unique_ptr<TDMModulo> modulo;
    Modulos()
    {
        geral = std::make_unique<TDMGeral>();
        geral->Sessao.CD_USUARIO = 1;
        geral->Sessao.CD_MODULO = 1;
        geral->ConectarBanco();
        modulo = std::make_unique<TDMModulo>();
    }
};

// Every bar of every chart, for comparing the totals with GROUP BY.
QString Descrever(const QList<TGrafico> &graficos)
{
    QStringList r;
    for (const TGrafico &g : graficos)
        for (const TBarra &b : g.barras)
            r << g.nome + QLatin1Char('|') + b.rotulo + QLatin1Char('|') + b.descricao + QLatin1Char('|') +
                     QString::number(b.quantidade);
    return r.join(QLatin1Char('\n'));
}

// The child that counts with the totals: prints "<seconds> <declarations> <statements>" and writes
// the statements it ran to `script`. With `conferir`, then counts again with GROUP BY over every
// declaration and fails unless every bar is the same.
int Contar(const QString &script, bool conferir)
{
    Modulos m;
    QStringList comandos;
    QElapsedTimer t;
    t.start();
    const QList<TGrafico> g = ContarPainel(m.modulo->scModulo, QDate::currentDate(), &comandos);
    const double s = t.nsecsElapsed() / 1e9;
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    QTextStream(&f) << comandos.join(QStringLiteral(";\n")) << ";\n";
    if (conferir) {
        QElapsedTimer r;
        r.start();
        const QList<TGrafico> referencia =
            ContarPainel(m.modulo->scModulo, QDate::currentDate(), nullptr, TOrigemContagem::Declaracoes);
        if (Descrever(referencia) != Descrever(g)) {
            std::fprintf(stderr, "the totals differ from GROUP BY:\n%s\n---\n%s\n", qPrintable(Descrever(g)),
                         qPrintable(Descrever(referencia)));
            return 1;
        }
        std::fprintf(stderr, "totals equal GROUP BY on every bar (GROUP BY took %.1f s)\n", r.nsecsElapsed() / 1e9);
    }
    std::printf("%.6f %lld %lld\n", s, qlonglong(g.value(gContribuinte).Total()), qlonglong(comandos.size()));
    return 0;
}

// The child that shows the panel: from its creation until it has painted with its counts; prints
// "<seconds> <declarations>".
int MostrarPainel()
{
    // The chart library linked to this program is the one the panel opens (it is not beside it).
    if (!tavu_funcoes_graficos())
        return 1;
    Modulos m;
    QElapsedTimer t;
    t.start();
    TdfmPainel painel;
    painel.setWindowState(Qt::WindowNoState);
    painel.resize(1024, 768);
    painel.show();  // counts on its first show
    QApplication::processEvents();
    const QPixmap tela = painel.grab();
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%.6f %lld\n", s, qlonglong(painel.Graficos().value(gContribuinte).Total()));
    return tela.isNull() ? 1 : 0;
}

QStringList Filho(const QString &pasta, const QStringList &argumentos)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argumentos);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed (exit %d)\n", qPrintable(argumentos.join(QLatin1Char(' '))), p.exitCode());
        std::exit(1);
    }
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

}  // namespace

int main(int argc, char **argv)
{
    bench::SemTelaPorPadrao();
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--contar") == 0)
        return Contar(QString::fromLocal8Bit(argv[2]), argc > 3 && qstrcmp(argv[3], "--conferir") == 0);
    if (argc > 1 && qstrcmp(argv[1], "--painel") == 0)
        return MostrarPainel();

    const int total = bench::NumeroDaLinhaDeComando(argc, argv, 1000000);
    // Named apart from the kept files of the other benchmarks, whose schema may lack the panel's totals.
    const QString arquivo = bench::BancoEmCache(QStringLiteral("tavu_bench_painel_totais"), total,
                                                [total](const QString &pasta) { GerarBancoPainel(pasta, total); });
    const QString pasta = QFileInfo(arquivo).absolutePath();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString script = dir.filePath(QStringLiteral("painel.sql"));

    double contar = std::numeric_limits<double>::max(), isql = contar, painel = contar;
    qlonglong comandos = 0;
    for (int rodada = 0; rodada < 2; ++rodada) {
        QStringList argumentos = {QStringLiteral("--contar"), script};
        if (rodada == 0)
            argumentos << QStringLiteral("--conferir");
        const QStringList c = Filho(pasta, argumentos);
        if (c.value(1).toLongLong() != total) {
            std::fprintf(stderr, "the counts cover %s declarations, expected %d\n", qPrintable(c.value(1)), total);
            return 1;
        }
        contar = std::min(contar, c.value(0).toDouble());
        comandos = c.value(2).toLongLong();
        isql = std::min(isql, bench::TempoIsql(arquivo, script));
        const QStringList p = Filho(pasta, {QStringLiteral("--painel")});
        if (p.value(1).toLongLong() != total) {
            std::fprintf(stderr, "the panel shows %s declarations, expected %d\n", qPrintable(p.value(1)), total);
            return 1;
        }
        painel = std::min(painel, p.value(0).toDouble());
    }
    std::printf("declarations:                          %d\n", total);
    std::printf("every chart read from the totals:      %.3f s  (%lld statements, ContarPainel)\n", contar, comandos);
    std::printf("isql-fb, the same statements:          %.3f s  (process start and attach included)\n", isql);
    std::printf("panel on screen with its counts:       %.3f s  (offscreen, 1024x768, totals collapsed first)\n", painel);
    std::printf("ratio %.2f\n", contar / isql);
    return 0;
}
