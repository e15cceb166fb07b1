/*
 * Ties each libgit2 type to its free function at compile time. Calling code lets libgit2 fill a
 * raw pointer, checks the result and then wraps the pointer in the matching handle, which from
 * then on is its only owner.
 */
#pragma once

#include <git2.h>

#include <memory>

// Owning pointers for libgit2 objects, each freed by its own function, so
// that every early return releases what the operation looked up.
template <typename T, void (*Free)(T *)> struct TGIGitFree
{
    // unique_ptr calls this only for a pointer that is not null, so an empty handle frees nothing.
    void operator()(T *object) const { Free(object); }
};

// The free function is part of the type, so a handle needs no deleter passed at construction. A
// handle can be moved but not copied, which prevents a double free.
template <typename T, void (*Free)(T *)> using TGIGitHandle = std::unique_ptr<T, TGIGitFree<T, Free>>;

using TGIGitRepositoryHandle = TGIGitHandle<git_repository, git_repository_free>;
using TGIGitReferenceHandle = TGIGitHandle<git_reference, git_reference_free>;
using TGIGitObjectHandle = TGIGitHandle<git_object, git_object_free>;
using TGIGitCommitHandle = TGIGitHandle<git_commit, git_commit_free>;
using TGIGitTreeHandle = TGIGitHandle<git_tree, git_tree_free>;
using TGIGitTreeEntryHandle = TGIGitHandle<git_tree_entry, git_tree_entry_free>;
using TGIGitBlobHandle = TGIGitHandle<git_blob, git_blob_free>;
using TGIGitDiffHandle = TGIGitHandle<git_diff, git_diff_free>;
using TGIGitOdbHandle = TGIGitHandle<git_odb, git_odb_free>;
using TGIGitOdbObjectHandle = TGIGitHandle<git_odb_object, git_odb_object_free>;
using TGIGitRevwalkHandle = TGIGitHandle<git_revwalk, git_revwalk_free>;
using TGIGitStatusListHandle = TGIGitHandle<git_status_list, git_status_list_free>;
using TGIGitWorktreeHandle = TGIGitHandle<git_worktree, git_worktree_free>;
using TGIGitRemoteHandle = TGIGitHandle<git_remote, git_remote_free>;
using TGIGitIndexHandle = TGIGitHandle<git_index, git_index_free>;
using TGIGitReferenceIteratorHandle = TGIGitHandle<git_reference_iterator, git_reference_iterator_free>;
