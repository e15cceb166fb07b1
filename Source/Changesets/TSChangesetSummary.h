#pragma once

#include "TSCLISerializedChangesetSummary.h"
#include "TSChangesetItem.h"

#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

// The list of every file of a `git difftool` run that the command-line tool
// sends ahead of the files: what the changeset will hold, counted by status,
// and the renames and copies that the files, arriving one by one under their
// old names, do not tell. Owned by one changeset model; used under its lock
// and from the main thread.
class TSChangesetSummary
{
public:
    explicit TSChangesetSummary(const TSCLISerializedChangesetSummary &summary)
        : m_summary(summary)
    {
    }

    const TSCLISerializedChangesetSummary &summary() const { return m_summary; }
    qsizetype numberOfFiles() const { return m_summary.fileLists().size(); }
    // Item status → number of file lists that give it; counted once.
    QMap<int, qint64> changesetStatistics() const;
    // Gives the item of git's pair with that number (from 1, in the
    // summary's order) the pair's status and, for a rename or a copy, its
    // old and new paths; nothing for a number the summary does not list.
    void placeItemOfGitPair(TSChangesetItem &item, qint64 pairNumber) const;

private:
    TSCLISerializedChangesetSummary m_summary;
    mutable std::mutex m_mutex;
    mutable std::optional<QMap<int, qint64>> m_statistics;
};
