/*
 * Turns sampled colours, whole-image extremes and format texts into the strings, numbers and text
 * colours that the inspector shows. Ranges pass through three steps: a missing extreme becomes 0
 * or 1, one test picks integer codes or three decimals, and the result is printed or returned as
 * numbers. Single samples use a looser test of their own, based on magnitude. A null string stands
 * for a missing value and is replaced just before display. The functions keep nothing between
 * calls, so they can run in any order.
 */
#include "TSLPixelInspectorValueFormatter.h"

#include "TSLInfoValueField.h"
#include "TSLPixelInspectorColorMath.h"
#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <utility>

static const QString kTSLNoBreakSpace = QStringLiteral("\u00A0");
// A narrow no-break space on each side of the ellipsis keeps a range such as 0…255 from being
// split at a line end.
static const QString kTSLRangeSeparator = QStringLiteral("\u202F\u2026\u202F");

// Digits of equal width keep values in columns and stop the text from shifting as the sample
// changes.
QFont TSLPixelInspectorValueFormatter::standardValueFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(11);
    font.setWeight(QFont::Normal);
    return monospacedNumbersFont(font);
}

QColor TSLPixelInspectorValueFormatter::differenceColor()
{
    return scopeModifiedStrokeColor();
}

QColor TSLPixelInspectorValueFormatter::labelColor()
{
    return QGuiApplication::palette().color(QPalette::WindowText);
}

// Qt's == treats a null string and an empty one as equal, so null is checked first. Null against
// "" differs, while two nulls don't.
bool TSLPixelInspectorValueFormatter::stringsDifferBetween(const QString &a, const QString &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() != b.isNull();
    return a != b;
}

static QString tslTextOrMissing(const QString &text)
{
    // Only null is replaced; an empty string is a real value and stays blank.
    return text.isNull() ? TSLPixelInspectorValueFormatter::MissingValue : text;
}

TSLRichText TSLPixelInspectorValueFormatter::attributedInfoStringForField(const std::optional<QFont> &fieldFont,
                                                                          Qt::Alignment alignment, const QString &text,
                                                                          bool differs, bool boldDifferences)
{
    // Without a field font, the text falls back to the application font at 11 points.
    QFont font = fieldFont.value_or([] {
        QFont system = QGuiApplication::font();
        system.setPointSizeF(11);
        return system;
    }());
    if (differs && boldDifferences) {
        // Applying the digit setting to a font that already has it changes nothing, so equality
        // reveals whether the field used equal-width digits. The bold font is built anew from the
        // application font and would lose that setting, so it is put back below.
        const bool monospacedDigits = monospacedNumbersFont(font) == font;
        QFont bold = QGuiApplication::font();
        bold.setPointSizeF(font.pointSizeF());
        bold.setWeight(QFont::Bold);
        font = monospacedDigits ? monospacedNumbersFont(bold) : bold;
    }
    return TSLRichText::single(tslTextOrMissing(text), font, differs ? differenceColor() : labelColor(), alignment);
}

void TSLPixelInspectorValueFormatter::applyDifferenceToInfoFields(TSLInfoValueField *fieldA, TSLInfoValueField *fieldB,
                                                                  const QString &textA, const QString &textB,
                                                                  bool boldDifferences)
{
    // Decided once for the pair, so both sides are highlighted together or not at all.
    const bool differs = stringsDifferBetween(textA, textB);
    for (const auto &[field, text] : {std::pair{fieldA, textA}, std::pair{fieldB, textB}}) {
        // A panel may lack either field.
        if (field)
            field->setAttributedStringValue(attributedInfoStringForField(
                field->font(), field->alignment() & Qt::AlignHorizontal_Mask, text, differs, boldDifferences));
    }
}

TSLRichText TSLPixelInspectorValueFormatter::rangeValueAttributedStringForText(const QString &text, bool differs,
                                                                               Qt::Alignment alignment)
{
    return TSLRichText::single(tslTextOrMissing(text), standardValueFont(), differs ? differenceColor() : labelColor(),
                               alignment);
}

QList<TSLRichText> TSLPixelInspectorValueFormatter::rangeValueAttributedStringsForValues(const QStringList &values,
                                                                                         const QStringList &otherValues,
                                                                                         Qt::Alignment alignment)
{
    QList<TSLRichText> strings;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A value without a partner is compared with null and so counts as different: {"0", "255"}
        // against {"0"} highlights only "255". Surplus entries in otherValues are ignored.
        const QString other = i < otherValues.size() ? otherValues[i] : QString();
        strings.append(rangeValueAttributedStringForText(values[i], stringsDifferBetween(values[i], other), alignment));
    }
    return strings;
}

// A size with the locale's grouping and at most one fraction digit.
static QString tslSizeNumber(double value)
{
    // Rounding comes before the whole-number test, so 99.96 becomes 100 and prints without a
    // fraction, while 99.94 prints with one digit, 99.9.
    const double rounded = std::round(value * 10) / 10;
    // An infinity or NaN can't be cast to an integer, so it is printed by printf rules before the
    // cast is reached.
    if (!std::isfinite(rounded))
        return QString::asprintf("%.0f", value);
    const QLocale locale;
    if (rounded == std::trunc(rounded))
        return locale.toString(qlonglong(rounded));
    return locale.toString(rounded, 'f', 1);
}

QString TSLPixelInspectorValueFormatter::sizeStringForSize(double width, double height)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (!(width > 0) || !(height > 0))
        return MissingValue;
    return QStringLiteral("%1\u2009\u00D7\u2009%2 pixels").arg(tslSizeNumber(width), tslSizeNumber(height));
}

// Moves the rendering note onto a second line: "X (rendered as RGB)" becomes "X", then "(Rendered
// in RGB)". Formats without the note pass through unchanged, and an empty one counts as missing.
QString TSLPixelInspectorValueFormatter::formatDisplayString(const QString &format)
{
    if (format.isEmpty())
        return MissingValue;
    static const QString rendered = QStringLiteral(" (rendered as RGB)");
    if (!format.contains(rendered))
        return format;
    QString display = format;
    display.remove(rendered);
    return display + QStringLiteral("\n(Rendered in RGB)");
}

bool TSLPixelInspectorValueFormatter::formatIsFloat(const QString &format)
{
    // The format is known here only as text, so this and the next two tests depend on its wording.
    // A change to how formats are worded must be matched here.
    return format.contains(QStringLiteral("float"), Qt::CaseInsensitive);
}

bool TSLPixelInspectorValueFormatter::formatIsGray(const QString &format)
{
    // Unlike its two neighbours, this test is case-sensitive and looks only at the start of the
    // text.
    return format.startsWith(QStringLiteral("Grayscale"));
}

bool TSLPixelInspectorValueFormatter::formatHasBitDepth(const QString &format)
{
    return format.contains(QStringLiteral("bit"), Qt::CaseInsensitive);
}

// Gates the use of integer codes. Depth 0 and depths above 16 have none here and are shown as
// decimals.
static bool tslDepthHasIntegerCodes(quint64 bitDepth)
{
    return bitDepth >= 1 && bitDepth <= 16;
}

// The largest code of a depth: 255 for 8 bits, 1023 for 10. The depth must be below 64 for the
// shift to be defined; callers check tslDepthHasIntegerCodes first.
static double tslIntegerScale(quint64 bitDepth)
{
    return double((quint64(1) << bitDepth) - 1);
}

static bool tslRangeUsesIntegerCodes(double minValue, double maxValue, quint64 bitDepth, bool isFloat)
{
    return !isFloat && tslDepthHasIntegerCodes(bitDepth) && minValue >= 0 && maxValue <= 1;
}

// Needs a value that isn't negative, because the result is unsigned; tslRangeUsesIntegerCodes
// ensures this for its callers. Halves round up: 0.5 at 8 bits is 127.5 and gives 128.
static unsigned long long tslIntegerCode(double value, quint64 bitDepth)
{
    return static_cast<unsigned long long>(std::llround(value * tslIntegerScale(bitDepth)));
}

// Values this close to 0 print as 0, never as -0.000.
static double tslSnapped(double value)
{
    // The limit is half of the last printed digit, so only values that would round to zero anyway
    // are changed: -0.0004 prints as 0.000, while -0.0006 still prints as -0.001.
    return std::fabs(value) < 0.0005 ? 0.0 : value;
}

QString TSLPixelInspectorValueFormatter::rangeStringForMinValue(double minValue, double maxValue, quint64 bitDepth,
                                                                bool isFloat)
{
    const QStringList pair = rangePairStringsForMinValue(minValue, maxValue, bitDepth, isFloat);
    return pair[0] + kTSLRangeSeparator + pair[1];
}

// The two ends share one notation. At 8 bits 0.25...1 gives "64" and "255", but -0.1...1 gives
// "-0.100" and "1.000", although 1 alone would have a code.
QStringList TSLPixelInspectorValueFormatter::rangePairStringsForMinValue(double minValue, double maxValue,
                                                                         quint64 bitDepth, bool isFloat)
{
    if (tslRangeUsesIntegerCodes(minValue, maxValue, bitDepth, isFloat))
        return {QString::asprintf("%llu", tslIntegerCode(minValue, bitDepth)),
                QString::asprintf("%llu", tslIntegerCode(maxValue, bitDepth))};
    return {QString::asprintf("%.3f", tslSnapped(minValue)), QString::asprintf("%.3f", tslSnapped(maxValue))};
}

// The lower and upper ends over the colour channels (or gray).
static std::pair<double, double> tslRangeEnds(const TSLPixelComponents &minComponents,
                                              const TSLPixelComponents &maxComponents, bool hasMin, bool hasMax,
                                              bool isGray)
{
    const auto &lo = minComponents.values;
    const auto &hi = maxComponents.values;
    // Gray reads slot 0 alone, since the other colour slots carry no gray value. Alpha in slot 3
    // is left out in both cases. A missing end takes the nominal limit, 0 or 1.
    const double lower = !hasMin ? 0.0 : isGray ? lo[0] : std::min({lo[0], lo[1], lo[2]});
    const double upper = !hasMax ? 1.0 : isGray ? hi[0] : std::max({hi[0], hi[1], hi[2]});
    return {lower, upper};
}

// Gives one range for the whole image by merging its colour channels. Without either extreme, an
// 8-bit integer image reads 0…255, the full range of its codes.
QString TSLPixelInspectorValueFormatter::valueRangeStringForMinComponents(const TSLPixelComponents &minComponents,
                                                                          const TSLPixelComponents &maxComponents,
                                                                          bool hasMin, bool hasMax, quint64 bitDepth,
                                                                          bool isFloat, bool isGray, bool imagePresent)
{
    if (!imagePresent)
        return MissingValue;
    const auto [lower, upper] = tslRangeEnds(minComponents, maxComponents, hasMin, hasMax, isGray);
    return rangeStringForMinValue(lower, upper, bitDepth, isFloat);
}

// The channels shown, as labels and channelSlots.
static QList<int> tslChannelSlots(bool isGray, bool includeAlpha)
{
    // Alpha stays in slot 3 for gray images too, hence {0, 3} with a gap. The order must match
    // that of the channel labels, because callers pair the two lists by position.
    if (isGray)
        return includeAlpha ? QList<int>{0, 3} : QList<int>{0};
    return includeAlpha ? QList<int>{0, 1, 2, 3} : QList<int>{0, 1, 2};
}

// Whether the channels shown read as floats: one channel outside the integer
// codes makes them all floats, so that a grid never mixes the two notations.
static bool tslChannelsReadAsFloat(const QList<int> &channelSlots, const TSLPixelComponents &minComponents,
                                   const TSLPixelComponents &maxComponents, bool hasMin, bool hasMax, quint64 bitDepth,
                                   bool isFloat)
{
    // Starting from 0 and 1 means the range can only widen, so the test below fails on a channel
    // that leaves 0...1 and not on one that merely spans less. A red maximum of 1.2 moves highest
    // to 1.2, and all channels shown then read as decimals.
    double lowest = 0.0;
    double highest = 1.0;
    for (const int slot : channelSlots) {
        lowest = std::min(lowest, hasMin ? minComponents.values[slot] : 0.0);
        highest = std::max(highest, hasMax ? maxComponents.values[slot] : 1.0);
    }
    return !tslRangeUsesIntegerCodes(lowest, highest, bitDepth, isFloat);
}

QString TSLPixelInspectorValueFormatter::rangeTooltipStringForMinComponents(const TSLPixelComponents &minComponents,
                                                                            const TSLPixelComponents &maxComponents,
                                                                            bool hasMin, bool hasMax, quint64 bitDepth,
                                                                            bool isFloat, bool isGray,
                                                                            bool includeAlpha, bool imagePresent)
{
    if (!imagePresent)
        return MissingValue;
    // The label for alpha may go unused: the loop below runs over the slots, so without alpha the
    // last entry is just not reached.
    const QStringList labels = isGray
        ? QStringList{QStringLiteral("Gray"), QStringLiteral("A")}
        : QStringList{QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("A")};
    const QList<int> channelSlots = tslChannelSlots(isGray, includeAlpha);
    // Decided over all channels before any line is written, then passed on in place of isFloat, so
    // that one line can't return to integer codes on its own.
    const bool readAsFloat
        = tslChannelsReadAsFloat(channelSlots, minComponents, maxComponents, hasMin, hasMax, bitDepth, isFloat);
    QStringList lines;
    for (qsizetype i = 0; i < channelSlots.size(); ++i) {
        // Labels are taken by position and values by slot. For gray with alpha, position 1 is "A"
        // but its value sits in slot 3.
        const int slot = channelSlots[i];
        const QString range = rangeStringForMinValue(hasMin ? minComponents.values[slot] : 0.0,
                                                     hasMax ? maxComponents.values[slot] : 1.0, bitDepth, readAsFloat);
        lines.append(QStringLiteral("%1: %2").arg(labels[i], range));
    }
    return lines.join(QLatin1Char('\n'));
}

// Gives either a single range or a grid of ranges by channel. The caller must check usesMultiple:
// when it is set, the three lists are filled and the string is not, otherwise the reverse.
TSLPixelInspectorValueFormatter::RangeSummary
TSLPixelInspectorValueFormatter::rangeSummaryAttributedStringForMinComponents(
    const TSLPixelComponents &minComponents, const TSLPixelComponents &maxComponents, bool hasMin, bool hasMax,
    quint64 bitDepth, bool isFloat, bool isGray, bool includeAlpha, bool imagePresent)
{
    RangeSummary summary;
    // Here only the plain string is set, without an attributed one.
    if (!imagePresent) {
        summary.string = MissingValue;
        return summary;
    }
    const QStringList labels = pixelChannelLabelsForGray(isGray, includeAlpha);
    const QList<int> channelSlots = tslChannelSlots(isGray, includeAlpha);
    const bool readAsFloat
        = tslChannelsReadAsFloat(channelSlots, minComponents, maxComponents, hasMin, hasMax, bitDepth, isFloat);
    QStringList minValues, maxValues;
    for (const int slot : channelSlots) {
        const QStringList pair
            = rangePairStringsForMinValue(hasMin ? minComponents.values[slot] : 0.0,
                                          hasMax ? maxComponents.values[slot] : 1.0, bitDepth, readAsFloat);
        minValues.append(pair.value(0, MissingValue));
        maxValues.append(pair.value(1, MissingValue));
    }
    // Compares the printed texts, not the numbers, so differences too small to see don't open the
    // grid. At 8 bits, maximums of 1 and 0.999 both print as 255 and count as equal.
    bool multiple = false;
    for (qsizetype i = 1; i < channelSlots.size() && !multiple; ++i)
        multiple = minValues[i] != minValues[0] || maxValues[i] != maxValues[0];
    if (multiple) {
        summary.usesMultiple = true;
        summary.labels = labels;
        summary.minValues = minValues;
        summary.maxValues = maxValues;
        return summary;
    }
    // readAsFloat is passed instead of isFloat because alpha isn't part of this range. With colour
    // maximums of 1 and an alpha maximum of 1.0003, all channels print 1.000; isFloat alone could
    // turn the text back into codes.
    summary.string = valueRangeStringForMinComponents(minComponents, maxComponents, hasMin, hasMax, bitDepth,
                                                      readAsFloat, isGray, imagePresent);
    summary.attributedString = TSLRichText::single(summary.string, standardValueFont(), labelColor());
    return summary;
}

// The numeric counterpart of valueRangeStringForMinComponents, using the same ends and the same
// test so that numbers and text agree. No image gives nullopt rather than a 0...1 range.
std::optional<TSLPixelInspectorValueFormatter::PixelValueRange>
TSLPixelInspectorValueFormatter::pixelValueRangeForMinComponents(const TSLPixelComponents &minComponents,
                                                                 const TSLPixelComponents &maxComponents, bool hasMin,
                                                                 bool hasMax, quint64 bitDepth, bool isFloat,
                                                                 bool isGray, bool imagePresent)
{
    if (!imagePresent)
        return std::nullopt;
    const auto [lower, upper] = tslRangeEnds(minComponents, maxComponents, hasMin, hasMax, isGray);
    PixelValueRange range;
    range.useIntegerRange = tslRangeUsesIntegerCodes(lower, upper, bitDepth, isFloat);
    // In integer mode the ends are returned as codes, not fractions: 0.5...1 at 10 bits gives 512
    // and 1023. Values set against this range must be scaled in the same way.
    if (range.useIntegerRange) {
        range.min = hasMin ? double(tslIntegerCode(lower, bitDepth)) : 0.0;
        range.max = hasMax ? double(tslIntegerCode(upper, bitDepth)) : tslIntegerScale(bitDepth);
    } else {
        range.min = lower;
        range.max = upper;
    }
    return range;
}

// The order matches tslChannelSlots, and the channel strings below also index their values by it.
// Adding or moving a label means changing those places too.
QStringList TSLPixelInspectorValueFormatter::pixelChannelLabelsForGray(bool isGray, bool includeAlpha)
{
    if (isGray)
        return includeAlpha ? QStringList{QStringLiteral("Gray"), QStringLiteral("A")}
                            : QStringList{QStringLiteral("Gray")};
    QStringList labels{QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    if (includeAlpha)
        labels.append(QStringLiteral("A"));
    return labels;
}

QList<double> TSLPixelInspectorValueFormatter::pixelValuesForComponents(const TSLPixelComponents &components,
                                                                        bool isGray, bool includeAlpha,
                                                                        bool useIntegerValues, quint64 bitDepth)
{
    // A depth without codes gets a scale of 1, which avoids an undefined shift; with
    // useIntegerValues the values are then rounded unscaled.
    const double scale = tslDepthHasIntegerCodes(bitDepth) ? tslIntegerScale(bitDepth) : 1.0;
    QList<double> values;
    for (const int slot : tslChannelSlots(isGray, includeAlpha)) {
        const double value = components.values[slot];
        // Codes are kept as doubles so that one list type serves both modes: 0.5 at 8 bits becomes
        // 128.0 or stays 0.5.
        values.append(useIntegerValues ? double(std::llround(value * scale)) : value);
    }
    return values;
}

// Meant for values that are already in the chosen mode; "%.0f" only drops the fraction and doesn't
// scale.
QString TSLPixelInspectorValueFormatter::pixelValueFormatStringUsingIntegerRange(bool useIntegerRange)
{
    return useIntegerRange ? QStringLiteral("%.0f") : QStringLiteral("%.3f");
}

// A byte of 0...1 rounded to nearest with ties to even; NaN counts as 0.
static int tslByteTiesToEven(double value)
{
    // NaN is replaced first because clamp would pass it through, and converting NaN to int is
    // undefined.
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    // nearbyint follows the current rounding mode, by default ties to even: 126.5 gives 126 and
    // 127.5 gives 128, where llround would give 127 and 128.
    return int(std::nearbyint(clamped * 255));
}

// Shows bytes whatever the image depth, and clamps, so 1.2 reads as 255. The native and decimal
// strings below keep such values visible.
QString TSLPixelInspectorValueFormatter::rgba8StringForColor(const PLColor &color, bool includeAlpha)
{
    TSLPixelComponents components;
    if (!TSLPixelInspectorColorMath::rgbaComponents(&components, color))
        return MissingValue;
    const auto &v = components.values;
    QString text = QString::asprintf("R %d  G %d  B %d", tslByteTiesToEven(v[0]), tslByteTiesToEven(v[1]),
                                     tslByteTiesToEven(v[2]));
    if (includeAlpha)
        text += QString::asprintf("  A %d", tslByteTiesToEven(v[3]));
    return text;
}

// "R 0.500  G …" with no-break spaces after the letters, snapped values.
static QString tslFloatChannels(const QStringList &letters, const QList<double> &values)
{
    QStringList parts;
    // The letters set the length, so callers may pass alpha even when it isn't shown. There must
    // be at least as many values as letters.
    for (qsizetype i = 0; i < letters.size(); ++i)
        parts.append(letters[i] + kTSLNoBreakSpace + QString::asprintf("%.3f", tslSnapped(values[i])));
    return parts.join(QStringLiteral("  "));
}

// The values are signed because a native sample slightly below 0 is still printed as a code.
static QString tslIntegerChannels(const QStringList &letters, const QList<long long> &values)
{
    QStringList parts;
    for (qsizetype i = 0; i < letters.size(); ++i)
        parts.append(letters[i] + kTSLNoBreakSpace + QString::asprintf("%lld", values[i]));
    return parts.join(QStringLiteral("  "));
}

QString TSLPixelInspectorValueFormatter::rgbaFloatStringForColor(const PLColor &color, bool includeAlpha)
{
    TSLPixelComponents components;
    if (!TSLPixelInspectorColorMath::rgbaComponents(&components, color))
        return MissingValue;
    const auto &v = components.values;
    const QStringList letters = pixelChannelLabelsForGray(false, includeAlpha);
    return tslFloatChannels(letters, {v[0], v[1], v[2], v[3]});
}

// Prints codes of the image's own depth where the sample allows it and otherwise hands over to
// rgbaFloatStringForColor.
QString TSLPixelInspectorValueFormatter::rgbaNativeStringForColor(const PLColor &color, bool includeAlpha,
                                                                  quint64 bitDepth, bool forceFloat)
{
    TSLPixelComponents components;
    if (!TSLPixelInspectorColorMath::rgbaComponents(&components, color))
        return MissingValue;
    const auto &v = components.values;
    // Magnitudes are tested, so unlike in ranges a negative value alone doesn't force decimals:
    // -0.2 at 8 bits prints as -51. One colour channel beyond 1 switches all of them. Alpha isn't
    // tested.
    const double largest = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    // The depth check must pass before tslIntegerScale is called below.
    if (forceFloat || largest > 1 || !tslDepthHasIntegerCodes(bitDepth))
        return rgbaFloatStringForColor(color, includeAlpha);
    const double scale = tslIntegerScale(bitDepth);
    return tslIntegerChannels(pixelChannelLabelsForGray(false, includeAlpha),
                              {std::llround(v[0] * scale), std::llround(v[1] * scale), std::llround(v[2] * scale),
                               std::llround(v[3] * scale)});
}

// Works like rgbaNativeStringForColor, but takes the gray value from slot 0 and ignores slots 1
// and 2.
QString TSLPixelInspectorValueFormatter::grayNativeStringForColor(const PLColor &color, bool includeAlpha,
                                                                  quint64 bitDepth, bool forceFloat)
{
    TSLPixelComponents components;
    if (!TSLPixelInspectorColorMath::rgbaComponents(&components, color))
        return MissingValue;
    const double gray = components.values[0];
    const double alpha = components.values[3];
    const QStringList letters = pixelChannelLabelsForGray(true, includeAlpha);
    if (forceFloat || std::fabs(gray) > 1 || !tslDepthHasIntegerCodes(bitDepth))
        return tslFloatChannels(letters, {gray, alpha});
    const double scale = tslIntegerScale(bitDepth);
    return tslIntegerChannels(letters, {std::llround(gray * scale), std::llround(alpha * scale)});
}

// Accepts either a fraction or a finished code and tells them apart by size. At 8 bits 0.5 gives
// "128", 200 gives "200", and 300, which exceeds the largest code, gives "300.000".
QString TSLPixelInspectorValueFormatter::nativeComponentStringForValue(double value, quint64 bitDepth, bool forceFloat)
{
    if (forceFloat || !tslDepthHasIntegerCodes(bitDepth))
        return QString::asprintf("%.3f", tslSnapped(value));
    // Exactly 1 counts as full scale, so at 8 bits it prints 255 and not code 1.
    if (std::fabs(value) <= 1)
        return QString::asprintf("%lld", std::llround(value * tslIntegerScale(bitDepth)));
    // Beyond 1 the value is taken as a code already.
    if (value >= 0 && value <= tslIntegerScale(bitDepth))
        return QString::asprintf("%lld", std::llround(value));
    return QString::asprintf("%.3f", tslSnapped(value));
}

// In integer mode the value must already be a code, since it is only rounded here. Passing a
// fraction such as 0.4 would print 0.
QString TSLPixelInspectorValueFormatter::normalizedComponentStringForValue(double value, bool useIntegerRange)
{
    if (useIntegerRange)
        return QString::asprintf("%lld", std::llround(value));
    return QString::asprintf("%.3f", tslSnapped(value));
}

QString TSLPixelInspectorValueFormatter::hueStringForValue(double value)
{
    // Hue is a fraction of a full turn and wraps around. trunc keeps the sign, so -0.25 stays
    // -0.25 here, becomes 0.75 below and prints as 270.0; a full turn of 1 prints as 0.0.
    double fraction = value - std::trunc(value);
    if (fraction < 0)
        fraction += 1;
    return QString::asprintf("%.1f", fraction * 360);
}

// Whether sRGB hex digits stand for the colour without conversion.
static bool tslSourceIsConverted(const PLColorSpace &source)
{
    // The result is true when a conversion is needed: for a model other than RGB, or an RGB space
    // outside the sRGB family. An unknown space counts as not converted.
    if (source.isNull())
        return false;
    if (source.model() != PLColorSpace::Model::RGB)
        return true;
    return !source.isSRGBFamily();
}

// Produces the hex text, its bytes, and a note on how faithful they are. A null colour, or one
// that can't be converted to sRGB, gives the missing text with the other fields left at their
// defaults.
TSLPixelInspectorValueFormatter::HexValue
TSLPixelInspectorValueFormatter::hexStringForColor(const PLColor &color, const PLColorSpace &sourceColorSpace,
                                                   bool includeAlpha)
{
    HexValue hex;
    hex.string = MissingValue;
    if (color.isNull())
        return hex;
    const auto plain = color.convertedTo(PLColorSpace::sRGB());
    if (!plain)
        return hex;
    // The caller's source space takes precedence, since the colour may have been converted before
    // it arrived here; the colour's own space is the fallback.
    const bool converted = tslSourceIsConverted(sourceColorSpace.isNull() ? color.colorSpace() : sourceColorSpace);
    // Extended sRGB can hold values outside 0...1, which the gamut test needs. If this conversion
    // fails, the test is skipped and the plain sRGB digits are used.
    const auto extended = color.convertedTo(PLColorSpace::extendedSRGB());
    constexpr double step = 1.0 / 255.0;
    bool outOfGamut = false;
    if (extended) {
        // One byte step of tolerance keeps rounding noise from raising the warning: 1.003 passes,
        // 1.005 doesn't. Alpha is tested too.
        for (const double value : {extended->red(), extended->green(), extended->blue(), extended->alpha()})
            outOfGamut = outOfGamut || value < -step || value > 1 + step;
    }
    // Out of gamut outranks converted, because it means that the digits no longer give the exact
    // colour.
    hex.indicator = outOfGamut ? TSLHexValueIndicatorClamped
        : converted            ? TSLHexValueIndicatorConverted
                               : TSLHexValueIndicatorNone;
    const QString prefix = QStringLiteral("Hex values are shown in sRGB for comparison. ");
    PLColor digits = *plain;
    if (outOfGamut) {
        QStringList outside;
        const QStringList letters{QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
        for (int i = 0; i < 3; ++i) {
            const double value = extended->channel(i);
            // No tolerance here: once the colour is known to be outside, slight excesses are
            // listed as well. The list stays empty when only alpha was out of range, and the note
            // then says "RGB".
            if (value < 0 || value > 1)
                outside.append(letters[i] + QString::asprintf(" %.3f", value));
        }
        hex.info = prefix
            + QStringLiteral("This color is outside the sRGB gamut (%1), so it was mapped into sRGB for display.")
                  .arg(outside.isEmpty() ? QStringLiteral("RGB") : outside.join(QStringLiteral(", ")));
        // Dividing by the largest channel keeps the hue before clamping.
        double r = extended->red(), g = extended->green(), b = extended->blue();
        const double largest = std::max({r, g, b});
        // Channels are scaled down only if one exceeds 1; a colour that is merely negative
        // somewhere goes straight to clamping. For example, (1.2, 0.6, -0.1) becomes (1, 0.5,
        // -0.083), is clamped to (1, 0.5, 0) and reads #FF8000.
        if (largest > 1)
            r /= largest, g /= largest, b /= largest;
        const PLColor mapped
            = PLColor::rgb(PLColorSpace::extendedSRGB(), std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0),
                           std::clamp(b, 0.0, 1.0), std::clamp(extended->alpha(), 0.0, 1.0));
        // If the mapped colour can't be converted back, the plain sRGB conversion supplies the
        // digits.
        digits = mapped.convertedTo(PLColorSpace::sRGB()).value_or(*plain);
    } else if (converted) {
        hex.info = prefix + QStringLiteral("This color was converted from its native color space without clamping.");
    }
    // The bytes are stored as well as printed, and include alpha even when the text leaves it out.
    hex.components = {quint8(tslByteTiesToEven(digits.red())), quint8(tslByteTiesToEven(digits.green())),
                      quint8(tslByteTiesToEven(digits.blue())), quint8(tslByteTiesToEven(digits.alpha()))};
    const auto &c = hex.components;
    // Alpha comes last, as in CSS hex colours, and not first as in Qt's #AARRGGBB.
    hex.string = includeAlpha ? QString::asprintf("#%02X%02X%02X%02X", c[0], c[1], c[2], c[3])
                              : QString::asprintf("#%02X%02X%02X", c[0], c[1], c[2]);
    return hex;
}
