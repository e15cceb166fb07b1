#pragma once

#include "TGICommitObject.h"
#include "TGIGitHandle.h"

#include <QVarLengthArray>

#include <optional>
#include <string_view>

// One file's entry in a commit's tree: what a file's history compares.
struct TGITreeEntry
{
    git_oid id{};
    git_filemode_t mode = GIT_FILEMODE_UNREADABLE;
    bool exists = false;

    bool operator==(const TGITreeEntry &other) const
    {
        return exists == other.exists && (!exists || (mode == other.mode && git_oid_equal(&id, &other.id)));
    }
};

// A path's look-up in one tree: the trees it read, root first, and the entry
// it found. Below a tree of the same id the path leads to the same entry, so
// the look-up of the path in another commit stops at the first tree it shares
// with this one: a commit that changed nothing in the file's folder costs one
// tree read, not one a level.
struct TGIPathLookup
{
    QVarLengthArray<git_oid, 4> trees;
    TGITreeEntry entry;
};

// Reads the commits and trees of a history walk from one repository's object
// database, straight from their text where it is in git's plain form: a walk
// of thousands of commits spends most of its time in libgit2's objects
// otherwise. The repository outlives it; the thread that made it.
class TGIObjectReader
{
public:
    explicit TGIObjectReader(git_repository *repository);

    git_repository *repository() const { return m_repository; }
    std::optional<TGICommitObject> commit(const git_oid &id) const;
    // The entry at a slash-separated path of the tree, as git_tree_entry_bypath finds it. `known`,
    // when given, is a look-up of the same path in another tree, whose trees need not be read again.
    TGIPathLookup lookUp(const git_oid &treeId, std::string_view path, const TGIPathLookup *known = nullptr) const;
    TGIPathLookup lookUpInCommit(const git_oid &commitId, std::string_view path,
                                 const TGIPathLookup *known = nullptr) const;
    TGITreeEntry entry(const git_oid &treeId, std::string_view path) const { return lookUp(treeId, path).entry; }

private:
    std::optional<TGIPathLookup> plainLookUp(const git_oid &treeId, std::string_view path,
                                             const TGIPathLookup *known) const;
    TGITreeEntry libraryEntry(const git_oid &treeId, std::string_view path) const;

    git_repository *m_repository;
    TGIGitOdbHandle m_database;
};
