#pragma once

#include "TGICommitRecord.h"
#include "TGIGitHandle.h"

#include <QVarLengthArray>

#include <optional>
#include <span>

// One commit as a history walk reads it: its tree, its parents, its time and
// its record. A commit in git's own plain form is read from its text in the
// object database, which libgit2's commit object would copy into a dozen
// allocations first; any other form is read through that object, so that
// both give the same answers. Owns its text; the thread that reads it.
class TGICommitObject
{
public:
    // None when the commit cannot be read or is no commit.
    static std::optional<TGICommitObject> read(git_odb *database, git_repository *repository, const git_oid &id);
    static std::optional<TGICommitObject> fromCommit(const git_commit *commit);

    const git_oid &id() const { return m_id; }
    const git_oid &treeId() const { return m_treeId; }
    std::span<const git_oid> parentIds() const { return {m_parentIds.constData(), size_t(m_parentIds.size())}; }
    // The committer's, by which a walk orders its commits.
    git_time_t time() const { return m_parts.committer.time; }

    TGICommitInformation record() const;

    // The tree a commit's text names first, where it names it as git writes it.
    static std::optional<git_oid> plainTreeId(std::string_view text);

private:
    static bool readId(std::string_view text, git_oid &id);
    bool readText(std::string_view text);

    git_oid m_id{};
    git_oid m_treeId{};
    QVarLengthArray<git_oid, 2> m_parentIds;
    TGICommitRecord::Parts m_parts;
    TGIGitOdbObjectHandle m_text;
    TGIGitCommitHandle m_commit;
};
