/*
 * Gives pairs of slightly different pictures to TSLAbsoluteDifferenceMask and to ImageMagick, and
 * expects both to find the same differences. One test saves edited QImages as PNG; the other lets
 * convert write the pairs in many file layouts. Both read the files back through TSCoreImageRep,
 * so decoding is checked together with the mask. Masks are drawn white on black, which lets
 * whitePixels count differences for comparison with compare's AE metric. The compare and convert
 * programs must be on the search path, and files live in temporary folders.
 */
#include "PLError.h"
#include "TSCoreImageRep.h"
#include "TSLDifferenceKernels.h"
#include "TSLImageTestPixels.h"
#include "TSLTiffData.h"

#include <QColorSpace>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// Our absolute mask against ImageMagick's compare (a peer program, run on
// the same PNG files): the mask pixel for pixel and the count of differing
// pixels.

namespace {

// One pair of equally sized pictures. onlyOurs is added to compare's count and is also the exact
// number of pixels on which the two masks may disagree.
struct Fixture
{
    const char *name;
    QImage a;
    QImage b;
    // Pixels we count as different and compare does not: it weighs colour by
    // alpha, and at 16 bits a one-level change under partial alpha falls
    // below its threshold; our contract compares the straight values.
    int onlyOurs = 0;
};

// Dithering is turned off so that a flat colour becomes one palette entry and is not scattered
// over neighbouring pixels, which would add differences no fixture intends.
QImage withPalette(QImage image)
{
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

QList<Fixture> fixtures()
{
    // The remainders keep every component within 0 to 255 and make neighbouring pixels differ, so
    // a mask shifted by a pixel would show.
    auto gradient = [](int x, int y) { return QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256); };
    const QImage base = testPixels(16, 12, gradient);
    QList<Fixture> list;

    QImage oneLevel = base;
    oneLevel.setPixelColor(3, 4, base.pixelColor(3, 4).lighter(101));
    // Flipping the lowest bit changes red by exactly one and cannot leave 0 to 255: here 5 * 37 =
    // 185 becomes 184. Green is kept, and blue goes from 25 to 0.
    oneLevel.setPixelColor(5, 5, QColor(base.pixelColor(5, 5).red() ^ 1, base.pixelColor(5, 5).green(), 0));
    list.append({"one level at 8 bits", base, oneLevel});

    // Widening multiplies an 8-bit value by 257, so there is room for the steps below: red at (2,
    // 2) is 74 * 257 = 19018 and becomes 19019. Alpha starts at 65535 and is therefore lowered,
    // since raising it would wrap to 0.
    const QImage base16 = base.convertToFormat(QImage::Format_RGBA64);
    QImage oneLevel16 = base16;
    QRgba64 p = oneLevel16.pixelColor(2, 2).rgba64();
    p.setRed(p.red() + 1);
    oneLevel16.setPixelColor(2, 2, QColor::fromRgba64(p));
    QRgba64 q = oneLevel16.pixelColor(7, 3).rgba64();
    q.setRed(q.red() + 300);
    oneLevel16.setPixelColor(7, 3, QColor::fromRgba64(q));
    QRgba64 r = oneLevel16.pixelColor(9, 9).rgba64();
    r.setAlpha(r.alpha() - 1);
    oneLevel16.setPixelColor(9, 9, QColor::fromRgba64(r));
    list.append({"levels at 16 bits", base16, oneLevel16});

    // One level of red under alpha 30000: below compare's threshold once weighted by alpha.
    QImage translucent16 = base16;
    translucent16.setPixelColor(11, 8, QColor::fromRgba64(1000, 1000, 1000, 30000));
    QImage translucentChanged16 = translucent16;
    translucentChanged16.setPixelColor(11, 8, QColor::fromRgba64(1001, 1000, 1000, 30000));
    list.append({"one level under partial alpha at 16 bits", translucent16, translucentChanged16, 1});

    // Both files carry one colour space of their own (Qt writes it as a
    // profile): values in one space compare as stored, as compare does.
    QImage ownSpace = base;
    ownSpace.setColorSpace(QColorSpace(QPointF(0.3127, 0.3290), QPointF(0.64, 0.33), QPointF(0.30, 0.60),
                                       QPointF(0.15, 0.06), QColorSpace::TransferFunction::Gamma, 2.2f));
    QImage ownSpaceChanged = oneLevel;
    // setColorSpace only attaches the space and leaves the stored values alone, so the pair still
    // differs in the same pixels as the first fixture.
    ownSpaceChanged.setColorSpace(ownSpace.colorSpace());
    list.append({"one level at 8 bits in a colour space of their own", ownSpace, ownSpaceChanged});

    QImage blocks = base;
    // Rows 2 to 5 and columns 8 to 13 make 24 changed pixels. None was magenta before, because
    // green in the base is zero only in row 0.
    for (int y = 2; y < 6; ++y)
        for (int x = 8; x < 14; ++x)
            blocks.setPixelColor(x, y, Qt::magenta);
    list.append({"a block", base, blocks});

    // Alpha is 0 where x + y is divisible by 3 and otherwise runs from 49 at x = 1 upwards, or 40
    // at x = 0. Of the four edits below, three count as differences; the one at (0, 0) stays under
    // alpha 0.
    auto translucent = [](int x, int y) { return QColor(x * 10, y * 10, 50, (x + y) % 3 == 0 ? 0 : 40 + x * 9); };
    const QImage alphaA = testPixels(16, 12, translucent);
    QImage alphaB = alphaA;
    alphaB.setPixelColor(0, 0, QColor(255, 0, 0, 0)); // another colour under alpha 0: equal
    alphaB.setPixelColor(1, 0, QColor(11, 0, 50, 49)); // one level under partial alpha
    alphaB.setPixelColor(2, 0, QColor(20, 0, 50, 57)); // alpha one level
    // The base alpha here is 40 + 4 * 9 = 76, since 8 is not divisible by 3, so this pixel goes
    // from visible to transparent.
    alphaB.setPixelColor(4, 4, QColor(40, 40, 50, 0)); // made fully transparent
    list.append({"semi-transparent and transparent pixels", alphaA, alphaB});

    const QImage grey = base.convertToFormat(QImage::Format_Grayscale8);
    QImage greyChanged = grey;
    greyChanged.setPixel(6, 6, qRgb(1, 1, 1));
    greyChanged.setPixel(7, 6, qRgb(200, 200, 200));
    list.append({"grey", grey, greyChanged});

    // Sixteen columns give sixteen reds, 0 to 240, which fit an indexed image without merging.
    const QImage palette = withPalette(testPixels(16, 12, [](int x, int) { return QColor(x * 16, 0, 0); }));
    QImage paletteChanged = palette;
    // For an indexed image setPixel takes a palette index, not a colour. The copy shares its table
    // with the original, so the index from column 4 is valid and turns red 48 into 64.
    paletteChanged.setPixel(3, 3, palette.pixelIndex(4, 3));
    list.append({"palette", palette, paletteChanged});
    return list;
}

// compare prints its metric on standard error, so that stream is returned. The exit code is not
// consulted because compare also exits with a nonzero code when the pictures merely differ.
QString runCompare(const QStringList &arguments)
{
    QProcess compare;
    compare.start(QStringLiteral("compare"), arguments);
    compare.waitForFinished(30000);
    return QString::fromUtf8(compare.readAllStandardError()).trimmed();
}

// A file that cannot be read gives a null image and the error text is dropped; the tests notice it
// through their isNull checks.
TSLCIImage decoded(const QString &path)
{
    PLError error;
    const auto rep = TSCoreImageRep::makeWithURL(QUrl::fromLocalFile(path), &error);
    return rep ? TSLCIImage(rep->ciImage()) : TSLCIImage();
}

// Counts only exact white, so the mask must have been made with white as its colour for
// differences.
int whitePixels(const TSLCIImage &mask)
{
    int count = 0;
    for (int y = 0; y < mask.pixels().height(); ++y)
        for (int x = 0; x < mask.pixels().width(); ++x)
            count += mask.pixels().pixelColor(x, y) == Qt::white;
    return count;
}

// A pair of files that ImageMagick writes: B is A with a block raised by
// `change` (of 65535), one level at 8 bits, far less than one at 16.
struct FileFormat
{
    const char *name;
    QString source; // convert's arguments that make the picture
    QString output; // its arguments that choose the file's layout
    QString file; // the file name, with any format prefix
    int change;
};

// 65535 / 255 = 257, so adding 257 moves an 8-bit code by one. Adding 100 is about 0.39 of such a
// step: a 16-bit file that was narrowed to 8 bits on reading would lose many of these changes.
constexpr int OneLevelAt8Bits = 257;
constexpr int BelowOneLevelAt8Bits = 100;

QList<FileFormat> fileFormats()
{
    const QString grey = QStringLiteral("-size 120x90 gradient:black-white");
    const QString colour = QStringLiteral("-size 120x90 gradient:red-blue");
    // The leading blank lets this be appended straight to a source string. Alpha is set to 80%
    // over the whole picture.
    const QString translucent = QStringLiteral(" -alpha set -channel A -evaluate set 80% +channel");
    return {
        {"PNG grey 8-bit", grey, "-type Grayscale -depth 8", "f.png", OneLevelAt8Bits},
        {"PNG grey+alpha 8-bit", grey + translucent, "-type GrayscaleAlpha -depth 8", "f.png", OneLevelAt8Bits},
        {"PNG RGB 8-bit", colour, "", "PNG24:f.png", OneLevelAt8Bits},
        {"PNG RGBA 8-bit", colour + translucent, "", "PNG32:f.png", OneLevelAt8Bits},
        {"PNG grey 16-bit", grey, "-type Grayscale -depth 16", "f.png", BelowOneLevelAt8Bits},
        {"PNG grey+alpha 16-bit", grey + translucent, "-type GrayscaleAlpha -depth 16", "f.png", BelowOneLevelAt8Bits},
        {"PNG RGB 16-bit", colour, "", "PNG48:f.png", BelowOneLevelAt8Bits},
        {"PNG RGBA 16-bit", colour + translucent, "", "PNG64:f.png", BelowOneLevelAt8Bits},
        {"PNG palette", colour, "", "PNG8:f.png", OneLevelAt8Bits},
        {"TIFF grey 8-bit", grey, "-type Grayscale -depth 8", "f.tif", OneLevelAt8Bits},
        {"TIFF grey+alpha 8-bit", grey + translucent, "-type GrayscaleAlpha -depth 8", "f.tif", OneLevelAt8Bits},
        {"TIFF RGB 8-bit", colour, "-type TrueColor -depth 8", "f.tif", OneLevelAt8Bits},
        {"TIFF RGBA 8-bit", colour + translucent, "-type TrueColorAlpha -depth 8", "f.tif", OneLevelAt8Bits},
        {"TIFF grey 16-bit", grey, "-type Grayscale -depth 16", "f.tif", BelowOneLevelAt8Bits},
        // Opaque alpha, as `-alpha set` leaves it.
        {"TIFF grey+alpha 16-bit", grey + " -alpha set", "-type GrayscaleAlpha -depth 16", "f.tif",
         BelowOneLevelAt8Bits},
        {"TIFF grey+translucent alpha 16-bit", grey + translucent, "-type GrayscaleAlpha -depth 16", "f.tif",
         BelowOneLevelAt8Bits},
        {"TIFF RGB 16-bit", colour, "-type TrueColor -depth 16", "f.tif", BelowOneLevelAt8Bits},
        {"TIFF RGBA 16-bit", colour + translucent, "-type TrueColorAlpha -depth 16", "f.tif", BelowOneLevelAt8Bits},
        {"TIFF palette", colour, "-type Palette", "f.tif", OneLevelAt8Bits},
        {"TIFF CMYK 8-bit", colour, "-colorspace CMYK -type ColorSeparation -depth 8", "f.tif", OneLevelAt8Bits},
        {"TIFF CMYK 16-bit", colour, "-colorspace CMYK -type ColorSeparation -depth 16", "f.tif", BelowOneLevelAt8Bits},
        // Lossy: compare reads the same decoded pixels from the files.
        {"JPEG RGB", colour, "-quality 90", "f.jpg", OneLevelAt8Bits * 6},
        {"JPEG grey", grey, "-type Grayscale -quality 90", "f.jpg", OneLevelAt8Bits * 6},
        {"WebP lossless RGB", colour, "-define webp:lossless=true", "f.webp", OneLevelAt8Bits},
        {"WebP lossless RGBA", colour + translucent, "-define webp:lossless=true", "f.webp", OneLevelAt8Bits},
        {"WebP lossy", colour, "-quality 80", "f.webp", OneLevelAt8Bits * 6},
        {"GIF palette", colour, "", "f.gif", OneLevelAt8Bits},
    };
}

// Splits at blanks without any quoting, so no single argument in the table may contain one.
// Skipping empty parts makes an empty output string add no argument at all.
QStringList words(const QString &arguments)
{
    return arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// True only when the program finished within 30 seconds with exit code 0. The wait comes first, as
// status and code mean nothing before the process has ended.
bool convert(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

TEST(TSImageMagickAgreement, AbsoluteMaskEqualsCompare)
{
    // A missing program fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("compare")).isEmpty())
        << "ImageMagick's compare is not installed (scripts/packages-test.txt)";
    QTemporaryDir folder;
    for (const Fixture &fixture : fixtures()) {
        SCOPED_TRACE(fixture.name);
        // The names are the same for each fixture, so every round overwrites the files of the one
        // before.
        const QString pathA = folder.filePath(QStringLiteral("a.png"));
        const QString pathB = folder.filePath(QStringLiteral("b.png"));
        const QString pathMask = folder.filePath(QStringLiteral("mask.png"));
        ASSERT_TRUE(fixture.a.save(pathA));
        ASSERT_TRUE(fixture.b.save(pathB));

        const TSLCIImage mask = TSLAbsoluteDifferenceMask(decoded(pathA), decoded(pathB), Qt::black, Qt::white);
        ASSERT_FALSE(mask.isNull());
        const int ours = whitePixels(mask);

        // The null: output discards the difference picture; only the printed count is wanted here.
        const QString count
            = runCompare({QStringLiteral("-metric"), QStringLiteral("AE"), pathA, pathB, QStringLiteral("null:")});
        // For the pair with one level under partial alpha, compare reports 0 and onlyOurs is 1,
        // which must equal our count of 1.
        EXPECT_EQ(count.toInt() + fixture.onlyOurs, ours) << count.toStdString();

        // The src compose mode with white and black makes the output a plain mask; otherwise the
        // marks would be blended with the picture and could not be compared with ours.
        runCompare({QStringLiteral("-compose"), QStringLiteral("src"), QStringLiteral("-highlight-color"),
                    QStringLiteral("white"), QStringLiteral("-lowlight-color"), QStringLiteral("black"), pathA, pathB,
                    pathMask});
        const QImage theirs = QImage(pathMask).convertToFormat(QImage::Format_RGBA8888);
        // The sizes must match before the loop reads both pictures at the same coordinates. A mask
        // file that failed to load has an empty size and stops the test here.
        ASSERT_EQ(theirs.size(), mask.pixels().size());
        int disagreements = 0;
        for (int y = 0; y < theirs.height(); ++y)
            for (int x = 0; x < theirs.width(); ++x)
                disagreements += theirs.pixelColor(x, y) != mask.pixels().pixelColor(x, y);
        // Equal counts could still hide marks in the wrong places, so positions are checked as
        // well.
        EXPECT_EQ(disagreements, fixture.onlyOurs);
    }
}

// Files of every format and depth the program opens, as ImageMagick writes
// them: the mask of the decoded pair marks the pixels compare counts.
TEST(TSImageMagickAgreement, MaskOfEveryFormatAndDepthCountsWhatCompareCounts)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("compare")).isEmpty())
        << "ImageMagick's compare is not installed (scripts/packages-test.txt)";
    for (const FileFormat &format : fileFormats()) {
        SCOPED_TRACE(format.name);
        QTemporaryDir folder;
        // The format prefix has to stand before the whole path. "PNG24:f.png" splits into "PNG24:"
        // and "f.png", and the prefix is put back in front of the folder's path for convert. A
        // name without a colon gets no prefix.
        const QString prefix
            = format.file.contains(QLatin1Char(':')) ? format.file.section(QLatin1Char(':'), 0, 0) + ':' : QString();
        const QString name = format.file.section(QLatin1Char(':'), -1);
        const QString pathA = folder.filePath(QStringLiteral("a-") + name);
        const QString pathB = folder.filePath(QStringLiteral("b-") + name);
        // The region is 40 by 30 pixels, 1200 in all, starting at (30, 20) and inside the 120 by
        // 90 picture. +region ends it, so later arguments apply to the whole picture again.
        const QString block = QStringLiteral("-region 40x30+30+20 -evaluate add %1 +region").arg(format.change);
        ASSERT_TRUE(convert(words(format.source) + words(format.output) + QStringList{prefix + pathA}));
        // The block is raised before the output arguments, so the change is made in the source
        // picture and then goes through the same conversion to palette, CMYK or lower depth as
        // file A.
        ASSERT_TRUE(convert(words(format.source) + words(block) + words(format.output) + QStringList{prefix + pathB}));

        const TSLCIImage imageA = decoded(pathA);
        const TSLCIImage imageB = decoded(pathB);
        ASSERT_FALSE(imageA.isNull());
        ASSERT_FALSE(imageB.isNull());
        const TSLCIImage mask = TSLAbsoluteDifferenceMask(imageA, imageB, Qt::black, Qt::white);
        const QString count
            = runCompare({QStringLiteral("-metric"), QStringLiteral("AE"), pathA, pathB, QStringLiteral("null:")});
        // Without this, 0 on both sides would pass as agreement. Output that is not a number also
        // becomes 0 in toInt and is caught here.
        EXPECT_GT(count.toInt(), 0) << "no changed block";
        // The expected number is compare's own count and not 1200, because lossy encoding can
        // alter pixels around the block and palettes can merge colours.
        EXPECT_EQ(whitePixels(mask), count.toInt()) << count.toStdString();
    }
}
