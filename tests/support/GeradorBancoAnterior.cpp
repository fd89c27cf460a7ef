/*
 * Builds Firebird files with the tables of earlier releases, shaped by a BancoAnterior, and fills
 * them with generated companies. CriarBancoAnterior creates the file and turns off forced writes
 * with gfix. It then runs DDLBancoAnterior's script plus the module row through isql, and calls
 * PreencherBancoAnterior when companies are asked for. The fill opens its own Qt connection and
 * inserts every company with its activities, areas and owners in one transaction, drawing values
 * from a seeded generator. After the commit it sets the three generators to the last ids used.
 */
#include "tests/support/GeradorBancoAnterior.h"

#include "tests/support/TestSupport.h"

#include <QAtomicInt>
#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tavu::teste {

namespace {

// Only the exact text "1.0.0" selects the oldest layout; any other estrutura gets the newer
// columns.
bool Estrutura100(const BancoAnterior &b) { return b.estrutura == QLatin1String("1.0.0"); }
// CD_SEQUENCIA exists in every layout except 1.0.0, where comSequencia decides. Both the DDL and
// the CNAE insert follow this function, so they always agree.
bool TemSequencia(const BancoAnterior &b) { return !Estrutura100(b) || b.comSequencia; }

QString TabelaEmpresa(const BancoAnterior &b)
{
    // 1.0.0: complements of 50 characters and a street that may be left empty;
    // every release before this one: a registration number of 10 characters.
    const bool v100 = Estrutura100(b);
    // Only "atual" widens NR_INSCRICAO to 15 characters. The complement width, %2, fills all three
    // complement columns.
    const bool atual = b.estrutura == QLatin1String("atual");
    const QString complemento = v100 ? QStringLiteral("VARCHAR(50)") : QStringLiteral("VARCHAR(80)");
    const QString inscricao = atual ? QStringLiteral("VARCHAR(15)") : QStringLiteral("VARCHAR(10)");
    const QString logradouro = v100 ? QStringLiteral("VARCHAR(80)") : QStringLiteral("VARCHAR(80) NOT NULL");
    return QStringLiteral(
               "CREATE TABLE TB_EMPRESA (\n"
               "  ID_EMPRESA INTEGER NOT NULL,\n"
               "  NR_CNPJ_CPF VARCHAR(20) NOT NULL,\n"
               "  NM_RAZAO_SOCIAL VARCHAR(80) NOT NULL,\n"
               "  NM_FANTASIA VARCHAR(80),\n"
               "  DS_EMAIL VARCHAR(60) NOT NULL,\n"
               "  DT_ABERTURA DATE NOT NULL,\n"
               "  DS_REGISTRO_JUNTA VARCHAR(12),\n"
               "  DT_REGISTRO_JUNTA DATE NOT NULL,\n"
               "  NR_INSCRICAO_MUNICIPAL VARCHAR(12),\n"
               "  NR_INSCRICAO_ESTADUAL VARCHAR(12),\n"
               "  TP_CONTRIBUITE VARCHAR(10) NOT NULL,\n"
               "  TP_ALTERACAO VARCHAR(30) NOT NULL,\n"
               "  DT_ALTERACAO DATE,\n"
               "  DS_OBSERVACAO_CONTADOR VARCHAR(1000),\n"
               "  DS_ATIVIDADE_ECONOMICA VARCHAR(50) NOT NULL,\n"
               "  PS_OPERACAO_LOCAL CHAR(1),\n"
               "  HR_FUNC_SEG_SEXTA_MANHA_INI VARCHAR(5),\n"
               "  HR_FUNC_SEG_SEXTA_MANHA_FIM VARCHAR(5),\n"
               "  HR_FUNC_SEG_SEXTA_TARDE_INI VARCHAR(5),\n"
               "  HR_FUNC_SEG_SEXTA_TARDE_FIM VARCHAR(5),\n"
               "  HR_FUNC_SAB_INI VARCHAR(5),\n"
               "  HR_FUNC_SAB_FIM VARCHAR(5),\n"
               "  HR_FUNC_DOM_INI VARCHAR(5),\n"
               "  HR_FUNC_DOM_FIM VARCHAR(5),\n"
               "  DS_LOGRADOURO %1,\n"
               "  NR_LOGRADOURO VARCHAR(10) NOT NULL,\n"
               "  NM_BAIRRO VARCHAR(35) NOT NULL,\n"
               "  DS_COMPLEMENTO %2,\n"
               "  NR_CEP VARCHAR(10) NOT NULL,\n"
               "  NM_CIDADE VARCHAR(35) NOT NULL,\n"
               "  UF_CIDADE CHAR(2) NOT NULL,\n"
               "  NR_TELEFONE VARCHAR(15) NOT NULL,\n"
               "  NR_FAX VARCHAR(15),\n"
               "  DS_AREA NUMERIC(18,2) NOT NULL,\n"
               "  NR_INSCRICAO %3 NOT NULL,\n"
               "  NR_QUADRA VARCHAR(10) NOT NULL,\n"
               "  NR_LOTE VARCHAR(10) NOT NULL,\n"
               "  DS_LOGRADOURO_CORRESP VARCHAR(80) NOT NULL,\n"
               "  NR_LOGRADOURO_CORRESP VARCHAR(10) NOT NULL,\n"
               "  NM_BAIRRO_CORRESP VARCHAR(35) NOT NULL,\n"
               "  DS_COMPLEMENTO_CORRESP %2,\n"
               "  NR_CEP_CORRESP VARCHAR(10) NOT NULL,\n"
               "  NM_CIDADE_CORRESP VARCHAR(35) NOT NULL,\n"
               "  UF_CIDADE_CORRESP CHAR(2) NOT NULL,\n"
               "  NM_CONTADOR VARCHAR(80),\n"
               "  NR_CRC_CONTADOR VARCHAR(12),\n"
               "  DS_LOGRADOURO_CONTADOR VARCHAR(80),\n"
               "  NR_LOGRADOURO_CONTADOR VARCHAR(10),\n"
               "  NM_BAIRRO_CONTADOR VARCHAR(35),\n"
               "  DS_COMPLEMENTO_CONTADOR %2,\n"
               "  NR_CEP_CONTADOR VARCHAR(10),\n"
               "  NM_CIDADE_CONTADOR VARCHAR(35),\n"
               "  UF_CIDADE_CONTADOR CHAR(2),\n"
               "  NR_FONE_CONTADOR VARCHAR(15),\n"
               "  NR_FAX_CONTADOR VARCHAR(15),\n"
               "  DS_EMAIL_CONTADOR VARCHAR(60),\n"
               "  CONSTRAINT PK_TB_EMPRESA PRIMARY KEY (ID_EMPRESA)\n"
               ");\n")
        .arg(logradouro, complemento, inscricao);
}

QString TabelaProprietario(const BancoAnterior &b)
{
    // The owner's complement narrows to 50 characters in 1.0.0, like the company's.
    const QString complemento = Estrutura100(b) ? QStringLiteral("VARCHAR(50)") : QStringLiteral("VARCHAR(80)");
    return QStringLiteral(
               "CREATE TABLE TB_PROPRIETARIO (\n"
               "  ID_PROPRIETARIO INTEGER NOT NULL,\n"
               "  ID_EMPRESA INTEGER,\n"
               "  NM_PROPRIETARIO VARCHAR(80) NOT NULL,\n"
               "  NM_MAE_PROP VARCHAR(70),\n"
               "  DS_ESTADO_CIVIL_PROP VARCHAR(30),\n"
               "  NR_CNPJCPF_PROP VARCHAR(15) NOT NULL,\n"
               "  DT_NASCIMENTO_PROP DATE,\n"
               "  DS_LOGRADOURO_PROP VARCHAR(80) NOT NULL,\n"
               "  NR_LOGRADOURO_PROP VARCHAR(10) NOT NULL,\n"
               "  NM_BAIRRO_PROP VARCHAR(35) NOT NULL,\n"
               "  DS_COMPLEMENTO_PROP %1,\n"
               "  NR_CEP_PROP VARCHAR(10) NOT NULL,\n"
               "  NR_TELEFONE_PROP VARCHAR(11) NOT NULL,\n"
               "  NM_CIDADE_PROP VARCHAR(35) NOT NULL,\n"
               "  UF_CIDADE_PROP CHAR(2) NOT NULL,\n"
               "  DS_EMAIL_PROPRIETARIO VARCHAR(60) NOT NULL,\n"
               "  CONSTRAINT PK_TB_PROPRIETARIO PRIMARY KEY (ID_PROPRIETARIO)\n"
               ");\n")
        .arg(complemento);
}

QString TabelaEmpresaCnae(const BancoAnterior &b)
{
    // The optional column is spliced in before the key constraint with its own trailing comma, so
    // the statement stays valid either way.
    return QStringLiteral(
               "CREATE TABLE TB_EMPRESA_CNAE (\n"
               "  ID_EMPRESA INTEGER NOT NULL,\n"
               "  ID_CNAE INTEGER NOT NULL,\n"
               "  IN_PRINCIPAL CHAR(1),\n"
               "%1"
               "  CONSTRAINT PK_TB_EMPRESA_CNAE PRIMARY KEY (ID_EMPRESA, ID_CNAE)\n"
               ");\n")
        .arg(TemSequencia(b) ? QStringLiteral("  CD_SEQUENCIA INTEGER,\n") : QString());
}

QSqlDatabase Abrir(const QString &arquivo, const QString &nome)
{
    // Opens with the default SYSDBA password, and the UTF8 character set lets accented values pass
    // unchanged. Each caller passes its own name, since adding a connection under an existing name
    // replaces that one.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    db.setDatabaseName(arquivo);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("masterkey"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        qFatal("cannot open %s: %s", qPrintable(arquivo), qPrintable(db.lastError().text()));
    return db;
}

void Executar(QSqlQuery &q, const char *oque)
{
    if (!q.exec())
        qFatal("%s: %s", oque, qPrintable(q.lastError().text()));
}

void Preparar(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        qFatal("prepare %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// A small deterministic generator, so that two runs build the same file.
struct Sorteio
{
    // State of a 32-bit linear congruential step; unsigned arithmetic wraps modulo 2^32.
    quint32 s;
    quint32 Proximo(quint32 limite)
    {
        s = s * 1664525u + 1013904223u;
        // The low 8 bits are dropped because the low bits of such a step repeat with short
        // periods; limite must be above zero. Every call advances the state, so each value depends
        // on the order of all earlier draws.
        return (s >> 8) % limite;
    }
    QString Digitos(int n)
    {
        QString r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.append(QChar(u'0' + Proximo(10)));
        return r;
    }
};

const char *const kNomes[] = {"JOSÉ DA SILVA", "MARIA DE SOUZA", "JOÃO O'BRIEN", "ANA D'ÁVILA", "PEDRO ALVES",
                              "LÚCIA FERREIRA", "CARLOS PEREIRA", "FERNANDA COSTA"};
const char *const kRuas[] = {"RUA DAS FLORES", "AVENIDA BRASIL", "RUA SETE DE SETEMBRO", "TRAVESSA SÃO JOÃO",
                             "RUA D'AJUDA", "ALAMEDA DOS IPÊS"};
const char *const kBairros[] = {"CENTRO", "JARDIM AMÉRICA", "VILA NOVA", "SÃO CRISTÓVÃO"};
const char *const kAtividades[] = {"19 Indústria", "27 Comércio", "35 Serviços", "78 Comércio/Serviços"};
const char *const kContribuintes[] = {"MEI", "ME", "EPP", "OUTROS"};
const char *const kEstadosCivis[] = {"SOLTEIRO(A)", "CASADO(A)", "VIUVO(A)", "SEPARADO(A)", "OUTROS"};
const char *const kAlteracoes[] = {"C", "A", "B", "R", "S", "T"};
const char *const kUFs[] = {"SP", "RJ", "MG", "PR", "SC", "RS", "BA", "GO"};

template <typename T, std::size_t N>
QString Um(Sorteio &s, T (&lista)[N])
{
    // N comes from the array's type, so a list can grow without a separate count; the literals are
    // UTF-8 for their accents.
    return QString::fromUtf8(lista[s.Proximo(N)]);
}

}  // namespace

QString DDLBancoAnterior(const BancoAnterior &b)
{
    QString ddl = QStringLiteral(
        "CREATE TABLE TB_MODULO (\n"
        "  CD_MODULO INTEGER NOT NULL,\n"
        "  NM_MODULO VARCHAR(50),\n"
        "  EX_MODULO VARCHAR(50),\n"
        "  NR_VERSAO VARCHAR(20),\n"
        "  CONSTRAINT PK_TB_MODULO PRIMARY KEY (CD_MODULO)\n"
        ");\n");
    ddl += TabelaEmpresa(b);
    ddl += TabelaProprietario(b);
    ddl += TabelaEmpresaCnae(b);
    // No foreign keys are declared. PreencherBancoAnterior leaves TB_ALTERACAO and
    // TB_EVENTO_ALTERACAO empty, and the generators stay at zero until it sets them.
    ddl += QStringLiteral(
        "CREATE TABLE TB_EMPRESA_ATUACAO (\n"
        "  ID_ATUACAO INTEGER NOT NULL,\n"
        "  ID_EMPRESA INTEGER NOT NULL,\n"
        "  CONSTRAINT PK_TB_EMPRESA_ATUACAO PRIMARY KEY (ID_ATUACAO, ID_EMPRESA)\n"
        ");\n"
        "CREATE TABLE TB_ALTERACAO (\n"
        "  ID_ALTERACAO INTEGER NOT NULL,\n"
        "  ID_EMPRESA INTEGER,\n"
        "  DT_ALTERACAO TIMESTAMP,\n"
        "  TP_ALTERACAO VARCHAR(30),\n"
        "  CONSTRAINT PK_TB_ALTERACAO PRIMARY KEY (ID_ALTERACAO)\n"
        ");\n"
        "CREATE TABLE TB_EVENTO_ALTERACAO (\n"
        "  ID_EVENTO INTEGER,\n"
        "  ID_ALTERACAO INTEGER,\n"
        "  DT_EVENTO DATE\n"
        ");\n"
        "CREATE GENERATOR SEQ_TB_EMPRESA;\n"
        "CREATE GENERATOR SEQ_TB_PROPRIETARIO;\n"
        "CREATE GENERATOR SEQ_TB_EMPRESA_CNAE;\n");
    return ddl;
}

QString CriarBancoAnterior(const QString &arquivo, const BancoAnterior &b)
{
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    // An empty versao falls back to estrutura, so NR_VERSAO reads e.g. "1.0.0" unless another text
    // is given.
    const QString versao = b.versao.isEmpty() ? b.estrutura : b.versao;
    QString ddl = DDLBancoAnterior(b);
    // Single quotes are doubled for the SQL literal, e.g. O'X becomes 'O''X'. The COMMIT ends the
    // DDL's work before the row goes in.
    ddl += QStringLiteral("COMMIT;\nINSERT INTO TB_MODULO (CD_MODULO, NM_MODULO, EX_MODULO, NR_VERSAO) "
                          "VALUES (1, 'TAVU', 'TAVU', '%1');\n")
               .arg(QString(versao).replace(QLatin1Char('\''), QLatin1String("''")));
    CriarBanco(caminho);
    // A generated file is scratch data: without forced writes it is built in a fraction of the time.
    QProcess gfix;
    // gfix is looked for next to the isql named by ISQL_FB. The wait is capped at one minute, and
    // its outcome is not read.
    gfix.start(QFileInfo(QStringLiteral(ISQL_FB)).absolutePath() + QStringLiteral("/gfix"),
               {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                caminho});
    gfix.waitForFinished(60000);
    ExecutarIsql(caminho, ddl);
    // With no companies, the file holds only the schema and the module row.
    if (b.empresas > 0)
        PreencherBancoAnterior(caminho, b);
    return caminho;
}

void PreencherBancoAnterior(const QString &arquivo, const BancoAnterior &b)
{
    // The counter gives each call a different connection name, also across threads, so calls never
    // share or replace a connection.
    static QAtomicInt contador;
    const QString nome = QStringLiteral("tavu_gerador_%1").arg(contador.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = Abrir(arquivo, nome);
        // Every insert of the fill runs in this one transaction, which is committed once after the
        // loop.
        db.transaction();

        QSqlQuery qe(db), qp(db), qc(db), qa(db);
        // 53 columns in this order, bound by position through the v calls below, so an added
        // column needs its v call at the same place. HR_FUNC_DOM_* and NR_FAX_CONTADOR are not
        // listed and stay null.
        Preparar(qe, QStringLiteral(
                         "INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_FANTASIA, DS_EMAIL, "
                         "DT_ABERTURA, DS_REGISTRO_JUNTA, DT_REGISTRO_JUNTA, NR_INSCRICAO_MUNICIPAL, "
                         "NR_INSCRICAO_ESTADUAL, TP_CONTRIBUITE, TP_ALTERACAO, DT_ALTERACAO, DS_OBSERVACAO_CONTADOR, "
                         "DS_ATIVIDADE_ECONOMICA, PS_OPERACAO_LOCAL, HR_FUNC_SEG_SEXTA_MANHA_INI, "
                         "HR_FUNC_SEG_SEXTA_MANHA_FIM, HR_FUNC_SEG_SEXTA_TARDE_INI, HR_FUNC_SEG_SEXTA_TARDE_FIM, "
                         "HR_FUNC_SAB_INI, HR_FUNC_SAB_FIM, DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, "
                         "DS_COMPLEMENTO, NR_CEP, NM_CIDADE, UF_CIDADE, NR_TELEFONE, NR_FAX, DS_AREA, NR_INSCRICAO, "
                         "NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP, NM_BAIRRO_CORRESP, "
                         "DS_COMPLEMENTO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP, UF_CIDADE_CORRESP, "
                         "NM_CONTADOR, NR_CRC_CONTADOR, DS_LOGRADOURO_CONTADOR, NR_LOGRADOURO_CONTADOR, "
                         "NM_BAIRRO_CONTADOR, DS_COMPLEMENTO_CONTADOR, NR_CEP_CONTADOR, NM_CIDADE_CONTADOR, "
                         "UF_CIDADE_CONTADOR, NR_FONE_CONTADOR, DS_EMAIL_CONTADOR) VALUES ("
                         "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                         "?,?,?,?,?,?,?)"));
        Preparar(qp, QStringLiteral(
                         "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NM_MAE_PROP, "
                         "DS_ESTADO_CIVIL_PROP, NR_CNPJCPF_PROP, DT_NASCIMENTO_PROP, DS_LOGRADOURO_PROP, "
                         "NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, DS_COMPLEMENTO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, "
                         "NM_CIDADE_PROP, UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO) "
                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // This statement and the bind of index 3 below both test TemSequencia, so the placeholder
        // count always matches.
        Preparar(qc, TemSequencia(b)
                         ? QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) "
                                          "VALUES (?,?,?,?)")
                         : QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL) "
                                          "VALUES (?,?,?)"));
        Preparar(qa, QStringLiteral("INSERT INTO TB_EMPRESA_ATUACAO (ID_ATUACAO, ID_EMPRESA) VALUES (?,?)"));

        // The seed depends on primeiraEmpresa, so the same arguments rebuild the same rows, while
        // fills that start at different ids get different data.
        Sorteio s{0x7a5u + quint32(b.primeiraEmpresa)};
        const QDate base(2005, 1, 1);
        int proprietario = b.primeiroProprietario;
        int sequencia = b.primeiraSequencia;
        for (int i = 0; i < b.empresas; ++i) {
            const int id = b.primeiraEmpresa + i;
            // About one company in three is a person, with an 11-digit number instead of 14.
            const bool fisica = s.Proximo(3) == 0;
            // City and state are drawn once per company and reused for its main, correspondence
            // and accountant addresses and for every owner.
            const QString cidade = QStringLiteral("CIDADE %1").arg(s.Proximo(40));
            const QString uf = Um(s, kUFs);
            int c = 0;
            // c is the placeholder index, so binding order is column order: 53 calls per company.
            auto v = [&](const QVariant &x) { qe.bindValue(c++, x); };
            v(id);
            v(s.Digitos(fisica ? 11 : 14));
            v(QStringLiteral("%1 %2 LTDA").arg(Um(s, kNomes)).arg(id));
            // Nulls follow i, not the generator. There is no trade name when i % 5 == 0 and no
            // state registration when i % 3 == 0. An observation with quotes and accents appears
            // when i % 4 == 0, Saturday hours and a complement when i is odd, and a fax when i % 6
            // == 0. Company 0 thus has a fax and an observation, but none of the others. A typed
            // null QVariant binds SQL NULL.
            v(i % 5 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("LOJA %1").arg(id)));
            v(QStringLiteral("empresa%1@exemplo.com.br").arg(id));
            v(base.addDays(s.Proximo(5000)));
            v(s.Digitos(8));
            v(base.addDays(s.Proximo(5000)));
            v(s.Digitos(10));
            // The generator is drawn only in the filled branch, so its position, and every later
            // value, also depends on i.
            v(i % 3 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.Digitos(12)));
            v(Um(s, kContribuintes));
            v(Um(s, kAlteracoes));
            v(base.addDays(s.Proximo(6000)));
            v(i % 4 == 0 ? QStringLiteral("Observação da empresa %1: \"ok\"").arg(id)
                         : QVariant(QMetaType(QMetaType::QString)));
            v(Um(s, kAtividades));
            v(s.Proximo(2) ? QStringLiteral("S") : QStringLiteral("N"));
            v(QStringLiteral("08:00"));
            v(QStringLiteral("12:00"));
            v(QStringLiteral("13:30"));
            v(QStringLiteral("18:00"));
            v(i % 2 ? QVariant(QStringLiteral("08:00")) : QVariant(QMetaType(QMetaType::QString)));
            v(i % 2 ? QVariant(QStringLiteral("12:00")) : QVariant(QMetaType(QMetaType::QString)));
            v(Um(s, kRuas));
            v(QString::number(1 + s.Proximo(3000)));
            v(Um(s, kBairros));
            v(i % 2 ? QVariant(QStringLiteral("SALA %1").arg(s.Proximo(900))) : QVariant(QMetaType(QMetaType::QString)));
            v(s.Digitos(8));
            v(cidade);
            v(uf);
            v(s.Digitos(10));
            v(i % 6 == 0 ? QVariant(s.Digitos(10)) : QVariant(QMetaType(QMetaType::QString)));
            // The area runs from 10.00 to 1009.99: 0 to 99999 hundredths plus 10.
            v(double(s.Proximo(100000)) / 100.0 + 10.0);
            v(s.Digitos(10));
            v(QString::number(s.Proximo(200)));
            v(QString::number(s.Proximo(900)));
            v(Um(s, kRuas));
            v(QString::number(1 + s.Proximo(3000)));
            v(Um(s, kBairros));
            v(QVariant(QMetaType(QMetaType::QString)));
            v(s.Digitos(8));
            v(cidade);
            v(uf);
            v(QStringLiteral("ESCRITÓRIO CONTÁBIL %1").arg(s.Proximo(50)));
            v(s.Digitos(6));
            v(Um(s, kRuas));
            v(QString::number(1 + s.Proximo(999)));
            v(Um(s, kBairros));
            v(QVariant(QMetaType(QMetaType::QString)));
            v(s.Digitos(8));
            v(cidade);
            v(uf);
            v(s.Digitos(10));
            v(QStringLiteral("contador%1@exemplo.com.br").arg(s.Proximo(50)));
            Executar(qe, "TB_EMPRESA");

            for (int a = 0; a < b.atuacoesPorEmpresa; ++a) {
                // ID_ATUACAO runs from 1 to atuacoesPorEmpresa for every company, which keeps
                // (ID_ATUACAO, ID_EMPRESA) unique.
                qa.bindValue(0, a + 1);
                qa.bindValue(1, id);
                Executar(qa, "TB_EMPRESA_ATUACAO");
            }
            for (int a = 0; a < b.atividadesPorEmpresa; ++a) {
                qc.bindValue(0, id);
                // The step of 1011 exceeds the largest draw, 999, so a company's activity ids
                // strictly increase and its key cannot repeat: a = 0 gives 1000000..1000999, a = 1
                // gives 1001011..1002010. The first activity is marked principal.
                qc.bindValue(1, 1000000 + a * 1011 + int(s.Proximo(1000)));
                qc.bindValue(2, a == 0 ? QStringLiteral("S") : QStringLiteral("N"));
                if (TemSequencia(b))
                    qc.bindValue(3, sequencia++);
                Executar(qc, "TB_EMPRESA_CNAE");
            }
            for (int p = 0; p < b.proprietariosPorEmpresa; ++p) {
                int k = 0;
                auto w = [&](const QVariant &x) { qp.bindValue(k++, x); };
                w(proprietario++);
                w(id);
                w(Um(s, kNomes));
                // Odd owners have no mother's name but do have an apartment complement; again the
                // draw happens only in the filled branch.
                w(p % 2 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Um(s, kNomes)));
                w(Um(s, kEstadosCivis));
                w(s.Digitos(11));
                w(QDate(1950, 1, 1).addDays(s.Proximo(18000)));
                w(Um(s, kRuas));
                w(QString::number(1 + s.Proximo(3000)));
                w(Um(s, kBairros));
                w(p % 2 ? QVariant(QStringLiteral("APTO %1").arg(s.Proximo(300))) : QVariant(QMetaType(QMetaType::QString)));
                w(s.Digitos(8));
                w(s.Digitos(10));
                w(cidade);
                w(uf);
                // proprietario is already incremented here, so the address carries the owner's id
                // plus one, e.g. owner 1 gets socio2.
                w(QStringLiteral("socio%1@exemplo.com.br").arg(proprietario));
                Executar(qp, "TB_PROPRIETARIO");
            }
        }

        QSqlQuery g(db);
        const auto gerador = [&](const char *nomeGerador, int valor) {
            if (!g.exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(nomeGerador)).arg(valor)))
                qFatal("%s: %s", nomeGerador, qPrintable(g.lastError().text()));
        };
        // A failed commit ends the process before any generator moves.
        if (!db.commit())
            qFatal("commit: %s", qPrintable(db.lastError().text()));
        // Each generator gets the last id used, so the next value follows the generated rows:
        // primeiraEmpresa 1 with 100 companies sets SEQ_TB_EMPRESA to 100. With no owners or no
        // CD_SEQUENCIA, those counters never moved, so they get their starting value minus one.
        gerador("SEQ_TB_EMPRESA", b.primeiraEmpresa + b.empresas - 1);
        gerador("SEQ_TB_PROPRIETARIO", proprietario - 1);
        gerador("SEQ_TB_EMPRESA_CNAE", sequencia - 1);
        // Statements are released before the connection closes.
        qe.clear();
        qp.clear();
        qc.clear();
        qa.clear();
        g.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

}  // namespace tavu::teste
