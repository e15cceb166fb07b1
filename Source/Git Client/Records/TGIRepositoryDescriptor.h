#pragma once

#include <QCborMap>
#include <QString>
#include <QUrl>

#include <optional>

// One repository as the Git service opened it. A plain value sent by the
// service and read by the application; any thread.
struct TGIRepositoryDescriptor
{
    QString repositoryID;
    // The Git directory that all the repository's worktrees share.
    QUrl commonURL;
    bool bare = false;
    QString displayName;

    QCborMap toCbor() const;
    // Nothing unless "repositoryID", "commonURL" and "displayName" are present.
    static std::optional<TGIRepositoryDescriptor> fromCbor(const QCborMap &map);

    bool operator==(const TGIRepositoryDescriptor &) const = default;
};
