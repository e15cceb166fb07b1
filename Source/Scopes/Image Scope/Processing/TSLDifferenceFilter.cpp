/*
 * Hands the stored images, colours and mode to TSLMakeDifferenceMask on each call of outputImage;
 * no result is kept, so a changed input shows in the next call.
 */
#include "TSLDifferenceFilter.h"

#include "TSLDifferenceKernels.h"

TSLCIImage TSLDifferenceFilter::outputImage() const
{
    if (m_inputImage.isNull() || m_inputBackgroundImage.isNull() || !m_sameHighlightColor.isValid()
        || !m_differentHighlightColor.isValid())
        return {};
    const TSLDifferenceMaskMode mode
        = m_inputMode == 0 ? TSLDifferenceMaskModeAbsolute : TSLDifferenceMaskModeProportional;
    return TSLMakeDifferenceMask(m_inputImage, m_inputBackgroundImage, mode, m_sameHighlightColor,
                                 m_differentHighlightColor);
}
