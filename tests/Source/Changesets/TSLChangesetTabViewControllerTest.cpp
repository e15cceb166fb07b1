/*
 * Checks how the tab controller changes the shown page, using two text tabs that can appear at
 * once and two image tabs that hold back until their pictures are in. select() starts a change,
 * and the tests then compare the page in the stacked widget, the didSelect list and the
 * completions list. A waiting change ends through finishLoading(), through the handoff timer or
 * through another selection; the first two complete with false, the last with true.
 */
#include "TSLChangesetTabViewController.h"
#include "ChangesetWindowTestScopes.h"

#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Tab = TSLChangesetTabViewItem::Pointer;

class TSLChangesetTabViewControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tabs.setDidSelect([this](const Tab &tab) { didSelect << tab; });
        textA = addTab(new ChangesetWindowTextScope);
        textB = addTab(new ChangesetWindowTextScope);
        imageScope = new ChangesetWindowImageScope;
        image = addTab(imageScope);
        secondImageScope = new ChangesetWindowImageScope;
        secondImage = addTab(secondImageScope);
        // This selection leaves one entry in didSelect, which later counts include, while its
        // completion is thrown away on the next line, so completions starts empty.
        select(textA);
        completions.clear();
    }
    Tab addTab(TSScopeViewControlling *scope)
    {
        Tab tab = TSLChangesetTabViewItem::tabViewItemWithViewController(changesetWindowHostWithScope(scope, &tabs));
        tabs.addTabViewItem(tab);
        return tab;
    }
    void select(const Tab &tab)
    {
        tabs.selectTabViewItem(tab, [this](const Tab &requested, bool cancelled) {
            completions.append({requested, cancelled});
        });
    }
    QWidget *shownView() const { return tabs.stackedWidget()->currentWidget(); }
    static QWidget *viewOf(const Tab &tab) { return tab->viewController()->view(); }
    // Plays the two-second timeout without waiting for it. The timer is stopped first so that it
    // can't fire again for real, and the signal is raised by name through the meta-object because
    // QTimer::timeout is a private signal. A failed ASSERT leaves only this helper, not the
    // calling test.
    void fireHandoffTimeout()
    {
        ASSERT_TRUE(tabs.handoffTimer()->isActive());
        tabs.handoffTimer()->stop();
        QMetaObject::invokeMethod(tabs.handoffTimer(), "timeout");
    }

    TSLChangesetTabViewController tabs;
    Tab textA, textB, image, secondImage;
    ChangesetWindowImageScope *imageScope = nullptr;
    ChangesetWindowImageScope *secondImageScope = nullptr;
    QList<Tab> didSelect;
    QList<std::pair<Tab, bool>> completions;
};

TEST_F(TSLChangesetTabViewControllerTest, ATextTabSwapsAtOnce)
{
    select(textB);
    EXPECT_EQ(shownView(), viewOf(textB));
    EXPECT_EQ(tabs.visibleTabViewItem(), textB);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_EQ(completions.first(), std::pair(textB, false));
    EXPECT_EQ(didSelect.last(), textB);
}

TEST_F(TSLChangesetTabViewControllerTest, TheSelectedTabCompletesAtOnceUncancelled)
{
    select(textA);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_EQ(completions.first(), std::pair(textA, false));
    EXPECT_EQ(didSelect.size(), 1) << "no second selection pass";
}

TEST_F(TSLChangesetTabViewControllerTest, AnImageTabStaysBehindUntilItsImagesHaveLoaded)
{
    select(image);
    EXPECT_TRUE(tabs.isWaitingForImages());
    EXPECT_EQ(shownView(), viewOf(textA));
    EXPECT_EQ(tabs.selectedTabViewItem(), image);
    EXPECT_EQ(didSelect.last(), image) << "told at once, so that the tab starts loading";
    EXPECT_EQ(tabs.handoffTimer()->interval(), 2000);
    EXPECT_TRUE(completions.isEmpty());

    imageScope->finishLoading();
    EXPECT_EQ(shownView(), viewOf(image));
    EXPECT_FALSE(tabs.handoffTimer()->isActive());
    EXPECT_EQ(completions, (QList<std::pair<Tab, bool>>{{image, false}}));
}

TEST_F(TSLChangesetTabViewControllerTest, AnImageTabThatNeverLoadsIsShownWhenTheTimeRunsOut)
{
    select(image);
    fireHandoffTimeout();
    EXPECT_EQ(shownView(), viewOf(image));
    EXPECT_EQ(completions, (QList<std::pair<Tab, bool>>{{image, false}}));
    EXPECT_FALSE(imageScope->callback) << "a late load changes nothing";
    imageScope->finishLoading();
    EXPECT_EQ(completions.size(), 1);
}

TEST_F(TSLChangesetTabViewControllerTest, ALoadedImageTabSwapsAtOnce)
{
    // With loaded set before the selection there is nothing to wait for, so the timer isn't left
    // running.
    imageScope->loaded = true;
    select(image);
    EXPECT_EQ(shownView(), viewOf(image));
    EXPECT_FALSE(tabs.handoffTimer()->isActive());
}

TEST_F(TSLChangesetTabViewControllerTest, AnOvertakenWaitIsCancelledAndItsViewTakenOut)
{
    // Here image waits until secondImage overtakes it, which gives {image, true} and drops image's
    // page and callback. Further down textB overtakes secondImage in turn, which gives
    // {secondImage, true} and then {textB, false}: the cancelled completion comes before the new
    // one.
    select(image);
    select(secondImage);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_EQ(completions.first(), std::pair(image, true));
    EXPECT_EQ(tabs.stackedWidget()->indexOf(viewOf(image)), -1);
    EXPECT_FALSE(imageScope->callback);
    EXPECT_EQ(shownView(), viewOf(textA)) << "the next wait starts from what is still shown";

    select(textB);
    EXPECT_EQ(completions.size(), 3);
    EXPECT_EQ(completions.at(1), std::pair(secondImage, true));
    EXPECT_EQ(completions.at(2), std::pair(textB, false));
    EXPECT_EQ(shownView(), viewOf(textB));
}

TEST_F(TSLChangesetTabViewControllerTest, TabsAreFoundByTheirItemAndTheAreaKeepsItsMinimumSize)
{
    const auto item = TSChangesetItem::changesetItemWithLabel(QStringLiteral("x"), {}, TSChangesetItem::Changed);
    EXPECT_EQ(tabs.tabViewItemForIdentifier(item), nullptr);
    textB->setIdentifier(item);
    EXPECT_EQ(tabs.tabViewItemForIdentifier(item), textB);
    EXPECT_EQ(tabs.tabViewItemForIdentifier(nullptr), nullptr);
    EXPECT_EQ(tabs.view()->minimumSize(), QSize(640, 450));
    EXPECT_NE(tabs.loadingViewHost(), nullptr);
    // textA is the selected tab. Removing it leaves no selection instead of moving to a neighbour,
    // hence null and -1.
    tabs.removeTabViewItem(textA);
    EXPECT_EQ(tabs.selectedTabViewItem(), nullptr);
    EXPECT_EQ(tabs.selectedTabViewItemIndex(), -1);
}

} // namespace
