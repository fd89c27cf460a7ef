#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/db/TDataSet.h"

namespace tavu::db {

// Links data-aware controls (and screens' handlers) to a data set, which it may be pointed at
// and away from at run time. Relays the data set's notifications:
// StateChange, DataChange(field) (nullptr = whole record: open, scroll, post, cancel, and when
// the source is pointed at an open data set) and UpdateData (write pending text now).
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *parent = nullptr);

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *ds);
    // Controls put the data set into edit when the user starts typing (default true).
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool v);
    // State of the data set (dsInactive without one).
    TDataSetState State() const;
    // Called by a control about to change a field: enters edit when AutoEdit allows.
    // Returns whether the data set is now in edit or insert.
    bool Edit();

    // Delphi-style single handlers, run before the Qt signals of the same name.
    std::function<void(TDataSource *sender)> OnStateChange;
    std::function<void(TDataSource *sender, TField *campo)> OnDataChange;
    std::function<void(TDataSource *sender)> OnUpdateData;

signals:
    void StateChange();
    void DataChange(tavu::db::TField *campo);
    void UpdateData();
    void DataSetChanged();  // the source now points at another data set

private:
    void AoMudarEstado();
    void AoMudarDados(TField *campo);
    void AoAtualizarDados();
    QPointer<TDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_conexoes;
    bool m_autoEdit = true;
};

}  // namespace tavu::db
