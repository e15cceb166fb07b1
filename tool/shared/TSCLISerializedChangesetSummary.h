#pragma once

#include "TSCLISerializedFileList.h"

// The list of all items of a changeset, sent ahead of them (from Git's
// "--name-status" output). A plain value.
class TSCLISerializedChangesetSummary
{
public:
    static inline const QString ClassName = QStringLiteral("TSCLISerializedChangesetSummary");
    static QStringList keysForCoding();

    // One file list per line of at least two tab-separated fields: a rename
    // with score 100 is "moved", another rename or a copy "changed", "D"
    // removed, "A" added.
    static TSCLISerializedChangesetSummary serializedChangesetSummaryWithGitSummaryLines(const QString &lines);

    const QList<TSCLISerializedFileList> &fileLists() const { return m_fileLists; }
    void addFileList(const TSCLISerializedFileList &fileList) { m_fileLists.append(fileList); }
    const std::optional<QString> &UUIDForProcess() const { return m_UUIDForProcess; }
    void setUUIDForProcess(std::optional<QString> identifier) { m_UUIDForProcess = std::move(identifier); }

    QCborValue toCbor() const;
    static std::optional<TSCLISerializedChangesetSummary> fromCbor(const QCborValue &value);
    QString description() const;

    bool operator==(const TSCLISerializedChangesetSummary &) const = default;

private:
    QList<TSCLISerializedFileList> m_fileLists;
    std::optional<QString> m_UUIDForProcess;
};
