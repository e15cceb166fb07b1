#pragma once

#include "PLColor.h"
#include "TSLPixelInspectorTypes.h"
#include "TSLRichText.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TSLInfoValueField;
#include <optional>

// The pixel inspector's texts: sizes, formats, value ranges (one string,
// tooltip lines or a per-channel grid), channel labels and values, and
// hexadecimal sRGB colours with their notes. Pure functions of their
// arguments; "—" stands for every missing value. A value of an image of n
// bits (1 to 16, not float) inside 0...1 is shown as its integer code
// llround(v x (2^n - 1)), otherwise with three decimals. Null strings are
// absent values. Main thread (fonts and the palette).
class TSLPixelInspectorValueFormatter
{
public:
    static inline const QString MissingValue = QStringLiteral("\u2014");

    // The 11-point system font with digits of one width.
    static QFont standardValueFont();
    // Values that differ between A and B, and all others.
    static QColor differenceColor();
    static QColor labelColor();

    // Whether two values differ: not when both are absent, yes when one is.
    static bool stringsDifferBetween(const QString &a, const QString &b);
    // A field's text: its font (11-point system font without one), the
    // difference colour when it differs; bold in the difference colour when
    // differences are bold, keeping digits of one width when the field's
    // font has them; the field's alignment.
    static TSLRichText attributedInfoStringForField(const std::optional<QFont> &fieldFont, Qt::Alignment alignment,
                                                    const QString &text, bool differs, bool boldDifferences);
    // Both fields' texts, marked alike when A's and B's differ.
    static void applyDifferenceToInfoFields(TSLInfoValueField *fieldA, TSLInfoValueField *fieldB, const QString &textA,
                                            const QString &textB, bool boldDifferences);
    static TSLRichText rangeValueAttributedStringForText(const QString &text, bool differs, Qt::Alignment alignment);
    // Value i differs when it differs from otherValues[i] (a missing one included).
    static QList<TSLRichText> rangeValueAttributedStringsForValues(const QStringList &values,
                                                                   const QStringList &otherValues,
                                                                   Qt::Alignment alignment);

    // "1,920 × 1,080 pixels" with the locale's grouping and thin spaces.
    static QString sizeStringForSize(double width, double height);
    // " (rendered as RGB)" becomes a second line "(Rendered in RGB)".
    static QString formatDisplayString(const QString &format);
    static bool formatIsFloat(const QString &format);
    static bool formatHasBitDepth(const QString &format);
    // "Grayscale 8-bit", "Grayscale + Alpha 16-bit" and the like.
    static bool formatIsGray(const QString &format);

    // "0 … 255" with narrow no-break spaces, or "0.000 … 1.200".
    static QString rangeStringForMinValue(double minValue, double maxValue, quint64 bitDepth, bool isFloat);
    static QStringList rangePairStringsForMinValue(double minValue, double maxValue, quint64 bitDepth, bool isFloat);
    // Over red, green and blue (or gray); a missing minimum counts as 0 and
    // a missing maximum as 1.
    static QString valueRangeStringForMinComponents(const TSLPixelComponents &minComponents,
                                                    const TSLPixelComponents &maxComponents, bool hasMin, bool hasMax,
                                                    quint64 bitDepth, bool isFloat, bool isGray, bool imagePresent);
    // One line per channel: "Gray: …", "A: …" or "R: …" to "A: …".
    static QString rangeTooltipStringForMinComponents(const TSLPixelComponents &minComponents,
                                                      const TSLPixelComponents &maxComponents, bool hasMin, bool hasMax,
                                                      quint64 bitDepth, bool isFloat, bool isGray, bool includeAlpha,
                                                      bool imagePresent);

    struct RangeSummary
    {
        bool usesMultiple = false;
        // Without multiple ranges: the one range string ("—" without an image).
        QString string;
        // With them: a label, minimum and maximum per channel.
        std::optional<QStringList> labels;
        std::optional<QStringList> minValues;
        std::optional<QStringList> maxValues;
        // Without them and with an image: the string in the value font.
        std::optional<TSLRichText> attributedString;
    };
    // One range for all channels when they share their ends, else a grid.
    static RangeSummary rangeSummaryAttributedStringForMinComponents(const TSLPixelComponents &minComponents,
                                                                     const TSLPixelComponents &maxComponents,
                                                                     bool hasMin, bool hasMax, quint64 bitDepth,
                                                                     bool isFloat, bool isGray, bool includeAlpha,
                                                                     bool imagePresent);

    struct PixelValueRange
    {
        double min = 0;
        double max = 0;
        bool useIntegerRange = false;
    };
    // The ends as valueRangeStringForMinComponents finds them, as integer
    // codes when they qualify; nothing without an image.
    static std::optional<PixelValueRange> pixelValueRangeForMinComponents(const TSLPixelComponents &minComponents,
                                                                          const TSLPixelComponents &maxComponents,
                                                                          bool hasMin, bool hasMax, quint64 bitDepth,
                                                                          bool isFloat, bool isGray, bool imagePresent);

    static QStringList pixelChannelLabelsForGray(bool isGray, bool includeAlpha);
    static QList<double> pixelValuesForComponents(const TSLPixelComponents &components, bool isGray, bool includeAlpha,
                                                  bool useIntegerValues, quint64 bitDepth);
    static QString pixelValueFormatStringUsingIntegerRange(bool useIntegerRange);

    // "R 255  G 128  B 0" (and "  A …"): sRGB bytes, ties to even.
    static QString rgba8StringForColor(const PLColor &color, bool includeAlpha);
    static QString rgbaFloatStringForColor(const PLColor &color, bool includeAlpha);
    static QString rgbaNativeStringForColor(const PLColor &color, bool includeAlpha, quint64 bitDepth, bool forceFloat);
    static QString grayNativeStringForColor(const PLColor &color, bool includeAlpha, quint64 bitDepth, bool forceFloat);
    static QString nativeComponentStringForValue(double value, quint64 bitDepth, bool forceFloat);
    static QString normalizedComponentStringForValue(double value, bool useIntegerRange);
    // Degrees of a hue given in turns, wrapped into [0, 360).
    static QString hueStringForValue(double value);

    struct HexValue
    {
        QString string;
        TSLHexValueIndicator indicator = TSLHexValueIndicatorNone;
        // Null when there is nothing to explain.
        QString info;
        std::array<quint8, 4> components{};
    };
    // The colour as sRGB hexadecimal ("#RRGGBB" or "#RRGGBBAA"), with what
    // the indicator and note say when sRGB is not the colour's own space or
    // cannot hold it.
    static HexValue hexStringForColor(const PLColor &color, const PLColorSpace &sourceColorSpace, bool includeAlpha);
};
