#pragma once

#include "TSDocument.h"
#include "TSLGitHistoryItem.h"

#include <QList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <limits>
#include <memory>
#include <optional>
#include <utility>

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
    static inline const QString PreferredContentTypeStateKey = QStringLiteral("preferredContentType");
    static inline const QString TextFilterUUIDsStateKey = QStringLiteral("textFilterUUIDs");
    static inline const QString GitHashStateKey = QStringLiteral("gitHash");
    static inline const QString GitRelativePathStateKey = QStringLiteral("gitRelativePath");
    static inline const QString IsDefaultHistoryCommitStateKey = QStringLiteral("isDefaultHistoryCommit");
    // A side without a file; stored indexes are compared unsigned.
    static constexpr qint64 NotFoundStateIndex = std::numeric_limits<qint64>::max();

    // Makes the controller create this class for the comparison document type,
    // and lets the recents rebuild comparisons.
    static void registerDocumentClass();

    // Readers of a stored state (see TSComparisonDocumentRestorableState.cpp).
    // Every value is checked for its type; an entry that is not a map with a
    // file reference is skipped.
    // The entries under "resources"; nothing when absent or not a list.
    static std::optional<QVariantList> resourceDictsFromRestorableState(const QVariantMap &state);
    // The files on disk the entries name (a Git version names its file).
    static QList<QUrl> resourceURLsFromRestorableState(const QVariantMap &state);
    // One item per entry inside a Git repository: the working copy, the
    // most recent versions, or the entry's commit when the repository knows it.
    static QList<TSLGitHistoryItem> gitHistoryItemsFromRestorableState(const QVariantMap &state);
    // The items at the stored A and B indexes. The indexes count files while
    // the item list skips entries, so a skipped entry shifts them: kept, as
    // stored states and their readers expect it.
    static QList<TSLGitHistoryItem> usedGitHistoryItemsFromRestorableState(const QVariantMap &state);
    // The files shown as A and B, read from the state alone (nothing is
    // opened or watched); an empty URL for a side the state does not name.
    static std::pair<QUrl, QUrl> selectedFileURLsFromRestorableState(const QVariantMap &state);
    // The entries' resources with their Git versions rebuilt; entries that
    // cannot be had are dropped.
    static QList<std::shared_ptr<TSResource>> allResourcesFromRestorableState(const QVariantMap &state);
    // Whether the state's files are all there and out of the Trash (one
    // entry without a file reference fails it); Cocoa 260 when it names none.
    static bool canCreateDocumentFromRestorableState(const QVariantMap &state, PLError *error = nullptr);
    // The stored reference of a file on disk: its canonical path as a file
    // URL with the device and inode as query. Empty when the file is gone.
    static QString fileReferenceForURL(const QUrl &fileURL);
    // The file a reference names. The path decides: after an editor's safe
    // save the inode is another, the file the same. Empty when it is no file URL.
    static QUrl fileURLForFileReference(const QString &reference);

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
    // The files in the file list's order (Git versions by their file,
    // commit and path), the shown pair, the chosen content type while syntax
    // colouring is on, and the text filter.
    void encodeRecentsRestorableState(QVariantMap &state) const override;
    // Rebuilds the files, the pair, the content type and the text filter of
    // a state for which canCreateDocumentFromRestorableState answered yes.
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
    std::shared_ptr<TSResource> replaceResource(const std::shared_ptr<TSResource> &oldResource,
                                                const QUrl &fileURL) override;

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
