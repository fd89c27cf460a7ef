/*
 * Prints and exports the declaration form of one company row. The constructor gives five queries
 * their connection and statement and builds the report layout once over a shared TEstadoRelTAVU.
 * Preparar must run before each preview or PDF: it copies the current row's columns into that
 * state, loads the emblem, reopens the owner, activity and activity-area queries for the row's
 * ID_EMPRESA, and sets the section numbers, main activity and title. Imprimir shows the preview
 * with a "Salvar PDF…" action, GerarPdf writes the file directly, and SalvarPdf proposes a name
 * taken from the prepared state.
 */
#include "declaration/uRelTAVU.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include "declaration/uRelTAVULayout.h"
#include "foundation/uLog.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Mensagens.h"
#include "schema/FormasExibicao.h"

namespace tavu {

namespace {

// Section names without numbers; Preparar numbers them, because the number depends on whether the
// accountant section is printed.
const QString kProprietario = QStringLiteral("PROPRIETÁRIO");
const QString kDeclaracao = QStringLiteral("DECLARAÇÃO DE RESPONSABILIDADE");
const QString kDocumentos = QStringLiteral("DOCUMENTOS PARA SEREM APRESENTADOS À PREFEITURA");
const QString kParecer = QStringLiteral("PARECER FINAL");

QString SqlProprietarios()
{
    return QStringLiteral("SELECT ") + formas::ColunasProprietario(QStringLiteral("e"))
         + QStringLiteral(" FROM TB_PROPRIETARIO e WHERE e.ID_EMPRESA = :ID_EMPRESA ORDER BY e.ID_PROPRIETARIO");
}

QString SqlAtividades()
{
    return QStringLiteral("SELECT EC.*, C.DS_CNAE, ") + formas::ColunasAtividade()
         + QStringLiteral(" FROM TB_EMPRESA_CNAE EC JOIN TB_CNAE C ON C.ID_CNAE = EC.ID_CNAE"
                          " WHERE EC.ID_EMPRESA = :ID_EMPRESA ORDER BY EC.IN_PRINCIPAL DESC, EC.CD_SEQUENCIA");
}

QString SqlAtuacoes()
{
    return QStringLiteral("SELECT EA.*, A.DS_ATUACAO FROM TB_EMPRESA_ATUACAO EA"
                          " JOIN TB_ATUACAO A ON A.ID_ATUACAO = EA.ID_ATUACAO"
                          " WHERE EA.ID_EMPRESA = :ID_EMPRESA ORDER BY A.DS_ATUACAO");
}

QString SqlPrincipal()
{
    return QStringLiteral("SELECT C.DS_CNAE, ") + formas::CodigoCnae(QStringLiteral("C.CD_CNAE"))
         + QStringLiteral(" AS CD_CNAE, ") + formas::Cnae(QStringLiteral("C.CD_CNAE"), QStringLiteral("C.DS_CNAE"))
         + QStringLiteral(" AS CNAE FROM TB_EMPRESA_CNAE EC JOIN TB_CNAE C ON C.ID_CNAE = EC.ID_CNAE"
                          " WHERE EC.ID_EMPRESA = :ID_EMPRESA AND EC.IN_PRINCIPAL = 'S'");
}

// A query still open for the previous declaration is closed first, so the new ID_EMPRESA takes
// effect when it opens again.
void Reabrir(db::TSQLQuery &q, const QVariant &idEmpresa)
{
    q.Close();
    q.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(idEmpresa);
    q.Open();
}

// The emblem's file: at most this size, and drawn from an image of at most the printed size at
// 300 dots an inch (25.9 x 23.0 mm): a large photograph neither stalls the print nor fills every PDF.
constexpr qint64 kTamanhoMaximoBrasao = 20 * 1024 * 1024;
const QSize kPixelsBrasao(306, 272);

// Logs why the configured image was not used and returns a null image, which the header reads as
// "draw the built-in emblem".
QImage BrasaoRecusado(const QString &arquivo, const QString &motivo)
{
    EscreverLogSemFalhar(QStringLiteral("Impressão da declaração: o brasão \"%1\" (Config.ini, [Declaracao] Brasao) "
                                        "não pôde ser usado: %2. Foi impresso o brasão desenhado pelo programa.")
                             .arg(arquivo, motivo));
    return QImage();
}

QImage CarregarBrasao(const QString &arquivo)
{
    // No file configured: the drawn emblem is used and nothing is logged.
    if (arquivo.isEmpty())
        return QImage();
    // Only a regular file: a pipe or a device would make the print wait forever.
    const QFileInfo info(arquivo);
    if (!info.exists())
        return BrasaoRecusado(arquivo, QStringLiteral("o arquivo não existe"));
    if (!info.isFile())
        return BrasaoRecusado(arquivo, QStringLiteral("não é um arquivo comum"));
    if (info.size() > kTamanhoMaximoBrasao)
        return BrasaoRecusado(arquivo, QStringLiteral("o arquivo tem %1 bytes; o limite é %2")
                                           .arg(info.size())
                                           .arg(kTamanhoMaximoBrasao));
    // When the header reports a larger size, the reader is asked for the reduced size with
    // proportions kept: a 3000 x 1000 image is read as 306 x 102.
    QImageReader leitor(arquivo);
    leitor.setAutoTransform(true);
    const QSize original = leitor.size();
    if (original.isValid() && (original.width() > kPixelsBrasao.width() || original.height() > kPixelsBrasao.height()))
        leitor.setScaledSize(original.scaled(kPixelsBrasao, Qt::KeepAspectRatio));
    QImage imagem = leitor.read();
    if (imagem.isNull())
        return BrasaoRecusado(arquivo, leitor.errorString());
    // A reader that could not report the size, or did not honour the scaled size, still yields a
    // large image; it is shrunk here.
    if (imagem.width() > kPixelsBrasao.width() || imagem.height() > kPixelsBrasao.height())
        imagem = imagem.scaled(kPixelsBrasao, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return imagem;
}

}  // namespace

// The layout is built once and captures the address of m_estado's queries and fields, so every
// print only refills the state. m_relatorio is declared after m_estado and is therefore destroyed
// first.
TRelTAVU::TRelTAVU(db::TSQLConnection *conexao, QObject *parent)
    : QObject(parent), Textos(LerTextosDeclaracao()), m_estado(std::make_unique<TEstadoRelTAVU>())
{
    setObjectName(QStringLiteral("rpTAVU"));
    TEstadoRelTAVU &e = *m_estado;
    // Only the connection and statement are set here; Preparar opens each query.
    const std::pair<db::TSQLQuery *, QString> consultas[] = {
        {&e.qrProprietario, SqlProprietarios()},
        {&e.qrAtividade, SqlAtividades()},
        {&e.qrAtuacao, SqlAtuacoes()},
        {&e.qrPrincipal, SqlPrincipal()},
        {&e.qrModulo, QStringLiteral("SELECT * FROM TB_MODULO M WHERE M.NM_MODULO = 'TAVU' ")},
    };
    for (const auto &[q, sql] : consultas) {
        q->SetSQLConnection(conexao);
        q->SetSQL(sql);
    }
    m_relatorio = MontarRelTAVU(e);
}

TRelTAVU::~TRelTAVU() = default;

report::Relatorio &TRelTAVU::rpTAVU() { return *m_relatorio; }

QStringList TRelTAVU::TitulosNumerados() const
{
    return {m_estado->tituloProprietario, m_estado->tituloDeclaracao, m_estado->tituloDocumentos,
            m_estado->tituloParecer};
}

bool TRelTAVU::Preparar(db::TDataSet *empresa)
{
    // Nothing to print when there is no data set, it is closed or it has no rows; the state is
    // left as the last print had it.
    if (!empresa || !empresa->Active() || empresa->IsEmpty())
        return false;
    TEstadoRelTAVU &e = *m_estado;

    // The declaration printed is the data set's current row; the first of a repeated name is the
    // display form.
    e.empresa.clear();
    // The values are stored already formatted by TextoImpresso, so the layout's field callbacks
    // read text ready to print.
    for (const db::TField *f : empresa->Fields()) {
        const QString nome = f->FieldName().toUpper();
        if (!e.empresa.contains(nome))
            e.empresa.insert(nome, TextoImpresso(nome, f->Value(), f->AsString()));
    }
    e.textos = Textos;
    // Reloaded on every print, so a new Textos.brasao takes effect without recreating this object.
    e.brasao = CarregarBrasao(Textos.brasao);
    // The signature date is the day of printing, not a stored date.
    e.dataAssinatura = QDate::currentDate();

    const QVariant id = empresa->FieldByName(QStringLiteral("ID_EMPRESA"))->Value();
    Reabrir(e.qrProprietario, id);
    Reabrir(e.qrAtividade, id);
    Reabrir(e.qrAtuacao, id);

    // Numbering: owners are 3 without an accountant, 4 with one; the summary follows.
    const db::TField *contador = empresa->FindField(QStringLiteral("NM_CONTADOR"));
    e.temContador = contador && !contador->AsString().trimmed().isEmpty();
    // With NM_CONTADOR filled the titles run 4 - PROPRIETÁRIO, 5 - DECLARAÇÃO…, 6 - DOCUMENTOS…, 7
    // - PARECER FINAL; without it they run from 3 to 6.
    const int numero = e.temContador ? 4 : 3;
    const auto numerado = [](int n, const QString &palavras) { return QString::number(n) + QStringLiteral(" - ") + palavras; };
    e.tituloProprietario = numerado(numero, kProprietario);
    e.tituloDeclaracao = numerado(numero + 1, kDeclaracao);
    e.tituloDocumentos = numerado(numero + 2, kDocumentos);
    e.tituloParecer = numerado(numero + 3, kParecer);

    Reabrir(e.qrPrincipal, id);
    // Empty when no activity is marked principal; the query is closed at once because only this
    // single value is used.
    e.atividadePrincipal = e.qrPrincipal.IsEmpty() ? QString() : TextoCampo(e.qrPrincipal, QStringLiteral("CNAE"));
    e.qrPrincipal.Close();

    // Hidden only when the company has exactly one activity row; with none or with several the
    // secondary part is shown, and its detail skips the main row.
    e.mostrarSecundarias = e.qrAtividade.RecordCount() != 1;

    // The title shows the schema version; when the module row cannot be read it keeps what it had.
    try {
        e.qrModulo.Close();
        e.qrModulo.Open();
        if (!e.qrModulo.IsEmpty())
            e.titulo = QStringLiteral("ZELMORA - TAVU ") + TextoCampo(e.qrModulo, QStringLiteral("NR_VERSAO"));
        e.qrModulo.Close();
    } catch (const Erro &) {
    }
    return true;
}

bool TRelTAVU::Imprimir(db::TDataSet *empresa, QWidget *pai)
{
    // Any std::exception raised while preparing or previewing is shown to the user and reported as
    // false.
    try {
        if (!Preparar(empresa)) {
            ui::MostrarMensagem(QStringLiteral("Não existem dados para impressão !"), QString(), ui::Icone::Aviso);
            return false;
        }
        report::Relatorio::OpcoesVisualizacao o;
        o.maximizado = true;
        o.zoom = 1.0;
        o.tituloJanela = QStringLiteral("TAVU - Visualização de impressão");
        // The preview's extra action (Ctrl+S) writes the state already prepared, so the file
        // matches what is on screen.
        o.acoes.push_back({QStringLiteral("Salvar PDF…"), QStringLiteral("acSalvarPdf"),
                           [this](QWidget *janela) { SalvarPdf(janela); }, QKeySequence(Qt::CTRL | Qt::Key_S)});
        m_relatorio->Visualizar(pai, o);
        return true;
    } catch (const std::exception &erro) {
        ui::MostrarErro(erro);
        return false;
    }
}

bool TRelTAVU::GerarPdf(db::TDataSet *empresa, const QString &arquivo)
{
    // Unlike Imprimir, this shows no message: an empty data set or an ErroES while writing only
    // returns false, and other exceptions reach the caller.
    if (!Preparar(empresa))
        return false;
    try {
        m_relatorio->GerarPdf(arquivo);
    } catch (const ErroES &) {
        return false;
    }
    return true;
}

QString TRelTAVU::NomeArquivoPdf(const QString &inscricao, const QString &cnpjCpf, const QString &razaoSocial)
{
    // Example: inscricao "", cnpjCpf "12345678000199", razaoSocial "LOJA A/B." gives
    // "12345678000199 - LOJA A_B.pdf": "/" is replaced and the trailing dot is dropped.
    QString documento = inscricao.trimmed();
    if (documento.isEmpty())
        documento = cnpjCpf;
    QString nome = documento.trimmed();
    if (!razaoSocial.trimmed().isEmpty())
        nome += (nome.isEmpty() ? QString() : QStringLiteral(" - ")) + razaoSocial.trimmed();
    // Characters no file system accepts (or that change the folder) become "_"; no leading dots.
    static const QRegularExpression proibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f\\x7f]"));
    nome.replace(proibidos, QStringLiteral("_"));
    nome = nome.simplified();
    while (nome.startsWith(QLatin1Char('.')) || nome.startsWith(QLatin1Char(' ')))
        nome.remove(0, 1);
    while (nome.endsWith(QLatin1Char('.')) || nome.endsWith(QLatin1Char(' ')))
        nome.chop(1);
    // At most 120 characters before the extension, trimmed again because the cut may end on a
    // blank.
    nome = nome.left(120).trimmed();
    // A name that was empty or made only of dots and blanks falls back to "TAVU".
    if (nome.isEmpty())
        nome = QStringLiteral("TAVU");
    return nome + QStringLiteral(".pdf");
}

void TRelTAVU::SalvarPdf(QWidget *janela)
{
    Q_UNUSED(janela);
    const TEstadoRelTAVU &e = *m_estado;
    // Taken from the state Preparar filled, which is the declaration now shown in the preview.
    const QString sugerido = NomeArquivoPdf(e.Empresa(QStringLiteral("NR_INSCRICAO_MUNICIPAL")),
                                            e.Empresa(QStringLiteral("NR_CNPJ_CPF")),
                                            e.Empresa(QStringLiteral("NM_RAZAO_SOCIAL")));
    const QString arquivo = ui::EscolherArquivoParaSalvar(QStringLiteral("Salvar PDF"), ui::PastaDocumentos(),
                                                          QStringLiteral("Documento PDF|*.pdf"), sugerido);
    if (arquivo.isEmpty())
        return;
    // A name typed without an extension gets ".pdf"; a name with any other extension is kept as
    // typed.
    const QString destino = QFileInfo(arquivo).suffix().isEmpty() ? arquivo + QStringLiteral(".pdf") : arquivo;
    try {
        m_relatorio->GerarPdf(destino);
    } catch (const Erro &erro) {
        ui::MostrarMensagem(erro.Mensagem(), QStringLiteral("Atenção"), ui::Icone::Aviso);
    }
}

}  // namespace tavu
