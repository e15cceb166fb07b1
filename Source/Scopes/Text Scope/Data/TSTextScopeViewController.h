#pragma once

#include "TSInitialChangeSelecting.h"
#include "TSLJumpToLineViewControllerDelegate.h"
#include "TSLMiniTextComparisonViewController.h"
#include "TSScopeViewController.h"
#include "TSTextABViewController.h"
#include "TSTextScopeDataController.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextEditRecord.h"
#include "TSTextEditingGuard.h"
#include "TSTextViewController.h"
#include "TSTextMergeScopeControlling.h"
#include "TSTextMergeSession.h"
#include "TSTextToolbarViewControllerDelegate.h"
#include "TSTextTypingUndo.h"
#include "TSTextScopeUserDefaultsNotifier.h"
#include "VLTextViewControllerEditingDelegate.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class TSChangesetItemStepping;
class TSLJumpToLineViewController;
class TSTextFindBar;
class TSTextMergeRep;
class TSTextScopeContainerView;
class TSTextSearchViewController;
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
// ...RegionRewrite.cpp, ...MergeChoices.cpp); and stepping from change to
// change (...Navigation.cpp).
class TSTextScopeViewController : public TSScopeViewController,
                                  public TSTextScopeDataControllerHost,
                                  public TSTextMergeScopeControlling,
                                  public TSInitialChangeSelecting,
                                  public VLTextViewControllerEditingDelegate,
                                  public TSLJumpToLineViewControllerDelegate,
                                  public TSTextToolbarViewControllerDelegate,
                                  public TSLMiniTextComparisonViewControllerDelegate
{
    Q_OBJECT
    // The comparison view follows the data controller's unresolved-conflict count through it.
    Q_PROPERTY(QObject *dataController READ dataControllerObject CONSTANT)

public:
    static inline const QString TS2UpInitialDetailControllerKey =
        QStringLiteral("TS2UpTextScopeViewControllerDefaultsInitialDetailControllerClassNameKey");
    static inline const QString TS3UpInitialDetailControllerKey =
        QStringLiteral("TS3UpTextScopeViewControllerDefaultsInitialDetailControllerClassNameKey");
    static inline const QString VLTextViewTabWidthUserDefaultsKey = QStringLiteral("VLTextViewTabWidthUserDefaultsKey");
    static inline const QString PrintFontSizeKey = QStringLiteral("PrintFontSize");
    static inline const QString PrintShowLogoKey = QStringLiteral("PrintShowLogo");
    static inline const QString VLTextViewLineWrapsUserDefaultsKey = QStringLiteral("VLTextViewLineWrapsUserDefaultsKey");
    static inline const QString TSHighlightSyntaxUserDefaultsKey = QStringLiteral("TSHighlightSyntaxUserDefaultsKey");
    static inline const QString TSHideAllInvisiblesUserDefaultsKey = QStringLiteral("TSHideAllInvisiblesUserDefaultsKey");
    static inline const QString TSShowInvisiblesInChangesOnlyDefaultsKey = QStringLiteral("TSShowInvisiblesInChangesOnlyDefaultsKey");
    static inline const QString TSTextScopeFoldUnchangedUserDefaultsKey = TSTextViewController::FoldUnchangedDefaultsKey;
    static inline const QString TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey =
        TSTextViewController::FoldingContextLinesDefaultsKey;
    // Posted by the text settings through TSTextScopeUserDefaultsNotifier with the changed keys under "keys".
    static inline const QString TSTextScopeUserDefaultsDidChange = TSTextScopeUserDefaultsNotifier::TSTextScopeUserDefaultsDidChange;
    static inline const QString ChangedKeysKey = TSTextScopeUserDefaultsNotifier::ChangedKeysKey;

    // Layout tags: 0 Blocks, 1 Fluid, 2 Unified; 3 for a class outside the table.
    static constexpr qint64 NotFoundLayoutIndex = std::numeric_limits<qint64>::max();
    static constexpr int UnknownLayoutTag = 3;
    // The six layout classes, by layout index (0 to 5).
    static const QStringList &layoutClassNames();
    static qint64 layoutIndexForClassName(const QString &className);
    static int layoutTagForClassName(const QString &className);
    // The text search's source: 0 side A, 3 the unified text.
    static int searchSourceForClassName(const QString &className);
    static bool isValidDetailViewControllerClassName(const QString &className);
    // The layout class for a tag in a two-file scope or a merge; Blocks for a tag no layout answers to.
    static QString detailViewControllerClassNameForViewTag(qint64 tag, bool is3UpScope);
    // Registers the scope's defaults once; done by the constructor too.
    static void registerDefaults();

    // The merge control's segments.
    enum MergeControlTag { LeftMenuSegment = 1000, ChooseASegment = 1001, ResetSegment = 1002, ChooseBSegment = 1003,
                           RightMenuSegment = 1004 };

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
    void setScopeDefaultsValue(const QString &key, const QVariant &value) override { m_scopeDefaults.insert(key, value); }
    // Copies the user defaults' values of the keys into the scope defaults and applies them to the layout's panes.
    void globalTextScopeUserDefaultsDidChange(const QStringList &keys);
    // Exactly the line-wrap, line-number and syntax-colouring settings.
    void saveStateInDictionary(QVariantMap &state) const override;
    void restoreStateFromDictionary(const QVariantMap &state) override;

    // TSTextScopeDataControllerHost
    TSDocument *document() const override { return TSScopeViewController::document(); }
    bool didShowViewAnimations() const override { return false; }
    // The change summary with ", 1 Conflict" or ", N Conflicts" while conflicts are unresolved; none without both files.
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
    static inline const QString CompareNotificationThreadIdentifier = QStringLiteral("app.tessellarium.UserNotification.Compare");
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
    void updateSearchIfNeeded() override;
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
    Q_INVOKABLE void chooseNoneMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceNone); }
    Q_INVOKABLE void chooseAMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceA); }
    Q_INVOKABLE void chooseBMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceB); }
    Q_INVOKABLE void chooseBothAFirstMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceAThenB); }
    Q_INVOKABLE void chooseBothBFirstMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceBThenA); }
    Q_INVOKABLE void resetAllMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceNone); }
    Q_INVOKABLE void resolveAllUsingAMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceA); }
    Q_INVOKABLE void resolveAllUsingBMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceB); }
    Q_INVOKABLE void clearAllConflictsMenuItemAction(QObject * = nullptr) { selectNewMergeChoiceForConflictedMarkerPairs(TSTextLayoutMarkerPairMergeChoiceCustom); }
    // Whether side A's or B's text was filtered, or normalised from JSON, on the fly.
    bool shouldShowEditingFilteredPlainTextAlert() const { return m_editingGuard.applies(TSTextEditingGuard::Filtered); }
    bool shouldShowEditingNormalizedPlainTextAlert() const { return m_editingGuard.applies(TSTextEditingGuard::Normalized); }
    bool hasShownNormalizedAlert() const { return m_editingGuard.hasShownAlert(TSTextEditingGuard::Normalized); }
    void setShownNormalizedAlert(bool shown) { m_editingGuard.setShownAlert(TSTextEditingGuard::Normalized, shown); }
    bool hasShownFilterAlert() const { return m_editingGuard.hasShownAlert(TSTextEditingGuard::Filtered); }
    void setShownFilterAlert(bool shown) { m_editingGuard.setShownAlert(TSTextEditingGuard::Filtered, shown); }

    // --- Change navigation ---
    // In a merge the plain commands step through conflicts, the alternate ones through all changes.
    Q_INVOKABLE void navigateSelectNextAction(QObject * = nullptr);
    Q_INVOKABLE void navigateSelectPreviousAction(QObject * = nullptr);
    Q_INVOKABLE void navigateAlternateSelectNextAction(QObject * = nullptr) { selectSucceedingChangeInForwardDirection(true); }
    Q_INVOKABLE void navigateAlternateSelectPreviousAction(QObject * = nullptr) { selectSucceedingChangeInForwardDirection(false); }
    // The undo history of the pair of files shown.
    Q_INVOKABLE void undo(QObject * = nullptr);
    Q_INVOKABLE void redo(QObject * = nullptr);
    // The navigation and merge commands by what they can act on now (titles
    // "Next Change" or, in a merge, "Next Conflict"); other commands as every scope validates them.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);
    // The layout items; other items as every scope validates them.
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // Steps through the change selection (its own wrap-around and overlays);
    // panes with only a caret get the caret at the new change.
    void selectSucceedingChangeInForwardDirection(bool forward);
    // A merge with conflicts waiting: the steps go from conflict to conflict.
    bool stepsThroughConflicts() const;
    // The next unresolved conflict in the direction; the selected one again when it is the only one.
    void selectSucceedingConflictInForwardDirection(bool forward);
    // 0 nothing pending, 1 the first change, 2 the last: applied once the change list has entries.
    qint64 pendingInitialChangeSelection() const { return m_pendingInitialChangeSelection; }
    void setPendingInitialChangeSelection(qint64 pending) override { m_pendingInitialChangeSelection = pending; }
    void applyPendingInitialChangeSelectionIfReady() override;
    // The changeset window's file stepping; null outside one (not owned).
    // Without one set, the document view that hosts the scope, when it steps.
    void setChangesetItemStepping(TSChangesetItemStepping *stepping) { m_changesetItemStepping = stepping; }
    TSChangesetItemStepping *changesetItemStepping() const;
    bool _canCrossFileNavigateForward(bool forward) const;
    bool _crossFileNavigateIfAtBoundaryForward(bool forward);
    // Reveals the selected change on the side when it is out of view.
    void ensureSelectionIsVisibleForIndex(const QString &comparisonIndex);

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

    // --- Text size ---
    static constexpr double MinimumTextSize = 8;
    static constexpr double MaximumTextSize = 36;
    // At most the maximum, then at least the minimum.
    static double clampedTextSize(double points);
    // The scope's own font (set by the text size commands), else the shared font.
    QFont currentFont() const;
    // The font with the font controller's tab width and line height, on every pane of the layout.
    static void applyFontSettingsToLayoutPanes(TSTextABViewController *layout, const QFont &font);
    double currentTextSize() const;
    // This scope's panes only; the shared font settings stay as they are.
    void setFontSizeOfTextViews(double points);
    void changeTextSizeByPointAmount(double points);
    // New items of the three text size commands (the caller owns them).
    static QList<QAction *> textSizeMenuItems();
    // The text size items and the four view option toggles (720-750); the viewer offers them too.
    static QList<QAction *> sharedViewTextMenuItems();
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
    // The same for a text of the size beside the shared size; none for an action that is not a text size command.
    static std::optional<bool> validateTextSizeAction(const QByteArray &action, double size, double sharedSize);

    // --- The bottom toolbar (TSTextScopeViewControllerToolbar.cpp) ---
    // Made when the view loads; null before.
    TSTextToolbarViewController *bottomToolbarController() const;
    // The layout's view options, ignore whitespace and file processing.
    QList<QWidget *> leadingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    // The merge-choice control, and the layout's own centre items.
    QList<QWidget *> centerItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    // The layout's change stepper.
    QList<QWidget *> trailingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar) override;
    void toolbarControllerWillRemoveItem(TSTextToolbarViewController *toolbar, QWidget *item) override;
    // Reader mode hides the strip. It stands under the panes, not over them,
    // so the panes need no bottom inset to keep their last line in view.
    void _readerModeDidChange();
    // The bottom toolbar's merge-choice control: the menus at its ends, else the choice of the segment.
    Q_INVOKABLE void changeMergeChoiceSegmentedControlAction(QObject *sender);
    // A merge-choice segment by its tag (Alt held means the alternate choice); other items as menu items.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item);
    // At least one of A and B can be written.
    bool canModifyAtLeastOneFile();
    // A two-file item of a changeset whose sides can neither be written: its strip offers no merge choices.
    bool isReadOnlyChangesetItem();
    // The side's file is not temporary and an editor helper listens for the request.
    bool canEditFileForComparisonIndex(const QString &comparisonIndex);
    // Whether the selected change can take the choice.
    bool canChooseForSelectedChange(TSTextLayoutMarkerPairMergeChoice choice);

    // --- External editor (TSTextScopeViewControllerEditor.cpp) ---
    static inline const QString SuppressEditingNormalizedOrFilteredTextAlertKey =
        QStringLiteral("TSTextScopeSuppressEditingNormalizedOrFilteredTextAlert");
    // Where the pane's insertion point lies in the file's own text.
    struct OriginalSelection
    {
        VLUInteger line = 0;
        VLUInteger column = 0;
        VLUInteger length = 0;
    };
    Q_INVOKABLE void openEditorA(QObject *sender = nullptr);
    Q_INVOKABLE void openEditorB(QObject *sender = nullptr);
    // Asks to save unsaved edits and warns about a normalised or filtered side first.
    void openEditorForComparisonIndex(const QString &comparisonIndex);
    // Beeps without a file; otherwise asks for the editor at the insertion point.
    void reallyOpenEditorForComparisonIndex(const QString &comparisonIndex);
    // The insertion point at the start of the text stands for the selected change.
    OriginalSelection originalSelectedPositionForComparisonIndex(const QString &comparisonIndex) const;
    // In the Unified layout its one pane; else the layout's pane of the side.
    TSTextViewController *textViewControllerForComparisonIndex(const QString &comparisonIndex) const;

    // --- A merge's base comparison (TSTextScopeViewControllerBaseComparison.cpp) ---
    // The popover's controller from its first showing until it closes; null otherwise.
    TSLMiniTextComparisonViewController *miniComparisonViewController() const;
    // Closes an open popover of either side; else opens the full comparison for
    // a toolbar segment's alternate action, or shows the popover for the side.
    Q_INVOKABLE void toggleBaseA(QObject *sender = nullptr);
    Q_INVOKABLE void toggleBaseB(QObject *sender = nullptr);
    Q_INVOKABLE void openBaseA(QObject *sender = nullptr);
    Q_INVOKABLE void openBaseB(QObject *sender = nullptr);
    // The merge base and the side's last change as Git history items, else the base file and the side's file.
    void openBaseForSelectedChangeWithComparisonIndex(const QString &comparisonIndex);
    QUrl mergedFileURLForBaseComparison() const;
    // The base file's and the side's file, with the side's name; none when either is missing.
    QList<TSStagedURL> fileURLsForBaseComparisonToIndex(const QString &comparisonIndex) const;
    // The merge base (a commit) and the side's last change; none outside a Git merge.
    QList<TSLGitHistoryItem> historyItemsForBaseComparisonToIndex(const QString &comparisonIndex) const;
    // The popover for the selected change and its neighbouring changes on the side, with one line of context.
    void showBaseForSelectedChangeWithComparisonIndex(const QString &comparisonIndex);
    void showComparisonPopoverForChanges(const TSTextLayoutMarkerPairList &changes, const TSTextLayoutMarkerPair::Pointer &selection,
                                         TSTextViewController *pane, const QString &comparisonIndex, const QString &baseSnippet,
                                         VLRange baseLines, const QString &fileSnippet, VLRange fileLines);
    TSLMiniTextComparisonViewController *createMiniComparison();
    void updateBaseComparisonRepresentation(TSLMiniTextComparisonViewController *popover, const QString &comparisonIndex);
    // An open popover follows a selected change that it does not show yet.
    void updateBaseComparisonPopover();
    void miniComparisonDidAppear(TSLMiniTextComparisonViewController *popover) override;
    void miniComparisonDidDisappear(TSLMiniTextComparisonViewController *popover) override;
    // A change is selected in a merge layout of a merge with a base.
    bool canShowBaseComparison() const;
    // A range of line numbers (from 1) with one line before it (none before the first) and one after.
    static VLRange baseComparisonLineRangeWithContext(VLRange lineNumberRange);
    // The lines (numbered from 1) of the text; empty when none of them exists.
    static QString baseComparisonSnippet(const QString &text, VLRange lineNumberRange);
    // The View menu's four base items (tags 510 to 540).
    static QList<QAction *> baseComparisonMenuItems();

    // The window toolbar's Blocks/Fluid/Unified group.
    static inline const QString TSTextViewModeGroupIdentifier = QStringLiteral("TSTextViewModeGroupIdentifier");
    QStringList toolbarLeadingItemIdentifiers(QToolBar *toolbar) const override;
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) override;
    // The group's button of the layout shown is checked.
    Q_INVOKABLE bool validateToolbarItem(QAction *item);
    // 2 for Unified, 1 for Fluid, else 0.
    int viewModeToolbarSelectedIndex() const;

    // --- Find and jump to line (TSTextScopeViewControllerFind.cpp) ---
    TSTextSearchViewController *searchViewController() const;
    TSLJumpToLineViewController *jumpToLineViewController() const;
    // The find bar has finished appearing (and not yet finished hiding).
    bool isSearchViewVisible() const;
    // The find commands by the sending menu item's tag (1 show the bar, 2
    // next, 3 previous, 7 search the selection); other senders are ignored.
    Q_INVOKABLE void performFindPanelAction(QObject *sender);
    // Hides the find bar, ends the search and hides the layout's results.
    Q_INVOKABLE void hideFindPanelAction(QObject *sender = nullptr);
    // The panel over the scope, offering the texts of the layout shown.
    Q_INVOKABLE void jumpToLineAction(QObject *sender = nullptr);
    // The search source of the text a pane of the layout shows: the merged
    // text beside the unified one is source 4; none for a view of no pane.
    std::optional<qulonglong> searchSourceForTextView(const VLTextView *textView) const;
    // Two-file layouts (indexes 0 to 2) offer A and B, the three-pane merge
    // layouts A, merged and B, the unified merge layout A, B and merged.
    static TSLJumpToLinePickerMode jumpToLinePickerModeForLayoutIndex(qint64 layoutIndex);
    void jumpToLineViewControllerEndedWithLine(qulonglong line, TSLJumpToLineDestination destination) override;
    void jumpToLineViewControllerDismissed() override;
    // Whether a find item can act: show, next and previous always; searching
    // the selection while a pane of this scope holds selected text.
    bool validateFindItem(QAction *item) const;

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
    // The find bar and the jump-to-line panel, made once the view has loaded.
    void makeFindTools();
    void makeBottomToolbar();
    TSToolbarSegmentedControl *newEditButton(const QString &label, const QByteArray &action);
    TSToolbarSegmentedControl *newBaseButton(const QString &label, const QString &alternateLabel, const QString &image,
                                             const QByteArray &action);
    void toggleBaseForComparisonIndex(const QString &comparisonIndex, QObject *sender);
    void setBaseToolbarButtonState(int comparisonType, int state);
    // The strip asks the layout shown for its items again.
    void reloadBottomToolbar();
    // The find bar searches the texts the layout shows: one, two or a merge's.
    void updateSearchViewMode();
    // The texts the panes show now, as the search reads them.
    void passPaneTextsToSearch();
    using EntryMethod = void (TSTextScopeViewController::*)(TSTextLayoutMarkerPairMergeChoice);
    using MergeChoiceChange = TSTextMergeSession::Change;
    class MergeRewriter;

    void makeDetailViewController();
    // A new layout controller of the class; null for a layout not built yet.
    TSTextABViewController *makeLayoutNamed(const QString &className);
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
    bool guardAllowsEditing(TSTextEditingGuard::Kind kind, TSTextLayoutMarkerPairMergeChoice choice, EntryMethod continueSelector);
    // A choice of a two-file comparison that would write into a side a
    // version-control tool made is refused, and the refusal said beside the change.
    bool refusesChoiceIntoSnapshot(TSTextLayoutMarkerPairMergeChoice choice, const TSTextLayoutMarkerPair::Pointer &change);
    void showNoticeBesideChange(const QString &side, const TSTextLayoutMarkerPair::Pointer &change, const QString &text);
    // The strip's items enabled as they apply now.
    void validateBottomToolbar();
    // A guard's "Switch to Original": the layout stops normalising, or drops its text filter.
    void switchToOriginalText(bool normalized);
    void applyChoiceToPairs(TSTextLayoutMarkerPairMergeChoice choice, const TSTextLayoutMarkerPairList &pairs,
                            bool selectAllPairsIfHidden, const QString &textEditString);
    bool applyMergeChoices(const QList<MergeChoiceChange> &changes);
    // Rewrites gather in one batch for the outermost call: whether this call opened it, and the commit of the one that did.
    bool beginRewriteBatch();
    void endRewriteBatch(bool opened);
    VLTextView *textViewForComparisonKey(const QString &comparisonIndex) const;
    // The pane whose text a rewrite of the side's region changes.
    VLTextView *paneShowingRewriteOf(const QString &side) const;
    // Whether the choice waits while the large texts it rewrites are copied
    // off the main thread, after which retry runs the command again.
    bool waitsForRoomToRewrite(TSTextLayoutMarkerPairMergeChoice choice, const TSTextLayoutMarkerPairList &pairs,
                               std::function<void()> retry);
    void updateChangeCountsAfterChoice(bool sideAInvolved, bool sideBInvolved);
    void registerDocumentChangeCountUndo();
    // The completion of a change step: carets at the new change in the panes that select nothing.
    void placeInsertionPointsAtChange(const TSTextLayoutMarkerPair::Pointer &change);
    // The font controller's font, tab width and line height, on every pane of the layout.
    void applyFontSettingsToPanes();

    std::unique_ptr<TSTextScopeDataController> m_dataController;
    TSTextEditingGuard m_editingGuard {*m_dataController};
    QPointer<TSTextABViewController> m_detailViewController;
    QPointer<TSTextScopeContainerView> m_containerView;
    QPointer<TSTextSearchViewController> m_searchViewController;
    QPointer<TSLJumpToLineViewController> m_jumpToLineViewController;
    QPointer<TSTextFindBar> m_findBar;
    QPointer<TSTextToolbarViewController> m_bottomToolbarController;
    // The strip follows the edited state of the document it shows.
    QMetaObject::Connection m_documentEditedStateConnection;
    // A changeset item's strip leaves out the merge choices while neither side
    // can be written, which is known only once both texts are read.
    bool m_toolbarLeavesOutMergeChoices = false;
    QPointer<TSToolbarSegmentedControl> m_editAToolbarButton;
    QPointer<TSToolbarSegmentedControl> m_editBToolbarButton;
    QPointer<TSToolbarSegmentedControl> m_baseToAToolbarButton;
    QPointer<TSToolbarSegmentedControl> m_baseToBToolbarButton;
    QPointer<TSLMiniTextComparisonViewController> m_miniComparisonViewController;
    QVariantMap m_scopeDefaults;
    QPointer<QObject> m_errorSheet;
    std::optional<TextEditingContext> m_textEditingContext;
    // The merged pane's typing as undo steps of the pair's undo manager.
    TSTextTypingUndo m_typingUndo;
    qint64 m_pendingInitialChangeSelection = 0;
    TSChangesetItemStepping *m_changesetItemStepping = nullptr;
    // The toolbar asked whether an editor is available before it was looked up.
    bool m_awaitsEditorLookUp = false;
    std::unique_ptr<TSTextRewriteBatch> m_rewriteBatch;
    std::unique_ptr<TSTextRewriteRoom> m_rewriteRoom;
    // What the open batch changed of the unresolved conflicts, and whether the toolbar is to show it.
    qint64 m_batchUnresolvedConflictChange = 0;
    bool m_batchChangedConflicts = false;
};
