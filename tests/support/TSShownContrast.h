#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

// WCAG's relative luminance of an opaque pixel.
inline double relativeLuminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

inline double contrastRatio(QRgb first, QRgb second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What the screen shows where the part of the widget is, whatever lies over
// it. Taken from its window, not the whole screen: where the window manager
// put a window is not always known to Qt at once, and the window's own pixels
// are where they are.
inline QImage shownPixels(QWidget *widget, const QRect &part)
{
    QWidget *window = widget->window();
    const QPoint origin = widget->mapTo(window, part.topLeft());
    return widget->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The widget as the screen shows it: its background is its most common
// colour, its text the pixel that differs most from that.
inline double shownContrast(QWidget *widget, const QRect &part)
{
    const QImage shown = shownPixels(widget, part);
    QHash<QRgb, int> counts;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ++counts[shown.pixel(x, y) | 0xff000000u];
    if (counts.isEmpty())
        return 0;
    const QRgb background
        = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](const auto &a, const auto &b) {
              return a.second < b.second;
          })->first;
    double best = 1;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        best = std::max(best, contrastRatio(*it, background));
    return best;
}
