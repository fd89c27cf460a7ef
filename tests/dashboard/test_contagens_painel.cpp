// The totals the engine keeps for the panel against GROUP BY over every declaration, on a real
// database: after every kind of write a declaration can go through (inserts with the activities
// before or after the company, an update of each counted column, a change of the principal activity,
// deletions in either order, a restore, an import of an earlier file), after collapsing the rows, and
// on a database in use that gets the counts at start.
#include <QTest>

#include "dashboard/ContagensPainel.h"
#include "declaration/ExclusaoDeclaracao.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "maintenance/uImportacao.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "tests/maintenance/ApoioManutencao.h"
#include "tests/support/GeradorBancoAnterior.h"
#include "tests/support/TestSupport.h"

using namespace tavu;

namespace {

// The reference date for every count in this file. The charts that count by month or year take
// their range from it, so whether a DT_ALTERACAO in the steps below lands inside or outside that
// range depends on this date.
const QDate kHoje(2026, 12, 15);

// A declaration: id, CNPJ/CPF, district, kind, opening, change (NULL allowed), CRC, accountant.
QString Empresa(int id, const QString &cnpj, const QString &bairro, const QString &tipo, const QString &alteracao,
                const QString &crc, const QString &contador)
{
    // The caller passes alteracao, crc and contador already quoted, or as NULL, because they go
    // into the statement as they are. The opening year is 2000 + 10 + id % 7: id 1 gives 2011, id
    // 5 gives 2015 and id 7 gives 2010. Different ids therefore spread over several years.
    return QStringLiteral(
               "INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, DS_EMAIL, DT_ABERTURA, "
               "DT_REGISTRO_JUNTA, TP_CONTRIBUITE, TP_ALTERACAO, DT_ALTERACAO, DS_ATIVIDADE_ECONOMICA, DS_LOGRADOURO, "
               "NR_LOGRADOURO, NM_BAIRRO, NR_CEP, NM_CIDADE, UF_CIDADE, NR_TELEFONE, DS_AREA, NR_INSCRICAO, NR_QUADRA, "
               "NR_LOTE, DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP, NM_BAIRRO_CORRESP, NR_CEP_CORRESP, "
               "NM_CIDADE_CORRESP, UF_CIDADE_CORRESP, NR_CRC_CONTADOR, NM_CONTADOR) VALUES (%1, '%2', 'EMPRESA %1', "
               "'a@b.com', DATE '20%3-03-01', DATE '2000-01-01', '%4', 'A', %5, 'X', 'RUA A', '1', '%6', '88000000', "
               "'ZELMORA', 'SC', '4833334444', 1, '1', '1', '1', 'RUA A', '1', 'CENTRO', '88000000', 'ZELMORA', 'SC', "
               "%7, %8)")
        .arg(id)
        .arg(cnpj)
        .arg(10 + id % 7)
        .arg(tipo, alteracao, bairro, crc, contador);
}

// principal goes in quoted, as 'S' for the principal activity or 'N' for a secondary one. The
// statement does not check that the company exists, so an activity can be inserted before its
// company within the same save.
QString Atividade(int empresa, int cnae, char principal)
{
    return QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL) VALUES (%1, %2, '%3')")
        .arg(empresa)
        .arg(cnae)
        .arg(QLatin1Char(principal));
}

// Every bar of every chart as a line: what the screen, the list it opens and the export see.
QString Descrever(const QList<TGrafico> &graficos)
{
    // Each bar becomes one line: chart name, label, description, quantity, condition, and then the
    // parameters as "name=value" joined by commas. Two results compare equal only when everything
    // shown matches, including the condition and the parameters that select the declarations.
    QStringList r;
    for (const TGrafico &g : graficos) {
        for (const TBarra &b : g.barras) {
            QStringList p;
            for (const auto &[nome, valor] : b.parametros)
                p << nome + QLatin1Char('=') + valor.toString();
            r << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(g.nome, b.rotulo, b.descricao).arg(b.quantidade).arg(b.condicao,
                                                                                                           p.join(QLatin1Char(',')));
        }
    }
    return r.join(QLatin1Char('\n'));
}

}  // namespace

class TesteContagensPainel : public QObject
{
    Q_OBJECT

    db::TSQLConnection *Conexao(teste::AmbienteManutencao &amb) { return amb.modulo->scModulo; }

    // The totals and GROUP BY, each as the panel would show it; empty when they agree.
    QString Diferenca(teste::AmbienteManutencao &amb)
    {
        // The panel as read from the kept totals in TB_PAINEL_CONTAGEM.
        const QString totais = Descrever(ContarPainel(Conexao(amb), kHoje, nullptr, TOrigemContagem::Totais));
        // The same panel computed by grouping over the declarations as they stand now, on the same
        // connection and date.
        const QString declaracoes = Descrever(ContarPainel(Conexao(amb), kHoje, nullptr, TOrigemContagem::Declaracoes));
        // On a mismatch both texts come back labelled, so the failure message shows the two panels
        // side by side.
        return totais == declaracoes ? QString() : QStringLiteral("totais:\n%1\nGROUP BY:\n%2").arg(totais, declaracoes);
    }

    // One statement after the other, the whole in one transaction, as one save of the program.
    void Executar(teste::AmbienteManutencao &amb, const QStringList &comandos)
    {
        // All statements of a step run in one transaction and are committed together. This lets a
        // step insert an activity before its company, or delete a company before its activities,
        // as a single save would.
        db::TSQLConnection *c = Conexao(amb);
        c->StartTransaction();
        for (const QString &sql : comandos)
            c->ExecuteDirect(sql);
        c->Commit();
    }

    // The kept totals gain rows with each write. Comparing this row count before and after a
    // consolidation shows whether rows were merged.
    int LinhasDosTotais(teste::AmbienteManutencao &amb) { return amb.Contar(QStringLiteral("TB_PAINEL_CONTAGEM")); }

private slots:
    // Each step on top of the ones before, checked after each.
    void cadaEscritaMantemOsTotais()
    {
        // Each test starts from a fresh environment, so the steps begin on a database with no
        // declarations.
        teste::AmbienteManutencao amb;
        const QString nulo = QStringLiteral("NULL");
        // The steps are cumulative: each applies on top of the earlier ones. The first inserts
        // five declarations that cover the edge cases: an activity of company 2 written before
        // company 2 exists, a blank district, an unknown contributor kind, a NULL change date, a
        // blank CRC, a company with only a secondary activity, and an unknown CNAE division.
        const QList<QPair<const char *, QStringList>> passos = {
            {"inclusões (atividades antes e depois da empresa, divisão desconhecida, sem principal, bairro em branco)",
             {Empresa(1, QStringLiteral("11222333000181"), QStringLiteral("CENTRO"), QStringLiteral("MEI"),
                      QStringLiteral("DATE '2026-12-01'"), QStringLiteral("'SP123'"), QStringLiteral("'ANA'")),
              Atividade(1, 4711302, 'S'), Atividade(1, 111301, 'N'), Atividade(2, 1091101, 'S'),
              Empresa(2, QStringLiteral("12345678909"), QStringLiteral("CENTRO"), QStringLiteral("ME"),
                      QStringLiteral("DATE '2025-01-31'"), QStringLiteral("'SP123'"), QStringLiteral("'ANA'")),
              Empresa(3, QStringLiteral("45678901000175"), QStringLiteral("  "), QStringLiteral("XYZ"), nulo,
                      QStringLiteral("'  '"), nulo),
              Atividade(3, 400001, 'S'),
              Empresa(4, QStringLiteral("98765432000155"), QStringLiteral("VILA NOVA"), QStringLiteral("EPP"),
                      QStringLiteral("DATE '2024-12-31'"), QStringLiteral("'RJ9'"), QStringLiteral("'BETO'")),
              Atividade(4, 4711302, 'N'),
              Empresa(5, QStringLiteral("98765432100"), QStringLiteral("JARDIM"), QStringLiteral("OUTROS"),
                      QStringLiteral("DATE '2026-01-15'"), QStringLiteral("'RJ9'"), QStringLiteral("'BETO II'")),
              Atividade(5, 9900000, 'S')}},
            {"bairro", {QStringLiteral("UPDATE TB_EMPRESA SET NM_BAIRRO = 'JARDIM' WHERE ID_EMPRESA IN (1, 3)")}},
            {"bairro em branco", {QStringLiteral("UPDATE TB_EMPRESA SET NM_BAIRRO = '' WHERE ID_EMPRESA = 4")}},
            {"contribuinte", {QStringLiteral("UPDATE TB_EMPRESA SET TP_CONTRIBUITE = 'EPP' WHERE ID_EMPRESA = 1")}},
            {"pessoa", {QStringLiteral("UPDATE TB_EMPRESA SET NR_CNPJ_CPF = '12345678909' WHERE ID_EMPRESA = 4")}},
            {"alteração no mesmo mês", {QStringLiteral("UPDATE TB_EMPRESA SET DT_ALTERACAO = '2026-12-02' WHERE ID_EMPRESA = 1")}},
            {"alteração", {QStringLiteral("UPDATE TB_EMPRESA SET DT_ALTERACAO = '2026-11-02' WHERE ID_EMPRESA = 1"),
                           QStringLiteral("UPDATE TB_EMPRESA SET DT_ALTERACAO = '2026-10-02' WHERE ID_EMPRESA = 3"),
                           QStringLiteral("UPDATE TB_EMPRESA SET DT_ALTERACAO = NULL WHERE ID_EMPRESA = 5")}},
            {"abertura", {QStringLiteral("UPDATE TB_EMPRESA SET DT_ABERTURA = '1999-01-01' WHERE ID_EMPRESA = 2")}},
            {"CRC e contador", {QStringLiteral("UPDATE TB_EMPRESA SET NR_CRC_CONTADOR = 'RJ9' WHERE ID_EMPRESA = 2"),
                                QStringLiteral("UPDATE TB_EMPRESA SET NM_CONTADOR = 'ZECA' WHERE ID_EMPRESA = 4"),
                                QStringLiteral("UPDATE TB_EMPRESA SET NR_CRC_CONTADOR = '' WHERE ID_EMPRESA = 5")}},
            {"colunas que não contam", {QStringLiteral("UPDATE TB_EMPRESA SET NM_RAZAO_SOCIAL = 'OUTRA' WHERE ID_EMPRESA = 1")}},
            {"principal passa a secundária e volta",
             {QStringLiteral("UPDATE TB_EMPRESA_CNAE SET IN_PRINCIPAL = 'N' WHERE ID_EMPRESA = 1 AND ID_CNAE = 4711302"),
              QStringLiteral("UPDATE TB_EMPRESA_CNAE SET IN_PRINCIPAL = 'S' WHERE ID_EMPRESA = 1 AND ID_CNAE = 111301")}},
            {"segunda principal de código menor e a maior apagada",
             {Atividade(2, 111302, 'S'), QStringLiteral("DELETE FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = 2 AND ID_CNAE = 1091101")}},
            {"código da principal trocado", {QStringLiteral("UPDATE TB_EMPRESA_CNAE SET ID_CNAE = 8630501 WHERE ID_EMPRESA = 3")}},
            {"atividade passada a outra declaração",
             {QStringLiteral("UPDATE TB_EMPRESA_CNAE SET ID_EMPRESA = 4 WHERE ID_EMPRESA = 5")}},
            {"atividades apagadas de uma vez", {QStringLiteral("DELETE FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = 1")}},
            {"exclusão, a empresa antes das atividades",
             {QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = 4"),
              QStringLiteral("DELETE FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = 4")}},
            {"exclusão, as atividades antes da empresa",
             {QStringLiteral("DELETE FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = 3"),
              QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = 3")}},
        };
        // Each step is committed and then checked immediately, so a failure points to the first
        // write whose totals went wrong.
        for (const auto &[nome, comandos] : passos) {
            Executar(amb, comandos);
            const QString diferenca = Diferenca(amb);
            // The message starts with the step's description, followed by both panels.
            QVERIFY2(diferenca.isEmpty(), qPrintable(QString::fromUtf8(nome) + QLatin1Char('\n') + diferenca));
        }
        // A save rolled back leaves no count behind.
        db::TSQLConnection *c = Conexao(amb);
        // The rows the triggers would write for this update belong to the transaction, so the
        // rollback must remove them along with the update.
        c->StartTransaction();
        c->ExecuteDirect(QStringLiteral("UPDATE TB_EMPRESA SET NM_BAIRRO = 'LONGE'"));
        c->Rollback();
        QVERIFY2(Diferenca(amb).isEmpty(), qPrintable(Diferenca(amb)));

        // Collapsed: one row per key still counted, the same numbers; a second time writes nothing.
        const QString antes = Descrever(ContarPainel(c, kHoje));
        // Outside any transaction of the caller's, the consolidation runs and returns true.
        QVERIFY(ConsolidarContagens(c));
        QCOMPARE(Descrever(ContarPainel(c, kHoje)), antes);
        const int linhas = LinhasDosTotais(amb);
        // The number of distinct (TP_CONTAGEM, DS_CHAVE, DS_EXTRA) keys must equal the number of
        // rows, meaning no key is left spread over two rows.
        QCOMPARE(amb.Linhas(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS UM FROM TB_PAINEL_CONTAGEM GROUP BY "
                                           "TP_CONTAGEM, DS_CHAVE, DS_EXTRA)"))
                     .value(0)
                     .value(0)
                     .toInt(),
                 linhas);
        // The generator's value is recorded. A second consolidation that finds one row per key
        // must draw no new keys, so the value must stay the same.
        const qlonglong gerador = amb.Gerador(QStringLiteral("SEQ_TB_PAINEL_CONTAGEM"));
        QVERIFY(ConsolidarContagens(c));
        QCOMPARE(amb.Gerador(QStringLiteral("SEQ_TB_PAINEL_CONTAGEM")), gerador);
        // Inside a transaction of the caller's it leaves the rows alone.
        Executar(amb, {QStringLiteral("UPDATE TB_EMPRESA SET NM_BAIRRO = 'PERTO' WHERE ID_EMPRESA = 1")});
        // With a transaction already open, ConsolidarContagens returns false and does not touch
        // the rows.
        c->StartTransaction();
        QVERIFY(!ConsolidarContagens(c));
        c->Rollback();
        // The update committed just before added rows, and the refused consolidation merged none
        // of them, so the count stays above the collapsed one.
        QVERIFY(LinhasDosTotais(amb) > linhas);
        QVERIFY2(Diferenca(amb).isEmpty(), qPrintable(Diferenca(amb)));
    }

    // A deletion through the program, its restore, and an import of an earlier file.
    void exclusaoRestauracaoEImportacao()
    {
        // Two declarations in different districts, kinds and months, one activity each, give a
        // known starting panel.
        teste::AmbienteManutencao amb;
        db::TSQLConnection *c = Conexao(amb);
        Executar(amb, {Empresa(1, QStringLiteral("11222333000181"), QStringLiteral("CENTRO"), QStringLiteral("MEI"),
                               QStringLiteral("DATE '2026-12-01'"), QStringLiteral("'SP123'"), QStringLiteral("'ANA'")),
                       Atividade(1, 4711302, 'S'),
                       Empresa(2, QStringLiteral("12345678909"), QStringLiteral("JARDIM"), QStringLiteral("ME"),
                               QStringLiteral("DATE '2026-11-01'"), QStringLiteral("'RJ9'"), QStringLiteral("'BETO'")),
                       Atividade(2, 111301, 'S')});
        const QString inicial = Descrever(ContarPainel(c, kHoje));

        // RemoverDeclaracao runs inside the caller's transaction and only takes effect on the
        // commit.
        c->StartTransaction();
        QVERIFY(RemoverDeclaracao(c, 1));
        c->Commit();
        // The key of the deletion just made, which the restore takes back.
        const qlonglong exclusao = UltimaExclusao();
        QVERIFY2(Diferenca(amb).isEmpty(), qPrintable(Diferenca(amb)));
        // Declaration 1 no longer counts, so the panel must differ from the starting one while
        // still agreeing with GROUP BY.
        QVERIFY(Descrever(ContarPainel(c, kHoje)) != inicial);

        c->StartTransaction();
        // Restoring must bring back exactly the starting panel, not just totals that agree.
        RestaurarDeclaracao(c, exclusao);
        c->Commit();
        QVERIFY2(Diferenca(amb).isEmpty(), qPrintable(Diferenca(amb)));
        QCOMPARE(Descrever(ContarPainel(c, kHoje)), inicial);

        // The keys above those written by hand are drawn by the import.
        Executar(amb, {QStringLiteral("ALTER SEQUENCE SEQ_TB_EMPRESA RESTART WITH 10")});
        // The earlier file holds 40 declarations whose keys start at 100.
        teste::BancoAnterior b;
        b.empresas = 40;
        b.primeiraEmpresa = 100;
        // On failure, the last 1500 characters of today's log are shown.
        QVERIFY2(ImportarDados(teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b)),
                 qPrintable(teste::LinhasLogHoje().join(QLatin1Char('\n')).right(1500)));
        // 42 is the 2 declarations written by hand plus the 40 imported.
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 42);
        QVERIFY2(Diferenca(amb).isEmpty(), qPrintable(Diferenca(amb)));
        // The import leaves its counts collapsed, one row per key: the panel has nothing to collapse.
        const QList<QVariantList> linhas = amb.Linhas(QStringLiteral(
            "SELECT COUNT(*), (SELECT COUNT(*) FROM (SELECT 1 AS UM FROM TB_PAINEL_CONTAGEM "
            "GROUP BY TP_CONTAGEM, DS_CHAVE, DS_EXTRA)) FROM TB_PAINEL_CONTAGEM"));
        // The first column is the row count and the second the number of distinct keys. Equal
        // values mean every key is in exactly one row.
        QCOMPARE(linhas.at(0).at(0).toLongLong(), linhas.at(0).at(1).toLongLong());
    }

    // A database in use without the counts gets them at start, as the delivered schema has them, and
    // its declarations counted once; the next start does nothing.
    void bancoEmUsoGanhaAsContagens()
    {
        // The schema statements below go through the general connection, not the module's.
        teste::AmbienteManutencao amb;
        db::TSQLConnection *c = amb.geral->scGeral;
        // The names, trigger types and source text of the two triggers and two procedures, sorted
        // by the whole line. The text read after recreation can then be compared with what was
        // delivered.
        const QString fontes = QStringLiteral(
            "SELECT TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_TYPE || ':' || RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
            "WHERE RDB$TRIGGER_NAME IN ('TG_TB_EMPRESA_PAINEL', 'TG_TB_EMPRESA_CNAE_PAINEL') UNION ALL SELECT "
            "TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN "
            "('SP_CONSOLIDAR_PAINEL', 'SP_RECONTAR_PAINEL') ORDER BY 1");
        // Joins the first column of every row. A source that comes back as bytes is read as UTF-8;
        // otherwise the value's string form is used.
        const auto texto = [&](const QString &sql) {
            QStringList r;
            for (const QVariantList &l : amb.Linhas(sql))
                r << QString::fromUtf8(l.value(0).toByteArray().isEmpty() ? l.value(0).toString().toUtf8()
                                                                          : l.value(0).toByteArray());
            return r.join(QLatin1Char('\n'));
        };
        const QString entregues = texto(fontes);
        // Each of the four names ends in "PAINEL" followed by ":", so four occurrences mean all
        // four objects are present.
        QVERIFY2(entregues.count(QLatin1String("PAINEL:")) == 4, qPrintable(entregues));

        // A database delivered before the counts, with declarations in it.
        db::TSQLQuery q;
        q.SetSQLConnection(c);
        // The triggers and procedures are dropped first, then the table and generator, leaving the
        // database as it was before the counts existed.
        for (const char *sql : {"DROP TRIGGER TG_TB_EMPRESA_PAINEL", "DROP TRIGGER TG_TB_EMPRESA_CNAE_PAINEL",
                                "DROP PROCEDURE SP_CONSOLIDAR_PAINEL", "DROP PROCEDURE SP_RECONTAR_PAINEL",
                                "DROP TABLE TB_PAINEL_CONTAGEM", "DROP GENERATOR SEQ_TB_PAINEL_CONTAGEM"})
            c->ExecuteDirect(QString::fromLatin1(sql));
        // Thirty declarations are imported while no triggers exist, so nothing counts them as they
        // arrive.
        teste::BancoAnterior b;
        b.empresas = 30;
        QVERIFY(ImportarDados(teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b)));
        // More writes without triggers. The counts created later must reflect the data as it is
        // now, not as it was imported.
        Executar(amb, {QStringLiteral("UPDATE TB_EMPRESA SET NM_BAIRRO = '' WHERE ID_EMPRESA = 3"),
                       QStringLiteral("DELETE FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = 4"),
                       QStringLiteral("UPDATE TB_EMPRESA_CNAE SET ID_CNAE = 9800001 WHERE ID_EMPRESA = 5 AND "
                                      "IN_PRINCIPAL = 'S'")});

        // The first call creates the objects and counts the declarations, returning true. The
        // second finds them and returns false.
        for (int vez = 0; vez < 2; ++vez)
            QCOMPARE(GarantirContagensPainel(*c, q), vez == 0);
        c->EsquecerCatalogo();
        // The recreated triggers and procedures must match the delivered ones exactly, type and
        // source included.
        QCOMPARE(texto(fontes), entregues);
        QVERIFY2(Diferenca(amb).isEmpty(), qPrintable(Diferenca(amb)));
        // Each of the 30 declarations falls in exactly one contributor bar, so the chart's total
        // is 30. A declaration counted twice would show here.
        QCOMPARE(ContarPainel(Conexao(amb), kHoje).at(gContribuinte).Total(), qint64(30));
        // And the triggers count from there on.
        Executar(amb, {QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = 6"),
                       QStringLiteral("UPDATE TB_EMPRESA SET NM_BAIRRO = 'NOVO' WHERE ID_EMPRESA = 7")});
        // After recreation the triggers keep the totals in step with later deletions and updates.
        QVERIFY2(Diferenca(amb).isEmpty(), qPrintable(Diferenca(amb)));
        const QStringList log = teste::LinhasLogHoje();
        // Each message appears once, meaning the second call created nothing and counted nothing.
        QCOMPARE(log.filter(QStringLiteral("Criando as contagens do painel")).size(), 1);
        QCOMPARE(log.filter(QStringLiteral("Contando as declarações para o painel")).size(), 1);
    }
};

// Runs the three slots in order, each on its own environment.
QTEST_MAIN(TesteContagensPainel)
#include "test_contagens_painel.moc"
