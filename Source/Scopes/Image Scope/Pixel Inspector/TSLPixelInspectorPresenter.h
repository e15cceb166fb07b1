#pragma once

#include "TSLPixelInspectorTypes.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The presenter writes the inspector's views from its state. This part of
// it builds the channel bars' tooltips and the reference line's colour;
// these read and write no state. Main thread.
class TSLPixelInspectorPresenter
{
public:
    // The inputs of one build of the four bar tooltips.
    struct BarToolTipInput
    {
        qint64 valueFormat = TSLPixelInspectorValueFormatRGB;
        bool showGrayBars = false;
        bool showAlpha = false;
        // Each channel has its own bar and value ranges; else all share
        // minComponent...maxComponent.
        bool usePerChannelRange = false;
        double minComponent = 0;
        double maxComponent = 1;
        TSLPixelComponents minComponents;
        TSLPixelComponents maxComponents;
        TSLPixelComponents actualMinComponents;
        TSLPixelComponents actualMaxComponents;
        // Per channel; none reads as linear.
        std::optional<std::array<qint64, 4>> logScaleModes;
        // NaN where a channel has no reference line.
        TSLPixelComponents referenceValues;
        // The integer scale (255, say) when values are integer codes.
        double integerRangeMax = 0;
        TSLPixelComponents actualValuesA;
        TSLPixelComponents actualValuesB;
        QStringList valueStringsA;
        QStringList valueStringsB;
        bool useIntegerRange = false;
    };

    // One tooltip per channel 0 to 3: the channel and both values, the range
    // (or the value range and the bar range with its scale), and where the
    // reference line lies; the fourth is empty without alpha.
    QStringList barToolTipsForValueFormat(const BarToolTipInput &input) const;
    QString barTooltipChannelNameForValueFormat(qint64 valueFormat, qint64 componentIndex, bool showGrayBars) const;
    QString barTooltipValueStringForValue(double value, qint64 valueFormat, qint64 componentIndex,
                                          bool useIntegerRange, bool forceInteger) const;
    // A light line (white at 0.6) for a reference in the lower half of the
    // bar, which the bar's own reference colour would not show; else none.
    std::optional<QColor> referenceLineOverrideForMin(double min, double max, double reference) const;
};
