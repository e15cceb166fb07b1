/*
 * Holds file lists in the order they were added, without merging equal ones. fileLists() gives
 * const access, so the non-const uniqueFiles() has to run on a copy of a list, and the files
 * stored here stay unresolved.
 */
#pragma once

#include "TSCLISerializedFileList.h"

// A complete changeset: one file list per item. A plain value.
class TSCLISerializedChangeset
{
public:
    static inline const QString ClassName = QStringLiteral("TSCLISerializedChangeset");
    static QStringList keysForCoding();

    const QList<TSCLISerializedFileList> &fileLists() const { return m_fileLists; }
    void addFileList(const TSCLISerializedFileList &fileList) { m_fileLists.append(fileList); }
    const std::optional<QString> &label() const { return m_label; }
    void setLabel(std::optional<QString> label) { m_label = std::move(label); }

    QCborValue toCbor() const;
    static std::optional<TSCLISerializedChangeset> fromCbor(const QCborValue &value);
    QString description() const;

    // Order counts, and an unset label differs from an empty one.
    bool operator==(const TSCLISerializedChangeset &) const = default;

private:
    QList<TSCLISerializedFileList> m_fileLists;
    std::optional<QString> m_label;
};
