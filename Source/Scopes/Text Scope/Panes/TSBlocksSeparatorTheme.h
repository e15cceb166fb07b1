#pragma once

#include "TSThemeClass.h"

// The Blocks layout's part of a text-scope theme: the band that pads the
// shorter side of a change. The shadow is kept as an attribute value (a
// QVariant holding a PLShadow; invalid: none); an invalid colour is absent.
// Read on the main thread once made.
class TSBlocksSeparatorTheme : public TSThemeClass<TSBlocksSeparatorTheme, TSTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSBlocksSeparatorTheme");

    QColor backgroundColor;
    bool hasBorder = false;
    QColor borderStrokeColor;
    bool hasInnerShadow = false;
    QVariant innerShadow;

    static const QList<TSThemeProperty<TSBlocksSeparatorTheme>> &properties()
    {
        using T = TSBlocksSeparatorTheme;
        static const QList<TSThemeProperty<T>> table{
            TSThemePropertyOf<T>(QStringLiteral("backgroundColor"), &T::backgroundColor),
            TSThemePropertyOf<T>(QStringLiteral("hasBorder"), &T::hasBorder),
            TSThemePropertyOf<T>(QStringLiteral("borderStrokeColor"), &T::borderStrokeColor),
            TSThemePropertyOf<T>(QStringLiteral("hasInnerShadow"), &T::hasInnerShadow),
            TSThemeShadowPropertyOf<T>(QStringLiteral("innerShadow"), &T::innerShadow)};
        return table;
    }
};
