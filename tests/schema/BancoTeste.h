#pragma once
// A private copy of the delivered TAVU.FDB opened through the embedded engine, as the program opens it.
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace tavu::teste {

class BancoTeste
{
public:
    BancoTeste()
    {
        m_arquivo = CopiarBancoEntregue(m_pasta.path());
        m_conexao = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_conexao);
        db.setDatabaseName(m_arquivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            qFatal("cannot open %s: %s", qPrintable(m_arquivo), qPrintable(db.lastError().text()));
    }
    ~BancoTeste()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_conexao);
    }
    BancoTeste(const BancoTeste &) = delete;
    BancoTeste &operator=(const BancoTeste &) = delete;

    QSqlDatabase Db() const { return QSqlDatabase::database(m_conexao, false); }
    QString Arquivo() const { return m_arquivo; }

    // Runs a statement (with optional positional values); fails the test on an error.
    QSqlQuery Executar(const QString &sql, const QVariantList &valores = {}) const
    {
        QSqlQuery q(Db());
        if (!q.prepare(sql))
            qFatal("prepare failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
        for (const QVariant &v : valores)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("exec failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
        return q;
    }

    // The first column of the first row.
    QVariant Valor(const QString &sql, const QVariantList &valores = {}) const
    {
        QSqlQuery q = Executar(sql, valores);
        return q.next() ? q.value(0) : QVariant();
    }

private:
    QTemporaryDir m_pasta;
    QString m_arquivo;
    QString m_conexao;
};

}  // namespace tavu::teste
