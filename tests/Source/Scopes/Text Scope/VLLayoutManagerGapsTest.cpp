#include "VLLayoutManager.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"

#include <QFontMetricsF>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<VLLayoutManager> layOut(const QString &text)
{
    auto layoutManager = std::make_unique<VLLayoutManager>();
    layoutManager->setTextContainer(std::make_unique<VLTextContainer>(QSizeF(400, 0)));
    layoutManager->replaceTextStorage(VLTextStorage::textStorageWithString(text));
    return layoutManager;
}

TEST(VLLayoutManagerGapsTest, aGapPushesItsLineAndEverythingBelowDown)
{
    auto layoutManager = layOut(QStringLiteral("a\nb\nc\nd\n"));
    const QRectF before = layoutManager->lineFragmentRectForDisplayLine(2);
    const QRectF after3 = layoutManager->lineFragmentRectForDisplayLine(3);
    layoutManager->setGapsBeforeLines({{2, 30}});
    const QRectF line = layoutManager->lineFragmentRectForDisplayLine(2);
    EXPECT_EQ(line.top(), before.top() + 30);
    EXPECT_EQ(line.height(), before.height());
    EXPECT_EQ(layoutManager->lineFragmentRectForDisplayLine(3).top(), after3.top() + 30);
    // A point in the gap belongs to the line below it; a caret there goes to its start.
    EXPECT_EQ(layoutManager->displayLineAtY(before.top() + 10), 2);
    EXPECT_EQ(layoutManager->lineFragmentRectForCharacterIndex(4).top(), line.top());
    EXPECT_EQ(layoutManager->rectArrayForCharacterRange({4, 1}).front().top(), line.top());
}

TEST(VLLayoutManagerGapsTest, lookUpsStayExactOnAMillionLines)
{
    QString text;
    text.reserve(2'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        text.append(QStringLiteral("x\n"));
    auto layoutManager = layOut(text);
    layoutManager->setGapsBeforeLines({{10, 7}, {999'998, 50}});
    EXPECT_EQ(layoutManager->numberOfDisplayLines(), 1'000'000);
    const QRectF last = layoutManager->lineFragmentRectForDisplayLine(999'999, true);
    const QRectF first = layoutManager->lineFragmentRectForDisplayLine(0, true);
    EXPECT_EQ(last.top(), 999'999 * first.height() + 57);
    EXPECT_EQ(layoutManager->displayLineAtY(last.top() + 1), 999'999);
    EXPECT_EQ(layoutManager->displayLineForCharacterIndex(1'999'998), 999'999);
}

TEST(VLLayoutManagerGapsTest, anEmptyRangeGivesOneCaretRectAndARangeOverALineEndRunsToTheEdge)
{
    auto layoutManager = layOut(QStringLiteral("abc\ndef\n"));
    const auto caret = layoutManager->rectArrayForCharacterRange({1, 0});
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret.front().width(), 0);
    const auto across = layoutManager->rectArrayForCharacterRange({2, 3});
    ASSERT_EQ(across.size(), 2u);
    EXPECT_GT(across[0].right(), across[1].right());
    EXPECT_EQ(across[1].left(), layoutManager->rectArrayForCharacterRange({4, 0}).front().left());
}

TEST(VLLayoutManagerGapsTest, newGapsKeepTheHeightsOfLinesAlreadyLaidOut)
{
    // Words of about 0.6 of a line fragment wrap one to a fragment, while the
    // estimate packs their characters: laying the line out makes it taller.
    auto layoutManager = layOut(QStringLiteral("a\n"));
    const double fragmentWidth = layoutManager->lineFragmentRectForDisplayLine(0).width();
    const double characterWidth = QFontMetricsF(layoutManager->defaultFont()).horizontalAdvance(QLatin1Char('x'));
    const QString word = QString(qsizetype(0.6 * fragmentWidth / characterWidth), QLatin1Char('x'));
    QStringList words;
    for (int i = 0; i < 12; ++i)
        words.append(word);
    layoutManager = layOut(QStringLiteral("a\n") + words.join(QLatin1Char(' ')) + QStringLiteral("\nc\n"));

    const double estimated = layoutManager->lineFragmentRectForDisplayLine(1, true).height();
    const std::uint64_t changesBefore = layoutManager->laidOutHeightChangeCount();
    const double laidOut = layoutManager->lineFragmentRectForDisplayLine(1).height();
    ASSERT_GT(laidOut, estimated);
    EXPECT_EQ(layoutManager->laidOutHeightChangeCount(), changesBefore + 1);

    layoutManager->setGapsBeforeLines({{1, 20}});
    const QRectF moved = layoutManager->lineFragmentRectForDisplayLine(1, true);
    EXPECT_EQ(moved.height(), laidOut);
    EXPECT_EQ(layoutManager->lineFragmentRectForDisplayLine(2, true).top(), moved.bottom());
    layoutManager->lineFragmentRectForDisplayLine(1);
    EXPECT_EQ(layoutManager->laidOutHeightChangeCount(), changesBefore + 1);
}

// Gaps are placed by the heights their lines had: anything that estimates
// every line anew (another font), or a line that wraps differently at another
// width, must show as a height change to whoever placed them, even when each
// line's layout then agrees with its new estimate. (A width at which every
// line keeps its height changes nothing to place again.)
TEST(VLLayoutManagerGapsTest, estimatingLinesAnewCountsAsAHeightChange)
{
    struct Case
    {
        const char *name;
        QString text;
        std::function<void(VLLayoutManager &)> change;
    };
    const Case cases[] = {
        {"font", QStringLiteral("a\nb\nc\n"),
         [](VLLayoutManager &manager) {
             QFont font = manager.defaultFont();
             font.setPointSizeF(40);
             manager.setDefaultFont(font);
         }},
        {"width", QStringLiteral("a\n%1\nc\n").arg(QString(100, u'x')),
         [](VLLayoutManager &manager) { manager.textContainer()->setSize(QSizeF(250, 0)); }},
    };
    for (const Case &testCase : cases) {
        auto layoutManager = layOut(testCase.text);
        const double before = layoutManager->lineFragmentRectForDisplayLine(1).top();
        const std::uint64_t changesBefore = layoutManager->laidOutHeightChangeCount();
        testCase.change(*layoutManager);
        layoutManager->numberOfDisplayLines();
        EXPECT_GT(layoutManager->laidOutHeightChangeCount(), changesBefore) << testCase.name;
        // Asking again without a change counts nothing more.
        const std::uint64_t changesAfter = layoutManager->laidOutHeightChangeCount();
        layoutManager->lineFragmentRectForDisplayLine(1);
        layoutManager->numberOfDisplayLines();
        EXPECT_EQ(layoutManager->laidOutHeightChangeCount(), changesAfter) << testCase.name;
        if (std::string(testCase.name) == "font") {
            EXPECT_GT(layoutManager->lineFragmentRectForDisplayLine(1).top(), before);
        }
    }
}
} // namespace
