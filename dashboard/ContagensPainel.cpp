#include "dashboard/ContagensPainel.h"

#include <QLocale>
#include <QMap>
#include <QScopeGuard>
#include <algorithm>

#include "platform/db/LiteralSQL.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TField.h"
#include "platform/db/TSQLQuery.h"
#include "schema/FormasExibicao.h"

namespace tavu {

namespace {

struct SecaoCnaeDef
{
    const char *secao;
    int de, ate;  // divisions, inclusive
    const char *nome;
};

// CNAE 2.x sections by their divisions.
const SecaoCnaeDef kSecoes[] = {
    {"A", 1, 3, "Agricultura, pecuária, produção florestal, pesca e aquicultura"},
    {"B", 5, 9, "Indústrias extrativas"},
    {"C", 10, 33, "Indústrias de transformação"},
    {"D", 35, 35, "Eletricidade e gás"},
    {"E", 36, 39, "Água, esgoto, atividades de gestão de resíduos e descontaminação"},
    {"F", 41, 43, "Construção"},
    {"G", 45, 47, "Comércio; reparação de veículos automotores e motocicletas"},
    {"H", 49, 53, "Transporte, armazenagem e correio"},
    {"I", 55, 56, "Alojamento e alimentação"},
    {"J", 58, 63, "Informação e comunicação"},
    {"K", 64, 66, "Atividades financeiras, de seguros e serviços relacionados"},
    {"L", 68, 68, "Atividades imobiliárias"},
    {"M", 69, 75, "Atividades profissionais, científicas e técnicas"},
    {"N", 77, 82, "Atividades administrativas e serviços complementares"},
    {"O", 84, 84, "Administração pública, defesa e seguridade social"},
    {"P", 85, 85, "Educação"},
    {"Q", 86, 88, "Saúde humana e serviços sociais"},
    {"R", 90, 93, "Artes, cultura, esporte e recreação"},
    {"S", 94, 96, "Outras atividades de serviços"},
    {"T", 97, 97, "Serviços domésticos"},
    {"U", 99, 99, "Organismos internacionais e outras instituições extraterritoriais"},
};

// The principal activity's subclass of a declaration (the lowest code if an earlier file marked
// several); NULL without one. ID_CNAE holds the code as a number, so the division is its
// hundred-thousands.
const QString kPrincipal = QStringLiteral(
    "(SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = E.ID_EMPRESA AND C.IN_PRINCIPAL = 'S')");

const QString kBairro = QStringLiteral("NULLIF(TRIM(E.NM_BAIRRO), '')");
const QString kCrc = QStringLiteral("NULLIF(TRIM(E.NR_CRC_CONTADOR), '')");
const QString kContribuinte = QStringLiteral(
    "TRIM(CASE WHEN E.TP_CONTRIBUITE IN ('MEI', 'ME', 'EPP') THEN E.TP_CONTRIBUITE ELSE 'OUTROS' END)");

QString TipoPessoa() { return formas::Aplicar(formas::kTipoPessoa, QStringLiteral("E.NR_CNPJ_CPF")); }

constexpr int kMaisFrequentes = 20;
constexpr int kMeses = 24;

// Where ContarPainel writes down its statements, when asked to.
thread_local QStringList *tComandos = nullptr;
// Where ContarPainel counts: the engine-kept totals, or every declaration.
thread_local TOrigemContagem tOrigem = TOrigemContagem::Totais;

// A chart's key: its expression over "e" with the declarations it counts, and its name in
// TB_PAINEL_CONTAGEM, where the triggers keep the same key already computed.
struct TChave
{
    QString tipo;
    QString expressao;
    QString onde;   // the declarations counted (empty: all)
    QString extra;  // a second column, its MAX per key
};

// `sql` with its :parameters written as literals.
QString ComLiterais(QString sql, TParametros parametros)
{
    // The longer names first, so :D1 never eats the start of :D10.
    std::sort(parametros.begin(), parametros.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[nome, valor] : parametros)
        sql.replace(QLatin1Char(':') + nome, db::LiteralSQL(valor));
    return sql;
}

// Rows of a statement with its parameters, each as its column values.
QList<QVariantList> Ler(db::TSQLConnection *conexao, const QString &sql, const TParametros &parametros = {})
{
    if (tComandos)
        tComandos->append(ComLiterais(sql, parametros));
    db::TSQLQuery q;
    q.SetSQLConnection(conexao);
    q.SetSQL(sql);
    for (const auto &[nome, valor] : parametros)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
    QList<QVariantList> linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QVariantList l;
        for (db::TField *f : q.Fields())
            l << f->Value();
        linhas << l;
    }
    q.Close();
    return linhas;
}

// A group's statement: the key expression counted over every declaration (or those `onde` keeps).
QString Agrupar(const QString &chave, const QString &onde = QString(), const QString &extra = QString())
{
    return QStringLiteral("SELECT CHAVE, COUNT(*) AS N%1 FROM (SELECT %2 AS CHAVE%3 FROM TB_EMPRESA E%4) GROUP BY CHAVE")
        .arg(extra.isEmpty() ? QString() : QStringLiteral(", MAX(EXTRA) AS EXTRA"), chave,
             extra.isEmpty() ? QString() : QStringLiteral(", ") + extra + QStringLiteral(" AS EXTRA"),
             onde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + onde);
}

// The same rows (CHAVE, N and EXTRA) from the totals: the sum of each key's rows, keys summing to
// nothing left out. With an extra column the rows are per key and extra value, so the extra of a key
// is the greatest among the values its declarations still hold.
QString Somar(const TChave &c)
{
    if (c.extra.isEmpty())
        return QStringLiteral("SELECT DS_CHAVE AS CHAVE, SUM(QT_DECLARACOES) AS N FROM TB_PAINEL_CONTAGEM "
                              "WHERE TP_CONTAGEM = '%1' GROUP BY DS_CHAVE HAVING SUM(QT_DECLARACOES) <> 0")
            .arg(c.tipo);
    return QStringLiteral("SELECT CHAVE, SUM(N) AS N, MAX(EXTRA) AS EXTRA FROM (SELECT DS_CHAVE AS CHAVE, DS_EXTRA "
                          "AS EXTRA, SUM(QT_DECLARACOES) AS N FROM TB_PAINEL_CONTAGEM WHERE TP_CONTAGEM = '%1' "
                          "GROUP BY DS_CHAVE, DS_EXTRA HAVING SUM(QT_DECLARACOES) <> 0) GROUP BY CHAVE")
        .arg(c.tipo);
}

QString Grupos(const TChave &c)
{
    return tOrigem == TOrigemContagem::Totais ? Somar(c) : Agrupar(c.expressao, c.onde, c.extra);
}

TBarra Barra(const QString &rotulo, qint64 n, const QString &condicao, const TParametros &p = {},
             const QString &descricao = QString())
{
    return TBarra{rotulo, descricao, n, condicao, p};
}

TGrafico GraficoCnae(db::TSQLConnection *conexao)
{
    TGrafico g{QStringLiteral("Cnae"), QStringLiteral("Declarações por seção da atividade principal (CNAE)"),
               QStringLiteral("Seção"), QStringLiteral("Descrição"), true, {}};
    QMap<QString, qint64> porSecao;
    qint64 semPrincipal = 0, desconhecidas = 0;
    QList<QVariant> divisoesDesconhecidas;
    for (const QVariantList &l : Ler(conexao, Grupos({QStringLiteral("CNAE"), kPrincipal + QStringLiteral(" / 100000")}))) {
        const qint64 n = l.at(1).toLongLong();
        if (l.at(0).isNull()) {
            semPrincipal += n;
            continue;
        }
        const QString secao = SecaoCnae(l.at(0).toInt());
        if (secao.isEmpty()) {
            desconhecidas += n;
            divisoesDesconhecidas << l.at(0).toLongLong();
        } else {
            porSecao[secao] += n;
        }
    }
    for (const SecaoCnaeDef &s : kSecoes) {
        const QString secao = QString::fromLatin1(s.secao);
        g.barras << Barra(secao, porSecao.value(secao),
                          kPrincipal + QStringLiteral(" BETWEEN :DE AND :ATE"),
                          {{QStringLiteral("DE"), qlonglong(s.de) * 100000},
                           {QStringLiteral("ATE"), qlonglong(s.ate) * 100000 + 99999}},
                          QString::fromUtf8(s.nome));
    }
    if (desconhecidas > 0) {
        // The divisions seen outside every section, bound one by one.
        QStringList nomes;
        TParametros p;
        for (int i = 0; i < divisoesDesconhecidas.size(); ++i) {
            nomes << QStringLiteral(":D%1").arg(i);
            p.append({QStringLiteral("D%1").arg(i), divisoesDesconhecidas.at(i)});
        }
        g.barras << Barra(QStringLiteral("?"), desconhecidas,
                          kPrincipal + QStringLiteral(" / 100000 IN (") + nomes.join(QStringLiteral(", ")) +
                              QLatin1Char(')'),
                          p, QStringLiteral("Código CNAE desconhecido"));
    }
    if (semPrincipal > 0)
        g.barras << Barra(QStringLiteral("-"), semPrincipal, kPrincipal + QStringLiteral(" IS NULL"), {},
                          QStringLiteral("Sem atividade principal"));
    return g;
}

// The `n` most frequent keys (ties by key), then "Outros" for the rest when there is any; a NULL
// key is a bar of its own, named `rotuloNulo`.
QList<TBarra> MaisFrequentes(db::TSQLConnection *conexao, const QString &tipo, const QString &chave,
                             const QString &rotuloNulo, bool comOutros, const QString &extra = QString())
{
    const QString sql = QStringLiteral("SELECT FIRST %1 * FROM (%2) ORDER BY 2 DESC, 1")
                            .arg(kMaisFrequentes)
                            .arg(Grupos({tipo, chave, comOutros ? QString() : chave + QStringLiteral(" IS NOT NULL"), extra}));
    QList<TBarra> barras;
    QStringList listados;
    TParametros valoresListados;
    bool nuloListado = false;
    qint64 soma = 0;
    for (const QVariantList &l : Ler(conexao, sql)) {
        const qint64 n = l.at(1).toLongLong();
        soma += n;
        const QString descricao = extra.isEmpty() ? QString() : l.at(2).toString().trimmed();
        if (l.at(0).isNull()) {
            nuloListado = true;
            barras << Barra(rotuloNulo, n, chave + QStringLiteral(" IS NULL"), {}, descricao);
            continue;
        }
        const QString valor = l.at(0).toString();
        barras << Barra(valor, n, chave + QStringLiteral(" = :VALOR"), {{QStringLiteral("VALOR"), valor}}, descricao);
        const QString nome = QStringLiteral("V%1").arg(listados.size());
        listados << QLatin1Char(':') + nome;
        valoresListados.append({nome, valor});
    }
    if (!comOutros)
        return barras;
    // Every declaration has a district key (NULL when blank), so the totals' district rows add up to all.
    const QString contar = tOrigem == TOrigemContagem::Totais
                               ? QStringLiteral("SELECT SUM(QT_DECLARACOES) FROM TB_PAINEL_CONTAGEM WHERE TP_CONTAGEM = 'BAIRRO'")
                               : QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA");
    const qint64 total = Ler(conexao, contar).value(0).value(0).toLongLong();
    if (total <= soma)
        return barras;
    // A NULL key is "Outros" unless it has its bar: NOT IN alone would leave it out.
    QString condicao = listados.isEmpty() ? QStringLiteral("1 = 1")
                                          : chave + QStringLiteral(" NOT IN (") + listados.join(QStringLiteral(", ")) +
                                                QLatin1Char(')');
    if (nuloListado)
        condicao = chave + QStringLiteral(" IS NOT NULL AND ") + condicao;
    else if (!listados.isEmpty())
        condicao = QStringLiteral("(") + chave + QStringLiteral(" IS NULL OR ") + condicao + QLatin1Char(')');
    barras << Barra(QStringLiteral("Outros"), total - soma, condicao, valoresListados);
    return barras;
}

// Fixed categories: every key of `rotulos` gets its bar, counted or not.
QList<TBarra> Categorias(db::TSQLConnection *conexao, const QString &tipo, const QString &chave,
                         const QList<QPair<QString, QString>> &rotulos)
{
    QHash<QString, qint64> n;
    for (const QVariantList &l : Ler(conexao, Grupos({tipo, chave})))
        n[l.at(0).toString().trimmed()] += l.at(1).toLongLong();
    QList<TBarra> barras;
    for (const auto &[valor, rotulo] : rotulos)
        barras << Barra(rotulo, n.value(valor), chave + QStringLiteral(" = :VALOR"), {{QStringLiteral("VALOR"), valor}});
    return barras;
}

// Declarations whose date column falls in [de, ate), counted per month or per year.
TBarra BarraPeriodo(const QString &coluna, const QString &rotulo, qint64 n, const QDate &de, const QDate &ate)
{
    return Barra(rotulo, n, QStringLiteral("E.%1 >= :DE AND E.%1 < :ATE").arg(coluna),
                 {{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), ate}});
}

QList<TBarra> AlteracoesPorMes(db::TSQLConnection *conexao, const QDate &hoje)
{
    const QDate primeiro = QDate(hoje.year(), hoje.month(), 1).addMonths(-(kMeses - 1));
    const QDate fim = QDate(hoje.year(), hoje.month(), 1).addMonths(1);
    const QString chave = QStringLiteral("EXTRACT(YEAR FROM E.DT_ALTERACAO) * 100 + EXTRACT(MONTH FROM E.DT_ALTERACAO)");
    QHash<int, qint64> n;
    // The totals keep every month; GROUP BY counts only the 24 shown.
    const bool totais = tOrigem == TOrigemContagem::Totais;
    const TChave mes{QStringLiteral("ALTERACAO"), chave, QStringLiteral("E.DT_ALTERACAO >= :DE AND E.DT_ALTERACAO < :ATE")};
    for (const QVariantList &l :
         Ler(conexao, Grupos(mes),
             totais ? TParametros() : TParametros{{QStringLiteral("DE"), primeiro}, {QStringLiteral("ATE"), fim}}))
        n[l.at(0).toInt()] = l.at(1).toLongLong();
    QList<TBarra> barras;
    for (QDate m = primeiro; m < fim; m = m.addMonths(1)) {
        barras << BarraPeriodo(QStringLiteral("DT_ALTERACAO"), m.toString(QStringLiteral("MM/yyyy")),
                               n.value(m.year() * 100 + m.month()), m, m.addMonths(1));
        barras.last().rotuloEixo = m.toString(QStringLiteral("MM/yy"));  // 24 of them under the bars
    }
    return barras;
}

QList<TBarra> AberturasPorAno(db::TSQLConnection *conexao)
{
    QMap<int, qint64> n;
    for (const QVariantList &l : Ler(conexao, Grupos({QStringLiteral("ABERTURA"), QStringLiteral("EXTRACT(YEAR FROM E.DT_ABERTURA)"),
                                                     QStringLiteral("E.DT_ABERTURA IS NOT NULL")})))
        n[l.at(0).toInt()] = l.at(1).toLongLong();
    QList<TBarra> barras;
    if (n.isEmpty())
        return barras;
    // Years without openings between the first and the last stay on the axis, at zero.
    for (int ano = n.firstKey(); ano <= n.lastKey(); ++ano)
        barras << BarraPeriodo(QStringLiteral("DT_ABERTURA"), QString::number(ano), n.value(ano), QDate(ano, 1, 1),
                               QDate(ano + 1, 1, 1));
    return barras;
}

}  // namespace

qint64 TGrafico::Total() const
{
    qint64 t = 0;
    for (const TBarra &b : barras)
        t += b.quantidade;
    return t;
}

QString NomeAba(int grafico)
{
    static const char *const kNomes[] = {"Atividade (CNAE)", "Bairros", "Contribuinte", "Pessoa",
                                         "Alterações por mês", "Aberturas por ano", "Escritórios contábeis"};
    return grafico >= 0 && grafico < int(std::size(kNomes)) ? QString::fromUtf8(kNomes[grafico]) : QString();
}

QString SecaoCnae(int divisao)
{
    for (const SecaoCnaeDef &s : kSecoes)
        if (divisao >= s.de && divisao <= s.ate)
            return QString::fromLatin1(s.secao);
    return QString();
}

QString NomeSecaoCnae(const QString &secao)
{
    for (const SecaoCnaeDef &s : kSecoes)
        if (secao == QLatin1String(s.secao))
            return QString::fromUtf8(s.nome);
    return QString();
}

QList<TGrafico> ContarPainel(db::TSQLConnection *conexao, const QDate &hoje)
{
    return ContarPainel(conexao, hoje, nullptr);
}

QList<TGrafico> ContarPainel(db::TSQLConnection *conexao, const QDate &hoje, QStringList *comandos,
                             TOrigemContagem origem)
{
    tComandos = comandos;
    tOrigem = origem;
    const auto parar = qScopeGuard([] {
        tComandos = nullptr;
        tOrigem = TOrigemContagem::Totais;
    });
    QList<TGrafico> g;
    g << GraficoCnae(conexao);
    g << TGrafico{QStringLiteral("Bairros"), QStringLiteral("Declarações por bairro do estabelecimento"),
                  QStringLiteral("Bairro"), QString(), true,
                  MaisFrequentes(conexao, QStringLiteral("BAIRRO"), kBairro, QStringLiteral("(Bairro não informado)"), true)};
    g << TGrafico{QStringLiteral("Contribuinte"), QStringLiteral("Declarações por tipo de contribuinte"),
                  QStringLiteral("Tipo"), QString(), false,
                  Categorias(conexao, QStringLiteral("CONTRIBUINTE"), kContribuinte,
                             {{QStringLiteral("MEI"), QStringLiteral("MEI")},
                              {QStringLiteral("ME"), QStringLiteral("ME")},
                              {QStringLiteral("EPP"), QStringLiteral("EPP")},
                              {QStringLiteral("OUTROS"), QStringLiteral("Outros")}})};
    g << TGrafico{QStringLiteral("Pessoa"), QStringLiteral("Declarações por tipo de pessoa"), QStringLiteral("Pessoa"),
                  QString(), false,
                  Categorias(conexao, QStringLiteral("PESSOA"), TipoPessoa(),
                             {{QStringLiteral("F"), QStringLiteral("Física")},
                              {QStringLiteral("J"), QStringLiteral("Jurídica")}})};
    g << TGrafico{QStringLiteral("AlteracoesMes"),
                  QStringLiteral("Declarações alteradas por mês (últimos 24 meses)"), QStringLiteral("Mês"),
                  QString(), false, AlteracoesPorMes(conexao, hoje)};
    g << TGrafico{QStringLiteral("AberturasAno"), QStringLiteral("Declarações por ano de abertura"),
                  QStringLiteral("Ano"), QString(), false, AberturasPorAno(conexao)};
    g << TGrafico{QStringLiteral("Contadores"),
                  QStringLiteral("Os 20 escritórios contábeis (CRC) com mais declarações"), QStringLiteral("CRC"),
                  QStringLiteral("Contador"), true,
                  MaisFrequentes(conexao, QStringLiteral("CRC"), kCrc, QString(), false, QStringLiteral("E.NM_CONTADOR"))};
    return g;
}

}  // namespace tavu
