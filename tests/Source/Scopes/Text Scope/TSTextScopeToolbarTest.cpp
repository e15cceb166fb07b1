// The text scope's bottom toolbar: the merge-choice control and its menus,
// the change stepper, the view options and what they do to the panes.

#include "TextScopeMergeSupport.h"

#include "PLUserDefaults.h"
#include "TSArrayController.h"
#include "TSChangeStepperToolbarItem.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentViewController.h"
#include "TSLInteractionOverlayViewController.h"
#include "TSLTextEditorHelper.h"
#include "TSLTextFilterEditorViewController.h"
#include "TSLTextFiltersSidebarViewController.h"
#include "TSLTextFiltersWindowController.h"
#include "TSLTextRepresentationViewController.h"
#include "TSLUserNotificationCenter.h"
#include "TSLWindowToolbarItem.h"
#include "TSRegularExpressionImprovedError.h"
#include "TSRegularExpressionTextFilter.h"
#include "TSTestNotificationServer.h"
#include "TSTextFilterManager.h"
#include "TSTextLayoutViewOptions.h"
#include "TSTextPaneInvisibles.h"
#include "TSTextSizeCommands.h"
#include "TSTextToolbarChangeStepperViewController.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"
#include "TSToolbarViewController.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

QStringList menuTitles(QMenu *menu)
{
    // A plain separator is listed as "-", but one that carries a text is listed by that text, so
    // headings made either way can be compared by name.
    QStringList titles;
    for (QAction *item : menu->actions())
        titles << (item->isSeparator() && item->text().isEmpty() ? QStringLiteral("-") : item->text());
    return titles;
}

TSTextLayoutMarkerPair::Pointer
toolbarTestPair(bool conflicted, TSTextLayoutMarkerPairMergeChoice choice = TSTextLayoutMarkerPairMergeChoiceNone)
{
    // The ranges are the same for every pair, because the summary and badge tests depend only on
    // the conflict flag, the choice and the pair's place in the list.
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 1}, {0, 1}, TSTextLayoutMarkerTypeChange);
    // The flag and the choice are independent. A resolved conflict is a pair that keeps its flag
    // and has a choice other than None.
    pair->setWasConflicted(conflicted);
    pair->setMergeChoice(choice);
    return pair;
}

QVariantList toolbarTestContent(const QList<TSTextLayoutMarkerPair::Pointer> &pairs)
{
    // The array controller takes its content as variants, so each shared pointer is wrapped; the
    // controller and the test still look at the same pair.
    QVariantList content;
    for (const auto &pair : pairs)
        content << QVariant::fromValue(pair);
    return content;
}

// Stands where the text scope stands in the responder chain and notes the navigation it is sent.
class RecordingNavigator : public QWidget
{
    Q_OBJECT

public:
    QStringList received;
    // These are invokable so that an action sent by name can find them through the meta-object,
    // which means that their names are part of what is tested.
    Q_INVOKABLE void navigateSelectNextAction(QObject *) { received << QStringLiteral("next"); }
    Q_INVOKABLE void navigateAlternateSelectNextAction(QObject *) { received << QStringLiteral("alternate next"); }
    Q_INVOKABLE void navigateSelectPreviousAction(QObject *) { received << QStringLiteral("previous"); }
};

// Takes the addresses handed to the desktop's mail program instead of opening one.
class OpenedMailRecorder : public QObject
{
    Q_OBJECT

public:
    // The handler is registered for the whole program and finds its slot by the name "open", so
    // that slot must keep its name and its single QUrl argument.
    OpenedMailRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    // Gives mailto addresses back to the desktop, so that the program does not go on calling a
    // recorder that has gone.
    ~OpenedMailRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST(TSTextToolbarViewControllerTitles, MergeControlTitlesFollowTheKindAlternateAndLayout)
{
    struct Row
    {
        int tag;
        bool alternate;
        bool is3Up;
        bool unified;
        const char *title;
    };
    // Only tags 1001 and 1003, the buttons for A and B, get a title here. The menu segments 1000
    // and 1004 and the reset segment 1002 give an empty string whatever the other arguments are.
    const Row rows[] = {
        {1001, false, false, false, "Copy A to B"},
        {1003, false, false, true, "Copy B to A"},
        {1001, true, false, false, "Keep Both (A then B)"},
        {1003, true, false, true, "Keep Both (B then A)"},
        {1001, false, true, false, "Choose A"},
        {1003, false, true, true, "Choose B"},
        {1001, true, true, true, "Choose Both (A First)"},
        {1003, true, true, false, "Choose Both (B First)"},
        {1000, false, false, false, ""},
        {1002, false, true, false, ""},
        {1002, true, false, true, ""},
        {1004, true, true, false, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.tag << (row.alternate ? " Alt" : "") << (row.is3Up ? " 3Up" : " 2Up")
                                        << (row.unified ? " Unified" : ""));
        EXPECT_EQ(TSTextToolbarViewController::standardMergeControlTitleForSegment(row.tag, row.alternate, row.is3Up,
                                                                                   row.unified),
                  QString::fromLatin1(row.title));
    }
}

TEST(TSTextToolbarViewControllerTitles, MergeControlHasItsFiveSegmentsWithResetAlwaysBuilt)
{
    QObject target;
    std::unique_ptr<TSToolbarSegmentedControl> control(
        TSTextToolbarViewController::standardMergeControlWithTarget(&target, false, true, false, true));
    QList<int> tags;
    QStringList labels;
    QStringList alternates;
    for (TSToolbarSegmentedControlSegment *segment : control->allSegments()) {
        tags << segment->tag();
        labels << segment->label();
        alternates << segment->alternateLabel();
        // Every segment is given the target, including the two that only open menus.
        EXPECT_EQ(segment->target(), &target);
    }
    EXPECT_EQ(tags, (QList<int>{1000, 1001, 1002, 1003, 1004}));
    EXPECT_EQ(labels, (QStringList{"Show Menu", "Copy A to B", "Reset Choice", "Copy B to A", "Show Menu"}));
    EXPECT_EQ(alternates, (QStringList{"", "Keep Both (A then B)", "Reset all Choices", "Keep Both (B then A)", ""}));
    EXPECT_EQ(control->controlType(), int(TSToolbarSegmentedControl::IndependentButtons));

    // Without the menu segments three remain, so A moves from index 1 to index 0 and reset from 2
    // to 1. Code that looks for a certain button therefore has to go by tag and not by index.
    std::unique_ptr<TSToolbarSegmentedControl> bare(
        TSTextToolbarViewController::standardMergeControlWithTarget(&target, false, false, true, false));
    ASSERT_EQ(bare->numberOfSegments(), 3);
    EXPECT_EQ(bare->segmentAtIndex(0)->label(), QStringLiteral("Choose A"));
    EXPECT_TRUE(bare->segmentAtIndex(0)->alternateLabel().isEmpty());
    EXPECT_EQ(bare->segmentAtIndex(1)->tag(), 1002);
}

// Every picture the text strip names is among the application's images.
TEST(TSTextToolbarViewControllerTitles, EveryPictureOfTheStripExists)
{
    // The list is written out by hand, so a picture newly used by the strip has to be added here
    // to be covered.
    const char *names[] = {"SyntaxColoring",    "WrapLines",        "ShowLineNumbers",  "CollapseEqualRanges",
                           "ExpandEqualRanges", "IgnoreWhitespace", "FileProcessing",   "OpenInEditor",
                           "BaseToA",           "BaseToA-alt",      "BaseToB",          "BaseToB-alt",
                           "PreviousChange",    "NextChange",       "PreviousConflict", "NextConflict"};
    for (const char *name : names) {
        const QString image = QStringLiteral("BottomToolbar/Text/") + QString::fromLatin1(name);
        EXPECT_FALSE(TSToolbarViewController::toolbarImageWithName(image).isNull()) << name;
    }
}

TEST(TSTextToolbarViewControllerTitles, ToolbarOfAnotherScopeHasEmptyMenus)
{
    TSTextToolbarViewController toolbar;
    // Called only so that the view exists before its menu is used.
    toolbar.view();
    QMenu *left = toolbar.mergeChoiceLeftDropDownMenu();
    // An old entry shows that the menu is emptied even when there is no text scope to fill it
    // from.
    left->addAction(QStringLiteral("stale"));
    toolbar.menuNeedsUpdate(left);
    EXPECT_TRUE(left->actions().isEmpty());
}

// The stepper's summary ---------------------------------------------------------------------

TEST(TSTextToolbarChangeStepperSummary, CountsChangesOrConflictsOfTheSelection)
{
    struct Row
    {
        const char *name;
        QList<TSTextLayoutMarkerPair::Pointer> pairs;
        qsizetype selection;
        const char *summary;
    };
    // What is counted depends on the selected pair. With conflict, change, conflict and index 2
    // selected, only conflicts count and the text is "Conflict 2 of 2". With index 1 selected in
    // the same list, all pairs count and it is "Change 2 of 3". Without a selection the position
    // is 0, and a resolved conflict counts as before.
    const Row rows[] = {
        {"no changes", {}, TSArrayController::NoSelection, "No Changes"},
        {"second of three",
         {toolbarTestPair(false), toolbarTestPair(false), toolbarTestPair(false)},
         1,
         "Change 2 of 3"},
        {"nothing selected",
         {toolbarTestPair(false), toolbarTestPair(false)},
         TSArrayController::NoSelection,
         "Change 0 of 2"},
        {"second conflict",
         {toolbarTestPair(true), toolbarTestPair(false), toolbarTestPair(true)},
         2,
         "Conflict 2 of 2"},
        {"resolved conflicts still count",
         {toolbarTestPair(true, TSTextLayoutMarkerPairMergeChoiceA),
          toolbarTestPair(true, TSTextLayoutMarkerPairMergeChoiceB)},
         1,
         "Conflict 2 of 2"},
        {"a plain change among conflicts",
         {toolbarTestPair(true), toolbarTestPair(false), toolbarTestPair(true)},
         1,
         "Change 2 of 3"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSTextToolbarChangeStepperViewController::summaryTextForChanges(row.pairs, row.selection),
                  QString::fromLatin1(row.summary));
    }
}

class TSTextToolbarChangeStepperTest : public ::testing::Test
{
protected:
    // The content goes in before the selection, since an index needs something to point at, and
    // the stepper is attached last, so it has to pick up a state that already exists.
    void show(bool allowsConflictMode, const QList<TSTextLayoutMarkerPair::Pointer> &pairs, qsizetype selection)
    {
        stepper.setAllowsConflictMode(allowsConflictMode);
        changes.setContent(toolbarTestContent(pairs));
        changes.setSelectionIndex(selection);
        QCoreApplication::processEvents();
        stepper.setChangeSelectionController(&changes);
        // The navigator becomes the parent of the stepper's view, so actions that travel up from
        // the buttons arrive there as they would at the scope.
        stepper.view()->setParent(&navigator);
        QCoreApplication::processEvents();
    }
    QStringList overflowTitles()
    {
        QStringList titles;
        for (QAction *item : stepper.currentOverflowMenuItems()) {
            titles << item->text() + (item->isEnabled() ? "" : " (disabled)");
            // The items are made anew for each request and belong to the caller, which has to
            // delete them.
            delete item;
        }
        return titles;
    }

    // The order of these members matters. They are destroyed in reverse, so the stepper goes
    // first, while the parent of its view and the array controller it is attached to still exist.
    RecordingNavigator navigator;
    TSArrayController changes;
    TSTextToolbarChangeStepperViewController stepper;
};

TEST_F(TSTextToolbarChangeStepperTest, WithoutChangesTheButtonsHideAndTheMenuSaysSo)
{
    show(true, {}, TSArrayController::NoSelection);
    EXPECT_EQ(stepper.summaryTextField()->text(), QStringLiteral("No Changes"));
    // The window is never shown here, so isVisible would be false in any case; isHidden tells
    // whether the buttons were hidden on purpose.
    EXPECT_TRUE(stepper.changeSelectionSegmentedControl()->isHidden());
    EXPECT_EQ(overflowTitles(), QStringList{"No Changes (disabled)"});
}

TEST_F(TSTextToolbarChangeStepperTest, ConflictWordingNeedsConflictModeButTheBadgeFollowsTheSelection)
{
    for (const bool conflictMode : {false, true}) {
        SCOPED_TRACE(conflictMode ? "merge" : "two files");
        // A new stepper for each mode, so that the second round carries nothing over from the
        // first.
        TSTextToolbarChangeStepperViewController fresh;
        fresh.setAllowsConflictMode(conflictMode);
        changes.setContent(toolbarTestContent({toolbarTestPair(true), toolbarTestPair(false)}));
        changes.setSelectionIndex(0);
        QCoreApplication::processEvents();
        fresh.setChangeSelectionController(&changes);
        fresh.view();
        // The wording of the buttons and of the menu depends on the mode alone. The selected pair
        // is a conflict in both rounds, yet without conflict mode it is reached with "Next
        // Change".
        EXPECT_EQ(fresh.changeSelectionSegmentedControl()->segmentAtIndex(1)->label(),
                  conflictMode ? QStringLiteral("Next Conflict") : QStringLiteral("Next Change"));
        QStringList titles;
        for (QAction *item : fresh.currentOverflowMenuItems()) {
            titles << item->text();
            delete item;
        }
        EXPECT_EQ(titles,
                  conflictMode ? (QStringList{"Previous Conflict", "Next Conflict"})
                               : (QStringList{"Previous Change", "Next Change"}));
        // Summary and badge ignore the mode: one of the two pairs is a conflict and it is
        // selected, so the text is "Conflict 1 of 1" both times.
        EXPECT_EQ(fresh.summaryTextField()->text(), QStringLiteral("Conflict 1 of 1"));
        ASSERT_TRUE(fresh.conflictImageView());
        // The array controller outlives this stepper and serves the next round, so the stepper is
        // detached before it is destroyed.
        fresh.setChangeSelectionController(nullptr);
    }
}

TEST_F(TSTextToolbarChangeStepperTest, ResolvingTheSelectedConflictTurnsItsBadgeGreen)
{
    // Kept in a variable because the controller holds the same pair: what is set on it below
    // changes the stepper's content too.
    const auto conflict = toolbarTestPair(true);
    show(true, {conflict, toolbarTestPair(true)}, 0);
    ASSERT_TRUE(stepper.conflictImageView());
    EXPECT_FALSE(stepper.conflictImageView()->property("resolved").toBool());
    conflict->setMergeChoice(TSTextLayoutMarkerPairMergeChoiceA);
    // The choice was made directly on the pair and not through the scope, so the stepper is told
    // to look again.
    stepper.refreshSelectionSummaryText();
    ASSERT_TRUE(stepper.conflictImageView());
    EXPECT_TRUE(stepper.conflictImageView()->property("resolved").toBool());
    EXPECT_EQ(stepper.changeSelectionSummaryText(), QStringLiteral("Conflict 1 of 2"));

    changes.setSelectionIndex(1);
    // With its flag gone from the first pair and a plain pair next to it, no conflict is left, and
    // the badge has to disappear instead of turning green.
    conflict->setWasConflicted(false);
    changes.setContent(toolbarTestContent({conflict, toolbarTestPair(false)}));
    changes.setSelectionIndex(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(stepper.conflictImageView());
}

TEST_F(TSTextToolbarChangeStepperTest, ButtonsSendNavigationAndAltSendsTheAlternate)
{
    show(false, {toolbarTestPair(false), toolbarTestPair(false)}, 0);
    TSToolbarSegmentedControl *buttons = stepper.changeSelectionSegmentedControl();
    buttons->_performActionForSegment(buttons->segmentAtIndex(1));
    buttons->_performActionForSegment(buttons->segmentAtIndex(0));
    // Alt is down only around the third press. It is released again afterwards, so that the key
    // does not stay held for whatever follows.
    QTest::keyPress(&navigator, Qt::Key_Alt, Qt::AltModifier);
    buttons->_performActionForSegment(buttons->segmentAtIndex(1));
    QTest::keyRelease(&navigator, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(navigator.received, (QStringList{"next", "previous", "alternate next"}));
    // The selection itself is the scope's to move.
    EXPECT_EQ(changes.selectionIndex(), 0);
}

// The toolbar of a comparison window -------------------------------------------------------

class TSTextScopeToolbarTest : public TextScopeWindowTest
{
protected:
    // A failed assertion in here leaves only this function, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. Otherwise they would go on with null pointers.
    void open(const QByteArray &a, const QByteArray &b)
    {
        document = openComparison(a, b);
        ASSERT_TRUE(document);
        shown = shownComparison(document);
        ASSERT_TRUE(shown.scope);
        toolbar = shown.scope->bottomToolbar().controller();
        ASSERT_TRUE(toolbar);
    }
    QVariant scopeDefault(const QString &key) const
    {
        // A scope without defaults of its own and a key that is not stored both give an invalid
        // variant, which equals neither true nor false.
        return shown.scope->scopeDefaults().value_or(QVariantMap()).value(key);
    }

    TSDocument *document = nullptr;
    // Filled once, in open. After a layout switch its layout is no longer the one in the window,
    // so a test that switches has to ask the scope for the current one.
    ShownComparison shown;
    TSTextToolbarViewController *toolbar = nullptr;
};

TEST_F(TSTextScopeToolbarTest, StripHoldsViewOptionsMergeControlAndStepper)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\nthree\nfour\n", "one\n2\nthree\n4\n"));
    TSToolbarView *strip = toolbar->toolbarView();
    ASSERT_GE(strip->leftItems().size(), 2);
    EXPECT_EQ(strip->leftItems().at(0), shown.layout->viewOptions().viewOptionsControl());
    EXPECT_EQ(strip->leftItems().at(1), shown.layout->fileProcessing().ignoreWhitespaceControl());
    // The merge buttons between Edit A and Edit B, which are on when a text editor is there to open the file.
    ASSERT_EQ(strip->centerItems().size(), 3);
    EXPECT_EQ(strip->centerItems().at(1), toolbar->mergeChoiceSegmentedControl());
    auto *editA = qobject_cast<TSToolbarSegmentedControl *>(strip->centerItems().at(0));
    ASSERT_TRUE(editA);
    EXPECT_EQ(editA->segmentAtIndex(0)->label(), QStringLiteral("Edit A"));
    // Once the editor is known; before, the item waits for it disabled.
    const bool editorAvailable = TSLTextEditorHelper::shared().editorAvailable();
    EXPECT_EQ(shown.scope->validateUserInterfaceItem(editA->segmentAtIndex(0)), editorAvailable);
    EXPECT_EQ(strip->rightItems(), QList<QWidget *>{shown.layout->viewOptions().changeStepperToolbarItem()});
    EXPECT_EQ(strip->accessibleName(), QStringLiteral("Comparison Options"));
    TSTextToolbarChangeStepperViewController *stepper = shown.layout->viewOptions().changeStepperViewController();
    ASSERT_TRUE(stepper);
    // Nothing is selected after opening, so the first step leads to change 1. The stepper's text
    // follows the selection later and is waited for.
    shown.scope->changeStepper().navigateSelectNextAction();
    EXPECT_TRUE(spinUntil([&] { return stepper->changeSelectionSummaryText() == QStringLiteral("Change 1 of 2"); }))
        << stepper->changeSelectionSummaryText().toStdString();
    shown.scope->changeStepper().navigateSelectNextAction();
    EXPECT_TRUE(spinUntil([&] { return stepper->changeSelectionSummaryText() == QStringLiteral("Change 2 of 2"); }))
        << stepper->changeSelectionSummaryText().toStdString();
}

TEST_F(TSTextScopeToolbarTest, TwoFileMenusEndWithNewMergeFromComparison)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    QMenu *left = toolbar->mergeChoiceLeftDropDownMenu();
    QMenu *right = toolbar->mergeChoiceRightDropDownMenu();
    // The menus are filled when they are about to open. The tests never open them, so they make
    // that call themselves.
    toolbar->menuNeedsUpdate(left);
    toolbar->menuNeedsUpdate(right);
    EXPECT_EQ(menuTitles(left), (QStringList{"Copy A to B", "Keep Both (A then B)", "-", "New Merge from Comparison"}));
    EXPECT_EQ(menuTitles(right),
              (QStringList{"Copy B to A", "Keep Both (B then A)", "-", "New Merge from Comparison"}));
    // Qt treats a key that two enabled actions share as ambiguous and runs neither, so the entries
    // of this menu must not bring shortcuts of their own.
    for (QAction *item : left->actions())
        EXPECT_TRUE(item->shortcut().isEmpty());
}

TEST_F(TSTextScopeToolbarTest, ViewOptionSegmentsShowAndStoreTheOptions)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    TSTextABViewController *layout = shown.layout;
    TSToolbarSegmentedControl *options = layout->viewOptions().viewOptionsControl();
    ASSERT_TRUE(options);
    ASSERT_EQ(options->numberOfSegments(), 5);

    // Invisibles: the segment is on while they show, though the stored option hides them.
    layout->viewOptions().setHideAllInvisibles(false);
    // The segment shows the opposite of what is stored: hiding set to false gives state 1, hiding
    // set to true gives state 0.
    EXPECT_EQ(options->stateOfAnySegment(TSTextLayoutViewOptions::InvisiblesSegment), 1);
    EXPECT_EQ(scopeDefault(QStringLiteral("TSHideAllInvisiblesUserDefaultsKey")), QVariant(false));
    layout->viewOptions().toggleHideAllInvisiblesAction();
    EXPECT_EQ(options->stateOfAnySegment(TSTextLayoutViewOptions::InvisiblesSegment), 0);
    EXPECT_EQ(scopeDefault(QStringLiteral("TSHideAllInvisiblesUserDefaultsKey")), QVariant(true));
    for (TSTextViewController *pane : layout->textViewControllers())
        EXPECT_TRUE(pane->invisibles().hideAllInvisibles());

    // Line numbers reach every gutter.
    layout->viewOptions().setShowLineNumbers(false);
    EXPECT_EQ(options->stateOfAnySegment(TSTextLayoutViewOptions::LineNumbersSegment), 0);
    EXPECT_EQ(scopeDefault(QStringLiteral("TSShowLineNumbersUserDefaultsKey")), QVariant(false));
    layout->viewOptions().toggleShowLineNumbersAction();
    EXPECT_TRUE(layout->viewOptions().currentShowLineNumbersState());
    EXPECT_EQ(options->stateOfAnySegment(TSTextLayoutViewOptions::LineNumbersSegment), 1);

    // Wrapping to the value it has stores it all the same.
    const bool wraps = layout->viewOptions().currentLineWrapState();
    shown.scope->setScopeDefaultsValue(QStringLiteral("VLTextViewLineWrapsUserDefaultsKey"), QVariant());
    // The stored value has just been wiped and the segment is now set wrong. Both can be right
    // again only if wrapLines writes them although the wrapping itself does not change.
    options->setState(!wraps, TSTextLayoutViewOptions::WrapLinesSegment);
    layout->viewOptions().wrapLines(wraps);
    EXPECT_EQ(scopeDefault(QStringLiteral("VLTextViewLineWrapsUserDefaultsKey")), QVariant(wraps));
    EXPECT_EQ(options->stateOfAnySegment(TSTextLayoutViewOptions::WrapLinesSegment), wraps ? 1 : 0);
    layout->viewOptions().toggleLineWrapAction();
    EXPECT_EQ(layout->viewOptions().currentLineWrapState(), !wraps);
    // Wrapping must be the same in every pane, or the lines of the two sides would no longer stand
    // beside each other.
    for (TSTextViewController *pane : layout->textViewControllers())
        EXPECT_EQ(pane->textView()->wrapsLines(), !wraps);
    EXPECT_EQ(scopeDefault(QStringLiteral("VLTextViewLineWrapsUserDefaultsKey")), QVariant(!wraps));
}

TEST_F(TSTextScopeToolbarTest, ValidationFollowsTheOptions)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    TSTextABViewController *layout = shown.layout;
    // The options are set first, so that the check marks expected below do not depend on the
    // settings of the machine.
    layout->viewOptions().setShowLineNumbers(true);
    layout->viewOptions().setHideAllInvisibles(true);
    struct Row
    {
        const char *action;
        bool enabled;
        bool checked;
    };
    // The item for invisibles is checked while they are shown, so with hiding set to true it is
    // enabled but not checked.
    const Row rows[] = {
        {"toggleShowLineNumbersAction", true, true},
        {"toggleHideAllInvisiblesAction", true, false},
        {"toggleIgnoreWhitespaceAction", true, document->comparisonSettings().ignoringWhitespace()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        QAction item;
        // The action's name travels as a dynamic property of the QAction, and validation goes by
        // that name, not by the item's text.
        item.setProperty("action", QByteArray(row.action));
        EXPECT_EQ(layout->validateMenuItem(&item), row.enabled);
        EXPECT_EQ(item.isChecked(), row.checked);
    }
}

TEST_F(TSTextScopeToolbarTest, SettingsChangedWhileOpenReachThePanes)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("TSShowLineNumbersUserDefaultsKey");
    // Kept as a variant, because an invalid one records that nothing was stored.
    const QVariant before = defaults.objectForKey(key);
    // Two opposite values, so at least one of them is a real change whatever the setting was
    // before.
    for (const bool show : {false, true}) {
        defaults.setObject(show, key);
        // There is no waiting between writing the setting and these checks, so option, segment and
        // gutter all have to follow within setObject.
        EXPECT_EQ(shown.layout->viewOptions().currentShowLineNumbersState(), show);
        EXPECT_EQ(shown.layout->viewOptions().viewOptionsControl()->stateOfAnySegment(
                      TSTextLayoutViewOptions::LineNumbersSegment),
                  show ? 1 : 0);
        EXPECT_EQ(shown.layout->textViewControllerA()->lineNumbersView()->showLineNumbers(), show);
    }
    // A key that was not set is removed and not written, since a stored value would go on hiding
    // the registered default.
    if (before.isValid())
        defaults.setObject(before, key);
    else
        defaults.removeObjectForKey(key);
}

TEST_F(TSTextScopeToolbarTest, IgnoreWhitespaceRerunsTheComparison)
{
    // The documents start out comparing whitespace.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(false, QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey"));
    // The texts differ only in the second line, with four spaces against eight, so exactly this
    // difference must vanish when whitespace is ignored.
    ASSERT_NO_FATAL_FAILURE(open("if (a) {\n    call();\n}\nend\n", "if (a) {\n        call();\n}\nend\n"));
    defaults.removeObjectForKey(QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey"));
    ASSERT_FALSE(document->comparisonSettings().ignoringWhitespace());
    ASSERT_FALSE(shown.scope->dataController().changeSelectionController().arrangedObjects().isEmpty());
    shown.layout->viewOptions().toggleIgnoreWhitespaceAction();
    EXPECT_TRUE(document->comparisonSettings().ignoringWhitespace());
    EXPECT_EQ(shown.layout->fileProcessing().ignoreWhitespaceControl()->stateOfAnySegment(0), 1);
    // The option and the button change at once, but the new comparison takes its time, so the list
    // of changes is waited for.
    EXPECT_TRUE(spinUntil(
        [&] { return shown.scope->dataController().changeSelectionController().arrangedObjects().isEmpty(); }));
    // The same value again does nothing.
    shown.layout->fileProcessing().setShouldIgnoreWhitespace(true);
    EXPECT_TRUE(document->comparisonSettings().ignoringWhitespace());
}

TEST_F(TSTextScopeToolbarTest, EditorOpensAtTheCaretsPlaceInTheFile)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\nthree\nfour\n", "one\nTWO\nthree\nFOUR\n"));
    TSArrayController &changes = shown.scope->dataController().changeSelectionController();
    changes.setSelectionIndex(1);
    ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 1; }));
    struct Row
    {
        const char *name;
        VLRange caret;
        VLInteger line;
        VLInteger column;
        VLInteger length;
    };
    const Row rows[] = {
        {"caret at the start stands for the selected change", {1, 0}, 4, 0, 5},
        {"caret inside line three", {11, 0}, 3, 2, 0},
        {"a selection keeps its length", {9, 5}, 3, 0, 5},
        {"past the end clamps", {500, 3}, 5, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        shown.paneA()->setSelectedRange(row.caret);
        const auto position = shown.scope->externalEditor().originalSelectedPosition(VLSideA);
        EXPECT_EQ(position.line, row.line);
        EXPECT_EQ(position.column, row.column);
        EXPECT_EQ(position.length, row.length);
    }
    // The request is observed here, not handed to this machine's editor.
    QObject::disconnect(shown.scope, &TSTextScopeViewController::externalEditorRequested, nullptr, nullptr);
    // The spy comes after the disconnect on purpose: that call removes every connection of the
    // signal and would remove the spy's as well.
    QSignalSpy requested(shown.scope, &TSTextScopeViewController::externalEditorRequested);
    shown.paneB()->setSelectedRange({9, 0});
    shown.scope->externalEditor().openEditorB();
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.first().at(0).toUrl().fileName(), QStringLiteral("b.txt"));
    EXPECT_EQ(requested.first().at(1).toULongLong(), 3u);
}

TEST_F(TSTextScopeToolbarTest, ProcessingMenuListsFiltersByOrigin)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    TSTextFilterManager *filters = TSTextFilterManager::sharedTextFilterManager();
    // The filter manager is shared by the whole program, so its lists are kept here and put back
    // at the end.
    const QList<TSTextFilterPtr> custom = filters->customFilters();
    const QList<TSTextFilterPtr> presets = filters->presetFilters();
    auto preset = std::make_shared<TSTextFilter>(QStringLiteral("Strip Dates"));
    filters->setPresetFilters({preset});
    filters->setCustomFilters({});
    QMenu menu;
    // Only a preset exists now, so there is no heading for the user's filters; a group without
    // filters is left out.
    shown.layout->fileProcessing().fillRepresentationsMenu(&menu);
    EXPECT_EQ(
        menuTitles(&menu),
        (QStringList{"Normalize JSON", "-", "No Filter", "Built-In", "    Strip Dates", "-", "Edit Filters\u2026"}));
    EXPECT_FALSE(menu.actions().first()->isEnabled()) << "plain text cannot be normalised";

    auto mine = std::make_shared<TSTextFilter>(QStringLiteral("Mine"));
    filters->setCustomFilters({mine});
    // The same menu is filled a second time, and "User" now stands at index 3, where "Built-In"
    // was. That holds only if filling removes the old entries first.
    shown.layout->fileProcessing().fillRepresentationsMenu(&menu);
    EXPECT_EQ(menuTitles(&menu).mid(3, 4), (QStringList{"User", "    Mine", "Built-In", "    Strip Dates"}));
    filters->setCustomFilters(custom);
    filters->setPresetFilters(presets);
}

// The File Processing button's popover reads the comparison's filter and changes it.
TEST_F(TSTextScopeToolbarTest, ProcessingPopoverTogglesTheComparisonsFilters)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    TSTextFilterManager *filters = TSTextFilterManager::sharedTextFilterManager();
    const QList<TSTextFilterPtr> custom = filters->customFilters();
    const QList<TSTextFilterPtr> presets = filters->presetFilters();
    auto preset = std::make_shared<TSTextFilter>(QStringLiteral("Strip Dates"));
    filters->setPresetFilters({preset});
    filters->setCustomFilters({});
    // Goes through the action and not the popover's class, so the popover is the one that belongs
    // to this layout's button.
    shown.layout->viewOptions().representationsAction();
    TSLTextRepresentationViewController *popover = shown.layout->fileProcessing().representationsPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isPopoverShown());
    // The index used below depends on this count: the separator and the heading are entries as
    // well, which puts the only filter at 3.
    ASSERT_EQ(popover->entries().size(), 4) << "Normalize JSON, separator, Text Filters, Strip Dates";
    EXPECT_EQ(popover->entries().at(3).filter, preset);
    EXPECT_FALSE(popover->disableAllButton()->isEnabled());

    // Calls what the popover calls when a filter is clicked. The popover is passed along so that
    // its own buttons can follow the new state, as the next checks show.
    shown.layout->fileProcessing().textRepresentationPopoverToggleFilter(preset, popover);
    ASSERT_TRUE(document->comparisonSettings().textFilter());
    EXPECT_TRUE(document->comparisonSettings().textFilter()->containsFilter(*preset));
    EXPECT_TRUE(popover->disableAllButton()->isEnabled());
    shown.layout->fileProcessing().textRepresentationPopoverDisableAllFilters(popover);
    EXPECT_FALSE(document->comparisonSettings().textFilter());
    popover->closePopover();
    filters->setCustomFilters(custom);
    filters->setPresetFilters(presets);
}

// Switching the layout builds the strip again with the new layout's
// controls: a processing popover shown before stays up under the new
// button. The case leaves no popover open and the stored layout as it was.
TEST_F(TSTextScopeToolbarTest, ProcessingPopoverShowsAgainAfterALayoutSwitch)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    // A built-in filter puts the File Processing button in the strip.
    TSTextFilterManager *filters = TSTextFilterManager::sharedTextFilterManager();
    const QList<TSTextFilterPtr> presets = filters->presetFilters();
    filters->setPresetFilters({std::make_shared<TSTextFilter>(QStringLiteral("Strip Dates"))});
    // The strip was built before the filter existed, so it has to be built again for the button to
    // appear.
    toolbar->toolbarView()->reloadToolbar();
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QVariant storedLayout = defaults.objectForKey(TSTextScopeViewController::TS2UpInitialDetailControllerKey);
    // Runs on every way out, including a failed assertion, so that neither an open popover nor the
    // filters nor the stored layout reach the next test.
    const auto restore = qScopeGuard([&] {
        // Pop-ups can lie on top of one another, and only the topmost is reported, so they are
        // closed until none is left.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        filters->setPresetFilters(presets);
        if (storedLayout.isValid())
            defaults.setObject(storedLayout, TSTextScopeViewController::TS2UpInitialDetailControllerKey);
        else
            defaults.removeObjectForKey(TSTextScopeViewController::TS2UpInitialDetailControllerKey);
    });
    // Qt closes every pop-up when the application has no active window.
    QWidget *window = documentWindow(document);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    ASSERT_TRUE(spinUntil([&] { return shown.layout->fileProcessing().representationsControl()->isVisible(); }));
    shown.layout->viewOptions().representationsAction();
    ASSERT_TRUE(shown.layout->fileProcessing().isRepresentationsPopoverShown());

    // Guarded pointers, because the switch deletes the former layout: the first has to become
    // null, while the second has to go on pointing to the same popover.
    const QPointer<TSTextABViewController> former = shown.layout;
    const QPointer<TSLTextRepresentationViewController> popover = former->fileProcessing().representationsPopover();
    // Tags 0 and 2 are the two layouts used here. Whichever is shown, the other is chosen, and 2
    // minus that tag leads back: 2 - 0 = 2 and 2 - 2 = 0.
    const qint64 otherLayout = shown.scope->detailViewControllerTag() == 2 ? 0 : 2;
    shown.scope->layoutSwitch().showDetailViewWithViewTag(otherLayout);
    // Asked of the scope again, since shown.layout still names the layout that has been replaced.
    TSTextABViewController *switched = shown.scope->detailViewController();
    ASSERT_NE(switched, former.data());
    EXPECT_TRUE(spinUntil([&] { return switched->fileProcessing().isRepresentationsPopoverShown(); }))
        << "no popover under the new layout's button";
    // The request to show the popover again is used up once it is showing; left standing, it would
    // open the popover after a later switch too.
    EXPECT_FALSE(switched->fileProcessing().shouldRestoreRepresentationsPopover());
    EXPECT_EQ(switched->fileProcessing().representationsPopover(), popover.data())
        << "the popover closed and another opened";
    ASSERT_TRUE(switched->fileProcessing().representationsPopover());
    EXPECT_FALSE(former) << "the former layout went";

    // Closed by the user, it stays closed through the next switch.
    switched->fileProcessing().representationsPopover()->closePopover();
    shown.scope->layoutSwitch().showDetailViewWithViewTag(2 - otherLayout);
    // That something does not appear cannot be waited for with a condition, so the popover is
    // given a fixed time to show up.
    QTest::qWait(50);
    EXPECT_FALSE(shown.scope->detailViewController()->fileProcessing().isRepresentationsPopoverShown());
}

TEST_F(TSTextScopeToolbarTest, EditingAnAppliedFilterInTheWindowFiltersTheComparisonAgainFromTheFirstEdit)
{
    ASSERT_NO_FATAL_FAILURE(open("id 1\nsame\n", "id 2\nsame\n"));
    TSTextFilterManager *filters = TSTextFilterManager::sharedTextFilterManager();
    const QList<TSTextFilterPtr> custom = filters->customFilters();
    const QList<TSTextFilterPtr> presets = filters->presetFilters();
    // The result is dereferenced without a check because "x" is a valid pattern. It occurs in
    // neither text, so this filter changes nothing at first.
    auto digits = std::make_shared<TSRegularExpressionTextFilter>(
        *regularExpressionWithPatternString(QStringLiteral("x"), nullptr), QString(), QStringLiteral("Numbers"));
    filters->setPresetFilters({});
    filters->setCustomFilters({digits});
    // Fetches the list on each call, since every new comparison replaces the changes.
    const auto changes = [&] { return shown.scope->dataController().changeSelectionController().arrangedObjects(); };
    shown.layout->fileProcessing().setTextFilter(digits);
    ASSERT_TRUE(spinUntil([&] { return changes().size() == 1; })) << "\"x\" removes nothing: the ids differ";

    TSLTextFiltersWindowController *window = TSLTextFiltersWindowController::showTextFiltersWindow();
    // Selecting the filter in the sidebar loads it into the editor; the two assertions after it
    // make sure that the edit below goes to this filter.
    window->sidebarController()->updateData(digits);
    TSLTextFilterEditorViewController *editor = window->editorController();
    ASSERT_TRUE(editor->currentTextFilter());
    ASSERT_TRUE(editor->currentTextFilter()->isEqual(*digits));
    // The first keystroke after the selection already reaches the open comparison.
    editor->patternField()->setText(QStringLiteral("\\d"));
    // Setting the text from code is not typing, so the editor is told of the change by hand. With
    // the digits removed, "id 1" and "id 2" both become "id ".
    editor->controlTextDidChange(editor->patternField());
    EXPECT_TRUE(spinUntil([&] { return changes().isEmpty(); })) << "with the digits removed both texts are equal";
    // The document has to hold the edited filter and not merely show its effect, so the pattern is
    // read back from the comparison's settings.
    const auto applied
        = std::dynamic_pointer_cast<TSRegularExpressionTextFilter>(document->comparisonSettings().textFilter());
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->regex().pattern(), QStringLiteral("\\d"));
    window->window()->close();
    filters->setCustomFilters(custom);
    filters->setPresetFilters(presets);
}

TEST(TSTextScopeSubtitle, ConflictsJoinTheChangeSummary)
{
    const QString summary = QStringLiteral("3 changes");
    // Without conflicts the summary is passed through untouched, with no empty part after a comma.
    EXPECT_EQ(TSTextScopeNotices::subtitleForChangeSummary(summary, 0), summary);
    EXPECT_EQ(TSTextScopeNotices::subtitleForChangeSummary(summary, 1), QStringLiteral("3 changes, 1 Conflict"));
    EXPECT_EQ(TSTextScopeNotices::subtitleForChangeSummary(summary, 4), QStringLiteral("3 changes, 4 Conflicts"));
}

TEST_F(TSTextScopeToolbarTest, TimedOutSupportMailEndsWithTheSystemProfile)
{
    ASSERT_NO_FATAL_FAILURE(open("one\n", "two\n"));
    // Has to exist before the mail is sent, or the address would go to this machine's mail
    // program.
    OpenedMailRecorder recorder;
    // The text holds a line break and the characters &, ? and =, which divide the fields of a mail
    // address. It arrives whole only if it is escaped before it is put into the body.
    const QString profile = QStringLiteral("Device: Test Machine\nOS: Debian & more?cc=evil@example.org\n");
    // The providers are kept for the whole program, so they are set back to empty ones even if an
    // assertion ends the test early.
    const auto restoreProviders = qScopeGuard([] { TSTextScopeNotices::setSupportMailProviders({}, {}); });
    TSTextScopeNotices::setSupportMailProviders([] { return QStringLiteral("help@example.org"); },
                                                [profile] { return profile; });
    // The time-out sheet's first option sends the mail.
    EXPECT_TRUE(shown.scope->dataController().watchdog().attemptRecovery(0));
    ASSERT_EQ(recorder.opened.size(), 1);
    const QUrl url = recorder.opened.constFirst();
    // In a mailto address the recipient is the path, and subject and body follow as query items.
    EXPECT_EQ(url.path(), QStringLiteral("help@example.org"));
    const QUrlQuery query(url);
    // Exactly the subject and the body. An & left as it is in the profile would begin a third item
    // here.
    EXPECT_EQ(query.queryItems().size(), 2) << "no text of the mail adds fields to it";
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Tessellarium Text Comparison Timed Out"));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.endsWith(QStringLiteral("+++++++++ Your System Information +++++++++\n\n") + profile))
        << qPrintable(body);

    // Without an address nothing opens.
    TSTextScopeNotices::setSupportMailProviders([] { return QString(); }, [profile] { return profile; });
    TSTextScopeNotices::openSupportMail(QStringLiteral("subject"), QStringLiteral("body"));
    // The recorder still holds the mail from before, so a count of 1 means that the second call
    // opened nothing.
    EXPECT_EQ(recorder.opened.size(), 1);
}

TEST_F(TSTextScopeToolbarTest, CompletionIsNotifiedOnlyFromABackgroundWindow)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (the tests run under dbus-run-session)";
    // A notification server of the test's own, so the result does not depend on a desktop that
    // shows notifications.
    TSTestNotificationServer server(QStringLiteral("ts-text-scope-completion-server"));
    ASSERT_TRUE(server.start());
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    shown.scope->postLocalDiffCompletedNotification();
    // Delivery is delayed, so silence means something only after that delay has passed; three
    // times the delay leaves room for a slow machine.
    QTest::qWait(3 * TSLUserNotificationCenter::DeliveryDelayMilliseconds);
    EXPECT_TRUE(server.notifications.isEmpty()) << "the window in front needs no notice";

    // A second window takes the activation away, which puts the comparison into the background
    // without closing or hiding it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == &other; }));
    shown.scope->postLocalDiffCompletedNotification();
    ASSERT_TRUE(spinUntil([&] { return !server.notifications.isEmpty(); }));
    const TSTestNotificationServer::Notification &sent = server.notifications.first();
    EXPECT_EQ(sent.summary, document->names().displayName() + QStringLiteral(" completed"));
    EXPECT_EQ(sent.body, document->names().subtitle());
    EXPECT_EQ(sent.hints.value(TSLUserNotificationCenter::ThreadIdentifierHint).toString(),
              QStringLiteral("app.tessellarium.UserNotification.Compare"));
    TSLUserNotificationCenter &center = TSLUserNotificationCenter::defaultUserNotificationCenter();
    // The server gives out its number only when it answers, so the entry exists for a while with
    // the number 0. The click below needs the real number.
    ASSERT_TRUE(spinUntil([&] {
        const auto entry = center.registry().entry(document->guid());
        return entry && entry->serverID != 0;
    }));
    // "default" is the action that a desktop sends when the notification itself is clicked. It has
    // to bring the comparison's window back to the front.
    server.emitActionInvoked(center.registry().entry(document->guid())->serverID, QStringLiteral("default"));
    EXPECT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    // The notification centre is shared, so what was delivered here is removed and does not show
    // up in later tests.
    center.removeAllDeliveredNotifications();
}

// A processing option refused at the save prompt stays as it was: the
// document's value, the button and the changes listed.
TEST_F(TSTextScopeToolbarTest, CancelledSavePromptKeepsTheOption)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    TSTextFilterManager *filters = TSTextFilterManager::sharedTextFilterManager();
    const QList<TSTextFilterPtr> presets = filters->presetFilters();
    auto preset = std::make_shared<TSTextFilter>(QStringLiteral("Strip Dates"));
    filters->setPresetFilters({preset});
    const bool ignoring = document->comparisonSettings().ignoringWhitespace();
    struct Row
    {
        const char *name;
        std::function<void()> change;
    };
    const Row rows[] = {
        {"Ignore Whitespace", [&] { shown.layout->viewOptions().toggleIgnoreWhitespaceAction(); }},
        {"a text filter", [&] { shown.layout->fileProcessing().setTextFilter(preset); }},
    };
    // Counted before the first attempt, so both rows are measured against the untouched
    // comparison.
    const qsizetype changes = shown.scope->dataController().changeSelectionController().arrangedObjects().size();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Only an edited document asks about saving, so the edited mark is set before each
        // attempt.
        document->updateChangeCount(TSDocument::ChangeDone);
        row.change();
        QPointer<QMessageBox> prompt;
        // The change returns before the question is answered, so the prompt is looked for among
        // the window's children until it is there.
        ASSERT_TRUE(
            spinUntil([&] { return (prompt = documentWindow(document)->findChild<QMessageBox *>()) != nullptr; }));
        QAbstractButton *cancel = nullptr;
        // The button is found by its text, which is taken from the document's own constant and so
        // stays right if the wording changes.
        for (QAbstractButton *button : prompt->buttons())
            if (button->text() == TSDocument::CancelButton)
                cancel = button;
        ASSERT_TRUE(cancel);
        cancel->click();
        QApplication::processEvents();
        EXPECT_EQ(document->comparisonSettings().ignoringWhitespace(), ignoring);
        EXPECT_EQ(shown.layout->fileProcessing().ignoreWhitespaceControl()->stateOfAnySegment(0), ignoring ? 1 : 0);
        EXPECT_FALSE(document->comparisonSettings().textFilter());
        EXPECT_EQ(shown.layout->fileProcessing().representationsControl()->stateOfAnySegment(0), 0);
        // Cancelling must not count as saving or discarding, so the document is still marked as
        // edited.
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(shown.scope->dataController().changeSelectionController().arrangedObjects().size(), changes);
        // Deleted at once, or the search in the next round could find this answered prompt instead
        // of the new one.
        delete prompt.data();
    }
    // Removes the edited mark, so that closing the document after the test does not ask about
    // saving again.
    document->updateChangeCount(TSDocument::ChangeCleared);
    filters->setPresetFilters(presets);
}

// Increase is offered while one more point stays within 36, decrease while
// one less stays within 8; a step past a limit stops at it.
TEST(TSTextScopeTextSize, StepsAreOfferedWithinTheLimits)
{
    // The size that a reset goes back to; a reset is offered only while the row's size differs
    // from it.
    constexpr double shared = 12;
    struct Row
    {
        double size;
        bool increase;
        bool decrease;
        double afterIncrease;
        double afterDecrease;
    };
    // At 35.5 a full step would give 36.5, so increasing is not offered, and the clamped size is
    // 36. At 35 the step ends exactly on 36 and is still offered. At 8.5 a step down would give
    // 7.5, which is refused and clamped to 8.
    const Row rows[] = {
        {35.5, false, true, 36, 34.5}, {35, true, true, 36, 34}, {36, false, true, 36, 35}, {8.5, true, false, 9.5, 8},
        {9, true, true, 10, 8},        {8, true, false, 9, 8},   {12, true, true, 13, 11},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(TSTextSizeCommands::validateTextSizeAction("increaseTextSizeAction", row.size, shared), row.increase);
        EXPECT_EQ(TSTextSizeCommands::validateTextSizeAction("decreaseTextSizeAction", row.size, shared), row.decrease);
        EXPECT_EQ(TSTextSizeCommands::validateTextSizeAction("resetTextSizeAction", row.size, shared),
                  row.size != shared);
        EXPECT_EQ(TSTextSizeCommands::clampedTextSize(row.size + 1), row.afterIncrease);
        EXPECT_EQ(TSTextSizeCommands::clampedTextSize(row.size - 1), row.afterDecrease);
    }
    // An action that has nothing to do with text size gives an empty result and not false, so a
    // caller can tell "not mine" from "not allowed".
    EXPECT_FALSE(TSTextSizeCommands::validateTextSizeAction("toggleLineWrapAction", 12, shared).has_value());
}

// The comparison's own size follows the same rule at its limits.
TEST_F(TSTextScopeToolbarTest, TextSizeItemsStopAtTheLimits)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    QAction increase, decrease, reset;
    increase.setProperty("action", QByteArray("increaseTextSizeAction"));
    decrease.setProperty("action", QByteArray("decreaseTextSizeAction"));
    reset.setProperty("action", QByteArray("resetTextSizeAction"));
    shown.scope->textFont().setFontSizeOfTextViews(TSTextSizeCommands::MaximumTextSize);
    EXPECT_FALSE(shown.scope->validateUserInterfaceItem(&increase));
    // The action is called although its item is disabled, because the limit must hold for the step
    // itself and not only for the menu.
    shown.scope->textFont().increaseTextSizeAction();
    EXPECT_EQ(shown.scope->textFont().currentTextSize(), TSTextSizeCommands::MaximumTextSize);
    shown.scope->textFont().setFontSizeOfTextViews(TSTextSizeCommands::MinimumTextSize);
    EXPECT_FALSE(shown.scope->validateUserInterfaceItem(&decrease));
    EXPECT_TRUE(shown.scope->validateUserInterfaceItem(&increase));
    // The smallest size differs from the shared one, so there is something to go back to; after
    // the reset the two are equal and the item goes off.
    EXPECT_TRUE(shown.scope->validateUserInterfaceItem(&reset));
    shown.scope->textFont().resetTextSizeAction();
    EXPECT_FALSE(shown.scope->validateUserInterfaceItem(&reset));
}

// A wrap-around item of a window toolbar shows the setting and needs changes to step through.
TEST_F(TSTextScopeToolbarTest, WrapAroundToolbarItemShowsTheSettingWhileThereAreChanges)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // One comparison with a change and one without. They are opened in turn, and the wrap setting
    // is tried both ways in each.
    for (const auto &[a, b, hasChanges] :
         {std::tuple{"one\ntwo\n", "one\n2\n", true}, std::tuple{"same\n", "same\n", false}}) {
        SCOPED_TRACE(a);
        // Closes the document of the round before, so that only the comparison under test is open.
        closeAllDocuments();
        ASSERT_NO_FATAL_FAILURE(open(a, b));
        TSLWindowToolbarItem item(QStringLiteral("wrap"));
        item.setActionName("navigateToggleWrapAroundAction");
        for (const bool wrap : {false, true}) {
            defaults.setObject(wrap, TSScopeViewController::TSWrapAroundUserDefaultsKey);
            // Two separate answers: the result says whether there are changes to step through,
            // while the check mark follows the setting even when the item is disabled.
            EXPECT_EQ(shown.scope->validateToolbarItem(&item), hasChanges);
            EXPECT_EQ(item.isChecked(), wrap);
        }
    }
    defaults.removeObjectForKey(TSScopeViewController::TSWrapAroundUserDefaultsKey);
}

TEST_F(TSTextScopeToolbarTest, ReaderModeHidesTheStrip)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    for (const bool reader : {true, false}) {
        defaults.setObject(reader, TSScopeViewController::TSReaderViewUserDefaultsKey);
        // Checked directly after the setting is written, so the strip has to follow within that
        // call. The second round makes sure that it comes back.
        EXPECT_EQ(toolbar->view()->isHidden(), reader);
    }
    defaults.removeObjectForKey(TSScopeViewController::TSReaderViewUserDefaultsKey);
}

// Steps and searches that go round an end show the overlay of the document.
TEST_F(TSTextScopeToolbarTest, LoopedStepsShowTheOverlayOfTheDocument)
{
    ASSERT_NO_FATAL_FAILURE(open("one\ntwo\n", "one\n2\n"));
    TSDocumentViewController *view = shown.scope->documentViewController();
    ASSERT_TRUE(view);
    // The layout's signal is sent by hand in place of a step that goes round an end, so the whole
    // way from the layout to the document's overlay is covered. The expected picture is asked for
    // by the same type number.
    emit shown.layout->interactionOverlayRequested(3);
    EXPECT_EQ(view->interactionOverlayViewController()->imageName(),
              TSLInteractionOverlayViewController::imageNameForOverlayType(3));
}

class TSTextScopeMergeToolbarTest : public TextScopeMergeTest
{
};

TEST_F(TSTextScopeMergeToolbarTest, MergeOffersViewOptionsOnlyAndChooseAllInItsMenus)
{
    // Both sides change the second line and do so differently, which gives the merge a conflict.
    ASSERT_TRUE(openMerge("a\nb\nc\n", "a\nB1\nc\n", "a\nB2\nc\n"));
    TSTextToolbarViewController *toolbar = scope->bottomToolbar().controller();
    ASSERT_TRUE(toolbar);
    TSToolbarView *strip = toolbar->toolbarView();
    // No whitespace button stands here, unlike in a comparison of two files, and the control
    // itself does not exist, as the null check below shows.
    EXPECT_EQ(strip->leftItems(), QList<QWidget *>{layout()->viewOptions().viewOptionsControl()});
    // A merge with a base has its base buttons around the merge control.
    const QList<QWidget *> centre = strip->centerItems();
    ASSERT_EQ(centre.size(), 3);
    EXPECT_EQ(centre.at(1), toolbar->mergeChoiceSegmentedControl());
    // The base buttons are told apart by the names of their actions: A's stands before the merge
    // control and B's after it.
    EXPECT_EQ(qobject_cast<TSToolbarSegmentedControl *>(centre.first())->action(), QByteArray("toggleBaseA"));
    EXPECT_EQ(qobject_cast<TSToolbarSegmentedControl *>(centre.last())->action(), QByteArray("toggleBaseB"));
    EXPECT_FALSE(layout()->fileProcessing().ignoreWhitespaceControl());
    EXPECT_EQ(strip->accessibleName(), QStringLiteral("Merge Options"));
    QMenu *left = toolbar->mergeChoiceLeftDropDownMenu();
    toolbar->menuNeedsUpdate(left);
    EXPECT_EQ(menuTitles(left), (QStringList{"Choose A", "Choose Both (A First)", "-", "Choose All from A"}));
    QMenu *right = toolbar->mergeChoiceRightDropDownMenu();
    toolbar->menuNeedsUpdate(right);
    EXPECT_EQ(menuTitles(right).last(), QStringLiteral("Choose All from B"));
    // Looked up by tag, because the first segment may be a menu button and not the one for A.
    EXPECT_EQ(toolbar->mergeChoiceSegmentedControl()->segmentWithTag(1001)->label(), QStringLiteral("Choose A"));

    QAction whitespace;
    whitespace.setProperty("action", QByteArray("toggleIgnoreWhitespaceAction"));
    // A merge refuses the item altogether, so the command cannot be reached from the menu either.
    EXPECT_FALSE(layout()->validateMenuItem(&whitespace));
    ASSERT_TRUE(layout()->viewOptions().changeStepperViewController());
    EXPECT_TRUE(layout()->viewOptions().changeStepperViewController()->allowsConflictMode());
}

// A segment that steps to the next change of any kind is offered while the
// merge has conflicts and lit while some wait to be resolved.
TEST_F(TSTextScopeMergeToolbarTest, AlternateNextSegmentIsLitWhileConflictsWait)
{
    ASSERT_TRUE(openMerge("a\nb\nc\n", "a\nB1\nc\n", "a\nB2\nc\n"));
    TSToolbarSegmentedControl control;
    // The segment gets no action of its own, so validation has to use the one of the control it
    // belongs to.
    control.setAction("navigateAlternateSelectNextAction");
    auto *segment = new TSToolbarSegmentedControlSegment;
    control.addSegment(segment);
    ASSERT_GT(scope->dataController().conflictCount(), 0);
    EXPECT_TRUE(scope->validateUserInterfaceItem(segment));
    EXPECT_EQ(segment->state(), 1);
    scope->mergeChoices().resolveAllUsingAMenuItemAction();
    // Resolving leaves the conflicts in the count and only lowers the number of unresolved ones,
    // so the segment stays enabled while its light goes out.
    ASSERT_TRUE(spinUntil([&] { return scope->dataController().unresolvedConflictCount().value_or(0) == 0; }));
    EXPECT_TRUE(scope->validateUserInterfaceItem(segment));
    EXPECT_EQ(segment->state(), 0);
}

#include "TSTextScopeToolbarTest.moc"
