// The file history panel's sides: putting a version into A or B, stepping
// the pair through the history, and the rows that stepping walks.
#include "TSLGitHistoryViewController.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitHistoryTableModel.h"
#include "TSLGitHistoryTableView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

std::shared_ptr<TSGitResource> gitResourceOfSpotFile(const std::shared_ptr<TSFile> &file)
{
    return file ? std::dynamic_pointer_cast<TSGitResource>(file->resource()) : nullptr;
}

} // namespace

bool TSLGitHistoryViewController::entryIsShownInFile(const EntryPointer &entry,
                                                     const std::shared_ptr<TSFile> &aFile) const
{
    if (!entry || !aFile)
        return false;
    if (const std::shared_ptr<TSGitResource> resource = gitResourceOfSpotFile(aFile))
        return resource->historyItem() == entry->historyItem();
    return aFile == file() && m_fileHistory && m_fileHistory->workingCopyHistoryItem()
        && *m_fileHistory->workingCopyHistoryItem() == entry->historyItem();
}

void TSLGitHistoryViewController::showEntryInSelectionSpot(const EntryPointer &entry, quint64 spot)
{
    if (m_detailsEntry)
        showCommitDetailsForEntry(nullptr);
    if ((entry ? entry->selectionSpot() : 0) == spot) {
        fileArrayControllerDataDidChange();
        return;
    }
    const std::shared_ptr<TSFile> shown = file();
    if (!entry || !m_fileArrayController || !shown)
        return;
    const TSLGitHistoryItem &item = entry->historyItem();
    const auto derivedFromShownFile = [&](const std::shared_ptr<TSGitResource> &resource) {
        return resource && resource->parentResource() == shown->resource();
    };
    const TSFileArrayController::FileList &files = m_fileArrayController->arrangedObjects();
    for (const std::shared_ptr<TSFile> &candidate : files) {
        if (entryIsShownInFile(entry, candidate)) {
            selectFileInSelectionSpot(candidate, spot);
            return;
        }
    }
    // A Git version of this file already in the spot, then one in neither spot, is re-targeted before a new one is
    // made.
    const TSFileArrayController::FileList selected = m_fileArrayController->selectedFiles();
    const std::shared_ptr<TSFile> inSpot = m_fileArrayController->fileInSelectionSpot(int(spot));
    for (const std::shared_ptr<TSFile> &candidate : selected) {
        const std::shared_ptr<TSGitResource> resource = gitResourceOfSpotFile(candidate);
        if (candidate == inSpot && derivedFromShownFile(resource)) {
            resource->setHistoryItem(item);
            selectFileInSelectionSpot(candidate, spot);
            return;
        }
    }
    for (const std::shared_ptr<TSFile> &candidate : files) {
        const std::shared_ptr<TSGitResource> resource = gitResourceOfSpotFile(candidate);
        if (!selected.contains(candidate) && derivedFromShownFile(resource)) {
            resource->setHistoryItem(item);
            selectFileInSelectionSpot(candidate, spot);
            return;
        }
    }
    const std::shared_ptr<TSGitResource> resource = TSGitResource::gitResourceWithResource(shown->resource(), item);
    TSFileArrayControllerDocument *document = m_fileArrayController->document();
    if (!resource || !document) {
        QApplication::beep();
        return;
    }
    document->addTSResource(resource, int(spot));
}

void TSLGitHistoryViewController::selectFileInSelectionSpot(const std::shared_ptr<TSFile> &aFile, quint64 spot)
{
    if (!m_fileArrayController)
        return;
    if (spot == 1) {
        if (aFile == m_fileArrayController->selectionB())
            m_fileArrayController->swapAB();
        else
            m_fileArrayController->singularSetSelection(VLSideA, aFile);
        return;
    }
    if (aFile == m_fileArrayController->selectionA())
        m_fileArrayController->swapAB();
    else
        m_fileArrayController->singularSetSelection(VLSideB, aFile);
}

TSLGitHistoryViewController::EntryPointer TSLGitHistoryViewController::entryOfSender(QObject *sender) const
{
    // The context menu's items stand for its entry; a main-menu command for the selected row's.
    if (sender && m_currentContextMenu && sender->parent() == m_currentContextMenu.data())
        return m_contextMenuEntry;
    return entryForRow(selectedRow());
}

void TSLGitHistoryViewController::showInA(QObject *sender)
{
    showEntryInSelectionSpot(entryOfSender(sender), 1);
}

void TSLGitHistoryViewController::showInB(QObject *sender)
{
    showEntryInSelectionSpot(entryOfSender(sender), 2);
}

void TSLGitHistoryViewController::compareWithPrevious(QObject *sender)
{
    compareEntryWithPrevious(entryOfSender(sender));
}

void TSLGitHistoryViewController::compareEntryWithPrevious(const EntryPointer &entry)
{
    if (!entry)
        return;
    const EntryPointer previous = entryForRow(rowWithCommitAfterRow(rowForEntry(entry)));
    showEntryInSelectionSpot(entry, 2);
    if (previous)
        showEntryInSelectionSpot(previous, 1);
}

int TSLGitHistoryViewController::topRowWithEntry() const
{
    return rowWithEntryAfterRow(-1);
}

int TSLGitHistoryViewController::rowWithEntryBeforeRow(int row) const
{
    for (int candidate = row - 1; candidate >= 0; --candidate)
        if (entryForRow(candidate))
            return candidate;
    return -1;
}

int TSLGitHistoryViewController::rowWithEntryAfterRow(int row) const
{
    for (int candidate = std::max(row + 1, 0); candidate < rowCount(); ++candidate)
        if (entryForRow(candidate))
            return candidate;
    return -1;
}

int TSLGitHistoryViewController::rowWithCommitAfterRow(int row) const
{
    for (int candidate = std::max(row + 1, 0); candidate < rowCount(); ++candidate)
        if (const EntryPointer entry = entryForRow(candidate);
            entry && entry->historyItem().type() == TSLGitHistoryItem::Commit)
            return candidate;
    return -1;
}

bool TSLGitHistoryViewController::canMoveSelectionAUp() const
{
    const int rowA = int(m_viewSelection.rowA);
    return rowA != topRowWithEntry() && rowWithEntryBeforeRow(rowA) != int(m_viewSelection.rowB);
}

bool TSLGitHistoryViewController::canMoveSelectionADown() const
{
    const int rowA = int(m_viewSelection.rowA);
    return rowA != rowCount() - 1 && rowWithEntryAfterRow(rowA) != int(m_viewSelection.rowB);
}

bool TSLGitHistoryViewController::canMoveSelectionBUp() const
{
    const int rowB = int(m_viewSelection.rowB);
    return rowB != topRowWithEntry() && rowWithEntryBeforeRow(rowB) != int(m_viewSelection.rowA);
}

bool TSLGitHistoryViewController::canMoveSelectionBDown() const
{
    const int rowB = int(m_viewSelection.rowB);
    return rowB != rowCount() - 1 && rowWithEntryAfterRow(rowB) != int(m_viewSelection.rowA);
}

bool TSLGitHistoryViewController::canMoveSelectionABUp() const
{
    const int rowA = int(m_viewSelection.rowA);
    const int rowB = int(m_viewSelection.rowB);
    const int top = topRowWithEntry();
    return !(rowA == top && rowWithEntryBeforeRow(rowB) == top) && !(rowB == top && rowWithEntryBeforeRow(rowA) == top);
}

bool TSLGitHistoryViewController::canMoveSelectionABDown() const
{
    const int rowA = int(m_viewSelection.rowA);
    const int rowB = int(m_viewSelection.rowB);
    const int last = rowCount() - 1;
    return !(rowA == last && rowWithEntryAfterRow(rowB) == last)
        && !(rowB == last && rowWithEntryAfterRow(rowA) == last);
}

void TSLGitHistoryViewController::stepSelection(int newRowA, int newRowB, int scrollRow)
{
    scrollToRow(scrollRow);
    // A row of -1 has no entry, so that side keeps its version.
    if (const EntryPointer entryA = entryForRow(newRowA))
        showEntryInSelectionSpot(entryA, 1);
    if (const EntryPointer entryB = entryForRow(newRowB))
        showEntryInSelectionSpot(entryB, 2);
}

void TSLGitHistoryViewController::historySelectNextAB(QObject *)
{
    const int rowA = rowWithEntryBeforeRow(int(m_viewSelection.rowA));
    const int rowB = rowWithEntryBeforeRow(int(m_viewSelection.rowB));
    stepSelection(rowA, rowB, std::min(rowA, rowB));
}

void TSLGitHistoryViewController::historySelectPreviousAB(QObject *)
{
    const int rowA = rowWithEntryAfterRow(int(m_viewSelection.rowA));
    const int rowB = rowWithEntryAfterRow(int(m_viewSelection.rowB));
    stepSelection(rowA, rowB, std::max(rowA, rowB));
}

void TSLGitHistoryViewController::historySelectNextA(QObject *)
{
    const int rowA = rowWithEntryBeforeRow(int(m_viewSelection.rowA));
    stepSelection(rowA, -1, rowA);
}

void TSLGitHistoryViewController::historySelectPreviousA(QObject *)
{
    const int rowA = rowWithEntryAfterRow(int(m_viewSelection.rowA));
    stepSelection(rowA, -1, rowA);
}

void TSLGitHistoryViewController::historySelectNextB(QObject *)
{
    const int rowB = rowWithEntryBeforeRow(int(m_viewSelection.rowB));
    stepSelection(-1, rowB, rowB);
}

void TSLGitHistoryViewController::historySelectPreviousB(QObject *)
{
    const int rowB = rowWithEntryAfterRow(int(m_viewSelection.rowB));
    stepSelection(-1, rowB, rowB);
}

void TSLGitHistoryViewController::historyCompareWithPreviousVersion(QObject *)
{
    if (!m_fileArrayController || m_fileArrayController->arrangedObjects().size() != 1)
        return;
    const std::shared_ptr<TSFile> only = m_fileArrayController->selectionA() ? m_fileArrayController->selectionA()
                                                                             : m_fileArrayController->selectionB();
    if (only)
        m_fileArrayController->addDefaultHistoryObjectForFile(only);
}

void TSLGitHistoryViewController::tableCellDoubleClick(int row)
{
    m_detailsTimer.stop();
    m_pendingDetailsEntry.reset();
    if (m_tableView)
        m_tableView->clearSelection();
    showEntryInSelectionSpot(entryForRow(row), 1);
}

void TSLGitHistoryViewController::scrollToRow(int row)
{
    if (m_tableView && m_model && row >= 0 && row < rowCount())
        m_tableView->scrollTo(m_model->index(row, 0));
}
