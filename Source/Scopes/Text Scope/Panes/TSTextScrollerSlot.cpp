/*
 * Marks a text's changes in its scroller slot in two steps: measuring turns the delegate's markers
 * into rectangles and kinds, and drawing fills them. setNeedsUpdate() only sets two flags and asks
 * for a redraw; drawRect() then fetches the markers if m_needsInequalityMarkers is set, or else
 * measures the known ones again if m_needsRectArrayUpdate is. A resize measures through the timer,
 * without fetching the markers. m_markerRectArray and m_markKinds share their index and are
 * replaced together.
 */
#include "TSTextScrollerSlot.h"

#include "TSTextLayoutMarkerPair.h"
#include "TSTextScopeTheme.h"
#include "TSTextScrollerSlotDelegate.h"
#include "TSThemeColors.h"
#include "VLTextView.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

// A frame change is followed by one recomputation once the frame settles.
static constexpr int kRecalculationDelayMilliseconds = 100;

TSTextScrollerSlot::TSTextScrollerSlot(QWidget *parent)
    : VLScrollerSlot(parent)
{
    m_delayedRecalculation.setSingleShot(true);
    m_delayedRecalculation.setInterval(kRecalculationDelayMilliseconds);
    connect(&m_delayedRecalculation, &QTimer::timeout, this, [this] { _recalculateMarkerRects(); });
}

void TSTextScrollerSlot::setInequalityMarkers(const QList<TSTextLayoutMarker::Pointer> &markers)
{
    if (markers != m_inequalityMarkers) {
        m_inequalityMarkers = markers;
        _recalculateMarkerRects();
        return;
    }
    // When only the layout has moved, drawRect() passes an equal list; the flag that
    // setNeedsUpdate() left set is what gets it measured again.
    if (m_needsRectArrayUpdate)
        _recalculateMarkerRects();
}

void TSTextScrollerSlot::setNeedsUpdate()
{
    m_needsRectArrayUpdate = true;
    m_needsInequalityMarkers = true;
    update();
}

void TSTextScrollerSlot::recalculateMarkerRectsDelayed(bool delayed)
{
    // Each call restarts the wait, so a run of resizes is measured once, 100 ms after the last,
    // and an immediate call cancels a pending one.
    m_delayedRecalculation.stop();
    if (delayed)
        m_delayedRecalculation.start();
    else
        _recalculateMarkerRects();
}

void TSTextScrollerSlot::resizeEvent(QResizeEvent *event)
{
    VLScrollerSlot::resizeEvent(event);
    if (isVisible())
        recalculateMarkerRectsDelayed(true);
}

void TSTextScrollerSlot::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        m_isDark = useDarkAppearance();
    VLScrollerSlot::changeEvent(event);
}

// Scales by the slot's height over the text's: with a text 2000 high and a slot 500 high, a change
// at 1000 with height 30 runs from 250 to 257.5 and is marked from 250 to 258.
QRectF TSTextScrollerSlot::_convertRectFromTextView(const QRectF &rect, VLTextView *textView) const
{
    const double textHeight = textView ? textView->frameSize().height() : 0;
    // Guards the divisions below; _recalculateMarkerRects() gives the flat rectangle a height.
    if (textHeight <= 0)
        return QRectF(0, 0, width() - 1, 0);
    const double top = rect.y() / textHeight * height();
    const double bottom = top + rect.height() / textHeight * height();
    // Integral outwards: the mark covers every pixel the change touches.
    return QRectF(0, std::floor(top), width() - 1, std::ceil(bottom) - std::floor(top));
}

static TSTextScrollerSlot::MarkKind markKindOf(const TSTextLayoutMarker &marker)
{
    using Kind = TSTextScrollerSlot::MarkKind;
    if (TSTextLayoutMarkerIsChange(marker))
        return Kind::Change;
    // One look-up of the pair answers both questions.
    const auto pair = TSTextLayoutMarkerPair::ofMarker(marker);
    if (pair && TSTextLayoutMarkerPairIsDelete(*pair))
        return Kind::Delete;
    if (pair && TSTextLayoutMarkerPairIsInsert(*pair))
        return Kind::Insert;
    return Kind::Other;
}

void TSTextScrollerSlot::_recalculateMarkerRects()
{
    std::vector<QRectF> rects;
    VLTextView *textView = m_delegate ? m_delegate->textViewForScrollerSlot(this) : nullptr;
    m_needsRectArrayUpdate = false;
    rects.reserve(std::size_t(m_inequalityMarkers.size()));
    // A marker's kind may change with its ranges (a merge choice), so it is read again with them.
    std::vector<MarkKind> kinds;
    kinds.reserve(std::size_t(m_inequalityMarkers.size()));
    for (const TSTextLayoutMarker::Pointer &marker : m_inequalityMarkers) {
        kinds.push_back(markKindOf(*marker));
        const QRectF union_
            = m_delegate ? m_delegate->scrollerSlotLineFragmentUnionRectForLayoutMarker(this, marker) : QRectF();
        QRectF rect = _convertRectFromTextView(union_, textView);
        // A mark without height would not show, so it gets height 1 around its middle: a flat one
        // at 40 runs from 39.5 to 40.5.
        if (rect.height() < 1) {
            const double middle = rect.center().y();
            rect = QRectF(rect.x(), middle - 0.5, rect.width(), 1);
        }
        rects.push_back(rect);
    }
    // A taller mark gives way to a shorter one before it, which it would otherwise cover, being
    // filled later. A mark at 10 with height 2, then one at 11 with height 10, overlap by 2 here,
    // so the second becomes 12 with height 8.
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const QRectF &previous = rects[i - 1];
        QRectF &current = rects[i];
        const double overlap = previous.y() + previous.height() - current.y() + 1;
        if (overlap > 0 && previous.height() < current.height())
            current = QRectF(current.x(), current.y() + overlap - 1, current.width(), current.height() - overlap);
    }
    if (rects.empty() || rects.front().height() == 0)
        m_needsRectArrayUpdate = true;
    // Drawing measures the marks again while this flag is set (always, while
    // there are none), so redisplaying unchanged marks would draw the slot
    // over and over.
    if (rects == m_markerRectArray && kinds == m_markKinds)
        return;
    m_markerRectArray = std::move(rects);
    m_markKinds = std::move(kinds);
    update();
}

double TSTextScrollerSlot::alphaForMarkHeight(double height, bool dark)
{
    if (height <= 4)
        return dark ? 0.9 : 0.8;
    if (height <= 12)
        return dark ? 0.75 : 0.4;
    if (height <= 24)
        return dark ? 0.5 : 0.3;
    return dark ? 0.35 : 0.2;
}

void TSTextScrollerSlot::drawRect(QPainter *painter, const QRectF &)
{
    // The flags stay set on this way out, so the first drawing with marks shown still refreshes
    // them.
    if (!m_delegate || !m_delegate->scrollerSlotShouldDrawIndicatorMarkers(this))
        return;
    if (m_needsInequalityMarkers) {
        // Cleared before the delegate is asked, so that a setNeedsUpdate() during its answer is
        // not lost.
        m_needsInequalityMarkers = false;
        setInequalityMarkers(m_delegate->scrollerSlotLayoutMarkersOfType(this, TSTextLayoutMarkerTypeChange));
    } else if (m_needsRectArrayUpdate) {
        _recalculateMarkerRects();
    }
    // The delegate has to answer with a theme; only the theme's components may be absent.
    const std::shared_ptr<const TSTextScopeTheme> theme = m_delegate->themeForScrollerSlot(this);
    static const TSTextLayoutMarkerThemeGroup noGroups;
    const TSTextLayoutMarkerThemeGroup &groups
        = theme->lineNumbersLineGroupsTheme ? *theme->lineNumbersLineGroupsTheme : noGroups;
    const auto borderOf = [](const std::shared_ptr<TSTextLayoutMarkerTheme> &member) {
        return member ? member->borderColor : QColor();
    };
    // Indexed by MarkKind.
    const QColor kindColors[] = {borderOf(groups.changeSelectionTheme), borderOf(groups.deleteSelectionTheme),
                                 borderOf(groups.insertSelectionTheme), QColor()};
    const QColor dotColor = m_delegate->dotColorForScrollerSlot(this);
    const std::size_t count = std::min(m_markerRectArray.size(), m_markKinds.size());
    for (std::size_t i = 0; i < count; ++i) {
        const QRectF &rect = m_markerRectArray[i];
        QColor color = kindColors[std::size_t(m_markKinds[i])];
        // The alpha by height replaces the theme colour's own. The dot colour, used for Other or
        // an absent component, keeps its alpha.
        if (color.isValid())
            color.setAlphaF(alphaForMarkHeight(rect.height(), m_isDark));
        else
            color = dotColor;
        if (color.isValid())
            painter->fillRect(rect, color);
    }
}
