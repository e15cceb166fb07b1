/*
 * Drives the find commands and Jump to Line of an open comparison window and checks searched
 * source, results, selection, overlays, focus and scrolling. The fixture opens two generated
 * 300-line texts whose matches stand on known lines, so expected counts and indexes can be worked
 * out by hand. Commands go in through the window controller as a tagged menu item, and their
 * effects are read back from the shared search controller, the bar and the panes. Much of this
 * settles in the event loop, so steps wait with spinUntil before the next one relies on them. The
 * shared find string and the wrap-around default outlive a window, so they are reset around the
 * tests.
 */
#include "TextScopeMergeSupport.h"

#include "TSFindPasteboard.h"
#include "TSFluidConnectionsViewController.h"
#include "TSFluidContainerViewController.h"
#include "TSLJumpToLineViewController.h"
#include "TSMainMenu.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchResultsView.h"
#include "TSTextSearchResultsViewController.h"
#include "TSTextSearchViewController.h"
#include "TSUnifiedContainerViewController.h"
#include "VLClipView.h"
#include "VLRangeArrayController.h"
#include "VLScrollView.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Three hundred lines; "needle" stands on lines 10, 150 and 290 of A and on
// 20, 150 and 280 of B, and B changes line 60.
QByteArray needleLines(std::initializer_list<int> needles, bool changed)
{
    QByteArray text;
    for (int line = 1; line <= 300; ++line) {
        const bool needle = std::find(needles.begin(), needles.end(), line) != needles.end();
        text += (needle ? "needle " : changed && line == 60 ? "changed " : "line ") + QByteArray::number(line) + '\n';
    }
    return text;
}

// The tag alone tells the find commands apart: in these tests 1 shows the bar, 2 steps forward, 3
// steps back and 7 searches the selection. The caller owns the item and must keep it alive while
// the command reads it.
std::unique_ptr<QAction> findItem(int tag)
{
    auto item = std::make_unique<QAction>();
    item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray("performFindPanelAction"));
    TSSetMenuItemTag(item.get(), tag);
    return item;
}

// Whether the pane lays the results overlay over its text, and whether the overlay shows its results.
enum class Overlay { None, Dimmed, Results };

// Without an overlay controller the pane is plain. A controller that shows no results counts as
// Dimmed, the state of the pane that is not the searched source.
Overlay overlayOf(TSTextViewController *pane)
{
    TSTextSearchResultsViewController *overlay = pane->searchResults().overlayViewController();
    if (!overlay)
        return Overlay::None;
    return overlay->searchResultsView()->showsSearchResults() ? Overlay::Results : Overlay::Dimmed;
}

class TSTextScopeFindTest : public TextScopeWindowTest
{
protected:
    void SetUp() override
    {
        TextScopeWindowTest::SetUp();
        // Cleared before the comparison opens, so that it cannot pick up a string an earlier test
        // searched for.
        updateFindPasteboardWithString(QString());
        document = openComparison(needleLines({10, 150, 290}, false), needleLines({20, 150, 280}, true));
        // A fatal failure in SetUp keeps the test body from running, so the tests use document and
        // shown.scope without checking them again.
        ASSERT_TRUE(document);
        shown = shownComparison(document);
        ASSERT_TRUE(shown.scope);
        window = documentWindow(document);
        // Activation is only requested here and may arrive later. QApplication::focusWidget()
        // reports a widget of the active window, which is why focusPane polls for it.
        window->activateWindow();
    }
    void TearDown() override
    {
        // Only the looped stepping test sets this default, but it is removed after each test, so a
        // failure halfway through cannot leave wrapping on for the next one.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSWrapAroundUserDefaultsKey);
        updateFindPasteboardWithString(QString());
        TextScopeWindowTest::TearDown();
    }
    TSTextSearchController &search() const { return shown.scope->dataController().textSearchController(); }
    TSTextViewController *paneA() const { return shown.layout->textViewControllerA(); }
    TSTextViewController *paneB() const { return shown.layout->textViewControllerB(); }
    // Sends the find command of the tag as the menu item sends it.
    void find(int tag)
    {
        const auto item = findItem(tag);
        document->windows().mainWindowController()->performActionSelector("performFindPanelAction", item.get());
    }
    bool findItemEnabled(int tag) const
    {
        // As the Edit menu asks: through the look-up for the window in front.
        const auto item = findItem(tag);
        TSMainMenu::validateItem(item.get());
        return item->isEnabled();
    }
    // The default range is a bare caret at index 1 with nothing selected. A failed wait returns
    // from this helper only; the calling test records the failure and carries on.
    void focusPane(TSTextViewController *pane, VLRange selection = {1, 0})
    {
        pane->textView()->setFocus(Qt::OtherFocusReason);
        pane->textView()->setSelectedRange(selection);
        ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == pane->textView(); }));
    }
    // The range of the text on the pane's line, which holds it once.
    static VLRange rangeOnLine(TSTextViewController *pane, const QString &line)
    {
        const qsizetype at = pane->textView()->string().indexOf(u'\n' + line + u'\n');
        return {VLInteger(at + 1), VLInteger(line.size())};
    }

    TSDocument *document = nullptr;
    // Looked up once in SetUp, so paneA() and paneB() are the panes of the starting layout. Tests
    // that switch the layout take their panes from the new container instead.
    ShownComparison shown;
    QWidget *window = nullptr;
};

TEST_F(TSTextScopeFindTest, FindNextWithTheBarHiddenShowsItOnThePaneOfTheCaretAndSelectsTheNextResult)
{
    updateFindPasteboardWithString(QStringLiteral("needle"));
    focusPane(paneB());
    EXPECT_FALSE(shown.scope->find().isSearchViewVisible());
    // A new comparison shows no bar at all, not merely one marked hidden.
    EXPECT_FALSE(shown.scope->find().searchViewController()->view()->isVisible());
    EXPECT_EQ(shown.scope->find().searchViewController()->view()->height(), 0);
    find(2);
    ASSERT_TRUE(spinUntil([&] { return shown.scope->find().isSearchViewVisible(); }));
    // Source 0 is A, 1 is B and 3 is the unified text. The caret was put in B.
    EXPECT_EQ(search().searchSource(), 1u);
    ASSERT_TRUE(spinUntil([&] { return search().resultsControllerB()->selectionIndex() >= 0; }));
    EXPECT_EQ(search().resultsControllerA()->arrangedObjects().size(), 3);
    EXPECT_EQ(search().resultsControllerB()->arrangedObjects().size(), 3);
    // The pane of the source shows its results, the other is dimmed.
    ASSERT_TRUE(spinUntil([&] { return overlayOf(paneB()) == Overlay::Results; }));
    EXPECT_EQ(overlayOf(paneA()), Overlay::Dimmed);
    EXPECT_EQ(paneB()->searchResultsController()->arrangedObjects().size(), 3);
    EXPECT_EQ(shown.scope->find().searchViewController()->searchField()->text(), QStringLiteral("needle"));

    // Escape's command hides the bar, ends the search and takes the overlays away.
    shown.scope->find().hideFindPanelAction();
    // The overlays, results and search string are checked without a wait, so the command has to
    // clear them before it returns. Only the bar's own visibility may change later.
    EXPECT_EQ(overlayOf(paneA()), Overlay::None);
    EXPECT_EQ(overlayOf(paneB()), Overlay::None);
    EXPECT_TRUE(search().resultsControllerB()->arrangedObjects().isEmpty());
    EXPECT_TRUE(search().searchString().isNull());
    ASSERT_TRUE(spinUntil([&] { return !shown.scope->find().isSearchViewVisible(); }));
}

TEST_F(TSTextScopeFindTest, ShowingTheBarTakesTheSourceOfTheFocusedPane)
{
    struct Row
    {
        const char *pane;
        qulonglong source;
    };
    for (const Row &row : {Row{"A", 0}, Row{"B", 1}}) {
        SCOPED_TRACE(row.pane);
        focusPane(QByteArray(row.pane) == "A" ? paneA() : paneB());
        find(1);
        // The second find below must meet a bar that is already visible; with a hidden one the
        // command would take the source of the newly focused pane.
        ASSERT_TRUE(spinUntil([&] { return shown.scope->find().isSearchViewVisible(); }));
        EXPECT_EQ(search().searchSource(), row.source);
        // Shown already: the field takes the keyboard, the source stays.
        focusPane(QByteArray(row.pane) == "A" ? paneB() : paneA());
        find(1);
        EXPECT_EQ(search().searchSource(), row.source);
        EXPECT_EQ(QApplication::focusWidget(), shown.scope->find().searchViewController()->searchField());
        // Hidden again so that the next row also starts by opening the bar.
        shown.scope->find().hideFindPanelAction();
        ASSERT_TRUE(spinUntil([&] { return !shown.scope->find().isSearchViewVisible(); }));
    }
}

TEST_F(TSTextScopeFindTest, UseSelectionForFindSearchesTheSelectionWithoutShowingTheBar)
{
    const VLRange selected = rangeOnLine(paneA(), QStringLiteral("needle 150"));
    focusPane(paneA(), {selected.location, 6});
    // Starts from the other side, so that the 0 expected below proves the command moved the source
    // to A.
    search().setSearchSource(1);
    EXPECT_TRUE(findItemEnabled(7));
    find(7);
    ASSERT_TRUE(spinUntil([&] { return search().searchString() == QStringLiteral("needle"); }));
    EXPECT_EQ(search().searchSource(), 0u);
    // The selection itself is the current result, shown in its pane.
    const QVariantList results = search().resultsControllerA()->arrangedObjects();
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(search().resultsControllerA()->selectionIndex(), 1);
    ASSERT_TRUE(spinUntil([&] { return overlayOf(paneA()) == Overlay::Results; }));
    EXPECT_FALSE(shown.scope->find().isSearchViewVisible());
    // Gives a bar that opens with a delay time to appear before its absence is checked again.
    spinFor(400);
    EXPECT_FALSE(shown.scope->find().isSearchViewVisible());

    // With the bar open, the field shows the new string.
    find(1);
    ASSERT_TRUE(spinUntil([&] { return shown.scope->find().isSearchViewVisible(); }));
    const VLRange line = rangeOnLine(paneA(), QStringLiteral("line 42"));
    focusPane(paneA(), line);
    find(7);
    EXPECT_EQ(shown.scope->find().searchViewController()->searchField()->text(), QStringLiteral("line 42"));
}

TEST_F(TSTextScopeFindTest, FindItemsByTagAndFocus)
{
    focusPane(paneA());
    for (int tag : {1, 2, 3})
        EXPECT_TRUE(findItemEnabled(tag)) << tag;
    // Without selected text, and for the tags no command has.
    for (int tag : {4, 5, 6, 7})
        EXPECT_FALSE(findItemEnabled(tag)) << tag;
    // find() skips the enabled check, so these tags reach the command although their menu items
    // are disabled; it must then do nothing.
    for (int tag : {4, 5, 6}) {
        find(tag);
        EXPECT_FALSE(shown.scope->find().isSearchViewVisible()) << tag;
        EXPECT_TRUE(search().initiatedSearchString().isNull()) << tag;
    }
    // The keyboard outside the panes: the selection of no text is searched and the source stays.
    search().setSearchSource(1);
    // A had the keyboard last and the source was just set to 1. A command that fell back on the
    // last focused pane would turn it to 0.
    shown.scope->view()->setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == shown.scope->view(); }));
    find(7);
    EXPECT_EQ(search().searchSource(), 1u);
    EXPECT_TRUE(search().initiatedSearchString().isNull());
}

TEST_F(TSTextScopeFindTest, AWindowBecomingActiveSearchesTheSharedFindStringWithoutMovingTheCurrentResult)
{
    updateFindPasteboardWithString(QStringLiteral("needle"));
    focusPane(paneA());
    find(1);
    ASSERT_TRUE(spinUntil([&] { return shown.scope->find().isSearchViewVisible(); }));
    ASSERT_TRUE(spinUntil([&] { return search().resultsControllerA()->arrangedObjects().size() == 3; }));
    // The last result is chosen by hand, so a search that started over and selected by the caret
    // at the top would be noticed.
    search().resultsControllerA()->setSelectionIndex(2);
    // Delivers the event directly instead of switching windows. It says that activation changed
    // but not in which direction, so the window has to be really active before this is called.
    const auto activate = [&] {
        QEvent change(QEvent::ActivationChange);
        QApplication::sendEvent(shown.scope->view(), &change);
    };
    ASSERT_TRUE(spinUntil([&] { return shown.scope->view()->isActiveWindow(); }));
    activate();
    // The index already is 2, so waiting for it would prove nothing; a fixed pause lets a late
    // search do its harm first.
    spinFor(200);
    EXPECT_EQ(search().resultsControllerA()->selectionIndex(), 2);

    // Another window searched another string meanwhile.
    updateFindPasteboardWithString(QStringLiteral("changed"));
    activate();
    EXPECT_EQ(shown.scope->find().searchViewController()->searchField()->text(), QStringLiteral("changed"));
    ASSERT_TRUE(spinUntil([&] { return search().searchString() == QStringLiteral("changed"); }));
    EXPECT_EQ(search().resultsControllerB()->arrangedObjects().size(), 1);
}

TEST_F(TSTextScopeFindTest, SteppingRoundTheEndAsksForTheLoopedOverlay)
{
    PLUserDefaults::standardUserDefaults().setObject(true, TSWrapAroundUserDefaultsKey);
    updateFindPasteboardWithString(QStringLiteral("needle"));
    focusPane(paneA());
    find(1);
    ASSERT_TRUE(spinUntil([&] { return shown.scope->find().isSearchViewVisible(); }));
    ASSERT_TRUE(spinUntil([&] { return search().resultsControllerA()->arrangedObjects().size() == 3; }));
    QSignalSpy overlays(shown.layout, &TSTextABViewController::interactionOverlayRequested);
    // One command, the index in A it should select, and the types of the overlay requests it
    // should cause, in order.
    struct Step
    {
        int tag;
        qsizetype selected;
        QList<int> overlays;
    };
    // From the last result round to the first: the text moves from line 290 to line 10
    // (once the bar has slid in and the panes have their new height).
    spinFor(300);
    search().resultsControllerA()->setSelectionIndex(2);
    spinFor(100);
    // Drops requests made while the test set itself up, so that each step is compared with its own
    // signals only.
    overlays.clear();
    // With three results, stepping forward from index 2 wraps to 0 and stepping back from 0 wraps
    // to 2. The second step relies on where the first one ended.
    for (const Step &step : {Step{2, 0, {1}}, Step{3, 2, {3}}}) {
        SCOPED_TRACE(step.tag);
        find(step.tag);
        ASSERT_TRUE(spinUntil([&] { return search().resultsControllerA()->selectionIndex() == step.selected; }));
        // The request may follow the change of selection, so it gets a moment to arrive.
        spinFor(50);
        QList<int> types;
        for (const QList<QVariant> &signal : overlays)
            types << signal.at(0).toInt();
        // Comparing whole lists also fails on a second or missing request, not just on a wrong
        // type.
        EXPECT_EQ(types, step.overlays);
        overlays.clear();
    }
}

TEST_F(TSTextScopeFindTest, TheUnifiedLayoutSearchesTheUnifiedText)
{
    updateFindPasteboardWithString(QStringLiteral("needle"));
    shown.scope->layoutSwitch().showDetailViewControllerForTag(2);
    auto *unified = qobject_cast<TSUnifiedContainerViewController *>(shown.scope->detailViewController());
    ASSERT_TRUE(unified);
    EXPECT_EQ(search().searchSource(), 3u);
    TSTextViewController *pane = unified->textViewControllers().constFirst();
    ASSERT_TRUE(spinUntil([&] { return !pane->textView()->string().isEmpty(); }));
    focusPane(pane);
    find(1);
    ASSERT_TRUE(spinUntil([&] { return search().resultsControllerUnified()->arrangedObjects().size() >= 5; }));
    EXPECT_EQ(search().searchSource(), 3u);
    EXPECT_TRUE(spinUntil([&] { return overlayOf(pane) == Overlay::Results; }));
    // Back in Blocks, the sides are searched again.
    shown.scope->find().hideFindPanelAction();
    shown.scope->layoutSwitch().showDetailViewControllerForTag(0);
    EXPECT_EQ(search().searchSource(), 0u);
}

TEST_F(TSTextScopeFindTest, TheFluidStripBetweenThePanesIsDimmedWhileThePanesShowResults)
{
    updateFindPasteboardWithString(QStringLiteral("needle"));
    shown.scope->layoutSwitch().showDetailViewControllerForTag(1);
    auto *fluid = qobject_cast<TSFluidContainerViewController *>(shown.scope->detailViewController());
    ASSERT_TRUE(fluid);
    const QPointer<QWidget> stripDimming = fluid->connectionsViewController()->searchResultsView();
    ASSERT_TRUE(stripDimming);
    TSTextViewController *pane = fluid->textViewControllerB();
    ASSERT_TRUE(spinUntil([&] { return !pane->textView()->string().isEmpty(); }));
    // isHidden() reports the widget's own hidden state, whereas isVisible() would also depend on
    // its parents being shown.
    EXPECT_TRUE(stripDimming->isHidden());
    focusPane(pane);
    find(2);
    ASSERT_TRUE(spinUntil([&] { return overlayOf(pane) == Overlay::Results; }));
    EXPECT_FALSE(stripDimming->isHidden());
    shown.scope->find().hideFindPanelAction();
    EXPECT_TRUE(stripDimming->isHidden());
    shown.scope->layoutSwitch().showDetailViewControllerForTag(0);
}

TEST_F(TSTextScopeFindTest, JumpToLineOffersTheTextsOfTheLayoutAndScrollsThePaneOfTheDestination)
{
    struct Mode
    {
        qint64 layoutIndex;
        TSLJumpToLinePickerMode pickerMode;
    };
    // Indexes 0 to 2 share one picker mode, 3 and 4 another, and 5 has its own. The rows -1 and 6
    // check that an index outside that range falls back to mode 2.
    for (const Mode &row :
         {Mode{0, 2}, Mode{1, 2}, Mode{2, 2}, Mode{3, 3}, Mode{4, 3}, Mode{5, 4}, Mode{-1, 2}, Mode{6, 2}})
        EXPECT_EQ(TSTextScopeFind::jumpToLinePickerModeForLayoutIndex(row.layoutIndex), row.pickerMode)
            << row.layoutIndex;

    // The scroll offset and the line tops below are subtracted from each other, so both must be in
    // the coordinates of the pane's content.
    const auto topOf = [](TSTextViewController *pane) { return pane->scrollView()->contentView()->boundsOrigin().y(); };
    const auto lineTop = [](TSTextViewController *pane, const QString &line) {
        const VLRange range = rangeOnLine(pane, line);
        return pane->textView()->layoutManager()->lineFragmentRectForCharacterIndex(range.location).top();
    };
    shown.scope->find().jumpToLineAction();
    EXPECT_EQ(shown.scope->find().jumpToLineViewController()->pickerMode(), 2);
    // The merged text is not shown here: nothing moves.
    const double before = topOf(paneB());
    // Destinations are numbered differently from search sources: here 1 is A, 2 the merged text
    // and 3 B.
    shown.scope->find().jumpToLineViewControllerEndedWithLine(250, 2);
    EXPECT_EQ(topOf(paneB()), before);
    shown.scope->find().jumpToLineViewControllerEndedWithLine(250, 3);
    // The line should come to rest a quarter of the way down the pane. In a pane 400 high its top
    // may lie 80 to 120 below the visible top.
    EXPECT_NEAR(lineTop(paneB(), QStringLiteral("line 250")) - topOf(paneB()), 0.25 * paneB()->view()->height(), 20);
    EXPECT_EQ(QApplication::focusWidget(), paneB()->textView());
    // Past the end: the last line.
    shown.scope->find().jumpToLineViewControllerEndedWithLine(9999, 1);
    EXPECT_GT(topOf(paneA()), lineTop(paneA(), QStringLiteral("line 250")));
    EXPECT_EQ(QApplication::focusWidget(), paneA()->textView());
}

} // namespace
