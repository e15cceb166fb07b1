/*
 * Checks the life of a main window as a tab: joining a group by identifier, being selected,
 * closing, being deleted, and the notices its delegate gets. Window pairs a TSMainWindow with a
 * RecordingDelegate, and ordering such windows front in turn builds the group that the tests then
 * take apart. When only one window is left in a group, it becomes a top-level window again and its
 * tabGroup() is null. The last tests cover the subtitle and the resize time.
 */
#include "TSMainWindow.h"
#include "PLUserDefaults.h"
#include "TSMainWindowDelegate.h"
#include "TSMainWindowTabGroup.h"

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only counts and records the calls, so a test can check both that a notice came and how often.
class RecordingDelegate : public TSMainWindowDelegate
{
public:
    int willClose = 0;
    int lastInTab = 0;
    QList<TSMainWindowTabGroup *> leftGroups;
    QList<bool> orderedFrontTabbed;
    void windowWillClose(TSWindow *) override { ++willClose; }
    void lastWindowInTabDidClose() override { ++lastInTab; }
    void windowDidLeaveTabGroup(TSMainWindow *, TSMainWindowTabGroup *group) override { leftGroups.append(group); }
    void windowDidOrderFrontInTab(TSMainWindow *, bool tabbed) override { orderedFrontTabbed.append(tabbed); }
};

struct Window
{
    std::unique_ptr<TSMainWindow> window = std::make_unique<TSMainWindow>();
    RecordingDelegate delegate;
    Window(const QString &identifier, const QString &title)
    {
        // The window is given the address of this object's delegate, so a Window must stay where
        // it was built. This comes before anything is ordered front, so that the first notices are
        // recorded too.
        window->setDelegate(&delegate);
        window->setTabbingIdentifier(identifier);
        window->setWindowTitle(title);
        window->resize(400, 300);
    }
};

// Three windows of one identifier ordered front in turn: tabs of one group, the third selected.
struct ThreeTabs
{
    Window first{"text", "one"};
    Window second{"text", "two"};
    Window third{"text", "three"};
    ThreeTabs()
    {
        // The pointers are const, yet the windows can be changed: const does not pass through the
        // unique_ptr. Tests that hold a const ThreeTabs rely on this to close and select windows.
        for (const Window *window : {&first, &second, &third})
            window->window->makeKeyAndOrderFront();
    }
};

TEST(TSMainWindow, ClosesOnlyOnce)
{
    Window first("text", "one");
    first.window->makeKeyAndOrderFront();
    EXPECT_TRUE(first.window->close());
    EXPECT_TRUE(first.window->isClosing());
    // The second close must not tell the delegate again; the window object is still there because
    // the unique_ptr owns it.
    first.window->close();
    EXPECT_EQ(first.delegate.willClose, 1);
}

TEST(TSMainWindow, WindowsOfOneIdentifierShareOneWindowAsTabs)
{
    Window first("TSTextComparisonDocument", "a.txt | b.txt");
    Window second("TSTextComparisonDocument", "c.txt | d.txt");
    Window folder("folder-guid-1", "left | right");
    Window otherFolder("folder-guid-2", "up | down");
    // The folder window comes front between the two text windows, so joining must go by identifier
    // and not by which window was last in front.
    first.window->makeKeyAndOrderFront();
    folder.window->makeKeyAndOrderFront();
    second.window->makeKeyAndOrderFront();
    otherFolder.window->makeKeyAndOrderFront();

    ASSERT_TRUE(second.window->tabGroup());
    EXPECT_EQ(first.window->tabGroup(), second.window->tabGroup());
    EXPECT_EQ(first.window->tabbedWindows(), (QList<TSMainWindow *>{first.window.get(), second.window.get()}));
    EXPECT_EQ(second.window->tabGroup()->selectedWindow(), second.window.get());
    // window() is the top-level widget, here the group, which shows the title of its selected tab.
    EXPECT_EQ(second.window->window()->windowTitle(), QStringLiteral("c.txt | d.txt"));
    EXPECT_EQ(second.delegate.orderedFrontTabbed, QList<bool>{true});
    EXPECT_EQ(folder.window->tabGroup(), nullptr);
    EXPECT_EQ(otherFolder.window->tabGroup(), nullptr);
    EXPECT_TRUE(folder.window->isWindow());
    EXPECT_EQ(folder.delegate.orderedFrontTabbed, QList<bool>{false});
}

TEST(TSMainWindow, ATabFollowsItsWindowsTitle)
{
    Window first("text", "one");
    Window second("text", "two");
    first.window->makeKeyAndOrderFront();
    second.window->makeKeyAndOrderFront();
    auto *tabBar = second.window->tabGroup()->findChild<QTabBar *>();
    ASSERT_TRUE(tabBar);
    first.window->setWindowTitle(QStringLiteral("renamed"));
    EXPECT_EQ(tabBar->tabText(0), QStringLiteral("renamed"));
    EXPECT_EQ(tabBar->tabText(1), QStringLiteral("two"));
}

TEST(TSMainWindow, ClosingOneOfTwoTabsTellsTheOtherAndGivesItTheFrame)
{
    Window first("text", "one");
    Window second("text", "two");
    first.window->makeKeyAndOrderFront();
    second.window->makeKeyAndOrderFront();
    // Group and frame are read first, because closing the second window dissolves the group and
    // tabGroup() then gives null.
    TSMainWindowTabGroup *group = second.window->tabGroup();
    const QRect frame = group->geometry();

    second.window->close();
    EXPECT_EQ(first.delegate.lastInTab, 1);
    EXPECT_EQ(second.delegate.lastInTab, 0);
    EXPECT_EQ(first.window->tabGroup(), nullptr);
    // The delegate hears which group the window left.
    EXPECT_EQ(first.delegate.leftGroups, QList<TSMainWindowTabGroup *>{group});
    EXPECT_TRUE(first.window->isWindow());
    EXPECT_TRUE(first.window->isVisible());
    EXPECT_EQ(first.window->geometry(), frame);
}

TEST(TSMainWindow, ClosingOneOfThreeTabsTellsNobody)
{
    const ThreeTabs tabs;
    const Window &first = tabs.first;
    const Window &second = tabs.second;
    const Window &third = tabs.third;
    third.window->close();
    // Two windows remain, so the group stays and neither counts as the last one.
    EXPECT_EQ(first.delegate.lastInTab + second.delegate.lastInTab, 0);
    EXPECT_EQ(first.window->tabbedWindows().size(), 2);
}

// Tabs in the back keep their updates off; a window that leaves the group,
// closed or left alone in it, paints again.
TEST(TSMainWindow, OnlyTheSelectedTabAndWindowsThatLeaveTheGroupTakeUpdates)
{
    const ThreeTabs tabs;
    const Window &first = tabs.first;
    const Window &second = tabs.second;
    const Window &third = tabs.third;
    EXPECT_FALSE(first.window->updatesEnabled());
    EXPECT_FALSE(second.window->updatesEnabled());
    EXPECT_TRUE(third.window->updatesEnabled());

    second.window->tabGroup()->selectWindow(second.window.get());
    EXPECT_TRUE(second.window->updatesEnabled());
    EXPECT_FALSE(third.window->updatesEnabled());

    second.window->close();
    EXPECT_TRUE(second.window->updatesEnabled());
    // Which tab is selected after the close is left open, so the test asks the group and takes the
    // other window as the one in the back.
    TSMainWindow *selected = first.window->tabGroup()->selectedWindow();
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->updatesEnabled());
    // The one left in the back becomes a window of its own again.
    TSMainWindow *back = selected == first.window.get() ? third.window.get() : first.window.get();
    EXPECT_FALSE(back->updatesEnabled());
    selected->close();
    EXPECT_EQ(back->tabGroup(), nullptr);
    EXPECT_TRUE(back->updatesEnabled());
}

TEST(TSMainWindow, ADeletedTabLeavesItsGroup)
{
    Window first("text", "one");
    auto second = std::make_unique<Window>("text", "two");
    first.window->makeKeyAndOrderFront();
    second->window->makeKeyAndOrderFront();
    // Destroys the window without closing it first, so leaving the group has to happen on
    // destruction as well.
    second.reset();
    EXPECT_EQ(first.window->tabGroup(), nullptr);
    EXPECT_TRUE(first.window->isWindow());
}

TEST(TSMainWindow, NoSubtitleShowsTheEmptyString)
{
    TSMainWindow window;
    // A null string goes in and an empty, non-null one must come out.
    window.setSubtitle(QString());
    EXPECT_FALSE(window.subtitle().isNull());
    EXPECT_TRUE(window.subtitle().isEmpty());
}

TEST(TSMainWindow, ResizeTimeFollowsThePreference)
{
    TSMainWindow window;
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Clears the key first so that the default of 0.2 applies whatever an earlier test left; it is
    // cleared again at the end because the defaults are shared.
    defaults.removeObjectForKey(TSMainWindow::TSMainWindowNoResizeAnimationsKey);
    EXPECT_DOUBLE_EQ(window.animationResizeTime(QRect()), 0.2);
    defaults.setObject(true, TSMainWindow::TSMainWindowNoResizeAnimationsKey);
    EXPECT_DOUBLE_EQ(window.animationResizeTime(QRect()), 0.0);
    defaults.removeObjectForKey(TSMainWindow::TSMainWindowNoResizeAnimationsKey);
}

} // namespace
