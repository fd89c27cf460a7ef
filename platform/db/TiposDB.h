#pragma once
#include <QFlags>
#include <QString>

// Enumerations shared by the data-access layer (field types, data-set states, provider flags).
namespace tavu::db {

enum TFieldType {
    ftUnknown,
    ftString,     // VARCHAR
    ftFixedChar,  // CHAR(n): value padded with blanks to Size characters
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,      // DOUBLE PRECISION / FLOAT
    ftBCD,        // NUMERIC/DECIMAL(p,s): held as double, Scale() = s
    ftDate,       // DATE (QDate)
    ftTime,       // TIME (QTime)
    ftDateTime,   // TIMESTAMP (QDateTime)
    ftMemo,       // text BLOB (QString)
    ftBlob,       // binary BLOB (QByteArray)
    ftBoolean
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Which statements of an apply a field takes part in.
enum TProviderFlag {
    pfInUpdate = 0x1,  // written by INSERT and UPDATE
    pfInWhere = 0x2,   // compared in the WHERE of UPDATE/DELETE under upWhereAll
    pfInKey = 0x4,     // compared in the WHERE of UPDATE/DELETE (always)
    pfHidden = 0x8
};
Q_DECLARE_FLAGS(TProviderFlags, TProviderFlag)

enum TUpdateMode {
    upWhereAll,      // WHERE every pfInWhere field equals its value as read (optimistic check)
    upWhereChanged,  // WHERE the key plus the changed pfInWhere fields equal their values as read
    upWhereKeyOnly   // WHERE the pfInKey fields equal their values as read
};

enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// What a reconcile handler decides for a row the database refused.
enum TReconcileAction {
    raSkip,    // leave the change in the change log and go on with the other rows (default)
    raAbort,   // leave it in the log and stop applying
    raCancel,  // undo the change in memory (back to the values as read) and drop it from the log
    raMerge    // accept the cached values as they are and drop the change from the log
};

// Name of a field type, as the designer would show it ("ftString", "ftDateTime"...).
QString NomeTipo(TFieldType tipo);

}  // namespace tavu::db

Q_DECLARE_OPERATORS_FOR_FLAGS(tavu::db::TProviderFlags)
