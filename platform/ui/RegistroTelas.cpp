/*
 * Keeps one shared map from lower-cased screen class names to a factory and the name as
 * registered, so lookups ignore case while ClassesRegistradas and NomeRegistrado give the
 * registered spelling. Registering a name again replaces the earlier entry. MostrarTelaModal
 * creates a screen through CriarTela, checks and sets its component name, lets the caller prepare
 * it and runs it modally. A unique_ptr holds the screen throughout, so an exception from any step
 * still frees it.
 */
#include "platform/ui/RegistroTelas.h"

#include <QHash>
#include <QPointer>

#include "platform/os/Erro.h"

namespace tavu::ui {

namespace {

struct Classe
{
    QString nome;
    FabricaTela fabrica;
};

// Keyed by the lower-cased name. Screens live on the user-interface thread only.
QHash<QString, Classe> &Registro()
{
    static QHash<QString, Classe> registro;
    return registro;
}

QString Chave(const QString &nome) { return nome.toLower(); }

}  // namespace

void RegistrarClasse(const QString &nomeClasse, FabricaTela fabrica)
{
    // Rejects an empty name or an empty factory before anything is stored.
    if (nomeClasse.isEmpty() || !fabrica)
        throw Erro(QStringLiteral("Registro de tela inválido: '%1'").arg(nomeClasse));
    // insert replaces an entry with the same key: registering "TDFMX" after "TdfmX" keeps only
    // "TDFMX" and its factory.
    Registro().insert(Chave(nomeClasse), Classe{nomeClasse, std::move(fabrica)});
}

void CancelarRegistro(const QString &nomeClasse) { Registro().remove(Chave(nomeClasse)); }

bool ClasseRegistrada(const QString &nomeClasse) { return Registro().contains(Chave(nomeClasse)); }

QString NomeRegistrado(const QString &nomeClasse)
{
    const auto it = Registro().constFind(Chave(nomeClasse));
    return it == Registro().constEnd() ? QString() : it->nome;
}

QStringList ClassesRegistradas()
{
    QStringList nomes;
    for (const Classe &c : std::as_const(Registro()))
        nomes << c.nome;
    // Sorted with case ignored, since the hash order has no meaning.
    nomes.sort(Qt::CaseInsensitive);
    return nomes;
}

std::unique_ptr<QDialog> CriarTela(const QString &nomeClasse, QWidget *parent)
{
    const auto it = Registro().constFind(Chave(nomeClasse));
    if (it == Registro().constEnd())
        return nullptr;
    // Copy the factory: a screen's constructor may register classes of its own.
    const FabricaTela fabrica = it->fabrica;
    return std::unique_ptr<QDialog>(fabrica(parent));
}

bool NomeComponenteValido(const QString &nome)
{
    auto letra = [](QChar c) {
        // ASCII letters only, so an accented letter such as "ç" makes the name invalid.
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               c == QLatin1Char('_');
    };
    if (nome.isEmpty())
        return true;
    if (!letra(nome.front()))
        return false;
    for (QChar c : nome)
        if (!letra(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    return true;
}

void DefinirNomeComponente(QObject *objeto, const QString &nome)
{
    if (!NomeComponenteValido(nome))
        throw Erro(QStringLiteral("''%1'' is not a valid component name").arg(nome));
    objeto->setObjectName(nome);
}

int MostrarTelaModal(const QString &nomeClasse, QWidget *parent, const QString &nomeComponente,
                     const std::function<void(QDialog &)> &preparar)
{
    std::unique_ptr<QDialog> tela = CriarTela(nomeClasse, parent);
    if (!tela)
        throw Erro(QStringLiteral("Class %1 not found").arg(nomeClasse));
    DefinirNomeComponente(tela.get(), nomeComponente);
    if (preparar)
        preparar(*tela);
    // The registry owns the instance; a screen that deletes itself on close must not be freed twice.
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QDialog> viva(tela.get());
    const int resultado = tela->exec();
    // If the dialog was deleted during exec, the pointer is released so that the unique_ptr does
    // not delete it a second time.
    if (!viva)
        tela.release();
    return resultado;
}

}  // namespace tavu::ui
