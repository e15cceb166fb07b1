/*
 * Checks how hex colour values reach the screen, from the text runs of one value up to the views
 * that pair it with a swatch. The first test inspects the attributed text alone; the later ones
 * push values into live widgets and read back the button, tooltip, note, layout or grabbed pixels.
 * Each new value replaces the digits, the indicator and the note's text together, so several tests
 * set two or more values in a row and look for leftovers of the earlier one. The widgets need a
 * running QApplication.
 */
#include "TSLHexValueView.h"
#include "TSLColorSwatchAndHexValueView.h"
#include "TSLColorSwatchView.h"
#include "TSLDifferenceTextAttributes.h"
#include "TSLPixelInspectorValueFormatter.h"
#include "TSLSwatchAndHexView.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A text run reduced to its position, its length in characters and two flags, so that an expected
// list is written as plain numbers instead of fonts and colours.
struct RunLook
{
    int start;
    int length;
    bool bold;
    bool highlighted;
};

// Bold counts from QFont::Bold upwards, while the highlight needs exactly differenceColor(); a
// merely similar colour reads as not highlighted.
std::vector<RunLook> looks(const TSLRichText &text)
{
    std::vector<RunLook> result;
    for (const auto &run : text.runs)
        result.push_back({run.start, run.length, run.font.weight() >= QFont::Bold,
                          run.color == TSLPixelInspectorValueFormatter::differenceColor()});
    return result;
}

// EXPECT_EQ on two vectors compares their elements with this operator, found because it lives in
// the same namespace as RunLook.
bool operator==(const RunLook &a, const RunLook &b)
{
    return a.start == b.start && a.length == b.length && a.bold == b.bold && a.highlighted == b.highlighted;
}

TEST(TSLHexValueView, DigitPairsHighlightedByKind)
{
    const QFont base = TSLMonospacedValueFont(11);
    // The kinds belong to the digit pairs in order: 0 leaves a pair plain, 2 colours it, 1 colours
    // it and makes it bold. The "#" is a plain run of its own, so pair i starts at 1 + 2i: "AB" is
    // pair 1 and starts at 3.
    const TSLRichText three
        = TSLHexValueView::attributedHexValue(QStringLiteral("#12AB34"), {0, 2, 1}, base, Qt::AlignCenter);
    EXPECT_EQ(
        looks(three),
        (std::vector<RunLook>{{0, 1, false, false}, {1, 2, false, false}, {3, 2, false, true}, {5, 2, true, true}}));

    // Four kinds need 1 + 4 * 2 = 9 characters. With 7 the kinds are dropped altogether and the
    // text stays one plain run, rather than marking the three pairs that do exist.
    const TSLRichText tooShort
        = TSLHexValueView::attributedHexValue(QStringLiteral("#12AB34"), {0, 2, 1, 1}, base, Qt::AlignCenter);
    EXPECT_EQ(looks(tooShort), (std::vector<RunLook>{{0, 7, false, false}})) << "7 characters hold no 4 pairs";

    const TSLRichText four
        = TSLHexValueView::attributedHexValue(QStringLiteral("#12AB34FF"), {1, 0, 2, 1}, base, Qt::AlignCenter);
    EXPECT_EQ(
        looks(four),
        (std::vector<RunLook>{
            {0, 1, false, false}, {1, 2, true, true}, {3, 2, false, false}, {5, 2, false, true}, {7, 2, true, true}}));

    // A null string becomes the one-character placeholder, and the three kinds passed along mark
    // nothing in it.
    const TSLRichText missing = TSLHexValueView::attributedHexValue(QString(), {2, 2, 2}, base, Qt::AlignCenter);
    EXPECT_EQ(missing.string, TSLPixelInspectorValueFormatter::MissingValue);
    EXPECT_EQ(looks(missing), (std::vector<RunLook>{{0, 1, false, false}}));
}

// The colour of the indicator's most opaque pixel.
QColor iconInk(QToolButton *button)
{
    // ARGB32 keeps the channels free of alpha, so the ink's colour can be read directly even from
    // a pixel that is partly transparent.
    const QImage image = button->icon().pixmap(12, 12).toImage().convertToFormat(QImage::Format_ARGB32);
    // Starting at alpha 0 with a strict comparison keeps the first of equally opaque pixels; an
    // icon with no visible pixel would come out black.
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    return QColor(qRed(best), qGreen(best), qBlue(best));
}

// Tolerates a difference of up to 11 in each channel, since rendering an icon may shift its colour
// by a few steps.
bool sameInk(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12
        && std::abs(a.blue() - b.blue()) < 12;
}

TEST(TSLHexValueView, ClampedIndicatorTintedByTheMismatch)
{
    TSLHexValueView view;
    // Both calls pass the same value and indicator; the last argument alone differs, so the change
    // of tint can come from nothing else.
    view.setHexValue(QStringLiteral("#FF0000"), TSLHexValueIndicatorClamped, QString(), {}, true);
    ASSERT_FALSE(view.infoButton()->icon().isNull());
    EXPECT_TRUE(sameInk(iconInk(view.infoButton()), scopeModifiedStrokeColor()));
    view.setHexValue(QStringLiteral("#FF0000"), TSLHexValueIndicatorClamped, QString(), {}, false);
    EXPECT_TRUE(sameInk(iconInk(view.infoButton()), secondaryLabelColor()));
}

TEST(TSLHexValueView, IndicatorTooltipsAndTheNote)
{
    TSLHexValueView view;
    view.resize(160, 20);
    // isHidden() tells whether the button itself was hidden, which works before the view is shown;
    // isVisible() would be false for a child of an unshown parent in either case.
    EXPECT_TRUE(view.infoButton()->isHidden());

    view.setHexValue(QStringLiteral("#808080"), TSLHexValueIndicatorConverted, QStringLiteral("converted"), {}, false);
    EXPECT_FALSE(view.infoButton()->isHidden());
    EXPECT_EQ(view.infoButton()->toolTip(), QStringLiteral("Hex value converted to sRGB"));
    EXPECT_EQ(view.infoButton()->accessibleName(), QStringLiteral("Converted Hex Value"));

    view.setHexValue(QStringLiteral("#808080"), TSLHexValueIndicatorNone, QString(), {}, false);
    EXPECT_TRUE(view.infoButton()->isHidden());
    EXPECT_TRUE(view.infoButton()->toolTip().isEmpty());
    // Asking for the note without an indicator must leave the pointer null, not create an empty
    // note.
    view.showHexInfoPopover();
    EXPECT_EQ(view.infoPopover(), nullptr) << "no note without an indicator";

    view.setHexValue(QStringLiteral("#FF0000"), TSLHexValueIndicatorClamped, QStringLiteral("first"), {}, true);
    EXPECT_EQ(view.infoButton()->toolTip(), QStringLiteral("Hex value mapped into sRGB gamut"));
    view.show();
    view.showHexInfoPopover();
    TSLHexValueInfoPopover *note = view.infoPopover();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->titleText(), QStringLiteral("Clamped Value"));
    EXPECT_EQ(note->message(), QStringLiteral("first"));
    EXPECT_EQ(note->width(), TSLHexValueView::PopoverWidth);
    // Saved as a number because the same note object is reused below and its height changes with
    // the text.
    const int shortHeight = note->height();

    // Replacing each five x's gives 40 times "word ", still 200 characters but with spaces to wrap
    // at. As the width is fixed, the longer text has to show up as height.
    view.setHexValue(QStringLiteral("#FF0000"), TSLHexValueIndicatorClamped,
                     QString(200, QLatin1Char('x')).replace(QStringLiteral("xxxxx"), QStringLiteral("word ")), {},
                     false);
    EXPECT_FALSE(note->isVisible()) << "a new value closes the note";
    view.showHexInfoPopover();
    EXPECT_EQ(view.infoPopover(), note) << "the same note, with fresh content";
    EXPECT_EQ(note->width(), TSLHexValueView::PopoverWidth);
    EXPECT_GT(note->height(), shortHeight) << "the note grows with its text";
}

TEST(TSLHexValueView, HighlightedDigitsDrawInTheModifiedStrokeColour)
{
    TSLHexValueView view;
    view.resize(160, 24);
    // Counts the pixels of the drawn field that lie within 29 of the stroke colour in all three
    // channels; antialiased glyph edges blend with the background, so an exact match would miss
    // many.
    auto highlightedPixels = [&] {
        const QImage image = view.statusField()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor stroke = scopeModifiedStrokeColor();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (std::abs(qRed(p) - stroke.red()) < 30 && std::abs(qGreen(p) - stroke.green()) < 30
                    && std::abs(qBlue(p) - stroke.blue()) < 30)
                    ++count;
            }
        return count;
    };
    // The baseline: with no pair marked the count is 0, which shows that ordinary text and
    // background stay outside the tolerance.
    view.setHexValue(QStringLiteral("#12AB34"), TSLHexValueIndicatorNone, QString(), {0, 0, 0}, false);
    EXPECT_EQ(highlightedPixels(), 0);
    // Only the middle pair "AB" is marked. The bound is loose because the number of coloured
    // pixels depends on the font in use.
    view.setHexValue(QStringLiteral("#12AB34"), TSLHexValueIndicatorNone, QString(), {0, 2, 0}, false);
    EXPECT_GT(highlightedPixels(), 5);
}

TEST(TSLSwatchAndHexView, SwatchesAsTheHeaderAndValuesBeneath)
{
    TSLSwatchAndHexView section(44);
    section.resize(300, section.height());
    EXPECT_EQ(section.contentLeadingInset(), 0);
    EXPECT_EQ(section.swatchViewA()->height(), 44);
    section.setHexValueA(QStringLiteral("#112233"), TSLHexValueIndicatorNone, QString(), {0, 0, 2}, false);
    section.setHexValueB(QStringLiteral("#112234"), TSLHexValueIndicatorConverted, QStringLiteral("note"), {0, 0, 2},
                         false);
    EXPECT_EQ(section.hexValueViewA()->shownValue().string, QStringLiteral("#112233"));
    EXPECT_EQ(section.hexValueViewB()->indicator(), TSLHexValueIndicatorConverted);
    EXPECT_EQ(section.hexValueViewB()->infoText(), QStringLiteral("note"));
    // No top padding: the header is the swatch row, 44 + 8 below + 1.
    EXPECT_EQ(section.headerHeight(), 53);
    const int unfolded = section.height();
    // Toggling twice must restore the exact height, so folding may not lose the size of the
    // values.
    section.toggleHeader();
    EXPECT_EQ(section.height(), 53) << "the values fold away under the swatches";
    section.toggleHeader();
    EXPECT_EQ(section.height(), unfolded);
}

TEST(TSLColorSwatchAndHexValueView, ACardOfTheFullWidthSwatchAboveItsValue)
{
    // The arguments are width 10 and height 40; the height holds, while the swatch still fills the
    // card's 200 pixels.
    TSLColorSwatchAndHexValueView card(10, 40);
    card.resize(200, card.sizeHint().height());
    card.show();
    EXPECT_EQ(card.swatchView()->height(), 40);
    EXPECT_EQ(card.swatchView()->width(), 200) << "the width argument constrains nothing";
    EXPECT_EQ(card.hexValueView()->y(), 40 + TSLColorSwatchAndHexValueView::SpacingBelowSwatch);
    EXPECT_EQ(card.hexValueView()->geometry().center().x(), card.rect().center().x());
    card.setHexValue(QStringLiteral("#FF0000"), TSLHexValueIndicatorClamped, QStringLiteral("clamped"), {2, 0, 0},
                     true);
    EXPECT_EQ(card.hexValueView()->shownValue().string, QStringLiteral("#FF0000"));
    card.showHexInfoPopover();
    ASSERT_NE(card.hexValueView()->infoPopover(), nullptr);
    EXPECT_EQ(card.hexValueView()->infoPopover()->message(), QStringLiteral("clamped"));
    // Clearing after a clamped value must bring back the dash instead of leaving the old digits.
    card.setHexValue(QString(), TSLHexValueIndicatorNone, QString(), {}, false);
    EXPECT_EQ(card.hexValueView()->shownValue().string, QStringLiteral("—"));
}

} // namespace
