/*
 * Builds the module data module: a module connection and a maintenance connection with the same
 * fixed driver settings, the queries on each, and a provider and data source bound to qrEmpresa.
 * The static Parametros functions supply the parameter lists; the maintenance list is the module
 * list with one entry replaced, and both gain host and port for a shared server. The constructor
 * takes the session from the general data module when there is one, registers itself as DMModulo()
 * and, if asked, opens the module connection through Reconectar, which reports failures in a box
 * instead of throwing.
 */
#include "foundation/uDMModulo.h"

#include "foundation/Configuracao.h"
#include "foundation/uDMGeral.h"
#include "platform/db/TDataSetProvider.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

namespace {

TDMModulo *g_instancia = nullptr;

db::TSQLConnection *NovaConexao(const char *nome, const QStringList &params, QObject *dono)
{
    auto *c = new db::TSQLConnection(dono);
    c->setObjectName(QLatin1String(nome));
    // Every connection made here gets the same driver settings; only its name and parameter list
    // differ.
    c->SetConnectionName(QStringLiteral("getSQLDriverINTERBASE"));
    c->SetDriverName(QStringLiteral("UIB FireBird15"));
    c->SetGetDriverFunc(QStringLiteral("getSQLDriverINTERBASE"));
    c->SetLibraryName(QStringLiteral("dbexpUIBfire15.dll"));
    c->SetVendorLib(QStringLiteral("fbclient.dll"));
    c->SetParams(params);
    return c;
}

db::TSQLQuery *NovaConsulta(const char *nome, db::TSQLConnection *conexao, QObject *dono,
                            const QStringList &sql = {})
{
    auto *q = new db::TSQLQuery(dono);
    q->setObjectName(QLatin1String(nome));
    q->SetSQLConnection(conexao);
    if (!sql.isEmpty())
        q->SetSQL(sql);
    return q;
}

}  // namespace

QStringList TDMModulo::ParametrosModulo()
{
    return {QStringLiteral("BlobSize=-1"),
            QStringLiteral("CommitRetain=False"),
            QStringLiteral("Database=TAVU.FDB"),
            QStringLiteral("ErrorResourceFile="),
            QStringLiteral("LocaleCode=0000"),
            QStringLiteral("Password=") + SenhaBanco(),
            QStringLiteral("RoleName=RoleName"),
            QStringLiteral("ServerCharSet="),
            QStringLiteral("SQLDialect=3"),
            QStringLiteral("Interbase TransIsolation=ReadCommited"),
            QStringLiteral("User_Name=SYSDBA"),
            QStringLiteral("WaitOnLocks=True")};
}

QStringList TDMModulo::ParametrosBackup()
{
    QStringList params = ParametrosModulo();
    // indexOf must find this exact entry of ParametrosModulo, so the two texts have to change
    // together.
    params.replace(params.indexOf(QStringLiteral("Database=TAVU.FDB")), QStringLiteral("Database=TAVU.fdb"));
    return params;
}

QStringList TDMModulo::ParametrosModulo(const TSessao &sessao)
{
    QStringList params = ParametrosModulo();
    // Only a session for which ModuloNoServidor is true adds the trimmed host and port; otherwise
    // the list has no HostName entry.
    if (ModuloNoServidor(sessao))
        params << QStringLiteral("HostName=") + sessao.HostName.trimmed() << QStringLiteral("Port=") + sessao.Porta;
    return params;
}

QStringList TDMModulo::ParametrosBackup(const TSessao &sessao)
{
    QStringList params = ParametrosBackup();
    if (ModuloNoServidor(sessao))
        params << QStringLiteral("HostName=") + sessao.HostName.trimmed() << QStringLiteral("Port=") + sessao.Porta;
    return params;
}

TDMModulo::TDMModulo(QObject *parent, bool conectar) : QObject(parent)
{
    setObjectName(QStringLiteral("DMModulo"));
    // Without a general data module, a default TSessao decides whether host and port are added.
    const TSessao sessao = DMGeral() ? DMGeral()->Sessao : TSessao();
    scModulo = NovaConexao("scModulo", ParametrosModulo(sessao), this);
    scBackup = NovaConexao("scBackup", ParametrosBackup(sessao), this);

    qrAuxBKP01 = NovaConsulta("qrAuxBKP01", scBackup, this);
    qrAuxBKP02 = NovaConsulta("qrAuxBKP02", scBackup, this);
    // These queries only carry name lists as their statement text, one name per entry, in the
    // order given.
    qrTabelas = NovaConsulta("qrTabelas", scBackup, this,
                             {QStringLiteral("TB_EMPRESA"), QStringLiteral("TB_EMPRESA_ATUACAO"),
                              QStringLiteral("TB_EMPRESA_CNAE"), QStringLiteral("TB_PROPRIETARIO")});
    qrIdTabelas = NovaConsulta("qrIdTabelas", scBackup, this,
                               {QStringLiteral("ID_EMPRESA"), QStringLiteral("ID_PROPRIETARIO")});
    qrTabelasGen = NovaConsulta("qrTabelasGen", scBackup, this,
                                {QStringLiteral("TB_EMPRESA"), QStringLiteral("TB_PROPRIETARIO")});

    qrAux01 = NovaConsulta("qrAux01", scModulo, this);
    qrAux02 = NovaConsulta("qrAux02", scModulo, this);
    qrAux03 = NovaConsulta("qrAux03", scModulo, this);
    qrEmpresa = NovaConsulta("qrEmpresa", scModulo, this);
    // Provider and data source share qrEmpresa, so both follow the statement later set on it.
    dspEmpresa = new db::TDataSetProvider(this);
    dspEmpresa->setObjectName(QStringLiteral("dspEmpresa"));
    dspEmpresa->SetDataSet(qrEmpresa);
    dsEmpresa = new db::TDataSource(this);
    dsEmpresa->setObjectName(QStringLiteral("dsEmpresa"));
    dsEmpresa->SetDataSet(qrEmpresa);

    // Registered before Reconectar, so DMModulo() already returns this module while a failure box
    // is shown.
    g_instancia = this;
    if (conectar)
        Reconectar();
}

TDMModulo::~TDMModulo()
{
    scBackup->Close();
    scModulo->Close();
    if (g_instancia == this)
        g_instancia = nullptr;
}

bool TDMModulo::Reconectar()
{
    try {
        // Closing first means each call opens afresh with the connection's current parameters.
        scModulo->Close();
        scModulo->Open();
        return true;
    } catch (const std::exception &e) {
        // Only std::exception is caught; the box takes the place of the exception and the caller
        // sees false.
        ui::MostrarErro(e);
        return false;
    }
}

TDMModulo *DMModulo() { return g_instancia; }

}  // namespace tavu
