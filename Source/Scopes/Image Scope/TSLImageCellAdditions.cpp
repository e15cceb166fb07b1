/*
 * Turns an anchor number into its display name, symbol name and icon, and a grid cell into its
 * anchor number, by lookup in two constant tables.
 */
#include "TSLImageCellAdditions.h"

#include "TSLImageAlignmentEnumerations.h"
#include "TSLSymbolImage.h"

#include <algorithm>
#include <array>

namespace {

// The position of an entry in the table below is its anchor number, so reordering the entries
// would rename the anchors.
struct AnchorPosition
{
    const char *displayName;
    const char *positionWord;
};

// Indexed by TSLImageAnchorAlignment.
constexpr std::array<AnchorPosition, 9> kAnchorPositions{{
    {"Center", "middle"},
    {"Top", "topmiddle"},
    {"Top Left", "topleft"},
    {"Top Right", "topright"},
    {"Right", "middleright"},
    {"Bottom", "bottommiddle"},
    {"Bottom Left", "bottomleft"},
    {"Bottom Right", "bottomright"},
    {"Left", "middleleft"},
}};

// The row comes first: kGrid[0][2] is top right, kGrid[2][0] bottom left.
constexpr std::array<std::array<quint64, 3>, 3> kGrid{{
    {TSLImageAnchorAlignmentTopLeft, TSLImageAnchorAlignmentTop, TSLImageAnchorAlignmentTopRight},
    {TSLImageAnchorAlignmentLeft, TSLImageAnchorAlignmentCenter, TSLImageAnchorAlignmentRight},
    {TSLImageAnchorAlignmentBottomLeft, TSLImageAnchorAlignmentBottom, TSLImageAnchorAlignmentBottomRight},
}};

} // namespace

QString TSLDisplayNameForImageAlignment(quint64 alignment)
{
    if (alignment >= kAnchorPositions.size())
        return QStringLiteral("Unknown");
    return QString::fromLatin1(kAnchorPositions[alignment].displayName);
}

QString TSLSymbolNameForImageAlignment(quint64 alignment)
{
    // Numbers above 8 are clamped to the last entry, so 12 yields
    // "square.grid.3x3.middleleft.filled" although its display name is "Unknown". The icon
    // therefore always has a well-formed symbol name to ask for.
    const char *word = kAnchorPositions[std::min<quint64>(alignment, kAnchorPositions.size() - 1)].positionWord;
    return QStringLiteral("%1.%2.%3")
        .arg(QStringLiteral("square.grid.3x3"), QString::fromLatin1(word), QStringLiteral("filled"));
}

QIcon TSLImageForImageAlignment(quint64 alignment)
{
    return TSLSymbolImage::iconForSymbol(TSLSymbolNameForImageAlignment(alignment));
}

quint64 TSLImageAlignmentForGridCell(int row, int column)
{
    if (row < 0 || row > 2 || column < 0 || column > 2)
        return TSLImageAnchorAlignmentCenter;
    return kGrid[row][column];
}
