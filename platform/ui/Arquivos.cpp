#include "platform/ui/Arquivos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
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
        if (indice.column() == 3 && papel == Qt::DisplayRole) {
            if (auto *arquivos = qobject_cast<QFileSystemModel *>(sourceModel())) {
                const QDateTime quando = arquivos->lastModified(mapToSource(indice));
                if (quando.isValid())
                    return DataArquivo(quando);
            }
        }
        return QIdentityProxyModel::data(indice, papel);
    }
};

class CanalQFileDialog : public CanalArquivos
{
public:
    QString Escolher(const PedidoArquivo &p) override
    {
        std::unique_ptr<QFileDialog> dialogo = CriarDialogoArquivo(p, QApplication::activeWindow());
        if (dialogo->exec() != QDialog::Accepted)
            return QString();
        return dialogo->selectedFiles().value(0);
    }
};

CanalQFileDialog g_producao;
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
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quando, QStringLiteral("dd/MM/yyyy HH:mm"));
}

std::unique_ptr<QFileDialog> CriarDialogoArquivo(const PedidoArquivo &p, QWidget *pai)
{
    QString inicio = p.pasta.isEmpty() ? QDir::currentPath() : p.pasta;
    auto dialogo = std::make_unique<QFileDialog>(pai, p.titulo, inicio, FiltroQt(p.filtro));
    // Qt's own dialog: the platform's would ignore the Portuguese names and dates given here.
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setProxyModel(new DatasEmPortugues(dialogo.get()));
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
        dialogo->setOption(QFileDialog::DontConfirmOverwrite, !p.confirmarSobrescrita);
        if (!p.nomeSugerido.isEmpty())
            dialogo->selectFile(p.nomeSugerido);
    }
    return dialogo;
}

QString PastaDocumentos()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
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
    for (int i = 0; i < partes.size(); i += 2) {
        const QString descricao = partes.at(i).trimmed();
        QString padroes = partes.value(i + 1).trimmed();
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

RoteiroArquivos::RoteiroArquivos() : m_anterior(&CanalDeArquivos()) { DefinirCanalArquivos(this); }

RoteiroArquivos::~RoteiroArquivos() { DefinirCanalArquivos(m_anterior == this ? nullptr : m_anterior); }

QString RoteiroArquivos::Escolher(const PedidoArquivo &pedido)
{
    m_pedidos.append(pedido);
    return m_respostas.isEmpty() ? QString() : m_respostas.takeFirst();
}

}  // namespace tavu::ui
