#pragma once

#include <QString>

#include <cstddef>

// The data-type identifiers by which processing requests ask for data and reps
// answer representedDataType(). A type names what a comparison is made of, not
// the class of its result: a two-way text difference answers the plain-text
// type, a folder difference the file-system item type. Use these constants,
// never the literals. Any thread.
inline const QString TSDataTypeTextPlain = QStringLiteral("app.tessellarium.text.plain");
inline const QString TSDataTypeTextNormalized = QStringLiteral("app.tessellarium.text.normalized.json");
inline const QString TSDataTypeCoreImage = QStringLiteral("app.tessellarium.image.ciimage");
inline const QString TSDataTypeTSFileSystemItemRep
    = QStringLiteral("app.tessellarium.filesystemitem.tsfilesystemitemrep");

// The error domain of loading a rep.
inline const QString TSDataErrorDomain = QStringLiteral("TSDataErrorDomain");

// The string hash of the identifier: equal identifiers hash equally within
// one process (the seed differs between runs, so never store it).
size_t TSDataTypeHash(const QString &dataType);

// Character-wise equality of two identifiers.
bool TSEqualDataTypes(const QString &a, const QString &b);
