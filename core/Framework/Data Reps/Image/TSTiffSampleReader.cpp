/*
 * Decodes a few classic TIFF layouts row by row through libtiff and leaves other files alone. Both
 * entry points test the magic bytes, open the file quietly and let layoutOf() choose a layout
 * while it fills a Header. sourceFormat() stops there and describes the layout; read() goes on to
 * check the size, allocate the image and convert the scanlines. Layout and Header together decide
 * the output format and how the samples of a pixel are read. When a row fails, the strip positions
 * are compared with the file size to tell a file cut short from a damaged one.
 */
#include "TSTiffSampleReader.h"

#include "TSImageBuffer.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// unique_ptr calls this only for a handle that is not null, so a failed open closes nothing.
struct TiffCloser
{
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

struct OptionsFreer
{
    void operator()(TIFFOpenOptions *options) const { TIFFOpenOptionsFree(options); }
};

// libtiff prints its complaints unless told otherwise; the outcome says what went wrong.
int ignoreMessage(TIFF *, void *, const char *, const char *, va_list)
{
    // A result other than zero tells libtiff that the message is dealt with, so its global handler
    // does not print it as well.
    return 1;
}

// Grey takes two samples a pixel from the row, the other two layouts four; each pixel becomes four
// components in the output.
enum class Layout {
    GreyAlpha,
    ColourUnassociatedAlpha,
    CMYK,
};

struct Header
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 0;
    uint16_t samplesPerPixel = 0;
    uint16_t photometric = 0;
    // Of the accepted layouts only grey can have this set: colour must have unassociated alpha and
    // CMYK no extra sample.
    bool alphaAssociated = false;
};

} // namespace

// Fills the header and picks the layout, or returns nothing. The header may be filled even when
// nothing is returned, so callers use it only together with a layout.
static std::optional<Layout> layoutOf(TIFF *tiff, Header *header)
{
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t extraCount = 0;
    uint16_t *extraTypes = nullptr;
    uint16_t inkSet = INKSET_CMYK;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &header->width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &header->height);
    // The Defaulted calls supply the standard value of an absent tag, such as one sample a pixel.
    // The photometric tag has no default, so a file without it is refused below.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &header->bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &header->samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &header->photometric))
        return std::nullopt;
    // Other layouts, tiles and turned images are left to Qt, which reads them whole.
    if ((header->bitsPerSample != 8 && header->bitsPerSample != 16) || planar != PLANARCONFIG_CONTIG
        || sampleFormat != SAMPLEFORMAT_UINT || orientation != ORIENTATION_TOPLEFT || TIFFIsTiled(tiff))
        return std::nullopt;
    // The count is tested before the array is read, because the pointer may be null when there are
    // no extra samples.
    header->alphaAssociated = extraCount == 1 && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    switch (header->photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        // An extra sample of any type is taken as alpha here; the associated type only changes the
        // output format.
        if (header->samplesPerPixel == 2 && extraCount == 1)
            return Layout::GreyAlpha;
        return std::nullopt;
    case PHOTOMETRIC_RGB:
        // Associated or unspecified alpha is refused, so convertRow() may copy the four samples
        // unchanged into a format that is not premultiplied.
        if (header->samplesPerPixel == 4 && extraCount == 1 && extraTypes[0] == EXTRASAMPLE_UNASSALPHA)
            return Layout::ColourUnassociatedAlpha;
        return std::nullopt;
    case PHOTOMETRIC_SEPARATED:
        if (header->samplesPerPixel == 4 && extraCount == 0 && inkSet == INKSET_CMYK)
            return Layout::CMYK;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Each format returned has four components as wide as the file's samples, which is what
// convertRow() writes.
static QImage::Format outputFormat(Layout layout, const Header &header)
{
    const bool wide = header.bitsPerSample == 16;
    if (layout == Layout::CMYK)
        return wide ? QImage::Format_RGBX64 : QImage::Format_RGBX8888;
    if (header.alphaAssociated)
        return wide ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA8888_Premultiplied;
    return wide ? QImage::Format_RGBA64 : QImage::Format_RGBA8888;
}

// One row of samples into RGBA components of the same width.
template <class Component>
static void convertRow(Layout layout, const Header &header, const Component *in, Component *out)
{
    // 255 for 8-bit components, 65535 for 16-bit ones.
    constexpr uint32_t maximum = (uint32_t(1) << (8 * sizeof(Component))) - 1;
    for (uint32_t x = 0; x < header.width; ++x, out += 4) {
        switch (layout) {
        case Layout::GreyAlpha: {
            // With this photometric zero means white, so the grey is turned round: an 8-bit 30
            // becomes 225. Alpha is not turned.
            const Component grey = header.photometric == PHOTOMETRIC_MINISWHITE ? Component(maximum - in[0]) : in[0];
            out[0] = out[1] = out[2] = grey;
            out[3] = in[1];
            in += 2;
            break;
        }
        case Layout::ColourUnassociatedAlpha:
            for (int c = 0; c < 4; ++c)
                out[c] = in[c];
            in += 4;
            break;
        case Layout::CMYK: {
            // Black scales the complement of each ink, and adding half the maximum rounds to the
            // nearest value. In 8 bits, ink 55 and black 155 give (200 * 100 + 127) / 255 = 78. At
            // 16 bits the largest sum, 65535 * 65535 + 32767, still fits in 32 unsigned bits.
            const uint32_t white = maximum - in[3];
            for (int c = 0; c < 3; ++c)
                out[c] = Component(((maximum - in[c]) * white + maximum / 2) / maximum);
            out[3] = Component(maximum);
            in += 4;
            break;
        }
        }
    }
}

// Whether the file ends before the image data its header places in it.
static bool dataRunsPastEnd(TIFF *tiff, const QString &path)
{
    // Both arrays belong to the open handle: they are not freed here and must not be used after it
    // closes.
    uint64_t *offsets = nullptr;
    uint64_t *byteCounts = nullptr;
    // Without both lists nothing shows that the file was cut, so the caller reports damage
    // instead.
    if (!TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets)
        || !TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &byteCounts))
        return false;
    const uint64_t fileSize = uint64_t(QFileInfo(path).size());
    for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff); ++strip) {
        // In a file of 1000 bytes, a strip of 200 bytes at offset 900 would end at 1100, so data
        // is missing.
        if (offsets[strip] + byteCounts[strip] > fileSize)
            return true;
    }
    return false;
}

// The offset of the first directory that a classic TIFF header names.
static quint64 firstDirectoryOffset(const QByteArray &header)
{
    // The offset follows the four magic bytes, so the caller must have checked that eight bytes
    // are there.
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData()) + 4;
    return header.startsWith("II") ? qFromLittleEndian<quint32>(bytes) : qFromBigEndian<quint32>(bytes);
}

// The first bytes of a classic TIFF, little- or big-endian.
static bool hasTiffMagic(const QByteArray &first4)
{
    // The literals are four bytes long, the written zero included, so a shorter file does not
    // match.
    return first4 == QByteArrayLiteral("II*\0") || first4 == QByteArrayLiteral("MM\0*");
}

// Null when libtiff cannot open the file. The options serve only the opening and are freed on
// return; the handle belongs to the caller.
static std::unique_ptr<TIFF, TiffCloser> openQuietly(const QString &path)
{
    std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), ignoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreMessage, nullptr);
    return std::unique_ptr<TIFF, TiffCloser>(TIFFOpenExt(QFile::encodeName(path).constData(), "r", options.get()));
}

std::optional<TSTiffSampleReader::SourceFormat> TSTiffSampleReader::sourceFormat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !hasTiffMagic(file.peek(4)))
        return std::nullopt;
    file.close();
    const std::unique_ptr<TIFF, TiffCloser> tiff = openQuietly(path);
    Header header;
    // A file that libtiff cannot open ends up like one of another layout: no format.
    const std::optional<Layout> layout = tiff ? layoutOf(tiff.get(), &header) : std::nullopt;
    if (!layout)
        return std::nullopt;
    switch (*layout) {
    case Layout::GreyAlpha:
        return SourceFormat{QStringLiteral("Grayscale"), header.bitsPerSample, true};
    case Layout::ColourUnassociatedAlpha:
        return SourceFormat{QStringLiteral("RGB"), header.bitsPerSample, true};
    case Layout::CMYK:
        return SourceFormat{QStringLiteral("CMYK"), header.bitsPerSample, false};
    }
    return std::nullopt;
}

TSTiffSampleReader::TSTiffSampleReader(const QString &path)
    : m_path(path)
{
}

TSTiffSampleReader::Outcome TSTiffSampleReader::read(int maximumSide)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::NotHandled;
    const QByteArray header8 = file.peek(8);
    if (!hasTiffMagic(header8.left(4)))
        return Outcome::NotHandled;
    // Writers often put the directory after the image data, so a file cut
    // short loses it and libtiff cannot open it at all.
    if (header8.size() < 8 || firstDirectoryOffset(header8) >= quint64(file.size()))
        return Outcome::CutShort;
    file.close();

    const std::unique_ptr<TIFF, TiffCloser> tiff = openQuietly(m_path);
    if (!tiff)
        return Outcome::NotHandled;
    Header header;
    const std::optional<Layout> layout = layoutOf(tiff.get(), &header);
    if (!layout)
        return Outcome::NotHandled;
    // Stored before the size checks, so that announcedSize() can answer after TooLarge or Damaged
    // too. QSize holds int, hence the clamp to 2147483647.
    m_announcedSize
        = QSize(int(std::min<uint32_t>(header.width, INT32_MAX)), int(std::min<uint32_t>(header.height, INT32_MAX)));
    // The header's own values are compared, not the clamped ones.
    if (header.width > uint32_t(maximumSide) || header.height > uint32_t(maximumSide))
        return Outcome::TooLarge;
    if (header.width == 0 || header.height == 0)
        return Outcome::Damaged;

    QImage image = TSMakeImageBuffer(m_announcedSize, outputFormat(*layout, header));
    // The sides are within the limit and not zero here, so a null image means that the memory
    // could not be had.
    if (image.isNull())
        return Outcome::TooLarge;
    // One row buffer serves the whole image; libtiff gives its size in bytes.
    std::vector<uint8_t> row(size_t(TIFFScanlineSize64(tiff.get())));
    // Rows are asked for in rising order, because compressed strips cannot in general be read at
    // random.
    for (uint32_t y = 0; y < header.height; ++y) {
        if (TIFFReadScanline(tiff.get(), row.data(), y) < 0)
            return dataRunsPastEnd(tiff.get(), m_path) ? Outcome::CutShort : Outcome::Damaged;
        // The branch fixes the component type of convertRow(). libtiff has already put 16-bit
        // samples into the machine's byte order.
        if (header.bitsPerSample == 16)
            convertRow(*layout, header, reinterpret_cast<const uint16_t *>(row.data()),
                       reinterpret_cast<uint16_t *>(image.scanLine(int(y))));
        else
            convertRow(*layout, header, row.data(), image.scanLine(int(y)));
    }
    // Stored only after the last row, so a failure midway does not expose a half-filled image
    // through image().
    m_image = std::move(image);
    return Outcome::Read;
}
