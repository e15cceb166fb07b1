#pragma once

#include "TSCLISerializedFile.h"

#include <QCborValue>
#include <QList>
#include <QString>

#include <optional>

// One comparison of a request: normally two files, fewer when a side is
// missing (the status says which), three or four for a merge. A plain value.
class TSCLISerializedFileList
{
public:
    static inline const QString ClassName = QStringLiteral("TSCLISerializedFileList");
    static QStringList keysForCoding();

    enum Status : qint64 { Changed = 0, Added = 1, Removed = 2, Moved = 3, Copied = 4 };
    // "?", "+", "-", "R" or "C".
    static QString statusName(qint64 status);

    const QList<TSCLISerializedFile> &files() const { return m_files; }
    qint64 status() const { return m_status; }
    void setStatus(qint64 status) { m_status = status; }
    const std::optional<QString> &relativePath() const { return m_relativePath; }
    void setRelativePath(std::optional<QString> relativePath) { m_relativePath = std::move(relativePath); }
    const std::optional<QString> &label() const { return m_label; }
    void setLabel(std::optional<QString> label) { m_label = std::move(label); }

    // Appends the file; a missing file or one at "/dev/null" is not appended
    // but marks the list added (still empty) or removed (one file in it).
    void addFile(const std::optional<TSCLISerializedFile> &file);
    // Resolves every file's bookmark, then answers each file whose path was not
    // seen before, in order; a file left without a path is left out.
    QList<TSCLISerializedFile> uniqueFiles();

    QCborValue toCbor() const;
    static std::optional<TSCLISerializedFileList> fromCbor(const QCborValue &value);
    QString description() const;

    bool operator==(const TSCLISerializedFileList &) const = default;

private:
    QList<TSCLISerializedFile> m_files;
    qint64 m_status = Changed;
    std::optional<QString> m_relativePath;
    std::optional<QString> m_label;
};
