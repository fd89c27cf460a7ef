/*
 * Tests the upgrade of database files left by earlier releases and the routines that add later
 * pieces to a database in use: the panel screen, the declaration indexes, the copies of deleted
 * declarations, the import history and the one-query reading of what is in place. Every test gets
 * a fresh temporary folder that also takes the activity log, so the log checks see only that
 * test's lines. Old files are built by CriarBancoAnterior or are copies of the delivered database
 * with pieces dropped through isql. The routine under test runs on a TSQLConnection to that file,
 * and the outcome is read back from the catalog, the engine's plans and the log. Most routines are
 * called twice, so the second call is checked to find the piece in place and do nothing.
 */
#include "maintenance/uAtualizacaoEstrutura.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "tests/maintenance/ApoioManutencao.h"
#include "platform/os/Erro.h"
#include "tests/support/GeradorBancoAnterior.h"
#include "tests/support/ConsultasTeste.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <QTest>

using namespace tavu;

// The structural steps run on real files as earlier releases left them.
class TestAtualizacaoEstrutura : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;

    // Size and NOT NULL flag of one column; the defaults (-1, false) mean the column was not
    // found, so tamanho != -1 is the test for existence.
    struct Coluna
    {
        int tamanho = -1;
        bool notNull = false;
    };

    // Runs the upgrade on `arquivo` and returns the version read; the connection stays open for checks.
    QString Atualizar(db::TSQLConnection &c, db::TSQLQuery &q, const QString &arquivo)
    {
        // Opens the file with the same user, host and port settings the program uses, then
        // upgrades it towards version 1.2.0.
        c.SetParams({QStringLiteral("DataBase=") + arquivo, QStringLiteral("User_Name=sysdba"),
                     QStringLiteral("Password=x"), QStringLiteral("HostName=localhost"), QStringLiteral("Port=3306")});
        c.Open();
        q.SetSQLConnection(&c);
        return AtualizarEstrutura(c, q, QStringLiteral("1.2.0"));
    }

    static Coluna Ler(db::TSQLConnection &c, const QString &tabela, const QString &coluna)
    {
        // The catalog is read again here, so the columns the upgrade altered are seen as they are
        // now and not as they were first read.
        c.EsquecerCatalogo();
        const auto &colunas = c.ColunasDaTabela(tabela);
        if (!colunas.contains(coluna))
            return {};
        return {colunas[coluna].tamanho, colunas[coluna].notNull};
    }

    // Only lines starting with "Atualizando" count; an upgraded file must leave exactly one of
    // them and an untouched file none.
    static QStringList LinhasAtualizacao()
    {
        QStringList r;
        for (const QString &l : teste::LinhasLogHoje())
            if (l.startsWith(QLatin1String("Atualizando")))
                r << l;
        return r;
    }

private slots:
    // The log is pointed at this test's own folder, so LinhasLogHoje reads a day file holding
    // nothing but this test's lines.
    void init()
    {
        m_dir = new QTemporaryDir;
        log::DefinirPastaBase(m_dir->path());
    }
    // The log folder is reset before the folder is deleted, so later log writes do not go to a
    // removed path.
    void cleanup()
    {
        log::DefinirPastaBase(QString());
        delete m_dir;
    }

    // The version text must match exactly: "1.0.0" needs 7 statements, each 1.1.x one, while a
    // trailing blank, a two-number text, the current version or an empty text give none.
    void passosPorVersao_data()
    {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<int>("passos");
        QTest::newRow("1.0.0") << "1.0.0" << 7;
        QTest::newRow("1.1.0") << "1.1.0" << 1;
        QTest::newRow("1.1.3") << "1.1.3" << 1;
        QTest::newRow("branco no fim") << "1.1.3 " << 0;
        QTest::newRow("dois números") << "1.1" << 0;
        QTest::newRow("atual") << "1.2.0" << 0;
        QTest::newRow("vazia") << "" << 0;
    }
    void passosPorVersao()
    {
        QFETCH(QString, versao);
        QFETCH(int, passos);
        const QStringList sql = PassosAtualizacao(versao);
        QCOMPARE(sql.size(), passos);
        // For 1.0.0 the first statement adds the activity sequence, and the seventh is the same
        // text as the third, so that statement runs twice.
        if (passos == 7) {
            QCOMPARE(sql[0], QStringLiteral(" ALTER TABLE TB_EMPRESA_CNAE ADD CD_SEQUENCIA INTEGER  "));
            QCOMPARE(sql[6], sql[2]);
        }
    }

    // Each file is brought to the structure of its version (a "1.0.0" file: activity sequence
    // added, street required, complements widened to 80, its narrow registration number kept);
    // a version text matching no step changes nothing and logs nothing.
    void estruturaDepoisDaAtualizacao_data()
    {
        // estrutura selects how the old file is built; versao, when not empty, is the text written
        // as its version, otherwise the structure's own version is written; comSequencia builds a
        // 1.0.0 file that already has CD_SEQUENCIA, which must still be upgraded and logged.
        QTest::addColumn<QString>("estrutura");
        QTest::addColumn<QString>("versao");
        QTest::addColumn<bool>("comSequencia");
        QTest::addColumn<bool>("atualizada");
        QTest::newRow("1.0.0") << "1.0.0" << "" << false << true;
        QTest::newRow("1.0.0 já com CD_SEQUENCIA") << "1.0.0" << "" << true << true;
        QTest::newRow("1.1.0") << "1.1.0" << "" << false << true;
        QTest::newRow("1.1.3") << "1.1.3" << "" << false << true;
        QTest::newRow("1.1.3 com branco") << "1.1.3" << "1.1.3 " << false << false;
        QTest::newRow("versão atual") << "1.1.3" << "1.2.0" << false << false;
    }
    void estruturaDepoisDaAtualizacao()
    {
        QFETCH(QString, estrutura);
        QFETCH(QString, versao);
        QFETCH(bool, comSequencia);
        QFETCH(bool, atualizada);

        teste::BancoAnterior b;
        b.estrutura = estrutura;
        b.versao = versao;
        b.comSequencia = comSequencia;
        b.empresas = 2;
        const QString arquivo = teste::CriarBancoAnterior(m_dir->filePath(QStringLiteral("ANTIGO.FDB")), b);

        db::TSQLConnection c;
        db::TSQLQuery q;
        const QString lida = Atualizar(c, q, arquivo);
        // The version read back is the written text, or the structure's version when no text was
        // given.
        QCOMPARE(lida, versao.isEmpty() ? estrutura : versao);

        const bool v100 = estrutura == QLatin1String("1.0.0");
        // Complements are 50 only in a 1.0.0 file left as it was; the "1.1.3 com branco" row
        // expects 80 without any upgrade, so 1.1.x files already have that size.
        const int complemento = v100 && !atualizada ? 50 : 80;
        // CD_SEQUENCIA can be missing only in a 1.0.0 file built without it and not upgraded.
        QCOMPARE(Ler(c, QStringLiteral("TB_EMPRESA_CNAE"), QStringLiteral("CD_SEQUENCIA")).tamanho != -1,
                 !v100 || comSequencia || atualizada);
        // The street is required in every row of the table, including the 1.1.3 files the upgrade
        // leaves alone.
        QCOMPARE(Ler(c, QStringLiteral("TB_EMPRESA"), QStringLiteral("DS_LOGRADOURO")).notNull, true);
        for (const char *col : {"DS_COMPLEMENTO", "DS_COMPLEMENTO_CORRESP", "DS_COMPLEMENTO_CONTADOR"})
            QCOMPARE(Ler(c, QStringLiteral("TB_EMPRESA"), QLatin1String(col)).tamanho, complemento);
        QCOMPARE(Ler(c, QStringLiteral("TB_PROPRIETARIO"), QStringLiteral("DS_COMPLEMENTO_PROP")).tamanho, complemento);
        // 1.0.0 keeps its narrow registration number; 1.1.x widen it.
        QCOMPARE(Ler(c, QStringLiteral("TB_EMPRESA"), QStringLiteral("NR_INSCRICAO")).tamanho,
                 atualizada && !v100 ? 15 : 10);

        // The rows are still there and a widened column takes a long value.
        if (atualizada) {
            // An 80-character value fits only once the column has been widened.
            c.ExecuteDirect(QStringLiteral("UPDATE TB_EMPRESA SET DS_COMPLEMENTO = '%1'").arg(QString(80, QLatin1Char('X'))));
            // ExecuteDirect returns the number of rows touched; all 4 owner rows of this
            // two-company file must have survived the upgrade.
            QCOMPARE(c.ExecuteDirect(QStringLiteral("UPDATE TB_PROPRIETARIO SET DS_COMPLEMENTO_PROP = NULL")), 4);
        }
        c.Close();

        const QStringList linhas = LinhasAtualizacao();
        // The single log line names the version read, the target 1.2.0 and ends with the
        // tbImportarClick tag.
        if (atualizada)
            QCOMPARE(linhas, QStringList{QStringLiteral("Atualizando a estrutura do banco de dados versão: ") + lida +
                                         QStringLiteral(" para versão: 1.2.0 (tbImportarClick)")});
        else
            QVERIFY2(linhas.isEmpty(), qPrintable(linhas.join('\n')));
    }

    // A "1.0.0" file whose street is empty in some row cannot be made NOT NULL: that step fails
    // quietly and the other steps still run.
    void ruaVaziaNaoImpedeOsOutrosPassos()
    {
        teste::BancoAnterior b;
        b.estrutura = QStringLiteral("1.0.0");
        b.empresas = 2;
        const QString arquivo = teste::CriarBancoAnterior(m_dir->filePath(QStringLiteral("ANTIGO.FDB")), b);
        // Company 2 loses its street before the upgrade, so the step that makes the column NOT
        // NULL cannot succeed.
        teste::ExecutarIsql(arquivo, QStringLiteral("UPDATE TB_EMPRESA SET DS_LOGRADOURO = NULL WHERE ID_EMPRESA = 2;"));

        db::TSQLConnection c;
        db::TSQLQuery q;
        Atualizar(c, q, arquivo);
        // The failed step leaves the street nullable, yet the widening and the added sequence
        // column from the other steps are still there.
        QCOMPARE(Ler(c, QStringLiteral("TB_EMPRESA"), QStringLiteral("DS_LOGRADOURO")).notNull, false);
        QCOMPARE(Ler(c, QStringLiteral("TB_EMPRESA"), QStringLiteral("DS_COMPLEMENTO")).tamanho, 80);
        QVERIFY(Ler(c, QStringLiteral("TB_EMPRESA_CNAE"), QStringLiteral("CD_SEQUENCIA")).tamanho != -1);
        c.Close();
    }

    // A database in use from before the panel gets its menu entry, screen row and rights (every
    // functionality covering the declaration list) once, logged; the delivered one already has them.
    // A menu code already taken by another entry is not reused.
    void painelNoBancoEmUso_data()
    {
        QTest::addColumn<bool>("codigoOcupado");
        QTest::newRow("codigo 40 livre") << false;
        QTest::newRow("codigo 40 ocupado") << true;
    }

    void painelNoBancoEmUso()
    {
        QFETCH(bool, codigoOcupado);
        // The delivered copy already holds the panel, so the first call must add nothing and
        // return false.
        const QString arquivo = teste::CopiarBancoEntregue(m_dir->path());
        db::TSQLConnection c;
        c.SetParams({QStringLiteral("DataBase=") + arquivo, QStringLiteral("User_Name=sysdba"),
                     QStringLiteral("Password=x")});
        c.Open();
        QVERIFY(!GarantirTelaPainel(c, 1));
        c.Close();

        // The script strips screen and menu 40 and adds functionality 2 on screen 17 and
        // functionality 3 on screen 31; the expected rights "1;2" show that 3 gets no right on the
        // panel.
        QString antes = QStringLiteral(
            "DELETE FROM TB_FUNCIONALIDADE_TELA WHERE CD_TELA = 40; DELETE FROM TB_TELA WHERE CD_TELA = 40; "
            "DELETE FROM TB_MENU WHERE CD_MENU = 40;\n"
            "INSERT INTO TB_FUNCIONALIDADE (CD_FUNCIONALIDADE, NM_FUNCIONALIDADE) VALUES (2, 'Consulta');\n"
            "INSERT INTO TB_FUNCIONALIDADE (CD_FUNCIONALIDADE, NM_FUNCIONALIDADE) VALUES (3, 'Sobre');\n"
            "INSERT INTO TB_FUNCIONALIDADE_TELA (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) VALUES (2, 17, 17, 1);\n"
            "INSERT INTO TB_FUNCIONALIDADE_TELA (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) VALUES (3, 31, 31, 1);\n");
        // In the occupied case another module's entry holds menu code 40 before the panel is
        // added.
        if (codigoOcupado)
            antes += QStringLiteral("INSERT INTO TB_MENU (CD_MENU, CD_MODULO, NM_MENU, NV_MENU) VALUES (40, 2, 'Outro', '01');\n");
        teste::ExecutarIsql(arquivo, antes + QStringLiteral("COMMIT;\n"));

        c.Open();
        // A taken code gives way to the one after the highest in use. The entry goes last in the
        // declarations group, after "Declarações Excluídas" (01.08).
        const QString seguinte = QString::number(teste::LinhasDe(&c, QStringLiteral("SELECT MAX(CD_MENU) FROM TB_MENU")).toInt() + 1);
        // The first call adds the panel and returns true; the second finds it and returns false.
        QVERIFY(GarantirTelaPainel(c, 1));
        QVERIFY(!GarantirTelaPainel(c, 1));
        const QString menu = codigoOcupado ? seguinte : QStringLiteral("40");
        // The screen gets the same code as its menu entry and sits at level 01.09; for example, a
        // free 40 gives "40|Painel|01.09|40|dfmPainel".
        QCOMPARE(teste::LinhasDe(&c, QStringLiteral("SELECT M.CD_MENU, M.NM_MENU, M.NV_MENU, T.CD_TELA, T.NM_TELA FROM TB_TELA T "
                                                    "JOIN TB_MENU M ON M.CD_MENU = T.CD_MENU WHERE T.NM_TELA = 'dfmPainel'")),
                 QStringLiteral("%1|Painel|01.09|%1|dfmPainel").arg(menu));
        QCOMPARE(teste::LinhasDe(&c, QStringLiteral("SELECT FT.CD_FUNCIONALIDADE FROM TB_FUNCIONALIDADE_TELA FT JOIN TB_TELA T "
                                                    "ON T.CD_TELA = FT.CD_TELA WHERE T.NM_TELA = 'dfmPainel' ORDER BY 1")),
                 QStringLiteral("1;2"));
        c.Close();
        QStringList log;
        for (const QString &l : teste::LinhasLogHoje())
            if (l.contains(QLatin1String("Painel")))
                log << l;
        // Only one log line mentions the panel, ending with the GarantirTelaPainel tag, so the
        // second call wrote nothing.
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().endsWith(QLatin1String("(GarantirTelaPainel)")));
    }

    // A database in use delivered before the indexes gets them, in one logged step; the next start
    // finds them and does nothing. The child rows of a declaration and the filter's conditions are
    // then found by index, in the engine's own plan.
    void indicesNoBancoEmUso()
    {
        const QString arquivo = teste::CopiarBancoEntregue(m_dir->path());
        // Every declaration index is dropped, so the file looks like a database delivered before
        // them.
        QString remover;
        for (const TIndiceEstrutura &i : IndicesDeclaracoes())
            remover += QStringLiteral("DROP INDEX ") + i.nome + QStringLiteral(";\n");
        teste::ExecutarIsql(arquivo, remover + QStringLiteral("COMMIT;"));

        db::TSQLConnection c;
        c.SetParams({QStringLiteral("DataBase=") + arquivo, QStringLiteral("User_Name=sysdba"), QStringLiteral("Password=x")});
        db::TSQLQuery q;
        q.SetSQLConnection(&c);
        // Closes the query before giving it new SQL, sets every parameter to "1" and returns the
        // plan text the engine chooses.
        const auto plano = [&](const QString &sql) {
            q.Close();
            q.SetSQL(sql);
            for (int i = 0; i < q.Params().Count(); ++i)
                q.Params()[i].SetAsString(QStringLiteral("1"));
            return q.Plano();
        };
        const QString proprietarios = QStringLiteral("SELECT * FROM TB_PROPRIETARIO E WHERE E.ID_EMPRESA=:ID_EMPRESA");
        // Without the index the owners of a company are found by a NATURAL scan; on failure the
        // plan is printed.
        QVERIFY2(plano(proprietarios).contains(QLatin1String("NATURAL")), qPrintable(plano(proprietarios)));

        // The log line lists the index names in the order IndicesDeclaracoes gives them, joined
        // with ", ".
        QCOMPARE(GarantirIndices(c, q), QStringList());
        QStringList nomes;
        for (const TIndiceEstrutura &i : IndicesDeclaracoes())
            nomes << i.nome;
        const QStringList linhas = teste::LinhasLogHoje();
        QCOMPARE(linhas.filter(QStringLiteral("índices")),
                 QStringList{QStringLiteral("Criando os índices ") + nomes.join(QStringLiteral(", ")) +
                             QStringLiteral(" no banco de dados em uso")});
        // The second call returns the same empty list and adds no line to the log.
        QCOMPARE(GarantirIndices(c, q), QStringList());
        QCOMPARE(teste::LinhasLogHoje().size(), linhas.size());

        // Each query is paired with the index its plan must use, with no NATURAL scan anywhere in
        // that plan; the activity-code query depends on the primary key PK_TB_EMPRESA_CNAE.
        const QList<QPair<QString, QString>> consultas = {
            {proprietarios, QStringLiteral("IX_TB_PROPRIETARIO_EMPRESA")},
            {QStringLiteral("SELECT * FROM TB_ALTERACAO A WHERE A.ID_EMPRESA=:ID_EMPRESA"), QStringLiteral("IX_TB_ALTERACAO_EMPRESA")},
            {QStringLiteral("SELECT * FROM TB_EMPRESA_ATUACAO EA WHERE EA.ID_EMPRESA = :ID_EMPRESA"),
             QStringLiteral("IX_TB_EMPRESA_ATUACAO_EMPRESA")},
            {QStringLiteral("SELECT EC.*, C.DS_CNAE FROM TB_EMPRESA_CNAE EC, TB_CNAE C WHERE EC.ID_CNAE = C.ID_CNAE AND "
                            "EC.ID_EMPRESA=:ID_EMPRESA ORDER BY EC.CD_SEQUENCIA"),
             QStringLiteral("PK_TB_EMPRESA_CNAE")},
            {QStringLiteral("SELECT * FROM TB_EMPRESA E WHERE E.NM_RAZAO_SOCIAL STARTING WITH :N"),
             QStringLiteral("IX_TB_EMPRESA_RAZAO_SOCIAL")},
            {QStringLiteral("SELECT * FROM TB_EMPRESA E WHERE E.NR_CNPJ_CPF STARTING WITH :N"),
             QStringLiteral("IX_TB_EMPRESA_CNPJ_CPF")},
            {QStringLiteral("SELECT * FROM TB_EMPRESA E WHERE TRIM(LEADING '0' FROM TRIM(E.NR_INSCRICAO_MUNICIPAL)) = :N"),
             QStringLiteral("IX_TB_EMPRESA_INSC_MUNICIPAL")},
        };
        for (const auto &[sql, indice] : consultas) {
            const QString p = plano(sql);
            QVERIFY2(p.contains(indice) && !p.contains(QLatin1String("NATURAL")), qPrintable(sql + QLatin1Char('\n') + p));
        }
        c.Close();
    }

    // A database in use delivered before the copies of deleted declarations, the import history's
    // columns and their screens gets them all, as the delivered schema has them, in logged steps;
    // the next start finds them and does nothing.
    void exclusoesEHistoricoNoBancoEmUso()
    {
        const QString entregue = teste::CopiarBancoEntregue(m_dir->path());
        // One text per column of the TB_EXCLUSAO tables and TB_IMPORTACAO, holding type, length or
        // precision, scale, null flag and character set, in table and position order; matching the
        // delivered text means the recreated schema is identical.
        const QString colunas = QStringLiteral(
            "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
            "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, 0) || ':' || F.RDB$FIELD_SCALE || ':' || "
            "COALESCE(RF.RDB$NULL_FLAG, 0) || ':' || COALESCE(F.RDB$CHARACTER_SET_ID, 0) FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME STARTING WITH "
            "'TB_EXCLUSAO' OR RF.RDB$RELATION_NAME = 'TB_IMPORTACAO' ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION");
        const QString indices = QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME "
                                               "STARTING WITH 'TB_EXCLUSAO' ORDER BY 1");
        const QString telas = QStringLiteral(
            "SELECT M.NM_MENU, M.NV_MENU, T.NM_TELA, (SELECT LIST(FT.CD_FUNCIONALIDADE) FROM TB_FUNCIONALIDADE_TELA FT "
            "WHERE FT.CD_TELA = T.CD_TELA) FROM TB_TELA T JOIN TB_MENU M ON M.CD_MENU = T.CD_MENU WHERE T.NM_TELA IN "
            "('dfmCnsExcluidas', 'dfmCnsImportacoes') ORDER BY 3");
        db::TSQLConnection c;
        c.SetParams({QStringLiteral("DataBase=") + entregue, QStringLiteral("User_Name=sysdba"), QStringLiteral("Password=x")});
        c.Open();
        const QString colunasEntregues = teste::LinhasDe(&c, colunas);
        const QString indicesEntregues = teste::LinhasDe(&c, indices);
        const QString telasEntregues = teste::LinhasDe(&c, telas);
        // In the delivered database both screens exist, at 01.08 and 03.03, each with
        // functionality 1 only.
        QCOMPARE(telasEntregues, QStringLiteral("Declarações Excluídas|01.08|dfmCnsExcluidas|1;"
                                                "Histórico de Importações|03.03|dfmCnsImportacoes|1"));
        c.Close();

        // Screens 45 and 46 with their menus and rights go first, followed by the generator, every
        // deletion table and each new import column.
        QString remover = QStringLiteral("DELETE FROM TB_FUNCIONALIDADE_TELA WHERE CD_TELA IN (45, 46); DELETE FROM "
                                         "TB_TELA WHERE CD_TELA IN (45, 46); DELETE FROM TB_MENU WHERE CD_MENU IN (45, 46);\n"
                                         "COMMIT;\nDROP GENERATOR SEQ_TB_EXCLUSAO;\n");
        for (const TTabelaNova &t : TabelasExclusao())
            remover += QStringLiteral("DROP TABLE ") + t.tabela + QStringLiteral(";\n");
        for (const auto &[coluna, tipo] : ColunasNovasImportacao())
            remover += QStringLiteral("ALTER TABLE TB_IMPORTACAO DROP ") + coluna + QStringLiteral(";\n");
        teste::ExecutarIsql(entregue, remover + QStringLiteral("COMMIT;\n"));

        c.Open();
        // TB_EXCLUSAO sorts before TB_IMPORTACAO, so a first line from TB_IMPORTACAO shows that no
        // deletion table is left.
        QVERIFY(teste::LinhasDe(&c, colunas).startsWith(QLatin1String("TB_IMPORTACAO.")));
        db::TSQLQuery q;
        q.SetSQLConnection(&c);
        // Two rounds: GarantirTelasHistorico returns true only in the first, and
        // GarantirTabelaImportacao must return true both times.
        for (int vez = 0; vez < 2; ++vez) {
            GarantirEstruturaExclusao(c, q);
            QVERIFY(GarantirTabelaImportacao(c, q));
            QCOMPARE(GarantirTelasHistorico(c, 1), vez == 0);
        }
        QCOMPARE(teste::LinhasDe(&c, colunas), colunasEntregues);
        QCOMPARE(teste::LinhasDe(&c, indices), indicesEntregues);
        QCOMPARE(teste::LinhasDe(&c, telas), telasEntregues);
        // The generator comes back at zero, so its first increment gives 1.
        QCOMPARE(teste::LinhasDe(&c, QStringLiteral("SELECT GEN_ID(SEQ_TB_EXCLUSAO, 1) FROM RDB$DATABASE")),
                 QStringLiteral("1"));
        c.Close();
        const QStringList log = teste::LinhasLogHoje();
        // The deletion structure and the import columns log one line each; the history screens log
        // two.
        QCOMPARE(log.filter(QStringLiteral("(GarantirEstruturaExclusao)")).size(), 1);
        QCOMPARE(log.filter(QStringLiteral("de TB_IMPORTACAO no banco de dados em uso")).size(), 1);
        QCOMPARE(log.filter(QStringLiteral("(GarantirTelasHistorico)")).size(), 2);
    }

    // The start asks in one statement what is in place: on the delivered database everything; on a
    // database lacking one piece, exactly the routine that adds it is called for, and after that
    // routine everything again.
    void estadoDaEstruturaNumaConsulta()
    {
        using Campo = bool TEstadoEstrutura::*;
        // A piece to remove: its name in messages, the isql script that drops it, the state field
        // that must turn false, and the routine that puts it back.
        struct Caso
        {
            const char *nome;
            QString remover;
            Campo falta;
            std::function<void(db::TSQLConnection &, db::TSQLQuery &)> garantir;
        };
        const QList<Caso> casos = {
            {"conference screen",
             QStringLiteral("DELETE FROM TB_FUNCIONALIDADE_TELA WHERE CD_TELA = 44; DELETE FROM TB_TELA WHERE CD_TELA = 44; "
                            "DELETE FROM TB_MENU WHERE CD_MENU = 44;"),
             &TEstadoEstrutura::receita, [](db::TSQLConnection &c, db::TSQLQuery &q) { GarantirEstruturaReceita(c, q); }},
            {"a Receita table", QStringLiteral("DROP TABLE TB_RECEITA_SIMPLES;"), &TEstadoEstrutura::receita,
             [](db::TSQLConnection &c, db::TSQLQuery &q) { GarantirEstruturaReceita(c, q); }},
            {"history index", QStringLiteral("DROP INDEX IX_TB_HISTORICO_EMPRESA;"), &TEstadoEstrutura::historico,
             [](db::TSQLConnection &c, db::TSQLQuery &q) { GarantirTabelasHistorico(c, q); }},
            {"panel screen",
             QStringLiteral("DELETE FROM TB_FUNCIONALIDADE_TELA WHERE CD_TELA = 40; DELETE FROM TB_TELA WHERE CD_TELA = 40; "
                            "DELETE FROM TB_MENU WHERE CD_MENU = 40;"),
             &TEstadoEstrutura::painel, [](db::TSQLConnection &c, db::TSQLQuery &) { GarantirTelaPainel(c, 1); }},
            {"a deletion table", QStringLiteral("DROP TABLE TB_EXCLUSAO_EVENTO_ALTERACAO;"), &TEstadoEstrutura::exclusao,
             [](db::TSQLConnection &c, db::TSQLQuery &q) { GarantirEstruturaExclusao(c, q); }},
            {"an import column", QStringLiteral("ALTER TABLE TB_IMPORTACAO DROP NM_ESTACAO;"), &TEstadoEstrutura::importacao,
             [](db::TSQLConnection &c, db::TSQLQuery &q) { GarantirTabelaImportacao(c, q); }},
            {"import table", QStringLiteral("DROP TABLE TB_IMPORTACAO;"), &TEstadoEstrutura::importacao,
             [](db::TSQLConnection &c, db::TSQLQuery &q) { GarantirTabelaImportacao(c, q); }},
            {"import history screen",
             QStringLiteral("DELETE FROM TB_FUNCIONALIDADE_TELA WHERE CD_TELA = 45; DELETE FROM TB_TELA WHERE CD_TELA = 45; "
                            "DELETE FROM TB_MENU WHERE CD_MENU = 45;"),
             &TEstadoEstrutura::telasHistorico, [](db::TSQLConnection &c, db::TSQLQuery &) { GarantirTelasHistorico(c, 1); }},
            {"panel counts trigger", QStringLiteral("DROP TRIGGER TG_TB_EMPRESA_CNAE_PAINEL;"),
             &TEstadoEstrutura::contagensPainel,
             [](db::TSQLConnection &c, db::TSQLQuery &q) { GarantirContagensPainel(c, q); }},
        };
        // Every field of the state in a fixed order; a failure message gives the index of the
        // field within this list.
        const QList<Campo> campos = {&TEstadoEstrutura::receita,   &TEstadoEstrutura::historico,
                                     &TEstadoEstrutura::painel,    &TEstadoEstrutura::exclusao,
                                     &TEstadoEstrutura::importacao, &TEstadoEstrutura::telasHistorico,
                                     &TEstadoEstrutura::contagensPainel};
        // Every field must be true except falta; a null falta expects all of them true.
        const auto conferir = [&](const TEstadoEstrutura &e, Campo falta, const char *caso) {
            for (int i = 0; i < campos.size(); ++i)
                QVERIFY2(e.*campos[i] == (campos[i] != falta), qPrintable(QStringLiteral("%1: field %2").arg(caso).arg(i)));
        };

        const QString entregue = teste::CopiarBancoEntregue(m_dir->path());
        {
            db::TSQLConnection c;
            c.SetParams({QStringLiteral("DataBase=") + entregue, QStringLiteral("User_Name=sysdba"), QStringLiteral("Password=x")});
            conferir(LerEstadoEstrutura(c, 1), nullptr, "delivered");
            c.Close();
        }
        int n = 0;
        for (const Caso &caso : casos) {
            // Each case gets its own numbered folder with a fresh copy, so the removals never add
            // up across cases.
            const QString pasta = m_dir->filePath(QString::number(++n));
            QVERIFY(QDir().mkpath(pasta));
            const QString arquivo = teste::CopiarBancoEntregue(pasta);
            teste::ExecutarIsql(arquivo, caso.remover + QStringLiteral("\nCOMMIT;\n"));
            db::TSQLConnection c;
            c.SetParams({QStringLiteral("DataBase=") + arquivo, QStringLiteral("User_Name=sysdba"), QStringLiteral("Password=x")});
            db::TSQLQuery q;
            q.SetSQLConnection(&c);
            conferir(LerEstadoEstrutura(c, 1), caso.falta, caso.nome);
            // After the restoring routine runs, every field must read true again.
            caso.garantir(c, q);
            conferir(LerEstadoEstrutura(c, 1), nullptr, caso.nome);
            c.Close();
        }
    }

    // Without the module row the upgrade cannot tell the version: an error for the caller.
    void semRegistroDoModulo()
    {
        // A file built with the default settings loses its module row, so no version can be read
        // and the upgrade must throw ErroBanco.
        const QString arquivo = teste::CriarBancoAnterior(m_dir->filePath(QStringLiteral("ANTIGO.FDB")), {});
        teste::ExecutarIsql(arquivo, QStringLiteral("DELETE FROM TB_MODULO;"));
        db::TSQLConnection c;
        db::TSQLQuery q;
        QVERIFY_THROWS_EXCEPTION(ErroBanco, Atualizar(c, q, arquivo));
        c.Close();
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestAtualizacaoEstrutura)
#include "test_atualizacao_estrutura.moc"
