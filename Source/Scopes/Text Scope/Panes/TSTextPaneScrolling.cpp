/*
 * Moves the text so that a change, character or line comes to rest about a quarter of the way down
 * the pane and, the other way round, picks the selected change from where the user has scrolled.
 * The scroll methods narrow their target down to a layout rectangle and end in scrollToLayoutRect.
 * Selection follows a reading line less than a third of the way down the visible text: a selected
 * change that has passed it gives way to the first change found on that line, and one out of sight
 * to a visible neighbour if possible.
 */
#include "TSTextPaneScrolling.h"

#include "TSArrayController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextPaneChangeSelection.h"
#include "TSTextViewController.h"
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
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    // The edges are rounded, not the size: x 10.2 with width 3.1 ends at 13.3, so it becomes 10 to
    // 14, width 4.
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

constexpr unsigned kScrollingUp = VLClipView::ScrollDirectionUp;
constexpr unsigned kScrollingDown = VLClipView::ScrollDirectionDown;
constexpr unsigned kNotScrolling = VLClipView::ScrollDirectionNone;

} // namespace

TSTextPaneScrolling::TSTextPaneScrolling(TSTextViewController &pane)
    : m_pane(pane)
{
}

QRectF TSTextPaneScrolling::readingBandForBounds(const QRectF &bounds)
{
    // The band is centred a quarter of the way down: bounds 800 high from 0 give a height of 240
    // and a top of 200 - 120 = 80, so it runs from 80 to 320.
    const double height = 0.3 * bounds.height();
    return integralRect(QRectF(bounds.x(), bounds.y() + 0.25 * bounds.height() - 0.5 * height, bounds.width(), height));
}

QRectF TSTextPaneScrolling::readingLineForVisibleRect(const QRectF &visible)
{
    // For 700 visible points from 0 the strip lies at 200 to 214; its lower edge is what the
    // selected change is compared with.
    return integralRect(QRectF(visible.x(), visible.y() + visible.height() / 3.5, visible.width(), 14));
}

void TSTextPaneScrolling::scrollToLayoutMarker(const TSTextLayoutMarker::Pointer &marker)
{
    if (!marker || !m_pane.textView())
        return;
    const VLRange range = ((*marker).*m_pane.layoutMarkerRangeSelector())();
    if (range.isNotFound())
        return;
    scrollToCharacterIndex(range.location);
}

void TSTextPaneScrolling::scrollToCharacterIndex(VLInteger index)
{
    VLTextView *text = m_pane.textView();
    // An index equal to the length is let through, so the end of the text can be scrolled to.
    if (!text || index > text->textStorage()->length())
        return;
    scrollToLayoutRect(text->layoutManager()->lineFragmentRectForCharacterIndex(index));
}

void TSTextPaneScrolling::scrollToLineNumber(qulonglong lineNumber)
{
    if (!m_pane.textView())
        return;
    const VLLineRangeTable &lines = m_pane.textView()->textStorage()->lineRanges();
    // Line 0 is the padding line before the text's first.
    if (lines.size() < 2)
        return;
    // Numbers out of range go to the nearest real line: with four entries, 0 becomes 1 and 10
    // becomes 3.
    scrollToCharacterIndex(lines[std::size_t(std::clamp<qulonglong>(lineNumber, 1, lines.size() - 1))].location);
}

void TSTextPaneScrolling::scrollToLayoutRect(const QRectF &rect)
{
    VLTextView *text = m_pane.textView();
    if (rect.isNull() || !text || !m_pane.isViewLoaded())
        return;
    const QRectF band = readingBandForBounds(QRectF(QPointF(0, 0), QSizeF(m_pane.view()->size())));
    const double clipX = m_pane.scrollView() ? m_pane.scrollView()->contentView()->boundsOrigin().x() : 0;
    // Puts the rectangle's top at the band's centre: in a pane 800 high, a rectangle at y 1000
    // gives a target of 1000 - 200 = 800. For a rectangle that starts at the container's padding,
    // x comes out as the clip view's present offset, so the text does not move sideways.
    const QPointF target(rect.x() + clipX - text->textContainer()->lineFragmentPadding(),
                         rect.y() - (band.y() + band.height() / 2));
    // The lines the scroll brings into view are laid out before it shows them.
    const double visibleHeight
        = m_pane.scrollView() ? m_pane.scrollView()->contentView()->height() : text->visibleRect().height();
    text->layoutManager()->ensureLayoutForRect(QRectF(target, QSizeF(text->frameSize().width(), visibleHeight)));
    m_pane.scrollTextViewToPoint(target);
    if (VLLineNumbersView *gutter = m_pane.lineNumbersView())
        gutter->update();
}

TSTextLayoutMarker::Pointer TSTextPaneScrolling::bestLayoutMarkerForMarkerPair(const TSTextLayoutMarkerPair &pair,
                                                                               unsigned scrollDirection) const
{
    const QString side = m_pane.comparisonIndex();
    if (VLComparisonIndexIsA(side))
        return pair.markerA();
    if (VLComparisonIndexIsB(side))
        return pair.markerB();
    if (VLComparisonIndexIsMerged(side)) {
        const auto triplet = std::static_pointer_cast<TSTextLayoutMarkerTriplet>(pair.rawMarkerA().triplet());
        return triplet ? triplet->markerMerged() : nullptr;
    }
    // With both sides in one text, the marker to track for a change depends on the direction: A
    // when scrolling down, B otherwise. A delete is tracked by its A marker and an insert by its B
    // marker.
    if (TSTextLayoutMarkerPairIsChange(pair))
        return scrollDirection == kScrollingDown ? pair.markerA() : pair.markerB();
    return TSTextLayoutMarkerPairIsDelete(pair) ? pair.markerA() : pair.markerB();
}

static bool alternateKeyDown()
{
    // Asks for the keys as they are now, since the state Qt keeps from the last event may be stale
    // during a scroll.
    return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
}

TSTextLayoutMarkerPair::Pointer
TSTextPaneScrolling::nextLayoutMarkerPairForScrollDirection(unsigned scrollDirection) const
{
    const TSTextLayoutMarkerPair::Pointer selected = m_pane.changeSelection().selectedLayoutMarkerPair();
    if (!selected || !m_pane.changeSelectionController())
        return nullptr;
    const QVariantList &changes = m_pane.changeSelectionController()->arrangedObjects();
    const qsizetype at = changes.indexOf(QVariant::fromValue(selected));
    if (at < 0)
        return nullptr;
    // Anything but down steps backwards, so the direction must not be none here.
    const qsizetype step = scrollDirection == kScrollingDown ? 1 : -1;
    const bool conflictsOnly = m_pane.is3UpScope() && !alternateKeyDown();
    for (qsizetype index = at + step; index >= 0 && index < changes.size(); index += step) {
        const auto pair = changes.at(index).value<TSTextLayoutMarkerPair::Pointer>();
        // With conflicts at 1 and 3 and a plain change at 2, scrolling down from 1 skips 2 and
        // gives 3; with Alt held it gives 2.
        if (conflictsOnly && !TSTextLayoutMarkerIsConflict(pair->rawMarkerA()))
            continue;
        return pair;
    }
    return nullptr;
}

bool TSTextPaneScrolling::layoutMarkerIsVisible(const TSTextLayoutMarker::Pointer &marker, QRectF *layoutRectInTextView)
{
    if (!marker || !m_pane.textView())
        return false;
    // The text container lies at the view's origin.
    const QRectF rect = m_pane.lineFragmentRectUnionForLayoutMarker(marker);
    // Handed out even when the answer is no, but left untouched for a null marker.
    if (layoutRectInTextView)
        *layoutRectInTextView = rect;
    return !rect.isNull() && rect.intersects(m_pane.textView()->visibleRectAdjustedForScrollers());
}

void TSTextPaneScrolling::updateSelectionInResponseToScroll()
{
    VLTextView *text = m_pane.textView();
    if (!text || !m_pane.scrollView() || !m_pane.changeSelectionController() || !m_pane.layoutMarkerController())
        return;
    const unsigned direction = m_pane.scrollView()->scrollDirectionY();
    const bool conflictsOnly = m_pane.is3UpScope() && !alternateKeyDown();
    if (text->textStorage()->length() == 0)
        return;
    const QRectF probe = readingLineForVisibleRect(text->visibleRectAdjustedForScrollers());
    const double readingLineBottom = probe.bottom();
    const VLRange underReadingLine = text->layoutManager()->characterRangeForRect(probe, true);
    // The marker lookup is given a definite side, so the unified pane is asked as A.
    const QString side = m_pane.comparisonIndex().isEmpty() || VLComparisonIndexIsUnified(m_pane.comparisonIndex())
        ? VLComparisonIndexAKey
        : m_pane.comparisonIndex();
    QList<TSTextLayoutMarker::Pointer> candidates = m_pane.layoutMarkerController()->layoutMarkersWithType(
        TSTextLayoutMarkerTypeChange, underReadingLine, side, m_pane.layoutMarkerRangeSelector());
    if (conflictsOnly)
        candidates.removeIf(
            [](const TSTextLayoutMarker::Pointer &marker) { return !TSTextLayoutMarkerIsConflict(*marker); });
    if (direction == kNotScrolling)
        return;

    TSTextLayoutMarkerPair::Pointer next;
    if (const TSTextLayoutMarkerPair::Pointer selected = m_pane.changeSelection().selectedLayoutMarkerPair()) {
        QRectF rect;
        // With the reading line ending at 214, a visible selection stays while its top is above
        // 214 when scrolling up, or below 214 when scrolling down. A top at exactly 214 lets go in
        // both directions.
        if (layoutMarkerIsVisible(bestLayoutMarkerForMarkerPair(*selected, direction), &rect)) {
            // The selection stays while it has not yet passed the reading line.
            if ((direction == kScrollingUp && rect.top() < readingLineBottom)
                || (direction == kScrollingDown && rect.top() > readingLineBottom))
                return;
        } else {
            // The selection is out of sight, so its neighbour is tried first; if that is out of
            // sight too, next stays null and the reading line decides. At the end of the list the
            // selection stays.
            const TSTextLayoutMarkerPair::Pointer neighbour = nextLayoutMarkerPairForScrollDirection(direction);
            if (!neighbour)
                return;
            if (layoutMarkerIsVisible(bestLayoutMarkerForMarkerPair(*neighbour, direction)))
                next = neighbour;
        }
    }
    // Applies even when a neighbour was chosen: with no change on the reading line the selection
    // does not move.
    if (candidates.isEmpty())
        return;
    if (!next)
        next = std::static_pointer_cast<TSTextLayoutMarkerPair>(candidates.first()->pair());
    VLKVOContext::beginTransaction();
    VLKVOContext::setValueInCurrentContext(QStringLiteral("mouseEventInLineNumbersView"),
                                           QStringLiteral("selectionChangeType"));
    // The change type is set within the transaction and before the selection, so that it is in
    // place when setSelectedObjects takes effect.
    m_pane.changeSelectionController()->setSelectedObjects({QVariant::fromValue(next)});
    VLKVOContext::endTransaction();
}
