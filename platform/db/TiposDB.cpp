/*
 * Turns a field type into the text of its enumerator's name, so a type can be shown or logged by
 * name; one switch over the enumeration does all the work.
 */
#include "platform/db/DB.h"

namespace tavu::db {

QString NomeTipo(TFieldType tipo)
{
    switch (tipo) {
    case ftUnknown: return QStringLiteral("ftUnknown");
    case ftString: return QStringLiteral("ftString");
    case ftFixedChar: return QStringLiteral("ftFixedChar");
    case ftSmallint: return QStringLiteral("ftSmallint");
    case ftInteger: return QStringLiteral("ftInteger");
    case ftLargeint: return QStringLiteral("ftLargeint");
    case ftFloat: return QStringLiteral("ftFloat");
    case ftBCD: return QStringLiteral("ftBCD");
    case ftDate: return QStringLiteral("ftDate");
    case ftTime: return QStringLiteral("ftTime");
    case ftDateTime: return QStringLiteral("ftDateTime");
    case ftMemo: return QStringLiteral("ftMemo");
    case ftBlob: return QStringLiteral("ftBlob");
    case ftBoolean: return QStringLiteral("ftBoolean");
    }
    // Reached only for a value outside the enumeration (an integer cast to the type, say); the
    // caller then gets an empty string.
    return QString();
}

}  // namespace tavu::db
