/*
 * Exercises TCargaReceita, which loads the Receita Federal register from a folder of zip files
 * into the TB_RECEITA_* tables, against a new AmbienteManutencao that is built before each test
 * and dropped after it. Each test writes the sample register with EscreverCadastroReceita or with
 * hand-built zips, and runs the load through Carregar. It then checks the tables with the
 * environment's Linhas and Contar, the header in TB_RECEITA_CARGA, today's log and the load's
 * Situacao and Motivo. Failed, cancelled and refused loads must leave the previous load's rows and
 * header as they were. The last test checks that a database lacking the tables gets them and the
 * menu entry once.
 */
#include <QFile>
#include <QTest>

#include "maintenance/uAtualizacaoEstrutura.h"
#include "maintenance/uCargaReceita.h"
#include "tests/maintenance/ApoioManutencao.h"
#include "tests/support/CadastroReceita.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

// Answers every step of the progress, cancelling after `ate` of them when asked to.
class ProgressoCarga : public IProgressoCarga
{
public:
    // Records the file and byte counts of every call. The load goes on while the count of calls
    // stays below `ate`: with ate = 3 the first two calls return true and the third returns false.
    bool Avancar(const QString &arquivo, qint64 lidos, qint64 total) override
    {
        arquivos << arquivo;
        // Only the latest count is kept, so after a full load fatiaDoMunicipio can check that it
        // reached `total`.
        ultimo = lidos;
        this->total = total;
        return ++passos < ate;
    }
    // With the INT_MAX default, a test that only watches the progress never cancels.
    int ate = INT_MAX, passos = 0;
    qint64 ultimo = 0, total = 0;
    QStringList arquivos;
};

}  // namespace

class TestCargaReceita : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fatiaDoMunicipio();
    void linhasRuinsNoLog();
    void segundaCargaSubstitui();
    void arquivoQuebradoMantemAnterior_data();
    void arquivoQuebradoMantemAnterior();
    void canceladaMantemAnterior();
    void pastaSemEstabelecimentosRecusada();
    void estruturaParaBancoEmUso();

private:
    // Loads `pasta` for kMunicipioTeste on the environment's connection. Tests that read Situacao,
    // Motivo, DataArquivos or Contagens afterwards pass their own TCargaReceita; otherwise a local
    // one is used and dropped.
    bool Carregar(const QString &pasta, IProgressoCarga *progresso = nullptr, TCargaReceita *carga = nullptr);
    QString Pasta(const QString &nome);
    QStringList CnpjsCarregados();
    QList<QVariantList> Cabecalho();

    // Replaced in init and reset in cleanup, so no test sees another's folders or rows.
    std::unique_ptr<AmbienteManutencao> m_amb;
};

void TestCargaReceita::init() { m_amb = std::make_unique<AmbienteManutencao>(); }
void TestCargaReceita::cleanup() { m_amb.reset(); }

// A folder under the environment's directory, created if missing; mkpath also succeeds when the
// folder already exists.
QString TestCargaReceita::Pasta(const QString &nome)
{
    const QString p = m_amb->Caminho(nome);
    QDir().mkpath(p);
    return p;
}

bool TestCargaReceita::Carregar(const QString &pasta, IProgressoCarga *progresso, TCargaReceita *carga)
{
    TCargaReceita local;
    // Binding a reference lets one call path serve both the caller's object and the local one.
    TCargaReceita &c = carga ? *carga : local;
    c.Progresso = progresso;
    return c.Executar(*m_amb->modulo->scModulo, pasta, kMunicipioTeste);
}

QStringList TestCargaReceita::CnpjsCarregados()
{
    QStringList r;
    // Ordered by CNPJ, so comparisons against a sorted list do not depend on the order of
    // insertion.
    for (const QVariantList &l : m_amb->Linhas("SELECT NR_CNPJ FROM TB_RECEITA_ESTABELECIMENTO ORDER BY NR_CNPJ"))
        r << l.value(0).toString();
    return r;
}

QList<QVariantList> TestCargaReceita::Cabecalho()
{
    // The column order fixes the indexes the tests use. Index 0 is the files' date, 1 the
    // municipality, 2–7 the counts of establishments, companies, partners, Simples options,
    // municipalities and ignored lines, and 8 DT_CARGA, the only column mid(0, 8) leaves out.
    return m_amb->Linhas("SELECT DT_ARQUIVOS, CD_MUNICIPIO, NR_ESTABELECIMENTOS, NR_EMPRESAS, NR_SOCIOS, NR_SIMPLES, "
                         "NR_MUNICIPIOS, NR_IGNORADAS, DT_CARGA FROM TB_RECEITA_CARGA");
}

// The establishments of the municipality, the rows of their CNPJ bases and nothing else; the texts
// as published (quotes, ";" and accents), dates "0"/"00000000" as none.
void TestCargaReceita::fatiaDoMunicipio()
{
    const QString pasta = Pasta("receita");
    EscreverCadastroReceita(pasta);
    ProgressoCarga progresso;
    TCargaReceita carga;
    QVERIFY2(Carregar(pasta, &progresso, &carga), qPrintable(carga.Motivo()));

    // The four establishments of the test municipality in the sample: matrix, branch, closed one
    // and alphanumeric CNPJ. The list is sorted to match CnpjsCarregados' ORDER BY.
    QStringList esperados{kCnpjMatriz, CnpjFilial(), CnpjBaixada(), CnpjAlfanumerico()};
    esperados.sort();
    QCOMPARE(CnpjsCarregados(), esperados);

    // QList::value returns an empty list when no row matches, so a missing establishment fails at
    // the first comparison instead of indexing out of range.
    const QVariantList m = m_amb->Linhas(
        "SELECT NR_CNPJ_BASICO, TP_MATRIZ_FILIAL, NM_FANTASIA, TP_SITUACAO, DT_SITUACAO, DT_INICIO_ATIVIDADE, "
        "DS_CNAE_SECUNDARIAS, TP_LOGRADOURO, DS_LOGRADOURO, NR_NUMERO, DS_COMPLEMENTO, NM_BAIRRO, CD_MUNICIPIO, "
        "DS_EMAIL, DT_SITUACAO_ESPECIAL, NR_DDD2 FROM TB_RECEITA_ESTABELECIMENTO WHERE NR_CNPJ = '11222333000181'")
                                .value(0);
    QCOMPARE(m.value(0).toString(), QStringLiteral("11222333"));
    QCOMPARE(m.value(1).toString(), QStringLiteral("1"));
    QCOMPARE(m.value(2).toString(), QStringLiteral("BAR \"DO ZÉ\""));
    QCOMPARE(m.value(3).toString(), QStringLiteral("02"));
    QVERIFY(m.value(4).isNull());
    QCOMPARE(m.value(5).toDate(), QDate(2015, 3, 10));
    QCOMPARE(m.value(6).toString(), QStringLiteral("5611203,4723700"));
    QCOMPARE(m.value(7).toString(), QStringLiteral("AVENIDA"));
    QCOMPARE(m.value(8).toString(), QStringLiteral("SÃO JOÃO"));
    QCOMPARE(m.value(9).toString(), QStringLiteral("S/N"));
    QCOMPARE(m.value(10).toString(), QStringLiteral("SALA 1; FUNDOS"));
    QCOMPARE(m.value(11).toString(), QStringLiteral("JARDIM AÇUCENA"));
    QCOMPARE(m.value(12).toString(), kMunicipioTeste);
    QCOMPARE(m.value(13).toString(), QStringLiteral("contato@bardoze.com.br"));
    QVERIFY(m.value(14).isNull());
    QVERIFY(m.value(15).isNull());  // empty text: none

    QCOMPARE(m_amb->Linhas("SELECT TP_MATRIZ_FILIAL FROM TB_RECEITA_ESTABELECIMENTO WHERE NR_CNPJ = '" + CnpjFilial() +
                           "'")
                 .value(0)
                 .value(0)
                 .toString(),
             QStringLiteral("2"));
    // The closed establishment keeps its situation code "08" with a real date, unlike the matrix's
    // empty one.
    QCOMPARE(m_amb->Linhas("SELECT TP_SITUACAO, DT_SITUACAO FROM TB_RECEITA_ESTABELECIMENTO WHERE NR_CNPJ = '" +
                           CnpjBaixada() + "'")
                 .value(0),
             (QVariantList{QStringLiteral("08"), QDate(2020, 12, 31)}));

    // Only the bases of the loaded establishments are present, one row each; the capital comes
    // back as a number.
    QCOMPARE(m_amb->Linhas("SELECT NR_CNPJ_BASICO, NM_RAZAO_SOCIAL, VL_CAPITAL_SOCIAL, TP_PORTE FROM TB_RECEITA_EMPRESA "
                           "ORDER BY NR_CNPJ_BASICO"),
             (QList<QVariantList>{{"11222333", QStringLiteral("AÇOUGUE \"BOM\" LTDA"), 10000.5, "01"},
                                  {"12ABC345", QStringLiteral("JOÃO DA SILVA"), 1000.0, "01"},
                                  {"44555666", "PADARIA FECHADA LTDA", 0.0, "05"}}));
    // Ordering by ID_SOCIO fixes the expected order of the two partners of base 11222333; the
    // masked CPF text is stored as published.
    QCOMPARE(m_amb->Linhas("SELECT NR_CNPJ_BASICO, TP_SOCIO, NM_SOCIO, NR_CPF_CNPJ, DT_ENTRADA FROM TB_RECEITA_SOCIO "
                           "ORDER BY ID_SOCIO"),
             (QList<QVariantList>{
                 {"11222333", "2", QStringLiteral("JOSÉ D'ÁVILA"), "***123456**", QDate(2015, 3, 10)},
                 {"11222333", "1", QStringLiteral("HOLDING \"ZÉ\" S/A"), "11444777000161", QDate(2016, 1, 1)}}));
    // QVariant() stands for a null column: no exclusion date, and no MEI date where MEI is "N".
    QCOMPARE(m_amb->Linhas("SELECT NR_CNPJ_BASICO, IN_SIMPLES, DT_OPCAO_SIMPLES, DT_EXCLUSAO_SIMPLES, IN_MEI, "
                           "DT_OPCAO_MEI FROM TB_RECEITA_SIMPLES ORDER BY NR_CNPJ_BASICO"),
             (QList<QVariantList>{{"11222333", "S", QDate(2015, 3, 10), QVariant(), "N", QVariant()},
                                  {"12ABC345", "S", QDate(2026, 8, 1), QVariant(), "S", QDate(2026, 8, 1)}}));
    // All three municipalities of Municipios.zip are loaded, not only the test one.
    QCOMPARE(m_amb->Contar("TB_RECEITA_MUNICIPIO"), 3);
    QCOMPARE(m_amb->Linhas("SELECT NM_MUNICIPIO FROM TB_RECEITA_MUNICIPIO WHERE CD_MUNICIPIO = '7109'").value(0).value(0),
             QVariant(QStringLiteral("SÃO JOSÉ DO NORTE")));

    const QVariantList c = Cabecalho().value(0);
    QCOMPARE(Cabecalho().size(), 1);
    // The header counts are 4 establishments, 3 companies, 2 partners, 2 Simples rows, 3
    // municipalities and 2 ignored lines. These are the same numbers the log summary in
    // linhasRuinsNoLog shows.
    QCOMPARE(c.mid(0, 8), (QVariantList{kDataArquivosTeste, kMunicipioTeste, 4, 3, 2, 2, 3, 2}));
    QCOMPARE(carga.DataArquivos(), kDataArquivosTeste);
    QCOMPARE(carga.Contagens().ignoradas, 2);

    // Progress went through every file up to the last byte.
    QCOMPARE(progresso.ultimo, progresso.total);
    // Progress reports bare file names, not paths inside the folder.
    QVERIFY(progresso.arquivos.contains("Estabelecimentos1.zip"));
    QVERIFY(progresso.arquivos.contains("Municipios.zip"));
}

// Each skipped line is in the log with its file and line.
void TestCargaReceita::linhasRuinsNoLog()
{
    const QString pasta = Pasta("receita");
    EscreverCadastroReceita(pasta);
    QVERIFY(Carregar(pasta));
    // Each expected text must be a whole log line, since QStringList::contains compares entire
    // entries.
    const QStringList log = LinhasLogHoje();
    // Each bad line names its zip, its line number and the reason: here a missing field, and at
    // 177 a date with month 13.
    QVERIFY2(log.contains("Linha ignorada do cadastro da Receita Federal: arquivo Estabelecimentos0.zip, linha 3: "
                          "29 campos em vez de 30 (CarregarReceita)"),
             qPrintable(log.join('\n')));
    QVERIFY(log.contains("Linha ignorada do cadastro da Receita Federal: arquivo Estabelecimentos1.zip, linha 3: "
                         "data inválida no campo DT_INICIO_ATIVIDADE: \"20231345\" (CarregarReceita)"));
    QVERIFY(log.contains("Cadastro da Receita Federal de 08/11/2026 carregado: 4 estabelecimentos, 3 empresas, "
                         "2 sócios, 2 opções do Simples, 3 municípios; 2 linhas ignoradas (CarregarReceita)"));
}

// A second load leaves its own rows only, under one header.
void TestCargaReceita::segundaCargaSubstitui()
{
    // The first load takes the full sample.
    const QString primeira = Pasta("novembro");
    EscreverCadastroReceita(primeira);
    QVERIFY(Carregar(primeira));

    // The second folder holds only one establishment and two companies.
    const QString segunda = Pasta("dezembro");
    EstabelecimentoReceita novo;
    novo.basico = QStringLiteral("22333444");
    novo.fantasia = QStringLiteral("NOVO NO MÊS");
    novo.municipio = kMunicipioTeste;
    EscreverZipReceita(segunda + "/Estabelecimentos0.zip", "ESTABELE", {novo.Campos()});
    // Base 11222333 is in Empresas0.zip, but no establishment of this load has it, so it must not
    // be kept (checked at 202).
    EscreverZipReceita(segunda + "/Empresas0.zip", "EMPRECSV",
                       {{"22333444", "NOVO NO MES LTDA", "2062", "49", "1,00", "01", ""},
                        {"11222333", "AÇOUGUE \"BOM\" LTDA", "2062", "49", "10000,50", "01", ""}});
    QVERIFY(Carregar(segunda));

    QCOMPARE(CnpjsCarregados(), QStringList{CNPJComDV("223334440001")});
    QCOMPARE(m_amb->Linhas("SELECT NR_CNPJ_BASICO FROM TB_RECEITA_EMPRESA"), (QList<QVariantList>{{"22333444"}}));
    // The second folder has no partner, Simples or municipality files, so empty tables show the
    // previous rows were replaced rather than kept.
    QCOMPARE(m_amb->Contar("TB_RECEITA_SOCIO"), 0);
    QCOMPARE(m_amb->Contar("TB_RECEITA_SIMPLES"), 0);
    QCOMPARE(m_amb->Contar("TB_RECEITA_MUNICIPIO"), 0);
    QCOMPARE(Cabecalho().size(), 1);
    // mid(2, 2) reads the establishment and company counts of the single header: 1 and 1.
    QCOMPARE(Cabecalho().value(0).mid(2, 2), (QVariantList{1, 1}));
}

// One row per kind of break: a truncated partners zip, a companies file that is plain text, and an
// empty establishments file.
void TestCargaReceita::arquivoQuebradoMantemAnterior_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("defeito");
    QTest::newRow("socios cortado") << "Socios0.zip" << "cortado";
    QTest::newRow("empresas que nao e zip") << "Empresas1.zip" << "texto";
    QTest::newRow("estabelecimentos vazio") << "Estabelecimentos2.zip" << "vazio";
}

// A broken file stops the load with its name; the previous load stays whole.
void TestCargaReceita::arquivoQuebradoMantemAnterior()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, defeito);
    const QString pasta = Pasta("receita");
    EscreverCadastroReceita(pasta);
    QVERIFY(Carregar(pasta));
    const QStringList antes = CnpjsCarregados();
    const QList<QVariantList> cabecalho = Cabecalho();
    const int socios = m_amb->Contar("TB_RECEITA_SOCIO");

    // The next month's download, with one file broken.
    const QString proxima = Pasta("proxima");
    EstabelecimentoReceita novo;
    novo.basico = QStringLiteral("11222333");
    novo.municipio = kMunicipioTeste;
    EscreverZipReceita(proxima + "/Estabelecimentos0.zip", "ESTABELE", {novo.Campos()});
    EscreverZipReceita(proxima + "/Empresas0.zip", "EMPRECSV",
                       {{"11222333", "OUTRO NOME", "2062", "49", "1,00", "01", ""}});
    QList<QStringList> socios2;
    // 20000 partner rows with differing names give Socios0.zip a sizeable body before it is cut.
    for (int i = 0; i < 20000; ++i)
        socios2 << QStringList{"11222333", "2", QString("SÓCIO %1").arg(i * 7919), "***123456**", "49", "0", "",
                               "***000000**", "", "00", "5"};
    EscreverZipReceita(proxima + "/Socios0.zip", "SOCIOCSV", socios2);
    const QString quebrado = proxima + "/" + arquivo;
    // "cortado" halves the file in place; the other kinds truncate it to nothing, and "texto" then
    // writes one CSV-like line.
    if (defeito == "cortado") {
        QFile f(quebrado);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2));
    } else {
        QFile f(quebrado);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (defeito == "texto")
            f.write("\"11222333\";\"NAO SOU ZIP\"\n");
    }

    TCargaReceita carga;
    // The load fails, and Motivo quotes the broken file's name and states that the earlier
    // register stays.
    QVERIFY(!Carregar(proxima, nullptr, &carga));
    QCOMPARE(carga.Situacao(), TSituacaoCarga::Falhou);
    QVERIFY2(carga.Motivo().contains("\"" + arquivo + "\""), qPrintable(carga.Motivo()));
    QVERIFY(carga.Motivo().contains("o cadastro carregado antes continua como estava"));
    // CNPJs, header and partner count all match the snapshot taken after the first load.
    QCOMPARE(CnpjsCarregados(), antes);
    QCOMPARE(Cabecalho(), cabecalho);
    QCOMPARE(m_amb->Contar("TB_RECEITA_SOCIO"), socios);
    // The error is the last line written to today's log.
    QVERIFY(LinhasLogHoje().last().startsWith("Erro ao carregar o cadastro da Receita Federal da pasta "));
}

void TestCargaReceita::canceladaMantemAnterior()
{
    const QString pasta = Pasta("receita");
    EscreverCadastroReceita(pasta);
    QVERIFY(Carregar(pasta));
    const QList<QVariantList> cabecalho = Cabecalho();

    ProgressoCarga cancelar;
    cancelar.ate = 3;  // during the third file
    TCargaReceita carga;
    // With ate = 3 the third progress call returns false, and the load ends as Cancelado.
    QVERIFY(!Carregar(pasta, &cancelar, &carga));
    QCOMPARE(carga.Situacao(), TSituacaoCarga::Cancelado);
    QCOMPARE(Cabecalho(), cabecalho);
    // Still the first load's 4 establishments and 3 companies.
    QCOMPARE(CnpjsCarregados().size(), 4);
    QCOMPARE(m_amb->Contar("TB_RECEITA_EMPRESA"), 3);
    QCOMPARE(LinhasLogHoje().last(), QStringLiteral("Carga do cadastro da Receita Federal cancelada; nada foi alterado "
                                                    "(CarregarReceita)"));
}

void TestCargaReceita::pastaSemEstabelecimentosRecusada()
{
    const QString pasta = Pasta("receita");
    EscreverCadastroReceita(pasta);
    QVERIFY(Carregar(pasta));

    const QString incompleta = Pasta("incompleta");
    // Only the companies zip is copied, so the folder lacks any Estabelecimentos*.zip.
    QVERIFY(QFile::copy(pasta + "/Empresas0.zip", incompleta + "/Empresas0.zip"));
    TCargaReceita carga;
    QVERIFY(!Carregar(incompleta, nullptr, &carga));
    QCOMPARE(carga.Situacao(), TSituacaoCarga::Recusado);
    // The folder appears with native separators in the refusal text.
    QCOMPARE(carga.Motivo(), QStringLiteral("A pasta \"%1\" não tem os arquivos Estabelecimentos*.zip do cadastro da "
                                            "Receita Federal; nada foi carregado.")
                                 .arg(QDir::toNativeSeparators(incompleta)));
    QCOMPARE(CnpjsCarregados().size(), 4);
}

// A database delivered before the register existed gets its tables, as the delivered schema has
// them, and the menu entry; once.
void TestCargaReceita::estruturaParaBancoEmUso()
{
    // Every TB_RECEITA_ column from the Firebird catalog, with type, length, scale, not-null flag,
    // position and character set, ordered by table and then position.
    const auto colunas = [&] {
        return m_amb->Linhas(
            "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, "
            "F.RDB$FIELD_SCALE, COALESCE(RF.RDB$NULL_FLAG, 0), RF.RDB$FIELD_POSITION, F.RDB$CHARACTER_SET_ID "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME STARTING WITH 'TB_RECEITA_' ORDER BY 1, 7");
    };
    // Index fields per table with their uniqueness flag.
    const auto indices = [&] {
        return m_amb->Linhas("SELECT TRIM(S.RDB$FIELD_NAME), TRIM(I.RDB$RELATION_NAME), I.RDB$UNIQUE_FLAG FROM "
                             "RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE "
                             "I.RDB$RELATION_NAME STARTING WITH 'TB_RECEITA_' ORDER BY 2, 1, 3");
    };
    const QString menu = "SELECT M.NM_MENU, M.NV_MENU, T.NM_TELA, F.CD_FUNCIONALIDADE FROM tb_menu M JOIN TB_TELA T ON "
                         "T.CD_MENU = M.CD_MENU LEFT JOIN tb_funcionalidade_tela F ON F.CD_TELA = T.CD_TELA WHERE "
                         "M.CD_MENU = 43";
    // Snapshot of the schema and menu as delivered: 67 columns and one menu 43 row.
    const QList<QVariantList> entregues = colunas(), indicesEntregues = indices(), menuEntregue = m_amb->Linhas(menu);
    QCOMPARE(entregues.size(), 67);
    QCOMPARE(menuEntregue.size(), 1);
    QCOMPARE(menuEntregue.value(0).value(0).toString(), QStringLiteral("Carregar Cadastro da Receita Federal…"));

    db::TSQLConnection &c = *m_amb->modulo->scModulo;
    // Dropping the tables and deleting screen 43 and menus 42 and 43 turns the database into one
    // delivered before the register existed.
    for (const TTabelaNova &t : TabelasReceita())
        c.ExecuteDirect("DROP TABLE " + t.tabela);
    c.ExecuteDirect("DELETE FROM tb_funcionalidade_tela WHERE CD_TELA = 43");
    c.ExecuteDirect("DELETE FROM TB_TELA WHERE CD_TELA = 43");
    c.ExecuteDirect("DELETE FROM tb_menu WHERE CD_MENU IN (42, 43)");
    c.EsquecerCatalogo();
    QVERIFY(colunas().isEmpty());

    const QString pasta = Pasta("receita");
    EscreverCadastroReceita(pasta);
    // The load itself must recreate the tables, indexes and menu exactly as the snapshot has them.
    QVERIFY(Carregar(pasta));
    QCOMPARE(colunas(), entregues);
    QCOMPARE(indices(), indicesEntregues);
    QCOMPARE(m_amb->Linhas(menu), menuEntregue);
    QCOMPARE(CnpjsCarregados().size(), 4);
    const QString passo = "Criando as tabelas do cadastro da Receita Federal no banco de dados em uso (CarregarReceita)";
    // The creation step is logged once; the second load at 346 finds the tables and does not log
    // it again.
    QCOMPARE(LinhasLogHoje().count(passo), 1);

    QVERIFY(Carregar(pasta));
    QCOMPARE(LinhasLogHoje().count(passo), 1);
}

QTEST_GUILESS_MAIN(TestCargaReceita)
#include "test_carga_receita.moc"
