#include "maintenance/uImportacao.h"
#include "tests/maintenance/ApoioManutencao.h"
#include "tests/support/GeradorBancoAnterior.h"

#include <QFile>
#include <QTest>

using namespace tavu;
using teste::AmbienteManutencao;

// The activity log of an import, line for line, against a copy kept from a known-good run: the
// log is what support reads back when a restore went wrong, so a faster import may not change a
// character of it. Set TAVU_REGRAVAR_LOG=1 to write the copies again after a deliberate change.
class TestImportacaoLog : public QObject
{
    Q_OBJECT

    static QString Fixture(const QString &nome)
    {
        return QStringLiteral(TAVU_SOURCE_DIR "/tests/maintenance/fixtures/") + nome;
    }

private slots:
    void logIgualAoGuardado_data()
    {
        QTest::addColumn<QString>("estrutura");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("1.1.3") << "1.1.3" << "log_importacao_113.txt";
        QTest::newRow("1.0.0") << "1.0.0" << "log_importacao_100.txt";
    }
    // Quotes, accents, empty texts, decimals, dates and timestamps, keys drawn and translated, and
    // an owner whose company is not in the file (skipped, counted in the log).
    void logIgualAoGuardado()
    {
        QFETCH(QString, estrutura);
        QFETCH(QString, fixture);
        AmbienteManutencao amb;
        amb.geral->scGeral->ExecuteDirect(QStringLiteral("SET GENERATOR SEQ_TB_EMPRESA TO 500"));
        amb.geral->scGeral->ExecuteDirect(QStringLiteral("SET GENERATOR SEQ_TB_PROPRIETARIO TO 700"));

        teste::BancoAnterior b;
        b.estrutura = estrutura;
        b.empresas = 12;
        b.primeiraEmpresa = 40;
        b.primeiroProprietario = 90;
        const QString arquivo = teste::CriarBancoAnterior(amb.Caminho(QStringLiteral("ANTIGO.FDB")), b);
        teste::ExecutarIsql(arquivo, QStringLiteral(
            "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, "
            "DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, "
            "NM_CIDADE_PROP, UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO) VALUES (9, 99, 'SEM EMPRESA', '1', 'R', '1', "
            "'B', '1', '1', 'C', 'SP', 'a@b.c');"));

        const int antes = teste::LinhasLogHoje().size();
        TImportacaoDados imp;
        QVERIFY(imp.Executar(arquivo));
        QStringList linhas = teste::LinhasLogHoje().mid(antes);
        // The folder of the run is the only thing that differs between runs.
        for (QString &l : linhas)
            l.replace(amb.Pasta(), QStringLiteral("<PASTA>"));
        QVERIFY(linhas.size() > 12 * 8);

        // And the rows as stored, so that the same log cannot hide other rows.
        linhas << QStringLiteral("-- linhas gravadas");
        for (const char *sql : {"SELECT * FROM TB_EMPRESA ORDER BY ID_EMPRESA",
                                "SELECT * FROM TB_EMPRESA_ATUACAO ORDER BY ID_EMPRESA, ID_ATUACAO",
                                "SELECT * FROM TB_EMPRESA_CNAE ORDER BY ID_EMPRESA, ID_CNAE",
                                "SELECT * FROM TB_PROPRIETARIO ORDER BY ID_PROPRIETARIO"}) {
            for (const QVariantList &r : amb.Linhas(QLatin1String(sql))) {
                QStringList valores;
                for (const QVariant &v : r)
                    valores << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                linhas << valores.join(QLatin1Char('|'));
            }
        }

        QFile f(Fixture(fixture));
        if (qEnvironmentVariableIsSet("TAVU_REGRAVAR_LOG")) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(linhas.join(QLatin1Char('\n')).toUtf8() + '\n');
            return;
        }
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QStringList guardadas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!guardadas.isEmpty() && guardadas.last().isEmpty())
            guardadas.removeLast();
        for (int i = 0; i < qMin(linhas.size(), guardadas.size()); ++i)
            QCOMPARE(linhas[i], guardadas[i]);
        QCOMPARE(linhas.size(), guardadas.size());
    }
};

QTEST_MAIN(TestImportacaoLog)
#include "test_importacao_log.moc"
