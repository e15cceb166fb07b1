#pragma once

#include "TSCLISerializedFileList.h"

// The list of all items of a changeset, sent ahead of them (from Git's
// "--name-status -z" output). A plain value.
class TSCLISerializedChangesetSummary
{
public:
    static inline const QString ClassName = QStringLiteral("TSCLISerializedChangesetSummary");
    static QStringList keysForCoding();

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
