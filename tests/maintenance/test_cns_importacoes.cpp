// "Histórico de Importações" as the clerk reads it: after a restore, an installation import and a
// load of the Receita Federal's register, each is a row with its kind, file, counts, who and
// where, newest first; Enter shows the row; nothing on the screen adds, changes or removes one.
#include <QApplication>
#include <QDir>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>

#include "maintenance/uCargaReceita.h"
#include "maintenance/uCnsImportacoes.h"
#include "maintenance/uImportacao.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "tests/maintenance/ApoioManutencao.h"
#include "tests/support/CadastroReceita.h"
#include "tests/support/GeradorBancoAnterior.h"
#include "platform/db/DB.h"

using namespace tavu;
using namespace tavu::teste;

class TestCnsImportacoes : public QObject
{
    Q_OBJECT
private slots:
    void listaDasImportacoes();
};

void TestCnsImportacoes::listaDasImportacoes()
{
    AmbienteManutencao amb;
    amb.geral->Sessao.CD_USUARIO = 1;
    amb.geral->Sessao.CD_MODULO = 1;
    amb.geral->Sessao.NM_USUARIO = QStringLiteral("Joana Conferente");
    RegistrarTelaImportacoes();

    BancoAnterior b;
    b.empresas = 3;
    const QString restauracao = CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b);
    BancoAnterior c;
    c.empresas = 2;
    c.proprietariosPorEmpresa = 1;
    c.primeiraEmpresa = 100;
    c.primeiroProprietario = 100;
    QDir(amb.Pasta()).mkpath(QStringLiteral("outra"));
    const QString instalacao = CriarBancoAnterior(amb.Caminho(QStringLiteral("outra/TAVU_INST.fdb")), c);
    TImportacaoDados imp;
    QVERIFY(imp.Executar(restauracao));
    QTest::qWait(20);  // the rows are ordered by their time
    TImportacaoDados inst;
    inst.ArquivarSeJaImportado = true;
    QVERIFY(inst.Executar(instalacao));
    QTest::qWait(20);
    const QString pasta = amb.Caminho(QStringLiteral("receita"));
    QDir().mkpath(pasta);
    EscreverCadastroReceita(pasta);
    TCargaReceita carga;
    QVERIFY(carga.Executar(*amb.modulo->scModulo, pasta, kMunicipioTeste));
    const int antes = amb.Contar(QStringLiteral("TB_IMPORTACAO"));
    QCOMPARE(antes, 3);

    ui::RoteiroMensagens roteiro;
    TdfmCnsImportacoes lista;
    lista.show();
    lista.activateWindow();
    QApplication::setActiveWindow(&lista);
    QVERIFY(QTest::qWaitForWindowActive(&lista));
    QWidget *vista = lista.cxGrid1->Vista();
    QTRY_COMPARE(QApplication::focusWidget(), vista);
    db::TDataSet *dados = lista.ClientMaster();
    QTRY_COMPARE(dados->RecordCount(), 3);

    // Newest first, as the clerk goes down the rows.
    const QString estacao = QSysInfo::machineHostName();
    const QString receita = QStringLiteral("Receita Federal de 08/11/2026, município %1: %2")
                                .arg(kMunicipioTeste, QDir::toNativeSeparators(QDir(pasta).absolutePath()));
    const QStringList esperadas = {
        QStringLiteral("Receita Federal|%1|4|2||2|Joana Conferente|%2").arg(receita, estacao),
        QStringLiteral("Instalação|TAVU_INST.fdb|2|2|0|0|Joana Conferente|%1").arg(estacao),
        QStringLiteral("Restauração|ANTIGO.FDB|3|6|0|0|Joana Conferente|%1").arg(estacao),
    };
    QTest::keyClick(vista, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < esperadas.size(); ++i) {
        QStringList linha;
        for (const char *campo : {"TP_IMPORTACAO", "NM_ARQUIVO", "NR_EMPRESAS", "NR_PROPRIETARIOS", "NR_REPETIDAS",
                                  "NR_IGNORADAS", "NM_USUARIO", "NM_ESTACAO"})
            linha << dados->FieldByName(QLatin1String(campo))->AsString().trimmed();
        QCOMPARE(linha.join(QLatin1Char('|')), esperadas.at(i));
        if (i + 1 < esperadas.size())
            QTest::keyClick(vista, Qt::Key_Down);
    }

    // Enter shows the row the clerk stands on (the restore, last one).
    QTest::keyClick(vista, Qt::Key_Return);
    QCOMPARE(roteiro.Textos().size(), 1);
    QVERIFY2(roteiro.Textos().constFirst().contains(QStringLiteral("Importação: Restauração")),
             qPrintable(roteiro.Textos().constFirst()));
    QVERIFY(roteiro.Textos().constFirst().contains(QStringLiteral("Arquivo: ANTIGO.FDB")));

    // Read only: no "Novo" nor "Excluir", and neither Delete, Insert nor typing on a row changes
    // anything.
    QVERIFY(!lista.tbNovo->isVisibleTo(&lista));
    QVERIFY(!lista.tbExcluir->isVisibleTo(&lista));
    roteiro.Limpar();
    roteiro.Responder(ui::Botao::Sim);
    for (const auto tecla : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F2})
        QTest::keyClick(vista, tecla);
    QTest::keyClicks(vista, QStringLiteral("XYZ"));
    QTest::keyClick(vista, Qt::Key_Return);
    QCOMPARE(amb.Contar(QStringLiteral("TB_IMPORTACAO")), antes);
    QCOMPARE(amb.Linhas(QStringLiteral("SELECT COUNT(*) FROM TB_IMPORTACAO WHERE NM_ARQUIVO = 'ANTIGO.FDB' AND "
                                       "TP_IMPORTACAO = 'Restauração' AND NR_EMPRESAS = 3"))
                 .value(0)
                 .value(0)
                 .toInt(),
             1);
}

QTEST_MAIN(TestCnsImportacoes)
#include "test_cns_importacoes.moc"
