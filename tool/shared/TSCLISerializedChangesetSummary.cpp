#include "TSCLISerializedChangesetSummary.h"

#include "TSCLISerializedObject.h"

#include <QFile>

using namespace TSCLISerializedObject;


QStringList TSCLISerializedChangesetSummary::keysForCoding()
{
    return {TSCLISerializedObject::FileListsKey, TSCLISerializedObject::UUIDForProcessKey};
}

static TSCLISerializedFileList::Status statusOfGitStatus(const QByteArray &status)
{
    switch (status.isEmpty() ? '?' : status.front()) {
    case 'R':
        return TSCLISerializedFileList::Moved;
    case 'C':
        return TSCLISerializedFileList::Copied;
    case 'D':
        return TSCLISerializedFileList::Removed;
    case 'A':
        return TSCLISerializedFileList::Added;
    default:
        return TSCLISerializedFileList::Changed;
    }
}

TSCLISerializedChangesetSummary TSCLISerializedChangesetSummary::serializedChangesetSummaryWithGitSummaryLines(const QByteArray &records)
{
    TSCLISerializedChangesetSummary summary;
    const QList<QByteArray> fields = records.split('\0');
    for (qsizetype index = 0; index + 1 < fields.size();) {
        const QByteArray &status = fields.at(index++);
        const bool twoPaths = status.startsWith('R') || status.startsWith('C');
        if (status.isEmpty() || (twoPaths && index + 1 >= fields.size()))
            break;
        TSCLISerializedFileList list;
        list.setStatus(statusOfGitStatus(status));
        for (int path = 0; path < (twoPaths ? 2 : 1); ++path)
            list.addFile(TSCLISerializedFile::serializedSummaryFileWithPath(QFile::decodeName(fields.at(index++))));
        summary.addFileList(list);
    }
    return summary;
}

QCborValue TSCLISerializedChangesetSummary::toCbor() const
{
    QCborMap map = archive(ClassName);
    map.insert(TSCLISerializedObject::FileListsKey, encodeRecords(m_fileLists));
    encode(map, TSCLISerializedObject::UUIDForProcessKey, m_UUIDForProcess);
    return map;
}

std::optional<TSCLISerializedChangesetSummary> TSCLISerializedChangesetSummary::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    TSCLISerializedChangesetSummary summary;
    if (!map || !decodeRecords(*map, TSCLISerializedObject::FileListsKey, summary.m_fileLists)
        || !decode(*map, TSCLISerializedObject::UUIDForProcessKey, summary.m_UUIDForProcess))
        return std::nullopt;
    return summary;
}

QString TSCLISerializedChangesetSummary::description() const
{
    QStringList lists;
    for (const TSCLISerializedFileList &list : m_fileLists)
        lists.append(list.description());
    return QStringLiteral("<%1 0x%2 UUIDForProcess:%3 count:%4 fileLists:[%5] >")
        .arg(ClassName).arg(quintptr(this), 0, 16).arg(m_UUIDForProcess.value_or(QStringLiteral("(null)")))
        .arg(m_fileLists.size()).arg(lists.join(QStringLiteral(", ")));
}
