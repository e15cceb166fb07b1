// An open comparison on a real X server follows the text style and the font
// size without being opened again: the panes and their gutters repaint white
// on black with style 1, and after a larger font the line numbers still
// stand on the baseline of their lines' text.
#include "TextScopeScreenSupport.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeThemeController.h"
#include "TSTextViewController.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLTextStorage.h"

#include <gtest/gtest.h>

namespace {

class TSTextScopeStyleAndFontScreenTest : public TextScopeScreenTest
{
protected:
    void TearDown() override
    {
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(TSTextScopeThemeController::TSTextScopeThemeTextStyleTagUserDefaultsKey);
        defaults.removeObjectForKey(TSTextScopeFontController::TSTextScopeFontInfoUserDefaultsKey);
        TextScopeScreenTest::TearDown();
    }

    // Opens a pair whose first lines are equal; the shown comparison once its change is marked.
    ShownComparison openComparison(TSDocument **document)
    {
        writeFile(url(QStringLiteral("a.txt")).toLocalFile(), "one\ntwo\n");
        writeFile(url(QStringLiteral("b.txt")).toLocalFile(), "one\nthree\n");
        delegate.openURLs({url(QStringLiteral("a.txt")), url(QStringLiteral("b.txt"))});
        ShownComparison shown;
        spinUntil([&] {
            *document = firstDocument();
            shown = *document ? shownComparison(*document) : ShownComparison();
            return shown.layout && shown.paneA()->string() == QStringLiteral("\none\ntwo\n\n")
                && shown.layout->textViewControllerA()->layoutMarkerController()
                && !shown.layout->textViewControllerA()->layoutMarkerController()->layoutMarkerPairs().isEmpty();
        });
        return shown;
    }
};

void setTextStyle(int style)
{
    PLUserDefaults::standardUserDefaults().setObject(
        style, TSTextScopeThemeController::TSTextScopeThemeTextStyleTagUserDefaultsKey);
}

// Rows [top, bottom) of the window's image that show a band of the text view's document.
std::pair<int, int> windowRows(QWidget *window, VLTextView *view, const QRectF &band)
{
    const QPointF origin = view->visibleRect().topLeft();
    const double ratio = window->devicePixelRatioF();
    const int top = int(std::floor(view->mapTo(window, band.topLeft() - origin).y() * ratio));
    const int bottom = int(std::ceil(view->mapTo(window, band.bottomLeft() - origin).y() * ratio));
    return {top, bottom};
}

// The lowest row of the widget's columns, within the rows, that holds a glyph's pixel; -1 for none.
int lowestInkRow(const QImage &screen, QWidget *window, QWidget *widget, int right, std::pair<int, int> rows)
{
    const double ratio = window->devicePixelRatioF();
    const int left = int(widget->mapTo(window, QPoint(0, 0)).x() * ratio);
    for (int y = rows.second - 1; y >= rows.first; --y) {
        for (int x = left + 2; x < left + int(right * ratio); ++x) {
            if (qGray(screen.pixel(x, y)) < 170)
                return y;
        }
    }
    return -1;
}

// How far the bottom of the first line number's glyphs lies from the bottom of its text's glyphs, in pixels.
int numberToTextBaseline(QWidget *window, TSTextViewController *pane, const QImage &screen)
{
    VLTextView *view = pane->textView();
    VLLineNumbersView *gutter = pane->lineNumbersView();
    const VLRange firstLine = view->textStorage()->lineRanges()[1];
    const auto rows
        = windowRows(window, view, view->layoutManager()->lineFragmentRectForCharacterIndex(firstLine.location));
    const int numberColumn = gutter->width() - int(std::ceil(gutter->markerWidth() + gutter->rightAlignmentMargin()));
    const int number = lowestInkRow(screen, window, gutter, numberColumn, rows);
    const int text = lowestInkRow(screen, window, view, view->width(), rows);
    EXPECT_GE(number, 0) << "no number beside the first line";
    EXPECT_GE(text, 0) << "no text on the first line";
    return number - text;
}

} // namespace

TEST_F(TSTextScopeStyleAndFontScreenTest, TextStyleOneRepaintsAnOpenComparisonWhiteOnBlack)
{
    setTextStyle(0);
    TSDocument *document = nullptr;
    const ShownComparison shown = openComparison(&document);
    ASSERT_TRUE(shown.layout) << "no comparison shown";
    QWidget *window = documentWindow(document);
    ASSERT_NE(window, nullptr);
    QWidget *gutter = shown.layout->textViewControllerA()->lineNumbersView();
    const auto lightness = [&](QWidget *widget) {
        const QImage image = imageOfWidget(screenImageOfWindow(window), window, widget);
        return qGray(dominantColour(image, 0, image.height()));
    };
    ASSERT_TRUE(spinUntil([&] { return lightness(shown.paneA()) > 200 && lightness(gutter) > 180; }))
        << "the normal style never reached the screen";

    setTextStyle(1);
    EXPECT_TRUE(spinUntil([&] {
        return lightness(shown.paneA()) < 60 && lightness(shown.paneB()) < 60 && lightness(gutter) < 80;
    })) << "white on black never reached the panes and gutters on screen";
    const QImage screen = screenImageOfWindow(window);
    screen.save(screenshotPath(QStringLiteral("text-style-inverted.png")));
    // The text itself is light on the dark panes.
    const QImage pane = imageOfWidget(screen, window, shown.paneA());
    bool lightInk = false;
    for (int y = 0; y < pane.height() && !lightInk; ++y)
        for (int x = 0; x < pane.width() && !lightInk; ++x)
            lightInk = qGray(pane.pixel(x, y)) > 170;
    EXPECT_TRUE(lightInk) << "see " << screenshotPath(QStringLiteral("text-style-inverted.png")).toStdString();
}

TEST_F(TSTextScopeStyleAndFontScreenTest, ALargerFontReachesThePanesAndTheirGutters)
{
    setTextStyle(0);
    TSDocument *document = nullptr;
    const ShownComparison shown = openComparison(&document);
    ASSERT_TRUE(shown.layout) << "no comparison shown";
    QWidget *window = documentWindow(document);
    ASSERT_NE(window, nullptr);
    TSTextViewController *paneA = shown.layout->textViewControllerA();
    spinUntil([] { return false; }, 500);
    const double lineHeightBefore = paneA->textView()->layoutManager()->lineFragmentRectForCharacterIndex(1).height();

    TSTextScopeFontController &fonts = TSTextScopeFontController::defaultController();
    fonts.setPointSize(fonts.pointSize() + 10);
    ASSERT_TRUE(spinUntil([&] {
        return paneA->textView()->layoutManager()->lineFragmentRectForCharacterIndex(1).height() > lineHeightBefore + 5;
    })) << "the larger font never reached the pane";
    spinUntil([] { return false; }, 500);
    const QImage screen = screenImageOfWindow(window);
    screen.save(screenshotPath(QStringLiteral("larger-font.png")));
    const std::string seeScreenshot = "see " + screenshotPath(QStringLiteral("larger-font.png")).toStdString();
    for (TSTextViewController *pane : shown.layout->textViewControllers()) {
        SCOPED_TRACE(pane == paneA ? "pane A" : "pane B");
        EXPECT_EQ(pane->textView()->font().pixelSize(), qRound(fonts.pointSize()));
        // The small number settles on its line's baseline at the new size
        // (the gutter repaints after the text view has laid out again).
        EXPECT_TRUE(spinUntil(
            [&] { return std::abs(numberToTextBaseline(window, pane, screenImageOfWindow(window))) <= 2; }, 3000))
            << seeScreenshot;
    }
}
