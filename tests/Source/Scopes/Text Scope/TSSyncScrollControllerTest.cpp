/*
 * Checks how a scroll in one text pane moves the other through a shared controller. In the fixture
 * a pane reports its scroll to the controller, which scrolls the other pane to the same y; that
 * pane's own report then has to stop, so one scroll makes two reports. The cases vary what starts
 * the scroll (a pane, a key press or the controller itself) and which switches are off. The last
 * two tests use the base controller alone, for its selection lock and for the reaction it leaves
 * to subclasses.
 */
#include "TSBlocksSyncScrollController.h"
#include "TSTextSyncClipView.h"
#include "TSTextSyncScrollView.h"
#include "VLTextView.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Counts the scroll reports that reach the controller: a feedback loop shows
// up as more than one report per pane.
class CountingBlocksController : public TSBlocksSyncScrollController
{
public:
    void scrollViewDidScrollToPoint(VLScrollView *scrollView, QPointF point) override
    {
        // Counts before calling the base, because the base may scroll the other pane and so enter
        // this method again before it returns.
        ++reports;
        TSBlocksSyncScrollController::scrollViewDidScrollToPoint(scrollView, point);
    }
    int reports = 0;
};

QString lines(int count)
{
    QString text;
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    return text;
}

// Two 400 x 300 panes A and B showing texts of 400 lines, both following each other.
class BlocksSyncScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (TSTextSyncScrollView *pane : {&paneA, &paneB}) {
            pane->resize(400, 300);
            auto *text = new VLTextView(QSizeF(400, 300));
            text->setString(lines(400));
            pane->setDocumentView(text);
            // The text is fitted only after its string is set, so that the document takes the
            // height of its 400 lines and there is room to scroll.
            text->sizeToFit();
            pane->show();
        }
        controller.setScrollViewA(&paneA);
        controller.setScrollViewB(&paneB);
        controller.setSyncScrollingEnabled(true);
    }
    static double y(const VLScrollView &pane) { return pane.contentView()->boundsOrigin().y(); }
    static VLTextView *textView(const VLScrollView &pane) { return qobject_cast<VLTextView *>(pane.documentView()); }

    TSTextSyncScrollView paneA;
    TSTextSyncScrollView paneB;
    CountingBlocksController controller;
};

TEST_F(BlocksSyncScrollTest, PaneBFollowsPaneAToTheSameYAndBackWithoutALoop)
{
    // A scroll to 480 in a pane 300 high needs a document of at least 780; a shorter one could not
    // show that both panes land on the exact y.
    ASSERT_GT(paneA.contentView()->documentSize().height(), 1000);

    paneA.scrollToNewPoint(QPointF(0, 120));
    EXPECT_EQ(y(paneA), 120);
    EXPECT_EQ(y(paneB), 120);
    // A's report moved B; B's report stopped at A's lowered flag.
    EXPECT_EQ(controller.reports, 2);
    EXPECT_TRUE(controller.isSyncScrollingEnabledA());
    EXPECT_TRUE(controller.isSyncScrollingEnabledB());

    controller.reports = 0;
    paneB.scrollToNewPoint(QPointF(0, 480));
    EXPECT_EQ(y(paneB), 480);
    EXPECT_EQ(y(paneA), 480);
    EXPECT_EQ(controller.reports, 2);
}

TEST_F(BlocksSyncScrollTest, ASideFollowsOnlyWhileItsOwnFlagIsOn)
{
    // A flag tells whether its own side follows, not whether it leads. With A on and B off, A's
    // scroll to 200 leaves B at 0, and the joint getter reads false because one side is off.
    controller.setSyncScrollingEnabledA(true);
    controller.setSyncScrollingEnabledB(false);
    EXPECT_FALSE(controller.isSyncScrollingEnabled());

    paneA.scrollToNewPoint(QPointF(0, 200));
    EXPECT_EQ(y(paneB), 0);
    // B's own flag being off does not stop A from following B.
    paneB.scrollToNewPoint(QPointF(0, 90));
    EXPECT_EQ(y(paneA), 90);
}

TEST_F(BlocksSyncScrollTest, NoPaneMovesWhileScrollingIsOff)
{
    controller.setScrollingEnabled(false);
    paneA.scrollToNewPoint(QPointF(0, 200));
    paneB.contentView()->scrollToPoint(QPointF(0, 50));
    EXPECT_EQ(y(paneA), 0);
    EXPECT_EQ(y(paneB), 0);

    controller.setScrollingEnabled(true);
    paneA.scrollToNewPoint(QPointF(0, 200));
    EXPECT_EQ(y(paneB), 200);
}

TEST_F(BlocksSyncScrollTest, ProgrammaticScrollMovesTheOtherSideAndKeepsTheFlags)
{
    controller.scroll(QStringLiteral("B"), QPointF(0, 300));
    EXPECT_EQ(y(paneB), 300);
    EXPECT_EQ(y(paneA), 300);
    EXPECT_TRUE(controller.isSyncScrollingEnabled());

    const double inf = std::numeric_limits<double>::infinity();
    // A point with one unusable coordinate is refused whole: the second call has a finite y of 10,
    // yet both panes stay at 300.
    controller.scroll(QStringLiteral("A"), QPointF(0, inf));
    controller.scroll(QStringLiteral("A"), QPointF(std::nan(""), 10));
    EXPECT_EQ(y(paneA), 300);
    EXPECT_EQ(y(paneB), 300);
}

TEST_F(BlocksSyncScrollTest, TargetTextGrowsToTheSourcePaneHeight)
{
    // The sync raises the minimum height from 10 to pane A's 300, while the minimum width of 12
    // stays as it was.
    textView(paneB)->setMinSize(QSizeF(12, 10));
    paneA.scrollToNewPoint(QPointF(0, 40));
    EXPECT_EQ(textView(paneB)->minSize(), QSizeF(12, paneA.height()));
}

TEST_F(BlocksSyncScrollTest, DetachedScrollViewNoLongerReports)
{
    TSTextSyncScrollView replacement;
    controller.setScrollViewB(&replacement);
    EXPECT_EQ(paneB.syncScrollController(), nullptr);
    EXPECT_EQ(replacement.syncScrollController(), &controller);

    // Zero reports shows that B was cut off from the controller, not merely that A failed to
    // follow.
    paneB.scrollToNewPoint(QPointF(0, 100));
    EXPECT_EQ(y(paneA), 0);
    EXPECT_EQ(controller.reports, 0);
}

// Scrolls pane A by a page when it gets a key, as a text view does for Ctrl+Down.
class KeyScroller : public QWidget
{
public:
    explicit KeyScroller(VLScrollView *pane)
        : m_pane(pane)
    {
    }

protected:
    // The scroll has to happen while the key event is being delivered, since the key decides
    // whether the selection follows.
    void keyPressEvent(QKeyEvent *) override { m_pane->scrollDeltaX(0, 100); }

private:
    VLScrollView *m_pane;
};

TEST_F(BlocksSyncScrollTest, SelectionFollowsScrollExceptForControlArrowKeys)
{
    QStringList follow;
    QObject::connect(&controller, &TSSyncScrollController::selectionShouldFollowScroll,
                     [&follow](const QString &comparisonIndex) { follow.append(comparisonIndex); });
    KeyScroller keys(&paneA);

    QKeyEvent controlDown(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(&keys, &controlDown);
    EXPECT_EQ(y(paneB), 100);
    EXPECT_EQ(follow.count(), 0);

    QCoreApplication::processEvents();
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&keys, &pageDown);
    EXPECT_EQ(y(paneB), 200);
    // B moved from 100 to 200, yet the signal comes once and names A, the side that led.
    ASSERT_EQ(follow.count(), 1);
    EXPECT_EQ(follow.at(0), QStringLiteral("A"));

    controller.setSelectsWhileScrolling(false);
    paneA.scrollToNewPoint(QPointF(0, 20));
    EXPECT_EQ(follow.count(), 1);
}

TEST(SyncScrollControllerTest, OneSideAtATimeHoldsTheSelectWhileScrollingLock)
{
    TSSyncScrollController controller;
    EXPECT_FALSE(controller.canSelectWhileScrollingForComparisonIndex(QStringLiteral("A")));
    EXPECT_TRUE(controller.trySettingSelectWhileScrollingLockKey(QStringLiteral("A")));
    EXPECT_FALSE(controller.trySettingSelectWhileScrollingLockKey(QStringLiteral("B")));
    EXPECT_TRUE(controller.canSelectWhileScrollingForComparisonIndex(QStringLiteral("A")));
    EXPECT_FALSE(controller.canSelectWhileScrollingForComparisonIndex(QStringLiteral("B")));
    // Only the holder can release the lock: B's attempt fails and leaves it with A, whose own
    // release then empties the key and lets B take it.
    EXPECT_FALSE(controller.tryRemovingSelectWhileScrollingLockKey(QStringLiteral("B")));
    EXPECT_TRUE(controller.tryRemovingSelectWhileScrollingLockKey(QStringLiteral("A")));
    EXPECT_TRUE(controller.selectWhileScrollingLockKey().isNull());
    EXPECT_TRUE(controller.trySettingSelectWhileScrollingLockKey(QStringLiteral("B")));
}

TEST(SyncScrollControllerTest, TheBaseClassLeavesTheReactionToALayout)
{
    TSSyncScrollController controller;
    TSTextSyncScrollView pane;
    EXPECT_THROW(controller.scrollViewDidScrollToPoint(&pane, QPointF()), std::logic_error);
}

} // namespace
