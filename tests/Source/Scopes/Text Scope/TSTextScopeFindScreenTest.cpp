#include "TextScopeScreenSupport.h"

#include "TSFindPasteboard.h"
#include "TSMainMenu.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchViewController.h"
#include "VLLayoutManager.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Find in a real comparison window: the bar from the Find command, a string
// typed into its field and Return, the summaries, the dimmed panes and the
// yellow box over the current match as the X server shows them.
class TSTextScopeFindScreenTest : public TextScopeScreenTest
{
protected:
    void TearDown() override
    {
        updateFindPasteboardWithString(QString());
        TextScopeScreenTest::TearDown();
    }
    // Edit > Find as the main menu sends it; the bar once its field has the keyboard.
    static TSTextSearchViewController *findBarAfterFind(TSDocument *document, const ShownComparison &shown)
    {
        QAction findItem;
        findItem.setProperty(TSMainWindowController::ActionPropertyName, QByteArray("performFindPanelAction"));
        TSSetMenuItemTag(&findItem, 1);
        TSMainMenu::validateItem(&findItem);
        if (!findItem.isEnabled())
            return nullptr;
        document->windows().mainWindowController()->performActionSelector("performFindPanelAction", &findItem);
        TSTextSearchViewController *bar = shown.scope->find().searchViewController();
        return spinUntil([&] {
            return shown.scope->find().isSearchViewVisible() && QApplication::focusWidget() == bar->searchField();
        })
            ? bar
            : nullptr;
    }
};

QByteArray linesWithWord(std::initializer_list<int> wordLines)
{
    QByteArray text;
    for (int line = 1; line <= 120; ++line) {
        const bool word = std::find(wordLines.begin(), wordLines.end(), line) != wordLines.end();
        text += (word ? "the quick fox " : "line ") + QByteArray::number(line) + '\n';
    }
    return text;
}

// How many pixels of the image have the find indicator's yellow.
int yellowPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            count += colour.red() > 200 && colour.green() > 190 && colour.blue() < 90;
        }
    }
    return count;
}

// A match below the visible lines comes to the middle of the pane, where it
// is read with the lines around it, not onto its last line.
TEST_F(TSTextScopeFindScreenTest, AMatchOutOfViewIsShownInTheMiddleOfThePane)
{
    updateFindPasteboardWithString(QString());
    TSDocument *document = openComparison(linesWithWord({5, 30}), linesWithWord({5, 90}));
    ASSERT_TRUE(document);
    ShownComparison shown = shownComparison(document);
    ASSERT_TRUE(activeWindowOf(document));
    shown.paneB()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == shown.paneB(); }));
    const QRectF visibleBefore = shown.paneB()->visibleRect();

    TSTextSearchViewController *bar = findBarAfterFind(document, shown);
    ASSERT_TRUE(bar);
    QTest::keyClicks(bar->searchField(), QStringLiteral("quick"));
    ASSERT_TRUE(spinUntil([&] { return bar->primarySummaryString() == QStringLiteral("1st of 2 results in B."); }))
        << bar->primarySummaryString().toStdString();
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return bar->primarySummaryString() == QStringLiteral("2nd of 2 results in B."); }));
    spinFor(200);

    TSTextSearchController &search = shown.scope->dataController().textSearchController();
    const VLRange match = search.resultsControllerB()->arrangedObjects().at(1).value<VLRange>();
    const QRectF matchRect = shown.paneB()->layoutManager()->boundingRectForCharacterRange(match);
    const QRectF visible = shown.paneB()->visibleRect();
    ASSERT_FALSE(visibleBefore.contains(matchRect)) << "the second match starts out of view";
    ASSERT_TRUE(visible.contains(matchRect)) << "match at " << matchRect.top() << "-" << matchRect.bottom()
                                             << ", visible " << visible.top() << "-" << visible.bottom();
    const double place = (matchRect.center().y() - visible.top()) / visible.height();
    EXPECT_GT(place, 0.3) << "the match sits in the middle third of the pane";
    EXPECT_LT(place, 0.7) << "the match sits in the middle third of the pane";
}

TEST_F(TSTextScopeFindScreenTest, TypingInTheBarFindsInTheFocusedPaneAndBoxesTheCurrentMatch)
{
    updateFindPasteboardWithString(QString());
    TSDocument *document = openComparison(linesWithWord({5, 30, 90}), linesWithWord({5, 40, 90, 100}));
    ASSERT_TRUE(document);
    ShownComparison shown = shownComparison(document);
    QWidget *window = activeWindowOf(document);
    ASSERT_TRUE(window);
    spinFor(300);
    const QImage before = screenImageOfWindow(window);

    shown.paneB()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == shown.paneB(); }));
    TSTextSearchViewController *bar = findBarAfterFind(document, shown);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->view()->height(), TSTextSearchViewController::textSearchPaneHeight);

    // The bar searches as the string is typed, ignoring case.
    QTest::keyClicks(bar->searchField(), QStringLiteral("QUICK fox"));
    TSTextSearchController &search = shown.scope->dataController().textSearchController();
    ASSERT_TRUE(spinUntil([&] { return search.resultsControllerB()->arrangedObjects().size() == 4; }));
    EXPECT_EQ(search.resultsControllerA()->arrangedObjects().size(), 3);
    ASSERT_TRUE(spinUntil([&] { return bar->primarySummaryString() == QStringLiteral("1st of 4 results in B."); }));
    EXPECT_EQ(bar->secondarySummaryString(), QStringLiteral("3 more in A."));
    // Return steps to the next match.
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return bar->primarySummaryString() == QStringLiteral("2nd of 4 results in B."); }));
    spinFor(400);

    const QImage after = screenImageOfWindow(window);
    saveScreenshot(window, QStringLiteral("find-in-comparison.png"));
    const QImage paneABefore = imageOfWidget(before, window, shown.paneA());
    const QImage paneAAfter = imageOfWidget(after, window, shown.paneA());
    const QImage paneBAfter = imageOfWidget(after, window, shown.paneB());
    // Pane A is dimmed evenly: its background is darker than before.
    const QPoint blank(paneAAfter.width() - 40, paneAAfter.height() / 2);
    EXPECT_LT(qGray(paneAAfter.pixel(blank)), qGray(paneABefore.pixel(blank)) - 20);
    // Pane B boxes its current match in yellow; pane A has no box.
    EXPECT_GT(yellowPixels(paneBAfter), 100);
    EXPECT_EQ(yellowPixels(paneAAfter), 0);
}

} // namespace
