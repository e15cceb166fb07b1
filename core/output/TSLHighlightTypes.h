#pragma once

#include "TSUniformTypeInfo.h"

#include <QString>

// The few type questions the syntax highlighter asks, answered from
// shared-mime-info: a highlight type is a MIME type name, or "dyn.<extension>"
// for an extension that no MIME type claims (it conforms to nothing but
// itself). Plain text is "text/plain", which every text type inherits, so it
// also stands for the generic text type. Reentrant.

inline const QString TSLPlainTextType = QStringLiteral("text/plain");

// The type of a file-name extension among the types conforming to text, or
// (conformingToText false) among all types, where an unclaimed extension
// gets its dynamic type. Empty when there is none.
QString TSLTypeForExtension(const QString &extension, bool conformingToText);
// Every declared type of the extension (conforming to text when asked), most likely first.
QStringList TSLDeclaredTypesForExtension(const QString &extension, bool conformingToText);
bool TSLTypeIsDynamic(const QString &type);

bool TSLTypeConformsTo(const QString &type, const QString &supertype);
// How many types the type conforms to, itself left out.
int TSLTypeSupertypeCount(const QString &type);
// Empty when the type has no extension.
QString TSLTypePreferredExtension(const QString &type);
TSUniformTypeInfo TSLTypeInfo(const QString &type);
