#include "TSLImagePixelInspectorUtilities.h"

#include "PLLinearSRGBTable.h"
#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSLDifferenceKernels.h"
#include "TSResource.h"
#include "UTType.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

PLColorSpace TSLImagePixelInspectorUtilities::displayColorSpaceForPixelInspector()
{
    return PLColorSpace::sRGB();
}

// The space an image's stored values are in; sRGB when it names none or one
// the colour layer cannot convert (as Qt draws such images).
static PLColorSpace tslSourceSpaceOf(const TSLCIImage &image)
{
    const PLColorSpace space = PLColorSpace::fromQColorSpace(image.colorSpace());
    return space.canConvert() ? space : PLColorSpace::sRGB();
}

// The straight components of one stored pixel, from its row.
static std::array<double, 4> tslStoredPixel(const QImage &pixels, int x, int y)
{
    const uchar *row = pixels.constScanLine(y);
    switch (pixels.format()) {
    case QImage::Format_RGBA8888: {
        const uchar *p = row + 4 * x;
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
    }
    case QImage::Format_RGBA64: {
        const auto *p = reinterpret_cast<const quint16 *>(row) + 4 * x;
        return {p[0] / 65535.0, p[1] / 65535.0, p[2] / 65535.0, p[3] / 65535.0};
    }
    case QImage::Format_RGBA32FPx4: {
        const auto *p = reinterpret_cast<const float *>(row) + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
    default:
        break;
    }
    const QColor color = pixels.pixelColor(x, y);
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

// One pixel as a one-pixel float render into target: transparent black
// outside the pixels, the stored values when target is null or the image's
// own space, NaN and infinities replaced by 0. A render holds RGB and alpha,
// so a target of another model (CMYK, Lab) or one that converts nothing gets
// sRGB values.
static std::array<float, 4> tslRenderPixel(const TSLCIImage &image, QPointF imagePoint, const PLColorSpace &target)
{
    std::array<float, 4> rendered{};
    const QImage &pixels = image.pixels();
    const double fx = std::floor(imagePoint.x());
    const double fy = std::floor(imagePoint.y());
    if (!(fx >= 0 && fy >= 0 && fx < pixels.width() && fy < pixels.height()))
        return rendered;
    const std::array<double, 4> stored = tslStoredPixel(pixels, int(fx), int(fy));
    std::array<double, 4> values = stored;
    // Into the image's own space the stored values are the answer: a
    // conversion there and back would only add its rounding.
    if (!target.isNull()) {
        const PLColorSpace sourceSpace = tslSourceSpaceOf(image);
        if (target != sourceSpace) {
            const bool rendersInto = target.canConvert() && target.model() == PLColorSpace::Model::RGB;
            const PLColorSpace destination = rendersInto ? target : PLColorSpace::sRGB();
            const PLColor source(sourceSpace, {stored[0], stored[1], stored[2], 0}, stored[3]);
            if (const auto converted = source.convertedTo(destination))
                values = {converted->channel(0), converted->channel(1), converted->channel(2), converted->alpha()};
        }
    }
    for (int i = 0; i < 4; ++i) {
        const float value = float(values[i]);
        rendered[i] = std::isfinite(value) ? value : 0.f;
    }
    return rendered;
}

static bool tslIsTransparent(float alpha)
{
    return double(alpha) <= 0.001;
}

// A sample before its colour is read: nothing without an image, the point
// and the inside flag with one.
static TSLImagePixelSample tslSampleWithoutColor(const TSLCIImage &image, QPointF imagePoint, bool isInside)
{
    TSLImagePixelSample sample;
    if (image.isNull())
        return sample;
    sample.isInside = isInside;
    sample.imagePoint = imagePoint;
    return sample;
}

TSLImagePixelSample TSLImagePixelInspectorUtilities::sampleImage(const TSLCIImage &image, QPointF imagePoint,
                                                                 bool isInside, const PLColorSpace &colorSpace)
{
    TSLImagePixelSample sample = tslSampleWithoutColor(image, imagePoint, isInside);
    if (!sample.isInside)
        return sample;
    const PLColorSpace::Model model = colorSpace.isNull() ? PLColorSpace::Model::RGB : colorSpace.model();
    const PLColorSpace resultSpace = colorSpace.isNull() ? PLColorSpace::sRGB() : colorSpace;
    const auto rendered
        = tslRenderPixel(image, imagePoint, model == PLColorSpace::Model::Gray ? PLColorSpace::sRGB() : colorSpace);
    switch (model) {
    case PLColorSpace::Model::Gray:
        sample.color = PLColor(resultSpace, {rendered[0], 0, 0, 0}, rendered[3]);
        break;
    case PLColorSpace::Model::RGB:
    case PLColorSpace::Model::Unknown:
        sample.color = PLColor(resultSpace, {rendered[0], rendered[1], rendered[2], 0}, rendered[3]);
        break;
    case PLColorSpace::Model::CMYK:
    case PLColorSpace::Model::Lab:
        sample.color = PLColor(PLColorSpace::sRGB(), {rendered[0], rendered[1], rendered[2], rendered[3]}, rendered[3]);
        break;
    }
    sample.isTransparent = tslIsTransparent(rendered[3]);
    return sample;
}

TSLImagePixelSample TSLImagePixelInspectorUtilities::sampleImageForDisplay(const TSLCIImage &image, QPointF imagePoint,
                                                                           bool isInside,
                                                                           const PLColorSpace &displayColorSpace)
{
    TSLImagePixelSample sample = tslSampleWithoutColor(image, imagePoint, isInside);
    if (!sample.isInside)
        return sample;
    const PLColorSpace display = displayColorSpace.isNull() ? displayColorSpaceForPixelInspector() : displayColorSpace;
    const auto rendered = tslRenderPixel(image, imagePoint, display);
    sample.color = PLColor(display, {rendered[0], rendered[1], rendered[2], rendered[3]}, rendered[3]);
    sample.isTransparent = tslIsTransparent(rendered[3]);
    return sample;
}

// Bits per channel of a pixel format; 0 for none.
static quint64 tslBitsPerChannel(QImage::Format format)
{
    if (format == QImage::Format_Invalid)
        return 0;
    const QPixelFormat pixelFormat = QImage::toPixelFormat(format);
    const int channels = pixelFormat.channelCount();
    return channels > 0 ? quint64(pixelFormat.bitsPerPixel() / channels) : 0;
}

static bool tslFileIsPDF(TSFile &file)
{
    const auto resource = file.resource();
    if (!resource)
        return false;
    const QString identifier = resource->UTI();
    const UTType type = identifier.isEmpty() ? UTType::typeWithFilenameExtension(resource->fileExtension())
                                             : UTType::typeWithIdentifier(identifier);
    return type.conformsToIdentifier(UTType::PDFIdentifier);
}

quint64 TSLImagePixelInspectorUtilities::colorDepthForFile(const std::shared_ptr<TSFile> &file, const TSLCIImage &image)
{
    if (const quint64 depth = tslBitsPerChannel(image.pixels().format()))
        return depth;
    if (!file)
        return 0;
    const auto rep = std::dynamic_pointer_cast<TSCoreImageRep>(
        file->dataForDataTypeIfPresent(TSDataTypeCoreImage).value<std::shared_ptr<TSDataRep>>());
    if (rep) {
        if (const quint64 depth = tslBitsPerChannel(rep->ciImage().format()))
            return depth;
    }
    return tslFileIsPDF(*file) ? 8 : 0;
}

// The extremes' own threads: the caller waits on them from a worker of its
// own, so they must not come from a pool that caller's work shares.
static QThreadPool &tslExtremesPool()
{
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return threads;
    }();
    return *pool;
}

// Per-pixel access in linear light: tables sampled once for the integer
// depths (every space Qt reads from a file converts channel by channel), the
// exact conversion of each pixel otherwise.
struct TSLLinearizer
{
    const PLColorSpace *space = nullptr;
    std::optional<PLLinearSRGBTable> table;

    TSLLinearizer(const PLColorSpace &sourceSpace, QImage::Format format)
        : space(&sourceSpace)
        , table(PLLinearSRGBTable::make(sourceSpace,
                                        format == QImage::Format_RGBA8888     ? 256
                                            : format == QImage::Format_RGBA64 ? 65536
                                                                              : 0))
    {
    }

    template <class Component> void toLinear(const Component *p, double scale, double linear[3]) const
    {
        if constexpr (!std::is_same_v<Component, float>) {
            if (table) {
                table->toLinear(p, linear);
                return;
            }
        }
        const double encoded[3] = {double(p[0]) * scale, double(p[1]) * scale, double(p[2]) * scale};
        space->toExtendedLinearSRGB(encoded, linear);
    }
};

// Channel-wise extremes of linear sRGB (slots 0 to 2) and alpha (slot 3) for
// rows [begin, end), and of the stored values as the file holds them; gray
// asks for luminance in slot 0 only.
struct TSLExtremesRange
{
    std::array<double, 4> min;
    std::array<double, 4> max;
    std::array<double, 3> storedMin;
    std::array<double, 3> storedMax;
};

template <class Component>
static void tslAccumulateRows(const QImage &pixels, const TSLLinearizer &linearizer, bool luminance, int begin, int end,
                              double scale, TSLExtremesRange &range)
{
    const double unit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double luminanceRow[3]
        = {PLColorSpace::luminanceOfLinearSRGB(unit[0]), PLColorSpace::luminanceOfLinearSRGB(unit[1]),
           PLColorSpace::luminanceOfLinearSRGB(unit[2])};
    const int width = pixels.width();
    for (int y = begin; y < end; ++y) {
        const auto *p = reinterpret_cast<const Component *>(pixels.constScanLine(y));
        for (int x = 0; x < width; ++x, p += 4) {
            double linear[3];
            linearizer.toLinear(p, scale, linear);
            if (luminance) {
                const double luminanceY
                    = luminanceRow[0] * linear[0] + luminanceRow[1] * linear[1] + luminanceRow[2] * linear[2];
                range.min[0] = std::min(range.min[0], luminanceY);
                range.max[0] = std::max(range.max[0], luminanceY);
                continue;
            }
            for (int i = 0; i < 3; ++i) {
                range.min[i] = std::min(range.min[i], linear[i]);
                range.max[i] = std::max(range.max[i], linear[i]);
                const double stored = double(p[i]) * scale;
                range.storedMin[i] = std::min(range.storedMin[i], stored);
                range.storedMax[i] = std::max(range.storedMax[i], stored);
            }
            const double alpha = double(p[3]) * scale;
            range.min[3] = std::min(range.min[3], alpha);
            range.max[3] = std::max(range.max[3], alpha);
        }
    }
}

// Both extremes of every channel in one pass over the rows, spread over
// the pool: linear sRGB and alpha, or luminance alone for a gray answer.
static TSLExtremesRange tslMeasureExtremes(const QImage &image, const PLColorSpace &source, bool luminance)
{
    QImage pixels = image;
    const QImage::Format format = pixels.format();
    if (format != QImage::Format_RGBA8888 && format != QImage::Format_RGBA64 && format != QImage::Format_RGBA32FPx4)
        pixels = pixels.convertToFormat(QImage::Format_RGBA32FPx4);
    const TSLLinearizer linearizer(source, pixels.format());
    const int rows = pixels.height();
    const int parts = std::min(rows, std::max(1, tslExtremesPool().maxThreadCount() * 4));
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<TSLExtremesRange> ranges(parts,
                                         TSLExtremesRange{{infinity, infinity, infinity, infinity},
                                                          {-infinity, -infinity, -infinity, -infinity},
                                                          {infinity, infinity, infinity},
                                                          {-infinity, -infinity, -infinity}});
    std::vector<QFuture<void>> work;
    work.reserve(parts);
    for (int part = 0; part < parts; ++part) {
        const int begin = int(qint64(rows) * part / parts);
        const int end = int(qint64(rows) * (part + 1) / parts);
        work.push_back(QtConcurrent::run(&tslExtremesPool(), [&, begin, end, part] {
            switch (pixels.format()) {
            case QImage::Format_RGBA8888:
                tslAccumulateRows<uchar>(pixels, linearizer, luminance, begin, end, 1 / 255.0, ranges[part]);
                break;
            case QImage::Format_RGBA64:
                tslAccumulateRows<quint16>(pixels, linearizer, luminance, begin, end, 1 / 65535.0, ranges[part]);
                break;
            default:
                tslAccumulateRows<float>(pixels, linearizer, luminance, begin, end, 1.0, ranges[part]);
                break;
            }
        }));
    }
    for (QFuture<void> &future : work)
        future.waitForFinished();
    TSLExtremesRange total = ranges.front();
    for (const TSLExtremesRange &range : ranges) {
        for (int i = 0; i < 4; ++i) {
            total.min[i] = std::min(total.min[i], range.min[i]);
            total.max[i] = std::max(total.max[i], range.max[i]);
        }
        for (int i = 0; i < 3; ++i) {
            total.storedMin[i] = std::min(total.storedMin[i], range.storedMin[i]);
            total.storedMax[i] = std::max(total.storedMax[i], range.storedMax[i]);
        }
    }
    return total;
}

// One request asks for the minimum and the maximum of two images in two
// spaces that (unless gray) give the same measure: the last few measures are
// kept by the pixels' cache key (unique to one set of pixels in the process,
// and holding no pixels alive), so that each image is read once per kind.
struct TSLExtremesCacheEntry
{
    qint64 pixelsKey = 0;
    bool luminance = false;
    TSLExtremesRange range;
};

static TSLExtremesRange tslCachedExtremes(const TSLCIImage &image, bool luminance)
{
    static std::mutex mutex;
    static std::vector<TSLExtremesCacheEntry> recent;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const TSLExtremesCacheEntry &entry : recent)
            if (entry.pixelsKey == image.pixels().cacheKey() && entry.luminance == luminance)
                return entry.range;
    }
    const TSLExtremesRange range = tslMeasureExtremes(image.pixels(), tslSourceSpaceOf(image), luminance);
    const std::lock_guard<std::mutex> lock(mutex);
    recent.insert(recent.begin(), TSLExtremesCacheEntry{image.pixels().cacheKey(), luminance, range});
    if (recent.size() > 4)
        recent.pop_back();
    return range;
}

static bool tslExtremes(const TSLCIImage &image, const PLColorSpace &colorSpace, bool wantMaximum,
                        TSLPixelComponents *components)
{
    if (!components)
        return false;
    *components = TSLPixelComponents();
    if (image.isNull() || image.pixels().width() <= 0 || image.pixels().height() <= 0)
        return false;
    const bool gray = !colorSpace.isNull() && colorSpace.model() == PLColorSpace::Model::Gray;
    const TSLExtremesRange total = tslCachedExtremes(image, gray);
    const std::array<double, 4> &chosen = wantMaximum ? total.max : total.min;
    if (gray) {
        // The curve is monotonic, so the extreme luminance gives the extreme level.
        const double linear[3] = {chosen[0], chosen[0], chosen[0]};
        double level = 0;
        colorSpace.fromExtendedLinearSRGB(linear, &level);
        components->values = {level, level, level, 0};
        return true;
    }
    // In the image's own space the values are those the file stores; in
    // another, each channel's curve is monotonic, so its extremes are the
    // encoded linear extremes (exact for spaces of sRGB's primaries, the
    // display's).
    std::array<double, 3> encoded;
    if (colorSpace.isNull() || colorSpace == PLColorSpace::fromQColorSpace(image.colorSpace())) {
        encoded = wantMaximum ? total.storedMax : total.storedMin;
    } else {
        const PLColorSpace target = colorSpace.canConvert() ? colorSpace : PLColorSpace::sRGB();
        const double linear[3] = {chosen[0], chosen[1], chosen[2]};
        target.fromExtendedLinearSRGB(linear, encoded.data());
    }
    components->values = {encoded[0], encoded[1], encoded[2], chosen[3]};
    return true;
}

bool TSLImagePixelInspectorUtilities::maxComponentsForImage(const TSLCIImage &image, const PLColorSpace &colorSpace,
                                                            TSLPixelComponents *components)
{
    return tslExtremes(image, colorSpace, true, components);
}

bool TSLImagePixelInspectorUtilities::minComponentsForImage(const TSLCIImage &image, const PLColorSpace &colorSpace,
                                                            TSLPixelComponents *components)
{
    return tslExtremes(image, colorSpace, false, components);
}

double TSLImagePixelInspectorUtilities::proportionalDifferenceFromMaskPixel(double red, double alpha)
{
    if (alpha == 0)
        return 0;
    const double clampedRed = std::isnan(red) ? 0.0 : std::max(red, 0.0);
    return 1 - std::min(1.0, clampedRed);
}

// A one-pixel float image of the colour in extended sRGB, as the mask reads it.
static TSLCIImage tslOnePixelImage(const PLColor &color)
{
    const auto srgb = color.convertedTo(PLColorSpace::extendedSRGB());
    if (!srgb)
        return TSLCIImage();
    QImage pixel(1, 1, QImage::Format_RGBA32FPx4);
    pixel.setColorSpace(QColorSpace(QColorSpace::SRgb));
    auto *p = reinterpret_cast<float *>(pixel.scanLine(0));
    p[0] = float(srgb->red());
    p[1] = float(srgb->green());
    p[2] = float(srgb->blue());
    p[3] = float(srgb->alpha());
    return TSLCIImage(pixel);
}

double TSLImagePixelInspectorUtilities::proportionalDifferenceValueForColor(const PLColor &colorA,
                                                                            const PLColor &colorB)
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    const TSLCIImage a = tslOnePixelImage(colorA);
    const TSLCIImage b = tslOnePixelImage(colorB);
    if (a.isNull() || b.isNull())
        return notANumber;
    const TSLCIImage mask = TSLMakeDifferenceMask(a, b, TSLDifferenceMaskModeProportional, Qt::white, Qt::black);
    if (mask.isNull())
        return notANumber;
    // The mask's own values: it mixes its two colours by the difference as stored.
    const QColor pixel = mask.pixels().pixelColor(0, 0);
    return proportionalDifferenceFromMaskPixel(pixel.redF(), pixel.alphaF());
}
