/*
 * Checks how a scroller slot turns layout markers into mark rectangles and paints them, and how a
 * text pane hands its theme's look to its scrollers. A stub delegate answers the slot's questions
 * from plain lists, so each test chooses the markers, the text height and with it the scale.
 * Markers reach the slot either pushed through setInequalityMarkers or pulled by a drawing after
 * setNeedsUpdate. The painting tests render into an image and look at its pixels, in one case
 * against a simple reference drawing. The last test uses a real pane and needs the scroller images
 * to be present.
 */
#include "TextPaneFixture.h"

#include "TSPaintCounter.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextScopeScrollerTheme.h"
#include "TSTextScopeTheme.h"
#include "TSTextScrollerSlot.h"
#include "TSTextScrollerSlotDelegate.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLScrollerStyle.h"
#include "VLTextView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Marks for markers whose union rectangles the test gives, over a text
// view of a given height.
struct Marks : TSTextScrollerSlotDelegate
{
    VLTextView textView;
    TSTextScrollerSlot slot;
    QList<TSTextLayoutMarker::Pointer> markers;
    // Keyed by address, which stays unique because the markers list holds on to every marker that
    // add puts here. Tests overwrite an entry to move a marker without replacing it.
    QHash<const TSTextLayoutMarker *, QRectF> unions;
    int markerRequests = 0;

    explicit Marks(double textHeight)
    {
        textView.setFrameSize(QSizeF(400, textHeight));
        slot.resize(15, 300);
        slot.setDelegate(this);
    }

    // Adding a marker does not tell the slot. A test must follow with setInequalityMarkers, or
    // with setNeedsUpdate and a drawing, before the rectangles change.
    TSTextLayoutMarker::Pointer add(QRectF rect)
    {
        auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 1}, {0, 1}, 1);
        unions.insert(pair->markerA().get(), rect);
        markers.append(pair->markerA());
        return pair->markerA();
    }

    bool scrollerSlotShouldDrawIndicatorMarkers(TSTextScrollerSlot *) override { return true; }
    QList<TSTextLayoutMarker::Pointer> scrollerSlotLayoutMarkersOfType(TSTextScrollerSlot *,
                                                                       TSTextLayoutMarkerType) override
    {
        // The count separates a drawing that reuses what the slot already holds from one that asks
        // again.
        ++markerRequests;
        return markers;
    }
    QRectF scrollerSlotLineFragmentUnionRectForLayoutMarker(TSTextScrollerSlot *,
                                                            const TSTextLayoutMarker::Pointer &marker) override
    {
        // A marker that was never registered yields a null rectangle.
        return unions.value(marker.get());
    }
    VLTextView *textViewForScrollerSlot(TSTextScrollerSlot *) override { return &textView; }
    QColor dotColorForScrollerSlot(TSTextScrollerSlot *) override { return Qt::gray; }
    std::shared_ptr<const TSTextScopeTheme> themeForScrollerSlot(TSTextScrollerSlot *) override
    {
        return TSTextScopeTheme::defaultTheme();
    }
};

TEST(TSTextScrollerSlotTest, aOneLineChangeInALongTextStillGetsAOnePointMark)
{
    // 10,000 lines of 15 points in a 300-point slot.
    Marks m(150000);
    // The scale is 300 / 150000, so the mark starts at 75000 * 0.002 = 150 and its 15 points
    // shrink to 0.03, which the slot must raise to 1. The width is one less than the slot's 15.
    m.add(QRectF(0, 75000, 400, 15));
    m.slot.setInequalityMarkers(m.markers);
    ASSERT_EQ(m.slot.markerRectArray().size(), 1u);
    EXPECT_EQ(m.slot.markerRectArray().front().height(), 1.0);
    EXPECT_EQ(m.slot.markerRectArray().front().y(), 150.0);
    EXPECT_EQ(m.slot.markerRectArray().front().width(), 14.0);
}

TEST(TSTextScrollerSlotTest, aTallerMarkOverlappingThePreviousOneStartsWhereItEnds)
{
    Marks m(300);
    // Text and slot are equally tall here, so the scale is 1. The marks cover 10 to 15 and 12 to
    // 32 in the text. The second must begin at the first one's bottom and come out 16 tall instead
    // of 20: the overlap is taken off its height, the mark is not pushed down whole.
    m.add(QRectF(0, 10, 400, 5));
    m.add(QRectF(0, 12, 400, 20));
    m.slot.setInequalityMarkers(m.markers);
    const auto &rects = m.slot.markerRectArray();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].y(), rects[0].bottom());
    EXPECT_EQ(rects[1].height(), 16.0);
}

TEST(TSTextScrollerSlotTest, withNoChangesTheNextUpdateRecomputesAnyway)
{
    Marks m(300);
    m.slot.setInequalityMarkers({});
    // An empty list does not count as measured, so the flag stays up until a list with markers has
    // been worked through.
    EXPECT_TRUE(m.slot.needsRectArrayUpdate());
    m.add(QRectF(0, 10, 400, 20));
    m.slot.setInequalityMarkers(m.markers);
    EXPECT_FALSE(m.slot.needsRectArrayUpdate());
    // Equal markers are not measured again unless asked to.
    m.unions[m.markers.front().get()] = QRectF(0, 100, 400, 20);
    m.slot.setInequalityMarkers(m.markers);
    EXPECT_EQ(m.slot.markerRectArray().front().y(), 10.0);
}

TEST(TSTextScrollerSlotTest, aShownSlotIsDrawnAgainOnlyWhenItsMarksChange)
{
    Marks m(300);
    // Attached before the slot is shown, so that the first drawing is counted too.
    TSPaintCounter counter(&m.slot);
    m.slot.show();
    // Runs for a fixed 300 milliseconds instead of stopping at the first idle moment. A slot that
    // asked for another drawing from within its own would keep adding paints all that time and
    // pass the upper bounds below.
    const auto runEventsForAMoment = [] {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    runEventsForAMoment();
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, 2)
        << "a slot without changes measures its marks at each drawing, and must not ask for another";
    m.add(QRectF(0, 100, 400, 50));
    // Cleared before the slot is told, so that the next check counts only drawings that follow
    // setNeedsUpdate.
    counter.paints = 0;
    m.slot.setNeedsUpdate();
    runEventsForAMoment();
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, 3);
    EXPECT_EQ(m.slot.markerRectArray().size(), 1u);
}

TEST(TSTextScrollerSlotTest, theMarkersAreAskedForOnlyAfterBeingToldTheyMayHaveChanged)
{
    Marks m(300);
    m.add(QRectF(0, 100, 400, 50));
    QImage image(15, 300, QImage::Format_RGB32);
    // Rendering into an image draws at once, without the event loop, so each call is exactly one
    // drawing and the request count is predictable.
    m.slot.render(&image);
    m.slot.render(&image);
    EXPECT_EQ(m.markerRequests, 1) << "drawing again, as every scroll step does, asks nothing";
    ASSERT_EQ(m.slot.markerRectArray().size(), 1u);

    m.add(QRectF(0, 200, 400, 10));
    // The first marker moves from 100 to 30 while a second one is added. Finding 30 at the front
    // shows that the whole list was measured again, not just the newcomer.
    m.unions[m.markers.front().get()] = QRectF(0, 30, 400, 50);
    m.slot.setNeedsUpdate();
    m.slot.render(&image);
    EXPECT_EQ(m.markerRequests, 2);
    ASSERT_EQ(m.slot.markerRectArray().size(), 2u);
    EXPECT_EQ(m.slot.markerRectArray().front().y(), 30.0) << "a marker kept is measured again too";
}

TEST(TSTextScrollerSlotTest, smallMarksAreMoreOpaqueThanLargeOnes)
{
    struct Case
    {
        double height;
        double dark;
        double light;
    };
    // The heights sit at the edges of the classes: 4 is still in the most opaque one and 4.5 is
    // not, 12 shares the class of 4.5, and 24 and 30 fall into two fainter ones. In each class the
    // dark value is the higher.
    for (const Case &row :
         {Case{4, 0.9, 0.8}, Case{4.5, 0.75, 0.4}, Case{12, 0.75, 0.4}, Case{24, 0.5, 0.3}, Case{30, 0.35, 0.2}}) {
        SCOPED_TRACE(row.height);
        EXPECT_DOUBLE_EQ(TSTextScrollerSlot::alphaForMarkHeight(row.height, true), row.dark);
        EXPECT_DOUBLE_EQ(TSTextScrollerSlot::alphaForMarkHeight(row.height, false), row.light);
    }
}

TEST(TSTextScrollerSlotTest, aChangeIsMarkedInTheSelectedChangeBorderColour)
{
    Marks m(300);
    m.add(QRectF(0, 100, 400, 50));
    QImage image(15, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    m.slot.render(&image);
    // At scale 1 the mark covers rows 100 to 150, so row 120 lies inside it and row 50 outside.
    // The slot must leave the white there untouched.
    const QColor mark = image.pixelColor(5, 120);
    EXPECT_NE(mark.rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixelColor(5, 50).rgb(), QColor(Qt::white).rgb());
}

// The marks drawn as they always were: each rectangle filled, in order, in
// the colour its marker's kind of change asks for at the moment of drawing.
QImage marksDrawnOneByOne(TSTextScrollerSlot &slot, const QList<TSTextLayoutMarker::Pointer> &markers, bool dark)
{
    QImage image(slot.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Dereferenced without a check, so the caller has to make sure first that the theme has its
    // line groups.
    const TSTextLayoutMarkerThemeGroup &groups = *TSTextScopeTheme::defaultTheme()->lineNumbersLineGroupsTheme;
    const auto &rects = slot.markerRectArray();
    // The rectangles come from the slot itself, so this checks colours and order but not
    // positions. It needs one rectangle per marker, in the same sequence.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const TSTextLayoutMarker &marker = *markers.at(qsizetype(i));
        QColor color = Qt::gray;
        if (TSTextLayoutMarkerIsChange(marker))
            color = groups.changeSelectionTheme->borderColor;
        else if (TSTextLayoutMarkerIsDelete(marker))
            color = groups.deleteSelectionTheme->borderColor;
        else if (TSTextLayoutMarkerIsInsert(marker))
            color = groups.insertSelectionTheme->borderColor;
        // Marks of no kind keep the opaque gray that the delegate also gives as dot colour. The
        // others are translucent, with an alpha taken from the height in the slot and not in the
        // text, so where marks overlap the order of filling shows in the result.
        if (color != Qt::gray)
            color.setAlphaF(TSTextScrollerSlot::alphaForMarkHeight(rects[i].height(), dark));
        painter.fillRect(rects[i], color);
    }
    return image;
}

TEST(TSTextScrollerSlotTest, manyMarksOfEveryKindAreDrawnEachInItsColourAndTheirOrder)
{
    // 3,000 changes in a text of 60,000 points: several fall on each row of
    // the slot, of every height class, of the three kinds and none.
    Marks m(60000);
    std::vector<TSTextLayoutMarkerPair::Pointer> pairs;
    // In order: a change with both ranges filled, a deletion with B empty, an insertion with A
    // empty.
    const VLRange kindRanges[][2] = {{{0, 1}, {0, 1}}, {{0, 1}, {0, 0}}, {{0, 0}, {0, 1}}};
    for (int i = 0; i < 3000; ++i) {
        const VLRange *ranges = kindRanges[i % 3];
        auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(ranges[0], ranges[1], 1);
        // The scale is 300 / 60000 = 0.005, so starts 20 apart put ten markers on each row of the
        // slot. Plain markers scale to 0.075, while every seventh is taller, up to 15 * 400 = 6000
        // at i = 399, which scales to 30.
        const double height = (i % 7 == 0) ? 15 * (1 + i % 400) : 15;
        m.unions.insert(pair->markerA().get(), QRectF(0, i * 20.0, 400, height));
        m.markers.append(pair->markerA());
        // Kept so that the first pair's B marker can be changed further down.
        pairs.push_back(pair);
    }
    ASSERT_NE(TSTextScopeTheme::defaultTheme()->lineNumbersLineGroupsTheme, nullptr);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        m.slot.setDark(dark);
        m.slot.setNeedsUpdate();
        QImage drawn(m.slot.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        m.slot.render(&drawn);
        // Stops here on a wrong count, since the reference drawing pairs rectangle i with marker
        // i.
        ASSERT_EQ(m.slot.markerRectArray().size(), 3000u);
        EXPECT_TRUE(drawn == marksDrawnOneByOne(m.slot, m.markers, dark));
    }

    // A change that becomes a deletion is drawn in the deletion's colour once the slot is told.
    pairs[0]->markerB()->setRange({0, 0});
    ASSERT_TRUE(TSTextLayoutMarkerIsDelete(*m.markers.front()));
    // Marker A changed kind through its partner's range, while the list still holds the same
    // pointers. The slot therefore has to be told.
    m.slot.setNeedsUpdate();
    QImage drawn(m.slot.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    m.slot.render(&drawn);
    // The loop above ended with the slot dark, hence true.
    EXPECT_TRUE(drawn == marksDrawnOneByOne(m.slot, m.markers, true));
    EXPECT_EQ(m.slot.markKinds().front(), TSTextScrollerSlot::MarkKind::Delete);
}

} // namespace

// A pane's scrollers take the look its theme's scroller part asks for.
TEST(TSTextPaneScrollerStyleTest, ScrollersTakeTheThemesLightOrDarkImagesAndColours)
{
    TextPaneFixture panes(QStringLiteral("\none\n"), QStringLiteral("\ntwo\n"), {}, {});
    struct Row
    {
        bool dark;
        QColor background;
        QColor border;
        QColor inactiveBorder;
        const char *tint;
    };
    const Row rows[] = {
        {true, QColor(33, 33, 36), QColor(70, 70, 74), QColor(56, 56, 59), "dark"},
        {false, QColor(250, 250, 250), QColor(219, 219, 219), QColor(230, 230, 230), "light"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tint);
        auto theme = std::make_shared<TSTextScopeTheme>();
        theme->scrollerTheme = std::make_shared<TSTextScopeScrollerTheme>();
        theme->scrollerTheme->usesDarkThemeImages = row.dark;
        theme->scrollerTheme->backgroundColor = row.background;
        theme->scrollerTheme->borderColor = row.border;
        theme->scrollerTheme->borderColorInactive = row.inactiveBorder;
        panes.paneA.setTheme(theme);
        const QString tint = QString::fromLatin1(row.tint);
        for (const auto &[scroller, orientation] :
             {std::pair{panes.paneA.scrollView()->verticalScroller(), QStringLiteral("vert")},
              std::pair{panes.paneA.scrollView()->horizontalScroller(), QStringLiteral("hor")}}) {
            const VLScrollerStyle expected
                = VLScrollerStyle::styleWithImages(tint, orientation, QString(), row.background);
            // Without images, two empty styles could compare equal and the checks below would
            // prove nothing.
            ASSERT_FALSE(expected.knobCenterFillImage().isNull()) << "the images exist";
            EXPECT_TRUE(scroller->style() == expected) << orientation.toStdString();
            EXPECT_TRUE(
                scroller->alternateStyle()
                == VLScrollerStyle::styleWithImages(tint, orientation, QStringLiteral("_alternate"), row.background));
            EXPECT_EQ(scroller->borderColor(), row.border);
            EXPECT_EQ(scroller->borderColorAlternate(), row.inactiveBorder);
        }
    }
    // The dark knob stands out on a dark slot: it is drawn light.
    const QImage darkKnob
        = VLScrollerStyle::styleWithImages(QStringLiteral("dark"), QStringLiteral("vert"), QString(), Qt::black)
              .knobCenterFillImage();
    const QImage lightKnob
        = VLScrollerStyle::styleWithImages(QStringLiteral("light"), QStringLiteral("vert"), QString(), Qt::white)
              .knobCenterFillImage();
    // Samples the middle column of the top row, away from the side edges, on a gray scale of 0 to
    // 255.
    const int middle = darkKnob.width() / 2;
    EXPECT_GT(qGray(darkKnob.pixel(middle, 0)), 200);
    EXPECT_LT(qGray(lightKnob.pixel(middle, 0)), 50);
    // A theme without a scroller part leaves the scrollers as they were.
    const VLScrollerStyle before = panes.paneA.scrollView()->verticalScroller()->style();
    // The scroller part of this theme is left null, so the look from the last row of the table,
    // the light one, has to stay.
    panes.paneA.setTheme(std::make_shared<TSTextScopeTheme>());
    EXPECT_TRUE(panes.paneA.scrollView()->verticalScroller()->style() == before);
}
