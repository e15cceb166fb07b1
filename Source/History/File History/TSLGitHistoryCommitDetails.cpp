/*
 * Keeps one details popover in step with m_shownEntry. Requests arrive directly or through a
 * single-shot timer, and both routes end in showForEntry, which updates m_shownEntry before
 * presentShownEntry opens, moves or closes the popover to match. The detail controller is made on
 * first need and used again for later entries while it lives.
 */
#include "TSLGitHistoryCommitDetails.h"

#include "TSFileArrayController.h"
#include "TSLAnalytics.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLGitHistoryRowNavigator.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitHistoryViewController.h"

#include <QApplication>

TSLGitHistoryCommitDetails::TSLGitHistoryCommitDetails(TSLGitHistoryViewController &panel)
    : QObject(&panel)
    , m_panel(panel)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Moving the entry out leaves m_pendingEntry null, so this object does not keep it alive
        // once the delay is over.
        const EntryPointer entry = std::move(m_pendingEntry);
        showForEntry(entry);
    });
}

void TSLGitHistoryCommitDetails::showForEntry(const EntryPointer &entry)
{
    if (!entry) {
        m_shownEntry.reset();
        presentShownEntry();
        return;
    }
    TSLAnalytics::sharedAnalytics().trackShowHistoryCommitDetailsFrom(QStringLiteral("File History"));
    m_shownEntry = m_shownEntry == entry ? nullptr : entry;
    presentShownEntry();
}

void TSLGitHistoryCommitDetails::showForEntryAfterDelay(const EntryPointer &entry)
{
    m_pendingEntry = entry;
    // Starting a running timer restarts it, so only the latest entry is shown. With an interval of
    // 400 ms the details appear after 200 ms.
    m_timer.start(QApplication::doubleClickInterval() / 2);
}

void TSLGitHistoryCommitDetails::cancelDelayedShow()
{
    m_timer.stop();
    m_pendingEntry.reset();
}

void TSLGitHistoryCommitDetails::presentShownEntry()
{
    // A row means the panel's view is loaded.
    const int row = m_shownEntry ? m_panel.rowForEntry(m_shownEntry) : -1;
    // Covers both having no entry and having one that has no row in the panel.
    if (row < 0) {
        m_shownEntry.reset();
        if (m_detailViewController)
            m_detailViewController->dismissPopover();
        return;
    }
    if (!m_detailViewController) {
        TSFileArrayController *files = m_panel.fileArrayController();
        QObject *document = files ? dynamic_cast<QObject *>(files->document()) : nullptr;
        m_detailViewController
            = TSLGitCommitDetailViewControllerFactory::newDetailViewController(document, &m_panel, &m_panel);
    }
    const EntryPointer previous = m_panel.entryForRow(m_panel.rowNavigator().rowWithCommitAfterRow(row));
    m_detailViewController->setPreviousEntry(previous);
    // Stays empty when there is no older commit, which replaces an action set for an earlier
    // entry.
    TSLGitCommitDetailViewController::Action compare;
    if (previous)
        compare = [panel = &m_panel, entry = m_shownEntry](QObject *) { panel->compareEntryWithPrevious(entry); };
    m_detailViewController->setCompareWithPreviousAction(compare);
    m_detailViewController->setEntry(m_shownEntry);
    TSLGitHistoryTableView *tableView = m_panel.tableView();
    QRect rowRect = tableView->visualRect(tableView->model()->index(row, 0));
    rowRect.setLeft(0);
    rowRect.setRight(tableView->viewport()->width() - 1);
    // The panel stands at the window's trailing side, so the details open towards the comparison and
    // move with the selection rather than closing.
    m_detailViewController->presentInPopover(rowRect, tableView->viewport(), TSLPopover::MinXEdge,
                                             TSLPopover::SemiTransient);
    TSLPopover *popover = m_detailViewController->popover();
    if (popover && popover != m_popover) {
        // Remembering the popover connects it once, though this runs for each entry shown. Without
        // the reset on closing, the next request for the same entry would count as asking again
        // and open nothing.
        m_popover = popover;
        connect(popover, &TSLPopover::closed, this, [this] { m_shownEntry.reset(); });
    }
}
