#pragma once

#include "TSInitialChangeSelecting.h"
#include "TSLActionPerforming.h"
#include "TSLMiniTextComparisonViewController.h"
#include "TSScopeViewController.h"
#include "TSTextABViewController.h"
#include "TSTextBaseComparison.h"
#include "TSTextChangeStepper.h"
#include "TSTextLayoutCatalog.h"
#include "TSTextLayoutSwitch.h"
#include "TSTextMergeChoices.h"
#include "TSTextMergeScopeControlling.h"
#include "TSTextScopeBottomToolbar.h"
#include "TSTextScopeDataController.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeEditing.h"
#include "TSTextScopeExternalEditor.h"
#include "TSTextScopeFind.h"
#include "TSTextScopeFont.h"
#include "TSTextScopeNotices.h"
#include "TSTextScopePanes.h"
#include "TSTextScopeUserDefaultsNotifier.h"
#include "TSTextViewController.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class TSTextScopeContainerView;
class TSTextToolbarViewController;
class TSToolbarSegmentedControl;
class VLTextView;

// The scope controller of a text comparison (two texts, or a base and two
// texts in a merge). This part holds what the scope keeps of its own: the
// data controller it owns, the scope's copy of the text-view settings (the
// scope defaults) with the state it saves and restores, the layouts it
// knows by class name, and what its data controller asks of it. Created by
// the scope host, which owns it; main thread only.
//
// The scope's other jobs are classes it owns: the changes of the compared
// texts (TSTextScopeEditing: typing in a merge's merged pane, region
// rewrites), the merge choices (TSTextMergeChoices), the change steps
// (TSTextChangeStepper), find and jump to line (TSTextScopeFind), the bottom
// toolbar (TSTextScopeBottomToolbar), the external editor
// (TSTextScopeExternalEditor), a merge's base comparison
// (TSTextBaseComparison), which pane holds each text (TSTextScopePanes) and
// the subtitle, notification and support mail (TSTextScopeNotices). The
// scope answers and validates the menu and toolbar commands of these jobs;
// each job performs its own (TSLActionPerforming).
class TSTextScopeViewController : public TSScopeViewController,
                                  public TSTextScopeDataControllerHost,
                                  public TSTextMergeScopeControlling,
                                  public TSInitialChangeSelecting,
                                  public TSLActionPerforming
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
    // The subtitle, the finished comparison's notification and the support mail are TSTextScopeNotices'.
    void updateDocumentSubtitle() override { m_notices.updateDocumentSubtitle(); }
    void postLocalDiffCompletedNotification() override { m_notices.postLocalDiffCompletedNotification(); }
    static inline const QString CompareNotificationThreadIdentifier
        = QStringLiteral("app.tessellarium.UserNotification.Compare");
    void presentErrorSheet(const PLError &error, std::function<void(int optionIndex)> completion) override;
    void endErrorSheet(int returnCode) override;

    // Which pane of the layout shown holds each text.
    const TSTextScopePanes &panes() const { return m_panes; }

    // --- Changes of the compared texts ---
    TSTextScopeEditing &editing() { return *m_editing; }
    TSTextMergeChoices &mergeChoices() { return *m_mergeChoices; }
    VLTextViewControllerEditingDelegate *mergedTextEditingDelegate() override { return m_editing.get(); }
    // TSTextMergeScopeControlling
    bool hasUnresolvedConflicts() const override;
    bool hasAutomergedChanges() const override;
    std::shared_ptr<TSPlainTextRep> combinedTextRep() const override;
    std::shared_ptr<TSPlainTextRep> sidePlainTextRep(bool sideA) const override;
    QString rawMergedTextWithConflictMarkers() const override;
    bool focusedPaneShowsSideA() const override;
    // A new comparison was presented: the open find bar searches its string again.
    void updateSearchIfNeeded() override { m_find->updateSearchIfNeeded(); }

    // --- Change navigation ---
    TSTextChangeStepper &changeStepper() { return *m_changeStepper; }
    // The undo history of the pair of files shown.
    Q_INVOKABLE void undo(QObject * = nullptr);
    Q_INVOKABLE void redo(QObject * = nullptr);
    // The navigation and merge commands by what they can act on now (titles
    // "Next Change" or, in a merge, "Next Conflict"); other commands as every scope validates them.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);
    // The layout items; other items as every scope validates them.
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // TSLActionPerforming: the job whose command the action is.
    QObject *performerForAction(const QByteArray &action) const override;
    // TSInitialChangeSelecting
    void setPendingInitialChangeSelection(qint64 pending) override
    {
        m_changeStepper->setPendingInitialChangeSelection(pending);
    }
    void applyPendingInitialChangeSelectionIfReady() override
    {
        m_changeStepper->applyPendingInitialChangeSelectionIfReady();
    }

    // --- Choosing a layout (TSTextLayoutSwitch) ---
    TSTextLayoutSwitch &layoutSwitch() { return *m_layoutSwitch; }
    // The View menu's layout items: the layout of the item's tag less 200.
    Q_INVOKABLE void detailViewMenuAction(QObject *sender = nullptr);
    // The toolbar's layout group: the layout of its "selectedIndex".
    Q_INVOKABLE void detailViewToolbarAction(QObject *sender = nullptr);
    // The layouts table's index of the layout shown (0 to 5), which the path bar
    // and the merge shelf read as the columns to line up with; -1 before one shows.
    int detailViewControllerTag() const override;

    // --- Text size (the scope's font is TSTextScopeFont's, the rules TSTextSizeCommands') ---
    TSTextScopeFont &textFont() const { return *m_textFont; }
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

    // --- The bottom toolbar ---
    TSTextScopeBottomToolbar &bottomToolbar() { return *m_bottomToolbar; }
    // The bottom toolbar's merge-choice control: the menus at its ends, else the choice of the segment.
    Q_INVOKABLE void changeMergeChoiceSegmentedControlAction(QObject *sender);
    // A merge-choice segment by its tag (Alt held means the alternate choice); other items as menu items.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item);

    // --- External editor ---
    TSTextScopeExternalEditor &externalEditor() { return *m_externalEditor; }

    // --- A merge's base comparison ---
    TSTextBaseComparison &baseComparison() { return *m_baseComparison; }

    // The window toolbar's Blocks/Fluid/Unified group.
    static inline const QString TSTextViewModeGroupIdentifier = QStringLiteral("TSTextViewModeGroupIdentifier");
    QStringList toolbarLeadingItemIdentifiers(QToolBar *toolbar) const override;
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) override;
    // The group's button of the layout shown is checked.
    Q_INVOKABLE bool validateToolbarItem(QAction *item);

    // --- Find and jump to line ---
    TSTextScopeFind &find() { return *m_find; }
    const TSTextScopeFind &find() const { return *m_find; }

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
    std::unique_ptr<TSTextScopeDataController> m_dataController;
    QPointer<TSTextABViewController> m_detailViewController;
    QPointer<TSTextScopeContainerView> m_containerView;
    std::unique_ptr<TSTextScopeFind> m_find = std::make_unique<TSTextScopeFind>(*this);
    std::unique_ptr<TSTextScopeBottomToolbar> m_bottomToolbar = std::make_unique<TSTextScopeBottomToolbar>(*this);
    // The strip follows the edited state of the document it shows.
    QMetaObject::Connection m_documentEditedStateConnection;
    std::unique_ptr<TSTextBaseComparison> m_baseComparison = std::make_unique<TSTextBaseComparison>(*this);
    QVariantMap m_scopeDefaults;
    QPointer<QObject> m_errorSheet;
    std::unique_ptr<TSTextChangeStepper> m_changeStepper = std::make_unique<TSTextChangeStepper>(*this);
    std::unique_ptr<TSTextScopeExternalEditor> m_externalEditor = std::make_unique<TSTextScopeExternalEditor>(*this);
    std::unique_ptr<TSTextScopeEditing> m_editing = std::make_unique<TSTextScopeEditing>(*this);
    std::unique_ptr<TSTextMergeChoices> m_mergeChoices = std::make_unique<TSTextMergeChoices>(*this, *m_editing);
    std::unique_ptr<TSTextScopeFont> m_textFont = std::make_unique<TSTextScopeFont>(*this);
    std::unique_ptr<TSTextLayoutSwitch> m_layoutSwitch = std::make_unique<TSTextLayoutSwitch>(*this);
    TSTextScopePanes m_panes{*this};
    TSTextScopeNotices m_notices{*this};
};
