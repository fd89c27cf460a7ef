#include "maintenance/uImportacao.h"

#include "foundation/Configuracao.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "foundation/uFuncoesDB.h"
#include "foundation/uLog.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <optional>
#include <utility>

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

// Text of a number in SQL: "." as decimal point, no thousands separator.
QString TextoNumero(const QVariant &valor, db::TFieldType tipo, int escala)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return valor.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = valor.toDouble();
        if (tipo == db::ftBCD && escala > 0)
            return QString::number(v, 'f', escala);
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }
    default: {
        QString t = valor.toString();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t;
    }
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

// Sets the maintenance connection up as a copy of the module connection, on `arquivo`.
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
                 << QStringLiteral("Password=") + SenhaBanco() << QStringLiteral("HostName=") + sessao.HostName
                 << QStringLiteral("Port=") + sessao.Porta;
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

// Ends the transaction that held the key drawing (nothing else ran in it).
void FecharTransacao(db::TSQLConnection &conexao)
{
    try {
        conexao.Commit();
    } catch (...) {
        try {
            conexao.Rollback();
        } catch (...) {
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

}  // namespace

QString TImportacaoDados::NovaChave(const QString &tabela)
{
    TTempo t(m_tempos.chaves);
    return QString::number(qint64(ProximoCodigo(tabela)));
}

void TImportacaoDados::GerarSentencas(const QString &)
{
    TDMModulo &dm = *DMModulo();
    db::TSQLQuery &q = *dm.qrAuxBKP01;
    qint64 tempoLog = 0;

    // Every statement goes to the log as it is generated; opening the file once per statement
    // would cost more than generating it, so lines are handed over in small blocks.
    QStringList pendentes;
    QElapsedTimer desdeGravacao;
    desdeGravacao.start();
    const auto gravarLog = [&] {
        if (pendentes.isEmpty())
            return;
        TTempo t(tempoLog);
        const QStringList bloco = std::exchange(pendentes, {});
        EscreverLogLinhas(bloco);
        desdeGravacao.restart();
    };
    struct TGravarNoFim
    {
        const std::function<void()> gravar;
        ~TGravarNoFim()
        {
            try {
                gravar();
            } catch (...) {
            }
        }
    } gravarNoFim{gravarLog};

    for (const QString &tabela : Listas.tabelas) {
        {
            TTempo t(m_tempos.leitura);
            q.Close();
            q.SetSQL(QStringLiteral(" SELECT * FROM ") + tabela);
            q.Open();
        }
        const int linhas = q.RecordCount();
        if (linhas == 0) {
            q.Close();
            continue;
        }

        const QList<db::TField *> &campos = q.Fields();
        const bool gerarChaves = Listas.tabelasGen.contains(tabela);
        QStringList nomes;
        QVector<bool> chave(campos.size());
        for (int c = 0; c < campos.size(); ++c) {
            nomes << NomeColunaSQL(campos[c]->FieldName());
            // Only key columns ever enter the map, so only they need looking up.
            chave[c] = Listas.colunasChave.contains(campos[c]->FieldName());
        }
        const QString cabeca =
            QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + nomes.join(QLatin1Char(',')) + QStringLiteral(") VALUES (");

        for (int l = 0; l < linhas; ++l) {
            QString sql;
            {
                TTempo t(m_tempos.geracao);
                sql.reserve(cabeca.size() + 64 * campos.size());
                sql += cabeca;
                for (int c = 0; c < campos.size(); ++c) {
                    if (c > 0)
                        sql += QLatin1Char(',');
                    const db::TField *campo = campos[c];
                    const QVariant valor = q.Valor(l, c);
                    if (chave[c]) {
                        const QString antigo = valor.toString();
                        if (const QString *novo = m_mapa.Procurar(campo->FieldName(), antigo)) {
                            sql += *novo;
                            continue;
                        }
                        if (gerarChaves) {
                            const QString novo = NovaChave(tabela);
                            m_mapa.Incluir(campo->FieldName(), antigo, novo);
                            sql += novo;
                            continue;
                        }
                    }
                    sql += ValorSQL(valor, campo->DataType(), campo->Scale());
                }
                sql += QStringLiteral(");");
                m_sentencas << sql;
            }
            pendentes << sql;
            if (pendentes.size() >= 500 || desdeGravacao.elapsed() >= 250)
                gravarLog();
            if (Progresso)
                Progresso->Avancar();
        }
        q.Close();
    }
    gravarLog();
    m_tempos.log += tempoLog;
    // Key drawing happened inside generation; keep the two apart.
    m_tempos.geracao -= m_tempos.chaves;
}

bool TImportacaoDados::Executar(const QString &arquivoDado)
{
    QElapsedTimer relogio;
    relogio.start();
    m_sentencas.clear();
    m_mapa.Limpar();
    m_tempos = {};

    const QString arquivo =
        arquivoDado.isEmpty() ? QDir(PastaProgramaManutencao()).filePath(kArquivoBackupPadrao) : arquivoDado;
    TDMModulo &dm = *DMModulo();
    Listas.tabelas = NomesDaConsulta(dm.qrTabelas, Listas.tabelas);
    Listas.colunasChave = NomesDaConsulta(dm.qrIdTabelas, Listas.colunasChave);
    Listas.tabelasGen = NomesDaConsulta(dm.qrTabelasGen, Listas.tabelasGen);

    // The progress group is hidden and the file released however the routine ends.
    struct Final
    {
        TImportacaoDados *self;
        TDMModulo &dm;
        QElapsedTimer &relogio;
        ~Final()
        {
            if (self->Progresso)
                self->Progresso->Encerrar();
            try {
                dm.qrAuxBKP01->Close();
                dm.scBackup->Close();
            } catch (...) {
            }
            self->m_tempos.total = relogio.nsecsElapsed();
        }
    } final{this, dm, relogio};

    // 1-2. Versions, connection on the earlier file, its structure brought forward.
    std::optional<TTempo> preparo(std::in_place, m_tempos.preparo);
    const QString versaoAtual = LerVersaoBanco(*dm.qrAux01);
    ConfigurarConexaoManutencao(dm, DMGeral()->Sessao, arquivo);
    AtualizarEstrutura(*dm.scBackup, *dm.qrAuxBKP01, versaoAtual);

    // 3. Rows to copy, for the progress bar.
    int total = 0;
    {
        db::TSQLQuery &q = *dm.qrAuxBKP02;
        for (const QString &tabela : Listas.tabelas) {
            q.Close();
            q.SetSQL(QStringLiteral(" SELECT COUNT(*) FROM ") + tabela);
            q.Open();
            total += q.Fields().value(0) ? q.Fields().value(0)->AsInteger() : 0;
            q.Close();
        }
    }
    preparo.reset();
    if (Progresso)
        Progresso->Iniciar(total);

    // 4-6. The statements.
    EscreverLog(QStringLiteral("Iniciando processo de importação dos dados anteriores (tbImportarClick)"));
    EscreverLog(QStringLiteral("Gerando o SQL para inserção dos dados do Banco de Dados Antigo. (tbImportarClick)"));
    try {
        // Each key drawn outside a transaction is a commit of its own on the main connection,
        // a forced write every time; inside one they are plain queries. Generators are not
        // transactional, so the keys stay drawn whatever happens next.
        db::TSQLConnection &geral = *DMGeral()->scGeral;
        const bool transacaoPropria = !geral.InTransaction();
        if (transacaoPropria)
            geral.StartTransaction();
        try {
            GerarSentencas(arquivo);
        } catch (...) {
            if (transacaoPropria)
                FecharTransacao(geral);
            throw;
        }
        if (transacaoPropria)
            FecharTransacao(geral);
    } catch (const std::exception &e) {
        EscreverLog(QStringLiteral("Erro durante a executação do SQL para importação de dados. Arquivo: ") + arquivo +
                    QStringLiteral(" (tbImportarClick) --- Erro: ") + QString::fromUtf8(e.what()));
        return false;
    }

    // 7. All or nothing on the module connection.
    {
        TTempo t(m_tempos.execucao);
        db::TSQLConnection &mod = *dm.scModulo;
        const QString *atual = nullptr;
        try {
            mod.StartTransaction();
            for (const QString &sql : std::as_const(m_sentencas)) {
                atual = &sql;
                mod.ExecuteDirect(SemTerminador(sql));
                if (Progresso)
                    Progresso->Aguardar();
            }
            atual = nullptr;
            mod.Commit();
        } catch (const std::exception &e) {
            try {
                if (mod.InTransaction())
                    mod.Rollback();
            } catch (...) {
            }
            EscreverLog(QStringLiteral("Erro durante a executação do SQL '") + (atual ? *atual : QStringLiteral("COMMIT")) +
                        QStringLiteral("' (tbImportarClick) --- Erro: ") + QString::fromUtf8(e.what()));
            return false;
        }
    }

    // 8. The earlier file goes to Logs.
    TTempo tempoArquivo(m_tempos.arquivo);
    try {
        dm.qrAuxBKP01->Close();
        dm.scBackup->Close();
        const QString logs = QDir(PastaProgramaManutencao()).filePath(QStringLiteral("Logs"));
        QDir().mkpath(logs);
        const QDate hoje = QDate::currentDate();
        if (EArquivoInstalacao(arquivo)) {
            EscreverLog(QStringLiteral("Banco de Dados da versão anterior foi importado com sucesso (TdfmPrincipal.FormCreate)"));
            const QString destino = QDir(logs).filePath(NomeArquivoArquivado(QStringLiteral("TAVU_INST"), hoje));
            QFile::remove(destino);
            // Left in place, the installation file would be imported again at the next
            // activation; when the copy cannot be made (a full disk), moving it still works.
            if (QFile::copy(arquivo, destino))
                QFile::remove(arquivo);
            else
                QFile::rename(arquivo, destino);
        } else {
            EscreverLog(QStringLiteral("Banco de Dados foi importado com sucesso (TdfmPrincipal.FormCreate)"));
            const QString destino = QDir(logs).filePath(NomeArquivoArquivado(QStringLiteral("TAVU_BKP"), hoje));
            // Never overwrites: a second restore on the same day leaves its file where it was.
            if (QFile::copy(arquivo, destino))
                QFile::remove(arquivo);
        }
    } catch (const std::exception &e) {
        EscreverLog(QStringLiteral("Erro durante rotina de copia do arquivo de backup (tbImportarClick) --- Erro: ") +
                    QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool ImportarDados(const QString &arquivo, IProgressoImportacao *progresso)
{
    TImportacaoDados importacao;
    importacao.Progresso = progresso;
    return importacao.Executar(arquivo);
}

}  // namespace tavu
