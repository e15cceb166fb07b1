#pragma once

#include "TSFileSystemItemDisplayRep.h"
#include "TSFileSystemItemRep.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// One row of the folder comparison outline: the items of both sides at one
// place in the trees (either may be missing), their display representations,
// the parent row and the child rows. Rows own their children; the parent link
// is weak, so the tree lives as long as its top-level rows are held. Held
// through std::shared_ptr. Built on a background thread and handed to the
// main thread whole; the parent and contents are guarded by a lock.
class TSFolderScopeRowData
{
public:
    using Rows = QList<std::shared_ptr<TSFolderScopeRowData>>;

    TSFolderScopeRowData() = default;
    TSFolderScopeRowData(std::shared_ptr<TSFileSystemItemRep> fileRepA, std::shared_ptr<TSFileSystemItemRep> fileRepB,
                         std::shared_ptr<TSFileSystemItemDisplayRep> displayRepA,
                         std::shared_ptr<TSFileSystemItemDisplayRep> displayRepB);

    // A new row sharing the representations, the parent, the contents and the cached hash.
    std::shared_ptr<TSFolderScopeRowData> copy() const;

    const std::shared_ptr<TSFileSystemItemDisplayRep> &displayRepA() const { return m_displayRepA; }
    const std::shared_ptr<TSFileSystemItemDisplayRep> &displayRepB() const { return m_displayRepB; }
    const std::shared_ptr<TSFileSystemItemRep> &fileRepA() const { return m_fileRepA; }
    const std::shared_ptr<TSFileSystemItemRep> &fileRepB() const { return m_fileRepB; }

    std::shared_ptr<TSFolderScopeRowData> parent() const;
    void setParent(const std::shared_ptr<TSFolderScopeRowData> &parent);
    // Nothing for a row whose children were not built (files, and folders
    // compared without their contents).
    std::optional<Rows> contents() const;
    void setContents(const std::optional<Rows> &contents);

    // Display representation A's name, else B's, else a null string.
    QString fileName() const;
    // Item A is a directory, or else item B is.
    bool isRepresentingDirectory() const;
    // Display representation A's state, else B's, else TSFileSystemItemDiffTypeUnknown.
    TSFileSystemItemDiffType type() const;
    // The children, then all grandchildren, and so on, level by level.
    Rows flatContents() const;
    bool isUnchanged() const;
    bool isDifferent() const;
    // Only on side A, or only on side B.
    bool isInsertOrDelete() const;

    // Item A equals the other's item A and item B the other's item B; a
    // missing item equals nothing. A row always equals itself.
    bool isEqualToFolderScopeRowData(const TSFolderScopeRowData &other) const;
    // Item A's hash XOR item B's, computed once (a result of 0 is computed again).
    quint64 hash() const;
    QString description() const;

private:
    mutable std::atomic<quint64> m_hash{0};
    std::shared_ptr<TSFileSystemItemDisplayRep> m_displayRepA;
    std::shared_ptr<TSFileSystemItemDisplayRep> m_displayRepB;
    std::shared_ptr<TSFileSystemItemRep> m_fileRepA;
    std::shared_ptr<TSFileSystemItemRep> m_fileRepB;
    // The parent and the contents are guarded by TSSharedLockForObject(this),
    // and only a folder row has contents: a tree of many rows carries no
    // lock and one pointer for contents per row.
    std::weak_ptr<TSFolderScopeRowData> m_parent;
    std::unique_ptr<Rows> m_contents;
};
