/*
 * Carries out one copy, move or trashing with POSIX and Linux calls and stores its error. run()
 * checks for cancellation, picks copyItem(), moveItem() or trashItem(), and passes the outcome to
 * finish(). A copy makes the missing parent folders, sums the source's bytes and lets a TreeCopy
 * recurse through files, links and folders; when it fails, what it wrote and the folders it made
 * are taken back. A move is a rename, and becomes a copy plus a removal only across file systems.
 * Failures travel through errno, so an error is built straight after the failing call.
 */
#include "GRNLFileOperation.h"

#include "GRNLFileManagerErrors.h"
#include "GRNLTrash.h"
#include "TSCoreAdditions.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Large enough for copy_file_range to reach full speed, small enough that a cancel is seen at once.
constexpr size_t kCopyChunkSize = 8 << 20;
// In milliseconds, the unit of QElapsedTimer::elapsed().
constexpr qint64 kProgressInterval = 1000;

// Without a slash lastIndexOf() gives -1, so mid(0) returns the whole path; "/a/b.txt" gives
// "b.txt".
QByteArray lastComponent(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray parentPath(const QByteArray &path)
{
    return GRNLFileOperation::parentPath(path);
}

// An error of the file manager's domain: the status for the system's error number, which stays the underlying error.
PLError fileError(int errorNumber, const QString &description, const QByteArray &fromPath, const QByteArray &toPath)
{
    QVariantMap userInfo{{PLError::LocalizedDescriptionKey, description},
                         {GRNLFileManagerFailureReasonKey, GRNLFileManagerFailureReason(errorNumber)}};
    if (!fromPath.isEmpty())
        userInfo.insert(GRNLFileManagerErrorFromURLKey, TSFileURLWithNativePath(fromPath));
    // The destination is split over two keys: for /a/b.txt the URL key holds the folder /a and the
    // name key holds b.txt.
    if (!toPath.isEmpty()) {
        userInfo.insert(GRNLFileManagerErrorToURLKey, TSFileURLWithNativePath(parentPath(toPath)));
        userInfo.insert(GRNLFileManagerErrorFileNameKey, QFile::decodeName(lastComponent(toPath)));
    }
    return PLError(GRNLFileManagerErrorDomain, GRNLFileManagerStatusForErrno(errorNumber), userInfo)
        .withUnderlyingError(PLError(PLError::POSIXDomain, errorNumber));
}

// Call it directly after the failing system call, or after setting errno by hand; any call in
// between may change the number it reports.
PLError systemError(const char *action, const QByteArray &path, const QByteArray &fromPath, const QByteArray &toPath)
{
    // Saved first, because building the strings below may itself change errno.
    const int code = errno;
    return fileError(code,
                     QStringLiteral("Could not %1 “%2”: %3.")
                         .arg(QLatin1String(action), QFile::decodeName(path), QString::fromLocal8Bit(strerror(code))),
                     fromPath, toPath);
}

PLError cancelledError()
{
    return PLError(PLError::CocoaDomain, GRNLUserCancelledErrorCode);
}

// Owns a descriptor and closes it on every way out of a function. It cannot be copied, since two
// owners would close the same number twice. A negative value stands for a failed open and is left
// alone.
struct FileDescriptor
{
    int fd = -1;
    explicit FileDescriptor(int descriptor)
        : fd(descriptor)
    {
    }
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
};

// The bytes of the regular files of a tree, links not followed; what cannot be read counts 0.
qint64 bytesInTree(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return 0;
    if (S_ISREG(status.st_mode))
        return status.st_size;
    if (!S_ISDIR(status.st_mode))
        return 0;
    // unique_ptr does not call closedir for a null pointer, so a folder that cannot be opened
    // needs no special care.
    std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(path.constData()), ::closedir);
    if (!directory)
        return 0;
    qint64 total = 0;
    while (const dirent *entry = ::readdir(directory.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        total += bytesInTree(path + '/' + entry->d_name);
    }
    return total;
}

// The copy of one tree: what it wrote, in order, so that a failure can take it back.
class TreeCopy
{
public:
    // Keeps references to the cancel flag and the progress function, so both must outlive this
    // object.
    TreeCopy(const std::atomic<bool> &cancelled, const GRNLFileOperation::Progress &progress, qint64 total,
             QByteArray fromRoot, QByteArray toRoot)
        : m_cancelled(cancelled)
        , m_progress(progress)
        , m_total(total)
        , m_fromRoot(std::move(fromRoot))
        , m_toRoot(std::move(toRoot))
    {
    }

    PLError copy(const QByteArray &from, const QByteArray &to);
    void removeWritten();
    // The bytes copied so far, when there are any.
    void reportBytesCopied() const
    {
        if (m_progress && m_total > 0 && m_done > 0)
            m_progress(m_done, m_total);
    }

private:
    PLError copyFile(const QByteArray &from, const QByteArray &to, const struct stat &status);
    PLError copyLink(const QByteArray &from, const QByteArray &to, const struct stat &status);
    PLError copyFolder(const QByteArray &from, const QByteArray &to, const struct stat &status);
    // The description names the item that failed, while the error's URLs stay those of the whole
    // copy.
    PLError failure(const char *action, const QByteArray &path) const
    {
        return systemError(action, path, m_fromRoot, m_toRoot);
    }
    // Once the first bytes are written, so that the copy is shown under way
    // at once, then at most once a second while bytes flow, as a status
    // interval would.
    void reportProgress()
    {
        if (!m_sinceReport.isValid() || m_sinceReport.elapsed() >= kProgressInterval) {
            m_sinceReport.start();
            reportBytesCopied();
        }
    }

    const std::atomic<bool> &m_cancelled;
    const GRNLFileOperation::Progress &m_progress;
    const qint64 m_total;
    qint64 m_done = 0;
    QElapsedTimer m_sinceReport;
    const QByteArray m_fromRoot;
    const QByteArray m_toRoot;
    // An item is added only after this copy has created it, so a destination that already existed
    // is never taken back.
    QList<QByteArray> m_written;
};

// Dispatches on the type of one item; copyFolder() calls it again for each child, so cancellation
// is also noticed between items. lstat() keeps a link a link instead of copying what it points to.
PLError TreeCopy::copy(const QByteArray &from, const QByteArray &to)
{
    if (m_cancelled)
        return cancelledError();
    struct stat status;
    if (::lstat(from.constData(), &status) != 0)
        return failure("read", from);
    if (S_ISLNK(status.st_mode))
        return copyLink(from, to, status);
    if (S_ISREG(status.st_mode))
        return copyFile(from, to, status);
    if (S_ISDIR(status.st_mode))
        return copyFolder(from, to, status);
    // Sockets, pipes and devices end up here. No system call has failed, so errno is set by hand
    // for failure() to read.
    errno = ENOTSUP;
    return failure("copy", from);
}

PLError TreeCopy::copyFile(const QByteArray &from, const QByteArray &to, const struct stat &status)
{
    const FileDescriptor input(::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (input.fd < 0)
        return failure("read", from);
    // O_EXCL makes the open fail if the name was taken in the meantime, so nothing is overwritten.
    // Mode 0600 keeps the half-written file private until the real permissions are set at the end.
    const FileDescriptor output(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (output.fd < 0)
        return failure("write", to);
    m_written.append(to);
    bool plainCopy = false;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        if (m_cancelled)
            return cancelledError();
        ssize_t copied = -1;
        if (!plainCopy) {
            copied = ::copy_file_range(input.fd, nullptr, output.fd, nullptr, kCopyChunkSize, 0);
            // These errors mean the kernel cannot copy between this pair of files. The loop then
            // stays with read and write for the rest of the file. Null offsets made
            // copy_file_range move both file positions, so the plain copy carries on where it
            // stopped.
            if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                plainCopy = true;
                buffer.reset(new char[kCopyChunkSize]);
            }
        }
        if (plainCopy) {
            copied = ::read(input.fd, buffer.get(), kCopyChunkSize);
            // write() may take fewer bytes than asked, so the rest is offered again: after 3000 of
            // 8000 bytes, the next call starts at 3000 with 5000 left.
            for (ssize_t written = 0; copied > 0 && written < copied;) {
                const ssize_t step = ::write(output.fd, buffer.get() + written, copied - written);
                if (step < 0)
                    return failure("write", to);
                written += step;
            }
        }
        if (copied < 0)
            return failure("copy", from);
        // Zero bytes means the end of the source; an empty file gets here on the first pass.
        if (copied == 0)
            break;
        m_done += copied;
        reportProgress();
    }
    // The times come after the last write, which would otherwise replace the modification time.
    // The mask drops the file type bits: 0100644 & 07777 = 0644.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (::fchmod(output.fd, status.st_mode & 07777) != 0 || ::futimens(output.fd, times) != 0)
        return failure("write", to);
    return {};
}

PLError TreeCopy::copyLink(const QByteArray &from, const QByteArray &to, const struct stat &status)
{
    // Some file systems report a link's size as 0, so at least 256 bytes are reserved; a size of
    // 300 gives 301. readlink() adds no terminator, and truncating to the returned length supplies
    // it.
    QByteArray target(qMax<qsizetype>(status.st_size, 255) + 1, Qt::Uninitialized);
    const ssize_t length = ::readlink(from.constData(), target.data(), target.size());
    if (length < 0)
        return failure("read", from);
    target.truncate(length);
    if (::symlink(target.constData(), to.constData()) != 0)
        return failure("write", to);
    m_written.append(to);
    // AT_SYMLINK_NOFOLLOW stamps the link itself, not its target. The result is not checked, so a
    // failure here leaves the copy successful.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, to.constData(), times, AT_SYMLINK_NOFOLLOW);
    return {};
}

PLError TreeCopy::copyFolder(const QByteArray &from, const QByteArray &to, const struct stat &status)
{
    // An existing folder makes mkdir fail, so trees are never merged. Mode 0700 lets the children
    // be written even when the source folder is read-only, such as 0555.
    if (::mkdir(to.constData(), 0700) != 0)
        return failure("write", to);
    m_written.append(to);
    std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(from.constData()), ::closedir);
    if (!directory)
        return failure("read", from);
    QList<QByteArray> names;
    // readdir() returns null both at the end and on an error; only errno, cleared beforehand,
    // tells them apart. The names are gathered first because copying the children would disturb
    // errno.
    errno = 0;
    while (const dirent *entry = ::readdir(directory.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    if (errno != 0)
        return failure("read", from);
    for (const QByteArray &name : names) {
        if (const PLError error = copy(from + '/' + name, to + '/' + name); !error.isNull())
            return error;
    }
    // Set after the children, since creating each one changes the folder's modification time and
    // the final mode may forbid writing.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (::chmod(to.constData(), status.st_mode & 07777) != 0 || ::utimensat(AT_FDCWD, to.constData(), times, 0) != 0)
        return failure("write", to);
    return {};
}

void TreeCopy::removeWritten()
{
    // The first item written is the destination itself: everything else lies below it.
    if (!m_written.isEmpty())
        GRNLFileOperation::removeTree(m_written.first());
    m_written.clear();
}

} // namespace

GRNLFileOperation::GRNLFileOperation(Type type, QByteArray fromPath, QByteArray toPath)
    : m_type(type)
    , m_fromPath(std::move(fromPath))
    , m_toPath(std::move(toPath))
{
}

// Locked because finish() stores the error on the thread that runs the operation while others may
// read it.
PLError GRNLFileOperation::error() const
{
    std::lock_guard lock(m_errorLock);
    return m_error;
}

// "/a/b" gives "/a"; "/a", "/" and a name without a slash give "/", so walking upwards always ends
// at the root.
QByteArray GRNLFileOperation::parentPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Resolves the part of the path that exists and appends the rest unchanged. If /link points to
// /data and holds no "new", /link/new/file fails twice, /link resolves to /data, and the result is
// /data/new/file.
QByteArray GRNLFileOperation::canonicalPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved))
        return QByteArray(resolved);
    if (path.isEmpty() || path == "/")
        return path;
    const QByteArray parent = canonicalPath(parentPath(path));
    // A parent of "/" is replaced by nothing, since the appended part brings its own slash and
    // "//name" would result.
    return (parent == "/" ? QByteArray() : parent) + path.mid(path.lastIndexOf('/'));
}

// Filled only by a copy that succeeded, including one made for a move across file systems; after a
// failure the list stays empty.
QList<QByteArray> GRNLFileOperation::createdFolders() const
{
    std::lock_guard lock(m_errorLock);
    return m_createdFolders;
}

// Deletes as much as it can and reports nothing. Links are unlinked, not followed, so their
// targets survive; a folder that still holds something is kept, because rmdir removes only empty
// ones.
void GRNLFileOperation::removeTree(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode)) {
        if (std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(path.constData()), ::closedir); directory) {
            // The names are read in full before anything is deleted, so the folder does not change
            // while it is being listed.
            QList<QByteArray> names;
            while (const dirent *entry = ::readdir(directory.get())) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.append(QByteArray(entry->d_name));
            }
            for (const QByteArray &name : std::as_const(names))
                removeTree(path + '/' + name);
        }
        ::rmdir(path.constData());
        return;
    }
    ::unlink(path.constData());
}

// The error is in place before the flag says that the operation is over.
void GRNLFileOperation::finish(const PLError &error)
{
    {
        std::lock_guard lock(m_errorLock);
        m_error = error;
    }
    m_finished = true;
}

void GRNLFileOperation::run(const Progress &progress)
{
    // An operation cancelled while still queued ends here without touching the disk.
    if (m_cancelled) {
        finish(cancelledError());
        return;
    }
    switch (m_type) {
    case Copy:
        finish(copyItem(progress));
        return;
    case Move:
        finish(moveItem(progress));
        return;
    case Trash:
        if (progress)
            progress(0, 0);
        finish(trashItem());
        return;
    }
}

PLError GRNLFileOperation::makeMissingParentFolders(QList<QByteArray> &createdFolders)
{
    // Walk up from the destination's folder, and in step from the source's,
    // until a destination folder exists; then make the missing ones outermost first.
    QList<QByteArray> missing;
    QList<QByteArray> sourceFolders;
    QByteArray destination = parentPath(m_toPath);
    QByteArray source = parentPath(m_fromPath);
    struct stat status;
    // With /b existing, source /a/x/y/f and destination /b/x/y/f, the lists become [/b/x, /b/x/y]
    // and [/a/x, /a/x/y]: prepending puts the outermost folder first, and equal indexes belong
    // together.
    while (::lstat(destination.constData(), &status) != 0) {
        if (errno != ENOENT)
            return systemError("reach", destination, m_fromPath, m_toPath);
        missing.prepend(destination);
        sourceFolders.prepend(source);
        destination = parentPath(destination);
        source = parentPath(source);
    }
    // The folder that exists may be reached through a link (the compared
    // folder itself may be one); what lies inside the compared folder was
    // checked by the caller.
    if (::stat(destination.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return systemError("reach", destination, m_fromPath, m_toPath);
    }
    for (qsizetype index = 0; index < missing.size(); ++index) {
        struct stat sourceStatus;
        const bool sourceIsFolder
            = ::stat(sourceFolders.at(index).constData(), &sourceStatus) == 0 && S_ISDIR(sourceStatus.st_mode);
        // A new folder takes the permissions of its source counterpart, or 0777 when there is
        // none; mkdir then applies the process's umask to either.
        if (::mkdir(missing.at(index).constData(), sourceIsFolder ? (sourceStatus.st_mode & 07777) : 0777) != 0)
            return systemError("create", missing.at(index), m_fromPath, m_toPath);
        // Recorded one by one, so that the caller can remove the folders already made when a later
        // one fails.
        createdFolders.append(missing.at(index));
    }
    return {};
}

PLError GRNLFileOperation::copyItem(const Progress &progress)
{
    struct stat status;
    // lstat() also finds a link with a missing target, so such a name counts as taken. Testing
    // first avoids making parent folders for a copy that cannot succeed.
    if (::lstat(m_toPath.constData(), &status) == 0) {
        errno = EEXIST;
        return systemError("write", m_toPath, m_fromPath, m_toPath);
    }
    if (progress)
        progress(0, 0);
    QList<QByteArray> createdFolders;
    PLError error = makeMissingParentFolders(createdFolders);
    // The total is summed only when the folders are ready, as walking a large tree for a copy that
    // has already failed would be wasted work.
    TreeCopy copy(m_cancelled, progress, error.isNull() ? bytesInTree(m_fromPath) : 0, m_fromPath, m_toPath);
    if (error.isNull())
        error = copy.copy(m_fromPath, m_toPath);
    if (error.isNull()) {
        // The timed reports may have stopped short of the end, so the final byte count is sent
        // once more.
        copy.reportBytesCopied();
        std::lock_guard lock(m_errorLock);
        m_createdFolders = createdFolders;
        return {};
    }
    // The tree goes first and then the folders, innermost first, because rmdir needs them empty. A
    // folder that has gained other content meanwhile stays.
    copy.removeWritten();
    for (auto folder = createdFolders.crbegin(); folder != createdFolders.crend(); ++folder)
        ::rmdir(folder->constData());
    return error;
}

PLError GRNLFileOperation::moveItem(const Progress &progress)
{
    // RENAME_NOREPLACE makes the test for a taken name and the rename one step. This path reports
    // no progress, and a cancel that arrives once it has begun has no effect.
    if (::renameat2(AT_FDCWD, m_fromPath.constData(), AT_FDCWD, m_toPath.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EXDEV)
        return systemError("move", m_fromPath, m_fromPath, m_toPath);
    // Another file system: the item is copied whole, and only then is the original removed.
    if (const PLError error = copyItem(progress); !error.isNull())
        return error;
    removeTree(m_fromPath);
    return {};
}

PLError GRNLFileOperation::trashItem()
{
    // lstat() looks at the item itself, so a link whose target is missing can still be moved to
    // the Trash.
    struct stat status;
    if (::lstat(m_fromPath.constData(), &status) != 0) {
        // A missing item gets its own wording, and the ENOENT status lets callers tell it from
        // other failures.
        if (errno == ENOENT)
            return fileError(ENOENT, QStringLiteral("“%1” does not exist.").arg(QFile::decodeName(m_fromPath)),
                             m_fromPath, {});
        return systemError("reach", m_fromPath, m_fromPath, {});
    }
    return GRNLMoveItemToTrash(m_fromPath);
}
