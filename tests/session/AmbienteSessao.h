#pragma once
// Shared set-up of the session tests, each on a copy of the delivered database in a temporary
// folder that is the current directory while the test runs:
// - PastaPrograma: the program folder of the sign-in tests (Config.ini, Logs, executable name);
// - AmbienteSessao: the general data module connected, for the main window, menu and rights tests.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "foundation/uDMGeral.h"
#include "foundation/uLog.h"
#include "platform/db/TSQLConnection.h"
#include "session/uLogin.h"
#include "tests/support/TestSupport.h"

namespace tavu::teste {

// A program folder of its own: the delivered database (changed by `sql` when given), a Config.ini
// when `configIni` is not null, the Logs folder; it is the current directory while the object lives.
class PastaPrograma
{
public:
    explicit PastaPrograma(const QString &sql = QString(), const QString &configIni = QString())
    {
        banco = CopiarBancoEntregue(dir.path());
        if (!sql.isEmpty())
            ExecutarIsql(banco, sql);
        if (!configIni.isNull()) {
            QFile f(dir.filePath(QStringLiteral("Config.ini")));
            if (f.open(QIODevice::WriteOnly))
                f.write(configIni.toUtf8());
        }
        m_pastaAnterior = QDir::currentPath();
        QDir::setCurrent(dir.path());
        login::DefinirPastaPrograma(dir.path());
        login::DefinirNomeExecutavel(QStringLiteral("tavu"));
        log::DefinirPastaBase(dir.path());
    }
    ~PastaPrograma()
    {
        QDir::setCurrent(m_pastaAnterior);
        login::DefinirPastaPrograma(QString());
        login::DefinirNomeExecutavel(QString());
        log::DefinirPastaBase(QString());
    }

    // Today's activity log.
    QString Log() const
    {
        QFile f(log::ArquivoDoDia(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString banco;

private:
    QString m_pastaAnterior;
};

// The general data module on its own copy of the delivered database; the session is the test's.
class AmbienteSessao
{
public:
    void Preparar()
    {
        QVERIFY(m_pasta.isValid());
        m_anterior = QDir::currentPath();
        CopiarBancoEntregue(m_pasta.path());
        QDir::setCurrent(m_pasta.path());
        m_dm = std::make_unique<TDMGeral>();
        m_dm->ConectarBanco();
        QVERIFY(m_dm->scGeral->Connected());
    }

    void Encerrar()
    {
        m_dm.reset();
        QDir::setCurrent(m_anterior);
    }

    TDMGeral *DM() const { return m_dm.get(); }

private:
    QTemporaryDir m_pasta;
    QString m_anterior;
    std::unique_ptr<TDMGeral> m_dm;
};

}  // namespace tavu::teste
