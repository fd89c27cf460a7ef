// The declaration's rules before saving, the mandatory-column markers and the state they rest on
// (person type, contributor type, accountant block).
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPalette>
#include <QToolButton>

#include "declaration/uCadTAVU.h"
#include "foundation/uFuncoes.h"
#include "framework/uFrmCNAE.h"
#include "platform/db/DB.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/EntradaTexto.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

namespace {

// The red "*" beside a mandatory editor; it follows the editor when the layout moves it.
class Marcador : public QLabel
{
public:
    // The star is a sibling of the editor: it is parented to the editor's parent, so both share
    // one coordinate frame and Qt deletes the star with that parent unless MarcarObrigatorios
    // deletes it first. It carries the tag 99 and an "editor" property that points at the editor
    // it marks.
    explicit Marcador(QWidget *editor) : QLabel(QStringLiteral("*"), editor->parentWidget()), m_editor(editor)
    {
        setObjectName(QStringLiteral("marcador_") + editor->objectName());
        setProperty("tag", 99);
        setProperty("editor", QVariant::fromValue<QObject *>(editor));
        QFont f = font();
        f.setPointSize(11);
        f.setBold(true);
        setFont(f);
        // A palette, not a style sheet: a sheet gives every marker a style object of its own to
        // build and polish, and an opening draws dozens of them.
        QPalette cores = palette();
        cores.setColor(QPalette::WindowText, QColor(0xd0, 0x00, 0x00));
        setPalette(cores);
        setAutoFillBackground(false);
        // Clicks pass through the star to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Watching the editor's own move and resize events keeps the star beside it. Qt drops the
        // filter when the marker is deleted.
        editor->installEventFilter(this);
        Posicionar();
        show();
        raise();
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // Only the watched editor's geometry changes move the star. Every event is passed on and
        // never consumed.
        if (objeto == m_editor && (evento->type() == QEvent::Move || evento->type() == QEvent::Resize))
            Posicionar();
        return QLabel::eventFilter(objeto, evento);
    }

private:
    void Posicionar()
    {
        // The star sits just right of the editor and 2 px lower. An editor at (100, 40) that is
        // 150 wide puts the star at (251, 42) in the parent's coordinates, and adjustSize then
        // shrinks the label to fit the star.
        move(m_editor->x() + m_editor->width() + 1, m_editor->y() + 2);
        adjustSize();
    }
    QWidget *m_editor;
};

// Accountant columns whose content means the accountant block was filled in. ContadorPreenchido
// checks these untrimmed and checks UF_CIDADE_CONTADOR on its own, trimmed.
const char *const kColunasContador[] = {"NM_CONTADOR",        "NR_CRC_CONTADOR",   "DS_LOGRADOURO_CONTADOR",
                                        "NR_LOGRADOURO_CONTADOR", "NM_BAIRRO_CONTADOR", "NR_CEP_CONTADOR",
                                        "DS_EMAIL_CONTADOR",  "NR_FONE_CONTADOR",  "NM_CIDADE_CONTADOR",
                                        "DS_COMPLEMENTO_CONTADOR"};

}  // namespace

// --- the mandatory-column query ----------------------------------------------------------------------------

void TdfmCadTAVU::MontarConsultaObrigatorios()
{
    // Closed before its text changes. This method only builds the query; LerObrigatorios is what
    // runs its text.
    qrCampos->Close();
    // Stored so PassoContador can tell whether the markers on screen were built with the
    // accountant columns. Those columns are included for a legal person whose contributor type
    // requires an accountant, or whenever accountant data was entered.
    ObrigatoriosComContador = (TipoPessoa == QLatin1String("J") && ExigeContador) || ContadorInformado;
    // Non-null columns of the four declaration tables, leaving out views, system tables and
    // primary-key columns, tagged ORDEM 1. The derived table's parenthesis stays open until one of
    // the two branches below closes it.
    QStringList sql = {
        "select *",
        "from (select TRIM(f.rdb$field_name) as CAMPO,",
        "f.RDB$DESCRIPTION as DESCRICAO,",
        "f.rdb$relation_name AS TABELA,",
        "1 AS ORDEM",
        "from rdb$relation_fields f",
        "join rdb$relations r",
        "on f.rdb$relation_name = r.rdb$relation_name",
        "",
        "and r.rdb$view_blr is null",
        "and (r.rdb$system_flag is null or r.rdb$system_flag = 0)",
        "and (f.rdb$relation_name = 'TB_EMPRESA' or",
        "f.rdb$relation_name = 'TB_ALTERACAO' or",
        "f.rdb$relation_name = 'TB_PROPRIETARIO' or",
        "f.rdb$relation_name = 'TB_EMPRESA_CNAE' )",
        "and f.RDB$NULL_FLAG = 1",
        "",
        "and f.RDB$FIELD_NAME not in",
        "",
        "(SELECT RDB$FIELD_NAME",
        "FROM RDB$RELATION_CONSTRAINTS C, RDB$INDEX_SEGMENTS S",
        "WHERE (C.rdb$relation_name = 'TB_EMPRESA' or",
        "C.rdb$relation_name = 'TB_PROPRIETARIO' or",
        "C.rdb$relation_name = 'TB_ALTERACAO' or",
        "C.rdb$relation_name = 'TB_EMPRESA_CNAE')",
        "AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'",
        "AND S.RDB$INDEX_NAME = C.RDB$INDEX_NAME)",
        "",
    };
    // Adds the accountant columns of TB_EMPRESA as ORDEM 2, whatever their null flag. The last
    // line closes both the IN list and the derived table, and UNION drops rows already returned by
    // the first branch.
    if (ObrigatoriosComContador) {
        sql << "UNION"
            << ""
            << "select TRIM(f.rdb$field_name) as CAMPO,"
            << "f.RDB$DESCRIPTION as DESCRICAO,"
            << "f.rdb$relation_name AS TABELA,"
            << "2 AS ORDEM"
            << "from rdb$relation_fields f"
            << "WHERE f.rdb$relation_name = 'TB_EMPRESA'"
            << "AND f.rdb$field_name IN"
            << "('NM_CONTADOR',"
            << "'NR_CRC_CONTADOR',"
            << "'DS_LOGRADOURO_CONTADOR',"
            << "'NR_LOGRADOURO_CONTADOR',"
            << "'NM_BAIRRO_CONTADOR',"
            << "'NR_CEP_CONTADOR',"
            << "'DS_EMAIL_CONTADOR',"
            << "'NR_FONE_CONTADOR',"
            << "'NM_CIDADE_CONTADOR',"
            << "'UF_CIDADE_CONTADOR'))";
    } else {
        sql << ")";
    }
    sql << "order by TABELA";
    qrCampos->SetSQL(sql);
}

// Builds a map of column name to description from the current query text. Names are trimmed and
// only the first row of each name is kept, so a column present in several tables keeps the
// description of the table sorted first. A description stored as bytes is read as UTF-8. Keys
// carry no table, so an editor bound to a column of that name in any of the tables matches.
void TdfmCadTAVU::LerObrigatorios(QHash<QString, QString> &campos)
{
    // The catalogue does not change while the program runs: read once, whatever editor asks.
    const auto linhas = Connect()->LinhasFixas(qrCampos->SQLText());
    const int colCampo = linhas->Coluna(QStringLiteral("CAMPO"));
    const int colDescricao = linhas->Coluna(QStringLiteral("DESCRICAO"));
    campos.clear();
    for (const QVariantList &l : linhas->linhas) {
        const QString campo = l.at(colCampo).toString().trimmed();
        if (campos.contains(campo))
            continue;
        const QVariant &d = l.at(colDescricao);
        campos.insert(campo, d.typeId() == QMetaType::QByteArray ? QString::fromUtf8(d.toByteArray()) : d.toString());
    }
}

// The editors that can carry a marker and be checked; an editor absent here is neither marked nor
// checked, whatever its column. The list order is the check order, so the first empty editor
// listed is the one focused and named by ValidarObrigatorios.
QList<QWidget *> TdfmCadTAVU::EditoresVerificados() const
{
    return {edLogradouro,  DBEdit13,      DBEdit14,      DBEdit15,       DBEdit16,          DBEdit31,
            DBEdit34,      DBEdit35,      cxDBComboBox2, edCEP,          edFone,            edFAX,
            cxDBMaskEdit2, DBEdit28,      DBEdit29,      DBEdit30,       DBEdit36,          DBEdit37,
            cxDBComboBox3, cxDBMaskEdit1, edNomeContador, edCRC,         DBEdit19,          DBEdit20,
            DBEdit21,      DBEdit22,      DBEdit9,       DBEdit11,       cbUFCont,          cxDBMaskEdit4,
            edFoneContador, edFaxContador, edNomeProp,   edNomeMae,      DBEdit41,          DBEdit42,
            DBEdit44,      edCEPProp,     edFoneProp,    cbEstadoCivilProp, edCNPJProp,     DBEdit1,
            cbUF,          DBEdit3,       edDataNascimentoProp, DBEdit2, DBEdit5,           edRazaoSocial,
            DBEdit8,       DBEdit23,      edDataAbertura, edDataRegistro, edCNPJ,           rgTipoAlteracao,
            edInscMun,     edInscEstadual, rgTipoContribuinte, cxDBTimeEdit1, cxDBTimeEdit2, cxDBTimeEdit3,
            cxDBTimeEdit4, cxDBTimeEdit5, cxDBTimeEdit6, cxDBTimeEdit7,  cxDBTimeEdit8,     cbAtividade,
            frmCNAE1};
}

// Returns the editor's bound column; the first matching cast wins. A CNAE frame answers with the
// column of its ID edit, and any other widget gives no column, so it never matches.
QString TdfmCadTAVU::ColunaDoEditor(QWidget *editor)
{
    if (auto *e = qobject_cast<ui::TDBEditBase *>(editor))
        return e->DataField();
    if (auto *c = qobject_cast<ui::TDBComboBox *>(editor))
        return c->DataField();
    if (auto *r = qobject_cast<ui::TDBRadioGroup *>(editor))
        return r->DataField();
    if (auto *f = qobject_cast<TfrmCNAE *>(editor))
        return f->edID->DataField();
    return QString();
}

// Returns the value the checks treat as filled; the first matching cast wins, so the time, date
// and mask branches run before the plain edit. A date that does not parse counts as empty even if
// text shows. Radio group values are not trimmed.
QString TdfmCadTAVU::TextoDoEditor(QWidget *editor)
{
    if (auto *t = qobject_cast<ui::TDBTimeEdit *>(editor))
        return t->Hora();
    if (auto *d = qobject_cast<ui::TDBDateEdit *>(editor))
        return d->Data().isValid() ? d->text() : QString();
    if (auto *m = qobject_cast<ui::TDBMaskEdit *>(editor))
        return m->Valor().trimmed();
    // Blanks are no value: a field of blanks counts as empty.
    if (auto *e = qobject_cast<ui::TDBEdit *>(editor))
        return e->text().trimmed();
    if (auto *c = qobject_cast<ui::TDBComboBox *>(editor))
        return c->Texto().trimmed();
    if (auto *r = qobject_cast<ui::TDBRadioGroup *>(editor))
        return r->Valor();
    if (auto *f = qobject_cast<TfrmCNAE *>(editor))
        return f->edID->text();
    return QString();
}

void TdfmCadTAVU::MarcarObrigatorios()
{
    // While markers are postponed nothing is rebuilt, so the stars keep the state of their last
    // build.
    if (m_marcadoresAdiados)
        return;
    // The query must be rebuilt from the current person type and accountant state before the set
    // is read.
    MontarConsultaObrigatorios();
    QHash<QString, QString> campos;
    LerObrigatorios(campos);
    // The old stars are deleted rather than reused, because the set of marked editors can grow or
    // shrink.
    for (QLabel *m : std::as_const(MarcadoresObrigatorios)) {
        m->hide();
        delete m;
    }
    MarcadoresObrigatorios.clear();
    update();
    for (QWidget *editor : EditoresVerificados())
        if (campos.contains(ColunaDoEditor(editor)))
            MarcadoresObrigatorios << new Marcador(editor);
}

// Checks the mandatory editors that are empty. A tag of -1 checks them all; any other value checks
// only editors whose "tag" property equals it. The first empty editor gets focus and is named by
// its catalogue description, and with -1 the rest are also listed by page. Returns true when none
// is empty.
bool TdfmCadTAVU::ValidarObrigatorios(int tag)
{
    // The check demands exactly what the markers show: the set is rebuilt only with the markers,
    // never from a state that may have moved on since they were drawn.
    if (qrCampos->SQL().isEmpty())
        MontarConsultaObrigatorios();
    QHash<QString, QString> campos;
    LerObrigatorios(campos);
    QWidget *primeiro = nullptr;
    QString mensagem;
    // The other empty ones, page by page in the side bar's order, so one round fixes them all.
    QMap<int, QStringList> outros;
    for (QWidget *editor : EditoresVerificados()) {
        if (tag != -1 && editor->property("tag").toInt() != tag)
            continue;
        const auto it = campos.constFind(ColunaDoEditor(editor));
        if (it == campos.constEnd() || !TextoDoEditor(editor).isEmpty())
            continue;
        // Editors on a disabled page are skipped, whatever they hold.
        QWidget *pagina = PaginaDe(editor);
        if (pagina && !pagina->isEnabled())
            continue;
        if (!primeiro) {
            primeiro = editor;
            mensagem = QStringLiteral("O campo ") + *it + QStringLiteral(" é obrigatório.");
            continue;
        }
        // Pages carry 1-based tags, so a page tagged 3 groups under index 2 and prints as "Página
        // 3". An editor with no page groups under -1, which the map sorts first; -1 and any index
        // beyond the side bar's items print as "Outros". The same label appears only once.
        const int indice = pagina ? pagina->property("tag").toInt() - 1 : -1;
        const QString nome = RotuloDoEditor(editor);
        QStringList &lista = outros[indice];
        if (!lista.contains(nome))
            lista << nome;
    }
    if (!primeiro)
        return true;
    if (tag == -1 && !outros.isEmpty()) {
        mensagem += QStringLiteral("\r\n\r\nTambém precisam ser preenchidos:");
        for (auto it = outros.cbegin(); it != outros.cend(); ++it) {
            const QString pagina = it.key() >= 0 && it.key() < ItensSideBar.size()
                                       ? QStringLiteral("Página %1 – %2").arg(it.key() + 1).arg(NomePagina(it.key()))
                                       : QStringLiteral("Outros");
            mensagem += QStringLiteral("\r\n") + pagina + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
        }
    }
    // The page of the first empty editor is shown before it takes focus, so the focus lands on a
    // visible editor.
    TrazerPagina(PaginaDe(primeiro));
    primeiro->setFocus(Qt::OtherFocusReason);
    AvisoAtencao(mensagem);
    return false;
}

QString TdfmCadTAVU::NomePagina(int indice) const
{
    // value() gives a null pointer for an index out of range, which yields an empty name. The
    // mnemonic "&" and line breaks are dropped and spaces collapsed, so "&Dados\nGerais" becomes
    // "Dados Gerais".
    QString t = ItensSideBar.value(indice) ? ItensSideBar.at(indice)->text() : QString();
    t.remove(QLatin1Char('&'));
    return t.replace(QLatin1Char('\n'), QString()).simplified();
}

// Gives the label used in the "also needed" list: a fixed one for the CNAE frame, the title for a
// group box, and otherwise the platform's label lookup.
QString TdfmCadTAVU::RotuloDoEditor(QWidget *editor)
{
    if (qobject_cast<TfrmCNAE *>(editor))
        return QStringLiteral("CNAE");
    if (auto *grupo = qobject_cast<QGroupBox *>(editor))
        return grupo->title().trimmed();
    return ui::RotuloDoEditor(editor);
}

// --- person type, contributor type, accountant ---------------------------------------------------------------

void TdfmCadTAVU::edCNPJEnter()
{
    // While typing, the field uses the entry mask and shows the stored value, so the user edits
    // the whole number.
    edCNPJ->SetEditMask(MascaraDocumentoDigitando());
    edCNPJ->SetValor(cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString());
}

void TdfmCadTAVU::edCNPJExit()
{
    edCNPJ->SetEditMask(QString());
    const QString valor = cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString().trimmed();
    // The length of the stored, trimmed number decides the person type: up to 11 characters is a
    // CPF and a natural person, 12 or more a CNPJ and a legal person. ExigeContador is set here
    // only for a legal person, and is false for MEI.
    if (valor.size() < 12) {
        edCNPJ->SetEditMask(MascaraCPF());
        TipoPessoa = QStringLiteral("F");
    } else {
        edCNPJ->SetEditMask(MascaraCNPJ());
        TipoPessoa = QStringLiteral("J");
        ExigeContador = cdDados->FieldByName(QStringLiteral("TP_CONTRIBUITE"))->AsString() != QLatin1String("MEI");
    }
    // The whole stored number, laid out in the new mask (the old one may have shown it cut).
    edCNPJ->SetValor(valor);
    // The markers are rebuilt because the person type decides whether the accountant columns are
    // mandatory.
    MarcarObrigatorios();
    // The registry lookup is offered only for a new record with a CNPJ.
    if (Novo() && TipoPessoa == QLatin1String("J"))
        OferecerCadastroReceita(valor);
}

void TdfmCadTAVU::rgTipoContribuinteExit()
{
    const QString tipo = cdDados->FieldByName(QStringLiteral("TP_CONTRIBUITE"))->AsString();
    // MEI and OUTROS need no accountant. Only OUTROS needs no CNPJ, which ValidarCampos checks
    // first.
    ExigeContador = tipo != QLatin1String("MEI") && tipo != QLatin1String("OUTROS");
    ExigeCNPJ = tipo != QLatin1String("OUTROS");
    // The markers are rebuilt for the new type. DBEdit9Exit then runs the accountant step, which
    // may rebuild them again, and on a new record it also searches for the accountant.
    MarcarObrigatorios();
    DBEdit9Exit();
}

// True when any accountant column holds text. The listed columns count even when they hold only
// spaces; UF_CIDADE_CONTADOR counts only with non-blank text.
bool TdfmCadTAVU::ContadorPreenchido() const
{
    for (const char *c : kColunasContador)
        if (!cdDados->FieldByName(QString::fromLatin1(c))->AsString().isEmpty())
            return true;
    return !cdDados->FieldByName(QStringLiteral("UF_CIDADE_CONTADOR"))->AsString().trimmed().isEmpty();
}

// Keeps ContadorInformado in step with the block and the contributor type, and rebuilds the
// markers only when the state they were built with differs. With no accountant required, filling
// the block makes it informed and the accountant columns mandatory; emptying it again clears both.
// A filled block that is already informed and not required changes nothing.
void TdfmCadTAVU::PassoContador()
{
    const bool preenchido = ContadorPreenchido();
    if ((preenchido && (!ContadorInformado || ExigeContador)) || (!preenchido && ExigeContador)) {
        ContadorInformado = true;
        if (!ObrigatoriosComContador)
            MarcarObrigatorios();
    }
    if (!preenchido && ContadorInformado && !ExigeContador) {
        ContadorInformado = false;
        if (ObrigatoriosComContador)
            MarcarObrigatorios();
    }
}

void TdfmCadTAVU::cbUFContExit()
{
    PassoContador();
    // With the "saidaAvante" property set, leaving this field moves on to the next page.
    if (cbUFCont->property("saidaAvante").toBool())
        btnProximoClick();
}

void TdfmCadTAVU::DBEdit9Exit()
{
    PassoContador();
    if (Novo())
        PesquisarContador();
}

// --- the rules before saving ------------------------------------------------------------------------------------

bool TdfmCadTAVU::ValidarCampos()
{
    // Posts the editors' contents into cdDados first, so every check below reads the current
    // values.
    cdDados->UpdateRecord();
    const auto texto = [this](const char *campo) {
        return cdDados->FieldByName(QString::fromLatin1(campo))->AsString();
    };
    if (ExigeCNPJ && texto("NR_CNPJ_CPF").trimmed().size() < 12) {
        TrazerPagina(gbIdentificacao);
        edCNPJ->setFocus(Qt::OtherFocusReason);
        AvisoAtencao(QStringLiteral("É necessário informar um CNPJ para o tipo de contribuite selecionado."));
        return false;
    }
    // At least one "forma de atuação" checkbox must be ticked. When none is, the first checkbox
    // gets focus.
    bool algumaForma = false;
    for (QCheckBox *b : std::as_const(FormasAtuacao))
        algumaForma = algumaForma || b->isChecked();
    if (!algumaForma) {
        TrazerPagina(gbAtividade);
        if (!FormasAtuacao.isEmpty())
            FormasAtuacao.first()->setFocus(Qt::OtherFocusReason);
        AvisoAtencao(QStringLiteral("Precisa informar pelo menos uma forma de atuação!"));
        return false;
    }
    // An event row being edited or inserted without ID_EVENTO or DT_EVENTO is cancelled rather
    // than reported, so it cannot block the save.
    if (db::TDataSet *ev = dsEventoAlteracao->DataSet()) {
        if ((ev->State() == db::dsEdit || ev->State() == db::dsInsert) &&
            (ev->FieldByName(QStringLiteral("ID_EVENTO"))->IsNull() || ev->FieldByName(QStringLiteral("DT_EVENTO"))->IsNull()))
            ev->Cancel();
    }
    // SociosReceitaConferidos must pass first; then every mandatory editor is checked across all
    // pages, with tag -1.
    if (!SociosReceitaConferidos() || !ValidarObrigatorios(-1))
        return false;
    // Counts the activity rows with IN_PRINCIPAL = "S", reading by record index. A missing or
    // closed dataset counts 0 and fails as no principal activity; exactly one row must be
    // principal.
    int principais = 0;
    if (db::TDataSet *at = dsAtividade->DataSet(); at && at->Active()) {
        const int coluna = at->FieldByName(QStringLiteral("IN_PRINCIPAL"))->Index();
        for (int i = 0; i < at->RecordCount(); ++i)
            if (at->Valor(i, coluna).toString() == QLatin1String("S"))
                ++principais;
    }
    if (principais == 0) {
        TrazerPagina(gbAtividade);
        AvisoAtencao(QStringLiteral("Precisa informar a Atividade Principal!"));
        return false;
    }
    if (principais > 1) {
        TrazerPagina(gbAtividade);
        AvisoAtencao(QStringLiteral("Somente uma Atividade pode ser a Principal!"));
        return false;
    }
    // The municipal registration may be empty only when TP_ALTERACAO is "C".
    if (texto("TP_ALTERACAO") != QLatin1String("C") && texto("NR_INSCRICAO_MUNICIPAL").isEmpty()) {
        // The field to fill, not the change kind beside it.
        TrazerPagina(gbIdentificacao);
        edInscMun->setFocus(Qt::OtherFocusReason);
        AvisoAtencao(QStringLiteral("Inscrição Municipal é obrigatória"));
        return false;
    }
    if (!ValidarCNPJCPF(texto("NR_CNPJ_CPF"))) {
        TrazerPagina(gbIdentificacao);
        edCNPJ->setFocus(Qt::OtherFocusReason);
        AvisoAtencao(QStringLiteral("CNPJ/CPF inválido"));
        return false;
    }
    // Only the current partner row's document is checked, and only for a legal person. With no
    // open rows the text is empty.
    db::TDataSet *socios = dsProprietario->DataSet();
    const QString socio = socios && socios->Active() && !socios->IsEmpty()
                              ? socios->FieldByName(QStringLiteral("NR_CNPJCPF_PROP"))->AsString()
                              : QString();
    if (TipoPessoa == QLatin1String("J") && !ValidarCNPJCPF(socio)) {
        TrazerPagina(gbProprietario);
        edCNPJProp->setFocus(Qt::OtherFocusReason);
        AvisoAtencao(QStringLiteral("CNPJ/CPF inválido"));
        return false;
    }
    // An end before its start; an empty time sorts before any time.
    struct Par { const char *inicio, *fim; const char *dia; ui::TDBTimeEdit *editor; };
    // Each pair names its end-time editor, which gets the focus when that end is wrong.
    const Par pares[] = {{"HR_FUNC_SEG_SEXTA_MANHA_INI", "HR_FUNC_SEG_SEXTA_MANHA_FIM", "Segunda à Sexta - manhã", cxDBTimeEdit2},
                         {"HR_FUNC_SEG_SEXTA_TARDE_INI", "HR_FUNC_SEG_SEXTA_TARDE_FIM", "Segunda à Sexta - tarde", cxDBTimeEdit5},
                         {"HR_FUNC_SAB_INI", "HR_FUNC_SAB_FIM", "Sabado", cxDBTimeEdit7},
                         {"HR_FUNC_DOM_INI", "HR_FUNC_DOM_FIM", "Domingo", cxDBTimeEdit8}};
    for (const Par &par : pares) {
        // This is a plain text comparison, and the loop stops at the first failing pair. A start
        // of "08:00" with an end of "12:00" passes; a start of "13:30" with an end of "12:00"
        // gives a negative result and fails.
        if (texto(par.fim).compare(texto(par.inicio)) < 0) {
            TrazerPagina(gbAtividade);
            par.editor->setFocus(Qt::OtherFocusReason);
            const auto mostrar = [](const QString &h) { return h.isEmpty() ? QStringLiteral("(vazio)") : h; };
            AvisoAtencao(QStringLiteral("Favor conferir os horarios informados, os horarios finais não podem ser "
                                        "menores que os iniciais!\r\n\r\n%1: %2 às %3")
                             .arg(QString::fromUtf8(par.dia), mostrar(texto(par.inicio)), mostrar(texto(par.fim))));
            return false;
        }
    }
    return TdfmSuperClasseCadastro::ValidarCampos();
}

}  // namespace tavu
