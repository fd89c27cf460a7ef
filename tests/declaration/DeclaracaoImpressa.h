/*
 * Builds test data as SQL text for one declaration. TDeclaracaoTeste holds the parts that vary
 * between cases. ScriptDeclaracao turns it into one script that inserts the company row, then its
 * owners, its activities and its forms of operation, each statement ending in ";\n". Every child
 * row carries the same ID_EMPRESA as the company row. SqlLista gives the statement that reads one
 * declaration back through the list's display columns.
 */
#pragma once
// Declarations inserted by SQL for the printed-declaration tests and benchmark, and the list
// statement's row that the list hands to the print.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "schema/FormasExibicao.h"

namespace tavu::teste {

// The defaults describe one declaration with an accountant, two owners, one main activity and
// forms of operation 1 and 2; a case changes only the fields it needs.
struct TDeclaracaoTeste
{
    int id = 1;
    bool contador = true;  // false: no accountant columns at all
    QString nomeContador = QStringLiteral("JOSÉ ANTÔNIO CONTÁBIL");
    QString operacaoLocal = QStringLiteral("S");  // empty: NULL
    QString observacao;
    // Number of owner rows to insert. Their keys are id*100+i, so owners of different declarations
    // keep distinct keys only while this stays below 100.
    int proprietarios = 2;
    // (ID_CNAE, main activity), in entry order (CD_SEQUENCIA); inserted in reverse.
    QList<std::pair<int, bool>> atividades = {{6201501, true}};
    // Each entry becomes one TB_EMPRESA_ATUACAO row, inserted in list order.
    QList<int> atuacoes = {1, 2};
    QString razaoSocial = QStringLiteral("CONCEIÇÃO MATERIAIS DE CONSTRUÇÃO LTDA");
    QString inscricaoMunicipal = QStringLiteral("123456");
};

// Wraps the text in single quotes and doubles any quote inside it, so D'AVILA becomes 'D''AVILA'.
// An empty string yields '' and never NULL; callers that want NULL test for emptiness themselves.
inline QString Literal(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Name of owner `i` (1-based), in key order.
inline QString NomeProprietario(int i) { return QStringLiteral("SÓCIO NÚMERO %1").arg(i, 2, 10, QLatin1Char('0')); }

inline QString ScriptDeclaracao(const TDeclaracaoTeste &d)
{
    // Each accountant column goes through this lambda, so with contador false all of them become
    // NULL together.
    const auto c = [&](const QString &s) { return d.contador ? Literal(s) : QStringLiteral("NULL"); };
    // The first arg replaces only %1 with the integer id. The eight-string arg then fills %2 to %9
    // and the six-string arg fills %10 to %15, each taking the lowest placeholders still left.
    QString sql = QStringLiteral(
        "INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_FANTASIA, DS_EMAIL, DT_ABERTURA,"
        " DS_REGISTRO_JUNTA, DT_REGISTRO_JUNTA, NR_INSCRICAO_MUNICIPAL, NR_INSCRICAO_ESTADUAL, TP_CONTRIBUITE,"
        " TP_ALTERACAO, DS_OBSERVACAO_CONTADOR, DS_ATIVIDADE_ECONOMICA, PS_OPERACAO_LOCAL,"
        " HR_FUNC_SEG_SEXTA_MANHA_INI, HR_FUNC_SEG_SEXTA_MANHA_FIM, HR_FUNC_SEG_SEXTA_TARDE_INI,"
        " HR_FUNC_SEG_SEXTA_TARDE_FIM, HR_FUNC_SAB_INI, HR_FUNC_SAB_FIM, HR_FUNC_DOM_INI, HR_FUNC_DOM_FIM,"
        " DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, DS_COMPLEMENTO, NR_CEP, NM_CIDADE, UF_CIDADE, NR_TELEFONE, NR_FAX,"
        " DS_AREA, NR_INSCRICAO, NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP,"
        " NM_BAIRRO_CORRESP, DS_COMPLEMENTO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP, UF_CIDADE_CORRESP,"
        " NM_CONTADOR, NR_CRC_CONTADOR, DS_LOGRADOURO_CONTADOR, NR_LOGRADOURO_CONTADOR, NM_BAIRRO_CONTADOR,"
        " DS_COMPLEMENTO_CONTADOR, NR_CEP_CONTADOR, NM_CIDADE_CONTADOR, UF_CIDADE_CONTADOR, NR_FONE_CONTADOR,"
        " NR_FAX_CONTADOR, DS_EMAIL_CONTADOR) VALUES (%1, '12345678000195', %2, 'MATERIAIS SÃO JOÃO',"
        " 'contato@saojoao.com.br', '2019-03-15', 'JUCESP-4471', '2019-03-20', %3, '110042490114', 'ME', 'A',"
        " %4, 'Comércio varejista', %5, '08:00', '12:00', '13:30', '18:00', '08:00', '12:00', NULL, NULL,"
        " 'AVENIDA GETÚLIO VARGAS', '1520', 'JARDIM AMÉRICA', 'SALA 3, FUNDOS', '13560250', 'ZELMORA', 'SP',"
        " '1633714455', NULL, 125.5, '0104500', '12', '7', 'RUA DOS IPÊS', '45', 'CENTRO', NULL, '13560010',"
        " 'ZELMORA', 'SP', %6, %7, %8, %9, %10, NULL, %11, %12, %13, %14, NULL, %15);\n")
                      .arg(d.id)
                      .arg(Literal(d.razaoSocial), Literal(d.inscricaoMunicipal),
                           d.observacao.isEmpty() ? QStringLiteral("NULL") : Literal(d.observacao),
                           d.operacaoLocal.isEmpty() ? QStringLiteral("NULL") : Literal(d.operacaoLocal),
                           c(d.nomeContador), c(QStringLiteral("SP-218934")),
                           c(QStringLiteral("RUA XV DE NOVEMBRO")), c(QStringLiteral("880")))
                      .arg(c(QStringLiteral("CENTRO")), c(QStringLiteral("13560120")), c(QStringLiteral("ZELMORA")),
                           c(QStringLiteral("SP")), c(QStringLiteral("1633729900")),
                           c(QStringLiteral("escritorio@contabil.com.br")));
    // Owners are inserted from the highest index down. For id 1 with two owners, key 102 goes in
    // before 101. Owner 2 gets a document ending in 2, birth date '1975-08-12' (10 + 2 % 18) and
    // street number 102.
    for (int i = d.proprietarios; i >= 1; --i)
        sql += QStringLiteral(
                   "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NM_MAE_PROP,"
                   " DS_ESTADO_CIVIL_PROP, NR_CNPJCPF_PROP, DT_NASCIMENTO_PROP, DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP,"
                   " NM_BAIRRO_PROP, DS_COMPLEMENTO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, UF_CIDADE_PROP,"
                   " DS_EMAIL_PROPRIETARIO) VALUES (%1, %2, %3, 'MARIA DA CONCEIÇÃO', 'CASADO(A)', '%4',"
                   " '1975-08-%5', 'RUA TIRADENTES', '%6', 'VILA SÃO JOSÉ', NULL, '13560300', '16998871234',"
                   " 'ZELMORA', 'SP', 'socio%7@email.com.br');\n")
                   .arg(d.id * 100 + i)
                   .arg(d.id)
                   .arg(Literal(NomeProprietario(i)))
                   .arg(QStringLiteral("5286255310%1").arg(i % 10))
                   .arg(10 + i % 18)
                   .arg(100 + i)
                   .arg(i);
    // Activities are inserted last first, but CD_SEQUENCIA is k+1, so ordering by it restores
    // entry order. With two activities, the second goes in first with sequence 2.
    for (int k = int(d.atividades.size()) - 1; k >= 0; --k)
        sql += QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES"
                              " (%1, %2, '%3', %4);\n")
                   .arg(d.id)
                   .arg(d.atividades[k].first)
                   .arg(d.atividades[k].second ? QLatin1Char('S') : QLatin1Char('N'))
                   .arg(k + 1);
    for (int a : d.atuacoes)
        sql += QStringLiteral("INSERT INTO TB_EMPRESA_ATUACAO (ID_ATUACAO, ID_EMPRESA) VALUES (%1, %2);\n").arg(a).arg(d.id);
    return sql;
}

// The list statement (display forms, E.*, the trailing forms) for one declaration.
inline QString SqlLista(int id)
{
    // The id is spliced in as a bare integer, so no quoting is needed.
    return QStringLiteral("SELECT ") + formas::ColunasLista(QStringLiteral("e")) +
           QStringLiteral(" FROM tb_empresa e WHERE e.ID_EMPRESA = %1").arg(id);
}

}  // namespace tavu::teste
