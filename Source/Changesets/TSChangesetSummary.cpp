#include "TSChangesetSummary.h"

#include "TSCLISerializedFileList.h"

// The tool's file-list statuses: 0 "?", 1 "+", 2 "-", 3 "R".
static int itemStatusForSummaryStatus(qint64 status)
{
    switch (status) {
    case 1:
        return TSChangesetItem::Added;
    case 2:
        return TSChangesetItem::Deleted;
    case 3:
        return TSChangesetItem::Moved;
    default:
        return TSChangesetItem::Changed;
    }
}

QMap<int, qint64> TSChangesetSummary::changesetStatistics() const
{
    std::lock_guard lock(m_mutex);
    if (!m_statistics) {
        QMap<int, qint64> statistics;
        for (const TSCLISerializedFileList &fileList : m_summary.fileLists())
            ++statistics[itemStatusForSummaryStatus(fileList.status())];
        m_statistics = statistics;
    }
    return *m_statistics;
}

void TSChangesetSummary::adjustChangesetItem(TSChangesetItem &item)
{
    if (!m_updates) {
        QHash<QString, Update> updates;
        for (const TSCLISerializedFileList &fileList : m_summary.fileLists()) {
            const QList<TSCLISerializedFile> &files = fileList.files();
            if (files.size() != 2)
                continue;
            updates.insert(files.first().filePath().value_or(QString()),
                           Update {files.last().filePath().value_or(QString()), fileList.status() != 0});
        }
        m_updates = updates;
    }
    const QString path = item.relativeFilePathToWorkingCopyRoot();
    const auto update = m_updates->constFind(path);
    if (!path.isNull() && update != m_updates->constEnd())
        item.setRelativePathsFrom(path, update->to, update->isMove);
}
