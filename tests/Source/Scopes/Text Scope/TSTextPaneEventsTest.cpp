/*
 * Exercises what a pane does with keys, clicks and context menus, and which commands the main menu
 * enables. The first tests need no window: they check the selection rule and the menu titles from
 * tables. The others share a fixture that opens a comparison with two changes, sends events to the
 * panes and reads the result from the change selection, the pair's merge choice and the pane's
 * text. The panes' strings carry a padding line break at each end, which the expected texts
 * include.
 */
#include "TextScopeScreenSupport.h"

#include "TSLTextEditorHelper.h"
#include "TSMainWindowController.h"
#include "TSText2UpTextViewController.h"
#include "TSTextPaneChoiceMenu.h"
#include "TSTextView.h"
#include "VLComparisonIndex.h"
#include "VLLineNumbersView.h"
#include "VLTextStorage.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Flattens a menu into strings for comparison: a separator becomes "|" and a disabled item gets "
// (off)", so one list checks titles, order and enabled state together.
QStringList titles(const QList<QAction *> &items)
{
    QStringList list;
    for (const QAction *item : items)
        list << (item->isSeparator() ? QStringLiteral("|") : item->text() + (item->isEnabled() ? "" : " (off)"));
    return list;
}

// Built anew for each call from the pane's present state, so a change made by setIs3UpScope shows
// in the next menu.
TSTextPaneChoiceMenu choiceMenu(const TSTextViewController *pane)
{
    return TSTextPaneChoiceMenu(pane->comparisonIndex(), pane->is3UpScope(), pane->textView());
}

TEST(TSTextPaneSelectionRuleTest, ThePaddingIsNeverSelected)
{
    struct Row
    {
        const char *name;
        VLRange proposed;
        VLInteger length;
        VLRange expected;
    };
    // Ranges are location and length; the first and last characters are padding. Selecting all of
    // 10 characters, {0, 10}, loses one at each end and becomes {1, 8}. A caret at 10 goes back to
    // 9, just before the last break. Texts of length 0 and 1 have no room between the paddings, so
    // the caret stays at 0.
    const Row rows[] = {
        {"EmptyTextKeepsTheProposal", {0, 0}, 0, {0, 0}},
        {"CaretAtTheStartMovesPastThePadding", {0, 0}, 10, {1, 0}},
        {"SelectionFromTheStartLosesThePadding", {0, 4}, 10, {1, 3}},
        {"CaretAtTheVeryEndMovesOneBack", {10, 0}, 10, {9, 0}},
        {"SelectionToTheEndStopsBeforeTheLastCharacter", {3, 7}, 10, {3, 6}},
        {"SelectAllKeepsBothEndsOut", {0, 10}, 10, {1, 8}},
        {"InsideStays", {3, 4}, 10, {3, 4}},
        {"OneCharacterTextKeepsTheCaretAtItsStart", {0, 1}, 1, {0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSTextViewController::selectionRangeForProposedRange(row.proposed, row.length), row.expected);
    }
}

// Without a change under the pointer the choices are there but off; the
// base comparisons and the editor stay usable.
TEST(TSTextPaneChoiceMenuTest, ThePanesSideAndTheMergeDecideTheItems)
{
    const QString editor = TSLTextEditorHelper::shared().nameOfPreferredApp();
    ASSERT_FALSE(editor.isEmpty()) << "the desktop's default application is always there";
    struct Row
    {
        const char *name;
        QString side;
        bool merge;
        QStringList titles;
    };
    // The merged pane has no item for editing, while side B of a merge has one and shows only its
    // own side's choices. An empty side stands for the unified pane, which offers no choices when
    // there is no change.
    const Row rows[] = {
        {"TheMergedPaneOffersEveryChoiceAndBothBases",
         VLComparisonIndexMergedKey,
         true,
         {"Choose A (off)", "Choose B (off)", "Choose Both (A First) (off)", "Choose Both (B First) (off)", "|",
          "Show Base to A Comparison", "Show Base to B Comparison", "|"}},
        {"SideBOfAMergeOffersItsOwnBase",
         VLComparisonIndexBKey,
         true,
         {"Choose B (off)", "Choose Both (B First) (off)", "|", "Show Base to B Comparison", "Edit in " + editor, "|"}},
        {"TheUnifiedPaneOffersToEditEitherSide", QString(), false, {"Edit A in " + editor, "Edit B in " + editor, "|"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QObject owner;
        // The null text view and null marker stand for a menu opened without a pane or a change,
        // which must still produce the full list.
        EXPECT_EQ(titles(TSTextPaneChoiceMenu(row.side, row.merge, nullptr).itemsForLayoutMarker(nullptr, &owner)),
                  row.titles);
    }
}

// A two-file comparison with two changes: line 2 changed, line 4 deleted.
class TSTextPaneEventsTest : public TextScopeWindowTest
{
protected:
    void SetUp() override
    {
        TextScopeWindowTest::SetUp();
        document = openComparison("one\ntwo\nthree\nfour\nfive\n", "one\nTWO\nthree\nfive\n");
        ASSERT_TRUE(document);
        shown = shownComparison(document);
        // The tests address the changes by index 0 and 1, so a different count has to stop them
        // here.
        ASSERT_EQ(changes().arrangedObjects().size(), 2);
    }
    TSArrayController &changes() const { return shown.scope->dataController().changeSelectionController(); }
    TSTextLayoutMarkerPair::Pointer change(qsizetype index) const
    {
        return changes().arrangedObjects().at(index).value<TSTextLayoutMarkerPair::Pointer>();
    }
    // sendEvent returns only after the event was handled, so the effect on text and choice can be
    // checked on the next line.
    void press(VLTextView *pane, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(pane, &event);
    }
    // A point inside the change's first line in the pane's document coordinates.
    QPointF pointInChange(TSText2UpTextViewController *pane, const TSTextLayoutMarker::Pointer &marker) const
    {
        // Each change covers one line in A, so the centre of its fragments falls on that line.
        return pane->lineFragmentRectUnionForLayoutMarker(marker).center();
    }
    TSDocument *document = nullptr;
    ShownComparison shown;
};

TEST_F(TSTextPaneEventsTest, MetaChordsChooseAndStepAndTheViewNeverSeesThem)
{
    VLTextView *paneB = shown.paneB();
    paneB->setFocus();
    // Starts from the first change, so that J has a next one to step to and K can come back.
    changes().setSelectionIndex(0);
    const QString textB = paneB->string();
    press(paneB, Qt::Key_J, Qt::MetaModifier);
    EXPECT_TRUE(spinUntil([&] { return changes().selectionIndex() == 1; }));
    EXPECT_EQ(paneB->string(), textB) << "the key reached the text";
    press(paneB, Qt::Key_K, Qt::MetaModifier);
    EXPECT_TRUE(spinUntil([&] { return changes().selectionIndex() == 0; }));
    // H picks A for the selected change: "TWO" in pane B becomes "two", while the deleted "four"
    // stays out because the second change is untouched.
    press(paneB, Qt::Key_H, Qt::MetaModifier);
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA);
    EXPECT_EQ(paneB->string(), QStringLiteral("\none\ntwo\nthree\nfive\n\n"));
    // Shift with L keeps both pieces, B first, and replaces the choice of A made just before.
    press(paneB, Qt::Key_L, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceBThenA);
    // Up and down are taken and do nothing; other keys go on to the view.
    const VLRange caret = paneB->selectedRange();
    press(paneB, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(paneB->selectedRange(), caret);
    auto *pane = static_cast<TSText2UpTextViewController *>(shown.layout->textViewControllerB());
    // Handed to the pane directly, because its return value tells whether the key was taken; false
    // leaves it to the view.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_X, Qt::MetaModifier, QStringLiteral("x"));
    EXPECT_FALSE(pane->textViewKeyDown(static_cast<TSTextView *>(paneB), &other));
}

TEST_F(TSTextPaneEventsTest, TabInAReadOnlyPaneMovesTheFocus)
{
    VLTextView *paneA = shown.paneA();
    paneA->setFocus();
    ASSERT_TRUE(spinUntil([&] { return paneA->hasFocus(); }));
    const QString text = paneA->string();
    // The event carries the tab character, so a pane that did insert it would show a changed text.
    press(paneA, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(paneA->string(), text);
    EXPECT_FALSE(paneA->hasFocus());
}

// The gutter takes no keyboard itself: a press on it hands the keyboard to
// its pane, wherever it was (another pane, the changeset window's list).
TEST_F(TSTextPaneEventsTest, APressOnThePanesLineNumbersGivesItsTextTheKeyboard)
{
    VLTextView *paneA = shown.paneA();
    VLTextView *paneB = shown.paneB();
    // Pane A gets the keyboard first; that way the focus found in pane B at the end comes from the
    // click and was not there already.
    paneA->setFocus();
    ASSERT_TRUE(spinUntil([&] { return paneA->hasFocus(); }));
    VLLineNumbersView *gutterB = shown.layout->textViewControllerB()->lineNumbersView();
    ASSERT_NE(gutterB, nullptr);
    QTest::mouseClick(gutterB, Qt::LeftButton, Qt::NoModifier, QPoint(gutterB->width() / 2, gutterB->height() - 4));
    EXPECT_TRUE(spinUntil([&] { return paneB->hasFocus(); }));
}

TEST_F(TSTextPaneEventsTest, ContextMenusOfferTheSidesChoicesForTheChangeUnderThePointer)
{
    TSText2UpTextViewController *paneA = shown.layout->textViewControllerA();
    TSText2UpTextViewController *paneB = shown.layout->textViewControllerB();
    QObject owner;
    const QString edit = QStringLiteral("Edit in ") + TSLTextEditorHelper::shared().nameOfPreferredApp();
    ASSERT_NE(edit, QStringLiteral("Edit in ")) << "the desktop's default application is always there";
    EXPECT_EQ(titles(choiceMenu(paneA).itemsForLayoutMarker(change(0)->markerA(), &owner)),
              QStringList({"Copy A to B", "Keep Both (A then B)", edit, "|"}));
    EXPECT_EQ(titles(choiceMenu(paneB).itemsForLayoutMarker(change(0)->markerB(), &owner)),
              QStringList({"Copy B to A", "Keep Both (B then A)", edit, "|"}));
    // No marker means no change under the pointer: the choices stay in place but are off, and
    // editing still works.
    EXPECT_EQ(titles(choiceMenu(paneB).itemsForLayoutMarker(nullptr, &owner)),
              QStringList({"Copy B to A (off)", "Keep Both (B then A) (off)", edit, "|"}));
    // A merge words them as choices and offers the side's base comparison.
    paneA->setIs3UpScope(true);
    EXPECT_EQ(titles(choiceMenu(paneA).itemsForLayoutMarker(change(0)->markerA(), &owner)),
              QStringList({"Choose A", "Choose Both (A First)", "|", "Show Base to A Comparison", edit, "|"}));
    // Back to a two-file pane, as the right-click below expects the wording "Copy A to B".
    paneA->setIs3UpScope(false);

    // Right-clicking the second change selects it, and its first item copies it across.
    changes().setSelectionIndex(0);
    // The selection starts on the other change, so index 1 afterwards can only come from the
    // right-click.
    auto *view = qobject_cast<TSTextView *>(paneA->textView());
    // From document to view coordinates, as the event expects.
    const QPointF point = pointInChange(paneA, change(1)->markerA()) - view->visibleRect().topLeft();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point.toPoint(), view->mapToGlobal(point.toPoint()));
    QMenu proposed;
    // Asking the pane for the menu directly, without showing it, lets the test read the items and
    // trigger one by hand.
    QMenu *menu = paneA->textViewMenuForProposedMenu(view, &proposed, &event);
    EXPECT_EQ(changes().selectionIndex(), 1);
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Copy A to B"));
    menu->actions().first()->trigger();
    EXPECT_EQ(change(1)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA);
    // The second change had "four" only in A, so copying A to B brings that line back between
    // "three" and "five"; the first change keeps "TWO".
    EXPECT_EQ(shown.paneB()->string(), QStringLiteral("\none\nTWO\nthree\nfour\nfive\n\n"));
}

TEST_F(TSTextPaneEventsTest, TheMainMenusCommandsAreEnabledByWhatTheyCanActOn)
{
    // Makes a menu item that names its command in a property, which is what validation goes by.
    // The title starts as "?", so the "Next Change" found later must have been set during
    // validation.
    auto item = [](const char *action) {
        auto *menuItem = new QAction(QStringLiteral("?"));
        menuItem->setProperty(TSMainWindowController::ActionPropertyName, QByteArray(action));
        return std::unique_ptr<QAction>(menuItem);
    };
    TSTextScopeViewController *scope = shown.scope;
    const auto next = item("navigateSelectNextAction");
    EXPECT_TRUE(scope->validateUserInterfaceItem(next.get()));
    EXPECT_EQ(next->text(), QStringLiteral("Next Change"));
    const auto chooseA = item("chooseAMenuItemAction");
    const auto reset = item("chooseNoneMenuItemAction");
    // -1 clears the selection.
    changes().setSelectionIndex(-1);
    EXPECT_FALSE(scope->validateUserInterfaceItem(chooseA.get())) << "nothing selected";
    changes().setSelectionIndex(0);
    // The test's files are the user's own, though they lie in the temporary folder: a choice may write to them.
    EXPECT_TRUE(scope->validateUserInterfaceItem(chooseA.get()));
    EXPECT_FALSE(scope->validateUserInterfaceItem(reset.get())) << "nothing chosen yet";
    // Makes the choice for the first change, which gives the reset command something to take back.
    scope->mergeChoices().chooseAMenuItemAction();
    EXPECT_TRUE(scope->validateUserInterfaceItem(reset.get()));
    // Both A then B needs a change with lines on both sides; change 2 is a deletion.
    changes().setSelectionIndex(1);
    EXPECT_FALSE(scope->validateUserInterfaceItem(item("chooseBothAFirstMenuItemAction").get()));
    EXPECT_FALSE(scope->validateUserInterfaceItem(item("clearAllConflictsMenuItemAction").get()));
    EXPECT_FALSE(scope->validateUserInterfaceItem(item("resolveAllUsingAMenuItemAction").get())) << "a merge's command";
}

} // namespace
