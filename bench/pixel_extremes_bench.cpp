// The whole-image extremes of one request of the pixel inspector: the
// minimum and maximum of every channel, in the native and in the display
// colour space, of image A and image B (two copies of the decoded file, made
// anew for every round so that no round reuses an earlier one's measures),
// eight reductions in all, with the time of each round. run_pixel_extremes.sh
// runs it beside vips stats on the same file.
//
// Usage: pixel-extremes-bench IMAGE [ROUNDS]

#include "PLError.h"
#include "TSCoreImageRep.h"
#include "TSLImagePixelInspectorUtilities.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pixel-extremes-bench IMAGE [ROUNDS]\n");
        return 2;
    }
    PLError error;
    const auto rep = TSCoreImageRep::makeWithURL(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])), &error);
    if (!rep) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    const TSLCIImage image(rep->ciImage());
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const PLColorSpace native = PLColorSpace::fromQColorSpace(image.colorSpace());
    const PLColorSpace display = TSLImagePixelInspectorUtilities::displayColorSpaceForPixelInspector();
    std::printf("%d x %d pixels, format %d\n", image.pixels().width(), image.pixels().height(),
                int(image.pixels().format()));
    for (int round = 0; round < rounds; ++round) {
        const TSLCIImage sides[2] = {TSLCIImage(image.pixels().copy()), TSLCIImage(image.pixels().copy())};
        QElapsedTimer timer;
        timer.start();
        TSLPixelComponents max, min;
        for (const TSLCIImage &side : sides)
            for (const PLColorSpace &space : {native, display}) {
                TSLImagePixelInspectorUtilities::maxComponentsForImage(side, space, &max);
                TSLImagePixelInspectorUtilities::minComponentsForImage(side, space, &min);
            }
        std::printf("eight reductions: %.3f s (red %.4f ... %.4f, alpha %.4f ... %.4f)\n", timer.nsecsElapsed() / 1e9,
                    min.values[0], max.values[0], min.values[3], max.values[3]);
    }
    return 0;
}
