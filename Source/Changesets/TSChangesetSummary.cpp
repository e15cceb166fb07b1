/*
 * Counts the changeset's file lists by item status, keeping the result after the first call, and
 * gives a single item the status and paths of its pair in that summary.
 */
#include "TSChangesetSummary.h"

#include "TSCLISerializedFileList.h"

QMap<int, qint64> TSChangesetSummary::changesetStatistics() const
{
    std::lock_guard lock(m_mutex);
    if (!m_statistics) {
        QMap<int, qint64> statistics;
        for (const TSCLISerializedFileList &fileList : m_summary.fileLists())
            ++statistics[TSChangesetItem::statusOfFileListStatus(fileList.status())];
        m_statistics = statistics;
    }
    return *m_statistics;
}

void TSChangesetSummary::placeItemOfGitPair(TSChangesetItem &item, qint64 pairNumber) const
{
    const QList<TSCLISerializedFileList> &fileLists = m_summary.fileLists();
    // Pair numbers start at 1: with three file lists, number 3 reads index 2, while 0 and 4 leave
    // the item as it was.
    if (pairNumber < 1 || pairNumber > fileLists.size())
        return;
    const TSCLISerializedFileList &fileList = fileLists.at(pairNumber - 1);
    const TSChangesetItem::Status status = TSChangesetItem::statusOfFileListStatus(fileList.status());
    const QList<TSCLISerializedFile> &files = fileList.files();
    // Exactly two files are taken as the old and the new path; with another count the item keeps
    // its paths and gets just the status.
    if (files.size() == 2)
        item.setRelativePathsFrom(files.first().filePath().value_or(QString()),
                                  files.last().filePath().value_or(QString()), false);
    item.setStatus(status);
}
