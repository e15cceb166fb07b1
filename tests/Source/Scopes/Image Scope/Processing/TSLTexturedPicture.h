#pragma once

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

// A photo-like picture for the registration tests: overlapping soft blobs of
// many sizes and colours over a gradient, the same for a given seed.
inline QImage texturedPicture(int width, int height, quint32 seed = 7)
{
    QImage picture(width, height, QImage::Format_RGBA8888);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(40, 70, 120));
    sky.setColorAt(1, QColor(200, 170, 90));
    painter.fillRect(picture.rect(), sky);
    QRandomGenerator random(seed);
    for (int i = 0; i < 400; ++i) {
        const double radius = 2 + random.bounded(30.0) * random.bounded(1.0);
        const QPointF centre(random.bounded(double(width)), random.bounded(double(height)));
        painter.setPen(QPen(QColor::fromHsv(int(random.bounded(360)), 200, 60 + int(random.bounded(190))), 1.5));
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), int(random.bounded(256)), int(random.bounded(256))));
        painter.drawEllipse(centre, radius, radius * (0.5 + random.bounded(1.0)));
    }
    return picture;
}
