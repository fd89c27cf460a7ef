/*
 * Routes every file and folder choice through a replaceable channel: the Escolher helpers fill a
 * PedidoArquivo and hand it to the installed CanalArquivos, which in production builds a
 * QFileDialog with CriarDialogoArquivo and runs it modally. The dialog is Qt's own, with a proxy
 * model that writes modification dates in the Brazilian form, and with its columns, side panel and
 * window sized for those texts. FiltroQt turns the screens' pipe-separated filters into
 * QFileDialog's form. RoteiroArquivos replaces the channel for as long as it lives.
 */
#include "platform/ui/Arquivos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QTimer>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <memory>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavu::ui {

namespace {

// The file list's "Data de modificação" column in the Brazilian form whatever the machine's locale:
// the file system model writes it in the system locale's (often English) short form.
class DatasEmPortugues : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &indice, int papel) const override
    {
        // Column 3 of QFileSystemModel is the modification date; every other column and role
        // passes through unchanged.
        if (indice.column() == 3 && papel == Qt::DisplayRole) {
            if (auto *arquivos = qobject_cast<QFileSystemModel *>(sourceModel())) {
                const QDateTime quando = arquivos->lastModified(mapToSource(indice));
                // A file without a valid time keeps the source model's own text.
                if (quando.isValid())
                    return DataArquivo(quando);
            }
        }
        return QIdentityProxyModel::data(indice, papel);
    }
};

// The detail list: the name takes the room left by size, type and date, each as wide as its widest
// text (a date is "dd/MM/yyyy hh:mm"); the window wide enough for a name beside them.
void AjustarColunas(QFileDialog &dialogo)
{
    // The named views exist in Qt's own dialog; without the view or its model the dialog keeps its
    // default sizes.
    auto *lista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!lista || !lista->model())
        return;
    QHeaderView *cab = lista->header();
    const QFontMetrics fm = lista->fontMetrics();
    const QFontMetrics fmCab = cab->fontMetrics();
    // Cell margins, and the header's room for the sort arrow.
    const int margem = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1) + 8;
    // Extra header room so the sort indicator does not cover the title.
    const int seta = lista->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, cab) + 12;
    // One sample text per column; the name column (index 0) stretches and is not measured, and the
    // date sample goes through DataArquivo so it is as wide as what the proxy shows.
    const QStringList exemplos = {QString(), QStringLiteral("999,9 KB"), QStringLiteral("Arquivo FDB"),
                                  DataArquivo(QDateTime(QDate(2000, 12, 28), QTime(20, 58)))};
    // Only columns that have a sample text are sized.
    const int colunas = std::min<int>(lista->model()->columnCount(), int(exemplos.size()));
    QList<int> minimos(colunas, 0);
    int outras = 0;
    for (int c = 1; c < colunas; ++c) {
        const QString titulo = lista->model()->headerData(c, Qt::Horizontal).toString();
        // Each column gets the wider of its sample text plus margins and its title plus the sort
        // arrow.
        minimos[c] = std::max(fm.horizontalAdvance(exemplos[c]) + margem, fmCab.horizontalAdvance(titulo) + seta);
        cab->setSectionResizeMode(c, QHeaderView::Interactive);
        cab->resizeSection(c, minimos[c]);
        outras += minimos[c];
    }
    // Turning off the last-section stretch leaves the date column at its measured width, so only
    // the name column takes the extra room.
    cab->setStretchLastSection(false);
    cab->setSectionResizeMode(0, QHeaderView::Stretch);
    cab->setMinimumSectionSize(std::min(cab->minimumSectionSize(), 40));
    // The types are the system's descriptions, in its language ("Documento PDF"): fitted to the
    // folder's files once it is read.
    if (auto *arquivos = dialogo.findChild<QFileSystemModel *>()) {
        // Type descriptions are known only once the folder is read; the view is the connection's
        // context, so the connection ends with it, and the minimums are copied into the lambdas.
        QObject::connect(arquivos, &QFileSystemModel::directoryLoaded, lista, [lista, minimos] {
            // The zero-delay timer runs the resize after the view has taken the loaded rows.
            QTimer::singleShot(0, lista, [lista, minimos] {
                for (int c = 1; c < minimos.size(); ++c) {
                    lista->resizeColumnToContents(c);
                    // Fitting to contents never shrinks a column below the width measured up
                    // front.
                    if (lista->header()->sectionSize(c) < minimos[c])
                        lista->header()->resizeSection(c, minimos[c]);
                }
            });
        });
    }
    // The places on the left show their names ("Computador") whole.
    auto *divisor = dialogo.findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *lugares = dialogo.findChild<QListView *>(QStringLiteral("sidebar"));
    int lateral = 0;
    // Only when the splitter holds exactly the side panel and the list.
    if (divisor && lugares && divisor->count() == 2) {
        lateral = lugares->fontMetrics().horizontalAdvance(QStringLiteral("Computador")) + lugares->iconSize().width() +
                  40;
        // With lateral 150 and a 400-pixel splitter, total is 600 and the sizes are 150 and 450.
        const int total = std::max(divisor->width(), lateral * 4);
        divisor->setSizes({lateral, total - lateral});
    }

    // Room for a name of 40 characters beside the other columns and the places on the left, within the screen.
    QSize tamanho = dialogo.sizeHint().expandedTo(dialogo.size());
    // The other columns' widths, 40 'n' characters for the name, the side panel and a fixed 140
    // pixels more.
    const int desejada = outras + fm.horizontalAdvance(QString(40, QLatin1Char('n'))) + lateral + 140;
    tamanho.setWidth(std::max(tamanho.width(), desejada));
    tamanho.setHeight(std::max(tamanho.height(), 440));
    if (const QScreen *tela = dialogo.screen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size() * 0.9);
    dialogo.resize(tamanho);
}

class CanalQFileDialog : public CanalArquivos
{
public:
    QString Escolher(const PedidoArquivo &p) override
    {
        // The active window, when there is one, becomes the dialog's parent.
        std::unique_ptr<QFileDialog> dialogo = CriarDialogoArquivo(p, QApplication::activeWindow());
        if (dialogo->exec() != QDialog::Accepted)
            return QString();
        // The first selected path; value(0) gives an empty text if nothing was selected.
        return dialogo->selectedFiles().value(0);
    }
};

CanalQFileDialog g_producao;
// The current channel; it points at the production one unless a test channel is installed.
CanalArquivos *g_canal = &g_producao;

}  // namespace

CanalArquivos &CanalDeArquivos() { return *g_canal; }

void DefinirCanalArquivos(CanalArquivos *canal) { g_canal = canal ? canal : &g_producao; }

QString EscolherArquivoParaAbrir(const QString &titulo, const QString &pasta, const QString &filtro)
{
    PedidoArquivo p;
    p.tipo = TipoDialogoArquivo::Abrir;
    p.titulo = titulo;
    p.pasta = pasta;
    p.filtro = filtro;
    // Under a RoteiroArquivos this returns its queued answer instead of showing a dialog.
    return CanalDeArquivos().Escolher(p);
}

QString EscolherArquivoParaSalvar(const QString &titulo, const QString &pasta, const QString &filtro,
                                  const QString &nomeSugerido, bool confirmarSobrescrita)
{
    PedidoArquivo p;
    p.tipo = TipoDialogoArquivo::Salvar;
    p.titulo = titulo;
    p.pasta = pasta;
    p.filtro = filtro;
    p.nomeSugerido = nomeSugerido;
    p.confirmarSobrescrita = confirmarSobrescrita;
    return CanalDeArquivos().Escolher(p);
}

QString EscolherPasta(const QString &titulo, const QString &pasta)
{
    PedidoArquivo p;
    p.tipo = TipoDialogoArquivo::Pasta;
    p.titulo = titulo;
    p.pasta = pasta;
    return CanalDeArquivos().Escolher(p);
}

QString DataArquivo(const QDateTime &quando)
{
    // A fixed locale and a 24-hour pattern, so the text does not depend on the machine's settings.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quando, QStringLiteral("dd/MM/yyyy HH:mm"));
}

std::unique_ptr<QFileDialog> CriarDialogoArquivo(const PedidoArquivo &p, QWidget *pai)
{
    // An empty starting folder means the process's current directory.
    QString inicio = p.pasta.isEmpty() ? QDir::currentPath() : p.pasta;
    auto dialogo = std::make_unique<QFileDialog>(pai, p.titulo, inicio, FiltroQt(p.filtro));
    // Qt's own dialog: the platform's would ignore the Portuguese names and dates given here.
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    // The proxy is a child of the dialog, which then owns it; it is installed before
    // AjustarColunas so the column titles are read through it.
    dialogo->setProxyModel(new DatasEmPortugues(dialogo.get()));
    AjustarColunas(*dialogo);
    // Folder requests accept any existing directory and list only directories.
    if (p.tipo == TipoDialogoArquivo::Pasta) {
        dialogo->setAcceptMode(QFileDialog::AcceptOpen);
        dialogo->setFileMode(QFileDialog::Directory);
        dialogo->setOption(QFileDialog::ShowDirsOnly);
    } else if (p.tipo == TipoDialogoArquivo::Abrir) {
        dialogo->setAcceptMode(QFileDialog::AcceptOpen);
        dialogo->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialogo->setAcceptMode(QFileDialog::AcceptSave);
        dialogo->setFileMode(QFileDialog::AnyFile);
        // The request stores whether to ask, while the option stores whether not to ask, hence the
        // negation.
        dialogo->setOption(QFileDialog::DontConfirmOverwrite, !p.confirmarSobrescrita);
        if (!p.nomeSugerido.isEmpty())
            dialogo->selectFile(p.nomeSugerido);
    }
    return dialogo;
}

QString PastaDocumentos()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be empty or may not exist yet; the home folder is used then.
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir())
        return documentos;
    return QDir::homePath();
}

QString FiltroQt(const QString &filtro)
{
    if (filtro.isEmpty())
        return QString();
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList saida;
    // The parts are read in pairs: a description, then its patterns.
    for (int i = 0; i < partes.size(); i += 2) {
        const QString descricao = partes.at(i).trimmed();
        // With an odd number of parts the last description has no patterns; value() gives an empty
        // text and the description is then used as its own pattern.
        QString padroes = partes.value(i + 1).trimmed();
        // "*.a;*.b" becomes "*.a *.b", the separator QFileDialog expects inside the parentheses.
        padroes.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (padroes.isEmpty())
            padroes = descricao;
        // QFileDialog reads the patterns from the parentheses.
        if (descricao.contains(QLatin1Char('(')))
            saida << descricao;
        else
            saida << (descricao.isEmpty() ? padroes : descricao) + QStringLiteral(" (") + padroes + QLatin1Char(')');
    }
    return saida.join(QStringLiteral(";;"));
}

// The previous channel is read before this object installs itself; test channels must be destroyed
// in the reverse order of their construction for each to restore the right one.
RoteiroArquivos::RoteiroArquivos() : m_anterior(&CanalDeArquivos()) { DefinirCanalArquivos(this); }

RoteiroArquivos::~RoteiroArquivos() { DefinirCanalArquivos(m_anterior == this ? nullptr : m_anterior); }

QString RoteiroArquivos::Escolher(const PedidoArquivo &pedido)
{
    m_pedidos.append(pedido);
    // Answers are consumed in the order they were queued; with none left the request is answered
    // as Cancel.
    return m_respostas.isEmpty() ? QString() : m_respostas.takeFirst();
}

}  // namespace tavu::ui
