/*
 * Runs the dialog that loads the Receita Federal register. It builds the form and fills the
 * municipality list from the chosen folder's Municipios zip when none is configured. It shows the
 * last load read from TB_RECEITA_CARGA and runs TCargaReceita behind a cancellable progress
 * dialog. TProgressoDialogo adapts QProgressDialog to IProgressoCarga, and CarregarClick owns it
 * only for the duration of Executar. The constructor must read the configured municipality before
 * building the form, because that decides whether the label or the combo is shown.
 */
#include "maintenance/uCarregarReceita.h"

#include "foundation/uDMModulo.h"
#include "framework/EstiloTelas.h"
#include "maintenance/uCargaReceita.h"
#include "maintenance/uCnsImportacoes.h"
#include "maintenance/uImportacao.h"
#include "platform/db/TSQLConnection.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "session/uPermissao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>

namespace tavu {

namespace {

const QString kTitulo = QStringLiteral("Carregar Cadastro da Receita Federal");

// The load's progress in a dialog with Cancelar, as a long export has; events are handled while
// the files are read, so the dialog repaints and its button answers.
class TProgressoDialogo : public IProgressoCarga
{
public:
    // The dialog has `pai` as parent and WA_DeleteOnClose, so closing it also deletes it and
    // clears m_dialogo.
    explicit TProgressoDialogo(QWidget *pai)
    {
        m_dialogo = new QProgressDialog(QStringLiteral("Carregando o cadastro da Receita Federal..."),
                                        QStringLiteral("Cancelar"), 0, 1000, pai);
        m_dialogo->setObjectName(QStringLiteral("pdCarga"));
        m_dialogo->setWindowTitle(kTitulo);
        m_dialogo->setWindowModality(Qt::WindowModal);
        // A minimum duration of zero shows the dialog at once instead of after Qt's default delay.
        m_dialogo->setMinimumDuration(0);
        // Auto reset is off, so the dialog is not reset or hidden if the value reaches the
        // maximum.
        m_dialogo->setAutoReset(false);
        m_dialogo->setAttribute(Qt::WA_DeleteOnClose);
        m_dialogo->setValue(0);
    }
    // Closing here deletes the dialog through WA_DeleteOnClose; it is skipped when the dialog is
    // already gone.
    ~TProgressoDialogo() override
    {
        if (m_dialogo)
            m_dialogo->close();
    }
    bool Avancar(const QString &arquivo, qint64 lidos, qint64 total) override
    {
        if (!m_dialogo)
            return false;
        m_dialogo->setLabelText(QStringLiteral("Carregando o cadastro da Receita Federal...\n") + arquivo);
        // The bar is per mille of the bytes read, computed in qint64 and capped at 999. For
        // example, 250 of 1000 bytes gives 250, and a full read gives 999. A zero total shows 0
        // instead of dividing.
        m_dialogo->setValue(total > 0 ? int(std::min<qint64>(999, lidos * 1000 / total)) : 0);
        // Handling events here is what lets the Cancelar click register and the dialog repaint
        // during a long read. It can also delete the dialog, which is why m_dialogo is tested
        // again below.
        QCoreApplication::processEvents();
        // Returning false makes the load stop without changing anything.
        return m_dialogo && !m_dialogo->wasCanceled();
    }

private:
    QPointer<QProgressDialog> m_dialogo;
};

}  // namespace

TdfmCarregarReceita::TdfmCarregarReceita(QWidget *parent) : QDialog(parent)
{
    // This must run before MontarTela, which shows either the label or the combo depending on it.
    m_configurado = MunicipioReceitaConfigurado();
    MontarTela();
    MostrarUltimaCarga();
}

void TdfmCarregarReceita::MontarTela()
{
    QVBoxLayout *raiz = estilo::MontarMoldura(this, {"dfmCarregarReceita", kTitulo, QSize(520, 220), QSize(640, 240)});
    auto *corpo = new QWidget(this);
    auto *grade = new QGridLayout(corpo);
    raiz->addWidget(corpo, 1);

    grade->addWidget(new QLabel(QStringLiteral("Pasta com os arquivos baixados da Receita Federal:"), corpo), 0, 0, 1, 2);
    edPasta = estilo::Novo<QLineEdit>(corpo, "edPasta");
    btnPasta = estilo::Novo<QPushButton>(corpo, "btnPasta");
    btnPasta->setText(QStringLiteral("..."));
    btnPasta->setToolTip(QStringLiteral("Escolher a pasta"));
    grade->addWidget(edPasta, 1, 0);
    grade->addWidget(btnPasta, 1, 1);

    grade->addWidget(new QLabel(QStringLiteral("Município:"), corpo), 2, 0, 1, 2);
    lbMunicipio = estilo::Novo<QLabel>(corpo, "lbMunicipio");
    cbMunicipio = estilo::Novo<QComboBox>(corpo, "cbMunicipio");
    grade->addWidget(lbMunicipio, 3, 0, 1, 2);
    grade->addWidget(cbMunicipio, 4, 0, 1, 2);
    if (m_configurado.isEmpty()) {
        lbMunicipio->hide();
        cbMunicipio->setPlaceholderText(QStringLiteral("escolha a pasta para ver os municípios de Municipios.zip"));
    } else {
        lbMunicipio->setText(m_configurado + QStringLiteral(" (Config.ini, [Receita] Municipio)"));
        cbMunicipio->hide();
    }
    lbUltimaCarga = estilo::Novo<QLabel>(corpo, "lbUltimaCarga");
    grade->addWidget(lbUltimaCarga, 5, 0, 1, 2);
    grade->setRowStretch(6, 1);

    auto *botoes = new QHBoxLayout;
    btnCarregar = estilo::Novo<QPushButton>(this, "btnCarregar");
    btnCarregar->setText(QStringLiteral("&Carregar"));
    btnCarregar->setDefault(true);
    btnFechar = estilo::Novo<QPushButton>(this, "btnFechar");
    btnFechar->setText(QStringLiteral("&Fechar"));
    botoes->addStretch(1);
    botoes->addWidget(btnCarregar);
    botoes->addWidget(btnFechar);
    grade->addLayout(botoes, 7, 0, 1, 2);

    connect(btnPasta, &QPushButton::clicked, this, [this] { ui::Proteger([this] { EscolherPastaClick(); }); });
    connect(edPasta, &QLineEdit::editingFinished, this, [this] { ui::Proteger([this] { LerMunicipiosDaPasta(); }); });
    connect(btnCarregar, &QPushButton::clicked, this, [this] { ui::Proteger([this] { CarregarClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TdfmCarregarReceita::Municipio() const
{
    // With no item selected, currentData is invalid and this yields an empty string.
    return m_configurado.isEmpty() ? cbMunicipio->currentData().toString() : m_configurado;
}

void TdfmCarregarReceita::EscolherPastaClick()
{
    // The chooser starts in the typed folder, or in Documents when the field is empty.
    const QString pasta = ui::EscolherPasta(kTitulo, edPasta->text().isEmpty() ? ui::PastaDocumentos() : edPasta->text());
    if (pasta.isEmpty())
        return;
    edPasta->setText(QDir::toNativeSeparators(pasta));
    LerMunicipiosDaPasta();
}

// With no municipality configured, the clerk chooses it by name among the folder's Municipios.zip,
// the last load's already chosen.
void TdfmCarregarReceita::LerMunicipiosDaPasta()
{
    const QString pasta = QDir::fromNativeSeparators(edPasta->text().trimmed());
    // Reading the same folder again is skipped, since editingFinished and CarregarClick can both
    // call this for an unchanged folder.
    if (!m_configurado.isEmpty() || pasta == m_pastaLida)
        return;
    m_pastaLida = pasta;
    cbMunicipio->clear();
    const QStringList zips = TArquivosReceita::DaPasta(pasta).municipios;
    // With no folder or no Municipios zip, the combo stays empty and Municipio() returns empty.
    if (pasta.isEmpty() || zips.isEmpty())
        return;
    // Only the first Municipios zip in name order is read.
    QList<QPair<QString, QString>> municipios = LerMunicipiosReceita(zips.first());
    // Sorting is by name with locale-aware comparison, so accented names fall where a Portuguese
    // reader expects.
    std::sort(municipios.begin(), municipios.end(),
              [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.second, b.second) < 0; });
    for (const auto &[codigo, nome] : municipios)
        cbMunicipio->addItem(nome + QStringLiteral(" (") + codigo + QLatin1Char(')'), codigo);
    const QString ultimo = MunicipioUltimaCarga(*DMModulo()->scModulo);
    // findData gives -1 when the last load's code is not in this zip, which leaves no selection.
    cbMunicipio->setCurrentIndex(ultimo.isEmpty() ? -1 : cbMunicipio->findData(ultimo));
}

void TdfmCarregarReceita::MostrarUltimaCarga()
{
    QString texto = QStringLiteral("Nenhum cadastro da Receita Federal carregado.");
    try {
        QSqlQuery q(DMModulo()->scModulo->Banco());
        // Only the first row of TB_RECEITA_CARGA is shown.
        if (q.exec(QStringLiteral("SELECT DT_ARQUIVOS, DT_CARGA, NR_ESTABELECIMENTOS FROM TB_RECEITA_CARGA")) && q.next())
            texto = QStringLiteral("Carregado: cadastro de %1, em %2, com %3 estabelecimentos.")
                        .arg(q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                             q.value(1).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                        .arg(q.value(2).toInt());
    } catch (const std::exception &) {
        // No connection yet: nothing to tell.
    }
    lbUltimaCarga->setText(texto);
}

void TdfmCarregarReceita::CarregarClick()
{
    if (!TemPermissao(QStringLiteral("I"))) {
        ui::MostrarMensagem(QStringLiteral("Você não tem permissão para carregar o cadastro da Receita Federal."),
                            QStringLiteral("Atenção"), ui::Icone::Aviso);
        return;
    }
    const QString pasta = QDir::fromNativeSeparators(edPasta->text().trimmed());
    // The folder must exist as a directory; an empty field or a missing path stops here with the
    // focus on the field.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        ui::MostrarMensagem(QStringLiteral("Informe a pasta com os arquivos baixados da Receita Federal."),
                            QStringLiteral("Atenção"), ui::Icone::Aviso);
        edPasta->setFocus();
        return;
    }
    // If the typed folder has not been read yet, this reads it now so that Municipio() reflects
    // it.
    LerMunicipiosDaPasta();
    TCargaReceita carga;
    bool carregou;
    {
        TProgressoDialogo progresso(this);
        carga.Progresso = &progresso;
        carregou = carga.Executar(*DMModulo()->scModulo, pasta, Municipio());
    }
    // The label is refreshed whatever the outcome, because a failed or cancelled load leaves the
    // previous one in place.
    MostrarUltimaCarga();
    if (carregou)
        ui::MostrarMensagem(carga.Resumo() + QLatin1Char('.'), kTitulo, ui::Icone::Informacao);
    else
        ui::MostrarMensagem(carga.Motivo(), kTitulo,
                            carga.Situacao() == TSituacaoCarga::Cancelado ? ui::Icone::Informacao : ui::Icone::Aviso);
}

void RegistrarTelasManutencao()
{
    // The dialog is registered under its class name as a string.
    ui::RegistrarClasse<TdfmCarregarReceita>(QStringLiteral("TdfmCarregarReceita"));
    RegistrarTelaImportacoes();
}

}  // namespace tavu
