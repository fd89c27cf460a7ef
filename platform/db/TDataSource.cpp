/*
 * Relays one data set's state, data and update-data notifications to bound controls, first through
 * the optional std::function handlers and then through Qt signals. SetDataSet swaps the
 * connections it holds so only the current data set feeds the source. It then announces the switch
 * with DataSetChanged, a state change and, for an open data set, a whole-record DataChange.
 */
#include "platform/db/TDataSource.h"

namespace tavu::db {

TDataSource::TDataSource(QObject *parent) : QObject(parent) {}

void TDataSource::SetDataSet(TDataSet *ds)
{
    if (ds == m_dataSet)
        return;
    // Old connections are dropped before new ones are made, so the previous data set stops
    // reaching this source.
    for (const auto &c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    m_dataSet = ds;
    if (ds) {
        m_conexoes << connect(ds, &TDataSet::StateChange, this, &TDataSource::AoMudarEstado);
        m_conexoes << connect(ds, &TDataSet::DataChange, this, &TDataSource::AoMudarDados);
        m_conexoes << connect(ds, &TDataSet::UpdateData, this, &TDataSource::AoAtualizarDados);
        // On destruction the QPointer clears itself; the connections are forgotten and listeners
        // are told the source now has none.
        m_conexoes << connect(ds, &QObject::destroyed, this, [this] {
            m_conexoes.clear();
            emit DataSetChanged();
        });
    }
    emit DataSetChanged();
    AoMudarEstado();
    if (ds && ds->Active())
        AoMudarDados(nullptr);
}

void TDataSource::SetAutoEdit(bool v)
{
    if (v == m_autoEdit)
        return;
    m_autoEdit = v;
    // Bound controls show whether they can edit; tell them now, not at the next state change.
    AoMudarEstado();
}

TDataSetState TDataSource::State() const
{
    return m_dataSet ? m_dataSet->State() : dsInactive;
}

bool TDataSource::Edit()
{
    if (!m_dataSet || !m_dataSet->Active())
        return false;
    const TDataSetState e = m_dataSet->State();
    if (e == dsEdit || e == dsInsert)
        return true;
    // A data set already in edit or insert is accepted even with AutoEdit off; only entering edit
    // needs it.
    if (!m_autoEdit)
        return false;
    m_dataSet->Edit();
    return m_dataSet->State() == dsEdit || m_dataSet->State() == dsInsert;
}

void TDataSource::AoMudarEstado()
{
    if (OnStateChange)
        OnStateChange(this);
    emit StateChange();
}

void TDataSource::AoMudarDados(TField *campo)
{
    if (OnDataChange)
        OnDataChange(this, campo);
    emit DataChange(campo);
}

void TDataSource::AoAtualizarDados()
{
    if (OnUpdateData)
        OnUpdateData(this);
    emit UpdateData();
}

}  // namespace tavu::db
