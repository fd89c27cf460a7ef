// A declaration from start to end on the real screens: the delivered menu rows reach registered
// screens, a declaration typed in the editor with alphanumeric CNPJs is saved as typed, found through
// the list's filter and printed with its numbers formatted.
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include "declaration/TelasDeclaracao.h"
#include "declaration/uCnsTAVU.h"
#include "declaration/uPsqTAVU.h"
#include "declaration/uRelTAVU.h"
#include "maintenance/uCarregarReceita.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/AmbienteLista.h"

using namespace tavu;
using namespace tavu::teste;

namespace {

const QString kCnpjAlfa = QStringLiteral("12ABC34501DE35");
const QString kCnpjAlfaSocio = QStringLiteral("1A2B3C4D5E6F34");

// Types into a document editor as a clerk would: entering it, the keys, leaving it (the editor
// writes its field as the focus leaves, then the screen's leave step runs).
void DigitarDocumento(ui::TDBEditBase *ed, const std::function<void()> &entrar, const std::function<void()> &sair,
                      const QString &texto)
{
    entrar();
    ed->clear();
    QTest::keyClicks(ed, texto);
    QVERIFY(ed->Confirmar());
    sair();
}

QString Mostradas(const ui::RoteiroMensagens &roteiro)
{
    QStringList t;
    for (const ui::Mensagem &m : roteiro.Mostradas())
        t << m.texto;
    return t.join(QLatin1String(" | "));
}

QString TextoPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TesteFluxoDeclaracao : public QObject
{
    Q_OBJECT
    AmbienteDeclaracao m_amb;

private slots:
    void initTestCase()
    {
        m_amb.Preparar();
        RegistrarTelasDeclaracao();
        RegistrarTelasManutencao();
    }

    void cleanupTestCase() { m_amb.Encerrar(); }

    // Every screen the delivered menu names is one the program can open (no "Modulo não disponivel").
    void telasDoMenuRegistradas()
    {
        db::TSQLQuery q;
        q.SetSQLConnection(DMModulo()->scModulo);
        q.SetSQL(QStringLiteral("SELECT DISTINCT TRIM(NM_TELA) FROM TB_TELA WHERE NM_TELA STARTING WITH 'dfmCns'"));
        q.Open();
        QVERIFY(!q.IsEmpty());
        for (q.First(); !q.Eof(); q.Next())
            QVERIFY2(ui::ClasseRegistrada(QStringLiteral("T") + q.Fields().first()->AsString()),
                     qPrintable(q.Fields().first()->AsString()));
        QVERIFY(ui::ClasseRegistrada(QStringLiteral("TdfmCadTAVU")));
        QVERIFY(ui::ClasseRegistrada(QStringLiteral("TdfmPsqTAVU")));
    }

    void cnpjAlfanumerico()
    {
        ui::RoteiroMensagens roteiro;
        auto t = AbrirEditor(QLatin1Char('I'));
        PreencherEmpresa(*t);
        auto *edCNPJ = t->findChild<ui::TDBEditBase *>(QStringLiteral("edCNPJ"));
        QVERIFY(edCNPJ);
        DigitarDocumento(edCNPJ, [&] { t->edCNPJEnter(); }, [&] { t->edCNPJExit(); }, QStringLiteral("12abc34501de35"));
        QCOMPARE(t->cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString(), kCnpjAlfa);
        QCOMPARE(edCNPJ->text(), QStringLiteral("12.ABC.345/01DE-35"));
        QCOMPARE(t->TipoPessoa, QStringLiteral("J"));
        // The contributor type comes after the number ("OUTROS": no accountant demanded).
        t->rgTipoContribuinteExit();

        MarcarFormas(*t, {1});
        QVERIFY(AdicionarAtividade(*t, CodigoCnae(m_amb, 0), true));
        // The owner: every field but the document through the data set, the document typed.
        t->btnIncluirPropClick();
        db::TDataSet *prop = t->dsProprietario->DataSet();
        const QList<QPair<const char *, QString>> valores = {
            {"NM_PROPRIETARIO", QStringLiteral("SOCIO ALFA")},   {"DS_LOGRADOURO_PROP", QStringLiteral("RUA A")},
            {"NR_LOGRADOURO_PROP", QStringLiteral("5")},         {"NM_BAIRRO_PROP", QStringLiteral("CENTRO")},
            {"NR_CEP_PROP", QStringLiteral("88000100")},         {"NR_TELEFONE_PROP", QStringLiteral("4899998888")},
            {"NM_CIDADE_PROP", QStringLiteral("FLORIANOPOLIS")}, {"UF_CIDADE_PROP", QStringLiteral("SC")},
            {"DS_EMAIL_PROPRIETARIO", QStringLiteral("socio@exemplo.com.br")},
        };
        for (const auto &v : valores)
            prop->FieldByName(QString::fromLatin1(v.first))->SetAsString(v.second);
        auto *edProp = t->findChild<ui::TDBEditBase *>(QStringLiteral("edCNPJProp"));
        QVERIFY(edProp);
        DigitarDocumento(edProp, [&] { t->edCNPJPropEnter(); }, [&] { t->edCNPJPropExit(); }, QStringLiteral("1a.2b3.c4d/5e6f-34"));
        QCOMPARE(prop->FieldByName(QStringLiteral("NR_CNPJCPF_PROP"))->AsString(), kCnpjAlfaSocio);
        QVERIFY2(t->btnConfirmarPropClick(), qPrintable(Mostradas(roteiro)));

        QVERIFY2(t->Gravar(), qPrintable(Mostradas(roteiro)));
        const QString id = m_amb.Valor(QStringLiteral("SELECT ID_EMPRESA FROM TB_EMPRESA WHERE NR_CNPJ_CPF = '%1'").arg(kCnpjAlfa));
        QVERIFY(!id.isEmpty());
        QCOMPARE(m_amb.Valor(QStringLiteral("SELECT NR_CNPJCPF_PROP FROM TB_PROPRIETARIO WHERE ID_EMPRESA = %1").arg(id)),
                 kCnpjAlfaSocio);
        t.reset();

        // Found through the list's box, typed with punctuation and in lower case.
        TdfmCnsTAVU lista;
        lista.show();
        QuandoAbrir<TDFMPsqTAVU>([](TDFMPsqTAVU *f) {
            QTest::keyClicks(f->edCNPJ, QStringLiteral("12.abc.3"));
            f->SpeedButton1->click();
        });
        lista.tbPesquisar->click();
        db::TClientDataSet *cd = lista.ClientMaster();
        QCOMPARE(cd->RecordCount(), 1);
        QCOMPARE(cd->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString(), id);
        QCOMPARE(cd->FieldByName(QStringLiteral("CNPJ_CPF"))->AsString(), QStringLiteral("12.ABC.345/01DE-35"));

        // Printed with both numbers formatted.
        TRelTAVU rel(DMModulo()->scModulo);
        const QString pdf = m_amb.Pasta() + QStringLiteral("/alfa.pdf");
        QVERIFY(rel.GerarPdf(cd, pdf));
        const QString texto = TextoPdf(pdf);
        QVERIFY2(texto.contains(QLatin1String("12.ABC.345/01DE-35")), qPrintable(texto.left(2000)));
        QVERIFY(texto.contains(QLatin1String("1A.2B3.C4D/5E6F-34")));
    }
};

QTEST_MAIN(TesteFluxoDeclaracao)
#include "test_fluxo_declaracao.moc"
