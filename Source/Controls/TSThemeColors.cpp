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

// Hues are fractions of a full turn; the alpha depends on the appearance.
static QColor changeColor(double hueDegrees, double saturation, double brightness, double darkAlpha,
                          double lightAlpha)
{
    const double alpha = useDarkAppearance() ? darkAlpha : lightAlpha;
    return QColor::fromHsvF(float(hueDegrees / 360.0), float(saturation), float(brightness), float(alpha));
}

QColor scopeModifiedColor()
{
    return changeColor(211, 0.75, 0.9, 0.95, 0.9);
}

QColor scopeModifiedStrokeColor()
{
    return changeColor(211, 0.8, 0.85, 1.0, 1.0);
}

QColor scopeAddedColor()
{
    return changeColor(129, 0.65, 0.85, 0.95, 0.9);
}

QColor scopeDeletedColor()
{
    return changeColor(3, 0.7, 0.9, 0.95, 0.9);
}

QColor scopeAddedStrokeColor()
{
    return changeColor(129, 0.8, 0.7, 1.0, 1.0);
}

QColor scopeDeletedStrokeColor()
{
    return changeColor(3, 0.7, 0.85, 1.0, 1.0);
}

QColor scopeMovedStrokeColor()
{
    return changeColor(187, 0.9, 0.7, 1.0, 1.0);
}

QColor scopeUntrackedColor()
{
    return changeColor(317, 0.3, 0.5, 1.0, 0.9);
}

QColor backgroundForBase(const QColor &base)
{
    QColor background = base;
    background.setAlphaF(useDarkAppearance() ? 0.3f : 0.25f);
    return background;
}

QColor selectedBackgroundForBase(const QColor &base)
{
    QColor selected = base;
    selected.setAlphaF(useDarkAppearance() ? 0.75f : 0.7f);
    return blendedColor(selected, 0.05, Qt::black);
}

QColor scopeModifiedBackgroundColor()
{
    return backgroundForBase(scopeModifiedColor());
}

QColor scopeAddedBackgroundColor()
{
    return backgroundForBase(scopeAddedColor());
}

QColor scopeDeletedBackgroundColor()
{
    return backgroundForBase(scopeDeletedColor());
}

QColor scopeModifiedSelectedBackgroundColor()
{
    return selectedBackgroundForBase(scopeModifiedColor());
}

QColor scopeAddedSelectedBackgroundColor()
{
    return selectedBackgroundForBase(scopeAddedColor());
}

QColor scopeDeletedSelectedBackgroundColor()
{
    return selectedBackgroundForBase(scopeDeletedColor());
}

QColor assetColorNamed(const QString &name)
{
    // A hairline that reads on either appearance without drawing attention.
    if (name == QLatin1String("General/Divider"))
        return useDarkAppearance() ? grayColor(1, 0.1) : grayColor(0, 0.1);
    return {};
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
