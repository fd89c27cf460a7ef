#include "session/uLogin.h"

#include "foundation/Autoria.h"
#include "foundation/Configuracao.h"
#include "foundation/Win1252.h"
#include "foundation/uCrypt.h"
#include "foundation/uDMGeral.h"
#include "foundation/uFuncoesDB.h"
#include "foundation/uLog.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/TField.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/directory/Diretorio.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"
#include "platform/ui/Mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tavu {

namespace {

QString &NomeExecutavelDefinido()
{
    static QString nome;
    return nome;
}

QString &PastaProgramaDefinida()
{
    static QString pasta;
    return pasta;
}

QString MensagemDe(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const Erro *>(&e))
        return erro->Mensagem();
    return QString::fromLocal8Bit(e.what());
}

// NM_LOGIN is VARCHAR(60) in WIN1252.
constexpr int kTamanhoLogin = 60;

bool NomeLoginAceitavel(const QString &nome)
{
    if (nome.isEmpty() || nome.size() > kTamanhoLogin || DeWin1252(ParaWin1252(nome)) != nome)
        return false;
    for (const QChar c : nome)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

}  // namespace

namespace login {
void DefinirNomeExecutavel(const QString &nome) { NomeExecutavelDefinido() = nome; }
void DefinirPastaPrograma(const QString &pasta) { PastaProgramaDefinida() = pasta; }
QString NomeExecutavel()
{
    return NomeExecutavelDefinido().isEmpty() ? os::NomeExecutavel() : NomeExecutavelDefinido();
}
QString PastaPrograma()
{
    return PastaProgramaDefinida().isEmpty() ? os::PastaPrograma() : PastaProgramaDefinida();
}
}  // namespace login

QString NomeModuloExecutavel(const QString &nomeArquivo)
{
    // Executables here carry no extension ("tavu"); a name without "." is taken whole.
    const QString nome = QFileInfo(nomeArquivo).fileName();
    const qsizetype ponto = nome.indexOf(QLatin1Char('.'));
    return (ponto < 0 ? nome : nome.left(ponto)).toUpper();
}

ConfiguracaoDominio ConfiguracaoDominio::Ler(const QString &pastaPrograma)
{
    ConfiguracaoDominio c;
    const QString arquivo = ArquivoConfiguracao(pastaPrograma);
    if (arquivo.isEmpty())
        return c;
    const TArquivoIni ini(arquivo);
    const QString secao = QStringLiteral("Dominio");
    c.servidor = ini.Ler(secao, QStringLiteral("Servidor"));
    c.nomeBind = ini.Ler(secao, QStringLiteral("NomeBind"), QStringLiteral("{usuario}"));
    c.certificadoCA = ini.Ler(secao, QStringLiteral("CertificadoCA"));
    if (!c.certificadoCA.isEmpty() && QFileInfo(c.certificadoCA).isRelative())
        c.certificadoCA = QDir(pastaPrograma).absoluteFilePath(c.certificadoCA);
    bool ok = false;
    const double segundos = ini.Ler(secao, QStringLiteral("TempoLimite")).toDouble(&ok);
    if (ok && segundos > 0)
        c.tempoLimiteMs = qBound(100, int(segundos * 1000), 120000);
    return c;
}

namespace {

// Steps 1 to 3 of checking a user: the user row of `nome` (whether found, and its enciphered
// password), the session's user and module items.
bool LerUsuario(TDMGeral *dm, db::TSQLQuery *qrUsuario, const QString &nome, QString *senhaGravada)
{
    TSessao &sessao = dm->Sessao;
    // The typed name only ever reaches the database as a bound parameter, and only when the column
    // can hold it: anything else is an unknown name, not an engine error.
    bool achou = false;
    qrUsuario->SetSQLConnection(dm->scGeral);
    qrUsuario->Close();
    if (NomeLoginAceitavel(nome)) {
        qrUsuario->ParamByName(QStringLiteral("NM_LOGIN")).SetAsString(nome);
        qrUsuario->Open();
        // The engine ignores trailing blanks when comparing: "ADMIN " is not ADMIN.
        achou = !qrUsuario->IsEmpty() && qrUsuario->FieldByName(QStringLiteral("NM_LOGIN"))->AsString() == nome;
    }
    sessao.NM_USUARIO = achou ? qrUsuario->FieldByName(QStringLiteral("NM_USUARIO"))->AsString() : QString();
    sessao.CD_USUARIO = achou ? qrUsuario->FieldByName(QStringLiteral("CD_USUARIO"))->AsInteger() : 0;
    *senhaGravada = achou ? qrUsuario->FieldByName(QStringLiteral("SH_USUARIO"))->AsString() : QString();
    qrUsuario->Close();

    sessao.ExecutavelModulo = NomeModuloExecutavel(login::NomeExecutavel());
    const bool moduloAchado = AbrirConsulta(
        dm->qrAux, QStringLiteral("SELECT * FROM TB_MODULO WHERE EX_MODULO = ") + db::LiteralSQL(sessao.ExecutavelModulo));
    sessao.CD_MODULO = moduloAchado ? dm->qrAux->FieldByName(QStringLiteral("CD_MODULO"))->AsInteger() : 0;
    dm->qrAux->Close();
    return achou;
}

// Steps 4 and 5 of the dialog's creation: the module of this executable and whether it signs in
// against the domain. Raises on database errors.
bool LerModoDominio(TDMGeral *dm)
{
    TSessao &sessao = dm->Sessao;
    // The executable's name is outside input: it goes in as a quoted literal.
    db::TSQLQuery *q = dm->qrAux01;
    q->Close();
    q->SetSQL(QStringLiteral("select cd_modulo from tb_modulo c where c.ex_modulo = ")
              + db::LiteralSQL(NomeModuloExecutavel(login::NomeExecutavel())));
    q->Open();
    sessao.CD_MODULO = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("cd_modulo"))->AsInteger();
    q->Close();
    q->SetSQL(QStringLiteral("select ps_autenticacao_dominio from tb_configuracao c where c.cd_modulo = ")
              + QString::number(sessao.CD_MODULO));
    q->Open();
    const bool dominio = !q->IsEmpty()
        && q->FieldByName(QStringLiteral("ps_autenticacao_dominio"))->AsString() == QLatin1String("S");
    q->Close();
    return dominio;
}

// The automatic sign-in without the dialog: the dialog's creation steps and the attempt its timer
// makes, with nothing built on screen. True when it signed in. False whenever it cannot end well by
// itself (sign-in required, domain sign-in, a blank or refused password, an error): the dialog then
// runs from the start and does it all again where the user sees its messages and fields.
// Raises, as the dialog does, when the main connection cannot be opened.
bool EntrarSemDialogo(TDMGeral *dm)
{
    TSessao &sessao = dm->Sessao;
    LerConfiguracao(sessao, login::PastaPrograma());
    if (sessao.SolicitaLogin)
        return false;
    dm->ConectarBanco();
    if (!dm->ErroConexao.isEmpty())
        throw ErroBanco(dm->ErroConexao);
    if (sessao.Senha.trimmed().isEmpty())
        return false;
    try {
        // Two statements stand for the dialog's four: the module row with its sign-in mode, and the
        // user row. They are plain statements on the connection, whose columns need no catalogue.
        const QSqlDatabase banco = dm->scGeral->Banco();
        const QString executavel = NomeModuloExecutavel(login::NomeExecutavel());
        QSqlQuery q(banco);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("select m.cd_modulo, (select first 1 c.ps_autenticacao_dominio from "
                                      "tb_configuracao c where c.cd_modulo = m.cd_modulo) from tb_modulo m "
                                      "where m.ex_modulo = ?")))
            return false;
        q.addBindValue(executavel);
        // No module row (code 0) and domain sign-in are the dialog's to handle.
        if (!q.exec() || !q.next() || q.value(1).toString() == QLatin1String("S"))
            return false;
        const int modulo = q.value(0).toInt();
        q.finish();

        // What the dialog's attempt takes from its boxes: the configured name and password.
        const QString nome = sessao.NM_USUARIO.normalized(QString::NormalizationForm_C);
        if (!NomeLoginAceitavel(nome))
            return false;
        if (!q.prepare(QStringLiteral("select NM_LOGIN, NM_USUARIO, CD_USUARIO, SH_USUARIO from TB_USUARIO "
                                      "where NM_LOGIN = ?")))
            return false;
        q.addBindValue(nome);
        // The engine ignores trailing blanks when comparing: "ADMIN " is not ADMIN.
        if (!q.exec() || !q.next() || q.value(0).toString() != nome)
            return false;
        if (Criptografar(QStringLiteral("D"), q.value(3).toString()) != sessao.Senha)
            return false;
        sessao.NM_USUARIO = q.value(1).toString();
        sessao.CD_USUARIO = q.value(2).toInt();
        sessao.ExecutavelModulo = executavel;
        sessao.CD_MODULO = modulo;
        // The host box holds the first host of the list.
        sessao.HostName = sessao.Hosts.value(0);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

}  // namespace

TdfmLogin::TdfmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dfmLogin"));
    setWindowTitle(QStringLiteral("Login de sistema"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    MontarCampos();
    MontarPaginas();
    MontarConsultaETemporizador();
    LigarSinais();

    TDMGeral *dm = DMGeral();
    if (!dm)
        throw Erro(QStringLiteral("O módulo de dados geral não foi criado antes do login."));
    Conectar(dm);
    LerModoEntrada(dm);
    PrepararEntrada(dm->Sessao);

    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void TdfmLogin::MontarCampos()
{
    cxGroupBox1 = new QGroupBox(this);
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    cxGroupBox1->setFlat(true);
    Label1 = new QLabel(QStringLiteral("HostName"), cxGroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbHostName = new QComboBox(cxGroupBox1);
    cbHostName->setObjectName(QStringLiteral("cbHostName"));
    cbHostName->setEditable(true);
    cbHostName->setInsertPolicy(QComboBox::NoInsert);
    Label2 = new QLabel(QStringLiteral("Usuário"), cxGroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    edUsuario = new QLineEdit(QStringLiteral("ADMIN"), cxGroupBox1);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    Label3 = new QLabel(QStringLiteral("Senha"), cxGroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    edSenha = new QLineEdit(cxGroupBox1);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    btnLogin = new QPushButton(QStringLiteral("Entrar"), cxGroupBox1);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setAutoDefault(false);
    Label1->setBuddy(cbHostName);
    Label2->setBuddy(edUsuario);
    Label3->setBuddy(edSenha);

    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    campos->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    campos->addRow(Label1, cbHostName);
    campos->addRow(Label2, edUsuario);
    campos->addRow(Label3, edSenha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnLogin);
    auto *painel = new QVBoxLayout(cxGroupBox1);
    painel->addLayout(campos);
    painel->addSpacing(6);
    painel->addLayout(botoes);
}

void TdfmLogin::MontarPaginas()
{
    // The fields and, in their place while the automatic sign-in runs, the "connecting" line.
    lbConectando = new QLabel(QStringLiteral("Entrando no sistema..."), this);
    lbConectando->setObjectName(QStringLiteral("lbConectando"));
    lbConectando->setAlignment(Qt::AlignCenter);

    auto *pilha = new QStackedLayout(this);
    pilha->setStackingMode(QStackedLayout::StackOne);
    pilha->addWidget(cxGroupBox1);
    pilha->addWidget(lbConectando);
    cxGroupBox1->setMinimumWidth(320);
    cbHostName->setMinimumWidth(200);
}

void TdfmLogin::MontarConsultaETemporizador()
{
    qrUsuario = new db::TSQLQuery(this);
    qrUsuario->setObjectName(QStringLiteral("qrUsuario"));
    qrUsuario->SetSQL(QStringLiteral("SELECT * FROM TB_USUARIO where NM_LOGIN = :NM_LOGIN"));

    tmConexao = new QTimer(this);
    tmConexao->setObjectName(QStringLiteral("tmConexao"));
    tmConexao->setInterval(10);
    tmConexao->setSingleShot(true);
}

void TdfmLogin::LigarSinais()
{
    connect(tmConexao, &QTimer::timeout, this, &TdfmLogin::tmConexaoTimer);
    connect(btnLogin, &QPushButton::clicked, this, &TdfmLogin::btnLoginClick);

    // The dialog sees every key before its controls (Enter anywhere signs in).
    const auto filhos = findChildren<QWidget *>();
    for (QWidget *w : filhos)
        w->installEventFilter(this);
}

void TdfmLogin::Conectar(TDMGeral *dm)
{
    // 1-2. Configuration.
    cbHostName->clear();
    const QString pasta = login::PastaPrograma();
    LerConfiguracao(dm->Sessao, pasta);
    m_dominio = ConfiguracaoDominio::Ler(pasta);

    // 3. Main connection (a failure is logged by ConectarBanco itself). Without the database no
    // attempt can succeed: the start-up ends with one message naming the file.
    dm->ConectarBanco();
    if (!dm->ErroConexao.isEmpty())
        throw ErroBanco(dm->ErroConexao);
}

void TdfmLogin::LerModoEntrada(TDMGeral *dm)
{
    TSessao &sessao = dm->Sessao;
    // 4-5. Module of this executable and its sign-in mode.
    try {
        m_autenticacaoDominio = LerModoDominio(dm);
    } catch (const std::exception &e) {
        // No database: the engine's error goes to the standard error box and the dialog still
        // opens; no attempt can succeed, and closing the dialog ends the program.
        ui::MostrarErro(e);
        m_autenticacaoDominio = false;
    }
    if (m_autenticacaoDominio)
        sessao.SolicitaLogin = true;
}

void TdfmLogin::PrepararEntrada(const TSessao &sessao)
{
    // 6-7. The operating-system account of whoever runs the program.
    m_contaSistema = os::NomeContaSistema();
    if (m_autenticacaoDominio)
        edUsuario->setText(m_contaSistema.toLower());

    // 8. Host list.
    cbHostName->addItems(sessao.Hosts);
    if (cbHostName->count() > 0)
        cbHostName->setCurrentIndex(0);

    if (sessao.SolicitaLogin)
        MostrarCampos();
    else if (auto *pilha = qobject_cast<QStackedLayout *>(layout()))
        pilha->setCurrentWidget(lbConectando);
}

TdfmLogin::~TdfmLogin() = default;

void TdfmLogin::MostrarCampos()
{
    if (auto *pilha = qobject_cast<QStackedLayout *>(layout()))
        pilha->setCurrentWidget(cxGroupBox1);
}

void TdfmLogin::Centralizar()
{
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    QRect r = frameGeometry();
    r.moveCenter(tela->availableGeometry().center());
    move(r.topLeft());
}

void TdfmLogin::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Centralizar();
    if (!cxGroupBox1->isHidden())
        edSenha->setFocus(Qt::OtherFocusReason);
}

bool TdfmLogin::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        tmConexao->start();
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btnLoginClick();
            return true;
        }
    }
    return QDialog::event(e);
}

bool TdfmLogin::eventFilter(QObject *objeto, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btnLoginClick();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, e);
}

void TdfmLogin::tmConexaoTimer()
{
    tmConexao->stop();
    const TSessao &sessao = DMGeral()->Sessao;
    // Waiting for the user: sign-in required, or the automatic attempt was already made (its
    // message box took the activation away and gave it back: that must not start another one).
    if (sessao.SolicitaLogin || m_automaticoTentado)
        return;
    m_automaticoTentado = true;
    edUsuario->setText(sessao.NM_USUARIO);
    edSenha->setText(sessao.Senha);
    btnLoginClick();
    if (!m_resultado) {
        // From here on the user signs in by hand.
        MostrarCampos();
        edUsuario->setFocus(Qt::OtherFocusReason);
    }
}

void TdfmLogin::btnLoginClick()
{
    if (edSenha->text().trimmed().isEmpty()) {
        MostrarCampos();
        ui::MostrarMensagem(QStringLiteral("Favor informar uma senha!"));
        return;
    }

    TDMGeral *dm = DMGeral();
    dm->Sessao.HostName = cbHostName->currentText();
    try {
        if (VerificarUsuario()) {
            m_resultado = true;
            accept();
            return;
        }
        m_resultado = false;
        dm->scGeral->Close();
        MostrarCampos();
        ui::MostrarMensagem(QStringLiteral("Usuário ou senha inválidos!"), QStringLiteral("Atenção!"), ui::Icone::Aviso);
        edUsuario->setFocus(Qt::OtherFocusReason);
        edSenha->clear();
        edUsuario->selectAll();
    } catch (const std::exception &e) {
        EscreverLogSemFalhar(QStringLiteral("Erro ao autenticar usuario uLogin/btnLoginClick ---> ") + MensagemDe(e));
    }
}

bool TdfmLogin::VerificarUsuario()
{
    const QString nome = edUsuario->text().normalized(QString::NormalizationForm_C);
    QString senhaGravada;
    if (!LerUsuario(DMGeral(), qrUsuario, nome, &senhaGravada))
        return false;
    if (m_autenticacaoDominio)
        return VerificarDominio(nome.toLower(), edSenha->text());
    return Criptografar(QStringLiteral("D"), senhaGravada) == edSenha->text();
}

bool TdfmLogin::VerificarDominio(const QString &usuario, const QString &senha)
{
    const QString url = directory::UrlDiretorio(m_dominio.servidor);
    const auto nome = directory::MontarNomeBind(m_dominio.nomeBind, usuario);
    directory::ResultadoBind r;
    if (url.isEmpty())
        r.mensagem = QStringLiteral("Servidor do diretório não configurado (Config.ini, [Dominio] Servidor).");
    else if (!nome)
        r.mensagem = QStringLiteral("Nome de usuário não pode ser usado no diretório: ") + usuario;
    else
        r = directory::Bind(url, *nome, senha, m_dominio.certificadoCA, m_dominio.tempoLimiteMs);
    // The history names a domain user by the name the directory knows.
    DefinirUsuarioDiretorio(r.ok ? usuario : QString());
    // A wrong password is the user's business; anything else (no server, TLS, settings) is the
    // installation's and goes to the log for support.
    if (!r.ok && !r.credenciaisRecusadas)
        EscreverLogSemFalhar(QStringLiteral("Falha na autenticação pelo diretório uLogin/btnLoginClick ---> ") + r.mensagem);
    return r.ok;
}

bool ExecutarLogin()
{
    if (EntrarSemDialogo(DMGeral()))
        return true;
    TdfmLogin dlg;
    dlg.exec();
    return dlg.Resultado();
}

void RegistrarLogin() { DefinirRotinaLogin(&ExecutarLogin); }

void AnteciparConexao(TDMGeral *dm)
{
    LerConfiguracao(dm->Sessao, login::PastaPrograma());
    dm->ConectarBancoEmSegundoPlano();
}

}  // namespace tavu
