// The declaration filter on a large table: three searches typed into the filter dialog (a name
// prefix, a CNPJ prefix, a municipal registration with leading zeros), each timed from "Pesquisar"
// until the list has painted its first screenful, against the same statement with the same values
// prepared and fetched whole through the driver in the same process, on the same file.
// Usage: bench_filter [rows]   (default 1000000; the database is generated once and kept, see
// BancoEmCache). Prints each filter's plan and times; last line "ratio R" (worst filter, ours / raw).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/support/GeradorEmpresas.h"
#include "declaration/TelasDeclaracao.h"
#include "declaration/uCnsTAVU.h"
#include "declaration/uPsqTAVU.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "platform/db/DB.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"

using namespace tavu;

namespace {

struct Filtro
{
    const char *nome;
    std::function<void(TDFMPsqTAVU &)> digitar;
};

// The same statement and values through the driver alone, every row fetched; seconds.
double TempoCru(const QString &arquivo, const QString &sql, const db::TParams &params)
{
    const QString nome = QStringLiteral("bench_filtro_cru");
    double s = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setDatabaseName(arquivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            qFatal("open: %s", qPrintable(db.lastError().text()));
        QString posicional;
        QStringList ordem;
        db::ExtrairParametros(sql, &posicional, &ordem);
        QElapsedTimer t;
        t.start();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(posicional);
        for (const QString &p : ordem)
            q.addBindValue(params.FindParam(p)->Value());
        if (!q.exec())
            qFatal("raw: %s", qPrintable(q.lastError().text()));
        const int colunas = q.record().count();
        while (q.next())
            for (int c = 0; c < colunas; ++c)
                (void)q.value(c);
        s = t.nsecsElapsed() / 1e9;
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return s;
}

}  // namespace

int main(int argc, char **argv)
{
    bench::SemTelaPorPadrao();
    QApplication app(argc, argv);
    RegistrarTelasDeclaracao();
    const int total = bench::NumeroDaLinhaDeComando(argc, argv, 1000000);
    const QString arquivo = bench::BancoEmCache(total);
    QDir::setCurrent(QFileInfo(arquivo).absolutePath());

    auto geral = std::make_unique<TDMGeral>();
    geral->Sessao.CD_USUARIO = 1;
    geral->Sessao.CD_MODULO = 1;
    geral->Sessao.CD_TELA = 11;
    geral->ConectarBanco();
    auto modulo = std::make_unique<TDMModulo>();
    ui::RoteiroMensagens mensagens;
    // A file generated before the filter's indexes gets them as the program would give them.
    if (!GarantirIndices(*modulo->scModulo, *modulo->qrAux01).isEmpty())
        qFatal("indexes missing");

    // Values of a row in the middle of the table.
    db::TSQLQuery amostra;
    amostra.SetSQLConnection(modulo->scModulo);
    amostra.SetSQL(QStringLiteral("SELECT NM_RAZAO_SOCIAL, NR_CNPJ_CPF, NR_INSCRICAO_MUNICIPAL FROM TB_EMPRESA WHERE ID_EMPRESA = %1")
                       .arg(total / 2));
    amostra.Open();
    const QString razao = amostra.Fields()[0]->AsString().left(20);
    const QString cnpj = amostra.Fields()[1]->AsString().left(8);
    const QString inscricao = QStringLiteral("00") + amostra.Fields()[2]->AsString();
    amostra.Close();

    const Filtro filtros[] = {
        {"name prefix", [&](TDFMPsqTAVU &f) { f.edRazao->setText(razao); }},
        {"CNPJ prefix", [&](TDFMPsqTAVU &f) { f.edCNPJ->setText(cnpj); }},
        {"registration with zeros", [&](TDFMPsqTAVU &f) { f.edInscMun->setText(inscricao); }},
    };
    double pior = 0;
    // Shown filter-first, its dialog left at once: nothing read but the filters below.
    TdfmCnsTAVU lista;
    lista.AbreFiltro = true;
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    lista.show();
    for (const Filtro &filtro : filtros) {
        std::vector<double> nossos, crus;
        QString plano;
        int linhas = 0;
        for (int vez = 0; vez < 5; ++vez) {
            TDFMPsqTAVU dialogo;
            dialogo.QueryFiltro = DMModulo()->qrEmpresa;
            dialogo.ClientFiltro = lista.ClientMaster();
            filtro.digitar(dialogo);
            QElapsedTimer t;
            t.start();
            if (!dialogo.PrepararFiltro() || !dialogo.AplicarFiltro())
                qFatal("filter refused");
            QApplication::processEvents();
            (void)lista.grab();
            nossos.push_back(t.nsecsElapsed() / 1e6);
            linhas = lista.cxGrid1->RowCount();
            db::TSQLQuery *q = DMModulo()->qrEmpresa;
            plano = q->Plano();
            crus.push_back(TempoCru(arquivo, q->SQLText(), q->Params()) * 1000);
        }
        const double nosso = bench::Mediana(nossos), cru = bench::Mediana(crus);
        pior = std::max(pior, nosso / cru);
        std::printf("%-24s %6d rows  list %.1f ms  raw %.1f ms  (%.2fx)  %s\n", filtro.nome, linhas, nosso, cru,
                    nosso / cru, qPrintable(plano.simplified()));
    }
    if (!mensagens.Textos().isEmpty()) {
        std::fprintf(stderr, "messages: %s\n", qPrintable(mensagens.Textos().join(QLatin1Char(' '))));
        return 1;
    }
    std::printf("table rows %d\n", total);
    std::printf("ratio %.2f\n", pior);
    return 0;
}
