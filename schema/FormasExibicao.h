#pragma once
// Display forms: the formatted texts that the declaration list and the printed declaration compute in
// SQL from the stored digit strings and codes. Both use these fragments, so a declaration reads the
// same on screen and on paper.
//
// Every template holds %1 where the SQL expression of the stored value goes (a column such as
// "E.NR_CEP"); the CNAE line also takes the description as %2. A NULL value gives NULL, except the
// three forms of PS_OPERACAO_LOCAL and TP_ATIVIDADE, which read NULL as "not S".
// Only built-in functions every supported Firebird has are used: CHAR_LENGTH, SUBSTRING, LPAD, DECODE.
// Forms made of literals are trimmed: a CASE over literals is CHAR, padded to its longest literal and,
// read through the UTF8 connection, to four bytes a character; TRIM makes it VARCHAR.
#include <QString>

namespace tavu::formas {

// CNPJ_CPF, CNPJ_CPF_PROP: 11 characters as a CPF (000.000.000-00), anything else as a CNPJ
// (00.000.000/0000-00) over whatever characters exist.
inline constexpr char kCnpjCpf[] =
    "CASE WHEN CHAR_LENGTH(%1) = 11"
    " THEN SUBSTRING(%1 FROM 1 FOR 3) || '.' || SUBSTRING(%1 FROM 4 FOR 3) || '.' ||"
    " SUBSTRING(%1 FROM 7 FOR 3) || '-' || SUBSTRING(%1 FROM 10 FOR 2)"
    " ELSE SUBSTRING(%1 FROM 1 FOR 2) || '.' || SUBSTRING(%1 FROM 3 FOR 3) || '.' ||"
    " SUBSTRING(%1 FROM 6 FOR 3) || '/' || SUBSTRING(%1 FROM 9 FOR 4) || '-' || SUBSTRING(%1 FROM 13 FOR 2)"
    " END";

// TPPESSOA: 'F' for 11 characters (natural person), otherwise 'J'.
inline constexpr char kTipoPessoa[] = "TRIM(CASE WHEN %1 IS NULL THEN NULL WHEN CHAR_LENGTH(%1) = 11 THEN 'F' ELSE 'J' END)";

// NR_CEP and the other postal codes: 00000-000.
inline constexpr char kCep[] = "SUBSTRING(%1 FROM 1 FOR 5) || '-' || SUBSTRING(%1 FROM 6 FOR 3)";

// NR_TELEFONE, NR_FAX and the other telephones: (00)00000000, or (00)000000000 for a mobile's 11
// digits; no hyphen.
inline constexpr char kTelefone[] = "'(' || SUBSTRING(%1 FROM 1 FOR 2) || ')' || SUBSTRING(%1 FROM 3 FOR 9)";

// DS_OPERACAO_LOCAL, OPERACAO_LOCAL_SIM, OPERACAO_LOCAL_NAO from PS_OPERACAO_LOCAL.
inline constexpr char kOperacaoLocal[] = "TRIM(CASE WHEN %1 = 'S' THEN 'Sim' ELSE 'Não' END)";
inline constexpr char kOperacaoLocalSim[] = "TRIM(CASE WHEN %1 = 'S' THEN '(X)' ELSE '( )' END)";
inline constexpr char kOperacaoLocalNao[] = "TRIM(CASE WHEN %1 = 'S' THEN '( )' ELSE '(X)' END)";

// DS_ALTERACAO: the change kind in words; NULL for a code outside the six.
inline constexpr char kDescricaoAlteracao[] =
    "TRIM(DECODE(%1, 'C', 'CADASTRAMENTO', 'A', 'ALTERAÇÃO', 'B', 'BAIXA', 'R', 'RECADASTRAMENTO',"
    " 'S', 'SUSPENSÃO', 'T', 'REATIVAÇÃO'))";

// TP_ATIVIDADE from IN_PRINCIPAL.
inline constexpr char kTipoAtividade[] = "TRIM(CASE WHEN %1 = 'S' THEN 'Principal' ELSE 'Secundária' END)";

// CD_CNAE: the code left-padded to 7 digits, then 0000-0/00.
inline constexpr char kCodigoCnae[] =
    "SUBSTRING(LPAD(%1, 7, '0') FROM 1 FOR 4) || '-' || SUBSTRING(LPAD(%1, 7, '0') FROM 5 FOR 1) || '/' ||"
    " SUBSTRING(LPAD(%1, 7, '0') FROM 6 FOR 2)";

// CNAE: the formatted code, " - ", the description (%2).
inline constexpr char kCnae[] =
    "SUBSTRING(LPAD(%1, 7, '0') FROM 1 FOR 4) || '-' || SUBSTRING(LPAD(%1, 7, '0') FROM 5 FOR 1) || '/' ||"
    " SUBSTRING(LPAD(%1, 7, '0') FROM 6 FOR 2) || ' - ' || %2";

// The templates applied to a column expression.
inline QString Aplicar(const char *modelo, const QString &coluna) { return QString::fromUtf8(modelo).arg(coluna); }
inline QString CnpjCpf(const QString &coluna) { return Aplicar(kCnpjCpf, coluna); }
inline QString TipoPessoa(const QString &coluna) { return Aplicar(kTipoPessoa, coluna); }
inline QString Cep(const QString &coluna) { return Aplicar(kCep, coluna); }
inline QString Telefone(const QString &coluna) { return Aplicar(kTelefone, coluna); }
inline QString OperacaoLocal(const QString &coluna) { return Aplicar(kOperacaoLocal, coluna); }
inline QString OperacaoLocalSim(const QString &coluna) { return Aplicar(kOperacaoLocalSim, coluna); }
inline QString OperacaoLocalNao(const QString &coluna) { return Aplicar(kOperacaoLocalNao, coluna); }
inline QString DescricaoAlteracao(const QString &coluna) { return Aplicar(kDescricaoAlteracao, coluna); }
inline QString TipoAtividade(const QString &coluna) { return Aplicar(kTipoAtividade, coluna); }
inline QString CodigoCnae(const QString &coluna) { return Aplicar(kCodigoCnae, coluna); }
inline QString Cnae(const QString &codigo, const QString &descricao)
{
    return QString::fromUtf8(kCnae).arg(codigo, descricao);
}

// Select lists. `e` is the alias of tb_empresa, `p` of TB_PROPRIETARIO, `ec` of TB_EMPRESA_CNAE and
// `c` of TB_CNAE; each formatted column takes the name of the stored column it formats.

// The declaration list, in its order: the formatted columns, every stored column, then TPPESSOA,
// OPERACAO_LOCAL_SIM, OPERACAO_LOCAL_NAO and DS_ALTERACAO. The result repeats seven names; the first
// (formatted) one is what the list and the print show. Append " from tb_empresa " + e.
inline QString ColunasLista(const QString &e = QStringLiteral("e"))
{
    const QString c = e + QLatin1Char('.');
    return CnpjCpf(c + QLatin1String("NR_CNPJ_CPF")) + QLatin1String(" AS CNPJ_CPF, ")
         + OperacaoLocal(c + QLatin1String("PS_OPERACAO_LOCAL")) + QLatin1String(" AS DS_OPERACAO_LOCAL, ")
         + Cep(c + QLatin1String("NR_CEP")) + QLatin1String(" AS NR_CEP, ")
         + Cep(c + QLatin1String("NR_CEP_CORRESP")) + QLatin1String(" AS NR_CEP_CORRESP, ")
         + Telefone(c + QLatin1String("NR_TELEFONE")) + QLatin1String(" AS NR_TELEFONE, ")
         + Telefone(c + QLatin1String("NR_FAX")) + QLatin1String(" AS NR_FAX, ")
         + Cep(c + QLatin1String("NR_CEP_CONTADOR")) + QLatin1String(" AS NR_CEP_CONTADOR, ")
         + Telefone(c + QLatin1String("NR_FONE_CONTADOR")) + QLatin1String(" AS NR_FONE_CONTADOR, ")
         + Telefone(c + QLatin1String("NR_FAX_CONTADOR")) + QLatin1String(" AS NR_FAX_CONTADOR, ")
         + c + QLatin1String("*, ")
         + TipoPessoa(c + QLatin1String("NR_CNPJ_CPF")) + QLatin1String(" AS TPPESSOA, ")
         + OperacaoLocalSim(c + QLatin1String("PS_OPERACAO_LOCAL")) + QLatin1String(" AS OPERACAO_LOCAL_SIM, ")
         + OperacaoLocalNao(c + QLatin1String("PS_OPERACAO_LOCAL")) + QLatin1String(" AS OPERACAO_LOCAL_NAO, ")
         + DescricaoAlteracao(c + QLatin1String("TP_ALTERACAO")) + QLatin1String(" AS DS_ALTERACAO");
}

// The owners of the printed declaration: NR_CEP_PROP, NR_TELEFONE_PROP, CNPJ_CPF_PROP, then p.*.
inline QString ColunasProprietario(const QString &p = QStringLiteral("e"))
{
    const QString c = p + QLatin1Char('.');
    return Cep(c + QLatin1String("NR_CEP_PROP")) + QLatin1String(" AS NR_CEP_PROP, ")
         + Telefone(c + QLatin1String("NR_TELEFONE_PROP")) + QLatin1String(" AS NR_TELEFONE_PROP, ")
         + CnpjCpf(c + QLatin1String("NR_CNPJCPF_PROP")) + QLatin1String(" AS CNPJ_CPF_PROP, ")
         + c + QLatin1Char('*');
}

// The activities of the printed declaration: TP_ATIVIDADE, CD_CNAE and CNAE (join ec with c on ID_CNAE).
inline QString ColunasAtividade(const QString &ec = QStringLiteral("EC"), const QString &c = QStringLiteral("C"))
{
    return TipoAtividade(ec + QLatin1String(".IN_PRINCIPAL")) + QLatin1String(" AS TP_ATIVIDADE, ")
         + CodigoCnae(c + QLatin1String(".CD_CNAE")) + QLatin1String(" AS CD_CNAE, ")
         + Cnae(c + QLatin1String(".CD_CNAE"), c + QLatin1String(".DS_CNAE")) + QLatin1String(" AS CNAE");
}

}  // namespace tavu::formas
