/*
 * Folds runs of unchanged lines across all panes of a layout. The fold setting lives in the
 * scope's defaults and the places the user opened live in each pane; the actions here change one
 * or the other and then ask the layout for a folding update. refold copies the settings into the
 * panes, then hands the layout three steps per pane that measure, fold and scroll, joined by one
 * shared map of contexts. Automatic change selection and synchronised scrolling stay off from
 * before those steps until the completion callback.
 */
#include "TSTextLayoutFolding.h"

#include "TSTextABViewController.h"
#include "TSTextLayoutChangeSelection.h"

#include "TSLAnalytics.h"

#include "PLUserDefaults.h"
#include "TSArrayController.h"
#include "TSLineFoldingContext.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextPaneFolding.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextViewController.h"
#include "VLClipView.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <QGuiApplication>

#include <algorithm>
#include <map>

namespace {

// The anchor's top in the pane's text view; its range is read on the pane's side.
std::optional<double> anchorTop(TSTextViewController *pane, const TSTextLayoutMarkerPair::Pointer &anchor)
{
    const VLRange range = anchor->rangeForComparisonIndex(pane->comparisonIndex(), pane->layoutMarkerRangeSelector());
    // No value means the pane has no place for the anchor; callers then leave the scroll position
    // alone.
    if (range.location == VLNotFound || !pane->textView())
        return std::nullopt;
    return pane->textView()->layoutManager()->boundingRectForCharacterRange(range).top();
}

VLLineFoldingAnimator *makeAnimator(VLTextView *textView, QWidget *animatedView, QObject *owner,
                                    const std::optional<VLCharacterIndexSet> &foldedBefore)
{
    auto *animator = new VLLineFoldingAnimator(textView, animatedView, owner);
    // The start state and the overlay are set up while the old folding is still in place, so this
    // has to run before the new folding is applied.
    animator->prepareAnimationStartWithFoldedCharacters(foldedBefore);
    animator->addFullShieldingOverlay();
    return animator;
}

} // namespace

bool TSTextLayoutFolding::supportsFoldingUnchangedLines() const
{
    if (m_layout.isMergeLayout())
        return false;
    const QList<TSTextViewController *> panes = m_layout.textViewControllers();
    return !panes.isEmpty() && panes.first()->folding().hasSomethingToFold();
}

bool TSTextLayoutFolding::isFolded() const
{
    const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    // A missing host, missing defaults and a missing key all read as not folded.
    const std::optional<QVariantMap> defaults = host ? host->scopeDefaults() : std::nullopt;
    return defaults && defaults->value(TSTextViewController::FoldUnchangedDefaultsKey).toBool();
}

void TSTextLayoutFolding::setFolded(bool folded)
{
    if (TSTextScopeDataControllerHost *host = m_layout.scopeDataHost())
        host->setScopeDefaultsValue(TSTextViewController::FoldUnchangedDefaultsKey, folded);
    // With no pair given, refold falls back on the selected change as its anchor.
    m_layout.updateFoldingWithAnchorLayoutMarkerPair(nullptr);
}

void TSTextLayoutFolding::toggleFolded(Qt::KeyboardModifiers modifiers)
{
    // With Alt the places the user opened fold again and the setting stays.
    TSLAnalytics &analytics = TSLAnalytics::sharedAnalytics();
    if (modifiers & Qt::AltModifier) {
        // Every pane forgets its opened places before the one update below, so that the panes do
        // not fold differently from each other.
        for (TSTextViewController *pane : m_layout.textViewControllers())
            pane->folding().resetIgnoredLines();
        m_layout.updateFoldingWithAnchorLayoutMarkerPair(nullptr);
        analytics.trackCollapseUnchangedLines();
        return;
    }
    // Read before the switch, since isFolded gives the new state afterwards and the wrong event
    // would be tracked.
    const bool wasFolded = isFolded();
    setFolded(!wasFolded);
    if (wasFolded)
        analytics.trackExpandUnchangedLines(false);
    else
        analytics.trackCollapseUnchangedLines();
}

void TSTextLayoutFolding::unfoldLinesAtCharacterIndex(VLInteger index, const QString &comparisonIndex,
                                                      Qt::KeyboardModifiers modifiers)
{
    // Alt opens every place at once; a click opens one, partly unfolding the text.
    TSLAnalytics::sharedAnalytics().trackExpandUnchangedLines(!(modifiers & Qt::AltModifier));
    if (modifiers & Qt::AltModifier) {
        setFolded(!isFolded());
        return;
    }
    TSTextViewController *asking = m_layout.textViewControllerWithComparisonIndex(comparisonIndex);
    TSTextLayoutMarkerController *markers = m_layout.layoutMarkerController();
    if (!asking || !markers)
        return;
    // The place is found on the side that was clicked; every pane then keeps
    // that pair's lines open, on its own side.
    const QString side = VLComparisonIndexIsUnified(comparisonIndex) ? QString() : comparisonIndex;
    // The index counts characters in the clicked pane's text, so the search uses that pane's own
    // range selector.
    const TSTextLayoutMarker::Pointer marker
        = markers->layoutMarkerAtLocation(index, side, true, asking->layoutMarkerRangeSelector());
    // No marker at the index, or a marker whose pair is of another type, leaves the folding as it
    // is.
    const auto pair = marker ? std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(marker->pair()) : nullptr;
    if (!pair)
        return;
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->folding().ignoreLinesRepresentingLayoutMarkerPair(pair);
    // The opened pair is also the anchor, so the lines the user clicked stay put while the text
    // around them moves.
    m_layout.updateFoldingWithAnchorLayoutMarkerPair(pair);
}

QList<TSTextLayoutMarkerPair::Pointer> TSTextLayoutFolding::openedFoldingPairs() const
{
    QList<TSTextLayoutMarkerPair::Pointer> pairs;
    const QList<TSTextViewController *> panes = m_layout.textViewControllers();
    // The folding is null when there are no panes or the first one has no current folding; the
    // list is then empty.
    const std::shared_ptr<const TSLineFolding> folding
        = panes.isEmpty() ? nullptr : panes.first()->folding().currentLineFolding();
    if (!folding)
        return pairs;
    // Every pane keeps the same pairs open, each on its own side.
    for (const auto &[lines, information] : folding->ignoreInformationMapTable()) {
        // Entries without information or without a pair are skipped, so the result holds no null
        // pairs.
        if (const TSTextLayoutMarkerPair::Pointer pair = information ? information->representedObject() : nullptr)
            pairs.append(pair);
    }
    return pairs;
}

void TSTextLayoutFolding::updateCurrentLineFolding()
{
    const QString &key = TSTextViewController::FoldingContextLinesDefaultsKey;
    // A value in the user defaults replaces the scope's own; when none is stored, the scope keeps
    // what it has.
    const QVariant contextLines = PLUserDefaults::standardUserDefaults().objectForKey(key);
    TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    if (host && contextLines.isValid())
        host->setScopeDefaultsValue(key, contextLines.toLongLong());
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->folding().resetIgnoredLines();
    m_layout.updateFoldingWithAnchorLayoutMarkerPair(nullptr);
}

void TSTextLayoutFolding::followContextLinesSetting()
{
    // The layout is the context object, so the connection ends with it and the lambda does not
    // outlive the layout it works on.
    QObject::connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, &m_layout,
                     [this](const QString &key) {
                         // The signal reports changes of other keys too; without this test each of
                         // them would discard the places the user opened.
                         if (key == TSTextViewController::FoldingContextLinesDefaultsKey)
                             updateCurrentLineFolding();
                     });
}

void TSTextLayoutFolding::followFoldingRequestsOfPane(TSTextViewController *pane)
{
    QObject::connect(&pane->folding(), &TSTextPaneFolding::unfoldLinesRequested, &m_layout,
                     [this](VLInteger index, const QString &comparisonIndex) {
                         // The signal carries no modifiers, so the keys held at the moment it
                         // arrives decide between opening one place and toggling all.
                         unfoldLinesAtCharacterIndex(index, comparisonIndex, QGuiApplication::keyboardModifiers());
                     });
    QObject::connect(pane, &TSTextViewController::scopeDefaultsValueChanged, &m_layout,
                     [this](const QString &key, const QVariant &value) {
                         // The value goes to the scope only. For the two folding keys, the other
                         // panes receive it at the next passFoldingSettingsToPanes.
                         if (TSTextScopeDataControllerHost *host = m_layout.scopeDataHost())
                             host->setScopeDefaultsValue(key, value);
                     });
}

void TSTextLayoutFolding::passFoldingSettingsToPanes()
{
    const TSTextScopeDataControllerHost *host = m_layout.scopeDataHost();
    if (!host)
        return;
    const QVariantMap defaults = host->scopeDefaults().value_or(QVariantMap());
    for (TSTextViewController *pane : m_layout.textViewControllers()) {
        // Starts from the pane's own map so that its other settings survive; only the two folding
        // keys are overwritten.
        QVariantMap own = pane->scopeDefaults();
        // A key the scope lacks is inserted with an invalid value, which clears a setting the pane
        // had from before.
        for (const QString &key :
             {TSTextViewController::FoldUnchangedDefaultsKey, TSTextViewController::FoldingContextLinesDefaultsKey})
            own.insert(key, defaults.value(key));
        pane->setScopeDefaults(own);
    }
    const QList<TSTextViewController *> panes = m_layout.textViewControllers();
    // Pairs wait here until the first pane has text. As refold calls this method each time, an
    // early call loses nothing and a later one applies them.
    if (m_foldingPairsToKeepOpen.isEmpty() || panes.isEmpty() || !panes.first()->textStorage()
        || panes.first()->textStorage()->length() == 0)
        return;
    for (TSTextViewController *pane : panes) {
        for (const TSTextLayoutMarkerPair::Pointer &pair : std::as_const(m_foldingPairsToKeepOpen))
            pane->folding().ignoreLinesRepresentingLayoutMarkerPair(pair);
    }
    // The pairs are applied once. Kept, they would open the same places again at the next refold,
    // even after the user folded them.
    m_foldingPairsToKeepOpen.clear();
}

void TSTextLayoutFolding::refold(const TSTextLayoutMarkerPair::Pointer &given)
{
    // Comes before the support check, so the panes get the current settings even in a layout that
    // does not fold.
    passFoldingSettingsToPanes();
    if (!supportsFoldingUnchangedLines())
        return;
    const TSTextLayoutMarkerPair::Pointer anchor = given ? given : m_layout.changeSelection().selectedChangePair();
    // The scrolls below must neither select changes nor move the other panes.
    m_layout.setAutomaticChangeSelectionEnabled(false);
    // Both switches are turned back on only in the completion callback, so an early return added
    // below this point would leave them off.
    m_layout.setSyncScrollEnabled(false);
    // The steps run pane by pane and pass results on through this map; shared ownership keeps it
    // alive for as long as one of them is held.
    auto contexts = std::make_shared<std::map<TSTextViewController *, TSLineFoldingContext>>();

    // Measures with the old folding still in place. The other two steps read what this one stores,
    // so it must come first for each pane.
    const TSTextABViewController::EditStep before = [this, anchor, contexts](TSTextViewController *pane, int, bool) {
        VLTextView *textView = pane->textView();
        const QRectF visible = textView->visibleRect();
        TSLineFoldingContext &context = (*contexts)[pane];
        context.comparisonIndex = pane->comparisonIndex();
        context.anchorMarkerPair = anchor;
        // Only computed here and applied by the edit step, so the tops measured below still belong
        // to the old layout.
        context.lineFolding = pane->folding().calculateUpdatedFolding(false);
        const std::shared_ptr<const TSLineFolding> current = pane->folding().currentLineFolding();
        const std::optional<VLCharacterIndexSet> foldedBefore
            = current ? current->charactersIndexSet() : std::optional<VLCharacterIndexSet>();
        context.textViewAnimator = makeAnimator(textView, textView, &m_layout, foldedBefore);
        // A hidden gutter gets no animator; its pointer stays null and the loops over both
        // animators skip it.
        if (VLLineNumbersView *gutter = pane->lineNumbersView(); gutter && gutter->isVisible())
            context.lineNumbersViewAnimator = makeAnimator(textView, gutter, &m_layout, foldedBefore);
        const std::optional<double> top = anchor ? anchorTop(pane, anchor) : std::nullopt;
        for (VLLineFoldingAnimator *animator :
             {context.textViewAnimator.data(), context.lineNumbersViewAnimator.data()}) {
            if (!animator)
                continue;
            if (top)
                animator->setAnchoredCharacterRange(
                    anchor->rangeForComparisonIndex(pane->comparisonIndex(), pane->layoutMarkerRangeSelector()));
            animator->prepareAnimationWithUpdatedFoldedCharacters(context.lineFolding->charactersIndexSet());
        }
        // With the anchor at 1200 and the visible area starting at 1000 the offset is 200. An
        // anchor scrolled out above gives a negative offset, which is kept as well.
        if (top)
            context.anchorMarkerPairTopOffset = *top - visible.top();
    };
    const TSTextABViewController::EditStep edit = [contexts](TSTextViewController *pane, int, bool) {
        pane->folding().applyFolding((*contexts)[pane].lineFolding);
    };
    const TSTextABViewController::EditStep after = [contexts](TSTextViewController *pane, int, bool) {
        TSLineFoldingContext &context = (*contexts)[pane];
        VLTextView *textView = pane->textView();
        if (context.anchorMarkerPair && pane->scrollView()) {
            textView->sizeToFit();
            // The anchor keeps its distance from the top of the visible area,
            // never above the text's top. The screenful above it is laid out
            // first: its estimates may be far off (a folded run is estimated
            // by all its characters), and laying it out later would move it.
            // Not every line from the text's top: an anchor near the end of
            // a text of millions of lines would have them all laid out.
            VLLayoutManager *layoutManager = textView->layoutManager();
            const QSizeF visibleSize = textView->visibleRect().size();
            std::optional<double> top = anchorTop(pane, context.anchorMarkerPair);
            // Laying out replaces estimates and so moves the anchor, hence the repeats. With a
            // view 500 high and an estimate of 9000, 8000 to 9500 is laid out; if the top is then
            // 6000, 5000 to 6500 follows, and an unchanged 6000 ends the loop. Four rounds are the
            // limit, even if the top still moves.
            for (int attempt = 0; top && attempt < 4; ++attempt) {
                const double from = std::max(0.0, *top - 2 * visibleSize.height());
                layoutManager->ensureLayoutForRect(
                    QRectF(0, from, visibleSize.width(), *top - from + visibleSize.height()));
                const std::optional<double> laidOut = anchorTop(pane, context.anchorMarkerPair);
                const bool settled = laidOut == top;
                // An anchor that no longer has a place leaves no value here, which ends the loop
                // and skips the scroll.
                top = laidOut;
                if (settled)
                    break;
            }
            // A new top of 6000 with an offset of 200 scrolls to 5800; a top of 100 would give
            // -100 and becomes 0.
            if (top)
                pane->scrollView()->scrollToNewPoint(
                    QPointF(0, std::max(*top - context.anchorMarkerPairTopOffset, 0.0)));
        }
        for (VLLineFoldingAnimator *animator :
             {context.textViewAnimator.data(), context.lineNumbersViewAnimator.data()}) {
            if (!animator)
                continue;
            // Follows the scroll, so that the end state of the animation is taken from the final
            // position.
            animator->prepareAnimationAfterUpdatedLayout();
            // The animator is still running its own callback at this point, so it is deleted later
            // and not at once.
            animator->runAnimationWithCompletion([animator] { animator->deleteLater(); });
        }
    };
    m_layout.simultaneouslyEdit(edit, before, after, [this] {
        // A pane scrolled before its sibling's document shrank may stand past
        // the end of its own: every pane takes its place again within its text.
        for (TSTextViewController *pane : m_layout.textViewControllers()) {
            if (VLScrollView *scrollView = pane->scrollView())
                scrollView->scrollToNewPoint(scrollView->contentView()->boundsOrigin());
        }
        // Switched on after the last scroll above, which would otherwise select changes or move
        // the sibling panes.
        m_layout.setAutomaticChangeSelectionEnabled(true);
        m_layout.setSyncScrollEnabled(true);
    });
}
