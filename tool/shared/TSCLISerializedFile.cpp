#include "TSCLISerializedFile.h"

#include "TSCLIProcessName.h"
#include "TSCLISerializedObject.h"
#include "TSLDebugLog.h"
#include "VLProcessInformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace TSCLISerializedObject;

static const QString kFilePathKey = QStringLiteral("filePath");
static const QString kTemporaryKey = QStringLiteral("temporary");
static const QString kDeletedOnExitKey = QStringLiteral("deletedOnExit");
static const QString kURLBookmarkDataKey = QStringLiteral("URLBookmarkData");

QStringList TSCLISerializedFile::keysForCoding()
{
    return {kFilePathKey, kTemporaryKey, kDeletedOnExitKey, kURLBookmarkDataKey};
}

std::optional<TSCLISerializedFile> TSCLISerializedFile::serializedExpectedFileWithPath(const QString &path,
                                                                                      std::optional<bool> temporary,
                                                                                      std::optional<bool> deletedOnExit,
                                                                                      TSCLIError *error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (path.isEmpty() || ::stat(native.constData(), &status) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(path.isEmpty() ? ENOENT : errno));
        if (error)
            *error = TSCLIError(QStringLiteral("%1: \"%2\": No such file or directory").arg(TSCLIProcessName(), path), reason);
        return std::nullopt;
    }
    TSCLISerializedFile file;
    file.m_filePath = path;
    file.m_temporary = temporary;
    file.m_deletedOnExit = deletedOnExit;
    file.m_URLBookmarkData = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    return file;
}

std::optional<TSCLISerializedFile> TSCLISerializedFile::serializedChangesetFileWithPath(const QString &path,
                                                                                       std::optional<bool> temporary,
                                                                                       std::optional<bool> deletedOnExit,
                                                                                       TSCLIError *error)
{
    if (!QFileInfo::exists(path)) {
        TSCLISerializedFile file;
        file.m_filePath = TSCLISerializedObject::DevNullPath;
        return file;
    }
    return serializedExpectedFileWithPath(path, temporary, deletedOnExit, error);
}

TSCLISerializedFile TSCLISerializedFile::serializedSummaryFileWithPath(const QString &path)
{
    TSCLISerializedFile file;
    file.m_filePath = path;
    file.m_temporary = false;
    file.m_deletedOnExit = false;
    return file;
}

void TSCLISerializedFile::resolveBookmarkData()
{
    if (!m_URLBookmarkData)
        return;
    const QString path = QFile::decodeName(*m_URLBookmarkData);
    const QString resolved = QDir::isAbsolutePath(path) ? QFileInfo(path).canonicalFilePath() : QString();
    if (resolved.isEmpty()) {
        m_bookmarkURL.clear();
        m_filePath.reset();
        TSLDebugLog(QStringLiteral("Failed to create file url from bookmark with error : %1").arg(path));
        return;
    }
    m_bookmarkURL = QUrl::fromLocalFile(resolved);
    m_filePath = QDir::cleanPath(resolved);
}

static bool pathBeginsWithFolder(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(folder);
    return path == clean || path.startsWith(clean.endsWith(u'/') ? clean : clean + u'/');
}

bool TSCLISerializedFile::absolutePathIsTemporary(const QString &absolutePath)
{
    // The program's own temporary folder ($TMPDIR, else /tmp), the system's
    // temporary folders, the private folder where the tool copies streams, and
    // the folders where Git and Subversion put the old sides they hand over.
    static const QStringList temporaryFolders = [] {
        QStringList folders = {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")};
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty())
            folders.append(runtime + QStringLiteral("/app.tessellarium"));
        return folders;
    }();
    for (const QString &folder : temporaryFolders) {
        if (pathBeginsWithFolder(absolutePath, folder))
            return true;
    }
    static const QRegularExpression gitFolders(QStringLiteral("/git-blob-[^/]+/|/git-difftool\\.[^/]+/"));
    return gitFolders.match(absolutePath).hasMatch() || absolutePath.contains(QLatin1String(".svn/tmp/"))
        || absolutePath.contains(QLatin1String(".svn/text-base/"));
}

bool TSCLISerializedFile::isTemporaryForCallingProcess(const VLProcessInformation *caller) const
{
    if (m_temporary)
        return *m_temporary;
    QString path = m_filePath.value_or(QString());
    if (!QDir::isAbsolutePath(path))
        path = (caller ? caller->workingDirectory() : QString()) + u'/' + path;
    path = QDir::cleanPath(path);
    const QString callerTemporaryFolder = caller ? caller->valueForEnvironmentKey(QStringLiteral("TMPDIR")) : QString();
    if (!callerTemporaryFolder.isEmpty() && path.startsWith(QDir::cleanPath(callerTemporaryFolder)))
        return true;
    if (absolutePathIsTemporary(path))
        return true;
    static const QRegularExpression snapshotComponent(QStringLiteral("^.+\\.([a-f0-9]{12,12})(/|$)"));
    return snapshotComponent.match(path).hasMatch();
}

QCborValue TSCLISerializedFile::toCbor() const
{
    QCborMap map = archive(ClassName);
    encode(map, kFilePathKey, m_filePath);
    encode(map, kTemporaryKey, m_temporary);
    encode(map, kDeletedOnExitKey, m_deletedOnExit);
    encode(map, kURLBookmarkDataKey, m_URLBookmarkData);
    return map;
}

std::optional<TSCLISerializedFile> TSCLISerializedFile::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    TSCLISerializedFile file;
    if (!map || !decode(*map, kFilePathKey, file.m_filePath) || !decode(*map, kTemporaryKey, file.m_temporary)
        || !decode(*map, kDeletedOnExitKey, file.m_deletedOnExit)
        || !decode(*map, kURLBookmarkDataKey, file.m_URLBookmarkData))
        return std::nullopt;
    return file;
}

static QString describe(const std::optional<bool> &value)
{
    return value ? QString::number(int(*value)) : QStringLiteral("(null)");
}

QString TSCLISerializedFile::description() const
{
    const QString path = m_filePath.value_or(QStringLiteral("(null)"));
    if (!m_URLBookmarkData)
        return path;
    return QStringLiteral("<%1 0x%2 `%3` %4>").arg(ClassName).arg(quintptr(this), 0, 16).arg(path, describe(m_temporary));
}
