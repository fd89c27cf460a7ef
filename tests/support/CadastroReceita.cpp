/*
 * Builds the register fixture. CNPJComDV computes check digits, and EstabelecimentoReceita::Campos
 * lays one establishment out as its 30 fields. EscreverZipReceita turns rows into quoted Latin-1
 * lines with LinhaCSV and stores them as a one-file zip through EscreverZip.
 * EscreverCadastroReceita starts each record from the struct's defaults, changes only the fields
 * its case needs, and writes six zips. The Cnpj helpers rebuild the same numbers so tests can look
 * the records up.
 */
#include "tests/support/CadastroReceita.h"

#include "tests/support/EscritorZip.h"

#include <QDir>
#include <QTime>

namespace tavu::teste {

QString CNPJComDV(const QString &doze)
{
    // Two passes, each appending one digit computed over everything so far, so the second pass
    // also weighs the first check digit. Weights run 2 to 9 from the rightmost character and then
    // restart at 2. Worked: "112223330001" sums to 102, 102 % 11 = 3, digit 11 - 3 = 8;
    // "1122233300018" sums to 120, 120 % 11 = 10, digit 1, which gives kCnpjMatriz
    // "11222333000181".
    QString cnpj = doze;
    for (int passo = 0; passo < 2; ++passo) {
        int soma = 0, peso = 2;
        for (int i = int(cnpj.size()) - 1; i >= 0; --i) {
            // A character counts as its code minus '0', so digits keep their value and a capital
            // letter counts higher, e.g. 'A' counts 17. The input is not checked to be twelve
            // digits or capitals.
            soma += (cnpj[i].unicode() - '0') * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int resto = soma % 11;
        // A remainder of 0 or 1 gives digit 0, and any other remainder gives 11 minus it, which is
        // a single digit from 1 to 9.
        cnpj += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return cnpj;
}

// Each uses the same basico and ordem as a record written below, so the value equals what Campos
// writes for it; the branch keeps the head office's basico with ordem 0002.
QString CnpjFilial() { return CNPJComDV(QStringLiteral("112223330002")); }
QString CnpjBaixada() { return CNPJComDV(QStringLiteral("445556660001")); }
QString CnpjAlfanumerico() { return CNPJComDV(QStringLiteral("12ABC34501DE")); }
QString CnpjOutroMunicipio() { return CNPJComDV(QStringLiteral("778889990001")); }

QStringList EstabelecimentoReceita::Campos() const
{
    // Only the last two characters of the full CNPJ go in the line, because the first twelve are
    // already basico and ordem.
    const QString cnpj = CNPJComDV(basico + ordem);
    // Exactly 30 entries. Fields with no struct member are written as a fixed "00" or as empty
    // strings at their positions.
    return {basico,        ordem,          cnpj.right(2), matrizFilial, fantasia,   situacao,   dataSituacao,
            QStringLiteral("00"), QString(), QString(),   inicio,       cnaePrincipal, cnaeSecundarias,
            tipoLogradouro, logradouro,    numero,        complemento,  bairro,     cep,        uf,
            municipio,     ddd1,           telefone1,     QString(),    QString(),  QString(),  QString(),
            email,         QString(),      dataEspecial};
}

void EscreverZipReceita(const QString &arquivo, const QString &tabela, const QList<QStringList> &linhas)
{
    QByteArray conteudo;
    for (const QStringList &l : linhas)
        conteudo += LinhaCSV(l);
    // The inner file name is a fixed prefix plus tabela, and its time is fixed at
    // kDataArquivosTeste 03:00, so every run writes the same names and dates.
    EscreverZip(arquivo, QStringLiteral("K3241.K03200Y0.D61108.") + tabela, conteudo,
                QDateTime(kDataArquivosTeste, QTime(3, 0)));
}

void EscreverCadastroReceita(const QString &pasta)
{
    const QDir d(pasta);
    EstabelecimentoReceita matriz;
    matriz.basico = QStringLiteral("11222333");
    // Doubled quotes, accents, a comma list and a ';' inside a field exercise the reader's quoting
    // and Latin-1 decoding.
    matriz.fantasia = QStringLiteral("BAR \"DO ZÉ\"");
    matriz.dataSituacao = QStringLiteral("0");
    matriz.inicio = QStringLiteral("20150310");
    matriz.cnaeSecundarias = QStringLiteral("5611203,4723700");
    matriz.tipoLogradouro = QStringLiteral("AVENIDA");
    matriz.logradouro = QStringLiteral("SÃO JOÃO");
    matriz.numero = QStringLiteral("S/N");
    matriz.complemento = QStringLiteral("SALA 1; FUNDOS");
    matriz.bairro = QStringLiteral("JARDIM AÇUCENA");
    matriz.municipio = kMunicipioTeste;
    matriz.email = QStringLiteral("contato@bardoze.com.br");

    // The branch copies every head-office field, so it shares basico 11222333 and the accented
    // address; it differs only in ordem, matrizFilial, name, number and complement.
    EstabelecimentoReceita filial = matriz;
    filial.ordem = QStringLiteral("0002");
    filial.matrizFilial = QStringLiteral("2");
    filial.fantasia = QStringLiteral("BAR DO ZÉ II");
    filial.numero = QStringLiteral("250");
    filial.complemento.clear();

    EstabelecimentoReceita baixada;
    baixada.basico = QStringLiteral("44555666");
    baixada.fantasia = QStringLiteral("PADARIA FECHADA");
    baixada.situacao = QStringLiteral("08");
    baixada.dataSituacao = QStringLiteral("20201231");
    baixada.municipio = kMunicipioTeste;

    EstabelecimentoReceita alfanumerico;
    alfanumerico.basico = QStringLiteral("12ABC345");
    alfanumerico.ordem = QStringLiteral("01DE");
    alfanumerico.fantasia = QStringLiteral("MEI NOVO");
    alfanumerico.municipio = kMunicipioTeste;

    EstabelecimentoReceita fora;
    fora.basico = QStringLiteral("77888999");
    fora.fantasia = QStringLiteral("LOJA DE OUTRA CIDADE");
    fora.municipio = kOutroMunicipio;

    EstabelecimentoReceita semCampo;
    semCampo.basico = QStringLiteral("55666777");
    semCampo.municipio = kMunicipioTeste;
    QStringList linhaSemCampo = semCampo.Campos();
    // Index 4 is fantasia, so this line has 29 fields and every later field moves one place left.
    linhaSemCampo.removeAt(4);

    EstabelecimentoReceita dataRuim;
    dataRuim.basico = QStringLiteral("66777888");
    dataRuim.municipio = kMunicipioTeste;
    // Month 13 and day 45 form a date that cannot exist.
    dataRuim.inicio = QStringLiteral("20231345");

    // The out-of-town establishment comes first, and the head office and its branch end up in
    // different zips.
    EscreverZipReceita(d.filePath(QStringLiteral("Estabelecimentos0.zip")), QStringLiteral("ESTABELE"),
                       {fora.Campos(), matriz.Campos(), linhaSemCampo});
    EscreverZipReceita(d.filePath(QStringLiteral("Estabelecimentos1.zip")), QStringLiteral("ESTABELE"),
                       {filial.Campos(), baixada.Campos(), dataRuim.Campos(), alfanumerico.Campos()});
    // Companies are keyed by basico; 55666777 and 66777888 have no company row.
    EscreverZipReceita(d.filePath(QStringLiteral("Empresas0.zip")), QStringLiteral("EMPRECSV"),
                       {{"77888999", "LOJA DE OUTRA CIDADE LTDA", "2062", "49", "5000,00", "03", ""},
                        {"11222333", "AÇOUGUE \"BOM\" LTDA", "2062", "49", "10000,50", "01", ""},
                        {"44555666", "PADARIA FECHADA LTDA", "2062", "49", "0,00", "05", ""},
                        {"12ABC345", "JOÃO DA SILVA", "2135", "50", "1000,00", "01", ""}});
    EscreverZipReceita(d.filePath(QStringLiteral("Socios0.zip")), QStringLiteral("SOCIOCSV"),
                       {{"11222333", "2", "JOSÉ D'ÁVILA", "***123456**", "49", "20150310", "", "***000000**", "", "00", "5"},
                        {"11222333", "1", "HOLDING \"ZÉ\" S/A", "11444777000161", "22", "20160101", "", "***000000**", "", "00", "0"},
                        {"77888999", "2", "FULANO DE OUTRA CIDADE", "***999888**", "49", "0", "", "***000000**", "", "00", "4"}});
    EscreverZipReceita(d.filePath(QStringLiteral("Simples.zip")), QStringLiteral("SIMPLES.CSV"),
                       {{"11222333", "S", "20150310", "00000000", "N", "00000000", "00000000"},
                        {"12ABC345", "S", "20260801", "0", "S", "20260801", "0"},
                        {"77888999", "N", "0", "0", "N", "0", "0"}});
    // Both fixture municipalities appear here, plus a third code that no establishment uses.
    EscreverZipReceita(d.filePath(QStringLiteral("Municipios.zip")), QStringLiteral("MUNICCSV"),
                       {{"6001", "OUTRA CIDADE"}, {"7107", "ZELMORA"}, {"7109", "SÃO JOSÉ DO NORTE"}});
}

}  // namespace tavu::teste
