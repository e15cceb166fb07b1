#pragma once

#include "TSLGitHistoryTableEntry.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class TSLGitCommitDetailViewController;
class TSLGitHistoryViewController;
class TSLPopover;

// The commit details of a file history entry, in a popover beside its row:
// shown a moment after a single click (a double click puts the entry into A
// instead), following the selection while open, closed by asking for them
// again. Owned by its panel; main thread only.
class TSLGitHistoryCommitDetails : public QObject
{
    Q_OBJECT

public:
    using EntryPointer = std::shared_ptr<TSLGitHistoryTableEntry>;

    explicit TSLGitHistoryCommitDetails(TSLGitHistoryViewController &panel);

    // The delay: half the double-click interval after a single click.
    QTimer &timer() { return m_timer; }
    // The entry whose details are shown; null when none.
    const EntryPointer &shownEntry() const { return m_shownEntry; }
    // Shows the entry's details; a null entry, or the entry they show, closes them.
    void showForEntry(const EntryPointer &entry);
    void showForEntryAfterDelay(const EntryPointer &entry);
    void cancelDelayedShow();

private:
    // Shows the details of m_shownEntry beside its row, or closes them when there is none.
    void presentShownEntry();

    TSLGitHistoryViewController &m_panel;
    EntryPointer m_shownEntry;
    EntryPointer m_pendingEntry;
    QTimer m_timer;
    QPointer<TSLGitCommitDetailViewController> m_detailViewController;
    QPointer<TSLPopover> m_popover;
};
