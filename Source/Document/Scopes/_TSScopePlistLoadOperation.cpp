/*
 * Collects the paths of matching files, parses them one by one, and publishes either the lists or
 * an error for other threads to pick up. The folders and extensions have to be set before the
 * operation runs, because main() takes them once through the locked getters. The file work happens
 * without the lock, which is then taken a single time to store the outcome.
 */
#include "_TSScopePlistLoadOperation.h"

#include "TSBinaryPropertyListReader.h"
#include "TSPropertyListReader.h"

#include <QDir>
#include <QFile>

QSet<QString> _TSScopePlistLoadOperation::propertyListFileExtensions() const
{
    std::lock_guard lock(m_lock);
    return m_extensions;
}

void _TSScopePlistLoadOperation::setPropertyListFileExtensions(const QSet<QString> &extensions)
{
    std::lock_guard lock(m_lock);
    m_extensions = extensions;
}

QStringList _TSScopePlistLoadOperation::resourceFolders() const
{
    std::lock_guard lock(m_lock);
    return m_folders;
}

void _TSScopePlistLoadOperation::setResourceFolders(const QStringList &folders)
{
    std::lock_guard lock(m_lock);
    m_folders = folders;
}

std::optional<QVariantList> _TSScopePlistLoadOperation::result() const
{
    std::lock_guard lock(m_lock);
    return m_result;
}

PLError _TSScopePlistLoadOperation::error() const
{
    std::lock_guard lock(m_lock);
    return m_error;
}

void _TSScopePlistLoadOperation::main()
{
    // The reading comes before the lock: the getters it calls lock the same non-recursive mutex,
    // so holding it here would deadlock.
    PLError error;
    std::optional<QVariantList> propertyLists = _loadPropertyLists(&error);
    std::lock_guard lock(m_lock);
    if (!propertyLists)
        m_error = error;
    m_result = std::move(propertyLists);
}

QStringList _TSScopePlistLoadOperation::_propertyListURLs() const
{
    QStringList patterns;
    for (const QString &extension : propertyListFileExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    QStringList paths;
    // An empty filter list would make entryList() return every file, so no extensions has to mean
    // no files.
    if (patterns.isEmpty())
        return paths;
    for (const QString &folder : resourceFolders()) {
        const QDir directory(folder);
        for (const QString &name : directory.entryList(patterns, QDir::Files))
            paths.append(directory.filePath(name));
    }
    paths.sort();
    // A folder that is listed twice yields the same paths twice.
    paths.removeDuplicates();
    return paths;
}

std::optional<QVariantList> _TSScopePlistLoadOperation::_loadPropertyLists(PLError *error) const
{
    QVariantList propertyLists;
    PLError failure;
    for (const QString &path : _propertyListURLs()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            failure = PLError(PLError::CocoaDomain, 256, {{QStringLiteral("NSFilePath"), path}});
            break;
        }
        const QByteArray data = file.readAll();
        PLError parseError;
        // The format is told from the bytes, not from the file's extension.
        const QVariant propertyList = TSBinaryPropertyListReader::isBinaryPropertyList(data)
            ? TSBinaryPropertyListReader::propertyListWithData(data, &parseError)
            : propertyListWithXMLData(data, &parseError);
        if (!propertyList.isValid()) {
            failure = parseError;
            break;
        }
        if (!propertyLists.contains(propertyList))
            propertyLists.append(propertyList);
    }
    // One good file is enough for success: if a.plist parses and b.plist does not, the result is
    // a's list and the failure is dropped.
    if (!propertyLists.isEmpty())
        return propertyLists;
    if (error) {
        QVariantMap userInfo;
        // When no file matched there is no failure, and the error carries nothing underneath.
        if (!failure.isNull())
            userInfo.insert(PLError::UnderlyingErrorKey, QVariant::fromValue(failure));
        *error = PLError(ErrorDomain, NoThemeErrorCode, userInfo);
    }
    return std::nullopt;
}
