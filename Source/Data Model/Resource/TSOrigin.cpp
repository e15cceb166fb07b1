/*
 * Gives the display name and the icon of an origin, both read from one constant table. Each lookup
 * goes through rowForOrigin, which checks the range and turns the origin into a row. An origin
 * outside the table gets the name "N/A" and no icon.
 */
#include "TSOrigin.h"

#include <array>

namespace {

struct OriginRow
{
    const char *name;
    // Empty when the origin has no icon.
    const char *plainSymbol;
    // Decides how the filled form is made: system symbols get a ".fill" suffix, asset symbols use
    // filledAssetSymbol.
    bool isSystemSymbol;
    // For asset symbols only: the filled form, when it differs from the plain one.
    const char *filledAssetSymbol;
};

// Indexed by origin + 1.
constexpr std::array<OriginRow, 25> originTable = {{
    {"Unknown", "", true, ""},
    {"File Open", "", true, ""},
    {"Open Event", "", true, ""},
    {"Open Recent", "", true, ""},
    {"tsdiff", "apple.terminal", true, ""},
    {"Git", "", true, ""},
    {"Dropped", "cursorarrow.square", true, ""},
    {"Clipboard", "clipboard", true, ""},
    {"Service", "Application/integration", false, "Application/integration"},
    {"Lantern", "Application/logo.tessellarium", false, "Document/source.lantern.fill"},
    {"Safari Extension", "safari", true, ""},
    {"Share Extension", "square.and.arrow.up", true, ""},
    {"Alfred", "", true, ""},
    {"Raycast", "", true, ""},
    {"Shortcut Intent", "square.2.layers.3d", true, ""},
    {"Folder Comparison", "", true, ""},
    {"Changeset", "", true, ""},
    {"Saved Temporary File", "", true, ""},
    {"Sample Document", "", true, ""},
    {"Merge from Comparison", "", true, ""},
    {"Merge Save", "", true, ""},
    {"Merge from Comparison", "", true, ""},
    {"URL scheme", "", true, ""},
    {"Debugger", "hammer", true, ""},
    {"Other", "", true, ""},
}};

const OriginRow *rowForOrigin(TSOriginValue origin)
{
    if (origin < TSOrigin::Unknown || origin > TSOrigin::Other)
        return nullptr;
    // Origin 0 reads the second row, "File Open". A new origin needs its row at the matching place
    // and a larger array size: too many rows do not compile, while too few leave null pointers at
    // the end.
    return &originTable[static_cast<size_t>(origin + 1)];
}

} // namespace

QString TSOrigin::nameForOrigin(TSOriginValue origin)
{
    // Names are not unique, as two rows read "Merge from Comparison", so an origin cannot be found
    // from its name.
    const OriginRow *row = rowForOrigin(origin);
    return row ? QString::fromLatin1(row->name) : QStringLiteral("N/A");
}

std::optional<TSOriginIcon> TSOrigin::iconForOrigin(TSOriginValue origin, bool filled)
{
    const OriginRow *row = rowForOrigin(origin);
    // Tests the first character, so the symbol must be an empty string, not null, when there is no
    // icon.
    if (!row || !*row->plainSymbol)
        return std::nullopt;
    TSOriginIcon icon;
    icon.isSystemSymbol = row->isSystemSymbol;
    icon.accessibilityDescription = QString::fromLatin1(row->name);
    // Filled, "clipboard" becomes "clipboard.fill" and the "Lantern" row gives
    // "Document/source.lantern.fill", while "Service" looks the same in both forms.
    if (!filled)
        icon.symbolName = QString::fromLatin1(row->plainSymbol);
    else if (row->isSystemSymbol)
        icon.symbolName = QString::fromLatin1(row->plainSymbol) + QStringLiteral(".fill");
    else
        icon.symbolName = QString::fromLatin1(row->filledAssetSymbol);
    return icon;
}
