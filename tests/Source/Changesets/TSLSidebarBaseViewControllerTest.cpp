/*
 * Checks the sidebar base class through a small subclass that supplies a table as content and a
 * strip 30 pixels high as top chrome, but no bottom chrome. SetUp() shows the view, so that it is
 * built and laid out before a test reads its geometry. The scrolling tests move the table's scroll
 * bar and watch two results: the top separator, which follows the scrolled distance, and the inset
 * manager's record that the user has scrolled.
 */
#include "TSLSidebarBaseViewController.h"
#include "TSLBlurBackgroundView.h"
#include "TSLSidebarScrollInsetManager.h"
#include "TSLVimKeyTableView.h"

#include <QApplication>
#include <QFrame>
#include <QScrollBar>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// A list of fifty rows under a top chrome of a given height.
class TestSidebar : public TSLSidebarBaseViewController
{
public:
    TSLVimKeyTableView *table = nullptr;
    QWidget *chrome = nullptr;
    QStandardItemModel model{50, 1};

protected:
    QWidget *makeSidebarContentView() override
    {
        table = new TSLVimKeyTableView;
        table->setModel(&model);
        connectScrollView(table);
        return table;
    }
    QWidget *makeTopChromeContentView() override
    {
        chrome = new QWidget;
        chrome->setFixedHeight(30);
        return chrome;
    }
};

class TSLSidebarBaseViewControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fifty rows don't fit into 400 pixels, so the scroll bar has a range to move through. The
        // events are processed so that showing and layout have taken effect.
        sidebar.view()->resize(300, 400);
        sidebar.view()->show();
        QCoreApplication::processEvents();
    }
    // triggerAction() emits actionTriggered, which a plain setValue() doesn't, so the scroll
    // counts as the user's own.
    void userScrolls(QAbstractSlider::SliderAction action)
    {
        sidebar.table->verticalScrollBar()->triggerAction(action);
    }

    TestSidebar sidebar;
};

TEST_F(TSLSidebarBaseViewControllerTest, TheInsetsAreTheChromesHeightsAndNoSeparatorShowsAtFirst)
{
    EXPECT_EQ(sidebar.sidebarTopInset(), 30);
    EXPECT_EQ(sidebar.sidebarBottomInset(), 0) << "no bottom chrome";
    EXPECT_FALSE(sidebar.isTopSeparatorShown());
    EXPECT_FALSE(sidebar.insetManager()->userHasScrolled());
}

TEST_F(TSLSidebarBaseViewControllerTest, TheChromeLiesOnABackdropThatLetsClicksThrough)
{
    TSLBlurBackgroundView *backdrop = sidebar.topBackdropView();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(sidebar.bottomBackdropView(), nullptr) << "no bottom chrome";
    EXPECT_TRUE(backdrop->isVisible());
    const QRect strip = backdrop->geometry();
    EXPECT_EQ(strip.top(), 0);
    EXPECT_EQ(strip.width(), sidebar.view()->width());
    EXPECT_GE(strip.height(), sidebar.chrome->height());
    const QWidget *root = sidebar.view();
    EXPECT_TRUE(strip.contains(QRect(sidebar.chrome->mapTo(root, QPoint()), sidebar.chrome->size())));
    // Behind the chrome, never in front of it, and never the target of a click.
    const QObjectList &order = root->children();
    // Child order is stacking order: a later sibling is drawn above an earlier one. The chrome
    // itself isn't compared but its parent, which has to be the root's direct child.
    EXPECT_LT(order.indexOf(backdrop), order.indexOf(sidebar.chrome->parent()));
    EXPECT_TRUE(backdrop->passesThroughHitTesting());
    EXPECT_NE(root->childAt(strip.center()), backdrop);
}

TEST_F(TSLSidebarBaseViewControllerTest, TheSeparatorShowsOnceTheUserScrolledMoreThanTwoPoints)
{
    // One action moves by the step size: 3 passes the limit of two, and the return to the minimum
    // hides the separator again before the step of 2 is tried.
    sidebar.table->verticalScrollBar()->setSingleStep(3);
    userScrolls(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(sidebar.isTopSeparatorShown());
    userScrolls(QAbstractSlider::SliderToMinimum);
    EXPECT_FALSE(sidebar.isTopSeparatorShown());
    sidebar.table->verticalScrollBar()->setSingleStep(2);
    userScrolls(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(sidebar.isTopSeparatorShown()) << "two points are not more than two";
}

TEST_F(TSLSidebarBaseViewControllerTest, TheUsersScrollingIsForgottenOnResetAndInvalidationHappensOnce)
{
    userScrolls(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(sidebar.insetManager()->userHasScrolled());
    sidebar.insetManager()->reset();
    EXPECT_FALSE(sidebar.insetManager()->userHasScrolled());
    sidebar.insetManager()->invalidate();
    sidebar.insetManager()->invalidate();
    EXPECT_FALSE(sidebar.insetManager()->isValid());
    EXPECT_EQ(sidebar.insetManager()->scrollView(), nullptr);
}

} // namespace
