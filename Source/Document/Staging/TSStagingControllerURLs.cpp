// Files, URLs and files at Git versions: what they become, with which
// origin, in which document.
#include "TSStagingController.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSGitResource.h"
#include "TSLGitCommit.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitRepository.h"
#include "TSLGitRevisionToken.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSWindowController.h"
#include "UTType.h"

#include <QMessageBox>
#include <QTimer>

static TSResourceManager &resourceManager()
{
    return TSResourceManager::sharedManager();
}

static TSDocumentController &documentController()
{
    return TSDocumentController::sharedDocumentController();
}

// With display names, one lookup per URL, so that each name stays with its URL.
static TSStagingController::ResourceList namedResourcesForURLs(const QList<QUrl> &urls, const QStringList &displayNames,
                                                               TSOriginValue origin, PLError *copyError)
{
    // Without names, one call looks up the whole list and fills copyError itself. The loop below
    // is needed only when each name has to be matched by its index.
    if (displayNames.isEmpty())
        return resourceManager().lookupOrCreateResourcesForURLs(urls, origin, copyError);
    TSStagingController::ResourceList resources;
    for (qsizetype index = 0; index < urls.size(); ++index) {
        PLError error;
        // A list of one URL goes in, and value(0) turns an empty answer into a null pointer. With
        // URLs a, b and c, where b gives no resource, c is still at index 2 and takes
        // displayNames[2], although it ends up second in the result.
        const auto resource
            = resourceManager().lookupOrCreateResourcesForURLs({urls.at(index)}, origin, &error).value(0);
        // Keeps the first error and ignores those of later URLs. The pointer itself may be null,
        // as addURLsWithLabel() passes it.
        if (copyError && copyError->isNull())
            *copyError = error;
        if (!resource)
            continue;
        // value() gives an empty string past the end of the list, so displayNames may be shorter
        // than urls, and at() is reached only with an index that exists. An empty name leaves the
        // resource's own name alone.
        if (!displayNames.value(index).isEmpty())
            resource->setDisplayName(displayNames.at(index));
        resources.append(resource);
    }
    return resources;
}

TSDocument *TSStagingController::addURLsTryToAddToFrontDocument(const QList<QUrl> &urls, bool tryToAddToFrontDocument,
                                                                TSOriginValue origin, const QStringList &displayNames)
{
    PLError copyError;
    const ResourceList resources = namedResourcesForURLs(urls, displayNames, origin, &copyError);
    TSDocument *target
        = tryToAddToFrontDocument ? documentController().mostRecentlyUsedStillExistingDocument() : nullptr;
    // With no resources, no document is asked to take them and the caller gets null. A null target
    // means that no existing document was picked here.
    TSDocument *received = resources.isEmpty() ? nullptr : addResources(resources, std::nullopt, target, true, true);
    // A file whose temporary copy did not fit is named on the window that shows the others.
    if (!copyError.isNull()) {
        // The alert waits for the next turn of the event loop, and the document may be gone by
        // then. The QPointer is null in that case, and presentOpenError() shows the alert without
        // a parent window.
        const QPointer<TSDocument> shown(received);
        QTimer::singleShot(0, this, [this, copyError, shown] { presentOpenError(copyError, shown, nullptr); });
    }
    return received;
}

TSDocument *TSStagingController::addURLsWithLabel(const QList<QUrl> &urls, const QString &label, TSOriginValue origin,
                                                  const QStringList &displayNames)
{
    const QList<TSDocument *> labelled = documentController().comparisonDocumentsToAddFilesToForLabel(label);
    const ResourceList resources = namedResourcesForURLs(urls, displayNames, origin, nullptr);
    // The first document offered for the label is the target; value(0) gives null when there is
    // none.
    TSDocument *received = addResources(resources, std::nullopt, labelled.value(0), true, true);
    // Set after the add, because the document that receives the files may be a new one that has no
    // label yet.
    if (received)
        received->names().setLabel(label);
    return received;
}

TSDocument *TSStagingController::addURLsMakeNewDocument(const QList<QUrl> &urls, bool makeNewDocument)
{
    // Asking for no new document is only a wish: when no recently used document exists any more,
    // the target is null here as well.
    TSDocument *target = makeNewDocument ? nullptr : documentController().mostRecentlyUsedStillExistingDocument();
    return addURLsToDocument(urls, target, true, true, TSOrigin::FileOpen);
}

TSDocument *TSStagingController::documentOfWindowController(const TSMainWindowController *windowController)
{
    // Needed before the search: a document whose main window controller is null would otherwise
    // match a null argument.
    if (!windowController)
        return nullptr;
    for (TSDocument *document : documentController().documents()) {
        if (document->windows().mainWindowController() == windowController)
            return document;
    }
    return nullptr;
}

TSDocument *TSStagingController::addURLsToWindowController(const QList<QUrl> &urls,
                                                           TSMainWindowController *windowController,
                                                           bool allowReordering, TSOriginValue origin)
{
    // A null or unknown window controller gives a null document, which addURLsToDocument() accepts
    // as "no target".
    return addURLsToDocument(urls, documentOfWindowController(windowController), allowReordering, true, origin);
}

TSDocument *TSStagingController::addURLsFromDrag(const QList<QUrl> &urls, TSMainWindowController *windowController,
                                                 bool allowReordering)
{
    return addURLsToWindowController(urls, windowController, allowReordering, TSOrigin::Dropped);
}

TSDocument *TSStagingController::addURLsFromIntent(const QList<QUrl> &urls, TSMainWindowController *windowController,
                                                   bool allowReordering)
{
    return addURLsToWindowController(urls, windowController, allowReordering, TSOrigin::ShortcutIntent);
}

// Gives the window that can carry a sheet, or null for a null document and for one whose window is
// not loaded or not visible. addURLsToDocument() uses the answer to choose whether to wait for the
// user, and presentOpenError() uses it to choose the kind of alert.
static QWidget *visibleWindowForSheet(TSDocument *document)
{
    TSWindowController *controller = document ? document->windows().windowController() : nullptr;
    // Evaluated from left to right, so window() is called only on a controller whose window is
    // loaded.
    if (!controller || !controller->isWindowLoaded() || !controller->window()->isVisible())
        return nullptr;
    return controller->window();
}

// Validates first and then takes one of two ways. If something is invalid and the document has a
// visible window, the sheet comes first and the valid files are added on its dismissal; otherwise
// the valid files are added at once and the alert follows.
TSDocument *TSStagingController::addURLsToDocument(const QList<QUrl> &urls, TSDocument *document, bool allowReordering,
                                                   bool selectLastItem, TSOriginValue origin)
{
    // The validators rewrite this list in place through the pointer and may leave it without a
    // value, hence the value_or() below.
    std::optional<QList<QUrl>> valid = urls;
    PLError error;
    // Reordering is allowed only while the target holds no files. With two files already in the
    // document, the new URLs keep the order in which the caller gave them, whatever
    // allowReordering says.
    const bool reorder = allowReordering && (!document || document->isEmptyDocument());
    const bool allValid = reorder ? TSResourceManager::validateAndReorderURLsForResourceCreation(&valid, true, &error)
                                  : TSResourceManager::validateURLsForResourceCreation(&valid, true, &error);
    const QList<QUrl> validURLs = valid.value_or(QList<QUrl>());

    if (!allValid && visibleWindowForSheet(document)) {
        // The valid files follow once the user has seen what went wrong.
        const OpenErrorRecovery recovery{document, validURLs, origin};
        // The recovery carries the valid URLs, the target and the origin until the sheet is
        // dismissed. Null is returned right after this, so to the caller null does not mean that
        // nothing will be added: the files may still arrive later.
        presentOpenError(error, document, [this, recovery] { didPresentOpenErrorErrorWithRecovery(false, recovery); });
        return nullptr;
    }
    TSDocument *received = nullptr;
    // When every URL was rejected, no document is opened or changed and the result stays null.
    if (!validURLs.isEmpty()) {
        const ResourceList resources = resourceManager().lookupOrCreateResourcesForURLs(validURLs, false, origin);
        received = addResources(resources, std::nullopt, document, true, selectLastItem);
    }
    if (!allValid) {
        // The alert belongs to the document that was asked for, not to the one that received the
        // files. If none was asked for, it stands alone. Being delayed, it comes after the add
        // above, and whether a window is visible is checked again at that time.
        const QPointer<TSDocument> target(document);
        QTimer::singleShot(0, this, [this, error, target] { presentOpenError(error, target, nullptr); });
    }
    return received;
}

// As a sheet on the document's window while it is visible, else on its own,
// application-modally. Neither blocks: the dismissal arrives later.
void TSStagingController::presentOpenError(const PLError &error, TSDocument *document, std::function<void()> dismissed)
{
    QWidget *window = visibleWindowForSheet(document);
    auto *alert
        = new QMessageBox(QMessageBox::Warning, QString(), error.localizedDescription(), QMessageBox::Ok, window);
    // Nothing else here deletes the alert: it is freed when it closes, which also holds for the
    // one without a parent.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // finished() arrives however the alert is dismissed, by the button or by Escape. With this
    // controller as the context object, the callback is dropped if the controller is destroyed
    // first.
    if (dismissed)
        connect(alert, &QMessageBox::finished, this, [dismissed](int) { dismissed(); });
    if (window) {
        // open() makes the dialog window-modal: a sheet.
        alert->open();
        return;
    }
    // Has to come before show(), because Qt does not apply a changed modality to a window that is
    // already visible.
    alert->setWindowModality(Qt::ApplicationModal);
    alert->show();
}

// Second half of addURLsToDocument() for the case with a sheet. The list is empty when no URL was
// valid, and then the dismissal ends the matter. The last item is not selected here, whatever the
// first call asked for.
void TSStagingController::didPresentOpenErrorErrorWithRecovery(bool, const OpenErrorRecovery &contextInfo)
{
    if (contextInfo.urlsToAdd.isEmpty())
        return;
    const ResourceList resources
        = resourceManager().lookupOrCreateResourcesForURLs(contextInfo.urlsToAdd, false, contextInfo.origin);
    addResources(resources, std::nullopt, contextInfo.document, true, false);
}

TSDocument *TSStagingController::documentForFileURLs(const QList<QUrl> &urls)
{
    ResourceList resources;
    // Each lookup appends what it found, so the resources keep the order of the URLs, and a URL
    // without a resource adds nothing.
    for (const QUrl &url : urls)
        resources.append(resourceManager().lookupOrCreateResourcesForURLs({url}, false, TSOrigin::ShortcutIntent));
    return makeDocumentForNewTSResources(resources, std::nullopt, nullptr, false, true);
}

// Gives null when the URL yields no resource or its content type cannot be told. Otherwise the
// file joins a document of its kind, if reuse is allowed and one is found, or gets a new document.
TSDocument *TSStagingController::documentForURL(const TSStagedURL &url, bool allowDocumentReuse)
{
    const auto resource
        = resourceManager().lookupOrCreateResourcesForURLs({url.url}, false, TSOrigin::ShortcutIntent).value(0);
    if (!resource)
        return nullptr;
    if (!url.displayName.isEmpty())
        resource->setDisplayName(url.displayName);
    const UTType contentType = UTType::contentTypeOfFileAtPath(url.url.toLocalFile());
    if (!contentType.isValid())
        return nullptr;
    // There are only two kinds here: whatever is not an image counts as text, so only another text
    // document can be reused for it.
    const int kind = contentType.conformsToType(UTType::image()) ? TSDocument::ImageType : TSDocument::TextType;
    TSDocument *reused = allowDocumentReuse ? documentController().documentToAddFilesToForDocumentType(kind) : nullptr;
    if (reused)
        return addResources({resource}, std::nullopt, reused, false, true);
    return makeDocumentForNewTSResources({resource}, std::nullopt, nullptr, false, true);
}

// One lookup per URL, so that the spots stay with their URLs when one of
// them gives no resource.
static std::pair<TSStagingController::ResourceList, QList<int>>
resourcesAndSpots(const QList<TSStagedURL> &urls,
                  const std::function<std::shared_ptr<TSResource>(const QUrl &)> &lookup)
{
    TSStagingController::ResourceList resources;
    QList<int> spots;
    // Calculated from the full list before any URL is skipped, and read by URL index below. If the
    // second of three URLs gives no resource, the result is the first and third resources with the
    // first and third spots, so both lists have the same length.
    const QList<int> urlSpots = TSStagingController::calculateSpotsForURLS(urls);
    for (qsizetype index = 0; index < urls.size(); ++index) {
        if (const auto resource = lookup(urls.at(index).url)) {
            resources.append(resource);
            spots.append(urlSpots.at(index));
        }
    }
    return {resources, spots};
}

TSDocument *TSStagingController::openDocumentForURLs(const QList<TSStagedURL> &urls)
{
    const auto [resources, spots] = resourcesAndSpots(urls, [](const QUrl &url) {
        return resourceManager().lookupOrCreateResourcesForURLs({url}, false, TSOrigin::FolderComparison).value(0);
    });
    return makeDocumentForNewTSResources(resources, spots, nullptr, false, false);
}

// False for a null document and for one without a creation context. Documents opened from an
// example pass this on and so count as examples themselves.
static bool isExampleDocument(const TSDocument *document)
{
    return document && document->creationContext() && document->creationContext()->isExampleDocument;
}

TSDocument *TSStagingController::openDocumentForURLs(const QList<TSStagedURL> &urls, TSDocument *parent)
{
    if (urls.isEmpty())
        return nullptr;
    // Files opened from a changeset window are marked as such; with any other parent, or none,
    // they count as part of a folder comparison.
    const TSOriginValue origin = parent && parent->isChangeset() ? TSOrigin::Changeset : TSOrigin::FolderComparison;
    const auto [resources, spots] = resourcesAndSpots(urls, [origin](const QUrl &url) {
        return resourceManager().lookupOrCreateResourcesForURLs({url}, origin).value(0);
    });
    return makeDocumentForNewTSResources(resources, spots, parent, isExampleDocument(parent), false);
}

// Spots by position in the resource list, in which the callers here put the file itself first and
// its versions after it. A file with one version gives {2, 1}: the file gets 2 and the version
// gets 1. A lone file gets no spots, and three or more resources give {0, 1, 2}.
TSStagingController::Spots TSStagingController::spotsForFileVersions(qsizetype resourceCount)
{
    if (resourceCount < 2)
        return std::nullopt;
    if (resourceCount == 2)
        return QList<int>{2, 1};
    return QList<int>{0, 1, 2};
}

TSDocument *TSStagingController::openDocumentForFileVersions(const ResourceList &resources, TSDocument *parent,
                                                             const QString &historyReferenceName)
{
    // Everything the document needs at its creation is put into the context first. The files
    // themselves are added by the completion handler, once there is a document to add them to.
    auto context = TSDocumentCreationContext::context();
    context->makeNewDocumentActive = true;
    context->parentDocument = parent;
    context->isExampleDocument = isExampleDocument(parent);
    context->initialDocumentResources = resources;
    context->initiallyAutoSelectsLastItem = false;
    context->forceOpenHistory = true;
    context->historyReferenceName = historyReferenceName;
    const Spots spots = spotsForFileVersions(resources.size());
    const QPointer<TSStagingController> weakSelf(this);
    // The handler owns copies of the resources and spots, because it may run after this method has
    // returned. If the controller is gone by then, it adds nothing and returns null.
    context->completionHandler = [weakSelf, resources, spots](TSDocument *document) -> TSDocument * {
        return weakSelf ? weakSelf->addResources(resources, spots, document, false, false) : nullptr;
    };
    return makeDocumentWithContext(context);
}

// Turns one revision token into a commit, or null if it stands for none; the caller skips null.
// keptTokenCount is the number of tokens left after filtering, not the number passed in by the
// user of the class.
static std::shared_ptr<TSLGitCommit> commitForToken(const TSLGitRevisionToken &token, qsizetype keptTokenCount,
                                                    const std::shared_ptr<TSLGitRepository> &repository,
                                                    const QString &relativePath)
{
    switch (token.type) {
    case TSLGitRevisionToken::Unstaged:
    case TSLGitRevisionToken::Staged:
    // For a lone Staged token this is the file's latest commit. For Staged together with a Commit
    // token it is null, so only the named commit adds a version beside the file.
    case TSLGitRevisionToken::LiveWorkingCopy:
        // Only a lone working-copy token stands for "the last committed version".
        return keptTokenCount == 1 ? repository->mostRecentCommitOfFileAtRelativePath(relativePath) : nullptr;
    case TSLGitRevisionToken::Commit:
    case TSLGitRevisionToken::Worktree:
    case TSLGitRevisionToken::Reference:
        // The three kinds share one path: the token's text is resolved as a revision expression.
        return repository->references().commitForRevisionExpression(token.stringValue);
    default:
        return nullptr;
    }
}

TSDocument *TSStagingController::openDocumentForURLRevisionTokens(const QUrl &url,
                                                                  const QList<TSLGitRevisionToken> &revisionTokens,
                                                                  TSDocument *parent)
{
    if (url.isEmpty())
        return nullptr;
    // The file itself becomes the first resource and its versions are appended behind it, the
    // order that spotsForFileVersions() counts on.
    ResourceList resources = resourceManager().lookupOrCreateResourcesForURLs({url}, TSOrigin::Changeset);
    const auto file = resources.value(0);
    const auto repository = file ? file->gitRepository() : nullptr;
    // The URL asked for, not the data URL: a file from a temporary folder is
    // read through a link of its own, which lies outside the repository.
    const auto relativePath = repository ? repository->repositoryRelativePathOfURL(url) : std::nullopt;
    // Without a resource, a repository or a path inside it, the tokens are ignored and the
    // document opens with whatever the lookup gave.
    if (relativePath) {
        QList<TSLGitRevisionToken> kept;
        // Filtering comes before the loop because commitForToken() needs the final count: a
        // working-copy token beside one that is not a revision still counts as alone.
        std::ranges::copy_if(revisionTokens, std::back_inserter(kept), [](const TSLGitRevisionToken &token) {
            return TSLGitRevisionTokenTypeIsRevision(token.type);
        });
        for (const TSLGitRevisionToken &token : std::as_const(kept)) {
            const auto commit = commitForToken(token, kept.size(), repository, *relativePath);
            if (!commit)
                continue;
            // Three things can fail for a token: the commit, the history item and the resource
            // made from it. Each failure drops only that version, so one token that works out
            // gives two resources and spots {2, 1}, and two give three resources and {0, 1, 2}.
            const std::optional<TSLGitHistoryItem> item = TSLGitHistoryItem::withCommit(commit, *relativePath);
            if (auto version = item ? TSGitResource::gitResourceWithResource(file, *item) : nullptr)
                resources.append(version);
        }
    }
    return openDocumentForFileVersions(resources, parent, QString());
}

TSDocument *TSStagingController::openDocumentForURLHistoryItems(const QUrl &url,
                                                                const QList<TSLGitHistoryItem> &historyItems,
                                                                TSDocument *parent)
{
    ResourceList resources = resourceManager().lookupOrCreateResourcesForURLs({url}, TSOrigin::Changeset);
    // The history items already name their versions, so no token has to be resolved here. They are
    // made from the file's resource, and without one they are left out.
    if (const auto file = resources.value(0)) {
        for (const TSLGitHistoryItem &item : historyItems) {
            if (auto version = TSGitResource::gitResourceWithResource(file, item))
                resources.append(version);
        }
    }
    return openDocumentForFileVersions(resources, parent, QString());
}

TSDocument *TSStagingController::openFileHistoryForURL(const QUrl &url, const QString &label, TSOriginValue origin)
{
    const ResourceList resources = resourceManager().lookupOrCreateResourcesForURLs({url}, false, origin);
    auto context = TSDocumentCreationContext::context();
    context->forceOpenHistory = true;
    context->initialDocumentResources = resources;
    const QPointer<TSStagingController> weakSelf(this);
    // Every resource gets spot 1. The parentheses matter: QList<int>(1, 1) is one element with
    // value 1, while braces would make a list of the two numbers.
    context->completionHandler = [weakSelf, resources](TSDocument *document) -> TSDocument * {
        return weakSelf ? weakSelf->addResources(resources, QList<int>(resources.size(), 1), document, false, false)
                        : nullptr;
    };
    TSDocument *document = makeDocumentWithContext(context);
    // No document may come back from the context, so the label is set only on one that exists.
    if (document)
        document->names().setLabel(label);
    return document;
}

TSDocument *TSStagingController::openExampleDocumentOfType(int exampleType, const QList<QUrl> &urls)
{
    const ResourceList resources
        = resourceManager().lookupOrCreateResourcesForURLs(urls, false, TSOrigin::SampleDocument);
    // The merge example has its own way of opening; any other type becomes an ordinary new
    // document marked as an example.
    if (exampleType == TextMergeExample)
        return openExampleMergeTextDocumentWithResources(resources);
    return makeDocumentForNewTSResources(resources, std::nullopt, nullptr, true, false);
}
