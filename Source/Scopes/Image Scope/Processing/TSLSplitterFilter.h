#pragma once

#include "TSLCIImage.h"

#include <QPointF>

#include <optional>

// Shows one image on each side of the line through two points (extent
// coordinates, y up): a pixel whose centre lies to the left of the direction
// from location1 to location2 shows inputImage, any other pixel (the line
// itself included) inputBackgroundImage. With B as inputImage, A as the background
// and the default vertical line drawn from the top down, A is on the left
// and B on the right. One thread at a time.
class TSLSplitterFilter
{
public:
    TSLCIImage inputImage() const { return m_inputImage; }
    void setInputImage(const TSLCIImage &image) { m_inputImage = image; }
    TSLCIImage inputBackgroundImage() const { return m_inputBackgroundImage; }
    void setInputBackgroundImage(const TSLCIImage &image) { m_inputBackgroundImage = image; }
    std::optional<QPointF> location1() const { return m_location1; }
    void setLocation1(std::optional<QPointF> location) { m_location1 = location; }
    std::optional<QPointF> location2() const { return m_location2; }
    void setLocation2(std::optional<QPointF> location) { m_location2 = location; }

    // The split image over the union of the two extents, in the wider of the
    // two depths; null when an image or a location is missing.
    TSLCIImage outputImage() const;

private:
    TSLCIImage m_inputImage;
    TSLCIImage m_inputBackgroundImage;
    std::optional<QPointF> m_location1;
    std::optional<QPointF> m_location2;
};
