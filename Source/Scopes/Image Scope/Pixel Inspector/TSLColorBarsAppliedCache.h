/*
 * Defines the nested struct that TSLColorBarsView creates in its constructor and holds through a
 * unique_ptr, gathering mode, range, values, texts and delta in one place.
 */
#pragma once

#include "TSLColorBarsView.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <optional>

// What the difference module last pushed into its views. NaN ranges and
// deltas make the first application push everything.
struct TSLColorBarsView::AppliedCache
{
    bool useDisplay = false;
    bool showAlpha = false;
    bool showGrayBars = false;
    bool usePerChannelRange = false;
    double minComponent = std::numeric_limits<double>::quiet_NaN();
    double maxComponent = std::numeric_limits<double>::quiet_NaN();
    qint64 useLogScale = 0;
    TSLPixelComponents valuesA;
    TSLPixelComponents valuesB;
    // The braces value-initialise the array, so no channel starts with an indeterminate kind.
    std::array<TSLComponentDifferenceKind, ChannelCount> differenceKinds{};
    // Unset is distinct from an empty list, so having pushed no strings can be told from having
    // pushed nothing yet.
    std::optional<QStringList> valueStringsA;
    std::optional<QStringList> valueStringsB;
    std::optional<QStringList> barToolTips;
    std::optional<QList<QColor>> referenceLineColors;
    double deltaValue = std::numeric_limits<double>::quiet_NaN();
    double deltaMax = std::numeric_limits<double>::quiet_NaN();
    std::optional<QString> deltaText;
};
