// Which of the text scope's navigation and merge commands can act now.

#include "TSTextScopeViewController.h"

#include "TSLResponderChain.h"
#include "TSUndoManager.h"

#include <QAction>
#include <QPointer>

// Without a history, or with nothing to undo, the call does nothing.
void TSTextScopeViewController::undo(QObject *)
{
    TSUndoManager *history = m_editing->currentUndoManager();
    if (!history || !history->canUndo())
        return;
    // Undoing a choice in a text too large to copy at once waits for the copy, as the choice did.
    QPointer<TSTextScopeViewController> weakSelf(this);
    // A true result means that the undo has been put off, so this call must stop here. The
    // callback starts undo() afresh, which looks up the history again, since it may have changed
    // meanwhile. The guarded pointer covers a scope that was closed during the wait.
    if (m_mergeChoices->waitsForRoomToUndoChoices([weakSelf] {
            if (weakSelf)
                weakSelf->undo();
        }))
        return;
    history->undo();
}

void TSTextScopeViewController::redo(QObject *)
{
    if (TSUndoManager *history = m_editing->currentUndoManager(); history && history->canRedo())
        history->redo();
}

// Matches the action name against the commands known here, one group after another, and leaves the
// rest to the base class. It also updates titles and check marks, so an item shows its current
// state only after it has been validated.
bool TSTextScopeViewController::validateUserInterfaceItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    // Menu items are validated when their menu opens, not when the history
    // changes: their key equivalents stay live, and do nothing without history.
    if (action == "undo" || action == "redo")
        return m_editing->currentUndoManager() != nullptr;
    const TSArrayController &changes = m_dataController->changeSelectionController();
    const bool merge = is3UpScope();
    if (action == "navigateSelectNextAction" || action == "navigateSelectPreviousAction") {
        const bool forward = action == "navigateSelectNextAction";
        const bool conflicts = m_changeStepper->stepsThroughConflicts();
        // The same two commands step through conflicts or changes, and the title is rewritten to
        // say which. In a two-way scope they also stay enabled without any change when the stepper
        // can go on to another file in that direction.
        item->setText(conflicts ? (forward ? tr("Next Conflict") : tr("Previous Conflict"))
                                : (forward ? tr("Next Change") : tr("Previous Change")));
        return conflicts || !changes.arrangedObjects().isEmpty()
            || (!merge && m_changeStepper->canCrossFileNavigateForward(forward));
    }
    if (action == "navigateAlternateSelectNextAction" || action == "navigateAlternateSelectPreviousAction"
        || action == "jumpToLineAction")
        return true;
    // An empty optional means that this is no text size command, and the checks go on; a contained
    // false ends them with the item disabled.
    if (const std::optional<bool> textSize = m_textFont->validateTextSizeItem(action))
        return *textSize;
    if (action == "toggleFoldedAction") {
        item->setCheckable(true);
        // Without a detail view controller the check mark is cleared and the item disabled. A
        // three-way scope never enables it.
        item->setChecked(m_detailViewController && m_detailViewController->folding().isFolded());
        return !merge && m_detailViewController && m_detailViewController->folding().supportsFoldingUnchangedLines();
    }
    if (isViewOptionAction(action))
        return m_detailViewController && m_detailViewController->validateMenuItem(item);
    if (action == "toggleBaseA" || action == "toggleBaseB" || action == "openBaseA" || action == "openBaseB")
        return m_baseComparison->canShow();
    // Follows the unresolved conflicts alone, so it turns off once the last one is resolved; a
    // count that is not known is treated as 0.
    if (action == "clearAllConflictsMenuItemAction")
        return m_dataController->unresolvedConflictCount().value_or(0) > 0;
    if (action == "resetAllMenuItemAction" || action == "resolveAllUsingAMenuItemAction"
        || action == "resolveAllUsingBMenuItemAction")
        return merge && !changes.arrangedObjects().isEmpty();
    // Built once, on first use. Each command is enabled only if its choice can be applied to the
    // selected change, the same test that the toolbar's choice segments use.
    static const QList<std::pair<QByteArray, TSTextLayoutMarkerPairMergeChoice>> chooseActions = {
        {"chooseNoneMenuItemAction", TSTextLayoutMarkerPairMergeChoiceNone},
        {"chooseAMenuItemAction", TSTextLayoutMarkerPairMergeChoiceA},
        {"chooseBMenuItemAction", TSTextLayoutMarkerPairMergeChoiceB},
        {"chooseBothAFirstMenuItemAction", TSTextLayoutMarkerPairMergeChoiceAThenB},
        {"chooseBothBFirstMenuItemAction", TSTextLayoutMarkerPairMergeChoiceBThenA},
    };
    for (const auto &[name, choice] : chooseActions)
        if (action == name)
            return m_mergeChoices->canChooseForSelectedChange(choice);
    return TSScopeViewController::validateMenuItem(item);
}
