/*
 * Carries out the history panel's commands, from a row's context menu and from menu items
 * elsewhere. Context menu items capture their entry when the menu is built, while the slots find
 * theirs through the sender, the selected row or the entries on sides A and B. Showing versions,
 * comparing and commit details are passed on to the panel and its helpers. Changesets go through
 * changesetWithURL, which checks the revisions and picks the parent document. validateMenuItem
 * decides whether an item is enabled and refreshes some titles, reading the same panel state as
 * the slots.
 */
#include "TSLGitHistoryMenuCommands.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSImageAdditions.h"
#include "TSLGitCommit.h"
#include "TSLGitHistoryCommitDetails.h"
#include "TSLGitHistoryReferencePicker.h"
#include "TSLGitHistoryRowNavigator.h"
#include "TSLGitHistorySearchField.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitHistoryViewController.h"
#include "TSLGitRepository.h"
#include "TSLHistoryChangesetOpener.h"
#include "TSLPopUpButton.h"
#include "TSLSymbolImage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

namespace {

// Called when a command runs, not when its menu is built, so it is the key state at the click that
// chooses a new window.
bool altIsHeld()
{
    return QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}

// The menu owns the new item, and the item is also the connection's context, so the action and
// whatever it captured go away with the menu.
QAction *addHistoryMenuItem(QMenu &menu, const QString &title, const QString &symbol, std::function<void()> action)
{
    QAction *item = menu.addAction(TSLSymbolImage::iconForSymbol(symbol), title);
    QObject::connect(item, &QAction::triggered, item, std::move(action));
    return item;
}

// Without a commit or a repository the URL is empty, and changesetWithURL then opens nothing.
QUrl workingCopyURLOfHistoryCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    return commit && commit->repository() ? commit->repository()->workingCopyURL() : QUrl();
}

} // namespace

TSLGitHistoryMenuCommands::TSLGitHistoryMenuCommands(TSLGitHistoryViewController &panel)
    : QObject(&panel)
    , m_panel(panel)
{
}

// The entry must not be null, since its history item is read without a check. The menu has no
// parent and is set to delete itself on closing, so a caller should not hold a plain pointer to it
// beyond that. Its items capture the entry by value and therefore do not depend on the selection
// when they are chosen.
QMenu *TSLGitHistoryMenuCommands::contextMenuForEntry(const EntryPointer &entry)
{
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    TSFileArrayController *files = m_panel.fileArrayController();
    const std::shared_ptr<TSFile> fileA = files ? files->selectionA() : nullptr;
    const std::shared_ptr<TSFile> fileB = files ? files->selectionB() : nullptr;
    TSLGitHistoryViewController *panel = &m_panel;
    QAction *inA = menu->addAction(menuAIcon(), tr("Show in A"), panel,
                                   [panel, entry] { panel->showEntryInSelectionSpot(entry, 1); });
    inA->setCheckable(true);
    inA->setChecked(m_panel.entryIsShownInFile(entry, fileA));
    // A side can only take a version while it holds a file; the check mark above tells whether
    // that file is already this version.
    inA->setEnabled(fileA != nullptr);
    QAction *inB = menu->addAction(menuBIcon(), tr("Show in B"), panel,
                                   [panel, entry] { panel->showEntryInSelectionSpot(entry, 2); });
    inB->setCheckable(true);
    inB->setChecked(m_panel.entryIsShownInFile(entry, fileB));
    inB->setEnabled(fileB != nullptr);
    menu->addSeparator();
    // Only entries of type Commit get a commit here. For other types it stays null, which leaves
    // out the details, changeset and copy items but not Compare with Previous.
    const std::shared_ptr<TSLGitCommit> commit
        = entry->historyItem().type() == TSLGitHistoryItem::Commit ? entry->commit() : nullptr;
    // A negative row means there is no older commit below this entry; both items that need a
    // previous version are then left out.
    const int olderCommitRow = m_panel.rowNavigator().rowWithCommitAfterRow(m_panel.rowForEntry(entry));
    if (commit)
        addHistoryMenuItem(*menu, tr("Commit Details…"), QStringLiteral("info.bubble"),
                           [panel, entry] { panel->commitDetails().showForEntry(entry); });
    if (olderCommitRow >= 0)
        addHistoryMenuItem(*menu, tr("Compare with Previous"), QStringLiteral("arrow.up.arrow.down.circle"),
                           [panel, entry] { panel->compareEntryWithPrevious(entry); });
    if (commit && !commit->commitHash().isEmpty()) {
        menu->addSeparator();
        // The reference captures serve only while the menu is being built. The item's own action
        // copies the URL and the revisions, because it runs after this method has returned.
        const auto addChangesetItem = [&](const QString &title, const QString &symbol, const QStringList &revisions) {
            const QUrl url = commit->repository() ? commit->repository()->workingCopyURL() : QUrl();
            addHistoryMenuItem(*menu, title, symbol,
                               [this, url, revisions] { changesetWithURL(url, revisions, altIsHeld()); });
        };
        // A root commit has no parent to compare with, so it gets no such item.
        if (!commit->firstParentHash().isEmpty())
            addChangesetItem(tr("Open Changeset"), QStringLiteral("arrow.up.right.square"),
                             {commit->firstParentHash(), commit->commitHash()});
        // Starts from the next older commit in the list instead of the direct parent. If the
        // history runs X, Y, Z and the list holds only X and Z, Open Changeset on Z gives Y to Z,
        // and this one gives X to Z.
        if (const EntryPointer older = m_panel.entryForRow(olderCommitRow); older && older->commit())
            addChangesetItem(tr("Open Changeset with Previous"), QStringLiteral("arrow.up.arrow.down.square"),
                             {older->commit()->commitHash(), commit->commitHash()});
        menu->addSeparator();
        const QString hash = commit->commitHash();
        addHistoryMenuItem(*menu, tr("Copy Commit Hash"), QStringLiteral("number.square.fill"),
                           [hash] { QApplication::clipboard()->setText(hash); });
        if (!commit->message().isEmpty()) {
            const QString message = commit->message();
            addHistoryMenuItem(*menu, tr("Copy Commit Message"), QStringLiteral("Menu/text.quote.square.fill"),
                               [message] { QApplication::clipboard()->setText(message); });
        }
    }
    return menu;
}

void TSLGitHistoryMenuCommands::popUpContextMenuForEntry(const EntryPointer &entry)
{
    QMenu *menu = contextMenuForEntry(entry);
    // Set before the row is selected, so that the selection opens no details.
    m_currentContextMenu = menu;
    // Read by entryOfSender, but only while m_currentContextMenu is set, so an old value left here
    // after the menu hides is not used.
    m_contextMenuEntry = entry;
    m_panel.selectRow(m_panel.rowForEntry(entry));
    // The row is looked up again because the list may have changed while the menu was open. The
    // selection is cleared only if it is still on this entry, so a selection made elsewhere in the
    // meantime is kept.
    connect(menu, &QMenu::aboutToHide, this, [this, entry] {
        const int row = m_panel.rowForEntry(entry);
        if (row >= 0 && row == m_panel.selectedRow())
            m_panel.tableView()->clearSelection();
        m_currentContextMenu = nullptr;
    });
    menu->popup(QCursor::pos());
}

TSLGitHistoryMenuCommands::EntryPointer TSLGitHistoryMenuCommands::entryOfSender(QObject *sender) const
{
    // The context menu's items stand for its entry; a main-menu command for the selected row's.
    if (sender && m_currentContextMenu && sender->parent() == m_currentContextMenu.data())
        return m_contextMenuEntry;
    return m_panel.entryForRow(m_panel.selectedRow());
}

void TSLGitHistoryMenuCommands::showInA(QObject *sender)
{
    m_panel.showEntryInSelectionSpot(entryOfSender(sender), 1);
}

void TSLGitHistoryMenuCommands::showInB(QObject *sender)
{
    m_panel.showEntryInSelectionSpot(entryOfSender(sender), 2);
}

void TSLGitHistoryMenuCommands::compareWithPrevious(QObject *sender)
{
    m_panel.compareEntryWithPrevious(entryOfSender(sender));
}

// Both target rows are worked out by the caller beforehand, so showing A's new version cannot
// alter which row B moves to.
void TSLGitHistoryMenuCommands::stepSelection(int newRowA, int newRowB, int scrollRow)
{
    m_panel.scrollToRow(scrollRow);
    // A row of -1 has no entry, so that side keeps its version.
    if (const EntryPointer entryA = m_panel.entryForRow(newRowA))
        m_panel.showEntryInSelectionSpot(entryA, 1);
    if (const EntryPointer entryB = m_panel.entryForRow(newRowB))
        m_panel.showEntryInSelectionSpot(entryB, 2);
}

// Next means towards the top of the list. With A on row 7, B on row 4 and entries directly above
// both, the sides move to 6 and 3, and the list scrolls to 3, the upper of the two.
void TSLGitHistoryMenuCommands::historySelectNextAB(QObject *)
{
    const TSLGitHistoryRowNavigator rows = m_panel.rowNavigator();
    const int rowA = rows.rowWithEntryBeforeRow(int(m_panel.viewSelection().rowA));
    const int rowB = rows.rowWithEntryBeforeRow(int(m_panel.viewSelection().rowB));
    stepSelection(rowA, rowB, std::min(rowA, rowB));
}

// The mirror of the step up: from rows 4 and 7 the sides move down to 5 and 8, and the list
// scrolls to 8, the lower one.
void TSLGitHistoryMenuCommands::historySelectPreviousAB(QObject *)
{
    const TSLGitHistoryRowNavigator rows = m_panel.rowNavigator();
    const int rowA = rows.rowWithEntryAfterRow(int(m_panel.viewSelection().rowA));
    const int rowB = rows.rowWithEntryAfterRow(int(m_panel.viewSelection().rowB));
    stepSelection(rowA, rowB, std::max(rowA, rowB));
}

// The -1 stands for side B, which therefore keeps its version; the other one-sided steps work the
// same way.
void TSLGitHistoryMenuCommands::historySelectNextA(QObject *)
{
    const int rowA = m_panel.rowNavigator().rowWithEntryBeforeRow(int(m_panel.viewSelection().rowA));
    stepSelection(rowA, -1, rowA);
}

void TSLGitHistoryMenuCommands::historySelectPreviousA(QObject *)
{
    const int rowA = m_panel.rowNavigator().rowWithEntryAfterRow(int(m_panel.viewSelection().rowA));
    stepSelection(rowA, -1, rowA);
}

void TSLGitHistoryMenuCommands::historySelectNextB(QObject *)
{
    const int rowB = m_panel.rowNavigator().rowWithEntryBeforeRow(int(m_panel.viewSelection().rowB));
    stepSelection(-1, rowB, rowB);
}

void TSLGitHistoryMenuCommands::historySelectPreviousB(QObject *)
{
    const int rowB = m_panel.rowNavigator().rowWithEntryAfterRow(int(m_panel.viewSelection().rowB));
    stepSelection(-1, rowB, rowB);
}

void TSLGitHistoryMenuCommands::historyCompareWithPreviousVersion(QObject *)
{
    TSFileArrayController *files = m_panel.fileArrayController();
    if (!files || files->arrangedObjects().size() != 1)
        return;
    // The single file may be on either side, so B is tried when A is empty.
    const std::shared_ptr<TSFile> only = files->selectionA() ? files->selectionA() : files->selectionB();
    if (only)
        files->addDefaultHistoryObjectForFile(only);
}

void TSLGitHistoryMenuCommands::filterCommits(QObject *)
{
    m_panel.view();
    m_panel.searchField().lineEdit()->setFocus();
}

void TSLGitHistoryMenuCommands::selectBranch(QObject *)
{
    m_panel.referencePicker().popUpMenu();
}

// Relies on the toggle in showForEntry: the details close if they belong to the selected row's
// entry, or if there is no such entry. If another entry is selected, its details take their place.
void TSLGitHistoryMenuCommands::dismissDetailPopover(QObject *)
{
    m_panel.commitDetails().showForEntry(m_panel.entryForRow(m_panel.selectedRow()));
}

void TSLGitHistoryMenuCommands::commitDetails(QObject *sender)
{
    m_panel.commitDetails().showForEntry(entryOfSender(sender));
}

void TSLGitHistoryMenuCommands::commitDetailsA(QObject *)
{
    // The panel's selection does not keep its entries alive, so the entry is locked first and may
    // turn out to be gone. Entries without a commit are passed over.
    const EntryPointer entry = m_panel.viewSelection().entryA.lock();
    if (entry && entry->commit())
        m_panel.commitDetails().showForEntry(entry);
}

void TSLGitHistoryMenuCommands::commitDetailsB(QObject *)
{
    const EntryPointer entry = m_panel.viewSelection().entryB.lock();
    if (entry && entry->commit())
        m_panel.commitDetails().showForEntry(entry);
}

void TSLGitHistoryMenuCommands::changesetWithURL(const QUrl &url, const QStringList &revisions, bool inNewWindow)
{
    // A single empty revision is enough to refuse the request. Callers rely on this: for a root
    // commit, openChangesetOfEntry passes an empty first parent hash, and nothing opens.
    const bool missingRevision
        = std::any_of(revisions.begin(), revisions.end(), [](const QString &revision) { return revision.isEmpty(); });
    if (url.isEmpty() || revisions.isEmpty() || missingRevision)
        return;
    TSFileArrayController *files = m_panel.fileArrayController();
    // A null parent goes with a request for a new window, and also with a panel that has no file
    // controller.
    TSFileArrayControllerDocument *parent = inNewWindow || !files ? nullptr : files->document();
    TSLHistoryChangesetOpener::openChangeset(TGCDifftoolConfiguration::makeWithURL(url, revisions), parent);
}

void TSLGitHistoryMenuCommands::openChangesetOfEntry(const EntryPointer &entry)
{
    const std::shared_ptr<TSLGitCommit> commit = entry ? entry->commit() : nullptr;
    if (commit)
        changesetWithURL(workingCopyURLOfHistoryCommit(commit), {commit->firstParentHash(), commit->commitHash()},
                         altIsHeld());
}

void TSLGitHistoryMenuCommands::openChangeset(QObject *sender)
{
    openChangesetOfEntry(entryOfSender(sender));
}

void TSLGitHistoryMenuCommands::openChangesetA(QObject *)
{
    openChangesetOfEntry(m_panel.viewSelection().entryA.lock());
}

void TSLGitHistoryMenuCommands::openChangesetB(QObject *)
{
    openChangesetOfEntry(m_panel.viewSelection().entryB.lock());
}

// The revisions always run from A to B, whichever commit is older, and the working copy is taken
// from A's commit. Both sides need a commit, otherwise nothing happens.
void TSLGitHistoryMenuCommands::openChangesetAB(QObject *)
{
    const EntryPointer entryA = m_panel.viewSelection().entryA.lock();
    const EntryPointer entryB = m_panel.viewSelection().entryB.lock();
    if (entryA && entryA->commit() && entryB && entryB->commit())
        changesetWithURL(workingCopyURLOfHistoryCommit(entryA->commit()),
                         {entryA->commit()->commitHash(), entryB->commit()->commitHash()}, altIsHeld());
}

// Finds the command by the item's "action" property and returns whether it should be enabled. An
// action not listed here is enabled. Items with a true "alternate" property get the new window
// suffix in the titles set below.
bool TSLGitHistoryMenuCommands::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property("action").toByteArray();
    const QString suffix = item->property("alternate").toBool() ? NewWindowSuffix : QString();
    const EntryPointer entryA = m_panel.viewSelection().entryA.lock();
    const EntryPointer entryB = m_panel.viewSelection().entryB.lock();
    const std::shared_ptr<TSLGitCommit> commitA = entryA ? entryA->commit() : nullptr;
    const std::shared_ptr<TSLGitCommit> commitB = entryB ? entryB->commit() : nullptr;
    const TSLGitHistoryRowNavigator rows = m_panel.rowNavigator();
    // The same condition under which the slot goes on to act: exactly one file in the controller.
    if (action == "historyCompareWithPreviousVersion")
        return m_panel.fileArrayController() && m_panel.fileArrayController()->arrangedObjects().size() == 1;
    if (action == "historySelectNextAB")
        return rows.canMoveSelectionABUp();
    if (action == "historySelectPreviousAB")
        return rows.canMoveSelectionABDown();
    if (action == "historySelectNextA")
        return rows.canMoveSelectionAUp();
    if (action == "historySelectPreviousA")
        return rows.canMoveSelectionADown();
    if (action == "historySelectNextB")
        return rows.canMoveSelectionBUp();
    if (action == "historySelectPreviousB")
        return rows.canMoveSelectionBDown();
    if (action == "commitDetailsA")
        return commitA != nullptr;
    if (action == "commitDetailsB")
        return commitB != nullptr;
    if (action == "openChangesetA" || action == "openChangesetB") {
        const std::shared_ptr<TSLGitCommit> &commit = action == "openChangesetA" ? commitA : commitB;
        const QString side = action == "openChangesetA" ? QStringLiteral("A") : QStringLiteral("B");
        // The title changes only when there is a commit to name; otherwise the item is disabled
        // and keeps its last title. Side A with short hash 1a2b3c4 and no suffix reads "Open
        // Changeset A [1a2b3c4]".
        if (commit)
            item->setText(tr("Open Changeset %1 [%2]%3").arg(side, commit->shortHash(), suffix));
        return commit != nullptr;
    }
    if (action == "openChangesetAB") {
        if (commitA && commitB)
            item->setText(tr("Compare A to B [%1]..[%2]%3").arg(commitA->shortHash(), commitB->shortHash(), suffix));
        return commitA && commitB;
    }
    if (action == "selectBranch") {
        // The picker's menu is brought up to date before it is attached as the submenu. The item
        // itself then falls through to the final return and stays enabled.
        m_panel.referencePicker().updateMenu();
        item->setMenu(m_panel.referencePicker().popUpButton()->popUpMenu());
    }
    return true;
}
