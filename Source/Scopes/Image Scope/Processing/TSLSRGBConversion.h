#pragma once

#include <QImage>

#include <memory>

class PLLinearSRGBTable;

// The conversion of one image's pixels to sRGB, prepared once from its
// colour space and applied to the whole image or to any band of its rows:
// preparing a space read through a profile costs far more than converting a
// band. 8-bit pixels convert through tables; others through Qt. Immutable;
// any thread.
class TSLSRGBConversion
{
public:
    explicit TSLSRGBConversion(const QImage &image);

    // Pixels of the image (or a band of it) in sRGB and in format; pixels
    // already in sRGB are only reformatted, or shared as they are.
    QImage apply(const QImage &pixels, QImage::Format format) const;

private:
    bool m_converts = false;
    std::shared_ptr<const PLLinearSRGBTable> m_table;
};
