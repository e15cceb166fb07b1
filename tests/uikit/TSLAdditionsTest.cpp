/*
 * Tests free functions that find text ranges, shorten strings, build and move painter paths, and
 * walk or draw widgets. A VLRange holds a location and a length, not a begin and an end, and the
 * searches give locations in the whole string even when only a part of it is searched.
 */
#include "TSAdditions.h"
#include "TSLBezierPathAdditions.h"
#include "TSLHexUtils.h"
#include "VLFontAdditions.h"
#include "VLTextView.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(TSLHexUtils, RangesOfHexCharacters)
{
    // In the first string the hex characters are the 1 at index 1 and the F at index 4; the escape
    // takes exactly four digits, so that F is a character of its own. The range {1, 100} is cut to
    // the three characters left, of which only b counts.
    const struct
    {
        const char *name;
        QString string;
        VLRange range;
        std::vector<VLRange> expected;
    } cases[] = {
        {"whole string", QStringLiteral("x1g\u00E9F"), {0, 5}, {{1, 1}, {4, 1}}},
        {"range past the end is cut", QStringLiteral("ab-z"), {1, 100}, {{1, 1}}},
        {"empty range", QStringLiteral("abc"), {1, 0}, {}},
        {"none", QStringLiteral("xyz"), {0, 3}, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rangesOfCharacterFromSet(row.string, hexCharacterSet(), row.range), row.expected);
    }
}

TEST(TSLHexUtils, RangesOfString)
{
    EXPECT_EQ(rangesOfString(QStringLiteral("abAbab"), QStringLiteral("ab"), Qt::CaseInsensitive, {0, 6}),
              (std::vector<VLRange>{{0, 2}, {2, 2}, {4, 2}}));
    // The search starts after the first a, and "Ab" at 2 differs in case, which leaves the match
    // at 4.
    EXPECT_EQ(rangesOfString(QStringLiteral("abAbab"), QStringLiteral("ab"), Qt::CaseSensitive, {1, 5}),
              (std::vector<VLRange>{{4, 2}}));
    // An empty string could match at every position; it is taken to match nowhere.
    EXPECT_TRUE(rangesOfString(QStringLiteral("abc"), QString(), Qt::CaseSensitive, {0, 3}).empty());
}

TEST(TSLHexUtils, SearchThatDoesNotAdvanceEnds)
{
    int calls = 0;
    // The block returns an empty range where the search began. Going on from there would ask the
    // same question forever, so the search must stop after one call.
    const auto found = rangesForRangeBlock(
        [&](VLRange within) {
            ++calls;
            return VLRange{within.location, 0};
        },
        {0, 10});
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(rangesForRangeBlock({}, {0, 10}).empty());
}

// A run of breaks between text becomes one arrow with a space on each side, while breaks at the
// end shrink to one: the three after a give a single arrow and the last one stays.
TEST(TSLHexUtils, SingleLineString)
{
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {QStringLiteral("a\n\n\nb\n"), QStringLiteral("a \u2936 b\n")},
        {QStringLiteral("a\nb"), QStringLiteral("a \u2936 b")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("\n\n"), QStringLiteral("\n")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.input.toStdString());
        EXPECT_EQ(singleLineString(row.input), row.expected);
    }
}

TEST(TSLHexUtils, ShortHash)
{
    EXPECT_EQ(shortHash(QStringLiteral("0123456789abcdef0123456789abcdef01234567")), QStringLiteral("01234567"));
    EXPECT_EQ(shortHash(QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(TSLHexUtils, NameFittingAWidth)
{
    const QFont font = textEditorFontOfSize(13);
    const QString name = QStringLiteral("Ada Lovelace");
    EXPECT_EQ(stringFittingWidth(name, 1000, font), name);
    // When the whole name is too wide its initials are used, without a check that they fit. A
    // single word is returned whole, however narrow the space.
    EXPECT_EQ(stringFittingWidth(name, 1, font), QStringLiteral("AL"));
    EXPECT_EQ(stringFittingWidth(QStringLiteral("Ada"), 1, font), QStringLiteral("Ada"));
    EXPECT_EQ(stringFittingWidth(QString(), 1, font), QString());
}

TEST(TSLBezierPathAdditions, RoundedCorners)
{
    const QRectF rect(0, 0, 100, 50);
    const QPainterPath plain = TSL_bezierPathWithRoundedRect(rect, 0, {10, 10});
    EXPECT_EQ(plain.boundingRect(), rect);
    EXPECT_TRUE(plain.contains(QPointF(0.5, 0.5)));
    // The value 15 sets all four corner bits. With a radius of 10 the arc's centre is at (10, 10),
    // about 13.4 from (0.5, 0.5), so that point lies outside the path.
    const QPainterPath rounded = TSL_bezierPathWithRoundedRect(rect, 15, {10, 10});
    EXPECT_EQ(rounded.boundingRect(), rect);
    for (QPointF corner : {QPointF(0.5, 0.5), QPointF(99.5, 0.5), QPointF(0.5, 49.5), QPointF(99.5, 49.5)})
        EXPECT_FALSE(rounded.contains(corner));
    const QPainterPath topLeft = TSL_bezierPathWithRoundedRect(rect, TSLRectCornerTopLeft, {10, 10});
    EXPECT_FALSE(topLeft.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(topLeft.contains(QPointF(99.5, 49.5)));
}

TEST(TSLBezierPathAdditions, MoveToFitInRect)
{
    QPainterPath path;
    path.addRect(0, 0, 10, 20);
    // The path is centred without being scaled: x becomes 100 + (40 - 10) / 2 = 115, and y stays
    // at 100 because the heights are equal.
    TSL_moveToFitInRect(path, QRectF(100, 100, 40, 20));
    EXPECT_EQ(path.boundingRect(), QRectF(115, 100, 10, 20));
}

TEST(TSAdditions, AllSubviewsDepthFirst)
{
    QWidget root;
    auto *a = new QWidget(&root);
    auto *a1 = new QWidget(a);
    auto *b = new QWidget(&root);
    // Each child is followed by its own children before the next sibling, and the root itself is
    // left out.
    EXPECT_EQ(allSubviews(&root), (QList<QWidget *>{a, a1, b}));
    EXPECT_TRUE(allSubviews(a1).isEmpty());
}

TEST(TSAdditions, SnapshotOfAnEmptyViewIsEmpty)
{
    QWidget view;
    view.resize(0, 0);
    EXPECT_TRUE(snapshotImage(&view).isNull());
    view.resize(30, 20);
    EXPECT_EQ(snapshotImage(&view).size(), QSize(30, 20));
}

TEST(TSAdditions, TextViewRanges)
{
    VLTextView view(QSizeF(300, 200));
    view.resize(300, 200);
    view.setString(QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(characterRange(&view), (VLRange{0, 13}));
    // Each line's range includes its break: 4 + 4 + 5 makes the 13 characters, the last line
    // having no break.
    EXPECT_EQ(getVisibleLineRanges(&view), (std::vector<VLRange>{{0, 4}, {4, 4}, {8, 5}}));
    QRectF lineRect;
    EXPECT_EQ(firstVisibleLineRange(&view, &lineRect), (VLRange{0, 4}));
    EXPECT_FALSE(lineRect.isNull());
}
