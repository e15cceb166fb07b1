/*
 * Carries out a document's menu commands by passing them to the document, the shared controller or
 * a helper, and decides which items are enabled. Validation goes by name: the action name stored
 * as a property of the QAction is compared with strings that match the method names here, so
 * renaming a method means changing its string too. What can be pasted, exported, printed or shared
 * is worked out at each call from the document's present state, and nothing is cached. Work that
 * ends later, such as the HTML preview, guards against the document having gone in the meantime.
 */
#include "TSDocumentCommands.h"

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

TSDocumentCommands::TSDocumentCommands(TSDocument &document)
    : QObject(&document)
    , m_document(document)
{
}

// Defined here, where TSDocumentPrinting is a complete type; the header only declares it, and the
// unique_ptr could not delete it from there.
TSDocumentCommands::~TSDocumentCommands() = default;

void TSDocumentCommands::saveDocument(QObject *)
{
    // Nobody waits for the result of a menu command, so the completion is a default-made one; the
    // same goes for the two commands below.
    m_document.saveDocument(TSDocument::SaveCompletion());
}

void TSDocumentCommands::saveDocumentAs(QObject *)
{
    m_document.saveDocumentAs(TSDocument::SaveCompletion());
}

void TSDocumentCommands::saveDocumentTo(QObject *)
{
    m_document.saveDocumentTo(TSDocument::SaveCompletion());
}

void TSDocumentCommands::revertDocumentToSaved(QObject *)
{
    m_document.revertDocumentToSaved();
}

void TSDocumentCommands::paste(QObject *)
{
    TSDocumentController::sharedDocumentController().stagePasteboard(
        TSLPasteboardContent::fromClipboard(), m_document.windows().mainWindowController(), TSOrigin::Clipboard);
}

bool TSDocumentCommands::canPasteIntoDocument() const
{
    // A changeset takes no paste, whatever the clipboard holds.
    if (m_document.isChangeset())
        return false;
    const TSScopeViewControlling *scope = m_document.windows().activeScopeViewController();
    // Without an active scope the controller gets nullopt instead of an identifier, so it can tell
    // that no scope is showing.
    return TSDocumentController::canReadPasteboard(
        QApplication::clipboard()->mimeData(), scope ? std::optional<QString>(scope->scopeIdentifier()) : std::nullopt);
}

bool TSDocumentCommands::documentCanBeExported() const
{
    const TSScopeViewControlling *scope = m_document.windows().activeScopeViewController();
    TSFileArrayController *files = m_document.windows().activeFileArrayController();
    // An empty export type means the scope has nothing to export. The file list and its difference
    // must exist too, which exportDocument relies on when it uses them unchecked.
    return scope && !scope->exportDataType().isEmpty() && files && files->difference();
}

void TSDocumentCommands::exportDocument(QObject *)
{
    // The command can be invoked without its menu item having been validated, and the pointers
    // used below are only known to be set after this check.
    if (!documentCanBeExported())
        return;
    const TSScopeViewControlling *scope = m_document.windows().activeScopeViewController();
    auto *sheet = new TSExportSheetController(
        m_document.windows().windowController(), m_document.names().generatedFileName(),
        m_document.windows().activeFileArrayController()->difference(), scope->exportDataType());
    // The options are filled in before the sheet shows, so it opens with the scope's defaults.
    sheet->setExportOptions(scope->defaultExportSettings());
    sheet->showExportSheet();
}

TSDocumentSharing &TSDocumentCommands::documentSharing()
{
    if (!m_documentSharing)
        m_documentSharing = new TSDocumentSharing(&m_document);
    return *m_documentSharing;
}

TSDocumentPrinting &TSDocumentCommands::documentPrinting()
{
    if (!m_documentPrinting)
        m_documentPrinting = std::make_unique<TSDocumentPrinting>(m_document);
    return *m_documentPrinting;
}

bool TSDocumentCommands::documentCanBePrinted() const
{
    return !m_document.isMerge() && TSDocumentPrinting::scopeCanBePrinted(m_document);
}

void TSDocumentCommands::printDocument(QObject *)
{
    // Made anew for each command and gone when this method returns, so the printing must not keep
    // a reference to it.
    QPrinter printer;
    documentPrinting().printDocumentWithSettings(printer, true);
}

void TSDocumentCommands::saveDocumentToPDF(QObject *)
{
    documentPrinting().saveToPDF();
}

bool TSDocumentCommands::documentCanBeShared() const
{
    return !m_document.isMerge() && TSDocumentSharing::documentCanBeShared(m_document);
}

void TSDocumentCommands::share(QObject *sender)
{
    documentSharing().share(sender);
}

void TSDocumentCommands::DEBUG_showExportHTMLPreview(QObject *)
{
    // The page may arrive after the document has closed, hence the guarded pointer. An empty page
    // opens no window.
    QPointer<TSDocument> self(&m_document);
    documentSharing().exportPage([self](const QByteArray &page) {
        if (!self || page.isEmpty())
            return;
        auto *preview = new TSLDebugHTMLPreviewWindowController;
        preview->setDocument(self);
        preview->setHtmlSource(QString::fromUtf8(page));
        preview->showWindow();
    });
}

TSTextComparisonDevelopSettings TSDocumentCommands::developSettings() const
{
    // Built from the document's current options at each call, so check marks and the interim
    // results toggle never work from old values.
    return TSTextComparisonDevelopSettings(m_document.currentDifferenceOptions());
}

void TSDocumentCommands::selectLineFoldingContext(QObject *sender)
{
    TSTextComparisonDevelopSettings::selectLineFoldingContext(sender);
}

void TSDocumentCommands::selectDiffingAlgorithm(QObject *sender)
{
    TSTextComparisonDevelopSettings::selectDiffingAlgorithm(sender);
}

void TSDocumentCommands::selectDiffingTimeout(QObject *sender)
{
    TSTextComparisonDevelopSettings::selectDiffingTimeout(sender);
}

void TSDocumentCommands::toggleShowTextInitially(QObject *)
{
    TSTextComparisonDevelopSettings::toggleShowTextInitially();
}

void TSDocumentCommands::toggleShowInterimResults(QObject *)
{
    developSettings().toggleShowInterimResults();
}

bool TSDocumentCommands::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    const qint64 tag = TSMenuItemTag(item);
    // Only the item with the save tag is retitled; another item that sends the same action keeps
    // its text.
    if (action == "saveDocument" && tag == TSDocument::SaveMenuItemTag)
        item->setText(m_document.saveMenuItemTitle());
    if (action == "saveDocument" || action == "saveDocumentTo" || action == "saveDocumentAs")
        return m_document.documentCanBeSaved();
    if (action == "paste")
        return canPasteIntoDocument();
    if (action == "revertDocumentToSaved") {
        // An edited text can be reverted; folders, images and the other type cannot. Type values
        // not listed here leave the item enabled.
        switch (m_document.documentType()) {
        case TSDocument::TextType:
            return m_document.isDocumentEdited();
        case TSDocument::OtherType:
        case TSDocument::ImageType:
        case TSDocument::FolderType:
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
    // Actions not handled above end here: the Develop settings may mark the item, and it stays
    // enabled.
    developSettings().markMenuItem(item, action, tag);
    return true;
}

bool TSDocumentCommands::validateToolbarItem(QAction *item)
{
    // Paste is the one toolbar action that can be disabled here.
    if (item->property(TSLActionPropertyName).toByteArray() == "paste")
        return canPasteIntoDocument();
    return true;
}
