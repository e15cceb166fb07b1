/*
 * Keeps the set of live resources, finds or makes them by URL, and turns file change events into
 * renamed, dirty and deleted marks. A URL passes through lookupOrCreate, which answers a known
 * resource or makes one; addResource then records it, indexes it by data URL and starts watching
 * its file. A change event carries a token that leads back to the resource, either directly or
 * through a recorded symbolic link. Ownership is kept apart from membership: a resource that was
 * made but not registered still stays in the set until it is unregistered or removed. Raw resource
 * pointers serve as keys throughout, so the shared pointers in the set must outlive the index and
 * watch entries that use them.
 */
#include "TSResourceManager.h"

#include "NSURLGRNLAdditions.h"
#include "PLFileBookmark.h"
#include "PLUserDefaults.h"
#include "TSCLIFileName.h"
#include "TSCoreAdditions.h"
#include "TSDynamicFileResource.h"
#include "TSFileHashCache.h"
#include "TSFileStatusQueue.h"
#include "TSFileSystemItemNotificationCenter.h"
#include "TSFileSystemItemRep.h"
#include "TSGitResource.h"
#include "TSResolvedSymlink.h"
#include "TSTemporaryResource.h"
#include "VLMainThread.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TSResourceManager &TSResourceManager::sharedManager()
{
    // The instance is not deleted, so no teardown runs at exit, when the Qt application may
    // already be gone. It belongs to the thread of the first call, and queued slots run there.
    static TSResourceManager *manager = new TSResourceManager;
    return *manager;
}

TSResourceManager::TSResourceManager()
{
    connect(&TSFileStatusQueue::sharedQueue(), &TSFileStatusQueue::fileStatusChanged, this,
            &TSResourceManager::fileStatusQueueNotification);
    // The folder scan posts from its own threads; the record is made on the main thread.
    connect(
        &TSFileSystemItemRep::fileSystemItemNotificationCenter(),
        &TSFileSystemItemNotificationCenter::notificationPosted, this,
        [this](const QString &name, const std::shared_ptr<TSFileSystemItemRep> &, const QVariantMap &userInfo) {
            // The notification center also posts other names, so everything but a resolved link is
            // dropped here. Because the connection is queued, the record is made some time after
            // the scan met the link.
            if (name != TSFileSystemItemDidResolveSymbolicLink)
                return;
            addResolvedSymlink(userInfo.value(TSFileSystemItemBaseURLKey).toUrl(),
                               userInfo.value(TSFileSystemItemOriginalURLKey).toUrl(),
                               userInfo.value(TSFileSystemItemResolvedURLKey).toUrl(),
                               userInfo.value(TSFileSystemItemIsDirectoryKey).toBool());
        },
        Qt::QueuedConnection);
    // The present values are stored before the signal is connected, so that userDefaultChanged has
    // an old value to compare with. The keys of this map also decide which defaults are reacted to
    // at all.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    for (const QString &key : {TSFolderScopeHashLargeFileLimitKey, TSFileSystemItemRepScanIgnoredFileNamesKey,
                               TSFileSystemItemRepScanHiddenFilesKey})
        m_observedDefaults.insert(key, defaults.objectForKey(key));
    connect(&defaults, &PLUserDefaults::valueChanged, this, &TSResourceManager::userDefaultChanged);
    m_delayedResetTimer.setSingleShot(true);
    m_delayedResetTimer.setInterval(DelayedResetMilliseconds);
    connect(&m_delayedResetTimer, &QTimer::timeout, this, &TSResourceManager::resetFileRepCache);
}

TSResourceManager::~TSResourceManager() = default;

// Validation

static PLError errorWithURL(const PLError &error, const QUrl &url)
{
    // The user info is extended rather than replaced, so details already in the error survive
    // along with its domain and code.
    QVariantMap userInfo = error.userInfo();
    userInfo.insert(TSResourceManager::NSURLErrorKey, url);
    return PLError(error.domain(), error.code(), userInfo);
}

bool TSResourceManager::validateURLForResourceCreation(const QUrl &url, bool allowURLsInTrash, PLError *error)
{
    PLError failure;
    // QFileInfo::exists follows symbolic links, so a link whose target is gone fails like a file
    // that is not there. A URL that is not local and one in a forbidden Trash get the same code,
    // so callers cannot tell these cases apart by it.
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        failure = PLError(PLError::CocoaDomain, FileReadNoSuchFileErrorCode);
    else if (!allowURLsInTrash && grnl_urlIsInTrashFolder(url))
        failure = PLError(PLError::CocoaDomain, FileReadNoSuchFileErrorCode);
    if (failure.isNull())
        return true;
    if (error)
        *error = errorWithURL(failure, url);
    return false;
}

// A nullopt list counts as empty: it stays nullopt and the result is true. With three URLs of
// which the second does not exist, the list shrinks to two, the error is that of the second, and
// the result is false although usable URLs remain.
bool TSResourceManager::validateURLsForResourceCreation(std::optional<QList<QUrl>> *urls, bool allowURLsInTrash,
                                                        PLError *error)
{
    if (!urls)
        return true;
    // This is a copy because *urls is overwritten below, while the result still needs the count of
    // the URLs given.
    const QList<QUrl> given = urls->value_or(QList<QUrl>());
    QList<QUrl> valid;
    PLError firstError;
    for (const QUrl &url : given) {
        PLError urlError;
        if (validateURLForResourceCreation(url, allowURLsInTrash, &urlError))
            valid.append(url);
        else if (firstError.isNull())
            firstError = urlError;
    }
    *urls = valid.isEmpty() ? std::nullopt : std::optional<QList<QUrl>>(valid);
    if (!firstError.isNull() && error)
        *error = firstError;
    return given.isEmpty() || valid.size() == given.size();
}

bool TSResourceManager::validateAndReorderURLsForResourceCreation(std::optional<QList<QUrl>> *urls,
                                                                  bool allowURLsInTrash, PLError *error)
{
    bool result = validateURLsForResourceCreation(urls, allowURLsInTrash, error);
    // The list form leaves nullopt when nothing is valid, and its result then stands;
    // dereferencing the list below depends on this check.
    if (!urls || !*urls)
        return result;
    struct DatedURL
    {
        QUrl url;
        QDateTime date;
    };
    std::vector<DatedURL> dated;
    for (const QUrl &url : **urls) {
        const QFileInfo info(url.toLocalFile());
        const QDateTime date = info.lastModified();
        if (!date.isValid()) {
            result = false;
            // An error from the first step is kept. A caller must pass in a null error, or a date
            // failure is not written to it.
            if (error && error->isNull())
                *error = errorWithURL(PLError(PLError::CocoaDomain, FileReadNoSuchFileErrorCode), url);
            continue;
        }
        dated.push_back({url, date});
    }
    // The sort is stable, so two files with the same date and the same name, such as a/x.txt and
    // b/x.txt, keep the order in which they were given.
    std::stable_sort(dated.begin(), dated.end(), [](const DatedURL &a, const DatedURL &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return grnl_lastPathComponent(a.url) < grnl_lastPathComponent(b.url);
    });
    QList<QUrl> ordered;
    for (const DatedURL &entry : dated)
        ordered.append(entry.url);
    *urls = ordered;
    return result;
}

// There are two degrees of strictness: a record that does not resolve is only left out, but one
// resolved URL that fails validation rejects the whole list. An empty list gives false without an
// error, unlike the URL form, which accepts it.
bool TSResourceManager::validateSecurityScopedBookmarksForResourceCreation(std::optional<QList<QByteArray>> *bookmarks,
                                                                           bool allowURLsInTrash, PLError *error)
{
    if (!bookmarks)
        return true;
    // Each URL stays paired with its record, since the caller gets records back while validation
    // works on URLs.
    QList<std::pair<QUrl, QByteArray>> resolved;
    PLError resolutionError;
    for (const QByteArray &bookmark : bookmarks->value_or(QList<QByteArray>())) {
        PLError failure;
        const QString path = PLFileBookmark::resolveData(bookmark, &failure);
        if (!path.isEmpty())
            resolved.append({QUrl::fromLocalFile(path), bookmark});
        else if (resolutionError.isNull())
            resolutionError = failure;
    }
    if (resolved.isEmpty()) {
        *bookmarks = std::nullopt;
        if (error && !resolutionError.isNull())
            *error = resolutionError;
        return false;
    }
    QList<QUrl> urls;
    for (const auto &[url, bookmark] : resolved)
        urls.append(url);
    std::optional<QList<QUrl>> valid = urls;
    PLError validationError;
    const bool allValid = validateURLsForResourceCreation(&valid, allowURLsInTrash, &validationError);
    if (!allValid || !valid) {
        *bookmarks = std::nullopt;
        if (error)
            *error = validationError.isNull() ? resolutionError : validationError;
        return false;
    }
    QList<QByteArray> kept;
    for (const auto &[url, bookmark] : resolved) {
        if (valid->contains(url))
            kept.append(bookmark);
    }
    *bookmarks = kept;
    // A true result can come with an error. If one of three records does not resolve and the other
    // two are valid, the list holds two records, the result is true and the error tells why the
    // third was left out.
    if (error && !resolutionError.isNull())
        *error = resolutionError;
    return true;
}

// Lookup and creation

QList<std::shared_ptr<TSResource>>
TSResourceManager::lookupOrCreateResourcesForSecurityScopedBookmarks(const QList<QByteArray> &bookmarks)
{
    QList<QUrl> urls;
    for (const QByteArray &bookmark : bookmarks) {
        const QString path = PLFileBookmark::resolveData(bookmark);
        if (!path.isEmpty())
            urls.append(QUrl::fromLocalFile(path));
    }
    // Passing false asks for plain resources even for files in temporary locations; the overload
    // without the flag would choose by location.
    return lookupOrCreateResourcesForURLs(urls, false, TSOrigin::OpenRecent);
}

// Only ResourceClass::Resource heeds exactMatch. A dynamic file resource is refused as a Resource
// with an exact match and accepted without one, while the other three classes accept whatever
// their cast accepts. A Git resource is not counted as temporary, whatever that cast says.
static bool isOfClass(const TSResource *resource, TSResourceManager::ResourceClass resourceClass, bool exactMatch)
{
    using Class = TSResourceManager::ResourceClass;
    const bool git = dynamic_cast<const TSGitResource *>(resource);
    const bool dynamicFile = dynamic_cast<const TSDynamicFileResource *>(resource);
    const bool temporary = !git && dynamic_cast<const TSTemporaryResource *>(resource);
    switch (resourceClass) {
    case Class::Resource:
        return !exactMatch || (!git && !dynamicFile && !temporary);
    case Class::TemporaryResource:
        return temporary;
    case Class::DynamicFileResource:
        return dynamicFile;
    case Class::GitResource:
        return git;
    }
    return false;
}

std::shared_ptr<TSResource> TSResourceManager::lookupResourceForURL(const QUrl &url, ResourceClass resourceClass,
                                                                    bool exactMatch) const
{
    // The index is keyed by whole URLs, so the path is normalised first: /a/b/../c/ is looked up
    // as /a/c.
    const QUrl wanted = url.isLocalFile() ? QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile())) : url;
    // An unknown URL gives an empty list. Within one URL the candidates stand in the order they
    // were added, so the earliest one of the right class wins.
    for (TSResource *candidate : m_resourcesByDataURL.value(wanted)) {
        if (isOfClass(candidate, resourceClass, exactMatch))
            return m_knownResources.value(candidate).resource;
    }
    return nullptr;
}

std::shared_ptr<TSResource> TSResourceManager::lookupOrCreate(const QUrl &url, ResourceClass resourceClass,
                                                              TSOriginValue origin, PLError *firstError)
{
    // A symbolic link's resource is found by its target, as it reads it
    // (the link that stands for a name Qt cannot reach is the resource's own).
    const QFileInfo link(url.toLocalFile());
    const QUrl target = url.isLocalFile() && link.isSymLink() && !TSCLIFileName::isAlias(link.filePath())
        ? QUrl::fromLocalFile(link.canonicalFilePath())
        : url;
    // The match is exact, so a Git or dynamic file resource on the same URL is not reused, and one
    // file can have a plain and a temporary resource side by side.
    if (std::shared_ptr<TSResource> existing = lookupResourceForURL(target, resourceClass, true))
        return existing;
    // Creation gets the URL as given, not the link's target; the target served only for the
    // lookup. This path reports no error, so a failed plain resource shows only as null.
    if (resourceClass != ResourceClass::TemporaryResource)
        return createStaticFileResourceWithURL(url, origin);
    PLError error;
    std::shared_ptr<TSResource> made = createTemporaryFileResourceWithURL(url, origin, QString(), &error);
    // Only the first failure is kept across a whole list of URLs, which needs firstError to be
    // null when the caller passes it in.
    if (!made && firstError && firstError->isNull())
        *firstError = error;
    return made;
}

// A URL without a resource leaves no gap, so the result can be shorter than the input and
// positions in the two lists need not match.
QList<std::shared_ptr<TSResource>> TSResourceManager::lookupOrCreateResourcesForURLs(const QList<QUrl> &urls,
                                                                                     bool makeTemporary,
                                                                                     TSOriginValue origin,
                                                                                     PLError *firstError)
{
    QList<std::shared_ptr<TSResource>> made;
    for (const QUrl &url : urls) {
        if (std::shared_ptr<TSResource> resource = lookupOrCreate(
                url, makeTemporary ? ResourceClass::TemporaryResource : ResourceClass::Resource, origin, firstError))
            made.append(resource);
    }
    return made;
}

QList<std::shared_ptr<TSResource>>
TSResourceManager::lookupOrCreateResourcesForURLs(const QList<QUrl> &urls, TSOriginValue origin, PLError *firstError)
{
    QList<std::shared_ptr<TSResource>> made;
    for (const QUrl &url : urls) {
        // The class is chosen for each URL on its own, so one call can return both temporary and
        // plain resources.
        const ResourceClass resourceClass
            = grnl_pathIsTemporary(url) ? ResourceClass::TemporaryResource : ResourceClass::Resource;
        if (std::shared_ptr<TSResource> resource = lookupOrCreate(url, resourceClass, origin, firstError))
            made.append(resource);
    }
    return made;
}

// No lookup is made here, so a caller that wants one resource for each file must go through the
// lookupOrCreate methods. A null from the factory is passed on and nothing is added.
std::shared_ptr<TSResource> TSResourceManager::createStaticFileResourceWithURL(const QUrl &url, TSOriginValue origin,
                                                                               const QString &displayNameValue)
{
    std::shared_ptr<TSResource> resource = TSResource::resourceWithURL(url, origin, displayNameValue);
    if (resource)
        addResource(resource);
    return resource;
}

std::shared_ptr<TSResource> TSResourceManager::createTemporaryFileResourceWithURL(const QUrl &url, TSOriginValue origin,
                                                                                  const QString &displayNameValue,
                                                                                  PLError *error,
                                                                                  TSTemporaryResource::Folder folder)
{
    std::shared_ptr<TSResource> resource
        = TSTemporaryResource::temporaryResourceWithURL(url, origin, displayNameValue, error, folder);
    if (resource)
        addResource(resource);
    return resource;
}

// lookupOrCreate does not come here, so a dynamic file resource exists only where a caller asks
// for one explicitly.
std::shared_ptr<TSResource> TSResourceManager::createDynamicFileResourceWithURL(const QUrl &url, TSOriginValue origin,
                                                                                const QString &displayNameValue)
{
    std::shared_ptr<TSResource> resource = TSDynamicFileResource::dynamicResourceWithURL(url, origin, displayNameValue);
    if (resource)
        addResource(resource);
    return resource;
}

// Owners

void TSResourceManager::registerResource(const std::shared_ptr<TSResource> &resource, TSResourceOwner owner)
{
    if (!resource)
        return;
    // Owners form a set, not a count: registering the same owner twice leaves one entry, and a
    // single unregister call undoes both. For a resource already in the set, the addResource call
    // below does nothing.
    m_resourceOwnerMap[resource.get()].insert(owner);
    addResource(resource);
}

void TSResourceManager::registerResources(const QList<std::shared_ptr<TSResource>> &resources, TSResourceOwner owner)
{
    for (const std::shared_ptr<TSResource> &resource : resources)
        registerResource(resource, owner);
}

void TSResourceManager::unregisterResource(const std::shared_ptr<TSResource> &resource, TSResourceOwner owner)
{
    if (!resource)
        return;
    // Keep the resource alive until its removal is complete.
    const std::shared_ptr<TSResource> held = resource;
    // With other owners left, the resource stays. A resource without an owner entry, made but
    // never registered, falls through and is removed, whichever owner is passed.
    const auto it = m_resourceOwnerMap.find(resource.get());
    if (it != m_resourceOwnerMap.end()) {
        it->remove(owner);
        if (!it->isEmpty())
            return;
    }
    // A Git resource is an owner of its parent, so its end must release that hold, which may in
    // turn remove the parent. The owner is compared as an address, so the parent must have been
    // registered under this same TSGitResource pointer.
    if (auto *git = dynamic_cast<TSGitResource *>(resource.get())) {
        if (std::shared_ptr<TSResource> parent = git->parentResource())
            unregisterResource(parent, git);
    }
    m_resourceOwnerMap.remove(resource.get());
    removeResource(resource);
}

void TSResourceManager::unregisterResources(const QList<std::shared_ptr<TSResource>> &resources, TSResourceOwner owner)
{
    for (const std::shared_ptr<TSResource> &resource : resources)
        unregisterResource(resource, owner);
}

QSet<TSResourceOwner> TSResourceManager::ownersOfResource(const std::shared_ptr<TSResource> &resource) const
{
    return m_resourceOwnerMap.value(resource.get());
}

// The set

QList<std::shared_ptr<TSResource>> TSResourceManager::resources() const
{
    // The list is an implicitly shared copy, so a caller can walk it while resources are added or
    // removed.
    return m_resources;
}

bool TSResourceManager::containsResource(const TSResource *resource) const
{
    return m_knownResources.contains(resource);
}

std::shared_ptr<TSResource> TSResourceManager::sharedResource(TSResource *resource) const
{
    // The pointer is only compared, not dereferenced, so one that is no longer known gives null.
    return m_knownResources.value(resource).resource;
}

void TSResourceManager::addResource(const std::shared_ptr<TSResource> &resource)
{
    // Adding a known resource again must do nothing, or it would be indexed, connected and watched
    // twice.
    if (!resource || containsResource(resource.get()))
        return;
    m_resources.append(resource);
    TSResource *added = resource.get();
    // The record has to exist before indexResource runs, which reads the order number from it and
    // fills in the empty URL.
    m_knownResources.insert(added, {resource, m_nextResourceOrder++, QUrl()});
    indexResource(added);
    // The lambda holds a raw pointer, because a shared one would keep the resource alive through
    // its own connection. removeResource disconnects it before the set lets go. On a change, the
    // old index entry must go before the new one is made.
    connect(added, &TSResource::dataURLChanged, this, [this, added] {
        unindexResource(added);
        indexResource(added);
    });
    startObservingResource(resource);
}

void TSResourceManager::indexResource(TSResource *resource)
{
    KnownResource &known = m_knownResources[resource];
    known.indexedURL = resource->dataURL();
    QList<TSResource *> &sameURL = m_resourcesByDataURL[known.indexedURL];
    // A resource whose URL changes returns to its place by age instead of going to the end.
    // Joining others of order 0, 3 and 7, one of order 5 is inserted before 7.
    const auto place = std::find_if(sameURL.begin(), sameURL.end(), [this, &known](const TSResource *other) {
        return m_knownResources.value(other).order > known.order;
    });
    sameURL.insert(place, resource);
}

void TSResourceManager::unindexResource(TSResource *resource)
{
    const auto known = m_knownResources.constFind(resource);
    if (known == m_knownResources.cend())
        return;
    // The search uses the URL stored at indexing time, since dataURL() already gives the new one
    // when this runs for a URL change.
    const auto sameURL = m_resourcesByDataURL.find(known->indexedURL);
    if (sameURL == m_resourcesByDataURL.end())
        return;
    sameURL->removeOne(resource);
    // Emptied lists are dropped, so that the index does not gather URLs that no resource has any
    // more.
    if (sameURL->isEmpty())
        m_resourcesByDataURL.erase(sameURL);
}

void TSResourceManager::addResources(const QList<std::shared_ptr<TSResource>> &resources)
{
    for (const std::shared_ptr<TSResource> &resource : resources)
        addResource(resource);
}

void TSResourceManager::removeResource(const std::shared_ptr<TSResource> &resource)
{
    if (!resource)
        return;
    // The argument may refer to the last shared pointer elsewhere, so this one keeps the object
    // alive to the end. Owners are not consulted here: a direct call takes the resource out of the
    // set even while some are registered.
    const std::shared_ptr<TSResource> held = resource;
    const QUrl dataURL = resource->dataURL();
    TSFileSystemItemRep::clearCacheForFileRepsWithRootObjectURL(dataURL);
    if (resource->isDirectory()) {
        QList<QUrl> inside;
        // Other resources below the folder are still in use, so their URLs are handed to the hash
        // cache with the call. Removing /a while /a/b.txt is also a resource passes that one URL.
        for (const std::shared_ptr<TSResource> &other : m_resources) {
            if (other != resource && isParentDirectoryOf(dataURL, other->dataURL()))
                inside.append(other->dataURL());
        }
        if (inside.isEmpty())
            TSFileHashCache::sharedCache().invalidateContentHashForFileURL(dataURL, true);
        else
            TSFileHashCache::sharedCache().invalidateContentHashForFileURL(dataURL, inside);
    } else {
        TSFileHashCache::sharedCache().invalidateContentHashForFileURL(dataURL, false);
    }
    stopObservingResource(resource);
    disconnect(resource.get(), &TSResource::dataURLChanged, this, nullptr);
    // This must come before the record is removed from m_knownResources, as the record holds the
    // URL under which the resource is indexed.
    unindexResource(resource.get());
    m_knownResources.remove(resource.get());
    m_resources.removeIf([&resource](const std::shared_ptr<TSResource> &known) { return known == resource; });
}

void TSResourceManager::removeResources(const QList<std::shared_ptr<TSResource>> &resources)
{
    for (const std::shared_ptr<TSResource> &resource : resources)
        removeResource(resource);
}

// Watching

void TSResourceManager::startObservingResource(const std::shared_ptr<TSResource> &resource)
{
    // A resource without a file path is not watched. It then has no token, and the methods that
    // start from its token do nothing for it.
    const QString path = resource->_dataFilePath();
    if (path.isEmpty())
        return;
    const bool isDirectory = resource->isDirectory();
    // The application's own saves of a file are not news; inside a folder they are.
    std::shared_ptr<TSFileStatusID> token
        = TSFileStatusQueue::sharedQueue().addPathToQueue(path, !isDirectory, isDirectory);
    if (token)
        m_tokenResourceMap.append({token, resource.get()});
}

void TSResourceManager::stopObservingResource(const std::shared_ptr<TSResource> &resource)
{
    // An unwatched resource has no token, so calling this twice does no more than calling it once.
    // The queue is told first, then the pair is dropped.
    std::shared_ptr<TSFileStatusID> token = tokenForResource(resource.get());
    if (!token)
        return;
    TSFileStatusQueue::sharedQueue().removeItemFromQueueForID(token);
    m_tokenResourceMap.removeIf([resource](const auto &entry) { return entry.second == resource.get(); });
}

std::shared_ptr<TSFileStatusID> TSResourceManager::tokenForResource(const TSResource *resource) const
{
    for (const auto &[token, known] : m_tokenResourceMap) {
        if (known == resource)
            return token;
    }
    return nullptr;
}

std::shared_ptr<TSResource> TSResourceManager::resourceForToken(const std::shared_ptr<TSFileStatusID> &token) const
{
    for (const auto &[known, resource] : m_tokenResourceMap) {
        // Tokens are compared by TSFileStatusIDEqual, not by pointer, so an event may carry a
        // different object for the same watch.
        if (TSFileStatusIDEqual(known, token))
            return sharedResource(resource);
    }
    return nullptr;
}

std::shared_ptr<TSResource>
TSResourceManager::resourceForTokenAlsoResolvingSymlinks(const std::shared_ptr<TSFileStatusID> &token)
{
    // The direct match goes first because the way through symbolic links also invalidates caches,
    // which an event on the resource's own path must not set off here.
    if (std::shared_ptr<TSResource> resource = resourceForToken(token))
        return resource;
    return resourceForResolvedSymlinkToken(token);
}

void TSResourceManager::fileStatusQueueNotification(const std::shared_ptr<TSFileStatusID> &token, int changeType,
                                                    bool isSubdirectoryEvent)
{
    // An event below a watched folder says nothing about the folder's own path, so whatever its
    // type it only makes the folder dirty. Deleting a file inside marks the folder dirty; deleting
    // the folder itself marks it deleted. Other change types are ignored.
    if (changeType == TSFileStatusQueue::Rename && !isSubdirectoryEvent)
        markResourceForTokenAsRenamed(token);
    else if (isSubdirectoryEvent || changeType == TSFileStatusQueue::Modify)
        markResourceForTokenAsDirty(token);
    else if (changeType == TSFileStatusQueue::Delete)
        markResourceForTokenAsDeleted(token);
}

void TSResourceManager::markResourceForTokenAsRenamed(const std::shared_ptr<TSFileStatusID> &token)
{
    // Links are left out of this lookup and of the one for deletion: when a link's target moves or
    // goes, the resource holding the link has not itself moved or gone.
    std::shared_ptr<TSResource> resource = resourceForToken(token);
    if (!resource)
        return;
    resource->setMarkAsRenamed(true);
    resource->scheduleUpdate();
}

void TSResourceManager::markResourceForTokenAsDeleted(const std::shared_ptr<TSFileStatusID> &token)
{
    std::shared_ptr<TSResource> resource = resourceForToken(token);
    if (!resource)
        return;
    // A deletion overrides the marks set before it. A later modify event can still turn it back
    // into a dirty mark until the update has run.
    resource->setMarkAsDeleted(true);
    resource->setMarkAsDirty(false);
    resource->setMarkAsRenamed(false);
    resource->scheduleUpdate();
}

void TSResourceManager::markResourceForTokenAsDirty(const std::shared_ptr<TSFileStatusID> &token)
{
    std::shared_ptr<TSResource> resource = resourceForTokenAlsoResolvingSymlinks(token);
    // Changes to a single temporary file are ignored, while a temporary folder is still followed.
    if (!resource || (!resource->isDirectory() && resource->isTemporaryResource()))
        return;
    // With an update already pending, the change joins it instead of being posted at once. A file
    // replaced on disk may give a delete and then a modify: the second event clears the deleted
    // mark and sets the dirty one, so the resource is not taken for gone.
    const bool markPending = resource->markAsRenamed() || resource->markAsDirty() || resource->markAsDeleted();
    if (markPending) {
        resource->setMarkAsDirty(true);
        resource->setMarkAsDeleted(false);
        resource->scheduleUpdate();
        return;
    }
    // The file has evidently come back, so the flag is cleared before the signal, and slots see
    // the resource as present.
    if (resource->isDeleted())
        resource->setDeleted(false);
    postResourceDidBecomeDirty(resource);
}

void TSResourceManager::pathUpdateFinishedForResource(TSResource *resource, bool pathChanged, bool shouldDirtyResource)
{
    std::shared_ptr<TSFileStatusID> token = tokenForResource(resource);
    if (!token)
        return;
    std::shared_ptr<TSResource> shared = sharedResource(resource);
    if (!shared)
        return;
    // The file is where it was, so the present watch and token stay valid.
    if (!pathChanged) {
        if (shouldDirtyResource)
            markResourceForTokenAsDirty(token);
        return;
    }
    // A move to the Trash counts as a deletion. Marking has to precede the end of the watch,
    // because the resource is found through the token that stopObservingResource drops.
    if (grnl_urlIsInTrashFolder(shared->dataURL())) {
        markResourceForTokenAsDeleted(token);
        stopObservingResource(shared);
        return;
    }
    // The watch belongs to the old path, so it is replaced by one on the new path. The old token
    // no longer leads to the resource, hence the fresh lookup below, which gives null if the new
    // path could not be watched.
    stopObservingResource(shared);
    startObservingResource(shared);
    if (shouldDirtyResource) {
        if (std::shared_ptr<TSFileStatusID> newToken = tokenForResource(resource))
            markResourceForTokenAsDirty(newToken);
    }
}

void TSResourceManager::postResourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource,
                                                   const QVariantMap &userInfo)
{
    // Directly connected slots run before this returns and may change the set of resources, so
    // callers should not be walking m_resources itself.
    emit resourceDidBecomeDirty(resource, userInfo);
}

// Symbolic links

void TSResourceManager::addResolvedSymlink(const QUrl &baseURL, const QUrl &originalURL, const QUrl &resolvedURL,
                                           bool isDirectory)
{
    auto record = std::make_shared<TSResolvedSymlink>(originalURL, resolvedURL, baseURL);
    auto entry = std::find_if(m_symlinkLookup.begin(), m_symlinkLookup.end(),
                              [&baseURL](const auto &candidate) { return candidate.first == baseURL; });
    if (entry == m_symlinkLookup.end()) {
        m_symlinkLookup.append({baseURL, {}});
        entry = std::prev(m_symlinkLookup.end());
    }
    // A folder scanned again reports the same links again. An equal record is dropped before a
    // path is queued, so repeats do not pile up watches on one target.
    for (const std::shared_ptr<TSResolvedSymlink> &known : entry->second) {
        if (*known == *record)
            return;
    }
    record->setFileChangeToken(
        TSFileStatusQueue::sharedQueue().addPathToQueue(resolvedURL.toLocalFile(), !isDirectory, isDirectory));
    entry->second.append(record);
}

std::shared_ptr<TSResolvedSymlink>
TSResourceManager::resolvedSymlinkForToken(const std::shared_ptr<TSFileStatusID> &token)
{
    // Several links can lead to one target, so the walk goes on after a match and invalidates the
    // caches for each base URL concerned. Only the last match is returned, and it alone decides
    // which resource is marked.
    std::shared_ptr<TSResolvedSymlink> found;
    for (const auto &[baseURL, records] : m_symlinkLookup) {
        for (const std::shared_ptr<TSResolvedSymlink> &record : records) {
            if (!TSFileStatusIDEqual(record->fileChangeToken(), token))
                continue;
            invalidateCachesForURL(baseURL, record->originalURL(), true);
            found = record;
        }
    }
    return found;
}

std::shared_ptr<TSResource>
TSResourceManager::resourceForResolvedSymlinkToken(const std::shared_ptr<TSFileStatusID> &token)
{
    std::shared_ptr<TSResolvedSymlink> record = resolvedSymlinkForToken(token);
    if (!record)
        return nullptr;
    // The match is not exact, so a folder held by any class of resource is found.
    return lookupResourceForURL(record->originalBaseURL(), ResourceClass::Resource, false);
}

void TSResourceManager::clearResolvedSymlinksForBaseURL(const QUrl &baseURL)
{
    for (qsizetype index = 0; index < m_symlinkLookup.size(); ++index) {
        if (m_symlinkLookup.at(index).first != baseURL)
            continue;
        // The queue holds these watches apart from the records, so they are ended before the
        // records that know their tokens go.
        for (const std::shared_ptr<TSResolvedSymlink> &record : m_symlinkLookup.at(index).second)
            TSFileStatusQueue::sharedQueue().removeItemFromQueueForID(record->fileChangeToken());
        // Removing shifts the later entries, but the loop ends here: addResolvedSymlink keeps a
        // single entry for each base URL.
        m_symlinkLookup.removeAt(index);
        return;
    }
}

// Caches

void TSResourceManager::invalidateCachesForURL(const QUrl &url, const QUrl &baseURL, bool isSubdirectoryEvent)
{
    // The entry goes with whatever was below it: a folder may have become a
    // file, and a file a folder.
    TSFileHashCache::sharedCache().invalidateContentHashForFileURL(url, true);
    TSFileSystemItemRep::invalidateCachedFileRepsForURL(url, true);
    // The climb below makes sense only if the base is a true ancestor of the URL; otherwise it
    // would pass the base by and go up to the root.
    if (!isSubdirectoryEvent || baseURL.isEmpty() || baseURL == url || !isParentDirectoryOf(baseURL, url))
        return;
    // The folders above it are listed and summed again; their other entries
    // keep their items and hashes, so that a change in a large tree reads
    // nothing again but what changed.
    const QString base = QDir::cleanPath(baseURL.toLocalFile());
    // For /a/b/c/d.txt with base /a, the folders treated are /a/b/c, /a/b and /a, the base
    // included.
    QString folder = QDir::cleanPath(url.toLocalFile() + QStringLiteral("/.."));
    while (true) {
        const QUrl folderURL = QUrl::fromLocalFile(folder);
        TSFileSystemItemRep::invalidateCachedFolderItemForURL(folderURL);
        // The root is its own parent once the path is cleaned, so without the second test a base
        // that is not met would make this loop endless.
        if (folder == base || folder == QLatin1String("/"))
            return;
        folder = QDir::cleanPath(folder + QStringLiteral("/.."));
    }
}

void TSResourceManager::resetFileRepCache()
{
    // A delayed reset still waiting is covered by this one, so it is cancelled rather than run a
    // second time.
    m_delayedResetTimer.stop();
    TSFileSystemItemRep::resetFileRepCache();
    // Slots of the signal may add or remove resources, so the walk uses a copy, which also keeps
    // each resource alive until its turn.
    const QList<std::shared_ptr<TSResource>> snapshot = m_resources;
    for (const std::shared_ptr<TSResource> &resource : snapshot) {
        if (resource->isDirectory())
            postResourceDidBecomeDirty(resource);
    }
}

void TSResourceManager::delayedResetFileRepCache()
{
    // Starting a running timer restarts it, so a burst gives one reset: changes at 0, 200 and 400
    // milliseconds lead to a single reset at about 900.
    m_delayedResetTimer.start();
}

void TSResourceManager::userDefaultChanged(const QString &key)
{
    if (!m_observedDefaults.contains(key))
        return;
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QVariant newValue = defaults.objectForKey(key);
    const QVariant oldValue = m_observedDefaults.value(key);
    // The new value is stored even when no reset follows. After a default is removed, setting it
    // to its earlier value therefore counts as a change.
    m_observedDefaults.insert(key, newValue);
    // The limit is applied at once, ahead of the delayed reset, so that folders read again after
    // the reset are hashed under the new limit.
    if (key == TSFolderScopeHashLargeFileLimitKey)
        TSFileHashCache::sharedCache().setLargeFileSizeLimit(defaults.integerForKey(key));
    // A removed default gives an invalid value and starts no reset, nor does a signal that brings
    // the same value again.
    if (newValue.isValid() && newValue != oldValue)
        delayedResetFileRepCache();
}
