#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace tavu::db {

// A :NAME parameter of a statement. Its value is always bound, never written into the SQL text.
class TParam
{
public:
    explicit TParam(const QString &nome = QString()) : m_nome(nome) {}

    const QString &Name() const { return m_nome; }
    const QVariant &Value() const { return m_valor; }
    bool IsNull() const { return m_valor.isNull(); }
    QString AsString() const { return m_valor.toString(); }
    int AsInteger() const { return m_valor.toInt(); }
    double AsFloat() const { return m_valor.toDouble(); }
    QDateTime AsDateTime() const { return m_valor.toDateTime(); }

    void SetValue(const QVariant &v) { m_valor = v; }
    void SetAsString(const QString &v) { m_valor = v; }
    void SetAsInteger(int v) { m_valor = v; }
    void SetAsLargeInt(qint64 v) { m_valor = v; }
    void SetAsFloat(double v) { m_valor = v; }
    void SetAsDate(const QDate &v) { m_valor = v; }
    void Clear() { m_valor = QVariant(); }

private:
    QString m_nome;
    QVariant m_valor;
};

// The parameters of a statement, in order of first appearance; names compared with case ignored.
class TParams
{
public:
    int Count() const { return int(m_lista.size()); }
    TParam &operator[](int i) { return m_lista[i]; }
    const TParam &operator[](int i) const { return m_lista[i]; }
    TParam *FindParam(const QString &nome);
    const TParam *FindParam(const QString &nome) const;
    // Raises tavu::ErroBanco "Parameter '%s' not found".
    TParam &ParamByName(const QString &nome);
    // Adds a parameter (or returns the existing one of that name).
    TParam &CreateParam(const QString &nome);
    void Clear() { m_lista.clear(); }
    // Rebuilds the list for `nomes`, keeping the values of names already present.
    void Redefinir(const QStringList &nomes);

private:
    QList<TParam> m_lista;
};

// Names of the :NAME parameters of `sql` in order of appearance (each once), skipping string
// literals, quoted identifiers and comments; `sqlPosicional` receives the text with each
// parameter replaced by "?" and `ordem` the parameter name of each "?".
QStringList ExtrairParametros(const QString &sql, QString *sqlPosicional = nullptr, QStringList *ordem = nullptr);

}  // namespace tavu::db
