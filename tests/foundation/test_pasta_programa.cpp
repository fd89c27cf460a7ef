/*
 * Tests where the program keeps its writable folder and how it is filled.
 * TArquivosEntregues::DoExecutavel derives the data folder from the executable's folder,
 * /usr/lib/tavu giving /usr/share/tavu. EscolherPastaPrograma picks the folder from where TAVU.FDB
 * is found, XDG_DATA_HOME or $HOME, and a machine Config.ini. PrepararPastaPrograma copies the
 * delivered files in, with owner-only or group permissions. init points HOME into the test's
 * temporary folder and clears XDG_DATA_HOME; cleanup removes what each test made.
 */
#include "foundation/PastaPrograma.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;

class TestPastaPrograma : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Caminho(const QString &relativo) const { return m_dir.filePath(relativo); }

    // Creates the parent folders first. QVERIFY in a void helper returns only from the helper, so
    // the calling test records the failure and goes on.
    static void Gravar(const QString &arquivo, const QByteArray &texto)
    {
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).absolutePath()));
        QFile f(arquivo);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(arquivo));
        f.write(texto);
    }
    static QByteArray Ler(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // Packs the nine permission bits in rwx order, owner then group then other, so the result
    // compares with octal literals: read and write for the owner only gives binary 110000000,
    // which is 0600.
    static int Modo(const QString &caminho)
    {
        const QFileDevice::Permissions p = QFileInfo(caminho).permissions();
        int modo = 0;
        const QFileDevice::Permission bits[] = {QFileDevice::ReadUser,  QFileDevice::WriteUser,  QFileDevice::ExeUser,
                                                QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                                QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
        for (QFileDevice::Permission b : bits)
            modo = modo * 2 + (p.testFlag(b) ? 1 : 0);
        return modo;
    }

    // An installed layout in a temporary folder: usr/lib/tavu and usr/share/tavu.
    TArquivosEntregues Entregar(const QByteArray &banco, const QByteArray &motor, const QByteArray &exemplo)
    {
        // DoExecutavel on the temporary usr/lib/tavu puts the data folder under usr/share/tavu in
        // the same tree, as in an installed layout.
        const TArquivosEntregues e = TArquivosEntregues::DoExecutavel(Caminho(QStringLiteral("usr/lib/tavu")));
        Gravar(e.pastaExecutavel + QStringLiteral("/tavu"), "executável");
        Gravar(e.pastaExecutavel + QStringLiteral("/firebird.conf"), "TempDirectories = $DIRtmp\n");
        Gravar(e.pastaExecutavel + QStringLiteral("/intl/libfbintl.so"), motor);
        Gravar(e.pastaExecutavel + QStringLiteral("/intl/fbintl.conf"), "intl_module = fbintl {}\n");
        Gravar(e.pastaDados + QStringLiteral("/TAVU.FDB"), banco);
        Gravar(e.pastaDados + QStringLiteral("/Config.ini.exemplo"), exemplo);
        return e;
    }

private slots:
    void init()
    {
        // HOME points into the test's folder, so the default user folder is created there.
        // XDG_DATA_HOME is unset, so only the rows that set it use it.
        qputenv("HOME", QFile::encodeName(Caminho(QStringLiteral("casa"))));
        qunsetenv("XDG_DATA_HOME");
    }
    void cleanup()
    {
        // Clears the program folder that pastaCompartilhadaDoGrupo sets, so it does not carry into
        // later tests.
        os::DefinirPastaPrograma(QString());
        QDir(Caminho(QStringLiteral("casa"))).removeRecursively();
        QDir(Caminho(QStringLiteral("usr"))).removeRecursively();
    }

    void entreguesAoLadoDoExecutavel()
    {
        const TArquivosEntregues e = TArquivosEntregues::DoExecutavel(QStringLiteral("/usr/lib/tavu"));
        QCOMPARE(e.pastaExecutavel, QStringLiteral("/usr/lib/tavu"));
        QCOMPARE(e.pastaDados, QStringLiteral("/usr/share/tavu"));
    }

    // {casa} is $HOME, {tmp} the test's folder.
    void escolha_data()
    {
        QTest::addColumn<bool>("bancoNoExecutavel");
        QTest::addColumn<bool>("bancoEntregue");
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QByteArray>("maquina");
        QTest::addColumn<QString>("esperada");
        QTest::addColumn<bool>("compartilhada");
        const QString doUsuario = QStringLiteral("{casa}/.local/share/TAVU");
        // In rows with an empty expected folder, the executable's folder is used.
        QTest::newRow("build tree: the executable's folder, as always") << true << true << QString() << QByteArray() << QString() << false;
        QTest::newRow("copied folder, nothing delivered") << true << false << QString() << QByteArray() << QString() << false;
        QTest::newRow("nothing anywhere: the executable's folder") << false << false << QString() << QByteArray() << QString() << false;
        QTest::newRow("installed") << false << true << QString() << QByteArray() << doUsuario << false;
        QTest::newRow("installed, XDG_DATA_HOME") << false << true << QStringLiteral("{tmp}/dados/") << QByteArray()
                                                 << QStringLiteral("{tmp}/dados/TAVU") << false;
        // A relative XDG_DATA_HOME is ignored, and the $HOME default applies.
        QTest::newRow("installed, relative XDG_DATA_HOME ignored") << false << true << QStringLiteral("dados") << QByteArray()
                                                                  << doUsuario << false;
        // The section and key match without regard to case, and the spaces and trailing slash
        // around the value are dropped, so this settings file gives /srv/tavu, marked as shared;
        // XDG_DATA_HOME is then not used.
        QTest::newRow("installed, machine names a shared folder")
            << false << true << QStringLiteral("{tmp}/dados") << QByteArray("; escritório\n[config]\n pastaprograma = /srv/tavu/ \n")
            << QStringLiteral("/srv/tavu") << true;
        // PastaPrograma under another section does not count, so the user folder under $HOME is
        // chosen.
        QTest::newRow("installed, machine settings without the folder")
            << false << true << QString() << QByteArray("[Config]\nUsaLogin=Sim\n[Outra]\nPastaPrograma=/srv/x\n") << doUsuario << false;
    }
    void escolha()
    {
        QFETCH(bool, bancoNoExecutavel);
        QFETCH(bool, bancoEntregue);
        QFETCH(QString, xdg);
        QFETCH(QByteArray, maquina);
        QFETCH(QString, esperada);
        QFETCH(bool, compartilhada);
        // Replaces the placeholders with the real $HOME and temporary folder, for both
        // XDG_DATA_HOME and the expected result.
        const auto expandir = [&](QString s) {
            return s.replace(QStringLiteral("{casa}"), Caminho(QStringLiteral("casa"))).replace(QStringLiteral("{tmp}"), m_dir.path());
        };
        TArquivosEntregues e = Entregar("banco", "motor", "exemplo");
        if (bancoNoExecutavel)
            Gravar(e.pastaExecutavel + QStringLiteral("/TAVU.FDB"), "banco local");
        // Removing the delivered database leaves only the copy beside the executable, if any, to
        // decide the choice.
        if (!bancoEntregue)
            QVERIFY(QFile::remove(e.pastaDados + QStringLiteral("/TAVU.FDB")));
        if (!xdg.isNull())
            qputenv("XDG_DATA_HOME", QFile::encodeName(expandir(xdg)));
        const QString config = Caminho(QStringLiteral("usr/etc/Config.ini"));
        if (!maquina.isNull())
            Gravar(config, maquina);

        const TPastaPrograma p = EscolherPastaPrograma(e, config);
        QCOMPARE(p.pasta, expandir(esperada));
        QCOMPARE(p.compartilhada, compartilhada);
    }

    // First start: the folder (and the ones above it) made for the user alone, the delivered files
    // copied in; later starts keep the user's database and engine settings, and take the new
    // sample settings and character-set module of an upgrade.
    void primeiraExecucaoEAtualizacao()
    {
        const TArquivosEntregues e = Entregar("banco entregue", "motor 3.0.11", "exemplo 1");
        const QString pasta = Caminho(QStringLiteral("casa/.local/share/TAVU"));
        PrepararPastaPrograma(pasta, e);

        QCOMPARE(Ler(pasta + QStringLiteral("/TAVU.FDB")), QByteArray("banco entregue"));
        QCOMPARE(Ler(pasta + QStringLiteral("/firebird.conf")), QByteArray("TempDirectories = $DIRtmp\n"));
        QCOMPARE(Ler(pasta + QStringLiteral("/intl/libfbintl.so")), QByteArray("motor 3.0.11"));
        QCOMPARE(Ler(pasta + QStringLiteral("/intl/fbintl.conf")), QByteArray("intl_module = fbintl {}\n"));
        QCOMPARE(Ler(pasta + QStringLiteral("/Config.ini.exemplo")), QByteArray("exemplo 1"));
        QVERIFY(QFileInfo(pasta + QStringLiteral("/tmp")).isDir());
        // The program folder is made for its owner alone (0700), and the files copied in likewise
        // (0600).
        QCOMPARE(Modo(pasta), 0700);
        QCOMPARE(Modo(pasta + QStringLiteral("/TAVU.FDB")), 0600);
        QCOMPARE(Modo(pasta + QStringLiteral("/firebird.conf")), 0600);
        // The sample is copied only as Config.ini.exemplo; no Config.ini is made from it.
        QVERIFY(!QFileInfo::exists(pasta + QStringLiteral("/Config.ini")));
        // No leftover files ending in ~, hidden ones included.
        QCOMPARE(QDir(pasta).entryList(QStringList{QStringLiteral("*~")}, QDir::Files | QDir::Hidden), QStringList());

        Gravar(pasta + QStringLiteral("/TAVU.FDB"), "declarações do usuário");
        Gravar(pasta + QStringLiteral("/firebird.conf"), "TempDirectories = /home/u/TAVU/tmp\n");
        Gravar(pasta + QStringLiteral("/Config.ini"), "[Config]\nUsaLogin=Sim\n");
        // Rewrites the delivered files at the same paths, so e now points at the new versions.
        Entregar("banco da versão nova", "motor 3.0.12", "exemplo 2");
        PrepararPastaPrograma(pasta, e);

        // The user's database, engine settings and Config.ini survive the second
        // PrepararPastaPrograma. The character-set module and the sample are replaced by the new
        // delivery.
        QCOMPARE(Ler(pasta + QStringLiteral("/TAVU.FDB")), QByteArray("declarações do usuário"));
        QCOMPARE(Ler(pasta + QStringLiteral("/firebird.conf")), QByteArray("TempDirectories = /home/u/TAVU/tmp\n"));
        QCOMPARE(Ler(pasta + QStringLiteral("/Config.ini")), QByteArray("[Config]\nUsaLogin=Sim\n"));
        QCOMPARE(Ler(pasta + QStringLiteral("/intl/libfbintl.so")), QByteArray("motor 3.0.12"));
        QCOMPARE(Ler(pasta + QStringLiteral("/Config.ini.exemplo")), QByteArray("exemplo 2"));
    }

    // In a folder shared by a group, what holds people's data is the group's as well.
    void pastaCompartilhadaDoGrupo()
    {
        const TArquivosEntregues e = Entregar("banco entregue", "motor", "exemplo");
        const QString pasta = Caminho(QStringLiteral("casa/escritorio"));
        // Marking the folder as shared makes PrepararPastaPrograma give the database group read
        // and write (0660).
        os::DefinirPastaPrograma(pasta, true);
        PrepararPastaPrograma(pasta, e);
        QCOMPARE(Modo(pasta + QStringLiteral("/TAVU.FDB")), 0660);
        QCOMPARE(os::PastaPrograma(), pasta);
        // The reserved folder keeps group execute, so group members can enter it.
        QCOMPARE(os::PermissoesPastaReservada() & QFileDevice::ExeGroup, QFileDevice::ExeGroup);

        os::DefinirPastaPrograma(pasta, false);
        // Once the folder is no longer shared, reserved files go back to owner read and write
        // only.
        QCOMPARE(os::PermissoesReservadas(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A path under a regular file can never become a folder. The thrown ErroES must name it with
    // native separators.
    void pastaImpossivelNomeada()
    {
        const TArquivosEntregues e = Entregar("banco", "motor", "exemplo");
        Gravar(Caminho(QStringLiteral("casa/arquivo")), "não é pasta");
        const QString pasta = Caminho(QStringLiteral("casa/arquivo/TAVU"));
        try {
            PrepararPastaPrograma(pasta, e);
            QFAIL("a pasta dentro de um arquivo foi aceita");
        } catch (const ErroES &erro) {
            QVERIFY2(erro.Mensagem().contains(QDir::toNativeSeparators(pasta)), qPrintable(erro.Mensagem()));
        }
    }
};

QTEST_GUILESS_MAIN(TestPastaPrograma)
#include "test_pasta_programa.moc"
