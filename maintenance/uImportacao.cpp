#include "maintenance/uImportacao.h"

#include "foundation/Autoria.h"
#include "foundation/Configuracao.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "foundation/uFuncoesDB.h"
#include "foundation/uLog.h"
#include "maintenance/DeclaracoesIguais.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "maintenance/uLogFalhaImportacao.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <exception>
#include <memory>
#include <vector>
#include <utility>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace tavu {

// ------------------------------------------------------------------------------------------------
// Pieces

namespace {

QString &PastaDefinida()
{
    static QString pasta;
    return pasta;
}

bool TextoNumerico(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?([eE][+-]?[0-9]+)?$"));
    return re.match(texto).hasMatch();
}

// Text of a number in SQL: "." as decimal point, no thousands separator. Floating-point values
// keep a rendering of their own (the column's scale, else the shortest 'g' form) rather than
// db::NumeroSQL's plain decimals: this text is also what the file's fingerprint is made of, so it
// may not change. Integers come out as their digits, as db::LiteralSQL writes them.
QString TextoNumero(const QVariant &valor, db::TFieldType tipo, int escala)
{
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) {
        const double v = valor.toDouble();
        if (tipo == db::ftBCD && escala > 0)
            return QString::number(v, 'f', escala);
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }
    // A text read from the file may carry a decimal comma.
    QString t = valor.toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

// What the engine reads from `texto`, ValorSQL's rendering of `valor`, as a value to bind in its
// place; false where only the text says exactly what the engine gets (the statement then runs as
// text).
bool ValorVinculado(const QVariant &valor, db::TFieldType tipo, int escala, const QString &texto, QVariant *saida)
{
    if (texto == QLatin1String("null")) {
        *saida = QVariant();
        return true;
    }
    switch (tipo) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftMemo: {
        QString t = valor.toString();
        for (const QChar c : std::as_const(t))
            if (c.unicode() < 0x20)
                return false;
        *saida = std::move(t);
        return true;
    }
    case db::ftDate:
    case db::ftDateTime: {
        // A timestamp gets midnight, as the date alone in the text gives it.
        const QDate d = QDate::fromString(texto.mid(1, 10), QStringLiteral("MM/dd/yyyy"));
        if (texto.size() != 12 || !d.isValid())
            return false;
        *saida = d;
        return true;
    }
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftLargeint: {
        bool ok = false;
        const qlonglong n = texto.toLongLong(&ok);
        if (!ok)
            return false;
        *saida = n;
        return true;
    }
    case db::ftBCD: {
        // Bound as a double and scaled by the driver: exact while the text has no more decimals
        // than the column and few enough digits for a double to carry them all.
        if (!TextoNumerico(texto) || texto.contains(QLatin1Char('e')) || texto.contains(QLatin1Char('E')))
            return false;
        const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
        const qsizetype decimais = ponto < 0 ? 0 : texto.size() - ponto - 1;
        qsizetype digitos = 0;
        for (const QChar c : texto)
            digitos += c.isDigit() ? 1 : 0;
        if (decimais > escala || digitos > 15)
            return false;
        bool ok = false;
        const double v = texto.toDouble(&ok);
        if (!ok)
            return false;
        *saida = v;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

QString PastaProgramaManutencao()
{
    return PastaDefinida().isEmpty() ? os::PastaPrograma() : PastaDefinida();
}

void DefinirPastaProgramaManutencao(const QString &pasta) { PastaDefinida() = pasta; }

QString NomeArquivoArquivado(const QString &prefixo, const QDate &dia)
{
    return prefixo + QString::number(dia.day()) + QString::number(dia.month()) +
           QString::number(dia.year()).rightJustified(4, QLatin1Char('0')) + QStringLiteral(".FDB");
}

bool EArquivoInstalacao(const QString &arquivo)
{
    return QFileInfo(arquivo).fileName().toUpper() == kArquivoInstalacao.toUpper();
}

QString NomeColunaSQL(const QString &nome)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (simples.match(nome).hasMatch())
        return nome;
    QString r = nome;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

QString ValorSQL(const QVariant &valor, db::TFieldType tipo, int escala)
{
    static const QString nulo = QStringLiteral("null");
    if (valor.isNull())
        return nulo;

    switch (tipo) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftMemo: {
        const QString t = valor.toString();
        return t.isEmpty() ? nulo : db::LiteralSQL(t);
    }
    case db::ftDate:
    case db::ftDateTime: {
        QDate d;
        if (valor.typeId() == QMetaType::QDateTime)
            d = valor.toDateTime().date();
        else if (valor.typeId() == QMetaType::QDate)
            d = valor.toDate();
        else
            d = QDate::fromString(valor.toString().left(10), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QLatin1Char('\'') + d.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'') : nulo;
    }
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftLargeint:
    case db::ftFloat:
    case db::ftBCD: {
        const QString t = TextoNumero(valor, tipo, escala);
        if (t.isEmpty())
            return nulo;
        // Whatever reaches the statement unquoted must be a number.
        return TextoNumerico(t) ? t : db::LiteralSQL(t);
    }
    case db::ftBoolean:
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case db::ftTime: {
        const QTime h = valor.toTime();
        return h.isValid() ? db::LiteralSQL(h.toString(QStringLiteral("HH:mm:ss"))) : nulo;
    }
    case db::ftBlob: {
        const QByteArray b = valor.toByteArray();
        return b.isEmpty() ? nulo : QStringLiteral("X'") + QString::fromLatin1(b.toHex()) + QLatin1Char('\'');
    }
    default: {
        // Anything else goes in as text: an unquoted value could carry SQL of its own.
        const QString t = valor.toString();
        return t.isEmpty() ? nulo : db::LiteralSQL(t);
    }
    }
}

const QString *TMapaChaves::Procurar(const QString &coluna, const QString &valorAntigo) const
{
    const auto c = m_porColuna.constFind(coluna);
    if (c == m_porColuna.constEnd())
        return nullptr;
    const auto v = c->constFind(valorAntigo);
    return v == c->constEnd() ? nullptr : &*v;
}

void TMapaChaves::Incluir(const QString &coluna, const QString &valorAntigo, const QString &valorNovo)
{
    auto &porValor = m_porColuna[coluna];
    if (!porValor.contains(valorAntigo))
        ++m_quantidade;
    porValor.insert(valorAntigo, valorNovo);
}

void TMapaChaves::Limpar()
{
    m_porColuna.clear();
    m_quantidade = 0;
}

bool MesmoArquivo(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString PastaLogsManutencao()
{
    const QString logs = QDir(PastaProgramaManutencao()).filePath(QStringLiteral("Logs"));
    if (!QFileInfo(logs).isDir())
        QDir().mkdir(logs, os::PermissoesPastaReservada());
    return logs;
}

bool ArquivarImportado(const QString &arquivo, const QString &destino, bool substituir, QString *erro)
{
    const auto falha = [&](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    if (!substituir && QFileInfo::exists(destino))
        return falha(QStringLiteral("o arquivo %1 já existe").arg(QDir::toNativeSeparators(destino)));
    const QByteArray de = QFile::encodeName(arquivo), para = QFile::encodeName(destino);
    const auto reservado = [&] { QFile::setPermissions(destino, os::PermissoesReservadas()); };
    // One rename: the file is under one of the two names whatever happens, and it needs no space.
    if (::rename(de.constData(), para.constData()) == 0) {
        reservado();
        return true;
    }
    const QString erroRenomear = QString::fromLocal8Bit(std::strerror(errno));
    // Another file system: a full copy beside the archive, renamed into place, then the original goes.
    const QString temporario = destino + QStringLiteral(".tmp~");
    QFile::remove(temporario);
    if (!QFile::copy(arquivo, temporario)) {
        QFile::remove(temporario);
        return falha(QStringLiteral("não foi possível mover nem copiar o arquivo para %1 (%2)")
                         .arg(QDir::toNativeSeparators(destino), erroRenomear));
    }
    QFile::setPermissions(temporario, os::PermissoesReservadas());
    if (::rename(QFile::encodeName(temporario).constData(), para.constData()) != 0) {
        QFile::remove(temporario);
        return falha(QStringLiteral("não foi possível gravar %1").arg(QDir::toNativeSeparators(destino)));
    }
    if (!QFile::remove(arquivo))
        return falha(QStringLiteral("o arquivo foi copiado para %1, mas não pôde ser removido do lugar")
                         .arg(QDir::toNativeSeparators(destino)));
    return true;
}

QString TextoRepetidas(int quantidade)
{
    return quantidade == 1 ? QStringLiteral("1 declaração já existia no banco de dados e não foi duplicada")
                           : QStringLiteral("%1 declarações já existiam no banco de dados e não foram duplicadas")
                                 .arg(quantidade);
}

TListasImportacao TListasImportacao::Padrao()
{
    TListasImportacao l;
    l.tabelas = {QStringLiteral("TB_EMPRESA"), QStringLiteral("TB_EMPRESA_ATUACAO"), QStringLiteral("TB_EMPRESA_CNAE"),
                 QStringLiteral("TB_PROPRIETARIO")};
    l.colunasChave = {QStringLiteral("ID_EMPRESA"), QStringLiteral("ID_PROPRIETARIO")};
    l.tabelasGen = {QStringLiteral("TB_EMPRESA"), QStringLiteral("TB_PROPRIETARIO")};
    return l;
}

// ------------------------------------------------------------------------------------------------
// The routine

namespace {

// Names kept one per line in the statement text of a query that is never run.
QStringList NomesDaConsulta(const db::TSQLQuery *q, const QStringList &padrao)
{
    if (!q)
        return padrao;
    QStringList nomes;
    for (const QString &linha : q->SQL()) {
        const QString n = linha.trimmed();
        if (!n.isEmpty())
            nomes << n;
    }
    return nomes.isEmpty() ? padrao : nomes;
}

// Sets the maintenance connection up as a copy of the module connection, on `arquivo`. With a
// shared server the earlier file is a file of this workstation, which the server cannot see: it is
// read through the embedded engine, while the rows go into the server's database on scModulo.
void ConfigurarConexaoManutencao(TDMModulo &dm, const TSessao &sessao, const QString &arquivo)
{
    db::TSQLConnection &bkp = *dm.scBackup;
    const db::TSQLConnection &mod = *dm.scModulo;
    bkp.Close();
    bkp.Params().clear();
    bkp.SetConnectionName(mod.ConnectionName());
    bkp.SetDriverName(mod.DriverName());
    bkp.SetGetDriverFunc(mod.GetDriverFunc());
    bkp.SetLibraryName(mod.LibraryName());
    bkp.SetVendorLib(mod.VendorLib());
    bkp.Params() << QStringLiteral("DataBase=") + arquivo << QStringLiteral("User_Name=sysdba")
                 << QStringLiteral("Password=") + SenhaBanco();
    if (!ModuloNoServidor(sessao))
        bkp.Params() << QStringLiteral("HostName=") + sessao.HostName << QStringLiteral("Port=") + sessao.Porta;
    bkp.Open();
}

// The statements are logged and kept with their ";"; the engine takes them without it.
QString SemTerminador(const QString &sql)
{
    qsizetype fim = sql.size();
    while (fim > 0 && sql.at(fim - 1).isSpace())
        --fim;
    if (fim > 0 && sql.at(fim - 1) == QLatin1Char(';'))
        --fim;
    return sql.left(fim);
}

// Inside a catch block that goes on without raising: what failed, and why, to the log.
void RegistrarIgnorado(const QString &acao)
{
    EscreverLogSemFalhar(QStringLiteral("Erro ao ") + acao + QStringLiteral(" (tbImportarClick) --- Erro: ") + ErroAtual());
}

// Ends the transaction that held the key drawing (nothing else ran in it).
void FecharTransacao(db::TSQLConnection &conexao)
{
    try {
        conexao.Commit();
    } catch (...) {
        // The keys stay drawn either way; only the log hears of it.
        RegistrarIgnorado(QStringLiteral("encerrar a transação das chaves da importação"));
        try {
            conexao.Rollback();
        } catch (...) {
            RegistrarIgnorado(QStringLiteral("desfazer a transação das chaves da importação"));
        }
    }
}

class TTempo
{
public:
    explicit TTempo(qint64 &acumulado) : m_acumulado(acumulado) { m_relogio.start(); }
    ~TTempo() { m_acumulado += m_relogio.nsecsElapsed(); }

private:
    qint64 &m_acumulado;
    QElapsedTimer m_relogio;
};


const QString kTabelaEmpresa = QStringLiteral("TB_EMPRESA");
const QString kColunaEmpresa = QStringLiteral("ID_EMPRESA");

QString Nativo(const QString &arquivo) { return QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()); }

// Why a file cannot be read as an earlier database, judged before the engine sees it; empty when
// nothing is wrong that can be seen from outside.
QString MotivoAntesDeAbrir(const QString &arquivo)
{
    const QFileInfo fi(arquivo);
    if (!fi.exists())
        return QStringLiteral("o arquivo não existe");
    if (!fi.isFile())
        return QStringLiteral("não é um arquivo de banco de dados");
    if (!fi.isReadable())
        return QStringLiteral("não há permissão para ler o arquivo");
    if (!fi.isWritable())
        return QStringLiteral("o arquivo é somente leitura (a importação atualiza sua estrutura e o move para a "
                              "pasta Logs)");
    if (fi.size() < 1024)
        return QStringLiteral("o arquivo não é um banco de dados do Firebird");
    return QString();
}

// The engine's (or our reading's) error, in words the clerk can act on.
QString MotivoDoErro(const QString &erro)
{
    // The machine's fault, not the file's: said as the connection words it ("Não há espaço livre
    // no disco da pasta X; ...").
    if (db::TSQLConnection::FalhaDoAmbiente(erro))
        return erro.left(1).toLower() + erro.section(QLatin1Char(';'), 0, 0).mid(1);
    const QString e = erro.toLower();
    if (e.contains(QLatin1String("unsupported on-disk structure")))
        return QStringLiteral("o arquivo foi gravado por uma versão mais nova do Firebird e não pode ser lido por "
                              "esta versão do programa");
    if (e.contains(QLatin1String("not a valid database")))
        return QStringLiteral("o arquivo não é um banco de dados do Firebird");
    if (e.contains(QLatin1String("corrupt")) || e.contains(QLatin1String("wrong page type")) ||
        e.contains(QLatin1String("i/o error")) || e.contains(QLatin1String("checksum")) ||
        e.contains(QLatin1String("page ")) || e.contains(QLatin1String("unexpected end")))
        return QStringLiteral("o arquivo está danificado");
    if (e.contains(QLatin1String("tb_modulo")) || e.contains(QLatin1String("table unknown")))
        return QStringLiteral("o arquivo não é um banco de dados do TAVU");
    if (e.contains(QLatin1String("read-only")) || e.contains(QLatin1String("read only")) ||
        e.contains(QLatin1String("permission")))
        return QStringLiteral("o arquivo é somente leitura ou não há permissão para usá-lo");
    return QStringLiteral("o arquivo não pôde ser aberto como banco de dados");
}

// The table whose own key column `coluna` is, by the naming of this database: ID_X keys TB_X.
bool ChavePropria(const QString &tabela, const QString &coluna)
{
    return coluna.startsWith(QLatin1String("ID_")) && tabela == QStringLiteral("TB_") + coluna.mid(3);
}

}  // namespace


// ------------------------------------------------------------------------------------------------
// Generating the statements

// The columns of one table as the copy treats them.
struct TImportacaoDados::TColunas
{
    QList<db::TField *> campos;
    // Key columns: the table's own key draws new keys; any other is a reference to a row imported
    // before, and a row whose reference has no new key has no company in this file.
    QVector<bool> chave, propria;
    QVector<int> referencias;
    // The company column (its own key in TB_EMPRESA, the reference elsewhere), or -1.
    int empresa = -1;
    // "INSERT INTO <tabela> (<colunas>) VALUES (".
    QString cabeca;
    // Its prepared form, "... VALUES (?,?,...)", as an index into m_comandos.
    int comando = -1;
    // Columns the current database declares NOT NULL: the driver binds no null to them (it would
    // write an empty value), so a row with a null there runs as text and is refused as before.
    QVector<bool> obrigatoria;
};

// What the generation of one run carries from table to table.
struct TImportacaoDados::TGeracao
{
    explicit TGeracao(db::TSQLQuery &consulta) : q(consulta) {}

    db::TSQLQuery &q;
    QCryptographicHash impressao{QCryptographicHash::Sha256};
};

// The keys the rows of `tabela` will draw, counted as GerarLinha hands them out (rows that are not
// orphans, an old key not yet in the map), taken from the generator in one block.
void TImportacaoDados::ReservarChaves(const db::TSQLQuery &q, int linhas, const QString &tabela,
                                      const TColunas &colunas)
{
    m_proximaChave = m_fimChaves = 0;
    int propria = -1;
    for (int c = 0; c < colunas.campos.size() && propria < 0; ++c)
        if (colunas.propria[c])
            propria = c;
    if (propria < 0)
        return;
    TTempo t(m_tempos.chaves);
    const QString coluna = colunas.campos[propria]->FieldName();
    QSet<QString> vistos;
    int quantidade = 0;
    for (int l = 0; l < linhas; ++l) {
        if (Destino(q, l, colunas) != TDestino::Copiar)
            continue;
        const QString antigo = q.Valor(l, propria).toString();
        if (m_mapa.Procurar(coluna, antigo) || vistos.contains(antigo))
            continue;
        vistos.insert(antigo);
        ++quantidade;
    }
    if (quantidade == 0)
        return;
    m_proximaChave = ProximosCodigos(tabela, quantidade);
    m_fimChaves = m_proximaChave + quantidade;
}

QString TImportacaoDados::NovaChave(const QString &tabela)
{
    if (m_proximaChave >= m_fimChaves) {
        // Not foreseen by the count: one more, on its own.
        TTempo t(m_tempos.chaves);
        return QString::number(qint64(ProximoCodigo(tabela)));
    }
    return QString::number(m_proximaChave++);
}

void TImportacaoDados::GerarSentencas()
{
    TGeracao g(*DMModulo()->qrAuxBKP01);
    for (const QString &tabela : Listas.tabelas)
        GerarTabela(g, tabela);
    if (m_quantidadeRepetidas > 0)
        m_registro << TextoRepetidas(m_quantidadeRepetidas) + QStringLiteral(" (tbImportarClick)");
    // Key drawing happened inside generation; keep the two apart.
    m_tempos.geracao -= m_tempos.chaves;
    m_impressao = QString::fromLatin1(g.impressao.result().toHex());
}

void TImportacaoDados::GerarTabela(TGeracao &g, const QString &tabela)
{
    db::TSQLQuery &q = g.q;
    const int linhas = LerTabela(q, tabela);
    g.impressao.addData(tabela.toUtf8());
    g.impressao.addData(QByteArrayView("\x1d", 1));
    if (linhas == 0) {
        q.Close();
        return;
    }

    const TColunas colunas = ColunasDaTabela(tabela, q.Fields());
    g.impressao.addData(colunas.cabeca.toUtf8());

    ReservarChaves(q, linhas, tabela, colunas);
    int ignorados = 0, geradas = 0;
    QString linha;
    for (int l = 0; l < linhas; ++l) {
        QString sql;
        TLinhaPreparada pronta;
        const TDestino destino = GerarLinha(q, l, tabela, colunas, &sql, &linha, &pronta);
        {
            TTempo t(m_tempos.impressao);
            linha += QLatin1Char('\x1e');
            g.impressao.addData(linha.toUtf8());
        }
        if (destino == TDestino::Orfa) {
            ++ignorados;
        } else if (destino == TDestino::Repetida) {
            if (tabela == kTabelaEmpresa)
                ++m_quantidadeRepetidas;
        } else {
            sql += QStringLiteral(");");
            m_sentencas << sql;
            m_linhas << std::move(pronta);
            if (tabela == kTabelaEmpresa)
                ++m_empresas;
            // The same text, shared: the log is written once the outcome is known.
            m_registro << sql;
            ++geradas;
        }
        if (Progresso)
            Progresso->Avancar();
    }
    q.Close();
    m_porTabela << qMakePair(tabela, geradas);
    if (ignorados > 0) {
        m_ignorados.insert(tabela, ignorados);
        m_registro << QStringLiteral("Tabela %1: %2 registros sem empresa correspondente ignorados (tbImportarClick)")
                          .arg(tabela)
                          .arg(ignorados);
    }
}

// Opens every row of `tabela` on `q`; returns how many there are.
int TImportacaoDados::LerTabela(db::TSQLQuery &q, const QString &tabela)
{
    {
        TTempo t(m_tempos.leitura);
        q.Close();
        q.SetSQL(QStringLiteral(" SELECT * FROM ") + tabela);
        q.Open();
    }
    return q.RecordCount();
}

TImportacaoDados::TColunas TImportacaoDados::ColunasDaTabela(const QString &tabela,
                                                             const QList<db::TField *> &campos)
{
    TColunas r;
    r.campos = campos;
    r.chave.resize(campos.size());
    r.propria.resize(campos.size());
    const bool gerarChaves = Listas.tabelasGen.contains(tabela);
    QStringList nomes;
    for (int c = 0; c < campos.size(); ++c) {
        const QString nome = campos[c]->FieldName();
        nomes << NomeColunaSQL(nome);
        // Only key columns ever enter the map, so only they need looking up.
        r.chave[c] = Listas.colunasChave.contains(nome);
        r.propria[c] = r.chave[c] && gerarChaves && ChavePropria(tabela, nome);
        if (r.chave[c] && !r.propria[c])
            r.referencias << c;
        if (nome == kColunaEmpresa)
            r.empresa = c;
    }
    r.cabeca =
        QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + nomes.join(QLatin1Char(',')) + QStringLiteral(") VALUES (");
    QStringList marcas;
    for (int c = 0; c < campos.size(); ++c)
        marcas << QStringLiteral("?");
    const QHash<QString, db::TColunaCatalogo> &catalogo = DMModulo()->scModulo->ColunasDaTabela(tabela);
    r.obrigatoria.resize(campos.size());
    for (int c = 0; c < campos.size(); ++c)
        r.obrigatoria[c] = catalogo.value(campos[c]->FieldName().toUpper()).notNull;
    r.comando = int(m_comandos.size());
    m_comandos << r.cabeca + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    return r;
}

// Whether row `linha` is copied: a row of a declaration already in the database is not, and
// neither is one that refers to a row with no new key (its company is not in this file).
TImportacaoDados::TDestino TImportacaoDados::Destino(const db::TSQLQuery &q, int linha, const TColunas &colunas) const
{
    if (colunas.empresa >= 0 && !m_repetidas.isEmpty() && m_repetidas.contains(q.Valor(linha, colunas.empresa).toString()))
        return TDestino::Repetida;
    for (int c : std::as_const(colunas.referencias)) {
        const QVariant valor = q.Valor(linha, c);
        if (valor.isNull() || !m_mapa.Procurar(colunas.campos[c]->FieldName(), valor.toString()))
            return TDestino::Orfa;
    }
    return TDestino::Copiar;
}

// Row `l` as its INSERT (without the closing ");") into `sql` and as read into `linha`, for the
// fingerprint; new keys are drawn here. Returns whether the row is copied (otherwise its `sql` is
// left unused).
TImportacaoDados::TDestino TImportacaoDados::GerarLinha(const db::TSQLQuery &q, int l, const QString &tabela,
                                                        const TColunas &colunas, QString *sql, QString *linha,
                                                        TLinhaPreparada *pronta)
{
    TTempo t(m_tempos.geracao);
    const QList<db::TField *> &campos = colunas.campos;
    const TDestino destino = Destino(q, l, colunas);
    const bool orfao = destino != TDestino::Copiar;
    linha->clear();
    bool vinculavel = !orfao;
    if (!orfao) {
        sql->reserve(colunas.cabeca.size() + 64 * campos.size());
        *sql += colunas.cabeca;
        pronta->valores.reserve(campos.size());
    }
    for (int c = 0; c < campos.size(); ++c) {
        if (c > 0) {
            *sql += QLatin1Char(',');
            *linha += QLatin1Char('\x1f');
        }
        const db::TField *campo = campos[c];
        const QVariant valor = q.Valor(l, c);
        if (colunas.chave[c]) {
            // The row as read: the old key, not the one it receives.
            const QString antigo = valor.toString();
            *linha += valor.isNull() ? QStringLiteral("null") : antigo;
            if (orfao)
                continue;
            if (const QString *novo = m_mapa.Procurar(campo->FieldName(), antigo)) {
                *sql += *novo;
                pronta->valores << novo->toLongLong();
                continue;
            }
            if (colunas.propria[c]) {
                const QString novo = NovaChave(tabela);
                m_mapa.Incluir(campo->FieldName(), antigo, novo);
                *sql += novo;
                pronta->valores << novo.toLongLong();
                continue;
            }
        }
        const QString texto = ValorSQL(valor, campo->DataType(), campo->Scale());
        *linha += texto;
        if (!orfao)
            *sql += texto;
        if (vinculavel) {
            QVariant v;
            vinculavel = ValorVinculado(valor, campo->DataType(), campo->Scale(), texto, &v) &&
                         !(v.isNull() && colunas.obrigatoria[c]);
            pronta->valores << std::move(v);
        }
    }
    if (vinculavel)
        pronta->comando = colunas.comando;
    else
        pronta->valores.clear();
    return destino;
}

void TImportacaoDados::Recusar(const QString &arquivo, const QString &motivo, const QString &detalhe)
{
    m_situacao = TSituacaoImportacao::Recusado;
    m_motivo = QStringLiteral("O arquivo ") + Nativo(arquivo) + QStringLiteral(" não pode ser importado: ") + motivo +
               QLatin1Char('.');
    if (!detalhe.isEmpty())
        m_motivo += QStringLiteral("\n\nDetalhe: ") + detalhe;
    EscreverLogSemFalhar(QStringLiteral("Arquivo recusado na importação: ") + Nativo(arquivo) + QStringLiteral(" - ") +
                         motivo + QStringLiteral(" (tbImportarClick)") +
                         (detalhe.isEmpty() ? QString() : QStringLiteral(" --- Erro: ") + detalhe));
}

bool TImportacaoDados::JaRegistrado(QString *quando)
{
    db::TSQLQuery &q = *DMModulo()->qrAux01;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT DT_IMPORTACAO FROM TB_IMPORTACAO WHERE DS_IMPRESSAO = ") + db::LiteralSQL(m_impressao));
    q.Open();
    const bool achou = !q.IsEmpty();
    if (achou && quando)
        *quando = q.Fields().value(0)->AsDateTime().toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
    q.Close();
    return achou;
}

bool TImportacaoDados::Arquivar(const QString &arquivo, bool importadoAgora)
{
    TTempo tempoArquivo(m_tempos.arquivo);
    TDMModulo &dm = *DMModulo();
    dm.qrAuxBKP01->Close();
    dm.qrAuxBKP02->Close();
    dm.scBackup->Close();
    const QString logs = PastaLogsManutencao();
    const QDate hoje = QDate::currentDate();
    QString erro;
    bool arquivou;
    if (EArquivoInstalacao(arquivo)) {
        if (importadoAgora)
            EscreverLogSemFalhar(
                QStringLiteral("Banco de Dados da versão anterior foi importado com sucesso (TdfmPrincipal.FormCreate)"));
        // Replaces an archive of the same day in one step, never leaving neither.
        arquivou = ArquivarImportado(arquivo, QDir(logs).filePath(NomeArquivoArquivado(QStringLiteral("TAVU_INST"), hoje)),
                                     /*substituir=*/true, &erro);
    } else {
        if (importadoAgora)
            EscreverLogSemFalhar(QStringLiteral("Banco de Dados foi importado com sucesso (TdfmPrincipal.FormCreate)"));
        const QString destino = QDir(logs).filePath(NomeArquivoArquivado(QStringLiteral("TAVU_BKP"), hoje));
        // Never overwrites: a second restore on the same day leaves its file where it was (its
        // fingerprint is recorded all the same).
        if (QFileInfo::exists(destino))
            return true;
        arquivou = ArquivarImportado(arquivo, destino, /*substituir=*/false, &erro);
    }
    if (arquivou)
        return true;
    m_situacao = TSituacaoImportacao::NaoArquivado;
    m_motivo = QStringLiteral("Os dados do arquivo ") + Nativo(arquivo) +
               QStringLiteral(" estão no banco de dados, mas o arquivo não pôde ser movido para a pasta Logs: ") + erro +
               QLatin1Char('.');
    EscreverLogSemFalhar(QStringLiteral("Erro durante rotina de copia do arquivo de backup (tbImportarClick) --- Erro: ") +
                         erro);
    return false;
}

// ------------------------------------------------------------------------------------------------
// The import of one file

bool TImportacaoDados::Importar(const QString &arquivo)
{
    if (RecusadoDeFora(arquivo))
        return false;
    int total = 0;
    if (!Preparar(arquivo, &total))
        return false;
    if (Progresso)
        Progresso->Iniciar(total);
    if (!GerarComChaves(arquivo))
        return false;
    // Once per file: an empty file has nothing that could be doubled and is not recorded.
    const bool registrar = !m_sentencas.isEmpty();
    if (ImportadoAntes(arquivo, registrar || m_quantidadeRepetidas > 0))
        return false;
    if (!registrar && m_quantidadeRepetidas > 0)
        return JaExistentes(arquivo);
    if (!Aplicar(arquivo, registrar))
        return false;
    m_situacao = TSituacaoImportacao::Importado;
    GravarRegistro();
    // The earlier file goes to Logs.
    return Arquivar(arquivo, /*importadoAgora=*/true);
}

// What can be told from outside, before the engine opens anything. True when refused.
bool TImportacaoDados::RecusadoDeFora(const QString &arquivo)
{
    if (MesmoArquivo(arquivo, QDir(PastaProgramaManutencao()).filePath(QStringLiteral("TAVU.FDB")))) {
        // Importing the database into itself would double every declaration.
        Recusar(arquivo, QStringLiteral("é o próprio banco de dados em uso"));
        return true;
    }
    if (const QString motivo = MotivoAntesDeAbrir(arquivo); !motivo.isEmpty()) {
        Recusar(arquivo, motivo);
        return true;
    }
    return false;
}

// Versions, the record table, the connection on the earlier file with its structure brought
// forward, and the rows to copy (for the progress bar) into `total`. False when the file is refused.
bool TImportacaoDados::Preparar(const QString &arquivo, int *total)
{
    TTempo preparo(m_tempos.preparo);
    TDMModulo &dm = *DMModulo();
    const QString versaoAtual = LerVersaoBanco(*dm.qrAux01);
    GarantirTabelaImportacao(*dm.scModulo, *dm.qrAux01);
    try {
        ConfigurarConexaoManutencao(dm, DMGeral()->Sessao, arquivo);
        AtualizarEstrutura(*dm.scBackup, *dm.qrAuxBKP01, versaoAtual);
        *total = ContarLinhas();
    } catch (const std::exception &e) {
        const QString erro = QString::fromUtf8(e.what());
        Recusar(arquivo, MotivoDoErro(erro), erro);
        return false;
    }
    return true;
}

// Rows of the copied tables in the earlier file.
int TImportacaoDados::ContarLinhas()
{
    int total = 0;
    db::TSQLQuery &q = *DMModulo()->qrAuxBKP02;
    for (const QString &tabela : Listas.tabelas) {
        q.Close();
        q.SetSQL(QStringLiteral(" SELECT COUNT(*) FROM ") + tabela);
        q.Open();
        total += q.Fields().value(0) ? q.Fields().value(0)->AsInteger() : 0;
        q.Close();
    }
    return total;
}

// The statements, with their new keys drawn on the main connection. False (the file refused)
// when the earlier file could not be read.
bool TImportacaoDados::GerarComChaves(const QString &arquivo)
{
    EscreverLog(QStringLiteral("Iniciando processo de importação dos dados anteriores (tbImportarClick)"));
    EscreverLog(QStringLiteral("Gerando o SQL para inserção dos dados do Banco de Dados Antigo. (tbImportarClick)"));
    try {
        ProcurarRepetidas();
        // Each key drawn outside a transaction is a commit of its own on the main connection,
        // a forced write every time; inside one they are plain queries. Generators are not
        // transactional, so the keys stay drawn whatever happens next.
        db::TSQLConnection &geral = *DMGeral()->scGeral;
        const bool transacaoPropria = !geral.InTransaction();
        if (transacaoPropria)
            geral.StartTransaction();
        const auto fechar = qScopeGuard([&] {
            if (transacaoPropria)
                FecharTransacao(geral);
        });
        GerarSentencas();
    } catch (const std::exception &e) {
        const QString erro = QString::fromUtf8(e.what());
        EscreverLogSemFalhar(QStringLiteral("Erro durante a executação do SQL para importação de dados. Arquivo: ") +
                             arquivo + QStringLiteral(" (tbImportarClick) --- Erro: ") + erro);
        RegistrarFalhaComSentencas(arquivo, erro, -1, /*todasExecutadas=*/false);
        Recusar(arquivo, MotivoDoErro(erro), erro);
        return false;
    }
    return true;
}

// Whether the file's rows were recorded as imported before (with `registrar`; an unrecorded file
// never was). Then nothing is imported: the clerk is told, and the file archived when asked.
bool TImportacaoDados::ImportadoAntes(const QString &arquivo, bool registrar)
{
    QString quando;
    if (!registrar || !JaRegistrado(&quando))
        return false;
    m_situacao = TSituacaoImportacao::JaImportado;
    m_motivo = QStringLiteral("O arquivo ") + Nativo(arquivo) + QStringLiteral(" já foi importado em ") + quando +
               QStringLiteral("; seus dados não foram importados novamente.");
    EscreverLogSemFalhar(QStringLiteral("Arquivo já importado em ") + quando + QStringLiteral(": ") + Nativo(arquivo) +
                         QStringLiteral(" - nada foi importado (tbImportarClick)"));
    if (ArquivarSeJaImportado && Arquivar(arquivo, /*importadoAgora=*/false))
        EscreverLogSemFalhar(QStringLiteral("Arquivo já importado movido para a pasta Logs: ") + Nativo(arquivo) +
                             QStringLiteral(" (tbImportarClick)"));
    return true;
}

// Every declaration of the file is already in the database (a copy of it, or of a file imported
// under another name): nothing is written, and the clerk is told so instead of success.
bool TImportacaoDados::JaExistentes(const QString &arquivo)
{
    m_situacao = TSituacaoImportacao::JaImportado;
    const QString todas = m_quantidadeRepetidas == 1
                              ? QStringLiteral("A única declaração do arquivo ") + Nativo(arquivo) +
                                    QStringLiteral(" já existe no banco de dados em uso")
                              : QStringLiteral("Todas as %1 declarações do arquivo ").arg(m_quantidadeRepetidas) +
                                    Nativo(arquivo) + QStringLiteral(" já existem no banco de dados em uso");
    m_motivo = todas + QStringLiteral("; nada foi importado, para não duplicá-las.");
    EscreverLogSemFalhar(TextoRepetidas(m_quantidadeRepetidas) + QStringLiteral(": ") + Nativo(arquivo) +
                         QStringLiteral(" - nada foi importado (tbImportarClick)"));
    if (ArquivarSeJaImportado && Arquivar(arquivo, /*importadoAgora=*/false))
        EscreverLogSemFalhar(QStringLiteral("Arquivo já importado movido para a pasta Logs: ") + Nativo(arquivo) +
                             QStringLiteral(" (tbImportarClick)"));
    return false;
}

// The declarations of the file that the database in use already holds. Only read when it holds
// any: a first installation compares nothing.
void TImportacaoDados::ProcurarRepetidas()
{
    TDMModulo &dm = *DMModulo();
    const QHash<QString, QByteArray> atuais = AssinaturasDeclaracoes(*dm.qrAux01, Listas.tabelas, Listas.colunasChave);
    if (atuais.isEmpty())
        return;
    QSet<QByteArray> conhecidas;
    conhecidas.reserve(atuais.size());
    for (const QByteArray &a : atuais)
        conhecidas.insert(a);
    const QHash<QString, QByteArray> doArquivo =
        AssinaturasDeclaracoes(*dm.qrAuxBKP01, Listas.tabelas, Listas.colunasChave);
    for (auto d = doArquivo.cbegin(); d != doArquivo.cend(); ++d)
        if (conhecidas.contains(d.value()))
            m_repetidas.insert(d.key());
}

// After the commit: the statements and notes of the run to the activity log, as generated. The
// rows are in; a log that cannot be written only loses the log.
void TImportacaoDados::GravarRegistro()
{
    TTempo t(m_tempos.log);
    constexpr qsizetype kBloco = 2000;
    for (qsizetype i = 0; i < m_registro.size(); i += kBloco) {
        try {
            EscreverLogLinhas(m_registro.mid(i, kBloco));
        } catch (const std::exception &e) {
            qWarning("%s", qUtf8Printable(QStringLiteral("As sentenças da importação não puderam ser gravadas no log: ") +
                                          QString::fromUtf8(e.what())));
            break;
        }
    }
    m_registro.clear();
}

// The short record of a failure, and where it is, in the activity log instead of the statements.
void TImportacaoDados::RegistrarFalhaComSentencas(const QString &arquivo, const QString &erro, qsizetype recusada,
                                                  bool todasExecutadas)
{
    TFalhaImportacao falha;
    falha.arquivo = arquivo;
    falha.erro = erro;
    falha.sentencas = &m_sentencas;
    falha.recusada = recusada;
    falha.todasExecutadas = todasExecutadas;
    falha.porTabela = m_porTabela;
    falha.ignorados = m_ignorados;
    falha.repetidas = m_quantidadeRepetidas;
    QString caminho, erroGravacao;
    const bool gravou = GravarLogFalhaImportacao(falha, &caminho, &erroGravacao);
    if (gravou)
        m_logFalha = caminho;
    const QString sentencas = QStringLiteral("As %1 sentenças geradas não foram gravadas neste log").arg(m_sentencas.size());
    EscreverLogSemFalhar(
        gravou ? sentencas + QStringLiteral("; o erro, as contagens por tabela e a sentença recusada com suas vizinhas "
                                            "estão em ") +
                     QDir::toNativeSeparators(caminho) + QStringLiteral(" (tbImportarClick)")
               : sentencas + QStringLiteral(", e o resumo da falha não pôde ser gravado em ") +
                     QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + erroGravacao +
                     QStringLiteral(" (tbImportarClick)"));
    m_registro.clear();
}

// All or nothing on the module connection, the file's record included. False when nothing was
// written.
bool TImportacaoDados::Aplicar(const QString &arquivo, bool registrar)
{
    TTempo t(m_tempos.execucao);
    db::TSQLConnection &mod = *DMModulo()->scModulo;
    // Owners written and child rows left out, from the per-table counts of the generation.
    int proprietarios = 0;
    for (const auto &[tabela, linhas] : m_porTabela)
        if (tabela.compare(QLatin1String("TB_PROPRIETARIO"), Qt::CaseInsensitive) == 0)
            proprietarios += linhas;
    int ignoradas = 0;
    for (const int n : m_ignorados)
        ignoradas += n;
    // The installation import is the one that archives a file already imported.
    const QString tipo = ArquivarSeJaImportado ? QStringLiteral("Instalação") : QStringLiteral("Restauração");
    const QString registro =
        QStringLiteral("INSERT INTO TB_IMPORTACAO (DS_IMPRESSAO, NM_ARQUIVO, DT_IMPORTACAO, NR_EMPRESAS, TP_IMPORTACAO, "
                       "NR_PROPRIETARIOS, NR_REPETIDAS, NR_IGNORADAS, NM_USUARIO, NM_ESTACAO) VALUES (") +
        db::LiteralSQL(m_impressao) + QLatin1Char(',') + db::LiteralSQL(QFileInfo(arquivo).fileName()) +
        QStringLiteral(",CURRENT_TIMESTAMP,") + QString::number(m_empresas) + QLatin1Char(',') + db::LiteralSQL(tipo) +
        QLatin1Char(',') + QString::number(proprietarios) + QLatin1Char(',') + QString::number(m_quantidadeRepetidas) +
        QLatin1Char(',') + QString::number(ignoradas) + QLatin1Char(',') + db::LiteralSQL(UsuarioSessao()) +
        QLatin1Char(',') + db::LiteralSQL(EstacaoTrabalho()) + QLatin1Char(')');
    const QString *atual = nullptr;
    qsizetype indice = -1;
    bool executadas = false;
    try {
        mod.StartTransaction();
        {
            // One prepared INSERT per table, prepared inside the transaction so that it runs in it.
            QSqlDatabase banco = mod.Banco();
            std::vector<std::unique_ptr<QSqlQuery>> preparados(m_comandos.size());
            for (qsizetype i = 0; i < m_sentencas.size(); ++i) {
                atual = &m_sentencas[i];
                indice = i;
                const TLinhaPreparada &pronta = m_linhas[i];
                if (pronta.comando < 0) {
                    mod.ExecuteDirect(SemTerminador(*atual));
                } else {
                    std::unique_ptr<QSqlQuery> &q = preparados[pronta.comando];
                    if (!q) {
                        q = std::make_unique<QSqlQuery>(banco);
                        q->setForwardOnly(true);
                        if (!q->prepare(m_comandos[pronta.comando]))
                            throw ErroBanco(db::TSQLConnection::MensagemErro(q->lastError()));
                    }
                    for (qsizetype c = 0; c < pronta.valores.size(); ++c)
                        q->bindValue(int(c), pronta.valores[c]);
                    if (!q->exec())
                        throw ErroBanco(db::TSQLConnection::MensagemErro(q->lastError()));
                }
                if (Progresso)
                    Progresso->Aguardar();
            }
        }
        indice = -1;
        executadas = true;
        if (registrar) {
            atual = &registro;
            mod.ExecuteDirect(registro);
        }
        atual = nullptr;
        mod.Commit();
    } catch (const std::exception &e) {
        try {
            if (mod.InTransaction())
                mod.Rollback();
        } catch (...) {
            RegistrarIgnorado(QStringLiteral("desfazer a transação da importação"));
        }
        // Another copy of the program may have imported the same file meanwhile.
        if (ImportadoAntes(arquivo, registrar))
            return false;
        const QString erro = QString::fromUtf8(e.what());
        EscreverLogSemFalhar(QStringLiteral("Erro durante a executação do SQL '") +
                             (atual ? *atual : QStringLiteral("COMMIT")) + QStringLiteral("' (tbImportarClick) --- Erro: ") +
                             erro);
        RegistrarFalhaComSentencas(arquivo, erro, indice, executadas);
        m_situacao = TSituacaoImportacao::Falhou;
        m_motivo = QStringLiteral("Ocorreu um erro durante a importação do arquivo ") + Nativo(arquivo) +
                   QStringLiteral("; nada foi importado.\n\nDetalhe: ") + erro;
        return false;
    }
    // The panel's counts of the rows just written are collapsed while the clerk waits for the import
    // anyway, not at the panel's next opening (a large file leaves millions of them). A refusal
    // changes nothing in the import: the panel collapses them when it opens.
    ConsolidarContagens(&mod);
    return true;
}

// ------------------------------------------------------------------------------------------------
// The run

bool TImportacaoDados::Executar(const QString &arquivoDado)
{
    QElapsedTimer relogio;
    relogio.start();
    Reiniciar();
    const QString arquivo =
        arquivoDado.isEmpty() ? QDir(PastaProgramaManutencao()).filePath(kArquivoBackupPadrao) : arquivoDado;
    LerListas();

    // The progress group is hidden and the file released however the routine ends.
    const auto liberar = qScopeGuard([&] { Liberar(relogio); });

    try {
        const bool ok = Importar(arquivo);
        if (ok)
            m_motivo.clear();
        return ok;
    } catch (const std::exception &e) {
        // The database in use refused something (reading its version, creating the record table).
        RegistrarFalha(arquivo, QString::fromUtf8(e.what()));
        return false;
    }
}

// Nothing of the previous run is left.
void TImportacaoDados::Reiniciar()
{
    m_sentencas.clear();
    m_comandos.clear();
    m_linhas.clear();
    m_proximaChave = m_fimChaves = 0;
    m_mapa.Limpar();
    m_tempos = {};
    m_situacao = TSituacaoImportacao::Falhou;
    m_motivo.clear();
    m_impressao.clear();
    m_ignorados.clear();
    m_empresas = 0;
    m_registro.clear();
    m_porTabela.clear();
    m_repetidas.clear();
    m_quantidadeRepetidas = 0;
    m_logFalha.clear();
}

// The lists as the data module's queries give them, else as they are.
void TImportacaoDados::LerListas()
{
    TDMModulo &dm = *DMModulo();
    Listas.tabelas = NomesDaConsulta(dm.qrTabelas, Listas.tabelas);
    Listas.colunasChave = NomesDaConsulta(dm.qrIdTabelas, Listas.colunasChave);
    Listas.tabelasGen = NomesDaConsulta(dm.qrTabelasGen, Listas.tabelasGen);
}

// The end of every run: the progress group hidden, the earlier file released, the time taken.
void TImportacaoDados::Liberar(const QElapsedTimer &relogio)
{
    TDMModulo &dm = *DMModulo();
    if (Progresso)
        Progresso->Encerrar();
    try {
        dm.qrAuxBKP01->Close();
        dm.qrAuxBKP02->Close();
        dm.scBackup->Close();
    } catch (...) {
        RegistrarIgnorado(QStringLiteral("fechar a conexão com o arquivo importado"));
    }
    m_tempos.total = relogio.nsecsElapsed();
}

// A failure outside the steps that handle their own.
void TImportacaoDados::RegistrarFalha(const QString &arquivo, const QString &erro)
{
    m_situacao = TSituacaoImportacao::Falhou;
    m_motivo = QStringLiteral("Ocorreu um erro durante a importação do arquivo ") + Nativo(arquivo) +
               QStringLiteral("; nada foi importado.\n\nDetalhe: ") + erro;
    EscreverLogSemFalhar(QStringLiteral("Erro durante a importação do arquivo ") + Nativo(arquivo) +
                         QStringLiteral(" (tbImportarClick) --- Erro: ") + erro);
}

bool ImportarDados(const QString &arquivo, IProgressoImportacao *progresso)
{
    TImportacaoDados importacao;
    importacao.Progresso = progresso;
    return importacao.Executar(arquivo);
}

}  // namespace tavu
