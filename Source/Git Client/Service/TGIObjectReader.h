#pragma once

#include "TGICommitObject.h"
#include "TGIGitHandle.h"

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
    // The entry at a slash-separated path of the tree, as git_tree_entry_bypath finds it.
    TGITreeEntry entry(const git_oid &treeId, std::string_view path) const;
    TGITreeEntry entryInCommit(const git_oid &commitId, std::string_view path) const;

private:
    std::optional<TGITreeEntry> plainEntry(const git_oid &treeId, std::string_view path) const;
    TGITreeEntry libraryEntry(const git_oid &treeId, std::string_view path) const;

    git_repository *m_repository;
    TGIGitOdbHandle m_database;
};
