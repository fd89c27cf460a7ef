// Maintenance on a workstation that works on a shared Firebird server: backup and restore are left to
// the server's administrator, and the installation import reads the local file but writes into the
// shared database, once, whichever workstation offers the file first.
#include "foundation/Configuracao.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "foundation/uLog.h"
#include "maintenance/uManutencao.h"
#include "platform/db/DB.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Mensagens.h"
#include "tests/support/GeradorBancoAnterior.h"
#include "tests/support/AmbienteServidor.h"
#include "tests/support/ModulosConectados.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tavu;

namespace {
const QString kSenha = QStringLiteral("s3nh@'manutencao");
}

class TestManutencaoServidor : public QObject
{
    Q_OBJECT

    teste::AmbienteServidor m_amb;
    std::unique_ptr<TDMGeral> m_geral;
    std::unique_ptr<TDMModulo> m_modulo;

    QString Pasta(const QString &nome) const { return m_amb.Pasta(nome); }

    // Makes `pasta` the program folder of the running workstation.
    void Estacao(const QString &pasta)
    {
        QDir::setCurrent(pasta);
        log::DefinirPastaBase(pasta);
        DefinirPastaProgramaManutencao(pasta);
    }

    int Empresas()
    {
        db::TSQLQuery q;
        q.SetSQLConnection(m_modulo->scModulo);
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA"));
        q.Open();
        return q.Fields().first()->AsInteger();
    }

private slots:
    void initTestCase()
    {
        if (!teste::ServidorFirebird::Disponivel())
            QSKIP("firebird3.0-server is not installed");
        m_amb.Iniciar({QStringLiteral("estacao1"), QStringLiteral("estacao2")}, kSenha);
        Estacao(Pasta(QStringLiteral("estacao1")));

        const TSessao sessao = m_amb.Sessao();
        QVERIFY(ModuloNoServidor(sessao));
        DefinirSenhaBanco(kSenha);
        teste::ConectarModulos(sessao, m_geral, m_modulo);
    }

    void cleanupTestCase()
    {
        m_modulo.reset();
        m_geral.reset();
        log::DefinirPastaBase(QString());
        DefinirPastaProgramaManutencao(QString());
        m_amb.Encerrar();
    }

    void copiasNoServidor_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("comando");
        QTest::newRow("backup") << true << "gbak -b -user SYSDBA";
        QTest::newRow("restauração") << false << "gbak -c -user SYSDBA";
    }

    // No file dialog, no local copy: the message says who does it and with which command.
    void copiasNoServidor()
    {
        QFETCH(bool, backup);
        QFETCH(QString, comando);
        ui::RoteiroMensagens msg;
        ui::RoteiroArquivos arq;
        const QStringList antes = QDir(Pasta(QStringLiteral("estacao1"))).entryList(QDir::Files);
        if (backup)
            FazerBackup();
        else
            RestaurarDados();
        QVERIFY(arq.Pedidos().isEmpty());
        QCOMPARE(msg.Mostradas().size(), 1);
        const QString texto = msg.Mostradas().first().texto;
        QCOMPARE(msg.Mostradas().first().titulo, QStringLiteral("Atenção"));
        QVERIFY2(texto.contains(QStringLiteral("administrador do servidor")), qPrintable(texto));
        QVERIFY2(texto.contains(comando), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("127.0.0.1")));
        QCOMPARE(QDir(Pasta(QStringLiteral("estacao1"))).entryList(QDir::Files), antes);
    }

    // Two workstations find the same installation file in their folders: the first imports it into
    // the shared database, the second only archives its copy.
    void instalacaoUmaVez()
    {
        ui::RoteiroMensagens msg;
        teste::BancoAnterior b;
        b.empresas = 3;
        const QString primeiro = teste::CriarBancoAnterior(Pasta(QStringLiteral("estacao1/TAVU_INST.fdb")), b);
        const QString segundo = Pasta(QStringLiteral("estacao2/TAVU_INST.fdb"));
        QVERIFY(QFile::copy(primeiro, segundo));
        const int antes = Empresas();

        Estacao(Pasta(QStringLiteral("estacao1")));
        ImportarInstalacao();
        QCOMPARE(Empresas(), antes + 3);
        QVERIFY(!QFileInfo::exists(primeiro));

        Estacao(Pasta(QStringLiteral("estacao2")));
        ImportarInstalacao();
        QCOMPARE(Empresas(), antes + 3);
        QVERIFY(!QFileInfo::exists(segundo));
        const QString arquivado = QStringLiteral("Logs/") + NomeArquivoArquivado(QStringLiteral("TAVU_INST"), QDate::currentDate());
        QVERIFY(QFileInfo(Pasta(QStringLiteral("estacao2/")) + arquivado).isFile());
        QVERIFY2(msg.Mostradas().isEmpty(), qPrintable(msg.Textos().join(QLatin1Char('|'))));
        // The workstations' own files were never written.
        for (const char *p : {"estacao1", "estacao2"}) {
            db::TSQLConnection local;
            local.SetParams({QStringLiteral("DataBase=") + Pasta(QString::fromLatin1(p)) + QStringLiteral("/TAVU.FDB"),
                             QStringLiteral("User_Name=sysdba"), QStringLiteral("Password=x")});
            db::TSQLQuery q;
            q.SetSQLConnection(&local);
            q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA"));
            q.Open();
            QCOMPARE(q.Fields().first()->AsInteger(), 0);
        }
    }
};

QTEST_MAIN(TestManutencaoServidor)
#include "test_manutencao_servidor.moc"
