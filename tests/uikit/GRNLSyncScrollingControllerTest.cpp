/*
 * Tests how GRNLSyncScrollingController keeps a group of scroll views at a shared position, and
 * what GRNLScrollView itself answers for its offset, hidden scroller and context menu. In the
 * fixture, a move made with setContentOffset is reported to ForwardingDelegate, which hands it to
 * the controller; the controller moves the other views, whose own reports return through the same
 * delegate while disableForwarding() is true. The directions a view shares are bits in its mask: 1
 * is horizontal, 2 vertical, 3 both. Setting a mask to 0 for a moment lets a test place one view
 * without moving the rest.
 */
#include "GRNLSyncScrollingController.h"
#include "GRNLClipView.h"
#include "GRNLScrollView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Hands every report to the controller, counting them.
class ForwardingDelegate : public GRNLScrollViewDelegate
{
public:
    explicit ForwardingDelegate(GRNLSyncScrollingController &controller)
        : m_controller(controller)
    {
    }
    void scrollViewDidScroll(GRNLScrollView *scrollView) override
    {
        ++reports;
        // Read before the report is handed on: true means the controller is still inside an outer
        // call, moving this view itself.
        if (m_controller.disableForwarding())
            ++reportsWhileForwarding;
        m_controller.scrollViewDidScroll(scrollView);
    }
    int reports = 0;
    int reportsWhileForwarding = 0;

private:
    GRNLSyncScrollingController &m_controller;
};

class MenuDelegate : public GRNLScrollViewDelegate
{
public:
    std::optional<QMenu *> menuForEvent(QContextMenuEvent *) override { return answer; }
    // Has three states: no value leaves the question unanswered, a null pointer answers with no
    // menu, and any other pointer is the menu.
    std::optional<QMenu *> answer;
};

class GRNLSyncScrolling : public ::testing::Test
{
protected:
    // The document is much larger than the view, so the small offsets used by the tests are never
    // cut at its edge. The returned pointer stays valid when views grows, since the vector moves
    // only the unique_ptr, until views is cleared.
    GRNLScrollView *addView(int mask)
    {
        auto view = std::make_unique<GRNLScrollView>();
        view->resize(100, 100);
        view->show();
        auto *document = new QWidget;
        document->resize(1000, 1000);
        view->setDocumentView(document);
        view->setSyncDirectionMask(mask);
        view->setDelegate(&delegate);
        controller.addScrollView(view.get());
        views.push_back(std::move(view));
        return views.back().get();
    }

    // The order of these members matters: delegate refers to controller, and views, declared last,
    // is destroyed first, while the delegate its views point at still exists.
    GRNLSyncScrollingController controller;
    ForwardingDelegate delegate{controller};
    std::vector<std::unique_ptr<GRNLScrollView>> views;
};

} // namespace

TEST_F(GRNLSyncScrolling, SharesOnlyTheAxesBothViewsShare)
{
    // Only bits set in both masks are carried over. With 3 and 2 the shared bit is 2, so y is
    // copied and x stays: the target goes from (5, 6) to (5, 40).
    const struct
    {
        const char *name;
        int sourceMask;
        int targetMask;
        QPointF expected;
    } cases[] = {
        {"both axes", 3, 3, {30, 40}},
        {"vertical only", 2, 2, {5, 40}},
        {"target vertical only", 3, 2, {5, 40}},
        {"horizontal only", 1, 3, {30, 6}},
        {"source mask 0 leads nothing", 0, 3, {5, 6}},
        {"target mask 0 follows nothing", 3, 0, {5, 6}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        views.clear();
        controller.setScrollViews({});
        GRNLScrollView *source = addView(row.sourceMask);
        GRNLScrollView *target = addView(row.targetMask);
        // Mask 0 keeps this move from leading the source. Starting away from 0 on both axes shows
        // an axis that was left alone apart from one that was reset.
        target->setSyncDirectionMask(0);
        target->setContentOffset({5, 6});
        target->setSyncDirectionMask(row.targetMask);
        source->setContentOffset({30, 40});
        EXPECT_EQ(target->contentOffset(), row.expected);
    }
}

TEST_F(GRNLSyncScrolling, ThreeViewsFollowVerticallyAndNestedReportsAreDropped)
{
    GRNLScrollView *first = addView(2);
    GRNLScrollView *second = addView(2);
    GRNLScrollView *third = addView(2);
    second->setSyncDirectionMask(0);
    second->setContentOffset({7, 0});
    second->setSyncDirectionMask(2);
    // Placing the second view has already made one report. The other counter needs no reset,
    // because a move led with mask 0 moves no other view.
    delegate.reports = 0;

    first->setContentOffset({20, 50});
    EXPECT_EQ(second->contentOffset(), QPointF(7, 50));
    EXPECT_EQ(third->contentOffset(), QPointF(0, 50));
    // One report from the source, one from each moved target, which the guard drops.
    EXPECT_EQ(delegate.reports, 3);
    EXPECT_EQ(delegate.reportsWhileForwarding, 2);
    // The guard has to be lowered once the targets have moved, or the next real scroll would be
    // dropped as well.
    EXPECT_FALSE(controller.disableForwarding());
}

TEST_F(GRNLSyncScrolling, AGroupOfOneDoesNothing)
{
    GRNLScrollView *only = addView(3);
    only->setContentOffset({10, 10});
    EXPECT_EQ(only->contentOffset(), QPointF(10, 10));
    EXPECT_EQ(delegate.reports, 1);
}

TEST_F(GRNLSyncScrolling, DisabledScrollingRefusesEveryMoveAndEnablingMovesNothing)
{
    GRNLScrollView *first = addView(3);
    GRNLScrollView *second = addView(3);
    first->setContentOffset({10, 10});
    controller.setScrollingEnabled(false);
    EXPECT_FALSE(first->scrollingEnabled());
    EXPECT_FALSE(second->contentView()->scrollingEnabled());
    first->setContentOffset({50, 50});
    // Moves by the scroll bar take another path than setContentOffset. The bar must also return to
    // 10, or it would show a position the document is not at.
    first->verticalScrollBar()->setValue(80);
    EXPECT_EQ(first->contentOffset(), QPointF(10, 10));
    EXPECT_EQ(first->verticalScrollBar()->value(), 10);
    EXPECT_EQ(second->contentOffset(), QPointF(10, 10));
    // Refused moves are not kept for later: the view stays at 10 until the next move, which the
    // second view follows again.
    controller.setScrollingEnabled(true);
    EXPECT_EQ(first->contentOffset(), QPointF(10, 10));
    first->setContentOffset({50, 50});
    EXPECT_EQ(second->contentOffset(), QPointF(50, 50));
}

TEST_F(GRNLSyncScrolling, RemovingAViewRemovesEveryOccurrence)
{
    GRNLScrollView *first = addView(3);
    GRNLScrollView *second = addView(3);
    // Adding a view twice lists it twice, hence the size of 3. One removal takes out both entries
    // and leaves only the first view.
    controller.addScrollView(second);
    EXPECT_EQ(controller.scrollViews().size(), 3);
    controller.removeScrollView(second);
    EXPECT_EQ(controller.scrollViews().size(), 1);
    first->setContentOffset({0, 30});
    EXPECT_EQ(second->contentOffset(), QPointF(0, 0));
}

TEST(GRNLScrollView, SetUpForSynchronising)
{
    GRNLScrollView view;
    EXPECT_TRUE(view.scrollingEnabled());
    EXPECT_EQ(view.syncDirectionMask(), 3);
    EXPECT_EQ(view.contentOffset(), QPointF(0, 0));
    // Caught by hand because the message is checked as well as the type.
    try {
        view.setContentView(new QWidget(&view));
        FAIL() << "a custom content view was accepted";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "GRNLScrollView does not support using a custom contentView");
    }
}

// The value is the offset divided by the distance that can be scrolled: 200 / (500 - 100) is 0.5.
// An offset of 900 is first cut to 400, giving 1, and a document as tall as the view has no
// distance to divide by, so it gives 0.
TEST(GRNLScrollView, HiddenVerticalScrollerFollowsThePosition)
{
    const struct
    {
        const char *name;
        int documentHeight;
        double offset;
        double expected;
    } cases[] = {
        {"top", 500, 0, 0},
        {"bottom", 500, 400, 1},
        {"beyond the bottom is kept at the bottom", 500, 900, 1},
        {"middle", 500, 200, 0.5},
        {"document as tall as the view", 100, 0, 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        GRNLScrollView view;
        // Without scroll bars and frame the visible part is the full 100 points high, which the
        // exact fractions depend on.
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(100, 100);
        view.show();
        auto *document = new QWidget;
        document->resize(100, row.documentHeight);
        view.setDocumentView(document);
        view.setContentOffset({0, row.offset});
        EXPECT_DOUBLE_EQ(view.verticalScrollerFloatValue(), row.expected);
    }
}

TEST(GRNLScrollView, MenuComesFromTheDelegateWhenItAnswers)
{
    GRNLScrollView view;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    EXPECT_EQ(view.menuForEvent(&event), nullptr);
    MenuDelegate delegate;
    view.setDelegate(&delegate);
    QMenu menu;
    delegate.answer = &menu;
    EXPECT_EQ(view.menuForEvent(&event), &menu);
    // The optional now holds a null pointer instead of holding nothing, so the delegate has
    // answered that there is no menu.
    delegate.answer = static_cast<QMenu *>(nullptr);
    EXPECT_EQ(view.menuForEvent(&event), nullptr);
}
