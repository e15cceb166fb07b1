/*
 * Tests a container that lays its items out in rows, and the row of reference chips that uses such
 * a container. The first part gives the flow items of fixed size, so that rows, positions and
 * heights can be worked out by hand. The second part fills the chip row with names, once wrapping
 * and once on a single line, and checks order, filters and title. A single line that is too long
 * must also fade at the end where chips are cut off.
 */
#include "TSLWrappingFlowView.h"
#include "TSLReferenceView.h"
#include "TSLRefsViewController.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A flow item of a fixed natural size.
class FlowTestItem : public QWidget
{
public:
    FlowTestItem(QSize size, QWidget *parent)
        : QWidget(parent)
        , m_size(size)
    {
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// Member order matters: the host must exist before the flow, which takes it as its parent. The
// host owns the flow and the items, so the raw pointers here are valid only as long as the
// fixture.
struct FlowFixture
{
    QWidget host;
    TSLWrappingFlowView *flow = new TSLWrappingFlowView(&host);
    QList<QWidget *> items;

    explicit FlowFixture(const QList<QSize> &sizes)
    {
        for (const QSize &size : sizes) {
            auto *item = new FlowTestItem(size, &host);
            flow->addFlowSubview(item);
            items.append(item);
        }
    }
    // Each row's item widths, as laid out for the width.
    QList<QList<int>> rowWidths(double width) const
    {
        QList<QList<int>> rows;
        for (const TSLWrappingFlowView::Row &row : flow->rowsForWidth(width)) {
            QList<int> widths;
            for (const int index : row.items)
                widths.append(items.at(index)->sizeHint().width());
            rows.append(widths);
        }
        return rows;
    }
};

TEST(TSLWrappingFlowView, RowsWrapWhereTheWidthRunsOut)
{
    // Items in a row are 4 apart. At width 130 the first two take 50 + 4 + 60 = 114; the third
    // would bring that to 188 and so starts a new row.
    const QList<QSize> threeChips{{50, 18}, {60, 20}, {70, 18}};
    // An item wider than the room still gets a row of its own instead of being dropped. A width of
    // zero or NaN counts as no limit, so everything lands in one row, and a flow without items has
    // no rows at all.
    const struct
    {
        const char *name;
        QList<QSize> sizes;
        double width;
        QList<QList<int>> rows;
    } cases[] = {
        {"two then one", threeChips, 130, {{50, 60}, {70}}},
        {"all fit", threeChips, 400, {{50, 60, 70}}},
        {"a wide item alone", {{200, 18}}, 130, {{200}}},
        {"a wide item between", {{50, 18}, {200, 18}, {50, 18}}, 130, {{50}, {200}, {50}}},
        {"width 0 is one row", threeChips, 0, {{50, 60, 70}}},
        {"no number is one row", threeChips, std::nan(""), {{50, 60, 70}}},
        {"nothing", {}, 130, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        FlowFixture fixture(row.sizes);
        EXPECT_EQ(fixture.rowWidths(row.width), row.rows);
    }
    FlowFixture fixture(threeChips);
    double total = 0;
    double widest = 0;
    fixture.flow->rowsForWidth(130, &total, &widest);
    // The first row is as high as its tallest item, 20; then come the gap of 4 and the second row
    // of 18. The widest row is the first, with 114.
    EXPECT_EQ(total, 20 + 4 + 18);
    EXPECT_EQ(widest, 114);
    EXPECT_EQ(FlowFixture({}).flow->measuredSizeForWidth(130), QSizeF(0, 0));
}

TEST(TSLWrappingFlowView, PlacementLeadsOrTrailsAndCentresEachRow)
{
    FlowFixture fixture({{50, 18}, {60, 20}, {70, 18}});
    fixture.flow->setGeometry(QRect(0, 0, 130, 100));
    // The first item is 18 high in a row of 20, so it moves down by (20 - 18) / 2 = 1. The second
    // starts at 50 + 4 = 54, and the second row at 20 + 4 = 24.
    EXPECT_EQ(fixture.items[0]->geometry(), QRect(0, 1, 50, 18));
    EXPECT_EQ(fixture.items[1]->geometry(), QRect(54, 0, 60, 20));
    EXPECT_EQ(fixture.items[2]->geometry(), QRect(0, 24, 70, 18));
    EXPECT_EQ(fixture.flow->lastLaidOutWidth(), 130);

    fixture.flow->setItemAlignment(Qt::AlignTrailing);
    fixture.flow->setGeometry(QRect(0, 0, 130, 100));
    // Each row is pushed to the end by its own free space: 130 - 114 = 16 for the first and 130 -
    // 70 = 60 for the second.
    EXPECT_EQ(fixture.items[0]->x(), 16);
    EXPECT_EQ(fixture.items[2]->x(), 60);

    // Width 0: one row from x = 0.
    fixture.flow->setItemAlignment(Qt::AlignLeading);
    fixture.flow->setGeometry(QRect(0, 0, 0, 100));
    // The third item follows both others: 50 + 4 + 60 + 4 = 118. It is 18 high in a row of 20,
    // hence y = 1.
    EXPECT_EQ(fixture.items[2]->geometry().topLeft(), QPoint(118, 1));

    // A hidden item takes no place and gets the empty frame.
    fixture.items[1]->hide();
    fixture.flow->setGeometry(QRect(0, 0, 130, 100));
    EXPECT_EQ(fixture.items[1]->geometry(), QRect());
    // Without the hidden item, the third follows the first at 50 + 4 = 54. The row is now only 18
    // high, so y is 0.
    EXPECT_EQ(fixture.items[2]->geometry().topLeft(), QPoint(54, 0));
}

TEST(TSLWrappingFlowView, TheHeightOfAWidthIsKeptUntilTheWidthMoves)
{
    FlowFixture fixture({{50, 18}, {60, 20}, {70, 18}});
    EXPECT_TRUE(fixture.flow->hasHeightForWidth());
    // 20 + 4 + 18 = 42. Asking for a height is enough to record the width as laid out; no geometry
    // has been set yet.
    EXPECT_EQ(fixture.flow->heightForWidth(130), 42);
    EXPECT_EQ(fixture.flow->lastLaidOutWidth(), 130);
    // All three need 50 + 60 + 70 plus two gaps of 4, which is 188, so at 400 there is one row of
    // height 20.
    EXPECT_EQ(fixture.flow->heightForWidth(400), 20);
    // Adding an item forgets the kept height.
    fixture.flow->addFlowSubview(new FlowTestItem({300, 30}, &fixture.host));
    // -1 stands for no width laid out.
    EXPECT_EQ(fixture.flow->lastLaidOutWidth(), -1);
    // The new item would bring the row to 188 + 4 + 300 = 492, so it wraps into a second row at
    // 400. Width 0 sets no limit, and the single row is then as high as the tallest item, 30.
    EXPECT_EQ(fixture.flow->heightForWidth(400), 20 + 4 + 30);
    EXPECT_EQ(fixture.flow->heightForWidth(0), 30);
}

TEST(TSLRefsViewController, OneChipPerNameInOrder)
{
    const QStringList names{QStringLiteral("refs/heads/main"), QStringLiteral("refs/remotes/origin/main"),
                            QStringLiteral("refs/tags/v1")};
    const auto titles = [](const TSLRefsViewController &row) {
        QStringList shown;
        for (const TSLReferenceView *chip : row.referenceViews())
            shown.append(chip->refTitle());
        return shown;
    };
    // Both layouts must give the same chips in the same order, so one set of checks runs for each.
    for (const bool wraps : {false, true}) {
        SCOPED_TRACE(wraps ? "wrapping" : "one line");
        TSLRefsViewController row;
        row.setWrapsRefs(wraps);
        row.configureForCommit(nullptr, names, QString(), TSLControlSizeMini);
        // Filled again with the same names: still one set.
        row.configureForCommit(nullptr, names, QString(), TSLControlSizeMini);
        EXPECT_EQ(titles(row),
                  (QStringList{QStringLiteral("main"), QStringLiteral("origin/main"), QStringLiteral("v1")}));
        EXPECT_EQ(row.referenceViews().constFirst()->controlSize(), TSLControlSizeMini);
        // A null title hides the label; the empty but not null one passed further down leaves it
        // shown without text.
        EXPECT_TRUE(row.titleLabel()->isHidden());

        // The filter and the maximum width are set before the row is filled again, so they apply
        // to the chips made by that call. The remote branch then gets no chip although its name is
        // still passed in.
        row.setShowRemoteRefs(false);
        row.setReferenceMaximumWidth(40);
        row.configureForCommit(nullptr, {QStringLiteral("refs/heads/main"), QStringLiteral("refs/remotes/origin/main")},
                               QStringLiteral(""), TSLControlSizeSmall);
        EXPECT_EQ(titles(row), QStringList{QStringLiteral("main")});
        EXPECT_EQ(row.referenceViews().constFirst()->maximumWidth(), 40);
        EXPECT_FALSE(row.titleLabel()->isHidden());
        EXPECT_TRUE(row.titleLabel()->text().isEmpty());
    }
}

TEST(TSLRefsViewController, TheWrappingRowAsksForTheHeightOfItsWidth)
{
    TSLRefsViewController row;
    row.setWrapsRefs(true);
    QStringList names;
    for (int index = 0; index < 8; ++index)
        names.append(QStringLiteral("refs/heads/branch-%1").arg(index));
    row.configureForCommit(nullptr, names, QString(), TSLControlSizeSmall);
    QWidget *flow = row.activeRefsContainer();
    ASSERT_TRUE(flow->hasHeightForWidth());
    const int chipHeight = row.referenceViews().constFirst()->sizeHint().height();
    // At 5000 all eight chips fit in one row, so the height is that of a single chip. At 150 the
    // number of rows depends on the font, so only more than two chip heights is required.
    EXPECT_EQ(flow->heightForWidth(5000), chipHeight);
    EXPECT_GT(flow->heightForWidth(150), 2 * chipHeight);
}

// A line too long for its room fades at its open end; a line that fits does not.
TEST(TSLRefsViewController, ALineThatDoesNotFitFadesAtItsOpenEnd)
{
    QStringList names;
    for (int index = 0; index < 8; ++index)
        names.append(QStringLiteral("refs/heads/branch-%1").arg(index));
    // Gives the alpha of the first stop at or after a position, without blending between stops.
    // That suits the two ends asked for here, 0 and 1; -1 means that there is no such stop.
    const auto alphaAt = [](const TSLRefsViewController &row, double position) {
        for (const TSLFadeMaskStop &stop : row.maskStops()) {
            if (stop.location >= position)
                return stop.alpha;
        }
        return -1.0;
    };
    TSLRefsViewController row;
    row.configureForCommit(nullptr, names, QString(), TSLControlSizeSmall);
    // Ten pixels more than the row asks for, so every chip fits and no mask is needed.
    row.resize(row.sizeHint().width() + 10, row.sizeHint().height());
    // Qt holds back the resize event of a widget that is not shown, so the mask is brought up to
    // date by hand after each change.
    row.updateMaskForCurrentBounds();
    EXPECT_TRUE(row.maskStops().empty()) << "every chip fits";

    row.resize(120, row.sizeHint().height());
    row.updateMaskForCurrentBounds();
    ASSERT_FALSE(row.maskStops().empty());
    EXPECT_EQ(row.fadedEdges(), TSLFadeMaskView::FadeTrailing);
    EXPECT_DOUBLE_EQ(alphaAt(row, 0.0), 1.0);
    EXPECT_LT(alphaAt(row, 1.0), 0.01);

    // Aligned to the trailing edge, the line runs out of room at its start instead, so the fade
    // changes sides while the width stays at 120.
    row.setOverallAlignment(Qt::AlignTrailing);
    row.updateMaskForCurrentBounds();
    EXPECT_EQ(row.fadedEdges(), TSLFadeMaskView::FadeLeading);
    EXPECT_LT(alphaAt(row, 0.0), 0.01);
    EXPECT_DOUBLE_EQ(alphaAt(row, 1.0), 1.0);
}

} // namespace
