/*
 * Holds the general data module: one main connection with three queries owned by the module, a
 * process-wide pointer to the current instance, and a replaceable sign-in routine. Start-up builds
 * it through Criar, which runs Entrar. AjustarConexao configures the connection from Sessao and
 * ConectarBanco opens it, possibly reusing an opening begun by ConectarBancoEmSegundoPlano. A
 * failed opening is kept in ErroConexao and logged instead of thrown.
 */
#include "foundation/uDMGeral.h"

#include "foundation/uLog.h"

#include <QDir>

#include <utility>

#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"

namespace tavu {

namespace {

TDMGeral *g_instancia = nullptr;

std::function<bool()> &RotinaLogin()
{
    // Empty until DefinirRotinaLogin installs one; Entrar tests it before calling.
    static std::function<bool()> rotina;
    return rotina;
}

db::TSQLQuery *NovaConsulta(const char *nome, db::TSQLConnection *conexao, QObject *dono)
{
    auto *q = new db::TSQLQuery(dono);
    q->setObjectName(QLatin1String(nome));
    q->SetSQLConnection(conexao);
    return q;
}

}  // namespace

TDMGeral::TDMGeral(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMGeral"));
    scGeral = new db::TSQLConnection(this);
    scGeral->setObjectName(QStringLiteral("scGeral"));
    qrSequencia = NovaConsulta("qrSequencia", scGeral, this);
    qrAux = NovaConsulta("qrAux", scGeral, this);
    qrAux01 = NovaConsulta("qrAux01", scGeral, this);
    g_instancia = this;
}

TDMGeral::~TDMGeral()
{
    scGeral->Close();
    // A newer instance may already hold the pointer; only the current one clears it.
    if (g_instancia == this)
        g_instancia = nullptr;
}

std::unique_ptr<TDMGeral> TDMGeral::Criar(QObject *parent)
{
    auto dm = std::make_unique<TDMGeral>(parent);
    // On a refused sign-in the unique_ptr destroys the module here, which closes the connection
    // and clears DMGeral().
    if (!dm->Entrar())
        return nullptr;
    return dm;
}

bool TDMGeral::Entrar()
{
    return RotinaLogin() ? RotinaLogin()() : true;
}

QStringList TDMGeral::ParametrosConexao() const
{
    // ConectarBanco also compares this list with the connection's parameters, so a session value
    // changed after an early opening makes it reconfigure.
    return {QStringLiteral("DriverName=") + Sessao.DriverName,
            QStringLiteral("GetDriverFunc=") + Sessao.GetDriverFunc,
            QStringLiteral("LibraryName=") + Sessao.LibraryName,
            QStringLiteral("VendorLib=") + Sessao.VendorLib,
            QStringLiteral("ConnectionName=") + Sessao.GetDriverFunc,
            QStringLiteral("DataBase=TAVU.FDB"),
            QStringLiteral("User_Name=SYSDBA"),
            QStringLiteral("Password=") + SenhaBanco(),
            QStringLiteral("Port=") + Sessao.Porta,
            QStringLiteral("HostName=") + Sessao.HostName};
}

void TDMGeral::AjustarConexao()
{
    scGeral->Close();
    scGeral->Params().clear();
    scGeral->SetConnectionName(Sessao.GetDriverFunc);
    scGeral->SetDriverName(Sessao.DriverName);
    scGeral->SetGetDriverFunc(Sessao.GetDriverFunc);
    scGeral->SetLibraryName(Sessao.LibraryName);
    scGeral->SetVendorLib(Sessao.VendorLib);
    scGeral->Params() << ParametrosConexao();
}

void TDMGeral::ConectarBancoEmSegundoPlano()
{
    try {
        AjustarConexao();
        scGeral->AbrirEmSegundoPlano();
        // Set only when the opening started without throwing, so a failure leaves ConectarBanco to
        // configure everything again.
        m_conexaoAntecipada = true;
    } catch (const std::exception &) {
        // ConectarBanco opens it again and reports what goes wrong.
    }
}

void TDMGeral::ConectarBanco()
{
    ErroConexao.clear();
    try {
        // An opening already under way with these same parameters is the one wanted.
        const bool antecipada = std::exchange(m_conexaoAntecipada, false) && scGeral->Params() == ParametrosConexao();
        // exchange clears the flag, so an early opening is reused at most once.
        if (!antecipada)
            AjustarConexao();
        scGeral->Open();
    } catch (const std::exception &e) {
        const auto *erro = dynamic_cast<const Erro *>(&e);
        const QString mensagem = erro ? erro->Mensagem() : QString::fromLocal8Bit(e.what());
        // A tavu::Erro keeps its own text; any other exception gets a sentence naming the database
        // from the parameters in front.
        ErroConexao = erro ? mensagem
                           : QStringLiteral("Não foi possível abrir o banco de dados %1.\n%2")
                                 .arg(QDir::toNativeSeparators(db::TSQLConnection::NomeBanco(scGeral->Params())), mensagem);
        // The next query on the connection reports the failure to the user; a log that cannot be
        // written must not stop the start-up here.
        try {
            EscreverLog(QStringLiteral("Erro ao tentar conectar com o Banco de Dados DMGERAL/ConectarBanco ---> ") + mensagem);
        } catch (const Erro &) {
        }
    }
}

TDMGeral *DMGeral() { return g_instancia; }

void DefinirRotinaLogin(std::function<bool()> rotina) { RotinaLogin() = std::move(rotina); }

}  // namespace tavu
