#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QVariant>

// Reads a binary property list ("bplist00") into the Qt values that
// propertyListWithXMLData() makes of an XML one: dict -> QVariantMap,
// array and set -> QVariantList, string -> QString, integer -> qint64 (or
// quint64 beyond it), real -> double, boolean -> bool, date -> QDateTime
// (UTC), data -> QByteArray, and a keyed archiver's UID -> { "CF$UID": n }.
// Every offset and count is checked against the data, and an object that
// contains itself is refused. Reentrant.
class TSBinaryPropertyListReader
{
public:
    TSBinaryPropertyListReader() = delete;

    static bool isBinaryPropertyList(const QByteArray &data);
    // An invalid QVariant and an error (PLError::CocoaDomain, 3840) when
    // the data is not a well-formed binary property list.
    static QVariant propertyListWithData(const QByteArray &data, PLError *error);
};
