/*
 * Hashes and compares data-type identifiers as plain strings, so upper and lower case differ.
 */
#include "TSDataType.h"

#include <QHash>

size_t TSDataTypeHash(const QString &dataType)
{
    return qHash(dataType);
}

bool TSEqualDataTypes(const QString &a, const QString &b)
{
    return a == b;
}
