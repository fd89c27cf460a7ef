/*
 * Tests the directory login helpers against a local slapd started once for the whole class. The
 * helpers covered are DN value escaping, building the bind name from a template and a user,
 * turning an address into a URL, and Bind itself. Bind runs over ldaps and over ldap with
 * StartTLS, with right and wrong passwords. It is also checked to refuse an empty password, a
 * certificate from another authority, URLs without TLS, and a closed or silent server. Each bind
 * case builds its name with MontarNomeBind, as a login would.
 */
#include "platform/directory/Diretorio.h"
#include "tests/support/Slapd.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu::directory;
using tavu::teste::Slapd;

class TestDirectory : public QObject
{
    Q_OBJECT

private:
    // Started in initTestCase with two accounts. Its URLs and CA file are used by every bind test.
    Slapd m_slapd;
    QString DnMaria() const { return QStringLiteral("uid=maria,ou=people,dc=tavu,dc=test"); }

private slots:
    void initTestCase()
    {
        QVERIFY2(Slapd::Disponivel(), "slapd, slapadd and openssl must be installed");
        // jo,ao contains a comma, so binding as that user only works if the uid is escaped. Erro()
        // supplies the reason when the start fails.
        QVERIFY2(m_slapd.Iniciar({{QStringLiteral("maria"), QStringLiteral("Segredo#1")},
                                  {QStringLiteral("jo,ao"), QStringLiteral("outra senha")}}),
                 qPrintable(m_slapd.Erro()));
    }

    void escaparValorDN_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("plain") << "maria" << "maria";
        QTest::newRow("accents kept") << "joão" << "joão";
        // Comma and equals sign are escaped, so the value cannot add a second RDN such as
        // ou=admins.
        QTest::newRow("comma") << "maria,ou=admins" << "maria\\,ou\\=admins";
        QTest::newRow("specials") << "a+b\"c;d<e>f\\g" << "a\\+b\\\"c\\;d\\<e\\>f\\\\g";
        // Only the first character is escaped here: the leading space gets a backslash, and the #
        // after it does not.
        QTest::newRow("leading blank and hash") << " #x" << "\\ #x";
        // A leading # is escaped, while the # at the end is kept.
        QTest::newRow("leading hash") << "#x#" << "\\#x#";
        // A space at the end is escaped; the inner-blank row shows a space in the middle is not.
        QTest::newRow("trailing blank") << "x " << "x\\ ";
        QTest::newRow("inner blank") << "a b" << "a b";
        // Control characters become a backslash and two hex digits: newline gives \0A and NUL
        // gives \00. The size 5 keeps the NUL in the input.
        QTest::newRow("control chars") << QString::fromUtf8("a\nb\0c", 5) << "a\\0Ab\\00c";
    }
    void escaparValorDN()
    {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QCOMPARE(EscaparValorDN(valor), esperado);
    }

    void montarNomeBind_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("esperado");  // empty: refused
        const QString dn = Slapd::ModeloDN();
        QTest::newRow("dn") << dn << "maria" << "uid=maria,ou=people,dc=tavu,dc=test";
        // The user is escaped before going into the DN template, so x,ou=admins stays a single uid
        // value.
        QTest::newRow("dn injection escaped")
            << dn << "x,ou=admins" << "uid=x\\,ou\\=admins,ou=people,dc=tavu,dc=test";
        QTest::newRow("upn") << "{usuario}@prefeitura.local" << "maria" << "maria@prefeitura.local";
        // In a UPN template, a user that carries its own domain is refused.
        QTest::newRow("upn second domain refused") << "{usuario}@prefeitura.local" << "x@outro.local" << "";
        QTest::newRow("down-level") << "PREFEITURA\\{usuario}" << "maria" << "PREFEITURA\\maria";
        // In a down-level template, a user containing a backslash is refused.
        QTest::newRow("down-level backslash refused") << "PREFEITURA\\{usuario}" << "OUTRO\\x" << "";
        QTest::newRow("upn wildcard refused") << "{usuario}@prefeitura.local" << "ma*" << "";
        QTest::newRow("upn control refused") << "{usuario}@prefeitura.local" << "ma\nria" << "";
        QTest::newRow("empty user") << dn << "" << "";
        // A template without {usuario} is refused, since every user would get the same fixed name.
        QTest::newRow("no placeholder") << "cn=fixo,dc=tavu,dc=test" << "maria" << "";
    }
    void montarNomeBind()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, usuario);
        QFETCH(QString, esperado);
        const auto nome = MontarNomeBind(modelo, usuario);
        // A refused name, nullopt, is compared as an empty string, matching the empty esperado of
        // the refused rows.
        QCOMPARE(nome.value_or(QString()), esperado);
    }

    void urlDiretorio_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("bare host") << "dc1.prefeitura.local" << "ldaps://dc1.prefeitura.local/";
        QTest::newRow("host and port") << " dc1:3269 " << "ldaps://dc1:3269/";
        QTest::newRow("ldap kept") << "ldap://dc1/" << "ldap://dc1/";
        QTest::newRow("empty") << "" << "";
    }
    void urlDiretorio()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, esperado);
        QCOMPARE(UrlDiretorio(endereco), esperado);
    }

    // Both transports, right and wrong credentials, a user whose uid needs escaping.
    void bind_data()
    {
        QTest::addColumn<bool>("startTls");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("recusadas");
        // Each transport gets the same three cases, and the prefix keeps their row names distinct.
        for (const bool startTls : {false, true}) {
            const char *t = startTls ? "starttls " : "ldaps ";
            QTest::newRow(QByteArray(t).append("right").constData()) << startTls << "maria" << "Segredo#1" << true << false;
            // The password differs only in letter case, and that is reported as refused
            // credentials.
            QTest::newRow(QByteArray(t).append("case differs").constData())
                << startTls << "maria" << "segredo#1" << false << true;
            QTest::newRow(QByteArray(t).append("unknown user").constData())
                << startTls << "jose" << "Segredo#1" << false << true;
        }
        // The escaped-uid rows run over ldaps only.
        QTest::newRow("escaped uid") << false << "jo,ao" << "outra senha" << true << false;
        QTest::newRow("escaped uid wrong") << false << "jo,ao" << "Segredo#1" << false << true;
    }
    void bind()
    {
        QFETCH(bool, startTls);
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(bool, ok);
        QFETCH(bool, recusadas);
        // The name is built here as at login, so the escaped-uid rows test escaping and bind
        // together.
        const auto nome = MontarNomeBind(Slapd::ModeloDN(), usuario);
        QVERIFY(nome);
        const ResultadoBind r =
            Bind(startTls ? m_slapd.UrlLdap() : m_slapd.UrlLdaps(), *nome, senha, m_slapd.ArquivoCA(), 5000);
        // The message must be empty exactly when the bind succeeds.
        QVERIFY2(r.ok == ok, qPrintable(r.mensagem));
        QCOMPARE(r.credenciaisRecusadas, recusadas);
        QCOMPARE(r.mensagem.isEmpty(), ok);
        // The message must never contain the password, whatever the outcome.
        QVERIFY(!r.mensagem.contains(senha));
    }

    void emptyPasswordNeverSent()
    {
        // The server would treat it as an unauthenticated bind; we refuse before connecting.
        const ResultadoBind r = Bind(m_slapd.UrlLdaps(), DnMaria(), QString(), m_slapd.ArquivoCA(), 5000);
        QVERIFY(!r.ok);
        QVERIFY(!r.credenciaisRecusadas);
        QVERIFY2(r.mensagem.contains(QStringLiteral("vazi")), qPrintable(r.mensagem));
    }

    void certificateOfAnotherAuthorityRefused()
    {
        // The certificate comes from another authority, so the server cannot be verified on either
        // transport. The failure must not be reported as refused credentials.
        QTemporaryDir outra;
        QString erro;
        QVERIFY2(Slapd::GerarCertificado(outra.path(), QStringLiteral("outra"), &erro), qPrintable(erro));
        for (const QString &url : {m_slapd.UrlLdaps(), m_slapd.UrlLdap()}) {
            const ResultadoBind r =
                Bind(url, DnMaria(), QStringLiteral("Segredo#1"), outra.filePath(QStringLiteral("outra.pem")), 5000);
            QVERIFY2(!r.ok, qPrintable(url));
            QVERIFY(!r.credenciaisRecusadas);
        }
    }

    void schemesWithoutTlsRefused_data()
    {
        QTest::addColumn<QString>("url");
        // An ldapi socket URL, an address without a scheme, and an empty string all lack TLS. Each
        // must fail with a message.
        QTest::newRow("ldapi") << "ldapi://%2Frun%2Fslapd%2Fldapi/";
        QTest::newRow("no scheme") << "127.0.0.1";
        QTest::newRow("empty") << "";
    }
    void schemesWithoutTlsRefused()
    {
        QFETCH(QString, url);
        const ResultadoBind r = Bind(url, DnMaria(), QStringLiteral("Segredo#1"), m_slapd.ArquivoCA(), 5000);
        QVERIFY(!r.ok);
        QVERIFY(!r.mensagem.isEmpty());
    }

    // A closed port, and a port that accepts but never answers: the limit ends the wait.
    void directoryDownFails_data()
    {
        QTest::addColumn<bool>("silencioso");
        QTest::addColumn<bool>("startTls");
        QTest::newRow("closed port") << false << false;
        QTest::newRow("silent ldaps") << true << false;
        QTest::newRow("silent starttls") << true << true;
    }
    void directoryDownFails()
    {
        QFETCH(bool, silencioso);
        QFETCH(bool, startTls);
        tavu::teste::PortaMuda muda;
        // The silent row uses muda's port, and the closed-port row uses the one from PortaLivre.
        // porta > 0 rejects a case where no port was obtained.
        const int porta = silencioso ? muda.Porta() : tavu::teste::PortaLivre();
        QVERIFY(porta > 0);
        const QString url = QStringLiteral("%1://127.0.0.1:%2/").arg(startTls ? "ldap" : "ldaps").arg(porta);
        QElapsedTimer relogio;
        relogio.start();
        // The limit here is 500 ms instead of the 5000 used elsewhere, so the silent cases finish
        // quickly.
        const ResultadoBind r = Bind(url, DnMaria(), QStringLiteral("Segredo#1"), m_slapd.ArquivoCA(), 500);
        QVERIFY(!r.ok);
        QVERIFY(!r.credenciaisRecusadas);
        // Only the silent server must name the time limit. A closed port may fail with another
        // message.
        if (silencioso)
            QVERIFY2(r.mensagem.contains(QStringLiteral("tempo limite")), qPrintable(r.mensagem));
        // Without the limit a silent server keeps the caller waiting indefinitely.
        QVERIFY2(relogio.elapsed() < 20000, qPrintable(QString::number(relogio.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestDirectory)
#include "test_directory.moc"
