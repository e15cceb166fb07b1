#include "TSThemeColors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

QColor customWindowBackgroundColor(const QPalette &palette)
{
    const QColor darker = blendedColor(palette.color(QPalette::Window), 0.02, Qt::black);
    return blendedColor(darker, 0.03, palette.color(QPalette::Highlight));
}

QColor blendedColor(const QColor &color, double fraction, const QColor &other)
{
    const double f = std::clamp(fraction, 0.0, 1.0);
    const QColor from = color.toRgb();
    const QColor to = other.toRgb();
    const auto mix = [f](float a, float b) { return a + (b - a) * f; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

QColor scopeModifiedStrokeColor()
{
    return QColor::fromHsvF(211.0f / 360.0f, 0.8f, 0.85f, 1.0f);
}

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor grayColor(double whiteValue, double alpha)
{
    return QColor::fromRgbF(float(whiteValue), float(whiteValue), float(whiteValue), float(alpha));
}

bool useDarkAppearance()
{
    return isDarkPalette(QGuiApplication::palette());
}

QColor secondaryCheckerBoardColor()
{
    const float white = useDarkAppearance() ? 0.45f : 0.55f;
    return QColor::fromRgbF(white, white, white);
}

QBrush checkerboardPatternColorWithSize(double size, const QColor &color1, const QColor &color2)
{
    const double scale = qApp ? qApp->devicePixelRatio() : 1.0;
    const int side = std::max(2, int(std::lround(size * scale)));
    QPixmap tile(side, side);
    tile.setDevicePixelRatio(scale);
    const double half = side / scale / 2;
    QPainter painter(&tile);
    painter.fillRect(QRectF(0, 0, 2 * half, 2 * half), color2);
    painter.fillRect(QRectF(0, half, half, half), color1);
    painter.fillRect(QRectF(half, 0, half, half), color1);
    painter.end();
    return QBrush(tile);
}
