#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>
#include <mutex>

class TSLGitRepository;

// The Git working copies the user worked with, most recent first, kept as
// folder URLs under "RecentGitWorkingTreeURLs". The repositories themselves
// are asked of the shared repository cache on every read of
// recentRepositories(), which may open them: callers keep their copy.
// Every change of the list emits recentRepositoriesChanged. One shared
// instance (tests may make their own); main thread only, except
// recentRepositories(), which any thread may call.
class TSLRecentGitRepositoryManager : public QObject
{
    Q_OBJECT

public:
    static inline const QString RecentGitWorkingTreeURLsKey = QStringLiteral("RecentGitWorkingTreeURLs");
    static inline const QString AddPanelPrompt = QStringLiteral("Add Repository");
    static inline const QString AddPanelMessage = QStringLiteral("Select a folder that is part of a git working copy:");
    static inline const QString NoRepositoryAddedTitle = QStringLiteral("No Repository added.");
    static inline const QString NoRepositoryAddedText
        = QStringLiteral("The selected folder is not part of a git working copy.");
    // The cap when the recent-documents maximum is 0.
    static constexpr qint64 DefaultRecentRepositoryCount = 10;

    static TSLRecentGitRepositoryManager &sharedManager();
    // Makes the shared list the one the Git client records opened
    // repositories in and reads (adds from other threads come to the main thread).
    static void installAsGitClientRecents();
    // Loads and cleans the stored list.
    explicit TSLRecentGitRepositoryManager(QObject *parent = nullptr);

    QList<QUrl> recentRepositoryURLs() const;
    QList<std::shared_ptr<TSLGitRepository>> recentRepositories() const;
    void addToRecents(const std::shared_ptr<TSLGitRepository> &repository);
    void removeFromRecents(const std::shared_ptr<TSLGitRepository> &repository);
    void clearRecentRepositories();
    // Runs the Add Repository panel, as a sheet on the sender's window when
    // the sender is a widget.
    void addRecentRepository(QObject *sender);
    // What the panel does with a chosen folder; false after the alert.
    bool addRecentRepositoryAtURL(const QUrl &url, QWidget *alertParent);

    // A folder URL with a clean path and one trailing slash; null for a
    // URL that is not a local file.
    static QUrl standardizedURL(const QUrl &url);

signals:
    void recentRepositoriesChanged();

private:
    void loadRecentRepositoryURLs();
    void storeRecentRepositoryURLs() const;
    void setRecentRepositoryURLs(const QList<QUrl> &urls);
    static qint64 recentRepositoryCap();

    mutable std::mutex m_mutex;
    QList<QUrl> m_recentRepositoryURLs;
};
