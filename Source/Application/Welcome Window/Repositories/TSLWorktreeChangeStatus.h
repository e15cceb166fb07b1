#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

// What the comparison picker knows of each worktree's changes, keyed by the
// worktree's clean path: whether it has changes, whether some are staged,
// and whether the Git service has answered for it yet (until then both are
// presumed false).
class TSLWorktreeChangeStatus
{
public:
    // A folder URL with a clean path, as the status is keyed; empty for anything but a local file.
    static QUrl standardizedWorkingCopyURL(const QUrl &url);

    bool hasChanges(const QUrl &url) const;
    bool hasStagedChanges(const QUrl &url) const;
    bool hasReceivedStatus(const QUrl &url) const;
    // Whether both answers are held, received or presumed.
    bool isKnown(const QUrl &url) const;
    // Holds "no changes" until the service answers.
    void presumeClean(const QUrl &url);
    void recordReceived(const QUrl &url, bool hasChanges, bool hasStagedChanges);

private:
    static QString pathOf(const QUrl &url);

    QHash<QString, bool> m_hasChangesByPath;
    QHash<QString, bool> m_hasStagedChangesByPath;
    QSet<QString> m_received;
};
