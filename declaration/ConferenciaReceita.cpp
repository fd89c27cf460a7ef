/*
 * Builds, without running it, one SQL statement that compares the stored declarations with the
 * loaded slice of the CNPJ register. Each kind of finding has a builder that produces a SELECT
 * through Linha, so every branch yields the same seven typed columns. SQLConferencia places the
 * recursive SEC definition first, because one branch reads from it. It then joins all branches
 * with UNION ALL under the alias A and adds a CASE that turns each letter into its description
 * from TiposAchado. Finally it applies the caller's optional condition and the order.
 */
#include "declaration/ConferenciaReceita.h"

#include <QStringList>

namespace tavu::receita {

// The order is the screen order, and SQLConferencia builds its CASE from this list. A new kind
// needs both an entry here and a branch that emits its letter.
const QList<TTipoAchado> &TiposAchado()
{
    // Built once on first use and shared by reference afterwards.
    static const QList<TTipoAchado> tipos = {
        {QLatin1Char('A'), QStringLiteral("Ativa na Receita sem declaração")},
        {QLatin1Char('B'), QStringLiteral("Baixada, inapta, suspensa ou nula na Receita")},
        {QLatin1Char('C'), QStringLiteral("Atividade diferente")},
        {QLatin1Char('D'), QStringLiteral("CEP ou número diferente")},
        {QLatin1Char('E'), QStringLiteral("MEI/ME/EPP diferente")},
        {QLatin1Char('F'), QStringLiteral("CNPJ fora do cadastro da Receita")},
    };
    return tipos;
}

namespace {

// Doubles embedded quotes so a description becomes a SQL string literal: O'Brien becomes
// 'O''Brien'.
QString Literal(const QString &texto)
{
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Every branch gives the same columns with the same types, so the union needs no guessing.
QString Linha(char tipo, const QString &cnpj, const QString &nome, const QString &detalhe, const QString &data,
              const QString &empresa)
{
    // The first arg fills %1 with the letter, and the multi-argument arg fills %2 to %6. The
    // expressions go in unquoted, so callers pass SQL expressions, with "NULL" where a branch has
    // no value.
    return QStringLiteral("SELECT CAST('%1' AS CHAR(1)) AS TP_ACHADO, CAST(%2 AS VARCHAR(20)) AS NR_CNPJ, "
                          "CAST(%3 AS VARCHAR(200) CHARACTER SET UTF8) AS NM_RAZAO_SOCIAL, "
                          "CAST(%4 AS VARCHAR(300) CHARACTER SET UTF8) AS DS_DETALHE, CAST(%5 AS DATE) AS DT_SITUACAO, "
                          "CAST(%6 AS INTEGER) AS ID_EMPRESA ")
        .arg(QLatin1Char(tipo))
        .arg(cnpj, nome, detalhe, data, empresa);
}

// A premises number as compared: blanks, case and leading zeros do not count, and every way of
// writing "none" ("S/N" at the Receita, often "SN" or "0" as typed) is the same.
QString NumeroComparado(const QString &coluna)
{
    // " 0012 " becomes "12" and "sn" becomes "SN". "0" loses its only character and becomes "",
    // which the CASE below maps to 'S/N', as it does a NULL.
    const QString n = QStringLiteral("TRIM(LEADING '0' FROM UPPER(TRIM(COALESCE(%1, ''))))").arg(coluna);
    // The normalised expression is substituted twice, once for the test and once for the result.
    return QStringLiteral("(CASE WHEN %1 IN ('', 'S/N', 'SN', 'S.N.', 'S/Nº') THEN 'S/N' ELSE %1 END)").arg(n);
}

// A CNAE of the declaration (an integer) as the Receita writes it: seven digits.
QString CnaeTexto(const QString &coluna) { return QStringLiteral("LPAD(CAST(%1 AS VARCHAR(7)), 7, '0')").arg(coluna); }

// This is an inner join, so the branches built on it see only declarations whose CNPJ/CPF is in
// the register. ForaDoCadastro reports the rest.
const QString kDeclaradaNaReceita = QStringLiteral(
    " FROM TB_EMPRESA E JOIN TB_RECEITA_ESTABELECIMENTO R ON R.NR_CNPJ = E.NR_CNPJ_CPF ");

// Situation '02' establishments of the municipality on the first load row with no declaration of
// that CNPJ. The detail reads like "RUA DAS FLORES, 12 - CENTRO", and ID_EMPRESA is NULL because
// no declaration exists.
QString Ativas()
{
    return Linha('A', QStringLiteral("R.NR_CNPJ"), QStringLiteral("COALESCE(RE.NM_RAZAO_SOCIAL, R.NM_FANTASIA, '')"),
                 QStringLiteral("TRIM(COALESCE(R.TP_LOGRADOURO, '') || ' ' || COALESCE(R.DS_LOGRADOURO, '')) || ', ' || "
                                "COALESCE(R.NR_NUMERO, '') || ' - ' || COALESCE(R.NM_BAIRRO, '')"),
                 QStringLiteral("NULL"), QStringLiteral("NULL")) +
           QStringLiteral("FROM TB_RECEITA_ESTABELECIMENTO R "
                          "LEFT JOIN TB_RECEITA_EMPRESA RE ON RE.NR_CNPJ_BASICO = R.NR_CNPJ_BASICO "
                          "WHERE R.TP_SITUACAO = '02' "
                          "AND R.CD_MUNICIPIO = (SELECT FIRST 1 C.CD_MUNICIPIO FROM TB_RECEITA_CARGA C) "
                          "AND NOT EXISTS (SELECT 1 FROM TB_EMPRESA E WHERE E.NR_CNPJ_CPF = R.NR_CNPJ)");
}

// Codes '01', '03' and '04' get their own word. '08' is the only listed code left to the ELSE, so
// it shows as 'Baixada'. DT_SITUACAO carries the register's date for this kind alone.
QString Situacao()
{
    return Linha('B', QStringLiteral("E.NR_CNPJ_CPF"), QStringLiteral("E.NM_RAZAO_SOCIAL"),
                 QStringLiteral("CASE R.TP_SITUACAO WHEN '01' THEN 'Nula' WHEN '03' THEN 'Suspensa' "
                                "WHEN '04' THEN 'Inapta' ELSE 'Baixada' END || ' na Receita Federal'"),
                 QStringLiteral("R.DT_SITUACAO"), QStringLiteral("E.ID_EMPRESA")) +
           kDeclaradaNaReceita + QStringLiteral("WHERE R.TP_SITUACAO IN ('01', '03', '04', '08')");
}

// A finding arises when none of the declaration's principal rows, padded to seven digits, equals
// the register's principal. The detail shows the first principal by CD_SEQUENCIA, or 'nenhuma'
// when there is none. The test "> ''" skips establishments whose principal is NULL or blank.
QString AtividadePrincipal()
{
    // The subquery is spliced into the detail expression, so it runs once per reported row.
    const QString daDeclaracao = QStringLiteral("(SELECT FIRST 1 %1 FROM TB_EMPRESA_CNAE P WHERE P.ID_EMPRESA = "
                                                "E.ID_EMPRESA AND P.IN_PRINCIPAL = 'S' ORDER BY P.CD_SEQUENCIA)")
                                     .arg(CnaeTexto(QStringLiteral("P.ID_CNAE")));
    return Linha('C', QStringLiteral("E.NR_CNPJ_CPF"), QStringLiteral("E.NM_RAZAO_SOCIAL"),
                 QStringLiteral("'Atividade principal: declaração ' || COALESCE(%1, 'nenhuma') || ', Receita ' || "
                                "R.CD_CNAE_PRINCIPAL")
                     .arg(daDeclaracao),
                 QStringLiteral("NULL"), QStringLiteral("E.ID_EMPRESA")) +
           kDeclaradaNaReceita +
           QStringLiteral("WHERE R.CD_CNAE_PRINCIPAL > '' AND NOT EXISTS (SELECT 1 FROM TB_EMPRESA_CNAE P WHERE "
                          "P.ID_EMPRESA = E.ID_EMPRESA AND P.IN_PRINCIPAL = 'S' AND %1 = R.CD_CNAE_PRINCIPAL)")
               .arg(CnaeTexto(QStringLiteral("P.ID_CNAE")));
}

// The Receita's secondary activities, one row each, come from SEC (the statement's recursive part).
QString SecundariaSoNaReceita()
{
    // SEC starts each establishment with CD '' and the secondary list, blanks removed and a comma
    // appended. Each step cuts the text before the first comma, at most 7 characters, and keeps
    // the remainder. "4711301,5611201," yields "4711301", then "5611201", and stops on an empty
    // remainder. The test "> ''" drops the seed row and the empty pieces left by ",,". A NULL
    // IN_PRINCIPAL counts as secondary.
    return Linha('C', QStringLiteral("S.NR_CNPJ"), QStringLiteral("S.NM_RAZAO_SOCIAL"),
                 QStringLiteral("'Atividade secundária ' || S.CD || ' na Receita, não na declaração'"),
                 QStringLiteral("NULL"), QStringLiteral("S.ID_EMPRESA")) +
           QStringLiteral("FROM SEC S WHERE S.CD > '' AND NOT EXISTS (SELECT 1 FROM TB_EMPRESA_CNAE P WHERE "
                          "P.ID_EMPRESA = S.ID_EMPRESA AND COALESCE(P.IN_PRINCIPAL, 'N') <> 'S' AND %1 = S.CD)")
               .arg(CnaeTexto(QStringLiteral("P.ID_CNAE")));
}

// Commas are wrapped around both the code and the list, so only whole codes match. "4711301,
// 5611201" becomes ",4711301,5611201,", and ",5611201," is found, while a code that is only a
// fragment of a longer one is not.
QString SecundariaSoNaDeclaracao()
{
    const QString cnae = CnaeTexto(QStringLiteral("P.ID_CNAE"));
    return Linha('C', QStringLiteral("E.NR_CNPJ_CPF"), QStringLiteral("E.NM_RAZAO_SOCIAL"),
                 QStringLiteral("'Atividade secundária ' || %1 || ' na declaração, não na Receita'").arg(cnae),
                 QStringLiteral("NULL"), QStringLiteral("E.ID_EMPRESA")) +
           kDeclaradaNaReceita +
           QStringLiteral("JOIN TB_EMPRESA_CNAE P ON P.ID_EMPRESA = E.ID_EMPRESA "
                          "WHERE COALESCE(P.IN_PRINCIPAL, 'N') <> 'S' AND "
                          "POSITION(',' || %1 || ',' IN ',' || REPLACE(COALESCE(R.DS_CNAE_SECUNDARIAS, ''), ' ', '') || ',') = 0")
               .arg(cnae);
}

// Only the declaration's CEP is trimmed; the register's is compared as stored. A blank or NULL
// register CEP yields no finding.
QString Cep()
{
    return Linha('D', QStringLiteral("E.NR_CNPJ_CPF"), QStringLiteral("E.NM_RAZAO_SOCIAL"),
                 QStringLiteral("'CEP: declaração ' || TRIM(E.NR_CEP) || ', Receita ' || R.NR_CEP"),
                 QStringLiteral("NULL"), QStringLiteral("E.ID_EMPRESA")) +
           kDeclaradaNaReceita + QStringLiteral("WHERE R.NR_CEP > '' AND TRIM(E.NR_CEP) <> R.NR_CEP");
}

// Both sides go through NumeroComparado, so "012" against "12", or "SN" against "S/N", yields no
// finding.
QString Numero()
{
    return Linha('D', QStringLiteral("E.NR_CNPJ_CPF"), QStringLiteral("E.NM_RAZAO_SOCIAL"),
                 QStringLiteral("'Número: declaração ' || TRIM(E.NR_LOGRADOURO) || ', Receita ' || "
                                "COALESCE(R.NR_NUMERO, '')"),
                 QStringLiteral("NULL"), QStringLiteral("E.ID_EMPRESA")) +
           kDeclaradaNaReceita +
           QStringLiteral("WHERE %1 <> %2")
               .arg(NumeroComparado(QStringLiteral("E.NR_LOGRADOURO")), NumeroComparado(QStringLiteral("R.NR_NUMERO")));
}

// The Receita's MEI/ME/EPP: the MEI option first, then the company's porte (01 micro, 03 pequeno
// porte, 05 demais); "00" (não informado) gives nothing to compare.
QString Porte()
{
    // The expression is NULL when there is no MEI option and the size is not 01, 03 or 05. It is
    // also NULL when the LEFT JOINs find no company or Simples row. The WHERE then drops the
    // declaration instead of reporting it. MEI 'S' with size '01' gives 'MEI'.
    const QString daReceita = QStringLiteral(
        "(CASE WHEN S.IN_MEI = 'S' THEN 'MEI' WHEN RE.TP_PORTE = '01' THEN 'ME' WHEN RE.TP_PORTE = '03' THEN 'EPP' "
        "WHEN RE.TP_PORTE = '05' THEN 'OUTROS' END)");
    return Linha('E', QStringLiteral("E.NR_CNPJ_CPF"), QStringLiteral("E.NM_RAZAO_SOCIAL"),
                 QStringLiteral("'Declaração ' || TRIM(E.TP_CONTRIBUITE) || ', Receita ' || TRIM(%1)").arg(daReceita),
                 QStringLiteral("NULL"), QStringLiteral("E.ID_EMPRESA")) +
           kDeclaradaNaReceita +
           QStringLiteral("LEFT JOIN TB_RECEITA_EMPRESA RE ON RE.NR_CNPJ_BASICO = R.NR_CNPJ_BASICO "
                          "LEFT JOIN TB_RECEITA_SIMPLES S ON S.NR_CNPJ_BASICO = R.NR_CNPJ_BASICO "
                          "WHERE %1 IS NOT NULL AND TRIM(E.TP_CONTRIBUITE) <> %1")
               .arg(daReceita);
}

// Only CNPJs (14 characters) can be in the register, and only once one was loaded.
QString ForaDoCadastro()
{
    // Declarations are checked only when at least one load row exists. Shorter values, such as
    // CPFs, are left out.
    return Linha('F', QStringLiteral("E.NR_CNPJ_CPF"), QStringLiteral("E.NM_RAZAO_SOCIAL"),
                 QStringLiteral("'Não consta no cadastro carregado'"), QStringLiteral("NULL"),
                 QStringLiteral("E.ID_EMPRESA")) +
           QStringLiteral("FROM TB_EMPRESA E WHERE CHAR_LENGTH(TRIM(E.NR_CNPJ_CPF)) = 14 "
                          "AND EXISTS (SELECT 1 FROM TB_RECEITA_CARGA) "
                          "AND NOT EXISTS (SELECT 1 FROM TB_RECEITA_ESTABELECIMENTO R WHERE R.NR_CNPJ = E.NR_CNPJ_CPF)");
}

// The Receita's secondary activities of the declared establishments, split at the commas.
const QString kSecundarias = QStringLiteral(
    "WITH RECURSIVE SEC (ID_EMPRESA, NR_CNPJ, NM_RAZAO_SOCIAL, CD, RESTO) AS ("
    "SELECT E.ID_EMPRESA, E.NR_CNPJ_CPF, E.NM_RAZAO_SOCIAL, CAST('' AS VARCHAR(7)), "
    "CAST(REPLACE(R.DS_CNAE_SECUNDARIAS, ' ', '') || ',' AS VARCHAR(2001)) "
    "FROM TB_EMPRESA E JOIN TB_RECEITA_ESTABELECIMENTO R ON R.NR_CNPJ = E.NR_CNPJ_CPF "
    "WHERE R.DS_CNAE_SECUNDARIAS > '' "
    "UNION ALL "
    "SELECT S.ID_EMPRESA, S.NR_CNPJ, S.NM_RAZAO_SOCIAL, "
    "CAST(SUBSTRING(S.RESTO FROM 1 FOR MINVALUE(7, POSITION(',' IN S.RESTO) - 1)) AS VARCHAR(7)), "
    "CAST(SUBSTRING(S.RESTO FROM POSITION(',' IN S.RESTO) + 1) AS VARCHAR(2001)) "
    "FROM SEC S WHERE S.RESTO > '') ");

}  // namespace

QString SQLConferencia(const QString &condicao)
{
    // This adds one WHEN per kind, for example " WHEN 'A' THEN 'Ativa na Receita sem declaração'".
    QString tipo = QStringLiteral("CASE A.TP_ACHADO");
    for (const TTipoAchado &t : TiposAchado())
        tipo += QStringLiteral(" WHEN '%1' THEN %2").arg(t.letra, Literal(t.descricao));
    tipo += QStringLiteral(" END");
    // The order of the branches does not affect the output, which the final ORDER BY fixes.
    // kSecundarias must still come first, because SecundariaSoNaReceita reads from SEC.
    const QStringList partes{Ativas(),  Situacao(), AtividadePrincipal(), SecundariaSoNaReceita(),
                             SecundariaSoNaDeclaracao(), Cep(), Numero(), Porte(), ForaDoCadastro()};
    // `condicao` is inserted verbatim after WHERE, over the columns of alias A. Findings come out
    // ordered by kind, CNPJ and detail.
    return kSecundarias +
           QStringLiteral("SELECT A.TP_ACHADO, CAST(%1 AS VARCHAR(60) CHARACTER SET UTF8) AS DS_TIPO, A.NR_CNPJ, "
                          "A.NM_RAZAO_SOCIAL, A.DS_DETALHE, A.DT_SITUACAO, A.ID_EMPRESA FROM (")
               .arg(tipo) +
           partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") A ") +
           (condicao.isEmpty() ? QString() : QStringLiteral("WHERE ") + condicao) +
           QStringLiteral(" ORDER BY A.TP_ACHADO, A.NR_CNPJ, A.DS_DETALHE");
}

}  // namespace tavu::receita
