#include "VLDisplayLineMap.h"
#include "VLLayoutManager.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLLineLayout.h"
#include "VLTextAttributes.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"

#include <QColor>
#include <QFont>

#include <functional>

#include <gtest/gtest.h>

namespace {

QFont testFont()
{
    QFont font(QStringLiteral("monospace"));
    font.setPixelSize(12);
    return font;
}

// The text shown for a stored range, laid out the way the layout manager does.
QString shownText(const VLTextStorage &storage, VLRange characters, VLUInteger contentsEnd)
{
    VLDisplayLineMap map;
    std::vector<VLRange> folded;
    storage.enumerateAttribute(VLLineFoldingAttributeKey, {0, storage.length()},
                               [&](const QVariant &value, VLRange run, bool &) {
                                   if (value.toBool())
                                       folded.push_back(run);
                               });
    map.rebuild(storage.string(), storage.lineRanges(), folded);
    auto layout = VLLineLayout::make(storage, map, characters, contentsEnd, testFont(), {1000, 5});
    return layout->textLayout().text();
}

class VLLayoutManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString text;
        for (int line = 1; line <= 10; ++line)
            text += line == 8 ? QStringLiteral("%1 ").arg(line).repeated(60) + u'\n' : QStringLiteral("line%1\n").arg(line);
        storage = std::make_shared<VLTextStorage>(text);
        storage->addAttribute(VLFontAttributeName, testFont(), {0, storage->length()});
        layoutManager.setTextContainer(std::make_unique<VLTextContainer>(QSizeF(300, 1e7)));
        layoutManager.replaceTextStorage(storage);
    }
    VLRange line(int n) const { return storage->lineRanges()[std::size_t(n - 1)]; }
    double height(int displayLine) { return layoutManager.lineFragmentRectForDisplayLine(displayLine, true).height(); }
    // The top of every stored line without gaps, then the bottom of the last.
    std::vector<double> topsWithoutGaps()
    {
        std::vector<double> tops;
        for (std::int64_t stored = 0; stored <= std::int64_t(storage->lineRanges().size()); ++stored)
            tops.push_back(layoutManager.storedLineTopWithoutGaps(stored));
        return tops;
    }

    // Every line of the laid-out text where a layout manager made now, with
    // the same text, width and gaps and laid out once, puts it.
    void expectEveryLineWhereAFreshLayoutPutsIt()
    {
        const QRectF everything(0, 0, 300, 1e6);
        VLLayoutManager fresh;
        fresh.setTextContainer(std::make_unique<VLTextContainer>(layoutManager.textContainer()->size()));
        fresh.replaceTextStorage(storage);
        fresh.setGapsBeforeLines(layoutManager.gapsBeforeLines());
        fresh.ensureLayoutForRect(everything);
        const std::int64_t count = fresh.numberOfDisplayLines();
        ASSERT_EQ(layoutManager.numberOfDisplayLines(), count);
        for (std::int64_t displayLine = 0; displayLine < count; ++displayLine)
            EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(displayLine, true),
                      fresh.lineFragmentRectForDisplayLine(displayLine, true))
                << displayLine;
        EXPECT_EQ(layoutManager.usedRect(), fresh.usedRect());
    }

    std::shared_ptr<VLTextStorage> storage;
    VLLayoutManager layoutManager;
};

TEST_F(VLLayoutManagerTest, LinesCountWithAnEstimateUntilLaidOut)
{
    ASSERT_EQ(layoutManager.numberOfDisplayLines(), 10);
    const double single = height(0);
    EXPECT_GT(single, 0);
    EXPECT_EQ(height(6), single);
    EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(3, true).top(), 3 * single);
    const QRectF wrapped = layoutManager.lineFragmentRectForDisplayLine(7);
    EXPECT_GT(wrapped.height(), 2 * single) << "the long line wraps in 300 points";
    EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(9, true).top(), 8 * single + wrapped.height());
    EXPECT_EQ(layoutManager.displayLineAtY(7 * single + 1), 7);
    EXPECT_EQ(layoutManager.displayLineAtY(7 * single + wrapped.height() - 1), 7);
    EXPECT_EQ(layoutManager.displayLineAtY(1e9), 9);
}

TEST_F(VLLayoutManagerTest, AnEditElsewhereKeepsMeasuredHeights)
{
    const double wrapped = layoutManager.lineFragmentRectForDisplayLine(7).height();
    storage->replaceCharactersInRange({line(2).location + 2, 0}, QStringLiteral("\nnew"));
    ASSERT_EQ(layoutManager.numberOfDisplayLines(), 11);
    EXPECT_EQ(height(8), wrapped);
    storage->replaceCharactersInRange({line(2).location, line(3).length}, QString());
    ASSERT_EQ(layoutManager.numberOfDisplayLines(), 10);
    EXPECT_EQ(height(7), wrapped);
}

TEST_F(VLLayoutManagerTest, GapsMoveLinesAndKeepMeasuredHeights)
{
    const double single = height(0);
    const double wrapped = layoutManager.lineFragmentRectForDisplayLine(7).height();
    std::vector<double> withoutGaps;
    for (int line = 0; line < 10; ++line)
        withoutGaps.push_back(layoutManager.lineFragmentRectForDisplayLine(line, true).top());
    withoutGaps.push_back(withoutGaps.back() + single);

    layoutManager.setGapsBeforeLines({{2, 30}, {7, 5}, {9, 12}});
    EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(2, true).top(), 2 * single + 30);
    EXPECT_EQ(height(7), wrapped) << "a gap leaves the measured height of its line";
    EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(9, true).top(), withoutGaps[9] + 30 + 5 + 12);
    EXPECT_EQ(topsWithoutGaps(), withoutGaps);

    layoutManager.setGapsBeforeLines({{7, 8}});
    EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(2, true).top(), 2 * single);
    EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(8, true).top(), withoutGaps[8] + 8);
    EXPECT_EQ(topsWithoutGaps(), withoutGaps);
}

TEST_F(VLLayoutManagerTest, FoldedLinesShareTheTopOfTheirDisplayLine)
{
    storage->updateAttributesToReflectFoldedCharacters({{line(3).location, line(5).end() - line(3).location}});
    layoutManager.setGapsBeforeLines({{4, 20}, {6, 10}});
    const double single = height(0);
    const std::vector<double> tops = topsWithoutGaps();
    ASSERT_EQ(tops.size(), 11u);
    for (int stored : {2, 3, 4})
        EXPECT_EQ(tops[std::size_t(stored)], 2 * single) << stored;
    EXPECT_EQ(tops[5], 3 * single);
    EXPECT_EQ(tops[10], layoutManager.usedRect().height() - 30 - (layoutManager.hasExtraLineFragment() ? single : 0));
}

// Gaps changed on lines already laid out move only the lines whose gaps
// differ: every line ends where gaps set before any layout put it.
TEST_F(VLLayoutManagerTest, ChangedGapsPlaceLinesAsGapsSetFromTheStart)
{
    storage->updateAttributesToReflectFoldedCharacters({{line(3).location, line(5).end() - line(3).location}});
    const std::vector<VLLayoutManager::LineGap> gaps {{3, 5}, {5, 4}, {6, 12}, {9, 3}};
    const QRectF everything(0, 0, 300, 1e6);
    layoutManager.ensureLayoutForRect(everything);
    layoutManager.setGapsBeforeLines({{1, 7}, {4, 20}, {6, 10}});
    layoutManager.setGapsBeforeLines(gaps);

    expectEveryLineWhereAFreshLayoutPutsIt();
}

// Presenting a text asks for several resets in a row. One that finds the
// characters, metrics, folds and gaps unchanged keeps the heights (no one
// needs to place lines again); one that finds any of them changed estimates
// them again. Either way every line then lies where a layout made from the
// start with the final state puts it.
TEST_F(VLLayoutManagerTest, AResetKeepsHeightsUnlessWhatTheyComeFromChanged)
{
    const std::vector<VLLayoutManager::LineGap> gaps{{2, 9}, {7, 4}};
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool heightsEstimatedAgain;
    } rows[] = {
        {"nothing", [] {}, false},
        {"colours only",
         [this] { storage->addAttribute(VLForegroundColorAttributeName, QColor(Qt::red), {0, 20}); },
         false},
        {"gaps while a reset waits", [&] { layoutManager.setGapsBeforeLines(gaps); }, false},
        {"narrower", [this] { layoutManager.textContainer()->setSize(QSizeF(200, 1e7)); }, true},
        {"the same characters again",
         [this] { storage->replaceCharactersInRange({0, storage->length()}, storage->string()); },
         true},
        {"folded",
         [this] {
             storage->updateAttributesToReflectFoldedCharacters({{line(3).location, line(5).end() - line(3).location}});
         },
         true},
    };
    const QRectF everything(0, 0, 300, 1e6);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        layoutManager.ensureLayoutForRect(everything);
        const std::uint64_t placedBefore = layoutManager.laidOutHeightChangeCount();
        layoutManager.invalidateLayout();
        row.change();
        ASSERT_GT(layoutManager.numberOfDisplayLines(), 0);
        EXPECT_EQ(layoutManager.laidOutHeightChangeCount() != placedBefore, row.heightsEstimatedAgain);
        layoutManager.ensureLayoutForRect(everything);
        expectEveryLineWhereAFreshLayoutPutsIt();
    }
}

TEST_F(VLLayoutManagerTest, HitTestingAndCaretAgree)
{
    const VLUInteger index = line(4).location + 3;
    const QRectF caret = layoutManager.insertionPointRectForCharacterIndex(index);
    EXPECT_EQ(layoutManager.characterIndexForInsertionAtPoint(caret.center()), index);
    // Beyond a line's end the caret goes before its terminator.
    EXPECT_EQ(layoutManager.characterIndexForInsertionAtPoint(QPointF(290, caret.center().y())),
              line(4).end() - 1);
    // Below the last line, after the final break: the end of the text.
    EXPECT_EQ(layoutManager.characterIndexForInsertionAtPoint(QPointF(10, 1e6)), storage->length());
    EXPECT_TRUE(layoutManager.hasExtraLineFragment());
}

TEST_F(VLLayoutManagerTest, FoldedLinesBecomeOneDisplayLineWithThePlaceholder)
{
    storage->updateAttributesToReflectFoldedCharacters({{line(3).location, line(7).end() - line(3).location}});
    ASSERT_EQ(layoutManager.numberOfDisplayLines(), 6);
    EXPECT_EQ(layoutManager.characterRangeForDisplayLine(2), (VLRange{line(3).location, line(7).end() - line(3).location}));
    EXPECT_EQ(layoutManager.displayLineForCharacterIndex(line(5).location), 2);
    EXPECT_EQ(layoutManager.displayLineForCharacterIndex(line(8).location), 3);
    EXPECT_EQ(shownText(*storage, layoutManager.characterRangeForDisplayLine(2), line(7).end() - 1),
              QStringLiteral("5 Unchanged Lines"));
    // Clicking the placeholder's start puts the caret before the folded run.
    const QRectF band = layoutManager.lineFragmentRectForDisplayLine(2);
    EXPECT_EQ(layoutManager.characterIndexForInsertionAtPoint(QPointF(4, band.center().y())), line(3).location);
    storage->updateAttributesToReflectFoldedCharacters({});
    EXPECT_EQ(layoutManager.numberOfDisplayLines(), 10);
}

struct ShownCase
{
    const char *name;
    QString text;
    QString shown;
};

class VLLineLayoutShownText : public ::testing::TestWithParam<ShownCase>
{
};

// A line is laid out without its terminator, whichever kind it is.
TEST_P(VLLineLayoutShownText, LeavesTheTerminatorOut)
{
    VLTextStorage storage(GetParam().text);
    const VLRange first = storage.lineRanges().front();
    const VLUInteger contentsEnd = first.location + GetParam().shown.size();
    EXPECT_EQ(shownText(storage, first, contentsEnd), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Terminators, VLLineLayoutShownText,
                         ::testing::Values(ShownCase{"LF", QStringLiteral("ab\nc"), QStringLiteral("ab")},
                                           ShownCase{"CRLF", QStringLiteral("ab\r\nc"), QStringLiteral("ab")},
                                           ShownCase{"CR", QStringLiteral("ab\rc"), QStringLiteral("ab")},
                                           ShownCase{"NEL", QStringLiteral("ab\u0085c"), QStringLiteral("ab")},
                                           ShownCase{"LS", QStringLiteral("ab\u2028c"), QStringLiteral("ab")},
                                           ShownCase{"PS", QStringLiteral("ab\u2029c"), QStringLiteral("ab")},
                                           ShownCase{"Tab", QStringLiteral("a\tb\n"), QStringLiteral("a\tb")}),
                         [](const ::testing::TestParamInfo<ShownCase> &info) { return info.param.name; });

} // namespace
