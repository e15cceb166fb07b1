#pragma once

#include "TSDocument.h"

#include <QUrl>
#include <QVariantMap>

#include <memory>

class TSFileArrayController;

// The document of a comparison (the default document type): its files live
// in its own file list, whose A and B selection is the shown pair. It keeps
// its file URL, title and recents entry in step with that pair, drops files
// whose resource is deleted, hands changed-on-disk resources to the file
// list, and closes itself when its last file goes. Owned by the document
// controller; main thread only.
class TSComparisonDocument : public TSDocument
{
    Q_OBJECT

public:
    static inline const QString DefaultDisplayName = QStringLiteral("Tessellarium");
    // An en dash: label, then the content kind.
    static inline const QString LabelledDisplayNameFormat = QStringLiteral("%1 – %2");
    // A file name, then the folder at which the two paths part.
    static inline const QString DivergentFileNameFormat = QStringLiteral("%1 (%2)");
    static inline const QString SelectedFileNameSeparator = QStringLiteral(" | ");
    // An em dash: a file compared with its most recent committed version.
    static inline const QString MostRecentVersionsFormat = QStringLiteral("%1 — Most Recent Versions");

    // Keys of the state a recents entry keeps.
    static inline const QString SelectionAIndexStateKey = QStringLiteral("selectionAIndex");
    static inline const QString SelectionBIndexStateKey = QStringLiteral("selectionBIndex");
    static inline const QString ResourceURLsStateKey = QStringLiteral("resourceURLs");
    static inline const QString ResourcesStateKey = QStringLiteral("resources");
    static inline const QString ResourceURLStateKey = QStringLiteral("resourceURL");

    // Makes the controller create this class for the comparison document type,
    // and lets the recents rebuild comparisons.
    static void registerDocumentClass();
    // Whether every plain file the state names is still there.
    static bool canCreateDocumentFromRestorableState(const QVariantMap &state);

    explicit TSComparisonDocument(QObject *parent = nullptr);
    ~TSComparisonDocument() override;

    // Owned by the document for its whole life.
    TSFileArrayController *fileArrayController() const { return m_fileArrayController.get(); }
    // True only while a stored state is read back; no history version is added meanwhile.
    bool restoring() const { return m_restoring; }
    void setRestoring(bool restoring) { m_restoring = restoring; }

    QString ourDocumentDisplayName() const override;
    bool isEmptyDocument() const override;
    bool documentShouldBeTrackedInRecents() const override;
    QString displayNameUsedByRecentDocument() const override;
    // The shown pair's paths, one per line, with the repositories they lie in:
    // "a.txt\nb.txt\nin “repo”", or the one path when a side is missing; null without files.
    QString pathDisplayStringUsedByRecentDocument() const override;
    // The shown pair and the files on disk in the file list's order.
    void encodeRecentsRestorableState(QVariantMap &state) const override;
    // Adds the files of a state for which canCreateDocumentFromRestorableState answered yes.
    void restoreComparisonState(const QVariantMap &state);

    // The data URL of the first shown file that is not temporary (A before B); empty without one.
    const QUrl &fileURL() const { return m_fileURL; }
    void updateFileURL();
    void updateDocumentForFileSelectionChange();
    // Only the document's own file URL can be read again: it reloads the shown pair.
    bool readFromURL(const QUrl &url, const QString &type);

    void addTSResources(const QList<std::shared_ptr<TSResource>> &resources) override;
    void addTSResource(const std::shared_ptr<TSResource> &resource, int spot) override;
    void addTSResources(const QList<std::shared_ptr<TSResource>> &resources, const QList<int> &spots) override;
    void removeAllTSResources() override;
    void removeFile(const std::shared_ptr<TSFile> &file) override;
    // Gives the file that shows the old resource a new resource for the saved
    // file; answers the resource in use (the old one when no file shows it).
    std::shared_ptr<TSResource> replaceResource(const std::shared_ptr<TSResource> &oldResource, const QUrl &fileURL);

    // Removes the file of a resource that is deleted; resources announce no
    // change of that flag, so whoever learns of a deletion calls this.
    void resourceDeletedDidChange(const std::shared_ptr<TSResource> &resource);
    void resourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource, const QVariantMap &userInfo);

    // TSFileArrayControllerDocument
    void fileArrayControllerDidRemoveFile(TSFileArrayController &files, const std::shared_ptr<TSFile> &file) override;
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override;
    // The close check of the document (runCloseCheck()): a copy between
    // folder sides that runs offers its options, edits are saved, dropped
    // or kept as the user answers.
    void canCloseDocument(std::function<void(bool shouldClose)> completion) override;
    void showCriticalAlert(const QString &messageText, const QString &informativeText, const QStringList &buttons,
                           std::function<void(int)> completion) override;

signals:
    // Follows every change of the file list's arranged objects.
    void isEmptyDocumentChanged();

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *controller) override;
    void reloadFromDisk() override;

private:
    void installFileListObservations();
    void selectionADidChange();
    bool isShownResource(const TSResource *resource) const;
    void addResourcesAsFiles(const QList<std::shared_ptr<TSResource>> &resources, const QList<int> *spots);
    void checkAndAddFileHistoryResources(const QList<std::shared_ptr<TSResource>> &newResources);
    void addFileHistoryResourceFor(const std::shared_ptr<TSResource> &resource);
    void removeFilesOfDeletedResources(const QList<std::shared_ptr<TSResource>> &resources);
    void removeFileObjectForResource(const TSResource *resource);
    void close();

    std::unique_ptr<TSFileArrayController> m_fileArrayController;
    QUrl m_fileURL;
    bool m_restoring = false;
};
