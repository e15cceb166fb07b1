// The files a document's prompts name, and the alerts that ask them.
#include "TSDocument.h"

#include "TSDocumentAlert.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSScopeViewControlling.h"

// Prefers the display URL and falls back to the data URL. A missing file or resource gives an
// empty URL, which the caller leaves out.
static QUrl shownURLOfFile(const std::shared_ptr<TSFile> &file)
{
    const auto resource = file ? file->resource() : nullptr;
    if (!resource)
        return {};
    const QUrl display = resource->displayURL();
    return display.isEmpty() ? resource->dataURL() : display;
}

// A folder scope names its own roots; a text scope goes through its files; other scopes give an
// empty list.
QList<QUrl> TSDocument::urlsOfResourcesWithUnsavedChanges(bool onlyUnsaved) const
{
    const TSScopeViewControlling *scope = windows().activeScopeViewController();
    if (!scope)
        return {};
    if (scope->scopeIdentifier() == TSScopeViewControlling::TSFileSystemItemScopeIdentifier)
        return scope->rootURLsWithUncommittedChangesOnly(onlyUnsaved);
    TSFileArrayController *files = windows().activeFileArrayController();
    if (scope->scopeIdentifier() != TSScopeViewControlling::TSTextScopeIdentifier || !files)
        return {};
    QList<QUrl> urls;
    // The order is always A, B, merged. With A edited, B unchanged and no merged file, onlyUnsaved
    // gives just A's URL, while without it both A and B are listed.
    for (const auto &file : {files->selectionA(), files->selectionB(), files->mergedFile()}) {
        if (!file || (onlyUnsaved && !file->hasUnsavedChanges()))
            continue;
        if (const QUrl url = shownURLOfFile(file); !url.isEmpty())
            urls.append(url);
    }
    return urls;
}

QMessageBox *TSDocument::runAlert(QMessageBox::Icon icon, const AlertTexts &texts, std::function<void(int)> answer)
{
    return TSShowDocumentAlert(*this, icon, texts.messageText, texts.informativeText, texts.buttons, std::move(answer));
}
