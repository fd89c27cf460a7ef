#pragma once
#include "platform/db/TDataSet.h"

namespace tavu::db {

// In-memory table (the md... tables): fields defined by the program, rows kept only in memory.
// Open() starts empty; Close() drops the rows. No change log, nothing is ever written to a database.
class TMemTable : public TDataSet
{
    Q_OBJECT
public:
    explicit TMemTable(QObject *parent = nullptr);

    // Field definitions used by the next Open(); an unsized text field is 20 characters wide.
    QList<TFieldDef> &FieldDefs() { return m_defs; }
    TFieldDef &AddField(const QString &nome, TFieldType tipo, int tamanho = 0, bool requerido = false);

    void EmptyTable();  // removes every row, keeps the table open

protected:
    void LerDados(QList<TFieldDef> &defs, QVector<TRegistro> &linhas) override;

private:
    QList<TFieldDef> m_defs;
};

}  // namespace tavu::db
