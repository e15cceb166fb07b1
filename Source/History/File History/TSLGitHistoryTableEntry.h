#pragma once

#include "TSLGitHistoryItem.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>

class TSLGitCommit;

// One listed version of a file in its history: the working copy, staged
// changes, a commit, a patch. Whether the panel inserted it (to show a commit
// from another branch, or one that does not change the file) and which side
// of the comparison shows it are set by the panel. Equal by the version
// alone. Main thread.
class TSLGitHistoryTableEntry
{
public:
    enum Type : quint64 { History = 0, InsertedFromBranch = 1, InsertedForCommit = 2 };
    // 0 not compared, 1 side A, 2 side B.
    using Spot = quint64;

    explicit TSLGitHistoryTableEntry(TSLGitHistoryItem historyItem)
        : m_historyItem(std::move(historyItem))
    {
    }
    static std::shared_ptr<TSLGitHistoryTableEntry> entryWithHistoryItem(const TSLGitHistoryItem &historyItem);

    const TSLGitHistoryItem &historyItem() const { return m_historyItem; }
    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    Spot selectionSpot() const { return m_selectionSpot; }
    void setSelectionSpot(Spot spot) { m_selectionSpot = spot; }

    const std::shared_ptr<TSLGitCommit> &commit() const { return m_historyItem.commit(); }
    const QUrl &fileURL() const { return m_historyItem.fileURL(); }

    // A commit's committer date, else its author date; for other versions the
    // file's modification date (invalid, and logged, when it cannot be read).
    QDateTime date() const;
    // "" without a date.
    QString fullDateString() const;
    QString shortDateString() const;

    // Whether the filter, ignoring case, occurs in the paths, the commit's
    // filter text or the dates; an empty filter matches nothing.
    bool matchesFilterString(const QString &filter) const;

    // "A", "B" or "N/A".
    QString spotString() const;
    QString description() const;

    bool operator==(const TSLGitHistoryTableEntry &other) const { return m_historyItem == other.m_historyItem; }

private:
    TSLGitHistoryItem m_historyItem;
    Type m_type = History;
    Spot m_selectionSpot = 0;
};

size_t qHash(const TSLGitHistoryTableEntry &entry, size_t seed = 0);

// Where sides A and B sit in the history table; -1 for no row.
struct TSLGitHistoryViewSelection
{
    std::weak_ptr<TSLGitHistoryTableEntry> entryA;
    qint64 rowA = -1;
    std::weak_ptr<TSLGitHistoryTableEntry> entryB;
    qint64 rowB = -1;
};
