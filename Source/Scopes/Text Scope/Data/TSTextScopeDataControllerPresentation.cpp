// How the text scope's data controller hands a finished comparison to its
// layout: texts and markers in their displayed (padded) form with a sentinel
// pair at each end, the model controllers filled, then the scroll position
// of the previous comparison restored.

#include "TSTextScopeDataController.h"

#include "TSDocument.h"
#include "TSDocumentComparisonSettings.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextABViewControlling.h"
#include "TSTextDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSUnifiedTextRep.h"
#include "VLComparisonIndex.h"

#include <QFileInfo>

namespace {

const QString kTrailingLineBreak = QStringLiteral("\n");

// A missing text counts as length 0, so a comparison without a unified text still gets its
// sentinel pair.
VLInteger lengthOf(const TSTextRep *text)
{
    return text ? VLInteger(text->textLength()) : 0;
}

// The range just before the end: the trailing line break of a padded text.
VLRange lastCharacterRange(VLInteger length)
{
    // A length of 10 gives {9, 1}; a length of 0 gives {0, 1}, so the location cannot go below
    // zero.
    return {length > 0 ? length - 1 : 0, 1};
}

// The equality pairs around the changes: the first covers each side's
// leading padding line feed, the last its trailing line break.
TSTextLayoutMarkerPairList withSentinelPairs(const TSTextLayoutMarkerPairList &pairs, VLInteger lengthA,
                                             VLInteger lengthB, VLInteger unifiedLength)
{
    const VLRange first{0, 1};
    auto leading = TSTextLayoutMarkerPair::markerPairWithRangeA(first, first, TSTextLayoutMarkerTypeEquality);
    leading->markerA()->setUnifiedRange(first);
    leading->markerB()->setUnifiedRange(first);

    auto trailing = TSTextLayoutMarkerPair::markerPairWithRangeA(
        lastCharacterRange(lengthA), lastCharacterRange(lengthB), TSTextLayoutMarkerTypeEquality);
    const VLRange unified = lastCharacterRange(unifiedLength);
    VLInteger unifiedLine = 0;
    VLInteger mergedUnifiedLine = 0;
    // Without any pair there is nothing to number from: the trailing markers keep the side line
    // ranges they were created with, and the unified lines stay 0.
    if (!pairs.isEmpty()) {
        const auto &last = pairs.last();
        const auto lastA = last->markerA();
        const auto lastB = last->markerB();
        for (const auto &[trailingMarker, lastMarker] :
             {std::pair{trailing->markerA(), lastA}, std::pair{trailing->markerB(), lastB}}) {
            trailingMarker->setLineNumberRange({VLMaxRange(lastMarker->lineNumberRange()), 1});
            trailingMarker->setMergedLineNumberRange({VLMaxRange(lastMarker->mergedLineNumberRange()), 1});
        }
        switch (last->mergeChoice()) {
        case TSTextLayoutMarkerPairMergeChoiceA:
            unifiedLine = VLMaxRange(lastA->unifiedLineNumberRange());
            mergedUnifiedLine = VLMaxRange(lastA->mergedUnifiedLineNumberRange());
            break;
        case TSTextLayoutMarkerPairMergeChoiceB:
            unifiedLine = VLMaxRange(lastB->unifiedLineNumberRange());
            mergedUnifiedLine = VLMaxRange(lastB->mergedUnifiedLineNumberRange());
            break;
        default:
            unifiedLine
                = std::max(VLMaxRange(lastA->unifiedLineNumberRange()), VLMaxRange(lastB->unifiedLineNumberRange()));
            mergedUnifiedLine = std::max(VLMaxRange(lastA->mergedUnifiedLineNumberRange()),
                                         VLMaxRange(lastB->mergedUnifiedLineNumberRange()));
            break;
        }
    }
    // Both markers get the same unified values, since the two sides share one trailing line in the
    // unified text.
    for (const auto &marker : {trailing->markerA(), trailing->markerB()}) {
        marker->setUnifiedRange(unified);
        marker->setUnifiedLineNumberRange({unifiedLine, 1});
        marker->setMergedUnifiedLineNumberRange({mergedUnifiedLine, 1});
    }

    // A new list is built and the difference's own pairs stay as they are, so presenting the same
    // difference again does not pile up sentinels. An index into this list is one higher than the
    // index into the original pairs.
    TSTextLayoutMarkerPairList list;
    list.reserve(pairs.size() + 2);
    list << leading << pairs << trailing;
    return list;
}

// Plain text, then the trailing line break, then the padded form again.
void applyTrailingLineBreak(TSTextRep *text)
{
    if (!text)
        return;
    // The text is left in its padded form, on which presentDifferences relies when it measures the
    // lengths for the sentinel ranges.
    text->setReturnsMutatedString(false);
    text->setTrailingLineBreakString(kTrailingLineBreak);
    text->setReturnsMutatedString(true);
}

// Compares the files by relative path, so that two different files at the same place in their
// folders can count as related when the scroll position is restored.
bool sameRelativePath(const std::shared_ptr<TSFile> &file, const std::shared_ptr<TSFile> &recorded)
{
    const auto resource = file ? file->resource() : nullptr;
    const auto recordedResource = recorded ? recorded->resource() : nullptr;
    if (!resource || !recordedResource)
        return false;
    const QString path = resource->relativePath();
    // Two empty paths are no match, otherwise files without a relative path would all seem
    // related.
    return !path.isEmpty() && path == recordedResource->relativePath();
}

// A missing file on either side is no match, so two empty sides do not count as the same file.
bool isSameFile(const std::shared_ptr<TSFile> &file, const std::shared_ptr<TSFile> &recorded)
{
    return file && recorded && file->isEqual(recorded.get());
}

} // namespace

// Works in a fixed order: switch texts and markers to their displayed form, compute the sentinels
// from the displayed lengths, fill the model controllers, update the search from them, and only
// then tell the layout to show the result and restore its scroll position. It runs again for a
// result already shown when a new layout becomes the detail.
void TSTextScopeDataController::presentDifferences(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s)
{
    // An incomplete state leaves everything untouched, including the recorded scroll state, which
    // then waits for the next complete result.
    if (!s.hasSelectionA() || !s.hasSelectionB() || !s.dataA || !s.dataB || !s.hasDifference())
        return;
    // A merge carries its A/B comparison inside, and that part feeds the steps both kinds share. A
    // result of any other type ends the method before the layout is touched.
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(s.differenceData);
    const auto r
        = merge ? merge->fileAAndFileBDiffRep() : std::dynamic_pointer_cast<TSTextDifferenceRep>(s.differenceData);
    if (!r)
        return;
    const auto textA = std::dynamic_pointer_cast<TSTextRep>(s.dataA);
    const auto textB = std::dynamic_pointer_cast<TSTextRep>(s.dataB);
    const auto textBase = std::dynamic_pointer_cast<TSTextRep>(s.dataBase);

    // The layout stops following the change selection while the controllers are refilled, so that
    // the replaced content and the restored selection do not reach it as user selections.
    // Observation resumes near the end, after the scroll position is set; there is no early return
    // in between.
    v->stopObservingLayoutMarkerSelectionChange();
    if (TSDocument *document = m_host ? m_host->document() : nullptr) {
        for (const auto &text : {textA, textB, textBase})
            if (text)
                text->requestHighlightingInformationForType(document->comparisonSettings().preferredContentType());
    }
    // The ranges are switched to their displayed form before the marker pairs are read below, so
    // that they fit the padded texts.
    for (const auto &pair : r->editPairs())
        pair->setReturnsMutatedRanges(true);
    if (merge) {
        for (const auto &triplet : merge->layoutMarkerTriplets())
            triplet->setReturnsMutatedRanges(true);
    } else {
        for (const auto &pair : r->layoutMarkerPairs())
            pair->setReturnsMutatedRanges(true);
    }
    // The padding has to be in place before the lengths are taken for withSentinelPairs; lengths
    // of the plain texts would put the trailing sentinel too early.
    applyTrailingLineBreak(textA.get());
    applyTrailingLineBreak(textB.get());
    if (merge)
        applyTrailingLineBreak(textBase.get());
    applyTrailingLineBreak(r->unifiedTextRep().get());
    if (merge)
        applyTrailingLineBreak(merge->combinedTextRep().get());

    // With displayed lengths of 12 for A and 9 for B, the trailing sentinel covers {11, 1} in A
    // and {8, 1} in B.
    const TSTextLayoutMarkerPairList markers = withSentinelPairs(
        r->layoutMarkerPairs(), lengthOf(textA.get()), lengthOf(textB.get()), lengthOf(r->unifiedTextRep().get()));
    m_editController.setEditPairs(r->editPairs());
    m_layoutMarkerController.setLayoutMarkerPairs(markers);
    // Only changes can be selected. The sentinels are equality pairs and drop out here, so a
    // change index counts changes and not marker pairs.
    QVariantList changes;
    for (const auto &pair : markers)
        if (pair->type() == TSTextLayoutMarkerTypeChange)
            changes.append(QVariant::fromValue(pair));
    // The same changes shown again (a new layout of this comparison) keep the change the user selected.
    const QVariantList selectedBefore = changes == m_changeSelectionController.arrangedObjects()
        ? m_changeSelectionController.selectedObjects().value_or(QVariantList())
        : QVariantList();
    m_changeSelectionController.setContent(changes);
    if (!selectedBefore.isEmpty())
        m_changeSelectionController.setSelectedObjects(selectedBefore);
    m_plainTextRepControllerA.setContent(QVariant::fromValue(s.dataA));
    m_plainTextRepControllerB.setContent(QVariant::fromValue(s.dataB));
    // A missing base is stored as an invalid variant and not as a null pointer inside a valid one.
    m_plainTextRepControllerBase.setContent(s.dataBase ? QVariant::fromValue(s.dataBase) : QVariant());

    // The connection to the previous merged text is dropped first, even when the new result is no
    // merge. Otherwise an old text could still trigger highlighting, and presenting the same merge
    // twice would trigger it twice per change.
    disconnect(m_mergedTextConnection);
    if (merge) {
        // The merged controller is filled before highlighting is triggered, because
        // triggerMergedTextHighlighting reads the merge from it.
        m_plainTextRepControllerMerged.setContent(QVariant::fromValue(s.differenceData));
        if (const auto combined = merge->combinedTextRep())
            m_mergedTextConnection = connect(combined.get(), &TSTextRep::textRepMergedDataDidChange, this,
                                             [this] { triggerMergedTextHighlighting(); });
        // The first highlighting is asked for with delay 0. The connected signal reads the member
        // at the time it fires, so later changes of the merged text use the 0.6 set after this
        // call.
        m_mergedTextTriggerHighlightingDelay = 0;
        triggerMergedTextHighlighting();
        m_mergedTextTriggerHighlightingDelay = 0.6;
        m_layoutMarkerController.setLayoutMarkerTriplets(merge->layoutMarkerTriplets());
    }
    // Stored under the base pointer type, because the readers ask the content for a
    // std::shared_ptr<TSDataRep>. For a merge this is its A/B part; the merge itself is in the
    // merged controller.
    m_textDifferenceRepController.setContent(QVariant::fromValue(std::shared_ptr<TSDataRep>(r)));
    // Reads its texts from the model controllers, so it has to come after they are filled.
    updateSearchControllerForViewController(v);

    v->presentViewsForDifferences();
    v->presentDifferenceData();
    // Needs the new data in the layout and the new changes in the selection controller, since it
    // may select one of them and scroll to it.
    restoreScrollPosition(v);
    v->hideProcessingOverlay();
    v->startObservingLayoutMarkerSelectionChange();
    // The record serves one presentation. If the same result is presented again without a new
    // record, restoreScrollPosition goes by the change selection instead.
    m_currentScrollStateDescriptor.reset();
    if (m_host)
        m_host->updateSearchIfNeeded();
}

// Works from the model controllers and not from the state. A null layout is treated as side by
// side without a merge: it gets the texts of A and B and mode 2.
void TSTextScopeDataController::updateSearchControllerForViewController(TSTextABViewControlling *v)
{
    TSTextSearchController &search = m_textSearchController;
    const auto shown = [](const std::shared_ptr<TSTextRep> &text) { return text ? text->mergedText() : QString(); };
    const auto trailing
        = [](const std::shared_ptr<TSTextRep> &text) { return text ? text->trailingLineBreakString() : QString(); };
    const auto difference = m_textDifferenceRepController.contentAs<std::shared_ptr<TSDataRep>>();
    const auto r = std::dynamic_pointer_cast<TSTextDifferenceRep>(difference);
    // The merge has to come from the merged controller, as the difference controller holds only
    // the A/B part.
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
        m_plainTextRepControllerMerged.contentAs<std::shared_ptr<TSDataRep>>());
    const std::shared_ptr<TSTextRep> combined = merge ? merge->combinedTextRep() : nullptr;
    const bool isMerge = v && v->isMergeLayout();
    if (v && v->isUnifiedLayout()) {
        // A source that fits the unified layout is kept: 4 stays 4, while 1 becomes 3.
        if (search.searchSource() != 3 && search.searchSource() != 4)
            search.setSearchSource(3);
        const std::shared_ptr<TSTextRep> unified = r ? r->unifiedTextRep() : nullptr;
        search.setUnifiedString(shown(unified));
        search.setTrailingLineBreakStringUnified(trailing(unified));
        // The texts of the other layout kind are emptied, so the search does not go on finding
        // matches in text that is no longer shown.
        search.setStringA(QString());
        search.setStringB(QString());
        search.setTrailingLineBreakStringA(QString());
        search.setTrailingLineBreakStringB(QString());
    } else {
        // The reverse of the unified case: 2 stays 2, while 3 or 4 from a unified layout falls
        // back to 0.
        if (search.searchSource() > 2)
            search.setSearchSource(0);
        search.setUnifiedString(QString());
        search.setTrailingLineBreakStringUnified(QString());
        const auto a = m_plainTextRepControllerA.contentAs<std::shared_ptr<TSDataRep>>();
        const auto b = m_plainTextRepControllerB.contentAs<std::shared_ptr<TSDataRep>>();
        search.setStringA(shown(std::dynamic_pointer_cast<TSTextRep>(a)));
        search.setStringB(shown(std::dynamic_pointer_cast<TSTextRep>(b)));
        search.setTrailingLineBreakStringA(trailing(std::dynamic_pointer_cast<TSTextRep>(a)));
        search.setTrailingLineBreakStringB(trailing(std::dynamic_pointer_cast<TSTextRep>(b)));
    }
    // The merge is tested first, so a unified merge layout gets mode 3 and not 1, although its
    // unified text is set above.
    search.setSearchMode(isMerge ? 3 : v && v->isUnifiedLayout() ? 1 : 2);
    search.setMergedString(isMerge ? shown(combined) : QString());
    search.setTrailingLineBreakStringMerged(isMerge ? trailing(combined) : QString());
}

// Tries the recorded selected change first, then the recorded origin of one side, matched by file.
// Without a record or a relation to it, the position follows from the current changes alone.
void TSTextScopeDataController::restoreScrollPosition(TSTextABViewControlling *v)
{
    TSFileArrayController *files = m_fileArrayController;
    const std::shared_ptr<TSFile> a = files ? files->selectionA() : nullptr;
    const std::shared_ptr<TSFile> b = files ? files->selectionB() : nullptr;
    const qsizetype changeCount = m_changeSelectionController.arrangedObjects().size();
    const TSTextScopeScrollStateDescriptor *record = m_currentScrollStateDescriptor.get();

    // Fallback for a comparison that has nothing to do with the record: the top when there are no
    // changes, else the selected change. With no selection, a merge layout goes to its first
    // conflict, unless the host has already shown the view animations.
    const auto unrelated = [&] {
        if (changeCount == 0) {
            v->resetScrollToZero();
            return;
        }
        if (m_changeSelectionController.selectionIndex() >= 0)
            v->scrollToChangeSelection();
        else if (v->isMergeLayout() && !(m_host && m_host->didShowViewAnimations()))
            v->scrollToFirstConflict();
        else
            v->scrollToChangeSelection();
    };
    if (!record) {
        unrelated();
        return;
    }
    const bool sameFiles = isSameFile(a, record->fileA) && isSameFile(b, record->fileB);
    // One shared file is enough, on either side: a record of X and Y relates to a new pair Z and X
    // through B. Equal relative paths count only when both sides match.
    const bool related = sameFiles || (sameRelativePath(a, record->fileA) && sameRelativePath(b, record->fileB))
        || isSameFile(a, record->fileA) || isSameFile(b, record->fileB) || isSameFile(a, record->fileB)
        || isSameFile(b, record->fileA);
    if (!related) {
        unrelated();
        return;
    }
    // -1 stands for no recorded selection. An index the new comparison does not reach is ignored
    // too: a recorded 4 with only 3 changes falls through to the recorded origins.
    const qint64 selected = record->selectedLayoutMarkerPairIndex;
    if (selected != -1 && selected < changeCount) {
        m_changeSelectionController.setSelectionIndex(selected);
        v->scrollToChangeSelection();
        return;
    }
    const QString sideA = VLComparisonIndexAKey;
    const QString sideB = VLComparisonIndexBKey;
    // Only one side is scrolled to its recorded origin: B after an event that changed A, otherwise
    // A. When only the relative paths matched, none of these branches applies and no scroll call
    // is made.
    if (sameFiles) {
        if (m_currentSelectionDescriptor.type() == TSTextScopeSelectionDescriptor::SelectionEventAChanged)
            v->scrollComparisonIndex(sideB, record->textViewOriginB);
        else
            v->scrollComparisonIndex(sideA, record->textViewOriginA);
    } else if (isSameFile(a, record->fileA)) {
        v->scrollComparisonIndex(sideA, record->textViewOriginA);
    } else if (isSameFile(b, record->fileB)) {
        v->scrollComparisonIndex(sideB, record->textViewOriginB);
    } else if (isSameFile(a, record->fileB) && isSameFile(b, record->fileA)) {
        // A swap: the view stays where it was, from the other side, alternating with each swap.
        if (m_currentSelectionDescriptor.swapCount() % 2 == 1)
            v->scrollComparisonIndex(sideA, record->textViewOriginB);
        else
            v->scrollComparisonIndex(sideB, record->textViewOriginA);
    } else if (isSameFile(a, record->fileB)) {
        // The file now on side A was on side B, so it takes over the origin recorded for B.
        v->scrollComparisonIndex(sideA, record->textViewOriginB);
    } else if (isSameFile(b, record->fileA)) {
        v->scrollComparisonIndex(sideB, record->textViewOriginA);
    }
}

// Called once directly while a merge is presented and then for each data change the merged text
// signals.
void TSTextScopeDataController::triggerMergedTextHighlighting()
{
    if (!m_host || !m_host->shouldHighlightSyntax())
        return;
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
        m_plainTextRepControllerMerged.contentAs<std::shared_ptr<TSDataRep>>());
    const auto combined = merge ? merge->combinedTextRep() : nullptr;
    if (!combined || combined->isLargeFile())
        return;
    const TSTextScopeStateDescriptor *state = m_currentStateDescriptor.get();
    // Side A's file names the merged text when it is there, otherwise side B's.
    const auto file = state ? (state->selectionA ? state->selectionA : state->selectionB) : nullptr;
    QString name;
    if (file) {
        const auto resource = file->resource();
        name = resource ? resource->filename() : QFileInfo(file->displayURL().path()).fileName();
    }
    // While the first merge is presented no state is current yet: the name
    // (whose extension can choose the language) is side A's.
    if (name.isEmpty()) {
        if (const auto sideA
            = std::dynamic_pointer_cast<TSTextRep>(m_plainTextRepControllerA.contentAs<std::shared_ptr<TSDataRep>>()))
            name = sideA->logicalFilename();
    }
    // An empty name is not passed on, so it cannot replace one the text already has. The name is
    // set before the trigger, since its extension can decide the language.
    if (!name.isEmpty())
        combined->setLogicalFilename(name);
    TSDocument *document = m_host->document();
    combined->triggerMergedHighlightingForType(document ? document->comparisonSettings().preferredContentType()
                                                        : QString(),
                                               m_mergedTextTriggerHighlightingDelay);
}
