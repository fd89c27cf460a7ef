#include "maintenance/uImportacao.h"
#include "maintenance/uLogFalhaImportacao.h"
#include "platform/os/Erro.h"
#include "tests/maintenance/ApoioManutencao.h"
#include "tests/support/GeradorBancoAnterior.h"

#include <QFileInfo>
#include <QDir>
#include <unistd.h>
#include <QSysInfo>
#include <QTest>

using namespace tavu;
using teste::AmbienteManutencao;

// The import routine on real files: an earlier database into a copy of the delivered one.
class TestImportacao : public QObject
{
    Q_OBJECT

    static QStringList Insercoes(const QStringList &linhas)
    {
        QStringList r;
        for (const QString &l : linhas)
            if (l.startsWith(QLatin1String("INSERT INTO ")))
                r << l;
        return r;
    }

private slots:
    void pecas_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("escala");
        QTest::addColumn<QString>("sql");
        QTest::newRow("aspas") << QVariant(QStringLiteral("O'BRIEN D'ÁVILA")) << int(db::ftString) << 0
                               << "'O''BRIEN D''ÁVILA'";
        QTest::newRow("texto vazio") << QVariant(QString(QLatin1String(""))) << int(db::ftString) << 0 << "null";
        QTest::newRow("nulo") << QVariant() << int(db::ftString) << 0 << "null";
        QTest::newRow("char") << QVariant(QStringLiteral("SP")) << int(db::ftFixedChar) << 0 << "'SP'";
        QTest::newRow("data") << QVariant(QDate(2010, 3, 5)) << int(db::ftDate) << 0 << "'03/05/2010'";
        QTest::newRow("data e hora") << QVariant(QDateTime(QDate(2009, 12, 31), QTime(23, 59)))
                                     << int(db::ftDateTime) << 0 << "'12/31/2009'";
        QTest::newRow("data nula") << QVariant(QMetaType(QMetaType::QDate)) << int(db::ftDate) << 0 << "null";
        QTest::newRow("inteiro") << QVariant(42) << int(db::ftInteger) << 0 << "42";
        QTest::newRow("decimal") << QVariant(1234.5) << int(db::ftBCD) << 2 << "1234.50";
        QTest::newRow("decimal com vírgula") << QVariant(QStringLiteral("1234,56")) << int(db::ftBCD) << 2 << "1234.56";
        QTest::newRow("número que não é número") << QVariant(QStringLiteral("1); DELETE FROM TB_EMPRESA"))
                                                << int(db::ftInteger) << 0 << "'1); DELETE FROM TB_EMPRESA'";
        QTest::newRow("flutuante") << QVariant(0.1) << int(db::ftFloat) << 0 << "0.1";
    }
    // The value rule, and the rendering of what a file might hold beyond it.
    void pecas()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, tipo);
        QFETCH(int, escala);
        QFETCH(QString, sql);
        QCOMPARE(ValorSQL(valor, db::TFieldType(tipo), escala), sql);
    }

    void nomesEArquivo()
    {
        QCOMPARE(NomeColunaSQL(QStringLiteral("ID_EMPRESA")), QStringLiteral("ID_EMPRESA"));
        QCOMPARE(NomeColunaSQL(QStringLiteral("X) VALUES (1); --")), QStringLiteral("\"X) VALUES (1); --\""));
        QCOMPARE(NomeColunaSQL(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
        QCOMPARE(NomeArquivoArquivado(QStringLiteral("TAVU_BKP"), QDate(2010, 3, 5)), QStringLiteral("TAVU_BKP532010.FDB"));
        QCOMPARE(NomeArquivoArquivado(QStringLiteral("TAVU_INST"), QDate(2011, 12, 25)),
                 QStringLiteral("TAVU_INST25122011.FDB"));
        QVERIFY(EArquivoInstalacao(QStringLiteral("/x/y/tavu_inst.fdb")));
        QVERIFY(!EArquivoInstalacao(QStringLiteral("/x/TAVU_INST.fdb/outro.fdb")));
    }

    void declaracaoGanhaNovasChaves_data()
    {
        QTest::addColumn<QString>("estrutura");
        QTest::newRow("1.1.3") << "1.1.3";
        QTest::newRow("1.0.0") << "1.0.0";
    }
    // One company with two owners, three activities and two forms of operation arrives under a new
    // key; its owners get new keys, its children point to the new company, activity sequences stay.
    void declaracaoGanhaNovasChaves()
    {
        QFETCH(QString, estrutura);
        AmbienteManutencao amb;
        amb.geral->scGeral->ExecuteDirect(QStringLiteral("SET GENERATOR SEQ_TB_EMPRESA TO 50"));
        amb.geral->scGeral->ExecuteDirect(QStringLiteral("SET GENERATOR SEQ_TB_PROPRIETARIO TO 80"));

        teste::BancoAnterior b;
        b.estrutura = estrutura;
        b.empresas = 1;
        b.primeiraEmpresa = 7;
        b.primeiroProprietario = 3;
        b.primeiraSequencia = 11;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b);
        // An owner whose company is not in the file: skipped, no key drawn for it.
        teste::ExecutarIsql(arquivo, QStringLiteral(
            "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, "
            "DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, "
            "NM_CIDADE_PROP, UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO) VALUES (9, 99, 'SEM EMPRESA', '1', 'R', '1', "
            "'B', '1', '1', 'C', 'SP', 'a@b.c');"));

        teste::ProgressoGravado progresso;
        TImportacaoDados imp;
        imp.Progresso = &progresso;
        QVERIFY(imp.Executar(arquivo));

        QCOMPARE(amb.Linhas(QStringLiteral("SELECT ID_EMPRESA, NR_INSCRICAO FROM TB_EMPRESA")).size(), 1);
        QCOMPARE(amb.Linhas(QStringLiteral("SELECT ID_EMPRESA FROM TB_EMPRESA")).value(0).value(0).toInt(), 51);
        QCOMPARE(amb.Linhas(QStringLiteral("SELECT ID_PROPRIETARIO, ID_EMPRESA FROM TB_PROPRIETARIO "
                                           "ORDER BY ID_PROPRIETARIO")),
                 (QList<QVariantList>{{81, 51}, {82, 51}}));
        QCOMPARE(amb.Gerador(QStringLiteral("SEQ_TB_PROPRIETARIO")), 82);
        const auto atividades = amb.Linhas(QStringLiteral("SELECT ID_EMPRESA, CD_SEQUENCIA, IN_PRINCIPAL FROM "
                                                          "TB_EMPRESA_CNAE ORDER BY ID_CNAE"));
        QCOMPARE(atividades.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(atividades[i][0].toInt(), 51);
            if (estrutura == QLatin1String("1.1.3"))
                QCOMPARE(atividades[i][1].toInt(), 11 + i);
            else
                QVERIFY(atividades[i][1].isNull());
        }
        QCOMPARE(amb.Linhas(QStringLiteral("SELECT ID_ATUACAO, ID_EMPRESA FROM TB_EMPRESA_ATUACAO ORDER BY 1")),
                 (QList<QVariantList>{{1, 51}, {2, 51}}));

        // Progress: all rows counted, one step per row read, hidden at the end.
        QCOMPARE(progresso.total, 1 + 2 + 3 + 3);
        QCOMPARE(progresso.passos, 9);
        QVERIFY(!progresso.visivel);

        // The log: milestones, every statement as generated (with its ";"), the archive.
        const QStringList linhas = teste::LinhasLogHoje();
        const QStringList sql = Insercoes(linhas);
        QCOMPARE(sql, imp.Sentencas());
        QCOMPARE(sql.size(), 8);
        QVERIFY(linhas.contains(
            QStringLiteral("Tabela TB_PROPRIETARIO: 1 registros sem empresa correspondente ignorados (tbImportarClick)")));
        QVERIFY(sql.first().startsWith(QLatin1String("INSERT INTO TB_EMPRESA (ID_EMPRESA,NR_CNPJ_CPF,")));
        QVERIFY(sql.first().contains(QLatin1String(") VALUES (51,'")));
        QVERIFY(sql.first().endsWith(QLatin1String(");")));
        QVERIFY(linhas.indexOf(QStringLiteral("Iniciando processo de importação dos dados anteriores (tbImportarClick)")) <
                linhas.indexOf(QStringLiteral("Gerando o SQL para inserção dos dados do Banco de Dados Antigo. (tbImportarClick)")));
        QCOMPARE(linhas.last(), QStringLiteral("Banco de Dados foi importado com sucesso (TdfmPrincipal.FormCreate)"));

        // The earlier file, upgraded, now lives in Logs.
        QVERIFY(!QFileInfo::exists(arquivo));
        QVERIFY(QFileInfo(amb.Arquivado(QStringLiteral("TAVU_BKP"))).isFile());
    }

    // Quotes, an empty trade name, a decimal area and accents come through unchanged.
    void valoresSobrevivem()
    {
        AmbienteManutencao amb;
        teste::BancoAnterior b;
        b.empresas = 1;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b);
        teste::ExecutarIsql(arquivo, QStringLiteral(
            "UPDATE TB_EMPRESA SET NM_RAZAO_SOCIAL = 'O''BRIEN & FILHOS', NM_FANTASIA = '', DS_AREA = 1234.56, "
            "DT_ABERTURA = '2009-12-31', NM_BAIRRO = 'SÃO JOÃO', DS_OBSERVACAO_CONTADOR = 'linha 1' || ASCII_CHAR(10) || 'linha 2';"));

        QVERIFY(ImportarDados(arquivo));
        const auto r = amb.Linhas(QStringLiteral("SELECT NM_RAZAO_SOCIAL, NM_FANTASIA, DS_AREA, DT_ABERTURA, NM_BAIRRO, "
                                                 "DS_OBSERVACAO_CONTADOR FROM TB_EMPRESA"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("O'BRIEN & FILHOS"));
        QVERIFY(r[0][1].isNull());
        QCOMPARE(r[0][2].toDouble(), 1234.56);
        QCOMPARE(r[0][3].toDate(), QDate(2009, 12, 31));
        QCOMPARE(r[0][4].toString(), QStringLiteral("SÃO JOÃO"));
        QCOMPARE(r[0][5].toString(), QStringLiteral("linha 1\nlinha 2"));
    }

    // No rows: nothing inserted, success, the file archived. A second restore the same day finds
    // the archive name taken and leaves its file where it is.
    void arquivoVazio()
    {
        AmbienteManutencao amb;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("VAZIO.FDB")), {});
        teste::ProgressoGravado progresso;
        QVERIFY(ImportarDados(arquivo, &progresso));
        QCOMPARE(progresso.total, 0);
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 0);
        QVERIFY(Insercoes(teste::LinhasLogHoje()).isEmpty());
        QVERIFY(!QFileInfo::exists(arquivo));
        QVERIFY(QFileInfo(amb.Arquivado(QStringLiteral("TAVU_BKP"))).isFile());

        const QString segundo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("SEGUNDO.FDB")), {});
        QVERIFY(ImportarDados(segundo));
        QVERIFY(QFileInfo::exists(segundo));
    }

    // A statement refused in the middle of the list: nothing of the file reaches the database,
    // the refused statement is logged, the file stays where it was.
    void falhaNoMeioNaoDeixaNada()
    {
        AmbienteManutencao amb;
        teste::BancoAnterior b;
        b.estrutura = QStringLiteral("1.0.0");
        b.empresas = 3;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b);
        // An empty street keeps the column nullable in the file, and the current database refuses it.
        teste::ExecutarIsql(arquivo, QStringLiteral("UPDATE TB_EMPRESA SET DS_LOGRADOURO = NULL WHERE ID_EMPRESA = 2;"));

        TImportacaoDados imp;
        QVERIFY(!imp.Executar(arquivo));
        for (const char *t : {"TB_EMPRESA", "TB_EMPRESA_ATUACAO", "TB_EMPRESA_CNAE", "TB_PROPRIETARIO"})
            QCOMPARE(amb.Contar(QLatin1String(t)), 0);
        QVERIFY(QFileInfo::exists(arquivo));

        const QString recusada = imp.Sentencas().value(1);
        QVERIFY(recusada.contains(QLatin1String("INSERT INTO TB_EMPRESA ")));
        const QStringList linhas = teste::LinhasLogHoje();
        const QString prefixo = QStringLiteral("Erro durante a executação do SQL '") + recusada +
                                QStringLiteral("' (tbImportarClick) --- Erro: ");
        QVERIFY2(std::any_of(linhas.begin(), linhas.end(), [&](const QString &l) { return l.startsWith(prefixo); }),
                 qPrintable(linhas.join('\n').right(2000)));

        // The module connection is usable afterwards (no transaction left behind).
        QVERIFY(!amb.modulo->scModulo->InTransaction());
    }

    // An installation import that fails is tried again at every start. Each try leaves one short
    // record in Logs, replacing the one before (the refused statement with its neighbours, the
    // counts), and only a few lines in the activity log; the statements reach the activity log
    // only when they are committed.
    void falhasRepetidasDeixamUmRegistroCurto()
    {
        AmbienteManutencao amb;
        teste::BancoAnterior b;
        b.estrutura = QStringLiteral("1.0.0");
        b.empresas = 150;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(kArquivoInstalacao), b);
        const QString registro = amb.Caminho(QStringLiteral("Logs/TAVU_INST_ERRO.txt"));
        const QString diario = log::ArquivoDoDia(QDate::currentDate());
        const auto refusada = [] {
            // The statement named by the last failure in the activity log.
            const QString prefixo = QStringLiteral("Erro durante a executação do SQL '");
            const QStringList erros = teste::LinhasLogHoje().filter(prefixo);
            const QString l = erros.value(erros.size() - 1);
            return l.mid(prefixo.size(), l.indexOf(QLatin1String("' (tbImportarClick) --- Erro: ")) - prefixo.size());
        };

        QString primeira;
        qint64 tamanhoSentencas = 0;
        // An empty street is refused by the current database: first in company 40, then, with 40
        // mended, in company 120.
        for (const int quebrada : {40, 120}) {
            teste::ExecutarIsql(arquivo, QStringLiteral("UPDATE TB_EMPRESA SET DS_LOGRADOURO = 'RUA A' WHERE "
                                                        "DS_LOGRADOURO IS NULL; UPDATE TB_EMPRESA SET DS_LOGRADOURO = "
                                                        "NULL WHERE ID_EMPRESA = %1;")
                                         .arg(quebrada));
            TImportacaoDados imp;
            imp.ArquivarSeJaImportado = true;
            QVERIFY(!imp.Executar(arquivo));
            QCOMPARE(int(imp.Situacao()), int(TSituacaoImportacao::Falhou));
            QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 0);
            QCOMPARE(imp.LogFalha(), registro);
            QCOMPARE(imp.Sentencas().size(), 150 * (1 + 2 + 3 + 2));
            tamanhoSentencas = 0;
            for (const QString &s : imp.Sentencas())
                tamanhoSentencas += s.size();

            const QString recusada = refusada();
            QVERIFY(recusada.startsWith(QLatin1String("INSERT INTO TB_EMPRESA ")));
            const qsizetype n = imp.Sentencas().indexOf(recusada);
            QVERIFY(n > 0);
            if (primeira.isEmpty())
                primeira = recusada;

            QFile f(registro);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
            QVERIFY2(linhas.contains(QStringLiteral(">>> %1: ").arg(n + 1) + recusada), qPrintable(linhas.join('\n')));
            for (qsizetype v = n - kVizinhasFalhaImportacao; v <= n + kVizinhasFalhaImportacao; ++v)
                if (v != n)
                    QVERIFY(linhas.contains(QStringLiteral("    %1: ").arg(v + 1) + imp.Sentencas()[v]));
            QVERIFY(!linhas.contains(QStringLiteral("    %1: ").arg(n - kVizinhasFalhaImportacao) +
                                     imp.Sentencas()[n - kVizinhasFalhaImportacao - 1]));
            for (const char *contagem : {"  TB_EMPRESA: 150", "  TB_EMPRESA_ATUACAO: 300", "  TB_EMPRESA_CNAE: 450",
                                         "  TB_PROPRIETARIO: 300", "Sentenças geradas: 1200"})
                QVERIFY2(linhas.contains(QString::fromUtf8(contagem)), contagem);
            QVERIFY(std::any_of(linhas.begin(), linhas.end(), [](const QString &l) { return l.startsWith("Erro: "); }));
            QVERIFY(f.size() < 64 * 1024);
            QVERIFY(QFileInfo::exists(arquivo));
        }
        // The second try replaced the first one's record; nothing else was left in Logs.
        QFile f(registro);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromLatin1(f.readAll()).contains(primeira));
        QCOMPARE(QDir(amb.Caminho(QStringLiteral("Logs"))).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QFileInfo(diario).fileName(), QStringLiteral("TAVU_INST_ERRO.txt")}));
        // Two tries of 1200 statements left a few lines each in the activity log.
        QVERIFY(tamanhoSentencas > 300 * 1024);
        QVERIFY2(QFileInfo(diario).size() < 16 * 1024, qPrintable(QString::number(QFileInfo(diario).size())));
        QVERIFY(Insercoes(teste::LinhasLogHoje()).isEmpty());
        QCOMPARE(teste::LinhasLogHoje()
                     .filter(QStringLiteral("As 1200 sentenças geradas não foram gravadas neste log; o erro, as "
                                            "contagens por tabela e a sentença recusada com suas vizinhas estão em ") +
                             registro)
                     .size(),
                 2);

        // Mended, it goes in, and then every statement is logged as generated.
        teste::ExecutarIsql(arquivo, QStringLiteral("UPDATE TB_EMPRESA SET DS_LOGRADOURO = 'RUA A' WHERE "
                                                    "DS_LOGRADOURO IS NULL;"));
        TImportacaoDados imp;
        imp.ArquivarSeJaImportado = true;
        QVERIFY(imp.Executar(arquivo));
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 150);
        QCOMPARE(Insercoes(teste::LinhasLogHoje()), imp.Sentencas());
    }

    // The installation file's name, in any case and any folder, archives it as an installation file,
    // replacing an archive of the same day.
    void arquivoDeInstalacaoEmOutraPasta()
    {
        AmbienteManutencao amb;
        QDir(amb.Pasta()).mkpath(QStringLiteral("outra"));
        QDir(amb.Pasta()).mkpath(QStringLiteral("Logs"));
        QFile velho(amb.Arquivado(QStringLiteral("TAVU_INST")));
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("velho");
        velho.close();

        teste::BancoAnterior b;
        b.empresas = 2;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("outra/tavu_inst.fdb")), b);
        QVERIFY(ImportarDados(arquivo));
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 2);
        QVERIFY(!QFileInfo::exists(arquivo));
        QVERIFY(QFileInfo(amb.Arquivado(QStringLiteral("TAVU_INST"))).size() > 1000);
        QVERIFY(!QFileInfo::exists(amb.Arquivado(QStringLiteral("TAVU_BKP"))));
        QVERIFY(teste::LinhasLogHoje().contains(
            QStringLiteral("Banco de Dados da versão anterior foi importado com sucesso (TdfmPrincipal.FormCreate)")));
    }

    void orfaosIgnorados_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("insercao");
        QTest::newRow("sócio de empresa ausente")
            << "TB_PROPRIETARIO"
            << "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, "
               "DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, "
               "UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO) VALUES (90, 99, 'SEM EMPRESA', '1', 'R', '1', 'B', '1', '1', "
               "'C', 'SP', 'a@b.c');";
        QTest::newRow("sócio sem empresa")
            << "TB_PROPRIETARIO"
            << "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, "
               "DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, "
               "UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO) VALUES (90, NULL, 'SEM EMPRESA', '1', 'R', '1', 'B', '1', '1', "
               "'C', 'SP', 'a@b.c');";
        QTest::newRow("atividade de empresa ausente")
            << "TB_EMPRESA_CNAE" << "INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) "
                                    "VALUES (99, 4711302, 'S', 500);";
        QTest::newRow("forma de atuação de empresa ausente")
            << "TB_EMPRESA_ATUACAO" << "INSERT INTO TB_EMPRESA_ATUACAO (ID_ATUACAO, ID_EMPRESA) VALUES (3, 99);";
    }
    // A child row whose company is not in the same file never lands on a company of the current
    // database: it is skipped and counted in one log line for its table.
    void orfaosIgnorados()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, insercao);
        AmbienteManutencao amb;
        teste::BancoAnterior b;
        b.empresas = 2;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b);
        teste::ExecutarIsql(arquivo, insercao);

        TImportacaoDados imp;
        QVERIFY(imp.Executar(arquivo));
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 2);
        QCOMPARE(amb.Contar(QStringLiteral("TB_PROPRIETARIO")), 4);
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA_CNAE")), 6);
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA_ATUACAO")), 4);
        for (const char *t : {"TB_PROPRIETARIO", "TB_EMPRESA_CNAE", "TB_EMPRESA_ATUACAO"})
            QCOMPARE(amb.Linhas(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_EMPRESA IS NULL OR ID_EMPRESA NOT IN "
                                               "(SELECT ID_EMPRESA FROM TB_EMPRESA)")
                                    .arg(QLatin1String(t)))
                         .value(0)
                         .value(0)
                         .toInt(),
                     0);
        QCOMPARE(imp.Ignorados(), (QMap<QString, int>{{tabela, 1}}));
        QCOMPARE(amb.Gerador(QStringLiteral("SEQ_TB_PROPRIETARIO")), 4);
        const QStringList linhas = teste::LinhasLogHoje();
        QCOMPARE(linhas.filter(QStringLiteral("registros sem empresa correspondente ignorados")),
                 QStringList{QStringLiteral("Tabela ") + tabela +
                             QStringLiteral(": 1 registros sem empresa correspondente ignorados (tbImportarClick)")});
    }

    void arquivosRecusados_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("não é banco") << "lixo" << "o arquivo não é um banco de dados do Firebird";
        QTest::newRow("vazio") << "vazio" << "o arquivo não é um banco de dados do Firebird";
        QTest::newRow("versão mais nova") << "ods" << "o arquivo foi gravado por uma versão mais nova do Firebird";
        QTest::newRow("danificado") << "danificado" << "o arquivo está danificado";
        QTest::newRow("somente leitura") << "leitura" << "o arquivo é somente leitura";
        QTest::newRow("sem o módulo") << "semModulo" << "o arquivo não é um banco de dados do TAVU";
        QTest::newRow("o banco em uso por outro nome") << "link" << "é o próprio banco de dados em uso";
    }
    // A file that is not an earlier database of this system is refused with words naming the file
    // and the reason; nothing reaches the current database and the file stays where it was.
    void arquivosRecusados()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        AmbienteManutencao amb;
        const QString arquivo = amb.Caminho(QStringLiteral("ESCOLHIDO.FDB"));
        const auto escrever = [&](const QByteArray &bytes, qint64 onde) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(onde);
            f.write(bytes);
        };
        teste::BancoAnterior b;
        b.empresas = 2;
        if (caso == QLatin1String("lixo")) {
            escrever(QByteArray(4096, 'x'), 0);
        } else if (caso == QLatin1String("vazio")) {
            escrever(QByteArray(), 0);
        } else if (caso == QLatin1String("link")) {
            QVERIFY(::link(QFile::encodeName(amb.Caminho(QStringLiteral("TAVU.FDB"))).constData(),
                           QFile::encodeName(arquivo).constData()) == 0);
        } else {
            teste::CriarBancoAnterior(arquivo, b);
            if (caso == QLatin1String("ods"))
                escrever(QByteArray("\x0d\x80", 2), 18);  // the header's on-disk structure: 13, Firebird 4
            else if (caso == QLatin1String("danificado"))
                escrever(QByteArray(QFileInfo(arquivo).size() - 8192, char(0x5a)), 8192);
            else if (caso == QLatin1String("leitura"))
                QVERIFY(QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            else if (caso == QLatin1String("semModulo"))
                teste::ExecutarIsql(arquivo, QStringLiteral("DELETE FROM TB_MODULO;"));
        }
        const qint64 tamanho = QFileInfo(arquivo).size();

        teste::ProgressoGravado progresso;
        TImportacaoDados imp;
        imp.Progresso = &progresso;
        QVERIFY(!imp.Executar(arquivo));
        QCOMPARE(int(imp.Situacao()), int(TSituacaoImportacao::Recusado));
        const QString esperado = QStringLiteral("O arquivo ") + QDir::toNativeSeparators(arquivo) +
                                 QStringLiteral(" não pode ser importado: ") + motivo;
        QVERIFY2(imp.Motivo().startsWith(esperado), qPrintable(imp.Motivo()));
        QVERIFY(!progresso.visivel);
        QCOMPARE(QFileInfo(arquivo).size(), tamanho);
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 0);
        QCOMPARE(amb.Contar(QStringLiteral("TB_IMPORTACAO")), 0);
        QVERIFY(!QFileInfo::exists(amb.Arquivado(QStringLiteral("TAVU_BKP"))));
        QVERIFY(QFileInfo::exists(amb.Caminho(QStringLiteral("TAVU.FDB"))));
    }

    // A file is imported once: a copy of it offered again is refused (restore) or only archived
    // (installation import). A database delivered before the record existed gets it first.
    void umaVezPorArquivo()
    {
        AmbienteManutencao amb;
        amb.modulo->scModulo->ExecuteDirect(QStringLiteral("DROP TABLE TB_IMPORTACAO"));
        amb.modulo->scModulo->Close();
        teste::BancoAnterior b;
        b.empresas = 3;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b);
        QDir(amb.Pasta()).mkpath(QStringLiteral("outra"));
        const QString copia = amb.Caminho(QStringLiteral("COPIA.FDB"));
        const QString instalacao = amb.Caminho(QStringLiteral("outra/TAVU_INST.fdb"));
        QVERIFY(QFile::copy(arquivo, copia));
        QVERIFY(QFile::copy(arquivo, instalacao));

        TImportacaoDados imp;
        QVERIFY(imp.Executar(arquivo));
        QVERIFY(teste::LinhasLogHoje().contains(
            QStringLiteral("Criando a tabela TB_IMPORTACAO no banco de dados em uso (tbImportarClick)")));
        QCOMPARE(amb.Linhas(QStringLiteral("SELECT DS_IMPRESSAO, NM_ARQUIVO, NR_EMPRESAS FROM TB_IMPORTACAO")),
                 (QList<QVariantList>{{imp.ImpressaoDigital(), QStringLiteral("ANTIGO.FDB"), 3}}));

        TImportacaoDados deNovo;
        QVERIFY(!deNovo.Executar(copia));
        QCOMPARE(int(deNovo.Situacao()), int(TSituacaoImportacao::JaImportado));
        QVERIFY2(deNovo.Motivo().startsWith(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(copia) +
                                            QStringLiteral(" já foi importado em ")),
                 qPrintable(deNovo.Motivo()));
        QVERIFY(QFileInfo::exists(copia));
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 3);

        TImportacaoDados finalizar;
        finalizar.ArquivarSeJaImportado = true;
        QVERIFY(!finalizar.Executar(instalacao));
        QCOMPARE(int(finalizar.Situacao()), int(TSituacaoImportacao::JaImportado));
        QVERIFY(!QFileInfo::exists(instalacao));
        QVERIFY(QFileInfo(amb.Arquivado(QStringLiteral("TAVU_INST"))).isFile());
        QCOMPARE(amb.Contar(QStringLiteral("TB_EMPRESA")), 3);
        QCOMPARE(amb.Contar(QStringLiteral("TB_IMPORTACAO")), 1);
    }

    // Each import leaves one entry in the history: which import, the file, its fingerprint, the
    // counts, who and on which workstation; a table delivered before those columns gets them.
    void registroDaImportacao()
    {
        AmbienteManutencao amb;
        amb.modulo->scModulo->ExecuteDirect(QStringLiteral("DROP TABLE TB_IMPORTACAO"));
        amb.modulo->scModulo->ExecuteDirect(QStringLiteral(
            "CREATE TABLE TB_IMPORTACAO (DS_IMPRESSAO CHAR(64) CHARACTER SET ASCII NOT NULL, NM_ARQUIVO VARCHAR(255) "
            "CHARACTER SET UTF8 NOT NULL, DT_IMPORTACAO TIMESTAMP NOT NULL, NR_EMPRESAS INTEGER NOT NULL, "
            "CONSTRAINT PK_TB_IMPORTACAO PRIMARY KEY (DS_IMPRESSAO))"));
        amb.modulo->scModulo->Close();
        amb.geral->Sessao.NM_USUARIO = QStringLiteral("Joana Conferente");
        teste::BancoAnterior b;
        b.empresas = 3;
        const QString restauracao = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b);
        teste::BancoAnterior c;
        c.empresas = 2;
        c.proprietariosPorEmpresa = 1;
        c.primeiraEmpresa = 100;
        c.primeiroProprietario = 100;
        QDir(amb.Pasta()).mkpath(QStringLiteral("outra"));
        const QString instalacao =
            teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("outra/TAVU_INST.fdb")), c);

        TImportacaoDados imp;
        QVERIFY(imp.Executar(restauracao));
        TImportacaoDados inst;
        inst.ArquivarSeJaImportado = true;
        QVERIFY(inst.Executar(instalacao));

        const QString estacao = QSysInfo::machineHostName();
        QCOMPARE(amb.Linhas(QStringLiteral("SELECT DS_IMPRESSAO, NM_ARQUIVO, NR_EMPRESAS, TP_IMPORTACAO, "
                                           "NR_PROPRIETARIOS, NR_REPETIDAS, NR_IGNORADAS, NM_USUARIO, NM_ESTACAO "
                                           "FROM TB_IMPORTACAO ORDER BY NR_EMPRESAS DESC")),
                 (QList<QVariantList>{{imp.ImpressaoDigital(), QStringLiteral("ANTIGO.FDB"), 3,
                                       QStringLiteral("Restauração"), 6, 0, 0, QStringLiteral("Joana Conferente"), estacao},
                                      {inst.ImpressaoDigital(), QStringLiteral("TAVU_INST.fdb"), 2,
                                       QStringLiteral("Instalação"), 2, 0, 0, QStringLiteral("Joana Conferente"),
                                       estacao}}));
    }
};

QTEST_GUILESS_MAIN(TestImportacao)
#include "test_importacao.moc"
