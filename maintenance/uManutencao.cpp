#include "maintenance/uManutencao.h"

#include "foundation/Configuracao.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "foundation/uLog.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "platform/db/TSQLConnection.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Mensagens.h"
#include "session/uPrincipal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSet>

#include <memory>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavu {

namespace {

const QString kFiltroFDB = QStringLiteral("*.FDB|*.FDB");
const QString kTituloAtencao = QStringLiteral("Atenção");

// One import at a time: the window repaints during an import and its timer may tick meanwhile.
bool g_importando = false;

// Marks an import as running until the returned guard goes, however the import ends.
[[nodiscard]] auto Importando()
{
    g_importando = true;
    return qScopeGuard([] { g_importando = false; });
}

QString BancoAtual() { return QDir(PastaProgramaManutencao()).filePath(QStringLiteral("TAVU.FDB")); }

// Copies `origem` over `destino` without ever leaving `destino` half written: the copy is made
// beside it and renamed into place.
bool CopiarSobrescrevendo(const QString &origem, const QString &destino)
{
    const QString temporario = destino + QStringLiteral(".tmp~");
    QFile::remove(temporario);
    if (!QFile::copy(origem, temporario))
        return false;
    if (QFileInfo::exists(destino) && !QFile::remove(destino)) {
        QFile::remove(temporario);
        return false;
    }
    if (!QFile::rename(temporario, destino)) {
        QFile::remove(temporario);
        return false;
    }
    return true;
}

// TAVU_INST.fdb of the program folder, found with the letter case ignored as the installer's
// platform would; empty when there is none.
QString ArquivoInstalacaoPresente()
{
    const QDir pasta(PastaProgramaManutencao());
    const QString exato = pasta.filePath(kArquivoInstalacao);
    if (QFileInfo(exato).isFile())
        return exato;
    const QStringList nomes = pasta.entryList(QDir::Files);
    for (const QString &nome : nomes)
        if (EArquivoInstalacao(nome))
            return pasta.filePath(nome);
    return QString();
}

// Program folders whose installation import was given up in this run: a failure is told once and
// the file left alone until the next start (the box closing re-activates the window, which arms
// the timer again).
QSet<QString> &InstalacaoEncerrada()
{
    static QSet<QString> pastas;
    return pastas;
}

// The claim on the installation file across copies of the program: an exclusive lock on a file in
// Logs, which the system releases when the process ends however it ends.
class TReservaInstalacao
{
public:
    TReservaInstalacao()
    {
        const QByteArray nome = QFile::encodeName(QDir(PastaLogsManutencao()).filePath(QStringLiteral("TAVU_INST.lck")));
        // In a folder shared by a group every member must be able to take the claim.
        const mode_t modo = os::PermissoesReservadas().testFlag(QFileDevice::WriteGroup) ? 0660 : 0600;
        m_fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, modo);
        if (m_fd < 0) {
            m_erro = QStringLiteral("não foi possível criar %1 (%2)")
                         .arg(QDir::toNativeSeparators(QFile::decodeName(nome)), QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~TReservaInstalacao()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TReservaInstalacao(const TReservaInstalacao &) = delete;
    TReservaInstalacao &operator=(const TReservaInstalacao &) = delete;
    bool Obtida() const { return m_fd >= 0; }
    // Why the claim could not even be tried (empty when another copy holds it).
    const QString &Erro() const { return m_erro; }

private:
    int m_fd = -1;
    QString m_erro;
};

// With a shared server the database in use lives on the server, not in the program folder: a copy
// of a local file would not be it, and restoring is replacing what every workstation uses. Both
// belong to the server's administrator. True (after telling the user) when that is the case.
bool RecusadoNoServidor(bool backup)
{
    if (!DMGeral() || !ModuloNoServidor(DMGeral()->Sessao))
        return false;
    const QString servidor = DMGeral()->Sessao.HostName;
    ui::MostrarMensagem(
        QStringLiteral("Esta estação usa o banco de dados compartilhado do servidor Firebird \"") + servidor +
            QStringLiteral("\", não o arquivo da pasta do programa; por isso ") +
            (backup ? QStringLiteral("a cópia de segurança não é feita por aqui.")
                    : QStringLiteral("a restauração não é feita por aqui.")) +
            QStringLiteral("\n\nQuem faz cópias e restaurações é o administrador do servidor, no próprio servidor, "
                           "com o gbak e a senha do SYSDBA:\n"
                           "  cópia:  gbak -b -user SYSDBA -password <senha> TAVU.FDB /caminho/copia.fbk\n"
                           "  restauração (com todas as estações fora do programa):  gbak -c -user SYSDBA "
                           "-password <senha> /caminho/copia.fbk /caminho/TAVU_restaurado.FDB, e depois o nome "
                           "TAVU.FDB do databases.conf passa a apontar para o arquivo restaurado."),
        kTituloAtencao, ui::Icone::Aviso);
    return true;
}

}  // namespace

bool EBancoAtual(const QString &arquivo) { return MesmoArquivo(arquivo, BancoAtual()); }

void FazerBackup()
{
    if (RecusadoNoServidor(/*backup=*/true))
        return;
    const QString nome = ui::EscolherArquivoParaSalvar(QString(), PastaProgramaManutencao(), kFiltroFDB, QString(),
                                                      /*confirmarSobrescrita=*/false);
    if (nome.isEmpty())
        return;
    const QString destino = nome + QStringLiteral(".FDB");
    const QString origem = BancoAtual();
    if (EBancoAtual(destino)) {
        ui::MostrarMensagem(QStringLiteral("O arquivo escolhido é o próprio banco de dados em uso. "
                                           "Escolha outro nome para a cópia."),
                            kTituloAtencao, ui::Icone::Aviso);
        return;
    }
    if (!CopiarSobrescrevendo(origem, destino)) {
        ui::MostrarMensagem(QStringLiteral("Não foi possível salvar os dados em ") + destino +
                                QStringLiteral(". Verifique se a pasta existe e se há permissão de gravação e "
                                               "espaço em disco."),
                            kTituloAtencao, ui::Icone::Aviso);
        return;
    }
    ui::MostrarMensagem(QStringLiteral("Os Dados foram salvos em ") + destino, kTituloAtencao, ui::Icone::Informacao);
}

void ReconectarModulo()
{
    QDir::setCurrent(PastaProgramaManutencao());
    DMModulo()->Reconectar();
}

void RestaurarDados(IProgressoImportacao *progresso)
{
    if (g_importando || RecusadoNoServidor(/*backup=*/false))
        return;
    const QString arquivo = ui::EscolherArquivoParaAbrir(QString(), PastaProgramaManutencao(), kFiltroFDB);
    if (!arquivo.isEmpty()) {
        if (EBancoAtual(arquivo)) {
            // Importing the database into itself would double every declaration and then move
            // the database away into Logs.
            ui::MostrarMensagem(QStringLiteral("O arquivo escolhido é o próprio banco de dados em uso e não pode "
                                               "ser importado."),
                                kTituloAtencao, ui::Icone::Aviso);
        } else {
            TImportacaoDados importacao;
            importacao.Progresso = progresso;
            bool importou;
            {
                const auto importando = Importando();
                importou = importacao.Executar(arquivo);
            }
            if (importou) {
                QString texto = QStringLiteral("Banco de Dados importado com sucesso!");
                if (importacao.Repetidas() > 0)
                    texto += QStringLiteral("\n\n") + TextoRepetidas(importacao.Repetidas()) + QLatin1Char('.');
                ui::MostrarMensagem(texto, QString(), ui::Icone::Informacao);
                // The rows are in: a log that cannot be written changes nothing of that.
                EscreverLogSemFalhar(
                    QStringLiteral("Banco de Dados importado com sucesso (TdfmPrincipal.tbImportarClick)"));
            } else {
                // A refused statement keeps the designed words; a file refused, one already
                // imported or one left in place is told as it is.
                const bool falhou = importacao.Situacao() == TSituacaoImportacao::Falhou;
                ui::MostrarMensagem(falhou ? QStringLiteral("Ocorreu um erro durante a importação do arquivo!")
                                           : importacao.Motivo(),
                                    falhou ? QString() : kTituloAtencao, ui::Icone::Aviso);
                EscreverLogSemFalhar(QStringLiteral("Ocorreu um erro durante a importação do arquivo "
                                                    "(TdfmPrincipal.tbImportarClick) - ImportarDados"));
            }
        }
    }
    ReconectarModulo();
}

void ImportarInstalacao(IProgressoImportacao *progresso)
{
    const QString pasta = PastaProgramaManutencao();
    if (g_importando || InstalacaoEncerrada().contains(pasta))
        return;
    QString arquivo = ArquivoInstalacaoPresente();
    if (arquivo.isEmpty())
        return;

    QString motivo;
    {
        const auto importando = Importando();
        try {
            // Another copy of the program holding the claim imports the file itself; this one
            // looks again at its next activation, when the file is normally gone.
            TReservaInstalacao reserva;
            if (!reserva.Erro().isEmpty())
                throw ErroES(reserva.Erro());
            if (!reserva.Obtida())
                return;
            arquivo = ArquivoInstalacaoPresente();
            if (arquivo.isEmpty())
                return;
            TImportacaoDados importacao;
            importacao.Progresso = progresso;
            importacao.ArquivarSeJaImportado = true;
            if (importacao.Executar(arquivo))
                EscreverLogSemFalhar(QStringLiteral("Backup do Banco de Dados de Instalação importado com sucesso "
                                                    "(TdfmPrincipal.FormCreate)"));
            else if (importacao.Situacao() != TSituacaoImportacao::JaImportado || QFileInfo::exists(arquivo))
                motivo = importacao.Motivo();
        } catch (const std::exception &e) {
            motivo = QString::fromUtf8(e.what());
        }
    }
    if (!motivo.isEmpty()) {
        InstalacaoEncerrada().insert(pasta);
        const QString mantido = QStringLiteral("O arquivo ") + QDir::toNativeSeparators(arquivo) +
                                QStringLiteral(" foi mantido; corrija ou remova-o e reinicie o programa.");
        EscreverLogSemFalhar(QStringLiteral("Importação do Banco de Dados de Instalação não concluída; não será "
                                            "tentada novamente nesta execução (TdfmPrincipal.FormCreate)"));
        ReconectarModulo();
        ui::MostrarMensagem(QStringLiteral("Não foi possível importar os dados da instalação anterior.\n\n") + motivo +
                                QStringLiteral("\n\n") + mantido,
                            kTituloAtencao, ui::Icone::Aviso);
        return;
    }
    ReconectarModulo();
}

// ------------------------------------------------------------------------------------------------

void TProgressoPrincipal::Iniciar(int total)
{
    m_principal->IniciarProgresso(total);
    Atualizar(true);
}

void TProgressoPrincipal::Avancar()
{
    QProgressBar *pb = m_principal->pb;
    pb->setValue(qMin(pb->maximum(), pb->value() + 1));
    Atualizar(false);
}

void TProgressoPrincipal::Aguardar() { Atualizar(false); }

void TProgressoPrincipal::Encerrar()
{
    m_principal->EncerrarProgresso();
    Atualizar(true);
}

void TProgressoPrincipal::Atualizar(bool forcar)
{
    // Painting after every one of tens of thousands of statements would cost more than the
    // import; a few times a second keeps the window alive.
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    if (!forcar && agora - m_ultimo < 100)
        return;
    m_ultimo = agora;
    m_principal->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void GarantirIndicesEmUso()
{
    // Once a run per database: a refused index is tried again at the next start.
    static QSet<QString> vistos;
    TDMModulo *dm = DMModulo();
    const QString banco = BancoAtual();
    if (!dm || g_importando || vistos.contains(banco))
        return;
    vistos.insert(banco);
    try {
        GarantirIndices(*dm->scModulo, *dm->qrAux01);
    } catch (const std::exception &e) {
        EscreverLogSemFalhar(QStringLiteral("Índices do banco de dados em uso não conferidos --- Erro: ") +
                             QString::fromUtf8(e.what()));
    }
}

void ConectarManutencao(TdfmPrincipal *principal)
{
    auto progresso = std::make_shared<TProgressoPrincipal>(principal);
    QObject::connect(principal, &TdfmPrincipal::BackupSolicitado, principal, [] { FazerBackup(); });
    QObject::connect(principal, &TdfmPrincipal::RestauracaoSolicitada, principal,
                     [progresso] { RestaurarDados(progresso.get()); });
    QObject::connect(principal, &TdfmPrincipal::Timer1Disparou, principal,
                     [progresso] {
                         GarantirIndicesEmUso();
                         ImportarInstalacao(progresso.get());
                     });
}

}  // namespace tavu
