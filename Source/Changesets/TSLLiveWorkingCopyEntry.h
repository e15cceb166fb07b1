#pragma once

#include <QString>
#include <QUrl>

// One changed path of a live working copy, as the live source notes it
// before it makes the changeset item: where it is (and was, for a move),
// the status and staged state the item will get, and the files that hold
// its two sides. A plain value; any thread.
struct TSLLiveWorkingCopyEntry
{
    // Relative to the worktree's root.
    QString relativePath;
    // The path before a move or rename; null otherwise.
    QString oldRelativePath;
    // Moved only: the content is unchanged.
    bool pureMove = false;
    // TSChangesetItem::Status and StagedState values.
    quint8 status = 0;
    quint8 stagedState = 0;
    // An untracked folder reported whole.
    bool representsDirectory = false;
    // A copy of the committed content; empty when there is no old side.
    QUrl leftURL;
    // The working-copy file; empty when there is no new side.
    QUrl rightURL;
};
