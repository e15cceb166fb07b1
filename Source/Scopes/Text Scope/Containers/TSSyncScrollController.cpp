/*
 * Keeps a table of sides, each with its scroll view, text view controller and follow flag, and
 * supplies the shared steps from which a layout builds its synchronised scrolling. A pane
 * registered through setScrollView() is given this controller to report its moves to. A subclass
 * reacts to such a report, can use the probe band, candidate and anchor functions to choose a
 * marker and clampedTargetY() to limit the target, and ends with updateSelectionAfterScrollOf().
 * The base class only signals that the selection should follow; it changes no selection itself.
 */
#include "TSSyncScrollController.h"

#include "TSSyncScrolling.h"
#include "TSTextEditController.h"
#include "TSTextLayoutMarkerController.h"
#include "VLLayoutManager.h"
#include "VLObjectAdditions.h"
#include "VLScrollView.h"
#include "VLTextView.h"
#include "VLTextViewController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

static const QString kA = QStringLiteral("A");
static const QString kB = QStringLiteral("B");

namespace {

// Whether the key event being handled is Ctrl+Up or Ctrl+Down. There is no
// "current event" to ask afterwards: such an event is remembered until the
// event loop turns, which is after every scroll it causes has been handled.
// One for the program: a filter on the application sees every event, and one
// for each layout made every new comparison slower than the one before.
class ControlArrowKeyTracker : public QObject
{
public:
    // Null until an application exists.
    static ControlArrowKeyTracker *shared()
    {
        // The tracker is a child of the application and dies with it; the QPointer then turns
        // null, so a later application gets a new tracker.
        static QPointer<ControlArrowKeyTracker> tracker;
        if (!tracker && QCoreApplication::instance()) {
            tracker = new ControlArrowKeyTracker(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(tracker);
        }
        return tracker;
    }

    bool inControlArrowKeyEvent() const { return m_inControlArrowKeyEvent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *keyEvent = static_cast<const QKeyEvent *>(event);
            const bool arrow = keyEvent->key() == Qt::Key_Up || keyEvent->key() == Qt::Key_Down;
            // One event can pass this filter several times on its way up through parent widgets;
            // the flag check keeps that to one pending timer.
            if (arrow && keyEvent->modifiers().testFlag(Qt::ControlModifier) && !m_inControlArrowKeyEvent) {
                m_inControlArrowKeyEvent = true;
                QTimer::singleShot(0, this, [this] { m_inControlArrowKeyEvent = false; });
            }
        }
        // The event is only observed: the base implementation returns false, so it still reaches
        // its receiver.
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    bool m_inControlArrowKeyEvent = false;
};

} // namespace

TSSyncScrollController::TSSyncScrollController(QObject *parent)
    : QObject(parent)
{
    // The filter has to be in place before the first key event. If it were created only when a
    // scroll asks about the key, that key press would already have gone by.
    ControlArrowKeyTracker::shared();
}

// A pane may have been given to another controller meanwhile, so only panes that still point here
// are cleared. Panes already destroyed read as null and are skipped.
TSSyncScrollController::~TSSyncScrollController()
{
    for (const Side &side : std::as_const(m_sides)) {
        if (auto *synchronised = dynamic_cast<TSSyncScrolling *>(side.scrollView.data());
            synchronised && synchronised->syncScrollController() == this)
            synchronised->setSyncScrollController(nullptr);
    }
}

VLTextViewController *
TSSyncScrollController::textViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    // value() gives an empty side for an unknown index and adds nothing to the table, whereas the
    // setters use operator[], which creates the side.
    return m_sides.value(comparisonIndex).textViewController;
}

void TSSyncScrollController::setTextViewController(VLTextViewController *controller, const QString &comparisonIndex)
{
    m_sides[comparisonIndex].textViewController = controller;
}

VLScrollView *TSSyncScrollController::scrollViewWithComparisonIndex(const QString &comparisonIndex) const
{
    return m_sides.value(comparisonIndex).scrollView;
}

void TSSyncScrollController::setScrollView(VLScrollView *scrollView, const QString &comparisonIndex)
{
    Side &side = m_sides[comparisonIndex];
    // Setting the same view again must not detach and reattach it.
    if (side.scrollView == scrollView)
        return;
    if (auto *former = dynamic_cast<TSSyncScrolling *>(side.scrollView.data()))
        former->setSyncScrollController(nullptr);
    side.scrollView = scrollView;
    if (auto *synchronised = dynamic_cast<TSSyncScrolling *>(scrollView))
        synchronised->setSyncScrollController(this);
}

QString TSSyncScrollController::comparisonIndexOfScrollView(const VLScrollView *scrollView) const
{
    // Without this check a null argument would match side A whenever A has no scroll view.
    if (!scrollView)
        return {};
    if (scrollViewA() == scrollView)
        return kA;
    if (scrollViewB() == scrollView)
        return kB;
    // The sides a layout adds (a merge's "Merged", "Unified").
    for (auto side = m_sides.cbegin(); side != m_sides.cend(); ++side) {
        if (side.value().scrollView == scrollView)
            return side.key();
    }
    return {};
}

TSTextEditController *TSSyncScrollController::editController() const
{
    return m_editController;
}

TSTextLayoutMarkerController *TSSyncScrollController::layoutMarkerController() const
{
    return m_layoutMarkerController;
}

void TSSyncScrollController::setEditController(TSTextEditController *controller)
{
    m_editController = controller;
}

void TSSyncScrollController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    m_layoutMarkerController = controller;
}

bool TSSyncScrollController::isSyncScrollingEnabledWithComparisonIndex(const QString &comparisonIndex) const
{
    return m_sides.value(comparisonIndex).syncScrollingEnabled;
}

void TSSyncScrollController::setSyncScrollingEnabledWithComparisonIndex(const QString &comparisonIndex, bool enabled)
{
    m_sides[comparisonIndex].syncScrollingEnabled = enabled;
}

bool TSSyncScrollController::isSyncScrollingEnabled() const
{
    return isSyncScrollingEnabledA() && isSyncScrollingEnabledB();
}

void TSSyncScrollController::setSyncScrollingEnabled(bool enabled)
{
    setSyncScrollingEnabledA(enabled);
    setSyncScrollingEnabledB(enabled);
}

void TSSyncScrollController::disableSyncScrollingOf(const QString &comparisonIndex, const QString &)
{
    setSyncScrollingEnabledWithComparisonIndex(comparisonIndex, false);
}

void TSSyncScrollController::enableSyncScrollingOf(const QString &comparisonIndex, const QString &)
{
    setSyncScrollingEnabledWithComparisonIndex(comparisonIndex, true);
}

QString TSSyncScrollController::selectWhileScrollingLockKey() const
{
    const QMutexLocker locker(&m_lockKeyMutex);
    return m_selectWhileScrollingLockKey;
}

// Claims the key for the first side that asks. While "A" holds it, a call for "B" returns false,
// and so does a second call for "A"; neither changes the holder.
bool TSSyncScrollController::trySettingSelectWhileScrollingLockKey(const QString &comparisonIndex)
{
    const QMutexLocker locker(&m_lockKeyMutex);
    if (!m_selectWhileScrollingLockKey.isNull())
        return false;
    m_selectWhileScrollingLockKey = comparisonIndex;
    return true;
}

bool TSSyncScrollController::tryRemovingSelectWhileScrollingLockKey(const QString &comparisonIndex)
{
    const QMutexLocker locker(&m_lockKeyMutex);
    // Only the holder can release the key. The null check comes first because Qt compares a null
    // string as equal to an empty one, so an empty index would otherwise match a free key.
    if (m_selectWhileScrollingLockKey.isNull() || m_selectWhileScrollingLockKey != comparisonIndex)
        return false;
    m_selectWhileScrollingLockKey = QString();
    return true;
}

bool TSSyncScrollController::canSelectWhileScrollingForComparisonIndex(const QString &comparisonIndex) const
{
    const QMutexLocker locker(&m_lockKeyMutex);
    return !m_selectWhileScrollingLockKey.isNull() && m_selectWhileScrollingLockKey == comparisonIndex;
}

void TSSyncScrollController::scroll(const QString &comparisonIndex, QPointF point)
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;
    VLScrollView *scrollView = scrollViewWithComparisonIndex(comparisonIndex);
    if (!scrollView)
        return;
    // The previous value is put back rather than true, so a side that did not follow before the
    // call does not start to follow after it.
    const bool wasEnabled = isSyncScrollingEnabledWithComparisonIndex(comparisonIndex);
    // The other sides react during the scroll below. With this flag off, a reaction that honours
    // the flags cannot move this side away from the requested point.
    setSyncScrollingEnabledWithComparisonIndex(comparisonIndex, false);
    scrollView->scrollToNewPoint(point);
    setSyncScrollingEnabledWithComparisonIndex(comparisonIndex, wasEnabled);
}

void TSSyncScrollController::scrollViewDidScrollToPoint(VLScrollView *, QPointF)
{
    subclassShouldImplementSelector(typeid(*this), "scrollView:didScrollToPoint:");
}

QString TSSyncScrollController::otherComparisonIndex(const QString &comparisonIndex) const
{
    return comparisonIndex == kB ? kA : kB;
}

// Gives null for a null scroll view too, so a subclass has one result to check.
VLTextView *TSSyncScrollController::textViewOfScrollView(const VLScrollView *scrollView)
{
    return scrollView ? qobject_cast<VLTextView *>(scrollView->documentView()) : nullptr;
}

void TSSyncScrollController::setBothPanesNeedDisplay()
{
    for (const QString &index : {kA, kB}) {
        const Side side = m_sides.value(index);
        if (side.scrollView)
            side.scrollView->update();
        if (side.textViewController && side.textViewController->textView())
            side.textViewController->textView()->update();
    }
}

// Call this with the side that was scrolled, while the key event that caused the scroll is still
// being handled; once the event loop has turned, the Ctrl+arrow exception no longer applies.
void TSSyncScrollController::updateSelectionAfterScrollOf(const QString &comparisonIndex)
{
    if (currentEventIsControlArrowKey() || !m_selectsWhileScrolling)
        return;
    emit selectionShouldFollowScroll(comparisonIndex);
}

bool TSSyncScrollController::currentEventIsControlArrowKey()
{
    const ControlArrowKeyTracker *tracker = ControlArrowKeyTracker::shared();
    return tracker && tracker->inControlArrowKeyEvent();
}

// The band is centred a quarter of the way down. Bounds starting at 0 with height 404 give 40.4 to
// 161.6, which rounds outwards to 40 to 162.
QRectF TSSyncScrollController::probeBandForBounds(const QRectF &bounds)
{
    const double h = bounds.height();
    return QRectF(QRectF(bounds.x(), bounds.y() + 0.25 * h - 0.5 * 0.3 * h, bounds.width(), 0.3 * h).toAlignedRect());
}

VLRange TSSyncScrollController::rangeOnSide(const TSTextLayoutMarker &marker, const QString &comparisonIndex)
{
    return comparisonIndex == QLatin1String("Unified") ? marker.mergedUnifiedRange() : marker.mergedRange();
}

QList<TSTextLayoutMarker::Pointer>
TSSyncScrollController::candidatesInRange(const QList<TSTextLayoutMarker::Pointer> &markers,
                                          const QString &comparisonIndex, VLRange characters)
{
    QList<TSTextLayoutMarker::Pointer> candidates;
    if (characters.isNotFound())
        return candidates;
    for (const TSTextLayoutMarker::Pointer &marker : markers) {
        const VLRange range = rangeOnSide(*marker, comparisonIndex);
        if (range.isNotFound())
            continue;
        // Ranges exclude their end, so 10 to 15 and 15 to 20 share nothing.
        const bool shares = std::max(range.location, characters.location) < std::min(range.end(), characters.end());
        // This admits empty marker ranges, which can never share a character. For characters 10 to
        // 20, an empty range at 15 counts and one at 20 does not. If the characters themselves are
        // empty, neither test passes and no marker is found.
        const bool startsInside
            = range.location >= characters.location && range.location - characters.location < characters.length;
        if (shares || startsInside)
            candidates.append(marker);
    }
    return candidates;
}

TSTextLayoutMarker::Pointer
TSSyncScrollController::anchorAmongCandidates(const QList<TSTextLayoutMarker::Pointer> &candidates)
{
    // A change wins even when markers of another type precede it. An empty list gives null, which
    // callers must handle.
    const auto change = std::ranges::find_if(
        candidates, [](const auto &marker) { return marker->type() == TSTextLayoutMarkerTypeChange; });
    if (change != candidates.end())
        return *change;
    return candidates.isEmpty() ? nullptr : candidates.first();
}

double TSSyncScrollController::clampedTargetY(double wantedY, double documentMaxY, double viewHeight)
{
    // The upper bound first: a document shorter than its view must not
    // scroll to a negative top.
    return std::max(0.0, std::min(documentMaxY - viewHeight, std::max(0.0, wantedY)));
}

QList<TSTextLayoutMarker::Pointer> TSSyncScrollController::layoutMarkersOfSide(const QString &comparisonIndex) const
{
    QList<TSTextLayoutMarker::Pointer> markers;
    if (!layoutMarkerController())
        return markers;
    for (const VLTextComparisonItem::Pointer &item :
         layoutMarkerController()->itemsWithComparisonIndex(comparisonIndex))
        if (auto marker = std::dynamic_pointer_cast<TSTextLayoutMarker>(item))
            markers.append(std::move(marker));
    return markers;
}

// The value is the layout manager's own y, with no text container origin added. A result of 0 can
// mean the first line as well as a missing view or character, so callers that must tell them apart
// have to check beforehand.
double TSSyncScrollController::lineTopOfCharacter(VLTextView *textView, VLInteger index)
{
    VLLayoutManager *layoutManager = textView ? textView->layoutManager() : nullptr;
    if (!layoutManager || index == VLNotFound)
        return 0;
    return layoutManager->lineFragmentRectForCharacterIndex(index).y();
}
