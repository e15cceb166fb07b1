#pragma once

#include "TSFolderMergeChoice.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class TSFile;
class TSFileSystemItemRep;
class UTType;

// One staged copy of a folder comparison: the row's two items and the
// choice, resolved to a source (fromFile, fromRelativePath) and a
// destination (toFile, toRelativePath). An item present on one side always
// has that side as its source and the same place on the other side as its
// destination; an item on both sides always replaces the destination.
// Immutable once made; copies share the files and items. Main thread.
//
// The URLs come from the items' own paths in the file system's bytes: the
// relative paths are the precomposed names shown to the user and serve only
// for display, so a name stored decomposed is still found under its bytes.
class TSFileSystemItemMergeRep
{
public:
    TSFileSystemItemMergeRep(const std::shared_ptr<TSFile> &fileA, const std::shared_ptr<TSFile> &fileB,
                             std::shared_ptr<TSFileSystemItemRep> fileRepA,
                             std::shared_ptr<TSFileSystemItemRep> fileRepB, TSFolderMergeChoice choice);

    bool deletesDestination() const { return m_deletesDestination; }
    TSFolderMergeChoice mergeChoice() const { return m_mergeChoice; }
    std::shared_ptr<TSFile> fromFile() const { return m_fromFile.lock(); }
    const QString &fromRelativePath() const { return m_fromRelativePath; }
    std::shared_ptr<TSFile> toFile() const { return m_toFile.lock(); }
    const QString &toRelativePath() const { return m_toRelativePath; }
    const QString &fileName() const { return m_fileName; }
    quint64 fileSize() const { return m_fileSize; }
    const std::shared_ptr<TSFileSystemItemRep> &fileRepA() const { return m_fileRepA; }
    const std::shared_ptr<TSFileSystemItemRep> &fileRepB() const { return m_fileRepB; }

    // The stored choice read with the caller's sides: unchanged when the
    // given item (A's, else B's) is the stored item of the same side, with
    // the direction swapped when it is the stored item of the other side.
    TSFolderMergeChoice mergeChoiceWithRepA(const std::shared_ptr<TSFileSystemItemRep> &repA,
                                            const std::shared_ptr<TSFileSystemItemRep> &repB) const;

    // Item A for direction 1, item B for 2, else null (and the other way round).
    std::shared_ptr<TSFileSystemItemRep> fromFileRep() const;
    std::shared_ptr<TSFileSystemItemRep> toFileRep() const;
    // Empty when there is no source or destination, or its file is gone.
    QUrl fromURL() const;
    QUrl toURL() const;
    // The same places in the file system's own bytes; empty as the URLs are.
    QByteArray fromNativePath() const;
    QByteArray toNativePath() const;
    // The root folder of the destination side, in the file system's own bytes.
    QByteArray toRootNativePath() const;
    UTType fileType() const;
    quint64 numberOfIgnoredFilesInSource() const;
    quint64 numberOfIgnoredFilesInDestination() const;
    // Tells the resource manager that the destination changed.
    void invalidateCaches() const;

    // "<TSFileSystemItemMergeRep: 0x… name - A to B, Copy>".
    QString description() const;

private:
    // The item whose place is copied from: the source side's item.
    const std::shared_ptr<TSFileSystemItemRep> &sourceRep() const;

    bool m_deletesDestination = false;
    TSFolderMergeChoice m_mergeChoice = 0;
    std::weak_ptr<TSFile> m_fromFile;
    QString m_fromRelativePath;
    std::weak_ptr<TSFile> m_toFile;
    QString m_toRelativePath;
    QString m_fileName;
    quint64 m_fileSize = 0;
    std::shared_ptr<TSFileSystemItemRep> m_fileRepA;
    std::shared_ptr<TSFileSystemItemRep> m_fileRepB;
    bool m_sourceIsA = true;
};
