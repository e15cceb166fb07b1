#pragma once

#include "TSCLISerializedChangesetSummary.h"
#include "TSChangesetItem.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

// The list of every file of a `git difftool` run that the command-line tool
// sends ahead of the files: what the changeset will hold, counted by status,
// and the renames that the files, arriving one by one, do not tell. Owned by
// one changeset model; used under its lock and from the main thread.
class TSChangesetSummary
{
public:
    explicit TSChangesetSummary(const TSCLISerializedChangesetSummary &summary) : m_summary(summary) {}

    const TSCLISerializedChangesetSummary &summary() const { return m_summary; }
    qsizetype numberOfFiles() const { return m_summary.fileLists().size(); }
    // Item status → number of file lists that give it; counted once.
    QMap<int, qint64> changesetStatistics() const;
    // Gives an item that arrived under a renamed file's old path its new path.
    void adjustChangesetItem(TSChangesetItem &item);

private:
    struct Update
    {
        QString to;
        bool isMove = false;
    };

    TSCLISerializedChangesetSummary m_summary;
    mutable std::mutex m_mutex;
    mutable std::optional<QMap<int, qint64>> m_statistics;
    std::optional<QHash<QString, Update>> m_updates;
};
