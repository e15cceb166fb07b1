/*
 * Pairs a picture with the rectangle it covers and cuts horizontal bands from it. Rectangles are
 * in the animated view's coordinates; the scale factor turns distances below the captured top into
 * pixel rows.
 */
#include "VLLineFoldingScreenshot.h"

#include <cmath>

VLLineFoldingScreenshot::VLLineFoldingScreenshot(QImage image, const QRectF &capturedRect, const QRectF &visibleRect,
                                                 const QRectF &bounds, double scaleFactor)
    : m_image(std::move(image))
    , m_pointsToPixelScaleFactor(scaleFactor)
    , m_frame(capturedRect)
    , m_visibleRect(visibleRect)
    , m_containerBounds(bounds)
{
}

std::optional<VLLineFoldingScreenshot::Strip>
VLLineFoldingScreenshot::croppedImageForBoundingRect(const QRectF &rect, const VLLineFoldingScreenshot &screenshot)
{
    const QRectF captured = screenshot.frame();
    // Only the vertical extent matters: a strip spans the whole captured width.
    const double top = std::max(rect.top(), captured.top());
    const double bottom = std::min(rect.bottom(), captured.bottom());
    // Touching edges count as no overlap, so a zero-height rect also gives no strip.
    if (bottom <= top)
        return std::nullopt;
    Strip strip;
    if (rect.height() != bottom - top) {
        if (rect.top() != top)
            strip.missingParts |= VLLineFoldingMissingTop;
        if (rect.bottom() != bottom)
            strip.missingParts |= VLLineFoldingMissingBottom;
    }
    const double scale = screenshot.pointsToPixelScaleFactor();
    // Rounding outwards keeps partly covered pixel rows: at scale 1.5, a band from 3 to 6 points
    // below the top takes rows 4 up to 9, five rows instead of 4.5.
    const int pixelTop = int(std::floor((top - captured.top()) * scale));
    const int pixelBottom = int(std::ceil((bottom - captured.top()) * scale));
    strip.image = screenshot.image().copy(0, pixelTop, screenshot.image().width(), pixelBottom - pixelTop);
    strip.image.setDevicePixelRatio(scale);
    return strip;
}
