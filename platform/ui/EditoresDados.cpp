/*
 * Binds line edits, masked date and time edits, a combo box, a radio group, a check box and a memo
 * to a database field through a VinculoCampo each one owns. The link drives them through signals:
 * Recarregar shows the field again, EstadoMudou refreshes whether editing is allowed, and
 * GravarPendente makes the text editors write what is pending. Typing marks the link modified,
 * putting the source into editing first; leaving the editor or choosing an item writes through
 * Gravar, and when the source cannot edit or the write fails, the editor shows the field again.
 * Entrou and Saiu follow only the focus changes MudancaReal accepts.
 */
#include "platform/ui/EditoresDados.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGridLayout>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/db/TField.h"
#include "platform/ui/Mensagens.h"

namespace tavu::ui {

namespace {

// Focus that moves because a popup opened or the window lost the activation is no enter/leave.
bool MudancaReal(const QFocusEvent *e)
{
    return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

bool EhTexto(const db::TField *f)
{
    return f && (f->DataType() == db::ftString || f->DataType() == db::ftFixedChar);
}

// Caret after a rewrite of the text: characters dropped or added are taken as being just before it.
int NovaPosicao(int posicao, int tamanhoAntes, int tamanhoDepois)
{
    // Caret 2 in a 4-character text rewritten to 6 characters: 2 + 2 = 4, within 0..6.
    return std::clamp(posicao - (tamanhoAntes - tamanhoDepois), 0, tamanhoDepois);
}

// A 16-pixel calendar drawn at run time: a framed white page, a blue top band and a grid of dots,
// with antialiasing off so single pixels stay sharp.
QIcon IconeCalendario()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QColor(90, 90, 90));
    g.setBrush(Qt::white);
    g.drawRect(1, 2, 13, 12);
    g.fillRect(2, 3, 12, 3, QColor(70, 110, 170));
    g.setPen(QColor(120, 120, 120));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            g.drawPoint(x, y);
    return QIcon(p);
}

}  // namespace

// --- TDBEditBase ---------------------------------------------------------------------------------

TDBEditBase::TDBEditBase(QWidget *parent) : TMaskEdit(parent), m_vinculo(new VinculoCampo(this))
{
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBEditBase::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this, &TDBEditBase::AtualizarEdicao);
    connect(m_vinculo, &VinculoCampo::GravarPendente, this, &TDBEditBase::Confirmar);
    // textEdited comes only from the user's typing, so texts set by Mostrar never mark the field
    // modified.
    connect(this, &QLineEdit::textEdited, this, &TDBEditBase::AoEditarTexto);
}

void TDBEditBase::SetSomenteLeitura(bool v)
{
    m_somenteLeitura = v;
    AtualizarEdicao();
}

void TDBEditBase::AtualizarEdicao()
{
    // Unbound editors follow only the caller's flag; bound ones also become read-only while the
    // link cannot edit.
    setReadOnly(m_somenteLeitura || (Vinculado() && !m_vinculo->PodeEditar()));
}

void TDBEditBase::Mostrar()
{
    if (!Vinculado())
        return;
    // What is shown is now the field's own value, so nothing is pending and Confirmar will skip
    // the write.
    m_vinculo->SetModificado(false);
    MostrarCampo(m_vinculo->Field());
}

void TDBEditBase::Desfazer()
{
    // Typed text is discarded by showing the field again.
    Mostrar();
}

void TDBEditBase::MostrarCampo(db::TField *campo)
{
    SetValor(campo ? campo->AsString() : QString());
}

bool TDBEditBase::ValorDigitado(QVariant &valor)
{
    const QString v = Valor();
    // An empty text is written as null.
    valor = v.isEmpty() ? QVariant() : QVariant(v);
    return true;
}

void TDBEditBase::AoEditarTexto()
{
    // The case conversion runs first, so the text marked modified is already converted.
    AoDigitar();
    if (Vinculado()) {
        // Editar is tried only when the source is not editing yet; an inactive source or a refused
        // Editar discards the typed text by showing the field again, and no Alterado is emitted.
        if (!m_vinculo->Ativo() || (!m_vinculo->Editando() && !m_vinculo->Editar())) {
            Mostrar();
            return;
        }
        m_vinculo->SetModificado(true);
    }
    emit Alterado();
}

bool TDBEditBase::Confirmar()
{
    // Nothing to write counts as success.
    if (!Vinculado() || !m_vinculo->Modificado())
        return true;
    QVariant valor;
    // A subclass that rejects the text (an impossible date or time) gets the field's value shown
    // again, and the write is reported as failed.
    if (!ValorDigitado(valor)) {
        Mostrar();
        return false;
    }
    return m_vinculo->Gravar(valor);
}

void TDBEditBase::focusInEvent(QFocusEvent *e)
{
    AtualizarEdicao();  // the source's AutoEdit may have changed without a notification
    TMaskEdit::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBEditBase::focusOutEvent(QFocusEvent *e)
{
    // Focus lost to a popup, such as the date calendar, keeps the edit pending; any other loss
    // writes it.
    if (e->reason() != Qt::PopupFocusReason) {
        Confirmar();
        // Once nothing is pending, the field is shown again from its value; text still marked
        // modified stays as typed.
        if (Vinculado() && !m_vinculo->Modificado())
            Mostrar();
    }
    TMaskEdit::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

// --- TDBEdit -------------------------------------------------------------------------------------

TDBEdit::TDBEdit(QWidget *parent) : TDBEditBase(parent) {}

void TDBEdit::SetCharCase(TEditCharCase c)
{
    m_caixa = c;
    // Text already present is converted at once, not just what is typed later.
    if (c != ecNormal && !text().isEmpty())
        AoDigitar();
}

void TDBEdit::DefinirTextoMantendoCursor(const QString &texto)
{
    const QString antes = text();
    if (texto == antes)
        return;
    // The caret keeps its place relative to the end of the text, so a conversion that changes the
    // length does not throw it off.
    const int pos = NovaPosicao(cursorPosition(), int(antes.size()), int(texto.size()));
    setText(texto);
    setCursorPosition(pos);
    // setText does not emit textEdited, so the change is marked here; it is marked only when the
    // source is or can be put into editing.
    if (Vinculado() && Vinculo()->Ativo() && (Vinculo()->Editando() || Vinculo()->Editar()))
        Vinculo()->SetModificado(true);
}

void TDBEdit::AoDigitar()
{
    if (m_caixa == ecNormal)
        return;
    const QString t = text();
    const QString c = m_caixa == ecUpperCase ? t.toUpper() : t.toLower();
    // Rewriting only when the conversion changes something keeps the caret and selection untouched
    // otherwise.
    if (c != t)
        DefinirTextoMantendoCursor(c);
}

void TDBEdit::MostrarCampo(db::TField *campo)
{
    // A text field's size limits what may be typed; other types get 32767, QLineEdit's default.
    setMaxLength(EhTexto(campo) && campo->Size() > 0 ? campo->Size() : 32767);
    QString t;
    if (campo) {
        // A display format is for reading; while the user is in the field the plain value is shown.
        t = hasFocus() ? campo->AsString() : campo->DisplayText();
        // Fixed-length text arrives padded with spaces; dropping them keeps the padding out of the
        // editor and out of the length.
        if (campo->DataType() == db::ftFixedChar)
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
    }
    if (t != text())
        setText(t);
}

void TDBEdit::focusInEvent(QFocusEvent *e)
{
    TDBEditBase::focusInEvent(e);
    db::TField *campo = Field();
    // On entry a formatted field switches to its plain value, unless the user has an edit pending.
    if (campo && !Modificado() && !campo->DisplayFormat().isEmpty()) {
        const QString t = campo->AsString();
        if (t != text()) {
            setText(t);
            // setText dropped the selection; entering by Tab or Backtab selects the whole text
            // again.
            if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
                selectAll();
        }
    }
}

// --- TDBMaskEdit ---------------------------------------------------------------------------------

TDBMaskEdit::TDBMaskEdit(QWidget *parent) : TDBEditBase(parent) {}

void TDBMaskEdit::SetEditMask(const QString &mascara)
{
    // Once a mask is set here, MostrarCampo no longer replaces it with the field's EditMask.
    m_mascaraPropria = true;
    TMaskEdit::SetEditMask(mascara);
}

void TDBMaskEdit::MostrarCampo(db::TField *campo)
{
    if (!m_mascaraPropria)
        TMaskEdit::SetEditMask(campo ? campo->EditMask() : QString());
    SetValor(campo ? campo->AsString().trimmed() : QString());
    // A value that only partly fills the mask is marked through MostrarIncompleto while the editor
    // is not in focus.
    if (!hasFocus() && !Completo() && !SemConteudo())
        MostrarIncompleto(true);
}

bool TDBMaskEdit::ValorDigitado(QVariant &valor)
{
    const QString v = Valor();
    valor = v.isEmpty() ? QVariant() : QVariant(v);
    return true;
}

// --- TDBDateEdit ---------------------------------------------------------------------------------

TDBDateEdit::TDBDateEdit(QWidget *parent) : TDBEditBase(parent)
{
    // The mask fixes the dd/MM/yyyy shape that Data and SetData read and write.
    TMaskEdit::SetEditMask(QStringLiteral("99/99/9999;1;_"));
    QAction *calendario = addAction(IconeCalendario(), QLineEdit::TrailingPosition);
    calendario->setToolTip(QStringLiteral("Calendário"));
    connect(calendario, &QAction::triggered, this, &TDBDateEdit::AbrirCalendario);
}

QDate TDBDateEdit::Data() const
{
    // An empty editor gives a null date; a filled one that does not parse gives an invalid date,
    // which ValorDigitado rejects.
    if (SemConteudo())
        return QDate();
    return QDate::fromString(Valor(), QStringLiteral("dd/MM/yyyy"));
}

void TDBDateEdit::SetData(const QDate &data)
{
    // Like typing: the source is put into editing, the link marked modified and Alterado emitted,
    // but nothing is written until Confirmar.
    SetValor(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    if (Vinculado()) {
        if (!Vinculo()->Ativo() || (!Vinculo()->Editando() && !Vinculo()->Editar())) {
            Mostrar();
            return;
        }
        Vinculo()->SetModificado(true);
    }
    emit Alterado();
}

void TDBDateEdit::MostrarCampo(db::TField *campo)
{
    QDate d;
    if (campo && !campo->IsNull()) {
        // Date and date-time fields give their date directly; any other type is read from the
        // first 10 characters of its text, so a trailing time is ignored and an unreadable value
        // shows as empty.
        if (campo->IsDateTimeKind())
            d = campo->AsDate();
        else
            d = QDate::fromString(campo->AsString().trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    }
    SetValor(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool TDBDateEdit::ValorDigitado(QVariant &valor)
{
    if (SemConteudo()) {
        valor = QVariant();
        return true;
    }
    const QDate d = Data();
    // The warning is shown here; Confirmar then shows the field's value again and reports the
    // write as failed.
    if (!d.isValid()) {
        MostrarMensagem(QStringLiteral("\"%1\" não é uma data válida.").arg(displayText()), QStringLiteral("Atenção"),
                        Icone::Aviso);
        return false;
    }
    valor = d;
    return true;
}

void TDBDateEdit::AbrirCalendario()
{
    // A read-only editor never opens the calendar.
    if (isReadOnly())
        return;
    // A Qt::Popup frame, freed when closed; focus moving to it carries PopupFocusReason, so the
    // pending edit is neither written nor discarded.
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *cal = new QCalendarWidget(popup);
    cal->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    cal->setGridVisible(true);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate atual = Data();
    cal->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    layout->addWidget(cal);
    // Enter or a double click picks the date; the popup closes, the date is set and written at
    // once.
    connect(cal, &QCalendarWidget::activated, popup, [this, popup](const QDate &d) {
        popup->close();
        SetData(d);
        Confirmar();
    });
    // A single click picks the date the same way.
    connect(cal, &QCalendarWidget::clicked, popup, [this, popup](const QDate &d) {
        popup->close();
        SetData(d);
        Confirmar();
    });
    popup->adjustSize();
    // The popup opens just below the editor.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    cal->setFocus();
}

// --- TDBTimeEdit ---------------------------------------------------------------------------------

TDBTimeEdit::TDBTimeEdit(QWidget *parent) : TDBEditBase(parent)
{
    TMaskEdit::SetEditMask(QStringLiteral("99:99;1;_"));
}

namespace {

// "hh:mm" from what the editor shows; an empty text when it is not a valid time.
QString LerHoraDigitada(const QString &texto)
{
    // The hour is the first two characters, the minutes characters 4–5; blanks from the mask are
    // removed. "9_:__" gives "09:00", "2_:15" gives "02:15", and "9_:3_" is rejected because the
    // minutes have one digit.
    QString h = texto.mid(0, 2), m = texto.mid(3, 2);
    h.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    m.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    if (h.isEmpty() || (m.size() != 0 && m.size() != 2))
        return QString();
    bool okH = false, okM = true;
    const int hora = h.toInt(&okH);
    const int minuto = m.isEmpty() ? 0 : m.toInt(&okM);
    if (!okH || !okM || hora < 0 || hora > 23 || minuto < 0 || minuto > 59)
        return QString();
    return QStringLiteral("%1:%2").arg(hora, 2, 10, QLatin1Char('0')).arg(minuto, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString TDBTimeEdit::Hora() const
{
    if (SemConteudo())
        return QString();
    const QString h = LerHoraDigitada(displayText());
    // A text that is not a valid time is returned as shown.
    return h.isEmpty() ? displayText() : h;
}

void TDBTimeEdit::MostrarCampo(db::TField *campo)
{
    QString t;
    if (campo && !campo->IsNull()) {
        // Time and date-time fields use the value as a QTime when it converts to one, else the
        // time part of AsDateTime; other types take the first 5 characters of their text.
        if (campo->DataType() == db::ftTime || campo->DataType() == db::ftDateTime)
            t = campo->Value().toTime().isValid() ? campo->Value().toTime().toString(QStringLiteral("hh:mm"))
                                                  : campo->AsDateTime().time().toString(QStringLiteral("hh:mm"));
        else
            t = campo->AsString().trimmed().left(5);
    }
    SetValor(t);
}

bool TDBTimeEdit::ValorDigitado(QVariant &valor)
{
    if (SemConteudo()) {
        valor = QVariant();
        return true;
    }
    const QString h = LerHoraDigitada(displayText());
    if (h.isEmpty()) {
        MostrarMensagem(QStringLiteral("\"%1\" não é um horário válido.").arg(displayText()), QStringLiteral("Atenção"),
                        Icone::Aviso);
        return false;
    }
    db::TField *campo = Field();
    // A time field receives a QTime; any other field receives the "hh:mm" text.
    if (campo && campo->DataType() == db::ftTime)
        valor = QTime::fromString(h, QStringLiteral("hh:mm"));
    else
        valor = h;
    return true;
}

// --- TDBComboBox ---------------------------------------------------------------------------------

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent), m_vinculo(new VinculoCampo(this))
{
    MarcarControleTavu(this);
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMaxVisibleItems(15);
    connect(this, &QComboBox::activated, this, &TDBComboBox::AoEscolher);
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBComboBox::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this,
            [this] { setEnabled(!DataSource() || m_vinculo->PodeEditar()); });
}

QStringList TDBComboBox::Items() const
{
    QStringList l;
    for (int i = 0; i < count(); ++i)
        l << itemText(i);
    return l;
}

void TDBComboBox::SetItems(const QStringList &itens)
{
    // The flag makes AoEscolher ignore anything raised while the list is refilled.
    m_mostrando = true;
    clear();
    addItems(itens);
    // No item is chosen until Mostrar selects the field's value.
    setCurrentIndex(-1);
    m_mostrando = false;
    Mostrar();
}

QString TDBComboBox::Texto() const
{
    // With nothing selected, the text is the placeholder, which holds a field value that is not in
    // the list.
    return currentIndex() >= 0 ? currentText() : placeholderText();
}

void TDBComboBox::Mostrar()
{
    if (!DataSource())
        return;
    db::TField *campo = Field();
    const QString valor = campo ? campo->AsString() : QString();
    m_mostrando = true;
    // A value not among the items leaves no selection and shows as the placeholder: items "A" and
    // "B" with the field holding "C" give index -1 and placeholder "C".
    const int i = campo ? findText(valor, Qt::MatchExactly) : -1;
    setCurrentIndex(i);
    setPlaceholderText(i < 0 ? valor : QString());
    m_mostrando = false;
}

void TDBComboBox::AoEscolher(int indice)
{
    if (m_mostrando)
        return;
    if (DataSource()) {
        db::TField *campo = Field();
        const QString novo = itemText(indice);
        // The same value writes nothing; an empty item writes null; a missing field or a failed
        // write shows the field again, and no Alterado is emitted.
        if (!campo || (campo->AsString() != novo && !m_vinculo->Gravar(novo.isEmpty() ? QVariant() : QVariant(novo)))) {
            Mostrar();
            return;
        }
    }
    setPlaceholderText(QString());
    emit Alterado();
}

void TDBComboBox::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

// --- TDBRadioGroup -------------------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(QWidget *parent)
    : QGroupBox(parent), m_vinculo(new VinculoCampo(this)), m_grupo(new QButtonGroup(this)),
      m_grade(new QGridLayout(this))
{
    MarcarControleTavu(this);
    m_grupo->setExclusive(true);
    m_grade->setContentsMargins(10, 6, 10, 8);
    m_grade->setHorizontalSpacing(18);
    m_grade->setVerticalSpacing(4);
    connect(m_grupo, &QButtonGroup::idClicked, this, &TDBRadioGroup::AoClicar);
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBRadioGroup::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this,
            [this] { setEnabled(!DataSource() || m_vinculo->PodeEditar()); });
    // Focus goes to the radio buttons, not the group, so entering and leaving are worked out from
    // the application's focus changes.
    connect(qApp, &QApplication::focusChanged, this, &TDBRadioGroup::AoMudarFoco);
}

// The application's focus signal must not reach this class once its part of the object is gone:
// the base widget's destructor moves the focus and would call into it.
TDBRadioGroup::~TDBRadioGroup() { disconnect(qApp, nullptr, this, nullptr); }

void TDBRadioGroup::SetItems(const QStringList &legendas, const QStringList &valores)
{
    m_legendas = legendas;
    // Values default to the captions: captions "A", "B", "C" with values "x", "y" give values "x",
    // "y", "C".
    m_valores = legendas;
    for (int i = 0; i < valores.size() && i < m_valores.size(); ++i)
        m_valores[i] = valores.at(i);
    Montar();
}

void TDBRadioGroup::SetColumns(int colunas)
{
    // At least one column, which also keeps the division in Montar away from zero.
    m_colunas = std::max(1, colunas);
    Montar();
}

void TDBRadioGroup::Montar()
{
    // The choice is read before the buttons it comes from are deleted.
    const int escolhido = ItemIndex();
    qDeleteAll(m_botoes);
    m_botoes.clear();
    // Items fill a column before the next one starts, as radio groups always laid them out.
    const int n = int(m_legendas.size());
    // With 5 items in 2 columns there are 3 per column; item 3 goes to row 0 of column 1.
    const int porColuna = std::max(1, (n + m_colunas - 1) / m_colunas);
    for (int i = 0; i < n; ++i) {
        auto *b = new QRadioButton(m_legendas.at(i), this);
        m_grupo->addButton(b, i);
        m_grade->addWidget(b, i % porColuna, i / porColuna);
        m_botoes << b;
    }
    for (int c = 0; c < m_colunas; ++c)
        m_grade->setColumnStretch(c, 1);
    // A bound group shows the field; an unbound one keeps its earlier choice when that index still
    // exists.
    if (DataSource())
        Mostrar();
    else
        Marcar(escolhido < n ? escolhido : -1);
}

QRadioButton *TDBRadioGroup::Botao(int indice) const
{
    // Out of range gives nullptr.
    return m_botoes.value(indice);
}

int TDBRadioGroup::ItemIndex() const
{
    return m_grupo->checkedId();
}

QString TDBRadioGroup::Valor() const
{
    const int i = ItemIndex();
    return i >= 0 ? m_valores.value(i) : QString();
}

void TDBRadioGroup::Marcar(int indice)
{
    // An exclusive group keeps one button checked, so exclusivity is lifted while the buttons are
    // set; index -1 leaves all of them unchecked.
    m_grupo->setExclusive(false);
    for (int i = 0; i < m_botoes.size(); ++i)
        m_botoes[i]->setChecked(i == indice);
    m_grupo->setExclusive(true);
}

void TDBRadioGroup::SetItemIndex(int indice)
{
    // Out of range only clears the choice; nothing is written and no Alterado is emitted.
    if (indice < 0 || indice >= m_botoes.size()) {
        Marcar(-1);
        return;
    }
    Marcar(indice);
    // A valid index behaves like a click: it writes to the field and emits Alterado.
    AoClicar(indice);
}

void TDBRadioGroup::Mostrar()
{
    if (!DataSource())
        return;
    db::TField *campo = Field();
    // A field value that is not among the values gives -1, so no button is checked.
    Marcar(campo ? int(m_valores.indexOf(campo->AsString())) : -1);
}

void TDBRadioGroup::AoClicar(int indice)
{
    if (DataSource()) {
        db::TField *campo = Field();
        const QString novo = m_valores.value(indice);
        if (!campo) {
            Mostrar();
            return;
        }
        // Choosing the value the field already holds writes nothing and emits no Alterado.
        if (campo->AsString() == novo)
            return;
        if (!m_vinculo->Gravar(novo)) {
            Mostrar();
            return;
        }
    }
    emit Alterado();
}

void TDBRadioGroup::AoMudarFoco(QWidget *antigo, QWidget *novo)
{
    // The group counts as focused when it or any of its buttons has the focus.
    const bool antes = antigo && (antigo == this || isAncestorOf(antigo));
    const bool agora = novo && (novo == this || isAncestorOf(novo));
    // Saiu requires a new focus widget, so the application losing focus (novo null) emits nothing.
    if (!antes && agora)
        emit Entrou();
    else if (antes && !agora && novo)
        emit Saiu();
}

// --- TDBCheckBox ---------------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(QWidget *parent) : QCheckBox(parent), m_vinculo(new VinculoCampo(this)) { Iniciar(); }

TDBCheckBox::TDBCheckBox(const QString &legenda, QWidget *parent)
    : QCheckBox(legenda, parent), m_vinculo(new VinculoCampo(this))
{
    Iniciar();
}

void TDBCheckBox::Iniciar()
{
    MarcarControleTavu(this);
    connect(this, &QCheckBox::clicked, this, &TDBCheckBox::AoClicar);
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBCheckBox::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this,
            [this] { setEnabled(!DataSource() || m_vinculo->PodeEditar()); });
}

void TDBCheckBox::SetValueChecked(const QString &v)
{
    m_marcado = v;
    Mostrar();
}

void TDBCheckBox::SetValueUnchecked(const QString &v)
{
    m_desmarcado = v;
    Mostrar();
}

void TDBCheckBox::Mostrar()
{
    if (!DataSource())
        return;
    db::TField *campo = Field();
    // Compared case-insensitively: a field holding "s" checks a box whose checked value is "S";
    // any other value, null included, leaves it unchecked.
    setChecked(campo && campo->AsString().compare(m_marcado, Qt::CaseInsensitive) == 0);
}

void TDBCheckBox::AoClicar(bool marcado)
{
    // The checked or unchecked text is written; a failed write restores the box from the field.
    if (DataSource() && !m_vinculo->Gravar(marcado ? m_marcado : m_desmarcado)) {
        Mostrar();
        return;
    }
    emit Alterado();
}

void TDBCheckBox::focusInEvent(QFocusEvent *e)
{
    QCheckBox::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBCheckBox::focusOutEvent(QFocusEvent *e)
{
    QCheckBox::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

// --- TDBMemo -------------------------------------------------------------------------------------

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent), m_vinculo(new VinculoCampo(this))
{
    MarcarControleTavu(this);
    // Tab moves the focus instead of inserting a tab character.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::AoMudarTexto);
    connect(m_vinculo, &VinculoCampo::Recarregar, this, &TDBMemo::Mostrar);
    connect(m_vinculo, &VinculoCampo::EstadoMudou, this, &TDBMemo::AtualizarEdicao);
    connect(m_vinculo, &VinculoCampo::GravarPendente, this, &TDBMemo::Confirmar);
}

void TDBMemo::SetSomenteLeitura(bool v)
{
    m_somenteLeitura = v;
    AtualizarEdicao();
}

void TDBMemo::AtualizarEdicao()
{
    setReadOnly(m_somenteLeitura || (DataSource() && !m_vinculo->PodeEditar()));
}

int TDBMemo::LimiteCaracteres() const
{
    db::TField *campo = Field();
    // 0 means no limit: a field that is not text, or has no size.
    return EhTexto(campo) && campo->Size() > 0 ? campo->Size() : 0;
}

void TDBMemo::Mostrar()
{
    if (!DataSource())
        return;
    m_vinculo->SetModificado(false);
    db::TField *campo = Field();
    const QString t = campo ? campo->AsString() : QString();
    // Skipping an unchanged text keeps the caret and scroll position.
    if (t == toPlainText())
        return;
    // The flag keeps AoMudarTexto from treating the reload as typing.
    m_mostrando = true;
    setPlainText(t);
    m_mostrando = false;
}

void TDBMemo::DefinirTextoMantendoCursor(const QString &texto)
{
    const QString antes = toPlainText();
    if (texto == antes)
        return;
    const int pos = NovaPosicao(textCursor().position(), int(antes.size()), int(texto.size()));
    // Replacing the whole document moves the view; the scroll position is put back afterwards.
    const int rolagem = verticalScrollBar()->value();
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.insertText(texto);  // an edit like any other: textChanged records it
    QTextCursor novo = textCursor();
    novo.setPosition(pos);
    setTextCursor(novo);
    verticalScrollBar()->setValue(rolagem);
}

void TDBMemo::AoMudarTexto()
{
    if (m_mostrando)
        return;
    const int limite = LimiteCaracteres();
    // Text beyond the field's size is cut and the caret capped: with a limit of 10, a 12-character
    // paste with the caret at 12 leaves 10 characters and the caret at 10.
    if (limite > 0 && toPlainText().size() > limite) {
        const int pos = std::min(textCursor().position(), limite);
        // The cut runs under the flag so it does not re-enter this method; the edit is then marked
        // as usual below.
        m_mostrando = true;
        setPlainText(toPlainText().left(limite));
        m_mostrando = false;
        QTextCursor c = textCursor();
        c.setPosition(pos);
        setTextCursor(c);
    }
    if (DataSource()) {
        // As in the line edits: an inactive source or a refused Editar restores the field's text,
        // with no Alterado.
        if (!m_vinculo->Ativo() || (!m_vinculo->Editando() && !m_vinculo->Editar())) {
            Mostrar();
            return;
        }
        m_vinculo->SetModificado(true);
    }
    emit Alterado();
}

bool TDBMemo::Confirmar()
{
    if (!DataSource() || !m_vinculo->Modificado())
        return true;
    const QString t = toPlainText();
    if (db::TField *campo = Field())
        campo->SetMultiLinha(true);
    return m_vinculo->Gravar(t.isEmpty() ? QVariant() : QVariant(t));
}

void TDBMemo::focusInEvent(QFocusEvent *e)
{
    AtualizarEdicao();
    QPlainTextEdit::focusInEvent(e);
    if (MudancaReal(e))
        emit Entrou();
}

void TDBMemo::focusOutEvent(QFocusEvent *e)
{
    // Unlike the line edits, the memo does not show the field again after writing.
    if (e->reason() != Qt::PopupFocusReason)
        Confirmar();
    QPlainTextEdit::focusOutEvent(e);
    if (MudancaReal(e))
        emit Saiu();
}

}  // namespace tavu::ui
