/*
 * Works out the value ranges that the A and B images share and writes them, with the image
 * details, into the inspector's views. State and input are first gathered into one record per
 * side, from which native and display ranges are computed and merged. Those decide whether the
 * bars count in integers or floats and whether they need a common colour space. The info fields,
 * range texts, colour views and bar labels are then filled from these decisions, so the result
 * must be complete before the views are touched. The caller gets the same decisions back as the
 * result.
 */
#include "TSLPixelInspectorRangeFormatter.h"

#include "PLUserDefaults.h"
#include "TSLColorBarsView.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorState.h"
#include "TSLPixelInspectorValueFormatter.h"

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Formatter = TSLPixelInspectorValueFormatter;

// The default 0...1 is in use: a side without a sample keeps it, and so does the merged range when
// neither side has one.
struct RangeFormatterValueRange
{
    double low = 0;
    double high = 1;
};

// What the state says of one image, gathered so both sides run one code path.
struct RangeFormatterSide
{
    // These three point into the TSLRangeFormattingInput, so a side must not outlive it; the other
    // fields are held by value. The struct is filled by position in rangeFormatterSide, so adding
    // or moving a field means changing both lists there.
    const TSLPixelComponents *sampleValues;
    const TSLPixelComponents *rangeValues;
    const TSLPixelComponents *displayValues;
    bool hasSample;
    bool isGray;
    bool showAlpha;
    bool imagePresent;
    quint64 depth;
    QString format;
    QString nativeName;
    QString coordinateText;
    QSizeF size;
    TSLPixelComponents minComponents;
    TSLPixelComponents maxComponents;
    // False means minComponents holds no usable bounds, and the pixel's own values or a default
    // take their place. The other three flags work alike for their components.
    bool hasMin;
    bool hasMax;
    TSLPixelComponents displayMinComponents;
    TSLPixelComponents displayMaxComponents;
    bool hasDisplayMin;
    bool hasDisplayMax;
};

// Finds the lowest low and highest high over the first channelCount channels, with standIn
// replacing whichever bound is absent. For lows 0.1, 0.2, 0.05, no highs, and a pixel of 0.4, 0.9,
// 0.3, the range is 0.05...0.9.
RangeFormatterValueRange rangeFormatterRangeOverChannels(int channelCount, const TSLPixelComponents &lows, bool hasLows,
                                                         const TSLPixelComponents &highs, bool hasHighs,
                                                         const TSLPixelComponents &standIn)
{
    // Starting from inverted infinities lets the first channel replace both ends.
    RangeFormatterValueRange range{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < channelCount; ++i) {
        // The running value is the first argument on purpose: std::min and std::max return it when
        // the comparison with a NaN component fails, so NaN is skipped. If all components are NaN,
        // the infinities remain.
        range.low = std::min(range.low, hasLows ? lows.values[i] : standIn.values[i]);
        range.high = std::max(range.high, hasHighs ? highs.values[i] : standIn.values[i]);
    }
    return range;
}

bool rangeFormatterHasOneToSixteenBits(quint64 depth)
{
    // Zero has to be excluded, since a depth of 0 would give an integer scale of 0.
    return depth >= 1 && depth <= 16;
}

double rangeFormatterIntegerScale(quint64 depth)
{
    // Largest integer of the depth: 8 gives 255, 10 gives 1023. Depths up to 16 are exact in a
    // double, which the equality tests on these scales rely on.
    return std::ldexp(1.0, int(depth)) - 1;
}

QString rangeFormatterTextOrMissing(const QString &text)
{
    return text.isEmpty() ? Formatter::MissingValue : text;
}

Formatter::RangeSummary rangeFormatterSummary(const RangeFormatterSide &side, bool preferFloat)
{
    // The float preference is folded into the "is float" argument, here and in the tooltip and
    // colour view calls, so the three describe a side in the same terms.
    return Formatter::rangeSummaryAttributedStringForMinComponents(
        side.minComponents, side.maxComponents, side.hasMin, side.hasMax, side.depth,
        Formatter::formatIsFloat(side.format) || preferFloat, side.isGray, side.showAlpha, side.imagePresent);
}

// Writes one side's range as a grid or as a single string. own and other swap places between the
// two calls, so each side is compared with its opposite.
void rangeFormatterShowRange(TSLPixelAndImageInfoView *view, const RangeFormatterSide &side,
                             const Formatter::RangeSummary &own, const Formatter::RangeSummary &other,
                             const QList<TSLRichText> &minValues, const QList<TSLRichText> &maxValues, bool preferFloat)
{
    if (!view)
        return;
    // minValues and maxValues are filled by the caller whenever either side uses a grid, so they
    // are ready in this branch.
    if (own.usesMultiple) {
        view->showRangeGridWithLabels(own.labels.value_or(QStringList()), minValues, maxValues);
    } else {
        // A grid on the other side has no single string, which counts as a difference.
        const QString otherString = other.usesMultiple ? QString() : other.string;
        view->showRangeString(Formatter::rangeValueAttributedStringForText(
            own.string, Formatter::stringsDifferBetween(own.string, otherString), Qt::AlignLeft));
    }
    if (view->rangeLabel())
        view->rangeLabel()->setText(own.usesMultiple ? QStringLiteral("Ranges") : QStringLiteral("Range"));
    view->setRangeToolTip(Formatter::rangeTooltipStringForMinComponents(
        side.minComponents, side.maxComponents, side.hasMin, side.hasMax, side.depth,
        Formatter::formatIsFloat(side.format) || preferFloat, side.isGray, side.showAlpha, side.imagePresent));
}

// Fills one side's colour view. forceFloat comes from the result, so this runs after the integer
// decision has been made.
void rangeFormatterFillColorView(TSLPixelColorView *view, const RangeFormatterSide &side, bool forceFloat,
                                 bool preferFloat)
{
    const std::optional<Formatter::PixelValueRange> valueRange = Formatter::pixelValueRangeForMinComponents(
        side.minComponents, side.maxComponents, side.hasMin, side.hasMax, side.depth,
        Formatter::formatIsFloat(side.format) || preferFloat, side.isGray, side.imagePresent);
    // Integers need all three: a known range, one that is in integer terms, and no forced float.
    // The same flag drives the values and the format label, which keeps them consistent.
    const bool integerValues = valueRange && valueRange->useIntegerRange && !forceFloat;
    if (!view)
        return;
    if (side.hasSample) {
        view->setChannelValues(Formatter::pixelValuesForComponents(*side.sampleValues, side.isGray, side.showAlpha,
                                                                   integerValues, side.depth));
        view->setChannelLabels(Formatter::pixelChannelLabelsForGray(side.isGray, side.showAlpha));
        view->setValueFormat(Formatter::pixelValueFormatStringUsingIntegerRange(integerValues));
    } else {
        // Without a sample the old values, labels and format are cleared, or the view would go on
        // showing the previous pixel.
        view->setChannelValues({});
        view->setChannelLabels({});
        view->setValueFormat(QString());
    }
    view->setHasValueRange(valueRange.has_value());
    // The zeros are placeholders; setHasValueRange(false) tells the view that there is no range.
    view->setValueRangeMin(valueRange ? valueRange->min : 0);
    view->setValueRangeMax(valueRange ? valueRange->max : 0);
}

// Returns a null string for RGB and unknown formats, which the bar labels take as the cue to
// describe the image format instead.
QString rangeFormatterFormatName(qint64 valueFormat)
{
    switch (valueFormat) {
    case TSLPixelInspectorValueFormatHSB:
        return QStringLiteral("HSB");
    case TSLPixelInspectorValueFormatHSL:
        return QStringLiteral("HSL");
    case TSLPixelInspectorValueFormatLab:
        return QStringLiteral("Lab");
    default:
        return QString();
    }
}

// Picks the A or B half of state and input. Both lists must follow the field order of
// RangeFormatterSide; neighbouring fields of the same type would swap without a compile error.
RangeFormatterSide rangeFormatterSide(const TSLPixelInspectorState &state, const TSLRangeFormattingInput &input,
                                      bool sideA)
{
    // A grayscale file is read into RGB pixels of equal channels: its one value is shown.
    if (sideA)
        return {&input.sampleValuesA,
                &input.rangeValuesA,
                &input.displayValuesA,
                input.hasSampleA,
                input.isGrayA || Formatter::formatIsGray(state.lastFormatA),
                input.showAlphaA,
                state.lastImagePresentA,
                state.lastImageDepthA,
                state.lastFormatA,
                state.lastNativeNameA,
                state.lastCoordinateTextA,
                state.lastImageSizeA,
                state.minComponentsA,
                state.maxComponentsA,
                state.lastHasMinComponentsA,
                state.lastHasMaxComponentsA,
                state.displayMinComponentsA,
                state.displayMaxComponentsA,
                state.lastHasDisplayMinComponentsA,
                state.lastHasDisplayMaxComponentsA};
    return {&input.sampleValuesB,
            &input.rangeValuesB,
            &input.displayValuesB,
            input.hasSampleB,
            input.isGrayB || Formatter::formatIsGray(state.lastFormatB),
            input.showAlphaB,
            state.lastImagePresentB,
            state.lastImageDepthB,
            state.lastFormatB,
            state.lastNativeNameB,
            state.lastCoordinateTextB,
            state.lastImageSizeB,
            state.minComponentsB,
            state.maxComponentsB,
            state.lastHasMinComponentsB,
            state.lastHasMaxComponentsB,
            state.displayMinComponentsB,
            state.displayMaxComponentsB,
            state.lastHasDisplayMinComponentsB,
            state.lastHasDisplayMaxComponentsB};
}

} // namespace

// Computes the result, updates the views in ui, and returns the result. The state may be null,
// which is treated as a default-constructed one. The info, colour and bar views may each be null
// and are then skipped, with the result still computed in full.
TSLRangeFormattingResult TSLPixelInspectorRangeFormatter::applyRangeAndValueFormattingWithInput(
    const TSLRangeFormattingInput &input, const TSLPixelInspectorState *statePointer, qint64 valueFormat,
    const TSLRangeFormattingUI &ui)
{
    // Kept as a named local because state may refer to it until the function ends.
    const TSLPixelInspectorState emptyState;
    const TSLPixelInspectorState &state = statePointer ? *statePointer : emptyState;
    const bool preferFloat = PLUserDefaults::standardUserDefaults().boolForKey(PreferChannelValuesAsFloatKey);
    // One shared channel count for both sides, so the merged range covers the same channels of A
    // and B.
    const int channelCount = input.showAlpha ? 4 : 3;
    const RangeFormatterSide sides[2]
        = {rangeFormatterSide(state, input, true), rangeFormatterSide(state, input, false)};

    RangeFormatterValueRange native[2];
    RangeFormatterValueRange display[2];
    for (int s = 0; s < 2; ++s) {
        const RangeFormatterSide &side = sides[s];
        if (!side.hasSample)
            continue;
        // Where the image has no stored bounds, the pixel's own values stand in, so this range may
        // cover just the one pixel.
        native[s] = rangeFormatterRangeOverChannels(channelCount, side.minComponents, side.hasMin, side.maxComponents,
                                                    side.hasMax, *side.rangeValues);
        display[s]
            = rangeFormatterRangeOverChannels(channelCount, side.displayMinComponents, side.hasDisplayMin,
                                              side.displayMaxComponents, side.hasDisplayMax, *side.displayValues);
    }

    TSLRangeFormattingResult result;
    // Inverted infinities again, so a side without a sample adds nothing. A at 0...1 and B at
    // 0.2...3.5 merge to 0...3.5.
    RangeFormatterValueRange combined{std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};
    RangeFormatterValueRange combinedDisplay = combined;
    for (int s = 0; s < 2; ++s) {
        if (!sides[s].hasSample)
            continue;
        combined.low = std::min(combined.low, native[s].low);
        combined.high = std::max(combined.high, native[s].high);
        combinedDisplay.low = std::min(combinedDisplay.low, display[s].low);
        combinedDisplay.high = std::max(combinedDisplay.high, display[s].high);
    }
    // With no sample at all the infinities would reach the result; 0...1 replaces them.
    if (!input.hasSampleA && !input.hasSampleB)
        combined = combinedDisplay = RangeFormatterValueRange{};
    result.minComponent = combined.low;
    result.maxComponent = combined.high;
    result.displayMinComponent = combinedDisplay.low;
    result.displayMaxComponent = combinedDisplay.high;

    bool integerValued[2];
    for (int s = 0; s < 2; ++s) {
        const RangeFormatterSide &side = sides[s];
        // A side counts as integer only if its format is not float, has a bit depth, the depth is
        // 1 to 16, and its range lies in 0...1. An upper end of 1.2 is enough to make it float. A
        // side without a sample passes the range test through its 0...1 default.
        integerValued[s] = !Formatter::formatIsFloat(side.format) && rangeFormatterHasOneToSixteenBits(side.depth)
            && Formatter::formatHasBitDepth(side.format) && native[s].low >= 0 && native[s].high <= 1;
    }
    result.integerValuedA = integerValued[0];
    result.integerValuedB = integerValued[1];
    // The bars are shared, so one side that is not integer valued switches both to float.
    result.useIntegerRange = integerValued[0] && integerValued[1] && combined.low >= 0 && combined.high <= 1;

    // A missing format counts as different, even when both are missing.
    const bool formatsDiffer
        = state.lastFormatA.isNull() || state.lastFormatB.isNull() || state.lastFormatA != state.lastFormatB;
    // Two absent spaces are the same (none); one absent differs.
    const bool spacesDiffer = state.lastColorSpaceA != state.lastColorSpaceB;
    result.barsUseCommonSpace = state.lastImagePresentA && state.lastImagePresentB && (formatsDiffer || spacesDiffer);

    // The deeper image sets the scale, so 8-bit beside 10-bit is counted up to 1023.
    const quint64 commonDepth = std::max(state.lastImageDepthA, state.lastImageDepthB);
    if (result.useIntegerRange) {
        const double commonScale = rangeFormatterIntegerScale(commonDepth);
        // rangeMin and rangeMax stay normalized at 0...1; integerRangeMax carries the factor to
        // integers.
        result.rangeMin = 0;
        result.integerRangeMax = commonScale;
        result.rangeMax = 1;
        result.rangeMinA = 0;
        result.rangeMaxA = rangeFormatterIntegerScale(state.lastImageDepthA);
        result.rangeMinB = 0;
        result.rangeMaxB = rangeFormatterIntegerScale(state.lastImageDepthB);
        // For 8-bit A beside 10-bit B, 255 is not 1023, so A does not match the bars, while B
        // does.
        result.nativeMatchesBarsA = integerValued[0] && result.rangeMaxA == commonScale;
        result.nativeMatchesBarsB = integerValued[1] && result.rangeMaxB == commonScale;
    } else {
        constexpr double epsilon = std::numeric_limits<double>::epsilon();
        result.rangeMin = combined.low;
        result.rangeMax = combined.high;
        result.integerRangeMax = 1;
        // Missing bounds are reported as 0 and 1 here, not as the pixel's values that native[]
        // fell back on. A side without bounds therefore matches the bars only if they run 0...1.
        result.rangeMinA = sides[0].hasMin ? native[0].low : 0;
        result.rangeMaxA = sides[0].hasMax ? native[0].high : 1;
        result.rangeMinB = sides[1].hasMin ? native[1].low : 0;
        result.rangeMaxB = sides[1].hasMax ? native[1].high : 1;
        // Epsilon is about 2e-16, so this is nearly an exact comparison. Two equal infinities do
        // not match, as their difference is NaN.
        result.nativeMatchesBarsA = std::fabs(result.rangeMinA - combined.low) <= epsilon
            && std::fabs(result.rangeMaxA - combined.high) <= epsilon;
        result.nativeMatchesBarsB = std::fabs(result.rangeMinB - combined.low) <= epsilon
            && std::fabs(result.rangeMaxB - combined.high) <= epsilon;
    }
    // Depends on the side's own integerValued, not on useIntegerRange: an 8-bit A beside a float B
    // can still show integers in its colour view while the bars are in float.
    result.forceFloatA = preferFloat || !integerValued[0];
    result.forceFloatB = preferFloat || !integerValued[1];

    // The info fields; coordinates differ in bold, the rest in colour only.
    Formatter::applyDifferenceToInfoFields(ui.infoCoordinateA, ui.infoCoordinateB,
                                           rangeFormatterTextOrMissing(sides[0].coordinateText),
                                           rangeFormatterTextOrMissing(sides[1].coordinateText), true);
    Formatter::applyDifferenceToInfoFields(
        ui.infoSizeA, ui.infoSizeB, Formatter::sizeStringForSize(sides[0].size.width(), sides[0].size.height()),
        Formatter::sizeStringForSize(sides[1].size.width(), sides[1].size.height()), false);
    Formatter::applyDifferenceToInfoFields(ui.infoFormatA, ui.infoFormatB,
                                           Formatter::formatDisplayString(sides[0].format),
                                           Formatter::formatDisplayString(sides[1].format), false);
    // The name is shown only while the image is present, so a name remaining in the state does not
    // appear for an absent image.
    Formatter::applyDifferenceToInfoFields(
        ui.infoColorSpaceA, ui.infoColorSpaceB,
        sides[0].imagePresent ? rangeFormatterTextOrMissing(sides[0].nativeName) : Formatter::MissingValue,
        sides[1].imagePresent ? rangeFormatterTextOrMissing(sides[1].nativeName) : Formatter::MissingValue, false);

    // Both summaries are needed before either view is filled, because each side marks its
    // differences against the other.
    const Formatter::RangeSummary summaries[2]
        = {rangeFormatterSummary(sides[0], preferFloat), rangeFormatterSummary(sides[1], preferFloat)};
    QList<TSLRichText> minValues[2];
    QList<TSLRichText> maxValues[2];
    // If just one side uses a grid, the other's absent lists are passed as empty ones for the
    // comparison.
    if (summaries[0].usesMultiple || summaries[1].usesMultiple) {
        for (int s = 0; s < 2; ++s) {
            const Formatter::RangeSummary &own = summaries[s];
            const Formatter::RangeSummary &other = summaries[1 - s];
            minValues[s] = Formatter::rangeValueAttributedStringsForValues(
                own.minValues.value_or(QStringList()), other.minValues.value_or(QStringList()), Qt::AlignRight);
            maxValues[s] = Formatter::rangeValueAttributedStringsForValues(
                own.maxValues.value_or(QStringList()), other.maxValues.value_or(QStringList()), Qt::AlignLeft);
        }
    }
    rangeFormatterShowRange(ui.infoViewA, sides[0], summaries[0], summaries[1], minValues[0], maxValues[0],
                            preferFloat);
    rangeFormatterShowRange(ui.infoViewB, sides[1], summaries[1], summaries[0], minValues[1], maxValues[1],
                            preferFloat);

    rangeFormatterFillColorView(ui.infoValueA, sides[0], result.forceFloatA, preferFloat);
    rangeFormatterFillColorView(ui.infoValueB, sides[1], result.forceFloatB, preferFloat);

    if (ui.colorBarsView) {
        const QString primary = result.barsUseCommonSpace ? QStringLiteral("Common") : QStringLiteral("Native");
        // The bit depth named here is the deeper of the two, matching integerRangeMax.
        const QString commonLabel
            = result.useIntegerRange ? QStringLiteral("Integer %1-bit").arg(commonDepth) : QStringLiteral("Float");
        const QString commonDescription
            = state.lastCommonDescription.isEmpty() ? QStringLiteral("Common") : state.lastCommonDescription;
        // With both images present, the native case is reached only when formats and colour spaces
        // agree, so A's format serves for both.
        const QString nativeNameA = rangeFormatterTextOrMissing(state.lastNativeNameA);
        const QString formatName = rangeFormatterFormatName(valueFormat);
        QString primaryDescription;
        // A value format name comes first when there is one, for example "HSB" followed by the
        // space. For RGB the first part is "Integer 10-bit" or "Float" with a common space, and
        // A's format otherwise.
        if (!formatName.isEmpty())
            primaryDescription
                = QStringLiteral("%1, %2").arg(formatName, result.barsUseCommonSpace ? commonDescription : nativeNameA);
        else if (result.barsUseCommonSpace)
            primaryDescription = QStringLiteral("%1, %2").arg(commonLabel, commonDescription);
        else
            primaryDescription
                = QStringLiteral("%1, %2").arg(Formatter::formatDisplayString(state.lastFormatA), nativeNameA);
        const QString displayDescription = state.lastDisplayColorSpaceName.isEmpty()
            ? QStringLiteral("Display")
            : QStringLiteral("Normalized RGB, %1").arg(state.lastDisplayColorSpaceName);
        ui.colorBarsView->updateModeLabels(primary, QStringLiteral("Display"), primaryDescription, displayDescription);
    }
    return result;
}
