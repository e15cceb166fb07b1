#pragma once

#include "PLError.h"
#include "TGCDirDiffNameStatus.h"
#include "TSCLIProxyDelegate.h"
#include "TSInvocationCallers.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSStagedURL.h"
#include "TSStagingChangesets.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TSCLISerializedDiffInvocation;
class TSCLISerializedFileList;
class TSDocument;
class TSDocumentCreationContext;
class TSFile;
class TSLGitHistoryItem;
struct TSLGitRevisionToken;
struct TSLPasteboardContent;
class TSDocumentWindowController;
class TSMainWindowController;
class TSScopePluginDescriptor;
class TSScopeViewControlling;
class VLOperation;
class VLOperationQueue;
class VLProcessInformation;

// The one intake of the application: every request to compare something
// (files opened, dropped or chosen, command-line invocations, examples)
// passes through it and ends in a document. It groups a request's resources
// by the scope that can show them, puts the group the document's current
// scope shows (or the largest group) into the document or a new one, and
// reports what no scope can show, or what another scope must show, to the
// application (unsupportedFilesReported). Work that needs the resources'
// types runs on its serial staging queue and returns to the main thread
// before it touches a document. One shared instance for the whole run;
// every member is called on the main thread.
class TSStagingController : public QObject, public TSCLIProxyDelegate
{
    Q_OBJECT

public:
    static inline const QString StagingQueueNameFormat = QStringLiteral("app.tessellarium.%1.stagingQueue");
    // The group of the resources that no scope can show.
    static inline const QString TSUnsupportedScope = QStringLiteral("TSUnsupportedScope");
    // A spot: 1 side A, 2 side B; 0 no position given; -1 a URL that carries none.
    static constexpr int NoSpot = 0;
    static constexpr int UnknownSpot = -1;

    using ResourceList = QList<std::shared_ptr<TSResource>>;
    using Spots = std::optional<QList<int>>;
    using UnsupportedFileErrors = QHash<TSResource *, PLError>;

    // The resources of one scope, in input order; the descriptor is null for TSUnsupportedScope.
    struct ResourceGroup
    {
        QString key;
        std::shared_ptr<TSScopePluginDescriptor> scopeDescriptor;
        ResourceList resources;
    };

    static TSStagingController &sharedController();

    VLOperationQueue &stagingQueue() const { return *m_stagingQueue; }
    // Ends the staging work when the application quits, on the main thread
    // while the application object still exists: what has not started never
    // starts, and what runs makes no document. Returns once the queue is
    // empty, so that no operation waits for a main thread that is gone.
    void finishBeforeQuit();

    // Staging core.
    // A new document of the default type; null when it cannot be made.
    TSDocument *makeDocumentWithContext(const std::shared_ptr<TSDocumentCreationContext> &context);
    // A new document for the resources, or null (and no document left behind)
    // when none of them can be shown.
    TSDocument *makeDocumentForNewTSResources(const ResourceList &resources, const Spots &spots,
                                              TSDocument *parentDocument, bool example, bool selectLastItem);
    TSDocument *addResources(const ResourceList &resources, const Spots &spots, TSDocument *document,
                             bool createNewDocumentIfNeeded, bool selectLastItem);
    TSDocument *_openTSResources(const ResourceList &resources, const Spots &spots, TSDocument *document,
                                 bool selectLastItem, bool createNewIfNeeded);
    // Groups in the order in which they were first filled.
    static QList<ResourceGroup> _resourcesByScopeDescriptor(const ResourceList &resources);
    // Whether the scope controller is one of the descriptor's view controllers.
    // Every view controller belongs to exactly one scope and answers that
    // scope's identifier, so the identifier decides.
    static bool isViewControllerClass(const TSScopeViewControlling *scopeViewController,
                                      const TSScopePluginDescriptor &descriptor);
    // Runs the operation on the staging queue once every resource's type is known.
    void _runOperation(const std::shared_ptr<VLOperation> &operation, const ResourceList &resources);
    void queueShowAlertWithUnsupportedFiles(const ResourceList &unsupportedFiles, const UnsupportedFileErrors &errors,
                                            const ResourceList &outOfScopeFiles,
                                            TSDocumentWindowController *windowController);
    static QList<int> calculateSpotsForURLS(const QList<TSStagedURL> &urls);
    TSDocument *moveFiles(const QList<std::shared_ptr<TSFile>> &files, TSDocument *document,
                          bool createNewDocumentIfNeeded, bool selectLastItem);
    TSDocument *openDocumentInNewWindowForResources(const ResourceList &resources);

    // Command-line invocations.
    static inline const QString DebuggerCallerNamePart = QStringLiteral("lldb");

    // The callers' memory of the command-line road.
    TSInvocationCallers &callers() { return m_callers; }
    // How the application is brought to the front for a document (or none):
    // its window is raised and activated by default.
    using ApplicationActivator = std::function<void(TSDocument *document)>;
    void setApplicationActivator(ApplicationActivator activator) { m_activateApplication = std::move(activator); }

    // TSCLIProxyDelegate
    std::optional<QString>
    GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation) override;
    void markChangesetWithUUIDAsClosed(const QString &identifier) override;

    TSDocument *openDocumentForTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation);
    TSDocument *documentForInvocation(const TSCLISerializedDiffInvocation &invocation,
                                      const VLProcessInformation &processInfo);
    TSDocument *makeDocumentForInvocation(const TSCLISerializedDiffInvocation &invocation,
                                          const VLProcessInformation &processInfo);
    TSDocument *makeDocumentForChangesetInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                   const VLProcessInformation &processInfo);
    TSDocument *documentForPartialChangesetInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                      const VLProcessInformation &processInfo);
    TSDocument *makeDocumentForMergeInvocation(const TSCLISerializedDiffInvocation &invocation,
                                               const VLProcessInformation &processInfo);
    // The two folders of a `git difftool --dir-diff` call: exactly two
    // folders from a caller that git runs for a folder comparison.
    static std::optional<std::pair<QString, QString>>
    gitDirDiffFolders(const std::optional<TSCLISerializedFileList> &fileList, const VLProcessInformation &processInfo);
    // One changeset of the files below the two folders, copied before git removes them.
    TSDocument *makeDocumentForGitDirDiff(const std::pair<QString, QString> &folders,
                                          const TSCLISerializedDiffInvocation &invocation,
                                          const VLProcessInformation &processInfo);
    // git's list of the run pairs the folders' files; what it does not name,
    // or names but the folders lack, is listed as the folders show it.
    QList<TSChangesetItem::Pointer> changesetItemsForGitDirDiff(const std::pair<QString, QString> &folders,
                                                                const QString &workTree,
                                                                const QList<TGCDirDiffNameStatus::Entry> &gitEntries);
    std::shared_ptr<TSResource> gitDirDiffResource(const QString &path, const QString &relativePath);
    // An item of the left folder's file at one path and the right's at another
    // (an empty path for a side the item lacks); null when neither can be read.
    TSChangesetItem::Pointer gitDirDiffItem(const std::pair<QString, QString> &folders, const QString &leftPath,
                                            const QString &rightPath, TSChangesetItem::Status status);
    // Not owned; the changeset subsystem installs it and keeps it for the run.
    void setChangesets(TSStagingChangesets *changesets) { m_changesets = changesets; }
    TSStagingChangesets *changesets() const { return m_changesets; }
    // Null for an empty resource list.
    static TSChangesetItem::Pointer createChangesetItemForFileList(const TSCLISerializedFileList &fileList,
                                                                   const ResourceList &resources);
    // Files whose temporary copy cannot be made are left out; the first such
    // error is shown on the invocation's document once it is made.
    ResourceList resourcesForFileList(TSCLISerializedFileList fileList, const TSCLISerializedDiffInvocation &invocation,
                                      const VLProcessInformation &processInfo);

    // Files, URLs and Git versions.
    // What an open-error sheet keeps until it is dismissed: the target
    // document and the URLs that passed validation, with their origin.
    struct OpenErrorRecovery
    {
        QPointer<TSDocument> document;
        QList<QUrl> urlsToAdd;
        TSOriginValue origin = TSOrigin::FileOpen;
    };
    enum ExampleType : int { TextMergeExample = 1 };
    static inline const QString MergeExampleLabel = QStringLiteral("Merge Example");

    // A non-empty display name replaces the name of the file at the same place.
    TSDocument *addURLsTryToAddToFrontDocument(const QList<QUrl> &urls, bool tryToAddToFrontDocument,
                                               TSOriginValue origin, const QStringList &displayNames = {});
    TSDocument *addURLsWithLabel(const QList<QUrl> &urls, const QString &label, TSOriginValue origin,
                                 const QStringList &displayNames = {});
    TSDocument *addURLsMakeNewDocument(const QList<QUrl> &urls, bool makeNewDocument);
    TSDocument *addURLsToWindowController(const QList<QUrl> &urls, TSMainWindowController *windowController,
                                          bool allowReordering, TSOriginValue origin);
    TSDocument *addURLsFromDrag(const QList<QUrl> &urls, TSMainWindowController *windowController,
                                bool allowReordering);
    TSDocument *addURLsFromIntent(const QList<QUrl> &urls, TSMainWindowController *windowController,
                                  bool allowReordering);
    // Validates the URLs first; invalid ones are reported as a sheet on a
    // visible window of the document (the valid ones then follow once it is
    // dismissed), else application-modally after the valid ones were added.
    TSDocument *addURLsToDocument(const QList<QUrl> &urls, TSDocument *document, bool allowReordering,
                                  bool selectLastItem, TSOriginValue origin);
    void didPresentOpenErrorErrorWithRecovery(bool didRecover, const OpenErrorRecovery &contextInfo);
    TSDocument *documentForFileURLs(const QList<QUrl> &urls);
    TSDocument *documentForURL(const TSStagedURL &url, bool allowDocumentReuse);
    TSDocument *openDocumentForURLs(const QList<TSStagedURL> &urls);
    TSDocument *openDocumentForURLs(const QList<TSStagedURL> &urls, TSDocument *parent);
    TSDocument *openDocumentForURLRevisionTokens(const QUrl &url, const QList<TSLGitRevisionToken> &revisionTokens,
                                                 TSDocument *parent);
    TSDocument *openDocumentForURLHistoryItems(const QUrl &url, const QList<TSLGitHistoryItem> &historyItems,
                                               TSDocument *parent);
    TSDocument *openFileHistoryForURL(const QUrl &url, const QString &label, TSOriginValue origin);
    TSDocument *openExampleDocumentOfType(int exampleType, const QList<QUrl> &urls);
    TSDocument *openExampleMergeTextDocumentWithResources(const ResourceList &resources);
    // The spots of a file followed by its versions: the version as A and the
    // file as B for one version, else the file outside the pair and the
    // first two versions as A and B; none for the file alone.
    static Spots spotsForFileVersions(qsizetype resourceCount);

    // Pasteboards and dynamic content (texts, images and data without a
    // file): each answers the document that received the content, or null.
    // The pasteboard is read before it is staged (TSLPasteboardContent).
    // Files go in as files (origin "Clipboard", whatever was asked; no
    // document is answered); a labelled text goes to the open comparison that
    // carries the label, else into a new one that takes it; images go in one
    // by one when the document shows images, text otherwise; a pasted test
    // failure becomes its two sides, the left first.
    TSDocument *addPasteboard(const TSLPasteboardContent &content, TSMainWindowController *windowController,
                              const std::optional<QString> &label, TSOriginValue origin);
    TSDocument *addPasteboard(const TSLPasteboardContent &content, TSMainWindowController *windowController,
                              TSOriginValue origin);
    TSDocument *addDragPasteboard(const TSLPasteboardContent &content, TSMainWindowController *windowController);
    // Into the most recently used document when asked.
    TSDocument *addPasteboardTryToAddToFrontDocument(const TSLPasteboardContent &content, bool tryToAddToFrontDocument,
                                                     TSOriginValue origin);
    // Into the first open comparison that carries the label.
    TSDocument *addPasteboardWithLabel(const TSLPasteboardContent &content, const QString &label, TSOriginValue origin);
    TSDocument *_addString(const QString &string, TSMainWindowController *windowController, TSOriginValue origin);
    // A text's dynamic resource into the window's document (the labelled
    // comparison, or a new one that carries the label, when a label is given).
    TSDocument *addTextResource(const std::shared_ptr<TSResource> &resource, TSMainWindowController *windowController,
                                const std::optional<QString> &label);
    using DocumentHandler = std::function<void(TSDocument *)>;
    // Another program's request: as addPasteboardWithLabel with a label, else
    // as addPasteboardTryToAddToFrontDocument. A text too long to be a test
    // failure (and nothing else) is written to disk on a thread of its own
    // first, so that taking it in never holds the windows; done gets the
    // document that received the content, or null, on the main thread.
    void addRequestPasteboard(const TSLPasteboardContent &content, const std::optional<QString> &label,
                              bool tryToAddToFrontDocument, TSOriginValue origin, DocumentHandler done);
    // The content is a QString, a QImage or a QByteArray; an empty name gives the generated one.
    TSDocument *addDynamicContent(const QVariant &content, const QString &name,
                                  TSMainWindowController *windowController, TSOriginValue origin);
    TSDocument *makeDocumentForDynamicContents(const QVariantList &contents, TSOriginValue origin);
    // An open document of the content's kind when reuse is allowed, else a new one.
    TSDocument *documentForDynamicContentFromServices(const QVariant &content, bool allowDocumentReuse,
                                                      TSOriginValue origin);

signals:
    // Files that no scope can show and files that the receiving document's
    // scope does not show, for the application's ignored-files window.
    void unsupportedFilesReported(const TSStagingController::ResourceList &unsupportedFiles,
                                  const TSStagingController::UnsupportedFileErrors &errors,
                                  const TSStagingController::ResourceList &outOfScopeFiles,
                                  TSMainWindowController *windowController);

private:
    TSStagingController();
    ~TSStagingController() override;

    QList<int> spotsOfGroup(const ResourceList &group, const ResourceList &resources, const QList<int> &spots) const;
    void watchDocumentReports(TSDocument *document);
    void documentFailedToLoadFiles(const TSStagingController::ResourceList &unsupportedFiles,
                                   const TSStagingController::UnsupportedFileErrors &errors,
                                   TSDocumentWindowController *windowController);
    // The window controller is the document's at delivery (null once the document is gone).
    void queueReport(const ResourceList &unsupportedFiles, const ResourceList &outOfScopeFiles,
                     const QPointer<TSDocument> &document);

    static bool isWindowVisible(const TSDocument *document);
    // The listed document whose window controller it is; none for none.
    static TSDocument *documentOfWindowController(const TSMainWindowController *windowController);
    std::shared_ptr<TSResource> dynamicResource(const QVariant &content, const QString &name, TSOriginValue origin);
    TSDocument *addImages(const TSLPasteboardContent &content, TSMainWindowController *windowController,
                          const std::optional<QString> &label, TSOriginValue origin);
    TSDocument *openDocumentForFileVersions(const ResourceList &resources, TSDocument *parent,
                                            const QString &historyReferenceName);
    void presentOpenError(const PLError &error, TSDocument *document, std::function<void()> dismissed);

    std::unique_ptr<VLOperationQueue> m_stagingQueue;
    bool m_quitting = false;
    // The first file of the invocation being staged that could not be copied.
    PLError m_invocationCopyError;
    ApplicationActivator m_activateApplication;
    TSStagingChangesets *m_changesets = nullptr;
    TSInvocationCallers m_callers;
};
