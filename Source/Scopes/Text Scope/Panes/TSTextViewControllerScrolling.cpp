// Where a pane puts a change it scrolls to, and how the change selection
// follows the user's own scrolling.

#include "TSTextViewController.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLClipView.h"
#include "VLComparisonIndex.h"
#include "VLKVOContext.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

// Integral as the platform makes rectangles integral: the smallest whole-point rectangle that holds it.
QRectF integralRect(const QRectF &rect)
{
    // The width comes from the rounded edges, not from rounding the width itself: 0.4 to 10.2
    // becomes 0 to 11.
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

constexpr unsigned kScrollingUp = VLClipView::ScrollDirectionUp;
constexpr unsigned kScrollingDown = VLClipView::ScrollDirectionDown;
constexpr unsigned kNotScrolling = VLClipView::ScrollDirectionNone;

} // namespace

// The band is 30% of the height, centred a quarter of the way down, so it covers 10% to 40%. For a
// height of 800 it runs from 80 to 320, with its centre at 200.
QRectF TSTextViewController::readingBandForBounds(const QRectF &bounds)
{
    const double height = 0.3 * bounds.height();
    return integralRect(QRectF(bounds.x(), bounds.y() + 0.25 * bounds.height() - 0.5 * height, bounds.width(), height));
}

// A strip 14 points high, two sevenths of the way down: for a visible height of 700 at the top of
// the text it runs from 200 to 214. updateSelectionInResponseToScroll looks for changes under it.
QRectF TSTextViewController::readingLineForVisibleRect(const QRectF &visible)
{
    return integralRect(QRectF(visible.x(), visible.y() + visible.height() / 3.5, visible.width(), 14));
}

void TSTextViewController::scrollTextViewToLayoutMarker(const TSTextLayoutMarker::Pointer &marker)
{
    if (!marker || !textView())
        return;
    // The selector is a pointer to a member function that picks which of the marker's ranges
    // belongs to this pane.
    const VLRange range = ((*marker).*layoutMarkerRangeSelector())();
    if (range.isNotFound())
        return;
    scrollTextViewToCharacterIndex(range.location);
}

void TSTextViewController::scrollTextViewToCharacterIndex(VLInteger index)
{
    VLTextView *text = textView();
    // An index equal to the length is allowed and stands for the end of the text.
    if (!text || index > text->textStorage()->length())
        return;
    scrollTextViewToLayoutRect(text->layoutManager()->lineFragmentRectForCharacterIndex(index));
}

void TSTextViewController::scrollTextViewToLineNumber(qulonglong lineNumber)
{
    if (!textView())
        return;
    const VLLineRangeTable &lines = textView()->textStorage()->lineRanges();
    // Line 0 is the padding line before the text's first.
    if (lines.size() < 2)
        return;
    scrollTextViewToCharacterIndex(
        lines[std::size_t(std::clamp<qulonglong>(lineNumber, 1, lines.size() - 1))].location);
}

void TSTextViewController::scrollTextViewToLayoutRect(const QRectF &rect)
{
    VLTextView *text = textView();
    if (rect.isNull() || !text || !isViewLoaded())
        return;
    const QRectF band = readingBandForBounds(QRectF(QPointF(0, 0), QSizeF(view()->size())));
    const double clipX = scrollView() ? scrollView()->contentView()->boundsOrigin().x() : 0;
    // Puts the top of the rect at the band's centre: in a view 800 high, a line at y 1000 gives a
    // target of 800, which leaves it 200 below the top. Adding the clip view's x keeps the
    // horizontal position for a rect that starts at the padding.
    const QPointF target(rect.x() + clipX - text->textContainer()->lineFragmentPadding(),
                         rect.y() - (band.y() + band.height() / 2));
    // The lines the scroll brings into view are laid out before it shows them.
    const double visibleHeight = scrollView() ? scrollView()->contentView()->height() : text->visibleRect().height();
    text->layoutManager()->ensureLayoutForRect(QRectF(target, QSizeF(text->frameSize().width(), visibleHeight)));
    scrollTextViewToPoint(target);
    if (VLLineNumbersView *gutter = lineNumbersView())
        gutter->update();
}

// A pane showing one side uses that side's marker. The last two cases serve a pane that is neither
// A, B nor merged, where the kind of change and the direction decide. The result may be null.
TSTextLayoutMarker::Pointer TSTextViewController::bestLayoutMarkerForMarkerPair(const TSTextLayoutMarkerPair &pair,
                                                                                unsigned scrollDirection) const
{
    const QString side = comparisonIndex();
    if (VLComparisonIndexIsA(side))
        return pair.markerA();
    if (VLComparisonIndexIsB(side))
        return pair.markerB();
    if (VLComparisonIndexIsMerged(side)) {
        // The merged marker is reached through marker A's triplet. A pair without one gives null,
        // which _layoutMarkerIsVisible counts as not visible.
        const auto triplet = std::static_pointer_cast<TSTextLayoutMarkerTriplet>(pair.rawMarkerA().triplet());
        return triplet ? triplet->markerMerged() : nullptr;
    }
    if (TSTextLayoutMarkerPairIsChange(pair))
        return scrollDirection == kScrollingDown ? pair.markerA() : pair.markerB();
    // A deletion is located by its A marker, and what is left by its B marker.
    return TSTextLayoutMarkerPairIsDelete(pair) ? pair.markerA() : pair.markerB();
}

// Asks for the keys held at this moment, because scrolling brings no key event to read them from.
// Holding Alt lifts the limit to conflicts in a three-way scope.
static bool alternateKeyDown()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
}

TSTextLayoutMarkerPair::Pointer
TSTextViewController::_nextLayoutMarkerPairForScrollDirection(unsigned scrollDirection) const
{
    const TSTextLayoutMarkerPair::Pointer selected = selectedLayoutMarkerPair();
    if (!selected || !m_changeSelectionController)
        return nullptr;
    const QVariantList &changes = m_changeSelectionController->arrangedObjects();
    const qsizetype at = changes.indexOf(QVariant::fromValue(selected));
    // The selected pair may be absent from the list, and then it has no neighbour.
    if (at < 0)
        return nullptr;
    // Anything but down steps backward. updateSelectionInResponseToScroll returns before calling
    // this when there is no direction.
    const qsizetype step = scrollDirection == kScrollingDown ? 1 : -1;
    const bool conflictsOnly = is3UpScope() && !alternateKeyDown();
    // Does not wrap at either end. Going down from entry 4 with conflicts only, a plain change at
    // 5 is passed over for a conflict at 6.
    for (qsizetype index = at + step; index >= 0 && index < changes.size(); index += step) {
        const auto pair = changes.at(index).value<TSTextLayoutMarkerPair::Pointer>();
        if (conflictsOnly && !TSTextLayoutMarkerIsConflict(pair->rawMarkerA()))
            continue;
        return pair;
    }
    return nullptr;
}

// The rect is filled in even when the marker turns out not to be visible, but is left untouched
// when there is no marker or text view.
bool TSTextViewController::_layoutMarkerIsVisible(const TSTextLayoutMarker::Pointer &marker,
                                                  QRectF *layoutRectInTextView)
{
    if (!marker || !textView())
        return false;
    // The text container lies at the view's origin.
    const QRectF rect = lineFragmentRectUnionForLayoutMarker(marker);
    if (layoutRectInTextView)
        *layoutRectInTextView = rect;
    return !rect.isNull() && rect.intersects(textView()->visibleRectAdjustedForScrollers());
}

// Moves the selection along as the user scrolls. A visible selected change stays until the reading
// line passes it. One that is out of sight gives way to its neighbour in the scroll direction if
// that is visible, and otherwise to the first change under the reading line.
void TSTextViewController::updateSelectionInResponseToScroll()
{
    VLTextView *text = textView();
    if (!text || !scrollView() || !m_changeSelectionController || !m_layoutMarkerController)
        return;
    const unsigned direction = scrollView()->scrollDirectionY();
    const bool conflictsOnly = is3UpScope() && !alternateKeyDown();
    if (text->textStorage()->length() == 0)
        return;
    const QRectF probe = readingLineForVisibleRect(text->visibleRectAdjustedForScrollers());
    const double readingLineBottom = probe.bottom();
    const VLRange underReadingLine = text->layoutManager()->characterRangeForRect(probe, true);
    // The lookup needs one definite side, so a unified pane or one without an index uses A.
    const QString side = comparisonIndex().isEmpty() || VLComparisonIndexIsUnified(comparisonIndex())
        ? VLComparisonIndexAKey
        : comparisonIndex();
    QList<TSTextLayoutMarker::Pointer> candidates = m_layoutMarkerController->layoutMarkersWithType(
        TSTextLayoutMarkerTypeChange, underReadingLine, side, layoutMarkerRangeSelector());
    // The same limit as in _nextLayoutMarkerPairForScrollDirection, so both ways of choosing agree
    // on which changes count.
    if (conflictsOnly)
        candidates.removeIf(
            [](const TSTextLayoutMarker::Pointer &marker) { return !TSTextLayoutMarkerIsConflict(*marker); });
    if (direction == kNotScrolling)
        return;

    TSTextLayoutMarkerPair::Pointer next;
    if (const TSTextLayoutMarkerPair::Pointer selected = selectedLayoutMarkerPair()) {
        QRectF rect;
        // With the reading line's bottom at 1214 and scrolling down, a change starting at 1300
        // stays selected, while one starting at 1200 has been passed and the candidates decide.
        if (_layoutMarkerIsVisible(bestLayoutMarkerForMarkerPair(*selected, direction), &rect)) {
            // The selection stays while it has not yet passed the reading line.
            if ((direction == kScrollingUp && rect.top() < readingLineBottom)
                || (direction == kScrollingDown && rect.top() > readingLineBottom))
                return;
        } else {
            // With no further change in this direction the selection stays, even though it is out
            // of sight.
            const TSTextLayoutMarkerPair::Pointer neighbour = _nextLayoutMarkerPairForScrollDirection(direction);
            if (!neighbour)
                return;
            if (_layoutMarkerIsVisible(bestLayoutMarkerForMarkerPair(*neighbour, direction)))
                next = neighbour;
        }
    }
    // This also holds when a visible neighbour was found: the selection moves only while some
    // change lies under the reading line.
    if (candidates.isEmpty())
        return;
    if (!next)
        next = std::static_pointer_cast<TSTextLayoutMarkerPair>(candidates.first()->pair());
    // The change type is set before the selection and the transaction ends after it, so code
    // reacting to the new selection within the call can read how it came about.
    VLKVOContext::beginTransaction();
    VLKVOContext::setValueInCurrentContext(QStringLiteral("mouseEventInLineNumbersView"),
                                           QStringLiteral("selectionChangeType"));
    m_changeSelectionController->setSelectedObjects({QVariant::fromValue(next)});
    VLKVOContext::endTransaction();
}
