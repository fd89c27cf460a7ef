#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>

#include "platform/ui/TMaskEdit.h"
#include "platform/ui/VinculoCampo.h"

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// Data-aware editors: each shows one field of the data set behind a data source and writes what
// the user enters into it.
//
// Common rules:
// - The editor follows the data set: it shows the field of the current record again whenever the
//   record moves, the data set opens, closes, posts or cancels, or the field is set by the program.
// - The first change the user makes puts the data set into edit (through the data source, when its
//   AutoEdit allows). An editor is read-only while that is impossible: no open data set, no such
//   field, a read-only field, or a data set in browse behind a source with AutoEdit off.
// - Text-like editors (text, masked, date, time, memo) write their value when they lose the focus
//   and when the data set posts (UpdateRecord); combo boxes, radio groups and check boxes write at
//   once. An empty text is written as no value (null).
// - Entrou/Saiu are the enter and leave events (not raised when the window merely loses the
//   activation or a popup opens); Saiu comes after the value was written. Alterado is raised for
//   every change the user makes.
// - Without a data source an editor is a plain (skinned) editor of its own value.
// Every editor is marked as one of ours (EhControleTavu), which LimparCampos leaves alone.
namespace tavu::ui {

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Base of the single-line editors.
class TDBEditBase : public TMaskEdit
{
    Q_OBJECT
public:
    explicit TDBEditBase(QWidget *parent = nullptr);

    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

    // The editor's own read-only switch (on top of what the data set allows).
    bool SomenteLeitura() const { return m_somenteLeitura; }
    void SetSomenteLeitura(bool v);

    // Writes a pending value now; false when it was refused (the field is shown again).
    bool Confirmar();
    // Drops what was typed and shows the field again.
    void Desfazer();
    // The user changed the text and it is not yet in the field.
    bool Modificado() const { return m_vinculo->Modificado(); }

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    // Shows the field (nullptr: no field) in the editor.
    virtual void MostrarCampo(db::TField *campo);
    // The value to write for what is in the editor; false when it is not valid (after telling the user).
    virtual bool ValorDigitado(QVariant &valor);
    // Hook run on every change the user makes, before it is recorded (e.g. to force the case).
    virtual void AoDigitar() {}

    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool Vinculado() const { return DataSource() != nullptr; }
    VinculoCampo *Vinculo() const { return m_vinculo; }
    void Mostrar();
    void AtualizarEdicao();

private:
    void AoEditarTexto();

    VinculoCampo *m_vinculo;
    bool m_somenteLeitura = false;
};

// Text editor; the maximum length follows the size of a text field.
class TDBEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);
    TEditCharCase CharCase() const { return m_caixa; }
    void SetCharCase(TEditCharCase c);
    // Replaces the text keeping the caret where it was (for screens that rewrite what is typed).
    void DefinirTextoMantendoCursor(const QString &texto);

protected:
    void MostrarCampo(db::TField *campo) override;
    void AoDigitar() override;
    void focusInEvent(QFocusEvent *e) override;

private:
    TEditCharCase m_caixa = ecNormal;
};

// Masked editor (MascaraEdicao notation); with ";0" the field receives the input characters only.
// Without a mask of its own it uses the field's EditMask. A value left with required positions
// empty is still written (nothing typed is lost) and the editor is marked incomplete until edited.
class TDBMaskEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBMaskEdit(QWidget *parent = nullptr);
    // The mask in use; setting one (even empty) overrides the field's.
    void SetEditMask(const QString &mascara);

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;

private:
    bool m_mascaraPropria = false;
};

// Date editor "dd/mm/aaaa" with a calendar; empty means no date.
class TDBDateEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr);
    QDate Data() const;  // invalid when empty or not a date
    void SetData(const QDate &data);  // shows it as typed by the user (written on leaving)

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;

private:
    void AbrirCalendario();
};

// Time editor "hh:mm"; text fields receive "hh:mm", time fields a time; empty means no value.
class TDBTimeEdit : public TDBEditBase
{
    Q_OBJECT
public:
    explicit TDBTimeEdit(QWidget *parent = nullptr);
    // "hh:mm", empty when nothing is typed, the raw text when it is not a valid time.
    QString Hora() const;

protected:
    void MostrarCampo(db::TField *campo) override;
    bool ValorDigitado(QVariant &valor) override;
};

// Combo box over a fixed list of texts (the text is the value); writes at once.
class TDBComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);

    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

    QStringList Items() const;
    void SetItems(const QStringList &itens);
    // The value shown (a value missing from the list is shown greyed and given here as well).
    QString Texto() const;

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void Mostrar();
    void AoEscolher(int indice);

    VinculoCampo *m_vinculo;
    bool m_mostrando = false;
};

// Radio group: items with captions and values (a value defaults to its caption), laid out in
// columns; writes at once. A field value matching no item leaves every button clear.
class TDBRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);
    ~TDBRadioGroup() override;

    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

    void SetItems(const QStringList &legendas, const QStringList &valores = QStringList());
    QStringList Items() const { return m_legendas; }
    QStringList Values() const { return m_valores; }
    int Columns() const { return m_colunas; }
    void SetColumns(int colunas);

    int ItemIndex() const;                 // -1 when none is chosen
    // Chooses an item as the user would (writes it into the field when bound).
    void SetItemIndex(int indice);
    QString Valor() const;                 // value of the chosen item, empty when none
    QRadioButton *Botao(int indice) const;

signals:
    void Entrou();
    void Saiu();
    void Alterado();  // the user chose another item

private:
    void Montar();
    void Mostrar();
    void Marcar(int indice);
    void AoClicar(int indice);
    void AoMudarFoco(QWidget *antigo, QWidget *novo);

    VinculoCampo *m_vinculo;
    QButtonGroup *m_grupo;
    QGridLayout *m_grade;
    QList<QRadioButton *> m_botoes;
    QStringList m_legendas, m_valores;
    int m_colunas = 1;
};

// Check box writing ValueChecked / ValueUnchecked (default "S" / "N") at once.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    explicit TDBCheckBox(const QString &legenda, QWidget *parent = nullptr);

    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

    QString ValueChecked() const { return m_marcado; }
    void SetValueChecked(const QString &v);
    QString ValueUnchecked() const { return m_desmarcado; }
    void SetValueUnchecked(const QString &v);

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void Iniciar();
    void Mostrar();
    void AoClicar(bool marcado);

    VinculoCampo *m_vinculo;
    QString m_marcado = QStringLiteral("S");
    QString m_desmarcado = QStringLiteral("N");
};

// Multi-line text editor; Tab moves on. The length follows the size of a text field.
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

    db::TDataSource *DataSource() const { return m_vinculo->DataSource(); }
    void SetDataSource(db::TDataSource *fonte) { m_vinculo->SetDataSource(fonte); }
    QString DataField() const { return m_vinculo->DataField(); }
    void SetDataField(const QString &campo) { m_vinculo->SetDataField(campo); }
    db::TField *Field() const { return m_vinculo->Field(); }

    QString Texto() const { return toPlainText(); }
    // Replaces the text keeping the caret where it was (for screens that rewrite what is typed).
    void DefinirTextoMantendoCursor(const QString &texto);
    bool Confirmar();
    bool Modificado() const { return m_vinculo->Modificado(); }
    bool SomenteLeitura() const { return m_somenteLeitura; }
    void SetSomenteLeitura(bool v);

signals:
    void Entrou();
    void Saiu();
    void Alterado();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void Mostrar();
    void AtualizarEdicao();
    void AoMudarTexto();
    int LimiteCaracteres() const;

    VinculoCampo *m_vinculo;
    bool m_mostrando = false;
    bool m_somenteLeitura = false;
};

}  // namespace tavu::ui
