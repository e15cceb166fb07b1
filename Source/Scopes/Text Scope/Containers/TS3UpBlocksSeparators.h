#pragma once

#include <QRectF>

#include <optional>
#include <span>

// Where a pane of the three-pane Blocks merge paints the room its layout
// left for a region that is taller in another pane. Rectangles are in the
// pane's document coordinates (the three panes place every region at the
// same height, so a sibling's rectangle needs no conversion); x and width
// come from the pane. An empty region is laid out one point tall. Pure
// geometry; reentrant.
class TS3UpBlocksSeparators
{
public:
    struct Region
    {
        // The region's lines in this pane, or 1 point tall when it has no characters here.
        QRectF own;
        bool emptyHere = false;
        // The lines of the region in the sibling panes that have characters for it.
        std::span<const QRectF> siblings;
        // The region has no characters in the merged text.
        bool emptyInMergedText = false;
        // The next region has no characters here nor in this side's sibling.
        bool followingEmptyHereAndInSibling = false;
        // This pane is the merged text.
        bool inMergedPane = false;
    };

    // A region with no characters here: a band as tall as its siblings'
    // lines, a point shorter when the merged text has no characters for it
    // (the empty region's own line stays visible). Nothing when no sibling has lines.
    static std::optional<QRectF> simpleSeparator(const Region &region, double x, double width);
    // A region with fewer lines here than in its tallest sibling: a band
    // from its bottom to that sibling's bottom. The text (not the gutter)
    // stops a point short above a following region empty on both sides,
    // except in the merged pane.
    static std::optional<QRectF> gapSeparator(const Region &region, double x, double width, bool inText);
    static std::optional<QRectF> separator(const Region &region, double x, double width, bool inText);
};
