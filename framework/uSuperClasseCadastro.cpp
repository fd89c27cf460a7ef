#include "framework/uSuperClasseCadastro.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/uDMGeral.h"
#include "foundation/uFuncoes.h"
#include "foundation/uFuncoesDB.h"
#include "framework/EstiloTelas.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/VinculoCampo.h"
#include "foundation/ArteTavu.h"
#include "session/uPermissao.h"

namespace tavu {

using ui::Botao;
using ui::Icone;

namespace {

// This is the title of the questions and notices shown by this editor.
const QString kTituloAtencao = QStringLiteral("Atenção !");

}  // namespace

TdfmSuperClasseCadastro::TdfmSuperClasseCadastro(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = estilo::MontarMoldura(
        this, {.nome = "dfmSuperClasseCadastro", .titulo = QStringLiteral("Cadastro"), .minimo = {560, 360},
               .inicial = {820, 580}});

    // The menu is built first because MontarBarraBotoes passes mmArea to PriorizarBotoes.
    MontarMenuPrincipal(layout);
    MontarBarraBotoes(layout);
    MontarAreaDados(layout);
    LigarBotoes();
    // The data chain is built after the widgets, and FormCreate runs last to set the initial
    // flags.
    MontarCadeiaDados();

    FormCreate();
}

void TdfmSuperClasseCadastro::MontarMenuPrincipal(QVBoxLayout *layout)
{
    // Main menu: the base enables two of its items and attaches no actions to it.
    mmArea = estilo::Novo<QMenuBar>(this, "mmArea");
    QMenu *arquivo = estilo::AdicionarMenu(mmArea, "Arquivo1", QStringLiteral("&Arquivo"));
    Salvaresair1 = estilo::AdicionarItem(arquivo, "Salvaresair1", QStringLiteral("Salva&r"));
    arquivo->addSeparator();
    Imprimir1 = estilo::AdicionarItem(arquivo, "Imprimir1", QStringLiteral("&Imprimir"));
    arquivo->addSeparator();
    Sair1 = estilo::AdicionarItem(arquivo, "Sair1", QStringLiteral("&Sair"));
    QMenu *editar = estilo::AdicionarMenu(mmArea, "Editar1", QStringLiteral("E&ditar"));
    Excluit1 = estilo::AdicionarItem(editar, "Excluit1", QStringLiteral("&Excluir"));
    layout->setMenuBar(mmArea);
}

void TdfmSuperClasseCadastro::MontarBarraBotoes(QVBoxLayout *layout)
{
    pnlBotoes = estilo::CriarBarraBotoes(this, "pnlBotoes");
    QHBoxLayout *barra = estilo::LayoutBarra(pnlBotoes);
    sbSair = estilo::CriarBotaoSair(pnlBotoes, "sbSair");
    sbAlterar = estilo::CriarBotao(pnlBotoes, "sbAlterar", QStringLiteral("&Alterar"),
                                   QStringLiteral("Alterar registro"), arte::IconeBarra(arte::ibEditar));
    sbSalvar = estilo::CriarBotao(pnlBotoes, "sbSalvar", QStringLiteral("Salva&r"), QStringLiteral("Salvar registro"),
                                  estilo::IconeSalvar());
    sbExcluir = estilo::CriarBotao(pnlBotoes, "sbExcluir", QStringLiteral("&Excluir"),
                                   QStringLiteral("Excluir registro"), arte::IconeBarra(arte::ibExcluir));
    sbImprimir = estilo::CriarBotao(pnlBotoes, "sbImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"),
                                    arte::IconeBarra(arte::ibImprimir));
    for (QToolButton *b : {sbSair, sbAlterar, sbSalvar, sbExcluir, sbImprimir})
        barra->addWidget(b);
    barra->addStretch(1);
    layout->addWidget(pnlBotoes);
    // This takes the five buttons in their left-to-right order together with the menu bar built
    // before them.
    estilo::PriorizarBotoes(mmArea, {sbSair, sbAlterar, sbSalvar, sbExcluir, sbImprimir});
}

void TdfmSuperClasseCadastro::MontarAreaDados(QVBoxLayout *layout)
{
    pnlEstado = estilo::CriarFaixaEstado(this, "pnlEstado");
    layout->addWidget(pnlEstado);

    pnlDados = estilo::Novo<QWidget>(this, "pnlDados");
    // The data panel gets 10-pixel margins and 6-pixel spacing and takes every extra height of the
    // frame.
    m_layoutDados = estilo::Coluna(pnlDados, {10, 10, 10, 10}, 6);
    layout->addWidget(pnlDados, 1);
}

void TdfmSuperClasseCadastro::LigarBotoes()
{
    // The buttons do their work through the overridable handlers; errors reach the error box.
    connect(sbSair, &QToolButton::clicked, this, [this] { ui::Proteger([this] { sbSairClick(); }); });
    connect(sbAlterar, &QToolButton::clicked, this, [this] { ui::Proteger([this] { sbAlterarClick(); }); });
    connect(sbSalvar, &QToolButton::clicked, this, [this] { ui::Proteger([this] { sbSalvarClick(); }); });
    connect(sbExcluir, &QToolButton::clicked, this, [this] { ui::Proteger([this] { sbExcluirClick(); }); });
    connect(sbImprimir, &QToolButton::clicked, this, [this] { ui::Proteger([this] { sbImprimirClick(); }); });
}

void TdfmSuperClasseCadastro::MontarCadeiaDados()
{
    // Data chain: qrDados -> dspDados -> cdDados, watched by dsDados.
    qrDados = estilo::Novo<db::TSQLQuery>(this, "qrDados");
    // FIRST 0 gives the field list without reading the table (WHERE 1 = 2 makes the engine scan it).
    qrDados->SetSQL(QStringLiteral("select first 0 * from tb_funcionalidade"));
    dspDados = estilo::Novo<db::TDataSetProvider>(this, "dspDados");
    dspDados->SetDataSet(qrDados);
    cdDados = estilo::Novo<db::TClientDataSet>(this, "cdDados");
    cdDados->SetProvider(dspDados);
    dsDados = estilo::Novo<db::TDataSource>(this, "dsDados");
    dsDados->SetDataSet(cdDados);
    // These hooks make the query, the client dataset and the source call this class's handlers.
    AnexarConsulta(qrDados);
    AnexarCliente(cdDados);
    AnexarFonte(dsDados);
}

TdfmSuperClasseCadastro::~TdfmSuperClasseCadastro()
{
    // The application filter exists only after SetKeyPreview(true), so it is removed only in that
    // case.
    if (m_keyPreview)
        qApp->removeEventFilter(this);
}

void TdfmSuperClasseCadastro::FormCreate()
{
    // These are the defaults: unmodified, no maintenance done, ask on close, write the log and
    // check user rights.
    Modificado = false;
    m_ocorreuManutencao = false;
    VerificarAoFechar = true;
    m_gravaLog = true;
    m_validaUsuario = true;
}

// --- properties -------------------------------------------------------------------------------------

void TdfmSuperClasseCadastro::SetTabela(const QString &tabela)
{
    // The connection must be set first. Reopening with FIRST 0 gives the table's field list with
    // no rows, and it fires both AfterOpen hooks that set field origins and formats.
    m_tabela = tabela;
    qrDados->Close();
    qrDados->SetSQL(QStringLiteral("SELECT FIRST 0 * FROM ") + tabela);
    qrDados->Open();
    cdDados->Open();
}

void TdfmSuperClasseCadastro::SetDescricaoCadastro(const QString &descricao)
{
    m_descricao = descricao;
    // The description is also shown in the status strip, and later prefixed with Incluindo,
    // Alterando or Consultando.
    MostrarEstado(descricao);
}

void TdfmSuperClasseCadastro::SetConnect(db::TSQLConnection *conexao)
{
    m_connect = conexao;
    qrDados->SetSQLConnection(conexao);
}

void TdfmSuperClasseCadastro::SetKeyPreview(bool v)
{
    // An unchanged value returns early, so the filter is never installed twice or removed when
    // absent.
    if (v == m_keyPreview)
        return;
    m_keyPreview = v;
    // Key preview: the screen looks at every key meant for one of its controls first.
    if (v)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TdfmSuperClasseCadastro::MostrarEstado(const QString &texto) { pnlEstado->setText(texto); }

// --- status and commands ------------------------------------------------------------------------------

void TdfmSuperClasseCadastro::SetStatus(QChar valor)
{
    // Both cases are accepted and stored upper-case. Any other value shows a message and keeps the
    // previous status.
    switch (valor.unicode()) {
    case 'I': case 'A': case 'C': case 'i': case 'a': case 'c':
        m_status = valor.toUpper();
        break;
    default:
        ui::MostrarMensagem(QStringLiteral("Valor para o status do form não aceito."));
    }
}

bool TdfmSuperClasseCadastro::Direito(const QString &direito) const
{
    // While m_validaUsuario is false, every right is granted.
    return !m_validaUsuario || TemPermissao(direito);
}

void TdfmSuperClasseCadastro::AtualizarBotoes()
{
    // The data panel is switched off first only when it holds the focus (that moves the focus out
    // of it); otherwise switching its hundreds of controls off and on again changes nothing.
    QWidget *foco = window()->focusWidget();
    if (foco && (foco == pnlDados || pnlDados->isAncestorOf(foco)))
        pnlDados->setEnabled(false);
    // All three buttons start disabled and are switched on according to the status. For example,
    // in status A with right A but not E, Salvar and Alterar are enabled and Excluir stays off.
    sbAlterar->setEnabled(false);
    sbSalvar->setEnabled(false);
    sbExcluir->setEnabled(false);
    if (m_status == QLatin1Char('I')) {
        sbSalvar->setEnabled(Direito(QStringLiteral("I")));
        sbAlterar->setEnabled(sbSalvar->isEnabled());
    } else if (m_status == QLatin1Char('A')) {
        sbSalvar->setEnabled(Direito(QStringLiteral("A")));
        sbAlterar->setEnabled(Direito(QStringLiteral("A")));
        if (!sbAlterar->isEnabled())
            sbSalvar->setEnabled(false);
        sbExcluir->setEnabled(Direito(QStringLiteral("E")));
    } else if (m_status == QLatin1Char('C')) {
        // Consulting enables only Alterar; Salvar stays off until Alterar switches the status to
        // A.
        sbAlterar->setEnabled(true);
    }
    Salvaresair1->setEnabled(sbAlterar->isEnabled());
    Excluit1->setEnabled(sbExcluir->isEnabled());
    // The panel is editable only while Alterar is enabled and the status is not C, so a consulted
    // record is shown read-only.
    pnlDados->setEnabled(sbAlterar->isEnabled() && m_status != QLatin1Char('C'));
}

QString TdfmSuperClasseCadastro::SQLChave() const
{
    QString sql = QStringLiteral("SELECT * FROM ") + m_tabela;
    // With fewer values than key fields, the statement returns no row instead of an incomplete
    // WHERE.
    if (ValoresChave.size() < CamposChave.size())
        return QStringLiteral("SELECT FIRST 0 * FROM ") + m_tabela;
    // For example, key fields ID_EMPRESA and ID_CLIENTE with values 1 and 25, neither typed
    // ftString, give "SELECT * FROM T WHERE ID_EMPRESA = 1 AND ID_CLIENTE = 25".
    for (int i = 0; i < CamposChave.size(); ++i) {
        const QString &valor = ValoresChave.at(i);
        QString escrito;
        // A missing type comes back from value(i) as an empty string and is treated as non-string.
        if (TiposChave.value(i) == QLatin1String("ftString")) {
            escrito = db::LiteralSQL(valor);
        } else {
            // A non-string value goes into the statement unquoted, so it must pass InteiroDaColuna
            // for the column's type; otherwise an Erro names the field and the value.
            if (!InteiroDaColuna(valor, TiposChave.value(i)))
                throw Erro(QStringLiteral("Valor de chave inválido para %1: \"%2\".").arg(CamposChave.at(i), valor));
            escrito = valor;
        }
        sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + CamposChave.at(i) +
               QStringLiteral(" = ") + escrito;
    }
    return sql;
}

// --- showing ------------------------------------------------------------------------------------------

void TdfmSuperClasseCadastro::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A spontaneous show, coming from the window system, does not reload the record; only shows
    // caused by the program run FormShow.
    if (!evento->spontaneous())
        ui::Proteger([this] { FormShow(); });
}

void TdfmSuperClasseCadastro::FormShow()
{
    // The buttons are set before loading. The client dataset is closed and reopened so it fetches
    // the row the query has just read.
    AtualizarBotoes();
    AbrirConsulta(qrDados, SQLChave());
    cdDados->Close();
    cdDados->Open();
    // The screen starts unmodified after the reload; later data changes set the flag again through
    // dsDadosDataChange.
    Modificado = false;
    if (m_status == QLatin1Char('I')) {
        if (!Incluir()) {
            // Closing from inside the showing would leave a modal loop with nothing to end it.
            QTimer::singleShot(0, this, [this] { close(); });
        }
    } else if (ValoresChave.isEmpty()) {
        // Without key values the screen still stays open, empty, and DepoisExibir still runs.
        ui::MostrarMensagem(QStringLiteral("Deve ser informado a chave de pesquisa."), kTituloAtencao,
                            Icone::Informacao);
    } else if (m_status == QLatin1Char('A')) {
        MostrarEstado(QStringLiteral(" Alterando ") + m_descricao);
        cdDados->Edit();
    } else {
        // This branch covers status C, and any other status, which only shows the record.
        MostrarEstado(QStringLiteral(" Consultando ") + m_descricao);
    }
    DepoisExibir();
}

bool TdfmSuperClasseCadastro::DepoisExibir()
{
    // Derived screens can replace this hook to choose where the focus goes after showing.
    FocarPrimeiroCampo(this);
    return true;
}

// --- inserting, editing, saving ---------------------------------------------------------------------------

bool TdfmSuperClasseCadastro::Incluir()
{
    if (!Direito(QStringLiteral("I"))) {
        ui::MostrarMensagem(QStringLiteral("Usuário não tem acesso para incluir."), kTituloAtencao, Icone::Erro);
        return false;
    }
    // A new row is appended. Modificado is set so that Gravar saves it even if nothing is typed.
    cdDados->Append();
    MostrarEstado(QStringLiteral(" Incluindo ") + m_descricao);
    Modificado = true;
    return true;
}

void TdfmSuperClasseCadastro::Alterar()
{
    MostrarEstado(QStringLiteral(" Alterando ") + m_descricao);
    cdDados->Edit();
    // The status changes before AtualizarBotoes, so the buttons and the panel reflect alteration.
    SetStatus(QLatin1Char('A'));
    AtualizarBotoes();
}

void TdfmSuperClasseCadastro::FocarBarra()
{
    // Moving the focus to the bar makes the focused data control hand over its value.
    pnlBotoes->setFocus(Qt::OtherFocusReason);
    // Also ask the data-aware controls directly: focus may not move while the window is inactive.
    if (cdDados->State() == db::dsEdit || cdDados->State() == db::dsInsert)
        cdDados->UpdateRecord();
}

bool TdfmSuperClasseCadastro::EntregarPendentes()
{
    // A control whose value is refused throws ui::RegistroRecusado out of FocarBarra. The focus
    // goes back to that control and the caller stops.
    try {
        FocarBarra();
        return true;
    } catch (const ui::RegistroRecusado &recusa) {
        if (auto *controle = qobject_cast<QWidget *>(recusa.Controle()))
            FocarControle(controle);
        return false;
    }
}

void TdfmSuperClasseCadastro::FocarControle(QWidget *controle) { controle->setFocus(Qt::OtherFocusReason); }

bool TdfmSuperClasseCadastro::Salvar()
{
    // Saving stops at the first failing step: pending values, validation or writing.
    if (!EntregarPendentes())
        return false;
    if (!Gravar())
        return false;
    // Cleared before ConfirmarSaida, so that no question is asked there and a Save command simply
    // closes the window.
    Modificado = false;
    return ConfirmarSaida();
}

bool TdfmSuperClasseCadastro::Gravar()
{
    // With nothing changed, an open edit is cancelled and the save counts as done.
    if (!Modificado) {
        if (cdDados->State() == db::dsEdit)
            cdDados->Cancel();
        return true;
    }
    bool resultado = ValidarCampos();
    if (resultado) {
        // The row is written through the helper, keyed by the m_keyField field.
        resultado = GravarRegistro(cdDados->FieldByName(m_keyField), false, m_nomeFormMenu);
        // A row the database refused stays in the change log (the user has been told why):
        // the record is not saved, whatever the helper says.
        if (resultado && cdDados->ChangeCount() > 0)
            resultado = false;
        if (resultado)
            m_ocorreuManutencao = true;
    }
    return resultado;
}

bool TdfmSuperClasseCadastro::ConfirmarSaida()
{
    bool resultado = true;
    // When the record was modified, the user is asked whether to save; No is the default answer.
    if (Modificado) {
        const Botao resposta = ui::MostrarMensagem(
            QStringLiteral("As informações do(a) ") + m_descricao + QStringLiteral(" foram alteradas") +
                QStringLiteral("\r\n") + QStringLiteral("Deseja salvar as alterações ?"),
            kTituloAtencao, Icone::Pergunta, Botao::Sim | Botao::Nao | Botao::Cancelar, Botao::Nao);
        if (resposta == Botao::Sim) {
            resultado = Gravar();
        } else if (resposta == Botao::Nao) {
            if (cdDados->Active()) {
                cdDados->Cancel();
                cdDados->CancelUpdates();
            }
            resultado = DepoisDescartar();
            Modificado = false;
        } else {
            FocarPrimeiroCampo(this);
            resultado = false;
        }
    }
    // The window closes only during the Save or Exit commands; from closeEvent the result alone
    // decides.
    if (resultado && (Comando == QLatin1Char('R') || Comando == QLatin1Char('S')))
        FecharSemPerguntar();
    return resultado;
}

bool TdfmSuperClasseCadastro::DepoisDescartar() { return true; }

// --- deleting -------------------------------------------------------------------------------------------------

bool TdfmSuperClasseCadastro::PodeExcluir() { return true; }
bool TdfmSuperClasseCadastro::AntesExcluir() { return true; }
bool TdfmSuperClasseCadastro::DepoisExcluir() { return true; }

bool TdfmSuperClasseCadastro::FluxoExclusao()
{
    // The steps run in order: PodeExcluir, the question (default No), AntesExcluir,
    // RemoverRegistro, then DepoisExcluir. The first false result stops the flow.
    bool resultado = PodeExcluir();
    if (!resultado)
        return false;
    const Botao resposta =
        ui::MostrarMensagem(PerguntaExclusao(), kTituloAtencao, Icone::Pergunta, Botao::Sim | Botao::Nao, Botao::Nao);
    if (resposta != Botao::Sim)
        return false;
    resultado = AntesExcluir();
    if (resultado)
        resultado = RemoverRegistro();
    if (resultado)
        resultado = DepoisExcluir();
    if (resultado)
        Modificado = false;
    return resultado;
}

QString TdfmSuperClasseCadastro::PerguntaExclusao() const
{
    return QStringLiteral("Confirma a exclusão do(a) ") + m_descricao + QStringLiteral(" ?");
}

bool TdfmSuperClasseCadastro::RemoverRegistro()
{
    return ExcluirRegistro(cdDados->FieldByName(m_keyField), m_nomeFormMenu, !m_utilizarTransacao, m_gravaLog);
}

bool TdfmSuperClasseCadastro::Excluir()
{
    // Unlike Salvar, a refused value here is not caught and leaves as an exception to the caller.
    FocarBarra();
    const bool resultado = FluxoExclusao();
    if (resultado) {
        m_ocorreuManutencao = true;
        // A successful deletion closes the window without the unsaved-changes question.
        FecharSemPerguntar();
    }
    return resultado;
}

bool TdfmSuperClasseCadastro::ExcluirPorChave()
{
    // The row is loaded by key and deleted through the same flow; this neither closes the window
    // nor sets m_ocorreuManutencao.
    AbrirConsulta(qrDados, SQLChave());
    cdDados->Close();
    cdDados->Open();
    return FluxoExclusao();
}

// --- buttons -----------------------------------------------------------------------------------------------------

void TdfmSuperClasseCadastro::ExecutarComando(QChar comando, const std::function<void()> &acao)
{
    // Comando holds the letter only while the action runs; ConfirmarSaida reads it to decide
    // whether to close.
    Comando = comando;
    acao();
    Comando = QLatin1Char(' ');
}

void TdfmSuperClasseCadastro::sbSairClick()
{
    ExecutarComando(QLatin1Char('S'), [this] {
        if (EntregarPendentes())
            ConfirmarSaida();
    });
}

void TdfmSuperClasseCadastro::sbAlterarClick() { ExecutarComando(QLatin1Char('N'), [this] { Alterar(); }); }

void TdfmSuperClasseCadastro::sbSalvarClick() { ExecutarComando(QLatin1Char('R'), [this] { Salvar(); }); }

void TdfmSuperClasseCadastro::sbExcluirClick() { ExecutarComando(QLatin1Char('E'), [this] { Excluir(); }); }

void TdfmSuperClasseCadastro::sbImprimirClick()
{
    // The base prints nothing; a derived editor that shows the button supplies the printing.
    Comando = QLatin1Char('I');
    FocarBarra();
}

// --- closing and keys ----------------------------------------------------------------------------------------------

void TdfmSuperClasseCadastro::FecharSemPerguntar()
{
    // With the flag cleared, FormClose accepts the close without asking.
    VerificarAoFechar = false;
    close();
}

bool TdfmSuperClasseCadastro::FormClose()
{
    if (VerificarAoFechar)
        return ConfirmarSaida();
    return true;
}

void TdfmSuperClasseCadastro::closeEvent(QCloseEvent *evento)
{
    // A close requested while FormClose is still running, for example from inside its message box,
    // is refused, so the question is not asked twice.
    if (m_fechando) {
        evento->ignore();
        return;
    }
    bool fechar = true;
    m_fechando = true;
    try {
        fechar = FormClose();
    } catch (const std::exception &e) {
        fechar = false;
        ui::MostrarErro(e);
    }
    m_fechando = false;
    if (fechar)
        evento->accept();
    else
        evento->ignore();
}

void TdfmSuperClasseCadastro::reject()
{
    // Esc and the window's own cancel go through the closing rule instead of closing outright.
    close();
}

bool TdfmSuperClasseCadastro::FormKeyPress(int tecla)
{
    // Esc goes through close() and so through the unsaved-changes rule.
    if (tecla == Qt::Key_Escape) {
        close();
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        QWidget *foco = focusWidget();
        // A focused button is pressed, whether or not it is a dialog's default one.
        if (estilo::ClicarBotaoComFoco(this))
            return true;
        // Multi-line editors and grids keep their own use of Enter.
        if (foco && (qobject_cast<QPlainTextEdit *>(foco) || qobject_cast<QTextEdit *>(foco) ||
                     qobject_cast<QAbstractItemView *>(foco)))
            return false;
        // Enter anywhere else moves the focus to the next control, as Tab does.
        focusNextChild();
        return true;
    }
    return false;
}

bool TdfmSuperClasseCadastro::eventFilter(QObject *objeto, QEvent *evento)
{
    // The application-wide filter sees every object's events, so only key presses for widgets of
    // this window, while it is visible, are taken.
    if (m_keyPreview && evento->type() == QEvent::KeyPress && objeto->isWidgetType()) {
        auto *w = static_cast<QWidget *>(objeto);
        if (w->window() == this && isVisible()) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            // Ctrl and Alt combinations pass untouched, so shortcuts and menu accelerators keep
            // working.
            if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return QDialog::eventFilter(objeto, evento);
            bool consumida = false;
            // An exception from FormKeyPress goes to Proteger's error box, and the key is then not
            // consumed.
            ui::Proteger([&] { consumida = FormKeyPress(tecla->key()); });
            if (consumida)
                return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// --- field origins, formats and mandatory columns -------------------------------------------------------------------

void TdfmSuperClasseCadastro::qrDadosAfterOpen(db::TDataSet *dataSet)
{
    for (db::TField *f : dataSet->Fields()) {
        // The origin is written as TABLE.FIELD; every date-time field is shown as day/month/year.
        f->SetOrigin(m_tabela + QLatin1Char('.') + f->FieldName());
        if (f->DataType() == db::ftDateTime)
            f->SetDisplayFormat(QStringLiteral("DD/MM/YYYY"));
    }
}

namespace {

// The field descriptions of `tabela` (TB_TABELA joined to TB_CAMPOS), read once a run: no row when
// the table is not described, one row with empty field columns when it has no fields.
std::shared_ptr<const db::TLinhasFixas> DescricoesCampos(const QString &tabela)
{
    // The descriptions are read through DMGeral's auxiliary connection, not through m_connect.
    db::TSQLConnection *conexao = DMGeral()->qrAux->SQLConnection();
    return conexao->LinhasFixas(
        QStringLiteral("SELECT TT.CD_TABELA, TC.NM_CAMPO, TC.TP_CAMPO, TC.ME_CAMPO, TC.OB_CAMPO, TC.DS_CAMPO "
                       "FROM TB_TABELA TT LEFT JOIN TB_CAMPOS TC ON TC.CD_TABELA = TT.CD_TABELA WHERE TT.NM_TABELA = ") +
            db::LiteralSQL(tabela.toUpper()),
        {QStringLiteral("TB_TABELA"), QStringLiteral("TB_CAMPOS")});
}

// These give the positions of the columns in the select above, in the same order.
enum ColunaDescricao { cdTabela, cdNome, cdTipo, cdMascara, cdObrigatorio, cdDescricao };

}  // namespace

void TdfmSuperClasseCadastro::cdDadosAfterOpen(db::TDataSet *dataSet)
{
    const auto descricoes = DescricoesCampos(m_tabela);
    // A table without descriptions falls back to the query's plain formats.
    if (descricoes->linhas.isEmpty()) {
        qrDadosAfterOpen(dataSet);
        return;
    }
    struct Descricao { QString tipo, mascara; };
    QHash<QString, Descricao> campos;
    for (const QVariantList &l : descricoes->linhas) {
        const QString nome = l.at(cdNome).toString();
        // A null name is the LEFT JOIN row of a described table with no fields; for a repeated
        // name the first row wins.
        if (!l.at(cdNome).isNull() && !campos.contains(nome))
            campos.insert(nome, {l.at(cdTipo).toString(), l.at(cdMascara).toString()});
    }
    for (db::TField *f : dataSet->Fields()) {
        f->SetOrigin(m_tabela + QLatin1Char('.') + f->FieldName());
        const auto it = campos.constFind(f->FieldName());
        if (it == campos.constEnd())
            continue;
        if (it->tipo == QLatin1String("D"))
            f->SetDisplayFormat(QStringLiteral("DD/MM/YYYY"));
        else if (it->tipo == QLatin1String("R") || it->tipo == QLatin1String("I"))
            f->SetDisplayFormat(it->mascara);
    }
}

bool TdfmSuperClasseCadastro::ValidarCampos()
{
    bool resultado = true;
    const auto descricoes = DescricoesCampos(m_tabela);
    QString faltando;
    for (const QVariantList &l : descricoes->linhas) {
        // Only descriptions whose OB_CAMPO is "S" are checked.
        if (l.at(cdObrigatorio).toString() != QLatin1String("S"))
            continue;
        if (cdDados->FieldByName(l.at(cdNome).toString())->IsNull()) {
            // The descriptions of empty mandatory fields are collected for a single message.
            faltando += l.at(cdDescricao).toString() + QStringLiteral(", ");
            resultado = false;
        }
    }
    // This drops the trailing ", ", so "Nome, CPF, " becomes "Nome, CPF".
    faltando.chop(2);
    if (!faltando.isEmpty())
        ui::MostrarMensagem(QStringLiteral("O(s) campo(s) ") + faltando + QStringLiteral(" são obrigatórios."),
                            kTituloAtencao, Icone::Informacao);
    return resultado;
}

// Any data change marks the record modified, which Gravar and ConfirmarSaida rely on.
void TdfmSuperClasseCadastro::dsDadosDataChange(db::TDataSource *, db::TField *) { Modificado = true; }

void TdfmSuperClasseCadastro::AnexarConsulta(db::TSQLQuery *consulta)
{
    consulta->AfterOpen = [this](db::TDataSet *ds) { qrDadosAfterOpen(ds); };
}

void TdfmSuperClasseCadastro::AnexarCliente(db::TClientDataSet *cliente)
{
    cliente->AfterOpen = [this](db::TDataSet *ds) { cdDadosAfterOpen(ds); };
    cliente->OnReconcileError = [this](db::TClientDataSet *cd, const db::EReconcileError &e, db::TUpdateKind,
                                       db::TReconcileAction &acao) { cdDadosReconcileError(cd, e, acao); };
}

void TdfmSuperClasseCadastro::cdDadosReconcileError(db::TClientDataSet *, const db::EReconcileError &erro,
                                                    db::TReconcileAction &acao)
{
    ui::MostrarMensagem(QStringLiteral("O registro não foi gravado.\r\n") + erro.Mensagem(),
                        QStringLiteral("Atenção"), Icone::Erro);
    // raAbort stops applying updates and leaves the row in the change log, which Gravar detects
    // through ChangeCount.
    acao = db::raAbort;
}

void TdfmSuperClasseCadastro::AnexarFonte(db::TDataSource *fonte)
{
    fonte->OnDataChange = [this](db::TDataSource *f, db::TField *campo) { dsDadosDataChange(f, campo); };
}

}  // namespace tavu
