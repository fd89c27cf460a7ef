#pragma once
// What a test reads back from a database, on a connection of its choice. Header only: it needs the
// data layer, which only the tests that include it link.
#include <QStringList>

#include "platform/db/TField.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"

namespace tavu::teste {

// First column of the first row of `sql`, as text ("" when there is no row).
inline QString ValorDe(db::TSQLConnection *conexao, const QString &sql)
{
    db::TSQLQuery q;
    q.SetSQLConnection(conexao);
    q.SetSQL(sql);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields().first()->AsString();
}

// Every row of `sql`, columns trimmed and joined by "|", rows by ";".
inline QString LinhasDe(db::TSQLConnection *conexao, const QString &sql)
{
    db::TSQLQuery q;
    q.SetSQLConnection(conexao);
    q.SetSQL(sql);
    q.Open();
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList c;
        for (db::TField *f : q.Fields())
            c << f->AsString().trimmed();
        linhas << c.join(QLatin1Char('|'));
    }
    return linhas.join(QLatin1Char(';'));
}

}  // namespace tavu::teste
