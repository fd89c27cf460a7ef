#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// A small download of the Receita Federal's CNPJ register, written as it is published: zips of
// ISO-8859-1 text, every field in double quotes. Shared by the load's tests and the editor's.
namespace tavu::teste {

// The CNPJ with its two check digits computed for its first twelve characters (digits or capitals).
QString CNPJComDV(const QString &doze);

// One establishment line (30 fields) with the fields not given set to plausible values.
struct EstabelecimentoReceita
{
    QString basico, ordem = QStringLiteral("0001"), matrizFilial = QStringLiteral("1"), fantasia,
                    situacao = QStringLiteral("02"), dataSituacao = QStringLiteral("20150310"),
                    inicio = QStringLiteral("20150310"), cnaePrincipal = QStringLiteral("4722901"), cnaeSecundarias,
                    tipoLogradouro = QStringLiteral("RUA"), logradouro = QStringLiteral("DAS FLORES"),
                    numero = QStringLiteral("100"), complemento, bairro = QStringLiteral("CENTRO"),
                    cep = QStringLiteral("12345678"), uf = QStringLiteral("SP"), municipio, ddd1 = QStringLiteral("11"),
                    telefone1 = QStringLiteral("33334444"), email, dataEspecial = QStringLiteral("00000000");
    QStringList Campos() const;  // the 30 fields, the CNPJ's check digits computed
};

// The municipality the tests load, and another one.
inline const QString kMunicipioTeste = QStringLiteral("7107");
inline const QString kOutroMunicipio = QStringLiteral("6001");
// The files' date the fixture gives its inner files.
inline const QDate kDataArquivosTeste{2026, 11, 8};

// CNPJs of the fixture's establishments in kMunicipioTeste: a head office, its branch, a closed
// company and an alphanumeric CNPJ; and one in kOutroMunicipio.
inline const QString kCnpjMatriz = QStringLiteral("11222333000181");
QString CnpjFilial();
QString CnpjBaixada();
QString CnpjAlfanumerico();
QString CnpjOutroMunicipio();

// Writes the fixture's zips into `pasta`: Estabelecimentos0.zip and Estabelecimentos1.zip (with a
// line lacking a field and one with a bad date, both in kMunicipioTeste), Empresas0.zip,
// Socios0.zip, Simples.zip and Municipios.zip. Quotes doubled inside names, ";" inside a quoted
// field, Latin-1 accents, "S/N", dates "0" and "00000000", masked CPFs.
void EscreverCadastroReceita(const QString &pasta);

// Writes one zip of the layout (inner file named after `tabela`, e.g. "ESTABELE") with `linhas`.
void EscreverZipReceita(const QString &arquivo, const QString &tabela, const QList<QStringList> &linhas);

}  // namespace tavu::teste
