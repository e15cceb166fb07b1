#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

class TSLGitRepository;

// The Git client's announcements, as signals named after them. Sent on the
// main thread; one object for the whole program.
class TSLGitNotifications : public QObject
{
    Q_OBJECT
public:
    static TSLGitNotifications &defaultCenter();
    static inline const QString RepositoryURLKey = QStringLiteral("repositoryURL");

signals:
    // A reference of the repository changed; its reference names were dropped.
    void TSLGitRepositoryReferencesDidChange(std::shared_ptr<TSLGitRepository> repository);
    // Settings were saved; the user info holds the repository's common Git
    // directory under RepositoryURLKey.
    void TSLGitRepositoryUserSettingsDidChangeNotification(const QVariantMap &userInfo);
    // A file's history asks its repository for the file's versions.
    void TSLGitFileHistoryWillRequestItems();
};
