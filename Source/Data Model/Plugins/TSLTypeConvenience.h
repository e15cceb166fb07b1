#pragma once

#include "UTType.h"

#include <QList>
#include <QString>

#include <optional>

// What the application says of a content type: its symbol and the comparison
// (text, image or folder) that handles it through the plug-in table. Main thread.

// A symbol name with the words that describe it to assistive technology.
struct TSLTypeSymbol
{
    QString symbolName;
    QString accessibilityDescription;
    bool operator==(const TSLTypeSymbol &) const = default;
};

// By conformance: text, image, folder, else a document.
TSLTypeSymbol TSL_typeIcon(const UTType &type);
// The first type the plug-in table reads, in the table's order, to which the type conforms.
std::optional<UTType> TSL_matchingType(const UTType &type);
// The comparison an importer turns the type into; a document and "N/A" without one.
TSLTypeSymbol TSL_matchingScopeIcon(const UTType &type);
QString TSL_matchingScopeName(const UTType &type);
