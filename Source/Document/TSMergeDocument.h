#pragma once

#include "TSChangesetItem.h"
#include "TSDocument.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QFileDialog;
class TSLMergeModel;
class TSTextMergeScopeControlling;
class TSUndoManager;

// The document of a three-way merge: A, B, an optional base and the output
// file that receives the result, shown by the text scope's three-way merge or
// a choice of a side (images, and files no scope shows). It names itself
// after the output, counts as edited while conflicts or unsaved merged
// changes remain, writes the result (text, or the chosen side) to the
// output, and tells a waiting command-line tool whether the merge was
// resolved: only when its last save of the output wrote it with no conflict
// left. Owned by the document controller; main thread only.
class TSMergeDocument : public TSDocument
{
    Q_OBJECT

public:
    static inline const QString DefaultDisplayName = QStringLiteral("Tessellarium");
    // The side of an image or binary conflict: chosen, or committed by a save.
    enum ConflictResolution : qint32 { NoSide = 0, SideA = 1, SideB = 2 };
    // The texts of closing (looked up in the translations with the English text as key).
    static inline const QString ReviewConflictsMessageFormat
        = QStringLiteral("The merge of %1 still has unresolved conflicts. Would you like to review them?");
    static inline const QString ReviewConflictsInformativeText
        = QStringLiteral("If you don’t resolve these conflicts, your merge will not succeed.");
    static inline const QString ReviewConflictsButton = QStringLiteral("Review Conflicts");
    static inline const QString DontResolveButton = QStringLiteral("Don’t Resolve");
    static inline const QString SaveWithConflictsInformativeText
        = QStringLiteral("If you don’t resolve these conflicts, your merge will not succeed. Save keeps your changes, "
                         "with each conflict left between conflict markers.");
    static inline const QString ResolveConflictMessageFormat
        = QStringLiteral("Do you want to resolve the conflict in %1 by choosing side %2?");
    static inline const QString ResolveConflictInformativeText
        = QStringLiteral("Your choice will be lost if you do not resolve it.");
    static inline const QString ResolveConflictButton = QStringLiteral("Resolve Conflict");

    // Makes the controller create this class for the merge document type.
    static void registerDocumentClass();

    explicit TSMergeDocument(QObject *parent = nullptr);
    ~TSMergeDocument() override;

    // The merge shown; the document owns it. A different model clears the resolved state.
    TSLMergeModel *mergeModel() const { return m_mergeModel; }
    void setMergeModel(TSLMergeModel *model);
    // Shows the merge's files (A, B, output, base) as one item of a new
    // model: whitespace counts, the model takes the label, the document the files.
    void showMergeItem(TSLMergeModel *model, const QString &label, const QList<std::shared_ptr<TSResource>> &resources,
                       TSChangesetItem::Status status);
    bool hasBase() const;
    TSDocumentViewController *mergeDocumentViewController() const { return windows().documentViewController(); }
    void setMergeDocumentViewController(TSDocumentViewController *controller);

    // Answers to the document machinery.
    bool isMerge() const override { return true; }
    bool acceptsNewResources() const override { return false; }
    bool isEmptyDocument() const override;
    bool documentCanBeSaved() const override { return true; }
    // "Resolve Conflict" while an image merge shows.
    QString saveMenuItemTitle() const override;
    QString ourDocumentDisplayName() const override;
    // The output's data URL, unless the output is temporary; empty otherwise.
    const QUrl &fileURL() const { return m_fileURL; }
    void updateFileURL();
    int comparisonLayoutStyle() const override;
    // The history of the merge view's pair; null while no merge view shows.
    TSUndoManager *undoManager() const;
    // Only the document's own file can be read again: it reloads the three-way merge.
    bool readFromURL(const QUrl &url, const QString &type);
    void removeAllTSResources() override;
    // The display URLs of the merge's files in item order: all of them, or
    // only those with unsaved changes; empty when none qualifies.
    QList<QUrl> urlsOfResourcesWithUnsavedChanges(bool onlyUnsaved) const override;
    // The output alone for a valid merge; else every resource of the document.
    QList<std::shared_ptr<TSResource>> resourcesToBeWritten() const override;

    // Edited and resolved state.
    bool hasUnresolvedConflicts() const;
    bool hasCommittedConflictResolution() const { return m_previouslyCommittedConflictResolutionState != NoSide; }
    bool hasUncommittedConflictsSinceLastSave() const;
    bool isDirtyDueToAutomergedChanges() const;
    // Choices made or text typed since the last save (an image side chosen and not saved included).
    bool hasUnsavedWork() const;
    bool isDocumentEdited() const override;
    bool documentShouldShowEditDot() const override;
    bool shouldMarkMergeAsResolved() const override { return m_hasSavedDocumentWithAllConflictsResolved; }
    bool hasSavedDocumentWithAllConflictsResolved() const { return m_hasSavedDocumentWithAllConflictsResolved; }
    qint32 conflictResolutionSelection() const { return m_conflictResolutionSelection; }
    // Set by the side control of an image or binary merge.
    void setConflictResolutionSelection(qint32 selection);
    qint32 previouslyCommittedConflictResolutionState() const { return m_previouslyCommittedConflictResolutionState; }

    // Saving. Save writes the output's own place, or asks for one when the
    // output is temporary; Save As and Save To ask for a place. The
    // completion gets whether the save succeeded (false also for a cancel).
    void saveDocument(SaveCompletion completion = {}) override;
    void saveDocumentAs(SaveCompletion completion = {}) override;
    void saveDocumentTo(SaveCompletion completion = {}) override;
    // The image scope's Resolve: saves, and so commits the chosen side.
    void commitConflictResolutionSelection(SaveCompletion completion = {});
    // Writes to the place, then updates the merge's state; a failure comes
    // back in the error and changes nothing.
    bool saveToURL(const QUrl &url, const QString &typeName, SaveOperationType operation, PLError *error);
    bool writeSafelyToURL(const QUrl &url, const QString &typeName, SaveOperationType operation, PLError *error);
    // Gives the file that shows the old resource a resource for the saved
    // file; answers the resource in use (the old one when no file shows it).
    std::shared_ptr<TSResource> replaceResource(const std::shared_ptr<TSResource> &oldResource,
                                                const QUrl &fileURL) override;
    // A temporary output restricts the panel to the output's type, other
    // types allowed.
    void prepareSavePanel(QFileDialog &panel) const override;

    // Closing. With unresolved conflicts (and no image side waiting to be
    // saved) the user is asked to review them: reviewing keeps the window,
    // not resolving lets the merge go unresolved; with unsaved choices or
    // typing a third answer saves them, the conflicts in Git's markers, and
    // closes. Otherwise an edited merge asks to save (an image side: to
    // resolve with it) first. The completion gets whether the document may
    // close; the caller then removes it.
    void canCloseDocument(std::function<void(bool shouldClose)> completion) override;

    // TSFileArrayControllerDocument. The output of a text merge always
    // counts as edited (a save writes it whole): a change of it on disk is
    // asked about.
    bool isDocumentEditedForResource(const TSResource &resource) const override;
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override;
    void showCriticalAlert(const QString &messageText, const QString &informativeText, const QStringList &buttons,
                           std::function<void(int)> completion) override;

signals:
    // Every change of the image side chosen; the image scope's merge strip follows it.
    void conflictResolutionSelectionChanged(qint32 selection);
    // The merge view follows the model through it.
    void mergeModelChanged(TSLMergeModel *model);
    // Follows every change of the model's merge item.
    void isEmptyDocumentChanged();

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *controller) override;
    // Shows a warning alert as a sheet on the window, the first button the
    // default; answers the index of the button chosen.
    virtual void runCloseAlert(const QString &messageText, const QString &informativeText, const QStringList &buttons,
                               std::function<void(int)> answer);

private:
    TSTextMergeScopeControlling *textMergeScope() const;
    void resourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource, const QVariantMap &userInfo);
    bool fileHasUnsavedChanges(const TSResource &resource) const;
    // An image merge, or a merge of files no scope shows (binary files): its
    // one conflict is resolved by saving a side chosen whole.
    bool isResolvedByChoosingASide() const;
    void mergeItemDidChange();
    void saveAfterChoosingLocation(SaveOperationType operation, SaveCompletion completion);
    void runSave(const QUrl &url, SaveOperationType operation, const SaveCompletion &completion);
    void documentDidSave(bool didSave, SaveOperationType operation);
    bool writeMergedText(TSTextMergeScopeControlling &scope, const std::shared_ptr<TSResource> &output, const QUrl &url,
                         SaveOperationType operation, PLError *error);
    bool writeChosenSide(const std::shared_ptr<TSResource> &output, const QUrl &url, SaveOperationType operation,
                         PLError *error);

    QPointer<TSLMergeModel> m_mergeModel;
    QUrl m_fileURL;
    bool m_hasSavedDocumentWithAllConflictsResolved = false;
    qint32 m_conflictResolutionSelection = NoSide;
    qint32 m_previouslyCommittedConflictResolutionState = NoSide;
    // Whether the write of the save under way stored the merge's output.
    bool m_saveWroteMergeOutput = false;
    // The last save wrote the merge, as shown, to the output's own place,
    // and the output has not been changed on disk since.
    bool m_outputHoldsShownMerge = false;
};
