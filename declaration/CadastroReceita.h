#pragma once
// One establishment of the Receita Federal's CNPJ register as the office loaded it (TB_RECEITA_*),
// read for a declaration: what a clerk would otherwise type from the company's card.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavu::db {
class TSQLConnection;
}

namespace tavu {

struct SocioReceita
{
    QString tipo;       // "1" legal entity, "2" person, "3" foreigner
    QString nome;
    QString documento;  // a legal entity's CNPJ; a person's CPF as published, masked ("***123456**")
    bool PessoaJuridica() const { return tipo == QLatin1String("1"); }
};

struct CadastroReceita
{
    QDate dataArquivos;  // date of the register's files the load came from
    QString cnpj;
    QString razaoSocial, nomeFantasia;
    QDate inicioAtividade;
    QString tipoLogradouro, logradouro, numero, complemento, bairro, cep, uf, cidade;
    QString email;
    QString telefone;  // area code and number, digits only; empty when the register has no usable one
    QString cnaePrincipal;
    QStringList cnaesSecundarios;
    QString tipoContribuinte;  // MEI, ME, EPP or OUTROS; empty when the register does not tell
    QList<SocioReceita> socios;

    // Street as the declaration keeps it: its kind and its name ("RUA" + "DAS FLORES").
    QString Logradouro() const;
};

// The establishment `cnpj` (14 positions, capitals) in the loaded register; nothing when it is not
// there or no register was loaded. Two statements on keys: the establishment with its company,
// Simples option, municipality and the load's date; then the company's partners.
std::optional<CadastroReceita> LerCadastroReceita(db::TSQLConnection *conexao, const QString &cnpj);

// The declaration's contributor type from the register: MEI when the company opted for the MEI,
// else by size (01 micro: ME, 03 small: EPP, 05 others: OUTROS); empty for size 00 or none.
QString TipoContribuinteReceita(const QString &opcaoMei, const QString &porte);

// "48" and "33334444" as the declaration keeps a telephone ("4833334444"): leading zeros of the
// area code dropped; empty unless it makes 10 or 11 digits.
QString TelefoneReceita(const QString &ddd, const QString &numero);

}  // namespace tavu
