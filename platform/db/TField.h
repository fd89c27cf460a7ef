#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/FormatoValor.h"
#include "platform/db/TiposDB.h"

namespace tavu::db {

class TDataSet;

// One column of a data set. Owned by its data set; the same object survives a Close/Open of the
// data set as long as the column keeps its name, so pointers and the settings made on it
// (flags, formats, labels, origin, required) stay valid.
//
// Values live in the data set's current record: reading gives the value of the current row (or of
// the record being edited); writing needs the data set in dsEdit or dsInsert.
class TField
{
public:
    TField(TDataSet *dataSet, const QString &nome, TFieldType tipo, int tamanho = 0);

    TDataSet *DataSet() const { return m_dataSet; }
    const QString &FieldName() const { return m_nome; }
    int Index() const { return m_indice; }  // position in DataSet()->Fields()

    TFieldType DataType() const { return m_tipo; }
    int Size() const { return m_tamanho; }    // characters for text fields
    int Scale() const { return m_escala; }    // decimals of a ftBCD field
    bool IsNumeric() const;                   // Smallint, Integer, Largeint, Float, BCD
    bool IsDateTimeKind() const;              // Date, Time, DateTime

    bool Required() const { return m_requerido; }
    // "TABLE.COLUMN" of the column the value comes from; empty for computed columns.
    const QString &Origin() const { return m_origem; }
    void SetOrigin(const QString &v) { m_origem = v; m_definidos |= DefOrigem; }
    const QString &DisplayFormat() const { return m_formato; }   // "DD/MM/YYYY", "#,##0.00", ...
    void SetDisplayFormat(const QString &v);
    const QString &EditMask() const { return m_mascara; }
    void SetEditMask(const QString &v) { m_mascara = v; }
    QString DisplayLabel() const { return m_rotulo.isEmpty() ? m_nome : m_rotulo; }
    void SetDisplayLabel(const QString &v);
    QString DisplayName() const { return DisplayLabel(); }
    bool Visible() const { return m_visivel; }
    void SetVisible(bool v);
    bool ReadOnly() const { return m_somenteLeitura; }
    void SetReadOnly(bool v) { m_somenteLeitura = v; }
    // Text that may span lines (line breaks and tabs accepted): memo fields, and any text field a
    // multi-line editor is bound to. Other control characters are refused in every text.
    bool MultiLinha() const { return m_multiLinha || m_tipo == ftMemo; }
    void SetMultiLinha(bool v) { m_multiLinha = v; }
    // Table and column the engine reports for the value (empty for computed columns). Unlike
    // Origin, which screens may set, these decide which table an apply writes the field to.
    const QString &BaseTable() const { return m_tabelaBase; }
    const QString &BaseColumn() const { return m_colunaBase; }
    TProviderFlags ProviderFlags() const { return m_flags; }
    void SetProviderFlags(TProviderFlags v) { m_flags = v; m_definidos |= DefFlags; }

    // Value of the current record; a null QVariant when the field is empty.
    QVariant Value() const;
    // Value as read from the database (before the cached changes of this row); null for inserted rows.
    QVariant OldValue() const;
    bool IsNull() const;

    QString AsString() const;       // empty for null; dates "dd/MM/yyyy", date-times "dd/MM/yyyy hh:mm:ss"
    int AsInteger() const;          // 0 for null; raises ErroConversao when the text is not an integer
    qint64 AsLargeInt() const;
    double AsFloat() const;         // 0 for null
    QDateTime AsDateTime() const;   // invalid for null
    QDate AsDate() const;
    QString DisplayText() const;    // AsString formatted by DisplayFormat
    QString Text() const { return DisplayText(); }

    // Setters convert to the field's type (raising ErroConversao when they cannot) and need the
    // data set in dsEdit or dsInsert. An empty text clears non-text fields.
    void SetValue(const QVariant &v);
    void SetAsString(const QString &v);
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsLargeInt(qint64 v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsDate(const QDate &v) { SetValue(v); }
    void Clear() { SetValue(QVariant()); }

    // Converts `v` to this field's storage type; raises ErroConversao. Text is normalised to NFC and
    // refused (tavu::Erro naming the field, value untouched) when longer than the column or when it
    // holds control characters the field does not take.
    QVariant Converter(const QVariant &v) const { return Converter(v, DisplayLabel()); }
    // The same, naming the field `rotulo` in its messages (the label an editor shows beside it).
    QVariant Converter(const QVariant &v, const QString &rotulo) const;
    // Formats a value of this field as DisplayText does.
    QString Formatar(const QVariant &v) const;

    // Runs after a value was set (after the data set's DataChange).
    std::function<void(TField *)> OnChange;
    // Runs before a value is set; may throw to refuse it.
    std::function<void(TField *, const QVariant &novo)> OnValidate;

private:
    friend class TDataSet;
    void VerificarTexto(const QString &texto, const QString &rotulo) const;
    TDataSet *m_dataSet;
    QString m_nome;
    TFieldType m_tipo;
    int m_tamanho = 0;
    int m_escala = 0;
    int m_indice = -1;
    bool m_requerido = false;
    bool m_visivel = true;
    bool m_somenteLeitura = false;
    bool m_multiLinha = false;
    // Settings made by the program win over what the next Open() reads.
    enum { DefOrigem = 1, DefFlags = 2, DefFormato = 4 };
    int m_definidos = 0;
    QString m_origem, m_formato, m_mascara, m_rotulo;
    QString m_tabelaBase, m_colunaBase;
    TProviderFlags m_flags;
};

}  // namespace tavu::db
