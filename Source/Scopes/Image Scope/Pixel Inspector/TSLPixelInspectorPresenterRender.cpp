/*
 * Draws the inspector panel from the stored state. applyStoredUpdate resolves colours, alpha, grey
 * and delta once into a RenderValues, writes the coordinates, swatches and hex values, and has the
 * range formatter work out the ranges with the info views at hand. Its result then goes to one of
 * two bar renderers: renderRGBBars for RGB and for grey samples, renderFormatBars for the other
 * formats. Both fill a native and a display set of bars with matching tooltips. The format drawn
 * last is kept in the state, so that labels, gradients and tints are set up again only when the
 * format changes.
 */
#include "TSLPixelInspectorPresenter.h"

#include "TSLColorBarsView.h"
#include "TSLColorSwatchAndHexValueView.h"
#include "TSLColorSwatchView.h"
#include "TSLInfoValueField.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorColorMath.h"
#include "TSLPixelInspectorRangeFormatter.h"
#include "TSLPixelInspectorState.h"
#include "TSLPixelInspectorValueFormatter.h"
#include "TSLSwatchAndHexView.h"
#include "TSThemeColors.h"

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

// What one render works with, resolved once from the state.
struct TSLPixelInspectorPresenter::RenderValues
{
    // In the two-element arrays below, index 0 is A and index 1 is B.
    qint64 valueFormat = 0;
    // True when the format differs from the one drawn last. It gates the setup of labels and
    // gradients and switches off bar animations for this render.
    bool formatChanged = false;
    // The first colour present among the sample, common and display samples, so it is null only
    // when all three are.
    PLColor sampleColor[2];
    PLColor commonColor[2];
    // The colour converted to the display space. It feeds the swatches as well as the display set
    // of bars.
    PLColor swatchColor[2];
    bool hasSample[2] = {false, false};
    bool alpha[2] = {false, false};
    bool anyAlpha = false;
    bool grayBars = false;
    // Three, or four when A or B shows alpha. A side without alpha then still has the fourth slot,
    // with an empty string in it.
    qint64 visibleCount = 3;
    double delta = 0;
    double deltaMax = 1;
    QString deltaText;
    // The components of the common, sample and swatch colours above, filled in by
    // applyStoredUpdate before the bars are drawn.
    TSLPixelComponents common[2];
    TSLPixelComponents sample[2];
    TSLPixelComponents display[2];
    quint64 depth[2] = {0, 0};
};

namespace {

using ColorMath = TSLPixelInspectorColorMath;
using Formatter = TSLPixelInspectorValueFormatter;

// Marks a channel without a reference line. NaN passes through logTransformed unchanged, so the
// mark survives the change of scale.
constexpr double PresenterRenderNaN = std::numeric_limits<double>::quiet_NaN();

// Returns a reference to one of its arguments, so the result must not outlive them; the callers
// copy it at once. When all three are null the result is the null c.
const PLColor &presenterFirstColor(const PLColor &a, const PLColor &b, const PLColor &c)
{
    if (!a.isNull())
        return a;
    return b.isNull() ? c : b;
}

QList<QColor> presenterScreenColors(const QList<PLColor> &colors)
{
    QList<QColor> screen;
    screen.reserve(colors.size());
    for (const PLColor &color : colors)
        screen.append(ColorMath::screenColorForColor(color));
    return screen;
}

// RGB and unknown formats return an empty list at once, without the grey alpha tint; the other
// formats get one tint per visible channel.
QList<QColor> presenterChannelTints(qint64 valueFormat, bool anyAlpha)
{
    QList<QColor> tints;
    switch (valueFormat) {
    case TSLPixelInspectorValueFormatHSB:
    case TSLPixelInspectorValueFormatHSL:
        tints = {systemColor(TSSystemColor::Orange), systemColor(TSSystemColor::Teal), QColor(Qt::white)};
        break;
    case TSLPixelInspectorValueFormatLab:
        tints
            = {systemColor(TSSystemColor::Gray), systemColor(TSSystemColor::Pink), systemColor(TSSystemColor::Yellow)};
        break;
    default:
        return tints;
    }
    if (anyAlpha)
        tints.append(systemColor(TSSystemColor::Gray));
    return tints;
}

double presenterLargestMagnitude(std::initializer_list<double> values)
{
    double largest = 0;
    for (double value : values) {
        // A non-finite value is returned as it is, so that logScaleModeForMagnitude sees it and
        // chooses linear. std::max alone would drop a NaN, because comparisons with it are false.
        // For finite input such as {0, 1, -3} the result is 3.
        if (!std::isfinite(value))
            return value;
        largest = std::max(largest, std::fabs(value));
    }
    return largest;
}

// Whole degrees or percentages unless A and B would read alike while they differ.
void presenterDegreeOrPercentStrings(double a, double b, const QString &suffix, QString *outA, QString *outB)
{
    // 41.6 and 42.3 both round to 42, so they are printed with one decimal. 42 and 42.00001 differ
    // by less than 0.0001 and stay whole.
    const bool sameWhole = std::round(a) == std::round(b) && std::fabs(a - b) > 0.0001;
    const char *pattern = sameWhole ? "%.1f" : "%.0f";
    *outA = QString::asprintf(pattern, a) + suffix;
    *outB = QString::asprintf(pattern, b) + suffix;
}

// A record of extremes encoded in space (sRGB when it has none or cannot
// convert) in extended linear sRGB; alpha as it is.
TSLPixelComponents presenterLinearRecord(const TSLPixelComponents &record, const PLColorSpace &space)
{
    const PLColorSpace source = space.isNull() || !space.canConvert() ? PLColorSpace::sRGB() : space;
    TSLPixelComponents linear = record;
    source.toExtendedLinearSRGB(record.values.data(), linear.values.data());
    return linear;
}

// The bar range of one side in HSB or HSL from the images' extremes.
void presenterHSBRanges(qint64 valueFormat, const bool has[4], const TSLPixelComponents *records[4],
                        TSLPixelComponents *rangeMin, TSLPixelComponents *rangeMax, TSLPixelComponents *reference)
{
    // has: max A, max B, min A, min B.
    const auto largest = [](const TSLPixelComponents &c) { return std::max({c.values[0], c.values[1], c.values[2]}); };
    const auto smallest = [](const TSLPixelComponents &c) { return std::min({c.values[0], c.values[1], c.values[2]}); };
    // The largest and smallest channel of the maxima, then of the minima. Without any record they
    // describe the plain 0 to 1 range.
    double hiMax = 1, loMax = 1, hiMin = 0, loMin = 0;
    if (has[0] || has[1]) {
        // A side without a record counts as 1 here and as 0 for the minima, so the range does not
        // shrink below the normal one on its account. With A's maxima at (4, 2, 1) and none for B,
        // hiMax is 4 and loMax is 1.
        hiMax = std::max(has[0] ? largest(*records[0]) : 1.0, has[1] ? largest(*records[1]) : 1.0);
        loMax = std::min(has[0] ? smallest(*records[0]) : 1.0, has[1] ? smallest(*records[1]) : 1.0);
    }
    if (has[2] || has[3]) {
        hiMin = std::max(has[2] ? largest(*records[2]) : 0.0, has[3] ? largest(*records[3]) : 0.0);
        loMin = std::min(has[2] ? smallest(*records[2]) : 0.0, has[3] ? smallest(*records[3]) : 0.0);
    }
    double saturation = 1;
    if (valueFormat == TSLPixelInspectorValueFormatHSB) {
        // The HSB saturation that the brightest and darkest channel values would give together. A
        // negative minimum pushes it over 1: hiMax 1 and loMin -0.2 give 1.2. A hiMax of zero or
        // less would break the division, so it counts as 1.
        saturation = hiMax > 0 ? (hiMax - loMin) / hiMax : 1;
        rangeMax->values[2] = std::max(hiMax, 1.0);
        rangeMin->values[2] = 0;
    } else {
        // HSL lightness is the mean of the largest and smallest channel, so its bounds pair the
        // two maxima's and minima's extremes. With hiMin 0 and hiMax 4 the top is 2.
        rangeMax->values[2] = std::max((hiMin + hiMax) / 2, 1.0);
        rangeMin->values[2] = std::min(0.0, (loMax + loMin) / 2);
        // The denominator of HSL saturation. It becomes 0 when hiMax + loMin is 0 or 2, and
        // saturation then falls back to 1. With hiMax 4 and loMin 0 it is -2, and its magnitude
        // gives a saturation of 4 / 2 = 2.
        const double d = 1 - std::fabs(hiMax + loMin - 1);
        saturation = (d == 0 || std::isnan(d)) ? 1 : (hiMax - loMin) / std::fabs(d);
    }
    // Saturation runs from 0 to at least 1. Channel 0, the hue, is not touched here and keeps the
    // caller's 0 to 1 range and its missing reference line.
    rangeMin->values[1] = 0;
    rangeMax->values[1] = std::max(saturation, 1.0);
    // The line marks 1, the top of the normal range. A NaN bound fails the comparison and leaves
    // the channel without a line.
    for (int c = 1; c <= 2; ++c)
        reference->values[c] = (rangeMin->values[c] <= 1 && rangeMax->values[c] >= 1) ? 1 : PresenterRenderNaN;
}

// The Lab bar range of one side: the Lab extents of the eight corners of
// the RGB extremes' box.
void presenterLabRanges(const bool has[4], const TSLPixelComponents *records[4], TSLPixelComponents *rangeMin,
                        TSLPixelComponents *rangeMax, TSLPixelComponents *reference, TSLPixelComponents *actualMin,
                        TSLPixelComponents *actualMax)
{
    // The box spans the lower minimum and the higher maximum of A and B per RGB channel. A side
    // without a record counts as 0 or 1, as does the whole box when neither side has one.
    double low[3], high[3];
    for (int c = 0; c < 3; ++c) {
        low[c] = (has[2] || has[3])
            ? std::min(has[2] ? records[2]->values[c] : 0.0, has[3] ? records[3]->values[c] : 0.0)
            : 0.0;
        high[c] = (has[0] || has[1])
            ? std::max(has[0] ? records[0]->values[c] : 1.0, has[1] ? records[1]->values[c] : 1.0)
            : 1.0;
    }
    double smallest[3], largest[3];
    std::fill(std::begin(smallest), std::end(smallest), std::numeric_limits<double>::max());
    std::fill(std::begin(largest), std::end(largest), -std::numeric_limits<double>::max());
    // Each bit of the corner number picks the high or low end of one channel: corner 5 (binary
    // 101) is high red, low green and high blue. Lab mixes the channels, so the extents of a and b
    // cannot be read from the two extreme colours alone.
    for (int corner = 0; corner < 8; ++corner) {
        double lab[3];
        ColorMath::labFromLinearRGB((corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                                    (corner & 4) ? high[2] : low[2], &lab[0], &lab[1], &lab[2]);
        for (int c = 0; c < 3; ++c) {
            smallest[c] = std::min(smallest[c], lab[c]);
            largest[c] = std::max(largest[c], lab[c]);
        }
    }
    // An infinite extent cannot scale a bar, so lightness falls back to 0 to 100, and a and b
    // below to -128 to 127.
    if (!std::isfinite(smallest[0]) || !std::isfinite(largest[0])) {
        smallest[0] = 0;
        largest[0] = 100;
    }
    for (int c = 1; c < 3; ++c) {
        if (!std::isfinite(smallest[c]) || !std::isfinite(largest[c])) {
            smallest[c] = -128;
            largest[c] = 127;
        }
    }
    // Lightness below 0 is raised to 0, the fixed lower end of its bar.
    const double lMin = std::max(smallest[0], 0.0);
    const double lMax = std::max(largest[0], 0.0);
    rangeMin->values[0] = 0;
    // The bar grows past 100 only if the excess shows at one decimal: 100.04 rounds to 100.0 and
    // keeps 100, while 100.06 rounds to 100.1 and makes 100.06 the end.
    rangeMax->values[0] = std::round(lMax * 10) / 10 > 100 ? lMax : 100;
    actualMin->values[0] = lMin;
    actualMax->values[0] = lMax;
    for (int c = 1; c < 3; ++c) {
        // a and b get a range symmetric around 0, which puts their reference line at 0 in the
        // middle. Extents of -140 and 90 give a bar from -140 to 140, while the actual range kept
        // for the tooltip stays -140 to 90.
        const double extent = std::max({std::fabs(smallest[c]), std::fabs(largest[c]), 128.0});
        rangeMin->values[c] = -extent;
        rangeMax->values[c] = extent;
        actualMin->values[c] = smallest[c];
        actualMax->values[c] = largest[c];
    }
    reference->values[0] = (rangeMin->values[0] <= 100 && rangeMax->values[0] >= 100) ? 100 : PresenterRenderNaN;
    reference->values[1] = 0;
    reference->values[2] = 0;
}

} // namespace

QList<qint64> TSLPixelInspectorPresenter::hexComponentDifferences(const QString &hexA,
                                                                  const std::array<quint8, 4> &bytesA, bool alphaA,
                                                                  const QString &hexB,
                                                                  const std::array<quint8, 4> &bytesB, bool alphaB)
{
    // The list has four entries whatever the input, so the caller can cut it to three or four
    // without checking its size.
    QList<qint64> differences(4, TSLComponentDifferenceNone);
    const auto wellFormed = [](const QString &hex, bool alpha) {
        return hex.size() == (alpha ? 9 : 7) && hex.startsWith(QLatin1Char('#'));
    };
    if (!wellFormed(hexA, alphaA) || !wellFormed(hexB, alphaB))
        return differences;
    // Alpha is compared when both sides have it. If one side lacks it, the count is 3 and the
    // fourth entry stays at none.
    const int count = std::min(alphaA ? 4 : 3, alphaB ? 4 : 3);
    for (int i = 0; i < count; ++i) {
        const int step = std::abs(int(bytesA[i]) - int(bytesB[i]));
        // The limit belongs to the small step: 200 against 210 is small, 200 against 211 is large.
        differences[i] = step == 0 ? TSLComponentDifferenceNone
                                   : (step <= 10 ? TSLComponentDifferenceSmall : TSLComponentDifferenceLarge);
    }
    return differences;
}

// Both thresholds are exclusive. With 1.5 and 4.0, a magnitude of 1.5 is linear, 1.6 and 4.0 are
// logarithmic and 4.1 is double logarithmic. NaN and infinity give linear.
TSLLogScaleMode TSLPixelInspectorPresenter::logScaleModeForMagnitude(double magnitude, double low, double high)
{
    if (!std::isfinite(magnitude))
        return TSLLogScaleModeLinear;
    if (magnitude > high)
        return TSLLogScaleModeDoubleLog;
    return magnitude > low ? TSLLogScaleModeLog : TSLLogScaleModeLinear;
}

double TSLPixelInspectorPresenter::logTransformed(double value, TSLLogScaleMode mode)
{
    if (!std::isfinite(value) || mode == TSLLogScaleModeLinear)
        return value;
    // Taking the sign off first lets negative values through and keeps 0 at 0 and the order of
    // values intact. 9 becomes 1 in log mode and log10(2), about 0.301, in double log mode; -9
    // becomes -1.
    const double sign = value < 0 ? -1 : 1;
    const double once = std::log10(1 + std::fabs(value));
    return sign * (mode == TSLLogScaleModeLog ? once : std::log10(1 + once));
}

// The order follows the component indices, so label i names component i of the bars. Formats not
// listed get the RGB letters.
QStringList TSLPixelInspectorPresenter::channelLabelsForValueFormat(qint64 valueFormat, bool anyAlpha)
{
    QStringList labels;
    switch (valueFormat) {
    case TSLPixelInspectorValueFormatHSB:
        labels = {QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("B")};
        break;
    case TSLPixelInspectorValueFormatHSL:
        labels = {QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("L")};
        break;
    case TSLPixelInspectorValueFormatLab:
        labels = {QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("b")};
        break;
    default:
        labels = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
        break;
    }
    if (anyAlpha)
        labels.append(QStringLiteral("A"));
    return labels;
}

// Safe to repeat with an unchanged state, since it takes everything from the state and the
// settings. The order matters in two places: the values are resolved before anything is drawn from
// them, and the applied format is recorded last.
void TSLPixelInspectorPresenter::applyStoredUpdate()
{
    // Stands in when there is no state, so that the code below can read every field without a null
    // check and shows an empty panel.
    const TSLPixelInspectorState emptyState;
    const TSLPixelInspectorState &state = m_state ? *m_state : emptyState;

    if (m_coordinatesField)
        m_coordinatesField->setText(state.lastCoordinatesText.isNull() ? QStringLiteral("Coordinates: \u2014")
                                                                       : state.lastCoordinatesText);

    RenderValues values;
    values.valueFormat = m_valueFormat;
    // Has to be compared before the end of this method, where the state takes over the current
    // format.
    values.formatChanged = m_valueFormat != state.lastAppliedValueFormat;
    values.sampleColor[0]
        = presenterFirstColor(state.lastSampleAColor, state.lastCommonSampleAColor, state.lastDisplaySampleAColor);
    values.sampleColor[1]
        = presenterFirstColor(state.lastSampleBColor, state.lastCommonSampleBColor, state.lastDisplaySampleBColor);
    values.commonColor[0] = state.lastCommonSampleAColor;
    values.commonColor[1] = state.lastCommonSampleBColor;
    values.alpha[0] = state.lastShowAlphaA;
    values.alpha[1] = state.lastShowAlphaB;
    values.anyAlpha = values.alpha[0] || values.alpha[1];
    values.visibleCount = values.anyAlpha ? 4 : 3;
    values.depth[0] = state.lastImageDepthA;
    values.depth[1] = state.lastImageDepthB;
    bool gray[2];
    for (int s = 0; s < 2; ++s) {
        values.hasSample[s] = !values.sampleColor[s].isNull();
        gray[s] = ColorMath::isGrayColor(values.sampleColor[s]);
    }
    // With two samples both must be grey, a single sample decides alone, and without a sample the
    // choice stored in the state holds.
    if (values.hasSample[0] && values.hasSample[1])
        values.grayBars = gray[0] && gray[1];
    else if (values.hasSample[0] || values.hasSample[1])
        values.grayBars = values.hasSample[0] ? gray[0] : gray[1];
    else
        values.grayBars = state.lastShowGrayBars;
    // Grey samples are drawn as RGB bars whatever the format, so the format control has nothing to
    // choose then.
    if (m_colorBarsView)
        m_colorBarsView->setFormatControlVisible(!values.grayBars);

    const PLColorSpace displaySpace
        = state.lastDisplayColorSpace.isNull() ? PLColorSpace::sRGB() : state.lastDisplayColorSpace;
    const PLColor *displaySamples[2] = {&state.lastDisplaySampleAColor, &state.lastDisplaySampleBColor};
    // The display sample is preferred. Without one the resolved sample colour is converted, so a
    // swatch can be filled from any of the three sources.
    for (int s = 0; s < 2; ++s)
        values.swatchColor[s] = ColorMath::displayColorForColor(
            displaySamples[s]->isNull() ? values.sampleColor[s] : *displaySamples[s], displaySpace);

    const Formatter::HexValue hex[2]
        = {Formatter::hexStringForColor(values.sampleColor[0], state.lastColorSpaceA, values.alpha[0]),
           Formatter::hexStringForColor(values.sampleColor[1], state.lastColorSpaceB, values.alpha[1])};
    // True when exactly one of the two hex values was clamped. Both sides receive the same flag.
    const bool clampedMismatch
        = (hex[0].indicator == TSLHexValueIndicatorClamped) != (hex[1].indicator == TSLHexValueIndicatorClamped);
    const QList<qint64> differences = hexComponentDifferences(hex[0].string, hex[0].components, values.alpha[0],
                                                              hex[1].string, hex[1].components, values.alpha[1]);

    // A delta stored in the state wins over one computed here from the two common colours. Value
    // and maximum are taken from the same source, so that their ratio holds.
    if (state.lastHasDeltaValue) {
        values.delta = state.lastDeltaValue;
        values.deltaMax = state.lastDeltaMaxValue;
    } else {
        values.delta = ColorMath::deltaValueForColor(values.commonColor[0], values.commonColor[1], values.anyAlpha);
        values.deltaMax
            = ColorMath::deltaMaxValueForColorA(values.commonColor[0], values.commonColor[1], values.anyAlpha);
    }
    // The text needs both common colours. If one is missing it reads as missing even when the
    // state holds a delta, while the number still goes to the bars.
    values.deltaText = (!values.commonColor[0].isNull() && !values.commonColor[1].isNull())
        ? QString::asprintf("%.3f", values.delta)
        : Formatter::MissingValue;
    applyDeltaGradientFromDefaults();

    // Asking for the combined module is not enough: without its view the cards are used.
    const bool combined = m_useCombinedSwatchModule && m_swatchAndHexView;
    if (combined) {
        updateSwatch(m_swatchAndHexView->swatchViewA(), values.swatchColor[0]);
        updateSwatch(m_swatchAndHexView->swatchViewB(), values.swatchColor[1]);
    } else {
        updateSwatch(m_cardSwatchA, values.swatchColor[0]);
        updateSwatch(m_cardSwatchB, values.swatchColor[1]);
    }

    const QString statuses[2] = {state.lastSampleAStatus.isNull() ? Formatter::MissingValue : state.lastSampleAStatus,
                                 state.lastSampleBStatus.isNull() ? Formatter::MissingValue : state.lastSampleBStatus};
    for (int s = 0; s < 2; ++s) {
        // "Color" is the one status that stands for a readable sample. Another status takes the
        // place of the hex text, and the indicator, info and difference marks are cleared with it,
        // so that none is left from the last pixel.
        const bool shown = statuses[s] == QLatin1String("Color");
        const QString text = shown ? hex[s].string : statuses[s];
        const TSLHexValueIndicator indicator = shown ? hex[s].indicator : TSLHexValueIndicatorNone;
        const QString info = shown ? hex[s].info : QString();
        // Cut to the digits the side shows: three pairs, or four with alpha.
        const QList<qint64> kinds = shown ? differences.mid(0, values.alpha[s] ? 4 : 3) : QList<qint64>();
        if (combined) {
            if (s == 0)
                m_swatchAndHexView->setHexValueA(text, indicator, info, kinds, clampedMismatch);
            else
                m_swatchAndHexView->setHexValueB(text, indicator, info, kinds, clampedMismatch);
        } else if (TSLColorSwatchAndHexValueView *card = s == 0 ? m_cardSwatchA.data() : m_cardSwatchB.data()) {
            card->setHexValue(text, indicator, info, kinds, clampedMismatch);
        }
    }

    if (m_colorBarsView)
        m_colorBarsView->setShowAlpha(values.anyAlpha);
    // Has to come before the range formatter and the bar renderers, which read these components.
    for (int s = 0; s < 2; ++s) {
        ColorMath::fillComponents(&values.common[s], values.commonColor[s]);
        ColorMath::fillComponents(&values.sample[s], values.sampleColor[s]);
        ColorMath::fillComponents(&values.display[s], values.swatchColor[s]);
    }

    // The sample values go in twice, as values to format and as values for the range.
    TSLRangeFormattingInput input;
    input.sampleValuesA = values.sample[0];
    input.sampleValuesB = values.sample[1];
    input.rangeValuesA = values.sample[0];
    input.rangeValuesB = values.sample[1];
    input.displayValuesA = values.display[0];
    input.displayValuesB = values.display[1];
    input.hasSampleA = values.hasSample[0];
    input.hasSampleB = values.hasSample[1];
    input.isGrayA = gray[0];
    input.isGrayB = gray[1];
    input.showAlphaA = values.alpha[0];
    input.showAlphaB = values.alpha[1];
    input.showAlpha = values.anyAlpha;
    // The info views go to the formatter, as the presenter writes to none of them itself. A view
    // that is not set is handed over as null.
    const TSLRangeFormattingUI ui{m_infoCoordinateA, m_infoCoordinateB, m_infoSizeA,       m_infoSizeB, m_infoFormatA,
                                  m_infoFormatB,     m_infoColorSpaceA, m_infoColorSpaceB, m_infoViewA, m_infoViewB,
                                  m_infoValueA,      m_infoValueB,      m_colorBarsView};
    // The state is passed as a raw pointer and is null when the presenter has none. The result
    // tells the bar renderers which ranges, number scale and value space to use.
    const TSLRangeFormattingResult result = TSLPixelInspectorRangeFormatter::applyRangeAndValueFormattingWithInput(
        input, m_state.get(), m_valueFormat, ui);

    if (m_colorBarsView) {
        // After a format change the same bar stands for another quantity, so moving from the old
        // length to the new one would mean nothing.
        m_colorBarsView->setSuppressBarAnimations(m_frozen || values.formatChanged);
        if (values.formatChanged)
            m_colorBarsView->setChannelLabels(channelLabelsForValueFormat(m_valueFormat, values.anyAlpha));
        // Grey samples take the RGB path in every format, in step with the format control hidden
        // above.
        if (m_valueFormat == TSLPixelInspectorValueFormatRGB || values.grayBars)
            renderRGBBars(values, result);
        else
            renderFormatBars(values, result);
    }
    // Recorded after drawing. From the next render on, formatChanged is false until the format is
    // set to something else.
    if (m_state)
        m_state->lastAppliedValueFormat = m_valueFormat;
}

// Draws RGB or grey bars in two steps: it builds the native and display strings for each side and
// channel, then runs the same code over both sets of bars. The bars view must be set;
// applyStoredUpdate checks it before calling.
void TSLPixelInspectorPresenter::renderRGBBars(const RenderValues &values, const TSLRangeFormattingResult &result)
{
    // Two elements, A and B, like the arrays it points into. In common space both sides are drawn
    // from the common colours, otherwise each from its own sample.
    const TSLPixelComponents *barValues = result.barsUseCommonSpace ? values.common : values.sample;
    // In common space the bars do not show the image's own values, so a match reported by the
    // formatter is ignored.
    const bool nativeMatches[2] = {!result.barsUseCommonSpace && result.nativeMatchesBarsA,
                                   !result.barsUseCommonSpace && result.nativeMatchesBarsB};
    const bool forceFloat[2] = {result.forceFloatA, result.forceFloatB};
    const double rangeMin[2] = {result.rangeMinA, result.rangeMinB};
    const double rangeMax[2] = {result.rangeMaxA, result.rangeMaxB};

    QStringList nativeStrings[2];
    QStringList displayStrings[2];
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 4; ++i) {
            // Alpha is blank on a side without it even if the other side shows it. Empty strings
            // keep the lists at four entries, so the index still names the channel.
            const bool shown = values.hasSample[s] && (i < 3 || values.alpha[s]);
            displayStrings[s].append(shown ? Formatter::normalizedComponentStringForValue(values.display[s].values[i],
                                                                                          result.displayUseIntegerRange)
                                           : QString());
            if (!shown) {
                nativeStrings[s].append(QString());
                continue;
            }
            const QString native
                = Formatter::nativeComponentStringForValue(values.sample[s].values[i], values.depth[s], forceFloat[s]);
            if (nativeMatches[s]) {
                nativeStrings[s].append(native);
                continue;
            }
            const double v = barValues[s].values[i];
            double scaled = v;
            double normalized = v;
            // The value is first brought to the image's own scale, then mapped from its range to
            // the shared one. With a range of 0 to 1023 and a shared maximum of 255, 0.5 gives
            // 511.5 and then 127.5.
            if (result.useIntegerRange) {
                scaled = v * rangeMax[s];
                // An empty or reversed range counts as 1 wide, which avoids a division by zero.
                const double span = rangeMax[s] - rangeMin[s] > 0 ? rangeMax[s] - rangeMin[s] : 1;
                normalized = result.integerRangeMax * std::clamp((scaled - rangeMin[s]) / span, 0.0, 1.0);
            }
            const QString normalizedString
                = Formatter::normalizedComponentStringForValue(normalized, result.useIntegerRange);
            // One number is enough when both read alike. In common space a differing pair is shown
            // as "bar value (native value)"; outside it, this happens only if the mapping moved
            // the value by more than 0.02, so a difference in formatting alone shows the native
            // value.
            if (normalizedString == native)
                nativeStrings[s].append(native);
            else if (result.barsUseCommonSpace || std::fabs(normalized - scaled) > 0.02)
                nativeStrings[s].append(QStringLiteral("%1 (%2)").arg(normalizedString, native));
            else
                nativeStrings[s].append(native);
        }
    }

    // One set of bars. The pointers lead to two-element arrays, A then B, owned by the values and
    // by this method, so a BarSide must not outlive the call.
    struct BarSide
    {
        const TSLPixelComponents *values;
        const QStringList *strings;
        double minimum;
        double maximum;
        bool useIntegerRange;
    };
    // Each range is widened to contain 0 to 1, so a dark image still gets the normal scale: 0.2 to
    // 0.6 becomes 0 to 1, and -0.1 to 3 stays as it is.
    const BarSide sides[2] = {{barValues, nativeStrings, std::min(result.minComponent, 0.0),
                               std::max(result.maxComponent, 1.0), result.useIntegerRange},
                              {values.display, displayStrings, std::min(result.displayMinComponent, 0.0),
                               std::max(result.displayMaxComponent, 1.0), result.displayUseIntegerRange}};
    for (int side = 0; side < 2; ++side) {
        const BarSide &bar = sides[side];
        const TSLPixelComponents &a = bar.values[0];
        const TSLPixelComponents &b = bar.values[1];
        // The three colour channels share one scale, chosen from the range ends and all six
        // values, so their bars can be compared. With a largest magnitude of 3 it is logarithmic.
        // Alpha takes no part and gets mode 0 in the tooltips.
        const TSLLogScaleMode mode
            = logScaleModeForMagnitude(presenterLargestMagnitude({bar.minimum, bar.maximum, a.values[0], a.values[1],
                                                                  a.values[2], b.values[0], b.values[1], b.values[2]}),
                                       1.5, 4.0);
        BarToolTipInput tips;
        tips.valueFormat = values.valueFormat;
        tips.showGrayBars = values.grayBars;
        tips.showAlpha = values.anyAlpha;
        tips.minComponent = bar.minimum;
        tips.maxComponent = bar.maximum;
        tips.logScaleModes = std::array<qint64, 4>{mode, mode, mode, 0};
        // RGB bars have no reference lines, so all four channels carry the NaN mark.
        tips.referenceValues = {{PresenterRenderNaN, PresenterRenderNaN, PresenterRenderNaN, PresenterRenderNaN}};
        tips.integerRangeMax = bar.useIntegerRange ? result.integerRangeMax : 1;
        tips.actualValuesA = a;
        tips.actualValuesB = b;
        tips.valueStringsA = bar.strings[0];
        tips.valueStringsB = bar.strings[1];
        tips.useIntegerRange = bar.useIntegerRange;
        if (side == 0) {
            m_colorBarsView->setNativeBars(a, b, bar.minimum, bar.maximum, mode, bar.strings[0], bar.strings[1],
                                           values.delta, values.deltaMax, values.deltaText);
            m_colorBarsView->setNativeBarToolTips(barToolTipsForValueFormat(tips));
        } else {
            m_colorBarsView->setDisplayBars(a, b, bar.minimum, bar.maximum, mode, bar.strings[0], bar.strings[1],
                                            values.delta, values.deltaMax, values.deltaText);
            m_colorBarsView->setDisplayBarToolTips(barToolTipsForValueFormat(tips));
        }
    }
    // Clears the line colours that HSB or HSL bars may have left behind.
    m_colorBarsView->setNativeReferenceLineColors({});
    m_colorBarsView->setDisplayReferenceLineColors({});
    // Takes the channels back from the gradient bars another format may have set up.
    if (values.formatChanged)
        m_colorBarsView->useDualBarsForAllChannels();
    m_colorBarsView->updateForGrayscale(values.grayBars);
}

// Draws the HSB, HSL and Lab bars. For each set it keeps the true values for the texts and
// tooltips and works on copies for the bars, which are moved to a logarithmic scale where the
// range is large. The bars view must be set, as in renderRGBBars.
void TSLPixelInspectorPresenter::renderFormatBars(const RenderValues &values, const TSLRangeFormattingResult &result)
{
    const qint64 format = values.valueFormat;
    const bool hsbOrHsl = format == TSLPixelInspectorValueFormatHSB || format == TSLPixelInspectorValueFormatHSL;
    const bool lab = format == TSLPixelInspectorValueFormatLab;
    const QStringList labels = channelLabelsForValueFormat(format, values.anyAlpha);
    const QList<QColor> tints = presenterChannelTints(format, values.anyAlpha);
    if (values.formatChanged)
        m_colorBarsView->configureChannelLabels(labels, tints, values.visibleCount);

    // Value components: native (the common colours) and display (the swatch colours).
    TSLPixelComponents valueComponents[2][2];
    const PLColor *colors[2][2]
        = {{&values.commonColor[0], &values.commonColor[1]}, {&values.swatchColor[0], &values.swatchColor[1]}};
    for (int set = 0; set < 2; ++set) {
        for (int s = 0; s < 2; ++s) {
            TSLPixelComponents &c = valueComponents[set][s];
            const PLColor &color = *colors[set][s];
            // A null colour goes to fillComponents in every format, so the converters below are
            // not given one.
            if (color.isNull() || (!hsbOrHsl && !lab))
                ColorMath::fillComponents(&c, color);
            else if (format == TSLPixelInspectorValueFormatHSB)
                ColorMath::hsvComponentsForColor(color, &c);
            else if (format == TSLPixelInspectorValueFormatHSL)
                ColorMath::hslComponentsForColor(color, &c);
            else
                ColorMath::labComponentsForColor(color, &c);
        }
    }

    // The Lab gradients do not depend on the sample, so they are set once per format change.
    if (lab && values.formatChanged) {
        m_colorBarsView->setGradientBarColors(presenterScreenColors(ColorMath::labLGradientColors()), 0);
        m_colorBarsView->setGradientBarColors(presenterScreenColors(ColorMath::labAGradientColors()), 1);
        m_colorBarsView->setGradientBarColors(presenterScreenColors(ColorMath::labBGradientColors()), 2);
    } else if (hsbOrHsl) {
        const TSLPixelComponents &cA = valueComponents[0][0];
        const TSLPixelComponents &cB = valueComponents[0][1];
        // Hue and level for the saturation gradient: the plain mean of two samples, a single
        // sample's own values, or hue 0 at half level without a sample.
        double hue = 0;
        double level = 0.5;
        if (values.hasSample[0] && values.hasSample[1]) {
            hue = (cA.values[0] + cB.values[0]) / 2;
            level = (cA.values[2] + cB.values[2]) / 2;
        } else if (values.hasSample[0] || values.hasSample[1]) {
            const TSLPixelComponents &one = values.hasSample[0] ? cA : cB;
            hue = one.values[0];
            level = one.values[2];
        }
        // Brings the hue into one turn: 1.25 becomes 0.25, and -0.25 becomes 0.75.
        hue -= std::trunc(hue);
        if (hue < 0)
            hue += 1;
        // Brightness and lightness can exceed 1 for extended colours, while the gradient is asked
        // for within 0 to 1.
        level = std::clamp(level, 0.0, 1.0);
        if (values.formatChanged) {
            m_colorBarsView->setGradientBarColors(presenterScreenColors(ColorMath::hueGradientColors()), 0);
            m_colorBarsView->setGradientBarColors(presenterScreenColors(ColorMath::labLGradientColors()), 2);
        }
        // Set on every render, unlike the other two gradients, because it follows the hue and
        // level of the sample.
        m_colorBarsView->setGradientBarColors(
            presenterScreenColors(ColorMath::saturationGradientColorsForHue(hue, level, format)), 1);
        if (values.formatChanged)
            m_colorBarsView->setDualBarTint(systemColor(TSSystemColor::Gray), 3);
    }

    const TSLPixelInspectorState emptyState;
    const TSLPixelInspectorState &state = m_state ? *m_state : emptyState;
    for (int set = 0; set < 2; ++set) {
        const bool native = set == 0;
        const TSLPixelComponents &valuesA = valueComponents[set][0];
        const TSLPixelComponents &valuesB = valueComponents[set][1];
        // The bars get copies, because the steps below replace non-finite values and change the
        // scale, while strings and tooltips need the values as they were.
        TSLPixelComponents barA = valuesA;
        TSLPixelComponents barB = valuesB;
        QStringList strings[2];

        if (!hsbOrHsl && !lab) {
            // A format outside the four: plain normalised RGBA bars.
            for (int i = 0; i < 4; ++i) {
                for (int s = 0; s < 2; ++s) {
                    const bool shown = i < values.visibleCount && values.hasSample[s] && (i < 3 || values.alpha[s]);
                    strings[s].append(
                        shown ? Formatter::normalizedComponentStringForValue(valueComponents[set][s].values[i], false)
                              : QString());
                }
            }
            // The bars of this branch have a fixed 0 to 1 range, so 1.0 joins the values as its
            // upper end and the magnitude is at least 1 for finite input.
            const TSLLogScaleMode mode = logScaleModeForMagnitude(
                presenterLargestMagnitude({1.0, valuesA.values[0], valuesA.values[1], valuesA.values[2],
                                           valuesB.values[0], valuesB.values[1], valuesB.values[2]}),
                1.5, 4.0);
            BarToolTipInput tips;
            tips.valueFormat = format;
            tips.showAlpha = values.anyAlpha;
            tips.minComponent = 0;
            tips.maxComponent = 1;
            tips.logScaleModes = std::array<qint64, 4>{mode, mode, mode, 0};
            tips.referenceValues = {{PresenterRenderNaN, PresenterRenderNaN, PresenterRenderNaN, PresenterRenderNaN}};
            const bool integerRange = native ? result.useIntegerRange : result.displayUseIntegerRange;
            tips.integerRangeMax = integerRange ? result.integerRangeMax : 1;
            tips.actualValuesA = valuesA;
            tips.actualValuesB = valuesB;
            tips.valueStringsA = strings[0];
            tips.valueStringsB = strings[1];
            if (native) {
                m_colorBarsView->setNativeReferenceLineColors({});
                m_colorBarsView->setNativeBars(valuesA, valuesB, 0, 1, mode, strings[0], strings[1], values.delta,
                                               values.deltaMax, values.deltaText);
                m_colorBarsView->setNativeBarToolTips(barToolTipsForValueFormat(tips));
            } else {
                m_colorBarsView->setDisplayReferenceLineColors({});
                m_colorBarsView->setDisplayBars(valuesA, valuesB, 0, 1, mode, strings[0], strings[1], values.delta,
                                                values.deltaMax, values.deltaText);
                m_colorBarsView->setDisplayBarToolTips(barToolTipsForValueFormat(tips));
            }
            // The per-channel ranges below are defined for HSB, HSL and Lab alone.
            continue;
        }

        // Ranges from the images' extremes: max A, max B, min A, min B.
        const bool has[4] = {native ? state.lastHasMaxComponentsA : state.lastHasDisplayMaxComponentsA,
                             native ? state.lastHasMaxComponentsB : state.lastHasDisplayMaxComponentsB,
                             native ? state.lastHasMinComponentsA : state.lastHasDisplayMinComponentsA,
                             native ? state.lastHasMinComponentsB : state.lastHasDisplayMinComponentsB};
        const TSLPixelComponents *encoded[4] = {native ? &state.maxComponentsA : &state.displayMaxComponentsA,
                                                native ? &state.maxComponentsB : &state.displayMaxComponentsB,
                                                native ? &state.minComponentsA : &state.displayMinComponentsA,
                                                native ? &state.minComponentsB : &state.displayMinComponentsB};
        // The rules below take the extremes in linear light, as the values' maths does.
        const PLColorSpace *spaces[2] = {native ? &state.lastColorSpaceA : &state.lastDisplayColorSpace,
                                         native ? &state.lastColorSpaceB : &state.lastDisplayColorSpace};
        TSLPixelComponents linear[4];
        const TSLPixelComponents *records[4];
        for (int r = 0; r < 4; ++r) {
            // r % 2 picks A's space for records 0 and 2 and B's for 1 and 3, which relies on the
            // order max A, max B, min A, min B. The display records share one space.
            linear[r] = presenterLinearRecord(*encoded[r], *spaces[r % 2]);
            records[r] = &linear[r];
        }
        // These defaults remain for the channels the range helpers do not set: hue in HSB and HSL,
        // and alpha in each format.
        TSLPixelComponents rangeMin{{0, 0, 0, 0}};
        TSLPixelComponents rangeMax{{1, 1, 1, 1}};
        TSLPixelComponents reference{{PresenterRenderNaN, PresenterRenderNaN, PresenterRenderNaN, PresenterRenderNaN}};
        // Filled in for Lab, where the bar is wider than the values the images hold. HSB and HSL
        // tooltips take the bar range instead.
        TSLPixelComponents actualMin{{0, 0, 0, 0}};
        TSLPixelComponents actualMax{{1, 1, 1, 1}};
        if (hsbOrHsl) {
            presenterHSBRanges(format, has, records, &rangeMin, &rangeMax, &reference);
        } else {
            presenterLabRanges(has, records, &rangeMin, &rangeMax, &reference, &actualMin, &actualMax);
            // Snaps a lightness range that differs from 0 to 100 by rounding alone to exactly
            // those ends.
            if (rangeMin.values[0] >= -0.0005 && rangeMax.values[0] <= 100.0005) {
                rangeMin.values[0] = 0;
                rangeMax.values[0] = 100;
            }
        }
        // Copied before the change of scale below, since the tooltips state ranges and reference
        // in real units.
        const TSLPixelComponents tipRangeMin = rangeMin;
        const TSLPixelComponents tipRangeMax = rangeMax;
        const TSLPixelComponents tipReference = reference;

        // One NaN would make the magnitude below non-finite and so force its channel to linear; as
        // 0 it leaves the choice to the range and the other side.
        if (hsbOrHsl) {
            for (int i = 0; i < values.visibleCount; ++i) {
                if (!std::isfinite(barA.values[i]))
                    barA.values[i] = 0;
                if (!std::isfinite(barB.values[i]))
                    barB.values[i] = 0;
            }
        }

        std::array<qint64, 4> modes{0, 0, 0, 0};
        // Hue is left out because it is an angle within a fixed turn, and alpha because it keeps
        // its 0 to 1 range. Each remaining channel gets a mode of its own.
        for (int c = hsbOrHsl ? 1 : 0; c <= 2; ++c) {
            double magnitude = presenterLargestMagnitude({rangeMin.values[c], rangeMax.values[c]});
            // HSB and HSL samples can lie outside the range of the stored extremes, so they count
            // towards the scale too. For Lab the range alone decides.
            if (hsbOrHsl)
                magnitude = presenterLargestMagnitude({magnitude, barA.values[c], barB.values[c]});
            // The Lab thresholds lie above the normal ranges, so lightness up to 100 and a and b
            // up to 128 stay linear. An a range reaching 200 is logarithmic, one reaching 600
            // double logarithmic.
            const double low = hsbOrHsl ? 1.5 : (c == 0 ? 150 : 192);
            const double high = hsbOrHsl ? 4.0 : (c == 0 ? 400 : 512);
            const TSLLogScaleMode mode = logScaleModeForMagnitude(magnitude, low, high);
            modes[c] = mode;
            if (mode == TSLLogScaleModeLinear)
                continue;
            // Range, reference and both values must move together, or the bar and its line would
            // no longer fit the ends. For an HSB brightness up to 9 the mode is double log: the
            // end 9 becomes about 0.301 and the reference 1 about 0.114.
            rangeMin.values[c] = logTransformed(rangeMin.values[c], mode);
            rangeMax.values[c] = logTransformed(rangeMax.values[c], mode);
            reference.values[c] = logTransformed(reference.values[c], mode);
            barA.values[c] = logTransformed(barA.values[c], mode);
            barB.values[c] = logTransformed(barB.values[c], mode);
        }

        for (int i = 0; i < 4; ++i) {
            if (i >= values.visibleCount) {
                strings[0].append(QString());
                strings[1].append(QString());
                continue;
            }
            // Both texts are made together, because the number of decimals for degrees and
            // percentages depends on how close A and B are. A side without a sample or without
            // alpha is blanked afterwards.
            QString a, b;
            if (hsbOrHsl && i == 0)
                presenterDegreeOrPercentStrings((valuesA.values[0] - std::trunc(valuesA.values[0])) * 360,
                                                (valuesB.values[0] - std::trunc(valuesB.values[0])) * 360,
                                                QStringLiteral("°"), &a, &b);
            else if (hsbOrHsl)
                presenterDegreeOrPercentStrings(100 * valuesA.values[i], 100 * valuesB.values[i], QStringLiteral("%"),
                                                &a, &b);
            else {
                // Values within 0.0005 of zero are printed as 0.0, so -0.0003 does not come out as
                // -0.0.
                const auto tenths = [](double x) { return QString::asprintf("%.1f", std::fabs(x) < 0.0005 ? 0.0 : x); };
                a = tenths(valuesA.values[i]);
                b = tenths(valuesB.values[i]);
            }
            strings[0].append(values.hasSample[0] && (i < 3 || values.alpha[0]) ? a : QString());
            strings[1].append(values.hasSample[1] && (i < 3 || values.alpha[1]) ? b : QString());
        }

        // Stays empty for Lab, which clears any line colours left from HSB or HSL.
        QList<QColor> referenceColors;
        if (hsbOrHsl) {
            // Four placeholders (invalid colours); slot 2 may carry the light line.
            referenceColors = QList<QColor>(4);
            // Given the range and reference after the change of scale, so the line is judged by
            // where it is drawn. Slot 2 is brightness or lightness.
            if (const auto override_
                = referenceLineOverrideForMin(rangeMin.values[2], rangeMax.values[2], reference.values[2]))
                referenceColors[2] = *override_;
        }

        BarToolTipInput tips;
        tips.valueFormat = format;
        tips.showAlpha = values.anyAlpha;
        tips.usePerChannelRange = true;
        tips.minComponent = 0;
        tips.maxComponent = 1;
        tips.minComponents = tipRangeMin;
        tips.maxComponents = tipRangeMax;
        // For Lab the tooltip can tell the images' own extents from the wider bar range. For the
        // other formats both pairs are the same.
        tips.actualMinComponents = lab ? actualMin : tipRangeMin;
        tips.actualMaxComponents = lab ? actualMax : tipRangeMax;
        // The tooltips need the real modes to name the scale, since the values and ranges they
        // receive are not transformed.
        tips.logScaleModes = modes;
        tips.referenceValues = tipReference;
        tips.integerRangeMax = 1;
        tips.actualValuesA = valuesA;
        tips.actualValuesB = valuesB;
        tips.valueStringsA = strings[0];
        tips.valueStringsB = strings[1];
        if (native) {
            m_colorBarsView->setNativeReferenceLineColors(referenceColors);
            // The mode is linear because values, range and reference already carry the change of
            // scale; a log mode here would ask for it a second time.
            m_colorBarsView->setNativeBars(barA, barB, rangeMin, rangeMax, reference, TSLLogScaleModeLinear, strings[0],
                                           strings[1], values.delta, values.deltaMax, values.deltaText);
            m_colorBarsView->setNativeBarToolTips(barToolTipsForValueFormat(tips));
        } else {
            m_colorBarsView->setDisplayReferenceLineColors(referenceColors);
            m_colorBarsView->setDisplayBars(barA, barB, rangeMin, rangeMax, reference, TSLLogScaleModeLinear,
                                            strings[0], strings[1], values.delta, values.deltaMax, values.deltaText);
            m_colorBarsView->setDisplayBarToolTips(barToolTipsForValueFormat(tips));
        }
    }
    if (values.formatChanged)
        m_colorBarsView->configureChannelLabels(labels, tints, values.visibleCount);
}
