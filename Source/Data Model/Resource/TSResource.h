#pragma once

#include "PLError.h"
#include "TSOrigin.h"
#include "TSResourceDisplayInfo.h"
#include "TSResourceMenuEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class PLFileBookmark;
class TSFileUTIFetchTask;
class TSLGitRepository;
class VLOperationQueue;

// One file or folder that the application knows: the file that is read,
// compared and watched (dataURL), the URL and names under which it is shown,
// its detected type identifier, the origin that brought it in, a bookmark
// that follows the file when it is moved, and the marks that file watching
// leaves (renamed, changed, deleted). Resources are shared: two documents
// that compare the same file hold the same object, which TSResourceManager
// keeps with the set of its owners. Equality is identity.
//
// Made only through TSResourceManager or the kinds' own factories. Main
// thread, except UTI(), which any thread may call (it waits for the type
// detection), and the atomic marks.
class TSResource : public QObject, public TSResourceDisplayInfo, public std::enable_shared_from_this<TSResource>
{
    Q_OBJECT
    Q_PROPERTY(bool deleted READ isDeleted WRITE setDeleted NOTIFY deletedChanged)

public:
    // Registered as false when the class is first used.
    // The name of the display name that a creator hands to a new resource
    // (on the source platform a value attached to the URL object; here a
    // parameter of the factories).
    static inline const QString TSLDisplayNameKey = QStringLiteral("TSLDisplayName");
    static inline const QString PlainTextUTI = QStringLiteral("public.plain-text");
    // Both the path update and the handling of marks wait this long, so that
    // a burst of file events gives one update.
    static constexpr int UpdateDelayMilliseconds = 500;

    // A plain resource with type detection on, or nullptr for an empty URL
    // or one that is not a local file.
    static std::shared_ptr<TSResource> resourceWithURL(const QUrl &url, TSOriginValue origin,
                                                       const QString &displayNameValue = {});
    static std::shared_ptr<TSResource> makeResource(const QUrl &url, bool fetchUTI, TSOriginValue origin,
                                                    const QString &displayNameValue = {});

    ~TSResource() override;

    // The one queue of the type detection, "app.tessellarium.uti-fetch".
    static VLOperationQueue &UTIFetchQueue();
    static QString UTIFetchQueueName() { return QStringLiteral("app.tessellarium.uti-fetch"); }
    void startUTIFetchOperation();
    std::shared_ptr<TSFileUTIFetchTask> UTIFetchOperation() const;

    // The file actually read and watched. Setting another URL stores its
    // sanitised form and forgets the repository.
    virtual QUrl dataURL() const;
    void setDataURL(const QUrl &url);
    // The data URL's path when it is a local file, else empty; what the manager watches.
    QString _dataFilePath() const;
    virtual QUrl sanitizeDataURL(const QUrl &url) const;

    // TSResourceDisplayInfo
    QUrl displayURL() const override;
    QString displayName() const override;
    bool isTemporaryResource() const override { return false; }
    virtual bool isDynamicResource() const { return false; }

    void setDisplayURL(const QUrl &url);
    void setDisplayName(const QString &name);
    QString filename() const;
    void setFilename(const QString &name);
    QString relativePath() const;
    void setRelativePath(const QString &path);
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    QString fileExtension() const;

    TSOriginValue origin() const { return m_origin; }

    // The detected type identifier; waits for the detection the first time.
    virtual QString UTI();
    QString overrideUTI() const;
    bool UTIHasBeenSet() const { return m_UTIHasBeenSet; }

    // The repository that holds the data URL, looked up once.
    virtual std::shared_ptr<TSLGitRepository> gitRepository();
    bool didCheckForGitRepository() const { return m_didCheckForGitRepository; }

    // Read from the file system on first use and kept once a value was read.
    bool isDirectory();
    virtual QDateTime contentModificationDate();

    bool isDeleted() const { return m_deleted; }
    // Emits deletedChanged() when the flag changes.
    void setDeleted(bool deleted);
    bool markAsRenamed() const { return m_markAsRenamed; }
    void setMarkAsRenamed(bool mark) { m_markAsRenamed = mark; }
    bool markAsDirty() const { return m_markAsDirty; }
    void setMarkAsDirty(bool mark) { m_markAsDirty = mark; }
    bool markAsDeleted() const { return m_markAsDeleted; }
    void setMarkAsDeleted(bool mark) { m_markAsDeleted = mark; }
    bool pathUpdateShouldDirty() const { return m_pathUpdateShouldDirty; }
    void setPathUpdateShouldDirty(bool flag) { m_pathUpdateShouldDirty = flag; }
    bool ignoreNextRenameEvent() const { return m_ignoreNextRenameEvent; }
    void setIgnoreNextRenameEvent(bool flag) { m_ignoreNextRenameEvent = flag; }

    // Path tracking, driven by the manager and the document.
    void scheduleUpdate();
    bool isUpdateScheduled() const { return m_updateTimer != nullptr; }
    void schedulePathUpdateWithDirtyFlag(bool dirty);
    void schedulePathUpdateWithoutDirtying() { schedulePathUpdateWithDirtyFlag(false); }
    void schedulePathUpdateWithDirtying() { schedulePathUpdateWithDirtyFlag(true); }
    bool waitingForPathUpdate() const { return m_pathUpdateTimer != nullptr; }
    void updatePathImmediatelyWithoutDirtying();
    void updatePath();
    // Runs the handling of the marks now (the update timer calls it).
    void update();
    // Around the application's own atomic save: the path change it causes is not reported.
    void willWriteToURL(const QUrl &url);
    // The write replaced the file by a new one: the resource follows the new file from now on.
    void didWriteToURL(const QUrl &url);

    // The bookmark that follows the data file: a path record with the
    // file's identity, plus an open handle while the resource lives.
    void resetBookmarkFromFileURL(const QUrl &url);
    QByteArray bookmarkData() const { return m_bookmarkData; }
    QUrl bookmarkURL() const { return m_bookmarkURL; }
    void setBookmarkURL(const QUrl &url) { m_bookmarkURL = url; }

    // Copies the data file to the destination. An existing file there is
    // replaced only once the copy is complete: the copy goes to a temporary
    // name beside it and is then renamed over it.
    bool copyResourceToURL(const QUrl &destination, PLError *error = nullptr) const;

    // The context-menu entries, in order: "Copy Path" (not for temporary
    // resources), "Copy Relative Path" (with a relative path), and with a
    // document "Save As…" (dynamic) or "Save a Copy As…".
    QList<TSResourceMenuEntry> menuEntriesForDocument(bool hasDocument) const;
    // The clipboard actions: the data file's path, the relative path, as plain text.
    void copyFilePath() const;
    void copyRelativePath() const;
    // What the save panel of "Save…" proposes: the label, else (not for a
    // dynamic resource) the file name without extension, else "Untitled";
    // with the document's context for the resource, "<name> <context>.<extension>".
    QString proposedSaveFileName(const QString &contextInformation) const;
    // The save panel's types: the resource's type and, for a text type, every
    // type that the extension "txt" names within it; empty for no type.
    QStringList allowedContentTypesForSaving();

    // "<class 0x… UTI:…>" and "<class #…>".
    QString description();
    QString shortDescription() const;

signals:
    // The "deleted" flag changed: the file was found gone, or found again.
    void deletedChanged();
    // dataURL() now answers another URL (the file moved, or a new copy was written).
    void dataURLChanged();

protected:
    TSResource();
    // The designated initialiser; false for an empty or non-file URL.
    virtual bool initWithURL(const QUrl &url, bool fetchUTI, TSOriginValue origin, const QString &displayNameValue);
    virtual QString className() const { return QStringLiteral("TSResource"); }
    QUrl storedDataURL() const { return m_dataURL; }
    void forgetGitRepository();
    // Where the repository lookup starts; temporary resources use the original file.
    virtual QUrl gitRepositoryLookupURL() const { return dataURL(); }

    template <class T>
    static std::shared_ptr<T> initialised(std::shared_ptr<T> resource, const QUrl &url, bool fetchUTI,
                                          TSOriginValue origin, const QString &displayNameValue)
    {
        if (!static_cast<TSResource *>(resource.get())->initWithURL(url, fetchUTI, origin, displayNameValue))
            return nullptr;
        return resource;
    }

private:
    void pathUpdateTimerFired();
    bool interpretUnknownFilesAsText() const;
    bool updatePathFromBookmark(const QUrl &previousDataURL);

    QUrl m_dataURL;
    QUrl m_displayURL;
    TSOriginValue m_origin = -1;
    QString m_label;
    std::optional<QString> m_displayName;
    std::optional<QString> m_filename;
    std::optional<QString> m_relativePath;

    mutable std::mutex m_UTIMutex;
    std::shared_ptr<TSFileUTIFetchTask> m_UTIFetchOperation;
    QString m_detectedUTI;
    QString m_overrideUTI;
    std::atomic<bool> m_UTIHasBeenSet{false};
    bool m_interpretUnknownFilesAsTextAtCreation = false;

    std::shared_ptr<TSLGitRepository> m_gitRepository;
    std::atomic<bool> m_didCheckForGitRepository{false};
    std::optional<bool> m_isDirectory;
    std::optional<QDateTime> m_contentModificationDate;

    std::atomic<bool> m_deleted{false};
    std::atomic<bool> m_markAsRenamed{false};
    std::atomic<bool> m_markAsDirty{false};
    std::atomic<bool> m_markAsDeleted{false};
    bool m_pathUpdateShouldDirty = false;
    bool m_ignoreNextRenameEvent = false;

    QByteArray m_bookmarkData;
    QUrl m_bookmarkURL;
    std::unique_ptr<PLFileBookmark> m_bookmark;

    QTimer *m_updateTimer = nullptr;
    QTimer *m_pathUpdateTimer = nullptr;
};
