#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>

// Where the fixture is fully transparent, in its own (top-down) pixels.
inline QRect transparentAreaOfDemoFixture(int width, int height)
{
    return QRect(width / 8, height / 8, width / 4, height / 4);
}

// The demo's picture, also drawn by the image view's screen test and
// benchmark: red grows to the right and green downwards, blue squares every
// 500 pixels, a fully transparent rectangle in the upper left quarter and a
// half-transparent band across the middle.
inline QImage imageViewDemoFixture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            uchar *pixel = row + 4 * x;
            pixel[0] = uchar(255 * x / std::max(1, width - 1));
            pixel[1] = uchar(255 * y / std::max(1, height - 1));
            pixel[2] = ((x / 500) + (y / 500)) % 2 ? 160 : 40;
            pixel[3] = 255;
        }
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(transparentAreaOfDemoFixture(width, height), Qt::transparent);
    painter.fillRect(QRect(0, height / 2 - height / 20, width, height / 10), QColor(255, 255, 255, 100));
    return image;
}

// Pixels alternating black and white, like a chessboard of one-pixel squares.
inline QImage onePixelCheckerFixture(int side)
{
    QImage image(side, side, QImage::Format_RGBA8888);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    return image;
}
