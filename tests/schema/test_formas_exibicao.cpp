// The display forms computed in SQL: each form by a table of inputs, then the select lists of the
// declaration list, the owners and the activities over real rows.
#include "schema/FormasExibicao.h"
#include "tests/schema/BancoTeste.h"

#include <QSqlError>
#include <QSqlField>

using tavu::teste::BancoTeste;

namespace {

// A null QVariant that still carries the QString type, so the bound parameter reaches the database
// as a string NULL. In the "esperado" column, the untyped QVariant() has a different meaning: it
// says the form must give NULL.
const QVariant kNulo = QVariant(QMetaType::fromType<QString>());

}  // namespace

// All tests share the one BancoTeste that initTestCase creates and cleanupTestCase deletes. The
// rows that listaDeDeclaracoes and proprietariosEAtividades insert go into that same database.
class TestFormasExibicao : public QObject
{
    Q_OBJECT

    BancoTeste *m_banco = nullptr;

    // The form applied to one value, cast to the stored column's type.
    QVariant Avaliar(const QString &forma, const QString &tipo, const QVariant &valor)
    {
        using namespace tavu::formas;
        // The forms build SQL text around a column reference. X.V is the only column of the
        // derived table in the query below, so each form is evaluated against a real typed column
        // rather than a bare parameter.
        const QString v = QStringLiteral("X.V");
        QString expr;
        // The form is picked by name, and an unknown name ends the whole run through qFatal
        // instead of failing one row. Any new row in formas_data therefore needs a branch here.
        if (forma == QLatin1String("CnpjCpf")) expr = CnpjCpf(v);
        else if (forma == QLatin1String("TipoPessoa")) expr = TipoPessoa(v);
        else if (forma == QLatin1String("Cep")) expr = Cep(v);
        else if (forma == QLatin1String("Telefone")) expr = Telefone(v);
        else if (forma == QLatin1String("OperacaoLocal")) expr = OperacaoLocal(v);
        else if (forma == QLatin1String("OperacaoLocalSim")) expr = OperacaoLocalSim(v);
        else if (forma == QLatin1String("OperacaoLocalNao")) expr = OperacaoLocalNao(v);
        else if (forma == QLatin1String("DescricaoAlteracao")) expr = DescricaoAlteracao(v);
        else if (forma == QLatin1String("TipoAtividade")) expr = TipoAtividade(v);
        else if (forma == QLatin1String("CodigoCnae")) expr = CodigoCnae(v);
        else if (forma == QLatin1String("Cnae")) expr = Cnae(v, QStringLiteral("'Desenvolvimento'"));
        else qFatal("unknown form %s", qPrintable(forma));
        // The query runs on the test database's own connection.
        QSqlQuery q(m_banco->Db());
        // RDB$DATABASE always has exactly one row, so the inner select yields one value, cast to
        // the stored column's type. For the "CEP" row this gives the Cep form over (SELECT CAST(?
        // AS VARCHAR(10)) AS V FROM RDB$DATABASE) X, with '88010400' bound.
        const QString sql = QStringLiteral("SELECT %1 FROM (SELECT CAST(? AS %2) AS V FROM RDB$DATABASE) X").arg(expr, tipo);
        // A prepare failure means the form produced SQL that does not parse. The message prints
        // both the driver error and the whole statement.
        if (!q.prepare(sql))
            qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
        q.addBindValue(valor);
        // Both the execution and the fetch of the single row must succeed; anything else aborts
        // with the statement text.
        if (!q.exec() || !q.next())
            qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
        // A SQL NULL comes back as a null QVariant, which formas checks with isNull.
        return q.value(0);
    }

private slots:
    // The database is opened once for the whole class, not once per test function.
    void initTestCase() { m_banco = new BancoTeste; }
    void cleanupTestCase()
    {
        delete m_banco;
        m_banco = nullptr;
    }

    // Each row names the form, the column type the value is cast to, the input and the expected
    // display text.
    void formas_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("tipo");  // type of the stored column
        QTest::addColumn<QVariant>("entrada");
        QTest::addColumn<QVariant>("esperado");  // a null QVariant: the form gives NULL

        // VARCHAR(20) fits both CPF (11) and CNPJ (14) digit strings.
        const QString doc = QStringLiteral("VARCHAR(20)");
        QTest::newRow("CPF 11") << QStringLiteral("CnpjCpf") << doc << QVariant("12345678909") << QVariant("123.456.789-09");
        QTest::newRow("CNPJ 14") << QStringLiteral("CnpjCpf") << doc << QVariant("11222333000181") << QVariant("11.222.333/0001-81");
        // Any length other than 11 gets the CNPJ mask. Missing digits leave empty pieces while all
        // the punctuation stays, so "123" comes out as "12.3./-".
        QTest::newRow("12 as CNPJ") << QStringLiteral("CnpjCpf") << doc << QVariant("112223330001") << QVariant("11.222.333/0001-");
        QTest::newRow("10 as CNPJ") << QStringLiteral("CnpjCpf") << doc << QVariant("1234567890") << QVariant("12.345.678/90-");
        QTest::newRow("3 as CNPJ") << QStringLiteral("CnpjCpf") << doc << QVariant("123") << QVariant("12.3./-");
        QTest::newRow("CNPJ null") << QStringLiteral("CnpjCpf") << doc << kNulo << QVariant();
        // TipoPessoa gives F only for 11 digits. Every other length in these rows, 14 and 10,
        // gives J, and NULL gives NULL.
        QTest::newRow("pessoa F") << QStringLiteral("TipoPessoa") << doc << QVariant("12345678909") << QVariant("F");
        QTest::newRow("pessoa J 14") << QStringLiteral("TipoPessoa") << doc << QVariant("11222333000181") << QVariant("J");
        QTest::newRow("pessoa J 10") << QStringLiteral("TipoPessoa") << doc << QVariant("1234567890") << QVariant("J");
        QTest::newRow("pessoa null") << QStringLiteral("TipoPessoa") << doc << kNulo << QVariant();

        const QString cep = QStringLiteral("VARCHAR(10)");
        QTest::newRow("CEP") << QStringLiteral("Cep") << cep << QVariant("88010400") << QVariant("88010-400");
        QTest::newRow("CEP null") << QStringLiteral("Cep") << cep << kNulo << QVariant();

        const QString fone = QStringLiteral("VARCHAR(15)");
        // The first two digits go in parentheses and the rest follow unchanged, for 10 digits as
        // for 11.
        QTest::newRow("fone 10") << QStringLiteral("Telefone") << fone << QVariant("4833334444") << QVariant("(48)33334444");
        QTest::newRow("fone 11") << QStringLiteral("Telefone") << fone << QVariant("48999998888") << QVariant("(48)999998888");
        QTest::newRow("fone null") << QStringLiteral("Telefone") << fone << kNulo << QVariant();

        const QString flag = QStringLiteral("CHAR(1)");
        // Only an upper-case "S" gives "Sim". Lower-case "s" and NULL both give "Não", so this
        // form never yields NULL.
        QTest::newRow("local S") << QStringLiteral("OperacaoLocal") << flag << QVariant("S") << QVariant("Sim");
        QTest::newRow("local N") << QStringLiteral("OperacaoLocal") << flag << QVariant("N") << QVariant("Não");
        QTest::newRow("local s") << QStringLiteral("OperacaoLocal") << flag << QVariant("s") << QVariant("Não");
        QTest::newRow("local null") << QStringLiteral("OperacaoLocal") << flag << kNulo << QVariant("Não");
        // The Sim and Nao marks are exact opposites, and NULL counts as "not S", which marks the
        // Nao box.
        QTest::newRow("sim S") << QStringLiteral("OperacaoLocalSim") << flag << QVariant("S") << QVariant("(X)");
        QTest::newRow("sim N") << QStringLiteral("OperacaoLocalSim") << flag << QVariant("N") << QVariant("( )");
        QTest::newRow("sim null") << QStringLiteral("OperacaoLocalSim") << flag << kNulo << QVariant("( )");
        QTest::newRow("nao S") << QStringLiteral("OperacaoLocalNao") << flag << QVariant("S") << QVariant("( )");
        QTest::newRow("nao N") << QStringLiteral("OperacaoLocalNao") << flag << QVariant("N") << QVariant("(X)");
        QTest::newRow("nao null") << QStringLiteral("OperacaoLocalNao") << flag << kNulo << QVariant("(X)");

        const QString tp = QStringLiteral("VARCHAR(30)");
        // Only the six upper-case codes map to text. An unknown code ("X"), a lower-case one ("c")
        // or NULL all give NULL.
        QTest::newRow("alteracao C") << QStringLiteral("DescricaoAlteracao") << tp << QVariant("C") << QVariant("CADASTRAMENTO");
        QTest::newRow("alteracao A") << QStringLiteral("DescricaoAlteracao") << tp << QVariant("A") << QVariant("ALTERAÇÃO");
        QTest::newRow("alteracao B") << QStringLiteral("DescricaoAlteracao") << tp << QVariant("B") << QVariant("BAIXA");
        QTest::newRow("alteracao R") << QStringLiteral("DescricaoAlteracao") << tp << QVariant("R") << QVariant("RECADASTRAMENTO");
        QTest::newRow("alteracao S") << QStringLiteral("DescricaoAlteracao") << tp << QVariant("S") << QVariant("SUSPENSÃO");
        QTest::newRow("alteracao T") << QStringLiteral("DescricaoAlteracao") << tp << QVariant("T") << QVariant("REATIVAÇÃO");
        QTest::newRow("alteracao X") << QStringLiteral("DescricaoAlteracao") << tp << QVariant("X") << QVariant();
        QTest::newRow("alteracao c") << QStringLiteral("DescricaoAlteracao") << tp << QVariant("c") << QVariant();
        QTest::newRow("alteracao null") << QStringLiteral("DescricaoAlteracao") << tp << kNulo << QVariant();

        // Same rule as OperacaoLocal: "S" gives Principal, and anything else, NULL included, gives
        // Secundária.
        QTest::newRow("principal S") << QStringLiteral("TipoAtividade") << flag << QVariant("S") << QVariant("Principal");
        QTest::newRow("principal N") << QStringLiteral("TipoAtividade") << flag << QVariant("N") << QVariant("Secundária");
        QTest::newRow("principal null") << QStringLiteral("TipoAtividade") << flag << kNulo << QVariant("Secundária");

        const QString cnae = QStringLiteral("VARCHAR(7)");
        // Seven digits become NNNN-N/NN. A six-digit code first gains a leading zero: "111301"
        // gives "0111-3/01".
        QTest::newRow("cnae 7") << QStringLiteral("CodigoCnae") << cnae << QVariant("6399200") << QVariant("6399-2/00");
        QTest::newRow("cnae 6 padded") << QStringLiteral("CodigoCnae") << cnae << QVariant("111301") << QVariant("0111-3/01");
        QTest::newRow("cnae null") << QStringLiteral("CodigoCnae") << cnae << kNulo << QVariant();
        // Cnae joins the formatted code, " - " and the description expression passed as its second
        // argument. Here that argument is a quoted literal.
        QTest::newRow("cnae line") << QStringLiteral("Cnae") << cnae << QVariant("6201501") << QVariant("6201-5/01 - Desenvolvimento");
        QTest::newRow("cnae line 6") << QStringLiteral("Cnae") << cnae << QVariant("111301") << QVariant("0111-3/01 - Desenvolvimento");
        QTest::newRow("cnae line null") << QStringLiteral("Cnae") << cnae << kNulo << QVariant();
    }
    // The rows of formas_data are run one at a time through Avaliar.
    void formas()
    {
        QFETCH(QString, forma);
        QFETCH(QString, tipo);
        QFETCH(QVariant, entrada);
        QFETCH(QVariant, esperado);
        const QVariant obtido = Avaliar(forma, tipo, entrada);
        // An invalid expected value means NULL is required. On failure, the unexpected value is
        // printed.
        if (!esperado.isValid()) {
            QVERIFY2(obtido.isNull(), qPrintable(obtido.toString()));
        } else {
            // The values are compared as text, so the exact QVariant type the driver returns does
            // not matter.
            QVERIFY(!obtido.isNull());
            QCOMPARE(obtido.toString(), esperado.toString());
        }
    }

    // The formatted select list of the declaration list is checked against a real TB_EMPRESA row.
    void listaDeDeclaracoes()
    {
        // A declaration with stored digit strings; the list shows the formatted values under the stored names.
        m_banco->Executar(QStringLiteral(
            "INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, DS_EMAIL, DT_ABERTURA, DT_REGISTRO_JUNTA,"
            " TP_CONTRIBUITE, TP_ALTERACAO, DS_ATIVIDADE_ECONOMICA, PS_OPERACAO_LOCAL, DS_LOGRADOURO, NR_LOGRADOURO,"
            " NM_BAIRRO, NR_CEP, NM_CIDADE, UF_CIDADE, NR_TELEFONE, NR_FAX, DS_AREA, NR_INSCRICAO, NR_QUADRA, NR_LOTE,"
            " DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP, NM_BAIRRO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP,"
            " UF_CIDADE_CORRESP, NM_CONTADOR, NR_CEP_CONTADOR, NR_FONE_CONTADOR)"
            " VALUES (1, '11222333000181', 'AÇOUGUE BOM', 'a@b.com', '2020-01-31', '2020-02-01', 'ME', 'A', '27 Comércio',"
            " 'N', 'RUA A', '10', 'CENTRO', '88010400', 'FLORIANÓPOLIS', 'SC', '4833334444', NULL, 12.5, '123', '1', '2',"
            " 'RUA B', '20', 'TRINDADE', '88040900', 'FLORIANÓPOLIS', 'SC', 'CONTADOR', '88015000', '4832221111')"));
        // The list refers to the table through the alias e, so the FROM clause must name
        // tb_empresa that way.
        QSqlQuery q = m_banco->Executar(QStringLiteral("select ") + tavu::formas::ColunasLista() + QStringLiteral(" from tb_empresa e "));
        QVERIFY(q.next());
        const QSqlRecord r = q.record();
        // The count is 9 formatted columns, the 56 of e.* and 4 trailing forms, 69 in all. Indexes
        // 9, 65 and 68 below are derived from these same counts.
        QCOMPARE(r.count(), 9 + 56 + 4);
        // Formatted columns first, then e.*, then the four trailing forms.
        const QStringList inicio = {"CNPJ_CPF", "DS_OPERACAO_LOCAL", "NR_CEP", "NR_CEP_CORRESP", "NR_TELEFONE",
                                    "NR_FAX", "NR_CEP_CONTADOR", "NR_FONE_CONTADOR", "NR_FAX_CONTADOR"};
        // The formatted columns come first, in this order.
        for (int i = 0; i < inicio.size(); ++i)
            QCOMPARE(r.fieldName(i), inicio.at(i));
        // Index 9 is the first column of e.*, and 65 = 9 + 56 is the first trailing form.
        QCOMPARE(r.fieldName(9), QStringLiteral("ID_EMPRESA"));
        QCOMPARE(r.fieldName(65), QStringLiteral("TPPESSOA"));
        QCOMPARE(r.fieldName(68), QStringLiteral("DS_ALTERACAO"));

        // QSqlRecord::indexOf finds the first field with a name. For names that repeat in e.*,
        // such as NR_CEP, this reads the formatted column, which comes earlier. NR_CNPJ_CPF
        // appears only in e.*, so it reads the stored digits.
        auto valor = [&](const char *nome) { return q.value(r.indexOf(QLatin1String(nome))); };  // first of a repeated name
        QCOMPARE(valor("CNPJ_CPF").toString(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(valor("NR_CNPJ_CPF").toString(), QStringLiteral("11222333000181"));
        QCOMPARE(valor("DS_OPERACAO_LOCAL").toString(), QStringLiteral("Não"));
        QCOMPARE(valor("NR_CEP").toString(), QStringLiteral("88010-400"));
        QCOMPARE(valor("NR_CEP_CORRESP").toString(), QStringLiteral("88040-900"));
        QCOMPARE(valor("NR_TELEFONE").toString(), QStringLiteral("(48)33334444"));
        // NR_FAX was inserted as NULL and NR_FAX_CONTADOR was not set at all; both stay NULL after
        // formatting.
        QVERIFY(valor("NR_FAX").isNull());
        QCOMPARE(valor("NR_CEP_CONTADOR").toString(), QStringLiteral("88015-000"));
        QCOMPARE(valor("NR_FONE_CONTADOR").toString(), QStringLiteral("(48)32221111"));
        QVERIFY(valor("NR_FAX_CONTADOR").isNull());
        QCOMPARE(valor("NM_RAZAO_SOCIAL").toString(), QStringLiteral("AÇOUGUE BOM"));
        // Fourteen stored digits give J. PS_OPERACAO_LOCAL 'N' leaves the Sim box empty and marks
        // the Nao box.
        QCOMPARE(valor("TPPESSOA").toString(), QStringLiteral("J"));
        QCOMPARE(valor("OPERACAO_LOCAL_SIM").toString(), QStringLiteral("( )"));
        QCOMPARE(valor("OPERACAO_LOCAL_NAO").toString(), QStringLiteral("(X)"));
        QCOMPARE(valor("DS_ALTERACAO").toString(), QStringLiteral("ALTERAÇÃO"));
        // the stored digits are still there, under the repeated name
        QCOMPARE(q.value(9 + 28).toString(), QStringLiteral("88010400"));
        QCOMPARE(r.fieldName(9 + 28), QStringLiteral("NR_CEP"));
    }

    // The select lists for owners and activities are checked against rows inserted here for
    // company 2.
    void proprietariosEAtividades()
    {
        m_banco->Executar(QStringLiteral(
            "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP,"
            " DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP,"
            " NM_CIDADE_PROP, UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO)"
            " VALUES (5, 2, 'JOSÉ', '12345678909', 'RUA A', '1', 'CENTRO', '88000000', '4833334444',"
            " 'FLORIANÓPOLIS', 'SC', 'jose@example.com')"));
        // The bound list {2} fills the ? placeholder in the WHERE clause.
        QSqlQuery p = m_banco->Executar(QStringLiteral("SELECT ") + tavu::formas::ColunasProprietario()
                                        + QStringLiteral(" FROM TB_PROPRIETARIO e WHERE e.ID_EMPRESA = ? ORDER BY e.ID_PROPRIETARIO"),
                                        {2});
        QVERIFY(p.next());
        // The formatted CEP and phone come first in the owner list, so they are read by position.
        QCOMPARE(p.record().fieldName(0), QStringLiteral("NR_CEP_PROP"));
        QCOMPARE(p.value(0).toString(), QStringLiteral("88000-000"));
        QCOMPARE(p.value(1).toString(), QStringLiteral("(48)33334444"));
        // Eleven digits get the CPF mask.
        QCOMPARE(p.value(QStringLiteral("CNPJ_CPF_PROP")).toString(), QStringLiteral("123.456.789-09"));
        QCOMPARE(p.value(QStringLiteral("NM_PROPRIETARIO")).toString(), QStringLiteral("JOSÉ"));

        // The secondary activity has the lower sequence. The ORDER BY puts IN_PRINCIPAL 'S' before
        // 'N', so the principal row still comes first.
        m_banco->Executar(QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (2, 111301, 'N', 1)"));
        m_banco->Executar(QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (2, 4711302, 'S', 2)"));
        // The activity forms are appended after EC.* and C.DS_CNAE. The descriptions expected
        // below are read from TB_CNAE for these codes.
        QSqlQuery a = m_banco->Executar(QStringLiteral("SELECT EC.*, C.DS_CNAE, ") + tavu::formas::ColunasAtividade()
                                        + QStringLiteral(" FROM TB_EMPRESA_CNAE EC, TB_CNAE C WHERE EC.ID_CNAE = C.ID_CNAE AND EC.ID_EMPRESA = ?"
                                                         " ORDER BY EC.IN_PRINCIPAL DESC, EC.CD_SEQUENCIA"),
                                        {2});
        QVERIFY(a.next());
        QCOMPARE(a.value(QStringLiteral("TP_ATIVIDADE")).toString(), QStringLiteral("Principal"));
        // CD_CNAE holds the code alone; CNAE adds " - " and DS_CNAE.
        QCOMPARE(a.value(QStringLiteral("CD_CNAE")).toString(), QStringLiteral("4711-3/02"));
        QCOMPARE(a.value(QStringLiteral("CNAE")).toString(),
                 QStringLiteral("4711-3/02 - Comércio varejista de mercadorias em geral, com predominância de produtos "
                                "alimentícios - supermercados"));
        QVERIFY(a.next());
        QCOMPARE(a.value(QStringLiteral("TP_ATIVIDADE")).toString(), QStringLiteral("Secundária"));
        // The six-digit ID_CNAE 111301 is padded to 0111-3/01.
        QCOMPARE(a.value(QStringLiteral("CNAE")).toString(), QStringLiteral("0111-3/01 - Cultivo de arroz"));
        // Company 2 has exactly the two activities inserted above.
        QVERIFY(!a.next());
    }
};

// No widget is used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestFormasExibicao)
#include "test_formas_exibicao.moc"
