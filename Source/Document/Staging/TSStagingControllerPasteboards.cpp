// Pasteboards and dynamic content: texts and images that arrive without a
// file become dynamic files, and a pasted test failure its two sides.
#include "TSStagingController.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDynamicFileManager.h"
#include "TSDynamicFileResource.h"
#include "TSLPasteboardContent.h"
#include "TSLXCTextParser.h"
#include "TSScopeViewControlling.h"

// Whether images pasted beside a text go in as images: the document shows
// images, or shows something other than text and holds images.
static bool documentTakesImagesBesideText(const TSDocument *document)
{
    const TSScopeViewControlling *scope = document ? document->windows().activeScopeViewController() : nullptr;
    const QString scopeIdentifier = scope ? scope->scopeIdentifier() : QString();
    if (scopeIdentifier == TSScopeViewControlling::TSImageScopeIdentifier)
        return true;
    // Without a document the chain ends before documentType() is read, so a missing document never
    // gets that far.
    return scopeIdentifier != TSScopeViewControlling::TSTextScopeIdentifier && document
        && document->documentType() == TSDocument::ImageType;
}

std::shared_ptr<TSResource> TSStagingController::dynamicResource(const QVariant &content, const QString &name,
                                                                 TSOriginValue origin)
{
    TSDynamicFileManager &manager = TSDynamicFileManager::sharedManager();
    // Unnamed content goes to the overload without a name, so the manager is not handed an empty
    // one.
    if (name.isEmpty())
        return manager.dynamicFileResourceForContentObject(content, origin);
    return manager.dynamicFileResourceForContentObject(content, name, origin);
}

TSDocument *TSStagingController::addPasteboard(const TSLPasteboardContent &content,
                                               TSMainWindowController *windowController,
                                               const std::optional<QString> &label, TSOriginValue origin)
{
    const QString string = content.string();
    // The kinds are tried in a fixed order and the first that applies wins: files, labelled text,
    // images, other text. The null returned here does not mean failure, since the files have been
    // passed on; their origin is Clipboard whatever the caller gave.
    if (!content.fileURLs.isEmpty()) {
        addURLsToWindowController(content.fileURLs, windowController, false, TSOrigin::Clipboard);
        return nullptr;
    }
    // With a label, text wins over images that came along, and it is not parsed as a test failure.
    if (label && !string.isEmpty())
        return addTextResource(dynamicResource(string, QString(), origin), windowController, label);
    if (!content.images.isEmpty()) {
        // Images without text go in as images. With text beside them the target document decides,
        // and the images are left out if it does not take them.
        if (string.isEmpty() || documentTakesImagesBesideText(documentOfWindowController(windowController)))
            return addImages(content, windowController, label, origin);
        return _addString(string, windowController, origin);
    }
    if (!string.isEmpty())
        return _addString(string, windowController, origin);
    return nullptr;
}

TSDocument *TSStagingController::addImages(const TSLPasteboardContent &content,
                                           TSMainWindowController *windowController,
                                           const std::optional<QString> &label, TSOriginValue origin)
{
    TSDocument *received = nullptr;
    // Every image is added by itself, and the result is that of the last one: null if the last
    // failed, even when earlier images were received.
    for (const QImage &image : content.images) {
        received = addDynamicContent(image, QString(), windowController, origin);
        // A label the document already has is kept.
        if (received && received->names().label().isEmpty())
            received->names().setLabel(label.value_or(QString()));
    }
    return received;
}

TSDocument *TSStagingController::addPasteboard(const TSLPasteboardContent &content,
                                               TSMainWindowController *windowController, TSOriginValue origin)
{
    return addPasteboard(content, windowController, std::nullopt, origin);
}

TSDocument *TSStagingController::addDragPasteboard(const TSLPasteboardContent &content,
                                                   TSMainWindowController *windowController)
{
    return addPasteboard(content, windowController, TSOrigin::Dropped);
}

TSDocument *TSStagingController::addPasteboardTryToAddToFrontDocument(const TSLPasteboardContent &content,
                                                                      bool tryToAddToFrontDocument,
                                                                      TSOriginValue origin)
{
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    // With no front document the window controller stays null, and so no existing document is
    // named as the target.
    TSDocument *front = tryToAddToFrontDocument ? documents.mostRecentlyUsedStillExistingDocument() : nullptr;
    return addPasteboard(content, front ? front->windows().mainWindowController() : nullptr, origin);
}

TSDocument *TSStagingController::addPasteboardWithLabel(const TSLPasteboardContent &content, const QString &label,
                                                        TSOriginValue origin)
{
    TSDocument *labelled
        = TSDocumentController::sharedDocumentController().comparisonDocumentsToAddFilesToForLabel(label).value(0);
    // The window controller matters for files and images; for text, addTextResource finds the
    // document again by its label.
    return addPasteboard(content, labelled ? labelled->windows().mainWindowController() : nullptr, label, origin);
}

TSDocument *TSStagingController::_addString(const QString &string, TSMainWindowController *windowController,
                                            TSOriginValue origin)
{
    TSDocument *target = documentOfWindowController(windowController);
    const TSLXCParserResult failure = TSLXCTextParser::sharedParser().parseString(string);
    // Text that is not a recognized test failure goes in whole as one resource; a match is split
    // into its left and right values.
    if (!failure.match)
        return addTextResource(dynamicResource(string, QString(), origin), windowController, std::nullopt);
    const std::shared_ptr<TSResource> left = dynamicResource(failure.lhs, QString(), origin);
    const std::shared_ptr<TSResource> right = dynamicResource(failure.rhs, QString(), origin);
    // Both sides or none: a failure with one side missing is not added as a single text.
    if (!left || !right)
        return nullptr;
    return addResources({left, right}, std::nullopt, target, true, true);
}

TSDocument *TSStagingController::addTextResource(const std::shared_ptr<TSResource> &resource,
                                                 TSMainWindowController *windowController,
                                                 const std::optional<QString> &label)
{
    // Callers may pass on a resource without checking it, because a null one ends here with a null
    // document.
    if (!resource)
        return nullptr;
    // Without a label the window controller picks the target. With one it is ignored, and the
    // first document found for the label is used.
    if (!label)
        return addResources({resource}, std::nullopt, documentOfWindowController(windowController), true, true);
    TSDocument *labelled
        = TSDocumentController::sharedDocumentController().comparisonDocumentsToAddFilesToForLabel(*label).value(0);
    if (!labelled) {
        TSDocument *document = makeDocumentForNewTSResources({resource}, std::nullopt, nullptr, false, true);
        // The label is what lets the next text with the same label find this document instead of
        // making another.
        if (document)
            document->names().setLabel(*label);
        return document;
    }
    TSDocument *received = addResources({resource}, std::nullopt, labelled, true, true);
    m_activateApplication(received);
    return received;
}

void TSStagingController::addRequestPasteboard(const TSLPasteboardContent &content, const std::optional<QString> &label,
                                               bool tryToAddToFrontDocument, TSOriginValue origin, DocumentHandler done)
{
    const QString string = content.string();
    // Text longer than the parser's limit is written in the background and goes to
    // addTextResource, past the parser. Text of exactly the limit still takes the direct way, as
    // does any text with files or images beside it.
    const bool longTextOnly = content.fileURLs.isEmpty() && content.images.isEmpty()
        && string.size() > TSLXCTextParser::MaximumParsedLength;
    if (!longTextOnly) {
        // Here done runs before this method returns, while on the background road it runs later,
        // so callers cannot count on either order.
        done(label ? addPasteboardWithLabel(content, *label, origin)
                   : addPasteboardTryToAddToFrontDocument(content, tryToAddToFrontDocument, origin));
        return;
    }
    QPointer<TSStagingController> weakSelf(this);
    TSDynamicFileManager::sharedManager().dynamicFileResourceForContentObjectInBackground(
        string, origin,
        [weakSelf, label, tryToAddToFrontDocument, done](const std::shared_ptr<TSDynamicFileResource> &resource) {
            // The request is answered with null even if the controller is gone, so whoever waits
            // for done still hears back.
            if (!weakSelf) {
                done(nullptr);
                return;
            }
            // The front document as it is now that the text is on disk.
            TSDocument *front = !label && tryToAddToFrontDocument
                ? TSDocumentController::sharedDocumentController().mostRecentlyUsedStillExistingDocument()
                : nullptr;
            // A resource that could not be made arrives as null and makes done receive null. With
            // a label no front document is looked up, since the label decides.
            done(weakSelf->addTextResource(resource, front ? front->windows().mainWindowController() : nullptr, label));
        });
}

TSDocument *TSStagingController::addDynamicContent(const QVariant &content, const QString &name,
                                                   TSMainWindowController *windowController, TSOriginValue origin)
{
    const std::shared_ptr<TSResource> resource = dynamicResource(content, name, origin);
    if (!resource)
        return nullptr;
    // A null window controller gives no target document, and addResources is then left to find the
    // place.
    return addResources({resource}, std::nullopt, documentOfWindowController(windowController), true, true);
}

TSDocument *TSStagingController::makeDocumentForDynamicContents(const QVariantList &contents, TSOriginValue origin)
{
    ResourceList resources;
    for (const QVariant &content : contents) {
        // Content that yields no resource is dropped and the rest keep their order, so the
        // document can hold fewer items than the list.
        if (const std::shared_ptr<TSResource> resource = dynamicResource(content, QString(), origin))
            resources.append(resource);
    }
    return makeDocumentForNewTSResources(resources, std::nullopt, nullptr, false, true);
}

TSDocument *TSStagingController::documentForDynamicContentFromServices(const QVariant &content, bool allowDocumentReuse,
                                                                       TSOriginValue origin)
{
    const std::shared_ptr<TSResource> resource = dynamicResource(content, QString(), origin);
    if (!resource)
        return nullptr;
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    // The type to reuse is judged from the content itself, not from the resource made of it.
    const int kind = int(TSDynamicFileManager::documentTypeForDynamicContentObject(content));
    TSDocument *reused = allowDocumentReuse ? documents.documentToAddFilesToForDocumentType(kind) : nullptr;
    // Reached when reuse is not allowed and also when no document of that type is available.
    if (!reused)
        return makeDocumentForNewTSResources({resource}, std::nullopt, nullptr, false, true);
    // The reused document is returned whatever addResources answers, unlike in addDynamicContent,
    // which passes that answer on.
    addResources({resource}, std::nullopt, reused, false, false);
    return reused;
}
