#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class TSFile;
class TSFileArrayController;
class TSResource;

// What a file list asks of the document that owns it: the save prompt before
// the compared pair changes, the auto-selection flag, whether it is a merge
// and its current difference options; it adds resources through it and tells
// it of removed files.
// The document implements it; main thread.
class TSFileArrayControllerDocument
{
public:
    virtual ~TSFileArrayControllerDocument() = default;

    // The document's close check that keeps the window open: asks the user to
    // save or discard unsaved edits when there are any, then calls the
    // completion with true (saved, discarded or nothing to save) or false.
    virtual void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) = 0;
    // Clears the document's own change count after a positive answer.
    virtual void clearDocumentChangeCount() = 0;

    virtual bool shouldAutoSelectLastItem() const = 0;
    virtual void setShouldAutoSelectLastItem(bool autoSelect) = 0;
    virtual bool isMerge() const = 0;
    virtual QVariantMap currentDifferenceOptions() const = 0;

    // Adds the resource to the document and its file to the list at the spot.
    virtual void addTSResource(const std::shared_ptr<TSResource> &resource, int spot) = 0;
    // Told by removeObjects() for every file it removed.
    virtual void fileArrayControllerDidRemoveFile(TSFileArrayController &, const std::shared_ptr<TSFile> &) { }

    // The document has unsaved edits of the resource's file.
    virtual bool isDocumentEditedForResource(const TSResource &resource) const = 0;
    // A folder comparison reloads changed files without asking.
    virtual bool isFolderComparison() const = 0;
    // At most one change-on-disk alert shows per document.
    virtual bool currentlyPromptingForExternalChange() const = 0;
    virtual void setCurrentlyPromptingForExternalChange(bool prompting) = 0;
    // Brings the document to the front and shows a critical alert with the
    // texts and buttons (in order) as a sheet on its window, or on the last
    // sheet attached to it; calls the completion with the index of the button chosen.
    virtual void showCriticalAlert(const QString &messageText, const QString &informativeText,
                                   const QStringList &buttons, std::function<void(int)> completion)
        = 0;
};
