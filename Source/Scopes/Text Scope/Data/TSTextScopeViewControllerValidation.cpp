// Which of the text scope's navigation and merge commands can act now.

#include "TSTextScopeViewController.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLResponderChain.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSUndoManager.h"

#include <QAction>
#include <QPointer>

namespace {

bool sideIsWritable(const std::shared_ptr<TSFile> &file, TSObjectController &text, bool merge)
{
    const auto resource = file ? file->resource() : nullptr;
    const auto rep = std::dynamic_pointer_cast<TSPlainTextRep>(text.contentAs<std::shared_ptr<TSDataRep>>());
    return resource && (merge || !resource->isTemporaryResource()) && rep && rep->isValidEncoding();
}

} // namespace

bool TSTextScopeViewController::canModifyAtLeastOneFile()
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (!files)
        return false;
    const bool merge = is3UpScope();
    return sideIsWritable(files->selectionA(), m_dataController->plainTextRepControllerA(), merge)
        || sideIsWritable(files->selectionB(), m_dataController->plainTextRepControllerB(), merge);
}

bool TSTextScopeViewController::isReadOnlyChangesetItem()
{
    return !is3UpScope() && isChangeSetDocument() && !canModifyAtLeastOneFile();
}

bool TSTextScopeViewController::canChooseForSelectedChange(TSTextLayoutMarkerPairMergeChoice choice)
{
    TSTextScopeDataController &data = *m_dataController;
    const std::optional<QVariantList> selected = data.changeSelectionController().selectedObjects();
    if (!selected || selected->isEmpty())
        return false;
    const auto change = selected->first().value<TSTextLayoutMarkerPair::Pointer>();
    TSFileArrayController *files = data.fileArrayController();
    if (!change || !files)
        return false;
    const bool merge = is3UpScope();
    const bool writableA = sideIsWritable(files->selectionA(), data.plainTextRepControllerA(), merge);
    const bool writableB = sideIsWritable(files->selectionB(), data.plainTextRepControllerB(), merge);
    switch (choice) {
    case TSTextLayoutMarkerPairMergeChoiceNone:
        return change->mergeChoice() != TSTextLayoutMarkerPairMergeChoiceNone;
    case TSTextLayoutMarkerPairMergeChoiceA:
        return writableB;
    case TSTextLayoutMarkerPairMergeChoiceB:
        return writableA;
    case TSTextLayoutMarkerPairMergeChoiceAThenB:
    case TSTextLayoutMarkerPairMergeChoiceBThenA:
        return (writableA || writableB) && !TSTextLayoutMarkerPairIsInsert(*change)
            && !TSTextLayoutMarkerPairIsDelete(*change);
    default:
        return false;
    }
}

void TSTextScopeViewController::undo(QObject *)
{
    TSUndoManager *history = currentUndoManager();
    if (!history || !history->canUndo())
        return;
    // Undoing a choice in a text too large to copy at once waits for the copy, as the choice did.
    QPointer<TSTextScopeViewController> weakSelf(this);
    if (waitsForRoomToUndoChoices([weakSelf] {
            if (weakSelf)
                weakSelf->undo();
        }))
        return;
    history->undo();
}

void TSTextScopeViewController::redo(QObject *)
{
    if (TSUndoManager *history = currentUndoManager(); history && history->canRedo())
        history->redo();
}

bool TSTextScopeViewController::validateUserInterfaceItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    // Menu items are validated when their menu opens, not when the history
    // changes: their key equivalents stay live, and do nothing without history.
    if (action == "undo" || action == "redo")
        return currentUndoManager() != nullptr;
    const TSArrayController &changes = m_dataController->changeSelectionController();
    const bool merge = is3UpScope();
    if (action == "navigateSelectNextAction" || action == "navigateSelectPreviousAction") {
        const bool forward = action == "navigateSelectNextAction";
        const bool conflicts = m_changeStepper->stepsThroughConflicts();
        item->setText(conflicts ? (forward ? tr("Next Conflict") : tr("Previous Conflict"))
                                : (forward ? tr("Next Change") : tr("Previous Change")));
        return conflicts || !changes.arrangedObjects().isEmpty()
            || (!merge && m_changeStepper->canCrossFileNavigateForward(forward));
    }
    if (action == "navigateAlternateSelectNextAction" || action == "navigateAlternateSelectPreviousAction"
        || action == "jumpToLineAction")
        return true;
    if (const std::optional<bool> textSize = validateTextSizeItem(action))
        return *textSize;
    if (action == "toggleFoldedAction") {
        item->setCheckable(true);
        item->setChecked(m_detailViewController && m_detailViewController->isFolded());
        return !merge && m_detailViewController && m_detailViewController->supportsFoldingUnchangedLines();
    }
    if (isViewOptionAction(action))
        return m_detailViewController && m_detailViewController->validateMenuItem(item);
    if (action == "toggleBaseA" || action == "toggleBaseB" || action == "openBaseA" || action == "openBaseB")
        return m_baseComparison->canShow();
    if (action == "clearAllConflictsMenuItemAction")
        return m_dataController->unresolvedConflictCount().value_or(0) > 0;
    if (action == "resetAllMenuItemAction" || action == "resolveAllUsingAMenuItemAction"
        || action == "resolveAllUsingBMenuItemAction")
        return merge && !changes.arrangedObjects().isEmpty();
    static const QList<std::pair<QByteArray, TSTextLayoutMarkerPairMergeChoice>> chooseActions = {
        {"chooseNoneMenuItemAction", TSTextLayoutMarkerPairMergeChoiceNone},
        {"chooseAMenuItemAction", TSTextLayoutMarkerPairMergeChoiceA},
        {"chooseBMenuItemAction", TSTextLayoutMarkerPairMergeChoiceB},
        {"chooseBothAFirstMenuItemAction", TSTextLayoutMarkerPairMergeChoiceAThenB},
        {"chooseBothBFirstMenuItemAction", TSTextLayoutMarkerPairMergeChoiceBThenA},
    };
    for (const auto &[name, choice] : chooseActions)
        if (action == name)
            return canChooseForSelectedChange(choice);
    return TSScopeViewController::validateMenuItem(item);
}
