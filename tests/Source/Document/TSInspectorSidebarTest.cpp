/*
 * Tests the inspector sidebar at two levels: the panel states that decide whether it opens, stays
 * or closes, and the sidebar that carries this out in a host view. The state tests are a plain
 * table of operations on two integers. The sidebar tests use a host that records each call it
 * gets, and switch its animation on or off to reach both the immediate and the animated path.
 * Animated steps progress only while events are handled, so what is expected at once is checked
 * directly and what comes later is waited for with a time limit.
 */
#include "TSInspectorSidebar.h"
#include "TSInspectorPanelStates.h"
#include "TSInspectorSidebarHost.h"

#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Step = TSInspectorPanelStates::SidebarStep;

TEST(InspectorPanelStates, AtMostOnePanelAndWhenTheSidebarCloses)
{
    struct Row
    {
        const char *name;
        // Holds a pointer to a member function; calling it with a states object runs that member
        // on the object.
        std::function<Step(TSInspectorPanelStates &)> operation;
        // 1 stands for a shown panel and 0 for a hidden one; no row has both at 1.
        int historyBefore, pixelBefore;
        Step step;
        int historyAfter, pixelAfter;
    };
    // Showing one panel clears the other and still answers Open: pixel over history goes from 1, 0
    // to 0, 1. Hiding a panel that is not shown must leave the other alone, hence StayOpen with 0,
    // 1 unchanged. With neither shown, a hide answers Close.
    const Row rows[] = {
        {"ShowHistoryFromClosed", &TSInspectorPanelStates::showFileHistory, 0, 0, Step::Open, 1, 0},
        {"ShowPixelOverHistorySwitches", &TSInspectorPanelStates::showPixelInspector, 1, 0, Step::Open, 0, 1},
        {"ShowHistoryOverPixelSwitches", &TSInspectorPanelStates::showFileHistory, 0, 1, Step::Open, 1, 0},
        {"HideShownHistoryCloses", &TSInspectorPanelStates::hideFileHistory, 1, 0, Step::Close, 0, 0},
        {"HideShownPixelCloses", &TSInspectorPanelStates::hidePixelInspector, 0, 1, Step::Close, 0, 0},
        {"HideHistoryWhilePixelShownStaysOpen", &TSInspectorPanelStates::hideFileHistory, 0, 1, Step::StayOpen, 0, 1},
        {"HidePixelWhileHistoryShownStaysOpen", &TSInspectorPanelStates::hidePixelInspector, 1, 0, Step::StayOpen, 1,
         0},
        {"HidePixelWhenNothingShownCloses", &TSInspectorPanelStates::hidePixelInspector, 0, 0, Step::Close, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // New for every row, so that no row starts from the states the one before it left.
        TSInspectorPanelStates states;
        states.fileHistoryState = row.historyBefore;
        states.pixelInspectorState = row.pixelBefore;
        EXPECT_EQ(row.operation(states), row.step);
        EXPECT_EQ(states.fileHistoryState, row.historyAfter);
        EXPECT_EQ(states.pixelInspectorState, row.pixelAfter);
    }
}

// A view with content and room for the sidebar beside it.
class RecordingHost : public TSInspectorSidebarHost
{
public:
    RecordingHost()
    {
        root.resize(1000, 600);
        auto *row = new QHBoxLayout(&root);
        row->setContentsMargins(0, 0, 0, 0);
        // The stretch factor of 1 gives the content the room that the sidebar does not take.
        row->addWidget(new QWidget, 1);
        layout = row;
    }
    // May be called again for a sidebar already in place: the parent check keeps it from being
    // added to the layout twice.
    void placeInspectorSidebar(QWidget *sidebar) override
    {
        if (sidebar->parentWidget() != &root)
            layout->addWidget(sidebar);
    }
    void removeInspectorSidebar(QWidget *sidebar) override
    {
        // Taking a widget out of a layout does not change its parent, so the parent is cleared as
        // well; otherwise the sidebar would remain a child of root.
        layout->removeWidget(sidebar);
        sidebar->setParent(nullptr);
        ++removals;
    }
    bool canAnimateInspectorSidebar() const override { return animates; }
    void setInspectorContentAnimationActive(bool active) override { animationFlags << active; }
    void inspectorSidebarDidChange() override { ++changes; }

    QWidget root;
    QHBoxLayout *layout = nullptr;
    bool animates = false;
    // Keeps the flags in the order they came, so a test can tell a start followed by an end from a
    // single call.
    QList<bool> animationFlags;
    int changes = 0;
    int removals = 0;
};

TEST(InspectorSidebar, AViewNotLaidOutOpensAtOnceAndClosesWithOneCompletion)
{
    // Declared before the sidebar, which is given a pointer to it, and therefore destroyed after
    // it.
    RecordingHost host;
    TSInspectorSidebar sidebar(&host);
    // The view does not exist yet on a new sidebar.
    EXPECT_EQ(sidebar.inspectorSidebarView(), nullptr);

    QWidget history;
    sidebar.setInspectorContentView(&history, false);
    // An animation is asked for, but the host answers that it cannot animate, so the full width is
    // expected on return from the call.
    sidebar.showInspectorSidebarWithAnimation(true);
    EXPECT_TRUE(sidebar.isInspectorSidebarVisible());
    EXPECT_EQ(sidebar.inspectorWidth(), TSInspectorSidebar::OpenWidth);
    EXPECT_EQ(sidebar.inspectorSidebarView()->parentWidget(), &host.root);
    EXPECT_EQ(history.parentWidget(), sidebar.inspectorContentWrapper());
    EXPECT_EQ(host.changes, 1);
    // One call with false and none with true: no animation was announced.
    EXPECT_EQ(host.animationFlags, QList<bool>{false});
    // The wrapper keeps the open width whatever the sidebar's.
    host.root.show();
    // The layout is worked out while events are handled, so the wrapper's width is read only
    // afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar.inspectorContentWrapper()->width(), TSInspectorSidebar::OpenWidth);

    // Showing again changes nothing.
    sidebar.showInspectorSidebarWithAnimation(false);
    EXPECT_EQ(host.changes, 1);

    int completions = 0;
    sidebar.hideInspectorSidebarWithAnimation(false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sidebar.isInspectorSidebarVisible());
    EXPECT_EQ(sidebar.inspectorWidth(), TSInspectorSidebar::ClosedWidth);
    EXPECT_EQ(sidebar.currentInspectorContentView(), nullptr);
    // The closed sidebar has let go of the content, which belongs to the test and lives on its
    // stack.
    EXPECT_EQ(history.parentWidget(), nullptr);
    EXPECT_EQ(host.removals, 1);

    // Closing a closed sidebar still runs the completion, once.
    sidebar.hideInspectorSidebarWithAnimation(true, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(host.removals, 1);
}

TEST(InspectorSidebar, AnimatedOpeningSlidesTheWidthAndSwitchingCrossFades)
{
    RecordingHost host;
    host.animates = true;
    host.root.show();
    TSInspectorSidebar sidebar(&host);
    QWidget history;
    QWidget inspector;
    sidebar.setInspectorContentView(&history, false);
    sidebar.showInspectorSidebarWithAnimation(true);
    EXPECT_EQ(host.animationFlags, QList<bool>{true});
    // The width moves only as events are handled, so right after the call it is still short of the
    // open width.
    EXPECT_LT(sidebar.inspectorWidth(), TSInspectorSidebar::OpenWidth);
    QTRY_COMPARE_WITH_TIMEOUT(sidebar.inspectorWidth(), TSInspectorSidebar::OpenWidth, 2000);
    // Waited for separately, so the test does not depend on whether the final width or the notice
    // comes first.
    QTRY_COMPARE_WITH_TIMEOUT(host.changes, 1, 2000);
    EXPECT_EQ(host.animationFlags, (QList<bool>{true, false}));

    // The open sidebar cross-fades to the new content and stays open.
    sidebar.setInspectorContentView(&inspector, true);
    EXPECT_EQ(sidebar.currentInspectorContentView(), &inspector);
    // During the fade both contents are in the wrapper: the new one already counts as current, and
    // the old one leaves only when the fade ends.
    EXPECT_EQ(history.parentWidget(), sidebar.inspectorContentWrapper());
    QTRY_VERIFY_WITH_TIMEOUT(history.parentWidget() == nullptr, 2000);
    // An effect used for the fade must not stay on the content afterwards.
    EXPECT_EQ(inspector.graphicsEffect(), nullptr);
    EXPECT_TRUE(sidebar.isInspectorSidebarVisible());

    // Closing animated: the content leaves at once, the completion runs at the end.
    int completions = 0;
    sidebar.hideInspectorSidebarWithAnimation(true, [&] { ++completions; });
    EXPECT_EQ(inspector.parentWidget(), nullptr);
    EXPECT_EQ(completions, 0);
    QTRY_COMPARE_WITH_TIMEOUT(completions, 1, 2000);
    EXPECT_EQ(sidebar.inspectorWidth(), TSInspectorSidebar::ClosedWidth);
    // After an animated close the view still exists and is hidden.
    EXPECT_TRUE(sidebar.inspectorSidebarView()->isHidden());
}

TEST(InspectorSidebar, ReopeningDuringTheCloseStillCompletesTheClose)
{
    RecordingHost host;
    host.animates = true;
    host.root.show();
    TSInspectorSidebar sidebar(&host);
    sidebar.showInspectorSidebarWithAnimation(false);
    int completions = 0;
    sidebar.hideInspectorSidebarWithAnimation(true, [&] { ++completions; });
    // Interrupts the close before any event is handled. The pending completion has to run inside
    // this call, as the next line checks it without waiting.
    sidebar.showInspectorSidebarWithAnimation(true);
    EXPECT_EQ(completions, 1);
    QTRY_COMPARE_WITH_TIMEOUT(sidebar.inspectorWidth(), TSInspectorSidebar::OpenWidth, 2000);
    EXPECT_TRUE(sidebar.isInspectorSidebarVisible());
    // Checked again after the opening has finished: the interrupted close must not report its end
    // a second time.
    EXPECT_EQ(completions, 1);
}

} // namespace
