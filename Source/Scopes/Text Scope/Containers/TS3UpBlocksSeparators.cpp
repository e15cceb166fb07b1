/*
 * Computes the band that fills a region's spare height beside taller siblings. separator() picks
 * the rule: an empty region is covered from the siblings' top, any other is extended from its own
 * bottom. Both measure against the union of the sibling rectangles and return nothing when no
 * height is left.
 */
#include "TS3UpBlocksSeparators.h"

// The empty-region line a separator leaves visible beside it.
static constexpr double kSeparatorsEmptyRegionLine = 1.0;

static std::optional<QRectF> separatorsSiblingUnion(std::span<const QRectF> siblings)
{
    std::optional<QRectF> united;
    for (const QRectF &sibling : siblings) {
        // A null rectangle would otherwise pull the union's edges towards its own position.
        if (sibling.isNull())
            continue;
        united = united ? united->united(sibling) : sibling;
    }
    return united;
}

std::optional<QRectF> TS3UpBlocksSeparators::simpleSeparator(const Region &region, double x, double width)
{
    const std::optional<QRectF> siblings = separatorsSiblingUnion(region.siblings);
    if (!siblings)
        return std::nullopt;
    double height = siblings->height();
    if (region.emptyInMergedText)
        height -= kSeparatorsEmptyRegionLine;
    // A sibling one point tall with no merged text leaves 0, hence no band.
    if (height <= 0)
        return std::nullopt;
    return QRectF(x, siblings->y(), width, height);
}

std::optional<QRectF> TS3UpBlocksSeparators::gapSeparator(const Region &region, double x, double width, bool inText)
{
    const std::optional<QRectF> siblings = separatorsSiblingUnion(region.siblings);
    if (!siblings || region.own.height() >= siblings->height())
        return std::nullopt;
    // With its own bottom at 120 and the siblings' at 160, the band starts at 120 and is 40 tall,
    // or 39 when the line is kept.
    double height = siblings->bottom() - region.own.bottom();
    if (inText && region.followingEmptyHereAndInSibling && !region.inMergedPane)
        height -= kSeparatorsEmptyRegionLine;
    if (height <= 0)
        return std::nullopt;
    return QRectF(x, region.own.bottom(), width, height);
}

std::optional<QRectF> TS3UpBlocksSeparators::separator(const Region &region, double x, double width, bool inText)
{
    return region.emptyHere ? simpleSeparator(region, x, width) : gapSeparator(region, x, width, inText);
}
