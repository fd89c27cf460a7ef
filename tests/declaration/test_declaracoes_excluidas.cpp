// A deleted declaration brought back: the deletion from the list keeps a copy of every row it
// removes, with who, where and when; "Declarações Excluídas" restores it, driven from the keyboard,
// giving back exactly the rows removed. A restore is refused, with nothing written, when another
// declaration took its key, an owner's key or its CNPJ/CPF meanwhile, and without the right to
// delete declarations.
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>

#include "declaration/ExclusaoDeclaracao.h"
#include "declaration/uCadTAVU.h"
#include "declaration/uCnsExcluidas.h"
#include "declaration/uCnsTAVU.h"
#include "declaration/uPsqTAVU.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "framework/uFiltroColunas.h"
#include "platform/db/DB.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "platform/ui/TDBGrid.h"
#include "tests/declaration/AmbienteLista.h"

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

void Ativar(QWidget &tela)
{
    tela.show();
    tela.activateWindow();
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

// Down from the first row until the grid stands on the row whose `campo` is `valor`.
bool IrPara(QWidget *vista, db::TClientDataSet *dados, const QString &campo, const QString &valor)
{
    QTest::keyClick(vista, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i <= dados->RecordCount(); ++i) {
        if (dados->FieldByName(campo)->AsString().trimmed() == valor)
            return true;
        QTest::keyClick(vista, Qt::Key_Down);
    }
    return false;
}

}  // namespace

class TesteDeclaracoesExcluidas : public QObject
{
    Q_OBJECT
    AmbienteLista m_amb;

    // Every row of every table of the database, table by table, rows sorted; the history apart, as
    // a deletion and a restore each add their entry to it.
    QStringList Retrato()
    {
        QStringList r;
        const QStringList tabelas =
            m_amb.Linhas(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                        "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"))
                .split(QLatin1Char(';'));
        for (const QString &t : tabelas) {
            if (t.startsWith(QLatin1String("TB_HISTORICO")))
                continue;
            // The panel's totals gain rows with every change; what must come back is their sums.
            const QString sql = t == QLatin1String("TB_PAINEL_CONTAGEM")
                                    ? QStringLiteral("SELECT TP_CONTAGEM, DS_CHAVE, DS_EXTRA, SUM(QT_DECLARACOES) FROM "
                                                     "TB_PAINEL_CONTAGEM GROUP BY 1, 2, 3 HAVING SUM(QT_DECLARACOES) <> 0")
                                    : QStringLiteral("SELECT * FROM ") + t;
            QStringList linhas = m_amb.Linhas(sql).split(QLatin1Char(';'));
            linhas.sort();
            r << t + QStringLiteral(": ") + linhas.join(QStringLiteral(" ; "));
        }
        return r;
    }

    // Deletes declaration `id` from the declaration list as the clerk does: its row chosen with the
    // arrows, Alt+E ("Excluir"), "Sim".
    void ExcluirPelaLista(int id)
    {
        ui::RoteiroMensagens roteiro;
        roteiro.Responder(Botao::Sim);
        TdfmCnsTAVU lista;
        Ativar(lista);
        QWidget *vista = lista.cxGrid1->Vista();
        QTRY_COMPARE(QApplication::focusWidget(), vista);
        QVERIFY(IrPara(vista, lista.cdDados, QStringLiteral("ID_EMPRESA"), QString::number(id)));
        QTest::keyClick(vista, Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(roteiro.Textos().size(), 1);
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA WHERE ID_EMPRESA = %1").arg(id)),
                 QStringLiteral("0"));
    }

private slots:
    void initTestCase()
    {
        m_amb.Preparar();
        // The real editor deletes, not the list's stand-in.
        ui::RegistrarClasse<TdfmCadTAVU>(QStringLiteral("TdfmCadTAVU"));
        ui::RegistrarClasse<TdfmCnsTAVU>(QStringLiteral("TdfmCnsTAVU"));
        ui::RegistrarClasse<TDFMPsqTAVU>(QStringLiteral("TDFMPsqTAVU"));
        RegistrarTelaExcluidas();
        DMGeral()->Sessao.NM_USUARIO = QStringLiteral("Maria Balconista");
        // A second owner and change record, so that the copy holds more than one row of a kind.
        m_amb.Executar(QStringLiteral(
            "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, "
            "DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, "
            "UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO, DT_NASCIMENTO_PROP) VALUES (20, 2, 'JOSÉ DA SILVA', '98765432100', "
            "'RUA B', '2', 'CENTRO', '01310100', '1133334444', 'SAO PAULO', 'SP', 'jose@email.com', '1970-05-06')"));
        m_amb.Executar(QStringLiteral("INSERT INTO TB_ALTERACAO (ID_ALTERACAO, ID_EMPRESA, DT_ALTERACAO, TP_ALTERACAO) "
                                      "VALUES (21, 2, '2022-07-08 09:10:11.1234', 'A')"));
        m_amb.Executar(QStringLiteral("INSERT INTO TB_EVENTO_ALTERACAO (ID_EVENTO, ID_ALTERACAO, DT_EVENTO) VALUES "
                                      "(3, 21, '2022-07-08')"));
    }

    void cleanupTestCase()
    {
        for (const char *c : {"TdfmCadTAVU", "TdfmCnsTAVU", "TDFMPsqTAVU", "TdfmCnsExcluidas", "TdfmPsqExcluidas"})
            ui::CancelarRegistro(QLatin1String(c));
        m_amb.Encerrar();
    }

    // The deletion keeps the removed rows as they were, with who, where and when; Enter on the row
    // of "Declarações Excluídas" and "Sim" put every one of them back with its own keys, and the
    // database is then exactly as before the deletion, the copies included.
    void excluirERestaurar()
    {
        const QStringList antes = Retrato();
        const QString empresa = m_amb.Linhas(QStringLiteral("SELECT * FROM TB_EMPRESA WHERE ID_EMPRESA = 2"));
        const QString proprietarios =
            m_amb.Linhas(QStringLiteral("SELECT * FROM TB_PROPRIETARIO WHERE ID_EMPRESA = 2 ORDER BY ID_PROPRIETARIO"));

        ExcluirPelaLista(2);
        QCOMPARE(m_amb.Contagem(2), QStringLiteral("0/0/0/0/0/0"));
        const QString exclusao = m_amb.Valor(QStringLiteral("SELECT ID_EXCLUSAO FROM TB_EXCLUSAO"));
        QCOMPARE(m_amb.Linhas(QStringLiteral("SELECT ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_USUARIO, NM_ESTACAO, "
                                             "IIF(DATEDIFF(SECOND FROM DT_EXCLUSAO TO CURRENT_TIMESTAMP) BETWEEN 0 AND "
                                             "120, 'agora', 'outra hora') FROM TB_EXCLUSAO")),
                 QStringLiteral("2|98765432000155|ACME INDUSTRIA SA|Maria Balconista|%1|agora")
                     .arg(QSysInfo::machineHostName()));
        QCOMPARE(m_amb.Linhas(QStringLiteral("SELECT * FROM TB_EXCLUSAO_EMPRESA")), exclusao + QLatin1Char('|') + empresa);
        QCOMPARE(m_amb.Linhas(QStringLiteral("SELECT * FROM TB_EXCLUSAO_PROPRIETARIO ORDER BY ID_PROPRIETARIO")),
                 exclusao + QLatin1Char('|') +
                     QString(proprietarios).replace(QLatin1Char(';'), QLatin1Char(';') + exclusao + QLatin1Char('|')));
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EXCLUSAO_EVENTO_ALTERACAO")), QStringLiteral("2"));

        ui::RoteiroMensagens roteiro;
        roteiro.Responder(Botao::Sim);
        TdfmCnsExcluidas lista;
        Ativar(lista);
        QWidget *vista = lista.cxGrid1->Vista();
        QTRY_COMPARE(QApplication::focusWidget(), vista);
        QCOMPARE(lista.cdDados->RecordCount(), 1);
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString(), QStringLiteral("98.765.432/0001-55"));
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("NM_USUARIO"))->AsString(), QStringLiteral("Maria Balconista"));
        QTest::keyClick(vista, Qt::Key_Return);
        QCOMPARE(roteiro.Textos().size(), 1);
        QVERIFY2(roteiro.Textos().constFirst().startsWith(QStringLiteral("Restaurar a declaração \"ACME INDUSTRIA SA\"")),
                 qPrintable(roteiro.Textos().constFirst()));
        QVERIFY(!DMModulo()->scModulo->InTransaction());
        QCOMPARE(Retrato(), antes);
        QVERIFY(lista.cdDados->IsEmpty());
        QCOMPARE(lista.stStatus->text(), QStringLiteral("Declaração restaurada: ACME INDUSTRIA SA"));
        QCOMPARE(m_amb.Linhas(QStringLiteral("SELECT TP_ACAO, NM_USUARIO, NM_ESTACAO FROM TB_HISTORICO WHERE "
                                             "ID_EMPRESA = 2 ORDER BY ID_HISTORICO")),
                 QStringLiteral("E|Maria Balconista|%1;R|Maria Balconista|%1").arg(QSysInfo::machineHostName()));
    }

    // Another declaration took something of the deleted one: the restore is refused with a message
    // naming it, and nothing is written. Ctrl+R restores from the keyboard.
    void restauracaoRecusada_data()
    {
        QTest::addColumn<QString>("ocupar");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("CNPJ reutilizado")
            << InsertEmpresa(50, QStringLiteral("NOVA ACME LTDA"), QString(), QString(), QString(),
                             QStringLiteral("98765432000155"))
            << QStringLiteral("O CNPJ/CPF 98.765.432/0001-55 já está em uso pela declaração \"NOVA ACME LTDA\" (código 50).");
        QTest::newRow("código da declaração reutilizado")
            << InsertEmpresa(2, QStringLiteral("OUTRA COISA ME"), QString(), QString(), QString(),
                             QStringLiteral("11222333000181"))
            << QStringLiteral("O código 2 da declaração já está em uso pela declaração \"OUTRA COISA ME\" (CNPJ/CPF "
                              "11.222.333/0001-81).");
        QTest::newRow("código do proprietário reutilizado")
            << QStringLiteral("UPDATE TB_PROPRIETARIO SET ID_PROPRIETARIO = 20 WHERE ID_EMPRESA = 1")
            << QStringLiteral("A chave ID_PROPRIETARIO=20 do proprietário já está em uso pelo proprietário \"FULANO DE "
                              "TAL\".");
    }
    void restauracaoRecusada()
    {
        QFETCH(QString, ocupar);
        QFETCH(QString, esperado);
        ExcluirPelaLista(2);
        m_amb.Executar(ocupar.trimmed().remove(QRegularExpression(QStringLiteral(";$"))));
        const QStringList antes = Retrato();

        ui::RoteiroMensagens roteiro;
        roteiro.Responder(Botao::Sim);
        TdfmCnsExcluidas lista;
        Ativar(lista);
        QWidget *vista = lista.cxGrid1->Vista();
        QTRY_COMPARE(QApplication::focusWidget(), vista);
        QTest::keyClick(vista, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(roteiro.Textos().size(), 2);
        const QString recusa = roteiro.Textos().at(1);
        QVERIFY2(recusa.startsWith(QStringLiteral("A declaração \"ACME INDUSTRIA SA\" não pode ser restaurada")),
                 qPrintable(recusa));
        QVERIFY2(recusa.contains(esperado), qPrintable(recusa));
        QCOMPARE(Retrato(), antes);
        QVERIFY(!DMModulo()->scModulo->InTransaction());
        QCOMPARE(lista.cdDados->RecordCount(), 1);

        // What was in the way goes; the restore then goes through.
        m_amb.Executar(QStringLiteral("UPDATE TB_PROPRIETARIO SET ID_PROPRIETARIO = 1 WHERE ID_EMPRESA = 1"));
        m_amb.Executar(QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = 50 OR (ID_EMPRESA = 2 AND "
                                      "NR_CNPJ_CPF = '11222333000181')"));
        roteiro.Responder(Botao::Sim);
        QTest::keyClick(vista, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(m_amb.Contagem(2), QStringLiteral("1/2/1/2/1/1"));
        QVERIFY(lista.cdDados->IsEmpty());
    }

    // Restoring needs the right to delete declarations: without it the command is greyed, and Enter
    // on the row says why and restores nothing.
    void semDireitoDeExcluir()
    {
        ExcluirPelaLista(2);
        m_amb.Executar(QStringLiteral("UPDATE tb_funcionalidade SET TP_EXCLUSAO = 'N'"));
        {
            ui::RoteiroMensagens roteiro;
            TdfmCnsExcluidas lista;
            Ativar(lista);
            QWidget *vista = lista.cxGrid1->Vista();
            QTRY_COMPARE(QApplication::focusWidget(), vista);
            QVERIFY(!lista.tbRestaurar->isEnabled());
            QVERIFY(!lista.Restaurar1->isEnabled());
            QTest::keyClick(vista, Qt::Key_Return);
            QCOMPARE(roteiro.Textos(), QStringList{QStringLiteral("Você não tem permissão para restaurar declarações: é "
                                                                  "preciso ter o direito de excluir declarações.")});
            QCOMPARE(m_amb.Contagem(2), QStringLiteral("0/0/0/0/0/0"));
            QCOMPARE(lista.cdDados->RecordCount(), 1);
        }
        m_amb.Executar(QStringLiteral("UPDATE tb_funcionalidade SET TP_EXCLUSAO = 'S'"));
        db::TSQLConnection *c = DMModulo()->scModulo;
        c->StartTransaction();
        RestaurarDeclaracao(c, m_amb.Valor(QStringLiteral("SELECT ID_EXCLUSAO FROM TB_EXCLUSAO")).toLongLong());
        c->Commit();
        QCOMPARE(m_amb.Contagem(2), QStringLiteral("1/2/1/2/1/1"));
    }

    // The search finds deleted declarations by a CNPJ typed with its punctuation, Enter in its box
    // searching.
    void pesquisar()
    {
        ExcluirPelaLista(2);
        ExcluirPelaLista(1);
        ui::RoteiroMensagens roteiro;
        TdfmCnsExcluidas lista;
        Ativar(lista);
        QCOMPARE(lista.cdDados->RecordCount(), 2);
        QuandoAbrir<TdfmFiltroColunas>([](TdfmFiltroColunas *f) {
            // As the window manager does: the dialog just opened is the active window.
            f->activateWindow();
            QApplication::setActiveWindow(f);
            QTest::qWaitForWindowActive(f);
            f->Caixas.at(1)->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.345.678/0001-90"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(lista.cxGrid1->Vista(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(lista.cdDados->RecordCount(), 1);
        QCOMPARE(lista.cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString(), QStringLiteral("1"));
        db::TSQLConnection *c = DMModulo()->scModulo;
        c->StartTransaction();
        for (const QString &x : m_amb.Linhas(QStringLiteral("SELECT ID_EXCLUSAO FROM TB_EXCLUSAO")).split(QLatin1Char(';')))
            RestaurarDeclaracao(c, x.toLongLong());
        c->Commit();
        QCOMPARE(m_amb.Contagem(1), QStringLiteral("1/1/1/1/1/1"));
    }
};

QTEST_MAIN(TesteDeclaracoesExcluidas)
#include "test_declaracoes_excluidas.moc"
