/*
 * Checks where a popover lands beside its anchor, how long it lives and which mouse presses close
 * it. The placement cases pass plain rectangles to a static function and need no window; the
 * others show real widgets. No event loop runs, so presses are sent synchronously and queued
 * deletions are flushed by hand.
 */
#include "TSLPopover.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

struct PlacementRow
{
    const char *name;
    QRect anchor;
    TSLPopover::PreferredEdge edge;
    QPoint expected;
};

TEST(TSLPopoverPlacement, ThePreferredEdgeWhenThereIsRoomElseTheOpposite)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 100);
    // Above or below, the popover is centred on the anchor: x is 400 + 10 - 100 = 310, and the top
    // is 400 - 100 = 300. With the anchor at y 50 the top would be -50, so it flips to 50 + 20 =
    // 70. In the last row centring gives 10 - 100 = -90, which is held at 0.
    const PlacementRow rows[] = {
        {"above", QRect(400, 400, 20, 20), TSLPopover::MinYEdge, QPoint(310, 300)},
        {"above, no room: below", QRect(400, 50, 20, 20), TSLPopover::MinYEdge, QPoint(310, 70)},
        {"below", QRect(400, 400, 20, 20), TSLPopover::MaxYEdge, QPoint(310, 420)},
        {"below, no room: above", QRect(400, 750, 20, 20), TSLPopover::MaxYEdge, QPoint(310, 650)},
        {"right", QRect(400, 400, 20, 20), TSLPopover::MaxXEdge, QPoint(420, 360)},
        {"right, no room: left", QRect(900, 400, 20, 20), TSLPopover::MaxXEdge, QPoint(700, 360)},
        {"left", QRect(400, 400, 20, 20), TSLPopover::MinXEdge, QPoint(200, 360)},
        {"kept on the screen", QRect(0, 400, 20, 20), TSLPopover::MinYEdge, QPoint(0, 300)},
    };
    for (const PlacementRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSLPopover::placementForRect(row.anchor, size, row.edge, screen), row.expected);
    }
}

TEST(TSLPopoverLifetime, AKeptPopoverShowsAgainAndAnotherDeletesItself)
{
    QWidget anchor;
    anchor.resize(40, 20);
    anchor.show();
    auto *kept = new TSLPopover(new QLabel(QStringLiteral("kept")), &anchor, TSLPopover::SemiTransient);
    kept->setDeletesWhenClosed(false);
    int closings = 0;
    QObject::connect(kept, &TSLPopover::closed, [&closings] { ++closings; });
    kept->showRelativeToRect(anchor.rect(), &anchor, TSLPopover::MaxYEdge);
    EXPECT_TRUE(kept->isShown());
    kept->close();
    // Runs a deletion that close() may have queued, which would otherwise wait for an event loop;
    // kept has to survive this to be shown again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closings, 1);
    kept->showAtAnchor();
    EXPECT_TRUE(kept->isShown());
    delete kept;

    // The QPointer turns null when its object is destroyed, so the self-deletion can be checked
    // without touching freed memory.
    QPointer<TSLPopover> once = new TSLPopover(new QLabel(QStringLiteral("once")), &anchor);
    once->showAtAnchor();
    once->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(once.isNull());
}

} // namespace

namespace {

void pressOnPopoverTestWidget(QWidget *widget, const QPoint &point)
{
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
}

// A semi-transient popover closes on a press elsewhere in its anchor's
// window; a press on the anchor itself (a list whose rows move the popover)
// or in another window leaves it open.
TEST(TSLPopoverSemiTransient, APressElsewhereInTheAnchorsWindowClosesIt)
{
    QWidget window;
    window.resize(300, 200);
    auto *anchor = new QWidget(&window);
    anchor->setGeometry(0, 0, 100, 200);
    auto *elsewhere = new QWidget(&window);
    elsewhere->setGeometry(150, 0, 150, 200);
    QWidget otherWindow;
    otherWindow.resize(50, 50);
    window.show();
    otherWindow.show();
    auto *popover = new TSLPopover(new QLabel(QStringLiteral("details")), anchor, TSLPopover::SemiTransient);
    popover->setDeletesWhenClosed(false);
    popover->showRelativeToRect(QRect(10, 10, 20, 20), anchor, TSLPopover::MaxXEdge);

    // The point (50, 50) is outside the 20 by 20 rectangle given to the popover but inside the
    // anchor widget, so the whole widget counts as the anchor. The closing press comes last
    // because the popover is not shown again.
    pressOnPopoverTestWidget(anchor, QPoint(50, 50));
    EXPECT_TRUE(popover->isShown()) << "a press on the anchor";
    pressOnPopoverTestWidget(&otherWindow, QPoint(5, 5));
    EXPECT_TRUE(popover->isShown()) << "a press in another window";
    pressOnPopoverTestWidget(elsewhere, QPoint(50, 50));
    EXPECT_FALSE(popover->isShown()) << "a press elsewhere in the anchor's window";
    delete popover;
}

} // namespace
