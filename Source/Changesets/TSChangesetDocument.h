#pragma once

#include "TSChangesetItem.h"
#include "TSDocument.h"
#include "TSLWindowTitleChangesetSource.h"

#include <QCborMap>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class TGCDifftoolConfiguration;
class TSChangesetItemArrayController;
class TSChangesetModel;
class TSChangesetSource;

// The document of a whole changeset: its model, the item array controller
// that arranges the model's items for the window, and the source the items
// come from. It decides how the changeset is listed among the recent
// documents and restored, how its window is subtitled and its sides
// labelled, what a save writes, and how the close alert speaks of unsaved
// work. Its window shows TSChangesetDocumentViewController, given the item
// array controller. Owned by the document controller; main thread only.
class TSChangesetDocument : public TSDocument, public TSLWindowTitleChangesetSource
{
    Q_OBJECT

public:
    static inline const QString IsChangesetDocumentKey = QStringLiteral("isChangesetDocument");
    static inline const QString DifftoolConfigurationKey = QStringLiteral("difftoolConfiguration");
    static inline const char *const ViaFormat = "Via %1";
    static inline const char *const NoSelection = "No Selection";
    static inline const QString SubtitleSeparator = QStringLiteral(" - ");
    static inline const char *const OneItem = "1 Item";
    static inline const char *const SeveralItems = "%1 Items";
    static inline const QString SideALabel = QStringLiteral("(A)");
    static inline const QString SideBLabel = QStringLiteral("(B)");
    static inline const QString RevisionSideLabelFormat = QStringLiteral("[%1]");
    static inline const QString ApplicationName = QStringLiteral("Tessellarium");
    static inline const char *const ManyDocumentsCloseFormat
        = "Do you want to save the changes made to %1 documents in %2?";
    // The file does not exist: a restored window without a stored git run.
    static constexpr qint64 NoStoredConfigurationErrorCode = 260;

    // Makes the controller create this class for the changeset document type.
    static void registerDocumentClass();
    // Tells the git command line's tracker of difftool runs how to
    // recognise a changeset document and read and replace its changeset's
    // configuration; registering the class does this too.
    static void installDifftoolTracking();

    explicit TSChangesetDocument(QObject *parent = nullptr);
    ~TSChangesetDocument() override;

    const std::shared_ptr<TSChangesetModel> &changesetModel() const { return m_changesetModel; }
    void setChangesetModel(const std::shared_ptr<TSChangesetModel> &model);
    TSChangesetItemArrayController *changesetArrayController() const { return m_changesetArrayController.get(); }
    const std::shared_ptr<TSChangesetSource> &source() const { return m_source; }
    void setSource(const std::shared_ptr<TSChangesetSource> &source) { m_source = source; }
    bool isSavingAllModifiedFilesInChangeset() const { return m_saveAllModifiedFilesInChangeset; }
    const QString &defaultSubtitle() const { return m_defaultSubtitle; }
    TSChangesetItem::Pointer selectedChangesetItem() const;
    // Selects the listed items of these paths in the window's file list.
    void revealChangedItemsForRelativePaths(const QStringList &relativePaths);

    // TSDocument
    QString ourDocumentDisplayName() const override;
    bool isChangeset() const override { return true; }
    int documentType() const override { return ChangesetType; }
    bool acceptsNewResources() const override { return false; }
    bool isEmptyDocument() const override;
    bool documentShouldBeTrackedInRecents() const override;
    QString displayNameUsedByRecentDocument() const override { return ourDocumentDisplayName(); }
    QString pathDisplayStringUsedByRecentDocument() const override;
    bool isDocumentEdited() const override { return !changesetItemsWithUnsavedChanges().isEmpty(); }
    bool documentShouldShowEditDot() const override;
    void setHasLoadedInitially(bool loaded) override;
    // A changeset with unsaved files asks first, naming them together; its
    // Save writes every edited file of the changeset.
    void canCloseDocument(std::function<void(bool shouldClose)> completion) override;
    // While all edited files are being saved, their resources, item by item;
    // else the shown comparison's.
    QList<std::shared_ptr<TSResource>> resourcesToBeWritten() const override;

    // Recents.
    QString titleUsedByRecentDocument() const override;
    QString subtitleUsedByRecentDocument() const override;
    quint64 recentsResourcePathsHash() const override { return changesetResourcePathsHash(); }
    void encodeRecentsRestorableState(QVariantMap &state) const override { encodeChangesetRestorableState(state); }
    quint64 changesetResourcePathsHash() const;

    // Restorable state.
    void encodeChangesetRestorableState(QVariantMap &state) const;
    static std::shared_ptr<TGCDifftoolConfiguration> difftoolConfigurationFromRestorableState(const QVariantMap &state);
    static bool canCreateDocumentFromRestorableState(const QVariantMap &state, PLError *error);

    // Names, subtitle and side labels.
    QString changesetSubtitle() const;
    void setChangesetSubtitle(const QString &subtitle);
    const QUrl &fileURL() const { return m_fileURL; }
    void updateFileURL();
    QString contextInformationForChangesetResource(const TSResource *resource) const;

    // Unsaved state and saving.
    QList<TSChangesetItem::Pointer> changesetItemsWithUnsavedChanges() const;
    bool isDocumentEditedForResource(const TSResource &resource) const override;
    // The file of the resource in whichever opened item holds it; none when no item's comparison has it.
    std::shared_ptr<TSFile> changesetFileForResource(const TSResource *resource) const;
    QList<QUrl> urlsOfResourcesWithUnsavedChanges(bool onlyModified) const;
    // Writes the edited text of every item; false, with the error or the
    // edited temporary files shown, when an edit is left unsaved.
    bool saveAllModifiedFiles();
    // The File menu's Save All: every edited file of the changeset, offered
    // whether or not any is edited.
    Q_INVOKABLE void saveChangesetDocument(QObject *sender);
    // The close alert's question for the files with unsaved changes; none keeps the alert's own.
    std::optional<QString> adjustedCloseAlertString(const QString &original, const QList<QUrl> &relevantURLs) const;

    // TSLWindowTitleChangesetSource
    Changeset windowTitleChangeset() const override;

    // TSFileArrayControllerDocument
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override;
    void showCriticalAlert(const QString &messageText, const QString &informativeText, const QStringList &buttons,
                           std::function<void(int)> completion) override;

signals:
    void isEmptyDocumentChanged();

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *controller) override;

private:
    std::optional<QString> originatingApplicationName() const;
    bool writeAllModifiedFiles(PLError *error);
    // The edited resources of every item, shown or not.
    QList<std::shared_ptr<TSResource>> editedResources() const;
    QList<std::shared_ptr<TSResource>> editedTemporaryResources() const;
    std::shared_ptr<TGCDifftoolConfiguration> configuration() const;
    void changesetModelStatusDidChange();
    void changesetArrayControllerSelectionChanged();

    std::shared_ptr<TSChangesetModel> m_changesetModel;
    QMetaObject::Connection m_statusConnection;
    std::unique_ptr<TSChangesetItemArrayController> m_changesetArrayController;
    std::shared_ptr<TSChangesetSource> m_source;
    bool m_saveAllModifiedFilesInChangeset = false;
    mutable QString m_defaultSubtitle;
    // Looked up once per changeset: finding it reads the desktop's application entries.
    mutable std::optional<std::optional<QString>> m_originatingApplicationName;
    QString m_baseSubtitle;
    QUrl m_fileURL;
};
