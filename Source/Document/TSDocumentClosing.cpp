// The prompts of closing and reverting a document, which name the files
// really edited (or, for a folder comparison, offer to review the pending
// copies), and the alerts that ask them.
#include "TSDocument.h"

#include "TSDocumentAlert.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSScopeViewControlling.h"
#include "TSURLDisplayNameAdditions.h"

#include <QPointer>

static QUrl shownURLOfFile(const std::shared_ptr<TSFile> &file)
{
    const auto resource = file ? file->resource() : nullptr;
    if (!resource)
        return {};
    const QUrl display = resource->displayURL();
    return display.isEmpty() ? resource->dataURL() : display;
}

QList<QUrl> TSDocument::urlsOfResourcesWithUnsavedChanges(bool onlyUnsaved) const
{
    const TSScopeViewControlling *scope = activeScopeViewController();
    if (!scope)
        return {};
    if (scope->scopeIdentifier() == TSScopeViewControlling::TSFileSystemItemScopeIdentifier)
        return scope->rootURLsWithUncommittedChangesOnly(onlyUnsaved);
    TSFileArrayController *files = activeFileArrayController();
    if (scope->scopeIdentifier() != TSScopeViewControlling::TSTextScopeIdentifier || !files)
        return {};
    QList<QUrl> urls;
    for (const auto &file : {files->selectionA(), files->selectionB(), files->mergedFile()}) {
        if (!file || (onlyUnsaved && !file->hasUnsavedChanges()))
            continue;
        if (const QUrl url = shownURLOfFile(file); !url.isEmpty())
            urls.append(url);
    }
    return urls;
}

// A file's name in a prompt, quoted; two files of the same name are told
// apart by the folder in which their paths part.
static QString alertNameOfURL(const QUrl &url, const QList<QUrl> &others)
{
    const QString name = grnl_displayNameForLastPathComponent(url);
    if (others.size() == 2 && others.contains(url)) {
        if (const auto divergent = grnl_displayNamesForDivergentComponentsOfURLs(others)) {
            const QString folder = divergent->at(others.indexOf(url));
            if (!folder.isEmpty() && folder != name)
                return TSDocument::QuotedNameInFolderFormat.arg(name, folder);
        }
    }
    return TSDocument::QuotedNameFormat.arg(name);
}

// Applies the word changes to the prompt's own words only, then puts the
// names where the document's quoted name stood: a file called
// "document.txt" keeps its name.
static QString replacingQuotedName(const QString &original, const QString &quotedName, const QString &names,
                                   const QList<QPair<QString, QString>> &wordChanges)
{
    QStringList pieces = original.split(quotedName);
    for (QString &piece : pieces) {
        for (const auto &[word, replacement] : wordChanges)
            piece.replace(word, replacement);
    }
    return pieces.join(names);
}

static QString adjustedAlertString(const TSDocument &document, const QString &original, const QList<QUrl> &relevantURLs,
                                   QList<QPair<QString, QString>> wordChanges)
{
    const QString quotedName = TSDocument::QuotedNameFormat.arg(document.displayName());
    const QList<QUrl> others = document.urlsOfResourcesWithUnsavedChanges(false);
    if (relevantURLs.size() == 1)
        return replacingQuotedName(original, quotedName, alertNameOfURL(relevantURLs.first(), others), wordChanges);
    if (relevantURLs.size() != 2)
        return QString();
    wordChanges.prepend({QStringLiteral("document"), QStringLiteral("documents")});
    const QString names = TSDocument::TwoNamesFormat.arg(alertNameOfURL(relevantURLs.at(0), others),
                                                         alertNameOfURL(relevantURLs.at(1), others));
    return replacingQuotedName(original, quotedName, names, wordChanges);
}

QString TSDocument::adjustedDocumentAlertString(const QString &originalString, const QList<QUrl> &relevantURLs) const
{
    return adjustedAlertString(*this, originalString, relevantURLs, {});
}

TSDocument::AlertTexts TSDocument::closeAlertTexts() const
{
    const QList<QUrl> unsaved = urlsOfResourcesWithUnsavedChanges(true);
    if (documentType() == FolderType && !unsaved.isEmpty() && unsaved.size() <= 2) {
        const QList<QUrl> all = urlsOfResourcesWithUnsavedChanges(false);
        const QString place = unsaved.size() == 1
            ? OneFolderFormat.arg(alertNameOfURL(unsaved.first(), all))
            : TwoFoldersFormat.arg(alertNameOfURL(unsaved.at(0), all), alertNameOfURL(unsaved.at(1), all));
        return {PendingFolderChangesMessageFormat.arg(place),
                PendingFolderChangesInformativeText,
                {ReviewChangesButton, DiscardButton, CancelButton}};
    }
    const QString original = SaveChangesMessageFormat.arg(QuotedNameFormat.arg(displayName()));
    const QString adjusted = documentType() == FolderType ? QString() : adjustedDocumentAlertString(original, unsaved);
    return {adjusted.isNull() ? original : adjusted,
            SaveChangesInformativeText,
            {SaveButton, DontSaveButton, CancelButton}};
}

TSDocument::AlertTexts TSDocument::revertAlertTexts() const
{
    const QString original = RevertMessageFormat.arg(QuotedNameFormat.arg(displayName()));
    const QString adjusted = adjustedAlertString(*this, original, urlsOfResourcesWithUnsavedChanges(false),
                                                 {{QStringLiteral("version"), QStringLiteral("versions")}});
    return {adjusted.isNull() ? original : adjusted, RevertInformativeText, {RevertButton, CancelButton}};
}

QMessageBox *TSDocument::runAlert(QMessageBox::Icon icon, const AlertTexts &texts, std::function<void(int)> answer)
{
    return TSShowDocumentAlert(*this, icon, texts.messageText, texts.informativeText, texts.buttons, std::move(answer));
}
