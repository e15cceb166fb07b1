/*
 * Puts received content into a comparison document. File URLs go straight to the staging
 * controller; texts or images are first turned into dynamic file resources, which are then added
 * to a chosen target document. The public functions differ in how they choose that target: by
 * label, by the most recently used document, or by the image document type. A null target leaves
 * the choice of document to the staging controller, and a null answer means that nothing was
 * staged.
 */
#include "TSLPasteboardStaging.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDynamicFileManager.h"
#include "TSDynamicFileResource.h"
#include "TSStagingController.h"

static TSStagingController::ResourceList dynamicResourcesForContent(const TSLPasteboardContent &content, TSOriginValue origin)
{
    TSStagingController::ResourceList resources;
    TSDynamicFileManager &manager = TSDynamicFileManager::sharedManager();
    // Texts win over images: with one text and two images, a single text resource is asked for and
    // the images are ignored. The return below stands inside this branch, so images are not tried
    // even when no text yields a resource.
    if (!content.texts.isEmpty()) {
        for (const QString &text : content.texts) {
            if (auto resource = manager.dynamicFileResourceForContentObject(text, origin))
                resources.append(resource);
        }
        return resources;
    }
    for (const QImage &image : content.images) {
        if (auto resource = manager.dynamicFileResourceForContentObject(image, origin))
            resources.append(resource);
    }
    return resources;
}

static TSDocument *addPasteboardToDocument(const TSLPasteboardContent &content, TSDocument *target, TSOriginValue origin)
{
    const TSStagingController::ResourceList resources = dynamicResourcesForContent(content, origin);
    // Stopping here keeps the controller from being called with nothing to add, so the target
    // stays as it was.
    if (resources.isEmpty())
        return nullptr;
    return TSStagingController::sharedController().addResources(resources, std::nullopt, target, true, true);
}

TSDocument *TSLPasteboardStaging::addPasteboardWithLabel(const TSLPasteboardContent &content, const QString &label,
                                                         TSOriginValue origin)
{
    // Files settle the request: texts and images that came with them are not looked at.
    if (!content.fileURLs.isEmpty())
        return TSStagingController::sharedController().addURLsWithLabel(content.fileURLs, label, origin);
    // value(0) answers a null pointer when no document carries the label, where first() or at(0)
    // would need a list that is not empty.
    TSDocument *labelled = TSDocumentController::sharedDocumentController().comparisonDocumentsToAddFilesToForLabel(label).value(0);
    TSDocument *received = addPasteboardToDocument(content, labelled, origin);
    // The label is set after staging because the receiving document may be a new one, known only
    // from the answer.
    if (received)
        received->setLabel(label);
    return received;
}

TSDocument *TSLPasteboardStaging::addPasteboardTryToAddToFrontDocument(const TSLPasteboardContent &content,
                                                                       bool tryToAddToFrontDocument, TSOriginValue origin)
{
    if (!content.fileURLs.isEmpty())
        return TSStagingController::sharedController().addURLsTryToAddToFrontDocument(content.fileURLs, tryToAddToFrontDocument,
                                                                                      origin);
    // Null when the front document is not wanted or none is left; both cases then run the same way
    // through addPasteboardToDocument().
    TSDocument *front =
        tryToAddToFrontDocument ? TSDocumentController::sharedDocumentController().mostRecentlyUsedStillExistingDocument() : nullptr;
    return addPasteboardToDocument(content, front, origin);
}

TSDocument *TSLPasteboardStaging::documentForDynamicContentFromServices(const QImage &image, bool allowDocumentReuse,
                                                                        TSOriginValue origin)
{
    const auto resource = TSDynamicFileManager::sharedManager().dynamicFileResourceForContentObject(image, origin);
    // Tested before a document is sought, so an image that yields no resource leaves the open
    // documents alone.
    if (!resource)
        return nullptr;
    TSDocument *reused = allowDocumentReuse
        ? TSDocumentController::sharedDocumentController().documentToAddFilesToForDocumentType(TSDocument::ImageType)
        : nullptr;
    return TSStagingController::sharedController().addResources({resource}, std::nullopt, reused, true, true);
}
