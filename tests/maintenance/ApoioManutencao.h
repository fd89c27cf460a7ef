#pragma once
// Shared by the maintenance tests (header only: every test_*.cpp is its own program).
#include "foundation/uLog.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace tavu::teste {

// Lines of today's activity log with the " --- hh:mm:ss" stamp taken off.
inline QStringList LinhasLogHoje()
{
    QFile f(log::ArquivoDoDia(QDate::currentDate()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The log is single-byte text; the accents these tests read are the same in Latin-1.
    const QString texto = QString::fromLatin1(f.readAll());
    QStringList linhas = texto.split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    static const QRegularExpression carimbo(QStringLiteral(" --- \\d\\d:\\d\\d:\\d\\d$"));
    for (QString &l : linhas)
        l.remove(carimbo);
    return linhas;
}

}  // namespace tavu::teste

#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "maintenance/uImportacao.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace tavu::teste {

// A program folder of its own: a copy of the delivered TAVU.FDB as the current database, the
// activity log and the archive under it, both data modules connected to it.
class AmbienteManutencao
{
public:
    AmbienteManutencao()
    {
        CopiarBancoEntregue(m_dir.path());
        m_anterior = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        log::DefinirPastaBase(m_dir.path());
        DefinirPastaProgramaManutencao(m_dir.path());
        geral = std::make_unique<TDMGeral>();
        geral->Sessao.HostName = QStringLiteral("localhost");
        geral->Sessao.Porta = QStringLiteral("3306");
        geral->ConectarBanco();
        modulo = std::make_unique<TDMModulo>();
    }
    ~AmbienteManutencao()
    {
        modulo.reset();
        geral.reset();
        QDir::setCurrent(m_anterior);
        log::DefinirPastaBase(QString());
        DefinirPastaProgramaManutencao(QString());
    }

    QString Pasta() const { return m_dir.path(); }
    QString Caminho(const QString &nome) const { return QDir(m_dir.path()).filePath(nome); }
    QString Arquivado(const QString &prefixo) const
    {
        return Caminho(QStringLiteral("Logs/") + NomeArquivoArquivado(prefixo, QDate::currentDate()));
    }

    // Rows of a statement on the current database (module connection).
    QList<QVariantList> Linhas(const QString &sql)
    {
        db::TSQLQuery q;
        q.SetSQLConnection(modulo->scModulo);
        q.SetSQL(sql);
        q.Open();
        QList<QVariantList> r;
        for (int l = 0; l < q.RecordCount(); ++l) {
            QVariantList linha;
            for (int c = 0; c < q.FieldCount(); ++c)
                linha << q.Valor(l, c);
            r << linha;
        }
        return r;
    }
    int Contar(const QString &tabela)
    {
        return Linhas(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).value(0).value(0).toInt();
    }
    int Gerador(const QString &nome)
    {
        return Linhas(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(nome)).value(0).value(0).toInt();
    }

    std::unique_ptr<TDMGeral> geral;
    std::unique_ptr<TDMModulo> modulo;

private:
    QTemporaryDir m_dir;
    QString m_anterior;
};

// Records what the import reports.
class ProgressoGravado : public IProgressoImportacao
{
public:
    void Iniciar(int t) override { total = t; visivel = true; ++inicios; }
    void Avancar() override { ++passos; }
    void Encerrar() override { visivel = false; ++encerramentos; }
    int total = -1, passos = 0, inicios = 0, encerramentos = 0;
    bool visivel = false;
};

}  // namespace tavu::teste
