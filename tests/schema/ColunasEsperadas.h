/*
 * Describes the expected database schema as constant data: one ColunaEsperada per column, one
 * ChavePrimaria per table, the expected generator names and the ten accountant columns. The two
 * large lists are function-local statics built on first call and returned by const reference, so
 * every caller shares one copy; the functions are inline so the header can be included from
 * several files. ChavesPrimarias has one entry for each of the 21 tables of ColunasEsperadas, in
 * the same order. Nothing here reads a database.
 */
#pragma once
// The columns of TAVU.FDB, table by table in column order: the contract that every screen, query,
// import and upgrade relies on. Text sizes are in characters; NUMERIC gives precision and scale.
#include <QList>
#include <QString>
#include <QStringList>

namespace tavu::teste {

// A plain aggregate of pointers and numbers, so the list can be written as brace rows; the
// pointers refer to string literals, which live as long as the program.
struct ColunaEsperada
{
    // A table's rows are contiguous and in column position order; for example TB_MODULO lists
    // CD_MODULO, NM_MODULO, EX_MODULO, NR_VERSAO.
    const char *tabela;
    const char *coluna;
    const char *tipo;  // VARCHAR, CHAR, INTEGER, DATE, TIMESTAMP, NUMERIC
    int tamanho;       // characters of VARCHAR/CHAR, precision of NUMERIC
    // 0 in every row but DS_AREA, the only NUMERIC column, with 18 digits and 2 after the point.
    int escala;        // NUMERIC only
    // Every column that belongs to a primary key in ChavesPrimarias is true here.
    bool obrigatoria;  // NOT NULL
};

// The list is built on the first call only, and the returned reference stays valid for the rest of
// the program.
inline const QList<ColunaEsperada> &ColunasEsperadas()
{
    // A function-local static is initialized once, even if the first calls come from several
    // threads, as the language guarantees.
    static const QList<ColunaEsperada> colunas = {
    {"TB_EMPRESA", "ID_EMPRESA", "INTEGER", 0, 0, true},
    {"TB_EMPRESA", "NR_CNPJ_CPF", "VARCHAR", 20, 0, true},
    {"TB_EMPRESA", "NM_RAZAO_SOCIAL", "VARCHAR", 80, 0, true},
    {"TB_EMPRESA", "NM_FANTASIA", "VARCHAR", 80, 0, false},
    {"TB_EMPRESA", "DS_EMAIL", "VARCHAR", 60, 0, true},
    {"TB_EMPRESA", "DT_ABERTURA", "DATE", 0, 0, true},
    {"TB_EMPRESA", "DS_REGISTRO_JUNTA", "VARCHAR", 12, 0, false},
    {"TB_EMPRESA", "DT_REGISTRO_JUNTA", "DATE", 0, 0, true},
    {"TB_EMPRESA", "NR_INSCRICAO_MUNICIPAL", "VARCHAR", 12, 0, false},
    {"TB_EMPRESA", "NR_INSCRICAO_ESTADUAL", "VARCHAR", 12, 0, false},
    {"TB_EMPRESA", "TP_CONTRIBUITE", "VARCHAR", 10, 0, true},
    {"TB_EMPRESA", "TP_ALTERACAO", "VARCHAR", 30, 0, true},
    {"TB_EMPRESA", "DT_ALTERACAO", "DATE", 0, 0, false},
    {"TB_EMPRESA", "DS_OBSERVACAO_CONTADOR", "VARCHAR", 1000, 0, false},
    {"TB_EMPRESA", "DS_ATIVIDADE_ECONOMICA", "VARCHAR", 50, 0, true},
    {"TB_EMPRESA", "PS_OPERACAO_LOCAL", "CHAR", 1, 0, false},
    {"TB_EMPRESA", "HR_FUNC_SEG_SEXTA_MANHA_INI", "VARCHAR", 5, 0, false},
    {"TB_EMPRESA", "HR_FUNC_SEG_SEXTA_MANHA_FIM", "VARCHAR", 5, 0, false},
    {"TB_EMPRESA", "HR_FUNC_SEG_SEXTA_TARDE_INI", "VARCHAR", 5, 0, false},
    {"TB_EMPRESA", "HR_FUNC_SEG_SEXTA_TARDE_FIM", "VARCHAR", 5, 0, false},
    {"TB_EMPRESA", "HR_FUNC_SAB_INI", "VARCHAR", 5, 0, false},
    {"TB_EMPRESA", "HR_FUNC_SAB_FIM", "VARCHAR", 5, 0, false},
    {"TB_EMPRESA", "HR_FUNC_DOM_INI", "VARCHAR", 5, 0, false},
    {"TB_EMPRESA", "HR_FUNC_DOM_FIM", "VARCHAR", 5, 0, false},
    {"TB_EMPRESA", "DS_LOGRADOURO", "VARCHAR", 80, 0, true},
    {"TB_EMPRESA", "NR_LOGRADOURO", "VARCHAR", 10, 0, true},
    {"TB_EMPRESA", "NM_BAIRRO", "VARCHAR", 35, 0, true},
    {"TB_EMPRESA", "DS_COMPLEMENTO", "VARCHAR", 80, 0, false},
    {"TB_EMPRESA", "NR_CEP", "VARCHAR", 10, 0, true},
    {"TB_EMPRESA", "NM_CIDADE", "VARCHAR", 35, 0, true},
    {"TB_EMPRESA", "UF_CIDADE", "CHAR", 2, 0, true},
    {"TB_EMPRESA", "NR_TELEFONE", "VARCHAR", 15, 0, true},
    {"TB_EMPRESA", "NR_FAX", "VARCHAR", 15, 0, false},
    {"TB_EMPRESA", "DS_AREA", "NUMERIC", 18, 2, true},
    {"TB_EMPRESA", "NR_INSCRICAO", "VARCHAR", 15, 0, true},
    {"TB_EMPRESA", "NR_QUADRA", "VARCHAR", 10, 0, true},
    {"TB_EMPRESA", "NR_LOTE", "VARCHAR", 10, 0, true},
    {"TB_EMPRESA", "DS_LOGRADOURO_CORRESP", "VARCHAR", 80, 0, true},
    {"TB_EMPRESA", "NR_LOGRADOURO_CORRESP", "VARCHAR", 10, 0, true},
    {"TB_EMPRESA", "NM_BAIRRO_CORRESP", "VARCHAR", 35, 0, true},
    {"TB_EMPRESA", "DS_COMPLEMENTO_CORRESP", "VARCHAR", 80, 0, false},
    {"TB_EMPRESA", "NR_CEP_CORRESP", "VARCHAR", 10, 0, true},
    {"TB_EMPRESA", "NM_CIDADE_CORRESP", "VARCHAR", 35, 0, true},
    {"TB_EMPRESA", "UF_CIDADE_CORRESP", "CHAR", 2, 0, true},
    {"TB_EMPRESA", "NM_CONTADOR", "VARCHAR", 80, 0, false},
    {"TB_EMPRESA", "NR_CRC_CONTADOR", "VARCHAR", 12, 0, false},
    {"TB_EMPRESA", "DS_LOGRADOURO_CONTADOR", "VARCHAR", 80, 0, false},
    {"TB_EMPRESA", "NR_LOGRADOURO_CONTADOR", "VARCHAR", 10, 0, false},
    {"TB_EMPRESA", "NM_BAIRRO_CONTADOR", "VARCHAR", 35, 0, false},
    {"TB_EMPRESA", "DS_COMPLEMENTO_CONTADOR", "VARCHAR", 80, 0, false},
    {"TB_EMPRESA", "NR_CEP_CONTADOR", "VARCHAR", 10, 0, false},
    {"TB_EMPRESA", "NM_CIDADE_CONTADOR", "VARCHAR", 35, 0, false},
    {"TB_EMPRESA", "UF_CIDADE_CONTADOR", "CHAR", 2, 0, false},
    {"TB_EMPRESA", "NR_FONE_CONTADOR", "VARCHAR", 15, 0, false},
    {"TB_EMPRESA", "NR_FAX_CONTADOR", "VARCHAR", 15, 0, false},
    {"TB_EMPRESA", "DS_EMAIL_CONTADOR", "VARCHAR", 60, 0, false},
    {"TB_PROPRIETARIO", "ID_PROPRIETARIO", "INTEGER", 0, 0, true},
    {"TB_PROPRIETARIO", "ID_EMPRESA", "INTEGER", 0, 0, false},
    {"TB_PROPRIETARIO", "NM_PROPRIETARIO", "VARCHAR", 80, 0, true},
    {"TB_PROPRIETARIO", "NM_MAE_PROP", "VARCHAR", 70, 0, false},
    {"TB_PROPRIETARIO", "DS_ESTADO_CIVIL_PROP", "VARCHAR", 30, 0, false},
    {"TB_PROPRIETARIO", "NR_CNPJCPF_PROP", "VARCHAR", 15, 0, true},
    {"TB_PROPRIETARIO", "DT_NASCIMENTO_PROP", "DATE", 0, 0, false},
    {"TB_PROPRIETARIO", "DS_LOGRADOURO_PROP", "VARCHAR", 80, 0, true},
    {"TB_PROPRIETARIO", "NR_LOGRADOURO_PROP", "VARCHAR", 10, 0, true},
    {"TB_PROPRIETARIO", "NM_BAIRRO_PROP", "VARCHAR", 35, 0, true},
    {"TB_PROPRIETARIO", "DS_COMPLEMENTO_PROP", "VARCHAR", 80, 0, false},
    {"TB_PROPRIETARIO", "NR_CEP_PROP", "VARCHAR", 10, 0, true},
    {"TB_PROPRIETARIO", "NR_TELEFONE_PROP", "VARCHAR", 11, 0, true},
    {"TB_PROPRIETARIO", "NM_CIDADE_PROP", "VARCHAR", 35, 0, true},
    {"TB_PROPRIETARIO", "UF_CIDADE_PROP", "CHAR", 2, 0, true},
    {"TB_PROPRIETARIO", "DS_EMAIL_PROPRIETARIO", "VARCHAR", 60, 0, true},
    {"TB_EMPRESA_CNAE", "ID_EMPRESA", "INTEGER", 0, 0, true},
    {"TB_EMPRESA_CNAE", "ID_CNAE", "INTEGER", 0, 0, true},
    {"TB_EMPRESA_CNAE", "IN_PRINCIPAL", "CHAR", 1, 0, false},
    {"TB_EMPRESA_CNAE", "CD_SEQUENCIA", "INTEGER", 0, 0, false},
    {"TB_EMPRESA_ATUACAO", "ID_ATUACAO", "INTEGER", 0, 0, true},
    {"TB_EMPRESA_ATUACAO", "ID_EMPRESA", "INTEGER", 0, 0, true},
    {"TB_ALTERACAO", "ID_ALTERACAO", "INTEGER", 0, 0, true},
    {"TB_ALTERACAO", "ID_EMPRESA", "INTEGER", 0, 0, true},
    {"TB_ALTERACAO", "DT_ALTERACAO", "TIMESTAMP", 0, 0, false},
    {"TB_ALTERACAO", "TP_ALTERACAO", "VARCHAR", 30, 0, false},
    {"TB_EVENTO_ALTERACAO", "ID_EVENTO", "INTEGER", 0, 0, true},
    {"TB_EVENTO_ALTERACAO", "ID_ALTERACAO", "INTEGER", 0, 0, true},
    {"TB_EVENTO_ALTERACAO", "DT_EVENTO", "DATE", 0, 0, false},
    {"TB_CNAE", "ID_CNAE", "INTEGER", 0, 0, true},
    {"TB_CNAE", "CD_CNAE", "VARCHAR", 7, 0, true},
    {"TB_CNAE", "DS_CNAE", "VARCHAR", 250, 0, true},
    {"TB_ATUACAO", "ID_ATUACAO", "INTEGER", 0, 0, true},
    {"TB_ATUACAO", "DS_ATUACAO", "VARCHAR", 100, 0, true},
    {"TB_EVENTO", "ID_EVENTO", "INTEGER", 0, 0, true},
    {"TB_EVENTO", "DS_EVENTO", "VARCHAR", 100, 0, true},
    {"TB_MODULO", "CD_MODULO", "INTEGER", 0, 0, true},
    {"TB_MODULO", "NM_MODULO", "VARCHAR", 60, 0, true},
    {"TB_MODULO", "EX_MODULO", "VARCHAR", 60, 0, true},
    {"TB_MODULO", "NR_VERSAO", "VARCHAR", 20, 0, false},
    {"TB_CONFIGURACAO", "CD_MODULO", "INTEGER", 0, 0, true},
    {"TB_CONFIGURACAO", "PS_AUTENTICACAO_DOMINIO", "VARCHAR", 1, 0, false},
    {"TB_USUARIO", "CD_USUARIO", "INTEGER", 0, 0, true},
    {"TB_USUARIO", "NM_LOGIN", "VARCHAR", 60, 0, true},
    {"TB_USUARIO", "NM_USUARIO", "VARCHAR", 80, 0, false},
    {"TB_USUARIO", "SH_USUARIO", "VARCHAR", 250, 0, false},
    {"TB_PERFIL", "CD_PERFIL", "INTEGER", 0, 0, true},
    {"TB_PERFIL", "NM_PERFIL", "VARCHAR", 60, 0, false},
    {"TB_USUARIO_PERFIL", "CD_USUARIO", "INTEGER", 0, 0, true},
    {"TB_USUARIO_PERFIL", "CD_PERFIL", "INTEGER", 0, 0, true},
    {"TB_MENU", "CD_MENU", "INTEGER", 0, 0, true},
    {"TB_MENU", "CD_MODULO", "INTEGER", 0, 0, true},
    {"TB_MENU", "NM_MENU", "VARCHAR", 60, 0, true},
    {"TB_MENU", "DS_MENU", "VARCHAR", 200, 0, false},
    {"TB_MENU", "NV_MENU", "VARCHAR", 40, 0, true},
    {"TB_TELA", "CD_TELA", "INTEGER", 0, 0, true},
    {"TB_TELA", "CD_MENU", "INTEGER", 0, 0, true},
    {"TB_TELA", "CD_MODULO", "INTEGER", 0, 0, true},
    {"TB_TELA", "NM_TELA", "VARCHAR", 60, 0, true},
    {"TB_FUNCIONALIDADE", "CD_FUNCIONALIDADE", "INTEGER", 0, 0, true},
    {"TB_FUNCIONALIDADE", "NM_FUNCIONALIDADE", "VARCHAR", 60, 0, false},
    {"TB_FUNCIONALIDADE", "TP_INSERT", "VARCHAR", 1, 0, false},
    {"TB_FUNCIONALIDADE", "TP_EDICAO", "VARCHAR", 1, 0, false},
    {"TB_FUNCIONALIDADE", "TP_EXCLUSAO", "VARCHAR", 1, 0, false},
    {"TB_FUNCIONALIDADE_TELA", "CD_FUNCIONALIDADE", "INTEGER", 0, 0, true},
    {"TB_FUNCIONALIDADE_TELA", "CD_TELA", "INTEGER", 0, 0, true},
    {"TB_FUNCIONALIDADE_TELA", "CD_MENU", "INTEGER", 0, 0, true},
    {"TB_FUNCIONALIDADE_TELA", "CD_MODULO", "INTEGER", 0, 0, true},
    {"TB_PERFIL_FUNCIONALIDADE", "CD_PERFIL", "INTEGER", 0, 0, true},
    {"TB_PERFIL_FUNCIONALIDADE", "CD_FUNCIONALIDADE", "INTEGER", 0, 0, true},
    {"TB_TABELA", "CD_TABELA", "INTEGER", 0, 0, true},
    {"TB_TABELA", "NM_TABELA", "VARCHAR", 31, 0, true},
    {"TB_CAMPOS", "CD_TABELA", "INTEGER", 0, 0, true},
    {"TB_CAMPOS", "NM_CAMPO", "VARCHAR", 31, 0, true},
    {"TB_CAMPOS", "DS_CAMPO", "VARCHAR", 80, 0, false},
    {"TB_CAMPOS", "OB_CAMPO", "VARCHAR", 1, 0, false},
    {"TB_CAMPOS", "TP_CAMPO", "VARCHAR", 1, 0, false},
    {"TB_CAMPOS", "ME_CAMPO", "VARCHAR", 30, 0, false},
    };
    // Returns the same object on every call; no copy is made.
    return colunas;
}

// Key columns are listed in key order, which can differ from column order: TB_EVENTO_ALTERACAO's
// columns are ID_EVENTO then ID_ALTERACAO, but its key is ID_ALTERACAO then ID_EVENTO.
struct ChavePrimaria
{
    const char *tabela;
    // One or two columns per key in this list.
    QStringList colunas;
};

// Built once and shared, like ColunasEsperadas.
inline const QList<ChavePrimaria> &ChavesPrimarias()
{
    // A key need not cover every mandatory column: TB_FUNCIONALIDADE_TELA has four mandatory
    // columns but a key of two. TB_CONFIGURACAO's key is CD_MODULO, the same name as TB_MODULO's
    // key.
    static const QList<ChavePrimaria> chaves = {
        {"TB_EMPRESA", {"ID_EMPRESA"}},
        {"TB_PROPRIETARIO", {"ID_PROPRIETARIO"}},
        {"TB_EMPRESA_CNAE", {"ID_EMPRESA", "ID_CNAE"}},
        {"TB_EMPRESA_ATUACAO", {"ID_ATUACAO", "ID_EMPRESA"}},
        {"TB_ALTERACAO", {"ID_ALTERACAO"}},
        {"TB_EVENTO_ALTERACAO", {"ID_ALTERACAO", "ID_EVENTO"}},
        {"TB_CNAE", {"ID_CNAE"}},
        {"TB_ATUACAO", {"ID_ATUACAO"}},
        {"TB_EVENTO", {"ID_EVENTO"}},
        {"TB_MODULO", {"CD_MODULO"}},
        {"TB_CONFIGURACAO", {"CD_MODULO"}},
        {"TB_USUARIO", {"CD_USUARIO"}},
        {"TB_PERFIL", {"CD_PERFIL"}},
        {"TB_USUARIO_PERFIL", {"CD_USUARIO", "CD_PERFIL"}},
        {"TB_MENU", {"CD_MENU"}},
        {"TB_TELA", {"CD_TELA"}},
        {"TB_FUNCIONALIDADE", {"CD_FUNCIONALIDADE"}},
        {"TB_FUNCIONALIDADE_TELA", {"CD_FUNCIONALIDADE", "CD_TELA"}},
        {"TB_PERFIL_FUNCIONALIDADE", {"CD_PERFIL", "CD_FUNCIONALIDADE"}},
        {"TB_TABELA", {"CD_TABELA"}},
        {"TB_CAMPOS", {"CD_TABELA", "NM_CAMPO"}},
    };
    return chaves;
}

// The generators: SEQ_ + the table whose key they draw.
inline QStringList GeradoresEsperados()
{
    // A new list on each call, unlike the two static lists. SEQ_TB_HISTORICO, SEQ_TB_EXCLUSAO and
    // SEQ_TB_PAINEL_CONTAGEM name tables with no rows in ColunasEsperadas, and 18 of its 21 tables
    // have no generator here.
    return {QStringLiteral("SEQ_TB_EMPRESA"), QStringLiteral("SEQ_TB_PROPRIETARIO"), QStringLiteral("SEQ_TB_EMPRESA_CNAE"),
            QStringLiteral("SEQ_TB_HISTORICO"), QStringLiteral("SEQ_TB_EXCLUSAO"), QStringLiteral("SEQ_TB_PAINEL_CONTAGEM")};
}

// The ten accountant columns that become mandatory together.
inline QStringList ColunasContador()
{
    // All ten are false in ColunasEsperadas. The order differs from the column order there
    // (NR_FONE_CONTADOR comes before DS_EMAIL_CONTADOR in the table), and DS_COMPLEMENTO_CONTADOR
    // and NR_FAX_CONTADOR, which the table also has, are not listed.
    return {QStringLiteral("NM_CONTADOR"),        QStringLiteral("NR_CRC_CONTADOR"),    QStringLiteral("DS_LOGRADOURO_CONTADOR"),
            QStringLiteral("NR_LOGRADOURO_CONTADOR"), QStringLiteral("NM_BAIRRO_CONTADOR"), QStringLiteral("NR_CEP_CONTADOR"),
            QStringLiteral("DS_EMAIL_CONTADOR"),  QStringLiteral("NR_FONE_CONTADOR"),   QStringLiteral("NM_CIDADE_CONTADOR"),
            QStringLiteral("UF_CIDADE_CONTADOR")};
}

}  // namespace tavu::teste
