/*
 * Keeps the recently used Git working copies, newest first, in memory and in the user defaults.
 * The constructor loads and prunes the stored list. Adding, removing and clearing pass a new list
 * to setRecentRepositoryURLs, which swaps it under the mutex and signals the change, and then
 * write it out. recentRepositories turns the URLs into repository objects through the shared
 * cache, and installAsGitClientRecents offers both adding and reading to TSLRecentGitRepositories.
 */
#include "TSLRecentGitRepositoryManager.h"

#include "PLUserDefaults.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLRecentGitRepositories.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>
#include <QWidget>

TSLRecentGitRepositoryManager &TSLRecentGitRepositoryManager::sharedManager()
{
    // Never deleted, so it stays usable while other statics are destroyed at exit. The object
    // belongs to the thread that makes the first call.
    static auto *manager = new TSLRecentGitRepositoryManager;
    return *manager;
}

void TSLRecentGitRepositoryManager::installAsGitClientRecents()
{
    TSLRecentGitRepositoryManager &manager = sharedManager();
    TSLRecentGitRepositories::install(
        [&manager](const std::shared_ptr<TSLGitRepository> &repository) {
            // Runs at once on the manager's own thread and is queued from any other, because
            // addToRecents reads the list without the lock. The captured pointer keeps the
            // repository alive until then.
            QMetaObject::invokeMethod(&manager, [&manager, repository] { manager.addToRecents(repository); });
        },
        [&manager] { return manager.recentRepositories(); });
}

QList<QUrl> TSLRecentGitRepositoryManager::recentRepositoryURLs() const
{
    // Returns a copy, so a caller can walk it while the list is being replaced.
    std::lock_guard lock(m_mutex);
    return m_recentRepositoryURLs;
}

TSLRecentGitRepositoryManager::TSLRecentGitRepositoryManager(QObject *parent)
    : QObject(parent)
{
    loadRecentRepositoryURLs();
}

QUrl TSLRecentGitRepositoryManager::standardizedURL(const QUrl &url)
{
    // Gives one spelling per folder, so URLs can be compared directly: "/work/x/../app" and
    // "/work/app/" both become "/work/app/". Anything but a local file gives an empty URL, which
    // callers treat as unusable.
    if (!url.isLocalFile())
        return {};
    QString path = QDir::cleanPath(url.toLocalFile());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QUrl::fromLocalFile(path);
}

static std::shared_ptr<TSLGitRepository> recentRepositoryAtURL(const QUrl &url)
{
    return TSLGitRepositoryCache::sharedCache().repositoryForURL(url, false, false);
}

// The repository ID, else the common Git folder, else the Git folder.
static QString recentRepositoryIdentity(const TSLGitRepository &repository)
{
    if (!repository.repositoryID().isEmpty())
        return repository.repositoryID();
    const QUrl common = TSLRecentGitRepositoryManager::standardizedURL(repository.commonURL());
    if (!common.isEmpty())
        return common.toLocalFile();
    return TSLRecentGitRepositoryManager::standardizedURL(repository.repositoryURL()).toLocalFile();
}

void TSLRecentGitRepositoryManager::loadRecentRepositoryURLs()
{
    // A list of one is read back from the settings file as a plain string.
    const QStringList stored = PLUserDefaults::standardUserDefaults().stringArrayForKey(RecentGitWorkingTreeURLsKey);
    QList<QUrl> kept;
    QSet<QUrl> seen;
    for (const QString &value : stored) {
        const QUrl url = standardizedURL(QUrl(value));
        // The first of two equal entries stays, which preserves the newest-first order.
        if (url.isEmpty() || seen.contains(url) || !QFileInfo::exists(url.toLocalFile()))
            continue;
        seen.insert(url);
        kept.append(url);
    }
    // Written back only if entries were lost, for example three stored and two kept.
    const bool dropped = kept.size() != stored.size();
    setRecentRepositoryURLs(kept);
    if (dropped)
        storeRecentRepositoryURLs();
}

void TSLRecentGitRepositoryManager::storeRecentRepositoryURLs() const
{
    QStringList strings;
    // Takes the list from memory, so a new one has to be set before this is called.
    for (const QUrl &url : recentRepositoryURLs())
        strings.append(url.toString(QUrl::FullyEncoded));
    PLUserDefaults::standardUserDefaults().setObject(strings, RecentGitWorkingTreeURLsKey);
}

void TSLRecentGitRepositoryManager::setRecentRepositoryURLs(const QList<QUrl> &urls)
{
    {
        std::lock_guard lock(m_mutex);
        m_recentRepositoryURLs = urls;
    }
    // Emitted after the lock is released, since a slot that reads the list takes the same mutex.
    emit recentRepositoriesChanged();
}

qint64 TSLRecentGitRepositoryManager::recentRepositoryCap()
{
    const qint64 maximum = TSLRecentDocumentsManager::maximumRecentDocumentCount();
    // Without the fallback, a maximum of 0 would make addToRecents cut the list to nothing.
    return maximum == 0 ? DefaultRecentRepositoryCount : maximum;
}

QList<std::shared_ptr<TSLGitRepository>> TSLRecentGitRepositoryManager::recentRepositories() const
{
    QList<std::shared_ptr<TSLGitRepository>> repositories;
    QSet<QUrl> walked;
    QSet<QString> identities;
    for (const QUrl &listed : recentRepositoryURLs()) {
        const QUrl url = standardizedURL(listed);
        if (url.isEmpty() || walked.contains(url))
            continue;
        walked.insert(url);
        std::shared_ptr<TSLGitRepository> repository = recentRepositoryAtURL(url);
        // A repository that cannot be looked up is left out of the result but stays in the stored
        // list.
        if (!repository)
            continue;
        const QString identity = recentRepositoryIdentity(*repository);
        // Of several URLs with one identity the most recent wins. Without an identity there is
        // nothing to compare, so the repository is kept.
        if (!identity.isEmpty()) {
            if (identities.contains(identity))
                continue;
            identities.insert(identity);
        }
        repositories.append(std::move(repository));
    }
    return repositories;
}

// The working copy of the repository's active worktree.
static QUrl recentWorkingCopyURLToAdd(const TSLGitRepository &repository)
{
    // This URL stands if there is no active worktree, no descriptor matches it, or the match has
    // no URL.
    QUrl url = repository.workingCopyURL();
    const QString active = repository.activeWorktreeID();
    if (active.isEmpty())
        return url;
    for (const TGIWorktreeDescriptor &descriptor : repository.worktreeDescriptors()) {
        if (descriptor.worktreeID == active) {
            if (!descriptor.workingCopyURL.isEmpty())
                url = descriptor.workingCopyURL;
            break;
        }
    }
    return url;
}

void TSLRecentGitRepositoryManager::addToRecents(const std::shared_ptr<TSLGitRepository> &repository)
{
    if (!repository)
        return;
    const QUrl url = standardizedURL(recentWorkingCopyURLToAdd(*repository));
    // Already at the top: no signal and no write.
    if (url.isEmpty() || (!m_recentRepositoryURLs.isEmpty() && m_recentRepositoryURLs.first() == url))
        return;
    QList<QUrl> urls = m_recentRepositoryURLs;
    // Removing before prepending moves a known URL up: adding A to B, A gives A, B.
    urls.removeAll(url);
    const QString repositoryID = repository->repositoryID();
    if (!repositoryID.isEmpty()) {
        // The other worktrees of the same repository give way.
        urls.removeIf([&repositoryID](const QUrl &listed) {
            const std::shared_ptr<TSLGitRepository> other = recentRepositoryAtURL(listed);
            return other && other->repositoryID() == repositoryID;
        });
    }
    urls.prepend(url);
    const qint64 cap = recentRepositoryCap();
    // Trimmed after the prepend, so the oldest entries drop off and not the new one.
    if (urls.size() > cap)
        urls.resize(cap);
    setRecentRepositoryURLs(urls);
    storeRecentRepositoryURLs();
}

void TSLRecentGitRepositoryManager::removeFromRecents(const std::shared_ptr<TSLGitRepository> &repository)
{
    if (!repository)
        return;
    QList<QUrl> urls = m_recentRepositoryURLs;
    urls.removeAll(standardizedURL(repository->workingCopyURL()));
    setRecentRepositoryURLs(urls);
    storeRecentRepositoryURLs();
}

void TSLRecentGitRepositoryManager::clearRecentRepositories()
{
    setRecentRepositoryURLs({});
    storeRecentRepositoryURLs();
}

void TSLRecentGitRepositoryManager::addRecentRepository(QObject *sender)
{
    auto *senderView = qobject_cast<QWidget *>(sender);
    // A sender that is not a widget leaves the panel without a parent and not window modal. open()
    // returns at once; the choice arrives through accepted.
    auto *panel = new QFileDialog(senderView ? senderView->window() : nullptr);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setLabelText(QFileDialog::Accept, AddPanelPrompt);
    panel->setWindowTitle(AddPanelMessage);
    if (senderView)
        panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::accepted, this, [this, panel] {
        const QList<QUrl> chosen = panel->selectedUrls();
        QWidget *parent = panel->parentWidget();
        // Hidden before adding, so an alert about a folder without a repository does not share the
        // screen with the panel.
        panel->hide();
        if (!chosen.isEmpty())
            addRecentRepositoryAtURL(chosen.first(), parent);
    });
    panel->open();
}

bool TSLRecentGitRepositoryManager::addRecentRepositoryAtURL(const QUrl &url, QWidget *alertParent)
{
    // Adding goes through the cache, which records the enclosing working copy.
    if (TSLGitRepositoryCache::sharedCache().repositoryForURL(url, true, false))
        return true;
    auto *alert
        = new QMessageBox(QMessageBox::Warning, QString(), NoRepositoryAddedTitle, QMessageBox::Ok, alertParent);
    alert->setInformativeText(NoRepositoryAddedText);
    alert->setObjectName(QStringLiteral("TSLNoRepositoryAddedAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::ApplicationModal);
    // Does not wait, so false is returned while the alert is still showing.
    alert->open();
    return false;
}
