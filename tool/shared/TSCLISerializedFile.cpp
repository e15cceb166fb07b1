/*
 * Works out which file on disk a request means and whether it is a temporary copy. A decoded file
 * has no URL until resolveBookmarkData() runs, which turns the bookmark's bytes into a canonical
 * path and sets both path and URL from it. The temporary test takes the explicit mark first and
 * then the shape of the current path, so its answer can depend on whether that call came before.
 * Names that are not UTF-8 are handled as raw bytes until an alias stands in for them.
 */
#include "TSCLISerializedFile.h"

#include "TSCLIFileName.h"
#include "TSCLISerializedObject.h"
#include "TSLDebugLog.h"
#include "VLProcessInformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// The path with every link and "." or ".." resolved, in the bytes the system
// names it by; empty when nothing is there.
static QByteArray canonicalNativePath(const QByteArray &path)
{
    // realpath() may fill up to PATH_MAX bytes, so the buffer needs that size. It also fails for a
    // loop of links or a folder that may not be searched, and the result is then empty too.
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

TSCLISerializedFile TSCLISerializedFile::serializedSummaryFileWithPath(const QString &path)
{
    TSCLISerializedFile file;
    file.m_filePath = path;
    // An explicit false, not an unset value: isTemporaryForCallingProcess() then says no even when
    // the path looks like a snapshot.
    file.m_temporary = false;
    file.m_deletedOnExit = false;
    return file;
}

// The path by which Qt opens the file the bytes name: its canonical path, or
// the alias of a name that is not UTF-8. Empty when nothing is there.
static QString openablePath(const QByteArray &path)
{
    if (TSCLIFileName::isUTF8(path))
        return QFileInfo(QFile::decodeName(path)).canonicalFilePath();
    const QByteArray canonical = canonicalNativePath(path);
    if (canonical.isEmpty())
        return {};
    // A link whose name is not UTF-8 can lead to a file whose name is, so the canonical bytes are
    // tested again and an alias is made only when they need one.
    return TSCLIFileName::isUTF8(canonical) ? QFile::decodeName(canonical)
                                            : TSCLIFileName::aliasForNativePath(canonical);
}

void TSCLISerializedFile::resolveBookmarkData()
{
    // Without bookmark data the path stays as it was given, relative or not.
    if (!m_URLBookmarkData)
        return;
    const QString path = TSCLIFileName::fromNative(*m_URLBookmarkData);
    // A relative path would be looked up in this process's working directory, not the caller's, so
    // it is treated as if nothing were there.
    const QString resolved = QDir::isAbsolutePath(path) ? openablePath(*m_URLBookmarkData) : QString();
    if (resolved.isEmpty()) {
        // Path and URL go together, so no old path outlives data that failed to resolve. The data
        // itself stays, and a later call can try again.
        m_bookmarkURL.clear();
        m_filePath.reset();
        TSLDebugLog(
            (QStringLiteral("Failed to create file url from bookmark with error : %1").arg(path)).toStdString());
        return;
    }
    m_bookmarkURL = QUrl::fromLocalFile(resolved);
    m_filePath = QDir::cleanPath(resolved);
}

QString TSCLISerializedFile::snapshotMakerForAbsolutePath(const QString &absolutePath)
{
    struct Maker
    {
        QRegularExpression pattern;
        QString name;
    };
    // Built once, on the first call, and tried in order; the first match gives the name.
    // "/tmp/git-blob-x1/a.c" matches the first pattern, but "/tmp/git-blob-x1" does not, for lack
    // of the closing slash. The Mercurial hash may also end the path, as in
    // "/tmp/repo.0123456789ab".
    static const Maker makers[] = {
        {QRegularExpression(QStringLiteral("/git-blob-[^/]+/|/git-difftool\\.[^/]+/")), QStringLiteral("git difftool")},
        {QRegularExpression(QStringLiteral("/hgmerge-[^/]+/|^.+\\.[a-f0-9]{12}(/|$)")), QStringLiteral("Mercurial")},
        {QRegularExpression(QStringLiteral("/\\.svn/(tmp|text-base|pristine)/")), QStringLiteral("Subversion")},
        {QRegularExpression(QStringLiteral("/jj-(diff|resolve)-[^/]+/")), QStringLiteral("Jujutsu")},
        // The private folders in the runtime, cache and temporary folders.
        {QRegularExpression(QStringLiteral("/app\\.tessellarium(-[0-9]+)?/")), QStringLiteral("Tessellarium")},
    };
    for (const Maker &maker : makers) {
        if (maker.pattern.match(absolutePath).hasMatch())
            return maker.name;
    }
    return QString();
}

bool TSCLISerializedFile::isTemporaryForCallingProcess(const VLProcessInformation *caller) const
{
    if (m_temporary)
        return *m_temporary;
    QString path = m_filePath.value_or(QString());
    // With no caller the folder is empty, so "a.c" becomes "/a.c".
    if (!QDir::isAbsolutePath(path))
        path = (caller ? caller->workingDirectory() : QString()) + u'/' + path;
    // Cleaning comes before matching: "/tmp/git-blob-x1/../a.c" becomes "/tmp/a.c" and does not
    // count as temporary.
    return absolutePathIsTemporary(QDir::cleanPath(path));
}

// The URL is not written, as it follows from the bookmark data. Equality does compare it, so a
// resolved file differs from its decoded copy until that copy is resolved too.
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
    return QStringLiteral("<%1 0x%2 `%3` %4>")
        .arg(ClassName)
        .arg(quintptr(this), 0, 16)
        .arg(path, describe(m_temporary));
}
