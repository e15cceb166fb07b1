// The box blur of a sidebar's chrome backdrop: a picture the size of the
// strip and the blur's reach around it, three passes of the box radius the
// backdrop uses, repeated and timed.
//
// Usage: box-blur-bench [WIDTH HEIGHT [ROUNDS]]

#include "TSLBoxBlur.h"

#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 298;
    const int height = argc > 2 ? std::atoi(argv[2]) : 62;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 1000;
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgba(x & 0xff, (y * 7) & 0xff, (x ^ y) & 0xff, 0xff));
    const int radius = TSLBoxBlurRadiusForGaussian(3);
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round) {
        QImage blurred = picture.copy();
        TSLBoxBlurImage(blurred, radius, 3);
    }
    std::printf("%dx%d, box radius %d, three passes: %.3f ms a blur (mean of %d)\n", width, height, radius,
                double(timer.nsecsElapsed()) / 1e6 / rounds, rounds);
    return 0;
}
