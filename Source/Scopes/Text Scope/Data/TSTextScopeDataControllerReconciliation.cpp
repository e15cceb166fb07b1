// How the text scope's data controller brings its layout to a state:
// placeholders for missing or loading sides, the processing overlay while a
// comparison runs, the texts of loaded sides (put there by its side
// presenter), then the differences.

#include "TSTextScopeDataController.h"

#include "TSTextLayoutSearch.h"

#include "PLUserDefaults.h"
#include "TSDifference.h"
#include "TSDifferenceOptions.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSTextABViewControlling.h"
#include "TSTextRep.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeSidePresenter.h"
#include "VLComparisonIndex.h"

#include <stdexcept>

namespace {

using Sides = TSTextScopeSidePresenter;

// Loops over this array handle side A before side B.
const QString kSides[] = {VLComparisonIndexAKey, VLComparisonIndexBKey};

} // namespace

// The duration handed to the layout is the comparison's own time limit, and 0 when the algorithm
// has none. An adjusted comparison with a limit of 5 passes 5; another algorithm passes 0 even if
// the option is set.
void TSTextScopeDataController::showProcessingOverlay(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s)
{
    // The state holds the difference weakly. If it is gone, the options are empty, and the missing
    // time limit reads as 0.
    const auto difference = s.difference.lock();
    const QVariantMap options = difference ? difference->differenceOptions() : QVariantMap();
    // An absent algorithm is the adjusted one, which limits itself.
    const bool limited = TSDifferenceOptionsDiffingAlgorithm(options) == TSDifferenceOptionAdjustedLegacy;
    v->showProcessingOverlayWithMaximumDuration(limited ? options.value(TSDifferenceOptionKeyTimeLimit).toDouble() : 0);
}

void TSTextScopeDataController::removeProcessingOverlay(TSTextABViewControlling *v)
{
    if (v)
        v->hideProcessingOverlay();
}

void TSTextScopeDataController::presentTheme(const TSTextScopeStateDescriptor &s)
{
    // The controller's content is also the record of what is shown: updateViewController compares
    // the state's theme with it to see whether a theme is still to be presented.
    m_themeController.setContent(s.theme);
}

void TSTextScopeDataController::presentViewsForDifference(TSTextABViewControlling *v,
                                                          const TSTextScopeStateDescriptor &s)
{
    // The same conditions as in presentDifferences, so the views are not switched and a time-out
    // sheet is not ended for a result that would then not be presented.
    if (!s.hasSelectionA() || !s.hasSelectionB() || !s.dataA || !s.dataB || !s.hasDifference())
        return;
    v->presentViewsForDifferences();
    // The comparison may have run into its time-out before it finished; a sheet still asking about
    // it has lost its purpose.
    m_watchdog.endSheetForArrivedResult();
}

// Puts layout and state into waiting. While the flag is set, updateViewController sends status and
// selection updates to updateWhileLimited, so they do not rebuild the layout under the overlay.
// release is the way back.
void TSTextScopeDataController::waitForDifference(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s)
{
    m_sides.presentLoadingABPlaceholder(v);
    showProcessingOverlay(v, s);
    s.shouldLimitFurtherViewUpdates = true;
}

// Takes the overlay and the flag back together; a flag left set would keep later updates on the
// limited path with nothing to wait for.
void TSTextScopeDataController::release(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s)
{
    removeProcessingOverlay(v);
    s.shouldLimitFurtherViewUpdates = false;
}

// The checks run from strongest to weakest: no theme, a result to present, a result already shown,
// a new layout, a running wait, and last the handler for the update's source. Each one that
// applies ends the method, so their order decides what the layout shows.
void TSTextScopeDataController::updateViewController(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s,
                                                     UpdateSource source)
{
    if (!v)
        return;
    // Without a theme only placeholders are shown, and texts and differences wait until one is
    // there.
    if (!s.hasTheme()) {
        updateWithoutTheme(v, s, source);
        return;
    }
    // A theme that differs from the presented one is caught up on with any source, before any text
    // is put into the layout.
    if (source == ThemeChanged || s.theme != m_themeController.content())
        presentTheme(s);

    // Compares pointers, not contents: a newly computed difference counts as not shown even if it
    // equals the old one.
    const bool shown = m_textDifferenceRepController.content().value<std::shared_ptr<TSDataRep>>() == s.differenceData;
    // A selection change presents the result even when it is already in the controller. Other
    // updates present it only if it is new.
    if (s.hasDifference() && (!shown || source == SelectionChanged)) {
        presentViewsForDifference(v, s);
        presentDifferences(v, s);
        release(v, s);
        // The document counts as loaded once a state with a difference has come this far, not
        // while only placeholders or single texts are shown.
        if (m_fileArrayController)
            if (auto *document = dynamic_cast<TSDocument *>(m_fileArrayController->document()))
                document->setHasLoadedInitially(true);
        return;
    }
    // The result is already in the layout, and a changed theme was handed over above, so status
    // and theme updates have nothing left to do.
    if (source != BecameDetail && s.hasDifference())
        return;
    if (source == BecameDetail) {
        updateOnBecomingDetail(v, s);
        return;
    }
    if (s.shouldLimitFurtherViewUpdates) {
        updateWhileLimited(v, s, source);
        return;
    }
    switch (source) {
    case StatusChanged:
        updateForStatus(v, s);
        return;
    case ThemeChanged:
        updateForTheme(v, s);
        return;
    case SelectionChanged:
        updateForSelection(v, s);
        return;
    default:
        // BecameDetail was handled earlier, so only a value outside the enum ends up here.
        throw std::invalid_argument(
            QStringLiteral("TSTextScopeDataController _updateViewController:toReflectState:updateSource: "
                           "Unknown update source: %1")
                .arg(quint64(source))
                .toStdString());
    }
}

void TSTextScopeDataController::updateWithoutTheme(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s,
                                                   UpdateSource source)
{
    // Other sources show nothing yet. When the theme arrives, its own update takes the path with a
    // theme and builds the layout.
    if (source != SelectionChanged && source != StatusChanged)
        return;
    if (s.hasSelectionA() && s.hasSelectionB()) {
        m_sides.presentLoadingABPlaceholder(v);
        return;
    }
    if (!s.hasSelectionA() && !s.hasSelectionB())
        return;
    // One pane has no second half to show a lone file in, so it asks for the missing one.
    if (Sides::isOnePane(v)) {
        v->presentDropPlaceholderView();
        return;
    }
    if (!Sides::isMultiPane(v))
        Sides::raiseUnknownKind(v, "_updateViewController:toReflectState:updateSource:");
    // With only B selected, B shows as loading and A as the place to drop a file.
    const QString selected = s.hasSelectionA() ? VLComparisonIndexAKey : VLComparisonIndexBKey;
    m_sides.presentLoadingPlaceholder(v, selected);
    m_sides.presentDropPlaceholderIn2Up(v, Sides::otherSide(selected));
}

// A layout that has just become the detail shows nothing of this state, so everything is put in
// again, even while updates are limited.
void TSTextScopeDataController::updateOnBecomingDetail(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s)
{
    // A deleted file comes before the check for a difference, so its placeholder is shown even if
    // an older comparison result is still in the state.
    if (s.hasDeletedFile()) {
        removeProcessingOverlay(v);
        if (Sides::isOnePane(v)) {
            v->presentFileDeletedPlaceholderView();
            return;
        }
        if (!Sides::isMultiPane(v))
            throw std::logic_error(
                QStringLiteral("TSTextScopeDataController _updateViewController:toReflectState:updateSource: "
                               "Unknown view controller class %1")
                    .arg(v->mode())
                    .toStdString());
        for (const QString &side : kSides) {
            const auto selection = s.selectionForComparisonIndex(side);
            if (selection && selection->isDeleted()) {
                m_sides.presentFileDeletedPlaceholderIn2Up(v, side);
                continue;
            }
            // The remaining side gets its views at once but its text only if that is loaded.
            m_sides.presentViewsForData(v, side);
            if (s.dataForComparisonIndex(side))
                m_sides.presentData(v, side, s);
        }
        return;
    }
    if (s.hasSelectionA() && s.hasSelectionB()) {
        if (!Sides::isOnePane(v) && !Sides::isMultiPane(v))
            Sides::raiseUnknownKind(v, "_updateViewController:toReflectState:updateSource:");
        // The result may already be in the controllers from the previous layout; it is presented
        // again because this layout has not shown it.
        if (s.hasDifference()) {
            presentViewsForDifference(v, s);
            presentDifferences(v, s);
            release(v, s);
        } else {
            waitForDifference(v, s);
        }
        return;
    }
    if (!s.hasSelectionA() && !s.hasSelectionB())
        return;
    if (Sides::isOnePane(v))
        v->presentDropPlaceholderView();
    else
        m_sides.presentPerSide(v, s);
    // With a single file there is no comparison to wait for, so a wait begun in an earlier layout
    // ends here.
    release(v, s);
}

// Runs while a comparison is awaited. Status updates may add plain texts, selection updates renew
// or end the wait, and a theme update needs no more than updateViewController has already done.
void TSTextScopeDataController::updateWhileLimited(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s,
                                                   UpdateSource source)
{
    if (source == StatusChanged) {
        // With this preference the plain texts show while the comparison runs.
        if (!PLUserDefaults::standardUserDefaults().boolForKey(TSTextScopeInitiallyShowsPlainTextKey)
            || m_textDifferenceRepController.hasContent())
            return;
        for (const QString &side : kSides) {
            const bool shown
                = plainTextRepControllerWithComparisonIndex(side).content().value<std::shared_ptr<TSDataRep>>()
                != nullptr;
            // A side whose controller already holds data is left alone. If A loads first, its
            // update shows A, and the update for B then adds only B.
            if (!shown && s.hasSelectionForComparisonIndex(side) && s.dataForComparisonIndex(side)) {
                m_sides.presentViewsForData(v, side);
                m_sides.presentData(v, side, s);
            }
        }
        return;
    }
    if (source != SelectionChanged)
        return;
    if (s.hasSelectionA() && s.hasSelectionB()) {
        // The selection moved on to another pair while waiting: the overlay is shown again with
        // the new difference's time limit, and the flag stays set.
        showProcessingOverlay(v, s);
        return;
    }
    // One side was emptied, so no result will come for this selection; the wait ends before the
    // placeholders are put in.
    release(v, s);
    m_sides.presentPlaceholders(v, s);
}

// Reached only when there is no difference to show and no wait is running.
void TSTextScopeDataController::updateForStatus(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s)
{
    const bool both = s.hasSelectionA() && s.hasSelectionB();
    if (Sides::isOnePane(v)) {
        if (both) {
            waitForDifference(v, s);
        } else {
            v->presentDropPlaceholderView();
            s.shouldLimitFurtherViewUpdates = false;
        }
        return;
    }
    if (!Sides::isMultiPane(v))
        Sides::raiseUnknownKind(v, "_updateViewController:toReflectState:updateSource:");
    if (s.hasDeletedFile()) {
        const bool bIsDeleted = s.selectionB && s.selectionB->isDeleted();
        // If B is the deleted file, A's text is shown, and otherwise B's. Without data for that
        // side the layout stays as it is.
        const QString kept = bIsDeleted ? VLComparisonIndexAKey : VLComparisonIndexBKey;
        if (s.dataForComparisonIndex(kept)) {
            m_sides.presentViewsForData(v, kept);
            m_sides.presentData(v, kept, s);
        }
        return;
    }
    if (both) {
        // Only the flag is set here: no overlay or placeholder is added, and further updates go to
        // updateWhileLimited.
        s.shouldLimitFurtherViewUpdates = true;
        return;
    }
    if (s.hasSelectionA() || s.hasSelectionB()) {
        m_sides.presentViewsAndDataOrLoading(v, s.hasSelectionA() ? VLComparisonIndexAKey : VLComparisonIndexBKey, s);
        s.shouldLimitFurtherViewUpdates = false;
    }
}

// Handles a theme that arrives before any result, for instance after updateWithoutTheme has shown
// plain placeholders. Two files start the wait, and one file is shown side by side with a
// placeholder or, in one pane, as a drop placeholder.
void TSTextScopeDataController::updateForTheme(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s)
{
    if (s.hasSelectionA() && s.hasSelectionB()) {
        if (!Sides::isOnePane(v) && !Sides::isMultiPane(v))
            Sides::raiseUnknownKind(v, "_updateViewController:toReflectState:updateSource:");
        waitForDifference(v, s);
        return;
    }
    if (!s.hasSelectionA() && !s.hasSelectionB())
        return;
    if (Sides::isOnePane(v))
        v->presentDropPlaceholderView();
    else
        m_sides.presentPerSide(v, s);
    release(v, s);
}

// What the layout already shows depends on the event before this one, so the cases branch on the
// previous selection event first and then on what is selected now.
void TSTextScopeDataController::updateForSelection(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s)
{
    using Event = TSTextScopeSelectionDescriptor;
    const auto previous = m_currentSelectionDescriptor.previousSelectionType();
    const auto event = m_currentSelectionDescriptor.type();
    const bool both = s.hasSelectionA() && s.hasSelectionB();
    const bool none = !s.hasSelectionA() && !s.hasSelectionB();
    // Shared by the cases in which one side is left: it shows that side and ends any wait.
    const auto oneSelected = [&] {
        if (Sides::isOnePane(v)) {
            v->presentDropPlaceholderView();
        } else {
            m_sides.presentPerSide(v, s);
        }
        release(v, s);
    };

    if (previous == Event::SelectionEventBothChanged) {
        if (event == Event::SelectionEventBothChanged) {
            if (Sides::isOnePane(v))
                v->presentLoadingPlaceholderView();
            else if (!Sides::isMultiPane(v))
                Sides::raiseUnknownKind(v, "_updateViewController:toReflectState:updateSource:");
            // With several panes no placeholder is set, so their present contents stay beneath the
            // overlay; a single pane switches to its loading placeholder first.
            showProcessingOverlay(v, s);
            s.shouldLimitFurtherViewUpdates = true;
        } else if (event == Event::SelectionEventAChanged || event == Event::SelectionEventBChanged) {
            if (both) {
                showProcessingOverlay(v, s);
                s.shouldLimitFurtherViewUpdates = true;
            } else {
                oneSelected();
            }
        }
        return;
    }
    if (previous == Event::SelectionEventAChanged || previous == Event::SelectionEventBChanged) {
        // The side changed by the previous event keeps what it shows, and the other one gets the
        // loading placeholder. If A was picked first and the pair is now complete, B shows as
        // loading.
        if (both) {
            if (Sides::isOnePane(v))
                v->presentLoadingPlaceholderView();
            else
                m_sides.presentLoadingPlaceholder(
                    v, previous == Event::SelectionEventAChanged ? VLComparisonIndexBKey : VLComparisonIndexAKey);
            showProcessingOverlay(v, s);
            s.shouldLimitFurtherViewUpdates = true;
            return;
        }
        // An emptied selection directly after a change of one side is treated as a broken event
        // order and not as a state to show.
        if (none)
            throw std::logic_error(
                "TSTextScopeDataController _updateViewController:toReflectState:updateSource: No selection");
        if (Sides::isOnePane(v)) {
            v->presentDropPlaceholderView();
            release(v, s);
            return;
        }
        const QString selected = s.hasSelectionA() ? VLComparisonIndexAKey : VLComparisonIndexBKey;
        m_sides.presentViewsAndDataOrLoading(v, selected, s);
        m_sides.presentDropPlaceholderIn2Up(v, Sides::otherSide(selected));
        return;
    }
    // The first selection after none. If it is still empty, the layout is left as it is.
    if (previous == Event::SelectionEventNone) {
        if (both) {
            if (!Sides::isOnePane(v) && !Sides::isMultiPane(v))
                Sides::raiseUnknownKind(v, "_updateViewController:toReflectState:updateSource:");
            waitForDifference(v, s);
        } else if (!none) {
            oneSelected();
        }
    }
}

void TSTextScopeDataController::connectControllers(TSTextABViewControlling *v)
{
    // The layout gets plain pointers to members of this object, which keeps ownership. They have
    // to be taken back by disconnectControllers when the layout stops being the detail.
    v->setPlainTextRepController(VLComparisonIndexAKey, &m_plainTextRepControllerA);
    v->setPlainTextRepController(VLComparisonIndexBKey, &m_plainTextRepControllerB);
    // Only layouts that show a merged text get its controller. disconnectControllers tests the
    // same condition, and the two have to stay alike.
    if (v->mode() == Sides::ThreePanes || (v->isUnifiedLayout() && v->isMergeLayout()))
        v->setPlainTextRepControllerMerged(&m_plainTextRepControllerMerged);
    v->setTextDifferenceRepController(&m_textDifferenceRepController);
    v->setEditController(&m_editController);
    v->setLayoutMarkerController(&m_layoutMarkerController);
    v->setChangeSelectionController(&m_changeSelectionController);
    // Observation starts once the change selection controller is in place; on disconnecting it
    // stops before that controller is taken away.
    v->startObservingLayoutMarkerSelectionChange();
    v->setThemeController(&m_themeController);
    v->setFontController(&m_fontObjectController);
    TSTextLayoutSearch *search = v->textSearch();
    m_textSearchController.setSearchResultsPresenter(search);
    if (search)
        search->setTextSearchController(&m_textSearchController);
}

void TSTextScopeDataController::disconnectControllers(TSTextABViewControlling *v)
{
    v->setPlainTextRepController(VLComparisonIndexAKey, nullptr);
    v->setPlainTextRepController(VLComparisonIndexBKey, nullptr);
    if (v->mode() == Sides::ThreePanes || (v->isUnifiedLayout() && v->isMergeLayout()))
        v->setPlainTextRepControllerMerged(nullptr);
    v->setTextDifferenceRepController(nullptr);
    v->setEditController(nullptr);
    v->setLayoutMarkerController(nullptr);
    v->stopObservingLayoutMarkerSelectionChange();
    v->setChangeSelectionController(nullptr);
    v->setThemeController(nullptr);
    v->setFontController(nullptr);
    if (TSTextLayoutSearch *search = v->textSearch())
        search->setTextSearchController(nullptr);
    // Running searches are cancelled and waited for before the presenter is cleared, so that none
    // still delivers results to the layout being left.
    m_textSearchController.cancelCurrentSearchAndWaitForOperationsToFinish();
    m_textSearchController.setSearchResultsPresenter(nullptr);
}

void TSTextScopeDataController::viewControllerWillResignDetail(TSTextABViewControlling *viewController)
{
    if (viewController)
        disconnectControllers(viewController);
}

void TSTextScopeDataController::viewControllerWillBecomeDetail(TSTextABViewControlling *viewController)
{
    // Only remembers the layout. It is connected and filled in viewControllerDidBecomeDetail.
    m_textABViewController = viewController;
}

void TSTextScopeDataController::viewControllerDidBecomeDetail(TSTextABViewControlling *viewController)
{
    if (!viewController)
        return;
    // The controllers are connected before the update, because the update fills them and the
    // layout reads from them.
    connectControllers(viewController);
    // Before the first selection there may be no state yet; an empty one lets the update run and
    // the limit flag has a place to live.
    if (!m_currentStateDescriptor)
        m_currentStateDescriptor = std::make_unique<TSTextScopeStateDescriptor>();
    updateViewController(viewController, *m_currentStateDescriptor, BecameDetail);
}
