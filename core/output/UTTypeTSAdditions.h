#pragma once

#include "TSUniformTypeInfo.h"

#include <QString>

// Presentation strings of a content type for the syntax-highlighting menu
// and the highlighter's language lists. Reentrant.

// A short display name: the description without the words "source code",
// " code", " source", " script", " text", " file" and " document" (any case,
// every occurrence, in that order), trimmed. When nothing is left: for a
// dynamic type its preferred extension, else its preferred MIME type, else
// empty; for a declared type the last dot-separated part of its identifier
// without "-source". "Shell Script" gives "Shell", "Plain Text Document"
// gives "Plain". Only English descriptions are shortened.
QString TS_sanitizedLocalizedDescription(const TSUniformTypeInfo &type);

// Lines joined by "\n": "description (identifier)"; the extensions with
// "." in front joined by ", " (only when there are any); the MIME types joined
// by ", " (only when there are any); "Conforms to:"; the supertype
// identifiers joined by ", ".
QString TS_detailedSummaryString(const TSUniformTypeInfo &type);
