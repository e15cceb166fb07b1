#pragma once

#include "PLError.h"
#include "TSDocumentFileWriting.h"
#include "TSDocumentLoadReport.h"
#include "TSFileArrayControllerDocument.h"
#include "TSResource.h"
#include "TSTextFilter.h"

#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QFileDialog;
class TSDocumentPrinting;
class TSDocumentSharing;
class TSDifference;
class TSDocumentCreationContext;
class TSDocumentViewController;
class TSDocumentWindowController;
class TSFile;
class TSFileArrayController;
class TSMainWindowController;
class TSScopeViewControlling;
class TSTextComparisonDevelopSettings;
class TSWindowController;

// The base of every document (comparison, changeset, merge): its identity,
// creation context, window controller and content view controller, the
// resources it shows (registered with the resource manager with the
// document as owner), its content kind and names, the report of files that
// failed to load, and the settings its differences are made with. It never
// owns a file list: it reaches the one of its active scope. Owned by the
// document controller; main thread only.
class TSDocument : public QObject, public TSFileArrayControllerDocument
{
    Q_OBJECT

public:
    // How a save was asked for: the files' own places, a new place the
    // document moves to, or a copy at a place the user picks.
    enum SaveOperationType { SaveOperation = 0, SaveAsOperation = 1, SaveToOperation = 2 };
    using SaveCompletion = std::function<void(bool didSave)>;
    // Content kinds (documentType).
    enum DocumentType : int { OtherType = 0, TextType = 1, ImageType = 2, FolderType = 3, ChangesetType = 4 };
    // The changes a document's edit count can take.
    enum ChangeType { ChangeDone, ChangeUndone, ChangeCleared };

    static inline const QString TSDocumentReadyForDisplayInitially
        = QStringLiteral("TSDocumentReadyForDisplayInitially");
    static inline const QString PathBarLayoutChanged = QStringLiteral("pathBarLayoutChanged");
    static inline const QString GUIDStateKey = QStringLiteral("guid");
    static inline const QString NotAvailablePath = QStringLiteral("N/A");
    // What a waiting tool hears of a file that failed to load, before the file's own error.
    static inline const QString FileNotShownFormat = QStringLiteral("“%1” could not be shown.");
    // The reasons given for a file that no scope shows, and for one that
    // another scope than the comparison's shows.
    static inline const QString UnsupportedFileTypeReason = QStringLiteral("The file type isn't supported.");
    static inline const QString MismatchedFileTypeReason
        = QStringLiteral("The file type doesn't match the comparison's.");
    // A Git resource of the default history commit stands for "the file as committed".
    static constexpr quint64 DefaultHistoryCommitHashContribution = 0xC0FFEE;

    // The texts of closing, saving and reverting (looked up in the
    // translations with the English text as key, except where noted).
    static inline const QString QuotedNameFormat = QStringLiteral("“%1”");
    static inline const QString QuotedNameInFolderFormat = QStringLiteral("“%1” in “%2”");
    static inline const QString TwoNamesFormat = QStringLiteral("%1 and %2");
    static inline const QString SaveChangesMessageFormat
        = QStringLiteral("Do you want to save the changes made to the document %1?");
    static inline const QString SaveChangesInformativeText
        = QStringLiteral("Your changes will be lost if you don’t save them.");
    static inline const QString SaveButton = QStringLiteral("Save");
    static inline const QString DontSaveButton = QStringLiteral("Don’t Save");
    static inline const QString CancelButton = QStringLiteral("Cancel");
    static inline const QString PendingFolderChangesMessageFormat
        = QStringLiteral("You have pending file changes in the %1. Do you want to review these changes?");
    static inline const QString OneFolderFormat = QStringLiteral("folder %1");
    static inline const QString TwoFoldersFormat = QStringLiteral("folders %1 and %2");
    static inline const QString PendingFolderChangesInformativeText
        = QStringLiteral("Your changes will be lost if you don’t review them.");
    // Not translated.
    static inline const QString ReviewChangesButton = QStringLiteral("Review Changes…");
    static inline const QString DiscardButton = QStringLiteral("Discard");
    static inline const QString RevertMessageFormat
        = QStringLiteral("Do you want to revert to the most recently saved version of the document %1?");
    static inline const QString RevertInformativeText = QStringLiteral("Your current changes will be lost.");
    static inline const QString RevertButton = QStringLiteral("Revert");
    // The rename check's texts, not translated.
    static inline const QString OneRenamedMessageFormat = QStringLiteral("The document %1 has been renamed to %2.");
    static inline const QString OneRenamedInformativeText
        = QStringLiteral("Would you like to save it under its new name?");
    static inline const QString TwoRenamedMessageFormat = QStringLiteral("The documents %1 have been renamed.");
    static inline const QString TwoRenamedInformativeText
        = QStringLiteral("Would you like to save them under their new names?");
    // An edited side that lies in a temporary file is never written there.
    static inline const QString TemporarySideMessageFormat
        = QStringLiteral("The changes made to %1 were not saved, because it is a temporary file.");
    static inline const QString TemporarySideInformativeText
        = QStringLiteral("Save them to a file of your choice, or they will be lost when the comparison closes.");
    static inline const QString SaveAsButton = QStringLiteral("Save As…");
    static inline const QString FileWriteErrorFormat = TSFileWriteErrorFormat;
    static inline const QString FileReadErrorFormat = TSFileReadErrorFormat;
    static inline const QString InapplicableEncodingFormat = TSInapplicableEncodingFormat;
    static constexpr qint64 FileReadUnknownError = TSFileReadUnknownError;
    static constexpr qint64 FileWriteUnknownError = TSFileWriteUnknownError;
    static constexpr qint64 FileWriteInapplicableStringEncodingError = TSFileWriteInapplicableStringEncodingError;

    // What a prompt shows: its message, its informative text and its buttons in order.
    struct AlertTexts
    {
        QString messageText;
        QString informativeText;
        QStringList buttons;
    };

    explicit TSDocument(QObject *parent = nullptr);
    ~TSDocument() override;

    // Identity and names.
    const QString &guid() const { return m_guid; }
    QString displayName() const;
    QString title() const { return displayName(); }
    // The argument is not used: the name is always ourDocumentDisplayName().
    void setDisplayName(const QString &ignored);
    void updateDocumentDisplayName();
    const QString &label() const { return m_label; }
    void setLabel(const QString &label);
    QString localizedDocumentType() const;
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    void clearSubtitle();
    virtual QString displayNameUsedByRecentDocument() const { return displayName(); }
    virtual QString pathDisplayStringUsedByRecentDocument() const { return NotAvailablePath; }
    // A recents row's title and second line; null when the row shows the display name alone.
    virtual QString titleUsedByRecentDocument() const { return QString(); }
    virtual QString subtitleUsedByRecentDocument() const { return QString(); }
    // What names the document's files in the recents (a changeset names its git run).
    virtual quint64 recentsResourcePathsHash() const { return resourcePathsHash(); }
    // The whole state a recents entry rebuilds the document from.
    virtual void encodeRecentsRestorableState(QVariantMap &state) const { encodeRestorableState(state); }
    // Identifies the document's files across launches (a fixed hash, never
    // Qt's seeded one); equal contributions cancel out, so it is no unique key.
    quint64 resourcePathsHash() const;
    QString description() const;
    bool hasParentDocument() const;
    virtual int comparisonLayoutStyle() const;

    // What the subclasses supply.
    virtual QString ourDocumentDisplayName() const = 0;
    virtual bool isMerge() const override { return false; }
    virtual bool isChangeset() const { return false; }
    // A merge whose last save wrote the merged file with no conflict left.
    virtual bool shouldMarkMergeAsResolved() const { return false; }
    virtual bool isEmptyDocument() const { return true; }
    virtual bool acceptsNewResources() const { return true; }
    virtual bool documentShouldBeTrackedInRecents() const { return false; }
    virtual int documentType() const;

    // Creation.
    const std::shared_ptr<TSDocumentCreationContext> &creationContext() const { return m_creationContext; }
    void setCreationContext(std::shared_ptr<TSDocumentCreationContext> context)
    {
        m_creationContext = std::move(context);
    }
    const QList<std::shared_ptr<TSResource>> &initialDocumentResources() const { return m_initialDocumentResources; }
    void setInitialDocumentResources(const QList<std::shared_ptr<TSResource>> &resources)
    {
        m_initialDocumentResources = resources;
    }

    // Windows and view controllers.
    void makeWindowControllersWithContext(std::shared_ptr<TSDocumentCreationContext> context);
    // One controller seen three ways: as the application's main window
    // controller (for the application), as what documents ask of their window,
    // and as a plain window controller (its window, whether it is loaded).
    TSMainWindowController *mainWindowController() const;
    TSDocumentWindowController *documentWindowController() const;
    TSWindowController *windowController() const;
    void setMainWindowController(TSDocumentWindowController *controller);
    TSDocumentViewController *documentViewController() const { return m_documentViewController; }
    // The document owns the view controller; the one replaced is deleted.
    void setDocumentViewController(TSDocumentViewController *controller);
    TSScopeViewControlling *activeScopeViewController() const;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) const;
    // The close check; the completion gets whether the document may close.
    // Unsaved edits are never dropped without the user's answer: a document
    // with no save prompt of its own stays open while it has edits.
    virtual void canCloseDocument(std::function<void(bool shouldClose)> completion) { completion(!isDocumentEdited()); }
    // Closing from the window: runs the close check and, when it allows,
    // removes the document, which closes its window and tells waiting tools.
    void closeAfterCheck();
    // The quit review's "Don't Save" was the user's answer for this document:
    // its window closes without asking again.
    void setEditsDiscardedForQuit() { m_editsDiscardedForQuit = true; }
    bool editsDiscardedForQuit() const { return m_editsDiscardedForQuit; }
    virtual bool isDocumentEdited() const { return m_changeCount != 0; }
    void updateChangeCount(ChangeType change);
    virtual bool documentShouldShowEditDot() const { return isDocumentEdited(); }
    bool hasLoadedInitially() const { return m_hasLoadedInitially; }
    virtual void setHasLoadedInitially(bool loaded);

    // Resources and files.
    const QList<std::shared_ptr<TSResource>> &resources() const { return m_resources; }
    qsizetype countOfResources() const { return m_resources.size(); }
    std::shared_ptr<TSResource> objectInResourcesAtIndex(qsizetype index) const { return m_resources.at(index); }
    void insertObjectInResourcesAtIndex(const std::shared_ptr<TSResource> &resource, qsizetype index);
    void removeObjectFromResourcesAtIndex(qsizetype index);
    QList<std::shared_ptr<TSResource>>
    resourcesToAddFromResources(const QList<std::shared_ptr<TSResource>> &resources) const;
    // The base registers and lists the resources; spots mean nothing to it.
    virtual void addTSResources(const QList<std::shared_ptr<TSResource>> &resources);
    virtual void addTSResource(const std::shared_ptr<TSResource> &resource, int spot);
    virtual void addTSResources(const QList<std::shared_ptr<TSResource>> &resources, const QList<int> &spots);
    virtual void removeAllTSResources();
    QList<std::shared_ptr<TSResource>> selectedResources() const;
    std::shared_ptr<TSFile> fileForResource(const TSResource *resource) const;
    bool shouldAutoSelectLastItem() const override { return m_shouldAutoSelectLastItem; }
    void setShouldAutoSelectLastItem(bool autoSelect) override;
    // Sent by the scope data observer when a file's data first arrives or fails.
    void fileDidFinishLoading(const std::shared_ptr<TSFile> &file, bool failed, const PLError &error);
    // What the tools that handed this document's files over hear: a file
    // that will not be shown and why (empty when nothing more is known),
    // and, after those, that the files shown side by side were all read.
    void tellToolsFileNotShown(const TSResource &resource, const QString &reason) const;
    void tellToolsFilesRead() const;
    void invalidateDiffs();
    // The active scope's file list; null without one.
    TSFileArrayController *activeFileArrayController() const;

    // Closing. The URLs the prompts name: those of the files with unsaved
    // edits (onlyUnsaved) or of all the shown files; for a text comparison
    // A, B and the merged file, for a folder comparison its roots.
    virtual QList<QUrl> urlsOfResourcesWithUnsavedChanges(bool onlyUnsaved) const;
    // The text with the quoted display name replaced by the quoted names of
    // the one or two files (then "document" by "documents"); null for any
    // other number of files.
    QString adjustedDocumentAlertString(const QString &originalString, const QList<QUrl> &relevantURLs) const;
    // The close prompt for this document's edits: save, don't save or cancel
    // naming the edited files, or, for a folder comparison with pending
    // changes, review, discard or cancel.
    AlertTexts closeAlertTexts() const;
    // The close check of the window or of the file list: a scope that
    // refuses is asked first; then an edited document asks the close prompt
    // and saves when told to. The completion hears whether the caller may go
    // on; the check itself closes nothing, so the file list's caller keeps
    // the window and the resources.
    void runCloseCheck(std::function<void(bool)> completion);
    // Ends the refusal alert of a scope whose reason went away (a copy ended)
    // as if the user had chosen to stop it: the close goes on.
    void saveErrorHasBeenResolved();

    // Saving and reverting.
    virtual bool documentCanBeSaved() const;
    // The files a save may write: A and B of a text comparison.
    virtual QList<std::shared_ptr<TSResource>> resourcesToBeWritten() const;
    // A text comparison writes each edited side to its own file, a folder
    // comparison copies its pending changes. The completion hears whether
    // every edit reached a file; a failure was shown on the window.
    virtual void saveDocument(SaveCompletion completion = {});
    virtual void saveDocumentAs(SaveCompletion completion = {});
    virtual void saveDocumentTo(SaveCompletion completion = {});
    // Whether a save of the text comparison is writing its files now.
    bool isSavingText() const { return m_textSaveRunning; }
    // Writes one text atomically in its encoding, telling the resource of
    // that file that the change is its own; no text writes nothing.
    bool writeString(const std::optional<QString> &text, const QUrl &url, const TSStringEncoding &encoding,
                     bool withUTF8ByteOrderMark, PLError *error);
    // The shown resources whose file moved since the last save, each with
    // its URL at that save; empty before the first save or after the files
    // were swapped for others.
    QList<QPair<std::shared_ptr<TSResource>, QUrl>> resourcesRenamedSinceLastSave() const;
    // Asks, when files were renamed since the last save, whether to save
    // under the new names; the answer says whether the save may go on.
    void checkForSavingAllowed(std::function<void(bool allowed)> completion);
    // The error with its description naming the file instead of the document.
    PLError rewriteError(const PLError &error, const QUrl &relevantURL) const;
    // Reads the shown pair again from disk after the user agreed, dropping the edits.
    void revertDocumentToSaved();
    AlertTexts revertAlertTexts() const;

    // Menu commands. The main menu sends them to the document of the window
    // in front (after the window's own responders); each validates here.
    static constexpr qint64 SaveMenuItemTag = 19865;
    static inline const QString SaveMenuItemTitle = QStringLiteral("Save");
    Q_INVOKABLE void saveDocument(QObject *sender);
    Q_INVOKABLE void saveDocumentAs(QObject *sender);
    Q_INVOKABLE void saveDocumentTo(QObject *sender);
    Q_INVOKABLE void revertDocumentToSaved(QObject *sender);
    Q_INVOKABLE void paste(QObject *sender);
    // The export command ("export" is a C++ keyword).
    Q_INVOKABLE void exportDocument(QObject *sender);
    Q_INVOKABLE void share(QObject *sender);
    Q_INVOKABLE void printDocument(QObject *sender);
    Q_INVOKABLE void saveDocumentToPDF(QObject *sender);
    // A developer's look at the text comparison's HTML export, in a new
    // window; nothing for other comparisons.
    Q_INVOKABLE void DEBUG_showExportHTMLPreview(QObject *sender);
    Q_INVOKABLE void selectLineFoldingContext(QObject *sender);
    Q_INVOKABLE void selectDiffingAlgorithm(QObject *sender);
    Q_INVOKABLE void selectDiffingTimeout(QObject *sender);
    Q_INVOKABLE void toggleShowTextInitially(QObject *sender);
    Q_INVOKABLE void toggleShowInterimResults(QObject *sender);
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    Q_INVOKABLE bool validateToolbarItem(QAction *item);
    // What the Save item reads while this document's window is in front.
    virtual QString saveMenuItemTitle() const { return SaveMenuItemTitle; }
    // The Develop menu's settings as this document compares with them.
    TSTextComparisonDevelopSettings developSettings() const;
    bool documentCanBeExported() const;
    virtual bool documentCanBePrinted() const;
    virtual bool documentCanBeShared() const;
    // The name an export, a print job or a shared page starts from: the
    // display name and, for a text comparison, its change summary.
    QString generatedFileName() const;
    // The sharing and the printing of this document, each made on first use.
    TSDocumentSharing &documentSharing();
    TSDocumentPrinting &documentPrinting();
    // Shows a failed save's or export's error on the window.
    virtual void presentError(const PLError &error);

    // Activity, told by the document controller.
    virtual void documentDidBecomeActive() { }
    virtual void documentDidResignActive() { }

    // Comparison settings.
    bool ignoringWhitespace() const { return m_ignoringWhitespace; }
    void setIgnoringWhitespace(bool ignoring) { m_ignoringWhitespace = ignoring; }
    bool hasConsideredIgnoringWhitespace() const { return m_hasConsideredIgnoringWhitespace; }
    QVariantMap currentDifferenceOptions() const override;
    // Content types are uniform type identifiers; empty means none.
    QString commonContentType() const;
    QString preferredContentType() const;
    const QString &rawPreferredContentType() const { return m_preferredContentType; }
    // Empty makes the choice automatic again.
    void setPreferredContentType(const QString &contentType);
    bool shouldHighlightSyntax() const;
    // The filter the document's texts are compared through; none by default.
    const TSTextFilterPtr &textFilter() const { return m_textFilter; }
    void setTextFilter(TSTextFilterPtr filter);

    // Restorable state.
    void encodeRestorableState(QVariantMap &state) const;
    void restoreState(const QVariantMap &state);

    // TSFileArrayControllerDocument
    void clearDocumentChangeCount() override { updateChangeCount(ChangeCleared); }
    bool isDocumentEditedForResource(const TSResource &) const override { return isDocumentEdited(); }
    bool isFolderComparison() const override { return documentType() == FolderType; }
    bool currentlyPromptingForExternalChange() const override { return m_currentlyPromptingForExternalChange; }
    void setCurrentlyPromptingForExternalChange(bool prompting) override
    {
        m_currentlyPromptingForExternalChange = prompting;
    }

signals:
    // TSDocumentReadyForDisplayInitially, then pathBarLayoutChanged.
    void readyForDisplayInitially(TSDocument *document);
    void pathBarLayoutChanged(TSDocument *document);
    void documentEditedStateDidChange(TSDocument *document);
    // What the document's window shows of it changed: its name, its subtitle,
    // or the scope of its content (a new document view controller included).
    void displayNameChanged(TSDocument *document);
    void subtitleChanged(TSDocument *document);
    void activeScopeViewControllerChanged(TSDocument *document);
    void resourcesChanged();
    // Files that could not be compared, each with the error of the report
    // that completed it (when there was one); the staging controller shows
    // the alert on the window controller. Emitted after the current event.
    void unsupportedFilesAlertRequested(const QList<std::shared_ptr<TSResource>> &resources,
                                        const QHash<TSResource *, PLError> &errors,
                                        TSDocumentWindowController *windowController);

protected:
    // Asks the prompt as a sheet on the window; answers the button's index.
    // The alert shown, when there is one to close from elsewhere.
    virtual QMessageBox *runAlert(QMessageBox::Icon icon, const AlertTexts &texts, std::function<void(int)> answer);
    // Asks where to write (the save panel, as a sheet on the window), beside
    // the proposed file and under its name; an empty URL is a cancel.
    virtual void chooseSaveLocation(SaveOperationType operation, const std::shared_ptr<TSResource> &proposed,
                                    std::function<void(const QUrl &)> chosen);
    // Fills in the save panel before it shows.
    virtual void prepareSavePanel(QFileDialog &) const { }
    // Sets the URL being saved around one write and tells the resource of
    // that file that the change is its own.
    bool writeBracketed(const QUrl &url, const std::function<bool()> &write);
    // Takes the URLs of the resources to be written at the start of a save.
    void storeURLsOfResourcesBeingWritten();
    // Reads the shown files again; the subclasses that can, do.
    virtual void reloadFromDisk() { }
    // Must end in setDocumentViewController().
    virtual void makeViewControllerForMainWindowController(TSMainWindowController *controller) = 0;
    virtual void startObservingResource(const std::shared_ptr<TSResource> &) { }
    virtual void stopObservingResource(const std::shared_ptr<TSResource> &) { }
    virtual void removeFile(const std::shared_ptr<TSFile> &) { }
    // Gives the file that shows the old resource a resource for the file at
    // the URL; answers the resource in use (the old one when no file shows it).
    virtual std::shared_ptr<TSResource> replaceResource(const std::shared_ptr<TSResource> &oldResource, const QUrl &)
    {
        return oldResource;
    }
    void addPrimitiveResource(const std::shared_ptr<TSResource> &resource);
    void removePrimitiveResource(const std::shared_ptr<TSResource> &resource);

private:
    void continueCloseCheck(std::function<void(bool)> completion);
    // Writes the edited sides off the main thread, then marks them saved and
    // compares again; a save asked for meanwhile waits for this one.
    void saveTextComparison(SaveCompletion completion);
    // The edited sides of the text scope, A then B, each with the text to write.
    struct SideWrite
    {
        std::shared_ptr<TSFile> file;
        std::shared_ptr<TSResource> resource;
        QUrl url;
        // Nothing for a side the scope has no text of: nothing is written.
        std::optional<QString> text;
        TSStringEncoding encoding;
        bool withUTF8ByteOrderMark = false;
        // The side's change count when its text was taken: an edit made
        // during the write leaves it unsaved.
        qint64 changeCount = 0;
    };
    std::vector<SideWrite> editedSidesToWrite() const;
    // On the main thread once the writes ended: written holds how many of
    // them reached their files (B is never written after A failed).
    void finishTextSave(const std::vector<SideWrite> &writes, std::size_t written, const PLError &error,
                        SaveCompletion completion);
    // Save As and Save To of a text comparison: the side of the focused pane
    // (B unless a pane of A has the focus) goes to a file the user picks.
    void saveSideToChosenLocation(SaveOperationType operation, SaveCompletion completion);
    // Writes a side's shown text to a file the user chose; after Save As the
    // side shows that file. A failure is shown on the window.
    bool writeSideToChosenLocation(const std::shared_ptr<TSFile> &side, const QUrl &url, SaveOperationType operation);
    void offerToSaveTemporarySides(const QList<std::shared_ptr<TSFile>> &sides, SaveCompletion completion);
    // Shows the alert that names the files that failed to load, and tells the tools why each was not shown.
    void alertFilesFailedLoading();
    void documentMightConsiderIgnoringWhitespaceForDifference(const std::shared_ptr<TSDifference> &difference);

    QString m_guid;
    mutable QString m_displayName;
    QString m_subtitle;
    bool m_hasSubtitle = false;
    QString m_label;
    TSDocumentLoadReport m_loadReport;
    bool m_shouldAutoSelectLastItem = false;
    bool m_ignoringWhitespace = false;
    bool m_currentlyPromptingForExternalChange = false;
    bool m_hasLoadedInitially = false;
    bool m_editsDiscardedForQuit = false;
    bool m_hasConsideredIgnoringWhitespace = false;
    QList<std::shared_ptr<TSResource>> m_resources;
    QString m_preferredContentType;
    TSTextFilterPtr m_textFilter;
    std::shared_ptr<TSDocumentCreationContext> m_creationContext;
    QList<std::shared_ptr<TSResource>> m_initialDocumentResources;
    QPointer<TSDocumentWindowController> m_mainWindowController;
    TSDocumentViewController *m_documentViewController = nullptr;
    qint64 m_changeCount = 0;
    QMetaObject::Connection m_whitespaceSuggestion;
    // The URL being written; stays set after a failed write until its error was shown.
    QUrl m_urlBeingSaved;
    bool m_textSaveRunning = false;
    // What waits for the running save: a second save, a close check.
    QList<std::function<void()>> m_afterTextSave;
    // Each written resource with its URL at the start of the last save.
    std::optional<QList<QPair<std::shared_ptr<TSResource>, QUrl>>> m_resourcesToSavedURLs;
    // The shown refusal of a scope and what its ending as resolved runs.
    QPointer<QMessageBox> m_closeRefusalAlert;
    std::function<void()> m_closeRefusalResolved;
    TSDocumentSharing *m_documentSharing = nullptr;
    std::unique_ptr<TSDocumentPrinting> m_documentPrinting;
};
