// The command-line road: which invocation of the tool becomes which
// document, and how its files become resources.
#include "TSStagingController.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSDynamicFileManager.h"
#include "TSDynamicFileResource.h"
#include "TSInvocationPaths.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSWindowController.h"
#include "VLBlockOperation.h"
#include "VLMainThread.h"
#include "VLProcessInformation.h"

#include <TSLAnalytics.h>

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QtDebug>

// Turns one command-line invocation into a document and hands its GUID back, or nothing when no
// document came out. The kind of invocation picks the route: changeset, partial changeset or
// summary, merge, or plain comparison. A plain comparison tries git's folder pair first, then the
// documents that carry the invocation's label, and last a new document whose files are added by an
// operation. The resource work reports copy failures through m_invocationCopyError, so that field
// is cleared before the routing and read after it.
std::optional<QString>
TSStagingController::GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation)
{
    const TSDocument *document = openDocumentForTSDiffInvocation(invocation);
    return document ? std::optional(document->guid()) : std::nullopt;
}

// Without the changesets no changeset is tracked: every identifier is unknown.
void TSStagingController::markChangesetWithUUIDAsClosed(const QString &identifier)
{
    if (m_changesets)
        m_changesets->markChangesetWithUUIDAsClosed(identifier);
}

TSDocument *TSStagingController::openDocumentForTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation)
{
    const VLProcessInformation processInfo(invocation.parentPID());
    // Tracked before the routing, so an invocation that ends without a document is counted as
    // well.
    TSLAnalytics::sharedAnalytics().trackInvocation(
        invocation, VLProcessInformation::processInformationWithProcessIdentifier(invocation.parentPID()));
    // resourcesForFileList passes the address of this field on, so an error left from the previous
    // invocation would be presented again for this one.
    m_invocationCopyError = {};
    TSDocument *document = nullptr;
    // The order decides when more than one test holds: a changeset wins over a partial one, and
    // that over a merge. Whatever is left counts as a plain comparison, even without a file list.
    if (invocation.isChangeset())
        document = makeDocumentForChangesetInvocation(invocation, processInfo);
    else if (invocation.isPartialChangeset() || invocation.isChangesetSummary())
        document = documentForPartialChangesetInvocation(invocation, processInfo);
    else if (invocation.isMerge())
        document = makeDocumentForMergeInvocation(invocation, processInfo);
    else
        document = documentForInvocation(invocation, processInfo);
    // On the next turn, when the document's window exists; on its own when no document was made.
    if (!m_invocationCopyError.isNull()) {
        // The document may be deleted before the timer fires; the QPointer is then null and the
        // error is presented without it.
        const QPointer<TSDocument> target(document);
        // The error is captured by value because another invocation may reset the field before
        // this runs. With this as the context, the call is dropped if the controller is destroyed
        // first.
        QTimer::singleShot(0, this,
                           [this, error = m_invocationCopyError, target] { presentOpenError(error, target, nullptr); });
    }
    return document;
}

TSDocument *TSStagingController::documentForInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                       const VLProcessInformation &processInfo)
{
    // A folder pair gets its own document here and skips the label and activation steps below.
    if (const auto folders = gitDirDiffFolders(invocation.fileList(), processInfo))
        return makeDocumentForGitDirDiff(*folders, invocation, processInfo);
    const std::optional<QString> label = invocation.fileList() ? invocation.fileList()->label() : std::nullopt;
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    TSDocument *document = nullptr;
    QList<TSDocument *> labelled
        = label ? documents.comparisonDocumentsToAddFilesToForLabel(*label) : QList<TSDocument *>();
    if (!labelled.isEmpty()) {
        // The files are offered one at a time, so one invocation can spread over several
        // documents: the first file may go to one labelled document and the second to another.
        for (const auto &resource : resourcesForFileList(*invocation.fileList(), invocation, processInfo)) {
            const ResourceList single{resource};
            // A file no scope can show is reported once, not once per document.
            const bool supported = _resourcesByScopeDescriptor(single).first().scopeDescriptor != nullptr;
            TSDocument *taker = nullptr;
            for (qsizetype index = 0; supported && !taker && index < labelled.size(); ++index)
                taker = _openTSResources(single, std::nullopt, labelled.at(index), true, false);
            if (taker) {
                // A taker counts as the result only while there is none, whereas a made document
                // replaces an earlier result. If the first file is taken by A and the second makes
                // C, C is returned; in the reverse order C is returned too.
                if (!document)
                    document = taker;
                continue;
            }
            TSDocument *made = _openTSResources(single, std::nullopt, labelled.first(), true, true);
            if (!made)
                continue;
            made->names().setLabel(*label);
            // The call can hand back a document that is already listed. A new one joins the list
            // so that the remaining files are offered to it too.
            if (!labelled.contains(made))
                labelled.append(made);
            document = made;
        }
        // Covers the documents added in the loop as well as those found by label, whether or not
        // they received a file.
        for (TSDocument *each : std::as_const(labelled))
            each->setHasLoadedInitially(true);
        if (document)
            documents.selectDocument(document);
    }
    // Also reached when labelled documents exist but no file went into any document; the resources
    // are then built anew from the file list.
    if (!document) {
        document = makeDocumentForInvocation(invocation, processInfo);
        if (!document)
            return nullptr;
        document->names().setLabel(label.value_or(QString()));
    }
    if (!isWindowVisible(document))
        m_activateApplication(document);
    return document;
}

bool TSStagingController::isWindowVisible(const TSDocument *document)
{
    // A window that is not loaded or is minimized counts as not visible, which makes
    // documentForInvocation activate the application.
    TSWindowController *controller = document->windows().windowController();
    if (!controller || !controller->isWindowLoaded())
        return false;
    const QWidget *window = controller->window();
    return window->isVisible() && !window->isMinimized();
}

TSDocument *TSStagingController::makeDocumentForInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                           const VLProcessInformation &processInfo)
{
    const ResourceList resources = invocation.fileList()
        ? resourcesForFileList(*invocation.fileList(), invocation, processInfo)
        : ResourceList();
    // Without resources nothing is made, and the null result travels up until the caller gets no
    // GUID.
    if (resources.isEmpty())
        return nullptr;
    // For a repeated caller the new document is not made active and the operation does not
    // activate the application. documentForInvocation can still do so when the window is not
    // visible.
    const bool sameCaller = m_callers.previousProcessWasSameAs(invocation.parentPID(), invocation.parentProcessName());
    auto context = TSDocumentCreationContext::context();
    context->makeNewDocumentActive = !sameCaller;
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    const QPointer<TSDocument> document = documents.makeDocumentOfType(documents.defaultType(), context);

    // The files go in once their types are known; a document that could not
    // be made (or was closed meanwhile) gets a comparison of its own then.
    const QPointer<TSStagingController> weakSelf(this);
    // The captures are copies, so the resources stay alive until the block has run, while the
    // controller and the document may go away before it.
    auto operation = VLBlockOperation::make([weakSelf, document, resources, sameCaller] {
        // The inner lambda captures by reference, which holds only because this call waits until
        // the main thread has finished it.
        VL_performBlockOnMainThreadAndWait([&] {
            if (!weakSelf || weakSelf->m_quitting)
                return;
            qInfo("%s - <TSStagingController %p> %s", "makeDocumentForInvocation", static_cast<void *>(weakSelf.data()),
                  qUtf8Printable(document ? document->names().description() : QStringLiteral("(null)")));
            // The document that took the files can differ from the one made above, so the
            // activation below uses this result.
            TSDocument *opened = weakSelf->_openTSResources(resources, std::nullopt, document, false, true);
            if (!sameCaller)
                weakSelf->m_activateApplication(opened);
        });
    });
    _runOperation(operation, resources);
    return document;
}

// Makes at most one resource per file, in list order. Files without a URL or a resource are left
// out, so the result can be shorter than the list, or empty.
TSStagingController::ResourceList
TSStagingController::resourcesForFileList(TSCLISerializedFileList fileList,
                                          const TSCLISerializedDiffInvocation &invocation,
                                          const VLProcessInformation &processInfo)
{
    std::optional<TSCLISerializedFile> output;
    if (invocation.merge() && invocation.merge()->outputFile()) {
        output = invocation.merge()->outputFile();
        // Resolved on a copy, since the invocation is const, and before the loop compares its URL
        // with those of the files.
        output->resolveBookmarkData();
    }
    // Relative paths are measured from git's work tree if the caller's environment names one,
    // otherwise from the caller's working directory.
    QString workTree = processInfo.valueForEnvironmentKey(QStringLiteral("GIT_WORK_TREE"));
    if (workTree.isEmpty())
        workTree = processInfo.workingDirectory();
    // The debugger test comes first, so a caller that matches both counts as Debugger and not as
    // Git.
    const bool debugger = invocation.parentProcessName().value_or(QString()).contains(DebuggerCallerNamePart);
    const TSOriginValue origin = debugger ? TSOrigin::Debugger
        : invocation.isInvokedByGit()     ? TSOrigin::Git
                                          : TSOrigin::TSDiff;
    // A path given by the caller outranks derived ones: every resource gets it, and the
    // shared-path step at the end is skipped.
    const QString givenRelativePath = fileList.relativePath().value_or(QString());

    QList<TSCLISerializedFile> files = fileList.uniqueFiles();
    // git hands over the work tree's file as both sides of a change of mode
    // only: side A becomes a copy of it, so the pair compares as equal.
    const bool pairOfOneFile = files.size() == 1 && fileList.files().size() == 2;
    // Two listed files that collapse to one become two entries again: side 0 is treated as
    // temporary, side 1 is judged like any other file. A list that held one file from the start is
    // left alone.
    if (pairOfOneFile)
        files.prepend(files.first());
    ResourceList resources;
    for (qsizetype side = 0; side < files.size(); ++side) {
        const TSCLISerializedFile &file = files.at(side);
        const QUrl url = file.bookmarkURL();
        if (url.isEmpty())
            continue;
        // The merge's output is written in place, wherever it lies.
        const bool temporary = (pairOfOneFile && side == 0)
            || (file.isTemporaryForCallingProcess(&processInfo) && !(output && output->bookmarkURL() == url));
        std::shared_ptr<TSResource> resource;
        // The order matters: files deleted on exit and debugger files become dynamic files even if
        // they are temporary, then temporary folders are copied unless the caller waits, and the
        // rest is looked up or created.
        if (file.deletedOnExit().value_or(false) || debugger) {
            resource = TSDynamicFileManager::sharedManager().dynamicFileResourceForURL(url, origin);
            const QString displayName
                = debugger && resource ? TSInvocationPaths::debuggerDisplayNameForPath(url.toLocalFile()) : QString();
            if (!displayName.isEmpty())
                resource->setDisplayName(displayName);
        } else if (temporary && !invocation.waitForTabClose() && QFileInfo(url.toLocalFile()).isDir()) {
            // The caller removes its folder as soon as the tool returns.
            resource = TSResourceManager::sharedManager().createTemporaryFileResourceWithURL(
                url, origin, QString(), &m_invocationCopyError, TSTemporaryResource::Folder::Copy);
        } else {
            // An empty result list yields a null resource here, which is skipped further down.
            resource = TSResourceManager::sharedManager()
                           .lookupOrCreateResourcesForURLs({url}, temporary, origin, &m_invocationCopyError)
                           .value(0);
        }
        // Casting a null resource gives null, so this may stand before the null check. A snapshot
        // maker that is already set is kept.
        if (auto *snapshot = dynamic_cast<TSTemporaryResource *>(resource.get());
            snapshot && snapshot->snapshotMaker().isEmpty())
            snapshot->setSnapshotMaker(invocation.parentProcessName().value_or(QString()));
        if (!resource)
            continue;
        // If no path relative to the work tree can be derived, the resource gets just the file
        // name.
        const std::optional<QString> relativePath = givenRelativePath.isEmpty()
            ? TSInvocationPaths::relativePathOfPath(url.toLocalFile(), workTree)
            : givenRelativePath;
        if (relativePath)
            TSInvocationPaths::setRelativePath(*resource, *relativePath);
        else
            resource->setFilename(QFileInfo(file.filePath().value_or(QString())).fileName());
        resources.append(resource);
    }

    // Two sides of one file in two folders share the path below them.
    if (!givenRelativePath.isEmpty() || resources.isEmpty())
        return resources;
    // All or nothing: a single resource without a relative path leaves the names from the loop as
    // they are. The paths come from the resources' own data URLs this time.
    QStringList relativePaths;
    for (const auto &resource : std::as_const(resources)) {
        const auto relativePath = TSInvocationPaths::relativePathOfPath(resource->dataURL().toLocalFile(), workTree);
        if (!relativePath)
            return resources;
        relativePaths.append(*relativePath);
    }
    relativePaths.removeDuplicates();
    // Two times src/a.c shrinks to one entry, which both sides then get; src/a.c and lib/a.c stay
    // two, and nothing changes.
    if (relativePaths.size() == 1) {
        for (const auto &resource : std::as_const(resources))
            TSInvocationPaths::setRelativePath(*resource, relativePaths.first());
    }
    return resources;
}
