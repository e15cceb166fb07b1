/*
 * Represents one repository on the client side and passes requests to a Git service over a
 * connection that it opens and replaces itself. Creation attaches the reference watcher and opens
 * the connection; the opening reply fills the descriptor, the worktrees and the locations derived
 * from them. Later requests go through connectedService, which opens a new connection when the
 * last one has closed. One mutex guards these fields and the connection pointer, and is released
 * before waiting for the service; a second lets one thread at a time reopen.
 */
#include "TSLGitRepository.h"

#include "NSURLGRNLAdditions.h"
#include "TSLGitNotifications.h"
#include "TSLGitReferenceChangeWatcher.h"
#include "TSLGitRepositoryCache.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLRecentGitRepositories.h"
#include "VLOperationQueue.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <utility>

static const QString kOpenRepository = QStringLiteral("openRepositoryWithURL:reply:");
static const QLatin1String kGitURLKey("gitURL");

TSLGitRepository::TSLGitRepository(const QUrl &gitURL)
    : m_gitURL(gitURL)
    , m_workingQueue(VLOperationQueue::serialQueue())
{
    // cleanPath drops a trailing slash, with which fileName() would be empty: "/work/app/.git/"
    // gives ".git".
    m_workingQueue->setName(QStringLiteral("app.tessellarium.GitDispatchQueue.%1")
                                .arg(QFileInfo(QDir::cleanPath(gitURL.toLocalFile())).fileName()));
}

TSLGitRepository::~TSLGitRepository()
{
    m_referenceChangeWatcher.reset();
    stopGitIntegrationService();
}

std::shared_ptr<TSLGitRepository> TSLGitRepository::makeWithURL(const QUrl &url, bool addToRecents)
{
    if (!url.isLocalFile())
        return nullptr;
    // A URL inside a repository is reduced to that repository's root before opening; outside Git
    // the result is null.
    const std::optional<GRNLRepositoryRelativeURL> location = urlRelativeToGitRepository(url);
    return location ? makeWithRepositoryURL(location->rootURL, addToRecents) : nullptr;
}

// Setup takes two steps because the watcher and the service delegate need a weak pointer to the
// repository, which the constructor cannot give yet. If opening the service fails, the repository
// is still returned, without a descriptor, and the next request tries again.
std::shared_ptr<TSLGitRepository> TSLGitRepository::makeWithRepositoryURL(const QUrl &url, bool addToRecents)
{
    if (!TSLGitRepositoryCache::isGitAvailable() || !url.isLocalFile())
        return nullptr;
    std::shared_ptr<TSLGitRepository> repository(new TSLGitRepository(url));
    // The callback holds the repository weakly: the repository owns the watcher, and a strong
    // reference would keep both alive forever.
    repository->m_referenceChangeWatcher
        = std::make_unique<TSLGitReferenceChangeWatcher>(repository, [weak = std::weak_ptr(repository)] {
              const std::shared_ptr<TSLGitRepository> self = weak.lock();
              if (!self)
                  return;
              // The names go first, so that a listener asking for them on the signal does not get
              // the old list.
              self->m_references.forgetReferenceNames();
              emit TSLGitNotifications::defaultCenter().TSLGitRepositoryReferencesDidChange(self);
          });
    repository->startGitIntegrationServiceForRepository();
    repository->m_referenceChangeWatcher->start();
    if (addToRecents)
        TSLRecentGitRepositories::addToRecents(repository);
    return repository;
}

QCborMap TSLGitRepository::encode() const
{
    return QCborMap{{kGitURLKey, QCborValue(gitURL())}};
}

std::shared_ptr<TSLGitRepository> TSLGitRepository::decode(const QCborMap &archive)
{
    const QCborValue url = archive.value(kGitURLKey);
    if (!url.isUrl())
        return nullptr;
    // Only the Git directory was archived; descriptor, worktrees and connection come from opening
    // it anew, without an entry in the recents.
    return TSLGitRepositoryCache::sharedCache().registerWithCache(makeWithURL(url.toUrl(), false), true);
}

bool TSLGitRepository::isEqualToRepository(const TSLGitRepository &other) const
{
    if (this == &other)
        return true;
    const QString id = repositoryID();
    const QString otherID = other.repositoryID();
    // The ID decides only when both sides have one, as it is empty until an opening succeeds.
    // Objects opened at different URLs are therefore equal if their IDs match.
    if (!id.isEmpty() && !otherID.isEmpty())
        return id == otherID;
    return gitURL() == other.gitURL();
}

size_t TSLGitRepository::hash() const
{
    const QString id = repositoryID();
    return id.isEmpty() ? qHash(gitURL()) : qHash(id);
}

QString TSLGitRepository::description() const
{
    return QStringLiteral("<TSLGitRepository: %1> at: %2").arg(quintptr(this), 0, 16).arg(commonURL().toString());
}

QString TSLGitRepository::displayName() const
{
    std::lock_guard lock(m_mutex);
    if (m_repositoryDescriptor && !m_repositoryDescriptor->displayName.isEmpty())
        return m_repositoryDescriptor->displayName;
    if (m_workingCopyURL.isEmpty())
        return QString();
    return QFileInfo(QDir::cleanPath(m_workingCopyURL.toLocalFile())).fileName();
}

QUrl TSLGitRepository::logoImageURL() const
{
    const QUrl workingCopy = workingCopyURL();
    if (workingCopy.isEmpty())
        return QUrl();
    const QString logo = QDir(workingCopy.toLocalFile()).filePath(QStringLiteral("logo.png"));
    return QFileInfo::exists(logo) ? QUrl::fromLocalFile(logo) : QUrl();
}

QImage TSLGitRepository::logoImage() const
{
    const QUrl logo = logoImageURL();
    return logo.isEmpty() ? QImage() : QImage(logo.toLocalFile());
}

QUrl TSLGitRepository::gitURL() const
{
    std::lock_guard lock(m_mutex);
    return m_gitURL;
}

QUrl TSLGitRepository::repositoryURL() const
{
    std::lock_guard lock(m_mutex);
    return m_repositoryURL;
}

QUrl TSLGitRepository::workingCopyURL() const
{
    std::lock_guard lock(m_mutex);
    return m_workingCopyURL;
}

QUrl TSLGitRepository::commonURL() const
{
    std::lock_guard lock(m_mutex);
    return m_commonURL;
}

QString TSLGitRepository::repositoryID() const
{
    std::lock_guard lock(m_mutex);
    return m_repositoryID;
}

QString TSLGitRepository::activeWorktreeID() const
{
    std::lock_guard lock(m_mutex);
    return m_activeWorktreeID;
}

std::optional<TGIRepositoryDescriptor> TSLGitRepository::repositoryDescriptor() const
{
    std::lock_guard lock(m_mutex);
    return m_repositoryDescriptor;
}

QList<TGIWorktreeDescriptor> TSLGitRepository::worktreeDescriptors() const
{
    std::lock_guard lock(m_mutex);
    return m_worktreeDescriptors;
}

TSLGitRepository::State TSLGitRepository::stateForServiceState(qint64 serviceState)
{
    // Indexed by the service's number less one: 5 reads entry 4, CherryPick, and 7 to 9 give
    // Rebase. Zero and numbers above 11 fall outside the table and mean None.
    static constexpr State states[]
        = {Merge, Revert, Revert, CherryPick, CherryPick, Bisect, Rebase, Rebase, Rebase, Apply, Apply};
    return serviceState >= 1 && serviceState <= 11 ? states[serviceState - 1] : None;
}

TSLGitRepository::State TSLGitRepository::state()
{
    // Asks the service on each call and blocks, so None also stands for a request that got no
    // answer.
    const std::optional<QCborArray> reply = synchronousRequest(QStringLiteral("requestRepositoryStateWithReply:"));
    return reply ? stateForServiceState(reply->at(0).toInteger()) : None;
}

std::optional<TGIWorktreeDescriptor> TSLGitRepository::activeWorktreeDescriptor() const
{
    std::lock_guard lock(m_mutex);
    for (const TGIWorktreeDescriptor &worktree : m_worktreeDescriptors) {
        // An unset active ID matches no worktree, not even one whose own ID is empty; the first in
        // the list is used then.
        if (!m_activeWorktreeID.isEmpty() && worktree.worktreeID == m_activeWorktreeID)
            return worktree;
    }
    if (m_worktreeDescriptors.isEmpty())
        return std::nullopt;
    return m_worktreeDescriptors.constFirst();
}

bool TSLGitRepository::isActiveWorktreeDetachedHEAD() const
{
    const std::optional<TGIWorktreeDescriptor> active = activeWorktreeDescriptor();
    return active && active->detached;
}

QString TSLGitRepository::displayReferenceNameForUI(const QString &name) const
{
    if (name == QLatin1String("HEAD") && isActiveWorktreeDetachedHEAD())
        return QStringLiteral("Detached HEAD");
    return name;
}

// Recomputes the three locations from the worktree list and the descriptor, so it has to run after
// either changes. The lock is held throughout because main and active point into the list.
void TSLGitRepository::updateLocationPropertiesForActiveWorktree()
{
    std::lock_guard lock(m_mutex);
    const TGIWorktreeDescriptor *main = nullptr;
    const TGIWorktreeDescriptor *active = nullptr;
    for (const TGIWorktreeDescriptor &worktree : std::as_const(m_worktreeDescriptors)) {
        if (worktree.mainWorktree && !main)
            main = &worktree;
        if (!m_activeWorktreeID.isEmpty() && worktree.worktreeID == m_activeWorktreeID)
            active = &worktree;
    }
    if (!active && !m_worktreeDescriptors.isEmpty()) {
        active = &m_worktreeDescriptors.constFirst();
        // The fallback is written back, so that activeWorktreeID() names the worktree whose
        // locations are used.
        m_activeWorktreeID = active->worktreeID;
    }
    // Each location falls back to the main worktree by itself: an active worktree with a Git
    // directory but no working copy URL keeps its Git directory and takes only the main one's
    // working copy.
    m_workingCopyURL = active && !active->workingCopyURL.isEmpty() ? active->workingCopyURL
        : main                                                     ? main->workingCopyURL
                                                                   : QUrl();
    m_repositoryURL = active && !active->gitDirURL.isEmpty() ? active->gitDirURL : main ? main->gitDirURL : QUrl();
    m_commonURL = m_repositoryDescriptor ? m_repositoryDescriptor->commonURL : QUrl();
}

void TSLGitRepository::startGitIntegrationServiceForRepository()
{
    auto service = std::make_shared<TSLGitIntegrationService>();
    service->setDelegate(weak_from_this());
    // The reply holds, in order, success, the repository descriptor, the active worktree and the
    // list of worktrees. On failure nothing stored is changed and only the new connection is
    // closed.
    const std::optional<QCborArray> reply = service->callSynchronously(kOpenRepository, {QCborValue(gitURL())});
    if (!reply || !reply->at(0).toBool()) {
        service->close();
        return;
    }
    const std::optional<TGIRepositoryDescriptor> descriptor = TGIRepositoryDescriptor::fromCbor(reply->at(1).toMap());
    const std::optional<TGIWorktreeDescriptor> active = TGIWorktreeDescriptor::fromCbor(reply->at(2).toMap());
    QList<TGIWorktreeDescriptor> worktrees;
    for (const QCborValue &value : reply->at(3).toArray()) {
        if (std::optional<TGIWorktreeDescriptor> worktree = TGIWorktreeDescriptor::fromCbor(value.toMap()))
            worktrees.append(*worktree);
    }
    {
        std::lock_guard lock(m_mutex);
        m_repositoryDescriptor = descriptor;
        m_repositoryID = descriptor ? descriptor->repositoryID : QString();
        m_worktreeDescriptors = worktrees;
        m_activeWorktreeID = active ? active->worktreeID : QString();
    }
    updateLocationPropertiesForActiveWorktree();
    std::shared_ptr<TSLGitIntegrationService> previous;
    {
        std::lock_guard lock(m_mutex);
        // Stored last, so a thread that finds this connection open also finds the descriptor and
        // locations that came with it.
        previous = std::exchange(m_gitService, std::move(service));
    }
    // The closed connection this one replaces ends here, outside the lock: its
    // reply thread may be waiting for the lock to say that it closed, and the
    // end waits for that thread.
}

void TSLGitRepository::stopGitIntegrationService()
{
    std::shared_ptr<TSLGitIntegrationService> service;
    {
        std::lock_guard lock(m_mutex);
        // Taking the pointer out under the lock leaves the closing to one caller, and a close
        // report from this connection no longer matches m_gitService and is ignored.
        service.swap(m_gitService);
    }
    if (!service)
        return;
    service->call(QStringLiteral("closeRepository"), {}, nullptr);
    service->close();
}

std::shared_ptr<TSLGitRepositoryUserSettings> TSLGitRepository::userSettings()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_userSettings)
            return m_userSettings;
    }
    // Made without the lock: it asks the service for the remotes.
    auto made = std::make_shared<TSLGitRepositoryUserSettings>(*this);
    std::lock_guard lock(m_mutex);
    // Two threads may both arrive with a new object; the first one stored wins and the other is
    // dropped, so callers share the same settings.
    if (!m_userSettings)
        m_userSettings = std::move(made);
    return m_userSettings;
}

std::shared_ptr<TSLGitIntegrationService> TSLGitRepository::gitService() const
{
    std::lock_guard lock(m_mutex);
    return m_gitService;
}

bool TSLGitRepository::isConnected() const
{
    std::lock_guard lock(m_mutex);
    return m_gitService && m_gitService->isOpen();
}

void TSLGitRepository::gitIntegrationServiceDidCloseConnection(TSLGitIntegrationService *service)
{
    std::shared_ptr<TSLGitIntegrationService> closed;
    {
        std::lock_guard lock(m_mutex);
        // A late report from a connection already replaced must not remove its successor.
        if (m_gitService.get() != service)
            return;
        closed.swap(m_gitService);
    }
    // Told from the client's own thread: the client must outlive this call, so
    // it is let go on the facade's working queue.
    m_workingQueue->addOperationWithBlock([closed] {});
}

// Returns the open connection or opens a new one, blocking meanwhile. Threads that arrive during
// an opening wait on m_serviceStartMutex and then find the finished connection at the check, so it
// is opened once. That mutex is taken before m_mutex; the reverse order elsewhere could deadlock.
// When opening fails, the stored pointer is returned as it is, which may be null.
std::shared_ptr<TSLGitIntegrationService> TSLGitRepository::connectedService()
{
    // The repository's lock is not held while a new connection opens: the
    // opening waits for the service's answer, and the old connection's reply
    // thread may need the lock meanwhile to say that it closed.
    std::lock_guard starting(m_serviceStartMutex);
    {
        std::lock_guard lock(m_mutex);
        if (m_gitService && m_gitService->isOpen())
            return m_gitService;
    }
    startGitIntegrationServiceForRepository();
    std::lock_guard lock(m_mutex);
    return m_gitService;
}

std::optional<QCborArray> TSLGitRepository::synchronousRequest(const QString &operation, const QCborArray &arguments,
                                                               const TSLGitIntegrationService::Event &events)
{
    const std::shared_ptr<TSLGitIntegrationService> service = connectedService();
    if (!service) {
        qWarning().noquote() << QStringLiteral("error: no Git service connection for %1").arg(gitURL().toString());
        return std::nullopt;
    }
    return service->callSynchronously(operation, arguments, events);
}

void TSLGitRepository::request(const QString &operation, const QCborArray &arguments,
                               TSLGitIntegrationService::Reply completion, TSLGitIntegrationService::Event events)
{
    // Only wraps the two callbacks as readers, so that both asynchronous entries share one path.
    requestWithReaders(operation, arguments, TSLGitIntegrationService::replyReader(std::move(completion)),
                       TSLGitIntegrationService::eventReader(std::move(events)));
}

void TSLGitRepository::requestWithReaders(const QString &operation, const QCborArray &arguments,
                                          TSLGitIntegrationService::ReplyReader completion,
                                          TSLGitIntegrationService::EventReader events)
{
    // Although the answer comes through the completion, this call can block while a connection is
    // opened. Without one, the warning is written and the completion is not called.
    if (const std::shared_ptr<TSLGitIntegrationService> service = connectedService())
        service->callWithReaders(operation, arguments, std::move(completion), std::move(events));
    else
        qWarning().noquote() << QStringLiteral("error: no Git service connection for %1").arg(gitURL().toString());
}
