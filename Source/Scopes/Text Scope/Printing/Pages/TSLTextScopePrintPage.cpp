/*
 * Draws the marks around the printed texts: drawBackground takes the marker pairs and paints
 * tints, rules and hatching, and drawOverlay takes the columns line by line and paints numbers and
 * icons. Both get their rectangles from the placed line tops through lineRect and clip to the
 * requested page. The spans are only views, so the arrays behind them must live as long as the
 * drawing, and the tops must be in ascending order.
 */
#include "TSLTextScopePrintPage.h"

#include "TSLPrintHeaderFooter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using TSLPagination = TSLTextScopePrintPagination;

// Page 1's column serves lines of every page, since their tops count from it and simply grow past
// the paper's height: a top of 785 under a column starting at 100 lies at 885.
QRectF TSLTextScopePrintPage::columnRect(int side) const
{
    return side == TSLPagination::A ? geometry.leftTextColumnLayoutRectForPage(1)
                                    : geometry.rightTextColumnLayoutRectForPage(1);
}

// The line must exist in both the tops and the heights; the index isn't checked here.
QRectF TSLTextScopePrintPage::lineRect(int side, std::int64_t line) const
{
    const Column &column = columns[side];
    const QRectF columnOnPage1 = columnRect(side);
    return {columnOnPage1.x(), columnOnPage1.y() + column.lineTops[std::size_t(line)], columnOnPage1.width(),
            double(column.lineHeights[std::size_t(line)])};
}

// First and last line are enough because the tops ascend. A block that runs over a page break also
// covers the margins and bands between its pages; the page clip cuts those off. A marker reaching
// past the placed lines counts as having no block.
QRectF TSLTextScopePrintPage::blockRect(int side, const TSLPagination::Marker &marker) const
{
    const auto lineCount = std::int64_t(columns[side].lineTops.size());
    if (marker.isEmpty() || marker.lastLine >= lineCount)
        return {};
    return lineRect(side, marker.firstLine).united(lineRect(side, marker.lastLine));
}

void TSLTextScopePrintPage::drawRule(QPainter &painter, const QColor &colour, double x, double top, double bottom) const
{
    if (!colour.isValid())
        return;
    // The flat cap ends the rule exactly at top and bottom. The pen stays changed, so callers save
    // and restore the painter.
    painter.setPen(QPen(colour, RuleWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
}

void TSLTextScopePrintPage::drawSkippedLinePattern(QPainter &painter, const QRectF &rect)
{
    // Diagonals from upper right to lower left, 4 points apart, as 32-point
    // tiles of 17 lines repeat them: the lines x + y = 4k.
    painter.save();
    // Intersecting keeps the page's clip in force, so hatching of a block that continues on
    // another page stays out of the margins.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setOpacity(HatchOpacity);
    painter.setPen(QPen(Qt::black, HatchLineWidth, Qt::SolidLine, Qt::SquareCap));
    // Every line has a constant x + y, so the corner sums give the range of k. For x from 304 to
    // 562 and y from 885 to 905 the sums are 1189 to 1467, and k runs from 296 to 368, with one
    // spare line at each end. As k counts from the origin, hatching of neighbouring blocks joins
    // up.
    const auto first = std::int64_t(std::floor((rect.left() + rect.top()) / HatchSpacing)) - 1;
    const auto last = std::int64_t(std::ceil((rect.right() + rect.bottom()) / HatchSpacing)) + 1;
    for (std::int64_t k = first; k <= last; ++k) {
        const double sum = double(k) * HatchSpacing;
        // Both ends lie 1 point outside the rectangle, still on the same diagonal, so the clip and
        // not the line's cap forms the edge.
        painter.drawLine(QPointF(sum - rect.top() + 1, rect.top() - 1),
                         QPointF(sum - rect.bottom() - 1, rect.bottom() + 1));
    }
    painter.restore();
}

void TSLTextScopePrintPage::drawSkippedBackground(QPainter &painter, const QRectF &rect, bool isDelete) const
{
    drawSkippedLinePattern(painter, rect);
    // The edge goes on the side facing the column gap: left of column B for a deletion, right of
    // column A for an insertion. Half the rule's width moves it wholly into the gap.
    const double half = RuleWidth / 2;
    drawRule(painter, SkippedEdgeColour, isDelete ? rect.left() - half : rect.right() + half, rect.top(),
             rect.bottom());
}

void TSLTextScopePrintPage::drawBackground(QPainter &painter, int page) const
{
    painter.save();
    // Widened sideways only. Top and bottom stay exact, because they cut blocks that continue on
    // another page.
    const QRectF clip = geometry.columnsUnionRectForPage(page).adjusted(-ClipWidening, 0, ClipWidening, 0);
    painter.setClipRect(clip);
    const double half = RuleWidth / 2;
    for (const MarkerPair &pair : pairs) {
        const QRectF blockA = blockRect(TSLPagination::A, pair.lines.markers[TSLPagination::A]);
        const QRectF blockB = blockRect(TSLPagination::B, pair.lines.markers[TSLPagination::B]);
        // A PDF keeps every stroke of a page, clipped or not: blocks of other pages are left out.
        const QRectF both = blockA.isNull() ? blockB : blockB.isNull() ? blockA : blockA.united(blockB);
        if (both.isNull() || both.bottom() < clip.top() || both.top() > clip.bottom())
            continue;
        // The tint of the changed lines themselves, as the panes show them.
        const QColor tint = pair.kind == PairKind::Change ? colours.changeBackground
            : pair.kind == PairKind::Insert               ? colours.insertBackground
            : pair.kind == PairKind::Delete               ? colours.deleteBackground
                                                          : QColor();
        if (tint.isValid()) {
            for (const QRectF &block : {blockA, blockB})
                if (!block.isNull())
                    painter.fillRect(block, tint);
        }
        if (pair.kind == PairKind::Delete || pair.kind == PairKind::Insert) {
            const bool isDelete = pair.kind == PairKind::Delete;
            const QRectF block = isDelete ? blockA : blockB;
            if (block.isNull())
                continue;
            if (isDelete)
                drawRule(painter, colours.deleteBorder, block.right() + half, block.top(), block.bottom());
            else
                drawRule(painter, colours.insertBorder, block.left() - half, block.top(), block.bottom());
            // The empty side has no lines of its own here, so the hatching takes its height from
            // the block opposite and its x and width from the empty column.
            const QRectF emptyColumn = columnRect(isDelete ? TSLPagination::B : TSLPagination::A);
            drawSkippedBackground(painter, QRectF(emptyColumn.x(), block.y(), emptyColumn.width(), block.height()),
                                  isDelete);
            continue;
        }
        const bool isChange = pair.kind == PairKind::Change;
        const QColor colour = isChange ? colours.changeHighlight : EqualRuleColour;
        // The two rules of a change both run to the lower end, so blocks ending at 200 and 260 get
        // rules down to 260 on both sides. Equal blocks keep their own ends.
        const double lowerEnd
            = std::max(blockA.isNull() ? 0.0 : blockA.bottom(), blockB.isNull() ? 0.0 : blockB.bottom());
        if (!blockA.isNull())
            drawRule(painter, colour, blockA.right() + half, blockA.top(), isChange ? lowerEnd : blockA.bottom());
        if (!blockB.isNull())
            drawRule(painter, colour, blockB.left() - half, blockB.top(), isChange ? lowerEnd : blockB.bottom());
    }
    painter.restore();
}

void TSLTextScopePrintPage::drawColumnOverlay(QPainter &painter, int side, const QRectF &clip) const
{
    const Column &column = columns[side];
    painter.setFont(lineNumberFont);
    // Tops grow with the line: start at the first line that starts less than a page above the clip.
    const QRectF columnOnPage1 = columnRect(side);
    const auto firstVisible
        = std::lower_bound(column.lineTops.begin() + std::min<std::size_t>(1, column.lineTops.size()),
                           column.lineTops.end(), clip.top() - columnOnPage1.y() - geometry.paper.height());
    for (auto line = std::size_t(firstVisible - column.lineTops.begin()); line < column.lineTops.size(); ++line) {
        const QRectF fragment = lineRect(side, std::int64_t(line));
        const QRectF box(fragment.x() + LineNumberBoxInset, fragment.y(), lineNumberMargin - 3, fragment.height());
        // Later lines start lower still, so the loop can end here; a line above the clip is only
        // skipped.
        if (box.top() > clip.bottom())
            break;
        if (clip.top() > box.bottom())
            continue;
        // With a margin of 15 the box spans 2 to 14 points from the column's edge. Icons start at
        // 18.5 when numbers are shown and at 6.5 when they aren't.
        double iconX = box.x() + IconInset;
        if (showLineNumbers) {
            // A line without a stored number falls back to its index, which already counts from 1
            // because index 0 is the padding line. A stored 0 prints no number but still allows an
            // icon.
            const std::int64_t number
                = line < column.lineNumbers.size() ? column.lineNumbers[line] : std::int64_t(line);
            painter.setPen(LineNumberColour);
            if (number > 0)
                painter.drawText(box, int(Qt::AlignRight | Qt::AlignVCenter), QString::number(number));
            iconX = box.right() + IconInset;
        }
        const LineIcon icon = line < column.lineIcons.size() ? column.lineIcons[line] : LineIcon::None;
        if (icon == LineIcon::None)
            continue;
        const QString name = icon == LineIcon::Added ? QStringLiteral("Added")
            : icon == LineIcon::Deleted              ? QStringLiteral("Deleted")
                                                     : QStringLiteral("Modified");
        const QColor colour = icon == LineIcon::Added ? colours.insertBorder
            : icon == LineIcon::Deleted               ? colours.deleteBorder
                                                      : colours.changeMark;
        const double width = TSLPrintAssetWidthForHeight(name, IconHeight);
        if (width > 0)
            TSLDrawPrintAsset(painter, name, colour,
                              QRectF(iconX, box.center().y() - IconHeight / 2, width, IconHeight));
    }
}

void TSLTextScopePrintPage::drawOverlay(QPainter &painter, int page) const
{
    painter.save();
    const QRectF clip = geometry.columnsUnionRectForPage(page).adjusted(-ClipWidening, 0, ClipWidening, 0);
    painter.setClipRect(clip);
    for (int side = TSLPagination::A; side < TSLPagination::SideCount; ++side)
        drawColumnOverlay(painter, side, clip);
    painter.restore();
}
