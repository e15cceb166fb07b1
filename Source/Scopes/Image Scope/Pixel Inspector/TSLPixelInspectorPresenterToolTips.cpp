/*
 * Builds the tooltip text for the pixel inspector's channel bars, which compare an A and a B
 * pixel. For each channel it works out the span of the values and the span the bar covers, brings
 * both to the unit of the value format, then writes name, values, ranges and, where one applies, a
 * line position. The order matters: unusable ranges are replaced first, then widened, then scaled
 * or reshaped, and only then turned into text. Numbers pass through one formatting method that
 * picks degrees, percent, Lab or component notation. A separate helper decides the colour of a
 * reference line.
 */
#include "TSLPixelInspectorPresenter.h"

#include "TSLPixelInspectorValueFormatter.h"

#include <algorithm>
#include <cmath>

// showGrayBars matters only in the default case; HSB, HSL and Lab keep their own names even when
// gray bars are shown.
QString TSLPixelInspectorPresenter::barTooltipChannelNameForValueFormat(qint64 valueFormat, qint64 componentIndex,
                                                                        bool showGrayBars) const
{
    // The lists hold four names each and operator[] does not accept an index outside them, so
    // other indexes end here with a null string.
    if (componentIndex < 0 || componentIndex > 3)
        return QString();
    static const QStringList hsb{QStringLiteral("Hue"), QStringLiteral("Saturation"), QStringLiteral("Brightness"),
                                 QStringLiteral("Alpha")};
    static const QStringList hsl{QStringLiteral("Hue"), QStringLiteral("Saturation"), QStringLiteral("Lightness"),
                                 QStringLiteral("Alpha")};
    static const QStringList lab{QStringLiteral("Lightness"), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("Alpha")};
    static const QStringList gray{QStringLiteral("Luminance"), QStringLiteral("Green"), QStringLiteral("Blue"),
                                  QStringLiteral("Alpha")};
    static const QStringList rgb{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                                 QStringLiteral("Alpha")};
    switch (valueFormat) {
    case TSLPixelInspectorValueFormatHSB:
        return hsb[componentIndex];
    case TSLPixelInspectorValueFormatHSL:
        return hsl[componentIndex];
    case TSLPixelInspectorValueFormatLab:
        return lab[componentIndex];
    default:
        return showGrayBars ? gray[componentIndex] : rgb[componentIndex];
    }
}

// "%.0f" + unit when forced or whole to 0.0001, else "%.1f" + unit.
static QString tslWholeOrTenths(double value, const QString &unit, bool forceInteger)
{
    // A finite input can still overflow when the caller multiplies it by 360 or 100, so the
    // product is tested again here.
    if (!std::isfinite(value))
        return TSLPixelInspectorValueFormatter::MissingValue;
    // 360 * 0.5 gives 180 and prints "180"; 360 * 0.3333 gives 119.988, which is 0.012 from whole,
    // and prints "120.0".
    const bool whole = forceInteger || !(std::fabs(value - std::round(value)) > 0.0001);
    return QString::asprintf(whole ? "%.0f" : "%.1f", value) + unit;
}

// value is a fraction for HSB and HSL, scaled here to 360 or 100. Lab and component values are
// taken in the unit they arrive in, so the caller must have scaled them already. useIntegerRange
// affects only the last case, forceInteger only HSB and HSL.
QString TSLPixelInspectorPresenter::barTooltipValueStringForValue(double value, qint64 valueFormat,
                                                                  qint64 componentIndex, bool useIntegerRange,
                                                                  bool forceInteger) const
{
    if (!std::isfinite(value))
        return TSLPixelInspectorValueFormatter::MissingValue;
    // Snapping happens before scaling and also removes a negative sign: -0.0002 would otherwise
    // print as "-0.0" in Lab. For hue, 0.0004 is 0.144 degrees and still reads "0°".
    if (std::fabs(value) < 0.0005)
        value = 0;
    if (valueFormat == TSLPixelInspectorValueFormatHSB || valueFormat == TSLPixelInspectorValueFormatHSL) {
        if (componentIndex == 0)
            return value == 0 ? QStringLiteral("0°") : tslWholeOrTenths(360 * value, QStringLiteral("°"), forceInteger);
        return value == 0 ? QStringLiteral("0%") : tslWholeOrTenths(100 * value, QStringLiteral("%"), forceInteger);
    }
    if (value == 0)
        return QStringLiteral("0");
    if (valueFormat == TSLPixelInspectorValueFormatLab)
        return QString::asprintf("%.1f", value);
    return TSLPixelInspectorValueFormatter::normalizedComponentStringForValue(value, useIntegerRange);
}

// Gives translucent white for a line in the lower half of the range, and nullopt, meaning no
// override, from the middle upwards. With min 0, max 4 and reference 1 the position is 0.25, so
// white is returned.
std::optional<QColor> TSLPixelInspectorPresenter::referenceLineOverrideForMin(double min, double max,
                                                                              double reference) const
{
    const double span = max - min;
    // Written as !(span > 0) to reject empty and inverted ranges before the division below.
    if (!std::isfinite(reference) || !std::isfinite(span) || !(span > 0))
        return std::nullopt;
    if ((reference - min) / span < 0.5)
        return QColor::fromRgbF(1, 1, 1, 0.6);
    return std::nullopt;
}

// Widens lo...hi to hold value.
static void tslInclude(double &lo, double &hi, double value)
{
    lo = std::min(lo, value);
    hi = std::max(hi, value);
}

// Returns four entries in channel order, so an index into the list is a channel index. The fourth
// is a null string when alpha is hidden.
QStringList TSLPixelInspectorPresenter::barToolTipsForValueFormat(const BarToolTipInput &input) const
{
    static const QString ellipsis = QStringLiteral("\u2026");
    const qint64 format = input.valueFormat;
    const bool integerScaling
        = format == TSLPixelInspectorValueFormatRGB && input.useIntegerRange && input.integerRangeMax > 1;
    const double k = integerScaling ? input.integerRangeMax : 1;
    QStringList toolTips;
    for (int i = 0; i < 4; ++i) {
        if (i == 3 && !input.showAlpha) {
            toolTips.append(QString());
            break;
        }
        // lo and hi are the ends of the bar; vlo and vhi are the ends of the actual values. They
        // start equal in shared range mode and are adjusted separately from here on, which is why
        // the tooltip may need two range lines.
        double lo, hi, vlo, vhi;
        if (input.usePerChannelRange) {
            lo = input.minComponents.values[i];
            hi = input.maxComponents.values[i];
            vlo = input.actualMinComponents.values[i];
            vhi = input.actualMaxComponents.values[i];
        } else {
            lo = vlo = input.minComponent;
            hi = vhi = input.maxComponent;
        }
        // Alpha ignores the image's range in both modes and starts from 0...1.
        if (i == 3)
            lo = vlo = 0, hi = vhi = 1;
        // Flat, inverted or non-finite ranges become 0...1. This has to precede the widening:
        // std::min(lo, value) returns lo when lo is NaN, so a NaN end would survive every
        // tslInclude.
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo >= hi)
            lo = 0, hi = 1;
        if (!std::isfinite(vlo) || !std::isfinite(vhi) || vlo >= vhi)
            vlo = 0, vhi = 1;
        // The two samples always count towards the value range, but stretch the bar only in
        // per-channel mode. With a shared range of 0...1 and a sample of 1.3, the values read
        // 0...1.3 while the bar stays 0...1.
        for (const double value : {input.actualValuesA.values[i], input.actualValuesB.values[i]}) {
            if (!std::isfinite(value))
                continue;
            tslInclude(vlo, vhi, value);
            if (input.usePerChannelRange)
                tslInclude(lo, hi, value);
        }
        const double reference = input.referenceValues.values[i];
        if (std::isfinite(reference))
            tslInclude(lo, hi, reference);
        bool symmetric = false;
        if (integerScaling) {
            // Two ends at or below 1 are taken as normalized: with integerRangeMax 255, 0...1
            // becomes 0...255. A range that reaches past 1 is left alone. Bar and value ranges are
            // tested independently.
            if (lo <= 1 && hi <= 1)
                lo *= k, hi *= k;
            if (vlo <= 1 && vhi <= 1)
                vlo *= k, vhi *= k;
        } else if (format == TSLPixelInspectorValueFormatLab && i == 0) {
            if (std::fabs(vlo) < 0.0005)
                vlo = 0;
            if (std::fabs(vhi) < 0.0005)
                vhi = 0;
            // Lightness uses a fixed 0...100 bar while the values fit, with a small tolerance for
            // rounding. If vhi is 104, the bar keeps its own lo and hi instead.
            if (vlo >= -0.0005 && vhi <= 100.0005) {
                lo = 0, hi = 100;
            } else {
                if (std::fabs(lo) < 0.0005)
                    lo = 0;
                if (std::fabs(hi) < 0.0005)
                    hi = 0;
            }
        } else if (format == TSLPixelInspectorValueFormatLab && (i == 1 || i == 2)) {
            // The bar for a and b is mirrored around zero and reaches at least 128 each way; a
            // lowest value of -140 with the rest nearer zero gives -140...140.
            const double extent = std::max({std::fabs(lo), std::fabs(hi), std::fabs(vlo), std::fabs(vhi), 128.0});
            lo = -extent, hi = extent;
            symmetric = true;
        }
        const QString name = barTooltipChannelNameForValueFormat(format, i, input.showGrayBars);
        const QString strA = input.valueStringsA.value(i);
        const QString strB = input.valueStringsB.value(i);
        const bool hueFormat = format == TSLPixelInspectorValueFormatHSB || format == TSLPixelInspectorValueFormatHSL;
        // Range ends follow the precision of the sample strings: if neither has a decimal point,
        // 359.6 degrees prints as "360°". Two empty strings give no precision to follow, so they
        // do not force whole numbers.
        const bool forceInteger = hueFormat && !strA.contains(QLatin1Char('.')) && !strB.contains(QLatin1Char('.'))
            && (!strA.isEmpty() || !strB.isEmpty());
        auto text = [&](double value) {
            return barTooltipValueStringForValue(value, format, i, input.useIntegerRange, forceInteger);
        };
        // One arg call with three strings substitutes them in a single pass, so a percent sign
        // inside a value is not taken for a placeholder.
        QString toolTip = QStringLiteral("%1. \U0001F170: %2, \U0001F171: %3")
                              .arg(name.isEmpty() ? QStringLiteral("Channel") : name,
                                   strA.isEmpty() ? TSLPixelInspectorValueFormatter::MissingValue : strA,
                                   strB.isEmpty() ? TSLPixelInspectorValueFormatter::MissingValue : strB);
        const qint64 mode = input.logScaleModes ? (*input.logScaleModes)[i] : TSLLogScaleModeLinear;
        // One line is enough when the bar is linear and both ranges agree to 0.0005; a log bar
        // gets both lines so that the scale can be named.
        if (mode == TSLLogScaleModeLinear && std::fabs(lo - vlo) <= 0.0005 && std::fabs(hi - vhi) <= 0.0005) {
            toolTip += QStringLiteral("\nRange: %1 %2 %3").arg(text(lo), ellipsis, text(hi));
        } else {
            double shownLo = lo, shownHi = hi;
            if (symmetric) {
                const double extent = std::max({std::fabs(vlo), std::fabs(vhi), 128.0});
                shownLo = -extent, shownHi = extent;
            }
            toolTip += QStringLiteral("\nValue Range: %1 %2 %3").arg(text(vlo), ellipsis, text(vhi));
            toolTip += QStringLiteral("\nBar Range: %1 %2 %3").arg(text(shownLo), ellipsis, text(shownHi));
            if (mode == TSLLogScaleModeLog)
                toolTip += QStringLiteral(" (Log)");
            else if (mode == TSLLogScaleModeDoubleLog)
                toolTip += QStringLiteral(" (Log²)");
        }
        double r;
        if (std::isfinite(reference))
            r = integerScaling && reference <= 1 ? reference * input.integerRangeMax : reference;
        else
            r = hi > 1 && lo <= 1 ? k : NAN;
        // Alpha and per-channel bars never get a line entry; NaN makes the test below fail.
        if (i == 3 || input.usePerChannelRange)
            r = NAN;
        if (std::isfinite(r) && std::isfinite(lo) && std::isfinite(hi) && hi > lo && std::fabs(r - lo) > 0.0005) {
            const double t = (r - lo) / (hi - lo);
            // The line is mentioned only when strictly inside the bar. With integer scaling to
            // 0...255, r is 255 and equals hi, so nothing is added.
            if (t > 0 && t < 1 && std::fabs(r - hi) > 0.0005)
                toolTip += QStringLiteral("\nLine at %1").arg(text(r));
        }
        toolTips.append(toolTip);
    }
    return toolTips;
}
