#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <memory>

// The names of the entries of one listed folder, exactly as the file system
// has them (bytes that are not UTF-8 included), stored once, one after
// another in one block, next to the folder's path. The items of a folder
// comparison refer to their name by its offset here and build their paths
// only when asked, so a tree holds no path or URL per entry. Filled by the one
// listing that makes it, then only read, from any thread.
class TSFolderEntryNames
{
public:
    explicit TSFolderEntryNames(QByteArray folderPath);

    // The block of one path: its folder and its last component, whose offset
    // is stored through offset. "/" is the empty name in the empty folder.
    static std::shared_ptr<const TSFolderEntryNames> forPath(const QByteArray &path, quint32 *offset);

    // Adds a name and returns its offset.
    quint32 append(const char *name);
    // Gives back what the block reserved beyond its names.
    void squeeze() { m_names.squeeze(); }

    const QByteArray &folderPath() const { return m_folderPath; }
    // The name at the offset, NUL-terminated.
    const char *name(quint32 offset) const { return m_names.constData() + offset; }
    // The folder's path, "/" and the name at the offset.
    QByteArray path(quint32 offset) const;
    // The same path as the three pieces it is joined from (the separator is
    // empty when the folder's path ends in one), to be read without being built.
    std::array<QByteArrayView, 3> pathPieces(quint32 offset) const;
    // TSBytesHash() of that path, without building it.
    quint64 pathHash(quint32 offset) const;
    // TSBytesHash() of the path up to its name (the folder's path and the
    // separator): the same for every entry, where their path hashes start.
    quint64 folderHash() const { return m_folderHash; }

private:
    // What joins a name to the folder's path: nothing after a path that ends in "/".
    QByteArrayView separator() const;

    QByteArray m_folderPath;
    quint64 m_folderHash;
    QByteArray m_names;
};
