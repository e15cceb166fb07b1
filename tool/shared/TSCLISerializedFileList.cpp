/*
 * Collects the sides of one comparison, derives added or removed from a missing side, and hands
 * out the distinct files. The order of addFile() calls matters, because the status depends on what
 * the list holds at that moment. uniqueFiles() changes the stored files as well as returning a new
 * list, so encoding or comparing afterwards sees the resolved paths.
 */
#include "TSCLISerializedFileList.h"

#include "TSCLISerializedObject.h"

#include <QDir>
#include <QSet>

using namespace TSCLISerializedObject;

static const QString kFilesKey = QStringLiteral("files");
static const QString kStatusKey = QStringLiteral("status");
static const QString kRelativePathKey = QStringLiteral("relativePath");

QStringList TSCLISerializedFileList::keysForCoding()
{
    return {kFilesKey, kStatusKey, kRelativePathKey, TSCLISerializedObject::LabelKey};
}

QString TSCLISerializedFileList::statusName(qint64 status)
{
    // The status is a plain number that may come from a message, so the default covers unknown
    // values as well as Changed.
    switch (status) {
    case Added:
        return QStringLiteral("+");
    case Removed:
        return QStringLiteral("-");
    case Moved:
        return QStringLiteral("R");
    case Copied:
        return QStringLiteral("C");
    default:
        return QStringLiteral("?");
    }
}

void TSCLISerializedFileList::addFile(const std::optional<TSCLISerializedFile> &file)
{
    if (!file || file->filePath() == TSCLISerializedObject::DevNullPath) {
        // Nothing and then b gives Added with [b]; a and then nothing gives Removed with [a]. A
        // file with no path at all is not equal to the null device and is appended.
        m_status = m_files.isEmpty() ? Added : Removed;
        return;
    }
    m_files.append(*file);
}

QList<TSCLISerializedFile> TSCLISerializedFileList::uniqueFiles()
{
    QList<TSCLISerializedFile> unique;
    QSet<QString> seen;
    // Taken by reference so that the resolved path and URL stay in m_files; files left out of the
    // answer remain there too.
    for (TSCLISerializedFile &file : m_files) {
        file.resolveBookmarkData();
        if (!file.filePath())
            continue;
        // Resolved paths are already clean; this serves files without bookmark data, where
        // "/a/./b" and "/a/b" must count as one.
        const QString standardized = QDir::cleanPath(*file.filePath());
        if (seen.contains(standardized))
            continue;
        seen.insert(standardized);
        unique.append(file);
    }
    return unique;
}

QCborValue TSCLISerializedFileList::toCbor() const
{
    QCborMap map = archive(ClassName);
    map.insert(kFilesKey, encodeRecords(m_files));
    map.insert(kStatusKey, m_status);
    encode(map, kRelativePathKey, m_relativePath);
    encode(map, TSCLISerializedObject::LabelKey, m_label);
    return map;
}

std::optional<TSCLISerializedFileList> TSCLISerializedFileList::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    TSCLISerializedFileList list;
    std::optional<qint64> status;
    if (!map || !decodeRecords(*map, kFilesKey, list.m_files) || !decode(*map, kStatusKey, status)
        || !decode(*map, kRelativePathKey, list.m_relativePath)
        || !decode(*map, TSCLISerializedObject::LabelKey, list.m_label))
        return std::nullopt;
    // A missing status reads as Changed, while a number outside the enum is kept as it came.
    list.m_status = status.value_or(Changed);
    return list;
}

QString TSCLISerializedFileList::description() const
{
    QStringList files;
    for (const TSCLISerializedFile &file : m_files)
        files.append(file.description());
    return QStringLiteral("<%1 0x%2 status: %3 (\n%4\n)>")
        .arg(ClassName)
        .arg(quintptr(this), 0, 16)
        .arg(statusName(m_status), files.join(QStringLiteral(",\n")));
}
