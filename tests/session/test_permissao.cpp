// Rights per screen, read from the access-control tables of a copy of the delivered database.
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "foundation/uDMGeral.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "session/uPermissao.h"
#include "session/uSuperClassePrincipal.h"
#include "tests/session/AmbienteSessao.h"

using namespace tavu;

namespace {

// Each show of TdfmListaDireitos appends one three-letter string here, rights in the order I, A,
// E, with 'S' for granted and '-' for refused; duasListasEmSeguida clears it and then compares the
// whole sequence.
QStringList g_direitosVistos;

// A list screen that asks for its rights when it opens, as the list base does.
class TdfmListaDireitos : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    // The rights are asked while the dialog is being shown, so they are checked against whatever
    // CD_TELA the session holds at that moment, which is the screen just opened from the menu.
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        QString d;
        for (const char *letra : {"I", "A", "E"})
            d += TemPermissao(QString::fromLatin1(letra)) ? QLatin1Char('S') : QLatin1Char('-');
        g_direitosVistos << d;
        // Rejecting through a zero-delay timer lets the modal loop start first, so the call that
        // opened the dialog returns once it closes itself.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

}  // namespace

// initTestCase inserts rows into the database copy once, and every test reads them. Tests that
// change a row put it back before they end, so the test functions can run in any order.
class TestePermissao : public QObject
{
    Q_OBJECT

    teste::AmbienteSessao m_amb;

    // Runs one statement on the general connection without reading a result.
    void Sql(const QString &sql) { m_amb.DM()->scGeral->ExecuteDirect(sql); }

    // Builds the same I, A, E string as the list screen. For example, user 3 on screen 902 reaches
    // functionality 3 with flags N, S, S, which gives "-SS".
    QString Direitos()
    {
        QString d;
        for (const char *letra : {"I", "A", "E"})
            d += TemPermissao(QString::fromLatin1(letra)) ? QLatin1Char('S') : QLatin1Char('-');
        return d;
    }

    // Sets only the user and the screen. The module stays 1, as set in initTestCase.
    void Sessao(int usuario, int tela)
    {
        m_amb.DM()->Sessao.CD_USUARIO = usuario;
        m_amb.DM()->Sessao.CD_TELA = tela;
    }

private slots:
    void initTestCase()
    {
        m_amb.Preparar();
        // Module 1 matches the CD_MODULO of every menu and screen row inserted below. The query
        // filters on T.CD_MODULO, as textoDaConsulta shows.
        m_amb.DM()->Sessao.CD_MODULO = 1;
        m_amb.DM()->Sessao.ExecutavelModulo = QStringLiteral("TAVU");

        // User 2 has no profile. User 3 holds profile 3, whose functionalities cover two list
        // screens with different flags; screen 903 is covered by nothing.
        Sql("INSERT INTO TB_USUARIO (CD_USUARIO, NM_LOGIN, NM_USUARIO) VALUES (2, 'SEMPERFIL', 'Sem Perfil')");
        Sql("INSERT INTO TB_USUARIO (CD_USUARIO, NM_LOGIN, NM_USUARIO) VALUES (3, 'OPERADOR', 'Operador')");
        Sql("INSERT INTO tb_perfil (CD_PERFIL, NM_PERFIL) VALUES (3, 'Operador')");
        Sql("INSERT INTO tb_usuario_perfil (CD_USUARIO, CD_PERFIL) VALUES (3, 3)");
        // The screen and link rows below carry CD_MENU, so their menu rows are inserted first.
        Sql("INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, NV_MENU) VALUES (901, 1, 'Lista A', '09.01')");
        Sql("INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, NV_MENU) VALUES (902, 1, 'Lista B', '09.02')");
        Sql("INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, NV_MENU) VALUES (903, 1, 'Lista C', '09.03')");
        // All three screens name the same form, so opening any of them creates the
        // TdfmListaDireitos dialog registered at the end of this setup.
        Sql("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (901, 901, 1, 'dfmListaDireitos')");
        Sql("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (902, 902, 1, 'dfmListaDireitos')");
        Sql("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (903, 903, 1, 'dfmListaDireitos')");
        // Functionality 2 grants only insert and is linked to screen 901. Functionality 3 grants
        // edit and delete and is linked to 902.
        Sql("INSERT INTO tb_funcionalidade (CD_FUNCIONALIDADE, NM_FUNCIONALIDADE, TP_INSERT, TP_EDICAO, TP_EXCLUSAO) "
            "VALUES (2, 'Inclui em A', 'S', 'N', 'N')");
        Sql("INSERT INTO tb_funcionalidade (CD_FUNCIONALIDADE, NM_FUNCIONALIDADE, TP_INSERT, TP_EDICAO, TP_EXCLUSAO) "
            "VALUES (3, 'Altera e exclui em B', 'N', 'S', 'S')");
        Sql("INSERT INTO tb_funcionalidade_tela (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) VALUES (2, 901, 901, 1)");
        Sql("INSERT INTO tb_funcionalidade_tela (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) VALUES (3, 902, 902, 1)");
        Sql("INSERT INTO tb_perfil_funcionalidade (CD_PERFIL, CD_FUNCIONALIDADE) VALUES (3, 2)");
        Sql("INSERT INTO tb_perfil_funcionalidade (CD_PERFIL, CD_FUNCIONALIDADE) VALUES (3, 3)");

        // Without this registration, opening 901 or 902 from the menu would find no class to
        // create.
        ui::RegistrarClasse<TdfmListaDireitos>(QStringLiteral("TdfmListaDireitos"));
    }

    void cleanupTestCase()
    {
        m_amb.Encerrar();
    }

    void direitos_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<int>("tela");
        QTest::addColumn<QString>("esperado");
        // User 1 and screen 17 come from the delivered rows, not from this setup.
        QTest::newRow("administrador na lista") << 1 << 17 << "SSS";
        QTest::newRow("usuario sem perfil") << 2 << 17 << "---";
        QTest::newRow("usuario inexistente") << 99 << 17 << "---";
        // Screen 17 exists, but none of profile 3's functionalities is linked to it.
        QTest::newRow("tela de outro perfil") << 3 << 17 << "---";
        QTest::newRow("tela sem funcionalidade") << 3 << 903 << "---";
        QTest::newRow("so inclusao") << 3 << 901 << "S--";
        QTest::newRow("alteracao e exclusao") << 3 << 902 << "-SS";
        // Screen code 0 has no TB_TELA row, so even the administrator gets nothing.
        QTest::newRow("nenhuma tela aberta") << 1 << 0 << "---";
    }
    void direitos()
    {
        QFETCH(int, usuario);
        QFETCH(int, tela);
        QFETCH(QString, esperado);
        Sessao(usuario, tela);
        QCOMPARE(Direitos(), esperado);
    }

    // Only "S" grants; the flags are read on every call, nothing is kept between calls.
    void somenteSConcede_data()
    {
        // The value is spliced into the UPDATE as it stands, so the quotes belong to the data and
        // NULL stays unquoted.
        QTest::addColumn<QString>("flag");  // SQL literal
        QTest::addColumn<bool>("concede");
        QTest::newRow("S") << "'S'" << true;
        // The test expects a lowercase 's' to be refused.
        QTest::newRow("s minusculo") << "'s'" << false;
        QTest::newRow("N") << "'N'" << false;
        QTest::newRow("nulo") << "NULL" << false;
        QTest::newRow("vazio") << "''" << false;
        QTest::newRow("outra letra") << "'X'" << false;
    }
    void somenteSConcede()
    {
        QFETCH(QString, flag);
        QFETCH(bool, concede);
        Sessao(3, 901);
        // The baseline is checked before the UPDATE, so an answer kept from an earlier call would
        // show up as a mismatch after it.
        QCOMPARE(Direitos(), QStringLiteral("S--"));
        // QString::arg replaces every %1, so this one call sets all three columns to the same
        // literal.
        Sql(QStringLiteral("UPDATE tb_funcionalidade SET TP_INSERT = %1, TP_EDICAO = %1, TP_EXCLUSAO = %1 "
                           "WHERE CD_FUNCIONALIDADE = 2")
                .arg(flag));
        QCOMPARE(Direitos(), concede ? QStringLiteral("SSS") : QStringLiteral("---"));
        // Puts back the flags from initTestCase, S, N, N, which the other tests expect.
        Sql("UPDATE tb_funcionalidade SET TP_INSERT = 'S', TP_EDICAO = 'N', TP_EXCLUSAO = 'N' WHERE CD_FUNCIONALIDADE = 2");
    }

    // Screen code 0 is refused only because no screen row 0 exists.
    void telaZeroComLinha()
    {
        Sessao(1, 0);
        QVERIFY(!TemPermissao(QStringLiteral("I")));
        Sql("INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (0, 903, 1, 'dfmListaDireitos')");
        // Functionality 1 comes from the delivered rows. Linking it to a screen row 0 is enough to
        // make code 0 grant insert to user 1.
        Sql("INSERT INTO tb_funcionalidade_tela (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) VALUES (1, 0, 903, 1)");
        QVERIFY(TemPermissao(QStringLiteral("I")));
        // The link row is deleted before its screen row, the reverse of the order in which they
        // were inserted.
        Sql("DELETE FROM tb_funcionalidade_tela WHERE CD_TELA = 0");
        Sql("DELETE FROM TB_TELA WHERE CD_TELA = 0");
    }

    void letraDesconhecida()
    {
        // The administrator has a matching row, so asking for a letter that is not a selected
        // column makes the field lookup throw Erro.
        Sessao(1, 17);
        try {
            TemPermissao(QStringLiteral("X"));
            QFAIL("an unknown right was answered");
        } catch (const Erro &e) {
            QCOMPARE(e.Mensagem(), QStringLiteral("Field 'X' not found"));
        }
        // Without a row there is no field to miss.
        Sessao(2, 17);
        // User 2 gets no row at all, so the same letter yields false instead of throwing.
        QVERIFY(!TemPermissao(QStringLiteral("X")));
    }

    // The rights follow the screen opened last from the menu, one list after the other.
    void duasListasEmSeguida()
    {
        // The screen starts at 0. Each AbrirTelaMenu call is expected to set CD_TELA before the
        // dialog asks for its rights.
        Sessao(3, 0);
        // Records any message box, so the final check proves that no error was shown along the
        // way.
        ui::RoteiroMensagens roteiro;
        TdfmSuperClassePrincipal f;
        f.FormCreate();
        g_direitosVistos.clear();
        // Each call shows the modal list, which records its rights and then rejects itself: 901
        // gives "S--", 902 gives "-SS", and 901 again gives "S--".
        f.AbrirTelaMenu(901);
        f.AbrirTelaMenu(902);
        f.AbrirTelaMenu(901);
        QCOMPARE(g_direitosVistos, (QStringList{"S--", "-SS", "S--"}));
        QCOMPARE(m_amb.DM()->Sessao.CD_TELA, 901);
        QVERIFY(roteiro.Mostradas().isEmpty());
    }

    void textoDaConsulta()
    {
        // The arguments are user, module and screen, in that order. They reappear in the last four
        // lines as 3, 1 and 902.
        const QStringList sql = SQLPermissao(3, 1, 902);
        QCOMPARE(sql.size(), 13);
        // The first nine lines are padded to the same width of 63 characters. Only the four
        // conditions that carry values are left unpadded.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(sql[i].size(), 63);
        QCOMPARE(sql[0].trimmed(), QStringLiteral("SELECT F.TP_EDICAO AS A, F.TP_EXCLUSAO AS E, F.TP_INSERT AS I"));
        // The FT.CD_TELA condition keeps its trailing space, and the comparison depends on it.
        QCOMPARE(sql.mid(9), (QStringList{"   AND UP.CD_USUARIO = 3", "   AND FT.CD_TELA = T.CD_TELA ",
                                          "   AND T.CD_MODULO = 1", "   AND T.CD_TELA = 902"}));
        Sessao(3, 902);
        TemPermissao(QStringLiteral("A"));
        QVERIFY(m_amb.DM()->qrAux->Active());  // left open, as callers may read the other flags
    }
};

QTEST_MAIN(TestePermissao)
#include "test_permissao.moc"
