#include "platform/ui/Arquivos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace tavu::ui {

namespace {

class CanalQFileDialog : public CanalArquivos
{
public:
    QString Escolher(const PedidoArquivo &p) override
    {
        QString inicio = p.pasta.isEmpty() ? QDir::currentPath() : p.pasta;
        if (!p.nomeSugerido.isEmpty())
            inicio = QDir(inicio).filePath(p.nomeSugerido);
        QWidget *pai = QApplication::activeWindow();
        if (p.tipo == TipoDialogoArquivo::Abrir)
            return QFileDialog::getOpenFileName(pai, p.titulo, inicio, FiltroQt(p.filtro));
        QFileDialog::Options opcoes;
        if (!p.confirmarSobrescrita)
            opcoes |= QFileDialog::DontConfirmOverwrite;
        return QFileDialog::getSaveFileName(pai, p.titulo, inicio, FiltroQt(p.filtro), nullptr, opcoes);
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
