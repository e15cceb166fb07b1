/*
 * Measures markers and edits by asking the layout manager of the text view that textViewForItem
 * names. For markers, an inner step returns the rectangle in text-container coordinates, and the
 * public methods move it into the text view, widen it and correct its height. For edits, the range
 * is first moved to where the text now stands, then clipped, and the resulting rectangles are kept
 * in a member that the next call overwrites. Three range selectors decide which of an item's
 * ranges is read, so they must suit the text being shown.
 */
#include "TSTextLayoutController.h"

#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextViewController.h"
#include "VLStringEnumeration.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <stdexcept>

static std::logic_error layoutSubclassShouldImplement(const char *method)
{
    return std::logic_error(QStringLiteral("%1 is designed such that subclasses are required to implement %2")
                                .arg(QStringLiteral("TSTextLayoutController"), QString::fromLatin1(method))
                                .toStdString());
}

TSTextLayoutController::TSTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController, QObject *parent)
    : QObject(parent)
    , m_layoutMarkerController(layoutMarkerController)
{
}

TSTextLayoutController::~TSTextLayoutController() = default;

QList<TSTextViewController *> TSTextLayoutController::textViewControllers() const
{
    throw layoutSubclassShouldImplement("textViewControllers");
}

VLTextView *TSTextLayoutController::textViewForItem(const VLTextComparisonItem &) const
{
    throw layoutSubclassShouldImplement("textViewForItem:");
}

QRectF TSTextLayoutController::_lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker &marker,
                                                                     VLTextView *textView, VLRange *markerRange)
{
    return _lineFragmentRectUnionForRange((marker.*m_layoutMarkerRangeSelector)(), marker, textView, markerRange,
                                          false);
}

QRectF TSTextLayoutController::_lineFragmentRectUnionForRange(VLRange range, const TSTextLayoutMarker &marker,
                                                              VLTextView *textView, VLRange *markerRange,
                                                              bool withoutAdditionalLayout)
{
    // Written ahead of the early return, so a caller can tell an empty marker from one with text
    // even when nothing can be measured.
    if (markerRange)
        *markerRange = (marker.*m_layoutMarkerRangeSelector)();
    VLLayoutManager *layoutManager = textView ? textView->layoutManager() : nullptr;
    if (!layoutManager || !textView->textStorage())
        return {};
    const QRectF first
        = layoutManager->lineFragmentRectForCharacterIndex(range.location, nullptr, withoutAdditionalLayout);
    // The lines of the first and last characters are enough, since their union also covers the
    // lines between them. The end is exclusive: {10, 5} asks for characters 10 and 14.
    if (range.length > 0)
        return first
            | layoutManager->lineFragmentRectForCharacterIndex(range.end() - 1, nullptr, withoutAdditionalLayout);
    // An empty range at the last character, after a line that does not end
    // in a line break, stands on the line the caret gets after the text.
    const QString &string = textView->textStorage()->string();
    const auto length = VLInteger(string.size());
    // In a text of four characters, a line feed, "a", "b" and a line feed, an empty range at 3
    // follows "b" and gets the extra line. Were the character at 2 a line break, the range would
    // keep the line measured above.
    if (range.location >= 2 && range.location + 1 == length
        && !VLCharacterIsLineTerminator(string.at(qsizetype(range.location - 1)).unicode()))
        return layoutManager->extraLineFragmentRect();
    return first;
}

QRectF TSTextLayoutController::widenedToTextView(QRectF rect, VLTextView *textView) const
{
    if (!textView)
        return QRectF(0, 0, 0, rect.height());
    rect.translate(textView->textContainerOrigin());
    // QRectF::setX moves the left edge and leaves the right one, so the width has to be set after
    // it.
    rect.setX(0);
    rect.setWidth(textView->frameSize().width());
    return rect;
}

QRectF TSTextLayoutController::lineFragmentRectUnionForLayoutMarker(const TSTextLayoutMarker::Pointer &marker)
{
    if (!marker)
        return {};
    VLTextView *textView = textViewForItem(*marker);
    VLRange markerRange = (*marker.*m_layoutMarkerRangeSelector)();
    QRectF rect = textView
        ? widenedToTextView(_lineFragmentRectUnionForLayoutMarker(*marker, textView, &markerRange), textView)
        : QRectF();
    // Measuring an empty range gives the height of a whole line; the strip of 1 point replaces it.
    // The height is set even without a text view.
    if (markerRange.length == 0)
        rect.setHeight(1.0);
    return rect;
}

QRectF TSTextLayoutController::lineFragmentRectUnionForRange(VLRange range, const TSTextLayoutMarker::Pointer &marker,
                                                             bool withoutAdditionalLayout)
{
    if (!marker)
        return {};
    VLTextView *textView = textViewForItem(*marker);
    VLRange markerRange = (*marker.*m_layoutMarkerRangeSelector)();
    QRectF rect = textView
        ? widenedToTextView(
            _lineFragmentRectUnionForRange(range, *marker, textView, &markerRange, withoutAdditionalLayout), textView)
        : QRectF();
    // The marker's own range decides, not the one asked for: an empty range inside a marker with
    // text keeps its line height.
    if (markerRange.length == 0)
        rect.setHeight(1.0);
    else if (isOnePaneLayout())
        rect.setHeight(rect.height() + 1.0);
    return rect;
}

static bool rectsMeet(const QRectF &a, const QRectF &b)
{
    // Strict comparisons: a rectangle ending at 20 does not meet one starting at 20, so
    // neighbouring lines stay apart.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

std::span<const QRectF> TSTextLayoutController::characterRectArrayForEdit(const VLTextEdit &edit,
                                                                          bool adjustToFitLineFragment,
                                                                          std::optional<VLRange> within)
{
    // Cleared first, so an early return leaves no rectangles of the previous edit behind. Spans
    // handed out earlier stop being valid here.
    m_characterRects.clear();
    VLTextView *textView = textViewForItem(edit);
    auto *layoutManager = textView ? qobject_cast<TSTextLayoutManager *>(textView->layoutManager()) : nullptr;
    if (!layoutManager)
        return {};
    VLRange range = (edit.*m_editRangeSelector)();
    // Edits keep the ranges the comparison computed; markers follow typing
    // and merge choices, so the edit moves by its marker's shift.
    if (const TSTextLayoutMarker::Pointer marker = layoutManager->inequalityLayoutMarkerForTextEdit(edit)) {
        const bool unified = layoutManager->layoutMarkerRangeSelector() == &TSTextLayoutMarker::mergedUnifiedRange;
        // If the marker's range starts at 40 and its merged range at 52, the shift is 12 and an
        // edit at 45 is measured at 57. The arithmetic is signed because text removed earlier in
        // the document makes the shift negative.
        const std::int64_t shift = unified
            ? std::int64_t(marker->mergedUnifiedRange().location) - std::int64_t(marker->unifiedRange().location)
            : std::int64_t(marker->mergedRange().location) - std::int64_t(marker->range().location);
        range.location = VLInteger(std::max<std::int64_t>(0, std::int64_t(range.location) + shift));
    }
    // An edit {100, 50} within {120, 100} becomes {120, 30}. An empty edit is not clipped, as it
    // has no characters to overlap with.
    if (within && range.length > 0) {
        const VLInteger begin = std::max(range.location, within->location);
        const VLInteger end = std::min(range.end(), within->end());
        if (end <= begin)
            return {};
        range = {begin, end - begin};
    }
    m_characterRects = layoutManager->rectArrayForCharacterRange(range);
    if (!adjustToFitLineFragment || m_characterRects.empty())
        return m_characterRects;

    const VLRange lineRange = (edit.*m_editLineRangeSelector)();
    const QRectF firstLine = layoutManager->lineFragmentRectForCharacterIndex(lineRange.location);
    const QRectF lastLine = layoutManager->lineFragmentRectForCharacterIndex(lineRange.length > 0 ? lineRange.end() - 1
                                                                                                  : lineRange.location);
    // A spacing before the paragraph of 4 lifts the top by 3; a spacing of 0 or 1 leaves it in
    // place.
    const double lift = std::max(textView->paragraphSpacingBefore() - 1, 0.0);
    const double spacing = textView->paragraphSpacing();
    for (std::size_t i = 0; i < m_characterRects.size(); ++i) {
        QRectF &rect = m_characterRects[i];
        // The first rectangle grows at both ends, and the continue keeps an edit on a single line
        // from getting the spacing below a second time through the last-line test.
        if (i == 0 && rectsMeet(rect, firstLine)) {
            rect.adjust(0, -lift, 0, spacing);
            continue;
        }
        if (rectsMeet(rect, lastLine))
            rect.setHeight(rect.height() + spacing);
    }
    // Comes after the line tests, because the line rectangles are in container coordinates and
    // would no longer match shifted ones.
    for (QRectF &rect : m_characterRects)
        rect.translate(textView->textContainerOrigin());
    return m_characterRects;
}
