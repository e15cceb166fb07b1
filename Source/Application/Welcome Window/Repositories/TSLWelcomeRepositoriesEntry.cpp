/*
 * Gathers the state of one Git working copy and announces each part through a signal.
 * entryForRepository() builds the entry, and start() attaches a monitor and asks for the icon,
 * logo, file counts and references. Icon and logo are set directly in the call, while counts and
 * references arrive later through runOnMainThreadWhileAlive. File events then set need-update
 * flags, and one timer turns those flags into new requests. Replies and timer rely on
 * weak_from_this() and shared_from_this(), so a shared_ptr must own the entry before start() runs.
 */
#include "TSLWelcomeRepositoriesEntry.h"

#include "PLMainThread.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryMonitor.h"
#include "TSLPathDisplayString.h"
#include "VLOperationQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

TSLWelcomeRepositoriesEntry::Pointer TSLWelcomeRepositoriesEntry::entryForAdd()
{
    return Pointer(new TSLWelcomeRepositoriesEntry);
}

// start() is called here and not in the constructor, because weak_from_this() is empty until the
// Pointer owns the object and the replies would then find no entry. With a null repository start()
// returns at once, and the result behaves like entryForAdd().
TSLWelcomeRepositoriesEntry::Pointer
TSLWelcomeRepositoriesEntry::entryForRepository(const std::shared_ptr<TSLGitRepository> &repository,
                                                TimerScheduler scheduler)
{
    Pointer entry(new TSLWelcomeRepositoriesEntry);
    entry->m_repository = repository;
    entry->m_timerScheduler = std::move(scheduler);
    entry->start();
    return entry;
}

TSLWelcomeRepositoriesEntry::~TSLWelcomeRepositoriesEntry()
{
    if (m_repositoryMonitor) {
        // The delegate goes first, so a change reported while monitoring stops can't reach an
        // entry that is being destroyed.
        m_repositoryMonitor->setDelegate(nullptr);
        m_repositoryMonitor->stopMonitoring();
    }
}

void TSLWelcomeRepositoriesEntry::start()
{
    if (!m_repository)
        return;
    m_workingCopyURL = m_repository->workingCopyURL();
    m_repositoryMonitor = std::make_unique<TSLGitRepositoryMonitor>(m_repository);
    m_repositoryMonitor->setDelegate(this);
    startMonitoring();
    loadFolderIcon();
    loadLogo();
    requestNumberOfWorkingCopyChanges();
    requestReferences();
}

void TSLWelcomeRepositoriesEntry::startMonitoring()
{
    m_repositoryMonitor->startMonitoringWorkingCopy();
}

// Repeats the requests of start() but keeps the monitor object and its delegate, restarting it for
// the current folder. If the repository names no working copy now, the last known URL stays.
void TSLWelcomeRepositoriesEntry::refreshForCurrentWorktree()
{
    if (!m_repository)
        return;
    if (const QUrl url = m_repository->workingCopyURL(); !url.isEmpty())
        m_workingCopyURL = url;
    m_repositoryMonitor->stopMonitoring();
    startMonitoring();
    loadFolderIcon();
    loadLogo();
    requestNumberOfWorkingCopyChanges();
    requestReferences();
}

QUrl TSLWelcomeRepositoriesEntry::workingCopyURL() const
{
    if (m_repository) {
        if (const QUrl url = m_repository->workingCopyURL(); !url.isEmpty())
            return url;
    }
    return m_workingCopyURL;
}

QString TSLWelcomeRepositoriesEntry::displayName() const
{
    return m_repository ? m_repository->displayName() : QString();
}

QString TSLWelcomeRepositoriesEntry::pathDisplayString() const
{
    const QUrl url = workingCopyURL();
    return url.isEmpty() ? QString() : TSLPathDisplayString(url);
}

QString TSLWelcomeRepositoriesEntry::workingCopyChangesTooltipForCount(quint64 count)
{
    if (count == 0)
        return NoWorkingCopyChangesTooltip;
    const QString &format = count == 1 ? OneItemTooltipFormat : ItemsTooltipFormat;
    // The format is a shared constant, so the replacement works on a copy. A count of 1 gives
    // "Open Changeset for 1 Item.", and 3 gives "Open Changeset for 3 Items."
    return QString(format).replace(QLatin1String("%ld"), QString::number(count));
}

void TSLWelcomeRepositoriesEntry::setNumberOfChangedFilesInWorkingCopy(quint64 count)
{
    m_numberOfChangedFiles = count;
    emit numberOfChangedFilesInWorkingCopyChanged();
}

void TSLWelcomeRepositoriesEntry::setNumberOfUnstagedFilesInWorkingCopy(quint64 count)
{
    m_numberOfUnstagedFiles = count;
    emit numberOfUnstagedFilesInWorkingCopyChanged();
}

void TSLWelcomeRepositoriesEntry::setNumberOfStagedFilesInWorkingCopy(quint64 count)
{
    m_numberOfStagedFiles = count;
    emit numberOfStagedFilesInWorkingCopyChanged();
}

// Without a working copy the previous icon stays and no signal is sent. The icon provider is
// shared by all entries.
void TSLWelcomeRepositoriesEntry::loadFolderIcon()
{
    const QUrl url = workingCopyURL();
    if (url.isEmpty())
        return;
    static QFileIconProvider provider;
    m_folderIcon = provider.icon(QFileInfo(url.toLocalFile()));
    emit folderIconChanged();
}

void TSLWelcomeRepositoriesEntry::loadLogo()
{
    m_repositoryLogo = m_repository ? m_repository->logoImage() : QImage();
    emit repositoryLogoChanged();
}

void TSLWelcomeRepositoriesEntry::requestNumberOfWorkingCopyChanges()
{
    if (!m_repository)
        return;
    // A weak pointer lets the entry be destroyed while the count is still running; the reply is
    // then dropped.
    std::weak_ptr<TSLWelcomeRepositoriesEntry> weakEntry = weak_from_this();
    m_repository->numberOfChangedFilesWithCompletion([weakEntry](quint64 unstaged, quint64 staged, quint64 changed) {
        // The changed count goes last: its observers find the other two set.
        runOnMainThreadWhileAlive(weakEntry, [unstaged, staged, changed](TSLWelcomeRepositoriesEntry &entry) {
            entry.setNumberOfUnstagedFilesInWorkingCopy(unstaged);
            entry.setNumberOfStagedFilesInWorkingCopy(staged);
            entry.setNumberOfChangedFilesInWorkingCopy(changed);
        });
    });
}

// Reads HEAD on the repository's working queue and builds the display names there. The block holds
// the repository strongly, so it stays valid even if the entry goes first. Without a HEAD commit
// both the commit and its names are cleared.
void TSLWelcomeRepositoriesEntry::requestReferences()
{
    if (!m_repository)
        return;
    std::weak_ptr<TSLWelcomeRepositoriesEntry> weakEntry = weak_from_this();
    std::shared_ptr<TSLGitRepository> repository = m_repository;
    repository->workingQueue().addOperationWithBlock([weakEntry, repository] {
        std::shared_ptr<TSLGitCommit> head = repository->references().commitForHEADReference();
        QStringList names;
        if (head) {
            for (const QString &name : head->referenceNames())
                names.append(repository->displayReferenceNameForUI(name));
        }
        // The names go first: observers of the commit find them set.
        runOnMainThreadWhileAlive(weakEntry, [head, names](TSLWelcomeRepositoriesEntry &entry) {
            entry.m_headCommitReferenceNames = head ? names : QStringList();
            emit entry.headCommitReferenceNamesChanged();
            entry.m_headCommit = head;
            emit entry.headCommitChanged();
        });
    });
}

void TSLWelcomeRepositoriesEntry::repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *, const QUrl &fileURL)
{
    const QString path = fileURL.toLocalFile();
    // Whole path components are compared: "/r/.git/HEAD" marks the references, "/r/.gitignore"
    // does not. The working copy is marked in both cases, since staging also writes inside .git.
    if (path.split(QLatin1Char('/'), Qt::SkipEmptyParts).contains(QLatin1String(".git")))
        m_referencesNeedUpdate = true;
    m_workingCopyChangesNeedsUpdate = true;
    if (QFileInfo(path).fileName() == LogoFileName)
        m_logoNeedsUpdate = true;
    scheduleUpdateTimer();
}

void TSLWelcomeRepositoriesEntry::scheduleUpdateTimer()
{
    // A burst refreshes once, counted from its first event.
    if (m_updateTimerPending)
        return;
    m_updateTimerPending = true;
    // The pending timer keeps the entry alive until it fires.
    auto fire = [self = shared_from_this()] { self->updateTimerFired(); };
    // A scheduler given at creation replaces the Qt timer. Otherwise the application object is the
    // timer's context, so the action runs on its thread.
    if (m_timerScheduler)
        m_timerScheduler(UpdateDelay, std::move(fire));
    else
        QTimer::singleShot(UpdateDelay, QCoreApplication::instance(), std::move(fire));
}

void TSLWelcomeRepositoriesEntry::updateTimerFired()
{
    updateIfNeeded();
    m_updateTimerPending = false;
}

// Each flag is cleared before its request, so a change reported after that sets it again instead
// of being wiped out.
void TSLWelcomeRepositoriesEntry::updateIfNeeded()
{
    if (m_referencesNeedUpdate) {
        m_referencesNeedUpdate = false;
        requestReferences();
    }
    if (m_workingCopyChangesNeedsUpdate) {
        m_workingCopyChangesNeedsUpdate = false;
        requestNumberOfWorkingCopyChanges();
    }
    if (m_logoNeedsUpdate) {
        m_logoNeedsUpdate = false;
        loadLogo();
    }
}

// Cleaned paths are compared, so "/a/b/" and "/a/./b" are equal. An entry without a working copy
// equals itself and no other.
bool TSLWelcomeRepositoriesEntry::isEqualToEntry(const TSLWelcomeRepositoriesEntry &other) const
{
    if (this == &other)
        return true;
    const QUrl mine = workingCopyURL();
    const QUrl theirs = other.workingCopyURL();
    if (mine.isEmpty() || theirs.isEmpty())
        return false;
    return QDir::cleanPath(mine.toLocalFile()) == QDir::cleanPath(theirs.toLocalFile());
}

// Uses the same cleaned path as isEqualToEntry(), so equal entries hash alike; without a path the
// address stands in. The value follows the working copy, so it must not change while the entry is
// a key in a hash container.
size_t TSLWelcomeRepositoriesEntry::hash() const
{
    const QUrl url = workingCopyURL();
    if (url.isEmpty())
        return std::hash<const void *>()(this);
    return qHash(QDir::cleanPath(url.toLocalFile()));
}

QString TSLWelcomeRepositoriesEntry::description() const
{
    // The three arguments are filled in one pass, so a "%1" inside the repository's description is
    // left as it is.
    return QStringLiteral("<%1 %2 '%3'>")
        .arg(QString::fromLatin1(metaObject()->className()), QStringLiteral("0x%1").arg(quintptr(this), 0, 16),
             m_repository ? m_repository->description() : QString());
}
