#include "framework/uFrmCNAE.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QLineEdit>
#include <QStyle>

#include "foundation/uDMModulo.h"
#include "framework/EstiloTelas.h"
#include "framework/PsqGenerica.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"
#include "foundation/ArteTavu.h"

namespace tavu {

namespace {

bool SoDigitos(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The code box. Its field holds a number, while the user may type the beginning of a description
// to search by: such a text is not written into the field (it could not be), and it stays on
// screen until the lookup that follows has run. It takes as much as a description holds
// (TB_CNAE.DS_CNAE); a key past that is refused with a message, never dropped silently.
class TEditCNAE : public ui::TDBEdit
{
public:
    static constexpr int kMaximo = 250;

    explicit TEditCNAE(QWidget *parent) : ui::TDBEdit(parent) { setMaxLength(kMaximo); }

    void LiberarTexto() { m_manterTexto = false; }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        const QString t = e->text();
        const bool comando = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool texto = !comando && !t.isEmpty() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7F;
        if (texto && !isReadOnly() && text().size() - selectedText().size() + t.size() > maxLength()) {
            e->accept();
            ui::MostrarMensagem(QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(Rotulo()).arg(maxLength()),
                                QStringLiteral("Atenção"), ui::Icone::Aviso);
            return;
        }
        ui::TDBEdit::keyPressEvent(e);
    }

    bool ValorDigitado(QVariant &valor) override
    {
        const QString t = text().trimmed();
        if (t.isEmpty() || SoDigitos(t))
            return ui::TDBEdit::ValorDigitado(valor);
        valor = Field() ? Field()->Value() : QVariant();
        m_manterTexto = true;
        return true;
    }

    void MostrarCampo(db::TField *campo) override
    {
        if (!m_manterTexto)
            ui::TDBEdit::MostrarCampo(campo);
        // The field's own size (a number, or 20 in a new declaration's table) would cut a description.
        setMaxLength(kMaximo);
    }

    void focusOutEvent(QFocusEvent *e) override
    {
        ui::TDBEdit::focusOutEvent(e);
        m_manterTexto = false;
    }

private:
    bool m_manterTexto = false;
};

}  // namespace

TfrmCNAE::TfrmCNAE(QWidget *parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("frmCNAE"));
    setFont(QFont(QStringLiteral("Verdana"), font().pointSize()));

    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(2);

    Label5 = new QLabel(QStringLiteral("CNAE"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    auto *codigo = new TEditCNAE(this);
    edID = codigo;
    edID->setObjectName(QStringLiteral("edID"));
    // Wide enough for a code and a few words of a description to search by.
    edID->setMinimumWidth(QFontMetrics(edID->font()).averageCharWidth() * 30 + 32);
    edID->setToolTip(QStringLiteral("Código ou início da descrição da atividade; F2 pesquisa"));
    Label5->setBuddy(edID);
    btnPesquisar = edID->addAction(arte::IconeBarra(arte::ibPesquisar), QLineEdit::TrailingPosition);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setToolTip(QStringLiteral("Pesquisar CNAE (F2)"));

    edDescricao = new QLineEdit(this);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setEnabled(false);
    // Disabled, yet it must stay readable.
    edDescricao->setStyleSheet(QStringLiteral("QLineEdit:disabled { color: #1f2933; background: #f3f5f8; }"));
    edDescricao->setMinimumWidth(409);
    edDescricao->setFocusPolicy(Qt::NoFocus);

    grade->addWidget(Label5, 0, 0, 1, 2);
    grade->addWidget(edID, 1, 0);
    grade->addWidget(edDescricao, 1, 1);
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 2);
    setFocusProxy(edID);

    OnEnter = [this] { FrameEnter(); };
    OnExitID = [this] { edIDExit(); };

    connect(btnPesquisar, &QAction::triggered, this, [this] { ui::Proteger([this] { PesquisarPedido(); }); });
    connect(edID, &ui::TDBEdit::Saiu, this, [this] {
        ui::Proteger([this] {
            if (OnExitID)
                OnExitID();
        });
    });
    edID->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TfrmCNAE::AoMudarFoco);
}

// Disconnected here, not by the base: the base widget's destructor moves the focus and would
// call into a frame whose own part is already gone.
TfrmCNAE::~TfrmCNAE() { disconnect(qApp, nullptr, this, nullptr); }

db::TSQLConnection *TfrmCNAE::Conexao() const { return DMModulo() ? DMModulo()->scModulo : nullptr; }

void TfrmCNAE::AoMudarFoco(QWidget *antigo, QWidget *novo)
{
    // The frame is entered when the focus comes into it from outside.
    const bool dentroAgora = novo && isAncestorOf(novo);
    const bool dentroAntes = antigo && isAncestorOf(antigo);
    if (dentroAgora && !dentroAntes)
        ui::Proteger([this] {
            if (OnEnter)
                OnEnter();
        });
}

bool TfrmCNAE::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == edID) {
        if (evento->type() == QEvent::KeyRelease) {
            ui::Proteger([this] { edIDKeyUp(); });
        } else if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F2) {
            edIDKeyUp();
            ui::Proteger([this] { PesquisarPedido(); });
            return true;
        }
    }
    return TFrame::eventFilter(objeto, evento);
}

void TfrmCNAE::FrameEnter()
{
    ValorEntrada = edID->text();
    Validado = false;
    TextoDigitado = ValorEntrada;
    if (ValorEntrada.isEmpty())
        edDescricao->clear();
}

void TfrmCNAE::edIDKeyUp() { TextoDigitado = edID->text(); }

QString TfrmCNAE::Condicao(const QString &textoDigitado, QStringList &parametros)
{
    parametros.clear();
    const QString texto = textoDigitado.trimmed();
    // Digits only: nothing but digits reaches the statement's text.
    if (SoDigitos(texto))
        return QStringLiteral(" CD_CNAE LIKE ") + db::LiteralSQL(texto + QLatin1Char('%'));
    QStringList partes;
    for (const QString &palavra : texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        parametros << palavra;
        partes << QStringLiteral("DS_CNAE COLLATE WIN_PTBR CONTAINING :P%1").arg(parametros.size());
    }
    return partes.isEmpty() ? QString() : QLatin1Char(' ') + partes.join(QStringLiteral(" AND "));
}

void TfrmCNAE::edIDPropertiesButtonClick()
{
    const QScopedValueRollback<bool> pesquisando(Pesquisando, true);
    static_cast<TEditCNAE *>(edID)->LiberarTexto();
    QStringList parametros;
    const QString condicao = Condicao(TextoDigitado, parametros);
    OrdemPesquisaGenerica = QStringLiteral("ORDER BY CD_CNAE");
    QString descricao, codigo;
    PesquisaGenerica(Conexao(), QStringLiteral("CNAEs"), QStringLiteral("CD_CNAE"), QStringLiteral("DS_CNAE"),
                     QStringLiteral("TB_CNAE"), condicao, descricao, codigo, parametros);

    db::TField *campo = edID->Field();
    db::TDataSource *fonte = edID->DataSource();
    bool editando = false;
    if (campo && fonte) {
        try {
            editando = fonte->Edit();
        } catch (const Abortar &) {
            // The screen declined to change the row (its user said no): nothing is taken.
            static_cast<TEditCNAE *>(edID)->Desfazer();
            TextoDigitado = edID->text();
            Validado = false;
            return;
        }
    }
    if (editando) {
        if (codigo.isEmpty())
            campo->Clear();
        else
            campo->SetAsString(codigo);
    } else {
        edID->setText(codigo);
    }
    edDescricao->setText(descricao);
    Validado = !edID->text().isEmpty();
}

void TfrmCNAE::PesquisarPedido()
{
    edIDPropertiesButtonClick();
    if (Validado && AposPesquisar)
        AposPesquisar();
}

void TfrmCNAE::edIDExit()
{
    if (ValorEntrada != TextoDigitado && !Validado && !edID->text().isEmpty())
        edIDPropertiesButtonClick();
}

void TfrmCNAE::CarregarDescricao()
{
    const QString texto = edID->text();
    if (texto.isEmpty())
        return;
    bool numero = false;
    const qlonglong id = texto.trimmed().toLongLong(&numero);
    if (!numero || !SoDigitos(texto.trimmed())) {
        // Not a code: there is nothing to describe (and nothing to put into a statement).
        edDescricao->clear();
        return;
    }
    db::TSQLQuery q;
    q.SetSQLConnection(Conexao());
    q.SetSQL(QStringLiteral("SELECT DS_CNAE FROM TB_CNAE WHERE ID_CNAE = :ID_CNAE"));
    q.ParamByName(QStringLiteral("ID_CNAE")).SetAsLargeInt(id);
    try {
        q.Open();
    } catch (const db::ErroConexaoPerdida &) {
        // Only a display: with the server away the description shown stays, and the action that
        // needs the database (a save, a confirmation) tells the clerk.
        return;
    }
    edDescricao->setText(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("DS_CNAE"))->AsString());
}

}  // namespace tavu
