/*
 * Routes resources into documents by the scope that can show them, and reports what is left over
 * through a signal. addResources() either goes on to _openTSResources() or makes a document whose
 * completion handler calls addResources() again for it. _openTSResources() gives one group of
 * resources to one document. Reports are posted to a later turn of the event loop, while
 * _runOperation() puts background work on the serial staging queue, which finishBeforeQuit()
 * empties at the end.
 */
#include "TSStagingController.h"

#include "TSComparisonDocument.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentFileLoading.h"
#include "TSDocumentWindowController.h"
#include "TSFile.h"
#include "TSFileUTIFetchTask.h"
#include "TSLPasteboardContent.h"
#include "TSPluginController.h"
#include "TSResource.h"
#include "TSScopePluginDescriptor.h"
#include "TSScopeViewControlling.h"
#include "VLOperationQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

TSStagingController &TSStagingController::sharedController()
{
    // Never destroyed: the staging queue may still hold an operation that
    // waits for the main thread when the program ends.
    static TSStagingController *controller = new TSStagingController();
    return *controller;
}

TSStagingController::TSStagingController()
    : m_stagingQueue(VLOperationQueue::serialQueue())
{
    m_stagingQueue->setName(StagingQueueNameFormat.arg(QStringLiteral("TSStagingController")));
    // The default way to bring a document forward. It does nothing without a document or a window
    // controller, and window() is asked for only once a window has been loaded.
    m_activateApplication = [](TSDocument *document) {
        TSWindowController *controller = document ? document->windows().windowController() : nullptr;
        if (!controller || !controller->isWindowLoaded())
            return;
        controller->window()->raise();
        controller->window()->activateWindow();
    };
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    // This controller is made on first use, when documents may already be open, so those are
    // connected here and later ones through the signal below.
    for (TSDocument *document : documents.documents())
        watchDocumentReports(document);
    connect(&documents, &TSDocumentController::didAddDocument, this,
            [this](TSDocument *document) { watchDocumentReports(document); });
    // The stager keeps a plain pointer to this controller, which stays valid because the shared
    // controller is never deleted.
    documents.setPasteboardStager(
        [this](const TSLPasteboardContent &content, TSMainWindowController *windowController, TSOriginValue origin) {
            return addPasteboard(content, windowController, origin);
        });
}

TSStagingController::~TSStagingController() = default;

void TSStagingController::finishBeforeQuit()
{
    m_quitting = true;
    m_stagingQueue->cancelAllOperations();
    // An operation under way may be waiting for the main thread to run its
    // call: serve those calls until the queue is empty.
    while (m_stagingQueue->operationCount() > 0) {
        // Only queued calls to the application object are delivered, so other posted events do not
        // run halfway through quitting. The short sleep below keeps the wait from using a whole
        // processor core.
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QThread::msleep(1);
    }
}

// Files that fail to load in a document are reported like files that no
// scope can show.
void TSStagingController::watchDocumentReports(TSDocument *document)
{
    // A document that is watched twice would otherwise report each failure twice. Qt can recognise
    // the duplicate only for a member function, so a lambda would not do here.
    connect(document, &TSDocument::unsupportedFilesAlertRequested, this,
            &TSStagingController::documentFailedToLoadFiles, Qt::UniqueConnection);
}

void TSStagingController::documentFailedToLoadFiles(const ResourceList &unsupportedFiles,
                                                    const UnsupportedFileErrors &errors,
                                                    TSDocumentWindowController *windowController)
{
    // These files failed while loading, which is not a mismatch of scope, so the out-of-scope list
    // stays empty.
    queueShowAlertWithUnsupportedFiles(unsupportedFiles, errors, {}, windowController);
}

TSDocument *TSStagingController::makeDocumentWithContext(const std::shared_ptr<TSDocumentCreationContext> &context)
{
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    return documents.makeDocumentOfType(documents.defaultType(), context);
}

TSDocument *TSStagingController::makeDocumentForNewTSResources(const ResourceList &resources, const Spots &spots,
                                                               TSDocument *parentDocument, bool example,
                                                               bool selectLastItem)
{
    auto context = TSDocumentCreationContext::context();
    context->makeNewDocumentActive = true;
    context->parentDocument = parentDocument;
    context->isExampleDocument = example;
    context->initialDocumentResources = resources;
    context->initiallyAutoSelectsLastItem = selectLastItem;
    // The controller runs the handler before it lists and shows the document,
    // so a document that receives none of the resources is never shown.
    QPointer<TSStagingController> weakSelf(this);
    // The handler holds copies of the resources and spots, so it does not depend on this call
    // still being under way, and the guarded pointer covers the controller.
    context->completionHandler = [weakSelf, resources, spots, selectLastItem](TSDocument *document) -> TSDocument * {
        if (!weakSelf)
            return nullptr;
        // Creation is off here, so that a new document which refuses resources does not send
        // addResources() back into this method.
        return weakSelf->addResources(resources, spots, document, false, selectLastItem);
    };
    return makeDocumentWithContext(context);
}

TSDocument *TSStagingController::addResources(const ResourceList &resources, const Spots &spots, TSDocument *document,
                                              bool createNewDocumentIfNeeded, bool selectLastItem)
{
    const bool accepts = document && document->acceptsNewResources();
    // Without a document a new one is made whatever the flag says. A document that refuses
    // resources is replaced only when the flag is on; otherwise it is still passed on below.
    if (!accepts && (createNewDocumentIfNeeded || !document))
        return makeDocumentForNewTSResources(resources, spots, nullptr, false, selectLastItem);
    return _openTSResources(resources, spots, document, selectLastItem, true);
}

static void addGroup(TSDocument &document, const TSStagingController::ResourceList &group,
                     const std::optional<QList<int>> &spots)
{
    // Having no spots is different from having a list of them: even a list that holds only NoSpot
    // takes the overload with positions.
    if (spots)
        document.addTSResources(group, *spots);
    else
        document.addTSResources(group);
}

// A tool that handed the receiving document its files hears of each one left
// out before the others are read.
static void tellToolsFilesLeftOut(const TSDocument *receiver, const TSStagingController::ResourceList &unsupported,
                                  const TSStagingController::ResourceList &outOfScope)
{
    if (!receiver)
        return;
    for (const auto &resource : unsupported)
        receiver->fileLoading().tellToolsFileNotShown(*resource, TSDocument::UnsupportedFileTypeReason);
    for (const auto &resource : outOfScope)
        receiver->fileLoading().tellToolsFileNotShown(*resource, TSDocument::MismatchedFileTypeReason);
}

static TSStagingController::ResourceList withoutResources(TSStagingController::ResourceList list,
                                                          const TSStagingController::ResourceList &removed)
{
    // Shared pointers compare by identity, so two resources for the same file count as different
    // ones.
    list.removeIf([&removed](const auto &resource) { return removed.contains(resource); });
    return list;
}

// Sets aside the resources no scope can show, then hands over exactly one of the other groups: the
// one matching the document's active scope, or else the largest. Three text files and one picture
// that share no scope, given without a document, put the texts into a new comparison and report
// the picture as out of scope. Returns the document that received the group, the given one when
// there were no resources, and null when nothing could be placed.
TSDocument *TSStagingController::_openTSResources(const ResourceList &resources, const Spots &spots,
                                                  TSDocument *document, bool selectLastItem, bool createNewIfNeeded)
{
    // Begins as the full list and loses the group that is handed over. A resource may sit in
    // several groups, so subtracting from this list, rather than joining the other groups, avoids
    // reporting one that was taken. It still contains the unsupported ones, which reportRest
    // removes.
    ResourceList remaining = resources;
    QList<ResourceGroup> groups = _resourcesByScopeDescriptor(resources);
    ResourceList unsupported;
    const auto unsupportedGroup = std::ranges::find(groups, TSUnsupportedScope, &ResourceGroup::key);
    if (unsupportedGroup != groups.end()) {
        unsupported = unsupportedGroup->resources;
        groups.erase(unsupportedGroup);
    }
    // The report is delivered later, when the document may already be gone.
    const QPointer<TSDocument> reportingDocument(document);
    // Captures by reference, so it must be called after the handed-over group has been taken out
    // of the remaining list.
    auto reportRest = [&](const TSDocument *receiver) {
        if (remaining.isEmpty() && unsupported.isEmpty())
            return;
        const ResourceList outOfScope = withoutResources(remaining, unsupported);
        tellToolsFilesLeftOut(receiver, unsupported, outOfScope);
        queueReport(unsupported, outOfScope, reportingDocument);
    };

    if (groups.isEmpty()) {
        // No groups and nothing unsupported means that the resource list was empty.
        if (unsupported.isEmpty())
            return document;
        tellToolsFilesLeftOut(document, unsupported, {});
        queueReport(unsupported, {}, reportingDocument);
        // Nothing is left for the document to read: a tool that handed it the files ends now.
        if (document)
            document->fileLoading().tellToolsFilesRead();
        return nullptr;
    }

    const TSScopeViewControlling *activeScope = document ? document->windows().activeScopeViewController() : nullptr;
    if (activeScope) {
        const auto shown = std::ranges::find_if(groups, [activeScope](const ResourceGroup &group) {
            // Dereferencing the descriptor is allowed because the unsupported group, the one
            // without a descriptor, has been erased above.
            return isViewControllerClass(activeScope, *group.scopeDescriptor);
        });
        if (shown != groups.end()) {
            if (!shown->resources.isEmpty()) {
                document->setShouldAutoSelectLastItem(selectLastItem);
                addGroup(*document, shown->resources,
                         spots ? Spots(spotsOfGroup(shown->resources, resources, *spots)) : std::nullopt);
                remaining = withoutResources(remaining, shown->resources);
                // Erasing invalidates the iterator, so adding the group and subtracting its
                // resources both come first.
                groups.erase(shown);
                reportRest(document);
            }
            return document;
        }
    }
    if (!createNewIfNeeded)
        return nullptr;

    // The largest group; max_element keeps the first of equally large ones.
    const auto largest
        = std::ranges::max_element(groups, {}, [](const ResourceGroup &group) { return group.resources.size(); });
    TSDocument *target = document;
    // A document without an active scope takes the group itself. One that has an active scope gets
    // here only when that scope matches no group, so a new comparison is needed.
    if (!document || activeScope) {
        auto context = TSDocumentCreationContext::context();
        context->waitForReadyToDisplay = false;
        context->analyticsCreation = QStringLiteral("New");
        target = TSDocumentController::sharedDocumentController().makeDocumentOfType(
            TSDocumentController::ComparisonDocumentType, context);
        if (!target)
            return nullptr;
    }
    addGroup(*target, largest->resources,
             spots ? Spots(spotsOfGroup(largest->resources, resources, *spots)) : std::nullopt);
    remaining = withoutResources(remaining, largest->resources);
    groups.erase(largest);
    reportRest(target);
    return target;
}

// Translates spots given for the whole request into spots for one group, in the group's order.
// With the resources a, b, c and the spots 1, 2, the group b, c gets 2 and NoSpot. A resource
// listed twice takes the spot of its first position.
QList<int> TSStagingController::spotsOfGroup(const ResourceList &group, const ResourceList &resources,
                                             const QList<int> &spots) const
{
    QList<int> groupSpots;
    groupSpots.reserve(group.size());
    for (const auto &resource : group) {
        const qsizetype position = resources.indexOf(resource);
        groupSpots.append(position >= 0 && position < spots.size() ? spots.at(position) : NoSpot);
    }
    return groupSpots;
}

// Each resource is looked up alone, and one that several scopes can show is put into each of their
// groups. If a fits scopes P and Q and b only Q, the groups are P with a, and Q with a and b.
// Groups appear in the order they are first needed, which settles ties for the largest.
QList<TSStagingController::ResourceGroup>
TSStagingController::_resourcesByScopeDescriptor(const ResourceList &resources)
{
    const TSPluginController &plugins = TSPluginController::sharedController();
    QList<ResourceGroup> groups;
    // The returned reference points into the list and may dangle after the next new group, so each
    // caller uses it at once.
    auto groupFor
        = [&groups](const QString &key, const std::shared_ptr<TSScopePluginDescriptor> &descriptor) -> ResourceGroup & {
        const auto found = std::ranges::find(groups, key, &ResourceGroup::key);
        if (found != groups.end())
            return *found;
        groups.append({key, descriptor, {}});
        return groups.last();
    };
    for (const auto &resource : resources) {
        const auto descriptors = plugins.scopeDescriptorsForTSResources({resource});
        if (descriptors.isEmpty())
            groupFor(TSUnsupportedScope, nullptr).resources.append(resource);
        for (const auto &descriptor : descriptors)
            groupFor(descriptor->scopeIdentifier(), descriptor).resources.append(resource);
    }
    return groups;
}

bool TSStagingController::isViewControllerClass(const TSScopeViewControlling *scopeViewController,
                                                const TSScopePluginDescriptor &descriptor)
{
    // Scopes are matched by identifier, not by the C++ type of the controller.
    return scopeViewController && scopeViewController->scopeIdentifier() == descriptor.scopeIdentifier();
}

void TSStagingController::_runOperation(const std::shared_ptr<VLOperation> &operation, const ResourceList &resources)
{
    // Dependencies are added before the operation is queued, since it could start right away
    // otherwise. It then waits until the type detection of its files is done; a resource with no
    // detection operation adds no wait.
    for (const auto &resource : resources) {
        if (auto detection = resource->UTIFetchOperation())
            operation->addDependency(detection);
    }
    m_stagingQueue->addOperation(operation);
}

// Delivered on the next turn of the main thread, so that a document made
// by this request has its window by then.
void TSStagingController::queueReport(const ResourceList &unsupportedFiles, const ResourceList &outOfScopeFiles,
                                      const QPointer<TSDocument> &document)
{
    // With this controller as the timer's context, the call is dropped if the controller goes
    // away. A document that closes in between does not stop the report, which then carries a null
    // window controller.
    QTimer::singleShot(0, this, [this, unsupportedFiles, outOfScopeFiles, document] {
        emit unsupportedFilesReported(unsupportedFiles, {}, outOfScopeFiles,
                                      document ? document->windows().mainWindowController() : nullptr);
    });
}

void TSStagingController::queueShowAlertWithUnsupportedFiles(const ResourceList &unsupportedFiles,
                                                             const UnsupportedFileErrors &errors,
                                                             const ResourceList &outOfScopeFiles,
                                                             TSDocumentWindowController *windowController)
{
    // Guards the window controller until the timer fires; if it is deleted before that, the signal
    // is still sent, with null in its place.
    QPointer<TSDocumentWindowController> controller(windowController);
    QTimer::singleShot(0, this, [this, unsupportedFiles, errors, outOfScopeFiles, controller] {
        emit unsupportedFilesReported(unsupportedFiles, errors, outOfScopeFiles,
                                      controller ? controller->asMainWindowController() : nullptr);
    });
}

QList<int> TSStagingController::calculateSpotsForURLS(const QList<TSStagedURL> &urls)
{
    QList<int> spots;
    spots.reserve(urls.size());
    // One entry per URL keeps the two lists aligned: a URL with spot 2 followed by one without
    // gives 2 and UnknownSpot.
    for (const TSStagedURL &url : urls)
        spots.append(url.selectionSpot.value_or(UnknownSpot));
    return spots;
}

TSDocument *TSStagingController::moveFiles(const QList<std::shared_ptr<TSFile>> &files, TSDocument *document,
                                           bool createNewDocumentIfNeeded, bool selectLastItem)
{
    ResourceList resources;
    for (const auto &file : files) {
        // The resource is put on the list before its owner drops the file, so it is still held
        // when it is added to the other document.
        if (auto resource = file->resource())
            resources.append(resource);
        // Only a comparison lets a file go; other documents keep theirs.
        if (auto *owner = qobject_cast<TSComparisonDocument *>(file->document()))
            owner->removeFile(file);
    }
    // Moved files bring no spots along, so the receiving document is called without positions.
    return addResources(resources, std::nullopt, document, createNewDocumentIfNeeded, selectLastItem);
}

TSDocument *TSStagingController::openDocumentInNewWindowForResources(const ResourceList &resources)
{
    // The new document has no parent, is not marked as an example and does not select its last
    // item.
    return makeDocumentForNewTSResources(resources, std::nullopt, nullptr, false, false);
}
