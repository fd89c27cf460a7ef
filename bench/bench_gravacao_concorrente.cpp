// Workstations saving at once on one server. Eight processes of this program, each with a declaration
// of its own (10 owners, 20 activities, 2 forms of operation), run the statements of the editor's save of
// that declaration in a loop against a private Firebird server on a loopback port, one transaction a
// save: the version check and its lock, the update replay of the company, its owners and its activities,
// the forms of operation deleted by company and written again, the save mark written inside and removed
// after the commit. The statements are taken from the editor itself (TdfmCadTAVU open on each
// declaration, then saved once). The register around them: declarations with an owner, a change record
// and a form of operation each.
// Run twice on the same file: first with the child tables' company indexes dropped (a database from
// before them), then after the structure step (GarantirIndices) has created them again. Prints saves per
// second of all eight together and the 95th-percentile save time, for each; last "ratio R", saves per
// second after / before.
// Usage: bench_gravacao_concorrente [seconds [declarations]]   (default 30 s and 100000 declarations,
// a generated file kept between runs, see BancoEmCache).
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QToolButton>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/GeradorEmpresas.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "platform/db/DB.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Mensagens.h"
#include "tests/support/ServidorFirebird.h"
#include "tests/support/TestSupport.h"

using namespace tavu;

namespace {

constexpr int kEstacoes = 8;
const char kSenha[] = "bench";
// The workstations' declarations take the keys after the register's.
constexpr int kPrimeiraEstacao = 5000000;

// Every declaration of the register gets an owner, a change record and a form of operation.
const char kFilhos[] = R"SQL(
SET TERM ^ ;
EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN
  WHILE (I <= %1) DO BEGIN
    INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, DS_LOGRADOURO_PROP,
      NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, UF_CIDADE_PROP,
      DS_EMAIL_PROPRIETARIO) VALUES (:I, :I, 'SOCIO ' || :I, '45678901000175', 'RUA B', '2', 'CENTRO', '88000100',
      '4899998888', 'PALHOCA', 'SC', 's@x.com');
    INSERT INTO TB_EMPRESA_ATUACAO VALUES (1 + MOD(:I, 5), :I);
    INSERT INTO TB_ALTERACAO (ID_ALTERACAO, ID_EMPRESA, DT_ALTERACAO, TP_ALTERACAO) VALUES (:I, :I, CURRENT_TIMESTAMP, 'A');
    I = I + 1;
  END
END^
SET TERM ; ^
)SQL";

// A workstation's declaration `%1`: 20 activities (the first principal), 2 forms of operation, 10 owners.
const char kDeclaracao[] = R"SQL(
INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_FANTASIA, DS_EMAIL, DT_ABERTURA, DT_REGISTRO_JUNTA,
  NR_INSCRICAO_MUNICIPAL, TP_CONTRIBUITE, TP_ALTERACAO, DS_ATIVIDADE_ECONOMICA, PS_OPERACAO_LOCAL,
  HR_FUNC_SEG_SEXTA_MANHA_INI, HR_FUNC_SEG_SEXTA_MANHA_FIM, DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, NR_CEP, NM_CIDADE,
  UF_CIDADE, NR_TELEFONE, DS_AREA, NR_INSCRICAO, NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP,
  NM_BAIRRO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP, UF_CIDADE_CORRESP)
VALUES (%1, '11222333000181', 'EMPRESA DA ESTACAO %1 LTDA', 'TESTE', 'a@b.com', '2009-01-31', '2009-02-10', '123456',
  'OUTROS', 'A', '27 Comércio', 'S', '08:00', '12:00', 'RUA A', '1', 'CENTRO', '88000000', 'FLORIANOPOLIS', 'SC',
  '4833334444', 12.5, '998877', '1', '2', 'RUA A', '1', 'CENTRO', '88000000', 'FLORIANOPOLIS', 'SC');
INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA)
  SELECT FIRST 20 %1, C.ID_CNAE, 'N', C.ID_CNAE FROM TB_CNAE C ORDER BY 2;
UPDATE TB_EMPRESA_CNAE SET IN_PRINCIPAL = 'S' WHERE ID_EMPRESA = %1 AND ID_CNAE = (SELECT MIN(ID_CNAE) FROM TB_CNAE);
INSERT INTO TB_EMPRESA_ATUACAO VALUES (1, %1);
INSERT INTO TB_EMPRESA_ATUACAO VALUES (2, %1);
SET TERM ^ ;
EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN
  WHILE (I <= 10) DO BEGIN
    INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, DS_LOGRADOURO_PROP,
      NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, UF_CIDADE_PROP,
      DS_EMAIL_PROPRIETARIO)
    VALUES (%1 * 100 + :I, %1, 'SOCIO ' || :I, '45678901000175', 'RUA B', '2', 'CENTRO', '88000100', '4899998888',
      'PALHOCA', 'SC', 's@x.com');
    I = I + 1;
  END
END^
SET TERM ; ^
)SQL";

const char *const kIndicesFilhos[] = {"IX_TB_PROPRIETARIO_EMPRESA", "IX_TB_ALTERACAO_EMPRESA",
                                      "IX_TB_EMPRESA_ATUACAO_EMPRESA"};

// What one save of a workstation runs: the statements inside its transaction, then the one after it.
struct Gravacao
{
    QStringList transacao;
    QString depois;
};

// The editor open on declaration `id` (embedded, on TAVU.FDB of the current folder): the statements its
// save runs, then one real save of it, which must succeed.
Gravacao GravacaoDoEditor(int id)
{
    const QString chave = QString::number(id);
    Gravacao g;
    ui::RoteiroMensagens mensagens;
    TdfmCadTAVU tela;
    tela.SetValidaUsuario(false);
    tela.ValoresChave = {chave};
    tela.SetStatus(QLatin1Char('A'));
    tela.show();
    g.transacao << QStringLiteral("SELECT RDB$RECORD_VERSION FROM TB_EMPRESA WHERE ID_EMPRESA = ") + chave
                << QStringLiteral("SELECT 1 FROM TB_EMPRESA WHERE ID_EMPRESA = ") + chave + QStringLiteral(" WITH LOCK");
    const QList<QPair<db::TDataSet *, QString>> conjuntos = {{tela.cdDados, QStringLiteral("TB_EMPRESA")},
                                                             {tela.cdProprietario, QStringLiteral("TB_PROPRIETARIO")},
                                                             {tela.cdAtividade, QStringLiteral("TB_EMPRESA_CNAE")}};
    for (const auto &c : conjuntos)
        for (c.first->First(); !c.first->Eof(); c.first->Next())
            g.transacao << TdfmCadTAVU::ComandoAtualizacao(c.first, c.second);
    g.transacao << QStringLiteral("DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA =") + chave;
    for (QCheckBox *b : std::as_const(tela.FormasAtuacao))
        if (b->isChecked())
            g.transacao << QStringLiteral("INSERT INTO TB_EMPRESA_ATUACAO VALUES(") + b->property("tag").toString() +
                               QStringLiteral(", ") + chave + QLatin1Char(')');
    // The mark: %1 is a new one each save.
    g.transacao << QStringLiteral("INSERT INTO TB_GRAVACAO (DS_MARCA, DT_GRAVACAO) VALUES ('%1', CURRENT_TIMESTAMP)");
    g.depois = QStringLiteral("DELETE FROM TB_GRAVACAO WHERE DS_MARCA = '%1' OR DT_GRAVACAO < DATEADD(-7 DAY TO CURRENT_TIMESTAMP)");
    tela.sbSalvar->click();
    if (!mensagens.Textos().isEmpty() || tela.isVisible())
        qFatal("the editor did not save declaration %d: %s", id, qPrintable(mensagens.Textos().join(QLatin1Char(' '))));
    return g;
}

void Escrever(const QString &arquivo, const Gravacao &g)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(arquivo));
    QTextStream s(&f);
    for (const QString &c : g.transacao)
        s << c << '\n';
    s << "--\n" << g.depois << '\n';
}

Gravacao Ler(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(arquivo));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Gravacao g;
    const qsizetype separador = linhas.indexOf(QStringLiteral("--"));
    g.transacao = linhas.mid(0, separador);
    g.depois = linhas.value(separador + 1);
    return g;
}

void Executar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    if (q.isSelect())
        while (q.next())  // a lock is taken as its row is fetched
            (void)q.value(0);
}

// One workstation: connects to the server, waits for the common start, then saves until `segundos`
// have passed; prints the milliseconds of each save on one line.
int Estacao(const QString &arquivo, int porta, qint64 inicio, int segundos)
{
    const Gravacao g = Ler(arquivo);
    std::vector<double> tempos;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("estacao"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(porta);
        db.setDatabaseName(QStringLiteral("TAVU.FDB"));
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(QString::fromLatin1(kSenha));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            qFatal("workstation: %s", qPrintable(db.lastError().text()));
        while (QDateTime::currentMSecsSinceEpoch() < inicio)
            QThread::msleep(5);
        const qint64 fim = inicio + qint64(segundos) * 1000;
        while (QDateTime::currentMSecsSinceEpoch() < fim) {
            const QString marca = QUuid::createUuid().toString(QUuid::WithoutBraces);
            QElapsedTimer t;
            t.start();
            db.transaction();
            for (const QString &c : g.transacao)
                Executar(db, c.contains(QLatin1String("%1")) ? c.arg(marca) : c);
            if (!db.commit())
                qFatal("commit: %s", qPrintable(db.lastError().text()));
            Executar(db, g.depois.arg(marca));
            tempos.push_back(t.nsecsElapsed() / 1e6);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao"));
    QString linha;
    for (double ms : tempos)
        linha += QString::number(ms, 'f', 2) + QLatin1Char(' ');
    std::printf("%s\n", qPrintable(linha.trimmed()));
    return 0;
}

struct Resultado
{
    double porSegundo = 0, p95 = 0, mediana = 0;
};

// The eight workstations at once for `segundos`.
Resultado Rodada(const QStringList &scripts, int porta, int segundos)
{
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch() + 3000;  // every process connected by then
    std::vector<std::unique_ptr<QProcess>> processos;
    for (const QString &s : scripts) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--estacao"), s, QString::number(porta), QString::number(inicio),
                  QString::number(segundos)});
        processos.push_back(std::move(p));
    }
    std::vector<double> tempos;
    for (auto &p : processos) {
        if (!p->waitForFinished(segundos * 1000 + 120000) || p->exitCode() != 0)
            qFatal("a workstation failed (exit %d)", p->exitCode());
        for (const QString &ms : QString::fromLatin1(p->readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            tempos.push_back(ms.toDouble());
    }
    Resultado r;
    r.porSegundo = tempos.size() / double(segundos);
    if (!tempos.empty()) {
        std::sort(tempos.begin(), tempos.end());
        r.p95 = tempos[std::min(tempos.size() - 1, size_t(tempos.size() * 0.95))];
        r.mediana = bench::Mediana(tempos);
    }
    return r;
}

void IndicesPelaEstrutura()
{
    TDMGeral geral;
    geral.Sessao.CD_USUARIO = 1;
    geral.Sessao.CD_MODULO = 1;
    geral.ConectarBanco();
    TDMModulo modulo;
    const QStringList faltando = GarantirIndices(*modulo.scModulo, *modulo.qrAux01);
    if (!faltando.isEmpty())
        qFatal("indexes still missing: %s", qPrintable(faltando.join(QStringLiteral(", "))));
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 5 && qstrcmp(argv[1], "--estacao") == 0)
        return Estacao(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QByteArray(argv[4]).toLongLong(), atoi(argv[5]));
    const int segundos = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int declaracoes = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString pastaBanco = dir.filePath(QStringLiteral("servidor"));
    QDir().mkpath(pastaBanco);
    const QString banco = QDir(pastaBanco).filePath(QStringLiteral("TAVU.FDB"));
    if (!QFile::copy(bench::BancoEmCache(declaracoes), banco))
        return 1;
    QFile(banco).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QElapsedTimer t;
    t.start();
    QString script = QString::fromLatin1(kFilhos).arg(declaracoes);
    for (int e = 0; e < kEstacoes; ++e)
        script += QString::fromUtf8(kDeclaracao).arg(kPrimeiraEstacao + e);
    for (const char *indice : kIndicesFilhos)
        script += QStringLiteral("DROP INDEX %1;\n").arg(QLatin1String(indice));
    teste::ExecutarIsql(banco, script);
    std::printf("register: %d declarations with an owner, a change record and a form of operation each; "
                "child indexes dropped (%.1f s)\n",
                declaracoes, t.nsecsElapsed() / 1e9);

    // The statements of each workstation's save, from the editor on the file itself.
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(pastaBanco);
    QStringList scripts;
    {
        TDMGeral geral;
        geral.Sessao.CD_USUARIO = 1;
        geral.Sessao.CD_MODULO = 1;
        geral.ConectarBanco();
        TDMModulo modulo;
        for (int e = 0; e < kEstacoes; ++e) {
            scripts << dir.filePath(QStringLiteral("estacao%1.sql").arg(e));
            Escrever(scripts.last(), GravacaoDoEditor(kPrimeiraEstacao + e));
        }
    }
    std::printf("statements of one save: %lld in its transaction, 1 after it\n",
                qlonglong(Ler(scripts.first()).transacao.size()));

    teste::ServidorFirebird servidor;
    if (!servidor.Iniciar(dir.filePath(QStringLiteral("firebird")), banco, QString::fromLatin1(kSenha))) {
        std::fprintf(stderr, "private server: %s\n", qPrintable(servidor.Erro()));
        return 1;
    }
    const Resultado antes = Rodada(scripts, servidor.Porta(), segundos);
    servidor.Parar();
    IndicesPelaEstrutura();  // the server is down: the file is this process's
    if (!servidor.Reiniciar()) {
        std::fprintf(stderr, "private server: %s\n", qPrintable(servidor.Erro()));
        return 1;
    }
    const Resultado depois = Rodada(scripts, servidor.Porta(), segundos);
    servidor.Parar();
    QDir::setCurrent(anterior);

    std::printf("%d workstations saving for %d s each run, %d declarations in the register\n", kEstacoes, segundos,
                declaracoes);
    std::printf("without the child tables' company indexes: %.1f saves/s, save median %.1f ms, 95th percentile %.1f ms\n",
                antes.porSegundo, antes.mediana, antes.p95);
    std::printf("with them (structure step):                %.1f saves/s, save median %.1f ms, 95th percentile %.1f ms\n",
                depois.porSegundo, depois.mediana, depois.p95);
    std::printf("ratio %.2f\n", antes.porSegundo > 0 ? depois.porSegundo / antes.porSegundo : 0.0);
    return 0;
}
