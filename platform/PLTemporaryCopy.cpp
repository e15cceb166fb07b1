/*
 * Keeps a source readable by hard-linking it, and copies its bytes where a link cannot be made.
 * The entry point at the end first turns away folders that cannot be copied, then tries the
 * private folder on the source's own file system, then the one on disk. The helpers report through
 * a bool and a Failure record handed down to them, which becomes the caller's error only when the
 * last attempt has failed.
 */
#include "PLTemporaryCopy.h"

#include "PLPrivateTemporaryDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first failure of a copy, kept with the path it happened to.
struct Failure
{
    // An errno value, 0 until something fails; it ends up both as the error's code and, through
    // strerror, in its text.
    int code = 0;
    QString path;
};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Copies contents and permission bits only, into a target that must not exist yet.
bool copyFileContents(const QString &source, const QString &target, Failure *failure)
{
    const int input = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        *failure = {errno, source};
        return false;
    }
    struct stat status
    {
    };
    ::fstat(input, &status);
    // O_EXCL refuses a name that is already taken, so nothing is overwritten. The owner can read
    // and write the copy whatever the source allows: 0444 becomes 0644, before the umask is
    // applied.
    const int output = ::open(native(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              (status.st_mode & 0777) | 0600);
    if (output < 0) {
        *failure = {errno, target};
        ::close(input);
        return false;
    }
    bool copied = true;
    for (;;) {
        // The kernel copies without a trip through this process where it can.
        ssize_t moved = ::copy_file_range(input, nullptr, output, nullptr, size_t(1) << 30, 0);
        // These errors mean that the kernel cannot copy between these two files, not that the copy
        // has failed. One block goes through the buffer instead, and the loop comes round again.
        // Both ways move the files' own offsets, so each carries on where the other stopped.
        if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            char buffer[1 << 16];
            moved = ::read(input, buffer, sizeof buffer);
            // A write may take less than it was given: if 40000 of 65536 bytes go out, the next
            // round writes the other 25536.
            for (ssize_t written = 0; moved > 0 && written < moved;) {
                const ssize_t step = ::write(output, buffer + written, size_t(moved - written));
                if (step < 0) {
                    moved = -1;
                    break;
                }
                written += step;
            }
        }
        // Zero bytes moved means the end of the input.
        if (moved == 0)
            break;
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            *failure = {errno, target};
            copied = false;
            break;
        }
    }
    // A full disk may only show when the data is written out.
    if (::close(output) != 0 && copied) {
        *failure = {errno, target};
        copied = false;
    }
    ::close(input);
    // The target was created above, so this cannot remove a file that was there before.
    if (!copied)
        ::unlink(native(target).constData());
    return copied;
}

// A refused link is not recorded as a failure, because the copy that follows may still succeed.
bool linkOrCopyFile(const QString &source, const QString &target, bool tryLink, Failure *failure)
{
    if (tryLink && ::link(native(source).constData(), native(target).constData()) == 0)
        return true;
    return copyFileContents(source, target, failure);
}

// The link's own text, so a relative link inside the tree keeps pointing inside it.
bool recreateSymbolicLink(const QString &source, const QString &target, Failure *failure)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(native(source).constData(), text.data(), size_t(text.size()));
    // readlink cuts a long text without saying so, so a full buffer counts as too long: 4095 bytes
    // are accepted, 4096 are not.
    if (length < 0 || length >= text.size()) {
        *failure = {length < 0 ? errno : ENAMETOOLONG, source};
        return false;
    }
    text.truncate(length);
    if (::symlink(text.constData(), native(target).constData()) == 0)
        return true;
    *failure = {errno, target};
    return false;
}

// A folder that already exists counts as a failure, so a tree is not merged into an older one.
bool makeFolder(const QString &path, Failure *failure)
{
    if (::mkdir(native(path).constData(), 0700) == 0)
        return true;
    *failure = {errno, path};
    return false;
}

// Folders cannot be linked: their tree is rebuilt, each file linked or
// copied, symbolic links recreated as they read.
bool linkOrCopyTree(const QString &source, const QString &target, bool tryLink, Failure *failure)
{
    // When the target already exists this returns before the removal below, which would otherwise
    // delete what it holds.
    if (!makeFolder(target, failure))
        return false;
    // The iterator does not enter folders behind symbolic links, so the walk stays inside the
    // source's own tree.
    QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    const QDir sourceFolder(source);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // With source /a/docs and target /t/docs, the entry /a/docs/x/y.txt goes to
        // /t/docs/x/y.txt.
        const QString copy = target + QLatin1Char('/') + sourceFolder.relativeFilePath(entry.filePath());
        // The link test has to come first: isDir follows links, so a link to a folder would
        // otherwise become an empty folder.
        const bool made = entry.isSymLink() ? recreateSymbolicLink(entry.filePath(), copy, failure)
            : entry.isDir()                 ? makeFolder(copy, failure)
                                            : linkOrCopyFile(entry.filePath(), copy, tryLink, failure);
        if (!made) {
            QDir(target).removeRecursively();
            return false;
        }
    }
    return true;
}

// Whether the tree fits the bounds; stops counting at the first bound passed.
bool folderFitsBounds(const QString &source)
{
    qint64 items = 0;
    qint64 bytes = 0;
    QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // Folders and links count as items too. Exactly 20000 items pass; the next one fails.
        if (++items > PLTemporaryCopy::FolderItemLimit)
            return false;
        // Links are left out because size() would give the size of the file they point to, which
        // is not copied.
        if (entry.isFile() && !entry.isSymLink() && (bytes += entry.size()) > PLTemporaryCopy::FolderByteLimit)
            return false;
    }
    return true;
}

bool pathIsInsideFolder(const QString &path, const QString &folder)
{
    // Canonical paths see through links and "..", and are empty for a path that does not exist,
    // which then counts as not inside. The added slash keeps /data/photos-old from counting as
    // inside /data/photos.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonicalPath.isEmpty()
        && (canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/')));
}

// The caller picks the code, since no system call has failed when a folder is refused.
PLError folderRefusal(int code, const QString &description, const QFileInfo &source)
{
    return PLError(
        PLError::POSIXDomain, code,
        {{PLError::LocalizedDescriptionKey, description}, {QStringLiteral("NSFilePath"), source.filePath()}});
}

// The target inside the folder; a name with a folder of its own gets that folder, private too.
QString targetIn(const QString &folder, const QString &name)
{
    // QFileInfo gives "." for a plain name. For "left/a.txt" it gives "left", which is made first;
    // if it already exists, mkdir fails harmlessly and the folder is used again.
    const QString subfolder = QFileInfo(name).path();
    if (subfolder != QLatin1String(".")) {
        const QString path = folder + QLatin1Char('/') + subfolder;
        ::mkdir(native(path).constData(), 0700);
    }
    return folder + QLatin1Char('/') + name;
}

} // namespace

QString PLTemporaryCopy::linkOrCopy(const QString &sourcePath, const QString &name, PLError *error)
{
    const QFileInfo source(sourcePath);
    const bool isFolder = source.isDir() && !source.isSymLink();
    Failure failure;
    const QString linkFolder = PLPrivateTemporaryDirectory::pathOnFileSystemOf(sourcePath);
    // A tree rebuilt inside its own source would be walked while it grows. An empty link folder
    // passes this test and is skipped further down.
    if (isFolder && pathIsInsideFolder(linkFolder, sourcePath)) {
        if (error)
            *error = folderRefusal(EINVAL, FolderHoldsCopyFormat.arg(source.fileName()), source);
        return {};
    }
    if (isFolder && !folderFitsBounds(sourcePath)) {
        if (error)
            *error = folderRefusal(EFBIG, FolderTooLargeFormat.arg(source.fileName()).arg(FolderItemLimit), source);
        return {};
    }
    if (!linkFolder.isEmpty()) {
        const QString target = targetIn(linkFolder, name);
        // A link needs no space; when one cannot be made, the copy goes to disk.
        const bool linked = isFolder ? linkOrCopyTree(sourcePath, target, true, &failure)
                                     : ::link(native(sourcePath).constData(), native(target).constData()) == 0;
        if (linked)
            return target;
        // The failed tree has already been removed, and its failure is cleared so that the error
        // reported comes from the copy below.
        if (isFolder)
            failure = {};
    }
    PLError folderError;
    const QString copyFolder = PLPrivateTemporaryDirectory::cachePath(&folderError);
    if (copyFolder.isEmpty()) {
        if (error)
            *error = folderError;
        return {};
    }
    // Asked again because the folder on disk may be a different one from the link folder checked
    // above.
    if (isFolder && pathIsInsideFolder(copyFolder, sourcePath)) {
        if (error)
            *error = folderRefusal(EINVAL, FolderHoldsCopyFormat.arg(source.fileName()), source);
        return {};
    }
    const QString target = targetIn(copyFolder, name);
    const bool copied = isFolder ? linkOrCopyTree(sourcePath, target, false, &failure)
                                 : copyFileContents(sourcePath, target, &failure);
    if (copied)
        return target;
    if (error)
        *error
            = PLError(PLError::POSIXDomain, failure.code,
                      {{PLError::LocalizedDescriptionKey,
                        CopyFailedFormat.arg(source.fileName(), QString::fromLocal8Bit(std::strerror(failure.code)))},
                       {QStringLiteral("NSFilePath"), failure.path}});
    return {};
}
