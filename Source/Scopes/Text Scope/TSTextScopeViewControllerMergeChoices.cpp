// Merge choices: which regions a command acts on, the warnings before text
// that was filtered or normalised is changed, the rewrites each choice needs,
// the unresolved-conflict and change counts, and one undo record per changed
// region on the undo manager of the current file pair.

#include "TSTextScopeViewController.h"

#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSNormalizedPlainTextRep.h"
#include "TSPlainTextRep.h"
#include "TSLPopover.h"
#include "TSResource.h"
#include "TSTemporaryResource.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextMergeRep.h"
#include "TSTextRep.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextRewriteBatch.h"
#include "TSTextRewriteRoom.h"
#include "TSTextViewController.h"
#include "TSUndoManager.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace {

using Choice = TSTextLayoutMarkerPairMergeChoice;

// True when the choice rewrites side A in a two-text comparison. Choosing B copies B's text into
// A, so B involves side A and A does not. The two combined choices change both sides; None and
// Custom change neither.
bool involvesSideA(Choice choice)
{
    return choice == TSTextLayoutMarkerPairMergeChoiceB || choice == TSTextLayoutMarkerPairMergeChoiceAThenB
        || choice == TSTextLayoutMarkerPairMergeChoiceBThenA;
}

bool involvesSideB(Choice choice)
{
    return choice == TSTextLayoutMarkerPairMergeChoiceA || choice == TSTextLayoutMarkerPairMergeChoiceAThenB
        || choice == TSTextLayoutMarkerPairMergeChoiceBThenA;
}

// The triplet ties A's marker to the merged pane's marker. Null when the pair has no triplet, and
// applyMergeChoices() then leaves the merged text alone.
TSTextLayoutMarker::Pointer mergedMarkerOfPair(const TSTextLayoutMarkerPair &pair)
{
    const auto triplet = std::static_pointer_cast<TSTextLayoutMarkerTriplet>(pair.rawMarkerA().triplet());
    return triplet ? triplet->markerMerged() : nullptr;
}

// Empty for a missing file or resource; mergeUndo() reads an empty path as a file it can't
// identify.
QString filePath(const std::shared_ptr<TSFile> &file)
{
    const auto resource = file ? file->resource() : nullptr;
    return resource ? resource->dataURL().path() : QString();
}

// Null when the content is another kind of data representation than plain text.
std::shared_ptr<TSPlainTextRep> plainTextOf(TSObjectController &controller)
{
    return std::dynamic_pointer_cast<TSPlainTextRep>(controller.contentAs<std::shared_ptr<TSDataRep>>());
}

struct EditingAlert
{
    QString message;
    QString informativeText;
    QString editButton;
};

const EditingAlert &filteredAlert()
{
    static const EditingAlert alert {
        QStringLiteral("Edit Filtered Text?"),
        QStringLiteral("You are trying to modify content that has been filtered. If you modify it, the next Save operation "
                       "will overwrite the original file. You can also switch back to the original version."),
        QStringLiteral("Edit Filtered")};
    return alert;
}

const EditingAlert &normalizedAlert()
{
    static const EditingAlert alert {
        QStringLiteral("Edit Normalized JSON?"),
        QStringLiteral("You are trying to modify JSON content that has been normalized on the fly. Editing implies that the "
                       "next save operation will overwrite the original version on disk. You can also switch to the original "
                       "version instead."),
        QStringLiteral("Edit Normalized")};
    return alert;
}

enum class AlertAnswer { Edit, SwitchToOriginal, Cancel };

// A sheet on the window: edit (the default), switch to the original, or cancel.
void showEditingAlert(QWidget *window, const EditingAlert &alert, std::function<void(AlertAnswer)> answered)
{
    auto *sheet = new QMessageBox(QMessageBox::Warning, QString(), alert.message, QMessageBox::NoButton, window);
    sheet->setInformativeText(alert.informativeText);
    sheet->setWindowModality(Qt::WindowModal);
    QPushButton *edit = sheet->addButton(alert.editButton, QMessageBox::AcceptRole);
    QPushButton *original = sheet->addButton(QStringLiteral("Switch to Original"), QMessageBox::DestructiveRole);
    sheet->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    sheet->setDefaultButton(edit);
    QObject::connect(sheet, &QMessageBox::finished, sheet, [sheet, edit, original, answered = std::move(answered)] {
        // Whatever isn't one of the two known buttons, no button at all included, counts as
        // Cancel. The sheet is still alive here, because deleteLater() frees it only once control
        // is back in the event loop.
        const QAbstractButton *clicked = sheet->clickedButton();
        answered(clicked == edit ? AlertAnswer::Edit : clicked == original ? AlertAnswer::SwitchToOriginal : AlertAnswer::Cancel);
    });
    QObject::connect(sheet, &QMessageBox::finished, sheet, &QObject::deleteLater);
    // Returns at once without waiting for an answer, so the caller has to stop its command and let
    // the callback resume it.
    sheet->open();
}

} // namespace

// One filtered side is enough, whichever side the choice would write.
bool TSTextScopeViewController::shouldShowEditingFilteredPlainTextAlert() const
{
    for (TSObjectController *side : {&m_dataController->plainTextRepControllerA(), &m_dataController->plainTextRepControllerB()}) {
        const auto text = plainTextOf(*side);
        if (text && text->isFiltered())
            return true;
    }
    return false;
}

// Normalised text is told by its type, where filtered text is told by a flag. Here too either side
// counts.
bool TSTextScopeViewController::shouldShowEditingNormalizedPlainTextAlert() const
{
    for (TSObjectController *side : {&m_dataController->plainTextRepControllerA(), &m_dataController->plainTextRepControllerB()}) {
        if (std::dynamic_pointer_cast<TSNormalizedPlainTextRep>(side->contentAs<std::shared_ptr<TSDataRep>>()))
            return true;
    }
    return false;
}

// Turns a segment into a merge choice. The alternate form makes a single side into both, with the
// pressed side first, and widens a reset from the selected changes to all of them.
void TSTextScopeViewController::changeMergeChoiceSegmentedControlAction(int tag, bool alternate)
{
    switch (tag) {
    case ChooseASegment:
        selectNewMergeChoiceForCurrentSelectedMarkerPair(alternate ? TSTextLayoutMarkerPairMergeChoiceAThenB
                                                                   : TSTextLayoutMarkerPairMergeChoiceA);
        break;
    case ResetSegment:
        if (alternate)
            selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceNone);
        else
            selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceNone);
        break;
    case ChooseBSegment:
        selectNewMergeChoiceForCurrentSelectedMarkerPair(alternate ? TSTextLayoutMarkerPairMergeChoiceBThenA
                                                                   : TSTextLayoutMarkerPairMergeChoiceB);
        break;
    default:
        // The two menu segments open the bottom toolbar's menus, which are the toolbar's own.
        break;
    }
}

void TSTextScopeViewController::checkFiltered(Choice choice, EntryMethod continueSelector, bool &shouldContinue)
{
    checkEditingGuard(false, choice, continueSelector, shouldContinue);
}

void TSTextScopeViewController::checkNormalized(Choice choice, EntryMethod continueSelector, bool &shouldContinue)
{
    checkEditingGuard(true, choice, continueSelector, shouldContinue);
}

// Stops a command that needs the user's consent by clearing shouldContinue and showing a sheet. On
// Edit, continueSelector is called with the same choice, so the entry method starts over from its
// beginning and gets past this guard because the flag is now set.
void TSTextScopeViewController::checkEditingGuard(bool normalized, Choice choice, EntryMethod continueSelector,
                                                  bool &shouldContinue)
{
    bool &shown = normalized ? m_shownNormalizedAlert : m_shownFilterAlert;
    const bool applies = normalized ? shouldShowEditingNormalizedPlainTextAlert() : shouldShowEditingFilteredPlainTextAlert();
    // A guard that comes second stays quiet once the first has stopped the command. For text that
    // is both filtered and normalised, the filter sheet comes first, and the normalised one
    // follows when Edit has restarted the entry method.
    if (!shouldContinue || shown || !applies)
        return;
    shouldContinue = false;
    // Set before the entry method can restart, or the same sheet would come up again. Cancel
    // clears it below, so that the next command asks once more.
    shown = true;
    // The scope may be gone by the time the sheet is answered, hence the guarded pointer.
    QPointer<TSTextScopeViewController> weakSelf(this);
    showEditingAlert(isViewLoaded() ? view()->window() : nullptr, normalized ? normalizedAlert() : filteredAlert(),
                     [weakSelf, normalized, choice, continueSelector](AlertAnswer answer) {
                         if (!weakSelf)
                             return;
                         if (answer == AlertAnswer::Edit)
                             ((*weakSelf).*continueSelector)(choice);
                         else if (answer == AlertAnswer::SwitchToOriginal)
                             weakSelf->switchToOriginalText(normalized);
                         else
                             (normalized ? weakSelf->m_shownNormalizedAlert : weakSelf->m_shownFilterAlert) = false;
                     });
}

// Turns the layout's normalisation or filter off. The choice that raised the sheet is not applied
// afterwards; the user has to make it again on the original text.
void TSTextScopeViewController::switchToOriginalText(bool normalized)
{
    if (!m_detailViewController)
        return;
    if (normalized)
        m_detailViewController->setNormalized(false);
    else
        m_detailViewController->setTextFilter(nullptr);
}

// Leaves out variants that hold no pair or a null one, so callers can dereference each element of
// the result.
static TSTextLayoutMarkerPairList pairsOf(const QVariantList &objects)
{
    TSTextLayoutMarkerPairList pairs;
    for (const QVariant &object : objects)
        if (const auto pair = object.value<TSTextLayoutMarkerPair::Pointer>())
            pairs.append(pair);
    return pairs;
}

void TSTextScopeViewController::selectNewMergeChoiceForCurrentSelectedMarkerPair(Choice mergeChoice)
{
    // The selection is optional; no value is treated like an empty one, and the command ends.
    const TSTextLayoutMarkerPairList pairs =
        pairsOf(m_dataController->changeSelectionController().selectedObjects().value_or(QVariantList()));
    // The snapshot test comes before the guards, so that no sheet asks about an edit that is
    // refused anyway. The first pair only places the notice; the files tested are the same for the
    // whole selection.
    if (pairs.isEmpty() || refusesChoiceIntoSnapshot(mergeChoice, pairs.first()))
        return;
    bool shouldContinue = true;
    checkFiltered(mergeChoice, &TSTextScopeViewController::selectNewMergeChoiceForCurrentSelectedMarkerPair, shouldContinue);
    checkNormalized(mergeChoice, &TSTextScopeViewController::selectNewMergeChoiceForCurrentSelectedMarkerPair, shouldContinue);
    if (!shouldContinue)
        return;
    applyChoiceToPairs(mergeChoice, pairs, true, QString());
}

// Refuses a choice that would write into a side whose resource names a snapshot maker, and tells
// the user why beside the change. A merge passes, since its choices write the merged text and not
// A or B.
bool TSTextScopeViewController::refusesChoiceIntoSnapshot(Choice choice, const TSTextLayoutMarkerPair::Pointer &change)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (is3UpScope() || !files)
        return false;
    // Goes by the sides that the new choice writes. Choice A gives false for A and true for B, so
    // only B's file is tested; None gives false twice and passes.
    const std::array<std::pair<QString, bool>, 2> writtenSides = {
        {{VLComparisonIndexAKey, involvesSideA(choice)}, {VLComparisonIndexBKey, involvesSideB(choice)}}};
    for (const auto &[side, written] : writtenSides) {
        const std::shared_ptr<TSFile> file = side == VLComparisonIndexAKey ? files->selectionA() : files->selectionB();
        const QString maker = written && file ? TSTemporaryResource::snapshotMakerOfResource(file->resource().get()) : QString();
        if (maker.isEmpty())
            continue;
        // The first refused side ends the search, A before B, so a choice that writes both sides
        // shows a single notice.
        showNoticeBesideChange(side, change, TSTemporaryResource::SnapshotReasonFormat.arg(maker));
        return true;
    }
    return false;
}

void TSTextScopeViewController::showNoticeBesideChange(const QString &side, const TSTextLayoutMarkerPair::Pointer &change,
                                                       const QString &text)
{
    VLTextView *pane = textViewForComparisonKey(side);
    TSTextViewController *paneController = textViewControllerForComparisonIndex(side);
    // Without a visible pane there is nothing to attach the popover to, so a beep is the only sign
    // of the refusal.
    if (!pane || !paneController || !pane->isVisible()) {
        QApplication::beep();
        return;
    }
    // Below the change where it shows; below the pane's top edge where it is scrolled away.
    const TSTextLayoutMarker::Pointer marker = side == VLComparisonIndexAKey ? change->markerA() : change->markerB();
    // Subtracts the scroll offset to get from the text's coordinates to the pane's, then clips to
    // the pane. With the visible top at 800, a change at y 900 lands at 100; with it at 2000 the
    // change lies at -1100, and clipping leaves an empty rectangle.
    const QRect changeRect = paneController->lineFragmentRectUnionForLayoutMarker(marker)
                                 .translated(-pane->visibleRect().topLeft())
                                 .toAlignedRect()
                             & pane->rect();
    auto *popover = new TSLPopover(new QLabel(text), pane, TSLPopover::Transient);
    popover->showRelativeToRect(changeRect.isEmpty() ? QRect(pane->rect().topLeft(), QSize(pane->width(), 1)) : changeRect,
                                pane, TSLPopover::MaxYEdge);
}

void TSTextScopeViewController::selectNewMergeChoiceForAllMarkerPairs(Choice mergeChoice)
{
    bool shouldContinue = true;
    checkNormalized(mergeChoice, &TSTextScopeViewController::selectNewMergeChoiceForAllMarkerPairs, shouldContinue);
    if (!shouldContinue)
        return;
    // False keeps the reveal in applyChoiceToPairs() to the first change, where true would select
    // them all.
    applyChoiceToPairs(mergeChoice, pairsOf(m_dataController->changeSelectionController().arrangedObjects()), false, QString());
}

void TSTextScopeViewController::selectNewMergeChoiceForConflictedMarkerPairs(Choice mergeChoice)
{
    bool shouldContinue = true;
    checkNormalized(mergeChoice, &TSTextScopeViewController::selectNewMergeChoiceForConflictedMarkerPairs, shouldContinue);
    if (!shouldContinue)
        return;
    TSTextLayoutMarkerPairList conflicted;
    // Takes the conflicts that have no choice yet, so a conflict the user has already settled
    // keeps its answer.
    for (const auto &pair : pairsOf(m_dataController->changeSelectionController().arrangedObjects()))
        if (pair->wasConflicted() && pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceNone)
            conflicted.append(pair);
    // For Custom the string is empty but not null, which settles each conflict with no text. The
    // null string goes with the choices that carry no custom text.
    const bool emptyCustomText = mergeChoice == TSTextLayoutMarkerPairMergeChoiceCustom;
    applyChoiceToPairs(mergeChoice, conflicted, false, emptyCustomText ? QString(QStringLiteral("")) : QString());
}

// Carries out one command: waits for room to rewrite, brings the first change into view, applies
// the choice and records it all as one undo group. With no pairs it returns before a group is
// opened, so no empty undo step is left behind.
void TSTextScopeViewController::applyChoiceToPairs(Choice choice, const TSTextLayoutMarkerPairList &pairs,
                                                   bool selectAllPairsIfHidden, const QString &textEditString)
{
    if (pairs.isEmpty())
        return;
    QPointer<TSTextScopeViewController> weakSelf(this);
    // The retry calls this method again from its start with the same arguments, so nothing before
    // this point may change any state, or it would happen twice.
    if (waitsForRoomToRewrite(choice, pairs, [weakSelf, choice, pairs, selectAllPairsIfHidden, textEditString] {
            if (weakSelf)
                weakSelf->applyChoiceToPairs(choice, pairs, selectAllPairsIfHidden, textEditString);
        }))
        return;
    // A choice made from a menu acts where the user can see it.
    if (!layoutMarkerIsVisible(pairs.first()->markerA())) {
        TSArrayController &changes = m_dataController->changeSelectionController();
        QVariantList reveal;
        for (const auto &pair : selectAllPairsIfHidden ? pairs : pairs.first(1))
            reveal.append(QVariant::fromValue(pair));
        // Clearing first makes the next call a real change of selection even when these pairs were
        // selected already but scrolled out of sight.
        changes.setSelectedObjects({});
        changes.setSelectedObjects(reveal);
    }
    // One command is one undo step, however many regions it changed.
    TSUndoManager *undo = currentUndoManager();
    // The same pointer closes the group below, so beginning and end reach one manager even if the
    // current one changed in between.
    if (undo)
        undo->beginUndoGrouping();
    const bool sideInvolved = selectNewMergeChoice(choice, pairs, textEditString);
    // False when no pair's choice changed, as when A is chosen where A already stands; the
    // document's count then stays as it is.
    if (sideInvolved) {
        if (TSDocument *owner = document())
            owner->updateChangeCount(TSDocument::ChangeDone);
        registerDocumentChangeCountUndo();
    }
    if (undo)
        undo->endUndoGrouping();
}

// True tells the caller to stop now, either because the command was refused with a beep or because
// the callback will run retry later. False lets it rewrite at once.
bool TSTextScopeViewController::waitsForRoomToRewrite(Choice choice, const TSTextLayoutMarkerPairList &pairs,
                                                      std::function<void()> retry)
{
    if (!m_rewriteRoom)
        m_rewriteRoom = std::make_unique<TSTextRewriteRoom>();
    // One command at a time: another one meanwhile is refused.
    if (m_rewriteRoom->isPreparing()) {
        QApplication::beep();
        return true;
    }
    bool sideA = false;
    bool sideB = false;
    // Any choice puts in at most the texts of both sides of its changes.
    qsizetype slack = 0;
    for (const auto &pair : pairs) {
        // The present choice counts as well as the new one, because taking it back rewrites text
        // too. Going from A to B involves both sides: B has to lose A's text, and A receives B's.
        sideA = sideA || involvesSideA(pair->mergeChoice()) || involvesSideA(choice);
        sideB = sideB || involvesSideB(pair->mergeChoice()) || involvesSideB(choice);
        // A change with 40 units in A and 25 in B adds 65.
        slack += qsizetype(pair->rawMarkerA().range().length + pair->rawMarkerB().range().length);
    }
    QStringList sides;
    // A merge rewrites the merged text whatever the choice is, so the side flags matter only for
    // two texts.
    if (isThreeWayMerge())
        sides = {VLComparisonIndexMergedKey};
    if (!isThreeWayMerge() && sideA)
        sides.append(VLComparisonIndexAKey);
    if (!isThreeWayMerge() && sideB)
        sides.append(VLComparisonIndexBKey);
    QList<QString> texts;
    for (const QString &side : std::as_const(sides)) {
        VLTextView *pane = paneShowingRewriteOf(side);
        // A string that is not detached shares its data with another one, and the first write to
        // it would copy the whole text. Only such texts need preparing; one that is already
        // unshared is left out.
        if (pane && !pane->textStorage()->string().isDetached())
            texts.append(pane->textStorage()->string());
    }
    QPointer<TSTextScopeViewController> weakSelf(this);
    const bool waits = m_rewriteRoom->prepare(texts, TSTextRewriteRoom::LargeTextUnits, slack, [weakSelf, pairs, retry] {
        // Comes before the test for the scope, because the override cursor belongs to the
        // application and would stay busy after the scope is gone. Override cursors form a stack,
        // so this call must match the single one made below when prepare() reports a wait.
        QApplication::restoreOverrideCursor();
        if (!weakSelf)
            return;
        // The comparison may have been made again meanwhile: its changes are other objects then.
        QSet<const TSTextLayoutMarkerPair *> current;
        for (const auto &pair : weakSelf->m_dataController->layoutMarkerController().layoutMarkerPairs())
            current.insert(pair.get());
        // Pairs are compared by address, not by range. If even one has been replaced, the whole
        // command is dropped with a beep instead of being applied in part.
        const bool stillShown =
            std::all_of(pairs.cbegin(), pairs.cend(), [&current](const auto &pair) { return current.contains(pair.get()); });
        if (stillShown)
            retry();
        else
            QApplication::beep();
        // Tested again because retry() runs a whole command, after which the scope need not exist
        // any more.
        if (weakSelf)
            weakSelf->m_rewriteRoom->clear();
    });
    if (waits)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    return waits;
}

// Puts one choice for many pairs into the list form that mergeUndo() uses too, where each pair has
// a choice and a text of its own.
bool TSTextScopeViewController::selectNewMergeChoice(Choice mergeChoice, const TSTextLayoutMarkerPairList &pairs,
                                                     const QString &textEditString)
{
    QList<MergeChoiceChange> changes;
    changes.reserve(pairs.size());
    for (const auto &pair : pairs)
        changes.append({pair, mergeChoice, textEditString});
    return applyMergeChoices(changes);
}

// Takes the changes in turn: stores the choice, puts back what the old choice had rewritten,
// writes the new text and makes the record that reverses it. The edits run inside one rewrite
// batch, and the undo action, file counts and display follow once it has ended. The result tells
// whether side A or side B was involved.
bool TSTextScopeViewController::applyMergeChoices(const QList<MergeChoiceChange> &changes)
{
    const bool threeWay = isThreeWayMerge();
    TSUndoManager *undo = currentUndoManager();
    TSFileArrayController *files = m_dataController->fileArrayController();
    const std::shared_ptr<TSFile> fileA = files ? files->selectionA() : nullptr;
    bool sideA = false;
    bool sideB = false;
    TSTextLayoutMarkerPairList changed;
    QList<std::shared_ptr<TSTextMergeRep>> records;
    const bool openedBatch = beginRewriteBatch();
    for (const auto &[pair, mergeChoice, textEditString] : changes) {
        // Read before the new choice is stored; the conflict count, the edits and the undo record
        // all depend on it.
        const Choice previous = pair->mergeChoice();
        pair->setMergeChoice(mergeChoice);
        // The count moves only between None and some choice. A conflict going from None to A takes
        // one off, A to B changes nothing, and going back to None adds one.
        if (pair->wasConflicted()) {
            if (mergeChoice != TSTextLayoutMarkerPairMergeChoiceNone && previous == TSTextLayoutMarkerPairMergeChoiceNone)
                updateUnresolvedConflictCount(-1);
            else if (mergeChoice == TSTextLayoutMarkerPairMergeChoiceNone && previous != TSTextLayoutMarkerPairMergeChoiceNone)
                updateUnresolvedConflictCount(+1);
        }
        // An unchanged choice makes no edit and no undo record.
        if (previous == mergeChoice)
            continue;
        changed.append(pair);
        sideA = sideA || involvesSideA(previous) || involvesSideA(mergeChoice);
        sideB = sideB || involvesSideB(previous) || involvesSideB(mergeChoice);

        const TSTextLayoutMarker::Pointer a = pair->markerA();
        const TSTextLayoutMarker::Pointer b = pair->markerB();
        const TSTextLayoutMarker::Pointer merged = threeWay ? mergedMarkerOfPair(*pair) : nullptr;
        QString previousCustomText;
        // Custom text can't be rebuilt from A or B, so it is read out here, before the edits below
        // replace it, and kept in the undo record.
        if (threeWay && merged && previous == TSTextLayoutMarkerPairMergeChoiceCustom) {
            // Rewriting an earlier region in this batch can move this one, so its range is brought
            // up to date before it is used.
            m_rewriteBatch->bringMarkerUpToDate(*merged);
            if (const auto combined = plainTextRepForComparisonIndex(VLComparisonIndexMergedKey))
                previousCustomText = m_rewriteBatch->mergedTextOfRep(combined).currentText(merged->mergedRange());
        }

        if (threeWay && merged) {
            // Passing the marker as its own source puts its original text back, which gives the
            // new choice a known starting point. For None this reset is the whole edit.
            if (previous != TSTextLayoutMarkerPairMergeChoiceNone)
                editDestinationLayoutMarker(merged, merged, nullptr, false, false);
            switch (mergeChoice) {
            case TSTextLayoutMarkerPairMergeChoiceA: editDestinationLayoutMarker(merged, a, nullptr, false, false); break;
            case TSTextLayoutMarkerPairMergeChoiceB: editDestinationLayoutMarker(merged, b, nullptr, false, false); break;
            // Both combined choices pass a and b in the same places; the last argument alone says
            // whether A's text comes first.
            case TSTextLayoutMarkerPairMergeChoiceAThenB: editDestinationLayoutMarker(merged, a, b, true, true); break;
            case TSTextLayoutMarkerPairMergeChoiceBThenA: editDestinationLayoutMarker(merged, a, b, true, false); break;
            case TSTextLayoutMarkerPairMergeChoiceCustom: {
                m_rewriteBatch->bringMarkerUpToDate(*merged);
                // Copied before the first edit, so that the text and the pane replace the same
                // range.
                const VLRange region = merged->mergedRange();
                editTextRange(region, VLComparisonIndexMergedKey, textEditString, merged, TSTextLayoutMarkerPairMergeChoiceCustom, 0);
                if (VLTextView *pane = textViewForComparisonKey(VLComparisonIndexMergedKey))
                    m_rewriteBatch->replaceInPane(pane, region, textEditString, false);
                break;
            }
            default: break;
            }
        } else if (!threeWay) {
            // The old choice tells which sides hold foreign text. After A it is b, which is reset
            // to itself; if the new choice is B, b's text is then written into a. After a combined
            // choice both sides are reset.
            if (involvesSideB(previous))
                editDestinationLayoutMarker(b, b, nullptr, false, false);
            if (involvesSideA(previous))
                editDestinationLayoutMarker(a, a, nullptr, false, false);
            switch (mergeChoice) {
            case TSTextLayoutMarkerPairMergeChoiceA: editDestinationLayoutMarker(b, a, nullptr, false, false); break;
            case TSTextLayoutMarkerPairMergeChoiceB: editDestinationLayoutMarker(a, b, nullptr, false, false); break;
            // Each side keeps its own text and gains the other's, so the last flag differs between
            // the two calls. In b, A's text goes before its own; in a, B's text goes after its
            // own; both then read A followed by B. The next case turns both flags round.
            case TSTextLayoutMarkerPairMergeChoiceAThenB:
                editDestinationLayoutMarker(b, a, nullptr, true, true);
                editDestinationLayoutMarker(a, b, nullptr, true, false);
                break;
            case TSTextLayoutMarkerPairMergeChoiceBThenA:
                editDestinationLayoutMarker(b, a, nullptr, true, false);
                editDestinationLayoutMarker(a, b, nullptr, true, true);
                break;
            default: break;
            }
        }
        // Holds the replaced choice and its custom text, together with the file now on side A, by
        // which mergeUndo() later recognises swapped sides.
        records.append(TSTextMergeRep::newMergeChoiceMergeRepWithLayoutMarkerPair(pair, previous, previousCustomText, fileA));
    }
    endRewriteBatch(openedBatch);

    // One action covers all the records of this call. Undoing comes back through this method with
    // the old choices, which registers the opposite action in turn and so provides the redo.
    if (undo && !records.isEmpty()) {
        QPointer<TSTextScopeViewController> weakSelf(this);
        undo->registerUndo([weakSelf, records] {
            if (weakSelf)
                weakSelf->mergeUndo(records);
        });
    }
    if (m_detailViewController && (m_detailViewController->mode() == 2 || threeWay)) {
        for (const auto &pair : changed)
            m_detailViewController->updateDisplayForLayoutMarkerPair(pair);
    }
    updateChangeCountsAfterChoice(sideA, sideB);
    triggerRelayout();
    if (m_detailViewController) {
        m_detailViewController->updateToolbarDisplayAsResultOfMergeChoiceChange();
        m_detailViewController->updateFoldingWithAnchorLayoutMarkerPair(nullptr);
        m_detailViewController->applyHighlightingIfPossible();
    }
    validateBottomToolbar();
    return sideA || sideB;
}

void TSTextScopeViewController::registerDocumentChangeCountUndo()
{
    TSUndoManager *undo = currentUndoManager();
    if (!undo)
        return;
    // The document counts a command once, however many regions it changed,
    // and its undo and redo once as well.
    QPointer<TSTextScopeViewController> weakSelf(this);
    // The manager itself runs this action, so the plain pointer to it is valid whenever the action
    // is called.
    undo->registerUndo([weakSelf, undo] {
        if (!weakSelf)
            return;
        if (TSDocument *owner = weakSelf->document())
            owner->updateChangeCount(undo->isUndoing() ? TSDocument::ChangeUndone : TSDocument::ChangeDone);
        // Registering again from inside an undo provides the redo, and from inside a redo the next
        // undo. Without this the document's count would follow the first undo only.
        weakSelf->registerDocumentChangeCountUndo();
    });
}

// Counts the rewrite on the files it touched, following the undo manager's direction. Without a
// manager, or outside undo and redo, it counts as a fresh change.
void TSTextScopeViewController::updateChangeCountsAfterChoice(bool sideAInvolved, bool sideBInvolved)
{
    if (!sideAInvolved && !sideBInvolved)
        return;
    TSUndoManager *undo = currentUndoManager();
    const int changeType = undo && undo->isUndoing() ? TSFile::ChangeUndone
        : undo && undo->isRedoing()                 ? TSFile::ChangeRedone
                                                    : TSFile::ChangeDone;
    // A merge leaves A and B as they were, so the change is counted on the merged file instead.
    if (isThreeWayMerge()) {
        updateMergedFileChangeCount(changeType);
        return;
    }
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (!files)
        return;
    if (sideAInvolved && files->selectionA())
        files->selectionA()->updateChangeCount(changeType);
    if (sideBInvolved && files->selectionB())
        files->selectionB()->updateChangeCount(changeType);
}

// The current change pairs by the compared ranges of their A and B markers,
// which find the pair that shows a region with the sides swapped: its A
// marker has the old B marker's compared range and the other way round.
using PairsByRanges = std::map<std::array<VLUInteger, 4>, TSTextLayoutMarkerPair::Pointer>;

// A range at 10 of length 5 in A and one at 12 of length 0 in B give {10, 5, 12, 0}; once the
// sides are swapped, the same region has the key {12, 0, 10, 5}.
static std::array<VLUInteger, 4> rangesKey(VLRange a, VLRange b)
{
    return {a.location, a.length, b.location, b.length};
}

static PairsByRanges pairsByRanges(const QVariantList &changes)
{
    PairsByRanges pairs;
    // If two pairs had the same ranges, emplace() would keep the first.
    for (const auto &pair : pairsOf(changes))
        pairs.emplace(rangesKey(pair->rawMarkerA().range(), pair->rawMarkerB().range()), pair);
    return pairs;
}

// Puts recorded choices back after checking which files are now compared. If the recorded A file
// is still side A, the record applies as it stands; if it is now side B, the matching pair is
// looked up by its ranges and the choice mirrored. Other records are dropped with a warning, and
// the rest still apply.
void TSTextScopeViewController::mergeUndo(const QList<std::shared_ptr<TSTextMergeRep>> &records)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    const QString currentA = files ? filePath(files->selectionA()) : QString();
    const QString currentB = files ? filePath(files->selectionB()) : QString();
    std::optional<PairsByRanges> swappedPairs;
    QList<MergeChoiceChange> changes;
    changes.reserve(records.size());
    for (const auto &record : records) {
        if (!record->isMergeChoiceType() || !record->layoutMarkerPair())
            continue;
        const QString recordedA = filePath(record->fileSelectionA());
        // An empty path must not count as a match, since two files without a path would compare
        // equal.
        if (!recordedA.isEmpty() && recordedA == currentA) {
            changes.append({record->layoutMarkerPair(), record->mergeChoice(), record->textEditString()});
            continue;
        }
        if (recordedA.isEmpty() || recordedA != currentB) {
            qWarning("%s The undo is dropped.", qPrintable(UnrelatedUndoReason));
            continue;
        }
        // Built when the first swapped record turns up and reused for the others, so an ordinary
        // undo doesn't pay for the map.
        if (!swappedPairs)
            swappedPairs = pairsByRanges(m_dataController->changeSelectionController().arrangedObjects());
        const TSTextLayoutMarkerPair &recorded = *record->layoutMarkerPair();
        // The recorded B range goes in first, because the text that was B is now on side A.
        const auto mirrored = swappedPairs->find(rangesKey(recorded.rawMarkerB().range(), recorded.rawMarkerA().range()));
        if (mirrored == swappedPairs->end()) {
            qWarning("An undo after swapping the sides found no region to put back; it is dropped.");
            continue;
        }
        // Custom text keeps its text across the swap; every other choice is mirrored.
        const Choice choice = record->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceCustom
            ? TSTextLayoutMarkerPairMergeChoiceCustom
            : TSTextLayoutMarkerPairMergeChoiceFlipped(record->mergeChoice());
        changes.append({mirrored->second, choice, record->textEditString()});
    }
    // Records that were skipped don't hold back the others. With none left, this registers no undo
    // and only refreshes the display.
    applyMergeChoices(changes);
}

void TSTextScopeViewController::triggerRelayout()
{
    if (!m_detailViewController)
        return;
    // Each pane lays out again what it shows; the three-pane merge needs its whole text laid out anew.
    for (TSTextViewController *pane : m_detailViewController->textViewControllers())
        pane->invalidateTextLayout();
    // Asked for once, after the panes have dropped their old layouts, so that the drawing that
    // follows works from new ones.
    m_detailViewController->setNeedsDeepDisplay();
}
