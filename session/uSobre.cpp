/*
 * Builds the about box as a fixed-size two-column dialog: a painted left column with the emblem,
 * and a right column with the name, version, organisation text, address, a picture and the OK
 * button. The organisation and address come from the installation's configuration file through
 * TextoInstalacao, which falls back to the static defaults. The version label is refreshed at
 * every show, not at construction. After showing, the dialog centres itself on the window that
 * opened it or on its screen.
 */
#include "session/uSobre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/Configuracao.h"
#include "platform/os/Sistema.h"
#include "foundation/ArteTavu.h"
#include "session/uSuperClassePrincipal.h"

namespace tavu {

namespace {

// The left column: the emblem on the product's blue.
class TColunaProduto : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Fills the whole label with the gradient first and only then lets QLabel draw its pixmap; in
    // the other order the gradient would cover the emblem.
    void paintEvent(QPaintEvent *evento) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x1f, 0x6f, 0xc0));
        g.setColorAt(1, QColor(0x0c, 0x3a, 0x6b));
        p.fillRect(rect(), g);
        QLabel::paintEvent(evento);
    }
};

// Reads chave from section [Sobre] of the configuration file found in the program folder. An empty
// file path gives padrao, and so does a value that is empty after trimming, so a key written as
// spaces still shows the default.
QString TextoInstalacao(const QString &chave, const QString &padrao)
{
    const QString arquivo = ArquivoConfiguracao(os::PastaPrograma());
    if (arquivo.isEmpty())
        return padrao;
    const QString valor = TArquivoIni(arquivo).Ler(QStringLiteral("Sobre"), chave, padrao).trimmed();
    return valor.isEmpty() ? padrao : valor;
}

}  // namespace

// Built-in organisation sentence, shown when the installation file gives none.
QString TdfmSobre::OrganizacaoPadrao()
{
    return QStringLiteral("Desenvolvido pela Secretaria Municipal de Finanças para o cadastro mobiliário do município.");
}

QString TdfmSobre::EnderecoPadrao() { return QStringLiteral("www.tavu.gov.br"); }

TdfmSobre::TdfmSobre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dfmSobre"));
    setWindowTitle(QStringLiteral("Sobre o TAVU"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *principal = new QHBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it and its
    // size follows only its contents.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    Image1 = new TColunaProduto(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Fixed 150-pixel column; the emblem is requested at 104 with the widget's device pixel ratio,
    // so that it stays sharp on high-density screens.
    Image1->setFixedWidth(150);
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Image1->setContentsMargins(0, 28, 0, 0);
    Image1->setPixmap(arte::Emblema(104, devicePixelRatioF()));
    principal->addWidget(Image1);

    auto *direita = new QVBoxLayout;
    direita->setContentsMargins(24, 22, 20, 16);
    direita->setSpacing(6);
    principal->addLayout(direita);

    lbNome = new QLabel(QStringLiteral("TAVU Eletrônico"), this);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    QFont fonte = lbNome->font();
    // Doubles the inherited point size, so a 9-point default gives 18 points.
    fonte.setPointSizeF(fonte.pointSizeF() * 2.0);
    fonte.setBold(true);
    lbNome->setFont(fonte);
    lbNome->setStyleSheet(QStringLiteral("color: #123d6e;"));
    direita->addWidget(lbNome);

    // showEvent overwrites this text with TextoVersao() on every show.
    lbVersao = new QLabel(QStringLiteral("1.0"), this);
    lbVersao->setObjectName(QStringLiteral("lbVersao"));
    lbVersao->setStyleSheet(QStringLiteral("color: #1d5fa8;"));
    direita->addWidget(lbVersao);
    direita->addSpacing(10);

    lbOrganizacao = new QLabel(TextoInstalacao(QStringLiteral("Organizacao"), OrganizacaoPadrao()), this);
    lbOrganizacao->setObjectName(QStringLiteral("lbOrganizacao"));
    lbOrganizacao->setWordWrap(true);
    // With word wrap and a fixed width, a long configured sentence breaks into more lines instead
    // of widening the fixed-size dialog.
    lbOrganizacao->setFixedWidth(330);
    direita->addWidget(lbOrganizacao);

    // Shown as text only: the address is for reading, not a link.
    lbEndereco = new QLabel(TextoInstalacao(QStringLiteral("Endereco"), EnderecoPadrao()), this);
    lbEndereco->setObjectName(QStringLiteral("lbEndereco"));
    // PlainText keeps any markup in the configured address from being interpreted.
    lbEndereco->setTextFormat(Qt::PlainText);
    lbEndereco->setStyleSheet(QStringLiteral("color: #5c6b7d;"));
    direita->addWidget(lbEndereco);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(arte::Ilustracao(QSize(300, 214), devicePixelRatioF()));
    direita->addWidget(Image2, 0, Qt::AlignHCenter);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Default button: Enter accepts the dialog.
    btnOK->setDefault(true);
    btnOK->setMinimumWidth(90);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOK);
    direita->addLayout(botoes);
}

// Reads the version again on every show; a null program version gives empty text, which leaves the
// label blank.
void TdfmSobre::showEvent(QShowEvent *evento)
{
    lbVersao->setText(TextoVersao());
    QDialog::showEvent(evento);
    // Centred on the window that opened it, or on the screen.
    const QRect alvo = parentWidget() ? parentWidget()->window()->frameGeometry()
                                      : (screen() ? screen()->availableGeometry() : QRect());
    // An invalid target (no parent and no screen) leaves placement to the window system. Otherwise
    // the dialog centre moves onto the target centre: a 400x300 dialog has rect().center()
    // (199,149), so for a target centred at (960,540) it moves to (761,391).
    if (alvo.isValid())
        move(alvo.center() - rect().center());
}

}  // namespace tavu
