// The conference with the Receita Federal on the real engine: a small register loaded by the real
// load from zips in the published layout, declarations that differ from it in one way each, and
// the list screen driven from the keyboard (the kind chosen in its strip, Enter on a row).
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "declaration/ConferenciaReceita.h"
#include "declaration/TelasDeclaracao.h"
#include "declaration/uCadTAVU.h"
#include "declaration/uCnsReceita.h"
#include "maintenance/uCargaReceita.h"
#include "platform/db/DB.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "tests/declaration/AmbienteLista.h"
#include "tests/support/CadastroReceita.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

// Establishments of the register, each differing from its declaration (when it has one) in the
// way its name says. "ATIVA..." have no declaration.
EstabelecimentoReceita Estab(const QString &basico, const QString &ordem = QStringLiteral("0001"))
{
    // Every default here matches what Declaracao stores: the test municipality, number 1000, CEP
    // 01310100 and main CNAE 4722901. So an establishment and a declaration differ only where a
    // caller changes one field, and each change yields one expected finding.
    EstabelecimentoReceita e;
    e.basico = basico;
    e.ordem = ordem;
    e.municipio = kMunicipioTeste;
    e.numero = QStringLiteral("1000");
    e.cep = QStringLiteral("01310100");
    e.cnaePrincipal = QStringLiteral("4722901");
    return e;
}

// The branch order is appended to the eight-digit base before CNPJComDV gets the twelve digits. So
// Cnpj("10000001") and Cnpj("10000001", "0002") share a base but are two distinct CNPJs, which the
// register and the list keep apart.
QString Cnpj(const QString &basico, const QString &ordem = QStringLiteral("0001"))
{
    return CNPJComDV(basico + ordem);
}

// This is one company row of the register. Only the base, the name and the size code vary. The EPP
// row passes "03" instead of the default "01", and that row is the source of the finding
// "Declaração MEI, Receita EPP".
QStringList Empresa(const QString &basico, const QString &razao, const QString &porte = QStringLiteral("01"))
{
    return {basico, razao, QStringLiteral("2062"), QStringLiteral("49"), QStringLiteral("1000,00"), porte, QString()};
}

// The date after `mei` is filled only when `mei` is "S", and otherwise stays all zeros. Only
// 80000008 is given "S", and it produces "Declaração ME, Receita MEI". 20000002 is given "N" and
// agrees with its declaration.
QStringList Simples(const QString &basico, const QString &mei)
{
    return {basico, QStringLiteral("S"), QStringLiteral("20150310"), QStringLiteral("00000000"), mei,
            mei == QLatin1String("S") ? QStringLiteral("20150310") : QStringLiteral("00000000"),
            QStringLiteral("00000000")};
}

// The declaration of `cnpj` (id `id`), agreeing with Estab() unless changed by `extra` SQL.
QString Declaracao(int id, const QString &cnpj, const QString &razao, const QString &extra = QString())
{
    return InsertEmpresa(id, razao, QString(), QString::number(id), QString(), cnpj) +
           QStringLiteral("INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES "
                          "(%1, 4722901, 'S', 1);\n")
               .arg(id) +
           extra;
}

// Achado is one row of the list. The defaulted == lets QCOMPARE check whole lists field by field.
struct Achado
{
    QString tipo, cnpj, detalhe;
    bool operator==(const Achado &) const = default;
};

// Together with toString below, this lets QtTest print both lists when a comparison fails.
QDebug operator<<(QDebug d, const Achado &a) { return d << a.tipo << a.cnpj << a.detalhe; }

// Each finding is printed as tipo|cnpj|detalhe on its own line. QtTest takes the qstrdup buffer
// and frees it after printing.
char *toString(const QList<Achado> &l)
{
    QStringList t;
    for (const Achado &a : l)
        t << a.tipo + QLatin1Char('|') + a.cnpj + QLatin1Char('|') + a.detalhe;
    return qstrdup(qPrintable(t.join(QStringLiteral("\n"))));
}

// The keyboard tests send keys to whatever has focus, so the screen must really be the active
// window before any key is clicked.
void Ativar(QWidget &tela)
{
    tela.show();
    tela.activateWindow();
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

}  // namespace

class TesteCnsReceita : public QObject
{
    Q_OBJECT
    AmbienteDeclaracao m_amb;
    // The folder holds the three zips the load reads. It is removed together with the test object.
    QTemporaryDir m_pasta;

    // What the grid shows, row by row.
    static QList<Achado> Linhas(TdfmCnsReceita &tela)
    {
        // The column indexes are looked up once by field name. Each grid row is then read from the
        // dataset by position, so a filter that hides rows in the grid is reflected here too.
        QList<Achado> r;
        db::TDataSet *ds = tela.cdDados;
        const int tipo = int(ds->Fields().indexOf(ds->FieldByName(QStringLiteral("TP_ACHADO"))));
        const int cnpj = int(ds->Fields().indexOf(ds->FieldByName(QStringLiteral("NR_CNPJ"))));
        const int detalhe = int(ds->Fields().indexOf(ds->FieldByName(QStringLiteral("DS_DETALHE"))));
        // Type and CNPJ are trimmed because fixed-width fields may come back padded. The detail is
        // compared exactly.
        for (int i = 0; i < tela.cxGrid1->RowCount(); ++i)
            r << Achado{ds->Valor(i, tipo).toString().trimmed(), ds->Valor(i, cnpj).toString().trimmed(),
                        ds->Valor(i, detalhe).toString()};
        return r;
    }

    // Every finding the fixture holds, in the list's order.
    static QList<Achado> Esperados()
    {
        // The rows are ordered by kind letter, then by CNPJ. No row appears for 20000002, 60000011
        // or 60000012, because they agree. None appears for 10000099, which is closed and has no
        // declaration, or for 10000098, which is outside the municipality. The CPF declaration
        // also has none, because it is never looked up.
        QList<Achado> r = {
            {"A", Cnpj("10000001"), QStringLiteral("RUA DAS FLORES, 1000 - CENTRO")},
            {"A", Cnpj("10000001", "0002"), QStringLiteral("RUA DAS FLORES, 1000 - CENTRO")},
            {"B", Cnpj("30000003"), QStringLiteral("Baixada na Receita Federal")},
            {"B", Cnpj("30000004"), QStringLiteral("Suspensa na Receita Federal")},
            {"C", Cnpj("50000005"), QStringLiteral("Atividade principal: declaração 4722901, Receita 5611203")},
            {"C", Cnpj("50000005"), QStringLiteral("Atividade secundária 0111301 na declaração, não na Receita")},
            {"C", Cnpj("50000005"), QStringLiteral("Atividade secundária 4723700 na Receita, não na declaração")},
            {"D", Cnpj("60000006"), QStringLiteral("CEP: declaração 88000000, Receita 01310100")},
            {"D", Cnpj("60000007"), QStringLiteral("Número: declaração 1001, Receita 1000")},
            {"E", Cnpj("80000008"), QStringLiteral("Declaração ME, Receita MEI")},
            {"E", Cnpj("80000009"), QStringLiteral("Declaração MEI, Receita EPP")},
            {"F", Cnpj("90000010"), QStringLiteral("Não consta no cadastro carregado")},
        };
        return r;
    }

    // The counts come from Esperados itself, so the strip must agree with the rows. Here A=2, B=2,
    // C=3, D=2, E=2 and F=1.
    static QMap<QChar, int> ContagensEsperadas()
    {
        QMap<QChar, int> c;
        for (const Achado &a : Esperados())
            ++c[a.tipo.at(0)];
        return c;
    }

private slots:
    // The order matters. The database and its declarations come first, then the screens are
    // registered, then the zips are written, and the load runs last against the module's
    // connection.
    void initTestCase()
    {
        // Declarations: 20000002 agrees in everything; a CPF is never looked for in the register.
        QString sql = Declaracao(2, Cnpj("20000002"), QStringLiteral("IGUAL LTDA")) +
                      Declaracao(3, Cnpj("30000003"), QStringLiteral("BAIXADA LTDA")) +
                      Declaracao(4, Cnpj("30000004"), QStringLiteral("SUSPENSA LTDA")) +
                      Declaracao(5, Cnpj("50000005"), QStringLiteral("ATIVIDADES LTDA"),
                                 QStringLiteral("INSERT INTO TB_EMPRESA_CNAE VALUES (5, 111301, 'N', 2);\n"
                                                "INSERT INTO TB_EMPRESA_CNAE VALUES (5, 5611201, 'N', 3);\n")) +
                      Declaracao(6, Cnpj("60000006"), QStringLiteral("CEP LTDA"),
                                 QStringLiteral("UPDATE TB_EMPRESA SET NR_CEP = '88000000' WHERE ID_EMPRESA = 6;\n")) +
                      Declaracao(7, Cnpj("60000007"), QStringLiteral("NUMERO LTDA"),
                                 QStringLiteral("UPDATE TB_EMPRESA SET NR_LOGRADOURO = '1001' WHERE ID_EMPRESA = 7;\n")) +
                      // "SN" as typed is the Receita's "S/N"; leading zeros do not count.
                      Declaracao(11, Cnpj("60000011"), QStringLiteral("SEM NUMERO LTDA"),
                                 QStringLiteral("UPDATE TB_EMPRESA SET NR_LOGRADOURO = 'sn' WHERE ID_EMPRESA = 11;\n")) +
                      Declaracao(12, Cnpj("60000012"), QStringLiteral("ZEROS LTDA"),
                                 QStringLiteral("UPDATE TB_EMPRESA SET NR_LOGRADOURO = '01000' WHERE ID_EMPRESA = 12;\n")) +
                      Declaracao(8, Cnpj("80000008"), QStringLiteral("MEI LTDA")) +
                      Declaracao(9, Cnpj("80000009"), QStringLiteral("EPP LTDA"),
                                 QStringLiteral("UPDATE TB_EMPRESA SET TP_CONTRIBUITE = 'MEI' WHERE ID_EMPRESA = 9;\n")) +
                      Declaracao(10, Cnpj("90000010"), QStringLiteral("FORA LTDA")) +
                      Declaracao(13, QStringLiteral("12345678909"), QStringLiteral("PESSOA FISICA")) +
                      QStringLiteral("COMMIT;\n");
        // Preparar runs the whole script. The declarations must exist before the load, because the
        // list compares the loaded register against them.
        m_amb.Preparar(sql);
        RegistrarTelasDeclaracao();

        QList<QStringList> estab;
        // Each establishment becomes one CSV row through Campos, in the order given to mais.
        const auto mais = [&](EstabelecimentoReceita e) { estab << e.Campos(); };
        mais(Estab("10000001"));
        EstabelecimentoReceita filial = Estab("10000001", "0002");
        filial.matrizFilial = QStringLiteral("2");
        mais(filial);
        EstabelecimentoReceita fechada = Estab("10000099");  // closed, no declaration: nobody to call in
        fechada.situacao = QStringLiteral("08");
        mais(fechada);
        EstabelecimentoReceita fora = Estab("10000098");  // another municipality: not loaded
        fora.municipio = kOutroMunicipio;
        mais(fora);
        mais(Estab("20000002"));
        EstabelecimentoReceita baixada = Estab("30000003");
        baixada.situacao = QStringLiteral("08");
        baixada.dataSituacao = QStringLiteral("20201231");
        mais(baixada);
        EstabelecimentoReceita suspensa = Estab("30000004");
        suspensa.situacao = QStringLiteral("03");
        suspensa.dataSituacao = QStringLiteral("20230115");
        mais(suspensa);
        EstabelecimentoReceita atividades = Estab("50000005");
        atividades.cnaePrincipal = QStringLiteral("5611203");
        atividades.cnaeSecundarias = QStringLiteral("5611201,4723700");
        mais(atividades);
        mais(Estab("60000006"));
        mais(Estab("60000007"));
        // The declaration stores 'sn' and the register stores "S/N". The two are expected to
        // compare equal, so no D row is listed for 60000011.
        EstabelecimentoReceita semNumero = Estab("60000011");
        semNumero.numero = QStringLiteral("S/N");
        mais(semNumero);
        // The declaration stores '01000' against the register's 1000, so this checks that leading
        // zeros are ignored.
        mais(Estab("60000012"));
        mais(Estab("80000008"));
        mais(Estab("80000009"));
        const QDir pasta(m_pasta.path());
        EscreverZipReceita(pasta.filePath(QStringLiteral("Estabelecimentos0.zip")), QStringLiteral("ESTABELE"), estab);

        // The closed 10000099 and the out-of-municipality 10000098 have no company row. Only their
        // establishment rows exist.
        QList<QStringList> empresas;
        for (const QString &b : {"10000001", "20000002", "30000003", "30000004", "50000005", "60000006", "60000007",
                                 "60000011", "60000012", "80000008"})
            empresas << Empresa(b, QStringLiteral("EMPRESA ") + b);
        empresas << Empresa(QStringLiteral("80000009"), QStringLiteral("EMPRESA EPP"), QStringLiteral("03"));
        EscreverZipReceita(pasta.filePath(QStringLiteral("Empresas0.zip")), QStringLiteral("EMPRECSV"), empresas);
        // Only two bases have Simples rows. Every other base has no Simples data at all.
        EscreverZipReceita(pasta.filePath(QStringLiteral("Simples.zip")), QStringLiteral("SIMPLES.CSV"),
                           {Simples(QStringLiteral("20000002"), QStringLiteral("N")),
                            Simples(QStringLiteral("80000008"), QStringLiteral("S"))});

        TCargaReceita carga;
        // The load is limited to kMunicipioTeste. If it fails, its Motivo becomes the failure
        // message.
        QVERIFY2(carga.Executar(*DMModulo()->scModulo, m_pasta.path(), kMunicipioTeste), qPrintable(carga.Motivo()));
    }

    void cleanupTestCase() { m_amb.Encerrar(); }

    // Every kind from the fixture: exactly the expected rows, the situation's date, and the counts
    // of the strip.
    void cadaTipoDeAchado()
    {
        TdfmCnsReceita tela;
        Ativar(tela);
        QCOMPARE(Linhas(tela), Esperados());
        QCOMPARE(tela.Contagens(), ContagensEsperadas());

        // Locate moves the current record, and the FieldByName reads below take their values from
        // it.
        tela.cdDados->Locate(QStringLiteral("NR_CNPJ"), Cnpj("30000003"));
        // The date comes from dataSituacao "20201231" in the register, not from the declaration.
        QCOMPARE(tela.cdDados->FieldByName(QStringLiteral("DT_SITUACAO"))->AsDateTime().date(), QDate(2020, 12, 31));
        // The finding carries the id of its declaration. Enter on this row later opens declaration
        // 3.
        QCOMPARE(tela.cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsInteger(), 3);
        // The strip text must contain "description: count" for every kind that TiposAchado lists,
        // with counts such as B: 2.
        for (const receita::TTipoAchado &t : receita::TiposAchado())
            QVERIFY2(tela.lbContagens->text().contains(QStringLiteral("%1: %2").arg(t.descricao).arg(
                         ContagensEsperadas().value(t.letra))),
                     qPrintable(tela.lbContagens->text()));
    }

    // The strip's kind chosen from the keyboard (Alt+M, then Down): only that kind's rows, and the
    // counts stay those of the whole comparison.
    void filtroPorTipo()
    {
        TdfmCnsReceita tela;
        Ativar(tela);
        // Alt+M is the combo's shortcut. QTRY_COMPARE polls, because the focus change may land
        // after the key event returns.
        QTest::keyClick(&tela, Qt::Key_M, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tela.cbTipo));
        for (const receita::TTipoAchado &t : receita::TiposAchado()) {
            // Each Down selects the next kind. The combo's items therefore follow TiposAchado
            // order after a first item that shows every row.
            QTest::keyClick(tela.cbTipo, Qt::Key_Down);
            QList<Achado> esperados;
            for (const Achado &a : Esperados())
                if (a.tipo.at(0) == t.letra)
                    esperados << a;
            QCOMPARE(Linhas(tela), esperados);
            // The selected item's text ends with its row count, for example "(3)" for the C kind.
            QVERIFY(tela.cbTipo->currentText().endsWith(QStringLiteral("(%1)").arg(esperados.size())));
        }
        // Filtering must not change the counts, which cover the whole comparison.
        QCOMPARE(tela.Contagens(), ContagensEsperadas());
        // Back to all.
        QTest::keyClick(tela.cbTipo, Qt::Key_Home);
        QCOMPARE(Linhas(tela), Esperados());
    }

    // Enter on a row opens its declaration in the editor; on an active establishment without one,
    // a new declaration with that CNPJ entered as typed, which brings the register's offer.
    void enterAbreDeclaracao()
    {
        TdfmCnsReceita tela;
        Ativar(tela);
        // The grid starts on its first row, Cnpj("10000001"). That is an active establishment with
        // no declaration, so Enter has to open a new one.
        tela.cxGrid1->setFocus();
        // From the top: the two establishments, then the closed company (id 3).
        QString cnpjNovo, idAberto;
        QChar status;
        bool ficouAberto = false;
        // An editor the closing rule kept open would hold the modal loop: it fails instead of hanging.
        auto fechar = [&ficouAberto](TdfmCadTAVU *editor) {
            editor->close();
            if (editor->isVisible()) {
                ficouAberto = true;
                editor->done(QDialog::Rejected);
            }
        };
        QuandoAbrir<TdfmCadTAVU>([&](TdfmCadTAVU *editor) {
            // The CNPJ is entered into the editor after it opens. The wait of up to 2000 ms lets
            // that typing finish before the field is read.
            QTest::qWaitFor([&] { return !editor->cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString().isEmpty(); },
                            2000);
            cnpjNovo = editor->cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString();
            status = editor->Status();
            fechar(editor);
        });
        // The company count is taken before Enter, so the line after the editor can check that
        // nothing was saved.
        const QString empresas = m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA"));
        // The answers are consumed in order. The first declines the register's offer and the
        // second declines saving.
        ui::RoteiroMensagens roteiro;
        roteiro.Responder(ui::Botao::Nao);  // the register's offer: fill nothing
        roteiro.Responder(ui::Botao::Nao);  // leave the new declaration without saving it
        // Enter runs the editor modally. The callback above runs inside that loop, and the click
        // returns only after the editor has closed.
        QTest::keyClick(tela.cxGrid1->Vista(), Qt::Key_Return);
        QVERIFY2(!ficouAberto, qPrintable(roteiro.Textos().join(QLatin1String(" | "))));
        // 'I' is the status of a record being inserted, which confirms the editor got a new
        // declaration.
        QCOMPARE(status, QLatin1Char('I'));
        QCOMPARE(cnpjNovo, Cnpj("10000001"));
        QVERIFY2(!roteiro.Mostradas().isEmpty() &&
                     roteiro.Mostradas().first().texto.startsWith(
                         QStringLiteral("Esta empresa consta no cadastro da Receita Federal de ")),
                 qPrintable(roteiro.Textos().join(QLatin1String(" | "))));
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA")), empresas);  // nothing saved

        // Two Downs move from row 0 to row 2. Rows 0 and 1 are the two A establishments, and row 2
        // is the first B row.
        QTest::keyClick(tela.cxGrid1->Vista(), Qt::Key_Down);
        QTest::keyClick(tela.cxGrid1->Vista(), Qt::Key_Down);
        QCOMPARE(tela.cdDados->FieldByName(QStringLiteral("NR_CNPJ"))->AsString().trimmed(), Cnpj("30000003"));
        // This callback reads the id as well, because this row has a declaration that must be
        // opened, not created.
        QuandoAbrir<TdfmCadTAVU>([&](TdfmCadTAVU *editor) {
            idAberto = editor->cdDados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
            cnpjNovo = editor->cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString();
            status = editor->Status();
            fechar(editor);
        });
        QTest::keyClick(tela.cxGrid1->Vista(), Qt::Key_Return);
        QVERIFY(!ficouAberto);
        QCOMPARE(idAberto, QStringLiteral("3"));
        QCOMPARE(cnpjNovo, Cnpj("30000003"));
        // Any status other than insert shows the existing declaration 3 was opened.
        QVERIFY(status != QLatin1Char('I'));
    }
};

QTEST_MAIN(TesteCnsReceita)
#include "test_cns_receita.moc"
