#pragma once

#include <QHash>
#include <QImage>

// The colour most pixels of rows [top, bottom) show: window tests find a
// change band or a pane's background this way, whatever the font draws on it.
inline QRgb dominantColour(const QImage &image, int top, int bottom)
{
    QHash<QRgb, int> counts;
    for (int y = top; y < bottom; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[row[x] | 0xff000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    return best;
}
