/*
 * Pins the arithmetic that places up to three columns, A, B and M, across a width, then checks it
 * on real widgets. The first tests call static functions with tables of style, type and swap
 * button. The later ones configure a layout, call updateLayout so that its areas exist, and only
 * then add labels, since an area the type lacks refuses its widget.
 */
#include "TSLComparisonLayout.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

using Area = TSLComparisonLayout::Area;

TEST(TSLComparisonLayoutTest, DefaultStyleForEveryPathBarLayoutType)
{
    // Types with no style of their own, such as -1 and 10, get style 1 instead of failing.
    const struct
    {
        int layoutType;
        quint64 style;
    } rows[] = {{0, 3}, {1, 3}, {2, 6}, {3, 1}, {8, 1}, {9, 6}, {-1, 1}, {10, 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.layoutType);
        EXPECT_EQ(TSLComparisonLayout::defaultLayoutStyleForLayout(row.layoutType), row.style);
    }
}

TEST(TSLComparisonLayoutTest, GapsWithAndWithoutSwapButton)
{
    // Style 2 keeps its gap of 50 with or without the button, while styles 0 and 3 go from 0 to 32
    // when it is there.
    const struct
    {
        quint64 style;
        bool swapButton;
        double gap;
    } rows[] = {{0, true, 32},  {0, false, 0}, {1, true, 32},  {2, false, 50}, {2, true, 50},
                {3, false, 0},  {3, true, 32}, {4, false, 50}, {5, true, 32},  {6, false, 0},
                {7, false, 50}, {8, true, 32}, {9, false, 0},  {10, true, 32}, {12, false, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "style " << row.style << " swap " << row.swapButton);
        EXPECT_EQ(TSLComparisonLayout::gapForStyle(row.style, row.swapButton), row.gap);
    }
}

TEST(TSLComparisonLayoutTest, ThreeColumnStylesUseTheSinglePrecisionThird)
{
    // This is the float nearest to a third, widened to double. It differs from 1.0 / 3 in the
    // eighth decimal, so a constant computed in double precision would fail this exact comparison.
    EXPECT_EQ(TSLComparisonLayout::OneThird, 0.3333333432674408);
    for (quint64 style : {6, 7, 9})
        EXPECT_EQ(TSLComparisonLayout::columnWidthFraction(style), 0.3333333432674408) << style;
    for (quint64 style : {0, 1, 2, 3, 4, 5, 8, 10})
        EXPECT_EQ(TSLComparisonLayout::columnWidthFraction(style), 0.5) << style;
}

TEST(TSLComparisonLayoutTest, MergedMultiplierOfUnifiedMerge)
{
    // W/4 = S/2 leaves nothing for a, so the multiplier falls back to 2.
    EXPECT_EQ(TSLComparisonLayout::mergedWidthMultiplier(8, 64, 32), 2);
    // Half the width over a quarter of it, each less half the gap: 484 / 234, about 2.07. Without
    // a gap it is 500 / 250, exactly 2.
    EXPECT_DOUBLE_EQ(TSLComparisonLayout::mergedWidthMultiplier(8, 1000, 32), (500.0 - 16) / (250.0 - 16));
    EXPECT_EQ(TSLComparisonLayout::mergedWidthMultiplier(8, 1000, 0), 2);
    for (quint64 style : {6, 7, 9})
        EXPECT_EQ(TSLComparisonLayout::mergedWidthMultiplier(style, 1000, 32), 1) << style;
}

TEST(TSLComparisonLayoutTest, ColumnsForEveryKindOfLayout)
{
    using Span = TSLComparisonLayout::Span;
    const double third = (1000 - 64) * 0.3333333432674408;
    // Gaps come off the width before it is shared. Two files get (1000 - 32) / 2 = 484 each, so B
    // starts at 484 + 32 = 516. In the unified merge M counts as two shares: (1000 - 64) / (2 + 2)
    // = 234 for A and B, and 468 for M from 2 * 234 + 64 = 532.
    const struct
    {
        const char *name;
        quint64 style;
        int type;
        bool swapButton;
        double multiplier;
        bool hasB, hasM;
        Span a, b, m;
    } rows[] = {
        {"two files with swap gap", 3, 0, true, 1, true, false, {0, 484}, {516, 484}, {}},
        {"two files without gap", 3, 0, false, 1, true, false, {0, 500}, {500, 500}, {}},
        {"fluid keeps its wide gap", 4, 0, false, 1, true, false, {0, 475}, {525, 475}, {}},
        {"merge A M B",
         6,
         2,
         true,
         1,
         true,
         true,
         {0, third},
         {1000 - third, third},
         {third + 32, 1000 - 64 - 2 * third}},
        {"unified merge A B M", 8, 2, true, 2, true, true, {0, 234}, {266, 234}, {532, 468}},
        {"one column", 6, 3, true, 1, false, false, {0, 1000}, {}, {}},
        {"negative type is one column", 3, -1, true, 1, false, false, {0, 1000}, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto columns
            = TSLComparisonLayout::columnsForWidth(1000, row.style, row.type, row.swapButton, row.multiplier);
        EXPECT_TRUE(columns.hasArea[TSLComparisonLayout::AreaA]);
        EXPECT_EQ(columns.hasArea[TSLComparisonLayout::AreaB], row.hasB);
        EXPECT_EQ(columns.hasArea[TSLComparisonLayout::AreaM], row.hasM);
        EXPECT_DOUBLE_EQ(columns.span[TSLComparisonLayout::AreaA].x, row.a.x);
        EXPECT_DOUBLE_EQ(columns.span[TSLComparisonLayout::AreaA].width, row.a.width);
        if (row.hasB) {
            EXPECT_DOUBLE_EQ(columns.span[TSLComparisonLayout::AreaB].x, row.b.x);
            EXPECT_DOUBLE_EQ(columns.span[TSLComparisonLayout::AreaB].width, row.b.width);
        }
        if (row.hasM) {
            EXPECT_DOUBLE_EQ(columns.span[TSLComparisonLayout::AreaM].x, row.m.x);
            EXPECT_DOUBLE_EQ(columns.span[TSLComparisonLayout::AreaM].width, row.m.width);
        }
    }
}

TEST(TSLComparisonLayoutTest, WidgetForAMissingAreaIsNotAdded)
{
    QWidget container;
    container.resize(600, 28);
    auto *layout = new TSLComparisonLayout(&container);
    layout->setType(0);
    layout->setHasSwapButton(true);
    layout->setLayoutStyle(TSLComparisonLayout::defaultLayoutStyleForLayout(0));
    layout->updateLayout();

    auto *merged = new QLabel;
    // A refused label gets no parent, so it still belongs to the test, which deletes it below.
    EXPECT_FALSE(layout->addWidget(merged, TSLComparisonLayout::AreaM));
    EXPECT_EQ(merged->parentWidget(), nullptr);
    EXPECT_EQ(layout->count(), 0);
    delete merged;

    auto *a = new QLabel;
    auto *b = new QLabel;
    EXPECT_TRUE(layout->addWidget(a, TSLComparisonLayout::AreaA));
    EXPECT_TRUE(layout->addWidget(b, TSLComparisonLayout::AreaB));
    container.show();
    layout->activate();
    // (600 - 32) / 2 = 284 for each column, and B starts after the gap at 316.
    EXPECT_EQ(a->geometry(), QRect(0, 0, 284, 28));
    EXPECT_EQ(b->geometry(), QRect(316, 0, 284, 28));
}

TEST(TSLComparisonLayoutTest, ColumnsWhoseAreaGoesAwayAreHiddenUntilItComesBack)
{
    QWidget container;
    container.resize(900, 28);
    auto *layout = new TSLComparisonLayout(&container);
    layout->setType(2);
    layout->setLayoutStyle(6);
    layout->updateLayout();
    QLabel *columns[3] = {new QLabel, new QLabel, new QLabel};
    // The cast relies on the areas being numbered 0 to 2; the same enumerators index this array
    // below.
    for (int area = 0; area < 3; ++area)
        ASSERT_TRUE(layout->addWidget(columns[area], Area(area)));
    container.show();

    layout->setType(3);
    layout->updateLayout();
    EXPECT_FALSE(layout->hasArea(TSLComparisonLayout::AreaB));
    EXPECT_FALSE(layout->hasArea(TSLComparisonLayout::AreaM));
    EXPECT_TRUE(columns[TSLComparisonLayout::AreaB]->isHidden());
    EXPECT_TRUE(columns[TSLComparisonLayout::AreaM]->isHidden());
    EXPECT_EQ(columns[TSLComparisonLayout::AreaA]->geometry(), QRect(0, 0, 900, 28));

    layout->setType(2);
    layout->updateLayout();
    EXPECT_FALSE(columns[TSLComparisonLayout::AreaM]->isHidden());
    // Hiding a column does not take its label out of the layout, so none has to be added again.
    EXPECT_EQ(layout->count(), 3);
}

TEST(TSLComparisonLayoutTest, UnifiedMergeMultiplierKeepsTheWidthOfItsUpdate)
{
    QWidget container;
    container.resize(1000, 28);
    auto *layout = new TSLComparisonLayout(&container);
    layout->setType(2);
    layout->setLayoutStyle(8);
    layout->setHasSwapButton(true);
    layout->updateLayout();
    auto *merged = new QLabel;
    ASSERT_TRUE(layout->addWidget(merged, TSLComparisonLayout::AreaM));
    container.show();
    // The multiplier belongs to the width of 1000 at updateLayout and stays at about 2.068 after
    // the resize, which makes M about 984 wide. Worked out afresh for 2000 it would be about 2.033
    // and M about 976, well outside the tolerance of 1.
    const double multiplier = (500.0 - 16) / (250.0 - 16);
    container.resize(2000, 28);
    layout->activate();
    const double side = (2000 - 64) / (2 + multiplier);
    EXPECT_NEAR(merged->width(), 2000 - 64 - 2 * side, 1);
}
