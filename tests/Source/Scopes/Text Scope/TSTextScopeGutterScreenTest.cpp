// The line numbers of both panes on a real X server, as the server shows
// them: a pair with long lines that wrap on either side of its changes, and
// lines inserted and deleted, so that both panes carry wrapped rows and
// padding. Every number must stand on the first row of its own line, and no
// row of a wrapped line's continuation or of padding may carry one.
#include "TextScopeScreenSupport.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextViewController.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLTextStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray longLine(const char *word, int words)
{
    QByteArray line;
    for (int i = 0; i < words; ++i)
        line += QByteArray(word) + QByteArray::number(i) + ' ';
    return line + '\n';
}

// Side A and side B: equal short lines between changes whose A side, B side
// or both sides wrap, a deletion and an insertion.
std::pair<QByteArray, QByteArray> wrappingPair()
{
    QByteArray a;
    QByteArray b;
    for (int i = 1; i <= 3; ++i) {
        a += "same " + QByteArray::number(i) + '\n';
        b += "same " + QByteArray::number(i) + '\n';
    }
    a += longLine("alpha", 40);
    b += "short instead\n";
    a += "same 4\n";
    b += "same 4\n";
    a += "short before\n";
    b += longLine("beta", 40);
    a += longLine("gamma", 30);
    b += longLine("GAMMA", 45);
    a += "deleted line\n";
    for (int i = 5; i <= 7; ++i) {
        a += "same " + QByteArray::number(i) + '\n';
        b += "same " + QByteArray::number(i) + '\n';
    }
    b += "inserted one\ninserted two\n";
    a += longLine("delta", 35);
    b += longLine("delta", 35);
    a += "last\n";
    b += "last\n";
    return {a, b};
}

class TSTextScopeGutterScreenTest : public TextScopeScreenTest
{
};

bool showsChanges(const ShownComparison &shown)
{
    for (TSTextViewController *pane : shown.layout->textViewControllers()) {
        if (!pane->layoutMarkerController() || pane->layoutMarkerController()->layoutMarkerPairs().isEmpty())
            return false;
    }
    return true;
}

// A band of the document, as rows of the window's image, across the gutter's number column.
QRect numberColumnRows(QWidget *window, VLTextView *view, VLLineNumbersView *gutter, double top, double bottom)
{
    const QPointF origin = view->visibleRect().topLeft();
    const int y0 = int(std::ceil(view->mapTo(window, QPointF(0, top) - origin).y())) + 1;
    const int y1 = int(std::floor(view->mapTo(window, QPointF(0, bottom) - origin).y())) - 1;
    const QPoint left = gutter->mapTo(window, QPoint(0, 0));
    const int right = gutter->width() - int(std::ceil(gutter->markerWidth() + gutter->rightAlignmentMargin()));
    const double ratio = window->devicePixelRatioF();
    return QRectF(QPointF((left.x() + 3) * ratio, y0 * ratio), QPointF((left.x() + right) * ratio, y1 * ratio))
        .toRect();
}

// Whether some pixel is dark enough to be a glyph's (the fills of changes and padding are light).
bool inkIn(const QImage &image, const QRect &area)
{
    const QRect pixels = area.intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qGray(image.pixel(x, y)) < 170)
                return true;
    return false;
}

} // namespace

TEST_F(TSTextScopeGutterScreenTest, EveryNumberStandsOnTheFirstRowOfItsLineInBothPanes)
{
    const auto [a, b] = wrappingPair();
    writeFile(url(QStringLiteral("wrapped-a.txt")).toLocalFile(), a);
    writeFile(url(QStringLiteral("wrapped-b.txt")).toLocalFile(), b);
    delegate.openURLs({url(QStringLiteral("wrapped-a.txt")), url(QStringLiteral("wrapped-b.txt"))});

    TSDocument *document = nullptr;
    ShownComparison shown;
    ASSERT_TRUE(spinUntil([&] {
        document = firstDocument();
        shown = document ? shownComparison(document) : ShownComparison();
        return shown.layout && showsChanges(shown);
    })) << "no comparison shown";
    QWidget *window = documentWindow(document);
    ASSERT_NE(window, nullptr);
    // Whatever the panes lay out while they paint (wrapped lines, the padding
    // that aligns them) has reached the screen once nothing is left to do.
    spinUntil([] { return false; }, 1500);
    const QImage screen = screenImageOfWindow(window);
    screen.save(screenshotPath(QStringLiteral("gutter-wrapped-lines.png")));
    const std::string seeScreenshot = "see " + screenshotPath(QStringLiteral("gutter-wrapped-lines.png")).toStdString();

    int wrappedLines = 0;
    int paddedLines = 0;
    for (TSTextViewController *pane : shown.layout->textViewControllers()) {
        SCOPED_TRACE(pane == shown.layout->textViewControllerA() ? "pane A" : "pane B");
        VLTextView *view = pane->textView();
        VLLineNumbersView *gutter = pane->lineNumbersView();
        VLLayoutManager *layout = view->layoutManager();
        const VLLineRangeTable &lines = view->textStorage()->lineRanges();
        double previousBottom = layout->lineFragmentRectForCharacterIndex(lines[0].location).bottom();
        // The padding line first and the trailing line break last carry no number.
        for (std::size_t line = 1; line + 1 < lines.size(); ++line) {
            SCOPED_TRACE("line " + std::to_string(line));
            const QRectF first = layout->lineFragmentRectForCharacterIndex(lines[line].location);
            const QRectF last = layout->lineFragmentRectForCharacterIndex(lines[line].end() - 1);
            if (last.bottom() > view->visibleRect().bottom())
                break;
            EXPECT_TRUE(inkIn(screen, numberColumnRows(window, view, gutter, first.top(), first.bottom())))
                << "no number beside the line's first row; " << seeScreenshot;
            if (last.bottom() > first.bottom() + 1) {
                ++wrappedLines;
                EXPECT_FALSE(inkIn(screen, numberColumnRows(window, view, gutter, first.bottom(), last.bottom())))
                    << "a number beside a wrapped line's continuation; " << seeScreenshot;
            }
            if (first.top() > previousBottom + 1) {
                ++paddedLines;
                EXPECT_FALSE(inkIn(screen, numberColumnRows(window, view, gutter, previousBottom, first.top())))
                    << "a number beside the padding above the line; " << seeScreenshot;
            }
            previousBottom = last.bottom();
        }
    }
    // The pair is made so: both sides wrap, and both carry padding.
    EXPECT_GE(wrappedLines, 4);
    EXPECT_GE(paddedLines, 2);
}
