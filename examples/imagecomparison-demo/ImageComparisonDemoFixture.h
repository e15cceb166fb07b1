#pragma once

#include <QImage>
#include <QPainter>

// The demo's pictures. A and B are the same light picture except for one
// block on each side of the middle, which only B has.
inline constexpr QRect kDemoChangedBlockLeft(60, 100, 60, 60);
inline constexpr QRect kDemoChangedBlockRight(300, 140, 60, 60);

inline QImage imageComparisonDemoPicture(bool withChangedBlocks, int width = 400, int height = 300)
{
    QImage picture(width, height, QImage::Format_RGBA8888);
    picture.fill(QColor(225, 225, 225));
    QPainter painter(&picture);
    painter.fillRect(QRect(170, 20, 60, 40), QColor(40, 90, 200));
    if (withChangedBlocks) {
        painter.fillRect(kDemoChangedBlockLeft, QColor(210, 40, 40));
        painter.fillRect(kDemoChangedBlockRight, QColor(210, 40, 40));
    }
    return picture;
}
