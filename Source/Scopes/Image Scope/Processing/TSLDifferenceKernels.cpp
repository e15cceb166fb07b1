/*
 * Compares two images pixel by pixel and gives either a painted mask or a mean difference. Both
 * paths place the images as integer rectangles, bring them to comparable pixels and pick the
 * template instance from the first one's format. visitRow then pairs the pixels of a row, with
 * clear ones where an image has none. Rows are split into stripes that write their own mask rows
 * or their own sum, so the workers need no lock. The mask path can lay the source image over each
 * row once it is painted, and finally moves the result to its place in the extents.
 */
#include "TSLDifferenceKernels.h"

#include "TSImageBuffer.h"
#include "TSLImagePixels.h"
#include "TSLSRGBConversion.h"

#include <QColorSpace>

#include "TSLOpenCV.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Rows are handed to the workers in this many stripes: enough to balance a
// loaded machine, few enough that a stripe is worth its scheduling.
constexpr int kStripes = 64;

// unit scales a stored value to 0...1 and is meant for alpha, which has no transfer curve; linear
// also undoes the sRGB curve and is meant for colour.
template <class Component> struct ComponentTraits;

template <> struct ComponentTraits<uint8_t>
{
    static float unit(uint8_t v) { return v * (1.f / 255.f); }
    static float linear(uint8_t v)
    {
        // Filled by the first call; C++ makes other threads wait for a local static's
        // initialisation, which matters as the workers call this concurrently.
        static const std::array<float, 256> table = [] {
            std::array<float, 256> values{};
            for (int i = 0; i < 256; ++i)
                values[i] = TSLLinearFromSRGB(i / 255.f);
            return values;
        }();
        return table[v];
    }
};

template <> struct ComponentTraits<uint16_t>
{
    static float unit(uint16_t v) { return v * (1.f / 65535.f); }
    static float linear(uint16_t v)
    {
        // A vector, so that the 256 KB of values are on the heap and not on a worker's stack while
        // they are computed.
        static const std::vector<float> table = [] {
            std::vector<float> values(65536);
            for (int i = 0; i < 65536; ++i)
                values[i] = TSLLinearFromSRGB(i / 65535.f);
            return values;
        }();
        return table[v];
    }
};

template <> struct ComponentTraits<float>
{
    // Float components are taken as they are, so results can leave 0...1 and the caller has to
    // clamp.
    static float unit(float v) { return v; }
    static float linear(float v) { return TSLLinearFromSRGB(v); }
};

// Starts from the alpha difference and raises it with each colour component's. Opaque 8-bit grey
// 128 against opaque black gives 0 for alpha and about 0.216 for the colours in linear light, so t
// is 0.216, not 0.5.
template <class Component> float proportionalDifference(const Component *a, const Component *b)
{
    using Traits = ComponentTraits<Component>;
    const float alphaA = Traits::unit(a[3]);
    const float alphaB = Traits::unit(b[3]);
    float largest = std::fabs(alphaA - alphaB);
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::fabs(Traits::linear(a[c]) * alphaA - Traits::linear(b[c]) * alphaB));
    // The negated test also catches NaN, for which every ordered comparison is false. It comes
    // from a NaN alpha and counts as 0; std::max keeps its first argument when the second is NaN,
    // so a NaN colour component drops out earlier.
    if (!(largest <= 1.f)) // above 1, or not a number
        return largest > 1.f ? 1.f : 0.f;
    return largest;
}

// Calls visit(column, pixelA, pixelB) for the columns [0, width) of output
// row r; a column outside an image gets a transparent black pixel.
template <class Component, class Visit>
void visitRow(const TSLRowSource<Component> &a, const TSLRowSource<Component> &b, int r, int width, Visit &&visit)
{
    static constexpr Component clear[4] = {};
    const Component *rowA = a.row(r);
    const Component *rowB = b.row(r);
    // When both images span the full width no column needs a bounds test.
    if (rowA && rowB && a.begin <= 0 && a.end >= width && b.begin <= 0 && b.end >= width) {
        // Shifts the pointer so that the output column indexes it directly: with begin = -3 it
        // advances three pixels, and column 0 reads the image's fourth pixel.
        rowA -= 4 * a.begin;
        rowB -= 4 * b.begin;
        for (int c = 0; c < width; ++c)
            visit(c, rowA + 4 * c, rowB + 4 * c);
        return;
    }
    for (int c = 0; c < width; ++c) {
        const Component *pixelA = rowA && c >= a.begin && c < a.end ? rowA + 4 * (c - a.begin) : clear;
        const Component *pixelB = rowB && c >= b.begin && c < b.end ? rowB + 4 * (c - b.begin) : clear;
        visit(c, pixelA, pixelB);
    }
}

// Runs rowWork(stripe, firstRow, endRow) over the rows [0, height) on the
// processors.
template <class RowWork> void forEachStripe(int height, RowWork &&rowWork)
{
    // At least one stripe, so a height of 0 gives one empty range and no division by zero.
    const int stripes = std::max(1, std::min(kStripes, height));
    TSLOpenCV().parallelFor(0, stripes, [&](int begin, int end) {
        // A stripe ends where the next begins, so rows are neither skipped nor done twice: for
        // height 100 and 64 stripes the first gets row 0 and the second rows 1 and 2. The product
        // is 64-bit because height x 64 can exceed an int.
        for (int s = begin; s < end; ++s)
            rowWork(s, int(qint64(height) * s / stripes), int(qint64(height) * (s + 1) / stripes));
    });
}

struct MaskColors
{
    std::array<float, 4> similarity;
    std::array<float, 4> difference;

    MaskColors(const QColor &similarityColor, const QColor &differenceColor)
        : similarity(componentsOf(similarityColor))
        , difference(componentsOf(differenceColor))
    {
    }

    static std::array<float, 4> componentsOf(const QColor &color)
    {
        // A QColor may be held in another model such as HSV; it is converted before its red, green
        // and blue are read.
        const QColor rgb = color.toRgb();
        return {float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF())};
    }
    // Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
    static uint8_t byteOf(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
    static std::array<uint8_t, 4> bytesOf(const std::array<float, 4> &components)
    {
        return {byteOf(components[0]), byteOf(components[1]), byteOf(components[2]), byteOf(components[3])};
    }
};

// The image under the mask, laid over it in the pass that paints the mask:
// opacity x mask + (1 - opacity) x image (premultiplied, 8-bit straight
// sRGB) where the background has pixels, the image elsewhere.
struct MaskBlend
{
    // A reference, so the image must outlive the blend.
    const QImage &image;
    QRect imageRect;
    float opacity;
    TSLSRGBConversion conversion;

    // Pixels that are 8-bit sRGB already are read where they lie.
    bool isInSRGB() const
    {
        // Pixels without a valid colour space are taken to be sRGB.
        const QColorSpace space = image.colorSpace();
        return image.format() == QImage::Format_RGBA8888 && (!space.isValid() || space == QColorSpace::SRgb);
    }

    // The image's rows under output rows [firstRow, endRow) in 8-bit sRGB:
    // other pixels are converted a stripe at a time, into stripe, so that no
    // image-sized copy is made; a colour transform works pixel by pixel, so
    // the stripes hold what a whole converted image would.
    TSLRowSource<uint8_t> rows(const QRect &output, int firstRow, int endRow, QImage &stripe) const
    {
        if (isInSRGB())
            return TSLRowSource<uint8_t>(image, imageRect, output);
        // The output row on which the image's first row lies, found from the two top edges as y
        // points up. Output y 0 and height 100 with an image at y 10 and height 60 gives 100 - 70
        // = 30, so output rows 20 to 40 need image rows 0 to 10.
        const int rowOffset = (output.y() + output.height()) - (imageRect.y() + imageRect.height());
        const int first = std::max(0, firstRow - rowOffset);
        const int end = std::min(image.height(), endRow - rowOffset);
        if (end > first) {
            // A view of the needed rows inside the image's buffer; no pixels are copied before the
            // conversion.
            QImage rows(image.constScanLine(first), image.width(), end - first, image.bytesPerLine(), image.format());
            rows.setColorSpace(image.colorSpace());
            stripe = conversion.apply(rows, QImage::Format_RGBA8888);
        }
        // The converted rows put back in extent coordinates: in the example above, rows 0 to 10
        // lie at y 70 - 10 = 60 with height 10.
        const QRect stripeRect(imageRect.x(), imageRect.y() + imageRect.height() - end, imageRect.width(),
                               std::max(0, end - first));
        return TSLRowSource<uint8_t>(stripe, stripeRect, output);
    }
};

// Mixes premultiplied values, then divides by the mixed alpha to store straight ones. At opacity
// 0.5, opaque white over a clear pixel gives alpha 0.5 and premultiplied 127.5, hence white again
// with alpha 128; without the division it would turn grey.
inline void blendPixel(uint8_t *mask, const uint8_t *image, float o)
{
    const float maskAlpha = mask[3] / 255.f;
    const float imageAlpha = image[3] / 255.f;
    const float alpha = o * maskAlpha + (1 - o) * imageAlpha;
    for (int k = 0; k < 3; ++k) {
        const float premultiplied = o * mask[k] * maskAlpha + (1 - o) * image[k] * imageAlpha;
        // With a mixed alpha of 0 there is no colour to recover, and the test avoids dividing by
        // zero.
        mask[k] = alpha > 0 ? uint8_t(std::min(255.f, premultiplied / alpha + 0.5f)) : 0;
    }
    mask[3] = uint8_t(alpha * 255.f + 0.5f);
}

// Output row r of the mask, already painted, becomes the blend.
template <class Component>
void blendRow(uint8_t *out, int r, int width, const TSLRowSource<Component> &background,
              const TSLRowSource<uint8_t> &image, float opacity)
{
    static constexpr uint8_t clear[4] = {};
    const uint8_t *imageRow = image.row(r);
    const bool rowApplies = background.row(r) != nullptr;
    for (int c = 0; c < width; ++c) {
        const uint8_t *pixel = imageRow && c >= image.begin && c < image.end ? imageRow + 4 * (c - image.begin) : clear;
        uint8_t *q = out + 4 * c;
        // Decided by the background's extent and not its alpha: a transparent background pixel
        // inside the extent still gets the blend.
        if (rowApplies && c >= background.begin && c < background.end)
            blendPixel(q, pixel, opacity);
        else
            std::memcpy(q, pixel, 4);
    }
}

// Component must be the stored type of both pixelsA and pixelsB, since their rows are read as
// arrays of it.
template <class Component>
void paintMask(const QImage &pixelsA, const QRect &rectA, const QImage &pixelsB, const QRect &rectB,
               const QRect &output, TSLDifferenceMaskMode mode, const MaskColors &colors, QImage &mask,
               const MaskBlend *blend)
{
    const TSLRowSource<Component> a(pixelsA, rectA, output);
    const TSLRowSource<Component> b(pixelsB, rectB, output);
    // Whole pixels as one word each: a four-byte copy per pixel would not be
    // inlined.
    uint32_t same;
    uint32_t different;
    std::memcpy(&same, MaskColors::bytesOf(colors.similarity).data(), 4);
    std::memcpy(&different, MaskColors::bytesOf(colors.difference).data(), 4);
    // The way from the agreement colour to the difference colour per component. From black to
    // white it is 1 for the colours and 0 for alpha, so t = 0.25 gives 63.75, stored as 64.
    std::array<float, 4> step{};
    for (int c = 0; c < 4; ++c)
        step[c] = colors.difference[c] - colors.similarity[c];
    const int width = output.width();
    // Paints output rows [firstRow, endRow), laying the image rows over them when blending.
    auto paintRows = [&](int firstRow, int endRow, const TSLRowSource<uint8_t> *imageRows) {
        for (int r = firstRow; r < endRow; ++r) {
            // scanLine detaches a shared QImage, so mask must have no other owner while the
            // workers run.
            uint8_t *out = mask.scanLine(r);
            if (mode == TSLDifferenceMaskModeAbsolute) {
                visitRow(a, b, r, width, [&](int c, const Component *pa, const Component *pb) {
                    const uint32_t color = TSLPixelsDifferAbsolutely(pa, pb) ? different : same;
                    std::memcpy(out + 4 * c, &color, 4);
                });
            } else {
                visitRow(a, b, r, width, [&](int c, const Component *pa, const Component *pb) {
                    const float t = proportionalDifference(pa, pb);
                    for (int k = 0; k < 4; ++k)
                        out[4 * c + k] = MaskColors::byteOf(colors.similarity[k] + t * step[k]);
                });
            }
            // Has to follow the painting, because blendRow reads the mask's colours from the row
            // it overwrites.
            if (imageRows)
                blendRow(out, r, width, b, *imageRows, blend->opacity);
        }
    };
    forEachStripe(output.height(), [&](int, int firstRow, int endRow) {
        if (!blend) {
            paintRows(firstRow, endRow, nullptr);
            return;
        }
        // Local to the call, so concurrent stripes never convert into the same image.
        QImage stripe;
        const TSLRowSource<uint8_t> imageRows = blend->rows(output, firstRow, endRow, stripe);
        paintRows(firstRow, endRow, &imageRows);
    });
}

template <class Component>
double meanProportionalDifference(const QImage &pixelsA, const QRect &rectA, const QImage &pixelsB, const QRect &rectB,
                                  const QRect &region)
{
    const TSLRowSource<Component> a(pixelsA, rectA, region);
    const TSLRowSource<Component> b(pixelsB, rectB, region);
    // Must be the same count as in forEachStripe, whose stripe numbers index sums.
    const int stripes = std::max(1, std::min(kStripes, region.height()));
    std::vector<double> sums(stripes, 0.0);
    forEachStripe(region.height(), [&](int stripe, int firstRow, int endRow) {
        double sum = 0;
        for (int r = firstRow; r < endRow; ++r) {
            double rowSum = 0;
            visitRow(a, b, r, region.width(),
                     [&](int, const Component *pa, const Component *pb) { rowSum += proportionalDifference(pa, pb); });
            sum += rowSum;
        }
        sums[stripe] = sum;
    });
    // Added in stripe order after all workers are done, so rounding does not depend on which
    // finished first.
    double total = 0;
    for (double sum : sums)
        total += sum;
    // Divides by the whole region, including pixels neither image covers, which add 0: 25 pixels
    // of t = 1 in a 10 x 10 region give 0.25. The region must not be empty.
    return total / (double(region.width()) * region.height());
}

} // namespace

static TSLCIImage makeMask(const TSLCIImage &image, const TSLCIImage &background, TSLDifferenceMaskMode mode,
                           const QColor &similarityColor, const QColor &differenceColor, std::optional<float> opacity)
{
    if (image.isNull() || background.isNull())
        return {};
    const QRect rectA = TSLPixelRectOfExtent(image.extent());
    const QRect rectB = TSLPixelRectOfExtent(background.extent());
    // The union can have corners that neither image covers; both read as clear there, so a plain
    // mask shows the agreement colour.
    const QRect output = rectA.united(rectB);
    const TSLComparablePixels pixels = TSLMakeComparablePixels(image, background);
    QImage mask = TSMakeImageBuffer(output.size(), QImage::Format_RGBA8888);
    if (mask.isNull())
        return {};
    mask.setColorSpace(QColorSpace::SRgb);
    const MaskColors colors(similarityColor, differenceColor);
    std::optional<MaskBlend> blend;
    // Blends the image's own pixels rather than pixels.a, which may have been converted for the
    // comparison.
    if (opacity)
        blend.emplace(MaskBlend{image.pixels(), rectA, *opacity, TSLSRGBConversion(image.pixels())});
    const MaskBlend *blending = blend ? &*blend : nullptr;
    switch (pixels.a.format()) {
    case QImage::Format_RGBA32FPx4:
        paintMask<float>(pixels.a, rectA, pixels.b, rectB, output, mode, colors, mask, blending);
        break;
    case QImage::Format_RGBA64:
        paintMask<uint16_t>(pixels.a, rectA, pixels.b, rectB, output, mode, colors, mask, blending);
        break;
    default:
        paintMask<uint8_t>(pixels.a, rectA, pixels.b, rectB, output, mode, colors, mask, blending);
        break;
    }
    // A new TSLCIImage starts at the origin. topLeft() is the smallest x and y, which is the
    // bottom left corner with y up.
    return TSLCIImage(mask).imageByApplyingTranslation(output.topLeft());
}

TSLCIImage TSLMakeDifferenceMask(const TSLCIImage &image, const TSLCIImage &background, TSLDifferenceMaskMode mode,
                                 const QColor &similarityColor, const QColor &differenceColor)
{
    return makeMask(image, background, mode, similarityColor, differenceColor, std::nullopt);
}

TSLCIImage TSLMakeBlendedDifferenceMask(const TSLCIImage &image, const TSLCIImage &background,
                                        TSLDifferenceMaskMode mode, const QColor &similarityColor,
                                        const QColor &differenceColor, double opacity)
{
    // An opacity of 0 still fills the optional, so the blending pass runs.
    return makeMask(image, background, mode, similarityColor, differenceColor, float(opacity));
}

double TSLMeanProportionalDifference(const TSLCIImage &image, const TSLCIImage &background, const QRectF &rect)
{
    const QRect region = TSLPixelRectOfExtent(rect);
    if (image.isNull() || background.isNull() || region.isEmpty())
        return 0;
    const TSLComparablePixels pixels = TSLMakeComparablePixels(image, background);
    const QRect rectA = TSLPixelRectOfExtent(image.extent());
    const QRect rectB = TSLPixelRectOfExtent(background.extent());
    switch (pixels.a.format()) {
    case QImage::Format_RGBA32FPx4:
        return meanProportionalDifference<float>(pixels.a, rectA, pixels.b, rectB, region);
    case QImage::Format_RGBA64:
        return meanProportionalDifference<uint16_t>(pixels.a, rectA, pixels.b, rectB, region);
    default:
        return meanProportionalDifference<uint8_t>(pixels.a, rectA, pixels.b, rectB, region);
    }
}
