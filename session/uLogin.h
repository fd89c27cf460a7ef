#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tavu::db {
class TSQLQuery;
}

namespace tavu {

class TDMGeral;
struct TSessao;

// Directory settings of domain sign-in, Config.ini section [Dominio].
struct ConfiguracaoDominio
{
    QString servidor;       // Servidor: "ldaps://dc1.prefeitura.local" / "ldap://..." (StartTLS) / bare host
    QString nomeBind;       // NomeBind: "{usuario}@prefeitura.local", "PREFEITURA\{usuario}" or a DN form
    QString certificadoCA;  // CertificadoCA: PEM file; relative to the program folder; empty = system CAs
    int tempoLimiteMs = 5000;  // TempoLimite, in seconds

    // Reads [Dominio] of the Config.ini that applies to `pastaPrograma`.
    static ConfiguracaoDominio Ler(const QString &pastaPrograma);
};

// The sign-in dialog, created and run inside the creation of the general data module.
// Its creation reads Config.ini, connects the main connection and finds the module and its sign-in
// mode; then it either signs in by itself (automatic sign-in) or waits for the user.
class TdfmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TdfmLogin(QWidget *parent = nullptr);
    ~TdfmLogin() override;

    QGroupBox *cxGroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbHostName = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edUsuario = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edSenha = nullptr;
    QPushButton *btnLogin = nullptr;
    QLabel *lbConectando = nullptr;  // stands in for the fields while the automatic sign-in runs
    db::TSQLQuery *qrUsuario = nullptr;
    QTimer *tmConexao = nullptr;

    // True only after a successful attempt.
    bool Resultado() const { return m_resultado; }
    bool AutenticacaoDominio() const { return m_autenticacaoDominio; }

public slots:
    // One sign-in attempt (the button, the Enter key and the automatic sign-in).
    void btnLoginClick();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    // The construction: the controls, then the start-up work of the dialog.
    void MontarCampos();
    void MontarPaginas();
    void MontarConsultaETemporizador();
    void LigarSinais();
    void Conectar(TDMGeral *dm);
    void LerModoEntrada(TDMGeral *dm);
    void PrepararEntrada(const TSessao &sessao);

    void tmConexaoTimer();
    bool VerificarUsuario();
    bool VerificarDominio(const QString &usuario, const QString &senha);
    void MostrarCampos();
    void Centralizar();

    bool m_resultado = false;
    bool m_autenticacaoDominio = false;
    bool m_automaticoTentado = false;  // an automatic attempt runs once per dialog
    QString m_contaSistema;
    ConfiguracaoDominio m_dominio;
};

// The module executable name: the file name (without folder) up to its first ".", in upper case;
// empty when the name holds no ".".
QString NomeModuloExecutavel(const QString &nomeArquivo);

// Shows the sign-in dialog modally and returns whether the user signed in.
bool ExecutarLogin();

// Installs ExecutarLogin as the general data module's sign-in routine. Called once at start-up,
// before the general data module is created.
void RegistrarLogin();

// The first step of the sign-in taken ahead: reads the configuration into the session state of `dm`
// and starts opening its main connection on a thread of its own (TDMGeral::ConectarBancoEmSegundoPlano),
// so that the engine loads while the main window is built. The sign-in then takes that attachment.
void AnteciparConexao(TDMGeral *dm);

namespace login {
// Seams: the executable's file name (empty = the running executable's) and the program folder
// where Config.ini is looked for (empty = the executable's folder).
void DefinirNomeExecutavel(const QString &nome);
void DefinirPastaPrograma(const QString &pasta);
QString NomeExecutavel();
QString PastaPrograma();
}  // namespace login

}  // namespace tavu
