// The document's menu commands: save and revert, paste into its window,
// export, share, print, and the text comparison settings of the Develop
// menu; with the enabling and check marks of their items.
#include "TSDocument.h"

#include "TSDifference.h"
#include "TSDifferenceOptions.h"
#include "TSDocumentController.h"
#include "TSDocumentSharing.h"
#include "TSExportSheetController.h"
#include "TSFileArrayController.h"
#include "TSLDebugWindowControllers.h"
#include "TSLPasteboardContent.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSLResponderChain.h"
#include "TSMainMenuIdentifiers.h"
#include "TSWindowController.h"
#include "TSOrigin.h"
#include "TSScopeViewControlling.h"

#include "PLUserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMetaObject>
#include <QPointer>

const QStringList &TSDocument::availableAlgorithms()
{
    static const QStringList algorithms {TSDifferenceOptionLegacy, TSDifferenceOptionAdjustedLegacy,
                                         TSDifferenceOptionBasicLines};
    return algorithms;
}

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
    return TSDocumentController::canReadPasteboard(QApplication::clipboard()->mimeData(),
                                                   scope ? std::optional<QString>(scope->scopeIdentifier()) : std::nullopt);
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

qint64 TSDocument::selectedLineFoldingNumberOfContextLines() const
{
    return TSLPreferences::TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey().value();
}

qint64 TSDocument::selectedAlgorithmTag() const
{
    return availableAlgorithms().indexOf(currentDifferenceOptions().value(TSDifferenceOptionKeyDiffingAlgorithm).toString());
}

qint64 TSDocument::selectedDiffingTimeoutTag() const
{
    return currentDifferenceOptions().value(TSDifferenceOptionKeyTimeLimit).toLongLong();
}

bool TSDocument::showTextInitiallyEnabled() const
{
    return TSLPreferences::TSTextScopeInitiallyShowsPlainText().value();
}

bool TSDocument::showInterimResultsEnabled() const
{
    return currentDifferenceOptions().value(TSDifferenceOptionKeyDiffingReportsInterim).toBool();
}

// The tag of a menu item or control that sent a command; nothing for any other sender.
static std::optional<qint64> senderTag(QObject *sender)
{
    if (auto *item = qobject_cast<QAction *>(sender))
        return TSMenuItemTag(item);
    if (sender && sender->isWidgetType() && sender->property("tag").isValid())
        return sender->property("tag").toLongLong();
    return std::nullopt;
}

void TSDocument::selectLineFoldingContext(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        return;
    const qint64 tag = TSMenuItemTag(item);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    if (tag == -1)
        defaults.removeObjectForKey(TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey);
    else if (tag >= 0)
        defaults.setObject(tag, TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey);
}

void TSDocument::selectDiffingAlgorithm(QObject *sender)
{
    const qint64 index = senderTag(sender).value_or(1);
    if (index < 0 || index >= availableAlgorithms().size())
        return;
    PLUserDefaults::standardUserDefaults().setObject(availableAlgorithms().at(index), TSTextScopeDiffingSelectedAlgorithmKey);
}

void TSDocument::selectDiffingTimeout(QObject *sender)
{
    PLUserDefaults::standardUserDefaults().setObject(senderTag(sender).value_or(60), TSTextScopeDiffingTimeoutKey);
}

void TSDocument::toggleShowTextInitially(QObject *)
{
    PLUserDefaults::standardUserDefaults().setObject(!showTextInitiallyEnabled(), TSTextScopeInitiallyShowsPlainTextKey);
}

void TSDocument::toggleShowInterimResults(QObject *)
{
    PLUserDefaults::standardUserDefaults().setObject(!showInterimResultsEnabled(), TSTextScopeDiffingReportsInterimKey);
}

static void setCheckMark(QAction *item, bool on)
{
    item->setCheckable(true);
    item->setChecked(on);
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
        case TextType: return isDocumentEdited();
        case OtherType:
        case ImageType:
        case FolderType: return false;
        default: return true;
        }
    }
    if (action == "printDocument" || action == "saveDocumentToPDF")
        return documentCanBePrinted();
    if (action == "exportDocument")
        return documentCanBeExported();
    if (action == "share")
        return documentCanBeShared();
    if (action == "selectLineFoldingContext")
        setCheckMark(item, tag == selectedLineFoldingNumberOfContextLines());
    else if (action == "selectDiffingAlgorithm")
        setCheckMark(item, tag == selectedAlgorithmTag());
    else if (action == "selectDiffingTimeout") {
        if (tag == 0)
            item->setText(DisabledTimeoutTitle);
        setCheckMark(item, tag == selectedDiffingTimeoutTag());
    } else if (action == "toggleShowTextInitially")
        setCheckMark(item, showTextInitiallyEnabled());
    else if (action == "toggleShowInterimResults")
        setCheckMark(item, showInterimResultsEnabled());
    return true;
}

bool TSDocument::validateToolbarItem(QAction *item)
{
    if (item->property(TSLActionPropertyName).toByteArray() == "paste")
        return canPasteIntoDocument(*this);
    return true;
}
