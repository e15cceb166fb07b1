#include "TSCoreImageRep.h"

#include "CoreSVGRasterizer.h"
#include "TSDataType.h"
#include "TSImageBuffer.h"
#include "TSImageSizeLimit.h"
#include "TSTiffSampleReader.h"
#include "VLErrorAdditions.h"
#include "VLStringAdditions.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>
#include <QPdfSelection>

#include <unicode/ubrk.h>

#include <memory>

namespace {

struct BreakIteratorCloser
{
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};

struct AlphaInformation
{
    bool hasAlpha = false;
    bool known = false;
};

} // namespace

// A PDF whose only text is a caption this short is a picture, not a document.
static constexpr qsizetype kMaximumCaptionWords = 3;
static constexpr qsizetype kCaptionLengthLimit = 32;

static constexpr double kSVGScale = 2;
static const QString kSVGExtension = QStringLiteral("svg");

// The words of the text (letters, numbers, kana, ideographs) by Unicode word
// boundaries in the current locale; spaces and punctuation between them do
// not count.
static qsizetype wordCount(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> words(ubrk_open(
        UBRK_WORD, nullptr, reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()), &status));
    if (U_FAILURE(status))
        return 0;
    qsizetype count = 0;
    while (ubrk_next(words.get()) != UBRK_DONE) {
        if (ubrk_getRuleStatus(words.get()) >= UBRK_WORD_NONE_LIMIT)
            ++count;
    }
    return count;
}

static bool exceedsSizeLimit(QSize size)
{
    return size.width() > TSMaximumImagePixelsPerSide || size.height() > TSMaximumImagePixelsPerSide;
}

static QString tooLargeMessage(QSize size)
{
    return TSCoreImageRep::ImageTooLargeFormat.arg(size.width()).arg(size.height()).arg(TSMaximumImagePixelsPerSide);
}

// What a reader that could not decode met: a format it does not know, data
// that stops before the image is complete, or data it cannot make sense of.
// Empty when the file itself could not be read.
static QString failedReadMessage(QImageReader &reader)
{
    if (reader.error() == QImageReader::FileNotFoundError || reader.error() == QImageReader::DeviceError)
        return {};
    if (reader.error() == QImageReader::UnsupportedFormatError)
        return TSCoreImageRep::NotAnImageMessage;
    if (reader.device() && reader.device()->isOpen() && reader.device()->atEnd())
        return TSCoreImageRep::ImageCutShortMessage;
    return TSCoreImageRep::ImageDamagedMessage;
}

// The decoded image, or null with *failure saying why when it cannot be
// decoded or is larger than the limit. Most readers announce their size
// from the header, so an oversized image is refused before anything is
// allocated; the allocation limit covers readers that cannot tell beforehand.
static QImage readWithinSizeLimit(QImageReader &reader, QString *failure)
{
    const QSize announced = reader.size();
    if (announced.isValid() && exceedsSizeLimit(announced)) {
        *failure = tooLargeMessage(announced);
        return {};
    }
    reader.setAllocationLimit(TSMaximumImageAllocationMegabytes);
    // A reader that announces its size and format decodes into a buffer of
    // that shape made here, backed by huge pages; others allocate their own.
    QImage image;
    const QImage::Format format = reader.imageFormat();
    if (announced.isValid() && format != QImage::Format_Invalid
        && qint64(announced.width()) * announced.height() * QImage::toPixelFormat(format).bitsPerPixel() / 8
            <= qint64(TSMaximumImageAllocationMegabytes) << 20)
        image = TSMakeImageBuffer(announced, format);
    if (!reader.read(&image)) {
        *failure = failedReadMessage(reader);
        return {};
    }
    if (exceedsSizeLimit(image.size())) {
        *failure = tooLargeMessage(image.size());
        return {};
    }
    return image;
}

// Decoders give 8-bit images as 32-bit words (BGRA in memory); the image
// scope reads bytes in RGBA order. Reordered here, in place, the decoded
// buffer is the one the scope's views and masks share rather than a copy
// kept beside it. Opaque images stay opaque (RGBX).
static QImage inByteOrder(QImage image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
        return std::move(image).convertToFormat(QImage::Format_RGBX8888);
    case QImage::Format_ARGB32:
        return std::move(image).convertToFormat(QImage::Format_RGBA8888);
    default:
        return image;
    }
}

static bool formatHasAlpha(QImage::Format format)
{
    return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
}

// From the pixel format the reader announces, else from the decoded image.
static AlphaInformation sourceAlpha(const QString &path)
{
    QImageReader reader(path);
    const QImage::Format announced = reader.imageFormat();
    if (announced != QImage::Format_Invalid)
        return {formatHasAlpha(announced), true};
    QString failure;
    const QImage image = readWithinSizeLimit(reader, &failure);
    if (image.isNull())
        return {};
    return {image.hasAlphaChannel(), true};
}

static PLError loadingError(const QString &message)
{
    return PLError(TSDataErrorDomain, TSCoreImageRep::LoadingErrorCode, {{PLError::LocalizedDescriptionKey, message}});
}

// The bitmap of a file that is not SVG, with what is known of its alpha, or
// null with *failure saying why.
static QImage decodedBitmap(const QString &path, AlphaInformation *alpha, QString *failure)
{
    TSTiffSampleReader tiff(path);
    switch (tiff.read(TSMaximumImagePixelsPerSide)) {
    case TSTiffSampleReader::Outcome::Read:
        *alpha = {tiff.image().hasAlphaChannel(), true};
        return tiff.image();
    case TSTiffSampleReader::Outcome::TooLarge:
        *failure = tooLargeMessage(tiff.announcedSize());
        return {};
    case TSTiffSampleReader::Outcome::CutShort:
        *failure = TSCoreImageRep::ImageCutShortMessage;
        return {};
    case TSTiffSampleReader::Outcome::Damaged:
        *failure = TSCoreImageRep::ImageDamagedMessage;
        return {};
    case TSTiffSampleReader::Outcome::NotHandled:
        break;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = inByteOrder(readWithinSizeLimit(reader, failure));
    if (!image.isNull())
        *alpha = sourceAlpha(path);
    return image;
}

std::shared_ptr<TSCoreImageRep> TSCoreImageRep::makeWithURL(const QUrl &url, PLError *error)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();

    QImage image;
    AlphaInformation alpha;
    if (QFileInfo(url.path()).suffix() == kSVGExtension) {
        PLError svgError;
        image = CIImageFromCoreSVGFileURL(kSVGScale, url, &svgError);
        if (image.isNull()) {
            if (!svgError.isNull()) {
                qInfo().noquote() << fullDescription(svgError);
                if (error)
                    *error = loadingError(ErrorLoadingSVGImageMessage).withUnderlyingError(svgError);
            }
            return nullptr;
        }
        alpha = sourceAlpha(path);
    } else {
        QString failure;
        image = decodedBitmap(path, &alpha, &failure);
        if (image.isNull()) {
            if (error)
                *error = loadingError(failure.isEmpty() ? UnknownErrorLoadingImageMessage : failure);
            return nullptr;
        }
    }

    std::shared_ptr<TSCoreImageRep> rep(new TSCoreImageRep());
    rep->m_url = url;
    rep->m_internalImage = image;
    rep->m_sourceHasAlpha = alpha.hasAlpha;
    rep->m_sourceHasAlphaKnown = alpha.known;
    return rep;
}

TSCoreImageRep::TSCoreImageRep(QImage image)
    : m_internalImage(std::move(image))
{
}

std::shared_ptr<TSCoreImageRep> TSCoreImageRep::makeDeferred(std::function<QImage()> make)
{
    std::shared_ptr<TSCoreImageRep> rep(new TSCoreImageRep());
    rep->m_make = std::move(make);
    return rep;
}

bool TSCoreImageRep::pdfIsImageAtPath(const QString &path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() != 1)
        return false;
    const QString text = stringByStrippingWhitespace(document.getAllText(0).text());
    if (text.isEmpty())
        return true;
    return text.size() < kCaptionLengthLimit && wordCount(text) <= kMaximumCaptionWords;
}

QString TSCoreImageRep::representedDataType() const
{
    return TSDataTypeCoreImage;
}

QImage TSCoreImageRep::ciImage() const
{
    return internalImage();
}

QUrl TSCoreImageRep::url() const
{
    std::lock_guard lock(m_mutex);
    return m_url;
}

void TSCoreImageRep::setUrl(const QUrl &url)
{
    std::lock_guard lock(m_mutex);
    m_url = url;
}

QImage TSCoreImageRep::internalImage() const
{
    std::lock_guard lock(m_mutex);
    if (m_make) {
        m_internalImage = m_make();
        m_make = nullptr;
    }
    return m_internalImage;
}

void TSCoreImageRep::setInternalImage(const QImage &image)
{
    std::lock_guard lock(m_mutex);
    m_make = nullptr;
    m_internalImage = image;
}
