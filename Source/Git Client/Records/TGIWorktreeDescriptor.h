#pragma once

#include <QCborMap>
#include <QString>
#include <QUrl>

#include <optional>

// One worktree of a repository as the Git service sees it. A plain value;
// any thread.
struct TGIWorktreeDescriptor
{
    QString worktreeID;
    QString repositoryID;
    // Empty when the worktree has no working copy.
    QUrl workingCopyURL;
    // The worktree's own Git directory.
    QUrl gitDirURL;
    bool mainWorktree = false;
    bool locked = false;
    bool prunable = false;
    // Full name of the reference HEAD points to; null when HEAD is detached or unreadable.
    QString headReferenceName = {};
    bool detached = false;

    QCborMap toCbor() const;
    // Nothing unless "worktreeID", "repositoryID" and "gitDirURL" are present.
    static std::optional<TGIWorktreeDescriptor> fromCbor(const QCborMap &map);

    bool operator==(const TGIWorktreeDescriptor &) const = default;
};
