/*
 * Checks how image files are loaded into a rep and how failures are reported. Tests write a file
 * into a temporary folder, load it with makeWithURL and compare size, pixel format, alpha flags or
 * error. Names ending in `.svg` go to the SVG rasteriser and others to the image reader; loading
 * errors from both share one domain and code and differ in their message, with the rasteriser's
 * own error underneath. Further tests cover reps built from a finished image or from a function
 * run on first read, and the decision whether a PDF counts as a picture.
 */
#include "TSCoreImageRep.h"

#include "../../../GuiTestFixtures.h"
#include "CoreSVGRasterizer.h"
#include "TSDataType.h"
#include "VLErrorAdditions.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const QByteArray kPercentSizedSVG
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0,0,120,80" width="100%" height="100%"><rect width="1" height="1"/></svg>)";
const QByteArray kSizelessSVG
    = R"(<svg xmlns="http://www.w3.org/2000/svg" width="50%" height="10"><rect width="1" height="1"/></svg>)";

// A JPEG of 4 × 2 pixels whose EXIF orientation (6) says: turn it a quarter
// clockwise to show it.
QByteArray jpegTurnedAQuarter()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");

    const char tiff[] = "MM\x00\x2A\x00\x00\x00\x08" // big-endian header, first directory at 8
                        "\x00\x01" // one entry
                        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00" // Orientation, SHORT, 1, value 6
                        "\x00\x00\x00\x00"; // no next directory
    // The lengths are passed explicitly because both texts contain zero bytes, where a plain C
    // string would end. The minus one drops the literal's closing zero.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof(tiff) - 1);
    // A JPEG segment's length counts its own two bytes but not the marker. The payload has 6 + 26
    // = 32 bytes, so the length is 34, written high byte first as 0x00 0x22.
    const int segmentLength = payload.size() + 2;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char(segmentLength >> 8));
    app1.append(char(segmentLength & 0xFF));
    app1 += payload;
    // The first two bytes are the start-of-image marker. The new segment goes right behind it,
    // ahead of what the image writer put there.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Files are written through path and loaded through url, both from the same name. Each test has
// its own folder, which is removed with its files when the test ends.
class TSCoreImageRepTest : public testing::Test
{
protected:
    QString path(const char *name) const { return m_folder.filePath(QString::fromUtf8(name)); }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(path(name)); }

    QTemporaryDir m_folder;
};

// Domain and code are the same for each failure checked here, so only the message tells the kinds
// apart.
void expectLoadingError(const PLError &error, const QString &message)
{
    EXPECT_EQ(error.domain(), TSDataErrorDomain);
    EXPECT_EQ(error.code(), TSCoreImageRep::LoadingErrorCode);
    EXPECT_EQ(error.localizedDescription(), message);
}

} // namespace

TEST_F(TSCoreImageRepTest, TellsWhetherTheSourceHasAlpha)
{
    struct Case
    {
        const char *name;
        QImage::Format format;
        const char *fileFormat;
        bool hasAlpha;
        // RGBX8888 has the layout of RGBA8888 with the alpha byte held at 255, so the format also
        // tells whether the decoded image can be transparent.
        QImage::Format decoded;
    };
    const Case cases[] = {
        {"alpha.png", QImage::Format_ARGB32, "PNG", true, QImage::Format_RGBA8888},
        {"opaque.png", QImage::Format_RGB32, "PNG", false, QImage::Format_RGBX8888},
        {"photo.jpg", QImage::Format_RGB32, "JPEG", false, QImage::Format_RGBX8888},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFilledImage(path(c.name), QSize(5, 3), c.format, c.fileFormat);
        PLError error;
        const auto rep = TSCoreImageRep::makeWithURL(url(c.name), &error);
        ASSERT_TRUE(rep);
        EXPECT_TRUE(error.isNull());
        EXPECT_EQ(rep->sourceHasAlpha(), c.hasAlpha);
        // Separates a source known to be opaque from one that nothing is known of; sourceHasAlpha
        // is false for both.
        EXPECT_TRUE(rep->sourceHasAlphaKnown());
        EXPECT_EQ(rep->ciImage().size(), QSize(5, 3));
        EXPECT_EQ(rep->ciImage().format(), c.decoded);
        EXPECT_EQ(rep->url(), url(c.name));
    }
}

TEST_F(TSCoreImageRepTest, AppliesTheFilesOrientation)
{
    writeBytes(path("turned.jpg"), jpegTurnedAQuarter());
    const auto rep = TSCoreImageRep::makeWithURL(url("turned.jpg"), nullptr);
    ASSERT_TRUE(rep);
    // The stored 4 × 2 picture comes out with its sides exchanged, so the size alone shows that
    // the turn was made.
    EXPECT_EQ(rep->ciImage().size(), QSize(2, 4));
}

TEST_F(TSCoreImageRepTest, RasterisesSVGAtTwiceItsSize)
{
    writeBytes(path("drawing.svg"), kPercentSizedSVG);
    PLError error;
    const auto rep = TSCoreImageRep::makeWithURL(url("drawing.svg"), &error);
    ASSERT_TRUE(rep);
    EXPECT_TRUE(error.isNull());
    // The view box of 120 × 80 doubled; the percentages in width and height play no part.
    EXPECT_EQ(rep->ciImage().size(), QSize(240, 160));
    EXPECT_EQ(rep->url(), url("drawing.svg"));
    EXPECT_EQ(rep->representedDataType(), TSDataTypeCoreImage);
}

TEST_F(TSCoreImageRepTest, AnSVGWithoutSizeFailsWithTheRasterisersErrorUnderneath)
{
    writeBytes(path("sizeless.svg"), kSizelessSVG);
    // Made before the load so that what the failure logs is counted below: one line for one failed
    // file.
    CapturedMessages messages;
    PLError error;
    EXPECT_FALSE(TSCoreImageRep::makeWithURL(url("sizeless.svg"), &error));
    expectLoadingError(error, TSCoreImageRep::ErrorLoadingSVGImageMessage);
    // Must be fatal, as first() on an empty list is not allowed.
    ASSERT_EQ(error.underlyingErrors().size(), 1);
    EXPECT_EQ(error.underlyingErrors().first(), PLError(CoreSVGRasterizerErrorDomain, CoreSVGRasterizerErrorNoSize));
    EXPECT_EQ(messages.lines().size(), 1);
}

TEST_F(TSCoreImageRepTest, AHugeSVGViewBoxFailsInsteadOfAllocating)
{
    writeBytes(
        path("huge.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10000000 10000000"><rect width="1" height="1"/></svg>)");
    PLError error;
    // Doubled, the view box asks for 20 million pixels a side. At four bytes a pixel that is 1.6 ×
    // 10^15 bytes, so the size has to be refused before a bitmap is made.
    EXPECT_FALSE(TSCoreImageRep::makeWithURL(url("huge.svg"), &error));
    expectLoadingError(error, TSCoreImageRep::ErrorLoadingSVGImageMessage);
    ASSERT_EQ(error.underlyingErrors().size(), 1);
    EXPECT_EQ(error.underlyingErrors().first(), PLError(CoreSVGRasterizerErrorDomain, CoreSVGRasterizerErrorNoBitmap));
}

TEST_F(TSCoreImageRepTest, TheSVGExtensionTestIsCaseSensitive)
{
    // The rasteriser refuses this file (a percentage width and no view box);
    // with the extension in capitals it goes to the image reader, whose SVG
    // plug-in reads it.
    writeBytes(path("sizeless.SVG"), kSizelessSVG);
    PLError error;
    EXPECT_TRUE(TSCoreImageRep::makeWithURL(url("sizeless.SVG"), &error));
    EXPECT_TRUE(error.isNull());
}

TEST_F(TSCoreImageRepTest, MissingFilesFailWithTheirKindsMessage)
{
    PLError imageError;
    EXPECT_FALSE(TSCoreImageRep::makeWithURL(url("absent.png"), &imageError));
    expectLoadingError(imageError, TSCoreImageRep::UnknownErrorLoadingImageMessage);

    PLError svgError;
    EXPECT_FALSE(TSCoreImageRep::makeWithURL(url("absent.svg"), &svgError));
    expectLoadingError(svgError, TSCoreImageRep::ErrorLoadingSVGImageMessage);
    // The error is still recognised as a missing file, although its own domain and code are those
    // of a loading error.
    EXPECT_TRUE(VL_isNoSuchFileError(svgError));
}

TEST_F(TSCoreImageRepTest, DecodesImagesUpToTheLargestSide)
{
    // With a height of one pixel the files stay small, while their widths lie on the limit and one
    // pixel beyond it.
    writeFilledImage(path("widest.png"), QSize(16384, 1), QImage::Format_RGB32, "PNG");
    writeFilledImage(path("too-wide.png"), QSize(16385, 1), QImage::Format_RGB32, "PNG");

    const auto widest = TSCoreImageRep::makeWithURL(url("widest.png"), nullptr);
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->ciImage().width(), 16384);

    PLError error;
    EXPECT_FALSE(TSCoreImageRep::makeWithURL(url("too-wide.png"), &error));
    // The format takes the width, the height and the largest side, in this order.
    expectLoadingError(error, TSCoreImageRep::ImageTooLargeFormat.arg(16385).arg(1).arg(16384));
}

TEST_F(TSCoreImageRepTest, AFileThatCannotBeDecodedNamesWhatIsWrong)
{
    const QByteArray png = noisePicture("PNG");
    QByteArray damagedPNG = png;
    // A mask other than zero changes the byte whatever its value was. The length stays the same,
    // so the file must be called damaged and not cut short. Writing to the copy leaves `png`
    // intact for the rows below.
    damagedPNG[damagedPNG.size() / 2] = char(damagedPNG[damagedPNG.size() / 2] ^ 0x5a);
    const QByteArray tiff = noisePicture("TIFF");
    // The first 40 bytes of a PNG hold its 8-byte signature, the 25-byte header chunk and 7 bytes
    // more, so the file is known to be a PNG but has no complete pixel data. The last two rows
    // carry a `.png` name over other content, so the message has to follow from the bytes and not
    // from the name.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString message;
    } rows[] = {
        {"cut.png", png.left(png.size() / 2), TSCoreImageRep::ImageCutShortMessage},
        {"header-only.png", png.left(40), TSCoreImageRep::ImageCutShortMessage},
        {"damaged.png", damagedPNG, TSCoreImageRep::ImageDamagedMessage},
        {"cut.tif", tiff.left(tiff.size() / 2), TSCoreImageRep::ImageCutShortMessage},
        {"noise.png", noiseBytes(4000), TSCoreImageRep::NotAnImageMessage},
        {"text.png", "no picture here\n", TSCoreImageRep::NotAnImageMessage},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeBytes(path(row.name), row.bytes);
        PLError error;
        EXPECT_FALSE(TSCoreImageRep::makeWithURL(url(row.name), &error));
        expectLoadingError(error, row.message);
    }
}

TEST_F(TSCoreImageRepTest, AnImageMadeByTheCallerKnowsNothingOfItsSource)
{
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const TSCoreImageRep rep(image);
    EXPECT_EQ(rep.ciImage(), image);
    // The image has an alpha channel and is wholly transparent, yet the answer is false: the flag
    // speaks of a source file, and this rep has none.
    EXPECT_FALSE(rep.sourceHasAlpha());
    EXPECT_FALSE(rep.sourceHasAlphaKnown());
    EXPECT_TRUE(rep.url().isEmpty());
}

// Images large enough to be decoded into a buffer made beforehand (several
// megabytes) keep every pixel the reader gives, in each layout the readers
// announce.
TEST_F(TSCoreImageRepTest, LargeImagesDecodeIntoTheirBufferPixelForPixel)
{
    struct Case
    {
        const char *name;
        QImage::Format written;
        const char *fileFormat;
    };
    const Case cases[] = {
        {"colour.png", QImage::Format_RGB32, "PNG"},    {"alpha.png", QImage::Format_ARGB32, "PNG"},
        {"grey.png", QImage::Format_Grayscale8, "PNG"}, {"deep.png", QImage::Format_RGBA64, "PNG"},
        {"photo.jpg", QImage::Format_RGB32, "JPEG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 1,650,000 pixels, which at four bytes each take 6.6 million bytes.
        QImage image(1500, 1100, c.written);
        // The channels follow different gradients, and alpha runs from 100 to 255, so a shifted
        // row or exchanged channels change the bytes compared below.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor((x * 3 + y) % 256, (y * 7) % 256, (x ^ y) % 256, 100 + (x + y) % 156));
        ASSERT_TRUE(image.save(path(c.name), c.fileFormat));
        const auto rep = TSCoreImageRep::makeWithURL(url(c.name), nullptr);
        ASSERT_TRUE(rep);
        const QImage decoded = rep->ciImage();
        // The reference is the saved file read by Qt, not `image`, because JPEG compression alters
        // pixels. It is brought to the rep's format so that rows can be compared byte by byte.
        const QImage expected = QImage(path(c.name)).convertToFormat(decoded.format());
        ASSERT_EQ(decoded.size(), expected.size());
        for (int y = 0; y < decoded.height(); ++y)
            ASSERT_EQ(std::memcmp(decoded.constScanLine(y), expected.constScanLine(y), size_t(decoded.bytesPerLine())),
                      0)
                << "row " << y;
    }
}

TEST_F(TSCoreImageRepTest, ADeferredImageIsMadeOnceOnItsFirstRead)
{
    std::atomic<int> made = 0;
    const auto rep = TSCoreImageRep::makeDeferred([&made] {
        ++made;
        QImage image(2, 2, QImage::Format_RGBA8888);
        image.fill(Qt::green);
        return image;
    });
    // Making the rep must not run the function yet.
    EXPECT_EQ(made, 0);
    std::vector<std::thread> readers;
    // Sized before the threads start and not resized afterwards, so each thread's reference to its
    // own element stays valid and no two threads write the same image.
    std::vector<QImage> seen(4);
    for (QImage &image : seen)
        readers.emplace_back([&rep, &image] { image = rep->ciImage(); });
    for (std::thread &reader : readers)
        reader.join();
    // Four threads compete for the first read, and they must share the result of a single call.
    EXPECT_EQ(made, 1);
    for (const QImage &image : seen)
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::green));

    QImage replacement(1, 1, QImage::Format_RGBA8888);
    const auto replaced = TSCoreImageRep::makeDeferred([&made] {
        ++made;
        return QImage();
    });
    // An image set before the first read takes the function's place. The count therefore stays at
    // 1, and the null image the function would return is not seen.
    replaced->setInternalImage(replacement);
    EXPECT_EQ(replaced->ciImage(), replacement);
    EXPECT_EQ(made, 1);
}

TEST_F(TSCoreImageRepTest, APDFIsAPictureWhenItsOnlyPageHasAtMostACaption)
{
    struct Case
    {
        const char *name;
        QStringList pages;
        bool isImage;
    };
    // The rows close in on both limits. Three words pass and four fail, though those four take
    // only 18 characters; 31 characters pass and 34 fail, though these are only three words.
    // Punctuation adds no words, so `Fig. 3: legend!` counts three. A second page rules a file out
    // even when each page has a single word.
    const Case cases[] = {
        {"empty page", {QString()}, true},
        {"two-word caption", {QStringLiteral("Hello world")}, true},
        {"three words", {QStringLiteral("Figure three legend")}, true},
        {"three words and punctuation", {QStringLiteral("Fig. 3: legend!")}, true},
        {"four words", {QStringLiteral("One two three four")}, false},
        {"two words of 31 characters", {QStringLiteral("Incomprehensible characteristic")}, true},
        {"three words of 34 characters", {QStringLiteral("Incomprehensible characteristic xy")}, false},
        {"a paragraph", {QStringLiteral("The quick brown fox jumps over the lazy dog, again and again.")}, false},
        {"two pages", {QStringLiteral("Hello"), QStringLiteral("world")}, false},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdfPath = m_folder.filePath(QStringLiteral("case%1.pdf").arg(index++));
        writePdf(pdfPath, c.pages);
        EXPECT_EQ(TSCoreImageRep::pdfIsImageAtPath(pdfPath), c.isImage);
    }
}

TEST_F(TSCoreImageRepTest, AFileThatIsNoPDFIsNoPicture)
{
    // Only the name says PDF here. Text that cannot be read as one and a file that is absent both
    // give a plain false, so a caller cannot tell them from a PDF with too much text.
    writeBytes(path("notes.pdf"), "just some words");
    EXPECT_FALSE(TSCoreImageRep::pdfIsImageAtPath(path("notes.pdf")));
    EXPECT_FALSE(TSCoreImageRep::pdfIsImageAtPath(path("absent.pdf")));
}
