/*
 * Reads one establishment of the loaded CNPJ register into a CadastroReceita and normalises its
 * values on the way: digits only for CEP and CNAE codes, a telephone only when it forms 10 or 11
 * digits, and a contributor type taken from the MEI option and the company's size.
 * LerCadastroReceita runs two statements on a single query object. The first reads the
 * establishment row with its company, Simples and municipality. The second reuses the object for
 * the partners, keyed by the base CNPJ saved from the first.
 */
#include "declaration/CadastroReceita.h"

#include "platform/db/DB.h"

namespace tavu {

namespace {

// Keeps only the ASCII digits, in order: "88.010-400" gives "88010400", and text with no digits
// gives "".
QString Digitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

// The field must be in the open query's result, because the pointer FieldByName returns is used
// without a check.
QString Texto(db::TDataSet &q, const char *campo)
{
    return q.FieldByName(QString::fromLatin1(campo))->AsString().trimmed();
}

}  // namespace

QString CadastroReceita::Logradouro() const
{
    // simplified() collapses doubled blanks and drops the joining space when either part is empty:
    // "" and "DAS FLORES" give "DAS FLORES".
    return (tipoLogradouro + QLatin1Char(' ') + logradouro).simplified();
}

QString TipoContribuinteReceita(const QString &opcaoMei, const QString &porte)
{
    // The MEI option wins over the size, and "s" counts as well as "S".
    if (opcaoMei.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("MEI");
    const QString p = porte.trimmed();
    // Both the zero-padded and the bare form of each size code are accepted.
    if (p == QLatin1String("01") || p == QLatin1String("1"))
        return QStringLiteral("ME");
    if (p == QLatin1String("03") || p == QLatin1String("3"))
        return QStringLiteral("EPP");
    if (p == QLatin1String("05") || p == QLatin1String("5"))
        return QStringLiteral("OUTROS");
    // Any other size, such as "00", "02" or blank, gives "".
    return QString();
}

QString TelefoneReceita(const QString &ddd, const QString &numero)
{
    QString area = Digitos(ddd);
    // "048" becomes "48", so an area code stored with a trunk zero still passes the two-digit
    // check below.
    while (area.startsWith(QLatin1Char('0')))
        area.remove(0, 1);
    const QString fone = area + Digitos(numero);
    // "48" with "3333-4444" gives "4833334444" (10 digits), and "48" with "9 9999-8888" gives 11.
    // A one-digit area code, or a total of 9 or 12 digits, gives "".
    return area.size() == 2 && (fone.size() == 10 || fone.size() == 11) ? fone : QString();
}

std::optional<CadastroReceita> LerCadastroReceita(db::TSQLConnection *conexao, const QString &cnpj)
{
    // Only the length is checked. Masked or non-digit text of 14 characters still reaches the
    // query and simply finds nothing.
    if (cnpj.size() != 14)
        return std::nullopt;
    db::TSQLQuery q;
    q.SetSQLConnection(conexao);
    // TB_RECEITA_CARGA has no join condition, so each of its rows pairs with the establishment.
    // With no load row the result is empty and nothing is returned. With several load rows only
    // the first row is read.
    q.SetSQL({QStringLiteral("SELECT C.DT_ARQUIVOS, E.*, EM.NM_RAZAO_SOCIAL, EM.TP_PORTE, S.IN_MEI, M.NM_MUNICIPIO"),
              QStringLiteral("FROM TB_RECEITA_CARGA C"),
              QStringLiteral("JOIN TB_RECEITA_ESTABELECIMENTO E ON E.NR_CNPJ = :CNPJ"),
              QStringLiteral("LEFT JOIN TB_RECEITA_EMPRESA EM ON EM.NR_CNPJ_BASICO = E.NR_CNPJ_BASICO"),
              QStringLiteral("LEFT JOIN TB_RECEITA_SIMPLES S ON S.NR_CNPJ_BASICO = E.NR_CNPJ_BASICO"),
              QStringLiteral("LEFT JOIN TB_RECEITA_MUNICIPIO M ON M.CD_MUNICIPIO = E.CD_MUNICIPIO")});
    q.ParamByName(QStringLiteral("CNPJ")).SetAsString(cnpj);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    CadastroReceita c;
    c.dataArquivos = q.FieldByName(QStringLiteral("DT_ARQUIVOS"))->AsDate();
    c.cnpj = cnpj;
    c.razaoSocial = Texto(q, "NM_RAZAO_SOCIAL");
    c.nomeFantasia = Texto(q, "NM_FANTASIA");
    c.inicioAtividade = q.FieldByName(QStringLiteral("DT_INICIO_ATIVIDADE"))->AsDate();
    c.tipoLogradouro = Texto(q, "TP_LOGRADOURO");
    c.logradouro = Texto(q, "DS_LOGRADOURO");
    c.numero = Texto(q, "NR_NUMERO");
    c.complemento = Texto(q, "DS_COMPLEMENTO");
    c.bairro = Texto(q, "NM_BAIRRO");
    c.cep = Digitos(Texto(q, "NR_CEP"));
    c.uf = Texto(q, "UF_ESTABELECIMENTO");
    c.cidade = Texto(q, "NM_MUNICIPIO");
    c.email = Texto(q, "DS_EMAIL");
    // The second telephone is tried only when the first gives no usable number.
    c.telefone = TelefoneReceita(Texto(q, "NR_DDD1"), Texto(q, "NR_TELEFONE1"));
    if (c.telefone.isEmpty())
        c.telefone = TelefoneReceita(Texto(q, "NR_DDD2"), Texto(q, "NR_TELEFONE2"));
    c.cnaePrincipal = Digitos(Texto(q, "CD_CNAE_PRINCIPAL"));
    // "4711301, 4711301,5611201" with principal "4711301" yields only "5611201". Empty pieces,
    // repeats and the principal code are all dropped.
    for (const QString &codigo : Texto(q, "DS_CNAE_SECUNDARIAS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString d = Digitos(codigo);
        if (!d.isEmpty() && d != c.cnaePrincipal && !c.cnaesSecundarios.contains(d))
            c.cnaesSecundarios << d;
    }
    c.tipoContribuinte = TipoContribuinteReceita(Texto(q, "IN_MEI"), Texto(q, "TP_PORTE"));
    // The base CNPJ must be read before Close, because the fields are no longer readable once the
    // query is closed.
    const QString basico = Texto(q, "NR_CNPJ_BASICO");
    q.Close();

    // ORDER BY ID_SOCIO keeps the partners in a stable order. A company with no partner rows
    // leaves socios empty.
    q.SetSQL(QStringLiteral("SELECT TP_SOCIO, NM_SOCIO, NR_CPF_CNPJ FROM TB_RECEITA_SOCIO "
                            "WHERE NR_CNPJ_BASICO = :BASICO ORDER BY ID_SOCIO"));
    q.ParamByName(QStringLiteral("BASICO")).SetAsString(basico);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        c.socios << SocioReceita{Texto(q, "TP_SOCIO"), Texto(q, "NM_SOCIO"), Texto(q, "NR_CPF_CNPJ")};
    q.Close();
    return c;
}

}  // namespace tavu
