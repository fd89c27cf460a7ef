/*
 * Finds and parses Config.ini, then copies its settings into a TSessao and into shared state held
 * elsewhere: the lock wait in TSQLConnection, the SYSDBA password and, when set, the encryption
 * key. TArquivoIni keeps sections and pairs in file order and looks them up by a linear,
 * case-ignoring scan. LerConfiguracao runs the three steps in order: locate, load, apply.
 */
#include "foundation/Configuracao.h"

#include "foundation/Win1252.h"
#include "foundation/uCrypt.h"
#include "platform/db/TSQLConnection.h"
#include "platform/os/Sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tavu {

namespace {

// A function-local static, filled from padrao::SenhaBanco on first use, and shared by SenhaBanco
// and DefinirSenhaBanco.
QString &SenhaBancoAtual()
{
    static QString senha = padrao::SenhaBanco;
    return senha;
}

// Needs at least two characters and matching ends: 'abc' gives abc, while "abc' and a lone " are
// returned unchanged.
QString SemAspas(const QString &valor)
{
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front())
        return valor.mid(1, valor.size() - 2);
    return valor;
}

}  // namespace

bool TArquivoIni::Carregar(const QString &arquivo)
{
    m_secoes.clear();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // Stateless decoding does not drop a leading byte-order mark, so CarregarTexto strips U+FEFF
    // itself.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = DeWin1252(bytes);
    CarregarTexto(texto);
    return true;
}

void TArquivoIni::CarregarTexto(const QString &texto)
{
    m_secoes.clear();
    Secao *atual = nullptr;
    // Splits on '\n' only; a trailing '\r' from Windows line ends is removed by trimmed() below.
    const QStringList linhas = texto.split(QChar(u'\n'));
    for (QString linha : linhas) {
        if (linha.startsWith(QChar(0xFEFF)))
            linha.remove(0, 1);
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(u';'))
            continue;
        if (linha.startsWith(u'[')) {
            const qsizetype fim = linha.indexOf(u']');
            // A header with no ']' takes the rest of the line: "[Config" gives Config, and "[
            // Config1 ]" gives Config1.
            const QString nome = linha.mid(1, fim < 0 ? -1 : fim - 1).trimmed();
            atual = nullptr;
            // A repeated header rejoins the existing section, so its later keys go after the
            // earlier ones and Ler still returns the earliest value.
            for (Secao &s : m_secoes)
                if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
                    atual = &s;
            if (!atual) {
                m_secoes.append({nome, {}});
                // The pointer is valid only until the list grows again, which happens only at a
                // header, where atual is always reassigned.
                atual = &m_secoes.last();
            }
            continue;
        }
        const qsizetype igual = linha.indexOf(u'=');
        // Lines before any header, or without '=', are dropped. The split is at the first '=', so
        // Senha=a=b gives the value a=b.
        if (!atual || igual < 0)
            continue;
        atual->valores.append({linha.left(igual).trimmed(), SemAspas(linha.mid(igual + 1).trimmed())});
    }
}

QString TArquivoIni::Ler(const QString &secao, const QString &chave, const QString &padraoValor) const
{
    for (const Secao &s : m_secoes) {
        if (s.nome.compare(secao, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &[nome, valor] : s.valores)
            if (nome.compare(chave, Qt::CaseInsensitive) == 0)
                return valor;
        break;
    }
    return padraoValor;
}

QString ArquivoConfiguracao(const QString &pastaPrograma)
{
    // The fallback is resolved against the current working directory, not the program folder.
    const QString local = QDir(pastaPrograma).filePath(QStringLiteral("Config.ini"));
    if (QFileInfo(local).isFile())
        return local;
    const QString geral = QDir::current().filePath(QStringLiteral("../Geral/Config.ini"));
    if (QFileInfo(geral).isFile())
        return QDir::cleanPath(geral);
    return QString();
}

void LerConfiguracao(TSessao &sessao, const QString &pastaPrograma)
{
    TArquivoIni ini;
    const QString arquivo = ArquivoConfiguracao(pastaPrograma.isEmpty() ? os::PastaPrograma() : pastaPrograma);
    if (!arquivo.isEmpty())
        ini.Carregar(arquivo);
    AplicarConfiguracao(ini, sessao);
}

void AplicarConfiguracao(const TArquivoIni &ini, TSessao &sessao)
{
    const QString config = QStringLiteral("Config");
    sessao.Porta = ini.Ler(config, QStringLiteral("Porta"), padrao::Porta);
    sessao.DriverName = ini.Ler(config, QStringLiteral("DriverName"), padrao::DriverName);
    sessao.GetDriverFunc = ini.Ler(config, QStringLiteral("GetDriverFunc"), padrao::GetDriverFunc);
    sessao.LibraryName = ini.Ler(config, QStringLiteral("LibraryName"), padrao::LibraryName);
    sessao.VendorLib = ini.Ler(config, QStringLiteral("VendorLib"), padrao::VendorLib);
    // The comparison is exact and case-sensitive: only Sim turns the option on, while sim or Yes
    // read as off.
    sessao.SolicitaLogin = ini.Ler(config, QStringLiteral("UsaLogin"), padrao::UsaLogin) == QLatin1String("Sim");
    sessao.UsaServidor = ini.Ler(config, QStringLiteral("UsaServidor"), padrao::UsaServidor) == QLatin1String("Sim");
    bool numero = false;
    // Zero, negative, non-numeric or missing values give the default; "30" gives 30.
    const int espera = ini.Ler(config, QStringLiteral("EsperaBloqueio"), QString()).trimmed().toInt(&numero);
    sessao.EsperaBloqueio = numero && espera > 0 ? espera : padrao::EsperaBloqueio;
    db::TSQLConnection::DefinirEsperaBloqueio(sessao.EsperaBloqueio);
    sessao.HostName = ini.Ler(QStringLiteral("Config1"), QStringLiteral("Hostname"), padrao::HostName);
    sessao.Database = ini.Ler(QStringLiteral("Config1"), QStringLiteral("Database"), padrao::Database);
    sessao.NM_USUARIO = ini.Ler(config, QStringLiteral("Usuario"), padrao::Usuario);
    sessao.Senha = ini.Ler(config, QStringLiteral("Senha"), padrao::Senha);

    // Numbered sections until the first "Localhost" (also what a missing section gives).
    sessao.Hosts.clear();
    // Config1 Hostname=a, Config2 Hostname=b and no Config3 give Hosts [a, b]. The check is
    // case-sensitive, so lowercase localhost is kept as a host.
    for (int n = 1;; ++n) {
        const QString host = ini.Ler(config + QString::number(n), QStringLiteral("Hostname"), QStringLiteral("Localhost"));
        if (host == QLatin1String("Localhost"))
            break;
        sessao.Hosts.append(host);
    }

    DefinirSenhaBanco(ini.Ler(config, QStringLiteral("SenhaBanco"), padrao::SenhaBanco));
    // Only an installation that sets its own key replaces the built-in one.
    const QString chave = ini.Ler(config, QStringLiteral("ChaveCriptografia"));
    if (!chave.isEmpty())
        DefinirChaveCriptografia(chave);
}

bool HostDeServidor(const QString &host)
{
    const QString h = host.trimmed();
    // Returns false for "" and " LOCALHOST ", and true for srv01.
    return !h.isEmpty() && h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0;
}

bool ModuloNoServidor(const TSessao &sessao) { return sessao.UsaServidor && HostDeServidor(sessao.HostName); }

QString SenhaBanco() { return SenhaBancoAtual(); }

void DefinirSenhaBanco(const QString &senha)
{
    SenhaBancoAtual() = senha.isEmpty() ? padrao::SenhaBanco : senha;
}

}  // namespace tavu
