// Screen registry: lookup with case ignored, component names, modal showing and destruction.
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/os/Erro.h"
#include "platform/ui/RegistroTelas.h"

using namespace tavu;

namespace {

// The constructor adds one and the destructor subtracts one, so 0 after a test means every screen
// that was created was also freed.
int g_vivas = 0;

class TdfmRegistroTeste : public QDialog
{
public:
    explicit TdfmRegistroTeste(QWidget *parent) : QDialog(parent) { ++g_vivas; }
    ~TdfmRegistroTeste() override { --g_vivas; }

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        // Closes itself once shown, with the result its property asks for.
        QTimer::singleShot(0, this, [this] { done(property("resultado").toInt()); });
    }
};

}  // namespace

class TesteRegistro : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ui::RegistrarClasse<TdfmRegistroTeste>(QStringLiteral("TdfmRegistroTeste"));
        // init registers the class and resets the count, and cleanup cancels the registration, so
        // each test starts with exactly one entry.
        g_vivas = 0;
    }
    void cleanup() { ui::CancelarRegistro(QStringLiteral("TdfmRegistroTeste")); }

    void procuraIgnoraCaixa_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("achou");
        QTest::newRow("como registrado") << "TdfmRegistroTeste" << true;
        QTest::newRow("maiusculas") << "TDFMREGISTROTESTE" << true;
        QTest::newRow("minusculas") << "tdfmregistroteste" << true;
        // Case is ignored, but the T prefix and any spaces must match exactly.
        QTest::newRow("sem o T") << "dfmRegistroTeste" << false;
        QTest::newRow("com brancos") << " TdfmRegistroTeste" << false;
        QTest::newRow("vazio") << "" << false;
    }
    void procuraIgnoraCaixa()
    {
        QFETCH(QString, nome);
        QFETCH(bool, achou);
        QCOMPARE(ui::ClasseRegistrada(nome), achou);
        // The name comes back spelled as it was registered, or as a null QString when nothing is
        // found.
        QCOMPARE(ui::NomeRegistrado(nome), achou ? QStringLiteral("TdfmRegistroTeste") : QString());
        auto tela = ui::CriarTela(nome);
        QCOMPARE(bool(tela), achou);
        tela.reset();
        QCOMPARE(g_vivas, 0);
    }

    void nomeComponente_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("valido");
        // Valid names start with an ASCII letter or underscore, followed by letters, digits or
        // underscores. The empty name is accepted.
        QTest::newRow("maiusculo") << "DFMCNSTAVU" << true;
        QTest::newRow("sublinhado e digitos") << "_TELA_2" << true;
        QTest::newRow("vazio") << "" << true;
        QTest::newRow("branco no meio") << "DFM CNS" << false;
        QTest::newRow("brancos em volta") << " DFMCNSTAVU " << false;
        QTest::newRow("comeca com digito") << "1TELA" << false;
        QTest::newRow("hifen") << "DFM-CNS" << false;
        QTest::newRow("acento") << "DFMÇÃO" << false;
        QTest::newRow("sinais") << "<FECHAR>" << false;
    }
    void nomeComponente()
    {
        QFETCH(QString, nome);
        QFETCH(bool, valido);
        QCOMPARE(ui::NomeComponenteValido(nome), valido);
        QObject o;
        try {
            ui::DefinirNomeComponente(&o, nome);
            QVERIFY(valido);
            QCOMPARE(o.objectName(), nome);
        } catch (const Erro &e) {
            QVERIFY(!valido);
            // The name is wrapped in doubled quotes, for example "1TELA" gives "''1TELA'' is not a
            // valid component name".
            QCOMPARE(e.Mensagem(), QStringLiteral("''%1'' is not a valid component name").arg(nome));
        }
    }

    void mostraModalNomeiaEDestroi()
    {
        QString nomeVisto;
        bool preparada = false;
        // The class is looked up ignoring case. The name is set before the preparing callback
        // runs, the dialog's result is returned, and the screen is freed afterwards.
        const int resultado =
            ui::MostrarTelaModal(QStringLiteral("tdfmregistroteste"), nullptr, QStringLiteral("DFMREGISTROTESTE"),
                                 [&](QDialog &d) {
                                     nomeVisto = d.objectName();
                                     preparada = true;
                                     QCOMPARE(g_vivas, 1);
                                     // With this property set, showEvent closes the dialog as
                                     // Accepted.
                                     d.setProperty("resultado", int(QDialog::Accepted));
                                 });
        QVERIFY(preparada);
        QCOMPARE(nomeVisto, QStringLiteral("DFMREGISTROTESTE"));
        QCOMPARE(resultado, int(QDialog::Accepted));
        QCOMPARE(g_vivas, 0);
    }

    // Naming or preparing can fail after the screen exists: it must be freed all the same.
    void falhaDestroiATela()
    {
        try {
            // The screen exists before the name is rejected, so the count checked afterwards shows
            // it was freed.
            ui::MostrarTelaModal(QStringLiteral("TdfmRegistroTeste"), nullptr, QStringLiteral(" DFM X "));
            QFAIL("an invalid name was accepted");
        } catch (const Erro &e) {
            QCOMPARE(e.Mensagem(), QStringLiteral("'' DFM X '' is not a valid component name"));
        }
        QCOMPARE(g_vivas, 0);

        QVERIFY_THROWS_EXCEPTION(Erro, ui::MostrarTelaModal(QStringLiteral("TdfmRegistroTeste"), nullptr, QString(),
                                                            [](QDialog &) { throw Erro(QStringLiteral("falhou")); }));
        QCOMPARE(g_vivas, 0);

        // An unknown class throws instead of returning a result.
        QVERIFY_THROWS_EXCEPTION(Erro, ui::MostrarTelaModal(QStringLiteral("TdfmNaoExiste"), nullptr));
    }

    // A screen that deletes itself on close is not freed a second time.
    void telaQueSeApagaAoFechar()
    {
        ui::MostrarTelaModal(QStringLiteral("TdfmRegistroTeste"), nullptr, QString(),
                             [](QDialog &d) { d.setAttribute(Qt::WA_DeleteOnClose); });
        QCOMPARE(g_vivas, 0);
    }

    void registroSubstituiEListaNomes()
    {
        int chamadas = 0;
        // A name that differs only in case replaces the earlier entry, and the registry then lists
        // the new spelling once.
        ui::RegistrarClasse(QStringLiteral("TDFMREGISTROTESTE"), [&](QWidget *p) -> QDialog * {
            ++chamadas;
            return new TdfmRegistroTeste(p);
        });
        QCOMPARE(ui::ClassesRegistradas().count(QStringLiteral("TDFMREGISTROTESTE")), 1);
        QVERIFY(!ui::ClassesRegistradas().contains(QStringLiteral("TdfmRegistroTeste")));
        // Creating the screen goes through the replacement factory, which raises the call count to
        // 1.
        ui::CriarTela(QStringLiteral("TdfmRegistroTeste"));
        QCOMPARE(chamadas, 1);
    }
};

QTEST_MAIN(TesteRegistro)
#include "test_registro.moc"
