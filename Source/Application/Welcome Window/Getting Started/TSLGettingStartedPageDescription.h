#pragma once

#include "PLError.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>

// The description of one annotated getting-started page, read from a
// property list (XML or binary) among the application's resources: the
// picture, the callouts in rotation order and their tooltips. Optional
// fields stay empty when read; their defaults apply where they are used.
// Plain values, reentrant.

enum class TSLGettingStartedTooltipSide { Above, Below, Leading, Trailing };
enum class TSLGettingStartedTooltipAlignment { Start, Center, End };

struct GettingStartedTooltip
{
    static constexpr double DefaultMaxWidth = 340;

    QString title;
    // Markdown, shown as rich text without HTML.
    QString body;
    TSLGettingStartedTooltipSide side = TSLGettingStartedTooltipSide::Below;
    TSLGettingStartedTooltipAlignment alignment = TSLGettingStartedTooltipAlignment::Start;
    // Only its top-left corner is used: the tooltip's place, given by hand.
    std::optional<QRectF> frame;
    std::optional<double> maxWidth;

    double effectiveMaxWidth() const { return maxWidth.value_or(DefaultMaxWidth); }
};

struct GettingStartedCallout
{
    static constexpr double DefaultCornerRadius = 8;

    // In page-area coordinates: from the top-left of the whole page area,
    // not of the centred picture.
    QRectF rect;
    GettingStartedTooltip tooltip;
    std::optional<double> durationSeconds;
    std::optional<double> cornerRadius;

    double effectiveCornerRadius() const { return cornerRadius.value_or(DefaultCornerRadius); }
    double effectiveDurationSeconds(double pageDefaultDurationSeconds) const
    {
        return durationSeconds.value_or(pageDefaultDurationSeconds);
    }
};

struct GettingStartedPage
{
    QString imageName;
    QSizeF imageSize;
    double idleDelaySeconds = 0;
    double defaultDurationSeconds = 0;
    QList<GettingStartedCallout> callouts;

    // Strict: a missing required key, a value of the wrong type, an unknown
    // side or alignment string, or a negative or non-finite duration fails
    // the whole page (PLError::CocoaDomain, 4865 for a missing value, 4864
    // for anything else; the description names the key). Extra keys are
    // ignored.
    static std::optional<GettingStartedPage> fromPropertyList(const QVariant &root, PLError *error);
};

// A picture at its point size, with its single- and double-resolution
// images (either may be null, not both).
struct GettingStartedPicture
{
    QSizeF size;
    QImage standard;
    QImage doubleResolution;

    // The sharper image on a high-density screen, the other one otherwise
    // or when only one exists.
    const QImage &imageForDevicePixelRatio(qreal devicePixelRatio) const;
};

struct GettingStartedPageImages
{
    GettingStartedPicture light;
    std::optional<GettingStartedPicture> dark;
};
