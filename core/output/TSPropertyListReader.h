#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QVariant>

// Reads an XML property list into Qt values: dict -> QVariantMap,
// array -> QVariantList, string -> QString, integer -> qint64, real -> double,
// true/false -> bool, date -> QDateTime (UTC), data -> QByteArray. Used for
// the filter preset lists that ship with the libraries and that users drop
// into their data folder. Reentrant.
//
// Malformed XML, an unknown element, a dict key without a value, a number
// or date that does not parse, or nesting deeper than the reader follows
// yields an invalid QVariant and an error (PLError::CocoaDomain, 3840) whose
// description says what and where.
QVariant propertyListWithXMLData(const QByteArray &data, PLError *error);
