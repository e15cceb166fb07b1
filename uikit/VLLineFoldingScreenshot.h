#pragma once

#include <QImage>
#include <QRectF>

#include <optional>

// Flags of a strip cut from a screenshot: which of its edges lay outside the captured area.
enum VLLineFoldingMissingPart : int {
    VLLineFoldingMissingTop = 1,
    VLLineFoldingMissingBottom = 2,
};

// A picture of an animated view taken before or after a fold change, with
// the rectangle it covers, from which the animation cuts its strips. Plain
// value; main thread only.
class VLLineFoldingScreenshot
{
public:
    // A strip of the picture and the edges it lacks.
    struct Strip
    {
        QImage image;
        int missingParts = 0;
    };

    VLLineFoldingScreenshot() = default;
    VLLineFoldingScreenshot(QImage image, const QRectF &capturedRect, const QRectF &visibleRect, const QRectF &bounds,
                            double scaleFactor);

    const QImage &image() const { return m_image; }
    double pointsToPixelScaleFactor() const { return m_pointsToPixelScaleFactor; }
    QRectF frame() const { return m_frame; }
    QRectF visibleRect() const { return m_visibleRect; }
    QRectF containerBounds() const { return m_containerBounds; }

    // The full-width band of the picture that rect's vertical extent covers;
    // nothing when rect lies outside the captured area.
    static std::optional<Strip> croppedImageForBoundingRect(const QRectF &rect,
                                                            const VLLineFoldingScreenshot &screenshot);

private:
    QImage m_image;
    double m_pointsToPixelScaleFactor = 1;
    QRectF m_frame;
    QRectF m_visibleRect;
    QRectF m_containerBounds;
};
