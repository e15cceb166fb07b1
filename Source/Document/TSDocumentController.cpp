#include "TSDocumentController.h"

#include "TSLAnalyticsDocument.h"

#include "TSDistributedNotificationCenter.h"
#include "TSDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentWindowController.h"
#include "TSProcessingPipeline.h"
#include "TSResource.h"

#include "PLError.h"

#include <QTimer>
#include <QWidget>

#include <malloc.h>

TSDocumentController &TSDocumentController::sharedDocumentController()
{
    // Never destroyed: the documents it holds own windows, and a process that
    // ends through exit() while they are open (the toolkit does so when the
    // display goes away) would otherwise tear them down after the caches and
    // toolkit state their teardown uses are gone. A normal end closes every
    // document first (see main).
    static TSDocumentController *controller = new TSDocumentController;
    return *controller;
}

TSDocumentController::TSDocumentController()
{
    TSProcessingPipeline &pipeline = TSProcessingPipeline::sharedProcessingPipeline();
    pipeline.setMostRecentlyUsedDocumentProvider(
        [this]() -> QObject * { return mostRecentlyUsedStillExistingDocument(); });
    connect(this, &TSDocumentController::documentDidBecomeActive, &pipeline,
            &TSProcessingPipeline::documentDidBecomeActive);
    connect(this, &TSDocumentController::documentWillResignActive, &pipeline,
            &TSProcessingPipeline::documentDidBecomeInactive);
    connect(this, &TSDocumentController::documentWasClosed, &pipeline, &TSProcessingPipeline::documentDidClose);
}

void TSDocumentController::registerDocumentClass(const QString &type, DocumentClass documentClass)
{
    m_documentClasses.insert(type, std::move(documentClass));
}

TSDocumentController::DocumentClass TSDocumentController::documentClassForType(const QString &type) const
{
    return m_documentClasses.value(type);
}

TSDocument *TSDocumentController::makeDocumentOfType(const QString &type,
                                                     const std::shared_ptr<TSDocumentCreationContext> &context,
                                                     PLError *error)
{
    const DocumentClass documentClass = documentClassForType(type);
    if (!documentClass) {
        if (error)
            *error = PLError(PLError::CocoaDomain, 256,
                             {{PLError::LocalizedDescriptionKey, UnknownDocumentTypeFormat.arg(type)}});
        return nullptr;
    }
    TSDocument *document = documentClass();
    document->setCreationContext(context);
    document->setShouldAutoSelectLastItem(context && context->initiallyAutoSelectsLastItem);

    if (context && context->completionHandler) {
        TSDocument *replacement = context->completionHandler(document);
        if (replacement != document)
            delete document;
        document = replacement;
        if (!document)
            return nullptr;
    }
    if (context && !context->initialDocumentResources.isEmpty())
        document->setInitialDocumentResources(context->initialDocumentResources);

    addDocument(document);
    document->windows().makeWindowControllersWithContext(context);

    const QPointer<TSDocument> parent = context ? context->parentDocument : nullptr;
    if (context && context->waitForReadyToDisplay)
        showWindowWhenReady(document);
    else
        showWindowForDocument(document);
    const QString creation = context && !context->analyticsCreation.isEmpty()
        ? context->analyticsCreation
        : TSLAnalyticsDocument::creationValue(type, parent.data());
    TSLAnalyticsDocument::trackNewDocument(*document, QVariantMap{{QStringLiteral("Creation"), creation}});
    return document;
}

// A document whose files all fail never becomes ready; its window still
// shows, with the failure, so that a tool waiting for it is not left hanging.
void TSDocumentController::showWindowWhenReady(TSDocument *document)
{
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    auto show = [this, document, connections] {
        for (const auto &connection : std::as_const(*connections))
            disconnect(connection);
        showWindowForDocument(document);
    };
    connections->append(connect(document, &TSDocument::readyForDisplayInitially, this, show, Qt::QueuedConnection));
    connections->append(
        connect(document, &TSDocument::unsupportedFilesAlertRequested, this, show, Qt::QueuedConnection));
}

void TSDocumentController::showWindowForDocument(TSDocument *document)
{
    emit documentWillOpen(document);
    TSDocumentWindowController *controller = document->windows().documentWindowController();
    if (!controller)
        return;
    // A window whose tabbing identifier a visible document window shares
    // (the parent's, given at creation) joins it as a tab.
    controller->makeWindowKeyAndOrderFront();
}

void TSDocumentController::addDocument(TSDocument *document)
{
    if (!m_documents.contains(document)) {
        m_documents.append(document);
        document->setParent(this);
    }
    emit didAddDocument(document, document->creationContext());
}

// Long enough for the deferred deletion of the document and its windows.
static constexpr int ReleaseMemoryDelayMilliseconds = 1000;

void TSDocumentController::removeDocument(TSDocument *document)
{
    const bool listed = m_documents.contains(document);
    removeDocument(document, true);
    emit didRemoveDocument(document, document ? document->creationContext() : nullptr);
    if (!listed)
        return;
    document->deleteLater();
    // Once the document and its windows are gone, what they held (texts,
    // layouts, tiles) goes back to the system, not only to the allocator's
    // free lists: a closed comparison of many files leaves no weight behind.
    QTimer::singleShot(ReleaseMemoryDelayMilliseconds, [] { ::malloc_trim(0); });
}

void TSDocumentController::removeDocument(TSDocument *document, bool closingWindowControllerIfNeeded)
{
    if (m_mostRecentlyUsedStillExistingDocument == document)
        m_mostRecentlyUsedStillExistingDocument = nullptr;
    if (!m_documents.contains(document))
        return;

    TSDistributedNotificationCenter &distributed = TSDistributedNotificationCenter::defaultCenter();
    if (document->isMerge())
        distributed.postNotificationName(document->shouldMarkMergeAsResolved()
                                             ? TSMergeFinishedByResolvingNotification
                                             : TSMergeFinishedWithoutResolvingNotification,
                                         document->guid());
    // A tool that waits on the tab (git's -w) goes on as soon as the close is
    // decided, not after the recents entry is written and the window closed.
    distributed.postNotificationName(TSCloseTabNotification, document->guid());

    // The entry takes the document's last state while its files are still there.
    noteNewRecentDocument(document);
    TSWindowController *controller = document->windows().windowController();
    m_documents.removeAll(document);
    if (controller)
        document->removeAllTSResources();
    if (closingWindowControllerIfNeeded && controller && controller->isWindowLoaded())
        controller->window()->close();
    emit documentWasClosed(document);
}

TSDocument *TSDocumentController::currentDocument() const
{
    // Of a window of tabs, the selected tab's document is the current one.
    for (TSDocument *document : m_documents) {
        TSDocumentWindowController *controller = document->windows().documentWindowController();
        if (controller && controller->isFrontDocumentWindow())
            return document;
    }
    return nullptr;
}

TSDocument *TSDocumentController::mostRecentlyUsedStillExistingDocument()
{
    if (!m_mostRecentlyUsedStillExistingDocument) {
        TSDocument *fallback = currentDocument();
        if (!fallback && !m_documents.isEmpty())
            fallback = m_documents.last();
        m_mostRecentlyUsedStillExistingDocument = fallback;
    }
    return m_mostRecentlyUsedStillExistingDocument;
}

void TSDocumentController::selectDocument(TSDocument *document)
{
    if (TSDocumentWindowController *controller = document->windows().documentWindowController())
        controller->makeWindowKeyAndOrderFront();
}

static bool documentHoldsPath(const TSDocument &document, const QString &path)
{
    for (const auto &resource : document.resources()) {
        if (resource->dataURL().path() == path)
            return true;
    }
    return false;
}

TSDocument *TSDocumentController::findDocumentWithURLResources(const QList<QUrl> &urls) const
{
    for (TSDocument *document : m_documents) {
        const bool holdsAll = std::all_of(
            urls.begin(), urls.end(), [document](const QUrl &url) { return documentHoldsPath(*document, url.path()); });
        if (holdsAll)
            return document;
    }
    return nullptr;
}

// Comparison documents are the ones that are neither merges nor changesets.
static bool isComparisonDocument(const TSDocument *document)
{
    return document && !document->isMerge() && !document->isChangeset();
}

TSDocument *TSDocumentController::documentToAddFilesToForDocumentType(int documentType)
{
    auto qualifies = [documentType](const TSDocument *document) {
        return isComparisonDocument(document) && document->documentType() == documentType;
    };
    if (TSDocument *recent = mostRecentlyUsedStillExistingDocument(); qualifies(recent))
        return recent;
    for (TSDocument *document : m_documents) {
        if (qualifies(document))
            return document;
    }
    return nullptr;
}

QList<TSDocument *> TSDocumentController::comparisonDocumentsToAddFilesToForLabel(const QString &label) const
{
    QList<TSDocument *> found;
    for (TSDocument *document : m_documents) {
        if (isComparisonDocument(document) && document->names().label() == label)
            found.append(document);
    }
    return found;
}

void TSDocumentController::postDocumentDidBecomeActive(TSDocument *document)
{
    setMostRecentlyUsedStillExistingDocument(document);
    document->documentDidBecomeActive();
    emit documentDidBecomeActive(document);
}

void TSDocumentController::postDocumentWillResignActive(TSDocument *document)
{
    document->documentDidResignActive();
    emit documentWillResignActive(document);
}

void TSDocumentController::postDocumentMightConsiderIgnoringWhitespaceForDifference(
    const std::shared_ptr<TSDifference> &difference)
{
    emit documentMightConsiderIgnoringWhitespaceForDifference(difference);
}
