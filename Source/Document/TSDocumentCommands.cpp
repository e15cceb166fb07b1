// The document's menu commands: save and revert, paste into its window,
// export, share, print, and the text comparison settings of the Develop
// menu (kept by TSTextComparisonDevelopSettings); with the enabling and
// check marks of their items.
#include "TSDocument.h"

#include "TSDifference.h"
#include "TSDocumentController.h"
#include "TSDocumentPrinting.h"
#include "TSDocumentSharing.h"
#include "TSExportSheetController.h"
#include "TSFileArrayController.h"
#include "TSLDebugWindowControllers.h"
#include "TSLPasteboardContent.h"
#include "TSLResponderChain.h"
#include "TSMainMenuIdentifiers.h"
#include "TSOrigin.h"
#include "TSScopeViewControlling.h"
#include "TSTextComparisonDevelopSettings.h"
#include "TSWindowController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMetaObject>
#include <QPointer>
#include <QPrinter>

void TSDocument::saveDocument(QObject *)
{
    saveDocument(SaveCompletion());
}

void TSDocument::saveDocumentAs(QObject *)
{
    saveDocumentAs(SaveCompletion());
}

void TSDocument::saveDocumentTo(QObject *)
{
    saveDocumentTo(SaveCompletion());
}

void TSDocument::revertDocumentToSaved(QObject *)
{
    revertDocumentToSaved();
}

void TSDocument::paste(QObject *)
{
    TSDocumentController::sharedDocumentController().stagePasteboard(TSLPasteboardContent::fromClipboard(),
                                                                     mainWindowController(), TSOrigin::Clipboard);
}

static bool canPasteIntoDocument(const TSDocument &document)
{
    if (document.isChangeset())
        return false;
    const TSScopeViewControlling *scope = document.activeScopeViewController();
    return TSDocumentController::canReadPasteboard(
        QApplication::clipboard()->mimeData(), scope ? std::optional<QString>(scope->scopeIdentifier()) : std::nullopt);
}

bool TSDocument::documentCanBeExported() const
{
    const TSScopeViewControlling *scope = activeScopeViewController();
    TSFileArrayController *files = activeFileArrayController();
    return scope && !scope->exportDataType().isEmpty() && files && files->difference();
}

void TSDocument::exportDocument(QObject *)
{
    if (!documentCanBeExported())
        return;
    const TSScopeViewControlling *scope = activeScopeViewController();
    auto *sheet = new TSExportSheetController(windowController(), generatedFileName(),
                                              activeFileArrayController()->difference(), scope->exportDataType());
    sheet->setExportOptions(scope->defaultExportSettings());
    sheet->showExportSheet();
}

QString TSDocument::generatedFileName() const
{
    if (documentType() == TextType && m_hasSubtitle && !m_subtitle.isEmpty())
        return QStringLiteral("%1 – %2").arg(displayName(), m_subtitle);
    return displayName();
}

TSDocumentSharing &TSDocument::documentSharing()
{
    if (!m_documentSharing)
        m_documentSharing = new TSDocumentSharing(this);
    return *m_documentSharing;
}

TSDocumentPrinting &TSDocument::documentPrinting()
{
    if (!m_documentPrinting)
        m_documentPrinting = std::make_unique<TSDocumentPrinting>(*this);
    return *m_documentPrinting;
}

bool TSDocument::documentCanBePrinted() const
{
    return TSDocumentPrinting::scopeCanBePrinted(*this);
}

void TSDocument::printDocument(QObject *)
{
    QPrinter printer;
    documentPrinting().printDocumentWithSettings(printer, true);
}

void TSDocument::saveDocumentToPDF(QObject *)
{
    documentPrinting().saveToPDF();
}

bool TSDocument::documentCanBeShared() const
{
    return TSDocumentSharing::documentCanBeShared(*this);
}

void TSDocument::share(QObject *sender)
{
    documentSharing().share(sender);
}

void TSDocument::DEBUG_showExportHTMLPreview(QObject *)
{
    QPointer<TSDocument> self(this);
    documentSharing().exportPage([self](const QByteArray &page) {
        if (!self || page.isEmpty())
            return;
        auto *preview = new TSLDebugHTMLPreviewWindowController;
        preview->setDocument(self);
        preview->setHtmlSource(QString::fromUtf8(page));
        preview->showWindow();
    });
}

TSTextComparisonDevelopSettings TSDocument::developSettings() const
{
    return TSTextComparisonDevelopSettings(currentDifferenceOptions());
}

void TSDocument::selectLineFoldingContext(QObject *sender)
{
    TSTextComparisonDevelopSettings::selectLineFoldingContext(sender);
}

void TSDocument::selectDiffingAlgorithm(QObject *sender)
{
    TSTextComparisonDevelopSettings::selectDiffingAlgorithm(sender);
}

void TSDocument::selectDiffingTimeout(QObject *sender)
{
    TSTextComparisonDevelopSettings::selectDiffingTimeout(sender);
}

void TSDocument::toggleShowTextInitially(QObject *)
{
    TSTextComparisonDevelopSettings::toggleShowTextInitially();
}

void TSDocument::toggleShowInterimResults(QObject *)
{
    developSettings().toggleShowInterimResults();
}

bool TSDocument::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    const qint64 tag = TSMenuItemTag(item);
    if (action == "saveDocument" && tag == SaveMenuItemTag)
        item->setText(saveMenuItemTitle());
    if (action == "saveDocument" || action == "saveDocumentTo" || action == "saveDocumentAs")
        return documentCanBeSaved();
    if (action == "paste")
        return canPasteIntoDocument(*this);
    if (action == "revertDocumentToSaved") {
        switch (documentType()) {
        case TextType:
            return isDocumentEdited();
        case OtherType:
        case ImageType:
        case FolderType:
            return false;
        default:
            return true;
        }
    }
    if (action == "printDocument" || action == "saveDocumentToPDF")
        return documentCanBePrinted();
    if (action == "exportDocument")
        return documentCanBeExported();
    if (action == "share")
        return documentCanBeShared();
    developSettings().markMenuItem(item, action, tag);
    return true;
}

bool TSDocument::validateToolbarItem(QAction *item)
{
    if (item->property(TSLActionPropertyName).toByteArray() == "paste")
        return canPasteIntoDocument(*this);
    return true;
}
