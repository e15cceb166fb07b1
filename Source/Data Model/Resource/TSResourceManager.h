#pragma once

#include "PLError.h"
#include "TSResource.h"
#include "TSTemporaryResource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TSFileStatusID;
class TSResolvedSymlink;

// Anything that keeps a resource alive: a document, a view, a Git resource
// (for its parent). Compared by identity; the manager does not own it.
using TSResourceOwner = const void *;

// The one registry of resources. URLs are validated here before they become
// resources; resources are looked up or made here, so that one file gives one
// resource however many documents show it; each resource is held with the
// set of its owners and dropped with its last owner. The manager watches
// every resource's file through TSFileStatusQueue, turns the events into the
// resource's marks and, once a change is confirmed, posts
// resourceDidBecomeDirty. Main thread only.
class TSResourceManager : public QObject
{
    Q_OBJECT

public:
    static inline const QString TSResourceDidBecomeDirtyNotification
        = QStringLiteral("TSResourceDidBecomeDirtyNotification");
    // The user-info key of the saving document when a document posts the notification after its save.
    static inline const QString SavedDocumentKey = QStringLiteral("savedDocument");
    // The user-info key under which validation errors carry the URL.
    static inline const QString NSURLErrorKey = QStringLiteral("NSURLErrorKey");
    // The general domain's "no such file" codes.
    static constexpr qint64 NoSuchFileErrorCode = 4;
    static constexpr qint64 FileReadNoSuchFileErrorCode = 260;
    static constexpr int DelayedResetMilliseconds = 500;

    static TSResourceManager &sharedManager();

    // Validation: reachable, and not in the Trash unless allowed. Errors keep
    // the underlying domain and code and carry the URL under NSURLErrorKey.
    static bool validateURLForResourceCreation(const QUrl &url, bool allowURLsInTrash, PLError *error = nullptr);
    // Replaces the list by its valid URLs (nullopt when none, also for an
    // empty list); true when the list was empty or every URL was valid; the
    // first error is reported. A null list pointer is valid.
    static bool validateURLsForResourceCreation(std::optional<QList<QUrl>> *urls, bool allowURLsInTrash,
                                                PLError *error = nullptr);
    // As the list form, then orders the URLs by content modification date,
    // older first, equal dates by last path component. A URL whose date
    // cannot be read is dropped and makes the result false.
    static bool validateAndReorderURLsForResourceCreation(std::optional<QList<QUrl>> *urls, bool allowURLsInTrash,
                                                          PLError *error = nullptr);

    // Bookmarks here are path records (PLFileBookmark). True when at least
    // one resolves and every resolved one is valid; the list is replaced by
    // the records of the valid ones (nullopt when none).
    static bool validateSecurityScopedBookmarksForResourceCreation(std::optional<QList<QByteArray>> *bookmarks,
                                                                   bool allowURLsInTrash, PLError *error = nullptr);

    // Records that do not resolve are skipped; the resources get origin 2 (Open Recent).
    QList<std::shared_ptr<TSResource>>
    lookupOrCreateResourcesForSecurityScopedBookmarks(const QList<QByteArray> &bookmarks);
    // URLs whose resource cannot be made are left out; the first such
    // failure that has an error (a temporary copy that did not fit) is given.
    QList<std::shared_ptr<TSResource>> lookupOrCreateResourcesForURLs(const QList<QUrl> &urls, bool makeTemporary,
                                                                      TSOriginValue origin,
                                                                      PLError *firstError = nullptr);
    // Temporary resources for URLs in temporary locations.
    QList<std::shared_ptr<TSResource>> lookupOrCreateResourcesForURLs(const QList<QUrl> &urls, TSOriginValue origin,
                                                                      PLError *firstError = nullptr);
    // The first resource of the class (exactly that class, or a subclass too)
    // whose data URL equals the URL.
    enum class ResourceClass { Resource, TemporaryResource, DynamicFileResource, GitResource };
    std::shared_ptr<TSResource> lookupResourceForURL(const QUrl &url, ResourceClass resourceClass,
                                                     bool exactMatch) const;

    std::shared_ptr<TSResource> createStaticFileResourceWithURL(const QUrl &url, TSOriginValue origin,
                                                                const QString &displayNameValue = {});
    std::shared_ptr<TSResource>
    createTemporaryFileResourceWithURL(const QUrl &url, TSOriginValue origin, const QString &displayNameValue = {},
                                       PLError *error = nullptr,
                                       TSTemporaryResource::Folder folder = TSTemporaryResource::Folder::ReadInPlace);
    std::shared_ptr<TSResource> createDynamicFileResourceWithURL(const QUrl &url, TSOriginValue origin,
                                                                 const QString &displayNameValue = {});

    void registerResource(const std::shared_ptr<TSResource> &resource, TSResourceOwner owner);
    void registerResources(const QList<std::shared_ptr<TSResource>> &resources, TSResourceOwner owner);
    void unregisterResource(const std::shared_ptr<TSResource> &resource, TSResourceOwner owner);
    void unregisterResources(const QList<std::shared_ptr<TSResource>> &resources, TSResourceOwner owner);
    QSet<TSResourceOwner> ownersOfResource(const std::shared_ptr<TSResource> &resource) const;

    QList<std::shared_ptr<TSResource>> resources() const;
    bool containsResource(const TSResource *resource) const;
    void addResource(const std::shared_ptr<TSResource> &resource);
    void addResources(const QList<std::shared_ptr<TSResource>> &resources);
    void removeResource(const std::shared_ptr<TSResource> &resource);
    void removeResources(const QList<std::shared_ptr<TSResource>> &resources);

    void startObservingResource(const std::shared_ptr<TSResource> &resource);
    void stopObservingResource(const std::shared_ptr<TSResource> &resource);
    std::shared_ptr<TSFileStatusID> tokenForResource(const TSResource *resource) const;
    std::shared_ptr<TSResource> resourceForToken(const std::shared_ptr<TSFileStatusID> &token) const;
    std::shared_ptr<TSResource> resourceForTokenAlsoResolvingSymlinks(const std::shared_ptr<TSFileStatusID> &token);
    void markResourceForTokenAsRenamed(const std::shared_ptr<TSFileStatusID> &token);
    void markResourceForTokenAsDirty(const std::shared_ptr<TSFileStatusID> &token);
    void markResourceForTokenAsDeleted(const std::shared_ptr<TSFileStatusID> &token);
    // Called by a resource after its path check.
    void pathUpdateFinishedForResource(TSResource *resource, bool pathChanged, bool shouldDirtyResource);

    std::shared_ptr<TSResolvedSymlink> resolvedSymlinkForToken(const std::shared_ptr<TSFileStatusID> &token);
    std::shared_ptr<TSResource> resourceForResolvedSymlinkToken(const std::shared_ptr<TSFileStatusID> &token);
    void clearResolvedSymlinksForBaseURL(const QUrl &baseURL);

    void invalidateCachesForURL(const QUrl &url, const QUrl &baseURL, bool isSubdirectoryEvent);
    void resetFileRepCache();
    void delayedResetFileRepCache();

    // The file status queue's notification, handled.
    void fileStatusQueueNotification(const std::shared_ptr<TSFileStatusID> &token, int changeType,
                                     bool isSubdirectoryEvent);

    // Posts resourceDidBecomeDirty for the resource (also used by documents and Git resources).
    void postResourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource, const QVariantMap &userInfo = {});

signals:
    // TSResourceDidBecomeDirtyNotification: the resource's content changed on disk or must be read again.
    void resourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource, const QVariantMap &userInfo);

private:
    TSResourceManager();
    ~TSResourceManager() override;

    std::shared_ptr<TSResource> sharedResource(TSResource *resource) const;
    std::shared_ptr<TSResource> lookupOrCreate(const QUrl &url, ResourceClass resourceClass, TSOriginValue origin,
                                               PLError *firstError);
    void addResolvedSymlink(const QUrl &baseURL, const QUrl &originalURL, const QUrl &resolvedURL, bool isDirectory);
    void userDefaultChanged(const QString &key);
    // The index by data URL follows each resource's URL; within one URL its
    // resources stay in the order they were added, so that a lookup answers
    // the first one as a walk over the set would.
    void indexResource(TSResource *resource);
    void unindexResource(TSResource *resource);

    QHash<TSResource *, QSet<TSResourceOwner>> m_resourceOwnerMap;
    QList<std::pair<std::shared_ptr<TSFileStatusID>, TSResource *>> m_tokenResourceMap;
    QList<std::pair<QUrl, QList<std::shared_ptr<TSResolvedSymlink>>>> m_symlinkLookup;
    QList<std::shared_ptr<TSResource>> m_resources;
    struct KnownResource
    {
        std::shared_ptr<TSResource> resource;
        quint64 order = 0;
        QUrl indexedURL;
    };
    QHash<const TSResource *, KnownResource> m_knownResources;
    QHash<QUrl, QList<TSResource *>> m_resourcesByDataURL;
    quint64 m_nextResourceOrder = 0;
    QHash<QString, QVariant> m_observedDefaults;
    QTimer m_delayedResetTimer;
};
