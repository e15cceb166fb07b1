#include "TSSymbolConfiguration.h"

#include <QFontDatabase>
#include <QFontInfo>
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

double smallSystemFontSize()
{
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)).pixelSize();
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
    return {17, QFont::DemiBold, false, TSSymbolConfiguration::Rendering::Palette, {secondaryLabelColor(), color}};
}
