#pragma once

#include "TSLCIImage.h"

#include <QColor>

// Paints where two images agree and where they differ (the contracts are in
// TSLDifferenceKernels.h). Mode 0 gives the absolute mask, any other mode the
// proportional one; the colours default to black for agreement and white for
// difference. An invalid colour counts as missing. One thread at a time.
class TSLDifferenceFilter
{
public:
    TSLCIImage inputImage() const { return m_inputImage; }
    void setInputImage(const TSLCIImage &image) { m_inputImage = image; }
    TSLCIImage inputBackgroundImage() const { return m_inputBackgroundImage; }
    void setInputBackgroundImage(const TSLCIImage &image) { m_inputBackgroundImage = image; }
    QColor sameHighlightColor() const { return m_sameHighlightColor; }
    void setSameHighlightColor(const QColor &color) { m_sameHighlightColor = color; }
    QColor differentHighlightColor() const { return m_differentHighlightColor; }
    void setDifferentHighlightColor(const QColor &color) { m_differentHighlightColor = color; }
    quint64 inputMode() const { return m_inputMode; }
    void setInputMode(quint64 mode) { m_inputMode = mode; }

    // The mask over the union of the two extents; null when an image or a
    // colour is missing.
    TSLCIImage outputImage() const;

private:
    TSLCIImage m_inputImage;
    TSLCIImage m_inputBackgroundImage;
    QColor m_sameHighlightColor = Qt::black;
    QColor m_differentHighlightColor = Qt::white;
    quint64 m_inputMode = 0;
};
