#pragma once

#include "TSCLISerializedFileList.h"

// A merge: the two sides, the output and the base in one file list, plus the
// output and base files on their own. A plain value.
class TSCLISerializedMerge
{
public:
    static inline const QString ClassName = QStringLiteral("TSCLISerializedMerge");
    static QStringList keysForCoding();

    const std::optional<TSCLISerializedFileList> &fileList() const { return m_fileList; }
    void setFileList(std::optional<TSCLISerializedFileList> fileList) { m_fileList = std::move(fileList); }
    const std::optional<TSCLISerializedFile> &outputFile() const { return m_outputFile; }
    void setOutputFile(std::optional<TSCLISerializedFile> file) { m_outputFile = std::move(file); }
    const std::optional<TSCLISerializedFile> &baseFile() const { return m_baseFile; }
    void setBaseFile(std::optional<TSCLISerializedFile> file) { m_baseFile = std::move(file); }
    const std::optional<QString> &label() const { return m_label; }
    void setLabel(std::optional<QString> label) { m_label = std::move(label); }

    QCborValue toCbor() const;
    static std::optional<TSCLISerializedMerge> fromCbor(const QCborValue &value);

    bool operator==(const TSCLISerializedMerge &) const = default;

private:
    std::optional<TSCLISerializedFileList> m_fileList;
    std::optional<TSCLISerializedFile> m_outputFile;
    std::optional<TSCLISerializedFile> m_baseFile;
    std::optional<QString> m_label;
};
