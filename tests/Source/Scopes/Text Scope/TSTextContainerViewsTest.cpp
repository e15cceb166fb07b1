/*
 * Checks how the container views place their panes and how a live resize is told and survived. The
 * layout tests compare child frames with worked-out rectangles. The resize tests record start and
 * end events: a resize of the container together with its window opens a bracket, and a timer
 * closes it once the event loop turns. The anchor tests take the line at the top of two synced
 * panes, narrow both with scrolling off, then scroll back to that line through the controller.
 */
#include "TSBlocksSyncScrollController.h"
#include "TSLiveResizeScrollInfo.h"
#include "TSLiveResizeViewDelegate.h"
#include "TSTextAB3ContainerView.h"
#include "TSTextABContainerView.h"
#include "TSTextSyncScrollView.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

struct PaneSplitRow
{
    const char *name;
    int width;
    bool connectionShown;
    QRect sideA;
    QRect connection;
    QRect sideB;
};

class PaneSplitTest : public ::testing::TestWithParam<PaneSplitRow>
{
};

TEST_P(PaneSplitTest, FramesOfTheTwoPanes)
{
    const PaneSplitRow &row = GetParam();
    TSTextABContainerView container;
    auto *contentA = new QWidget, *placeholderA = new QWidget, *contentB = new QWidget, *placeholderB = new QWidget;
    container.setContentViewA(contentA);
    container.setPlaceholderViewA(placeholderA);
    container.setContentViewB(contentB);
    container.setPlaceholderViewB(placeholderB);
    auto *connection = new QWidget;
    container.setConnectionView(connection);
    connection->setHidden(!row.connectionShown);
    container.resize(row.width, 300);
    container.layoutSubviews();

    EXPECT_EQ(contentA->geometry(), row.sideA);
    EXPECT_EQ(placeholderA->geometry(), row.sideA);
    EXPECT_EQ(contentB->geometry(), row.sideB);
    EXPECT_EQ(placeholderB->geometry(), row.sideB);
    // A hidden strip has no expected frame in the table, so its geometry is compared only when it
    // is shown.
    if (row.connectionShown) {
        EXPECT_EQ(connection->geometry(), row.connection);
    }
}

// Without the strip A gets half the width rounded down and B the rest: 801 gives 400 and 401, and
// 1 gives 0 and 1. With it, 50 is taken out first: (801 - 50) / 2 rounds down to 375, the strip
// runs from 375 to 425 and B gets the remaining 376.
INSTANTIATE_TEST_SUITE_P(
    Rows, PaneSplitTest,
    ::testing::Values(PaneSplitRow{"EvenWidth", 800, false, QRect(0, 0, 400, 300), QRect(), QRect(400, 0, 400, 300)},
                      PaneSplitRow{"OddWidthGivesBTheExtraPoint", 801, false, QRect(0, 0, 400, 300), QRect(),
                                   QRect(400, 0, 401, 300)},
                      PaneSplitRow{"OnePoint", 1, false, QRect(0, 0, 0, 300), QRect(), QRect(0, 0, 1, 300)},
                      PaneSplitRow{"FluidStripInTheMiddle", 800, true, QRect(0, 0, 375, 300), QRect(375, 0, 50, 300),
                                   QRect(425, 0, 375, 300)},
                      PaneSplitRow{"FluidStripOddWidth", 801, true, QRect(0, 0, 375, 300), QRect(375, 0, 50, 300),
                                   QRect(425, 0, 376, 300)}),
    [](const ::testing::TestParamInfo<PaneSplitRow> &info) { return std::string(info.param.name); });

TEST(TextAB3ContainerViewTest, ThreePanesWithConnectionsViews)
{
    TSTextAB3ContainerView container;
    QWidget *views[7];
    for (QWidget *&view : views)
        view = new QWidget;
    container.setContentViewA(views[0]);
    container.setConnectionsViewA(views[1]);
    container.setContentViewMerged(views[2]);
    container.setConnectionsViewB(views[3]);
    container.setContentViewB(views[4]);
    container.setPlaceholderViewMerged(views[5]);
    container.setContentViewMergedShadow(views[6]);
    // Two strips of 50 leave 900 of the 1000, so a pane is 300 wide. The placeholder and the
    // shadow of the merged pane share its frame.
    container.resize(1000, 200);
    container.layoutSubviews();

    EXPECT_EQ(views[0]->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(views[1]->geometry(), QRect(300, 0, 50, 200));
    EXPECT_EQ(views[2]->geometry(), QRect(350, 0, 300, 200));
    EXPECT_EQ(views[3]->geometry(), QRect(650, 0, 50, 200));
    EXPECT_EQ(views[4]->geometry(), QRect(700, 0, 300, 200));
    EXPECT_EQ(views[5]->geometry(), views[2]->geometry());
    EXPECT_EQ(views[6]->geometry(), views[2]->geometry());
}

// Records the live-resize bracket as the delegate hears it.
class ResizeRecorder : public QObject, public TSLiveResizeViewDelegate
{
public:
    void viewWillStartLiveResize(TSLiveResizeView *) override { events.append(QStringLiteral("start")); }
    void viewDidEndLiveResize(TSLiveResizeView *) override { events.append(QStringLiteral("end")); }
    QStringList events;
};

// The quiet interval is 0 in these tests: its timer fires at the next turn of the event loop.
void endQuietSpell()
{
    QCoreApplication::processEvents();
}

// A shown 800 x 300 window filled by a container whose live resizes a recorder hears.
struct LiveResizeWindow
{
    QWidget window;
    TSTextABContainerView *container = new TSTextABContainerView(&window);
    ResizeRecorder recorder;

    LiveResizeWindow()
    {
        window.resize(800, 300);
        container->resize(800, 300);
        container->setLiveResizeQuietInterval(0);
        container->setDelegate(&recorder);
        // Events caused by showing the window are served here, so they do not mix with the resizes
        // a test makes.
        window.show();
        QCoreApplication::processEvents();
    }
    // The window takes the width and the container follows it.
    void resizeWindow(int width)
    {
        // The window goes first: when the container is resized the window already has its new
        // width, which sets a live resize apart from a change inside the window.
        window.resize(width, 300);
        container->resize(width, 300);
    }
};

TEST(LiveResizeViewTest, ResizesInARowMakeOneBracket)
{
    LiveResizeWindow f;
    EXPECT_TRUE(f.recorder.events.isEmpty());

    // No events are served between the three resizes, so the zero timer cannot fire and close the
    // bracket early.
    for (const int width : {780, 760, 740})
        f.resizeWindow(width);
    EXPECT_EQ(f.recorder.events, QStringList{QStringLiteral("start")});
    EXPECT_TRUE(f.container->inLiveResize());
    endQuietSpell();
    EXPECT_EQ(f.recorder.events, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
    EXPECT_FALSE(f.container->inLiveResize());
}

// A bar shown beside the container (the find bar) shrinks it while the
// window keeps its size: not a live resize, so its panes go on scrolling.
TEST(LiveResizeViewTest, ResizeWithinAWindowOfTheSameSizeTellsNoOne)
{
    LiveResizeWindow f;
    f.container->resize(800, 260);
    EXPECT_FALSE(f.container->inLiveResize());
    f.container->resize(800, 300);
    endQuietSpell();
    EXPECT_TRUE(f.recorder.events.isEmpty());
    // The window then resized: a live resize again.
    f.resizeWindow(700);
    EXPECT_TRUE(f.container->inLiveResize());
    endQuietSpell();
    EXPECT_EQ(f.recorder.events, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
}

TEST(LiveResizeViewTest, ViewOutsideAWindowTellsNoOne)
{
    // The container has no parent and is never shown, so neither of its two resizes opens a
    // bracket.
    TSTextABContainerView container;
    container.setLiveResizeQuietInterval(0);
    ResizeRecorder recorder;
    container.setDelegate(&recorder);
    container.resize(500, 300);
    container.resize(400, 300);
    endQuietSpell();
    EXPECT_TRUE(recorder.events.isEmpty());
}

QString wrappingLines(int count)
{
    QString text;
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("line %1 ").arg(line) + QString(60, QLatin1Char('x')) + QLatin1Char('\n');
    return text;
}

// Two wrapped panes scrolled together: after the window narrows every line
// above the anchor wraps into more rows, yet the anchored line stays at the top.
TEST(LiveResizeAnchorTest, TopLineStaysInPlaceOverAResize)
{
    TSBlocksSyncScrollController controller;
    TSTextSyncScrollView panes[2];
    VLTextView *texts[2];
    for (int side = 0; side < 2; ++side) {
        panes[side].resize(500, 300);
        texts[side] = new VLTextView(QSizeF(500, 300));
        texts[side]->setWrapsLines(true);
        texts[side]->setString(wrappingLines(200));
        panes[side].setDocumentView(texts[side]);
        texts[side]->sizeToFit();
        panes[side].show();
    }
    controller.setScrollViewA(&panes[0]);
    controller.setScrollViewB(&panes[1]);
    controller.setSyncScrollingEnabled(true);
    controller.scroll(QStringLiteral("A"), QPointF(0, 1200));
    ASSERT_GT(panes[0].contentView()->boundsOrigin().y(), 0);

    const auto anchor
        = TSLiveResizeScrollInfo::anchorForSides({{QStringLiteral("A"), texts[0]}, {QStringLiteral("B"), texts[1]}});
    ASSERT_TRUE(anchor.has_value());
    EXPECT_EQ(anchor->comparisonIndex(), QStringLiteral("A"));
    // How far the anchored line starts from the top of the visible part, taken before the resize
    // because both positions change afterwards.
    const double offsetBefore = anchor->lineFragmentRect().y() - anchor->visibleRect().y();

    // Scrolling stays off while the panes are narrowed one after the other, so a pane already laid
    // out anew cannot drag the other along. It has to be on again before the anchor is restored,
    // because a scroll is refused while it is off.
    controller.setScrollingEnabled(false);
    for (int side = 0; side < 2; ++side) {
        panes[side].resize(260, 300);
        // Pending events are served first, so that the text is fitted to the narrowed pane.
        QCoreApplication::processEvents();
        texts[side]->sizeToFit();
    }
    controller.setScrollingEnabled(true);
    controller.scroll(anchor->comparisonIndex(), anchor->restoredScrollPoint(texts[0]));

    // The line is found again through the anchor's character location, since rewrapping can give
    // the same text another display line number.
    VLLayoutManager *layout = texts[0]->layoutManager();
    const QRectF line
        = layout->lineFragmentRectForDisplayLine(layout->displayLineForCharacterIndex(anchor->range().location));
    EXPECT_GT(line.y(), anchor->lineFragmentRect().y()) << "the lines above should have rewrapped";
    EXPECT_EQ(line.y() - texts[0]->visibleRect().y(), offsetBefore);
    // B was not restored by itself: it reaches A's y by following.
    EXPECT_EQ(panes[1].contentView()->boundsOrigin().y(), panes[0].contentView()->boundsOrigin().y());
}

TEST(LiveResizeAnchorTest, NoAnchorWhenNoPaneShowsALine)
{
    // Neither view has text, so there is no line to hold on to and the result is an empty optional
    // rather than an anchor at zero.
    VLTextView emptyA(QSizeF(300, 200));
    VLTextView emptyB(QSizeF(300, 200));
    EXPECT_FALSE(
        TSLiveResizeScrollInfo::anchorForSides({{QStringLiteral("A"), &emptyA}, {QStringLiteral("B"), &emptyB}})
            .has_value());
}

} // namespace
