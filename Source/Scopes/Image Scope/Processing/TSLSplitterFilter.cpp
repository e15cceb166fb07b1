/*
 * Composes two images into one buffer, choosing the source of each pixel by the side of a line on
 * which its centre lies. Both images are first brought to comparable pixels and laid on the union
 * of their pixel rectangles; each output row is then split into runs of one side, and each run is
 * copied from its source. Rows are independent, so they are filled in parallel.
 */
#include "TSLSplitterFilter.h"

#include "TSLImagePixels.h"

#include "TSLOpenCV.h"

#include <cstring>

namespace {

// Copies the pixels of one source onto an output row where the source has them,
// leaving the row transparent elsewhere.
void copySpan(uchar *out, const uchar *row, int begin, int end, int from, int to, int pixelBytes)
{
    // The run and the source's columns are both counted in output columns. A source over columns
    // 10 to 49 and a run from 0 to 29 copy columns 10 to 29, starting at source pixel 0.
    const int first = std::max(from, begin);
    const int last = std::min(to, end);
    if (!row || first >= last)
        return;
    std::memcpy(out + size_t(first) * pixelBytes, row + size_t(first - begin) * pixelBytes,
                size_t(last - first) * pixelBytes);
}

} // namespace

TSLCIImage TSLSplitterFilter::outputImage() const
{
    if (m_inputImage.isNull() || m_inputBackgroundImage.isNull() || !m_location1 || !m_location2)
        return {};
    const TSLComparablePixels pixels = TSLMakeComparablePixels(m_inputImage, m_inputBackgroundImage);
    const QRect rectImage = TSLPixelRectOfExtent(m_inputImage.extent());
    const QRect rectBackground = TSLPixelRectOfExtent(m_inputBackgroundImage.extent());
    const QRect output = rectImage.united(rectBackground);
    QImage split(output.size(), pixels.a.format());
    split.fill(Qt::transparent);
    split.setColorSpace(QColorSpace::SRgb);
    const TSLRowSource<uchar> image(pixels.a, rectImage, output);
    const TSLRowSource<uchar> background(pixels.b, rectBackground, output);
    // This one size, taken from the first image's format, serves the copies from both sources, so
    // both need the same pixel layout.
    const int pixelBytes = split.depth() / 8;
    const QPointF p1 = *m_location1;
    const QPointF direction = *m_location2 - p1;
    const double top = output.y() + output.height();

    TSLOpenCV().parallelFor(0, output.height(), [&](int firstRow, int endRow) {
        for (int r = firstRow; r < endRow; ++r) {
            // Along a row the side changes once: find the first column of each side.
            const double y = top - r - 0.5 - p1.y();
            // cross(direction, p - p1) > 0 puts p left of the direction (y grows upwards).
            auto showsImage = [&](int c) {
                const double x = output.x() + c + 0.5 - p1.x();
                // With location1 (5, 10) and location2 (5, 0) this is 10 * x: column 5 of an
                // output starting at 0 has x = 0.5 and shows the image, column 4 has x = -0.5 and
                // shows the background. Two equal locations give 0 everywhere, hence background
                // only.
                return direction.x() * y - direction.y() * x > 0;
            };
            uchar *out = split.scanLine(r);
            for (int c = 0; c < output.width();) {
                const bool left = showsImage(c);
                int end = c + 1;
                while (end < output.width() && showsImage(end) == left)
                    ++end;
                const TSLRowSource<uchar> &source = left ? image : background;
                copySpan(out, source.row(r), source.begin, source.end, c, end, pixelBytes);
                c = end;
            }
        }
    });
    return TSLCIImage(split).imageByApplyingTranslation(output.topLeft());
}
