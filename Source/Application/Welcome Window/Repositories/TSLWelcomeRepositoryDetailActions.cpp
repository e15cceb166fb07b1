// What the user does with the rows of a repository's detail page: the
// context menu of each kind of row and its actions, and removing recent
// comparisons by key.
#include "TSLWelcomeRepositoryDetailViewController.h"

#include "TGCDifftoolConfiguration.h"
#include "TSDocumentController.h"
#include "TSLAnalytics.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitMenuItems.h"
#include "TSLGitRepository.h"
#include "TSLSymbolImage.h"
#include "TSLVimKeyTableView.h"
#include "TSLWelcomeCommitCellView.h"
#include "TSLWelcomeRepositoryPickRefsController.h"
#include "TSStagingChangesets.h"
#include "TSStagingController.h"

#include <QApplication>
#include <QMenu>

using DetailEntry = TSLWelcomeRepositoryDetailEntry;

namespace {

// Puts one item into the menu and returns it for the caller to connect. An empty symbol gives a
// plain text item. Otherwise the icon is drawn at 14 points in the palette's text colour of that
// moment, so it matches the label beside it.
QAction *detailMenuItem(QMenu *menu, const QString &symbol, const QString &title)
{
    const QColor tint = QApplication::palette().color(QPalette::Text);
    return symbol.isEmpty() ? menu->addAction(title)
                            : menu->addAction(TSLSymbolImage::pixmapForSymbol(symbol, 14, tint), title);
}

} // namespace

// Builds a fresh menu for the row under the pointer. A click below the last row has no valid index
// and is passed on as -1. The position is in viewport coordinates, as both indexAt() and the
// mapping to global coordinates expect.
void TSLWelcomeRepositoryDetailViewController::showContextMenu(const QPoint &position)
{
    const QModelIndex index = m_tableView->indexAt(position);
    auto *menu = new QMenu(m_tableView);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menuNeedsUpdate(menu, index.isValid() ? index.row() : -1);
    // Some rows offer nothing, such as those that reach the default case of menuNeedsUpdate(). A
    // menu that never opens never closes either, so delete-on-close would not free it, and the
    // clicked row must be reset by hand.
    if (menu->isEmpty()) {
        delete menu;
        m_clickedRow = -1;
        return;
    }
    connect(menu, &QMenu::aboutToHide, this, [this] {
        // The chosen item runs after the menu hides; the row stays clicked until then.
        QMetaObject::invokeMethod(
            this, [this] { m_clickedRow = -1; }, Qt::QueuedConnection);
    });
    // popup() returns at once, so the actions run later from the event loop. That is why the menu
    // lives on the heap and the clicked row is kept in a member.
    menu->popup(m_tableView->viewport()->mapToGlobal(position));
}

// Fills the menu according to the kind of entry in the row. It also records the row in
// m_clickedRow, which the actions use to look up their entry again when they are triggered;
// nothing but the row number is carried over.
void TSLWelcomeRepositoryDetailViewController::menuNeedsUpdate(QMenu *menu, int clickedRow)
{
    menu->clear();
    m_clickedRow = clickedRow;
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(clickedRow);
    if (!entry) {
        // Only a click outside the rows offers the way back. A real row number without an entry
        // leaves the menu empty, so none is shown.
        if (clickedRow == -1) {
            QAction *back = detailMenuItem(menu, QStringLiteral("chevron.backward"), BackToRepositoriesTitle);
            connect(back, &QAction::triggered, this,
                    &TSLWelcomeRepositoryDetailViewController::popDetailViewControllerRequested);
        }
        return;
    }
    switch (entry->type()) {
    case DetailEntry::WorkingCopy: {
        const TSLCommonComparisonMultiCellConfiguration::Pointer &multi = entry->multiConfiguration();
        // Section headers are disabled items.
        QAction *heading = menu->addAction(multi ? multi->entriesDescription : QString());
        heading->setEnabled(false);
        QAction *live = detailMenuItem(menu, QStringLiteral("dot.radiowaves.right"), LiveWorkingCopyChangesTitle);
        connect(live, &QAction::triggered, this,
                &TSLWelcomeRepositoryDetailViewController::openLiveWorkingCopyChangesetAction);
        static const QStringList titles{QStringLiteral("All Current Changes"),
                                        QStringLiteral("Current Unstaged Changes"),
                                        QStringLiteral("Current Staged Changes")};
        const quint64 counts[] = {m_repositoriesEntry->numberOfChangedFilesInWorkingCopy(),
                                  m_repositoriesEntry->numberOfUnstagedFilesInWorkingCopy(),
                                  m_repositoriesEntry->numberOfStagedFilesInWorkingCopy()};
        // Caps the loop at the three titles and counts above, and at the entries there are. With
        // two entries only items 0 and 1 appear; without a configuration the count is 0 and none
        // do.
        const qsizetype count = std::min<qsizetype>(multi ? multi->entries.size() : 0, 3);
        for (int i = 0; i < count; ++i) {
            QAction *item = detailMenuItem(menu, i == 0 ? QStringLiteral("arrow.left.arrow.right.circle") : QString(),
                                           titles.at(i));
            // The number is the position in multi->entries, which openAction() reads back. Titles,
            // counts and entries must therefore keep the same order.
            item->setData(i);
            // A comparison with no files stays visible but cannot be chosen. With 4 changed files,
            // all of them unstaged, the first two items are enabled and the staged one is not.
            item->setEnabled(counts[i] > 0);
            connect(item, &QAction::triggered, this, [this, item] { openAction(item); });
        }
        menu->addSeparator();
        if (repository() && !repository()->workingCopyURL().isEmpty()) {
            const QList<QAction *> entries = defaultMenuEntries(repository()->workingCopyURL(), menu);
            if (!entries.isEmpty()) {
                menu->addActions(entries);
                menu->addSeparator();
            }
        }
        return;
    }
    case DetailEntry::Commit: {
        const std::shared_ptr<TSLGitCommit> &commit = entry->commit();
        if (!commit)
            return;
        const int selectedRow = m_tableView->selectedRow();
        // A commit is not compared with itself, so the selected row counts only when it differs
        // from the clicked one. It must also hold a commit, since the selection may be on another
        // kind of row.
        const DetailEntry::Pointer selected
            = selectedRow != clickedRow ? m_dataSource->entryForRow(selectedRow) : nullptr;
        if (selected && selected->type() == DetailEntry::Commit && selected->commit())
            menu->addAction(
                TSLGitCommitMenuItems::compareItem(commit, selected->commit(), CompareWithSelectedCommitTitle, menu));
        menu->addActions(TSLGitCommitMenuItems::changesetItems(commit, menu));
        menu->addSeparator();
        QAction *details = detailMenuItem(menu, QStringLiteral("info.bubble"), CommitDetailsTitle);
        // replace() changes the string in place, so it works on a copy of the shared format.
        details->setToolTip(QString(CommitDetailsToolTipFormat).replace(QLatin1String("%@"), commit->shortHash()));
        connect(details, &QAction::triggered, this, [this, details] { showCommitDetails(details); });
        // The separator is added only once there is a mail item, so the menu does not end in a
        // stray line.
        if (QAction *mail = TSLGitCommitMenuItems::mailAuthorItem(commit, menu)) {
            menu->addSeparator();
            menu->addAction(mail);
        }
        return;
    }
    case DetailEntry::RecentDocument: {
        const TSLRecentDocument::Pointer &document = entry->recentDocument();
        // Opening, inverting and editing need an enabled entry, while removal is offered
        // regardless. A disabled recent comparison thus has removal as its single item.
        if (isEntryEnabled(*entry)) {
            QAction *open = detailMenuItem(menu, QStringLiteral("arrow.up.right.square"), QStringLiteral("Open"));
            connect(open, &QAction::triggered, this, [this, open] { openAction(open); });
            if (document && document->canBeInverted()) {
                QAction *invert = detailMenuItem(menu, QStringLiteral("arrow.down.left.arrow.up.right.square"),
                                                 QStringLiteral("Open Inverted"));
                connect(invert, &QAction::triggered, this, &TSLWelcomeRepositoryDetailViewController::invertAction);
            }
            if (document && document->canBeModified()) {
                QAction *modify
                    = detailMenuItem(menu, QStringLiteral("square.and.pencil"), QStringLiteral("Edit and Open…"));
                connect(modify, &QAction::triggered, this, &TSLWelcomeRepositoryDetailViewController::modifyAction);
            }
            menu->addSeparator();
        }
        QAction *remove = detailMenuItem(menu, QStringLiteral("xmark"), RemoveFromRecentsTitle);
        connect(remove, &QAction::triggered, this, &TSLWelcomeRepositoryDetailViewController::removeFromRecentsAction);
        return;
    }
    default:
        return;
    }
}

// Shared by the comparison items of the working copy and the Open item of a recent document. Only
// the working copy reads the action's data; other entries go to openEntry() whole.
void TSLWelcomeRepositoryDetailViewController::openAction(QAction *sender)
{
    if (!sender)
        return;
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(m_clickedRow);
    if (!entry)
        return;
    if (entry->type() != DetailEntry::WorkingCopy) {
        openEntry(*entry);
        return;
    }
    const TSLCommonComparisonMultiCellConfiguration::Pointer &multi = entry->multiConfiguration();
    const int index = sender->data().toInt();
    // The entry is looked up anew here, so the stored index is checked against the entries it has
    // now and not those the menu was built from.
    if (!multi || index < 0 || index >= multi->entries.size())
        return;
    const TSLCommonComparisonSingleEntry &chosen = multi->entries.at(index);
    TSLAnalytics::sharedAnalytics().trackCommonComparison(multi->title, chosen.label);
    TSDocumentController::sharedDocumentController().openChangesetForConfiguration(chosen.configuration);
}

// Does nothing, without a beep, when there is no changesets object or no repository.
void TSLWelcomeRepositoryDetailViewController::openLiveWorkingCopyChangesetAction()
{
    TSStagingChangesets *changesets = TSStagingController::sharedController().changesets();
    if (changesets && repository())
        changesets->openLiveWorkingCopyChangesetForRepository(repository(), repository()->workingCopyURL(), nullptr);
}

// Gives the recent document of the row the menu was opened on, or null when that row has no entry.
// It depends on m_clickedRow, so it is meaningful only until the queued reset that follows the
// menu's hiding.
TSLRecentDocument::Pointer TSLWelcomeRepositoryDetailViewController::clickedRecentDocument() const
{
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(m_clickedRow);
    return entry ? entry->recentDocument() : nullptr;
}

// Relies on menuNeedsUpdate() to offer this only for documents that can be inverted; it checks
// just that a document is there.
void TSLWelcomeRepositoryDetailViewController::invertAction()
{
    if (const TSLRecentDocument::Pointer document = clickedRecentDocument())
        TSDocumentController::sharedDocumentController().openChangesetForConfiguration(
            document->invertedDifftoolConfiguration());
}

void TSLWelcomeRepositoryDetailViewController::modifyAction()
{
    const TSLRecentDocument::Pointer document = clickedRecentDocument();
    if (!document)
        return;
    // The row's rectangle is in viewport coordinates, so the viewport is passed along as the
    // widget it refers to.
    const QRect row = m_tableView->visualRect(m_dataSource->index(m_clickedRow, 0));
    TSLWelcomeRepositoryPickRefsController::showForEditingRecentDocument(*document, row, m_tableView->viewport());
}

// Beeps both when the row has no recent document and when the document reports that it was not
// removed.
void TSLWelcomeRepositoryDetailViewController::removeFromRecentsAction()
{
    const TSLRecentDocument::Pointer document = clickedRecentDocument();
    if (!document || !document->removeFromRecents())
        QApplication::beep();
}

// Works on the selected row and not on m_clickedRow, because no context menu is involved and that
// member may be -1. Rows without a recent document only beep.
void TSLWelcomeRepositoryDetailViewController::removeSelectedItem(TSLVimKeyTableView &)
{
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(m_tableView->selectedRow());
    if (!entry || !entry->recentDocument() || !entry->recentDocument()->removeFromRecents())
        QApplication::beep();
}

// The cast yields null when the row has no cell at the moment or a cell of another kind, and the
// action then beeps. The commit is checked as well, so details are toggled only for a row that
// still holds one.
void TSLWelcomeRepositoryDetailViewController::showCommitDetails(QAction *sender)
{
    // The row's existing cell shows the details; none is made for this.
    auto *cell = qobject_cast<TSLWelcomeCommitCellView *>(cellViewAtRow(m_clickedRow));
    const DetailEntry::Pointer entry = m_dataSource->entryForRow(m_clickedRow);
    if (!sender || !cell || !entry || !entry->commit()) {
        QApplication::beep();
        return;
    }
    cell->toggleCommitDetails(cell);
}
