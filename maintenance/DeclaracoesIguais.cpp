/*
 * Gives each declaration of a database a SHA-256 digest of its content, so the declarations of two
 * databases can be matched without comparing their keys. AssinaturasDeclaracoes reads every table
 * in turn through the one query `q`. ColunasDeConteudo picks a table's non-key columns and orders
 * them by name. TextoDaLinha renders one row over those columns as name=value pairs written by
 * ValorSQL. A company's digest starts with its company row's text and goes on with its rows of the
 * other tables, sorted.
 */
#include "maintenance/DeclaracoesIguais.h"

#include "maintenance/uImportacao.h"
#include "platform/db/TField.h"
#include "platform/db/TSQLQuery.h"

#include <QCryptographicHash>

#include <algorithm>
#include <utility>

namespace tavu {

namespace {

// Both the company key and the link from a child row to its company.
const QString kColunaEmpresa = QStringLiteral("ID_EMPRESA");

// The columns of the open query that make a row's content, in name order.
QList<int> ColunasDeConteudo(const db::TSQLQuery &q, const QStringList &colunasChave)
{
    QList<int> r;
    const QList<db::TField *> campos = q.Fields();
    for (int c = 0; c < campos.size(); ++c)
        if (!colunasChave.contains(campos[c]->FieldName()))
            r << c;
    // Sorted by name, so the digest does not depend on the column order of each database.
    std::sort(r.begin(), r.end(), [&](int a, int b) { return campos[a]->FieldName() < campos[b]->FieldName(); });
    return r;
}

QString TextoDaLinha(const db::TSQLQuery &q, int linha, const QList<int> &colunas)
{
    const QList<db::TField *> campos = q.Fields();
    QString t;
    for (int c : colunas) {
        const db::TField *campo = campos[c];
        QVariant valor = q.Valor(linha, c);
        // Only non-null text columns lose their trailing blanks, so a value padded by a CHAR
        // column gives the same text as the unpadded value.
        if (!valor.isNull() && (campo->DataType() == db::ftString || campo->DataType() == db::ftFixedChar)) {
            QString texto = valor.toString();
            qsizetype fim = texto.size();
            while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' '))
                --fim;
            texto.truncate(fim);
            valor = texto;
        }
        t += campo->FieldName();
        t += QLatin1Char('=');
        t += ValorSQL(valor, campo->DataType(), campo->Scale());
        t += QLatin1Char('\x1f');
    }
    return t;
}

}  // namespace

QHash<QString, QByteArray> AssinaturasDeclaracoes(db::TSQLQuery &q, const QStringList &tabelas,
                                                  const QStringList &colunasChave)
{
    QHash<QString, QByteArray> r;
    if (tabelas.isEmpty())
        return r;

    // The companies first: with none there is nothing to compare, and the rest is not read.
    QHash<QString, QString> empresas;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT * FROM ") + tabelas.first());
    q.Open();
    // -1 when the company table has no ID_EMPRESA; there are then no companies, so the result is
    // empty.
    const int chave = int(q.Fields().indexOf(q.FindField(kColunaEmpresa)));
    if (chave >= 0) {
        const QList<int> colunas = ColunasDeConteudo(q, colunasChave);
        for (int l = 0; l < q.RecordCount(); ++l)
            empresas.insert(q.Valor(l, chave).toString(), TextoDaLinha(q, l, colunas));
    }
    q.Close();
    if (empresas.isEmpty())
        return r;

    // Each company's rows of every other table, sorted: the order rows were stored in is no content.
    QHash<QString, QStringList> filhas;
    for (qsizetype t = 1; t < tabelas.size(); ++t) {
        q.SetSQL(QStringLiteral("SELECT * FROM ") + tabelas[t]);
        q.Open();
        if (db::TField *campo = q.FindField(kColunaEmpresa)) {
            const int ref = int(q.Fields().indexOf(campo));
            const QList<int> colunas = ColunasDeConteudo(q, colunasChave);
            // The table name prefixes each row, so equal rows of two different tables stay apart.
            const QString marca = tabelas[t] + QLatin1Char('\x1d');
            for (int l = 0; l < q.RecordCount(); ++l) {
                const QVariant empresa = q.Valor(l, ref);
                // Rows without a company are skipped. Rows of companies absent from the company
                // table never reach a digest.
                if (!empresa.isNull())
                    filhas[empresa.toString()] << marca + TextoDaLinha(q, l, colunas);
            }
        }
        q.Close();
    }

    r.reserve(empresas.size());
    for (auto e = empresas.cbegin(); e != empresas.cend(); ++e) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(e.value().toUtf8());
        auto f = filhas.find(e.key());
        if (f != filhas.end()) {
            std::sort(f->begin(), f->end());
            for (const QString &linha : std::as_const(*f)) {
                h.addData(QByteArrayView("\x1e", 1));
                h.addData(linha.toUtf8());
            }
        }
        // The raw 32-byte digest, keyed by the company key as text.
        r.insert(e.key(), h.result());
    }
    return r;
}

}  // namespace tavu
