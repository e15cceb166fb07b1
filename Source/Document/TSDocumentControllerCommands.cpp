// The document controller's menu commands, their enabling, and the tests of
// what a pasteboard holds for a comparison.
#include "TSDocumentController.h"

#include "TSDocumentComparisonSettings.h"
#include "TSDynamicFileManager.h"
#include "TSDynamicFileResource.h"
#include "TSLMergeModel.h"
#include "TSLPasteboardContent.h"
#include "TSMergeDocument.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSScopeViewControlling.h"
#include "UTType.h"
#include "VLProcessInformation.h"

#include "TSLResponderChain.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

// Qt owns the returned data and may replace it once control goes back to the event loop, so a
// caller must use it at once and not keep the pointer.
static const QMimeData *generalPasteboard()
{
    return QGuiApplication::clipboard()->mimeData();
}

void TSDocumentController::newDocumentFromClipboard(QObject *)
{
    stagePasteboard(TSLPasteboardContent::fromClipboard(), nullptr, TSOrigin::Clipboard);
}

TSDocument *TSDocumentController::stagePasteboard(const TSLPasteboardContent &content,
                                                  TSMainWindowController *windowController, TSOriginValue origin)
{
    // Without an installed stager nothing is staged and the result is null, which callers have to
    // accept as a normal answer.
    return m_pasteboardStager ? m_pasteboardStager(content, windowController, origin) : nullptr;
}

bool TSDocumentController::canMakeMergeDocumentFromCurrentDocument() const
{
    const TSDocument *current = currentDocument();
    // A merge document is ruled out even with two files selected, so a merge cannot be started
    // from another merge. One selected file, or three, also fails.
    if (!current || current->isMerge() || current->windows().selectedResources().size() != 2)
        return false;
    const TSScopeViewControlling *scope = current->windows().activeScopeViewController();
    return scope && scope->scopeIdentifier() == TSScopeViewControlling::TSTextScopeIdentifier;
}

// The name of the merged output: "Merged" with the extension of the compared
// files' common type. Plain text is often typed here by its generic kind,
// which names no extension; A's own extension stands in for it then.
static QString mergedFileNameForDocument(const TSDocument &document, const TSResource &first)
{
    // A common type whose preferred extension is "txt" gives "Merged.txt". When the type names
    // none, a first file "notes.md" gives "Merged.md", and "Makefile", which has no suffix, gives
    // plain "Merged". Only the last suffix counts: "a.tar.gz" yields "gz".
    QString extension
        = UTType::typeWithIdentifier(document.comparisonSettings().commonContentType()).preferredFilenameExtension();
    if (extension.isEmpty())
        extension = QFileInfo(first.dataURL().fileName()).suffix();
    return extension.isEmpty() ? TSDocumentController::MergedFileName
                               : TSDocumentController::MergedFileName + u'.' + extension;
}

TSDocument *TSDocumentController::newMergeDocumentFromCurrentDocument(QObject *)
{
    // A key equivalent may arrive while the item is out of date: the command checks its conditions itself.
    if (!canMakeMergeDocumentFromCurrentDocument())
        return nullptr;
    TSDocument *current = currentDocument();
    // This is a local list, so the two resources appended below do not alter the comparison's own
    // selection.
    QList<std::shared_ptr<TSResource>> resources = current->windows().selectedResources();
    const QString label = MergeLabelFormat.arg(current->names().displayName());
    const std::shared_ptr<TSResource> first = resources.first();
    // Both extra files are made before the document, so that a failure of either one returns
    // without leaving an empty merge document behind.
    const auto merged = TSDynamicFileManager::sharedManager().dynamicFileResourceForContentObject(
        QString(), mergedFileNameForDocument(*current, *first), TSOrigin::MergeFromComparison);
    // With a copy of A as the base, A itself counts as unchanged, and each difference in the
    // three-way merge comes from B's side.
    const auto base = TSResourceManager::sharedManager().createTemporaryFileResourceWithURL(
        first->dataURL(), TSOrigin::MergeFromComparison);
    if (!merged || !base)
        return nullptr;
    merged->setLabel(label);
    base->setLabel(first->displayName());
    // The order is now A, B, merged, base. The list is handed to the merge document as it stands,
    // so the two appends must not be swapped.
    resources.append(merged);
    resources.append(base);

    auto context = TSDocumentCreationContext::contextForIncomingMergeInvocation();
    context->parentDocument = current;
    // Null covers three cases alike: no class registered for the type, a declined document, and a
    // registered class that is not a merge document.
    auto *merge = qobject_cast<TSMergeDocument *>(makeDocumentOfType(MergeDocumentType, context));
    if (!merge)
        return nullptr;
    merge->showMergeItem(new TSLMergeModel(VLProcessInformation::currentProcess()), label, resources,
                         TSChangesetItem::Changed);
    merge->names().setLabel(label);
    return merge;
}

bool TSDocumentController::validateMenuItem(QAction *item) const
{
    // An item without the property gives an empty byte array, which matches no action name and so
    // ends as enabled.
    return validateMenuItemForAction(item->property(TSLActionPropertyName).toByteArray()).value_or(true);
}

std::optional<bool> TSDocumentController::validateMenuItemForAction(const QByteArray &action) const
{
    if (action == "newDocument" || action == "openDocument" || action == "openRecentFromMenuItem"
        || action == "clearRecentDocuments")
        return true;
    if (action == "newMergeDocumentFromCurrentDocument")
        return canMakeMergeDocumentFromCurrentDocument();
    if (action == "newDocumentFromClipboard")
        return canReadAddObjectFromPasteboard(generalPasteboard());
    // An empty answer differs from false: it leaves the decision to the caller, where false would
    // disable the item.
    return std::nullopt;
}

bool TSDocumentController::canReadDynamicContentObjectFromPasteboard(const QMimeData *pasteboard)
{
    return !TSLPasteboardContent::imageOfPasteboard(pasteboard).isNull()
        || TSLPasteboardContent::hasPlainString(pasteboard);
}

bool TSDocumentController::canReadAddObjectFromPasteboard(const QMimeData *pasteboard)
{
    const bool hasFiles = !TSLPasteboardContent::fileURLsOfPasteboard(pasteboard).isEmpty();
    // Content is tested separately from files because either is enough: copied text without a file
    // still enables the command.
    const bool hasContent = canReadDynamicContentObjectFromPasteboard(pasteboard);
    return hasFiles || hasContent;
}

bool TSDocumentController::canReadPasteboard(const QMimeData *pasteboard, const std::optional<QString> &scopeIdentifier)
{
    if (!TSLPasteboardContent::fileURLsOfPasteboard(pasteboard).isEmpty())
        return true;
    // An absent scope identifier equals none of these constants, so it falls through to the last
    // line, as does an identifier not named here.
    if (scopeIdentifier == TSScopeViewControlling::TSTextScopeIdentifier)
        return TSLPasteboardContent::hasPlainString(pasteboard);
    if (scopeIdentifier == TSScopeViewControlling::TSImageScopeIdentifier)
        return !TSLPasteboardContent::imageOfPasteboard(pasteboard).isNull();
    if (scopeIdentifier == TSScopeViewControlling::TSFileSystemItemScopeIdentifier)
        return false;
    return canReadDynamicContentObjectFromPasteboard(pasteboard);
}

int TSDocumentController::documentTypeForDynamicContentObjectFromPasteboard(const QMimeData *pasteboard)
{
    // The image is tested before the text, in the same order as in
    // dynamicContentObjectFromPasteboard, so a pasteboard with both is typed as an image and also
    // yields the image.
    if (!TSLPasteboardContent::imageOfPasteboard(pasteboard).isNull())
        return TSDocument::ImageType;
    return TSLPasteboardContent::hasPlainString(pasteboard) ? TSDocument::TextType : TSDocument::OtherType;
}

QVariant TSDocumentController::dynamicContentObjectFromPasteboard(const QMimeData *pasteboard)
{
    const QImage image = TSLPasteboardContent::imageOfPasteboard(pasteboard);
    if (!image.isNull())
        return image;
    // Being text and having content are separate tests: an empty string is typed as text by the
    // method above, yet gives an invalid variant here. Callers must check the variant even after a
    // nonzero type.
    if (TSLPasteboardContent::hasPlainString(pasteboard) && !pasteboard->text().isEmpty())
        return pasteboard->text();
    return QVariant();
}
