// The Receita Federal's register: the load of a municipality's slice against decompression alone,
// and the conference list against the declaration list.
//
// Load: Estabelecimentos0..9, Empresas0..9, Socios0..9 and Simples zips in the published layout are
// written to a temporary folder (not timed), 1% of the establishments in the municipality loaded.
// The load (the program's own TCargaReceita, in a child process so that its peak resident memory is
// the load's) is timed against `unzip -p` of the same files to /dev/null, the floor of any reader.
//
// Conference: a database with `declaracoes` declarations and as many register rows (most of them the
// declarations' CNPJs, some differing) opens the conference list (TdfmCnsReceita) to its first
// screenful, against the declaration list (TdfmCnsTAVU) of the same declarations in the same run.
//
// Usage: bench_receita [establishments [declarations]]   (defaults 2000000 and 100000).
// Last line: "ratio R" (load / unzip).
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
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "bench/support/GeradorEmpresas.h"
#include "declaration/TelasDeclaracao.h"
#include "declaration/uCnsReceita.h"
#include "declaration/uCnsTAVU.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "maintenance/uCargaReceita.h"
#include "platform/db/DB.h"
#include "platform/ui/TDBGrid.h"
#include "tests/support/EscritorZip.h"
#include "tests/support/TestSupport.h"

using namespace tavu;

namespace {

const QByteArray kMunicipio = "7107";

// The two check digits of a CNPJ's first twelve digits.
QByteArray DV(const char *doze)
{
    char cnpj[14];
    memcpy(cnpj, doze, 12);
    for (int passo = 0; passo < 2; ++passo) {
        const int n = 12 + passo;
        int soma = 0, peso = 2;
        for (int i = n - 1; i >= 0; --i) {
            soma += (cnpj[i] - '0') * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int resto = soma % 11;
        cnpj[n] = char('0' + (resto < 2 ? 0 : 11 - resto));
    }
    return QByteArray(cnpj + 12, 2);
}

QByteArray Oito(qint64 n) { return QByteArray::number(n).rightJustified(8, '0'); }

// Establishment i belongs to base i*9/10: one in ten bases has a branch.
qint64 Base(qint64 i) { return i * 9 / 10; }

QByteArray LinhaEstabelecimento(qint64 i)
{
    const qint64 b = Base(i);
    const bool filial = i > 0 && Base(i - 1) == b;
    const QByteArray basico = Oito(b), ordem = filial ? "0002" : "0001";
    const QByteArray dv = DV((basico + ordem).constData());
    const QByteArray municipio = i % 100 == 0 ? kMunicipio : QByteArray::number(6001 + i % 997);
    QByteArray l;
    l.reserve(400);
    l += '"' + basico + "\";\"" + ordem + "\";\"" + dv + "\";\"" + (filial ? "2" : "1") + "\";\"LOJA " +
         QByteArray::number(i) + "\";\"" + (i % 7 == 0 ? "08" : "02") + "\";\"20150310\";\"00\";\"\";\"\";\"20150310\";\"4722901\";\"" +
         (i % 3 == 0 ? "5611203,4723700" : "") + "\";\"RUA\";\"DAS FLORES N\xc9MERO " + QByteArray::number(i % 500) +
         "\";\"" + QByteArray::number(i % 2000 + 1) + "\";\"SALA 1; FUNDOS\";\"CENTRO\";\"01310100\";\"SP\";\"" +
         municipio + "\";\"11\";\"33334444\";\"\";\"\";\"\";\"\";\"contato" + QByteArray::number(i) +
         "@empresa.com.br\";\"\";\"00000000\"\n";
    return l;
}

QByteArray LinhaEmpresa(qint64 b)
{
    return '"' + Oito(b) + "\";\"COM\xc9RCIO \"\"BOM\"\" " + QByteArray::number(b) +
           " LTDA\";\"2062\";\"49\";\"10000,00\";\"" + (b % 4 == 0 ? "03" : "01") + "\";\"\"\n";
}

QByteArray LinhaSocio(qint64 b)
{
    return '"' + Oito(b) + "\";\"2\";\"JOS\xc9 DA SILVA " + QByteArray::number(b) +
           "\";\"***123456**\";\"49\";\"20150310\";\"\";\"***000000**\";\"\";\"00\";\"4\"\n";
}

QByteArray LinhaSimples(qint64 b)
{
    return '"' + Oito(b) + "\";\"S\";\"20150310\";\"00000000\";\"" + (b % 2 ? "S" : "N") +
           "\";\"20150310\";\"00000000\"\n";
}

// Ten zips `prefixo`0..9 (or one `prefixo`.zip when `partes` is 1) of `total` rows made by `linha`.
QStringList EscreverZips(const QString &pasta, const QString &prefixo, const QString &tabela, qint64 total,
                         int partes, const std::function<QByteArray(qint64)> &linha)
{
    QStringList arquivos;
    for (int k = 0; k < partes; ++k) {
        const QString nome =
            QDir(pasta).filePath(partes == 1 ? prefixo + QStringLiteral(".zip") : prefixo + QString::number(k) + QStringLiteral(".zip"));
        teste::EscritorZip zip(nome, QStringLiteral("K3241.K03200Y%1.D61108.").arg(k) + tabela,
                               QDateTime(QDate(2026, 11, 8), QTime(3, 0)), 6);
        QByteArray bloco;
        for (qint64 i = total * k / partes; i < total * (k + 1) / partes; ++i) {
            bloco += linha(i);
            if (bloco.size() > (1 << 20)) {
                zip.Escrever(bloco);
                bloco.clear();
            }
        }
        zip.Escrever(bloco);
        zip.Fechar();
        arquivos << nome;
    }
    return arquivos;
}

QStringList GerarArquivos(const QString &pasta, qint64 estabelecimentos)
{
    const qint64 bases = Base(estabelecimentos - 1) + 1;
    QStringList arquivos;
    arquivos << EscreverZips(pasta, QStringLiteral("Estabelecimentos"), QStringLiteral("ESTABELE"), estabelecimentos,
                             10, LinhaEstabelecimento);
    arquivos << EscreverZips(pasta, QStringLiteral("Empresas"), QStringLiteral("EMPRECSV"), bases, 10, LinhaEmpresa);
    arquivos << EscreverZips(pasta, QStringLiteral("Socios"), QStringLiteral("SOCIOCSV"), bases, 10, LinhaSocio);
    arquivos << EscreverZips(pasta, QStringLiteral("Simples"), QStringLiteral("SIMPLES.CSV"), bases, 1, LinhaSimples);
    return arquivos;
}

std::unique_ptr<TDMGeral> Conectar()
{
    auto geral = std::make_unique<TDMGeral>();
    geral->Sessao.CD_USUARIO = 1;
    geral->Sessao.CD_MODULO = 1;
    geral->Sessao.CD_TELA = 44;
    geral->ConectarBanco();
    return geral;
}

// The child of the load: TAVU.FDB of the current directory; prints "<seconds> <peak MiB> <kept>".
int Carregar(const QString &pasta)
{
    auto geral = Conectar();
    QElapsedTimer t;
    t.start();
    TCargaReceita carga;
    if (!carga.Executar(*geral->scGeral, pasta, QString::fromLatin1(kMunicipio))) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(carga.Motivo()));
        return 1;
    }
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%.6f %.1f %d\n", s, bench::PicoMemoriaMiB(), carga.Contagens().estabelecimentos);
    std::fflush(stdout);
    return 0;
}

// The child of a list: TAVU.FDB of the current directory, the list shown until its first screenful
// is painted; prints "<seconds> <rows> <peak MiB>".
int AbrirLista(bool conferencia)
{
    auto geral = Conectar();
    RegistrarTelasDeclaracao();
    QElapsedTimer t;
    t.start();
    auto modulo = std::make_unique<TDMModulo>();
    std::unique_ptr<TdfmSuperClassePesquisar> lista;
    if (conferencia)
        lista = std::make_unique<TdfmCnsReceita>();
    else
        lista = std::make_unique<TdfmCnsTAVU>();
    lista->setWindowState(Qt::WindowNoState);
    lista->resize(1280, 900);
    lista->show();
    QApplication::processEvents();
    const QPixmap tela = lista->grab();
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%.6f %d %.1f\n", s, lista->cxGrid1->RowCount(), bench::PicoMemoriaMiB());
    std::fflush(stdout);
    return tela.isNull() ? 1 : 0;
}

QStringList Filho(const QString &pastaBanco, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(pastaBanco);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(3600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (exit %d)\n", qPrintable(args.join(QLatin1Char(' '))), p.exitCode());
        std::exit(1);
    }
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

double TempoUnzip(const QStringList &arquivos)
{
    QElapsedTimer t;
    t.start();
    for (const QString &a : arquivos) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), a});
        if (!p.waitForFinished(3600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "unzip -p %s failed\n", qPrintable(a));
            std::exit(1);
        }
    }
    return t.nsecsElapsed() / 1e9;
}

void Executar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
}

// The declarations get CNPJs of their keys and a principal activity; the register holds 90% of them
// (every 50th closed, every 20th at another CEP, every 3rd with two secondary activities) and as many
// establishments again without a declaration.
void PrepararConferencia(const QString &arquivo, int declaracoes)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("conferencia"));
        db.setDatabaseName(arquivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(arquivo));
        db.transaction();
        Executar(db, QStringLiteral("UPDATE TB_EMPRESA SET NR_CNPJ_CPF = LPAD(ID_EMPRESA, 14, '0'), "
                                    "NR_CEP = '01310100', NR_LOGRADOURO = '100'"));
        Executar(db, QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) "
                                    "SELECT ID_EMPRESA, 4722901, 'S', 1 FROM TB_EMPRESA"));
        Executar(db, QStringLiteral("INSERT INTO TB_RECEITA_CARGA VALUES ('2026-11-08', CURRENT_TIMESTAMP, '7107', "
                                    "'bench', %1, 0, 0, 0, 0, 0)")
                         .arg(declaracoes));
        const QString colunas = QStringLiteral(
            "NR_CNPJ, NR_CNPJ_BASICO, TP_MATRIZ_FILIAL, TP_SITUACAO, DT_SITUACAO, CD_CNAE_PRINCIPAL, "
            "DS_CNAE_SECUNDARIAS, TP_LOGRADOURO, DS_LOGRADOURO, NR_NUMERO, NM_BAIRRO, NR_CEP, UF_ESTABELECIMENTO, "
            "CD_MUNICIPIO");
        const int comuns = declaracoes * 9 / 10;
        Executar(db, QStringLiteral("INSERT INTO TB_RECEITA_ESTABELECIMENTO (%1) SELECT LPAD(ID_EMPRESA, 14, '0'), "
                                    "LPAD(ID_EMPRESA, 8, '0'), '1', IIF(MOD(ID_EMPRESA, 50) = 0, '08', '02'), "
                                    "DATE '2020-12-31', '4722901', IIF(MOD(ID_EMPRESA, 3) = 0, '5611203,4723700', NULL), "
                                    "'RUA', 'DAS FLORES', '100', 'CENTRO', IIF(MOD(ID_EMPRESA, 20) = 0, '01310999', "
                                    "'01310100'), 'SP', '7107' FROM TB_EMPRESA WHERE ID_EMPRESA <= %2")
                         .arg(colunas)
                         .arg(comuns));
        Executar(db, QStringLiteral("INSERT INTO TB_RECEITA_ESTABELECIMENTO (%1) SELECT LPAD(ID_EMPRESA + 50000000, "
                                    "14, '0'), LPAD(ID_EMPRESA, 8, '0'), '1', '02', NULL, '4722901', NULL, 'RUA', "
                                    "'DAS FLORES', '100', 'CENTRO', '01310100', 'SP', '7107' FROM TB_EMPRESA "
                                    "WHERE ID_EMPRESA <= %2")
                         .arg(colunas)
                         .arg(declaracoes - comuns));
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("conferencia"));
}

struct Lista
{
    double segundos = std::numeric_limits<double>::max(), picoMiB = 0;
    int linhas = 0;
};

Lista MelhorDe(Lista atual, const QStringList &saida)
{
    if (saida.size() == 3 && saida[0].toDouble() < atual.segundos)
        return {saida[0].toDouble(), saida[2].toDouble(), saida[1].toInt()};
    return atual;
}

}  // namespace

int main(int argc, char **argv)
{
    bench::SemTelaPorPadrao();
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--carga") == 0)
        return Carregar(QString::fromLocal8Bit(argv[2]));
    if (argc > 1 && qstrcmp(argv[1], "--conferencia") == 0)
        return AbrirLista(true);
    if (argc > 1 && qstrcmp(argv[1], "--lista") == 0)
        return AbrirLista(false);

    const qint64 estabelecimentos = bench::NumeroDaLinhaDeComando(argc, argv, 2000000);
    const int declaracoes = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // The conference first: its database is generated, not timed.
    const QString pastaConferencia = dir.filePath(QStringLiteral("conferencia"));
    QDir().mkpath(pastaConferencia);
    PrepararConferencia(bench::CriarBancoComEmpresas(pastaConferencia, declaracoes), declaracoes);
    Lista conferencia, lista;
    for (int rodada = 0; rodada < 2; ++rodada) {
        lista = MelhorDe(lista, Filho(pastaConferencia, {QStringLiteral("--lista")}));
        conferencia = MelhorDe(conferencia, Filho(pastaConferencia, {QStringLiteral("--conferencia")}));
    }
    std::printf("declaration list, %d rows:            %.3f s  peak %.1f MiB\n", lista.linhas, lista.segundos,
                lista.picoMiB);
    std::printf("conference list, %d findings:        %.3f s  peak %.1f MiB\n", conferencia.linhas,
                conferencia.segundos, conferencia.picoMiB);
    std::printf("conference / declaration list:        %.2f\n", conferencia.segundos / lista.segundos);
    std::fflush(stdout);

    const QString pastaArquivos = dir.filePath(QStringLiteral("arquivos"));
    const QString pastaBanco = dir.filePath(QStringLiteral("banco"));
    QDir().mkpath(pastaArquivos);
    QDir().mkpath(pastaBanco);
    QElapsedTimer geracao;
    geracao.start();
    const QStringList arquivos = GerarArquivos(pastaArquivos, estabelecimentos);
    qint64 bytes = 0;
    for (const QString &a : arquivos)
        bytes += QFileInfo(a).size();
    std::printf("generated %lld establishments in %lld zips (%.1f MiB) in %.1f s (not timed)\n",
                qlonglong(estabelecimentos), qlonglong(arquivos.size()), bytes / 1048576.0, geracao.nsecsElapsed() / 1e9);
    bench::CriarBancoComEmpresas(pastaBanco, 0);

    // Two alternating rounds; the best of each side counts (the first also warms the page cache).
    double unzip = std::numeric_limits<double>::max(), carga = unzip, pico = 0;
    int mantidos = 0;
    for (int rodada = 0; rodada < 2; ++rodada) {
        unzip = std::min(unzip, TempoUnzip(arquivos));
        const QStringList r = Filho(pastaBanco, {QStringLiteral("--carga"), pastaArquivos});
        if (r.size() == 3 && r[0].toDouble() < carga) {
            carga = r[0].toDouble();
            pico = r[1].toDouble();
            mantidos = r[2].toInt();
        }
    }
    if (mantidos != (estabelecimentos + 99) / 100) {
        std::fprintf(stderr, "the load kept %d establishments, expected %lld\n", mantidos,
                     qlonglong((estabelecimentos + 99) / 100));
        return 1;
    }
    std::printf("unzip -p of the same files:           %.3f s\n", unzip);
    std::printf("load (%d establishments kept):     %.3f s\n", mantidos, carga);
    std::printf("peak memory of the load process:      %.1f MiB\n", pico);
    std::printf("ratio %.2f\n", carga / unzip);
    return 0;
}
