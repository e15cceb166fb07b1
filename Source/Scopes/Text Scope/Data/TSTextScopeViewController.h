#pragma once

#include "TSInitialChangeSelecting.h"
#include "TSLMiniTextComparisonViewController.h"
#include "TSScopeViewController.h"
#include "TSTextABViewController.h"
#include "TSTextBaseComparison.h"
#include "TSTextChangeStepper.h"
#include "TSTextEditRecord.h"
#include "TSTextEditingGuard.h"
#include "TSTextLayoutCatalog.h"
#include "TSTextMergeScopeControlling.h"
#include "TSTextMergeSession.h"
#include "TSTextScopeBottomToolbar.h"
#include "TSTextScopeDataController.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeExternalEditor.h"
#include "TSTextScopeFind.h"
#include "TSTextScopeUserDefaultsNotifier.h"
#include "TSTextTypingUndo.h"
#include "TSTextViewController.h"
#include "VLTextViewControllerEditingDelegate.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class TSTextMergeRep;
class TSTextScopeContainerView;
class TSTextToolbarViewController;
class TSToolbarSegmentedControl;
class TSTextRewriteBatch;
class TSTextRewriteRoom;
class TSTextRep;
class TSUndoManager;
class VLTextStorage;
class VLTextView;

// The scope controller of a text comparison (two texts, or a base and two
// texts in a merge). This part holds what the scope keeps of its own: the
// data controller it owns, the scope's copy of the text-view settings (the
// scope defaults) with the state it saves and restores, the layouts it
// knows by class name, and what its data controller asks of it. Created by
// the scope host, which owns it; main thread only.
//
// It also carries every change of the compared texts: typing in the merged
// pane of a merge (it is that pane's editing delegate) and merge choices,
// which rewrite regions from the texts as compared, keep the layout markers
// true, count unresolved conflicts and register their undo with the undo
// manager of the current file pair (TSTextScopeViewControllerEditing.cpp,
// ...RegionRewrite.cpp, ...MergeChoices.cpp). The scope's other jobs are
// classes it owns: the change steps (TSTextChangeStepper), find and jump to
// line (TSTextScopeFind), the bottom toolbar (TSTextScopeBottomToolbar), the
// external editor (TSTextScopeExternalEditor) and a merge's base comparison
// (TSTextBaseComparison); the menu commands reach them through one-line forwards.
class TSTextScopeViewController : public TSScopeViewController,
                                  public TSTextScopeDataControllerHost,
                                  public TSTextMergeScopeControlling,
                                  public TSInitialChangeSelecting,
                                  public VLTextViewControllerEditingDelegate
{
    Q_OBJECT
    // The comparison view follows the data controller's unresolved-conflict count through it.
    Q_PROPERTY(QObject *dataController READ dataControllerObject CONSTANT)

public:
    static inline const QString TS2UpInitialDetailControllerKey
        = QStringLiteral("TS2UpTextScopeViewControllerDefaultsInitialDetailControllerClassNameKey");
    static inline const QString TS3UpInitialDetailControllerKey
        = QStringLiteral("TS3UpTextScopeViewControllerDefaultsInitialDetailControllerClassNameKey");
    static inline const QString VLTextViewTabWidthUserDefaultsKey = QStringLiteral("VLTextViewTabWidthUserDefaultsKey");
    static inline const QString PrintFontSizeKey = QStringLiteral("PrintFontSize");
    static inline const QString PrintShowLogoKey = QStringLiteral("PrintShowLogo");
    static inline const QString VLTextViewLineWrapsUserDefaultsKey
        = QStringLiteral("VLTextViewLineWrapsUserDefaultsKey");
    static inline const QString TSHighlightSyntaxUserDefaultsKey = QStringLiteral("TSHighlightSyntaxUserDefaultsKey");
    static inline const QString TSHideAllInvisiblesUserDefaultsKey
        = QStringLiteral("TSHideAllInvisiblesUserDefaultsKey");
    static inline const QString TSShowInvisiblesInChangesOnlyDefaultsKey
        = QStringLiteral("TSShowInvisiblesInChangesOnlyDefaultsKey");
    static inline const QString TSTextScopeFoldUnchangedUserDefaultsKey
        = TSTextViewController::FoldUnchangedDefaultsKey;
    static inline const QString TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey
        = TSTextViewController::FoldingContextLinesDefaultsKey;
    // Posted by the text settings through TSTextScopeUserDefaultsNotifier with the changed keys under "keys".
    static inline const QString TSTextScopeUserDefaultsDidChange
        = TSTextScopeUserDefaultsNotifier::TSTextScopeUserDefaultsDidChange;
    static inline const QString ChangedKeysKey = TSTextScopeUserDefaultsNotifier::ChangedKeysKey;

    // The layouts by class name are TSTextLayoutCatalog's.
    // Registers the scope's defaults once; done by the constructor too.
    static void registerDefaults();

    // The merge control's segments.
    enum MergeControlTag {
        LeftMenuSegment = 1000,
        ChooseASegment = 1001,
        ResetSegment = 1002,
        ChooseBSegment = 1003,
        RightMenuSegment = 1004
    };

    explicit TSTextScopeViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSTextScopeViewController() override;

    TSTextScopeDataController &dataController() { return *m_dataController; }
    const TSTextScopeDataController &dataController() const { return *m_dataController; }
    QObject *dataControllerObject() const override { return m_dataController.get(); }
    // The layout now shown (the Blocks container for two texts); null for a merge, which has no layout yet.
    TSTextABViewController *detailViewController() const { return m_detailViewController; }
    // Shows the layout in place of the current one (taking it as a child),
    // hands it to the data controller and keeps its panes on the theme and font.
    void setDetailViewController(TSTextABViewController *layout);

    void setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject) override;
    bool answersSetContentLoadingDeferred() const override { return true; }
    void setContentLoadingDeferred(bool deferred) override;
    QString exportDataType() const override;

    bool is3UpScope() const;
    bool hasBase() const;
    bool isChangeSetDocument() const;
    bool shouldHighlightSyntax() const override;
    void setShouldHighlightSyntax(bool highlight) override;
    bool supportsNormalizing() const override;
    bool isNormalized() const override;
    void setNormalized(bool normalized) override;

    // The scope's own text-view settings.
    std::optional<QVariantMap> scopeDefaults() const override { return m_scopeDefaults; }
    void setScopeDefaultsValue(const QString &key, const QVariant &value) override
    {
        m_scopeDefaults.insert(key, value);
    }
    // Copies the user defaults' values of the keys into the scope defaults and applies them to the layout's panes.
    void globalTextScopeUserDefaultsDidChange(const QStringList &keys);
    // Exactly the line-wrap, line-number and syntax-colouring settings.
    void saveStateInDictionary(QVariantMap &state) const override;
    void restoreStateFromDictionary(const QVariantMap &state) override;

    // TSTextScopeDataControllerHost
    TSDocument *document() const override { return TSScopeViewController::document(); }
    bool didShowViewAnimations() const override { return false; }
    // The change summary with ", 1 Conflict" or ", N Conflicts" while conflicts are unresolved; none without both
    // files.
    void updateDocumentSubtitle() override;
    static QString subtitleForChangeSummary(const QString &changeSummary, qint64 unresolvedConflicts);
    // Installed by the application: where support mail goes and the
    // description of this machine that ends its body.
    static void setSupportMailProviders(std::function<QString()> address, std::function<QString()> systemProfile);
    // Opens the support mail of a timed-out comparison in the mail program;
    // nothing opens without an address.
    void openSupportMail(const QString &subject, const QString &body);
    // "<title> completed", only while the scope's window is not the active one; a click brings the window forward.
    void postLocalDiffCompletedNotification() override;
    static inline const QString CompareNotificationThreadIdentifier
        = QStringLiteral("app.tessellarium.UserNotification.Compare");
    void presentErrorSheet(const PLError &error, std::function<void(int optionIndex)> completion) override;
    void endErrorSheet(int returnCode) override;

    // --- Editing through layout markers ---
    // A three-pane or unified merge layout is shown.
    bool isThreeWayMerge() const;
    // VLTextViewControllerEditingDelegate: only the merged pane of a merge
    // is typed in, and never over its padding line feed or trailing break.
    bool textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                          const QStringList &replacementStrings) override;
    void textDidChange(VLTextView *textView) override;
    // Replaces the range of side x's text (only the merged text is stored
    // here) and moves the markers it touches and every marker after them;
    // the touched pairs get the choice (custom text when no marker is given).
    TSTextEditRecordList editTextRange(VLRange range, const QString &comparisonIndex, const QString &string,
                                       const TSTextLayoutMarker::Pointer &layoutMarker,
                                       TSTextLayoutMarkerPairMergeChoice mergeChoice, qint64 offset);
    static void offsetDestinationLayoutMarker(TSTextLayoutMarker &marker, qint64 rangeOffset, qint64 changeInLength,
                                              qint64 lineOffset, qint64 changeInLineLength);
    // Moves the current ranges of the markers that follow the marker; the
    // unified offsets are the amounts by which the unified text shrank.
    void editLayoutMarkersAfterLayoutMarker(const TSTextLayoutMarker::Pointer &marker, qint64 offset, qint64 lineOffset,
                                            qint64 unifiedOffset, qint64 unifiedLineOffset,
                                            const QString &searchComparisonIndexKey);
    // "A", "B", "Merged", "Unified", or a null string for a view of no pane of this scope.
    QString comparisonIndexForTextView(const VLTextView *textView) const;
    bool layoutMarkerIsVisible(const TSTextLayoutMarker::Pointer &marker) const;
    // TSTextMergeScopeControlling
    bool hasUnresolvedConflicts() const override;
    bool hasAutomergedChanges() const override;
    std::shared_ptr<TSPlainTextRep> combinedTextRep() const override;
    std::shared_ptr<TSPlainTextRep> sidePlainTextRep(bool sideA) const override;
    QString rawMergedTextWithConflictMarkers() const override;
    bool focusedPaneShowsSideA() const override;
    // A new comparison was presented: the open find bar searches its string again.
    void updateSearchIfNeeded() override { m_find->updateSearchIfNeeded(); }
    // The stored request between a change request and its change notification.
    struct TextEditingContext
    {
        QPointer<VLTextView> textView;
        std::vector<VLRange> affectedRanges;
        QStringList replacementStrings;
    };
    const std::optional<TextEditingContext> &textEditingContext() const { return m_textEditingContext; }

    // --- Replacing a region's text from source markers ---
    // Writes the compared text of the source (and, keeping both, of the
    // second source or the destination itself) over the destination's
    // current region, in its rep, the unified text and the pane on screen.
    void editDestinationLayoutMarker(const TSTextLayoutMarker::Pointer &destination,
                                     const TSTextLayoutMarker::Pointer &source,
                                     const TSTextLayoutMarker::Pointer &secondSource, bool keepBoth, bool sourceFirst);

    // --- Merge choices and their undo ---
    void changeMergeChoiceSegmentedControlAction(int tag, bool alternate);
    void selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoice mergeChoice);
    void selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoice mergeChoice);
    void selectNewMergeChoiceForConflictedMarkerPairs(TSTextLayoutMarkerPairMergeChoice mergeChoice);
    // Whether a side's text was involved. The pairs' rewrites are one pass
    // over the markers and one write of each text; one undo action carries a
    // record per changed pair.
    bool selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoice mergeChoice, const TSTextLayoutMarkerPairList &pairs,
                              const QString &textEditString);
    // Puts back the choices of one command's records in one pass.
    void mergeUndo(const QList<std::shared_ptr<TSTextMergeRep>> &records);
    void triggerRelayout();
    Q_INVOKABLE void chooseNoneMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceNone);
    }
    Q_INVOKABLE void chooseAMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceA);
    }
    Q_INVOKABLE void chooseBMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceB);
    }
    Q_INVOKABLE void chooseBothAFirstMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceAThenB);
    }
    Q_INVOKABLE void chooseBothBFirstMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceBThenA);
    }
    Q_INVOKABLE void resetAllMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceNone);
    }
    Q_INVOKABLE void resolveAllUsingAMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceA);
    }
    Q_INVOKABLE void resolveAllUsingBMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceB);
    }
    Q_INVOKABLE void clearAllConflictsMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForConflictedMarkerPairs(TSTextLayoutMarkerPairMergeChoiceCustom);
    }
    // Whether side A's or B's text was filtered, or normalised from JSON, on the fly, and whether its alert showed.
    TSTextEditingGuard &editingGuard() { return m_editingGuard; }

    // --- Change navigation ---
    TSTextChangeStepper &changeStepper() { return *m_changeStepper; }
    // In a merge the plain commands step through conflicts, the alternate ones through all changes.
    Q_INVOKABLE void navigateSelectNextAction(QObject * = nullptr) { m_changeStepper->step(true); }
    Q_INVOKABLE void navigateSelectPreviousAction(QObject * = nullptr) { m_changeStepper->step(false); }
    Q_INVOKABLE void navigateAlternateSelectNextAction(QObject * = nullptr)
    {
        m_changeStepper->selectSucceedingChangeInForwardDirection(true);
    }
    Q_INVOKABLE void navigateAlternateSelectPreviousAction(QObject * = nullptr)
    {
        m_changeStepper->selectSucceedingChangeInForwardDirection(false);
    }
    // The undo history of the pair of files shown.
    Q_INVOKABLE void undo(QObject * = nullptr);
    Q_INVOKABLE void redo(QObject * = nullptr);
    // The navigation and merge commands by what they can act on now (titles
    // "Next Change" or, in a merge, "Next Conflict"); other commands as every scope validates them.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);
    // The layout items; other items as every scope validates them.
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // TSInitialChangeSelecting
    void setPendingInitialChangeSelection(qint64 pending) override
    {
        m_changeStepper->setPendingInitialChangeSelection(pending);
    }
    void applyPendingInitialChangeSelectionIfReady() override
    {
        m_changeStepper->applyPendingInitialChangeSelectionIfReady();
    }

    // --- Choosing a layout ---
    // The View menu's layout items: the layout of the item's tag less 200.
    Q_INVOKABLE void detailViewMenuAction(QObject *sender = nullptr);
    // The toolbar's layout group: the layout of its "selectedIndex".
    Q_INVOKABLE void detailViewToolbarAction(QObject *sender = nullptr);
    // A layout index of the layouts table (0 to 5); "pathBarLayoutChanged" follows.
    void showDetailViewControllerForTag(qint64 layoutIndex);
    // The layouts table's index of the layout shown (0 to 5), which the path bar
    // and the merge shelf read as the columns to line up with; -1 before one shows.
    int detailViewControllerTag() const override;
    // Shows the layout of the tag for this kind of scope (a layout not built
    // yet leaves the current one), and stores the tag as the kind's next
    // initial layout.
    void showDetailViewWithViewTag(qint64 layoutTag);
    // Whether the layout of the tag can be shown for this kind of scope.
    bool canShowLayoutWithViewTag(qint64 layoutTag) const;
    // A layout item of the View menu: checked for the layout shown, enabled for the layouts that exist.
    bool validateLayoutMenuItem(QAction *item) const;

    // --- Text size (the rules are TSTextSizeCommands') ---
    // The scope's own font (set by the text size commands), else the shared font.
    QFont currentFont() const;
    // The font with the font controller's tab width and line height, on every pane of the layout.
    static void applyFontSettingsToLayoutPanes(TSTextABViewController *layout, const QFont &font);
    double currentTextSize() const;
    // This scope's panes only; the shared font settings stay as they are.
    void setFontSizeOfTextViews(double points);
    void changeTextSizeByPointAmount(double points);
    // "Processing", whose submenu the layout fills when it opens; none without a layout.
    QAction *processingMenuItem();
    // The View menu adds the text size commands and the fold command to the layouts.
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    // The layout folds; the menu reaches it through the scope.
    Q_INVOKABLE void toggleFoldedAction(QObject *sender = nullptr);
    // The layout's view options, for menu items sent from outside its panes.
    Q_INVOKABLE void toggleLineWrapAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleShowLineNumbersAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleHideAllInvisiblesAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleIgnoreWhitespaceAction(QObject *sender = nullptr);
    static bool isViewOptionAction(const QByteArray &action);
    Q_INVOKABLE void increaseTextSizeAction(QObject * = nullptr) { changeTextSizeByPointAmount(1); }
    Q_INVOKABLE void decreaseTextSizeAction(QObject * = nullptr) { changeTextSizeByPointAmount(-1); }
    // The shared font's size; the scope keeps its face.
    Q_INVOKABLE void resetTextSizeAction(QObject * = nullptr);
    // Enabled while a step stays within the limits; reset while the size differs from the shared one.
    std::optional<bool> validateTextSizeItem(const QByteArray &action) const;

    // --- The bottom toolbar ---
    TSTextScopeBottomToolbar &bottomToolbar() { return *m_bottomToolbar; }
    // The bottom toolbar's merge-choice control: the menus at its ends, else the choice of the segment.
    Q_INVOKABLE void changeMergeChoiceSegmentedControlAction(QObject *sender);
    // A merge-choice segment by its tag (Alt held means the alternate choice); other items as menu items.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item);
    // At least one of A and B can be written.
    bool canModifyAtLeastOneFile();
    // A two-file item of a changeset whose sides can neither be written: its strip offers no merge choices.
    bool isReadOnlyChangesetItem();
    // Whether the selected change can take the choice.
    bool canChooseForSelectedChange(TSTextLayoutMarkerPairMergeChoice choice);

    // --- External editor ---
    TSTextScopeExternalEditor &externalEditor() { return *m_externalEditor; }
    Q_INVOKABLE void openEditorA(QObject * = nullptr) { m_externalEditor->open(VLSideA); }
    Q_INVOKABLE void openEditorB(QObject * = nullptr) { m_externalEditor->open(VLSideB); }
    // In the Unified layout its one pane; else the layout's pane of the side.
    TSTextViewController *textViewControllerForComparisonIndex(const QString &comparisonIndex) const;

    // --- A merge's base comparison ---
    TSTextBaseComparison &baseComparison() { return *m_baseComparison; }
    // The View menu's and the strip's base commands, for the side.
    Q_INVOKABLE void toggleBaseA(QObject *sender = nullptr) { m_baseComparison->toggle(VLSideA, sender); }
    Q_INVOKABLE void toggleBaseB(QObject *sender = nullptr) { m_baseComparison->toggle(VLSideB, sender); }
    Q_INVOKABLE void openBaseA(QObject * = nullptr) { m_baseComparison->open(VLSideA); }
    Q_INVOKABLE void openBaseB(QObject * = nullptr) { m_baseComparison->open(VLSideB); }

    // The window toolbar's Blocks/Fluid/Unified group.
    static inline const QString TSTextViewModeGroupIdentifier = QStringLiteral("TSTextViewModeGroupIdentifier");
    QStringList toolbarLeadingItemIdentifiers(QToolBar *toolbar) const override;
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) override;
    // The group's button of the layout shown is checked.
    Q_INVOKABLE bool validateToolbarItem(QAction *item);
    // 2 for Unified, 1 for Fluid, else 0.
    int viewModeToolbarSelectedIndex() const;

    // --- Find and jump to line ---
    TSTextScopeFind &find() { return *m_find; }
    const TSTextScopeFind &find() const { return *m_find; }
    // The find commands by the sending menu item's tag, and hiding the find bar.
    Q_INVOKABLE void performFindPanelAction(QObject *sender) { m_find->performFindPanelAction(sender); }
    Q_INVOKABLE void hideFindPanelAction(QObject * = nullptr) { m_find->hideFindPanel(); }
    // The panel over the scope, offering the texts of the layout shown.
    Q_INVOKABLE void jumpToLineAction(QObject * = nullptr) { m_find->presentJumpToLine(); }
    // The pane of the layout shown that shows the text, when the layout shows it in a pane of its own.
    VLTextView *textViewForComparisonKey(const QString &comparisonIndex) const;

signals:
    // The side's file is to open in the user's editor at the line (from 1) and
    // column (from 0) of the insertion point, with the selection's length.
    void externalEditorRequested(const QUrl &fileURL, qulonglong line, qulonglong column, qulonglong length);
    // "unifiedViewDidBecomeActive" / "unifiedViewDidResignActive": a layout
    // was chosen; the bottom toolbar switches its merge buttons.
    void unifiedViewDidBecomeActive(QObject *scope);
    void unifiedViewDidResignActive(QObject *scope);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    using EntryMethod = void (TSTextScopeViewController::*)(TSTextLayoutMarkerPairMergeChoice);
    using MergeChoiceChange = TSTextMergeSession::Change;
    class MergeRewriter;

    void makeDetailViewController();
    // The texts the editing code changes; null when the data controller holds none.
    std::shared_ptr<TSTextRep> plainTextRepForComparisonIndex(const QString &comparisonIndex) const;
    std::shared_ptr<TSTextRep> unifiedTextRep() const;
    TSUndoManager *currentUndoManager() const;
    void updateUnresolvedConflictCount(qint64 delta);
    // Typing added to the step stored at the index: its records merged with the new ones.
    void mergeTypingRecords(const TSTextEditRecordList &records, const QString &comparisonIndex, quint64 contextIndex);
    // TSFile's change types.
    void updateMergedFileChangeCount(int changeType);
    // Whether a choice entry method may change the text now; when not, the
    // guard's alert shows and its "Edit" calls the entry method again.
    bool guardAllowsEditing(TSTextEditingGuard::Kind kind, TSTextLayoutMarkerPairMergeChoice choice,
                            EntryMethod continueSelector);
    // A choice of a two-file comparison that would write into a side a
    // version-control tool made is refused, and the refusal said beside the change.
    bool refusesChoiceIntoSnapshot(TSTextLayoutMarkerPairMergeChoice choice,
                                   const TSTextLayoutMarkerPair::Pointer &change);
    void showNoticeBesideChange(const QString &side, const TSTextLayoutMarkerPair::Pointer &change,
                                const QString &text);
    // A guard's "Switch to Original": the layout stops normalising, or drops its text filter.
    void switchToOriginalText(bool normalized);
    void applyChoiceToPairs(TSTextLayoutMarkerPairMergeChoice choice, const TSTextLayoutMarkerPairList &pairs,
                            bool selectAllPairsIfHidden, const QString &textEditString);
    bool applyMergeChoices(const QList<MergeChoiceChange> &changes);
    // Rewrites gather in one batch for the outermost call: whether this call opened it, and the commit of the one that
    // did.
    bool beginRewriteBatch();
    void endRewriteBatch(bool opened);
    // The pane whose text a rewrite of the side's region changes.
    VLTextView *paneShowingRewriteOf(const QString &side) const;
    // Whether the choice waits while the large texts it rewrites are copied
    // off the main thread, after which retry runs the command again.
    bool waitsForRoomToRewrite(TSTextLayoutMarkerPairMergeChoice choice, const TSTextLayoutMarkerPairList &pairs,
                               std::function<void()> retry);
    // The same wait before an undo, which rewrites the regions that hold a
    // choice now, on the sides those choices wrote.
    bool waitsForRoomToUndoChoices(std::function<void()> retry);
    void updateChangeCountsAfterChoice(bool sideAInvolved, bool sideBInvolved);
    void registerDocumentChangeCountUndo();
    // The font controller's font, tab width and line height, on every pane of the layout.
    void applyFontSettingsToPanes();

    std::unique_ptr<TSTextScopeDataController> m_dataController;
    TSTextEditingGuard m_editingGuard{*m_dataController};
    QPointer<TSTextABViewController> m_detailViewController;
    QPointer<TSTextScopeContainerView> m_containerView;
    std::unique_ptr<TSTextScopeFind> m_find = std::make_unique<TSTextScopeFind>(*this);
    std::unique_ptr<TSTextScopeBottomToolbar> m_bottomToolbar = std::make_unique<TSTextScopeBottomToolbar>(*this);
    // The strip follows the edited state of the document it shows.
    QMetaObject::Connection m_documentEditedStateConnection;
    std::unique_ptr<TSTextBaseComparison> m_baseComparison = std::make_unique<TSTextBaseComparison>(*this);
    QVariantMap m_scopeDefaults;
    QPointer<QObject> m_errorSheet;
    std::optional<TextEditingContext> m_textEditingContext;
    // The merged pane's typing as undo steps of the pair's undo manager.
    TSTextTypingUndo m_typingUndo;
    std::unique_ptr<TSTextChangeStepper> m_changeStepper = std::make_unique<TSTextChangeStepper>(*this);
    std::unique_ptr<TSTextScopeExternalEditor> m_externalEditor = std::make_unique<TSTextScopeExternalEditor>(*this);
    std::unique_ptr<TSTextRewriteBatch> m_rewriteBatch;
    std::unique_ptr<TSTextRewriteRoom> m_rewriteRoom;
    // What the open batch changed of the unresolved conflicts, and whether the toolbar is to show it.
    qint64 m_batchUnresolvedConflictChange = 0;
    bool m_batchChangedConflicts = false;
};
