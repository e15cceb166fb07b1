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
#include "TSTextMergeRep.h"
#include "TSTextMergeSession.h"
#include "TSTextRep.h"
#include "TSTextRewriteBatch.h"
#include "TSTextViewController.h"
#include "TSUndoManager.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <array>

namespace {

using Choice = TSTextLayoutMarkerPairMergeChoice;

QString filePath(const std::shared_ptr<TSFile> &file)
{
    const auto resource = file ? file->resource() : nullptr;
    return resource ? resource->dataURL().path() : QString();
}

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
        const QAbstractButton *clicked = sheet->clickedButton();
        answered(clicked == edit ? AlertAnswer::Edit : clicked == original ? AlertAnswer::SwitchToOriginal : AlertAnswer::Cancel);
    });
    QObject::connect(sheet, &QMessageBox::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

} // namespace

bool TSTextScopeViewController::shouldShowEditingFilteredPlainTextAlert() const
{
    for (TSObjectController *side : {&m_dataController->plainTextRepControllerA(), &m_dataController->plainTextRepControllerB()}) {
        const auto text = plainTextOf(*side);
        if (text && text->isFiltered())
            return true;
    }
    return false;
}

bool TSTextScopeViewController::shouldShowEditingNormalizedPlainTextAlert() const
{
    for (TSObjectController *side : {&m_dataController->plainTextRepControllerA(), &m_dataController->plainTextRepControllerB()}) {
        if (std::dynamic_pointer_cast<TSNormalizedPlainTextRep>(side->contentAs<std::shared_ptr<TSDataRep>>()))
            return true;
    }
    return false;
}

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

void TSTextScopeViewController::checkEditingGuard(bool normalized, Choice choice, EntryMethod continueSelector,
                                                  bool &shouldContinue)
{
    bool &shown = normalized ? m_shownNormalizedAlert : m_shownFilterAlert;
    const bool applies = normalized ? shouldShowEditingNormalizedPlainTextAlert() : shouldShowEditingFilteredPlainTextAlert();
    if (!shouldContinue || shown || !applies)
        return;
    shouldContinue = false;
    shown = true;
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

void TSTextScopeViewController::switchToOriginalText(bool normalized)
{
    if (!m_detailViewController)
        return;
    if (normalized)
        m_detailViewController->setNormalized(false);
    else
        m_detailViewController->setTextFilter(nullptr);
}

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
    const TSTextLayoutMarkerPairList pairs =
        pairsOf(m_dataController->changeSelectionController().selectedObjects().value_or(QVariantList()));
    if (pairs.isEmpty() || refusesChoiceIntoSnapshot(mergeChoice, pairs.first()))
        return;
    bool shouldContinue = true;
    checkFiltered(mergeChoice, &TSTextScopeViewController::selectNewMergeChoiceForCurrentSelectedMarkerPair, shouldContinue);
    checkNormalized(mergeChoice, &TSTextScopeViewController::selectNewMergeChoiceForCurrentSelectedMarkerPair, shouldContinue);
    if (!shouldContinue)
        return;
    applyChoiceToPairs(mergeChoice, pairs, true, QString());
}

bool TSTextScopeViewController::refusesChoiceIntoSnapshot(Choice choice, const TSTextLayoutMarkerPair::Pointer &change)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (is3UpScope() || !files)
        return false;
    const std::array<std::pair<QString, bool>, 2> writtenSides = {
        {{VLComparisonIndexAKey, TSTextMergeSession::involvesSideA(choice)},
         {VLComparisonIndexBKey, TSTextMergeSession::involvesSideB(choice)}}};
    for (const auto &[side, written] : writtenSides) {
        const std::shared_ptr<TSFile> file = side == VLComparisonIndexAKey ? files->selectionA() : files->selectionB();
        const QString maker = written && file ? TSTemporaryResource::snapshotMakerOfResource(file->resource().get()) : QString();
        if (maker.isEmpty())
            continue;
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
    if (!pane || !paneController || !pane->isVisible()) {
        QApplication::beep();
        return;
    }
    // Below the change where it shows; below the pane's top edge where it is scrolled away.
    const TSTextLayoutMarker::Pointer marker = side == VLComparisonIndexAKey ? change->markerA() : change->markerB();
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
    applyChoiceToPairs(mergeChoice, pairsOf(m_dataController->changeSelectionController().arrangedObjects()), false, QString());
}

void TSTextScopeViewController::selectNewMergeChoiceForConflictedMarkerPairs(Choice mergeChoice)
{
    bool shouldContinue = true;
    checkNormalized(mergeChoice, &TSTextScopeViewController::selectNewMergeChoiceForConflictedMarkerPairs, shouldContinue);
    if (!shouldContinue)
        return;
    TSTextLayoutMarkerPairList conflicted;
    for (const auto &pair : pairsOf(m_dataController->changeSelectionController().arrangedObjects()))
        if (pair->wasConflicted() && pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceNone)
            conflicted.append(pair);
    const bool emptyCustomText = mergeChoice == TSTextLayoutMarkerPairMergeChoiceCustom;
    applyChoiceToPairs(mergeChoice, conflicted, false, emptyCustomText ? QString(QStringLiteral("")) : QString());
}

void TSTextScopeViewController::applyChoiceToPairs(Choice choice, const TSTextLayoutMarkerPairList &pairs,
                                                   bool selectAllPairsIfHidden, const QString &textEditString)
{
    if (pairs.isEmpty())
        return;
    // A choice made from a menu acts where the user can see it.
    if (!layoutMarkerIsVisible(pairs.first()->markerA())) {
        TSArrayController &changes = m_dataController->changeSelectionController();
        QVariantList reveal;
        for (const auto &pair : selectAllPairsIfHidden ? pairs : pairs.first(1))
            reveal.append(QVariant::fromValue(pair));
        changes.setSelectedObjects({});
        changes.setSelectedObjects(reveal);
    }
    // One command is one undo step, however many regions it changed.
    TSUndoManager *undo = currentUndoManager();
    if (undo)
        undo->beginUndoGrouping();
    const bool sideInvolved = selectNewMergeChoice(choice, pairs, textEditString);
    if (sideInvolved) {
        if (TSDocument *owner = document())
            owner->updateChangeCount(TSDocument::ChangeDone);
        registerDocumentChangeCountUndo();
    }
    if (undo)
        undo->endUndoGrouping();
}

bool TSTextScopeViewController::selectNewMergeChoice(Choice mergeChoice, const TSTextLayoutMarkerPairList &pairs,
                                                     const QString &textEditString)
{
    QList<MergeChoiceChange> changes;
    changes.reserve(pairs.size());
    for (const auto &pair : pairs)
        changes.append({pair, mergeChoice, textEditString});
    return applyMergeChoices(changes);
}

// The merge session's rewrites, done on the scope's texts, markers and panes in its batch.
class TSTextScopeViewController::MergeRewriter : public TSTextMergeRewriter
{
public:
    explicit MergeRewriter(TSTextScopeViewController &scope) : m_scope(scope) { }

    void rewriteRegion(const TSTextLayoutMarker::Pointer &destination, const TSTextLayoutMarker::Pointer &source,
                       const TSTextLayoutMarker::Pointer &secondSource, bool keepBoth, bool sourceFirst) override
    {
        m_scope.editDestinationLayoutMarker(destination, source, secondSource, keepBoth, sourceFirst);
    }

    QString currentMergedText(const TSTextLayoutMarker::Pointer &merged) override
    {
        m_scope.m_rewriteBatch->bringMarkerUpToDate(*merged);
        const auto combined = m_scope.plainTextRepForComparisonIndex(VLComparisonIndexMergedKey);
        return combined ? m_scope.m_rewriteBatch->mergedTextOfRep(combined).currentText(merged->mergedRange()) : QString();
    }

    void replaceMergedRegion(const TSTextLayoutMarker::Pointer &merged, const QString &text) override
    {
        m_scope.m_rewriteBatch->bringMarkerUpToDate(*merged);
        const VLRange region = merged->mergedRange();
        m_scope.editTextRange(region, VLComparisonIndexMergedKey, text, merged, TSTextLayoutMarkerPairMergeChoiceCustom, 0);
        if (VLTextView *pane = m_scope.textViewForComparisonKey(VLComparisonIndexMergedKey))
            m_scope.m_rewriteBatch->replaceInPane(pane, region, text, false);
    }

private:
    TSTextScopeViewController &m_scope;
};

bool TSTextScopeViewController::applyMergeChoices(const QList<MergeChoiceChange> &changes)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    const TSTextMergeSession session(isThreeWayMerge());
    MergeRewriter rewriter(*this);
    const bool openedBatch = beginRewriteBatch();
    const TSTextMergeSession::Outcome outcome = session.applyMergeChoices(changes, rewriter, files ? files->selectionA() : nullptr);
    updateUnresolvedConflictCount(outcome.unresolvedConflictChange);
    endRewriteBatch(openedBatch);

    TSUndoManager *undo = currentUndoManager();
    if (undo && !outcome.undoRecords.isEmpty()) {
        QPointer<TSTextScopeViewController> weakSelf(this);
        undo->registerUndo([weakSelf, records = outcome.undoRecords] {
            if (weakSelf)
                weakSelf->mergeUndo(records);
        });
    }
    if (m_detailViewController && (m_detailViewController->mode() == 2 || session.isThreeWay())) {
        for (const auto &pair : outcome.changed)
            m_detailViewController->updateDisplayForLayoutMarkerPair(pair);
    }
    updateChangeCountsAfterChoice(outcome.sideAInvolved, outcome.sideBInvolved);
    triggerRelayout();
    if (m_detailViewController) {
        m_detailViewController->updateToolbarDisplayAsResultOfMergeChoiceChange();
        m_detailViewController->updateFoldingWithAnchorLayoutMarkerPair(nullptr);
        m_detailViewController->applyHighlightingIfPossible();
    }
    validateBottomToolbar();
    return outcome.sideAInvolved || outcome.sideBInvolved;
}

void TSTextScopeViewController::registerDocumentChangeCountUndo()
{
    TSUndoManager *undo = currentUndoManager();
    if (!undo)
        return;
    // The document counts a command once, however many regions it changed,
    // and its undo and redo once as well.
    QPointer<TSTextScopeViewController> weakSelf(this);
    undo->registerUndo([weakSelf, undo] {
        if (!weakSelf)
            return;
        if (TSDocument *owner = weakSelf->document())
            owner->updateChangeCount(undo->isUndoing() ? TSDocument::ChangeUndone : TSDocument::ChangeDone);
        weakSelf->registerDocumentChangeCountUndo();
    });
}

void TSTextScopeViewController::updateChangeCountsAfterChoice(bool sideAInvolved, bool sideBInvolved)
{
    if (!sideAInvolved && !sideBInvolved)
        return;
    TSUndoManager *undo = currentUndoManager();
    const int changeType = undo && undo->isUndoing() ? TSFile::ChangeUndone
        : undo && undo->isRedoing()                 ? TSFile::ChangeRedone
                                                    : TSFile::ChangeDone;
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

void TSTextScopeViewController::mergeUndo(const QList<std::shared_ptr<TSTextMergeRep>> &records)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    applyMergeChoices(TSTextMergeSession::changesUndoing(
        records, filePath, files ? files->selectionA() : nullptr, files ? files->selectionB() : nullptr,
        pairsOf(m_dataController->changeSelectionController().arrangedObjects())));
}

void TSTextScopeViewController::triggerRelayout()
{
    if (!m_detailViewController)
        return;
    // Each pane lays out again what it shows; the three-pane merge needs its whole text laid out anew.
    for (TSTextViewController *pane : m_detailViewController->textViewControllers())
        pane->invalidateTextLayout();
    m_detailViewController->setNeedsDeepDisplay();
}
