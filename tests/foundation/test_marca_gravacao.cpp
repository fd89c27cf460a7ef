// The marks of saves: a mark written in a save's transaction is found exactly when the save
// committed, found marks and week-old leftovers are removed, and a database in use that lacks the
// table gets the one the delivered schema has.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "foundation/MarcaGravacao.h"
#include "foundation/uLog.h"
#include "platform/db/DB.h"
#include "tests/support/ConsultasTeste.h"
#include "tests/support/TestSupport.h"

using namespace tavu;
using tavu::teste::LinhasDe;
using tavu::teste::ValorDe;

namespace {

// The columns of TB_GRAVACAO as the catalogue describes them.
const QString kColunas = QStringLiteral(
    "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$CHARACTER_SET_ID, "
    "COALESCE(RF.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
    "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'TB_GRAVACAO' ORDER BY RF.RDB$FIELD_POSITION");

}  // namespace

class TestMarcaGravacao : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_anterior;

    std::unique_ptr<db::TSQLConnection> Conexao(const QString &arquivo)
    {
        auto c = std::make_unique<db::TSQLConnection>();
        c->Params() << QStringLiteral("DataBase=") + arquivo << QStringLiteral("User_Name=SYSDBA")
                    << QStringLiteral("Password=x");
        return c;
    }

    QStringList LogHoje()
    {
        QFile f(log::ArquivoDoDia(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")) : QStringList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_anterior = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        log::DefinirPastaBase(m_dir.path());  // the activity log goes to Logs/ here
    }
    void cleanupTestCase()
    {
        log::DefinirPastaBase(QString());
        QDir::setCurrent(m_anterior);
    }

    // A database delivered before the table existed gets it, with the log saying so, and it is the
    // delivered schema's table, column for column.
    void bancoEmUsoGanhaATabela()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("entregue"));
        QDir(m_dir.path()).mkpath(QStringLiteral("antigo"));
        auto entregue = Conexao(tavu::teste::CopiarBancoEntregue(m_dir.filePath(QStringLiteral("entregue"))));
        auto antigo = Conexao(tavu::teste::CopiarBancoEntregue(m_dir.filePath(QStringLiteral("antigo"))));
        const QString esperadas = LinhasDe(entregue.get(), kColunas);
        QVERIFY(!esperadas.isEmpty());
        antigo->ExecuteDirect(QStringLiteral("DROP TABLE TB_GRAVACAO"));
        QVERIFY(LinhasDe(antigo.get(), kColunas).isEmpty());

        const QString passo = QStringLiteral("Criando a tabela TB_GRAVACAO no banco de dados em uso (dfmCadTAVU/Gravar)");
        const auto vezes = [&] {
            int n = 0;
            for (const QString &l : LogHoje())
                n += l.startsWith(passo);
            return n;
        };
        const int antes = vezes();
        QVERIFY(GarantirTabelaGravacao(antigo.get()));
        QCOMPARE(LinhasDe(antigo.get(), kColunas), esperadas);
        QCOMPARE(vezes(), antes + 1);
        // Once there, it is neither created nor logged again.
        QVERIFY(GarantirTabelaGravacao(antigo.get()));
        QVERIFY(GarantirTabelaGravacao(entregue.get()));
        QCOMPARE(vezes(), antes + 1);
    }

    // Committed: found (and removed). Rolled back: not found. A week-old leftover goes with the next
    // removal; a recent one of another save stays.
    void desfechoPelaMarca()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("marcas"));
        auto c = Conexao(tavu::teste::CopiarBancoEntregue(m_dir.filePath(QStringLiteral("marcas"))));
        QVERIFY(GarantirTabelaGravacao(c.get()));
        const QString gravada = NovaMarcaGravacao();
        const QString desfeita = NovaMarcaGravacao();
        QCOMPARE(gravada.size(), 36);
        QVERIFY(gravada != desfeita);
        c->StartTransaction();
        RegistrarMarca(c.get(), gravada);
        c->Commit();
        c->StartTransaction();
        RegistrarMarca(c.get(), desfeita);
        c->Rollback();
        c->ExecuteDirect(QStringLiteral("INSERT INTO TB_GRAVACAO VALUES ('velha', CURRENT_TIMESTAMP - 8)"));
        c->ExecuteDirect(QStringLiteral("INSERT INTO TB_GRAVACAO VALUES ('recente', CURRENT_TIMESTAMP - 1)"));

        QCOMPARE(ConferirMarca(c.get(), desfeita), DesfechoGravacao::NaoGravada);
        QCOMPARE(ConferirMarca(c.get(), gravada), DesfechoGravacao::Gravada);
        QCOMPARE(LinhasDe(c.get(), QStringLiteral("SELECT TRIM(DS_MARCA) FROM TB_GRAVACAO")), QStringLiteral("recente"));
        QCOMPARE(ConferirMarca(c.get(), gravada), DesfechoGravacao::NaoGravada);
    }
};

QTEST_GUILESS_MAIN(TestMarcaGravacao)
#include "test_marca_gravacao.moc"
