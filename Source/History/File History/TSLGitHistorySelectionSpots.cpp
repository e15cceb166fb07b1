// The file history panel's sides: putting a version into A or B, and the
// rows that stepping through the history walks.
#include "TSLGitHistoryViewController.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitHistoryCommitDetails.h"
#include "TSLGitHistoryTableModel.h"
#include "TSLGitHistoryTableView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// Null for no file and for a file whose resource is not a Git version, such as the working copy.
std::shared_ptr<TSGitResource> gitResourceOfSpotFile(const std::shared_ptr<TSFile> &file)
{
    return file ? std::dynamic_pointer_cast<TSGitResource>(file->resource()) : nullptr;
}

} // namespace

// A Git version is compared by its history item alone. Any other file matches only if it is the
// panel's own file and the entry is the working copy's.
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

// Spot 1 is A and 2 is B. Tries the cheapest way first: a refresh if the entry is there already,
// then a file that shows it, then a Git version to re-target, and last a new resource.
void TSLGitHistoryViewController::showEntryInSelectionSpot(const EntryPointer &entry, quint64 spot)
{
    if (m_commitDetails->shownEntry())
        m_commitDetails->showForEntry(nullptr);
    // A null entry counts as spot 0, so for A or B it goes on to the null check below.
    if ((entry ? entry->selectionSpot() : 0) == spot) {
        fileArrayControllerDataDidChange();
        return;
    }
    const std::shared_ptr<TSFile> shown = file();
    if (!entry || !m_fileArrayController || !shown)
        return;
    const TSLGitHistoryItem &item = entry->historyItem();
    // Only versions made from the shown file's resource may be re-targeted; versions of other
    // files keep their item.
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
        // Of the selected files only the one in the wanted spot qualifies, so the version on the
        // other side is not changed under the user.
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

// A file that is on the other side already is swapped over, so that it does not end up on both:
// with x in A and y in B, asking for y in A gives y in A and x in B. Spots other than 1 are
// treated as B.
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

void TSLGitHistoryViewController::compareEntryWithPrevious(const EntryPointer &entry)
{
    if (!entry)
        return;
    // Looked up before either side changes, while the row still fits the list. The older commit is
    // further down: for an entry in row 3 with a title in row 4, it is the commit in row 5. The
    // oldest commit has none, and then only B is set.
    const EntryPointer previous = entryForRow(rowNavigator().rowWithCommitAfterRow(rowForEntry(entry)));
    showEntryInSelectionSpot(entry, 2);
    if (previous)
        showEntryInSelectionSpot(previous, 1);
}

void TSLGitHistoryViewController::tableCellDoubleClick(int row)
{
    // The first click of the pair selected the row and may have started the delayed details, which
    // would otherwise open over the comparison.
    m_commitDetails->cancelDelayedShow();
    if (m_tableView)
        m_tableView->clearSelection();
    showEntryInSelectionSpot(entryForRow(row), 1);
}

// Made anew for each question, so the rows and sides are current. Without a model the list is
// empty and the row searches give -1.
TSLGitHistoryRowNavigator TSLGitHistoryViewController::rowNavigator() const
{
    return TSLGitHistoryRowNavigator(m_model ? m_model->rows() : QList<TSLGitHistoryTableModel::Row>(),
                                     m_viewSelection);
}

void TSLGitHistoryViewController::scrollToRow(int row)
{
    // The range check lets callers pass on a navigator's -1 without testing it.
    if (m_tableView && m_model && row >= 0 && row < rowCount())
        m_tableView->scrollTo(m_model->index(row, 0));
}
