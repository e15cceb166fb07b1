#include "TSCLISerializedFileList.h"

#include "TSCLIProcessName.h"
#include "TSCLISerializedObject.h"
#include "VLProcessInformation.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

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
    switch (status) {
    case Added: return QStringLiteral("+");
    case Removed: return QStringLiteral("-");
    case Moved: return QStringLiteral("R");
    case Copied: return QStringLiteral("C");
    default: return QStringLiteral("?");
    }
}

void TSCLISerializedFileList::addFile(const std::optional<TSCLISerializedFile> &file)
{
    if (!file || file->filePath() == TSCLISerializedObject::DevNullPath) {
        m_status = m_files.isEmpty() ? Added : Removed;
        return;
    }
    m_files.append(*file);
}

QList<TSCLISerializedFile> TSCLISerializedFileList::uniqueFiles()
{
    QList<TSCLISerializedFile> unique;
    QSet<QString> seen;
    for (TSCLISerializedFile &file : m_files) {
        file.resolveBookmarkData();
        if (!file.filePath())
            continue;
        const QString standardized = QDir::cleanPath(*file.filePath());
        if (seen.contains(standardized))
            continue;
        seen.insert(standardized);
        unique.append(file);
    }
    return unique;
}

std::optional<TSCLISerializedFileList> TSCLISerializedFileList::serializedFileListWithRelativePath(
    const std::optional<QString> &relativePath, const QList<TSCLISerializedFile> &files, TSCLIError *error,
    bool pairMayBeOneFile)
{
    TSCLISerializedFileList list;
    list.m_relativePath = relativePath;
    // Each file is resolved in place once, as uniqueFiles() resolves it: a
    // long list costs no more per file than a short one.
    QSet<QString> seen;
    for (const TSCLISerializedFile &file : files) {
        const qsizetype count = list.m_files.size();
        list.addFile(file);
        if (list.m_files.size() == count)
            continue;
        TSCLISerializedFile &resolved = list.m_files.last();
        resolved.resolveBookmarkData();
        if (!resolved.filePath())
            continue;
        const QString standardized = QDir::cleanPath(*resolved.filePath());
        if (seen.contains(standardized) && !(pairMayBeOneFile && files.size() == 2)) {
            if (error)
                *error = TSCLIError(QStringLiteral("%1: %2: cannot use duplicate files within the same file list")
                                        .arg(TSCLIProcessName(), standardized));
            return std::nullopt;
        }
        seen.insert(standardized);
    }
    return list;
}

std::optional<QString> TSCLISerializedFileList::relativePathForCurrentDirectory(const QString &directory, const QStringList &paths)
{
    if (directory.isEmpty())
        return std::nullopt;
    const QString folder = QDir::cleanPath(directory);
    for (const QString &path : paths) {
        const QString standardized = QDir::cleanPath(path);
        if (standardized.startsWith(folder) && standardized.size() > folder.size() && standardized.at(folder.size()) == u'/')
            return standardized.mid(folder.size() + 1);
    }
    return std::nullopt;
}

// Relative paths of the regular, non-hidden files below a folder; empty for
// anything that is not a folder. Symbolic links to folders are not followed.
static QSet<QString> relativeFilePaths(const QString &folder)
{
    QSet<QString> paths;
    const QFileInfo info(folder);
    if (!info.isDir())
        return paths;
    const QDir root(info.canonicalFilePath());
    QDirIterator it(root.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        paths.insert(root.relativeFilePath(it.filePath()));
    }
    return paths;
}

static QString workingDirectoryOfParent()
{
    const auto parent = VLProcessInformation::currentProcess()->parentProcessInformation();
    const QString directory = parent ? parent->workingDirectory() : QString();
    return directory.isEmpty() ? QDir::currentPath() : directory;
}

std::optional<QList<TSCLISerializedFileList>> TSCLISerializedFileList::serializedFileListsWithRecursiveContentsOfLeft(
    const QString &left, std::optional<bool> leftTemporary, std::optional<bool> leftDeletedOnExit,
    const QString &right, std::optional<bool> rightTemporary, std::optional<bool> rightDeletedOnExit,
    const std::optional<QString> &relativePath, TSCLIError *error)
{
    const QString leftPath = QDir::cleanPath(left);
    const QString rightPath = QDir::cleanPath(right);
    const QSet<QString> leftItems = relativeFilePaths(leftPath);
    const QSet<QString> rightItems = relativeFilePaths(rightPath);
    QList<TSCLISerializedFileList> lists;
    if (leftItems.isEmpty() || rightItems.isEmpty()) {
        const auto leftFile = TSCLISerializedFile::serializedChangesetFileWithPath(leftPath, leftTemporary, leftDeletedOnExit, error);
        if (!leftFile)
            return std::nullopt;
        const auto rightFile = TSCLISerializedFile::serializedChangesetFileWithPath(rightPath, rightTemporary, rightDeletedOnExit, error);
        if (!rightFile)
            return std::nullopt;
        const std::optional<QString> itemPath = relativePath ? relativePath
                                                             : relativePathForCurrentDirectory(workingDirectoryOfParent(), {leftPath, rightPath});
        auto list = serializedFileListWithRelativePath(itemPath, {*leftFile, *rightFile}, error);
        if (!list)
            return std::nullopt;
        lists.append(*list);
        return lists;
    }
    QStringList items = (leftItems | rightItems).values();
    std::sort(items.begin(), items.end());
    for (const QString &item : items) {
        const auto leftFile = TSCLISerializedFile::serializedChangesetFileWithPath(leftPath + u'/' + item, leftTemporary, leftDeletedOnExit, error);
        if (!leftFile)
            return std::nullopt;
        const auto rightFile = TSCLISerializedFile::serializedChangesetFileWithPath(rightPath + u'/' + item, rightTemporary, rightDeletedOnExit, error);
        if (!rightFile)
            return std::nullopt;
        const QString itemPath = relativePath ? *relativePath + u'/' + item : item;
        auto list = serializedFileListWithRelativePath(itemPath, {*leftFile, *rightFile}, error);
        if (!list)
            return std::nullopt;
        lists.append(*list);
    }
    return lists;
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
    if (!map || !decodeRecords(*map, kFilesKey, list.m_files) || !decode(*map, kStatusKey, status) || !decode(*map, kRelativePathKey, list.m_relativePath)
        || !decode(*map, TSCLISerializedObject::LabelKey, list.m_label))
        return std::nullopt;
    list.m_status = status.value_or(Changed);
    return list;
}

QString TSCLISerializedFileList::description() const
{
    QStringList files;
    for (const TSCLISerializedFile &file : m_files)
        files.append(file.description());
    return QStringLiteral("<%1 0x%2 status: %3 (\n%4\n)>")
        .arg(ClassName).arg(quintptr(this), 0, 16).arg(statusName(m_status), files.join(QStringLiteral(",\n")));
}
