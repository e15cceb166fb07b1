#include "VLLayoutManager.h"
#include "VLDisplayLineMap.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLLineLayout.h"
#include "VLTextAttributes.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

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
QString shownText(const VLTextStorage &storage, VLRange characters, VLInteger contentsEnd)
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
    return layout->text().toString();
}

class VLLayoutManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString text;
        for (int line = 1; line <= 10; ++line)
            text += line == 8 ? QStringLiteral("%1 ").arg(line).repeated(60) + u'\n'
                              : QStringLiteral("line%1\n").arg(line);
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

// Lines are estimated from the first character's font and paragraph style:
// an edit at the start that keeps them (a choice putting in a first line of
// a huge text) keeps the lines' measured heights, one that changes them has
// every line estimated again.
TEST_F(VLLayoutManagerTest, AnEditAtTheStartKeepsMeasuredHeightsUnlessItChangesTheFirstCharactersFont)
{
    const QRectF everything(0, 0, 300, 1e6);
    layoutManager.ensureLayoutForRect(everything);
    const double wrapped = layoutManager.lineFragmentRectForDisplayLine(7).height();
    std::uint64_t placedBefore = layoutManager.laidOutHeightChangeCount();
    storage->replaceCharactersInRange({0, 0}, QStringLiteral("new first line\n"));
    ASSERT_EQ(layoutManager.numberOfDisplayLines(), 11);
    EXPECT_EQ(height(8), wrapped);
    EXPECT_EQ(layoutManager.laidOutHeightChangeCount(), placedBefore);
    layoutManager.ensureLayoutForRect(everything);
    expectEveryLineWhereAFreshLayoutPutsIt();

    QFont larger = testFont();
    larger.setPixelSize(30);
    placedBefore = layoutManager.laidOutHeightChangeCount();
    storage->setAttributes({{VLFontAttributeName, larger}}, {0, 1});
    ASSERT_EQ(layoutManager.numberOfDisplayLines(), 11);
    EXPECT_NE(layoutManager.laidOutHeightChangeCount(), placedBefore);
    layoutManager.ensureLayoutForRect(everything);
    expectEveryLineWhereAFreshLayoutPutsIt();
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
    const std::vector<VLLayoutManager::LineGap> gaps{{3, 5}, {5, 4}, {6, 12}, {9, 3}};
    const QRectF everything(0, 0, 300, 1e6);
    layoutManager.ensureLayoutForRect(everything);
    layoutManager.setGapsBeforeLines({{1, 7}, {4, 20}, {6, 10}});
    layoutManager.setGapsBeforeLines(gaps);

    expectEveryLineWhereAFreshLayoutPutsIt();
}

// Heights estimated from the start with gaps set: each display line lies
// lower than without gaps by the gaps of its own stored lines and of every
// line above it; a gap on a line folded into another moves that display
// line, and a gap past the last line moves none.
TEST_F(VLLayoutManagerTest, EstimatedLinesLieBelowTheGapsBeforeThem)
{
    const struct
    {
        const char *name;
        bool folded;
        std::vector<VLLayoutManager::LineGap> gaps;
    } rows[] = {
        {"gaps on short lines", false, {{0, 3}, {2, 30}, {9, 12}}},
        {"a gap before the wrapped line", false, {{7, 5}}},
        {"a gap past the last line", false, {{4, 6}, {10, 40}}},
        {"gaps inside and after a fold", true, {{3, 7}, {4, 20}, {6, 10}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (row.folded)
            storage->updateAttributesToReflectFoldedCharacters({{line(3).location, line(5).end() - line(3).location}});
        VLLayoutManager withoutGaps;
        withoutGaps.setTextContainer(std::make_unique<VLTextContainer>(layoutManager.textContainer()->size()));
        withoutGaps.replaceTextStorage(storage);
        layoutManager.setGapsBeforeLines(row.gaps);
        const std::int64_t count = withoutGaps.numberOfDisplayLines();
        ASSERT_EQ(layoutManager.numberOfDisplayLines(), count);
        std::vector<double> gapsUpTo(std::size_t(count), 0);
        for (const auto &[storedLine, gap] : row.gaps) {
            if (storedLine >= std::int64_t(storage->lineRanges().size()))
                continue;
            const std::int64_t displayLine
                = layoutManager.displayLineForCharacterIndex(storage->lineRanges()[std::size_t(storedLine)].location);
            for (std::int64_t below = displayLine; below < count; ++below)
                gapsUpTo[std::size_t(below)] += gap;
        }
        for (std::int64_t displayLine = 0; displayLine < count; ++displayLine)
            EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(displayLine, true).top(),
                      withoutGaps.lineFragmentRectForDisplayLine(displayLine, true).top()
                          + gapsUpTo[std::size_t(displayLine)])
                << displayLine;
    }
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
         [this] {
             storage->addAttribute(VLForegroundColorAttributeName, QColor(Qt::red), {0, 20});
         },
         false},
        {"gaps while a reset waits", [&] { layoutManager.setGapsBeforeLines(gaps); }, false},
        {"narrower", [this] { layoutManager.textContainer()->setSize(QSizeF(200, 1e7)); }, true},
        {"the same characters again",
         [this] {
             storage->replaceCharactersInRange({0, storage->length()}, storage->string());
         },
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

// An edit updates the heights of the lines it touched and moves the gaps of
// the lines after it with them; a reset asked for after it (a pane laid out
// again after a choice in a text of millions of lines) finds the heights
// current and keeps them. Every line still lies where a layout made from the
// start with the edited text and the moved gaps puts it.
TEST_F(VLLayoutManagerTest, AResetAfterAnEditKeepsTheHeightsTheEditUpdated)
{
    const struct
    {
        const char *name;
        std::function<void()> edit;
        std::vector<VLLayoutManager::LineGap> gapsAfter;
    } rows[] = {
        {"a line put in at the start",
         [this] {
             storage->replaceCharactersInRange({0, 0}, QStringLiteral("new first line\n"));
         },
         {{3, 9}, {8, 4}, {10, 6}}},
        {"two lines taken out before the gaps",
         [this] {
             storage->replaceCharactersInRange({line(1).location, line(2).end()}, QString());
         },
         {{5, 4}, {7, 6}}},
        {"lines joined across a gap",
         [this] {
             storage->replaceCharactersInRange({line(2).end() - 1, 1}, QString());
         },
         {{2, 9}, {6, 4}, {8, 6}}},
        {"words typed in the wrapped line",
         [this] {
             storage->replaceCharactersInRange({line(8).location + 3, 0}, QStringLiteral("more words ").repeated(9));
         },
         {{2, 9}, {7, 4}, {9, 6}}},
    };
    const QRectF everything(0, 0, 300, 1e6);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        layoutManager.setGapsBeforeLines({{2, 9}, {7, 4}, {9, 6}});
        layoutManager.ensureLayoutForRect(everything);
        row.edit();
        ASSERT_GT(layoutManager.numberOfDisplayLines(), 0);
        EXPECT_EQ(layoutManager.gapsBeforeLines(), row.gapsAfter);
        const std::uint64_t placedBefore = layoutManager.laidOutHeightChangeCount();
        layoutManager.invalidateLayout();
        ASSERT_GT(layoutManager.numberOfDisplayLines(), 0);
        EXPECT_EQ(layoutManager.laidOutHeightChangeCount(), placedBefore);
        layoutManager.ensureLayoutForRect(everything);
        expectEveryLineWhereAFreshLayoutPutsIt();
    }
}

// A pane resized while a sidebar slides in changes its wrap width on every
// frame. Lines that fit one fragment at both widths keep their heights; the
// lines long enough to wrap at either width are estimated again, so that
// after every step each line lies where a layout made at that width from the
// start puts it, with gaps kept.
TEST(VLLayoutManagerWidthChange, LinesThatWrapAtEitherWidthAreEstimatedAgain)
{
    // Forty lines, four of them long: 30, 50, 80 and 200 characters.
    QString text;
    for (int line = 0; line < 40; ++line) {
        const int length = line == 5 ? 30 : line == 15 ? 50 : line == 25 ? 80 : line == 35 ? 200 : 8;
        text += QString(length, u'x') + u'\n';
    }
    auto storage = std::make_shared<VLTextStorage>(text);
    storage->addAttribute(VLFontAttributeName, testFont(), {0, storage->length()});
    const struct
    {
        const char *name;
        std::vector<double> widths;
        bool heightsChange;
    } rows[] = {
        {"wider", {300, 600}, true},
        {"narrower", {600, 450}, true},
        {"narrower in small steps, as a sidebar slides in", {600, 590, 560, 520, 480, 440, 400}, true},
        {"far narrower", {600, 150}, true},
        {"wider and back", {300, 1000, 300}, true},
        {"a few points, no line crossing a fragment", {1000, 1003}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        VLLayoutManager layoutManager;
        layoutManager.setTextContainer(std::make_unique<VLTextContainer>(QSizeF(row.widths.front(), 1e7)));
        layoutManager.replaceTextStorage(storage);
        layoutManager.setGapsBeforeLines({{3, 7}, {25, 11}});
        layoutManager.ensureLayoutForRect(QRectF(0, 0, 2000, 1e6));
        const std::uint64_t countedBefore = layoutManager.laidOutHeightChangeCount();
        for (std::size_t step = 1; step < row.widths.size(); ++step) {
            SCOPED_TRACE(row.widths[step]);
            layoutManager.textContainer()->setSize(QSizeF(row.widths[step], 1e7));
            VLLayoutManager fresh;
            fresh.setTextContainer(std::make_unique<VLTextContainer>(QSizeF(row.widths[step], 1e7)));
            fresh.replaceTextStorage(storage);
            fresh.setGapsBeforeLines(layoutManager.gapsBeforeLines());
            ASSERT_EQ(layoutManager.numberOfDisplayLines(), fresh.numberOfDisplayLines());
            for (std::int64_t line = 0; line < fresh.numberOfDisplayLines(); ++line)
                EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(line, true),
                          fresh.lineFragmentRectForDisplayLine(line, true))
                    << line;
            EXPECT_EQ(layoutManager.usedRect(), fresh.usedRect());
        }
        EXPECT_EQ(layoutManager.laidOutHeightChangeCount() != countedBefore, row.heightsChange);
    }
}

// Lines too short to wrap at any width the pane passes through: a width
// change keeps the line-height index as it is (no pass over the lines, no
// one told to place lines again), and lines laid out keep their heights.
TEST(VLLayoutManagerWidthChange, LinesThatNeverWrapKeepTheIndex)
{
    QString text;
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    auto storage = std::make_shared<VLTextStorage>(text);
    storage->addAttribute(VLFontAttributeName, testFont(), {0, storage->length()});
    VLLayoutManager layoutManager;
    layoutManager.setTextContainer(std::make_unique<VLTextContainer>(QSizeF(500, 1e7)));
    layoutManager.replaceTextStorage(storage);
    layoutManager.ensureLayoutForRect(QRectF(0, 0, 500, 300));
    const std::uint64_t countedBefore = layoutManager.laidOutHeightChangeCount();
    const QRectF used = layoutManager.usedRect();
    const QRectF lastLine = layoutManager.lineFragmentRectForDisplayLine(199, true);
    for (const double width : {480.0, 420.0, 300.0, 800.0}) {
        SCOPED_TRACE(width);
        layoutManager.textContainer()->setSize(QSizeF(width, 1e7));
        EXPECT_EQ(layoutManager.numberOfDisplayLines(), 200);
        EXPECT_EQ(layoutManager.laidOutHeightChangeCount(), countedBefore);
        EXPECT_EQ(layoutManager.usedRect().height(), used.height());
        EXPECT_EQ(layoutManager.lineFragmentRectForDisplayLine(199, true).top(), lastLine.top());
    }
}

TEST_F(VLLayoutManagerTest, HitTestingAndCaretAgree)
{
    const VLInteger index = line(4).location + 3;
    const QRectF caret = layoutManager.insertionPointRectForCharacterIndex(index);
    EXPECT_EQ(layoutManager.characterIndexForInsertionAtPoint(caret.center()), index);
    // Beyond a line's end the caret goes before its terminator.
    EXPECT_EQ(layoutManager.characterIndexForInsertionAtPoint(QPointF(290, caret.center().y())), line(4).end() - 1);
    // Below the last line, after the final break: the end of the text.
    EXPECT_EQ(layoutManager.characterIndexForInsertionAtPoint(QPointF(10, 1e6)), storage->length());
    EXPECT_TRUE(layoutManager.hasExtraLineFragment());
}

// A wrapped line's ranges get one rectangle per text line they touch, from the
// one that holds their start to the one that holds their last character,
// wherever in the line they start. Indexes at a wrap, where the caret may
// stand on either text line, are left out.
TEST_F(VLLayoutManagerTest, RangesOfAWrappedLineGetTheTextLinesTheyTouch)
{
    const VLRange wrapped = line(8);
    const auto caretTop
        = [&](VLInteger index) { return layoutManager.insertionPointRectForCharacterIndex(index).top(); };
    const auto inside = [&](VLInteger index) {
        return index > wrapped.location && caretTop(index - 1) == caretTop(index)
            && caretTop(index) == caretTop(index + 1);
    };
    ASSERT_GT(layoutManager.rectArrayForCharacterRange({wrapped.location, wrapped.length - 1}).size(), 2u);
    int checked = 0;
    for (VLInteger begin = wrapped.location; begin < wrapped.end() - 2; ++begin) {
        for (const VLInteger length : {VLInteger(0), VLInteger(1), VLInteger(7), VLInteger(45), VLInteger(100)}) {
            const VLRange range{begin, std::min(length, wrapped.end() - 2 - begin)};
            const VLInteger last = range.length > 0 ? range.end() - 1 : begin;
            if (!inside(begin) || !inside(last) || (range.length > 0 && !inside(range.end())))
                continue;
            SCOPED_TRACE(testing::Message() << range.location << "+" << range.length);
            const std::vector<QRectF> rects = layoutManager.rectArrayForCharacterRange(range);
            ASSERT_FALSE(rects.empty());
            EXPECT_EQ(rects.front().top(), caretTop(begin));
            EXPECT_EQ(rects.back().top(), caretTop(last));
            for (std::size_t i = 1; i < rects.size(); ++i)
                EXPECT_GT(rects[i].top(), rects[i - 1].top());
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
}

TEST_F(VLLayoutManagerTest, FoldedLinesBecomeOneDisplayLineWithThePlaceholder)
{
    storage->updateAttributesToReflectFoldedCharacters({{line(3).location, line(7).end() - line(3).location}});
    ASSERT_EQ(layoutManager.numberOfDisplayLines(), 6);
    EXPECT_EQ(layoutManager.characterRangeForDisplayLine(2),
              (VLRange{line(3).location, line(7).end() - line(3).location}));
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

// A layout manager whose text colour runs a test sets.
class RecolouringLayoutManager : public VLLayoutManager
{
public:
    std::vector<TextColorRun> runs;

protected:
    std::vector<TextColorRun> textColorRunsForCharacterRange(VLRange) override { return runs; }
};

// Counts of the pixels in a band of columns that are mostly one colour, or dark.
struct InkCounts
{
    int red = 0;
    int green = 0;
    int blue = 0;
    int dark = 0;
    // Pixels that red ink on white never makes: something else was drawn there.
    int notRedInk = 0;
};

InkCounts inkBetween(const QImage &image, double left, double right)
{
    InkCounts counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = int(left); x < int(right) && x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int r = pixel.red(), g = pixel.green(), b = pixel.blue();
            counts.dark += r < 90 && g < 90 && b < 90;
            counts.notRedInk += r < 230;
            counts.red += r > 150 && g < 110 && b < 110;
            counts.green += g > 110 && r < 90 && b < 90;
            counts.blue += b > 150 && r < 110 && g < 110;
        }
    }
    return counts;
}

// A run recolours only the characters in the plain colour: a word in a
// colour of its own keeps it, selected characters take the selection's text
// colour, and a run in the plain colour itself changes nothing.
TEST(VLLayoutManagerTextColorRuns, RecolourPlainCharactersOutsideTheSelection)
{
    auto storage = std::make_shared<VLTextStorage>(QStringLiteral("aaaa bbbb cccc dddd\nnext\n"));
    QFont font = testFont();
    font.setPixelSize(20);
    storage->addAttribute(VLFontAttributeName, font, {0, storage->length()});
    storage->addAttribute(VLForegroundColorAttributeName, QColor(Qt::black), {0, storage->length()});
    storage->addAttribute(VLForegroundColorAttributeName, QColor(Qt::blue), {10, 4});
    RecolouringLayoutManager layoutManager;
    layoutManager.setTextContainer(std::make_unique<VLTextContainer>(QSizeF(400, 1e7)));
    layoutManager.replaceTextStorage(storage);
    layoutManager.setPlainTextColor(Qt::black);
    layoutManager.runs = {{{0, 19}, QColor(Qt::red)}, {{20, 4}, QColor(Qt::black)}};

    VLLayoutManager::DrawingState state;
    state.selectedRanges = {{5, 4}};
    state.selectionColor = QColor(255, 255, 255, 0);
    state.selectedTextColor = QColor(0, 160, 0);
    const QRectF lineRect = layoutManager.lineFragmentRectForDisplayLine(0);
    QImage image(400, int(lineRect.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        layoutManager.drawTextInRect(&painter, QRectF(0, 0, 400, lineRect.height()), state);
    }
    const auto word = [&](VLInteger location) {
        const QRectF rect = layoutManager.boundingRectForCharacterRange({location, 4});
        return inkBetween(image, rect.left(), rect.right());
    };
    const InkCounts plain = word(0);
    EXPECT_GT(plain.red, 10);
    EXPECT_EQ(plain.notRedInk, 0) << "the stored black is drawn under the run's colour";
    const InkCounts selected = word(5);
    EXPECT_GT(selected.green, 10);
    EXPECT_EQ(selected.red, 0);
    const InkCounts ownColour = word(10);
    EXPECT_GT(ownColour.blue, 10);
    EXPECT_EQ(ownColour.red, 0);
    EXPECT_GT(word(15).red, 10);

    // The second line: a run in the plain colour draws it as stored.
    const QRectF nextLine = layoutManager.lineFragmentRectForDisplayLine(1);
    QImage second(400, int(nextLine.height()), QImage::Format_RGB32);
    second.fill(Qt::white);
    {
        QPainter painter(&second);
        painter.translate(0, -nextLine.top());
        layoutManager.drawTextInRect(&painter, nextLine, {});
    }
    const InkCounts next = inkBetween(second, 0, 100);
    EXPECT_GT(next.dark, 10);
    EXPECT_EQ(next.red, 0);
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
    const VLInteger contentsEnd = first.location + GetParam().shown.size();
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
