#pragma once

#include "PLError.h"
#include "TSDocumentFileWriting.h"
#include "TSDocumentNames.h"
#include "TSDocumentResourceList.h"
#include "TSDocumentWindows.h"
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
class TSDocumentCloseCheck;
class TSDocumentCommands;
class TSDocumentComparisonSettings;
class TSDocumentFileLoading;
class TSDocumentSaver;
class TSDifference;
class TSDocumentCreationContext;
class TSDocumentViewController;
class TSDocumentWindowController;
class TSFile;
class TSFileArrayController;
class TSMainWindowController;
class TSScopeViewControlling;
class TSWindowController;

// A queued listener of unsupportedFilesAlertRequested() receives the window
// controller: the signal's meta-data needs its complete class.
Q_MOC_INCLUDE("TSDocumentWindowController.h")

// The base of every document (comparison, changeset, merge): its identity,
// creation context, the resources it shows (registered with the resource
// manager with the document as owner), its content kind and edited state.
// Its names, windows, menu commands, saving, close check, comparison
// settings, file loading and resource list are classes it owns. It never owns a file list: it reaches
// the one of its active scope. Owned by the document controller; main
// thread only.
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
    TSDocumentNames &names() const { return *m_names; }
    virtual QString displayNameUsedByRecentDocument() const { return m_names->displayName(); }
    virtual QString pathDisplayStringUsedByRecentDocument() const { return NotAvailablePath; }
    // A recents row's title and second line; null when the row shows the display name alone.
    virtual QString titleUsedByRecentDocument() const { return QString(); }
    virtual QString subtitleUsedByRecentDocument() const { return QString(); }
    // What names the document's files in the recents (a changeset names its git run).
    virtual quint64 recentsResourcePathsHash() const { return m_resourceList->resourcePathsHash(); }
    // The whole state a recents entry rebuilds the document from.
    virtual void encodeRecentsRestorableState(QVariantMap &state) const { encodeRestorableState(state); }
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

    // The window it shows in and its content view controller.
    TSDocumentWindows &windows() const { return *m_windows; }
    // The close check; the completion gets whether the document may close.
    // Unsaved edits are never dropped without the user's answer: a document
    // with no save prompt of its own stays open while it has edits.
    virtual void canCloseDocument(std::function<void(bool shouldClose)> completion) { completion(!isDocumentEdited()); }
    // Whether the document may close, and the quit review's answer for it.
    TSDocumentCloseCheck &closeCheck() const { return *m_closeCheck; }
    virtual bool isDocumentEdited() const { return m_changeCount != 0; }
    void updateChangeCount(ChangeType change);
    virtual bool documentShouldShowEditDot() const { return isDocumentEdited(); }
    bool hasLoadedInitially() const { return m_hasLoadedInitially; }
    virtual void setHasLoadedInitially(bool loaded);

    // Resources and files.
    // The resources shown; the list tells resourcesChanged() of each insertion and removal.
    const QList<std::shared_ptr<TSResource>> &resources() const { return m_resourceList->resources(); }
    TSDocumentResourceList &resourceList() const { return *m_resourceList; }
    // The base registers and lists the resources; spots mean nothing to it.
    virtual void addTSResources(const QList<std::shared_ptr<TSResource>> &resources);
    virtual void addTSResource(const std::shared_ptr<TSResource> &resource, int spot);
    virtual void addTSResources(const QList<std::shared_ptr<TSResource>> &resources, const QList<int> &spots);
    virtual void removeAllTSResources();
    bool shouldAutoSelectLastItem() const override { return m_shouldAutoSelectLastItem; }
    void setShouldAutoSelectLastItem(bool autoSelect) override;
    // The loading of the files, and what the tools that handed them over hear of it.
    TSDocumentFileLoading &fileLoading() const { return *m_fileLoading; }
    void invalidateDiffs();

    // Closing. The URLs the prompts name: those of the files with unsaved
    // edits (onlyUnsaved) or of all the shown files; for a text comparison
    // A, B and the merged file, for a folder comparison its roots.
    virtual QList<QUrl> urlsOfResourcesWithUnsavedChanges(bool onlyUnsaved) const;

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
    // What writes the document's files.
    TSDocumentSaver &saver() const { return *m_saver; }
    // Reads the shown pair again from disk after the user agreed, dropping the edits.
    void revertDocumentToSaved();

    // The menu commands; the main menu sends them to the document of the
    // window in front (after the window's own responders).
    TSDocumentCommands &commands() const { return *m_commands; }
    static constexpr qint64 SaveMenuItemTag = 19865;
    static inline const QString SaveMenuItemTitle = QStringLiteral("Save");
    // What the Save item reads while this document's window is in front.
    virtual QString saveMenuItemTitle() const { return SaveMenuItemTitle; }
    // Shows a failed save's or export's error on the window.
    virtual void presentError(const PLError &error);

    // Activity, told by the document controller.
    virtual void documentDidBecomeActive() { }
    virtual void documentDidResignActive() { }

    // Comparison settings.
    TSDocumentComparisonSettings &comparisonSettings() const { return *m_comparisonSettings; }
    QVariantMap currentDifferenceOptions() const override;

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
    // Reads the shown files again; the subclasses that can, do.
    virtual void reloadFromDisk() { }
    // Must end in windows().setDocumentViewController().
    virtual void makeViewControllerForMainWindowController(TSMainWindowController *controller) = 0;
    virtual void removeFile(const std::shared_ptr<TSFile> &) { }
    // Gives the file that shows the old resource a resource for the file at
    // the URL; answers the resource in use (the old one when no file shows it).
    virtual std::shared_ptr<TSResource> replaceResource(const std::shared_ptr<TSResource> &oldResource, const QUrl &)
    {
        return oldResource;
    }

private:
    // The saver and the close check ask the document's prompts and panels;
    // the saver hands a side its new file, the file loading takes a failed
    // file out.
    friend class TSDocumentSaver;
    friend class TSDocumentCloseCheck;
    friend class TSDocumentFileLoading;
    friend class TSDocumentWindows;

    QString m_guid;
    std::unique_ptr<TSDocumentNames> m_names;
    bool m_shouldAutoSelectLastItem = false;
    bool m_currentlyPromptingForExternalChange = false;
    bool m_hasLoadedInitially = false;
    std::unique_ptr<TSDocumentResourceList> m_resourceList;
    std::shared_ptr<TSDocumentCreationContext> m_creationContext;
    QList<std::shared_ptr<TSResource>> m_initialDocumentResources;
    qint64 m_changeCount = 0;
    TSDocumentCommands *m_commands = nullptr;
    TSDocumentSaver *m_saver = nullptr;
    TSDocumentCloseCheck *m_closeCheck = nullptr;
    TSDocumentComparisonSettings *m_comparisonSettings = nullptr;
    TSDocumentFileLoading *m_fileLoading = nullptr;
    // Last, so that the view controller goes before the rest of the document.
    std::unique_ptr<TSDocumentWindows> m_windows;
};
