#pragma once

#include "TSResource.h"
#include "TSMainWindowController.h"
#include "PLError.h"
#include "TSFileArrayControllerDocument.h"
#include "TSTextFilter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QAction;
class TSDifference;
class TSDocumentCreationContext;
class TSDocumentViewController;
class TSFile;
class TSFileArrayController;
class TSScopeViewControlling;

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
    // Content kinds (documentType).
    enum DocumentType : int { OtherType = 0, TextType = 1, ImageType = 2, FolderType = 3, ChangesetType = 4 };
    // The changes a document's edit count can take.
    enum ChangeType { ChangeDone, ChangeUndone, ChangeCleared };

    static inline const QString TSDocumentReadyForDisplayInitially = QStringLiteral("TSDocumentReadyForDisplayInitially");
    static inline const QString PathBarLayoutChanged = QStringLiteral("pathBarLayoutChanged");
    static inline const QString GUIDStateKey = QStringLiteral("guid");
    static inline const QString NotAvailablePath = QStringLiteral("N/A");
    // A Git resource of the default history commit stands for "the file as committed".
    static constexpr quint64 DefaultHistoryCommitHashContribution = 0xC0FFEE;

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
    void setCreationContext(std::shared_ptr<TSDocumentCreationContext> context) { m_creationContext = std::move(context); }
    const QList<std::shared_ptr<TSResource>> &initialDocumentResources() const { return m_initialDocumentResources; }
    void setInitialDocumentResources(const QList<std::shared_ptr<TSResource>> &resources) { m_initialDocumentResources = resources; }

    // Windows and view controllers.
    void makeWindowControllers();
    void makeWindowControllersWithContext(std::shared_ptr<TSDocumentCreationContext> context);
    TSMainWindowController *mainWindowController() const { return m_mainWindowController; }
    void setMainWindowController(TSMainWindowController *controller);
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
    QList<std::shared_ptr<TSResource>> resourcesToAddFromResources(const QList<std::shared_ptr<TSResource>> &resources) const;
    // The base registers and lists the resources; spots mean nothing to it.
    virtual void addTSResources(const QList<std::shared_ptr<TSResource>> &resources);
    virtual void addTSResource(const std::shared_ptr<TSResource> &resource, int spot);
    virtual void addTSResources(const QList<std::shared_ptr<TSResource>> &resources, const QList<int> &spots);
    virtual void removeAllTSResources();
    QList<std::shared_ptr<TSResource>> selectedResources() const;
    std::shared_ptr<TSFile> fileForResource(const TSResource *resource) const;
    QString contextInformationForResource(const TSResource *resource) const;
    bool shouldAutoSelectLastItem() const override { return m_shouldAutoSelectLastItem; }
    void setShouldAutoSelectLastItem(bool autoSelect) override;
    // Sent by the scope data observer when a file's data first arrives or fails.
    void fileDidFinishLoading(const std::shared_ptr<TSFile> &file, bool failed, const PLError &error);
    void invalidateDiffs();
    // The active scope's file list; null without one.
    TSFileArrayController *activeFileArrayController() const;

    // Activity, told by the document controller.
    virtual void documentDidBecomeActive() {}
    virtual void documentDidResignActive() {}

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
    void setCurrentlyPromptingForExternalChange(bool prompting) override { m_currentlyPromptingForExternalChange = prompting; }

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
                                        const QHash<TSResource *, PLError> &errors, TSMainWindowController *windowController);

protected:
    // Must end in setDocumentViewController().
    virtual void makeViewControllerForMainWindowController(TSMainWindowController *controller) = 0;
    virtual void startObservingResource(const std::shared_ptr<TSResource> &) {}
    virtual void stopObservingResource(const std::shared_ptr<TSResource> &) {}
    virtual void removeFile(const std::shared_ptr<TSFile> &) {}
    void addPrimitiveResource(const std::shared_ptr<TSResource> &resource);
    void removePrimitiveResource(const std::shared_ptr<TSResource> &resource);

private:
    void processFinishedFile(const std::shared_ptr<TSFile> &file, bool failed, const PLError &error);
    bool fileHasFinishedProcessing(const TSFile *file) const;
    void documentMightConsiderIgnoringWhitespaceForDifference(const std::shared_ptr<TSDifference> &difference);

    QString m_guid;
    mutable QString m_displayName;
    QString m_subtitle;
    bool m_hasSubtitle = false;
    QString m_label;
    QHash<const TSFile *, std::weak_ptr<TSFile>> m_filesFinishedProcessing;
    QList<std::shared_ptr<TSFile>> m_filesFailedLoading;
    bool m_shouldAutoSelectLastItem = false;
    bool m_ignoringWhitespace = false;
    bool m_currentlyPromptingForExternalChange = false;
    bool m_hasLoadedInitially = false;
    bool m_hasConsideredIgnoringWhitespace = false;
    QList<std::shared_ptr<TSResource>> m_resources;
    QString m_preferredContentType;
    TSTextFilterPtr m_textFilter;
    std::shared_ptr<TSDocumentCreationContext> m_creationContext;
    QList<std::shared_ptr<TSResource>> m_initialDocumentResources;
    QPointer<TSMainWindowController> m_mainWindowController;
    TSDocumentViewController *m_documentViewController = nullptr;
    qint64 m_changeCount = 0;
    QMetaObject::Connection m_whitespaceSuggestion;
};
