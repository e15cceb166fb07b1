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

QImage withPalette(QImage image)
{
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

QList<Fixture> fixtures()
{
    auto gradient = [](int x, int y) { return QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256); };
    const QImage base = testPixels(16, 12, gradient);
    QList<Fixture> list;

    QImage oneLevel = base;
    oneLevel.setPixelColor(3, 4, base.pixelColor(3, 4).lighter(101));
    oneLevel.setPixelColor(5, 5, QColor(base.pixelColor(5, 5).red() ^ 1, base.pixelColor(5, 5).green(), 0));
    list.append({"one level at 8 bits", base, oneLevel});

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
    ownSpaceChanged.setColorSpace(ownSpace.colorSpace());
    list.append({"one level at 8 bits in a colour space of their own", ownSpace, ownSpaceChanged});

    QImage blocks = base;
    for (int y = 2; y < 6; ++y)
        for (int x = 8; x < 14; ++x)
            blocks.setPixelColor(x, y, Qt::magenta);
    list.append({"a block", base, blocks});

    auto translucent = [](int x, int y) { return QColor(x * 10, y * 10, 50, (x + y) % 3 == 0 ? 0 : 40 + x * 9); };
    const QImage alphaA = testPixels(16, 12, translucent);
    QImage alphaB = alphaA;
    alphaB.setPixelColor(0, 0, QColor(255, 0, 0, 0));   // another colour under alpha 0: equal
    alphaB.setPixelColor(1, 0, QColor(11, 0, 50, 49));  // one level under partial alpha
    alphaB.setPixelColor(2, 0, QColor(20, 0, 50, 57));  // alpha one level
    alphaB.setPixelColor(4, 4, QColor(40, 40, 50, 0));  // made fully transparent
    list.append({"semi-transparent and transparent pixels", alphaA, alphaB});

    const QImage grey = base.convertToFormat(QImage::Format_Grayscale8);
    QImage greyChanged = grey;
    greyChanged.setPixel(6, 6, qRgb(1, 1, 1));
    greyChanged.setPixel(7, 6, qRgb(200, 200, 200));
    list.append({"grey", grey, greyChanged});

    const QImage palette = withPalette(testPixels(16, 12, [](int x, int) { return QColor(x * 16, 0, 0); }));
    QImage paletteChanged = palette;
    paletteChanged.setPixel(3, 3, palette.pixelIndex(4, 3));
    list.append({"palette", palette, paletteChanged});
    return list;
}

QString runCompare(const QStringList &arguments)
{
    QProcess compare;
    compare.start(QStringLiteral("compare"), arguments);
    compare.waitForFinished(30000);
    return QString::fromUtf8(compare.readAllStandardError()).trimmed();
}

TSLCIImage decoded(const QString &path)
{
    PLError error;
    const auto rep = TSCoreImageRep::makeWithURL(QUrl::fromLocalFile(path), &error);
    return rep ? TSLCIImage(rep->ciImage()) : TSLCIImage();
}

} // namespace

TEST(TSImageMagickAgreement, AbsoluteMaskEqualsCompare)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("compare")).isEmpty())
        << "ImageMagick's compare is not installed (scripts/packages-test.txt)";
    QTemporaryDir folder;
    for (const Fixture &fixture : fixtures()) {
        SCOPED_TRACE(fixture.name);
        const QString pathA = folder.filePath(QStringLiteral("a.png"));
        const QString pathB = folder.filePath(QStringLiteral("b.png"));
        const QString pathMask = folder.filePath(QStringLiteral("mask.png"));
        ASSERT_TRUE(fixture.a.save(pathA));
        ASSERT_TRUE(fixture.b.save(pathB));

        const TSLCIImage mask = TSLAbsoluteDifferenceMask(decoded(pathA), decoded(pathB), Qt::black, Qt::white);
        ASSERT_FALSE(mask.isNull());
        int ours = 0;
        for (int y = 0; y < mask.pixels().height(); ++y)
            for (int x = 0; x < mask.pixels().width(); ++x)
                ours += mask.pixels().pixelColor(x, y) == Qt::white;

        const QString count = runCompare({QStringLiteral("-metric"), QStringLiteral("AE"), pathA, pathB,
                                          QStringLiteral("null:")});
        EXPECT_EQ(count.toInt() + fixture.onlyOurs, ours) << count.toStdString();

        runCompare({QStringLiteral("-compose"), QStringLiteral("src"), QStringLiteral("-highlight-color"),
                    QStringLiteral("white"), QStringLiteral("-lowlight-color"), QStringLiteral("black"), pathA, pathB,
                    pathMask});
        const QImage theirs = QImage(pathMask).convertToFormat(QImage::Format_RGBA8888);
        ASSERT_EQ(theirs.size(), mask.pixels().size());
        int disagreements = 0;
        for (int y = 0; y < theirs.height(); ++y)
            for (int x = 0; x < theirs.width(); ++x)
                disagreements += theirs.pixelColor(x, y) != mask.pixels().pixelColor(x, y);
        EXPECT_EQ(disagreements, fixture.onlyOurs);
    }
}
