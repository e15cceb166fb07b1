/*
 * Chooses which line numbers a text pane's gutter draws, and with which attributes. The data
 * source supplies the folded lines, the change markers and the selected pair; the delegate
 * supplies geometry, marks and mark colours, and the methods check for either being null. The base
 * class keeps the plain and the selected-line attributes, while this class adds two sets for lines
 * of the selected change, which start as copies and have to follow each font change. Line indexes,
 * including the folded ones, count from 0, but the numbers handed to the drawing calls count from
 * 1.
 */
#include "TSTextLineNumbersView.h"

#include "TSTextLayoutMarkerPair.h"
#include "TSTextLineNumbersViewDatasource.h"
#include "TSTextLineNumbersViewDelegate.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QMouseEvent>

#include <algorithm>

// The shadow of gutter numbers, kept with their attributes for drawing code
// that renders shadows.
static const QString kShadowAttributeName = QStringLiteral("NSShadow");

static void applyValue(const QVariant &value, const QString &key, VLTextAttributes &attributes)
{
    // A QVariant holding an invalid QColor is itself valid, so the colour needs its own test.
    // Skipping the insert keeps the attribute's former value when a theme leaves the key out.
    if (value.isValid() && !(value.canConvert<QColor>() && !value.value<QColor>().isValid()))
        attributes.insert(key, value);
}

static bool indexSetContains(const VLCharacterIndexSet &set, VLInteger index)
{
    // Needs ranges sorted by location and not overlapping: then only the last range starting at or
    // before the index can hold it. With {2,3} and {10,1}, index 4 finds {2,3}, which ends at 5,
    // so it is contained; index 5 is not.
    const auto after = std::ranges::upper_bound(set, index, {}, &VLRange::location);
    return after != set.begin() && index < std::prev(after)->end();
}

static bool sharesCharacters(VLRange a, VLRange b)
{
    // Ends are exclusive, so ranges that only touch share nothing: for {0,5} and {5,3} the second
    // test is 5 < 5.
    return a.location < b.end() && b.location < a.end();
}

TSTextLineNumbersView::TSTextLineNumbersView(QWidget *parent)
    : VLLineNumbersView(parent)
    , m_selectedLayoutMarkerLineNumberAttributes(lineNumbersAttributes())
    , m_highlightedSelectedLayoutMarkerLineNumberAttributes(selectedLineNumbersAttributes())
{
}

void TSTextLineNumbersView::setDatasource(TSTextLineNumbersViewDatasource *datasource)
{
    if (datasource == m_datasource)
        return;
    m_datasource = datasource;
    // The index is read once, as the source is attached, so the source must know it by then.
    if (datasource && datasource->comparisonIndexForLineNumbersView(this) == QLatin1String("Merged"))
        setShowMarkers(false);
}

void TSTextLineNumbersView::setFont(const QFont &textFont)
{
    VLLineNumbersView::setFont(textFont);
    // font() is read back after the base call, so both sets get the font the base class holds
    // rather than the text font passed in.
    m_selectedLayoutMarkerLineNumberAttributes.insert(VLFontAttributeName, font());
    m_highlightedSelectedLayoutMarkerLineNumberAttributes.insert(VLFontAttributeName, font());
}

void TSTextLineNumbersView::applyTheme(const TSLineNumbersViewTheme &theme)
{
    VLTextAttributes numbers = lineNumbersAttributes();
    applyValue(theme.lineNumberTextColor, VLForegroundColorAttributeName, numbers);
    applyValue(theme.lineNumberShadow, kShadowAttributeName, numbers);
    setLineNumbersAttributes(numbers);
    VLTextAttributes selected = selectedLineNumbersAttributes();
    applyValue(theme.highlightedLineNumberTextColor, VLForegroundColorAttributeName, selected);
    applyValue(theme.highlightedLineNumberShadow, kShadowAttributeName, selected);
    setSelectedLineNumbersAttributes(selected);
    // These two sets are members edited in place, so the font stored in them by setFont() survives
    // a theme change.
    applyValue(theme.selectedLineNumberTextColor, VLForegroundColorAttributeName,
               m_selectedLayoutMarkerLineNumberAttributes);
    applyValue(theme.selectedLineNumberShadow, kShadowAttributeName, m_selectedLayoutMarkerLineNumberAttributes);
    applyValue(theme.selectedHighlightedLineNumberTextColor, VLForegroundColorAttributeName,
               m_highlightedSelectedLayoutMarkerLineNumberAttributes);
    applyValue(theme.selectedHighlightedLineNumberShadow, kShadowAttributeName,
               m_highlightedSelectedLayoutMarkerLineNumberAttributes);
    // Unlike the number colours, these are passed on even when invalid.
    styleManager().setBackgroundColor(theme.backgroundColor);
    styleManager().setBorderColor(theme.borderColor);
}

QRectF TSTextLineNumbersView::convertRectFromTextView(const QRectF &rect, const VLTextView *textView) const
{
    if (!textView)
        return {};
    // Subtracting the scroll offset turns document into widget coordinates: a top of 500 with 480
    // scrolled away becomes 20. Going through global coordinates then allows for the gutter and
    // text view having different origins; x and width are replaced by the gutter's own.
    const QPointF inTextView = rect.topLeft() - textView->visibleRect().topLeft();
    const QPointF inGutter = mapFromGlobal(textView->mapToGlobal(inTextView));
    return QRectF(0, inGutter.y(), width(), rect.height());
}

QList<TSTextLayoutMarker::Pointer> TSTextLineNumbersView::visibleInequalityLayoutMarkers() const
{
    if (!m_datasource || !textView())
        return {};
    return m_datasource->lineNumbersViewTextLayoutMarkersOfType(
        const_cast<TSTextLineNumbersView *>(this), TSTextLayoutMarkerTypeChange, textView()->visibleCharactersRange());
}

QRectF TSTextLineNumbersView::lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker::Pointer &marker) const
{
    if (!m_tsDelegate)
        return {};
    // The rectangle comes back in the delegate's coordinates and is not converted to the gutter's
    // here.
    return m_tsDelegate->lineNumbersViewLineFragmentUnionRectForLayoutMarker(const_cast<TSTextLineNumbersView *>(this),
                                                                             marker);
}

void TSTextLineNumbersView::drawLineNumbersInRect(QPainter *painter, const QRectF &)
{
    VLTextView *view = textView();
    if (!view || !view->textStorage())
        return;
    const VLCharacterIndexSet collapsed
        = m_datasource ? m_datasource->collapsedLinesForLineNumbersView(this) : VLCharacterIndexSet();
    const VLRange visible = view->visibleCharactersRange();
    const VLLineRangeTable &lines = view->textStorage()->lineRanges();
    const auto lineCount = VLInteger(lines.size());
    // The binary search relies on line ends ascending. With lines {0,1}, {1,10}, {11,10}, {21,10}
    // and visible characters {11,12}, it stops at index 2; the loop below counts 2 lines, so
    // numbers 3 and 4 are drawn and the extra line gets 5.
    const auto firstCandidate
        = std::ranges::partition_point(lines, [&visible](VLRange line) { return line.end() <= visible.location; });
    VLInteger first = 0;
    if (firstCandidate != lines.end() && sharesCharacters(*firstCandidate, visible))
        first = VLInteger(firstCandidate - lines.begin());
    VLInteger count = 0;
    while (first + count < lineCount && sharesCharacters(lines[std::size_t(first + count)], visible))
        ++count;

    const bool selectedAllowed = canDrawLineNumbersAsSelected();
    const std::vector<VLRange> selection = view->selectedRanges();
    for (VLInteger index = first; index < first + count; ++index) {
        if (indexSetContains(collapsed, index))
            continue;
        const VLRange line = lines[std::size_t(index)];
        // The first test catches a caret or a selection starting in the line, the second a
        // selection reaching in from above. For line {10,5}, caret {12,0} counts, but caret {15,0}
        // belongs to the next line and selection {5,5} ends just before this one.
        const bool selected = selectedAllowed && std::ranges::any_of(selection, [line](VLRange s) {
                                  return (line.location <= s.location && s.location < line.end())
                                      || (s.location <= line.location && line.location < s.end());
                              });
        drawLineNumber(painter, index + 1, line, selected);
    }
    bool extraSelected = false;
    // The window's focus widget stays the view while the window is inactive, so the extra line
    // keeps its highlight then.
    if (view->window()->focusWidget() == view) {
        const VLRange selected = view->selectedRange();
        extraSelected = selected.length == 0 && selected.location == view->textStorage()->length();
    }
    drawLineNumberInExtraLineFragmentRect(painter, first + count + 1, extraSelected);
}

bool TSTextLineNumbersView::showsNumberForLine(VLInteger lineNumber) const
{
    const VLTextStorage *storage = textView() ? textView()->textStorage() : nullptr;
    if (!storage || lineNumber <= 1 || lineNumber > storage->numberOfLines())
        return false;
    const VLRange last = storage->lineRanges().back();
    // True when the last line is a single character: with length 21, a last line {20,1} hides its
    // number, while {15,6} shows it. The check above has already ruled out texts of fewer than two
    // lines.
    const bool trailingBreakAlone = last.location + 1 == storage->length();
    return lineNumber < storage->numberOfLines() || !trailingBreakAlone;
}

bool TSTextLineNumbersView::isInSelectedPair(const TSTextLayoutMarker &marker) const
{
    auto *self = const_cast<TSTextLineNumbersView *>(this);
    const TSTextLayoutMarkerPair::Pointer selected
        = m_datasource ? m_datasource->selectedLayoutMarkerPairForLineNumbersView(self) : nullptr;
    return selected && marker.isContainedByPairOrTriplet(*selected);
}

VLTextAttributes TSTextLineNumbersView::numberAttributesForLayoutMarker(const TSTextLayoutMarker &marker,
                                                                        const VLTextAttributes &attributes) const
{
    if (!isInSelectedPair(marker))
        return attributes;
    // The sets are compared by value, so a caller must pass the selected-line attributes
    // unaltered; one added key would select the plain variant.
    return attributes == selectedLineNumbersAttributes() ? m_highlightedSelectedLayoutMarkerLineNumberAttributes
                                                         : m_selectedLayoutMarkerLineNumberAttributes;
}

void TSTextLineNumbersView::drawMarkForLayoutMarker(QPainter *painter, const TSTextLayoutMarker &marker, VLRange range,
                                                    const QRectF &rect)
{
    if (!m_tsDelegate)
        return;
    const QString mark = m_tsDelegate->lineNumbersViewMarkerCharacterForLayoutMarker(this, marker);
    if (mark.isEmpty())
        return;
    // The colour goes into a local copy, so one marker's colour does not carry over to the next.
    VLTextAttributes attributes = markerAttributes();
    attributes.insert(VLForegroundColorAttributeName,
                      m_tsDelegate->lineNumbersViewMarkerColorForLayoutMarker(this, marker));
    drawMarkerString(painter, mark, range, rect, attributes);
}

void TSTextLineNumbersView::mousePressEvent(QMouseEvent *event)
{
    // The delegate hears of the press first, so any selection it changes is in place when the base
    // class handles the event.
    if (m_tsDelegate)
        m_tsDelegate->lineNumbersViewMouseDown(this, event);
    VLLineNumbersView::mousePressEvent(event);
}
