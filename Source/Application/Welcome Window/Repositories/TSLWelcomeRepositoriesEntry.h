#pragma once

#include "TSLGitRepositoryMonitorDelegate.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class TSLGitCommit;
class TSLGitRepository;
class TSLGitRepositoryMonitor;

// One repository of the repository browser: its HEAD commit with the names
// of the references at it, the working copy's changed, unstaged and staged
// file counts, the folder's icon and the repository's logo. It watches the
// working copy and refreshes once, 2 s after the first change of a burst.
// The add entry has no repository. Replies are applied on the main thread
// while the entry lives (it is held weakly by them). Main thread only.
class TSLWelcomeRepositoriesEntry : public QObject,
                                    public TSLGitRepositoryMonitorDelegate,
                                    public std::enable_shared_from_this<TSLWelcomeRepositoriesEntry>
{
    Q_OBJECT
    Q_PROPERTY(quint64 numberOfChangedFilesInWorkingCopy READ numberOfChangedFilesInWorkingCopy NOTIFY
                   numberOfChangedFilesInWorkingCopyChanged)

public:
    using Pointer = std::shared_ptr<TSLWelcomeRepositoriesEntry>;
    // Runs the action once after the delay on the main thread's event loop.
    using TimerScheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> action)>;

    static inline const QString NoWorkingCopyChangesTooltip = QStringLiteral("No Working Copy Changes");
    static inline const QString OneItemTooltipFormat = QStringLiteral("Open Changeset for %ld Item.");
    static inline const QString ItemsTooltipFormat = QStringLiteral("Open Changeset for %ld Items.");
    static inline const QString LogoFileName = QStringLiteral("logo.png");
    static constexpr std::chrono::milliseconds UpdateDelay{2000};

    static Pointer entryForAdd();
    // The entry starts loading at once.
    static Pointer entryForRepository(const std::shared_ptr<TSLGitRepository> &repository,
                                      TimerScheduler scheduler = {});
    ~TSLWelcomeRepositoriesEntry() override;

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const std::shared_ptr<TSLGitCommit> &headCommit() const { return m_headCommit; }
    const QStringList &headCommitReferenceNames() const { return m_headCommitReferenceNames; }
    quint64 numberOfChangedFilesInWorkingCopy() const { return m_numberOfChangedFiles; }
    quint64 numberOfUnstagedFilesInWorkingCopy() const { return m_numberOfUnstagedFiles; }
    quint64 numberOfStagedFilesInWorkingCopy() const { return m_numberOfStagedFiles; }
    void setNumberOfChangedFilesInWorkingCopy(quint64 count);
    void setNumberOfUnstagedFilesInWorkingCopy(quint64 count);
    void setNumberOfStagedFilesInWorkingCopy(quint64 count);
    const QIcon &folderIcon() const { return m_folderIcon; }
    const QImage &repositoryLogo() const { return m_repositoryLogo; }
    TSLGitRepositoryMonitor *repositoryMonitor() const { return m_repositoryMonitor.get(); }
    bool isUpdateTimerPending() const { return m_updateTimerPending; }
    bool workingCopyChangesNeedsUpdate() const { return m_workingCopyChangesNeedsUpdate; }
    bool referencesNeedUpdate() const { return m_referencesNeedUpdate; }
    bool logoNeedsUpdate() const { return m_logoNeedsUpdate; }

    // The last working copy the repository named, kept when it names none.
    QUrl workingCopyURL() const;
    QString displayName() const;
    QString pathDisplayString() const;
    bool hasWorkingCopyChanges() const { return m_numberOfChangedFiles != 0; }
    QString workingCopyChangesDisplayString() const { return QString::number(m_numberOfChangedFiles); }
    static QString workingCopyChangesTooltipForCount(quint64 count);
    QString workingCopyChangesTooltip() const { return workingCopyChangesTooltipForCount(m_numberOfChangedFiles); }
    // The file manager's label colour is not available here: always none.
    QColor finderLabelColor() const { return {}; }
    bool isEntryForAdd() const { return !m_repository; }

    void refreshForCurrentWorktree();
    void requestNumberOfWorkingCopyChanges();
    void requestReferences();
    void updateTimerFired();
    void updateIfNeeded();

    bool isEqualToEntry(const TSLWelcomeRepositoriesEntry &other) const;
    size_t hash() const;
    QString description() const;

    void repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor, const QUrl &fileURL) override;

signals:
    void numberOfChangedFilesInWorkingCopyChanged();
    void numberOfUnstagedFilesInWorkingCopyChanged();
    void numberOfStagedFilesInWorkingCopyChanged();
    void headCommitChanged();
    void headCommitReferenceNamesChanged();
    void repositoryLogoChanged();
    void folderIconChanged();

private:
    TSLWelcomeRepositoriesEntry() = default;
    void start();
    void startMonitoring();
    void loadFolderIcon();
    void loadLogo();
    void scheduleUpdateTimer();

    std::shared_ptr<TSLGitRepository> m_repository;
    std::shared_ptr<TSLGitCommit> m_headCommit;
    QStringList m_headCommitReferenceNames;
    quint64 m_numberOfChangedFiles = 0;
    quint64 m_numberOfUnstagedFiles = 0;
    quint64 m_numberOfStagedFiles = 0;
    QIcon m_folderIcon;
    QImage m_repositoryLogo;
    QUrl m_workingCopyURL;
    std::unique_ptr<TSLGitRepositoryMonitor> m_repositoryMonitor;
    TimerScheduler m_timerScheduler;
    bool m_updateTimerPending = false;
    bool m_workingCopyChangesNeedsUpdate = false;
    bool m_referencesNeedUpdate = false;
    bool m_logoNeedsUpdate = false;
};
