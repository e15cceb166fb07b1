#pragma once

#include <QCborMap>
#include <QString>

#include <optional>

// One changed path of a working copy. Change kinds: 1 added, 2 deleted,
// 3 untracked, 4 moved (with the old path), anything else a modification.
// Staged states: 0 unstaged, 1 staged, 2 partially staged. A plain value.
struct TGIWorkingCopyStatusEntry
{
    enum ChangeKind : qint64 { Modified = 0, Added = 1, Deleted = 2, Untracked = 3, Moved = 4 };
    enum StagedState : qint64 { Unstaged = 0, Staged = 1, PartiallyStaged = 2 };

    QString relativePath;
    qint64 changeKind = Modified;
    qint64 stagedState = Unstaged;
    // The path before a move; null otherwise.
    QString oldRelativePath;
    bool pureMove = false;

    static TGIWorkingCopyStatusEntry entry(const QString &relativePath, qint64 changeKind);
    static TGIWorkingCopyStatusEntry move(const QString &relativePath, const QString &oldRelativePath, bool pureMove);

    QCborMap toCbor() const;
    // Nothing unless "relativePath" is present.
    static std::optional<TGIWorkingCopyStatusEntry> fromCbor(const QCborMap &map);

    bool operator==(const TGIWorkingCopyStatusEntry &) const = default;
};
