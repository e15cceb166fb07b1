/*
 * Builds the named symbol configurations and picks the one colour a picture is drawn in.
 * Configurations may hold an invalid colour or an empty list; primaryColor() turns either into the
 * application palette's text colour when asked, so that fallback follows a later palette change.
 * The font helpers measure the fonts the desktop really supplies instead of relying on family
 * names alone.
 */
#include "TSSymbolConfiguration.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>

static QColor labelColor()
{
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QColor TSSymbolConfiguration::primaryColor() const
{
    switch (rendering) {
    case Rendering::Plain:
        return {};
    case Rendering::Hierarchical:
    case Rendering::Palette:
        // Both tests are needed: the sidebar configuration can hold one invalid colour, while the
        // header configuration leaves the list empty.
        if (!colors.isEmpty() && colors.first().isValid())
            return colors.first();
        return labelColor();
    case Rendering::Monochrome:
        return labelColor();
    }
    return {};
}

QColor secondaryLabelColor()
{
    QColor color = labelColor();
    color.setAlphaF(0.5f);
    return color;
}

QColor tertiaryLabelColor()
{
    QColor color = labelColor();
    color.setAlphaF(0.26f);
    return color;
}

// Small interface text is 11 points where ordinary text is 13. A desktop
// without a theme answers a "smallest readable" font larger than its
// ordinary text, so the ratio to the application's font bounds it.
static constexpr double smallToOrdinaryInterfaceTextRatio = 11.0 / 13.0;

double smallSystemFontSize()
{
    // QFontInfo gives a point size even where the QFont was set in pixels. With a smallest font of
    // 10 and ordinary text of 10.4, the bound is 10.4 * 11 / 13 = 8.8, so 8.8 is returned.
    const double smallestReadable
        = QFontInfo(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)).pointSizeF();
    const double ordinary = QFontInfo(QGuiApplication::font()).pointSizeF();
    return std::min(smallestReadable, ordinary * smallToOrdinaryInterfaceTextRatio);
}

TSSymbolConfiguration headerIconConfigurationWithColor(const QColor &color)
{
    TSSymbolConfiguration configuration{17, QFont::DemiBold, false, TSSymbolConfiguration::Rendering::Hierarchical, {}};
    if (color.isValid())
        configuration.colors = {color};
    return configuration;
}

TSSymbolConfiguration menuIconConfiguration()
{
    return {};
}

TSSymbolConfiguration sidebarIconConfigurationWithColor(const QColor &color, bool monochrome)
{
    if (monochrome)
        return {13, QFont::Bold, true, TSSymbolConfiguration::Rendering::Monochrome, {}};
    return {13, QFont::Bold, true, TSSymbolConfiguration::Rendering::Hierarchical, {color}};
}

TSSymbolConfiguration filterIconConfiguration()
{
    return {smallSystemFontSize(), QFont::Bold, true, TSSymbolConfiguration::Rendering::Monochrome, {}};
}

TSSymbolConfiguration bottomTolbarSliderIconConfigurationWithColor(const QColor &color)
{
    // The passed colour comes second, so primaryColor() yields the secondary label colour here.
    return {17, QFont::DemiBold, false, TSSymbolConfiguration::Rendering::Palette, {secondaryLabelColor(), color}};
}

static bool digitsShareOneWidth(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero)
            return false;
    }
    return true;
}

QFont condensedMonospacedNumbersFont(const QFont &font)
{
    QFont condensed = font;
    // The stretch is set before measuring, so the widths compared are those of the face returned.
    condensed.setStretch(QFont::SemiCondensed);
    if (digitsShareOneWidth(condensed))
        return condensed;
    // The desktop's usual sans-serif faces with digits of one width.
    for (const QString &family :
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"), QStringLiteral("Liberation Sans")}) {
        // Qt would substitute another face for a missing family, and the digits measured would be
        // that one's.
        if (!QFontDatabase::hasFamily(family))
            continue;
        QFont candidate = condensed;
        candidate.setFamilies({family});
        if (digitsShareOneWidth(candidate))
            return candidate;
    }
    // No face qualified: the condensed font is returned although its digits differ in width.
    return condensed;
}
