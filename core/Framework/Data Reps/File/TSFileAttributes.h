#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// What the folder scan reads of one path, without following a symbolic link
// at its end. The creation date is the file system's birth time, which not
// every file system records (then it is null); the inode change time is never
// taken for it. Reentrant.
struct TSFileAttributes
{
    bool isDirectory = false;
    bool isSymbolicLink = false;
    // Neither a folder, a link nor a special file (a named pipe, socket or device).
    bool isRegularFile = false;
    // The current user may read it (for a link, its target).
    bool isReadable = false;
    quint64 fileSize = 0;
    // For a symbolic link, TSBytesHash() of the path it holds (its target as
    // written, not resolved); 0 for anything else or when it cannot be read.
    quint64 symbolicLinkTargetHash = 0;
    // The file type bits of the mode (S_IFMT).
    quint32 fileType = 0;
    // For a named pipe, socket or device, what it is: its file type and, for
    // a device, its number (two pipes or two sockets are the same kind of
    // thing, two devices the same device); 0 for anything else.
    quint64 specialEntryKind = 0;
    QDateTime creationDate;
    QDateTime modificationDate;

    // Nothing when the path cannot be examined.
    static std::optional<TSFileAttributes> read(const QByteArray &nativePath);
    // The same for an entry of an open directory, looked up by its name alone
    // (no walk of the full path): what a listing uses.
    static std::optional<TSFileAttributes> readAt(int directoryDescriptor, const char *name);
    // The same for every entry of a listing at once, through the thread's
    // TSFileReadRing when it has one.
    static std::vector<std::optional<TSFileAttributes>> readAt(int directoryDescriptor,
                                                               std::span<const char *const> names);
};
