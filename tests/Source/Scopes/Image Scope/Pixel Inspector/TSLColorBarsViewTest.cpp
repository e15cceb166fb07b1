/*
 * Checks the view that compares two pixels' components as four channel bars, value texts and a
 * difference bar. It first covers the static helpers that classify a difference, map to a log
 * scale and style a text. It then feeds the view a native and a display set and reads back which
 * groups of widgets were updated, through a recorder, and what the widgets now hold. The view
 * picks one of the two sets by the mode and by whether the mode control shows, and remembers what
 * it last pushed, so the order of the calls within a test matters. The last test looks for the
 * header picture in a grabbed image.
 */
#include "TSLColorBarsView.h"
#include "TSLDifferenceTextAttributes.h"
#include "TSLDualColorBarView.h"
#include "TSLGradientMarkerBarView.h"
#include "TSLInfoValueField.h"
#include "TSLMonospaceFixedCharacterLabel.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelInspectorValueFormatter.h"
#include "TSThemeColors.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Push = TSLColorBarsView::Push;

// Packs four numbers in channel order. The tests use it for values and also for per-channel
// minimums, maximums and references.
TSLPixelComponents barComponents(double r, double g, double b, double a)
{
    return TSLPixelComponents{{r, g, b, a}};
}

TEST(TSLColorBarsView, DifferenceKinds)
{
    // The limit is 4 % of the span, with the span taken as at least 1. For 255 that is 10.2, so a
    // difference of 10 is small and 11 is large. For 0.5 it is 0.04, so 0.03 is small and 0.05 is
    // large.
    const struct
    {
        const char *name;
        QString a;
        QString b;
        double valueA;
        double valueB;
        double span;
        TSLComponentDifferenceKind expected;
    } rows[] = {
        {"within 4 % of 255", "100", "110", 100, 110, 255, TSLComponentDifferenceSmall},
        {"beyond 4 % of 255", "100", "111", 100, 111, 255, TSLComponentDifferenceLarge},
        {"a span under 1 counts as 1", "0.10", "0.13", 0.10, 0.13, 0.5, TSLComponentDifferenceSmall},
        {"just beyond 0.04", "0.10", "0.15", 0.10, 0.15, 0.5, TSLComponentDifferenceLarge},
        {"equal strings", "1", "1", 1, 2, 255, TSLComponentDifferenceNone},
        {"equal values", "1.0", "1", 1, 1, 255, TSLComponentDifferenceNone},
        {"an empty string", "", "1", 0, 1, 255, TSLComponentDifferenceNone},
        {"a value not finite", "x", "1", std::nan(""), 1, 255, TSLComponentDifferenceNone},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The texts count as well as the numbers: two equal strings mean no difference even with
        // the values 1 and 2, since the reader would see none.
        EXPECT_EQ(TSLColorBarsView::differenceKind(row.a, row.b, row.valueA, row.valueB, row.span), row.expected);
    }
}

TEST(TSLColorBarsView, LogMap)
{
    // The map is log10(1 + |x|) with the sign of x put back: 9 gives log10(10) = 1, 99 gives 2 and
    // -9 gives -1. Adding 1 keeps 0 at 0.
    EXPECT_DOUBLE_EQ(TSLColorBarsView::logMapped(9, TSLLogScaleModeLog), 1);
    EXPECT_DOUBLE_EQ(TSLColorBarsView::logMapped(99, TSLLogScaleModeLog), 2);
    EXPECT_DOUBLE_EQ(TSLColorBarsView::logMapped(-9, TSLLogScaleModeLog), -1);
    // The double map applies the same step twice: 9 gives 1, and 1 gives log10(2).
    EXPECT_DOUBLE_EQ(TSLColorBarsView::logMapped(9, TSLLogScaleModeDoubleLog), std::log10(2.0));
    EXPECT_DOUBLE_EQ(TSLColorBarsView::logMapped(9, TSLLogScaleMode(7)), std::log10(2.0)) << "other modes as 2";
    EXPECT_DOUBLE_EQ(TSLColorBarsView::logMapped(9, TSLLogScaleModeLinear), 9);
    EXPECT_EQ(TSLColorBarsView::logMapped(0, TSLLogScaleModeLog), 0);
    EXPECT_TRUE(std::isnan(TSLColorBarsView::logMapped(std::nan(""), TSLLogScaleModeDoubleLog)));
}

// One run of a rich text reduced to what the tests compare: its characters, its weight and which
// of three colours it has.
struct BarsRunLook
{
    QString text;
    bool bold;
    enum { Label, Difference, Tertiary } color;
    // The generated comparison lets whole vectors of runs be compared in a single expectation.
    bool operator==(const BarsRunLook &) const = default;
};

std::vector<BarsRunLook> barsRunLooks(const TSLRichText &rich)
{
    std::vector<BarsRunLook> looks;
    for (const auto &run : rich.runs) {
        // Label is the fallback for a colour that matches neither of the other two, so it does not
        // prove that the run has one particular colour.
        const auto color = run.color == TSLPixelInspectorValueFormatter::differenceColor() ? BarsRunLook::Difference
            : run.color == TSLPixelAndImageInfoView::rowLabelColor()                       ? BarsRunLook::Tertiary
                                                                                           : BarsRunLook::Label;
        looks.push_back({rich.string.mid(run.start, run.length), run.font.bold(), color});
    }
    return looks;
}

TEST(TSLColorBarsView, ValueTextRuns)
{
    const QFont base = TSLMonospacedValueFont(11);
    // The number ends at the first character that does not belong to it. That part takes the look
    // of the difference, and the rest, here the space and the bracket, stays in the tertiary
    // colour.
    const QString text = "128 (0.502)";
    EXPECT_EQ(barsRunLooks(TSLColorBarsView::valueText(text, base, Qt::AlignLeft, TSLComponentDifferenceLarge)),
              (std::vector<BarsRunLook>{{"128", false, BarsRunLook::Difference},
                                        {" (0.502)", false, BarsRunLook::Tertiary}}));
    // A small difference has the same colour as a large one and is told apart by its bold type.
    EXPECT_EQ(
        barsRunLooks(TSLColorBarsView::valueText(text, base, Qt::AlignLeft, TSLComponentDifferenceSmall)),
        (std::vector<BarsRunLook>{{"128", true, BarsRunLook::Difference}, {" (0.502)", false, BarsRunLook::Tertiary}}));
    EXPECT_EQ(
        barsRunLooks(TSLColorBarsView::valueText(text, base, Qt::AlignLeft, TSLComponentDifferenceNone)),
        (std::vector<BarsRunLook>{{"128", false, BarsRunLook::Label}, {" (0.502)", false, BarsRunLook::Tertiary}}));
    EXPECT_EQ(barsRunLooks(TSLColorBarsView::valueText("45.0%", base, Qt::AlignLeft, TSLComponentDifferenceSmall)),
              (std::vector<BarsRunLook>{{"45.0", true, BarsRunLook::Difference}, {"%", false, BarsRunLook::Tertiary}}));
    EXPECT_EQ(barsRunLooks(TSLColorBarsView::valueText("120°", base, Qt::AlignLeft, TSLComponentDifferenceNone)),
              (std::vector<BarsRunLook>{{"120", false, BarsRunLook::Label}, {"°", false, BarsRunLook::Tertiary}}));
    // An empty text becomes a dash in the tertiary colour, even though a large difference is asked
    // for. The alignment is still kept.
    const TSLRichText missing = TSLColorBarsView::valueText("", base, Qt::AlignRight, TSLComponentDifferenceLarge);
    EXPECT_EQ(barsRunLooks(missing), (std::vector<BarsRunLook>{{"—", false, BarsRunLook::Tertiary}}));
    EXPECT_EQ(missing.alignment, Qt::AlignRight);
}

// A view with a recorder of every group pushed.
struct RecordedColorBars
{
    TSLColorBarsView view;
    std::vector<Push> pushes;

    RecordedColorBars()
    {
        // The recorder holds a pointer to this object, so a fixture must stay where it was built
        // and must not be copied or moved.
        view.setPushRecorder([this](Push push) { pushes.push_back(push); });
    }
    // Hands over the recorded pushes and leaves the list empty, so the next check sees just what
    // happened since this call.
    std::vector<Push> take() { return std::exchange(pushes, {}); }
};

// Feeds the same values and texts on every call and lets the caller vary the range alone, so that
// a second call can change exactly one thing.
void feedNativeBars(TSLColorBarsView &view, double minComponent = 0, double maxComponent = 255)
{
    view.setNativeBars(barComponents(100, 20, 30, 1), barComponents(110, 20, 40, 1), minComponent, maxComponent,
                       TSLLogScaleModeLinear, {"100", "20", "30", "1"}, {"110", "20", "40", "1"}, 0.1, 1, "0.100");
}

TEST(TSLColorBarsView, TheCacheSkipsWhatWouldNotChange)
{
    RecordedColorBars bars;
    feedNativeBars(bars.view);
    const std::vector<Push> first = bars.take();
    // The first set has nothing to compare with, so all these groups must appear. Their order is
    // left open here, unlike in the exact lists below.
    for (Push push : {Push::Bars, Push::ValueTexts, Push::Delta, Push::Markers, Push::ToolTips, Push::ReferenceColors,
                      Push::ModeDescription})
        EXPECT_NE(std::find(first.begin(), first.end(), push), first.end()) << int(push);

    // Applying the mode again with false and unchanged data goes through the cache. Bars, value
    // texts, difference and tool tips are left out.
    bars.view.applyMode(false);
    EXPECT_EQ(bars.take(), (std::vector<Push>{Push::Markers, Push::ReferenceColors, Push::ModeDescription}))
        << "an unchanged set pushes only the markers, the cleared overrides and the description";

    bars.view.setNativeReferenceLineColors({Qt::red, Qt::green, Qt::blue, Qt::gray});
    EXPECT_EQ(bars.take(), (std::vector<Push>{Push::Markers, Push::ReferenceColors, Push::ModeDescription}));
    // While no colours are set, the cleared overrides are pushed on each application. Once colours
    // are set and unchanged, that push drops out as well.
    bars.view.applyMode(false);
    EXPECT_EQ(bars.take(), (std::vector<Push>{Push::Markers, Push::ModeDescription})) << "colours kept";

    // The maximum alone changes from 255 to 256. The texts and the difference are the same as
    // before, so the bars are the one cached group that is pushed.
    feedNativeBars(bars.view, 0, 256);
    EXPECT_EQ(bars.take(), (std::vector<Push>{Push::Bars, Push::Markers, Push::ModeDescription}));

    // A per-channel set pushes its bars every time.
    const TSLPixelComponents mins = barComponents(0, 0, 0, 0), maxes = barComponents(255, 255, 255, 1);
    // Not-a-number in all four channels means that no channel has a reference value.
    const TSLPixelComponents none = barComponents(std::nan(""), std::nan(""), std::nan(""), std::nan(""));
    // The second round passes exactly the same arguments, which shows that this overload does not
    // skip equal bars.
    for (int round = 0; round < 2; ++round) {
        bars.view.setNativeBars(barComponents(1, 2, 3, 1), barComponents(1, 2, 3, 1), mins, maxes, none,
                                TSLLogScaleModeLinear, {"1", "2", "3", "1"}, {"1", "2", "3", "1"}, 0.1, 1, "0.100");
        const std::vector<Push> pushes = bars.take();
        EXPECT_EQ(pushes.front(), Push::Bars) << round;
    }
}

TEST(TSLColorBarsView, TheDisplaySetOnlyWhileItsControlShows)
{
    RecordedColorBars bars;
    feedNativeBars(bars.view);
    // The display set is stored here while the native one shows. Its texts differ, 0.400 against
    // 100, so the value field tells which set is in use.
    bars.view.setDisplayBars(barComponents(0.4, 0.1, 0.1, 1), barComponents(0.4, 0.1, 0.2, 1), 0, 1,
                             TSLLogScaleModeLinear, {"0.400", "0.100", "0.100", "1"}, {"0.400", "0.100", "0.200", "1"},
                             0.1, 1, "0.100");
    // The display segment is selected although its control is hidden. The selection is remembered,
    // but the native set stays in view until the control shows.
    bars.view.setModeControlVisible(false, true);
    EXPECT_EQ(bars.view.selectedModeSegment(), 1);
    EXPECT_EQ(bars.view.valueFieldA(0)->attributedStringValue().string, "100") << "the native set while hidden";
    EXPECT_FALSE(bars.view.formatDescriptionLabel()->isHidden());
    EXPECT_TRUE(bars.view.modeDescriptionLabel()->isHidden());

    // Drops what was recorded so far, so that the first push seen below belongs to the switch.
    bars.take();
    bars.view.setModeControlVisible(true, true);
    EXPECT_EQ(bars.view.valueFieldA(0)->attributedStringValue().string, "0.400");
    EXPECT_TRUE(bars.view.formatDescriptionLabel()->isHidden());
    const std::vector<Push> pushes = bars.take();
    // The cache has to notice a change of set as well as a change within a set, or the bars would
    // go on showing the native values.
    EXPECT_EQ(pushes.front(), Push::Bars) << "switching sets pushes although neither set changed";

    bool shownDisplay = false;
    bars.view.setModeChangedHandler([&](bool display) { shownDisplay = display; });
    // The second label is empty, and its segment falls back to Display. The description shown is
    // the display one, because that segment is still selected.
    bars.view.updateModeLabels("sRGB", "", "Common format", "Display format");
    EXPECT_EQ(bars.view.modeSegmentLabel(0), "sRGB");
    EXPECT_EQ(bars.view.modeSegmentLabel(1), "Display");
    EXPECT_EQ(bars.view.modeDescriptionLabel()->text(), "Display format");
}

TEST(TSLColorBarsView, BarsRangesReferenceAndAlpha)
{
    TSLColorBarsView view;
    view.setShowAlpha(true);
    // The range 0 to 1.6 contains 1, so the three colour bars get a reference line there. Alpha
    // keeps its own range up to 1 and has no line: 1.7 is clamped to 1 and -0.5 to 0.
    view.setNativeBars(barComponents(0.5, 1.4, 0.2, 1.7), barComponents(0.5, 1.2, 0.2, -0.5), 0, 1.6,
                       TSLLogScaleModeLinear, {"a", "b", "c", "d"}, {"a", "e", "c", "f"}, 3, 0, "3");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view.barView(i)->referenceValue(), 1.0) << i;
    EXPECT_TRUE(std::isnan(view.barView(3)->referenceValue()));
    EXPECT_EQ(view.barView(3)->maxValue(), 1);
    EXPECT_EQ(view.barView(3)->valueA(), 1) << "alpha clamped";
    EXPECT_EQ(view.barView(3)->valueB(), 0);
    EXPECT_FALSE(view.barRow(3)->isHidden());
    EXPECT_EQ(view.deltaBar()->maxValue(), 1) << "a maximum of 0 draws over 0 to 1";
    EXPECT_EQ(view.deltaBar()->valueA(), 1) << "a value above the maximum sits at it";
    // The clamping concerns the bar alone, and the text beside it still gives the true difference
    // of 3.
    EXPECT_EQ(view.deltaValueField()->rawStringValue(), "3");

    // The range now starts at 1.2, so the value 1 lies outside it. In log mode the ends of the
    // range are mapped like the values: 1.2 becomes log10(1 + 1.2).
    view.setNativeBars(barComponents(1.3, 1.3, 1.3, 1), barComponents(1.3, 1.3, 1.3, 1), 1.2, 1.6, TSLLogScaleModeLog,
                       {"a", "a", "a", "a"}, {"a", "a", "a", "a"}, 0, 1, "");
    EXPECT_TRUE(std::isnan(view.barView(0)->referenceValue())) << "a range that starts above 1 has no line";
    EXPECT_DOUBLE_EQ(view.barView(0)->minValue(), std::log10(2.2));

    view.setShowAlpha(false);
    EXPECT_TRUE(view.barRow(3)->isHidden());
    // Markers only for a non-empty text of a finite value.
    view.setNativeBars(barComponents(std::nan(""), 1, 1, 1), barComponents(1, 1, 1, 1), 0, 1, TSLLogScaleModeLinear,
                       {"x", "", "1", "1"}, {"1", "1", "1", "1"}, 0, 1, "");
    // A text with a value that is not finite hides the marker in channel 0, and a finite value
    // with an empty text hides it in channel 1. B is complete in channel 0, so its marker stays.
    EXPECT_FALSE(view.barView(0)->showsMarkerA());
    EXPECT_TRUE(view.barView(0)->showsMarkerB());
    EXPECT_FALSE(view.barView(1)->showsMarkerA());
    EXPECT_EQ(view.valueFieldA(1)->attributedStringValue().string, "—");
}

TEST(TSLColorBarsView, ControlsLabelsAndLayouts)
{
    TSLColorBarsView view;
    view.setFormatSelection(2);
    // Both indices are refused, so the earlier selection of 2 remains.
    for (qint64 index : {4, -1})
        view.setFormatSelection(index);
    EXPECT_EQ(view.formatPopUp()->currentIndex(), 2);
    qint64 picked = -1;
    view.setFormatChangedHandler([&](qint64 index) { picked = index; });
    // QComboBox sends activated for a choice made by the user and not for a change made by code,
    // so the test sends it by hand in place of a click.
    emit view.formatPopUp()->activated(3);
    EXPECT_EQ(picked, 3);

    view.configureChannelLabels({"H", "S", "B"}, {Qt::red, Qt::green, Qt::blue}, 3);
    EXPECT_EQ(view.barLabel(0)->text(), "H");
    EXPECT_EQ(qobject_cast<TSLDualColorBarView *>(view.barView(2))->tintColor(), QColor(Qt::blue));
    EXPECT_TRUE(view.barRow(3)->isHidden());
    EXPECT_FALSE(view.barRow(2)->isHidden());
    // The count decides which rows show, not the number of labels: a label is given here, but a
    // count of 0 hides all four rows.
    view.configureChannelLabels({"H"}, {}, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(view.barRow(i)->isHidden()) << i;
    // Brings the four rows back, since the grayscale checks below start from a full layout.
    view.configureChannelLabels({"R", "G", "B", "A"}, {}, 4);

    // Grayscale reuses the first row for lightness, with its own label and tint, and hides the
    // second and third. The hidden rows keep their labels, so G is still there.
    view.updateForGrayscale(true);
    EXPECT_EQ(view.barLabel(0)->text(), "L");
    EXPECT_EQ(view.barLabel(1)->text(), "G");
    EXPECT_EQ(qobject_cast<TSLDualColorBarView *>(view.barView(0))->tintColor(), systemColor(TSSystemColor::Teal));
    EXPECT_TRUE(view.barRow(1)->isHidden());
    EXPECT_TRUE(view.barRow(2)->isHidden());
    EXPECT_FALSE(view.barRow(3)->isHidden()) << "alpha's row is not the grayscale layout's";
    // Leaving grayscale has to restore the label, the tint and the hidden rows.
    view.updateForGrayscale(false);
    EXPECT_EQ(view.barLabel(0)->text(), "R");
    EXPECT_FALSE(view.barRow(1)->isHidden());
    EXPECT_EQ(qobject_cast<TSLDualColorBarView *>(view.barView(0))->tintColor(), systemColor(TSSystemColor::Red));
}

TEST(TSLColorBarsView, BarKindsSwapKeepingWhatTheyShow)
{
    TSLColorBarsView view;
    view.setNativeBars(barComponents(12, 0, 0, 1), barComponents(40, 0, 0, 1), 0, 255, TSLLogScaleModeLinear,
                       {"12", "0", "0", "1"}, {"40", "0", "0", "1"}, 0, 1, "");
    view.setNativeBarToolTips({"red tip"});
    TSLBarBaseView *dual = view.barView(0);
    // The reference is set on the bar itself and not through the view, so it can reach the new bar
    // only if the swap copies it from the old one.
    dual->setReferenceValue(100);
    const QList<QColor> colors = {Qt::black, Qt::red};
    view.setGradientBarColors(colors, 0);
    // The swap puts another object in the channel's place, so the bar is asked for again. The cast
    // gives null if the bar is still of the other kind.
    auto *gradient = qobject_cast<TSLGradientMarkerBarView *>(view.barView(0));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->minValue(), 0);
    EXPECT_EQ(gradient->maxValue(), 255);
    EXPECT_EQ(gradient->valueA(), 12);
    EXPECT_EQ(gradient->valueB(), 40);
    EXPECT_EQ(gradient->referenceValue(), 100);
    EXPECT_EQ(gradient->toolTip(), "red tip");
    EXPECT_EQ(gradient->gradientColors(), colors);
    // The same pointer afterwards shows that the bar was neither replaced nor rebuilt.
    view.setGradientBarColors(colors, 0);
    EXPECT_EQ(view.barView(0), gradient) << "equal colours change nothing";
    // The channels run from 0 to 3, so 4 names none of them. The call has to return without
    // touching a bar.
    view.setGradientBarColors(colors, 4);

    view.useDualBarsForAllChannels();
    auto *back = qobject_cast<TSLDualColorBarView *>(view.barView(0));
    ASSERT_NE(back, nullptr);
    // The values survive the way back too, and the tint is the channel's own red, not one of the
    // gradient's colours.
    EXPECT_EQ(back->valueB(), 40);
    EXPECT_EQ(back->tintColor(), systemColor(TSSystemColor::Red));
}

TEST(TSLColorBarsView, DeltaColoursKeepTheBarsOwnEnds)
{
    const QColor c1(Qt::red), c2(Qt::green), c3(Qt::blue);
    // With no colours given, the bar's first and last colours are kept: three colours lose the
    // middle one, a single colour serves as both ends, and an empty list stays empty.
    const struct
    {
        const char *name;
        QList<QColor> existing;
        QList<QColor> expected;
    } rows[] = {
        {"three colours", {c1, c2, c3}, {c1, c3}},
        {"one colour", {c1}, {c1, c1}},
        {"none", {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLColorBarsView view;
        view.deltaBar()->setGradientColors(row.existing);
        // Two invalid colours mean that neither end is replaced.
        view.setDeltaStartColor(QColor(), QColor());
        EXPECT_EQ(view.deltaBar()->gradientColors(), row.expected);
    }
}

} // namespace

namespace {

// The difference module's header picture: the accent-coloured square drawn at
// the header pictures' size, painted where the header row puts it.
TEST(TSLColorBarsView, HeaderPictureShows)
{
    TSLColorBarsView bars;
    // The width is fixed before the height is taken from the size hint, so the layout is measured
    // at the width that is then painted.
    bars.setFixedWidth(300);
    bars.resize(300, bars.sizeHint().height());
    const auto *icon = bars.findChild<QLabel *>(QStringLiteral("differenceHeaderIcon"));
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(icon->pixmap().isNull());
    // The size is compared in device-independent units, so a picture drawn for a high-density
    // screen is not taken for a larger one.
    EXPECT_GE(icon->pixmap().deviceIndependentSize().width(), 17);
    const QImage shot = bars.grab().toImage();
    // The highlight colour of the palette is read at run time, because it depends on the
    // platform's theme.
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    int accentPixels = 0;
    // The search is limited to the top left corner, where the header row puts the picture, so
    // accent colour elsewhere in the view does not count.
    for (int y = 0; y < 30 && y < shot.height(); ++y)
        for (int x = 0; x < 30 && x < shot.width(); ++x)
            accentPixels += QColor(shot.pixel(x, y)).rgb() == accent.rgb();
    EXPECT_GT(accentPixels, 40);
}

} // namespace
