/*
 * Exercises the line number ruler at two levels. The first cases use a bare ruler and compare its
 * fonts, widths and width signal with values computed from the same font metrics. The rest place a
 * ruler beside a text view in a scroll view and run its drawing pass, with RecordingRuler catching
 * each number, its rectangle and its selected state in place of painting. There the order matters:
 * show() builds the views, the text, fold or selection is then changed, and draw() collects a new
 * set of records.
 */
#include "VLLineNumbersView.h"
#include "VLFontAdditions.h"
#include "VLScrollView.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Measures in the ruler's own number font, so expected widths hold on a machine with other fonts
// installed.
double numberWidth(const VLLineNumbersView &view, const QString &digits)
{
    return QFontMetricsF(view.lineNumbersAttributes().value(VLFontAttributeName).value<QFont>())
        .horizontalAdvance(digits);
}

double markerWidth(const VLLineNumbersView &view)
{
    return QFontMetricsF(view.markerAttributes().value(VLFontAttributeName).value<QFont>())
        .horizontalAdvance(QStringLiteral("++"));
}

// Records what the base would draw instead of drawing it.
class RecordingRuler : public VLLineNumbersView
{
public:
    struct Drawn
    {
        VLInteger number;
        bool selected;
        QRectF rect;
    };
    using VLLineNumbersView::drawLineNumber;
    // The ruler passes the number without the offset, so the offset is added here to record what a
    // reader would see. Selection is inferred by comparing attributes; it can be told apart only
    // while the selected and normal attributes differ.
    void drawLineNumber(QPainter *, VLInteger number, VLRange, const QRectF &rect,
                        const VLTextAttributes &attributes) override
    {
        drawn.push_back({number + lineNumberOffset(), attributes == selectedLineNumbersAttributes(), rect});
    }
    std::vector<Drawn> drawn;
};

} // namespace

// Below 14 the number is one smaller than the text, from 14 on two smaller, and never under 7. The
// step makes sizes fall once as text grows: 13.9 gives 12.9, but 14 gives 12.
TEST(VLLineNumbersView, NumberSizeFollowsTheFontSize)
{
    const struct
    {
        double size;
        double expected;
    } cases[] = {{5, 7}, {7, 7}, {7.5, 7}, {10, 9}, {12, 11}, {13, 12}, {13.9, 12.9f}, {14, 12}, {15, 13}, {20, 18}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.size);
        EXPECT_FLOAT_EQ(lineNumberSizeForFontSize(row.size), row.expected);
    }
}

TEST(VLLineNumbersView, NumberFontsAreSetFromTheEditorFontNotTheTextFont)
{
    VLLineNumbersView view;
    const int expected = qRound(lineNumberSizeForFontSize(textEditorFont().pixelSize()));
    EXPECT_EQ(view.font().pixelSize(), expected);
    EXPECT_EQ(view.markerFont().pixelSize(), expected);
    EXPECT_EQ(view.markerFont().weight(), QFont::Bold);

    // A 40 pixel text font must leave the number size alone and move only the baseline: the
    // difference of the two ascents, plus 2, lines small digits up with large text.
    const QFont large = textEditorFontOfSize(40);
    view.setFont(large);
    EXPECT_EQ(view.font().pixelSize(), expected);
    EXPECT_DOUBLE_EQ(view.baselineOffset(), QFontMetricsF(large).ascent() - QFontMetricsF(view.font()).ascent() + 2);
    EXPECT_EQ(view.markerAttributes().value(VLFontAttributeName).value<QFont>(), view.markerFont());
    EXPECT_EQ(view.markerAttributes().value(VLForegroundColorAttributeName),
              view.lineNumbersAttributes().value(VLForegroundColorAttributeName));
}

TEST(VLLineNumbersView, RequiredWidthOfANewRuler)
{
    VLLineNumbersView view;
    EXPECT_DOUBLE_EQ(view.requiredWidth(), 18); // markers 14 + 4
    view.setShowMarkers(false);
    EXPECT_DOUBLE_EQ(view.markerWidth(), 0);
    EXPECT_DOUBLE_EQ(view.requiredWidth(), 4);
    // Switching markers back on yields the measured width of "++" rather than the initial 14.
    view.setShowMarkers(true);
    EXPECT_DOUBLE_EQ(view.markerWidth(), markerWidth(view));
    view.setShowLineNumbers(true);
    // Once numbers are shown, the stored width of 28 is reported in place of the sum for markers
    // alone.
    EXPECT_DOUBLE_EQ(view.requiredWidth(), 28);
    EXPECT_EQ(view.sizeHint().width(), 28);
}

TEST(VLLineNumbersView, WidthFitsTheLargestNumberAndNeverFallsBelowTheMinimum)
{
    // The widest number is the line count plus the offset, so 99999 lines with offset 100 need
    // room for the six digits of 100099. No lines at all still reserve room for "0".
    const struct
    {
        VLInteger lines;
        qint64 offset;
        bool markers;
        const char *largest;
    } cases[] = {
        {0, 0, true, "0"},           {9, 0, true, "9"},
        {99, 0, true, "99"},         {100, 0, true, "100"},
        {123456, 0, true, "123456"}, {1234567, 0, false, "1234567"},
        {5, 100, true, "105"},       {99999, 100, true, "100099"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.largest);
        VLLineNumbersView view;
        view.setShowMarkers(row.markers);
        view.setLineNumberOffset(row.offset);
        const double markers = row.markers ? markerWidth(view) : 0;
        // Side space of 14, the digits, the markers and a gap of 2, rounded up to a whole pixel so
        // that digits are not cut off; 28 is the floor for short texts.
        const double expected = std::max(28.0, std::ceil(14 + numberWidth(view, row.largest) + markers + 2));
        EXPECT_DOUBLE_EQ(view.maxWidthForNumberOfLines(row.lines), expected);
    }
}

TEST(VLLineNumbersView, WidthChangeIsAnnouncedOnlyOnAChange)
{
    VLLineNumbersView view;
    int announcements = 0;
    QObject::connect(&view, &VLLineNumbersView::widthChanged, [&] { ++announcements; });
    // A new ruler already holds 28, so setting it again is no change.
    view.setRequiredWidth(28);
    EXPECT_EQ(announcements, 0);
    view.setRequiredWidth(40);
    EXPECT_EQ(announcements, 1);
    view.adjustWidthToFitNumberOfLines(3);
    EXPECT_EQ(announcements, 2);
    // Three lines again, hence the width set by the call before, and no second signal.
    view.adjustWidthToFitNumberOfLinesInString(QStringLiteral("a\nb\nc"));
    EXPECT_EQ(announcements, 2);
}

class VLLineNumbersViewDrawing : public ::testing::Test
{
protected:
    // May run several times in one test. Each call puts a new text view and ruler into the same
    // scroll view and overwrites both members, so pointers kept from an earlier call must not be
    // used. The closing grab() paints the text view before a test reads positions.
    void show(const QString &text)
    {
        scrollView.resize(400, 300);
        textView = new VLTextView(QSizeF(400, 300));
        textView->setString(text);
        scrollView.setDocumentView(textView);
        ruler = new RecordingRuler;
        scrollView.setLineNumbersView(ruler);
        ruler->setScrollView(&scrollView);
        ruler->setTextView(textView);
        ruler->setShowLineNumbers(true);
        scrollView.show();
        textView->setFocus();
        textView->grab();
    }

    std::vector<VLInteger> numbers() const
    {
        std::vector<VLInteger> result;
        for (const auto &drawn : ruler->drawn)
            result.push_back(drawn.number);
        return result;
    }

    // Clearing first makes the records describe one pass only; without it a second draw() in a
    // test would append to the first. The image merely gives the painter a device, and its pixels
    // are not read.
    void draw()
    {
        ruler->drawn.clear();
        QImage image(ruler->size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        ruler->drawLineNumbersInRect(&painter, ruler->rect());
    }

    VLScrollView scrollView;
    VLTextView *textView = nullptr;
    RecordingRuler *ruler = nullptr;
};

// A text that ends in a break has an empty line after it, which gets a number too. "a\r\nb\r\n"
// therefore gives 3; counting CR and LF apart would give 5.
TEST_F(VLLineNumbersViewDrawing, NumbersEveryLineAndTheExtraLine)
{
    const struct
    {
        const char *name;
        QString text;
        std::vector<VLInteger> expected;
    } cases[] = {
        {"empty text: the extra line is 1", QString(), {1}},
        {"no final break: no extra line", QStringLiteral("a\nb"), {1, 2}},
        {"final break: one more number", QStringLiteral("a\nb\n"), {1, 2, 3}},
        {"CR LF is one break", QStringLiteral("a\r\nb\r\n"), {1, 2, 3}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        show(row.text);
        draw();
        EXPECT_EQ(numbers(), row.expected);
    }
}

TEST_F(VLLineNumbersViewDrawing, OffsetIsAddedToEveryNumber)
{
    show(QStringLiteral("a\nb"));
    ruler->setLineNumberOffset(100);
    draw();
    // The recorder adds the 100, so these values mean that the ruler passed on 1 and 2.
    EXPECT_EQ(numbers(), (std::vector<VLInteger>{101, 102}));
}

TEST_F(VLLineNumbersViewDrawing, FoldedLinesGetNoNumber)
{
    show(QStringLiteral("one\ntwo\nthree\nfour\nfive\n"));
    // Lines two and three folded (their last break stays visible).
    textView->textStorage()->updateAttributesToReflectFoldedCharacters({{4, 10}});
    textView->grab();
    draw();
    // The line where the fold starts keeps its 2, and 3 is skipped rather than reused, so "four"
    // is still numbered 4. The 6 belongs to the empty line after the last break.
    EXPECT_EQ(numbers(), (std::vector<VLInteger>{1, 2, 4, 5, 6}));
}

TEST_F(VLLineNumbersViewDrawing, NumbersSitBesideTheirLines)
{
    show(QStringLiteral("a\nb\nc"));
    draw();
    ASSERT_EQ(ruler->drawn.size(), 3u);
    EXPECT_LT(ruler->drawn[0].rect.y(), ruler->drawn[1].rect.y());
    EXPECT_LT(ruler->drawn[1].rect.y(), ruler->drawn[2].rect.y());
    EXPECT_DOUBLE_EQ(ruler->drawn[0].rect.x(), 0);
    // The number stops short of the marker column and the same gap of 2 that the width calculation
    // reserves.
    EXPECT_DOUBLE_EQ(ruler->drawn[0].rect.width(), ruler->width() - (ruler->markerWidth() + 2));
}

TEST_F(VLLineNumbersViewDrawing, LineHeightMultipleShrinksTheNumberRect)
{
    show(QStringLiteral("a\nb"));
    const QRectF fragment(0, 0, 100, 40);
    // At a multiple of 2 half of the fragment's height is extra spacing, which must not push the
    // number away from its text.
    textView->setLineHeightMultiple(2);
    const QRectF adjusted = ruler->adjustRect(fragment, textView);
    EXPECT_DOUBLE_EQ(adjusted.height(), 20); // a quarter of 40 off at top and at bottom
}

TEST_F(VLLineNumbersViewDrawing, ExtraLineIsSelectedWhileTheTextViewHasFocusAndTheCaretIsAtTheEnd)
{
    show(QStringLiteral("a\n"));
    // Index 2 is the end of "a\n", which lies on the extra line, the second record.
    textView->setSelectedRange({2, 0});
    draw();
    ASSERT_EQ(ruler->drawn.size(), 2u);
    EXPECT_TRUE(ruler->drawn[1].selected);
    textView->setSelectedRange({0, 0});
    draw();
    EXPECT_FALSE(ruler->drawn[1].selected);
}

TEST_F(VLLineNumbersViewDrawing, SelectionMarksLinesWhenTheViewMayShowIt)
{
    show(QStringLiteral("aa\nbb\ncc"));
    // Selected numbers depend on window activation, which some platforms do not grant; the test
    // then skips instead of failing.
    QApplication::setActiveWindow(&scrollView);
    textView->setFocus();
    textView->setSelectedRange({3, 0}); // empty, at the start of line 2
    draw();
    if (!ruler->canDrawLineNumbersAsSelected())
        GTEST_SKIP() << "the platform makes no window active";
    ASSERT_EQ(ruler->drawn.size(), 3u);
    EXPECT_FALSE(ruler->drawn[0].selected);
    EXPECT_TRUE(ruler->drawn[1].selected);
    EXPECT_FALSE(ruler->drawn[2].selected);

    // Index 8 is the length of the text, one past the last "c".
    textView->setSelectedRange({8, 0}); // the end of a text without a final break marks nothing
    draw();
    EXPECT_FALSE(ruler->drawn[2].selected);
}
