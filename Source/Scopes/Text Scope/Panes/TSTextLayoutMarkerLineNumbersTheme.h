#pragma once

#include "TSTextLayoutMarkerTheme.h"

// A change's colours in the gutter: the marker colours, the side letters'
// colour and the numbers' shadow (a QVariant holding a PLShadow; invalid:
// none). Read on the main thread once made.
class TSTextLayoutMarkerLineNumbersTheme
    : public TSThemeClass<TSTextLayoutMarkerLineNumbersTheme, TSTextLayoutMarkerTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextLayoutMarkerLineNumbersTheme");

    QColor identifierTextColor;
    QVariant textShadow;

    static const QList<TSThemeProperty<TSTextLayoutMarkerLineNumbersTheme>> &properties()
    {
        using T = TSTextLayoutMarkerLineNumbersTheme;
        static const QList<TSThemeProperty<T>> table = [] {
            QList<TSThemeProperty<T>> keys = markerThemeProperties<T>();
            keys.append({TSThemePropertyOf<T>(QStringLiteral("identifierTextColor"), &T::identifierTextColor),
                         TSThemeShadowPropertyOf<T>(QStringLiteral("textShadow"), &T::textShadow)});
            return keys;
        }();
        return table;
    }
};
