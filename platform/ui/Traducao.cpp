#include "platform/ui/Traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tavu::ui {

namespace {

// The file dialog's kinds of entry ("Folder", "Drive", "%1 File", …) moved to a context of their own
// in Qt 6, which the Portuguese catalogue does not carry yet; the same words stand translated under
// the file dialog's context, so they are looked up there.
class TraducaoTiposArquivo : public QTranslator
{
public:
    TraducaoTiposArquivo(const QTranslator *qtbase, QObject *dono) : QTranslator(dono), m_qtbase(qtbase) {}

    QString translate(const char *contexto, const char *texto, const char *desambiguacao, int n) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0)
            return QString();
        return m_qtbase->translate("QFileDialog", texto, desambiguacao, n);
    }

    bool isEmpty() const override { return false; }

private:
    const QTranslator *m_qtbase;
};

}  // namespace

bool CarregarTraducoesQt(QCoreApplication *app)
{
    auto *traducao = new QTranslator(app);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    QCoreApplication::installTranslator(new TraducaoTiposArquivo(traducao, app));
    return QCoreApplication::installTranslator(traducao);
}

}  // namespace tavu::ui
