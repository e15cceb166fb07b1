/*
 * Draws the line numbers of a unified text in two columns, side A in the left half and side B in
 * the right. Each row's number is turned into a layout marker by the datasource, and the marker's
 * ranges give the line number on its own side. Unchanged rows show a number in both columns;
 * changed rows show one, with a separator fill in the other column. Fills are drawn with the
 * background and edges with the borders. The width comes from the side with more lines, so it has
 * to be fitted again when the font changes.
 */
#include "TSUnifiedLineNumbersView.h"

#include "VLComparisonIndex.h"

#include "TSTextLayoutManagerDelegate.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLineNumbersViewDatasource.h"
#include "TSTextLineNumbersViewDelegate.h"
#include "TSUnifiedLineNumbersViewDatasource.h"
#include "TSUnifiedLineNumbersViewDelegate.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Room for the indicator beside a number, measured on "A".
static constexpr double kIndicatorSampleMargin = 8;

// Attributes without a font are measured with a default QFont.
static double widthOfString(const QString &string, const VLTextAttributes &attributes)
{
    return QFontMetricsF(attributes.value(VLFontAttributeName).value<QFont>()).horizontalAdvance(string);
}

TSUnifiedLineNumbersView::TSUnifiedLineNumbersView(QWidget *parent)
    : TSTextLineNumbersView(parent)
    , m_ABIndicatorAttributes(lineNumbersAttributes())
{
    // Needs the indicator attributes, which the initialiser list has already copied from the line
    // numbers.
    updateMinimumWidth();
}

void TSUnifiedLineNumbersView::updateMinimumWidth()
{
    // Room for both columns with no number in them. With a marker width of 10 and an "A" 8 wide,
    // it is (10 + 8 + 8) * 2 = 52.
    m_minimumWidth
        = (markerWidth() + widthOfString(VLComparisonIndexAKey, m_ABIndicatorAttributes) + kIndicatorSampleMargin) * 2;
}

TSUnifiedLineNumbersViewDatasource *TSUnifiedLineNumbersView::unifiedDatasource() const
{
    // Null both without a datasource and with one that does not know the unified layout, so
    // callers have to test it.
    return dynamic_cast<TSUnifiedLineNumbersViewDatasource *>(datasource());
}

TSUnifiedLineNumbersViewDelegate *TSUnifiedLineNumbersView::unifiedDelegate() const
{
    return dynamic_cast<TSUnifiedLineNumbersViewDelegate *>(tsDelegate());
}

QString TSUnifiedLineNumbersView::indicatorStringForLayoutMarker(const TSTextLayoutMarker &marker) const
{
    const QString &indicator = VLComparisonIndexIsA(marker.comparisonIndex()) ? m_indicatorA : m_indicatorB;
    // Only a null string falls back to the marker's comparison index; one that is empty but not
    // null is used as it is.
    return indicator.isNull() ? marker.comparisonIndex() : indicator;
}

double TSUnifiedLineNumbersView::minimumThickness() const
{
    // Starts from VLLineNumbersView's thickness, by name, and not from the direct base's. A
    // thickness of 41 gives 61.
    return std::floor(1.5 * VLLineNumbersView::minimumThickness());
}

void TSUnifiedLineNumbersView::setFont(const QFont &textFont)
{
    TSTextLineNumbersView::setFont(textFont);
    // Takes the font this view holds after the base call, not the text font passed in. The minimum
    // width is measured with it, so it has to be stored before that is worked out.
    m_ABIndicatorAttributes.insert(VLFontAttributeName, font());
    updateMinimumWidth();
    if (unifiedDatasource())
        adjustWidthToFitNumbersOfLinesOfSides();
}

void TSUnifiedLineNumbersView::applyTheme(const TSLineNumbersViewTheme &theme)
{
    TSTextLineNumbersView::applyTheme(theme);
    // Copied anew from the line number attributes so that the indicator colour of an earlier theme
    // does not linger. A theme without that colour leaves indicators in the colour of the numbers.
    m_ABIndicatorAttributes = lineNumbersAttributes();
    if (theme.ABIdentifierTextColor.isValid())
        m_ABIndicatorAttributes.insert(VLForegroundColorAttributeName, theme.ABIdentifierTextColor);
}

double TSUnifiedLineNumbersView::requiredWidth() const
{
    // With the numbers hidden, only the indicators and marks need room.
    return showLineNumbers() ? TSTextLineNumbersView::requiredWidth() : m_minimumWidth;
}

void TSUnifiedLineNumbersView::adjustWidthToFitNumbersOfLinesOfSides()
{
    TSUnifiedLineNumbersViewDatasource *source = unifiedDatasource();
    // Both columns are equally wide, so the longer side decides: 950 lines on A and 1200 on B are
    // fitted for 1200. Without a datasource of the right kind, one line is assumed.
    const VLInteger lines = source
        ? std::max(source->lineNumbersViewNumberOfLinesForComparisonIndex(this, VLComparisonIndexAKey),
                   source->lineNumbersViewNumberOfLinesForComparisonIndex(this, VLComparisonIndexBKey))
        : 1;
    delayedSetWidth(std::ceil(maxWidthForNumberOfLines(lines)));
}

double TSUnifiedLineNumbersView::maxWidthForNumberOfLines(VLInteger lineCount)
{
    // Must come first, as the column sum below reads the marker width.
    updateMarkerWidth();
    // The indicator and the number are measured as one string, such as "A1200", because both stand
    // in the same column.
    const double column = std::ceil(
        leftMargin() + widthOfString(VLComparisonIndexAKey + QString::number(lineCount), lineNumbersAttributes())
        + markerWidth() + rightAlignmentMargin());
    // With a minimum of 52 and a column of 60 the result is (60 - 2) * 2 = 116.
    return (std::max(m_minimumWidth, column) - 2) * 2;
}

QRectF TSUnifiedLineNumbersView::boundsForNumbersWithComparisonIndex(const QString &comparisonIndex,
                                                                     bool subtractMarkerRect) const
{
    // The left column is rounded down and the right one takes the rest, so no pixel is left
    // between them: a width of 101 splits into 50 and 51.
    const double half = std::floor(width() / 2.0);
    QRectF column = comparisonIndex == VLComparisonIndexAKey ? QRectF(0, 0, half, height())
                                                             : QRectF(half, 0, width() - half, height());
    if (subtractMarkerRect)
        column.setWidth(std::max(0.0, column.width() - markerWidth() - rightAlignmentMargin()));
    return column;
}

VLInteger TSUnifiedLineNumbersView::lineNumberForUnifiedLineNumber(VLInteger unifiedLineNumber,
                                                                   const TSTextLayoutMarker &marker)
{
    return unifiedLineNumber + marker.lineNumberRange().location - marker.mergedUnifiedLineNumberRange().location - 1;
}

bool TSUnifiedLineNumbersView::_shouldDrawFillForLayoutMarker(const TSTextLayoutMarker &marker) const
{
    // A marker without merged text has no rows of its own to fill.
    return marker.mergedUnifiedRange().length > 0;
}

bool TSUnifiedLineNumbersView::_shouldDrawIndicatorForLineNumber(VLInteger lineNumber,
                                                                 const TSTextLayoutMarker &marker) const
{
    // Only the first line of a marker carries the indicator; the lines below it show just their
    // numbers.
    return lineNumber == marker.lineNumberRange().location;
}

QRectF TSUnifiedLineNumbersView::_adjustLayoutRect(const QRectF &rect, const TSTextLayoutMarker &) const
{
    return rect;
}

// The overload for markers of the selected pair, told apart only by its extra argument. Both leave
// the rect alone here, so a subclass can shift the two cases separately.
QRectF TSUnifiedLineNumbersView::_adjustLayoutRect(const QRectF &rect, const TSTextLayoutMarker &,
                                                   const TSTextLayoutMarker::Pointer &) const
{
    return rect;
}

QRectF TSUnifiedLineNumbersView::markerRectInColumn(const TSTextLayoutMarker::Pointer &marker,
                                                    const QString &comparisonIndex, bool subtractMarkerRect) const
{
    // The rows come from the text's layout and need converting to this view's coordinates, while
    // the column is already in them.
    const QRectF rows = convertRectFromTextView(lineFragmentRectUnionForLayoutMarker(marker), textView());
    const QRectF column = boundsForNumbersWithComparisonIndex(comparisonIndex, subtractMarkerRect);
    return QRectF(column.x(), rows.y(), column.width(), rows.height());
}

void TSUnifiedLineNumbersView::_drawFillInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker)
{
    const QColor color
        = tsDelegate() ? tsDelegate()->lineNumbersViewBackgroundColorForLayoutMarker(this, marker) : QColor();
    // Without a delegate or a valid colour, the base's background stays visible.
    if (color.isValid())
        painter->fillRect(rect, color);
}

void TSUnifiedLineNumbersView::_drawBlockSeparatorBackgroundInRect(QPainter *painter, const QRectF &rect,
                                                                   const TSTextLayoutMarker &)
{
    // The plain background goes first, so a translucent separator colour does not mix with what
    // was painted there before.
    painter->fillRect(rect, styleManager().backgroundColor());
    const QColor color = unifiedDelegate() ? unifiedDelegate()->separatorFillColorForLineNumbersView(this) : QColor();
    if (color.isValid())
        painter->fillRect(rect, color);
}

void TSUnifiedLineNumbersView::drawBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    // The base paints first, or it would cover the fills.
    TSTextLineNumbersView::drawBackgroundInRect(painter, rect);
    for (const TSTextLayoutMarker::Pointer &marker : visibleInequalityLayoutMarkers()) {
        if (!_shouldDrawFillForLayoutMarker(*marker))
            continue;
        QRectF fill = markerRectInColumn(marker, marker->comparisonIndex(), false);
        // The null third argument serves only to choose the overload for the selected pair.
        fill = isInSelectedPair(*marker) ? _adjustLayoutRect(fill, *marker, nullptr) : _adjustLayoutRect(fill, *marker);
        _drawFillInRect(painter, fill, *marker);
    }
}

void TSUnifiedLineNumbersView::drawBordersInRect(QPainter *painter, const QRectF &)
{
    // The border methods change the painter's pen, so its state is put back afterwards.
    painter->save();
    for (const TSTextLayoutMarker::Pointer &marker : visibleInequalityLayoutMarkers()) {
        if (marker->type() != TSTextLayoutMarkerTypeChange)
            continue;
        const QString own = marker->comparisonIndex();
        _drawFillBordersInRect(painter, markerRectInColumn(marker, own, false), *marker);
        _drawGapBordersInRect(
            painter,
            markerRectInColumn(marker, own == VLComparisonIndexAKey ? VLComparisonIndexBKey : VLComparisonIndexAKey,
                               false),
            *marker);
    }
    painter->restore();
}

void TSUnifiedLineNumbersView::_drawFillBordersInRect(QPainter *painter, const QRectF &rect,
                                                      const TSTextLayoutMarker &marker)
{
    // The delegate is used below without further tests, so this check must stay ahead of them.
    if (marker.mergedUnifiedRange().length == 0 || !tsDelegate())
        return;
    // The half pixel inset keeps the edge lines inside the rows, and side B ends one pixel
    // earlier. For rows from 100 to 140, A's edges lie at 100.5 and 139.5, B's at 100.5 and 138.5.
    QRectF frame = rect;
    if (!VLComparisonIndexIsA(marker.comparisonIndex()))
        frame.setHeight(frame.height() - 1);
    frame.adjust(0, 0.5, 0, -0.5);
    painter->setPen(QPen(tsDelegate()->lineNumbersViewBackgroundColorForLayoutMarker(this, marker), m_borderLineWidth));
    // A one-sided change always gets both edges. For a two-sided one the delegate decides edge by
    // edge, so the edge where the sides meet can be left out.
    const bool twoSided = TSTextLayoutMarkerIsChange(marker);
    if (!twoSided || tsDelegate()->lineNumbersViewShouldDrawBorder(this, TSTextLayoutMarkerEdgeTop, marker))
        painter->drawLine(frame.topLeft(), frame.topRight());
    if (!twoSided || tsDelegate()->lineNumbersViewShouldDrawBorder(this, TSTextLayoutMarkerEdgeBottom, marker))
        painter->drawLine(frame.bottomRight(), frame.bottomLeft());
    const double middle = width() / 2.0;
    painter->setPen(QPen(tsDelegate()->lineNumbersViewBorderColorForLayoutMarker(this, marker), MiddleLineWidth));
    // Uses the rect without the inset, so the middle line spans the full height of the rows.
    painter->drawLine(QPointF(middle, rect.top()), QPointF(middle, rect.bottom()));
}

void TSUnifiedLineNumbersView::_drawIndicatorInRect(QPainter *painter, const QRectF &rect,
                                                    const TSTextLayoutMarker &marker,
                                                    const VLTextAttributes &attributes, bool layoutMarkerIsSelected)
{
    const TSTextStack &stack = VLComparisonIndexIsA(marker.comparisonIndex()) ? m_indicatorStackA : m_indicatorStackB;
    // In the selected pair the indicator takes the number's attributes, so both look alike;
    // elsewhere it keeps its own.
    const VLTextAttributes chosen = layoutMarkerIsSelected ? attributes : m_ABIndicatorAttributes;
    stack.drawAttributedString(painter, indicatorStringForLayoutMarker(marker), chosen,
                               rect.translated(IndicatorOffset, baselineOffset()));
}

void TSUnifiedLineNumbersView::drawLineNumber(QPainter *painter, VLInteger number, VLRange range, const QRectF &rect,
                                              const VLTextAttributes &attributes)
{
    if (!showsNumberForLine(number))
        return;
    TSUnifiedLineNumbersViewDatasource *source = unifiedDatasource();
    // The datasource counts unified lines, which are one behind the number passed in.
    const TSTextLayoutMarker::Pointer marker
        = source ? source->lineNumbersViewLayoutMarkerForUnifiedLineNumber(this, number - 1) : nullptr;
    // Without a marker the row has no side, so the unified number is drawn once, across the rect
    // given.
    if (!marker) {
        TSTextLineNumbersView::drawLineNumber(painter, number - 1, range, rect, attributes);
        return;
    }
    const bool selected = isInSelectedPair(*marker);
    const VLTextAttributes chosen = numberAttributesForLayoutMarker(*marker, attributes);
    const QString own = marker->comparisonIndex();
    const QString other = own == VLComparisonIndexAKey ? VLComparisonIndexBKey : VLComparisonIndexAKey;
    const auto inColumn = [&rect, this](const QString &side) {
        const QRectF column = boundsForNumbersWithComparisonIndex(side, true);
        return QRectF(column.x(), rect.y(), column.width(), rect.height());
    };
    const VLInteger ownNumber = lineNumberForUnifiedLineNumber(number, *marker);
    // An unchanged row belongs to both sides. The sibling marker gives the other side's number,
    // and without one the own number is repeated. The marker may be of either side, so the two are
    // swapped as needed to keep A on the left.
    if (marker->type() == TSTextLayoutMarkerTypeEquality) {
        const auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(marker->sibling());
        const VLInteger otherNumber = sibling ? lineNumberForUnifiedLineNumber(number, *sibling) : ownNumber;
        TSTextLineNumbersView::drawLineNumber(painter, own == VLComparisonIndexAKey ? ownNumber : otherNumber, range,
                                              inColumn(VLComparisonIndexAKey), chosen);
        TSTextLineNumbersView::drawLineNumber(painter, own == VLComparisonIndexAKey ? otherNumber : ownNumber, range,
                                              inColumn(VLComparisonIndexBKey), chosen);
        return;
    }
    // The other side's column beside a one-sided line, marker area included.
    QRectF gap = _adjustLayoutRect(markerRectInColumn(marker, other, true), *marker);
    // The hook adjusts the column without its marker area, which is added back here. The rect
    // covers all the rows of the marker, not just this line.
    gap.setWidth(gap.width() + markerWidth() + rightAlignmentMargin());
    _drawBlockSeparatorBackgroundInRect(painter, gap, *marker);

    const QRectF ownColumn = inColumn(own);
    TSTextLineNumbersView::drawLineNumber(painter, ownNumber, range, ownColumn, chosen);
    if (_shouldDrawIndicatorForLineNumber(ownNumber, *marker))
        _drawIndicatorInRect(painter, ownColumn, *marker, chosen, selected);
    // The mark goes in the strip to the right of the number, which the column rect left free.
    drawMarkForLayoutMarker(painter, *marker, range, QRectF(ownColumn.right(), rect.y(), markerWidth(), rect.height()));
}

// Draws nothing, so the extra line fragment has no number in either column.
void TSUnifiedLineNumbersView::drawLineNumberInExtraLineFragmentRect(QPainter *, VLInteger, bool)
{
}
