#pragma once

#include <QByteArray>
#include <QVariant>

// Writes Qt values as an XML property list (version 1.0, UTF-8, tab
// indentation, dictionary keys in sorted order), the inverse of
// propertyListWithXMLData(): QVariantMap -> dict, QVariantList -> array,
// QString -> string, integers -> integer, double -> real, bool ->
// true/false, QDateTime -> date (UTC, seconds), QByteArray -> data (base64).
// Reentrant.
class TSXMLPropertyListWriter
{
public:
    TSXMLPropertyListWriter() = delete;

    // Empty when a value has a type that property lists do not hold.
    static QByteArray XMLDataWithPropertyList(const QVariant &propertyList);
};
