/*
 * Moves an item into a Trash folder on the item's own mount. findTrash chooses and prepares the
 * folder, then GRNLMoveItemToTrash reserves a free name by creating the information file, fills it
 * in and renames the item. The helpers report failure as a plain false and leave the cause in
 * errno, so the caller has to read it before making another system call.
 */
#include "GRNLTrash.h"

#include "GRNLFileManagerErrors.h"
#include "GRNLFileOperation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

PLError trashError(int code, const QByteArray &path, const QString &reason)
{
    return PLError(GRNLFileManagerErrorDomain, GRNLFileManagerStatusForErrno(code),
                   {{PLError::LocalizedDescriptionKey,
                     QStringLiteral("Could not move “%1” to the Trash: %2.").arg(QFile::decodeName(path), reason)},
                    {GRNLFileManagerFailureReasonKey, GRNLFileManagerFailureReason(code)}})
        .withUnderlyingError(PLError(PLError::POSIXDomain, code));
}

PLError systemTrashError(const QByteArray &path)
{
    // Saved first, because the string and error building that follows may change errno.
    const int code = errno;
    return trashError(code, path, QString::fromLocal8Bit(strerror(code)));
}

bool makePrivateFolder(const QByteArray &path)
{
    struct stat status;
    // A folder that already exists is accepted with the mode it has; 0700 applies only to a new
    // one. The lstat below then rejects a plain file or a symbolic link of that name.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A Trash folder with its "files" and "info" folders, made when missing.
bool prepareTrash(const QByteArray &trash)
{
    return makePrivateFolder(trash) && makePrivateFolder(trash + "/files") && makePrivateFolder(trash + "/info");
}

QByteArray homeTrash()
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // An unset, empty or relative XDG_DATA_HOME falls back to .local/share in the home folder.
    if (dataHome.isEmpty() || !dataHome.startsWith('/'))
        dataHome = qgetenv("HOME") + "/.local/share";
    return dataHome + "/Trash";
}

// The mount that holds the path: a rename works only within one, and a
// folder bound to a second place is a second mount of the same device.
// Kernels that cannot name the mount give the device.
std::optional<quint64> mountOf(const QByteArray &path)
{
    // With flags 0 a symbolic link at the end of the path is followed, which is why findTrash asks
    // about the item's parent folder and not the item.
    struct statx status;
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_MNT_ID, &status) != 0)
        return std::nullopt;
    // stx_mask says which fields the kernel really filled in, so the mount id is used only when
    // its bit is set.
    if (status.stx_mask & STATX_MNT_ID)
        return status.stx_mnt_id;
    return quint64(makedev(status.stx_dev_major, status.stx_dev_minor));
}

// The top folder of the mount that holds the path.
QByteArray mountTop(const QByteArray &path, quint64 mount)
{
    QByteArray top = path;
    while (top != "/") {
        const QByteArray parent = GRNLFileOperation::parentPath(top);
        // A parent that cannot be examined gives nullopt, which also differs from mount and ends
        // the climb. With a mount at /media/disk, the folder /media/disk/a/b climbs to /media/disk
        // and stops there.
        if (mountOf(parent) != mount)
            break;
        top = parent;
    }
    return top;
}

struct TrashPlace
{
    QByteArray trash;
    // The Path of the information file: absolute in the home Trash, else relative to the top folder.
    QByteArray infoPath;
};

bool findTrash(const QByteArray &path, TrashPlace &place)
{
    const std::optional<quint64> folderMount = mountOf(GRNLFileOperation::parentPath(path));
    if (!folderMount)
        return false;
    const QByteArray home = homeTrash();
    const QByteArray dataHome = GRNLFileOperation::parentPath(home);
    struct stat homeStatus;
    // The data folder must exist before its mount can be asked for, so a missing one is created
    // first.
    if (::stat(dataHome.constData(), &homeStatus) != 0 && errno == ENOENT)
        QDir().mkpath(QFile::decodeName(dataHome));
    // folderMount holds a value here, so a failed lookup of the data folder compares unequal and
    // the search goes on to the item's own mount.
    if (mountOf(dataHome) == folderMount) {
        if (!prepareTrash(home))
            return false;
        place = {home, path};
        return true;
    }
    const QByteArray top = mountTop(GRNLFileOperation::parentPath(path), *folderMount);
    const QByteArray uid = QByteArray::number(::getuid());
    // For the top /media/disk, 11 bytes long, /media/disk/a/b is cut at 12 and leaves a/b. The
    // root already ends in its slash, so only one byte is dropped there.
    const QByteArray relative = path.mid(top == "/" ? 1 : top.size() + 1);
    const QByteArray shared = (top == "/" ? QByteArray() : top) + "/.Trash";
    struct stat sharedStatus;
    // The checks run left to right, so nothing is created inside a folder that fails them. If the
    // per-user folder cannot be prepared, the search continues with the one below.
    if (::lstat(shared.constData(), &sharedStatus) == 0 && S_ISDIR(sharedStatus.st_mode)
        && (sharedStatus.st_mode & S_ISVTX) && prepareTrash(shared + '/' + uid)) {
        place = {shared + '/' + uid, relative};
        return true;
    }
    const QByteArray own = shared + '-' + uid;
    if (!prepareTrash(own))
        return false;
    place = {own, relative};
    return true;
}

} // namespace

PLError GRNLMoveItemToTrash(const QByteArray &path)
{
    TrashPlace place;
    if (!findTrash(path, place))
        return systemTrashError(path);
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    QByteArray trashedName = name;
    int infoDescriptor = -1;
    for (int counter = 1; infoDescriptor < 0; ++counter) {
        const QByteArray infoPath = place.trash + "/info/" + trashedName + ".trashinfo";
        // O_EXCL makes the check for a free name and its reservation one step, so two processes
        // cannot get the same name. EEXIST leads to the next candidate: a.txt, a.txt.1, a.txt.2;
        // other errors end the attempt.
        infoDescriptor = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (infoDescriptor < 0 && errno != EEXIST)
            return systemTrashError(path);
        if (infoDescriptor < 0)
            trashedName = name + '.' + QByteArray::number(counter);
    }
    const QByteArray infoPath = place.trash + "/info/" + trashedName + ".trashinfo";
    // Percent-encoding keeps slashes but escapes line breaks and percent signs, so the path stays
    // on one line. The 19 characters kept from the date run up to the seconds.
    const QByteArray info = "[Trash Info]\nPath=" + place.infoPath.toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + '\n';
    const bool written = ::write(infoDescriptor, info.constData(), info.size()) == info.size();
    ::close(infoDescriptor);
    const QByteArray trashedPath = place.trash + "/files/" + trashedName;
    // RENAME_NOREPLACE is still needed after the name is reserved: "files" may hold an item of
    // that name that has no information file.
    if (!written || ::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, trashedPath.constData(), RENAME_NOREPLACE) != 0) {
        // Built before the unlink, which could overwrite errno. Removing the information file
        // frees the reserved name again.
        const PLError error = systemTrashError(path);
        ::unlink(infoPath.constData());
        return error;
    }
    return {};
}
