/*
 * Keeps field definitions for the next Open and supplies them with no rows, so every Open starts
 * empty.
 */
#include "platform/db/TMemTable.h"

namespace tavu::db {

TMemTable::TMemTable(QObject *parent) : TDataSet(parent) {}

TFieldDef &TMemTable::AddField(const QString &nome, TFieldType tipo, int tamanho, bool requerido)
{
    TFieldDef d;
    d.nome = nome;
    d.tipo = tipo;
    d.tamanho = tamanho;
    d.requerido = requerido;
    m_defs.append(d);
    return m_defs.last();
}

void TMemTable::EmptyTable()
{
    if (!Active())
        return;
    Cancel();
    TrocarLinhas({});
}

void TMemTable::LerDados(QList<TFieldDef> &defs, QVector<TRegistro> &linhas)
{
    Q_UNUSED(linhas);
    // Works on a copy, so the default width of 20 for unsized text never changes m_defs.
    defs = m_defs;
    for (TFieldDef &d : defs)
        if ((d.tipo == ftString || d.tipo == ftFixedChar) && d.tamanho <= 0)
            d.tamanho = 20;
}

}  // namespace tavu::db
