/*
 * Base main window: it builds the menu bar, a central area with an empty top band, a splitter
 * holding the menu tree and a content area, a three-panel status bar and the database queries.
 * FormCreate then reads the module and the user's menu through LinhasMenu. MontarMenu and the
 * recursive MontarSubMenu fill the menu bar and the tree in step, level by level. Menu actions,
 * tree leaves (double-click or Enter, caught in eventFilter) and buttons with a Tag property all
 * end in AbrirTelaMenu. AbrirTelaMenu looks the code up in TB_TELA and hands a registered class to
 * ExibirTela, which subclasses may override. Free functions supply the version text and a
 * replaceable shutdown routine.
 */
#include "session/uSuperClassePrincipal.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSet>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/uDMGeral.h"
#include "platform/db/TSQLConnection.h"
#include "platform/db/TSQLQuery.h"
#include "platform/os/Erro.h"
#include "platform/os/Sistema.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/RegistroTelas.h"
#include "foundation/ArteTavu.h"

namespace tavu {

namespace {

// Item data roles: the menu code of a node below the top level, and which ImageList1 icon the node
// carries (0 branch, 1 leaf). Top-level nodes set only the image role, so CodigoMenu returns -1
// for them.
constexpr int kPapelCodigo = Qt::UserRole + 1;
constexpr int kPapelImagem = Qt::UserRole + 2;

const QString kTituloNaoEncontrado = QStringLiteral("Arquivo não Encontrado");

// Used whenever DefinirEncerramentoPrograma receives an empty function.
void EncerramentoPadrao()
{
    // Start-up may still be building windows: leave as soon as the event loop runs.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// A function-local static exists from its first use, whatever the initialisation order of other
// files; it starts as EncerramentoPadrao.
std::function<void()> &RotinaEncerramento()
{
    static std::function<void()> rotina = EncerramentoPadrao;
    return rotina;
}

// The join block shared by both branches of the menu statement.
// The menu's statements, run as plain statements on the main connection: their rows are only
// shown, so the data layer's column facts (a catalogue statement per table) are not needed for
// them. `parametros` are given by name, each name may stand more than once in the text.
QList<QSqlRecord> LinhasMenu(TDMGeral *dm, const QStringList &linhas, const QList<QPair<QString, QVariant>> &parametros)
{
    // Each named parameter becomes a positional "?" in order of appearance, so a repeated name is
    // bound once per occurrence: "a = :X or b = :X" becomes "a = ? or b = ?" with two values.
    // Names match case-insensitively, and the inner loop does not stop at a match, so the last
    // duplicate entry wins. A name with no entry binds a null QVariant.
    static const QRegularExpression nome(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    const QString sql = linhas.join(QLatin1Char('\n'));
    QVariantList valores;
    QString posicional;
    qsizetype de = 0;
    for (auto it = nome.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QVariant valor;
        for (const auto &p : parametros)
            if (p.first.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                valor = p.second;
        valores << valor;
        // Copies the text between the end of the previous match and this one, then adds the
        // placeholder; de marks where the untouched text resumes.
        posicional += QStringView(sql).mid(de, m.capturedStart() - de);
        posicional += QLatin1Char('?');
        de = m.capturedEnd();
    }
    // Appends the tail after the last name; a statement with no names passes through whole.
    posicional += QStringView(sql).mid(de);

    QSqlQuery q(dm->scGeral->Banco());
    // Forward-only, because the rows are read once, in order, and copied out.
    q.setForwardOnly(true);
    // A failed prepare or exec throws ErroBanco with the connection's message; no partial list is
    // returned.
    if (!q.prepare(posicional))
        throw ErroBanco(db::TSQLConnection::MensagemErro(q.lastError()));
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        throw ErroBanco(db::TSQLConnection::MensagemErro(q.lastError()));
    QList<QSqlRecord> r;
    // An empty result gives an empty list, which MontarMenu treats as no authorised programs.
    while (q.next())
        r << q.record();
    return r;
}

// The joins from menu through screen, functionality and profile to user, inserted into both halves
// of SQLMenu. The trailing empty string adds a blank line when the lines are joined.
QStringList BlocoJuncao()
{
    return {
        QStringLiteral("   from  tb_menu m\tLEFT JOIN tb_tela te ON m.CD_MENU = te.CD_MENU  "),
        QStringLiteral("         LEFT JOIN tb_funcionalidade_tela ft ON te.CD_TELA = ft.CD_TELA AND te.CD_MENU = "
                       "ft.CD_MENU AND te.CD_MODULO = ft.CD_MODULO   "),
        QStringLiteral("         LEFT JOIN tb_funcionalidade f ON ft.CD_FUNCIONALIDADE = f.CD_FUNCIONALIDADE    "),
        QStringLiteral("         LEFT JOIN tb_perfil_funcionalidade pf ON f.CD_FUNCIONALIDADE = pf.CD_FUNCIONALIDADE   "),
        QStringLiteral("         LEFT JOIN tb_perfil p ON pf.CD_PERFIL = p.CD_PERFIL   "),
        QStringLiteral("         LEFT JOIN tb_usuario_perfil up ON p.CD_PERFIL = up.CD_PERFIL  "),
        QStringLiteral("         LEFT JOIN tb_usuario u ON up.CD_USUARIO = u.CD_USUARIO               "),
        QString(),
    };
}

// The executable's name up to its first ".", upper case, unless sign-in already recorded it.
QString ExecutavelModulo()
{
    // Prefers the name recorded at sign-in. Otherwise it cuts at the first dot and upper-cases, so
    // "modulo.v2.exe" gives "MODULO"; a name with no dot is only upper-cased.
    QString nome = DMGeral()->Sessao.ExecutavelModulo;
    if (nome.isEmpty()) {
        nome = os::NomeExecutavel();
        const int ponto = nome.indexOf(QLatin1Char('.'));
        if (ponto >= 0)
            nome.truncate(ponto);
        nome = nome.toUpper();
    }
    return nome;
}

}  // namespace

// A null version gives empty text. Otherwise the leading space is part of the result, so it can be
// appended directly: 2.3.1 gives " Versão 2.3.1".
QString TextoVersao(const QVersionNumber &versao)
{
    if (versao.isNull())
        return QString();
    return QStringLiteral(" Versão %1.%2.%3").arg(versao.majorVersion()).arg(versao.minorVersion()).arg(versao.microVersion());
}

QString TextoVersao() { return TextoVersao(os::VersaoPrograma()); }

void DefinirEncerramentoPrograma(std::function<void()> encerrar)
{
    // An empty function restores the default, so EncerrarPrograma always has something to call.
    RotinaEncerramento() = encerrar ? std::move(encerrar) : std::function<void()>(EncerramentoPadrao);
}

void EncerrarPrograma() { RotinaEncerramento()(); }

// --------------------------------------------------------------------------------------------------

TdfmSuperClassePrincipal::TdfmSuperClassePrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("dfmSuperClassePrincipal"));
    setWindowTitle(QStringLiteral("TAVU"));
    setWindowIcon(arte::IconeEmblema());
    // Index 0 is the branch icon and index 1 the leaf icon, matching the values stored under
    // kPapelImagem.
    ImageList1[0] = arte::IconeMenu(0);
    ImageList1[1] = arte::IconeMenu(1);

    // LigarArvore must come after MontarAreaCentral, which creates trvMenu. No menu rows are read
    // here; that waits for FormCreate.
    MontarBarraMenu();
    setCentralWidget(MontarAreaCentral());
    MontarBarraEstado();
    MontarConsultas();
    LigarArvore();
}

void TdfmSuperClassePrincipal::MontarBarraMenu()
{
    Menu = new QMenuBar(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    setMenuBar(Menu);
}

QWidget *TdfmSuperClassePrincipal::MontarAreaCentral()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlPrincipal"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Left empty here; subclasses put their band above the splitter through BandaSuperior().
    m_bandaSuperior = new QVBoxLayout;
    m_bandaSuperior->setContentsMargins(0, 0, 0, 0);
    m_bandaSuperior->setSpacing(0);
    layout->addLayout(m_bandaSuperior);

    m_divisor = new QSplitter(Qt::Horizontal, central);
    m_divisor->setObjectName(QStringLiteral("splMenu"));
    m_divisor->setChildrenCollapsible(false);
    m_divisor->setHandleWidth(1);
    layout->addWidget(m_divisor, 1);

    MontarArvore();

    m_areaConteudo = new QWidget(m_divisor);
    m_areaConteudo->setObjectName(QStringLiteral("pnlConteudo"));
    // The tree panel is the splitter's first child and the content area its second. Stretch 0
    // keeps the tree's width on resize while the content takes the growth, starting at 260 against
    // 1000.
    m_divisor->setStretchFactor(0, 0);
    m_divisor->setStretchFactor(1, 1);
    m_divisor->setSizes({260, 1000});
    return central;
}

void TdfmSuperClassePrincipal::MontarArvore()
{
    m_painelMenu = new QWidget(m_divisor);
    m_painelMenu->setObjectName(QStringLiteral("pnlMenu"));
    auto *layoutMenu = new QVBoxLayout(m_painelMenu);
    layoutMenu->setContentsMargins(0, 0, 0, 0);
    trvMenu = new QTreeWidget(m_painelMenu);
    trvMenu->setObjectName(QStringLiteral("trvMenu"));
    trvMenu->setHeaderHidden(true);
    trvMenu->setColumnCount(1);
    trvMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvMenu->setSelectionMode(QAbstractItemView::SingleSelection);
    trvMenu->setIconSize(QSize(20, 20));
    trvMenu->setIndentation(18);
    trvMenu->setMinimumWidth(220);
    trvMenu->setFrameShape(QFrame::NoFrame);
    layoutMenu->addWidget(trvMenu);
}

void TdfmSuperClassePrincipal::MontarBarraEstado()
{
    sbPrincipal = new QStatusBar(this);
    sbPrincipal->setObjectName(QStringLiteral("sbPrincipal"));
    sbPrincipal->setSizeGripEnabled(false);
    sbPrincipal->setStyleSheet(QStringLiteral("QStatusBar { border-top: 1px solid #c8d2de; } QStatusBar::item { border: none; }"));
    setStatusBar(sbPrincipal);
    // Three labels named sbPrincipalPainel1 to 3. The first two have a minimum width and a right
    // border, and the third takes the remaining width. They are also looked up by these names from
    // outside this class.
    for (int i = 0; i < 3; ++i) {
        auto *painel = new QLabel(sbPrincipal);
        painel->setObjectName(QStringLiteral("sbPrincipalPainel%1").arg(i + 1));
        painel->setContentsMargins(6, 1, 6, 1);
        if (i < 2) {
            painel->setStyleSheet(QStringLiteral("QLabel { border-right: 1px solid #a9b5c3; }"));
            painel->setMinimumWidth(150);
            sbPrincipal->addWidget(painel);
        } else {
            sbPrincipal->addWidget(painel, 1);
        }
        m_paineis << painel;
    }
    m_paineis[0]->setText(QStringLiteral("TAVU"));
}

void TdfmSuperClassePrincipal::MontarConsultas()
{
    auto consulta = [this](const char *nome) {
        auto *q = new db::TSQLQuery(this);
        q->setObjectName(QString::fromLatin1(nome));
        return q;
    };
    // Each query is parented to the window and lives as long as it does.
    qrModulo = consulta("qrModulo");
    qrMenu = consulta("qrMenu");
    qrSubMenu = consulta("qrSubMenu");
    qrForm = consulta("qrForm");
}

void TdfmSuperClassePrincipal::LigarArvore()
{
    connect(trvMenu, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *atual, QTreeWidgetItem *) { AoMudarSelecao(atual); });
    // Both filters are needed: key presses go to the tree itself, while mouse double-clicks go to
    // its viewport.
    trvMenu->installEventFilter(this);
    trvMenu->viewport()->installEventFilter(this);
}

TdfmSuperClassePrincipal::~TdfmSuperClassePrincipal() = default;

void TdfmSuperClassePrincipal::FormCreate()
{
    // Each call appends the version to the current title, so calling it twice repeats the suffix.
    ui::Proteger([this] { MontarMenu(); });
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + TextoVersao());
}

// A union of two selects over tb_menu for :CD_MODULO, ordered by NV_MENU. The first keeps the
// module's menus when the joined tables hold any two-character level. The second keeps menus whose
// level text occurs inside the level of a menu reached through the joins for :CD_USUARIO.
// :CD_MODULO appears twice and is bound twice by LinhasMenu.
QStringList TdfmSuperClassePrincipal::SQLMenu()
{
    QStringList sql;
    sql << QStringLiteral("select * from ") << QStringLiteral("(")
        << QStringLiteral("select me.NM_MENU, me.CD_MENU, me.DS_MENU, me.NV_MENU, '' as CL_TELA, '' AS CL_CAD_TELA, '' "
                          "AS CL_PSQ_TELA, '' AS NM_TELA, '' as TP_PERMISSAO_TELA")
        << QStringLiteral("   from tb_menu me        ") << QStringLiteral("where exists")
        << QStringLiteral("  (select m.NV_MENU, m.cd_modulo  ");
    sql << BlocoJuncao();
    sql << QStringLiteral("where CHAR_LENGTH(m.NV_MENU) = 2 )      ") << QStringLiteral("and me.CD_MODULO=:CD_MODULO")
        << QStringLiteral("union")
        << QStringLiteral(" select me.NM_MENU, me.CD_MENU, me.DS_MENU, me.NV_MENU, '' as CL_TELA, '' AS CL_CAD_TELA, "
                          "'' AS CL_PSQ_TELA, '' AS NM_TELA, '' as TP_PERMISSAO_TELA ")
        << QStringLiteral("   from tb_menu me        ") << QStringLiteral("where me.cd_menu in")
        << QStringLiteral("  (select m.CD_MENU  ");
    sql << BlocoJuncao();
    sql << QStringLiteral("where u.CD_USUARIO = :CD_USUARIO AND POSITION(me.NV_MENU,m.NV_MENU)!= 0 )")
        << QStringLiteral("and me.CD_MODULO=:CD_MODULO") << QStringLiteral(") ORDER BY NV_MENU");
    return sql;
}

void TdfmSuperClassePrincipal::MontarMenu()
{
    TDMGeral *dm = DMGeral();
    // Every cache is reset before reloading. This includes the selected-node pointer, which would
    // dangle once the tree is cleared, and the row cache, so MontarSubMenu reads the rows again.
    trvMenu->clear();
    m_noSelecionado = nullptr;
    m_linhasMenu.clear();
    m_linhasMenuLidas = false;
    Menu->clear();
    qrModulo->Close();
    qrMenu->Close();

    // When no module matches the executable name, campoModulo yields empty strings, so the panel
    // shows "Módulo: " and m_cdModuloMenu is empty.
    const QList<QSqlRecord> modulo =
        LinhasMenu(dm, QStringList{QStringLiteral("SELECT * FROM tb_modulo MO"), QStringLiteral("WHERE MO.EX_MODULO = :EXECUTAVEL")},
                   {{QStringLiteral("EXECUTAVEL"), ExecutavelModulo()}});
    const auto campoModulo = [&modulo](const char *nome) {
        return modulo.isEmpty() ? QString() : modulo.first().value(QLatin1String(nome)).toString();
    };

    m_paineis[0]->setText(QStringLiteral("Módulo: ") + campoModulo("EX_MODULO"));
    m_paineis[1]->setText(QStringLiteral("Usuário: ") + dm->Sessao.NM_USUARIO);
    m_paineis[2]->clear();
    m_cdModuloMenu = campoModulo("CD_MODULO");

    // The top-level statement is keyed by the session's module code, while MontarSubMenu uses the
    // code read from tb_modulo just above.
    const QList<QSqlRecord> menu = LinhasMenu(dm, SQLMenu(),
                                              {{QStringLiteral("CD_MODULO"), QString::number(dm->Sessao.CD_MODULO)},
                                               {QStringLiteral("CD_USUARIO"), dm->Sessao.CD_USUARIO}});

    // With no rows the window is marked ended and the shutdown routine runs. With the default
    // routine the exit is only queued, so this return leaves an empty tree until the loop exits.
    if (menu.isEmpty()) {
        ui::MostrarMensagem(QStringLiteral("Não existem programas autorizados para este Usuário !"),
                            QStringLiteral("Atenção !"), ui::Icone::Pergunta);
        m_encerrado = true;
        EncerrarPrograma();
        return;
    }

    // Updates stay off during the bulk insert, so the tree repaints once at the end.
    trvMenu->setUpdatesEnabled(false);
    bool primeira = true;
    for (const QSqlRecord &linha : menu) {
        const QString nivel = linha.value(QStringLiteral("NV_MENU")).toString();
        // The first row is always taken, even if its level is deeper. After it, only levels of at
        // most two characters become top entries, and deeper rows are left to MontarSubMenu. For
        // rows "01", "01.01", "02", the top entries are "01" and "02".
        if (!primeira && nivel.length() > 2)
            continue;
        primeira = false;
        const QString nome = linha.value(QStringLiteral("NM_MENU")).toString();

        // The "&" makes the first letter of the name the entry's Alt mnemonic.
        QMenu *item = Menu->addMenu(QStringLiteral("&") + nome);
        item->setObjectName(QStringLiteral("mnu") + nivel);
        item->menuAction()->setData(linha.value(QStringLiteral("CD_MENU")).toInt());

        auto *no = new QTreeWidgetItem(trvMenu, QStringList{nome});
        no->setIcon(0, ImageList1[0]);
        no->setData(0, kPapelImagem, 0);

        MontarSubMenu(nivel, item, no);
        no->setExpanded(true);  // the whole menu in sight at start; selecting folds the others
    }
    trvMenu->setUpdatesEnabled(true);
}

void TdfmSuperClassePrincipal::MontarSubMenu(const QString &nivelPai, QMenu *itemPai, QTreeWidgetItem *noPai)
{
    // The rows of each level are taken out of the list before any child level is built, so the
    // recursion never disturbs the list being walked here.
    using Linha = TLinhaMenu;
    QList<Linha> linhas;
    // A level holding a LIKE wildcard of its own is matched by the engine, as the statement does.
    const bool curinga = nivelPai.contains(QLatin1Char('%')) || nivelPai.contains(QLatin1Char('_'));
    if (!curinga) {
        // Read once per MontarMenu, which clears the flag; every non-wildcard level after that
        // filters the same cached list.
        if (!m_linhasMenuLidas) {
            // All the module's rows in the order of their levels, once; each level below takes,
            // in that order, the rows under it: what "NV_MENU LIKE <pai>.%" ordered by NV_MENU gives.
            const QList<QSqlRecord> todas = LinhasMenu(
                DMGeral(),
                QStringList{QStringLiteral("SELECT * FROM tb_menu MN"), QStringLiteral("WHERE MN.CD_MODULO = :CD_MODULO "),
                            QStringLiteral(" ORDER BY MN.NV_MENU ")},
                {{QStringLiteral("CD_MODULO"), m_cdModuloMenu}});
            m_linhasMenu.clear();
            for (const QSqlRecord &r : todas)
                m_linhasMenu.append({r.value(QStringLiteral("NM_MENU")).toString(), r.value(QStringLiteral("NV_MENU")).toString(),
                                     r.value(QStringLiteral("CD_MENU")).toInt()});
            m_linhasMenuLidas = true;
        }
        // The trailing dot keeps parent "01" from taking "010.02" while still taking "01.01" and
        // "01.01.03".
        const QString prefixo = nivelPai + QLatin1Char('.');
        for (const Linha &l : std::as_const(m_linhasMenu))
            if (l.nivel.startsWith(prefixo))
                linhas.append(l);
    } else {
        // The wildcard path lets the engine apply LIKE with the parent's own % or _ as patterns.
        // qrSubMenu is reused and closed after reading.
        db::TSQLQuery *qr = qrSubMenu;
        qr->Close();
        qr->SetSQLConnection(DMGeral()->scGeral);
        qr->SetSQL(QStringList{QStringLiteral("SELECT * FROM tb_menu MN"), QStringLiteral("WHERE MN.CD_MODULO = :CD_MODULO "),
                               QStringLiteral("  AND MN.NV_MENU LIKE :NV_PAI || '.%'"),
                               QStringLiteral(" ORDER BY MN.NV_MENU ")});
        qr->ParamByName(QStringLiteral("CD_MODULO")).SetAsString(m_cdModuloMenu);
        qr->ParamByName(QStringLiteral("NV_PAI")).SetAsString(nivelPai);
        qr->Open();
        for (qr->First(); !qr->Eof(); qr->Next())
            linhas.append({qr->FieldByName(QStringLiteral("NM_MENU"))->AsString(),
                           qr->FieldByName(QStringLiteral("NV_MENU"))->AsString(),
                           qr->FieldByName(QStringLiteral("CD_MENU"))->AsInteger()});
        qr->Close();
    }
    if (linhas.isEmpty())
        return;

    // The first row under the parent sets the child level length; in NV_MENU order it is the
    // shallowest. Rows of other lengths are skipped here and built by the deeper recursion.
    const int tamanhoFilho = linhas.first().nivel.length();
    for (int i = 0; i < linhas.size(); ++i) {
        const Linha &l = linhas[i];
        if (l.nivel.length() != tamanhoFilho)
            continue;
        // A row has children when the next row in the sorted list is longer. For "01.01",
        // "01.01.01", "01.02", the row "01.01" becomes a submenu and "01.02" an action.
        const bool temFilhos = i + 1 < linhas.size() && linhas[i + 1].nivel.length() > tamanhoFilho;

        auto *no = new QTreeWidgetItem(noPai, QStringList{l.nome});
        // The menu entry and the tree node carry the same code, so either opens the same screen.
        no->setData(0, kPapelCodigo, l.codigo);

        if (temFilhos) {
            QMenu *sub = itemPai->addMenu(l.nome);
            sub->setObjectName(QStringLiteral("mnu") + l.nivel);
            sub->menuAction()->setData(l.codigo);
            no->setIcon(0, ImageList1[0]);
            no->setData(0, kPapelImagem, 0);
            MontarSubMenu(l.nivel, sub, no);
        } else {
            QAction *acao = itemPai->addAction(l.nome);
            acao->setObjectName(QStringLiteral("mnu") + l.nivel);
            acao->setData(l.codigo);
            // Only leaves get an action that opens a screen; a branch becomes a submenu with no
            // action of its own.
            connect(acao, &QAction::triggered, this, [this, acao] { AbrirTela(acao); });
            no->setIcon(0, ImageList1[1]);
            no->setData(0, kPapelImagem, 1);
        }
    }
}

int TdfmSuperClassePrincipal::CodigoMenu(const QTreeWidgetItem *no)
{
    const QVariant v = no ? no->data(0, kPapelCodigo) : QVariant();
    // Gives -1 for a null node or a node without a code, such as a top-level entry.
    return v.isValid() ? v.toInt() : -1;
}

int TdfmSuperClassePrincipal::ImagemNo(const QTreeWidgetItem *no)
{
    const QVariant v = no ? no->data(0, kPapelImagem) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

int TdfmSuperClassePrincipal::CodigoMenu(const QAction *item)
{
    const QVariant v = item ? item->data() : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

void TdfmSuperClassePrincipal::AbrirTela(QAction *item)
{
    ui::Proteger([&] { AbrirTelaMenu(CodigoMenu(item)); });
}

void TdfmSuperClassePrincipal::AbrirTela(QTreeWidgetItem *no)
{
    ui::Proteger([&] { AbrirTelaMenu(CodigoMenu(no)); });
}

void TdfmSuperClassePrincipal::AbrirTela(QAbstractButton *botao)
{
    // Reads the Tag property given to the button at creation; a button without one opens code 0.
    const QVariant tag = botao ? botao->property("Tag") : QVariant();
    ui::Proteger([&] { AbrirTelaMenu(tag.isValid() ? tag.toInt() : 0); });
}

// Looks the code up in TB_TELA for the session's module. With no row it shows a message; otherwise
// it stores CD_TELA in the session before anything opens. A "<FECHAR>" screen closes this window
// instead. Any other class name is "T" plus the upper-cased, trimmed NM_TELA, so " cadastro" gives
// "TCADASTRO". The untrimmed name is passed on as the component name. On the success path qrForm
// stays open.
void TdfmSuperClassePrincipal::AbrirTelaMenu(int codigoMenu)
{
    TDMGeral *dm = DMGeral();
    qrForm->Close();
    qrForm->SetSQLConnection(dm->scGeral);
    qrForm->SetSQL(QStringLiteral("SELECT * FROM TB_TELA WHERE CD_MENU = :CD_MENU AND CD_MODULO = :CD_MODULO"));
    qrForm->ParamByName(QStringLiteral("CD_MENU")).SetAsInteger(codigoMenu);
    qrForm->ParamByName(QStringLiteral("CD_MODULO")).SetAsInteger(dm->Sessao.CD_MODULO);
    qrForm->Open();

    if (qrForm->IsEmpty()) {
        ui::MostrarMensagem(QStringLiteral("Programa Não Disponivel"), kTituloNaoEncontrado, ui::Icone::Informacao);
        qrForm->Close();
        return;
    }

    dm->Sessao.CD_TELA = qrForm->FieldByName(QStringLiteral("CD_TELA"))->AsInteger();

    const QString nome = qrForm->FieldByName(QStringLiteral("NM_TELA"))->AsString().toUpper();
    if (nome == QLatin1String("<FECHAR>")) {
        close();
        return;
    }

    const QString classe = QStringLiteral("T") + nome.trimmed();
    if (!ui::ClasseRegistrada(classe)) {
        ui::MostrarMensagem(QStringLiteral("Modulo não disponivel"), kTituloNaoEncontrado, ui::Icone::Informacao);
        qrForm->Close();
        return;
    }

    // Whatever happens in the screen, the main window takes the keyboard back when it closes
    // (a desktop without a window manager would leave nothing active).
    const auto reativar = qScopeGuard([this] {
        if (isVisible())
            activateWindow();
    });
    ExibirTela(ui::NomeRegistrado(classe), nome, codigoMenu);
}

void TdfmSuperClassePrincipal::ExibirTela(const QString &nomeClasse, const QString &nomeComponente, int)
{
    ui::MostrarTelaModal(nomeClasse, this, nomeComponente);
}

void TdfmSuperClassePrincipal::AoMudarSelecao(QTreeWidgetItem *atual)
{
    if (atual)
        m_noSelecionado = atual;
    // Remembers the last non-null node. With auto-expand on, every expanded node off the
    // root-to-current path is collapsed and the path is expanded, so only the selected branch
    // stays open.
    if (!m_autoExpandir || !atual)
        return;
    QSet<QTreeWidgetItem *> caminho;
    for (QTreeWidgetItem *i = atual; i; i = i->parent())
        caminho.insert(i);
    for (QTreeWidgetItemIterator it(trvMenu); *it; ++it)
        if ((*it)->isExpanded() && !caminho.contains(*it))
            (*it)->setExpanded(false);
    for (QTreeWidgetItem *i = atual; i; i = i->parent())
        i->setExpanded(true);
}

void TdfmSuperClassePrincipal::AtivarNoSelecionado()
{
    // Only leaves open screens; on a branch, or with nothing selected, this does nothing.
    if (!m_noSelecionado || m_noSelecionado->childCount() > 0)
        return;
    AbrirTela(m_noSelecionado);
}

bool TdfmSuperClassePrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (trvMenu && objeto == trvMenu->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        // A double-click on a leaf is consumed here. On a branch it falls through, so the tree
        // keeps its own expand and collapse behaviour.
        if (m_noSelecionado && m_noSelecionado->childCount() == 0) {
            AtivarNoSelecionado();
            return true;
        }
    } else if (objeto == trvMenu && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Return and Enter are always consumed, even on a branch, where nothing opens.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            AtivarNoSelecionado();
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

}  // namespace tavu
