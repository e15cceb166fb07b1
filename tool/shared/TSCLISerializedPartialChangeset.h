#pragma once

#include "TSCLISerializedFileList.h"

// One item of a changeset that arrives a file list at a time, with the
// identifiers that tell which changeset it joins. A plain value.
class TSCLISerializedPartialChangeset
{
public:
    static inline const QString ClassName = QStringLiteral("TSCLISerializedPartialChangeset");
    static QStringList keysForCoding();

    const std::optional<TSCLISerializedFileList> &fileList() const { return m_fileList; }
    void setFileList(std::optional<TSCLISerializedFileList> fileList) { m_fileList = std::move(fileList); }
    const std::optional<QString> &label() const { return m_label; }
    void setLabel(std::optional<QString> label) { m_label = std::move(label); }
    // "UUID:" and the user's text.
    const std::optional<QString> &UUID() const { return m_UUID; }
    void setUUID(std::optional<QString> identifier) { m_UUID = std::move(identifier); }
    // "PID:<pid>-<start>" of the calling process.
    const std::optional<QString> &UUIDForProcess() const { return m_UUIDForProcess; }
    void setUUIDForProcess(std::optional<QString> identifier) { m_UUIDForProcess = std::move(identifier); }
    // Which of git's pairs the file list is, counted from 1 in the order of
    // the changeset's summary: a renamed or copied file arrives under its
    // old name alone, and a copy's source may arrive twice.
    const std::optional<qint64> &gitPairNumber() const { return m_gitPairNumber; }
    void setGitPairNumber(std::optional<qint64> number) { m_gitPairNumber = number; }

    QCborValue toCbor() const;
    static std::optional<TSCLISerializedPartialChangeset> fromCbor(const QCborValue &value);
    QString description() const;

    bool operator==(const TSCLISerializedPartialChangeset &) const = default;

private:
    std::optional<TSCLISerializedFileList> m_fileList;
    std::optional<QString> m_label;
    std::optional<QString> m_UUID;
    std::optional<QString> m_UUIDForProcess;
    std::optional<qint64> m_gitPairNumber;
};
